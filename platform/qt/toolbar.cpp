// The toolbar kit: a row of items on a host panel. Every item is a control of the host panel
// (a command button, a separator line or an empty placeholder slot), so that look-ups give
// the panel and control the system places its own copies at.
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// Keeps a record per toolbar handle, holding its items in order, and copies that record onto the
// controls of the host panel. A change to an item, the background or the visibility is stored in
// the record first; layout then works out positions and widths from left to right and pushes them
// to the controls. Toolbars start empty and hidden, so a caller creates one or loads it from a
// resource, fills it and then shows it. Callers count items from 1, while the vector behind them
// counts from 0.
constexpr int separatorWidth = 6;
constexpr int buttonWidth = 22;
constexpr int placeholderWidth = 50;
constexpr int itemGap = 1;

Toolbar *findToolbar(int toolbar)
{
    auto it = rt().toolbars.find(toolbar);
    return it == rt().toolbars.end() ? nullptr : it->second.get();
}

// An explicit width wins over everything else, and 0 means the natural width. A button with a 16
// pixel picture gets max(22, 16 + 6) = 22, one with a 24 pixel picture gets 30. Without a picture
// the description is measured in the widget's own font, so a text 60 pixels wide gives 70.
int itemWidth(const Toolbar &tb, const ToolbarItem &item)
{
    if (item.width > 0)
        return item.width;
    switch (item.type) {
    case TOOLBAR_SEPARATOR:
        return separatorWidth;
    case TOOLBAR_PLACEHOLDER:
        return placeholderWidth;
    default:
        break;
    }
    if (const QPixmap *pixmap = findBitmap(item.bitmap))
        return std::max(buttonWidth, pixmap->width() + 6);
    const Control *c = findControl(tb.hostPanel, item.control);
    if (item.bitmap == 0 && c && c->widget)
        return std::max(buttonWidth,
                        c->widget->fontMetrics().horizontalAdvance(qs(item.description)) + 10);
    // Reached when the item names a bitmap that is no longer in the store, or has neither a bitmap
    // nor a widget to measure text with.
    return buttonWidth;
}

// Overwrites position, size, visibility and dimming of the item controls from the toolbar record.
// A change made to those attributes directly on a control therefore lasts only until the next
// call; change the record instead.
void layout(Toolbar &tb)
{
    Panel *host = findPanel(tb.hostPanel);
    if (!host)
        return;
    const int available = host->client->height() - std::max(0, tb.top);
    // The height follows the room below the toolbar's top, held between 16 and 22. With top 2, a
    // client area 20 high gives 18 and one 40 high gives 22; one 10 high still gives 16, and the
    // items reach past its edge.
    const int height = std::max(16, std::min(22, available));
    int x = tb.left;
    for (auto &item : tb.items) {
        Control *c = findControl(tb.hostPanel, item.control);
        // An item whose control is gone takes no space: x stays put and the next item moves up
        // into the gap.
        if (!c)
            continue;
        const int width = itemWidth(tb, item);
        c->left = x;
        c->top = tb.top;
        c->width = width;
        c->height = height;
        c->visible = tb.shown;
        c->dimmed = !item.active;
        showAttributes(*c);
        x += width + itemGap;
    }
    if (tb.backgroundWidget) {
        tb.backgroundWidget->setGeometry(0, 0, host->client->width(), host->client->height());
        tb.backgroundWidget->setVisible(tb.shown);
        // The label shares its parent with the item widgets, so it has to go to the bottom of the
        // stack or it would cover them.
        tb.backgroundWidget->lower();
    }
}

// Checks a handle and a 1-based index for the functions that change one item. On 0, *tb is set and
// index - 1 is a valid position in its items.
int itemAt(int toolbar, int index, Toolbar **tb)
{
    *tb = findToolbar(toolbar);
    if (!*tb)
        return UIE_BAD_ARGUMENT;
    if (index < 1 || index > static_cast<int>((*tb)->items.size()))
        return UIE_NO_SUCH_ITEM;
    return 0;
}

// With duplicate descriptions the first item from the left is found. The index is written only on
// a match, and the pointer holds only until the item vector is changed.
const ToolbarItem *itemByDescription(const Toolbar &tb, const std::string &description, int *index)
{
    for (size_t i = 0; i < tb.items.size(); ++i) {
        if (tb.items[i].description == description) {
            if (index)
                *index = static_cast<int>(i) + 1;
            return &tb.items[i];
        }
    }
    return nullptr;
}

} // namespace

