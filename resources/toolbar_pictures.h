// Pictures of the panel IMAGES: toolbar button icons and toolbar backgrounds, as XPM
// (nullptr-terminated line arrays).
#pragma once

namespace kru_resources {

extern const char *const xpmFolderAndFiles[]; // "Выбор папки и файлов"
extern const char *const xpmDriveC[];         // "Диск С:"
extern const char *const xpmDriveD[];         // "Диск D:"
extern const char *const xpmNewFolder[];      // "Создать новую папку"
extern const char *const xpmReadRam[];        // "Чтение из ОЗУ": from the memory chip
extern const char *const xpmWriteRam[];       // "Запись в ОЗУ": into the memory chip

// Backgrounds: a soft vertical gradient of the toolbar's size.
const char *const *xpmCreateToolbarBackground(); // 755 x 22
const char *const *xpmFolderStripBackground();   // 22 x 99
const char *const *xpmFrameToolbarBackground();  // 120 x 20

} // namespace kru_resources
