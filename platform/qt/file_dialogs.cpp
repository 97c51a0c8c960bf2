// The file and folder dialogs of the popups: Qt's own dialog (the same on every desktop), its
// texts in Russian, its detail view's name, size, type and date columns fitted to what the
// folder holds each time a folder has been read.
#include "platform/qt/file_dialogs.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTreeView>

namespace ui::qt {

// A failed load leaves the flag false, so the next call tries again; after a success, further
// calls return at once and no second translator is installed.
bool loadQtTranslations()
{
    static bool loaded = false;
    if (loaded)
        return true;
    // The application object owns the translator, which must outlive this call to stay in use;
    // only the failed load deletes it by hand.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = true;
    return true;
}

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const QString &title,
                                            const QString &startPath, const QString &filter,
                                            FileDialogMode mode, bool folders)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    // Qt's own dialog is built from child widgets, which the look-ups of the model and the tree
    // view further down depend on.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setViewMode(QFileDialog::Detail);
    if (folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly, true);
        dialog->setDirectory(startPath);
    } else {
        dialog->setNameFilter(filter);
        dialog->setAcceptMode(mode == FileDialogMode::Save ? QFileDialog::AcceptSave
                                                           : QFileDialog::AcceptOpen);
        dialog->setFileMode(mode == FileDialogMode::Save ? QFileDialog::AnyFile
                                                         : QFileDialog::ExistingFile);
        const QFileInfo start(startPath);
        if (start.isDir()) {
            dialog->setDirectory(startPath);
        } else {
            dialog->setDirectory(start.absolutePath());
            dialog->selectFile(start.fileName());
        }
    }
    dialog->resize(std::max(dialog->width(), 760), std::max(dialog->height(), 440));
    auto *model = dialog->findChild<QFileSystemModel *>();
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (model && view) {
        // Contents are known only once the model has read the folder, so the widths are set on its
        // signal. Column 0 keeps its width. With the view as context, the connection ends when the
        // view is destroyed.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
            for (int column = 1; column < view->header()->count(); ++column)
                view->resizeColumnToContents(column);
        });
    }
    return dialog;
}

} // namespace ui::qt
