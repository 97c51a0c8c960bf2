// Menu bars on panels: loaded from the resources, items checked, dimmed, relabelled,
// inserted and discarded while the program runs.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// Builds menu bars from resource definitions and keeps a tree of nodes beside the Qt menus that
// show it. Bars live in rt().menuBars by handle, and a bar maps ids to nodes, with node 0 as the
// root above the top menus. The setters write the node first and showNode() copies it to the
// QAction, so queries are answered by the node and not by the widget. A click goes through
// chosen(), which looks up bar and node again by number before it runs the callback. Loading or
// discarding a panel's current bar also lays out that panel, since the bar's height shifts the
// client area.
const MenuBarDef *findMenuBarDef(const std::string &file, int id)
{
    for (const auto &resource : rt().resources) {
        if (resource.name != file)
            continue;
        for (const auto &bar : resource.menuBars)
            if (bar.id == id)
                return &bar;
    }
    return nullptr;
}

MenuBar *findBar(int menuBar)
{
    auto it = rt().menuBars.find(menuBar);
    return it == rt().menuBars.end() ? nullptr : it->second.get();
}

MenuNode *findNode(MenuBar &bar, int id)
{
    auto it = bar.nodes.find(id);
    return it == bar.nodes.end() ? nullptr : &it->second;
}

void showNode(MenuNode &node)
{
    if (!node.action)
        return;
    QSignalBlocker block(node.action);
    node.action->setText(qs(node.label));
    node.action->setEnabled(!node.dimmed);
    if (!node.isMenu && !node.separator) {
        // An item is checkable only while it is checked, so a click on an unchecked one has
        // nothing to toggle. A click on a checked one does clear Qt's mark, and chosen() comes
        // back here to set it again from node.checked.
        node.action->setCheckable(node.checked);
        node.action->setChecked(node.checked);
    }
}

void chosen(int menuBar, int id)
{
    MenuBar *bar = findBar(menuBar);
    if (!bar || rt().quit)
        return;
    MenuNode *node = findNode(*bar, id);
    if (!node)
        return;
    showNode(*node); // the toolkit never toggles a check mark by itself
    if (node->dimmed || !node->callback)
        return;
    // The callback may discard this item or the whole bar, which frees the node. What the call
    // needs is read beforehand, and neither node nor bar is touched after it.
    MenuCallback fn = node->callback;
    fn(menuBar, id, node->callbackData, bar->panel);
}

QAction *nodeAction(MenuNode &node)
{
    return node.isMenu && node.menu ? node.menu->menuAction() : node.action.data();
}

// Creates the Qt object of a node inside its parent menu, before `before` (nullptr: at the end).
void realise(MenuBar &bar, MenuNode &node, QWidget *parentMenu, QAction *before)
{
    // The click handler captures these two numbers instead of references, since the node can be
    // erased while its action still waits for deletion.
    const int handle = bar.handle, id = node.id;
    if (node.isMenu) {
        node.menu = new QMenu(qs(node.label), parentMenu);
        node.action = node.menu->menuAction();
        if (auto *menuBar = qobject_cast<QMenuBar *>(parentMenu))
            menuBar->insertMenu(before, node.menu);
        else
            static_cast<QMenu *>(parentMenu)->insertMenu(before, node.menu);
    } else {
        auto *menu = static_cast<QMenu *>(parentMenu);
        auto *action = new QAction(qs(node.label), menu);
        action->setSeparator(node.separator);
        QObject::connect(action, &QAction::triggered, action, [handle, id] { chosen(handle, id); });
        menu->insertAction(before, action);
        node.action = action;
    }
    showNode(node);
}

// Adds one level of items and recurses into submenus. An item counts as a menu only if its
// definition has submenu entries.
void addItems(MenuBar &bar, int parent, const std::vector<MenuItemDef> &items, QMenu *menu)
{
    for (const auto &item : items) {
        MenuNode node;
        node.id = item.id;
        node.parent = parent;
        node.isMenu = !item.submenu.empty();
        node.separator = item.separator;
        node.label = item.label;
        node.checked = item.checked;
        node.dimmed = item.dimmed;
        node.callback = item.callback.function;
        // Keeps nextId above the loaded ids: after items 3 and 12 it is at least 13, so
        // insertMenuItem() starts with an id not in use.
        bar.nextId = std::max(bar.nextId, item.id + 1);
        // The Qt pointers set by realise() have to land in the stored node, not in the local one.
        // The reference is used again after more nodes are added, so the container must not move
        // its elements on insertion.
        MenuNode &stored = bar.nodes[item.id] = node;
        bar.nodes[parent].children.push_back(item.id);
        realise(bar, stored, menu, nullptr);
        if (stored.isMenu)
            addItems(bar, item.id, item.submenu, stored.menu);
    }
}

