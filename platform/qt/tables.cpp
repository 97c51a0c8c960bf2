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
#include <QTableView>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/qt/cell_model.h"
#include "platform/qt/controls_private.h"
#include "platform/qt/item_spot.h"

namespace ui::qt {

void useHexCells(QTableView *table, int digits);
bool hexCells(const QTableView *table);

namespace {

// A table control's view over its cells. It tells the operator's moves of the active cell
// (never those made with its signals blocked, as the toolkit's own are).
class CellTable final : public QTableView {
public:
    CellTable(int rows, int columns, CellType type, QWidget *parent)
        : QTableView(parent), cells_(new CellModel(rows, columns, type, this))
    {
        setModel(cells_);
    }
    CellModel &cells() const { return *cells_; }
    void setCurrentCell(int row, int column) { setCurrentIndex(cells_->index(row, column)); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }

    std::function<void(int row, int column)> currentMoved;

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override
    {
        QTableView::currentChanged(current, previous);
        if (!signalsBlocked() && currentMoved && current.isValid())
            currentMoved(current.row(), current.column());
    }

private:
    CellModel *cells_; // owned by the view
};

// A table control and, when looked up by (column, row), one of its cells (from 0).
struct CellSpot {
    int error = 0; // the toolkit's error; 0 when found
    Control *control = nullptr;
    CellTable *widget = nullptr;
    int row = -1, column = -1;
    CellModel &cells() const { return widget->cells(); }
};

CellSpot findTable(int panel, int control)
{
    return findWidgetOfKind<CellSpot>(panel, control, CtrlKind::Table);
}

CellSpot findCell(int panel, int control, int column, int row)
{
    CellSpot at = findTable(panel, control);
    if (at.error)
        return at;
    if (!at.cells().inside(row - 1, column - 1)) {
        at.error = UIE_BAD_ARGUMENT;
        return at;
    }
    at.row = row - 1;
    at.column = column - 1;
    return at;
}

// Changes the cell found with the table's signals blocked; the look-up's error when it found
// none.
template <typename Change> int changeCell(const CellSpot &at, Change change)
{
    if (at.error)
        return at.error;
    QSignalBlocker block(at.widget);
    change(at.cells(), at.row, at.column);
    return 0;
}

// What read gives of the cell found; absent when the look-up found none.
template <typename Value, typename Read> Value readCell(const CellSpot &at, Value absent, Read read)
{
    return at.error ? absent : read(at.cells(), at.row, at.column);
}

// Text as a value of the cell type; none when it is not one.
std::optional<QVariant> parse(CellType type, const std::string &text, bool hex = false)
{
    switch (type) {
    case CellType::Integer: {
        const char *end = text.data() + text.size();
        if (hex) {
            // Hexadecimal tables take 32-bit words in hexadecimal digits, as their cells
            // show them; the cell keeps the word's bits.
            std::uint32_t word = 0;
            auto [ptr, ec] = std::from_chars(text.data(), end, word, 16);
            if (ec != std::errc() || ptr != end || text.empty())
                return std::nullopt;
            return QVariant(static_cast<int>(word));
        }
        int v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), end, v, 10);
        if (ec != std::errc() || ptr != end || text.empty())
            return std::nullopt;
        return QVariant(v);
    }
    case CellType::Double: {
        bool ok = false;
        const double v = qs(text).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        return QVariant(v);
    }
    case CellType::Text:
        return QVariant(qs(text));
    }
    return std::nullopt;
}

