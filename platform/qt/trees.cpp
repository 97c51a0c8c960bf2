// Trees: items in depth-first display order, with columns, tags, values, check marks,
// images, selection, the active item and collapsed state.
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include "platform/qt/item_spot.h"
#include "platform/qt/tree_columns.h"

namespace ui::qt {

namespace {

// The four roles are stored on column 0 of an item, in the range Qt leaves to applications, so the
// delegate does not draw them.
constexpr int TagRole = Qt::UserRole;
constexpr int ValueRole = Qt::UserRole + 1;
constexpr int ImageRole = Qt::UserRole + 2;
constexpr int MarkRole = Qt::UserRole + 3; // the mark as the toolkit last knew it

// The items in display order, kept beside the tree and updated as items come and go, so
// that index look-ups do not walk the whole tree each time.
class TreeIndex : public QObject {
public:
    explicit TreeIndex(QTreeWidget *tree) : QObject(tree), tree_(tree)
    {
        setObjectName(QStringLiteral("kruTreeIndex"));
    }
    const std::vector<QTreeWidgetItem *> &items()
    {
        // The list is built at the first look-up and then kept in step by inserted(), removing()
        // and cleared(). A change to the tree's structure that skips these leaves wrong indices or
        // pointers to deleted items in it.
        if (!valid_) {
            items_.clear();
            for (int i = 0; i < tree_->topLevelItemCount(); ++i)
                collectItems(tree_->topLevelItem(i), items_);
            valid_ = true;
        }
        return items_;
    }
    int indexOf(const QTreeWidgetItem *item)
    {
        if (!item)
            return -1;
        // A linear search over the cached list; an item that is not in it gives -1, as nullptr
        // does.
        const auto &all = items();
        const auto it = std::find(all.begin(), all.end(), item);
        return it == all.end() ? -1 : static_cast<int>(it - all.begin());
    }
    // A new leaf whose display-order predecessor is given (nullptr: it comes first).
    void inserted(QTreeWidgetItem *item, QTreeWidgetItem *predecessor)
    {
        // Nothing to patch while the list has not been built: the next items() walks the tree and
        // meets the new item there.
        if (!valid_)
            return;
        // With the predecessor at 4 the new item goes in at 5 and every later index moves up by
        // one.
        const int at = predecessor ? indexOf(predecessor) + 1 : 0;
        items_.insert(items_.begin() + at, item);
    }
    // An item about to be deleted with its descendants.
    void removing(QTreeWidgetItem *item)
    {
        // Must run while the item and its children still exist, since the subtree is collected by
        // walking them. In depth-first order a subtree is one unbroken run, so a single erase
        // takes it out: an item at 3 with two descendants removes 3, 4 and 5.
        if (!valid_)
            return;
        std::vector<QTreeWidgetItem *> subtree;
        collectItems(item, subtree);
        const int at = indexOf(item);
        items_.erase(items_.begin() + at, items_.begin() + at + static_cast<int>(subtree.size()));
    }
    void cleared()
    {
        // An empty list is already the right order for an emptied tree, so it counts as valid and
        // the next look-up need not walk anything.
        items_.clear();
        valid_ = true;
    }

private:
    QTreeWidget *tree_;
    std::vector<QTreeWidgetItem *> items_;
    bool valid_ = false;
};

// The index is a child object of the tree and is deleted with it. The cast relies on no other
// direct child of the tree having this name. A tree without an index gets one here.
TreeIndex *indexFor(QTreeWidget *tree)
{
    // Found by name: the class has no meta-object of its own for a typed look-up.
    auto *index =
        tree->findChild<QObject *>(QStringLiteral("kruTreeIndex"), Qt::FindDirectChildrenOnly);
    return index ? static_cast<TreeIndex *>(index) : new TreeIndex(tree);
}

// Returns a reference to the cached list, not a copy: inserting or deleting items changes it under
// the caller. Code that runs callbacks or edits the tree while looping needs its own copy.
const std::vector<QTreeWidgetItem *> &flatten(QTreeWidget *tree)
{
    return indexFor(tree)->items();
}

int indexOf(QTreeWidget *tree, const QTreeWidgetItem *item)
{
    return indexFor(tree)->indexOf(item);
}

QTreeWidgetItem *itemAt(QTreeWidget *tree, int index)
{
    // Negative indices, among them the -1 that indexOf() gives for "none", find no item, as do
    // indices past the end.
    if (index < 0)
        return nullptr;
    const auto &items = flatten(tree);
    return index < static_cast<int>(items.size()) ? items[static_cast<size_t>(index)] : nullptr;
}

QTreeWidgetItem *lastDescendant(QTreeWidgetItem *item)
{
    // Follows the last child downwards to the row that ends the item's subtree in display order;
    // an item without children is its own last descendant.
    while (item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return item;
}

// A tree control and, when looked up by index, one of its items.
using TreeSpot = ItemSpot<QTreeWidget, QTreeWidgetItem>;

TreeSpot findTree(int panel, int control)
{
    return findWidgetOfKind<TreeSpot>(panel, control, CtrlKind::Tree);
}

TreeSpot findTreeItem(int panel, int control, int index)
{
    // A failed tree look-up is passed on with its own error, so callers can tell a missing tree
    // from a missing item by at.error alone.
    TreeSpot at = findTree(panel, control);
    if (at.error)
        return at;
    at.item = itemAt(at.widget, index);
    if (!at.item)
        at.error = UIE_NO_SUCH_ITEM;
    return at;
}

// The indices, in display order, of the items of the tree for which the test holds; none
// when there is no such tree.
template <typename Test> std::vector<int> treeItemsWhere(int panel, int control, Test test)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return {};
    std::vector<int> indices;
    // The loop counter is itself the display index, which spares a search through the list for
    // each match.
    const auto &items = flatten(at.widget);
    for (size_t i = 0; i < items.size(); ++i)
        if (test(items[i]))
            indices.push_back(static_cast<int>(i));
    return indices;
}

const char *const TickSelectsProperty = "kruTickSelects";

// Whether the tree's marks are its selection (ControlDef::tickSelects).
bool ticksSelect(const QTreeWidget *tree)
{
    return tree && tree->property(TickSelectsProperty).toBool();
}

// Keeps three things in step: the check state, MarkRole and, where marks are the selection, the
// selected state. The tree's signals are to be blocked by the caller: otherwise setCheckState()
// reaches the itemChanged handler while MarkRole still holds the old mark, and the change passes
// for an operator's click. An item not yet in a tree has no tree widget, so its selection is left
// alone.
void setMark(QTreeWidgetItem *item, bool marked)
{
    item->setCheckState(0, marked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, MarkRole, marked);
    if (ticksSelect(item->treeWidget()) && item->isSelected() != marked) {
        QSignalBlocker block(item->treeWidget());
        item->setSelected(marked);
    }
}

bool marked(const QTreeWidgetItem *item)
{
    // An item without a check box has no valid check state and reads as unmarked; so does a partly
    // ticked one, since only Qt::Checked counts.
    return item->data(0, Qt::CheckStateRole).isValid() && item->checkState(0) == Qt::Checked;
}

// The tick rule of every ticked tree, after an item's mark changed: its branch takes the
// same mark, and each item above it is ticked when all its children are, unticked when none
// are, and partly ticked otherwise (which reads as not marked).
void applyTickRule(QTreeWidgetItem *item)
{
    // Without the block each mark set below would come back through itemChanged and start the rule
    // again for that item, with events of its own.
    QSignalBlocker block(item->treeWidget());
    // The item's own mark must be set before the call, as it is read here and copied to the
    // branch. A partly ticked item reads as false, so calling this on one unticks everything below
    // it.
    const bool mark = marked(item);
    std::vector<QTreeWidgetItem *> below;
    for (int i = 0; i < item->childCount(); ++i)
        below.push_back(item->child(i));
    // Walks the branch with an explicit stack. A descendant without a check box is left as it is,
    // but its children are still visited.
    while (!below.empty()) {
        QTreeWidgetItem *child = below.back();
        below.pop_back();
        if (child->data(0, Qt::CheckStateRole).isValid())
            setMark(child, mark);
        for (int i = 0; i < child->childCount(); ++i)
            below.push_back(child->child(i));
    }
    // Works upwards one level at a time, so each item's state is settled before its parent counts
    // it. An ancestor without a check box ends the climb, and those above it are not touched.
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent()) {
        if (!up->data(0, Qt::CheckStateRole).isValid())
            break;
        // With three children: three ticked gives ticked, none ticked and none partly gives
        // unticked, one ticked gives partly. A single partly ticked child is enough to make its
        // parent partly ticked too. There is at least one child here, the one the climb came from,
        // so zero never equals zero in the first test.
        int ticked = 0, partly = 0;
        for (int i = 0; i < up->childCount(); ++i) {
            const Qt::CheckState state = up->child(i)->checkState(0);
            ticked += state == Qt::Checked;
            partly += state == Qt::PartiallyChecked;
        }
        if (ticked == up->childCount()) {
            setMark(up, true);
        } else if (ticked == 0 && partly == 0) {
            setMark(up, false);
        } else {
            // setMark() goes first because it writes the plain unticked state, which would wipe
            // out the partial one. It also records the mark as false and deselects the item where
            // marks are the selection.
            setMark(up, false);
            up->setCheckState(0, Qt::PartiallyChecked);
        }
    }
}

// On a tree whose marks are its selection, the marks follow the selection the operator made;
// each item whose mark changed gets the events of a mark click, in display order.
void marksFollowSelection(int panel, int id, QTreeWidget *tree)
{
    std::vector<std::pair<int, bool>> changed;
    // A copy, because the callbacks below may add or delete items and so change the cached list.
    const std::vector<QTreeWidgetItem *> items = flatten(tree);
    for (size_t i = 0; i < items.size(); ++i) {
        const bool selected = items[i]->isSelected();
        if (marked(items[i]) == selected)
            continue;
        QSignalBlocker block(tree);
        setMark(items[i], selected);
        // Where marks are the selection, the rule also selects or deselects the items it changes,
        // so they agree again when the loop reaches them and are not listed. Selecting a folder at
        // 4 with children at 5 and 6 marks all three but lists only 4.
        applyTickRule(items[i]);
        changed.emplace_back(static_cast<int>(i), selected);
    }
    // Events go out only after all marks are settled, so the first callback already sees the final
    // state. A callback may remove the control, hence the look-up before each event. The indices
    // are those from before the first callback.
    for (const auto &[index, now] : changed) {
        if (!findControl(panel, id))
            return;
        fireControl(panel, id, EVENT_MARK_STATE_CHANGE, now ? 1 : 0, index);
        if (findControl(panel, id))
            fireControl(panel, id, EVENT_COMMIT, 0, index);
    }
}

} // namespace

