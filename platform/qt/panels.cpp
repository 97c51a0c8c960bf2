// Panels: instances built from the registered resources, their geometry and their events.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

#include "platform/qt/screen_fit.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// A window's title in one form, without the padding some titles carry; a child panel's
// title strip keeps its spaces, which line its words up over the columns below it.
QString windowTitleOf(const Panel &p)
{
    return p.parent == 0 ? qs(p.title).simplified() : qs(p.title);
}

// Creates panels from resource definitions and keeps each Panel record in step with its Qt
// widgets, in both directions. A panel is an outer window holding an optional title bar, an
// optional menu bar and the client area with the controls. Setters change the record and call
// layoutPanel(), which pushes it to the widgets; an operator's resize or move arrives as a Qt
// event, is written back to the record and then reported. The programmaticGeometry flag tells the
// two apart. Widgets hold only the panel's handle and look the panel up on each event, so one that
// outlives its panel finds nothing.
void stretchControls(Panel &p);

// The panel widget: a window for a top-level panel, an embedded widget for a child panel.
class PanelWindow : public QWidget {
public:
    PanelWindow(int handle, QWidget *parent) : QWidget(parent), handle_(handle) {}

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The system decides what closing means; the window only reports the close box.
        event->ignore();
        closeBox(handle_);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        Panel *p = findPanel(handle_);
        if (!p || !p->client || p->programmaticGeometry)
            return;
        // The operator resized the window: the client area takes the new size.
        const int deco = p->client->y();
        p->width = width();
        p->height = std::max(0, height() - deco);
        layoutPanel(*p);
        if (event->spontaneous() && event->oldSize().isValid() && event->oldSize() != event->size())
            firePanel(handle_, EVENT_PANEL_SIZE, 0, 0);
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        Panel *p = findPanel(handle_);
        if (!p || p->programmaticGeometry || p->parent != 0)
            return;
        p->top = geometry().y();
        p->left = geometry().x();
        if (event->spontaneous() && event->oldPos() != event->pos())
            firePanel(handle_, EVENT_PANEL_MOVE, 0, 0);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int key = uiKeyCode(event);
        if (key != 0 && event != keyTakenByControl)
            firePanel(handle_, EVENT_KEYPRESS, key, 0);
        const Panel *p = findPanel(handle_);
        if (key == KEY_ESC && p && p->escapeCloses && event != keyTakenByControl) {
            closeBox(handle_);
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    int handle_;
};

// The client area: clicks that reach it were not on a control.
class PanelClient : public QWidget {
public:
    PanelClient(int handle, QWidget *parent) : QWidget(parent), handle_(handle) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPoint pos = event->position().toPoint();
        // Positions are passed with y before x, relative to the client area. Buttons other than
        // the right one count as a left click.
        firePanel(handle_,
                  event->button() == Qt::RightButton ? EVENT_RIGHT_CLICK : EVENT_LEFT_CLICK,
                  pos.y(), pos.x());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            const QPoint pos = event->position().toPoint();
            firePanel(handle_, EVENT_LEFT_CLICK_UP, pos.y(), pos.x());
        }
    }
    // Does not call the base class, which would treat the second press as a plain click: a double
    // click gives one click event and one double-click event.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint pos = event->position().toPoint();
        firePanel(handle_, EVENT_LEFT_DOUBLE_CLICK, pos.y(), pos.x());
    }

private:
    int handle_;
};

// Returns the first match and searches on through further resources of the same name. The pointer
// refers into rt().resources and holds only while that list stays unchanged.
const PanelDef *findPanelDef(const std::string &file, int id)
{
    for (const auto &resource : rt().resources) {
        if (resource.name != file)
            continue;
        for (const auto &panel : resource.panels)
            if (panel.id == id)
                return &panel;
    }
    return nullptr;
}