// Removes a node after its whole subtree. The parent's child list is not touched here;
// discardMenuItem() drops the id from it first.
void eraseNode(MenuBar &bar, int id)
{
    MenuNode *node = findNode(bar, id);
    if (!node)
        return;
    // A copy, because the recursive calls erase map entries; the node itself is looked up again
    // after the loop.
    const std::vector<int> children = node->children;
    for (int child : children)
        eraseNode(bar, child);
    node = findNode(bar, id);
    // Deletion is deferred, as the discard may come from this item's own callback while Qt is
    // still delivering its signal.
    if (node->menu)
        node->menu->deleteLater();
    else if (node->action)
        node->action->deleteLater();
    // An item's action is a child of the QMenu that holds it, and a top menu's action sits on the
    // bar widget. Taking it out now makes it vanish at once, though the object is deleted later.
    if (QAction *action = nodeAction(*node)) {
        if (auto *parentMenu = qobject_cast<QWidget *>(action->parent()))
            parentMenu->removeAction(action);
        if (MenuBar *b = findBar(bar.handle); b && b->widget)
            b->widget->removeAction(action);
    }
    bar.nodes.erase(id);
}

} // namespace

void discardMenusOfPanel(int panel)
{
    // Handles are collected first, since discardMenuBar() erases from the map being walked.
    std::vector<int> bars;
    for (auto &[handle, bar] : rt().menuBars)
        if (bar->panel == panel)
            bars.push_back(handle);
    for (int handle : bars)
        discardMenuBar(handle);
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int loadMenuBar(int panel, const std::string &resourceFile, int menuBarId)
{
    if (!rt().initialised)
        return UIE_NOT_INITIALISED;
    Panel *p = findPanel(panel);
    if (!p)
        return UIE_NO_SUCH_PANEL;
    const MenuBarDef *def = findMenuBarDef(resourceFile, menuBarId);
    if (!def)
        return UIE_RESOURCE_NOT_FOUND;
    // Done only once the definition is found, so a failed load leaves the panel with the bar it
    // had.
    if (p->menuBar)
        discardMenuBar(p->menuBar);

    auto owned = std::make_unique<MenuBar>();
    MenuBar &bar = *owned;
    bar.handle = rt().nextMenuBar++;
    bar.panel = panel;
    bar.resourceId = menuBarId;
    rt().menuBars[bar.handle] = std::move(owned);
    auto *widget = new QMenuBar(p->window);
    // Keeps the bar inside the window, where layoutPanel() can place it, even on platforms with a
    // global menu bar.
    widget->setNativeMenuBar(false);
    bar.widget = widget;
    // The root has no action of its own. It lists the top menus as children, and item() refuses
    // its id.
    bar.nodes[0] = MenuNode{};
    for (const auto &menu : def->menus) {
        MenuNode node;
        node.id = menu.id;
        node.isMenu = true;
        node.label = menu.label;
        bar.nextId = std::max(bar.nextId, menu.id + 1);
        MenuNode &stored = bar.nodes[menu.id] = node;
        bar.topMenus.push_back(menu.id);
        bar.nodes[0].children.push_back(menu.id);
        realise(bar, stored, widget, nullptr);
        addItems(bar, menu.id, menu.items, stored.menu);
    }
    p->menuBar = bar.handle;
    p->menuWidget = widget;
    // The menus must be in place by now: layoutPanel() takes the bar's height from its size hint
    // and puts the client area below it.
    layoutPanel(*p);
    // A child widget added to a window that is already shown stays hidden until it is shown
    // itself.
    widget->show();
    return bar.handle;
}

int discardMenuBar(int menuBar)
{
    MenuBar *bar = findBar(menuBar);
    if (!bar)
        return UIE_BAD_ARGUMENT;
    if (Panel *p = findPanel(bar->panel); p && p->menuBar == menuBar) {
        // Cleared before the layout so that the bar no longer counts: with a bar 22 pixels high,
        // the client area moves up by 22 and the window gets 22 shorter.
        p->menuBar = 0;
        p->menuWidget = nullptr;
        layoutPanel(*p);
    }
    if (bar->widget) {
        bar->widget->hide();
        bar->widget->deleteLater();
    }
    rt().menuBars.erase(menuBar);
    return 0;
}

int menuBarOfPanel(int panel)
{
    Panel *p = findPanel(panel);
    return p ? p->menuBar : 0;
}

namespace {

// Common lookup of the item functions. The node pointer is written only if the bar exists, so
// callers must test the return code before they use it.
int item(int menuBar, int id, MenuNode **out)
{
    MenuBar *bar = findBar(menuBar);
    if (!bar)
        return UIE_BAD_ARGUMENT;
    *out = id == 0 ? nullptr : findNode(*bar, id);
    return *out ? 0 : UIE_NO_SUCH_ITEM;
}

} // namespace

int setMenuChecked(int menuBar, int id, bool checked)
{
    MenuNode *node;
    if (int rc = item(menuBar, id, &node))
        return rc;
    node->checked = checked;
    showNode(*node);
    return 0;
}

bool isMenuChecked(int menuBar, int id)
{
    MenuNode *node;
    return item(menuBar, id, &node) == 0 && node->checked;
}

int setMenuDimmed(int menuBar, int id, bool dimmed)
{
    MenuNode *node;
    if (int rc = item(menuBar, id, &node))
        return rc;
    node->dimmed = dimmed;
    showNode(*node);
    return 0;
}

bool isMenuDimmed(int menuBar, int id)
{
    MenuNode *node;
    return item(menuBar, id, &node) == 0 && node->dimmed;
}

int setMenuLabel(int menuBar, int id, const std::string &text)
{
    MenuNode *node;
    if (int rc = item(menuBar, id, &node))
        return rc;
    node->label = text;
    showNode(*node);
    return 0;
}

std::string menuLabel(int menuBar, int id)
{
    MenuNode *node;
    return item(menuBar, id, &node) == 0 ? node->label : std::string();
}

// Inserts before a direct child of the menu, or at the end for -1. With children 4 and 5, nextId 9
// and beforeItem 5, the list becomes 4, 9, 5 and 9 is returned.
int insertMenuItem(int menuBar, int menu, int beforeItem, const std::string &text,
                   MenuCallback callback, void *callbackData)
{
    MenuNode *parent;
    if (int rc = item(menuBar, menu, &parent))
        return rc;
    if (!parent->isMenu || !parent->menu)
        return UIE_BAD_ARGUMENT;
    MenuBar &bar = *findBar(menuBar);
    auto &siblings = parent->children;
    auto position = siblings.end();
    QAction *before = nullptr;
    if (beforeItem != -1) {
        position = std::find(siblings.begin(), siblings.end(), beforeItem);
        if (position == siblings.end())
            return UIE_NO_SUCH_ITEM;
        before = nodeAction(bar.nodes[beforeItem]);
    }
    MenuNode node;
    node.id = bar.nextId++;
    node.parent = menu;
    node.label = text;
    node.callback = callback;
    node.callbackData = callbackData;
    const int id = node.id;
    siblings.insert(position, id);
    QMenu *qmenu = parent->menu;
    MenuNode &stored = bar.nodes[id] = node;
    realise(bar, stored, qmenu, before);
    return id;
}

int discardMenuItem(int menuBar, int id)
{
    MenuNode *node;
    if (int rc = item(menuBar, id, &node))
        return rc;
    MenuBar &bar = *findBar(menuBar);
    // Read now, because eraseNode() frees the node.
    const int parent = node->parent;
    if (MenuNode *p = findNode(bar, parent)) {
        auto &siblings = p->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), id), siblings.end());
    }
    bar.topMenus.erase(std::remove(bar.topMenus.begin(), bar.topMenus.end(), id),
                       bar.topMenus.end());
    eraseNode(bar, id);
    return 0;
}