void moveRightAfterCommit(CellTable *table, int row, int column)
{
    QSignalBlocker block(table);
    if (column + 1 < table->cells().columnCount())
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
        const auto &cells = static_cast<const CellModel &>(*index.model());
        if (plain && cells.blank(index.row(), index.column())) {
            painter->fillRect(option.rect, toQColor(cells.backColour(index.row(), index.column())));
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
    auto *table =
        new CellTable(c.def.rows, c.def.columns, static_cast<CellType>(c.def.cellType), parent);
    table->setStyle(tableStyle());
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    // Columns as narrow and rows as low as the system sets them (spacer columns of a few
    // pixels, rows of the height of a canvas line beside them).
    table->horizontalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setMinimumSectionSize(1);
    table->horizontalHeader()->setStyleSheet("QHeaderView::section { padding: 0px; }");
    table->horizontalHeader()->setVisible(!c.def.columnLabels.empty());
    CellModel &cells = table->cells();
    for (size_t i = 0; i < c.def.columnLabels.size() && static_cast<int>(i) < cells.columnCount();
         ++i)
        cells.setHeaderLabel(Qt::Horizontal, static_cast<int>(i), qs(c.def.columnLabels[i]));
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
    cells.edited = [commit, editor](int row, int column) {
        if (editor->committing) {
            editor->waiting = std::make_pair(row, column);
            return;
        }
        commit(row, column);
    };
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, table,
                     [commit, editor](QWidget *, QAbstractItemDelegate::EndEditHint) {
                         editor->committing = false;
                         if (!editor->waiting)
                             return;
                         const auto [row, column] = *editor->waiting;
                         editor->waiting.reset();
                         commit(row, column);
                     });
    table->currentMoved = [panel, id](int row, int column) {
        fireControl(panel, id, EVENT_ACTIVE_CELL_CHANGE, row + 1, column + 1);
    };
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
    at.cells().resize(rows, columns);
    return 0;
}

int tableRows(int panel, int control)
{
    const CellSpot at = findTable(panel, control);
    return at.error ? at.error : at.cells().rowCount();
}

int tableColumns(int panel, int control)
{
    const CellSpot at = findTable(panel, control);
    return at.error ? at.error : at.cells().columnCount();
}

int setColumnWidth(int panel, int control, int column, int width)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (column < 1 || column > at.cells().columnCount() || width < 0)
        return UIE_BAD_ARGUMENT;
    at.widget->setColumnWidth(column - 1, width);
    return 0;
}

int setRowHeight(int panel, int control, int row, int height)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    if (row < 1 || row > at.cells().rowCount() || height < 0)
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
    return changeCell(findCell(panel, control, column, row),
                      [type](CellModel &cells, int r, int c) { cells.setType(r, c, type); });
}

int setCellInt(int panel, int control, int column, int row, int value)
{
    return changeCell(findCell(panel, control, column, row),
                      [value](CellModel &cells, int r, int c) { cells.setValue(r, c, value); });
}

int setCellDouble(int panel, int control, int column, int row, double value)
{
    const CellSpot at = findCell(panel, control, column, row);
    if (!at.error && !std::isfinite(value))
        return UIE_BAD_ARGUMENT;
    return changeCell(at, [value](CellModel &cells, int r, int c) { cells.setValue(r, c, value); });
}

int setCellText(int panel, int control, int column, int row, const std::string &text)
{
    const CellSpot at = findCell(panel, control, column, row);
    if (at.error)
        return at.error;
    const std::optional<QVariant> value = parse(at.cells().type(at.row, at.column), text);
    if (!value)
        return UIE_BAD_ARGUMENT;
    return changeCell(at,
                      [&value](CellModel &cells, int r, int c) { cells.setValue(r, c, *value); });
}

int cellInt(int panel, int control, int column, int row)
{
    return readCell(findCell(panel, control, column, row), 0,
                    [](const CellModel &cells, int r, int c) {
                        const QVariant v = cells.value(r, c);
                        if (cells.type(r, c) == CellType::Integer)
                            return v.toInt();
                        return toInt(v.toDouble());
                    });
}

double cellDouble(int panel, int control, int column, int row)
{
    return readCell(
        findCell(panel, control, column, row), 0.0,
        [](const CellModel &cells, int r, int c) { return cells.value(r, c).toDouble(); });
}

std::string cellText(int panel, int control, int column, int row)
{
    return readCell(
        findCell(panel, control, column, row), std::string(),
        [](const CellModel &cells, int r, int c) { return us(cells.value(r, c).toString()); });
}

