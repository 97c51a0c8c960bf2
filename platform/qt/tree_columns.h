// Private to the Qt toolkit: the columns of a tree with column headings (a file tree: name,
// size, date) sized to what they hold.
#pragma once

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui::qt {

// Set once when the tree is built: a long label is elided in its middle, so that both ends
// of a path stay in view.
void prepareColumnFit(QTreeWidget *tree);
// Fits the columns at the next pass of the event loop, once however many changes came
// before it.
void fitColumnsLater(QTreeWidget *tree);
// Fits them now: every column after the first as wide as its widest text or heading; the
// first takes the rest of the view, and never less than the widest label of the items below
// the top level, which are shown whole (a top-level item, a folder, may be elided in its
// middle; its tooltip holds it whole). A tree without headings or with one column is left
// as it is.
void fitColumns(QTreeWidget *tree);
// The item and every item below it, in display order, appended to out.
void collectItems(QTreeWidgetItem *item, std::vector<QTreeWidgetItem *> &out);
// The width the label of the item in column 0 needs to be shown whole, indentation included.
int labelWidthNeeded(QTreeWidget *tree, int index);

} // namespace ui::qt
