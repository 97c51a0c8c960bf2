// Rings, list boxes (check marks, colour escapes, scrolling), radio groups and text boxes.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextBlock>

#include <cmath>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

// Sets text, colour and check box of a row anew from its item. On a row already in a list this
// emits itemChanged, so callers block the list's signals first.
void applyItem(QListWidgetItem *row, const Item &item, bool checkMarks)
{
    std::string shown;
    const int colour = lineColour(item.label, &shown);
    row->setText(qs(shown));
    row->setToolTip(qs(shown));
    // An invalid value drops a colour set earlier, so a label that loses its escape returns to the
    // list's normal text colour.
    if (colour >= 0)
        row->setForeground(toQColor(colour));
    else
        row->setData(Qt::ForegroundRole, QVariant());
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkMarks) {
        flags |= Qt::ItemIsUserCheckable;
        row->setFlags(flags);
        row->setCheckState(item.checked ? Qt::Checked : Qt::Unchecked);
    } else {
        row->setFlags(flags);
        // An invalid check state removes the box; Qt::Unchecked would still draw an empty one.
        row->setData(Qt::CheckStateRole, QVariant());
    }
}

// Null when the control has no widget or its widget is not a list. The item calls choose by this
// between changing rows directly and going through showValue.
QListWidget *listOf(Control &c)
{
    return qobject_cast<QListWidget *>(c.widget.data());
}

bool isItemKind(CtrlKind kind)
{
    return kind == CtrlKind::Ring || kind == CtrlKind::ListBox || kind == CtrlKind::RadioGroup;
}

// On UIE_WRONG_KIND *out is already set, so callers must go by the return code and not by the
// pointer.
int itemControl(int panel, int control, Control **out)
{
    if (int rc = lookUpControl(panel, control, out))
        return rc;
    return isItemKind((*out)->kind) ? 0 : UIE_WRONG_KIND;
}

// The text box's mirror of its text, by which operator edits are told from relayouts.
struct TextMirror {
    Control *control;
    // Runs when the scope ends, after the edit, so the control's text becomes what the box then
    // holds.
    ~TextMirror()
    {
        if (control && control->widget)
            control->text =
                us(static_cast<QPlainTextEdit *>(control->widget.data())->toPlainText());
    }
};

int textBox(int panel, int control, QPlainTextEdit **out)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, CtrlKind::TextBox, &c))
        return rc;
    *out = static_cast<QPlainTextEdit *>(c->widget.data());
    return 0;
}

// Laying a list out is costly; its scroll position is applied once per event pass.
void scrollList(Control &c)
{
    // Only the ids are kept, so a control discarded before the next pass is simply not found then.
    if (c.widget)
        rt().pendingScrolls.insert({c.panel, c.id});
}

} // namespace

void applyPendingScrolls()
{
    // The set is taken over before the loop: a request made meanwhile waits for the next pass and
    // cannot disturb the iteration.
    const auto pending = std::move(rt().pendingScrolls);
    rt().pendingScrolls.clear();
    for (const auto &[panel, id] : pending) {
        Control *c = findControl(panel, id);
        QListWidget *list = c ? listOf(*c) : nullptr;
        if (!list)
            continue;
        // This control is no longer pending, so the valueChanged handler of buildListBox would
        // store positions passed through during the layout. Blocking it keeps firstVisible intact
        // until setValue has used it.
        QSignalBlocker block(list->verticalScrollBar());
        // The scroll bar's range must cover the present rows first, or setValue would cut the
        // position to the old range.
        list->doItemsLayout();
        list->verticalScrollBar()->setValue(c->firstVisible);
        // Lines that wrap are taller than one: where the newest line was to be in view, it
        // is brought in whole, also while the lines are fewer than the list's lines but
        // their wrapped lines are more.
        const int count = list->count();
        if (c->def.wrapLines && count > 0 && c->firstVisible + listVisibleLines(*c) >= count)
            list->scrollToItem(list->item(count - 1), QAbstractItemView::PositionAtBottom);
        c->firstVisible = list->verticalScrollBar()->value(); // as far as the list can scroll
    }
}

// Queues the scroll position again for the list boxes on this panel or on panels nested in it, and
// drops entries whose control is gone.
void keepListScrolls(int panel)
{
    // Through the few list boxes, not the many panels: a panel is shown often (the bit
    // grid's strips 64 at a time) and seldom holds a list.
    auto &lists = rt().listBoxes;
    for (auto at = lists.begin(); at != lists.end();) {
        Control *c = findControl(at->first, at->second);
        if (!c || c->kind != CtrlKind::ListBox) {
            at = lists.erase(at); // discarded with its panel
            continue;
        }
        // Climbs from the list's own panel through its parents, so showing an outer panel also
        // reaches a list on an inner one.
        for (const Panel *p = findPanel(c->panel); p; p = findPanel(p->parent))
            if (p->handle == panel) {
                scrollList(*c);
                break;
            }
        ++at;
    }
}