QWidget *buildTree(Control &c, QWidget *parent)
{
    auto *tree = new QTreeWidget(parent);
    // Made a child of the tree and found again by its object name, so the pointer is not kept
    // here.
    new TreeIndex(tree);
    // A click on a ticked tree's row (its box included) ticks or unticks that row alone.
    tree->setSelectionMode(c.def.treeMarks && c.def.tickSelects
                               ? QAbstractItemView::MultiSelection
                               : QAbstractItemView::ExtendedSelection);
    // Kept on the widget because setMark() and the signal handlers have the tree at hand but not
    // the control's definition.
    tree->setProperty(TickSelectsProperty, c.def.treeMarks && c.def.tickSelects);
    // Rows of one height also suit needsVerticalBar(), which multiplies the first row's height by
    // the number of rows in view.
    tree->setUniformRowHeights(true);
    prepareColumnFit(tree);
    // A tree without headings still has one column, for its labels; three headings give three
    // columns.
    const int columns = std::max<int>(1, static_cast<int>(c.def.columnLabels.size()));
    tree->setColumnCount(columns);
    QStringList labels;
    for (const auto &label : c.def.columnLabels)
        labels << qs(label);
    if (labels.isEmpty())
        tree->setHeaderHidden(true);
    else
        tree->setHeaderLabels(labels);
    for (int i = 0; i < labels.size(); ++i)
        tree->headerItem()->setToolTip(i, labels[i]); // whole where a narrow column cuts it
    fitColumnsLater(tree);                            // an empty tree's headings readable too
    // The handlers hold the two ids rather than the Control, and look it up when a signal comes,
    // since a callback may have removed it by then.
    const int panel = c.panel, id = c.id;
    QObject::connect(tree, &QTreeWidget::itemChanged, tree,
                     [panel, id, tree](QTreeWidgetItem *item, int column) {
                         if (column != 0)
                             return;
                         const bool now = item->checkState(0) == Qt::Checked;
                         // itemChanged also reports new texts, icons and tags on column 0. Only a
                         // check state that differs from the recorded mark is a change of mark; a
                         // change to partly ticked counts as unticked.
                         if (item->data(0, MarkRole).toBool() == now)
                             return;
                         // This write raises itemChanged once more, but the nested call finds the
                         // recorded mark equal to the check state and returns. Recording it any
                         // later would let the same click be handled twice.
                         item->setData(0, MarkRole, now);
                         applyTickRule(item);
                         const int index = indexOf(tree, item);
                         {
                             // The clicked item becomes the active one without touching the
                             // selection, and the block keeps this from raising signals of its
                             // own.
                             QSignalBlocker block(tree);
                             tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                         }
                         fireControl(panel, id, EVENT_MARK_STATE_CHANGE, now ? 1 : 0, index);
                         // The first callback may have removed the control, so the commit is sent
                         // only if it is still there.
                         if (findControl(panel, id))
                             fireControl(panel, id, EVENT_COMMIT, 0, index);
                     });
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, tree, [panel, id, tree] {
        QTreeWidgetItem *current = tree->currentItem();
        // The event tells of the active item, not of every item whose selection changed: 1 when it
        // is selected, 0 when it is not, and index -1 when there is no active item.
        fireControl(panel, id, EVENT_SELECTION_CHANGE, current && current->isSelected() ? 1 : 0,
                    indexOf(tree, current));
        if (ticksSelect(tree) && findControl(panel, id))
            marksFollowSelection(panel, id, tree);
    });
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree,
                     [panel, id, tree](QTreeWidgetItem *item) {
                         fireControl(panel, id, EVENT_EXPAND, 0, indexOf(tree, item));
                     });
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree,
                     [panel, id, tree](QTreeWidgetItem *item) {
                         fireControl(panel, id, EVENT_COLLAPSE, 0, indexOf(tree, item));
                     });
    QObject::connect(tree, &QTreeWidget::itemActivated, tree,
                     [panel, id, tree](QTreeWidgetItem *item, int) {
                         fireControl(panel, id, EVENT_COMMIT, 0, indexOf(tree, item));
                     });
    auto track = [panel, id, tree] {
        // Remembers the top row for treeFirstVisible() to fall back on. An empty spot gives -1,
        // which is stored as 0.
        if (Control *t = findControl(panel, id))
            t->firstVisible = std::max(0, indexOf(tree, tree->itemAt(QPoint(2, 2))));
    };
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::actionTriggered, tree, track);
    QObject::connect(tree->verticalScrollBar(), &QScrollBar::sliderMoved, tree, track);
    return tree;
}

