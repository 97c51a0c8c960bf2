// Tables: typed cells addressed (column, row) from 1, cell colours, dimmed cells and the
// active cell. After the operator commits an edit the active cell moves one column to the
// right (the system reads the edited cell as the one left of the active cell).
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "platform/qt/item_spot.h"

namespace ui::qt {

void useHexCells(QTableWidget *table, int digits);
bool hexCells(const QTableWidget *table);

namespace {

constexpr int TypeRole = Qt::UserRole;

CellType typeOf(const QTableWidgetItem *item)
{
    return static_cast<CellType>(item->data(TypeRole).toInt());
}

// A cell that keeps the colours it is drawn in as plain values beside the item's brushes
// (which it sets only through setColours): a data panel recolours thousands of cells a
// redraw, most in the colours they have, and comparing two numbers is what that then costs.
class Cell : public QTableWidgetItem {
public:
    static constexpr int Type = QTableWidgetItem::UserType + 1;

    Cell() : QTableWidgetItem(Type) {}
    QTableWidgetItem *clone() const override { return new Cell(*this); }

    void setColours(int textRgb, int backRgb)
    {
        if (textRgb == textRgb_ && backRgb == backRgb_)
            return;
        textRgb_ = textRgb;
        backRgb_ = backRgb;
        setForeground(toQColor(textRgb));
        setBackground(toQColor(backRgb));
    }

private:
    int textRgb_ = -1, backRgb_ = -1; // none yet
};

void setColours(QTableWidgetItem *item, int textRgb, int backRgb)
{
    if (item->type() == Cell::Type) {
        static_cast<Cell *>(item)->setColours(textRgb, backRgb);
        return;
    }
    item->setForeground(toQColor(textRgb));
    item->setBackground(toQColor(backRgb));
}

QTableWidgetItem *newCell(CellType type)
{
    auto *item = new Cell;
    item->setData(TypeRole, static_cast<int>(type));
    switch (type) {
    case CellType::Integer:
        item->setData(Qt::EditRole, 0);
        break;
    case CellType::Double:
        item->setData(Qt::EditRole, 0.0);
        break;
    case CellType::Text:
        item->setData(Qt::EditRole, QString());
        break;
    }
    item->setColours(COLOUR_BLACK, COLOUR_WHITE);
    return item;
}

void fillCells(QTableWidget *table, CellType type)
{
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (!table->item(r, c))
                table->setItem(r, c, newCell(type));
}

// A table control and, when looked up by (column, row), one of its cells.
using CellSpot = ItemSpot<QTableWidget, QTableWidgetItem>;

CellSpot findTable(int panel, int control)
{
    return findWidgetOfKind<CellSpot>(panel, control, CtrlKind::Table);
}

CellSpot findCell(int panel, int control, int column, int row)
{
    CellSpot at = findTable(panel, control);
    if (at.error)
        return at;
    const bool inside = column >= 1 && row >= 1 && column <= at.widget->columnCount() &&
                        row <= at.widget->rowCount();
    at.item = inside ? at.widget->item(row - 1, column - 1) : nullptr;
    if (!at.item)
        at.error = UIE_BAD_ARGUMENT;
    return at;
}

// Parses text into the cell's type; false when it is not a value of that type.
bool parseInto(QTableWidgetItem *item, const std::string &text, bool hex = false)
{
    switch (typeOf(item)) {
    case CellType::Integer: {
        const char *end = text.data() + text.size();
        if (hex) {
            // Hexadecimal tables take 32-bit words in hexadecimal digits, as their cells
            // show them; the cell keeps the word's bits.
            std::uint32_t word = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, word, 16);
            if (ec != std::errc() || ptr != end || text.empty())
                return false;
            item->setData(Qt::EditRole, static_cast<int>(word));
            return true;
        }
        int v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), end, v, 10);
        if (ec != std::errc() || ptr != end || text.empty())
            return false;
        item->setData(Qt::EditRole, v);
        return true;
    }
    case CellType::Double: {
        bool ok = false;
        const double v = qs(text).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return false;
        item->setData(Qt::EditRole, v);
        return true;
    }
    case CellType::Text:
        item->setData(Qt::EditRole, qs(text));
        return true;
    }
    return false;
}

// Keeps an edited cell's value of its type (an editor may hand back text).
void normalise(QTableWidgetItem *item)
{
    const QVariant v = item->data(Qt::EditRole);
    switch (typeOf(item)) {
    case CellType::Integer:
        if (v.typeId() != QMetaType::Int)
            item->setData(Qt::EditRole, static_cast<int>(std::lround(v.toDouble())));
        break;
    case CellType::Double:
        if (v.typeId() != QMetaType::Double)
            item->setData(Qt::EditRole, v.toDouble());
        break;
    case CellType::Text:
        if (v.typeId() != QMetaType::QString)
            item->setData(Qt::EditRole, v.toString());
        break;
    }
}