// Reads a colour escape at the start of a line: ESC, "fg" and six hex digits, nine characters in
// all. Returns the colour as 0xRRGGBB, with the rest of the line in shown, which may be null.
// Without a complete escape it returns -1 and shown gets the whole line unchanged.
int lineColour(const std::string &line, std::string *shown)
{
    if (line.size() >= 9 && line.compare(0, 3, "\033fg") == 0) {
        int rgb = 0;
        bool ok = true;
        for (int i = 3; i < 9; ++i) {
            const char ch = line[static_cast<size_t>(i)];
            int digit;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            else {
                ok = false;
                break;
            }
            // For "0000ff" the first f gives 15 and the second 15 * 16 + 15 = 255.
            rgb = rgb * 16 + digit;
        }
        if (ok) {
            if (shown)
                *shown = line.substr(9);
            return rgb;
        }
    }
    if (shown)
        *shown = line;
    return -1;
}

// Distance in pixels from the widget's left edge to where a row's text starts, worked out by the
// style for a made-up row; 0 when the control has no list widget.
int listTextIndent(const Control &c)
{
    auto *list = qobject_cast<QListWidget *>(c.widget.data());
    if (!list)
        return 0;
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.font = list->font();
    option.fontMetrics = QFontMetrics(list->font());
    option.features = QStyleOptionViewItem::HasDisplay;
    // The check box moves the text to the right, so the style has to know of it.
    if (c.checkMarks)
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.rect = QRect(0, 0, std::max(1, c.width), option.fontMetrics.height() + 2);
    const QRect text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list);
    // The made-up row starts at the viewport's edge, which lies inside the frame.
    return list->frameWidth() + text.left();
}

// Makes the list empty and connects it; showListBox fills in the rows. Operator changes go into
// the control before an event is fired, so a callback that reads the control finds the new state.
QWidget *buildListBox(Control &c, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    rt().listBoxes.insert({c.panel, c.id});
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    if (c.def.wrapLines) {
        list->setWordWrap(true);
        list->setTextElideMode(Qt::ElideNone);
        list->setResizeMode(QListView::Adjust);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        // Lets Qt measure one row for the whole list. This holds only without wrapping, where a
        // long line takes no more height than a short one.
        list->setUniformItemSizes(true);
    }
    // The handlers keep the ids and look the control up anew, as it may be gone when a signal
    // comes.
    const int panel = c.panel, id = c.id;
    QObject::connect(list, &QListWidget::currentRowChanged, list, [panel, id](int row) {
        Control *t = findControl(panel, id);
        // Row -1 means no current row, and a row equal to the stored one is no change; neither is
        // reported.
        if (!t || row < 0 || row == t->current)
            return;
        t->current = row;
        fireControl(panel, id, EVENT_VAL_CHANGED, 0, 0);
        // The callback of the first event may have discarded the panel, so the commit is sent only
        // if the control still exists.
        if (findControl(panel, id))
            fireControl(panel, id, EVENT_COMMIT, 0, 0);
    });
    QObject::connect(
        list, &QListWidget::itemChanged, list, [panel, id, list](QListWidgetItem *row) {
            Control *t = findControl(panel, id);
            const int index = list->row(row);
            if (!t || !t->checkMarks || index < 0 || index >= static_cast<int>(t->items.size()))
                return;
            const bool checked = row->checkState() == Qt::Checked;
            // itemChanged also comes for changes of text or colour; only a check state that
            // differs from the stored one is the operator's mark.
            if (checked == t->items[static_cast<size_t>(index)].checked)
                return;
            t->items[static_cast<size_t>(index)].checked = checked;
            fireControl(panel, id, EVENT_MARK_STATE_CHANGE, checked ? 1 : 0, index);
        });
    // The view moves by the operator (arrows, keys, wheel) and by the list itself (following
    // its current row); a first line the program set waits for the next pass, and layouts
    // before it do not overwrite it.
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list,
                     [panel, id](int v) {
                         Control *t = findControl(panel, id);
                         if (t && !rt().pendingScrolls.count({panel, id}))
                             t->firstVisible = v;
                     });
    return list;
}

// Brings the widget in line with the control without firing events. Rows are rebuilt only when
// their number differs from the items; with equal numbers they stay as they are, so a changed
// label or mark needs its own applyItem.
void showListBox(Control &c)
{
    QListWidget *list = listOf(c);
    if (!list)
        return;
    QSignalBlocker block(list);
    if (list->count() != static_cast<int>(c.items.size())) {
        list->clear();
        for (const auto &item : c.items) {
            auto *row = new QListWidgetItem;
            applyItem(row, item, c.checkMarks);
            list->addItem(row);
        }
    }
    // An index of -1 leaves the list without a current row.
    list->setCurrentRow(c.current);
    scrollList(c);
}