int treeFirstVisible(const Control &c)
{
    // The item at the top of the view, wherever the operator or later edits have moved it.
    auto *tree = static_cast<QTreeWidget *>(c.widget.data());
    // Falls back on the remembered index when there is no widget or no row at the top of the view,
    // as in an empty tree.
    const int shown = tree ? indexOf(tree, tree->itemAt(QPoint(1, 1))) : -1;
    return shown >= 0 ? shown : c.firstVisible;
}

void setTreeFirstVisible(Control &c, int index)
{
    auto *tree = static_cast<QTreeWidget *>(c.widget.data());
    QTreeWidgetItem *item = itemAt(tree, index);
    if (!item)
        return;
    // Stored even if the view cannot scroll that far. An index without an item returns earlier and
    // changes nothing.
    c.firstVisible = index;
    // Scrolling to an item opens its collapsed parents; the block keeps that from being reported
    // as the operator's expanding.
    QSignalBlocker block(tree);
    tree->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int insertTreeItem(int panel, int control, TreeRelation relation, int relativeIndex,
                   TreePosition position, const std::string &text, const std::string &tag,
                   int value)
{
    const TreeSpot spot = findTree(panel, control);
    if (spot.error)
        return spot.error;
    QTreeWidget *tree = spot.widget;
    QTreeWidgetItem *relative = nullptr;
    // Index -1 names the top level, but only for a child. A sibling needs a real item to stand
    // beside, so -1 there ends in UIE_NO_SUCH_ITEM.
    if (relation == TreeRelation::Sibling || relativeIndex != -1) {
        relative = itemAt(tree, relativeIndex);
        if (!relative)
            return UIE_NO_SUCH_ITEM;
    }
    QTreeWidgetItem *parent = nullptr; // nullptr: the top level
    int at = 0;
    auto childCount = [&](QTreeWidgetItem *p) {
        return p ? p->childCount() : tree->topLevelItemCount();
    };
    // As a child the new item can only go first or last; Before and After need a sibling to refer
    // to and are refused.
    if (relation == TreeRelation::Child) {
        parent = relative;
        if (position == TreePosition::First)
            at = 0;
        else if (position == TreePosition::Last)
            at = childCount(parent);
        else
            return UIE_BAD_ARGUMENT;
    } else {
        parent = relative->parent();
        // The sibling's place among its parent's children, not its display index. For a sibling at
        // place 2, Before inserts at 2 and After at 3.
        const int own =
            parent ? parent->indexOfChild(relative) : tree->indexOfTopLevelItem(relative);
        switch (position) {
        case TreePosition::First:
            at = 0;
            break;
        case TreePosition::Last:
            at = childCount(parent);
            break;
        case TreePosition::Before:
            at = own;
            break;
        case TreePosition::After:
            at = own + 1;
            break;
        }
    }
    // Covers the insertion, the first mark and the tick rule, so adding an item by program fires
    // no events.
    QSignalBlocker block(tree);
    auto *item = new QTreeWidgetItem;
    item->setText(0, qs(text));
    item->setData(0, TagRole, qs(tag));
    item->setData(0, ValueRole, value);
    // -1 stands for no image, the same value setTreeItemImage() takes to remove one.
    item->setData(0, ImageRole, -1);
    item->setToolTip(0, qs(text));
    // Setting the unticked state is what gives the item its check box. On a tree without marks the
    // state stays unset, and marked() and the tick rule pass such items over.
    if (spot.control->def.treeMarks)
        setMark(item, false);
    // The box is drawn from the mark; a click on it goes to the selection, which the mark
    // follows.
    if (ticksSelect(tree))
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    // Finds the row just above the new item in display order. If a folder at 4 has one child at 5,
    // which itself has a child at 6, adding a last child gives at = 1, predecessor 6 and new index
    // 7. A first child follows its parent directly, and a first top-level item has no predecessor.
    QTreeWidgetItem *before = nullptr;
    if (at > 0)
        before = lastDescendant(parent ? parent->child(at - 1) : tree->topLevelItem(at - 1));
    else
        before = parent;
    if (parent)
        parent->insertChild(at, item);
    else
        tree->insertTopLevelItem(at, item);
    indexFor(tree)->inserted(item, before);
    if (spot.control->def.treeMarks)
        applyTickRule(item); // an unticked child leaves its parent ticked only in part
    fitColumnsLater(tree);
    return indexOf(tree, item);
}

int deleteTreeItem(int panel, int control, int index)
{
    return changeItem(findTreeItem(panel, control, index),
                      [](QTreeWidget *tree, QTreeWidgetItem *item) {
                          // Has to come before the delete, which destroys the item's children with
                          // it and would leave nothing to collect.
                          indexFor(tree)->removing(item);
                          delete item;
                          fitColumnsLater(tree);
                      });
}

int clearTree(int panel, int control)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return at.error;
    QSignalBlocker block(at.widget);
    at.widget->clear();
    // clear() has deleted the items, so the cached pointers are dropped before any look-up can use
    // them. The columns and the control's image list stay, and image indices given out earlier
    // remain good.
    indexFor(at.widget)->cleared();
    fitColumnsLater(at.widget);
    at.control->firstVisible = 0;
    return 0;
}

