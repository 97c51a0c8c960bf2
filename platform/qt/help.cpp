// The help window: one non-modal browser of local HTML documents beside the panels.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

#include <algorithm>

#include "platform/qt/screen_fit.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// Esc closes the help as it closes a dialog.
class HelpBrowser : public QTextBrowser {
protected:
    // Only a plain Esc hides the window; with a modifier held it goes on to the browser like other
    // keys.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
            hide();
            return;
        }
        QTextBrowser::keyPressEvent(event);
    }
};

// Turns null by itself when the browser is deleted, so window() then builds a new one.
QPointer<QTextBrowser> helpWindow;

QTextBrowser &window()
{
    if (!helpWindow) {
        helpWindow = new HelpBrowser;
        // Closing only hides the browser, so the next document opens in the same window at the
        // size the operator left it.
        helpWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        helpWindow->setOpenLinks(true);
        helpWindow->setOpenExternalLinks(false);
        helpWindow->resize(820, 640);
    }
    return *helpWindow;
}

} // namespace

void closeHelp()
{
    if (helpWindow) {
        helpWindow->hide();
        delete helpWindow.data();
    }
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int showHelpDocument(const std::string &nativePath)
{
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    QFile file(qs(nativePath));
    // Opened only to prove that it can be read; the browser loads the document itself from the URL
    // below.
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return UIE_RESOURCE_NOT_FOUND;
    file.close();
    QTextBrowser &browser = window();
    browser.setSource(QUrl::fromLocalFile(qs(nativePath)));
    // The title is known only once setSource has loaded the document.
    browser.setWindowTitle(browser.documentTitle());
    browser.show();
    keepOnScreen(browser, true);
    // In test mode the window is shown but not brought to the front or activated.
    if (!testModeOn()) {
        browser.raise();
        browser.activateWindow();
    }
    return 0;
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

std::string shownHelpDocument()
{
    if (!helpWindow || !helpWindow->isVisible())
        return {};
    // The page now shown, which after a followed link is not the one showHelpDocument opened.
    return us(helpWindow->source().toLocalFile());
}

std::string shownHelpText()
{
    if (!helpWindow || !helpWindow->isVisible())
        return {};
    return us(helpWindow->toPlainText());
}

} // namespace ui::testing