// A line count given in the definition wins. Otherwise the height inside the frame is divided by a
// row's height, or the whole height by 16 pixels while there is no list; the result is at least 1.
int listVisibleLines(const Control &c)
{
    if (c.def.visibleLines > 0)
        return c.def.visibleLines;
    auto *list = qobject_cast<QListWidget *>(c.widget.data());
    if (!list)
        return std::max(1, c.height / 16);
    // Measure a row as the list draws it; an empty list measures a probe row.
    int rowHeight = 0;
    {
        QSignalBlocker block(list);
        if (list->count() > 0) {
            rowHeight = list->sizeHintForRow(0);
        } else {
            auto *probe = new QListWidgetItem(QStringLiteral("Ж"));
            // Given the same check mark setting as real rows, since a check box can make a row
            // taller.
            applyItem(probe, Item{"Ж", 0, false}, c.checkMarks);
            list->addItem(probe);
            rowHeight = list->sizeHintForRow(0);
            // takeItem hands the row over to the caller, who must delete it.
            delete list->takeItem(0);
        }
    }
    if (rowHeight <= 0)
        rowHeight = list->fontMetrics().height();
    // A height of 100 with a frame of 1 leaves 98; rows of 16 then give 6 whole lines.
    const int area = c.height - 2 * list->frameWidth();
    return std::max(1, area / std::max(1, rowHeight));
}

// As listVisibleLines, but the document's margin above and below the text is taken off too: height
// 100, frame 1 and margin 4 leave 90, which is 6 lines at a spacing of 15.
int textBoxVisibleLines(const Control &c)
{
    if (c.def.visibleLines > 0)
        return c.def.visibleLines;
    auto *edit = qobject_cast<QPlainTextEdit *>(c.widget.data());
    if (!edit)
        return std::max(1, c.height / 16);
    const int margin = static_cast<int>(std::ceil(edit->document()->documentMargin()));
    const int area = c.height - 2 * edit->frameWidth() - 2 * margin;
    return std::max(1, area / std::max(1, edit->fontMetrics().lineSpacing()));
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

// Inserts before index, or at the end for -1, and returns the position the item got. The item
// starts unchecked, and the first item of an empty control becomes current.
int insertItem(int panel, int control, int index, const std::string &text, int value)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    const int count = static_cast<int>(c->items.size());
    if (index < -1 || index > count)
        return UIE_BAD_ARGUMENT;
    const int at = index == -1 ? count : index;
    c->items.insert(c->items.begin() + at, Item{text, value, false});
    if (c->current < 0)
        c->current = 0;
    else if (at <= c->current && count > 0)
        ++c->current; // the current item stays current
    if (QListWidget *list = listOf(*c)) {
        // Inserting a row and setting the current one would otherwise reach the handlers and be
        // reported as an operator's choice.
        QSignalBlocker block(list);
        auto *row = new QListWidgetItem;
        applyItem(row, c->items[static_cast<size_t>(at)], c->checkMarks);
        list->insertItem(at, row);
        list->setCurrentRow(c->current);
        scrollList(*c);
    } else {
        showValue(*c);
    }
    return at;
}

// Deletes count items from index on, or the rest for -1. A count that goes too far is cut, and an
// index just past the last item deletes nothing and is no error.
int deleteItems(int panel, int control, int index, int count)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    const int size = static_cast<int>(c->items.size());
    if (index < 0 || index > size || count < -1)
        return UIE_BAD_ARGUMENT;
    // Of 5 items, index 3 with count 4 gives min(4, 2) = 2.
    const int n = count == -1 ? size - index : std::min(count, size - index);
    if (n <= 0)
        return 0;
    c->items.erase(c->items.begin() + index, c->items.begin() + index + n);
    const int left = static_cast<int>(c->items.size());
    // Deleting items 1 and 2 of 5 turns current item 4 into 2. If item 1 or 2 was current, the
    // item that moves up to 1 becomes current, or the last one left when nothing follows.
    if (c->current >= index + n)
        c->current -= n;
    else if (c->current >= index)
        c->current = std::min(index, left - 1);
    if (left == 0)
        c->current = -1;
    // The first line stays on an item that still exists, or becomes 0 when none is left.
    c->firstVisible = std::clamp(c->firstVisible, 0, std::max(0, left - 1));
    if (QListWidget *list = listOf(*c)) {
        QSignalBlocker block(list);
        // The rows below move up after each removal, so the same index is taken n times.
        for (int i = 0; i < n; ++i)
            delete list->takeItem(index);
        list->setCurrentRow(c->current);
        scrollList(*c);
    } else {
        showValue(*c);
    }
    return 0;
}

int clearItems(int panel, int control)
{
    return deleteItems(panel, control, 0, -1);
}