int treeItemCount(int panel, int control)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return at.error;
    // Counts the items of all levels, those in collapsed branches included.
    return static_cast<int>(flatten(at.widget).size());
}

int treeParent(int panel, int control, int index)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    // A top-level item gives -1, the same index that stands for the top level in insertTreeItem()
    // and treeChildren().
    return at.item->parent() ? indexOf(at.widget, at.item->parent()) : -1;
}

std::vector<int> treeChildren(int panel, int control, int index)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return {};
    QTreeWidget *tree = at.widget;
    std::vector<int> children;
    const auto &items = flatten(tree);
    // Gives display indices, which skip over grandchildren: if item 0 has children 1 and 3, and 2
    // lies below 1, the result for 0 is 1 and 3.
    auto indexIn = [&](QTreeWidgetItem *item) {
        return static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin());
    };
    if (index == -1) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            children.push_back(indexIn(tree->topLevelItem(i)));
        return children;
    }
    if (index < 0 || index >= static_cast<int>(items.size()))
        return {};
    QTreeWidgetItem *item = items[static_cast<size_t>(index)];
    for (int i = 0; i < item->childCount(); ++i)
        children.push_back(indexIn(item->child(i)));
    return children;
}

int treeLevel(int panel, int control, int index)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    // Counts the parents, so a top-level item is at level 0.
    int level = 0;
    for (QTreeWidgetItem *up = at.item->parent(); up; up = up->parent())
        ++level;
    return level;
}

