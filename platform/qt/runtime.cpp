// Run time of the toolkit: the application object, the event pass, deferred calls, the
// busy cursor and the end of the user interface.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/qt/file_dialogs.h"
#include "platform/qt/row_band_style.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int storedArgc = 0;
std::vector<std::string> storedArgs;
std::vector<char *> storedArgv;
QApplication *application = nullptr;

struct DeferredCall {
    DeferredCallback fn;
    void *data;
};
std::mutex deferredMutex;
std::deque<DeferredCall> deferredQueue;
// The user-interface thread's dispatcher, woken by deferred calls posted from other threads.
std::atomic<QAbstractEventDispatcher *> dispatcher{nullptr};

#if defined(__linux__)
bool unset(const char *name)
{
    const char *v = std::getenv(name);
    return !v || !*v;
}

// Qt ends the process when its platform cannot start (a DISPLAY with no X server behind it,
// an unknown QT_QPA_PLATFORM): the start is tried first in a child process, silenced.
bool platformStarts(int argc, char **argv)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return true; // cannot tell: Qt tries itself
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        int probeArgc = argc;
        new QApplication(probeArgc, argv);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return true;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The display check's own connection, held until Qt has connected: an X server that has no
// other client resets when its last one leaves, and Qt's connection made during that reset
// fails.
xcb_connection_t *checkConnection = nullptr;

// Whether the X server that DISPLAY names lets this program in (it answers and accepts its
// authorisation), asked through the same client library Qt's X platform uses, without
// building a second application. An accepted connection stays open (releaseDisplayCheck).
bool xServerAccepts(const char *display)
{
    xcb_connection_t *connection = xcb_connect(display, nullptr);
    if (!connection || xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return false;
    }
    checkConnection = connection;
    return true;
}

void releaseDisplayCheck()
{
    xcb_disconnect(checkConnection);
    checkConnection = nullptr;
}

// Whether Qt can start here; if not, says why on stderr. An X display is asked directly;
// any other platform is tried in a child process.
bool displayUsable(int argc, char **argv)
{
    const char *platform = std::getenv("QT_QPA_PLATFORM");
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "No display: set DISPLAY, or QT_QPA_PLATFORM=offscreen\n");
        return false;
    }
    if (platform && std::strcmp(platform, "offscreen") == 0)
        return true;
    const bool x11 = (unset("QT_QPA_PLATFORM") && unset("WAYLAND_DISPLAY")) ||
                     (platform && std::strcmp(platform, "xcb") == 0);
    if (x11 ? xServerAccepts(std::getenv("DISPLAY")) : platformStarts(argc, argv))
        return true;
    if (!unset("QT_QPA_PLATFORM")) {
        std::fprintf(stderr,
                     "The user interface cannot start on QT_QPA_PLATFORM=\"%s\": no such "
                     "platform, or it cannot run here; QT_QPA_PLATFORM=offscreen runs without a "
                     "display\n",
                     platform);
    } else {
        const char *display = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "The display DISPLAY=\"%s\" cannot be opened: no X server answers there, or "
                     "it refuses this program; "
                     "set DISPLAY to a running X server, or QT_QPA_PLATFORM=offscreen\n",
                     display ? display : "");
    }
    return false;
}
#endif

} // namespace

Runtime &rt()
{
    // Never destroyed: its pictures must not outlive Qt's own statics at exit.
    static Runtime *runtime = new Runtime;
    return *runtime;
}

Panel *findPanel(int panel)
{
    auto it = rt().panels.find(panel);
    return it == rt().panels.end() ? nullptr : it->second.get();
}

Control *findControl(int panel, int control)
{
    Panel *p = findPanel(panel);
    if (!p)
        return nullptr;
    auto it = p->controls.find(control);
    return it == p->controls.end() ? nullptr : it->second.get();
}

int lookUpControl(int panel, int control, Control **out)
{
    if (!findPanel(panel))
        return UIE_NO_SUCH_PANEL;
    *out = findControl(panel, control);
    return *out ? 0 : UIE_NO_SUCH_CONTROL;
}

