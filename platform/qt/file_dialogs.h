// Private to the Qt toolkit: the file and folder dialogs of the popups, in Qt's own Russian
// texts, with their detail columns as wide as their contents.
#pragma once

#include <QFileDialog>
#include <memory>

#include "platform/ui.h"

namespace ui::qt {

// Loads Qt's Russian translations of its standard dialogs (qtbase_ru from Qt's translations
// folder) once; false when they are not installed (the dialogs then speak English).
bool loadQtTranslations();

// A file dialog (Load: open, Save: save with the overwrite question) or, with folders true,
// a folder dialog, starting in startPath (native form; a file in it preselected for a file).
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &title,
                                            const QString &startPath, const QString &filter,
                                            FileDialogMode mode, bool folders);

} // namespace ui::qt