void moveRightAfterCommit(QTableWidget *table, int row, int column)
{
    QSignalBlocker block(table);
    if (column + 1 < table->columnCount())
        table->setCurrentCell(row, column + 1);
    else
        table->setCurrentCell(row, column);
}

// A cell that shows only its colour (a bit grid's colour table under its characters) is
// filled directly; the style's full item drawing, for thousands of such cells a redraw, is
// kept for cells with text, the active cell and the selection.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const bool plain = !(option.state & (QStyle::State_Selected | QStyle::State_HasFocus));
        if (plain && index.data(Qt::DisplayRole).toString().isEmpty()) {
            const QVariant back = index.data(Qt::BackgroundRole);
            if (back.canConvert<QBrush>())
                painter->fillRect(option.rect, back.value<QBrush>());
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }
};

// The platform's style for the tables themselves (their scroll bars keep the application's),
// except that a plain cell's row background is not asked for: the style works out its
// outline colours for every primitive before it finds that such a cell has no row
// background to draw, and a bit grid has thousands of cells.
class TableStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelItemViewRow) {
            const auto *cell = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            if (cell && !(cell->state & State_Selected) &&
                !(cell->features & QStyleOptionViewItem::Alternate))
                return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

QStyle *tableStyle()
{
    static QPointer<TableStyle> style;
    if (!style) {
        style = new TableStyle; // over a style of the platform's kind, its own
        style->setParent(qApp);
    }
    return style;
}

} // namespace

QWidget *buildTable(Control &c, QWidget *parent)
{
    auto *table = new QTableWidget(std::max(0, c.def.rows), std::max(0, c.def.columns), parent);
    table->setStyle(tableStyle());
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    // Columns as narrow and rows as low as the system sets them (spacer columns of a few
    // pixels, rows of the height of a canvas line beside them).
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->setStyleSheet("QHeaderView::section { padding: 0px; }");
    table->horizontalHeader()->setVisible(!c.def.columnLabels.empty());
    for (size_t i = 0; i < c.def.columnLabels.size() && static_cast<int>(i) < table->columnCount();
         ++i)
        table->setHorizontalHeaderItem(static_cast<int>(i),
                                       new QTableWidgetItem(qs(c.def.columnLabels[i])));
    fillCells(table, static_cast<CellType>(c.def.cellType));
    table->setItemDelegate(new CellDelegate(table));
    if (c.def.hexFormat)
        useHexCells(table, c.def.hexDigits);
    table->setCurrentCell(0, 0);
    const int panel = c.panel, id = c.id;
    auto commit = [panel, id, table](int row, int column) {
        moveRightAfterCommit(table, row, column);
        fireControl(panel, id, EVENT_COMMIT, row + 1, column + 1);
    };
    // The cell's own editor commits (Enter, leaving the cell) while it is still open: moving
    // the active cell, a popup, a smaller or hidden table would take the editor from under the
    // view, which then closes an editor it no longer knows. Such a commit waits until the view
    // has closed the editor. The table hears the editor's commit before the view does.
    struct EditorCommit {
        bool committing = false;
        std::optional<std::pair<int, int>> waiting; // (row, column)
    };
    auto editor = std::make_shared<EditorCommit>();
    QAbstractItemDelegate *delegate = table->itemDelegate();
    table->setItemDelegate(nullptr);
    QObject::connect(delegate, &QAbstractItemDelegate::commitData, table,
                     [editor](QWidget *) { editor->committing = true; });
    table->setItemDelegate(delegate);
    QObject::connect(table, &QTableWidget::itemChanged, table,
                     [table, commit, editor](QTableWidgetItem *item) {
                         {
                             QSignalBlocker block(table);
                             normalise(item);
                         }
                         if (editor->committing) {
                             editor->waiting = std::make_pair(item->row(), item->column());
                             return;
                         }
                         commit(item->row(), item->column());
                     });
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, table,
                     [commit, editor](QWidget *, QAbstractItemDelegate::EndEditHint) {
                         editor->committing = false;
                         if (!editor->waiting)
                             return;
                         const auto [row, column] = *editor->waiting;
                         editor->waiting.reset();
                         commit(row, column);
                     });
    QObject::connect(table, &QTableWidget::currentCellChanged, table,
                     [panel, id](int row, int column, int, int) {
                         if (row >= 0 && column >= 0)
                             fireControl(panel, id, EVENT_ACTIVE_CELL_CHANGE, row + 1, column + 1);
                     });
    return table;
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int setTableSize(int panel, int control, int rows, int columns)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (rows < 0 || columns < 0)
        return UIE_BAD_ARGUMENT;
    QSignalBlocker block(at.widget);
    at.widget->setRowCount(rows);
    at.widget->setColumnCount(columns);
    fillCells(at.widget, static_cast<CellType>(at.control->def.cellType));
    return 0;
}