int lookUpControl(int panel, int control, CtrlKind kind, Control **out)
{
    if (int rc = lookUpControl(panel, control, out))
        return rc;
    return (*out)->kind == kind ? 0 : UIE_WRONG_KIND;
}

QWidget *panelClient(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->client.data() : nullptr;
}

int fireControl(int panel, int control, int event, int eventData1, int eventData2)
{
    if (rt().quit)
        return 0;
    Control *c = findControl(panel, control);
    if (!c || !c->callback)
        return 0;
    // The callback may discard the control; copy what the call needs first.
    CtrlCallback fn = c->callback;
    void *data = c->callbackData;
    return fn(panel, control, event, data, eventData1, eventData2);
}

int firePanel(int panel, int event, int eventData1, int eventData2)
{
    if (rt().quit)
        return 0;
    Panel *p = findPanel(panel);
    if (!p || !p->callback)
        return 0;
    PanelCallback fn = p->callback;
    void *data = p->callbackData;
    return fn(panel, event, data, eventData1, eventData2);
}

QColor toQColor(int rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

int fromQColor(const QColor &colour)
{
    return (colour.red() << 16) | (colour.green() << 8) | colour.blue();
}

QString qs(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string us(const QString &text)
{
    return text.toUtf8().toStdString();
}

QFont applicationFont()
{
    // DejaVu Sans has the Cyrillic glyphs of the operator's texts on every platform we run on.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    return font;
}

namespace {

// Fontconfig keeps what it reads when the font database is first used until the process
// ends, by design. Under LeakSanitizer (the sanitizer build) the database is read here with
// the leak check off for this thread, so that those blocks are never reported: matching a
// report to the suppression at the end of this file makes the sanitizer read its own debug
// information, a fifth of a second in every process that starts the toolkit. Elsewhere the
// database is read where Qt first needs it.
void readFontDatabase()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();
    (void)QFontDatabase::families();
    (void)QFontMetrics(applicationFont()).height();
    __lsan_enable();
#endif
}

} // namespace

QFont fixedPitchFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(8);
    return font;
}

int storeBitmap(const QPixmap &pixmap)
{
    const int handle = rt().nextBitmap++;
    rt().bitmaps[handle] = pixmap;
    return handle;
}

const QPixmap *findBitmap(int bitmap)
{
    auto it = rt().bitmaps.find(bitmap);
    return it == rt().bitmaps.end() ? nullptr : &it->second;
}

void resetDeferred()
{
    std::lock_guard lock(deferredMutex);
    deferredQueue.clear();
}

