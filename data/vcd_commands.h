// The data panel's VCD commands in "Файл": "Экспорт в VCD..." of either direction and
// "Импорт из VCD..." into the forming image (the forming panel's menu only).
#pragma once

void D_ExportVcd(int menuBar, int menuItem, void *callbackData, int panel);
void D_ImportVcd(int menuBar, int menuItem, void *callbackData, int panel);

// Takes the import item off the registration data panel's menu bar.
void RemoveRegistrationVcdImport();

constexpr const char *VCD_EXPORT_TITLE = "Экспорт в VCD";
constexpr const char *VCD_IMPORT_TITLE = "Импорт из VCD";
constexpr const char *VCD_PATTERN = "*.vcd";