int setCellColours(int panel, int control, int column, int row, int textRgb, int backRgb)
{
    return changeCell(findCell(panel, control, column, row),
                      [textRgb, backRgb](CellModel &cells, int r, int c) {
                          cells.setColours(r, c, 1, 1, textRgb, backRgb);
                      });
}

int cellBackColour(int panel, int control, int column, int row)
{
    return readCell(findCell(panel, control, column, row), 0,
                    [](const CellModel &cells, int r, int c) { return cells.backColour(r, c); });
}

int cellTextColour(int panel, int control, int column, int row)
{
    return readCell(findCell(panel, control, column, row), 0,
                    [](const CellModel &cells, int r, int c) { return cells.textColour(r, c); });
}

int setRangeColours(int panel, int control, int firstColumn, int firstRow, int columns, int rows,
                    int textRgb, int backRgb)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    CellModel &cells = at.cells();
    if (firstColumn < 1 || firstRow < 1 || columns < 0 || rows < 0 ||
        firstColumn + columns - 1 > cells.columnCount() || firstRow + rows - 1 > cells.rowCount())
        return UIE_BAD_ARGUMENT;
    QSignalBlocker block(at.widget);
    cells.setColours(firstRow - 1, firstColumn - 1, rows, columns, textRgb, backRgb);
    return 0;
}

int setActiveCell(int panel, int control, int column, int row)
{
    const CellSpot at = findCell(panel, control, column, row);
    if (at.error)
        return at.error;
    QSignalBlocker block(at.widget);
    at.widget->setCurrentCell(at.row, at.column);
    return 0;
}

// Either pointer may be null when the caller wants only the other. Without a current cell Qt gives
// -1, which comes out here as 0.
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
    return changeCell(findCell(panel, control, column, row),
                      [dimmed](CellModel &cells, int r, int c) { cells.setDimmed(r, c, dimmed); });
}

// A column (horizontal) or row header label, 1-based; the header is shown once labelled.
static int setHeaderLabel(int panel, int control, Qt::Orientation orientation, int index,
                          const std::string &text)
{
    const CellSpot at = findTable(panel, control);
    if (at.error)
        return at.error;
    CellModel &cells = at.cells();
    const bool columns = orientation == Qt::Horizontal;
    if (index < 1 || index > (columns ? cells.columnCount() : cells.rowCount()))
        return UIE_BAD_ARGUMENT;
    cells.setHeaderLabel(orientation, index - 1, qs(text));
    (columns ? at.widget->horizontalHeader() : at.widget->verticalHeader())->setVisible(true);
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
    // Asks first whether the operator could work the control now. A refusal travels in error, with
    // no widget or item set.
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
    if (at.cells().dimmed(at.row, at.column))
        return UIE_BAD_ARGUMENT;
    // A rejected entry changes nothing.
    if (!parse(at.cells().type(at.row, at.column), text, hexCells(at.widget)))
        return UIE_BAD_ARGUMENT;
    // The callbacks may change or discard the table; the cell is looked up again after them.
    if (at.widget->currentRow() != at.row || at.widget->currentColumn() != at.column) {
        {
            QSignalBlocker block(at.widget);
            at.widget->setCurrentCell(at.row, at.column);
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
    if (const auto value = parse(at.cells().type(at.row, at.column), text, hexCells(at.widget))) {
        QSignalBlocker block(at.widget);
        at.cells().setValue(at.row, at.column, *value);
    }
    moveRightAfterCommit(at.widget, at.row, at.column);
    return fireControl(panel, control, EVENT_COMMIT, row, column);
}

int clickCell(int panel, int control, int column, int row)
{
    const CellSpot at = operableCell(panel, control, column, row);
    if (at.error)
        return at.error;
    if (at.widget->currentRow() == at.row && at.widget->currentColumn() == at.column)
        return 0; // the active cell does not change
    {
        QSignalBlocker block(at.widget);
        at.widget->setCurrentCell(at.row, at.column);
    }
    return fireControl(panel, control, EVENT_ACTIVE_CELL_CHANGE, row, column);
}

} // namespace ui::testing