// Counts direct children only: separators count, and a submenu counts as one whatever it holds.
int menuItemCount(int menuBar, int menu)
{
    MenuNode *node;
    if (int rc = item(menuBar, menu, &node))
        return rc;
    return static_cast<int>(node->children.size());
}

// An unknown menu and an empty one both give an empty list.
std::vector<int> menuItems(int menuBar, int menu)
{
    MenuNode *node;
    if (item(menuBar, menu, &node))
        return {};
    return node->children;
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

int chooseMenuItem(int menuBar, int id)
{
    MenuBar *bar = findBar(menuBar);
    if (!bar)
        return UIE_BAD_ARGUMENT;
    MenuNode *node = id == 0 ? nullptr : findNode(*bar, id);
    if (!node)
        return UIE_NO_SUCH_ITEM;
    if (node->isMenu || node->separator || node->dimmed)
        return UIE_BAD_ARGUMENT;
    // A dimmed menu anywhere above the item makes it unreachable for the operator, so the choice
    // is refused here too. The walk ends at the root.
    for (MenuNode *up = findNode(*bar, node->parent); up && up->id != 0;
         up = findNode(*bar, up->parent))
        if (up->dimmed)
            return UIE_BAD_ARGUMENT;
    chosen(menuBar, id);
    return 0;
}

} // namespace ui::testing