std::string treeCellText(int panel, int control, int index, int column)
{
    if (column < 0)
        return {};
    return readItem(findTreeItem(panel, control, index), std::string(),
                    [column](const QTreeWidgetItem *item) { return us(item->text(column)); });
}

int setTreeCellText(int panel, int control, int index, int column, const std::string &text)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    if (column < 0 || column >= 64)
        return UIE_BAD_ARGUMENT;
    QSignalBlocker block(at.widget);
    // Writing past the last column adds the columns up to it: column 3 in a tree of two makes
    // four. The limit of 64 above bounds this growth.
    if (column >= at.widget->columnCount())
        at.widget->setColumnCount(column + 1);
    at.item->setText(column, qs(text));
    // The label in column 0 may be elided in its middle, so its tooltip follows the text.
    if (column == 0)
        at.item->setToolTip(0, qs(text));
    fitColumnsLater(at.widget);
    return 0;
}

int setTreeColumnLabel(int panel, int control, int column, const std::string &text)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return at.error;
    if (column < 0 || column >= 64)
        return UIE_BAD_ARGUMENT;
    if (column >= at.widget->columnCount())
        at.widget->setColumnCount(column + 1);
    at.widget->headerItem()->setText(column, qs(text));
    // A tree built without headings has its header hidden. It must be shown before
    // fitColumnsLater(), which does nothing for a tree with a hidden header.
    at.widget->setHeaderHidden(false);
    fitColumnsLater(at.widget);
    return 0;
}