void discardToolbarsOfPanel(int panel)
{
    // The handles are gathered first, because erasing a map entry inside the range loop would
    // invalidate the iterator the loop stands on.
    std::vector<int> gone;
    for (auto &[handle, tb] : rt().toolbars)
        if (tb->hostPanel == panel)
            gone.push_back(handle);
    for (int handle : gone)
        rt().toolbars.erase(handle);
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int toolbarNew(int hostPanel, int top, int left, bool systemColourPictures, bool systemColourLook)
{
    if (!findPanel(hostPanel))
        return UIE_NO_SUCH_PANEL;
    auto tb = std::make_unique<Toolbar>();
    tb->handle = rt().nextToolbar++;
    tb->hostPanel = hostPanel;
    tb->top = top;
    tb->left = left;
    tb->systemColourPictures = systemColourPictures;
    tb->systemColourLook = systemColourLook;
    const int handle = tb->handle;
    rt().toolbars[handle] = std::move(tb);
    return handle;
}

// Removes the item controls while the record still lists them, then the record itself. The host
// panel stays, even when loadToolbar loaded it.
int toolbarDiscard(int toolbar)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    for (const auto &item : tb->items)
        if (findControl(tb->hostPanel, item.control))
            discardCtrl(tb->hostPanel, item.control);
    if (tb->backgroundWidget)
        tb->backgroundWidget->deleteLater();
    rt().toolbars.erase(toolbar);
    return 0;
}

// Returns the new item's 1-based index. Position -1 appends; otherwise 1 to count + 1 is accepted,
// so with three items position 4 also appends. All checks come before the control is created, so a
// refused call leaves the panel unchanged.
int toolbarInsertItem(int toolbar, int position, int itemType, bool active,
                      const std::string &description, CtrlCallback callback, void *callbackData)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    if (itemType != TOOLBAR_SEPARATOR && itemType != TOOLBAR_COMMAND_BUTTON &&
        itemType != TOOLBAR_PLACEHOLDER)
        return UIE_BAD_ARGUMENT;
    const int count = static_cast<int>(tb->items.size());
    if (position != -1 && (position < 1 || position > count + 1))
        return UIE_BAD_ARGUMENT;
    Panel *host = findPanel(tb->hostPanel);
    if (!host)
        return UIE_NO_SUCH_PANEL;

    auto control = std::make_unique<Control>();
    // The reference stays good after the move into the panel's map, since only the ownership moves
    // and not the Control.
    Control &c = *control;
    c.id = host->nextControlId++;
    c.panel = host->handle;
    c.def.id = c.id;
    c.def.kind =
        itemType == TOOLBAR_COMMAND_BUTTON ? CtrlKind::CommandButton : CtrlKind::Decoration;
    // Built hidden, so that the widget does not appear before layout has given it a place; layout
    // then applies the toolbar's own visibility.
    c.def.visible = false;
    c.def.dimmed = !active;
    if (itemType == TOOLBAR_COMMAND_BUTTON)
        c.def.callback.function = callback;
    host->controls[c.id] = std::move(control);
    buildControl(*host, c);
    c.callbackData = itemType == TOOLBAR_COMMAND_BUTTON ? callbackData : nullptr;
    if (auto *frame = qobject_cast<QFrame *>(c.widget.data())) {
        frame->setFrameShape(itemType == TOOLBAR_SEPARATOR ? QFrame::VLine : QFrame::NoFrame);
        frame->raise();
    }
    // Every item but a separator names itself when the pointer rests on it.
    if (itemType != TOOLBAR_SEPARATOR)
        c.toolTip = description;
    if (auto *button = qobject_cast<QPushButton *>(c.widget.data())) {
        button->setText(qs(description));
        button->setFlat(!tb->systemColourLook);
    }

    ToolbarItem item;
    item.type = itemType;
    item.active = active;
    item.description = description;
    item.callback = callback;
    item.callbackData = callbackData;
    item.control = c.id;
    // With three items, position 2 gives at = 1 and returns 2, while -1 gives at = 3 and returns
    // 4. Items from that place on shift by one, so indexes a caller kept for them are out of date.
    const int at = position == -1 ? count : position - 1;
    tb->items.insert(tb->items.begin() + at, item);
    layout(*tb);
    return at + 1;
}

int toolbarItemCount(int toolbar)
{
    Toolbar *tb = findToolbar(toolbar);
    return tb ? static_cast<int>(tb->items.size()) : UIE_BAD_ARGUMENT;
}

// Bitmap 0 takes the picture away and brings the description back as the button's text. The new
// layout is needed because the natural width depends on which of the two is shown.
int toolbarSetItemImage(int toolbar, int index, int bitmap)
{
    Toolbar *tb;
    if (int rc = itemAt(toolbar, index, &tb))
        return rc;
    ToolbarItem &item = tb->items[static_cast<size_t>(index - 1)];
    if (item.type != TOOLBAR_COMMAND_BUTTON)
        return UIE_WRONG_KIND;
    if (bitmap != 0 && !findBitmap(bitmap))
        return UIE_BAD_ARGUMENT;
    item.bitmap = bitmap;
    if (Control *c = findControl(tb->hostPanel, item.control)) {
        setCtrlBitmap(tb->hostPanel, item.control, bitmap);
        if (auto *button = qobject_cast<QPushButton *>(c->widget.data()))
            button->setText(bitmap ? QString() : qs(item.description));
    }
    layout(*tb);
    return 0;
}