// A failed look-up returns its error code in place of the count.
int itemCount(int panel, int control)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    return static_cast<int>(c->items.size());
}

// The label as it was stored, with any colour escape still in it. A failed look-up and a bad index
// both give an empty string.
std::string itemLabel(int panel, int control, int index)
{
    Control *c;
    if (itemControl(panel, control, &c) || index < 0 || index >= static_cast<int>(c->items.size()))
        return {};
    return c->items[static_cast<size_t>(index)].label;
}

// The 0 for a failed look-up or a bad index looks the same as a stored value of 0.
int itemValue(int panel, int control, int index)
{
    Control *c;
    if (itemControl(panel, control, &c) || index < 0 || index >= static_cast<int>(c->items.size()))
        return 0;
    return c->items[static_cast<size_t>(index)].value;
}

int setItemLabel(int panel, int control, int index, const std::string &text)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    if (index < 0 || index >= static_cast<int>(c->items.size()))
        return UIE_NO_SUCH_ITEM;
    c->items[static_cast<size_t>(index)].label = text;
    if (QListWidget *list = listOf(*c)) {
        QSignalBlocker block(list);
        // The whole row is set anew, so a colour escape in the new label takes effect and an old
        // colour goes.
        applyItem(list->item(index), c->items[static_cast<size_t>(index)], c->checkMarks);
    } else {
        showValue(*c);
    }
    return 0;
}

int currentIndex(int panel, int control)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    // This is -1 once the last item has been deleted.
    return c->current;
}

// Selects an item for the program: the list's signals are blocked, so its change handler fires no
// event.
int setCurrentIndex(int panel, int control, int index)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    if (index < 0 || index >= static_cast<int>(c->items.size()))
        return UIE_NO_SUCH_ITEM;
    c->current = index;
    if (QListWidget *list = listOf(*c)) {
        QSignalBlocker block(list);
        list->setCurrentRow(index);
    } else {
        showValue(*c);
    }
    return 0;
}

int setChecked(int panel, int control, int index, bool checked)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    if (index < 0 || index >= static_cast<int>(c->items.size()))
        return UIE_NO_SUCH_ITEM;
    // The mark is kept even where no check box is drawn; applyItem shows it only when the control
    // has check marks.
    c->items[static_cast<size_t>(index)].checked = checked;
    if (QListWidget *list = listOf(*c)) {
        QSignalBlocker block(list);
        applyItem(list->item(index), c->items[static_cast<size_t>(index)], c->checkMarks);
    }
    return 0;
}

bool isChecked(int panel, int control, int index)
{
    Control *c;
    if (itemControl(panel, control, &c) || index < 0 || index >= static_cast<int>(c->items.size()))
        return false;
    return c->items[static_cast<size_t>(index)].checked;
}

// Counts the stored marks, whether or not the control draws check boxes.
int checkedCount(int panel, int control)
{
    Control *c;
    if (int rc = itemControl(panel, control, &c))
        return rc;
    int n = 0;
    for (const auto &item : c->items)
        n += item.checked ? 1 : 0;
    return n;
}

// ---- text boxes -----------------------------------------------------------------------

int appendTextLine(int panel, int control, const std::string &line)
{
    QPlainTextEdit *edit;
    if (int rc = textBox(panel, control, &edit))
        return rc;
    // Locals are destroyed in reverse order: at the return the blocker ends first, then the mirror
    // copies the finished text into the control.
    TextMirror mirror{findControl(panel, control)};
    QSignalBlocker block(edit);
    // An empty document still has one block; the first line fills it, so the text does not begin
    // with a blank line.
    if (edit->document()->isEmpty() && edit->document()->blockCount() <= 1)
        edit->setPlainText(qs(line));
    else
        edit->appendPlainText(qs(line));
    return 0;
}

int textLineCount(int panel, int control)
{
    QPlainTextEdit *edit;
    if (int rc = textBox(panel, control, &edit))
        return rc;
    // Without this check the single block of an empty document would count as a line.
    if (edit->document()->isEmpty())
        return 0;
    return edit->document()->blockCount();
}

std::string textLine(int panel, int control, int index)
{
    QPlainTextEdit *edit;
    // The count is 0 for an empty box, so even index 0 gives an empty string there.
    if (textBox(panel, control, &edit) || index < 0 || index >= textLineCount(panel, control))
        return {};
    return us(edit->document()->findBlockByNumber(index).text());
}

int clearText(int panel, int control)
{
    QPlainTextEdit *edit;
    if (int rc = textBox(panel, control, &edit))
        return rc;
    // Declared before the clearing, the mirror leaves the control's text empty as well when the
    // call returns.
    TextMirror mirror{findControl(panel, control)};
    QSignalBlocker block(edit);
    edit->clear();
    return 0;
}

} // namespace ui