std::string treeItemTag(int panel, int control, int index)
{
    return readItem(
        findTreeItem(panel, control, index), std::string(),
        [](const QTreeWidgetItem *item) { return us(item->data(0, TagRole).toString()); });
}

int setTreeItemTag(int panel, int control, int index, const std::string &tag)
{
    return changeItem(
        findTreeItem(panel, control, index),
        [&tag](QTreeWidget *, QTreeWidgetItem *item) { item->setData(0, TagRole, qs(tag)); });
}

int findTreeItemByTag(int panel, int control, const std::string &tag)
{
    const QString wanted = qs(tag);
    const std::vector<int> found =
        treeItemsWhere(panel, control, [&wanted](const QTreeWidgetItem *item) {
            return item->data(0, TagRole).toString() == wanted;
        });
    // With several items of the same tag the first in display order wins; -1 when none has it or
    // there is no such tree.
    return found.empty() ? -1 : found.front();
}

int treeItemValue(int panel, int control, int index)
{
    // The fallback of 0 cannot be told from an item whose value is 0.
    return readItem(findTreeItem(panel, control, index), 0,
                    [](const QTreeWidgetItem *item) { return item->data(0, ValueRole).toInt(); });
}

std::string treeItemPath(int panel, int control, int index, const std::string &separator)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error)
        return {};
    std::vector<std::string> labels;
    // Collected from the item upwards and then read backwards, so the path starts at the top
    // level. For c below b below a, with "/" as separator, it gives a/b/c, with no separator at
    // either end.
    for (QTreeWidgetItem *up = at.item; up; up = up->parent())
        labels.push_back(us(up->text(0)));
    std::string path;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (it != labels.rbegin())
            path += separator;
        path += *it;
    }
    return path;
}