void applyPanelBackColour(Panel &p)
{
    if (!p.client)
        return;
    // A negative colour means the panel has none of its own: the empty palette lets the inherited
    // colours through again.
    if (p.backColour < 0) {
        p.client->setAutoFillBackground(false);
        p.client->setPalette(QPalette());
        return;
    }
    QPalette palette = p.client->palette();
    palette.setColor(QPalette::Window, toQColor(p.backColour));
    p.client->setPalette(palette);
    p.client->setAutoFillBackground(true);
}

// Controls that follow the panel's right edge take the width the operator gave the window.
void stretchControls(Panel &p)
{
    const PanelDef *def = findPanelDef(p.resourceFile, p.resourceId);
    if (!def)
        return;
    for (auto &[id, c] : p.controls) {
        if (!c->def.stretchRight)
            continue;
        // The gap to the right edge comes from the definition. In a panel defined 400 wide, a
        // control at left 10 with width 300 has a margin of 90; at 500 it becomes 400 wide, and at
        // 350 it keeps its defined 300.
        const int margin = def->width - (c->def.left + c->def.width);
        const int width = std::max(c->def.width, p.width - c->left - margin);
        if (width == c->width)
            continue;
        c->width = width;
        placeControl(*c);
        if (c->kind == CtrlKind::ListBox)
            keepListScrolls(p.handle); // the wrapped lines are laid out again
    }
}

// Geometry set by the system is not an operator's resize or move.
struct ProgrammaticGeometry {
    // The earlier value is saved and restored, so a nested guard, as when a layout runs under
    // another one, does not clear the flag too soon. The panel must outlive the guard.
    explicit ProgrammaticGeometry(Panel &p) : panel(p), before(p.programmaticGeometry)
    {
        panel.programmaticGeometry = true;
    }
    ~ProgrammaticGeometry() { panel.programmaticGeometry = before; }
    Panel &panel;
    bool before;
};

constexpr int titleHeight = 18;

// A child panel with a title shows it in a strip above its client area.
int titleHeightOf(const Panel &p)
{
    return p.parent != 0 && !p.title.empty() ? titleHeight : 0;
}

// The operator cannot shrink a window past its controls and shown child panels; a size the
// system sets lower than that is kept (the limit follows it down).
void keepControlsInside(Panel &p)
{
    if (p.parent != 0 || !p.window || !p.client)
        return;
    const int deco = p.client->y();
    int right = 0, bottom = 0;
    for (const auto &[id, c] : p.controls) {
        if (!c->visible || !c->widget)
            continue;
        // A control that follows the right edge does not hold the window wide.
        right = std::max(right, c->left + (c->def.stretchRight ? c->def.width : c->width));
        bottom = std::max(bottom, c->top + c->height);
    }
    for (const auto &[handle, child] : rt().panels) {
        if (child->parent != p.handle || !child->displayed)
            continue;
        right = std::max(right, child->left + child->width);
        bottom = std::max(bottom, child->top + child->height);
    }
    // With controls reaching to 380 in a panel 300 wide the minimum is 300, so the limit does not
    // push the window wider than the system set it. The bars above the client area add to the
    // height.
    p.window->setMinimumSize(std::min(right, p.width), std::min(bottom, p.height) + deco);
}

} // namespace

// Stands in for the close control if the panel names one: the click becomes that control's commit
// event. If the control is missing, dimmed, hidden or an indicator, nothing happens and the result
// is 0. Without a close control the panel gets the close event itself.
int closeBox(int panel)
{
    Panel *p = findPanel(panel);
    if (!p || !p->closeable)
        return UIE_BAD_ARGUMENT;
    if (p->closeControl == 0)
        return firePanel(panel, EVENT_CLOSE, 0, 0);
    Control *c = findControl(panel, p->closeControl);
    if (!c || c->dimmed || !c->visible || c->mode == CtrlMode::Indicator)
        return 0;
    return fireControl(panel, p->closeControl, EVENT_COMMIT, 0, 0);
}