int pendingDeferred()
{
    std::lock_guard lock(deferredMutex);
    return static_cast<int>(deferredQueue.size());
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

bool initRuntime(int argc, char **argv)
{
    if (rt().initialised)
        return true;
    if (!QApplication::instance()) {
        storedArgs.clear();
        for (int i = 0; i < argc; ++i)
            storedArgs.emplace_back(argv && argv[i] ? argv[i] : "");
        if (storedArgs.empty())
            storedArgs.emplace_back("kru_panel");
        storedArgv.clear();
        for (auto &arg : storedArgs)
            storedArgv.push_back(arg.data());
        storedArgv.push_back(nullptr);
        storedArgc = static_cast<int>(storedArgs.size());
#if defined(__linux__)
        // Where Qt cannot start it would abort the process: report a failed start instead.
        if (!displayUsable(storedArgc, storedArgv.data()))
            return false;
#endif
        // Never deleted: the application object lives as long as the process.
        application = new QApplication(storedArgc, storedArgv.data());
#if defined(__linux__)
        releaseDisplayCheck();
#endif
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    QApplication::setQuitOnLastWindowClosed(false);
    readFontDatabase();
    QApplication::setFont(applicationFont());
    // The style the platform or the operator chose, its tall scroll bars drawn in bands and
    // the menu bars' extension arrows read when first drawn.
    if (!dynamic_cast<QProxyStyle *>(QApplication::style()))
        QApplication::setStyle(rowBandStyle(QStyleFactory::create(QApplication::style()->name())));
    loadQtTranslations(); // without them the standard dialogs speak English
    dispatcher = QAbstractEventDispatcher::instance();
    rt().initialised = true;
    rt().quit = false;
    return true;
}

void registerResourceFile(ResourceFile file)
{
    for (auto &existing : rt().resources) {
        if (existing.name == file.name) {
            existing = std::move(file);
            return;
        }
    }
    rt().resources.push_back(std::move(file));
}

void processSystemEvents()
{
    if (!rt().initialised || rt().quit)
        return;
    static int depth = 0;
    struct Depth {
        Depth() { ++depth; }
        ~Depth() { --depth; }
    } nesting;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    applyPendingScrolls();
    // Widgets of discarded panels and controls go only from the outermost pass: a nested pass
    // may run inside a callback of one of them.
    if (depth == 1)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Deferred calls posted so far run now; those they post run on the next pass.
    std::deque<DeferredCall> calls;
    {
        std::lock_guard lock(deferredMutex);
        calls.swap(deferredQueue);
    }
    while (!calls.empty()) {
        DeferredCall call = calls.front();
        calls.pop_front();
        if (rt().quit)
            break;
        if (call.fn)
            call.fn(call.data);
    }
    // What the pass's callbacks and deferred calls drew reaches the screen now, not after the
    // wait that follows the pass.
    processDrawEvents();
}

void waitForEvents(int milliseconds)
{
    const bool unlimited = milliseconds == WAIT_UNLIMITED;
    if (milliseconds <= 0 && !unlimited)
        return;
    if (!rt().initialised || rt().quit) {
        // Nothing could end an unlimited wait: it returns at once.
        sleepMs(milliseconds);
        return;
    }
    if (pendingDeferred() > 0)
        return;
    QAbstractEventDispatcher *events = dispatcher.load();
    // The timer ends a limited wait when nothing else does.
    QTimer limit;
    if (!unlimited) {
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);
        limit.start(milliseconds);
    }
    events->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void paintDisplayedPanels(int milliseconds)
{
    if (!rt().initialised || rt().quit)
        return;
    const auto exposed = [] {
        for (const auto &[handle, panel] : rt().panels) {
            const QWidget *window = panel->window.data();
            if (window && window->isWindow() && window->isVisible() &&
                (!window->windowHandle() || !window->windowHandle()->isExposed()))
                return false;
        }
        return true;
    };
    constexpr auto held = QEventLoop::ExcludeUserInputEvents;
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(milliseconds);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(held);
    while (!exposed() && limit.isActive()) {
        dispatcher.load()->processEvents(held | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents();
    }
    // The expose events painted the windows; what they posted is painted now.
    QCoreApplication::processEvents(held);
    processDrawEvents();
}

void postDeferred(DeferredCallback fn, void *data)
{
    if (!fn)
        return;
    {
        std::lock_guard lock(deferredMutex);
        deferredQueue.push_back({fn, data});
    }
    if (QAbstractEventDispatcher *events = dispatcher.load())
        events->wakeUp();
}

void quitUserInterface()
{
    if (!rt().initialised)
        return;
    for (auto &[handle, panel] : rt().panels) {
        panel->displayed = false;
        if (panel->window)
            panel->window->hide();
        for (auto &[id, control] : panel->controls)
            if (control->timer)
                control->timer->stop();
    }
    closeHelp();
    rt().quit = true;
    resetDeferred();
}

bool userInterfaceQuit()
{
    return rt().quit;
}

void sleepMs(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

char decimalMark()
{
    // The numeric controls are spin boxes in the default locale.
    const QString mark = QLocale().decimalPoint();
    return mark == QStringLiteral(",") ? ',' : '.';
}

void setWaitCursor(bool on)
{
    if (!rt().initialised || on == rt().waitCursor)
        return;
    if (on) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++rt().waitCursorShown;
    } else
        QApplication::restoreOverrideCursor();
    rt().waitCursor = on;
}

bool waitCursor()
{
    return rt().waitCursor;
}

} // namespace ui

// Fontconfig keeps its caches until the process ends by design; under LeakSanitizer (the
// sanitizer build) every program that starts the toolkit would report what it reads after
// readFontDatabase as leaks.
extern "C" const char *__lsan_default_suppressions();
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