// Width 0 returns the item to its natural width.
int toolbarSetItemWidth(int toolbar, int index, int width)
{
    Toolbar *tb;
    if (int rc = itemAt(toolbar, index, &tb))
        return rc;
    if (width < 0)
        return UIE_BAD_ARGUMENT;
    tb->items[static_cast<size_t>(index - 1)].width = width;
    layout(*tb);
    return 0;
}

int toolbarSetItemDimmed(int toolbar, int index, bool dimmed)
{
    Toolbar *tb;
    if (int rc = itemAt(toolbar, index, &tb))
        return rc;
    tb->items[static_cast<size_t>(index - 1)].active = !dimmed;
    layout(*tb);
    return 0;
}

// Bitmap 0 empties the label but keeps it for the next picture. It is created on first use and
// spans the host's whole client area, not just the row of items.
int toolbarSetBackground(int toolbar, int bitmap)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    const QPixmap *pixmap = bitmap == 0 ? nullptr : findBitmap(bitmap);
    if (bitmap != 0 && !pixmap)
        return UIE_BAD_ARGUMENT;
    Panel *host = findPanel(tb->hostPanel);
    if (!host)
        return UIE_NO_SUCH_PANEL;
    tb->background = bitmap;
    if (!tb->backgroundWidget)
        tb->backgroundWidget = new QLabel(host->client);
    tb->backgroundWidget->setPixmap(pixmap ? *pixmap : QPixmap());
    layout(*tb);
    return 0;
}

int toolbarItemIndex(int toolbar, const std::string &description)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    int index = 0;
    return itemByDescription(*tb, description, &index) ? index : UIE_NO_SUCH_ITEM;
}

// Either output pointer may be null, and neither is written on failure.
int toolbarItemPanelCtrl(int toolbar, const std::string &description, int *panel, int *control)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    const ToolbarItem *item = itemByDescription(*tb, description, nullptr);
    if (!item)
        return UIE_NO_SUCH_ITEM;
    if (panel)
        *panel = tb->hostPanel;
    if (control)
        *control = item->control;
    return 0;
}

static int setToolbarShown(int toolbar, bool shown)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    tb->shown = shown;
    layout(*tb);
    return 0;
}

int toolbarShow(int toolbar)
{
    return setToolbarShown(toolbar, true);
}

int toolbarHide(int toolbar)
{
    return setToolbarShown(toolbar, false);
}

int toolbarPanel(int toolbar)
{
    Toolbar *tb = findToolbar(toolbar);
    return tb ? tb->hostPanel : UIE_BAD_ARGUMENT;
}

// Loads the host panel, then builds the toolbar through the public functions above. The result is
// still hidden until toolbarShow is called. Without a valid picture panel the buttons keep their
// descriptions as text and there is no background.
int loadToolbar(int parentPanel, const std::string &file, int toolbarId, int picturePanel)
{
    const ToolbarDef *def = nullptr;
    for (const auto &resource : rt().resources)
        if (resource.name == file)
            for (const ToolbarDef &candidate : resource.toolbars)
                if (candidate.id == toolbarId)
                    def = &candidate;
    if (!def)
        return UIE_RESOURCE_NOT_FOUND;
    const int host = loadPanel(parentPanel, file, def->hostPanel);
    if (host <= 0)
        return host < 0 ? host : UIE_NO_SUCH_PANEL;
    setPanelPos(host, def->hostTop, def->hostLeft);
    setPanelSize(host, def->hostHeight, def->hostWidth);
    const int toolbar =
        toolbarNew(host, def->top, def->left, def->systemColourPictures, def->systemColourLook);
    const bool pictures = findPanel(picturePanel) != nullptr;
    for (const ToolbarItemDef &item : def->items) {
        const int index = toolbarInsertItem(toolbar, -1, item.itemType, true, item.description,
                                            item.callback.function);
        if (pictures && item.picture != 0)
            toolbarSetItemImage(toolbar, index, getCtrlBitmap(picturePanel, item.picture));
        if (item.width > 0)
            toolbarSetItemWidth(toolbar, index, item.width);
        // Inserting the item made its description the tool tip, so a tip from the definition has
        // to replace it afterwards and be pushed to the widget here.
        if (!item.toolTip.empty())
            if (Control *c = findControl(host, findToolbar(toolbar)->items[index - 1].control)) {
                c->toolTip = item.toolTip;
                showAttributes(*c);
            }
    }
    if (pictures && def->background != 0)
        toolbarSetBackground(toolbar, getCtrlBitmap(picturePanel, def->background));
    return toolbar;
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

// Finds the item by description and hands its control to the same press that serves ordinary
// controls; separators and placeholders are refused.
int toolbarPress(int toolbar, const std::string &description)
{
    Toolbar *tb = findToolbar(toolbar);
    if (!tb)
        return UIE_BAD_ARGUMENT;
    const ToolbarItem *item = itemByDescription(*tb, description, nullptr);
    if (!item)
        return UIE_NO_SUCH_ITEM;
    if (item->type != TOOLBAR_COMMAND_BUTTON)
        return UIE_WRONG_KIND;
    return press(tb->hostPanel, item->control);
}

} // namespace ui::testing