int setTreeItemMarked(int panel, int control, int index, bool mark)
{
    return changeItem(findTreeItem(panel, control, index),
                      [mark](QTreeWidget *, QTreeWidgetItem *item) {
                          // The mark is set first because applyTickRule() reads it from the item
                          // to pass it to the branch and the parents.
                          setMark(item, mark);
                          applyTickRule(item);
                      });
}

bool isTreeItemMarked(int panel, int control, int index)
{
    return readItem(findTreeItem(panel, control, index), false, marked);
}

std::vector<int> markedTreeItems(int panel, int control)
{
    return treeItemsWhere(panel, control, marked);
}

int setTreeItemSelected(int panel, int control, int index, bool selected)
{
    return changeItem(findTreeItem(panel, control, index),
                      [selected](QTreeWidget *tree, QTreeWidgetItem *item) {
                          // The selection is changed first, so setMark() finds it already in
                          // agreement and has only the mark left to write.
                          item->setSelected(selected);
                          if (ticksSelect(tree))
                              setMark(item, selected);
                      });
}

bool isTreeItemSelected(int panel, int control, int index)
{
    return readItem(findTreeItem(panel, control, index), false,
                    [](const QTreeWidgetItem *item) { return item->isSelected(); });
}

std::vector<int> selectedTreeItems(int panel, int control)
{
    return treeItemsWhere(panel, control,
                          [](const QTreeWidgetItem *item) { return item->isSelected(); });
}

int activeTreeItem(int panel, int control)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return -1;
    // -1 means either that no item is active or that there is no such tree.
    return indexOf(at.widget, at.widget->currentItem());
}

int setActiveTreeItem(int panel, int control, int index)
{
    return changeItem(findTreeItem(panel, control, index),
                      [](QTreeWidget *tree, QTreeWidgetItem *item) {
                          // NoUpdate moves the active item and leaves the selection alone, and
                          // with it the marks of a tree whose marks are its selection.
                          tree->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
                      });
}

int setTreeItemCollapsed(int panel, int control, int index, bool collapsed)
{
    return changeItem(
        findTreeItem(panel, control, index),
        [collapsed](QTreeWidget *, QTreeWidgetItem *item) { item->setExpanded(!collapsed); });
}

bool isTreeItemCollapsed(int panel, int control, int index)
{
    // Items start out collapsed, so one without children reads as collapsed too until it is
    // expanded.
    return readItem(findTreeItem(panel, control, index), false,
                    [](const QTreeWidgetItem *item) { return !item->isExpanded(); });
}

int addTreeImage(int panel, int control, int bitmap)
{
    const TreeSpot at = findTree(panel, control);
    if (at.error)
        return at.error;
    const QPixmap *pixmap = findBitmap(bitmap);
    if (!pixmap)
        return UIE_BAD_ARGUMENT;
    std::vector<QPixmap> &images = at.control->treeImages;
    // The tree keeps its own copy of the pixmap. Images are added at the end, so the first gets
    // index 0 and earlier indices keep their meaning.
    images.push_back(*pixmap);
    return static_cast<int>(images.size()) - 1;
}

int setTreeItemImage(int panel, int control, int index, int imageIndex)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    const std::vector<QPixmap> &images = at.control->treeImages;
    if (imageIndex < -1 || imageIndex >= static_cast<int>(images.size()))
        return UIE_BAD_ARGUMENT;
    // Both the data and the icon would otherwise raise itemChanged.
    QSignalBlocker block(at.widget);
    at.item->setData(0, ImageRole, imageIndex);
    at.item->setIcon(0, imageIndex < 0 ? QIcon() : QIcon(images[static_cast<size_t>(imageIndex)]));
    return 0;
}

