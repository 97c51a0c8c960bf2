// The columns of a tree with column headings sized to what they hold.
#include "platform/qt/tree_columns.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <algorithm>

namespace ui::qt {

namespace {

// The flag is a dynamic property of the tree itself, so it needs no table beside the widget and
// goes when the widget goes.
const char *const FitPendingProperty = "kruColumnFitPending";

bool fitsColumns(const QTreeWidget *tree)
{
    return tree->columnCount() > 1 && !tree->isHeaderHidden();
}

// A top-level item has depth 0, its child 1.
int depthOf(const QTreeWidgetItem *item)
{
    int depth = 0;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        ++depth;
    return depth;
}

// The option the view draws an item with, as far as its size depends on it.
QStyleOptionViewItem viewOption(QTreeWidget *tree)
{
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.fontMetrics = tree->fontMetrics();
    const int icon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    // An icon size set on the tree wins; otherwise the style's small icon size stands in, so the
    // measured cells match the drawn ones.
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(icon, icon);
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.widget = tree;
    return option;
}

// The width a cell needs; in column 0 with the item's indentation.
int needed(QTreeWidget *tree, QTreeWidgetItem *item, const QStyleOptionViewItem &option,
           int column = 0)
{
    const QModelIndex index = tree->indexFromItem(item, column);
    // With an indentation of 20 and a decorated root, an item at depth 2 starts 20 * (2 + 1) = 60
    // pixels in; without root decoration it starts at 40.
    const int indent =
        column == 0 ? tree->indentation() * (depthOf(item) + (tree->rootIsDecorated() ? 1 : 0)) : 0;
    return indent + tree->itemDelegate()->sizeHint(option, index).width();
}

} // namespace

void collectItems(QTreeWidgetItem *item, std::vector<QTreeWidgetItem *> &out)
{
    out.push_back(item);
    for (int i = 0; i < item->childCount(); ++i)
        collectItems(item->child(i), out);
}

void prepareColumnFit(QTreeWidget *tree)
{
    tree->setTextElideMode(Qt::ElideMiddle);
}

void fitColumnsLater(QTreeWidget *tree)
{
    // The null test has to come first, since the other two read the tree. While the flag is set,
    // further calls return here, so a thousand insertions in one go queue a single fit.
    if (!tree || !fitsColumns(tree) || tree->property(FitPendingProperty).toBool())
        return;
    tree->setProperty(FitPendingProperty, true);
    // The tree is also the context object of the call, so Qt drops the queued fit if the tree is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        tree, [tree] { fitColumns(tree); }, Qt::QueuedConnection);
}

namespace {

// Whether the rows in view overflow the view's height, so that it shows a vertical bar.
bool needsVerticalBar(QTreeWidget *tree, const std::vector<QTreeWidgetItem *> &items,
                      const QStyleOptionViewItem &option)
{
    int shown = 0;
    for (QTreeWidgetItem *item : items) {
        bool inView = true;
        for (const QTreeWidgetItem *up = item->parent(); up && inView; up = up->parent())
            inView = up->isExpanded();
        shown += inView ? 1 : 0;
    }
    if (shown == 0)
        return false;
    const int rowHeight =
        tree->itemDelegate()->sizeHint(option, tree->indexFromItem(items.front())).height();
    return shown * rowHeight > tree->maximumViewportSize().height() - tree->header()->height();
}

} // namespace

void fitColumns(QTreeWidget *tree)
{
    tree->setProperty(FitPendingProperty, false);
    if (!fitsColumns(tree))
        return;
    QHeaderView *header = tree->header();
    header->setStretchLastSection(false);
    const QStyleOptionViewItem option = viewOption(tree);
    std::vector<QTreeWidgetItem *> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collectItems(tree->topLevelItem(i), items);
    int wholeLabels = header->sectionSizeHint(0);
    for (QTreeWidgetItem *item : items)
        if (item->parent())
            wholeLabels = std::max(wholeLabels, needed(tree, item, option));
    // Room for a vertical scroll bar is kept when the rows need one, so that a long list does
    // not push the last column out of view.
    const int bar = needsVerticalBar(tree, items, option)
                        ? tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree)
                        : 0;
    const int view = tree->maximumViewportSize().width() - bar;
    // Each other column is as wide as its heading and its texts; where that leaves the
    // labels too little room, as wide as its texts alone (the heading is then cut, the values
    // are not).
    std::vector<int> texts(static_cast<size_t>(tree->columnCount()), 0);
    int withHeadings = 0, textsOnly = 0;
    for (int column = 1; column < tree->columnCount(); ++column) {
        int width = 0;
        for (QTreeWidgetItem *item : items)
            width = std::max(width, needed(tree, item, option, column));
        texts[static_cast<size_t>(column)] = width;
        textsOnly += width;
        withHeadings += std::max(width, header->sectionSizeHint(column));
    }
    const bool headingsFit = view - withHeadings >= wholeLabels || view - textsOnly < wholeLabels;
    int others = 0;
    for (int column = 1; column < tree->columnCount(); ++column) {
        const int width = headingsFit ? std::max(texts[static_cast<size_t>(column)],
                                                 header->sectionSizeHint(column))
                                      : texts[static_cast<size_t>(column)];
        tree->setColumnWidth(column, width);
        others += width;
    }
    tree->setColumnWidth(0, std::max(view - others, wholeLabels));
}

int labelWidthNeeded(QTreeWidget *tree, int index)
{
    std::vector<QTreeWidgetItem *> items;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        collectItems(tree->topLevelItem(i), items);
    if (index < 0 || index >= static_cast<int>(items.size()))
        return 0;
    return needed(tree, items[static_cast<size_t>(index)], viewOption(tree));
}

} // namespace ui::qt