int tableRows(int panel, int control)
{
    const CellSpot at = findTable(panel, control);
    return at.error ? at.error : at.widget->rowCount();
}

int tableColumns(int panel, int control)
{
    const CellSpot at = findTable(panel, control);
    return at.error ? at.error : at.widget->columnCount();
}

int setColumnWidth(int panel, int control, int column, int width)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (column < 1 || column > at.widget->columnCount() || width < 0)
        return UIE_BAD_ARGUMENT;
    at.widget->setColumnWidth(column - 1, width);
    return 0;
}

int setRowHeight(int panel, int control, int row, int height)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (row < 1 || row > at.widget->rowCount() || height < 0)
        return UIE_BAD_ARGUMENT;
    at.widget->setRowHeight(row - 1, height);
    return 0;
}

int setTableFramed(int panel, int control, bool framed)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    at.widget->setFrameShape(framed ? QFrame::StyledPanel : QFrame::NoFrame);
    return 0;
}

int setCellType(int panel, int control, int column, int row, CellType type)
{
    return changeItem(findCell(panel, control, column, row),
                      [type](QTableWidget *, QTableWidgetItem *item) {
                          item->setData(TypeRole, static_cast<int>(type));
                          normalise(item);
                      });
}

int setCellInt(int panel, int control, int column, int row, int value)
{
    return changeItem(findCell(panel, control, column, row),
                      [value](QTableWidget *, QTableWidgetItem *item) {
                          item->setData(Qt::EditRole, value);
                          normalise(item);
                      });
}

int setCellDouble(int panel, int control, int column, int row, double value)
{
    const CellSpot at = findCell(panel, control, column, row);
    if (at.error)
        return at.error;
    if (!std::isfinite(value))
        return UIE_BAD_ARGUMENT;
    QSignalBlocker block(at.widget);
    at.item->setData(Qt::EditRole, value);
    normalise(at.item);
    return 0;
}

int setCellText(int panel, int control, int column, int row, const std::string &text)
{
    const CellSpot at = findCell(panel, control, column, row);
    if (at.error)
        return at.error;
    QSignalBlocker block(at.widget);
    if (typeOf(at.item) == CellType::Text)
        at.item->setData(Qt::EditRole, qs(text));
    else if (!parseInto(at.item, text))
        return UIE_BAD_ARGUMENT;
    return 0;
}

int cellInt(int panel, int control, int column, int row)
{
    return readItem(findCell(panel, control, column, row), 0, [](const QTableWidgetItem *item) {
        const QVariant v = item->data(Qt::EditRole);
        if (typeOf(item) == CellType::Integer)
            return v.toInt();
        return static_cast<int>(std::lround(v.toDouble()));
    });
}

double cellDouble(int panel, int control, int column, int row)
{
    return readItem(findCell(panel, control, column, row), 0.0, [](const QTableWidgetItem *item) {
        return item->data(Qt::EditRole).toDouble();
    });
}

std::string cellText(int panel, int control, int column, int row)
{
    return readItem(
        findCell(panel, control, column, row), std::string(),
        [](const QTableWidgetItem *item) { return us(item->data(Qt::DisplayRole).toString()); });
}

int setCellColours(int panel, int control, int column, int row, int textRgb, int backRgb)
{
    return changeItem(findCell(panel, control, column, row),
                      [textRgb, backRgb](QTableWidget *, QTableWidgetItem *item) {
                          setColours(item, textRgb, backRgb);
                      });
}

int cellBackColour(int panel, int control, int column, int row)
{
    return readItem(findCell(panel, control, column, row), 0, [](const QTableWidgetItem *item) {
        return fromQColor(item->background().color());
    });
}

int cellTextColour(int panel, int control, int column, int row)
{
    return readItem(findCell(panel, control, column, row), 0, [](const QTableWidgetItem *item) {
        return fromQColor(item->foreground().color());
    });
}