int treeItemImage(int panel, int control, int index)
{
    return readItem(findTreeItem(panel, control, index), -1,
                    [](const QTreeWidgetItem *item) { return item->data(0, ImageRole).toInt(); });
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

namespace {

// The item at the index of a tree the operator can work now.
TreeSpot operableTreeItem(int panel, int control, int index)
{
    Control *c;
    // A refusal by the operator check is handed back in the spot's error, so callers test one
    // field for every kind of failure.
    if (int rc = operableCheck(panel, control, &c)) {
        TreeSpot refused;
        refused.error = rc;
        return refused;
    }
    return findTreeItem(panel, control, index);
}

} // namespace

int clickTreeMark(int panel, int control, int index)
{
    const TreeSpot at = operableTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    if (!at.control->def.treeMarks)
        return UIE_WRONG_KIND;
    // A partly ticked item reads as unmarked, so clicking it ticks it and its whole branch.
    const bool now = !marked(at.item);
    {
        // Does by hand what the itemChanged handler does for a real click. With the signals
        // blocked that handler stays silent, and the events below are sent once.
        QSignalBlocker block(at.widget);
        setMark(at.item, now);
        applyTickRule(at.item);
        at.widget->setCurrentItem(at.item, 0, QItemSelectionModel::NoUpdate);
    }
    // On a ticked tree the click changed the selection first, as the widget's does.
    if (ticksSelect(at.widget)) {
        fireControl(panel, control, EVENT_SELECTION_CHANGE, now ? 1 : 0, index);
        // A callback that removed the control ends the click early, and this counts as success;
        // otherwise the result is that of the commit callback.
        if (!findControl(panel, control))
            return 0;
    }
    fireControl(panel, control, EVENT_MARK_STATE_CHANGE, now ? 1 : 0, index);
    if (!findControl(panel, control))
        return 0;
    return fireControl(panel, control, EVENT_COMMIT, 0, index);
}

int selectTreeItem(int panel, int control, int index)
{
    const TreeSpot at = operableTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    if (ticksSelect(at.widget))
        return clickTreeMark(panel, control, index); // the row's click is its tick
    {
        QSignalBlocker block(at.widget);
        // Replaces the whole selection with this one item, as a plain click does.
        at.widget->setCurrentItem(at.item, 0, QItemSelectionModel::ClearAndSelect);
    }
    return fireControl(panel, control, EVENT_SELECTION_CHANGE, 1, index);
}

bool treeCellShownWhole(int panel, int control, int index, int column)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    if (at.error || column < 0 || column >= at.widget->columnCount())
        return false;
    // Inside the view without scrolling sideways, as the tree opens.
    if (at.widget->header()->sectionPosition(column) + at.widget->columnWidth(column) >
        at.widget->viewport()->width())
        return false;
    // Column 0 also holds the indentation, which grows with the item's depth, so it is measured
    // with the delegate's size rather than from the text alone.
    if (column == 0)
        return at.widget->columnWidth(0) >= labelWidthNeeded(at.widget, index);
    const int margin =
        at.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, at.widget) + 1;
    // The text needs the margin on both sides: with a style margin of 2, margin is 3, and a text
    // 50 pixels wide needs a column of 56.
    return at.widget->columnWidth(column) >=
           at.widget->fontMetrics().horizontalAdvance(at.item->text(column)) + 2 * margin;
}

std::string treeCellToolTip(int panel, int control, int index, int column)
{
    const TreeSpot at = findTreeItem(panel, control, index);
    return at.error ? std::string() : us(at.item->toolTip(column));
}

int expandTreeItem(int panel, int control, int index, bool expand)
{
    const TreeSpot at = operableTreeItem(panel, control, index);
    if (at.error)
        return at.error;
    {
        QSignalBlocker block(at.widget);
        at.item->setExpanded(expand);
    }
    // Sent by hand as the signals were blocked, and sent even if the item was already in the
    // wanted state.
    return fireControl(panel, control, expand ? EVENT_EXPAND : EVENT_COLLAPSE, 0, index);
}

} // namespace ui::testing