void layoutPanel(Panel &p)
{
    if (!p.window || !p.client)
        return;
    ProgrammaticGeometry guard(p);
    const int titleH = titleHeightOf(p);
    if (titleH > 0) {
        if (!p.titleBar) {
            p.titleBar = new QLabel(p.window);
            p.titleBar->setAutoFillBackground(true);
            QPalette palette = p.titleBar->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
            palette.setColor(QPalette::WindowText, palette.color(QPalette::HighlightedText));
            p.titleBar->setPalette(palette);
        }
        p.titleBar->setText(qs(p.title));
    }
    if (p.titleBar) {
        p.titleBar->setVisible(titleH > 0);
        p.titleBar->setGeometry(0, 0, p.width, titleH);
    }
    const int menuH = p.menuWidget ? p.menuWidget->sizeHint().height() : 0;
    if (p.menuWidget)
        p.menuWidget->setGeometry(0, titleH, p.width, menuH);
    const int deco = titleH + menuH;
    p.client->setGeometry(0, deco, p.width, p.height);
    stretchControls(p);
    keepControlsInside(p);
    if (p.parent != 0)
        p.window->setGeometry(p.left, p.top - titleH, p.width, p.height + deco);
    else
        p.window->setGeometry(p.left, p.top, p.width, p.height + deco);
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int loadPanel(int parentPanel, const std::string &resourceFile, int resourceId)
{
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    Panel *parent = nullptr;
    if (parentPanel != 0) {
        parent = findPanel(parentPanel);
        if (!parent)
            return UIE_NO_SUCH_PANEL;
    }
    const PanelDef *def = findPanelDef(resourceFile, resourceId);
    if (!def)
        return UIE_RESOURCE_NOT_FOUND;

    auto owned = std::make_unique<Panel>();
    Panel &p = *owned;
    p.handle = rt().nextPanel++;
    p.resourceId = resourceId;
    p.resourceFile = resourceFile;
    p.parent = parentPanel;
    p.closeable = def->closeable;
    p.closeControl = def->closeControl;
    p.escapeCloses = def->escapeCloses;
    p.callback = def->callback.function;
    p.title = def->title;
    p.backColour = def->backColour;
    rt().panels[p.handle] = std::move(owned);

    auto *window = new PanelWindow(p.handle, parent ? parent->client.data() : nullptr);
    p.window = window;
    p.client = new PanelClient(p.handle, window);
    window->setWindowTitle(windowTitleOf(p));
    p.top = def->top;
    p.left = def->left;
    p.width = std::max(0, def->width);
    p.height = std::max(0, def->height);
    layoutPanel(p);
    applyPanelBackColour(p);
    window->hide();

    int maxId = 0;
    for (const auto &cd : def->controls) {
        if (p.controls.count(cd.id))
            continue; // a resource error; the first definition wins
        auto control = std::make_unique<Control>();
        control->id = cd.id;
        control->panel = p.handle;
        control->def = cd;
        Control &c = *control;
        p.controls[cd.id] = std::move(control);
        buildControl(p, c);
        maxId = std::max(maxId, cd.id);
    }
    p.nextControlId = maxId + 1;
    orderTabsByLayout(p);
    if (def->movable)
        setPanelMovable(p.handle, true);
    if (def->menuBar != 0) {
        // Each instance carries its own copy of the definition's menu bar.
        const int bar = loadMenuBar(p.handle, resourceFile, def->menuBar);
        if (bar < 0) {
            discardPanel(p.handle);
            return bar;
        }
    }
    return p.handle;
}

// Takes down child panels first, since their windows sit inside this panel's client area and would
// be destroyed with it. Handles are collected beforehand because the recursion erases from the
// map.
int discardPanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    std::vector<int> children;
    for (auto &[handle, other] : rt().panels)
        if (other->parent == panel)
            children.push_back(handle);
    for (int child : children)
        discardPanel(child);
    discardToolbarsOfPanel(panel);
    discardMenusOfPanel(panel);
    p = findPanel(panel);
    if (!p)
        return 0;
    // Copied out because the erase destroys the record. With the panel gone from the map, events
    // caused by hiding the window find no panel and report nothing.
    QPointer<QWidget> window = p->window;
    rt().panels.erase(panel);
    if (window) {
        window->hide();
        // The discard may come from a callback of one of its own widgets.
        window->deleteLater();
    }
    return 0;
}

int displayPanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    if (rt().quit)
        return 0;
    // Set before the limits are computed, as the parent's minimum size counts only displayed
    // children.
    p->displayed = true;
    if (p->window) {
        // Qt holds back move and resize events of a hidden window until it is shown; the guard
        // keeps these from being taken for the operator's.
        ProgrammaticGeometry guard(*p);
        keepListScrolls(panel);
        p->window->show();
        // A top-level panel opens whole on its screen where it fits, at least its corner.
        if (p->parent == 0)
            keepOnScreen(*p->window, false);
        // The window's limits take the controls as they are now, the parent's this child.
        keepControlsInside(*p);
        if (Panel *parent = findPanel(p->parent))
            keepControlsInside(*parent);
        // A shown panel comes to the front (siblings inside a parent overlap); the offscreen
        // platform has no window stacking to change.
        if (p->parent != 0 || QGuiApplication::platformName() != QLatin1String("offscreen"))
            p->window->raise();
    }
    return 0;
}

int hidePanel(int panel)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    p->displayed = false;
    if (p->window)
        p->window->hide();
    return 0;
}

// Answers from the flag, not the widget: a displayed child inside a hidden parent counts as
// visible.
bool isPanelVisible(int panel)
{
    Panel *p = findPanel(panel);
    return p && p->displayed;
}

int setPanelPos(int panel, int top, int left)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    p->top = top;
    p->left = left;
    if (p->parent != 0 && p->window) {
        // A child panel that moves keeps its size and what is inside it: only its widget
        // moves (the bit grid's strips move 64 at a time).
        ProgrammaticGeometry guard(*p);
        p->window->move(p->left, p->top - titleHeightOf(*p));
        return 0;
    }
    layoutPanel(*p);
    return 0;
}

int setPanelSize(int panel, int height, int width)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    // Zero is a valid size; only negative values are refused, and the panel is then left as it
    // was.
    if (height < 0 || width < 0)
        return UIE_BAD_ARGUMENT;
    p->height = height;
    p->width = width;
    layoutPanel(*p);
    return 0;
}

// An unknown panel gives 0, as do the other geometry queries, which cannot be told from a real 0.
int panelTop(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->top : 0;
}

int panelLeft(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->left : 0;
}

int panelWidth(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->width : 0;
}

int panelHeight(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->height : 0;
}

int setPanelTitle(int panel, const std::string &title)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    p->title = title;
    p->window->setWindowTitle(windowTitleOf(*p));
    layoutPanel(*p);
    return 0;
}

std::string panelTitle(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->title : std::string();
}

int setPanelBackColour(int panel, int rgb)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    p->backColour = rgb;
    applyPanelBackColour(*p);
    return 0;
}

int setPanelCallback(int panel, PanelCallback callback, void *callbackData)
{
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    p->callback = callback;
    p->callbackData = callbackData;
    return 0;
}

int panelResourceId(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->resourceId : UIE_NO_SUCH_PANEL;
}

// 0 means a top-level panel, while an unknown handle gives the error code.
int panelParent(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->parent : UIE_NO_SUCH_PANEL;
}

bool panelExists(int panel)
{
    return findPanel(panel) != nullptr;
}

// A snapshot, so the caller may discard panels while going through it; discarding a parent also
// ends its children, whose handles may still follow in the list.
std::vector<int> loadedPanels()
{
    std::vector<int> handles;
    for (auto &[handle, p] : rt().panels)
        handles.push_back(handle);
    return handles;
}

} // namespace ui