int setRangeColours(int panel, int control, int firstColumn, int firstRow, int columns, int rows,
                    int textRgb, int backRgb)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    QTableWidget *table = at.widget;
    if (firstColumn < 1 || firstRow < 1 || columns < 0 || rows < 0 ||
        firstColumn + columns - 1 > table->columnCount() || firstRow + rows - 1 > table->rowCount())
        return UIE_BAD_ARGUMENT;
    QSignalBlocker block(table);
    for (int r = firstRow - 1; r < firstRow - 1 + rows; ++r)
        for (int col = firstColumn - 1; col < firstColumn - 1 + columns; ++col)
            setColours(table->item(r, col), textRgb, backRgb);
    return 0;
}

int setActiveCell(int panel, int control, int column, int row)
{
    return changeItem(findCell(panel, control, column, row),
                      [column, row](QTableWidget *table, QTableWidgetItem *) {
                          table->setCurrentCell(row - 1, column - 1);
                      });
}

int activeCell(int panel, int control, int *column, int *row)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (column)
        *column = at.widget->currentColumn() + 1;
    if (row)
        *row = at.widget->currentRow() + 1;
    return 0;
}

int setCellDimmed(int panel, int control, int column, int row, bool dimmed)
{
    return changeItem(
        findCell(panel, control, column, row), [dimmed](QTableWidget *, QTableWidgetItem *item) {
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
            if (dimmed)
                flags = Qt::ItemIsSelectable;
            item->setFlags(flags);
        });
}

// A column (horizontal) or row header label, 1-based; the header is shown once labelled.
static int setHeaderLabel(int panel, int control, Qt::Orientation orientation, int index,
                          const std::string &text)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    QTableWidget *table = at.widget;
    const bool columns = orientation == Qt::Horizontal;
    if (index < 1 || index > (columns ? table->columnCount() : table->rowCount()))
        return UIE_BAD_ARGUMENT;
    auto *item = new QTableWidgetItem(qs(text));
    if (columns)
        table->setHorizontalHeaderItem(index - 1, item);
    else
        table->setVerticalHeaderItem(index - 1, item);
    (columns ? table->horizontalHeader() : table->verticalHeader())->setVisible(true);
    return 0;
}

int setColumnLabel(int panel, int control, int column, const std::string &text)
{
    return setHeaderLabel(panel, control, Qt::Horizontal, column, text);
}

int setRowLabel(int panel, int control, int row, const std::string &text)
{
    return setHeaderLabel(panel, control, Qt::Vertical, row, text);
}

} // namespace ui

namespace ui::testing {

using namespace ui::qt;

namespace {

// The cell of a table the operator can work now.
CellSpot operableCell(int panel, int control, int column, int row)
{
    Control *c;
    if (int rc = operableCheck(panel, control, &c)) {
        CellSpot refused;
        refused.error = rc;
        return refused;
    }
    return findCell(panel, control, column, row);
}

} // namespace

int editCell(int panel, int control, int column, int row, const std::string &text)
{
    CellSpot at = operableCell(panel, control, column, row);
    if (at.error)
        return at.error;
    if (!(at.item->flags() & Qt::ItemIsEnabled))
        return UIE_BAD_ARGUMENT;
    // Validate on a scratch cell first, so that a rejected entry changes nothing.
    const std::unique_ptr<QTableWidgetItem> probe(at.item->clone());
    if (!parseInto(probe.get(), text, hexCells(at.widget)))
        return UIE_BAD_ARGUMENT;
    // The callbacks may change or discard the table; the cell is looked up again after them.
    if (at.widget->currentRow() != row - 1 || at.widget->currentColumn() != column - 1) {
        {
            QSignalBlocker block(at.widget);
            at.widget->setCurrentCell(row - 1, column - 1);
        }
        fireControl(panel, control, EVENT_ACTIVE_CELL_CHANGE, row, column);
        if (at = findCell(panel, control, column, row); at.error)
            return 0;
    }
    if (!text.empty()) {
        fireControl(panel, control, EVENT_KEYPRESS, static_cast<unsigned char>(text[0]), 0);
        if (at = findCell(panel, control, column, row); at.error)
            return 0;
    }
    {
        QSignalBlocker block(at.widget);
        parseInto(at.item, text, hexCells(at.widget));
    }
    moveRightAfterCommit(at.widget, row - 1, column - 1);
    return fireControl(panel, control, EVENT_COMMIT, row, column);
}

int clickCell(int panel, int control, int column, int row)
{
    const CellSpot at = operableCell(panel, control, column, row);
    if (at.error)
        return at.error;
    if (at.widget->currentRow() == row - 1 && at.widget->currentColumn() == column - 1)
        return 0; // the active cell does not change
    {
        QSignalBlocker block(at.widget);
        at.widget->setCurrentCell(row - 1, column - 1);
    }
    return fireControl(panel, control, EVENT_ACTIVE_CELL_CHANGE, row, column);
}

} // namespace ui::testing
