/*
 * Backs a table view with a row-major vector of cells, while texts sit apart in a map keyed by row
 * and column. Both setData and setValue write through store, which reports whether anything
 * changed, so an unchanged value sends no signal; setData also calls the edited callback. An empty
 * text has no map entry, a rule that value, blank and store share. The index-based methods check
 * with inside before touching a cell; the direct setters make no such check, so their caller must
 * name an existing cell.
 */
#include "platform/qt/cell_model.h"

#include <QBrush>

#include <algorithm>

#include "platform/qt/controls_private.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// The size of cells_ comes from slot(rows_, 0), the index just past the last row (3 rows of 4
// columns give 12), so rows_ and columns_ must be initialised before it.
CellModel::CellModel(int rows, int columns, CellType type, QObject *parent)
    : QAbstractTableModel(parent), rows_(std::max(0, rows)), columns_(std::max(0, columns)),
      type_(type), cells_(slot(rows_, 0), Cell{0, COLOUR_BLACK, COLOUR_WHITE, type, false}),
      columnLabels_(static_cast<std::size_t>(columns_)), rowLabels_(static_cast<std::size_t>(rows_))
{
}

int CellModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int CellModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columns_;
}

bool CellModel::inside(int row, int column) const
{
    return row >= 0 && column >= 0 && row < rows_ && column < columns_;
}

QVariant CellModel::value(int row, int column) const
{
    const Cell &cell = at(row, column);
    switch (cell.type) {
    case CellType::Integer:
        return static_cast<int>(cell.number);
    case CellType::Double:
        return cell.number;
    case CellType::Text: {
        const auto text = texts_.find({row, column});
        return text == texts_.end() ? QString() : text->second;
    }
    }
    return {};
}

// A numeric cell is never blank, even at 0.
bool CellModel::blank(int row, int column) const
{
    return at(row, column).type == CellType::Text && !texts_.contains({row, column});
}

QVariant CellModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !inside(index.row(), index.column()))
        return {};
    const Cell &cell = at(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::ForegroundRole:
        return QBrush(toQColor(cell.textRgb));
    case Qt::BackgroundRole:
        return QBrush(toQColor(cell.backRgb));
    default:
        return {};
    }
}

// Writes the value in the form the cell's type calls for and returns true only if it differs from
// the old one. It sends no signal; that is left to the caller.
bool CellModel::store(int row, int column, const QVariant &value)
{
    Cell &cell = at(row, column);
    switch (cell.type) {
    case CellType::Integer:
    case CellType::Double: {
        // An editor may hand back text or a double: an integer cell keeps the nearest integer.
        double number = value.toDouble();
        if (cell.type == CellType::Integer)
            number = value.typeId() == QMetaType::Int ? value.toInt() : toInt(number);
        if (cell.number == number)
            return false;
        cell.number = number;
        return true;
    }
    case CellType::Text: {
        const QString text = value.toString();
        const auto kept = texts_.find({row, column});
        if (text == (kept == texts_.end() ? QString() : kept->second))
            return false;
        // An empty text gets this far only when an entry exists, since a missing entry compares
        // equal to it above; kept is therefore a valid iterator to erase.
        if (text.isEmpty())
            texts_.erase(kept);
        else
            texts_.insert_or_assign({row, column}, text);
        return true;
    }
    }
    return false;
}

bool CellModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !inside(index.row(), index.column()) ||
        (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    if (!store(index.row(), index.column(), value))
        return true; // the same value: no change, no edit
    // The view is told first, then the callback, which can already read the new value from the
    // model.
    cellChanged(index.row(), index.column());
    if (edited)
        edited(index.row(), index.column());
    return true;
}

Qt::ItemFlags CellModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !inside(index.row(), index.column()))
        return Qt::NoItemFlags;
    // Without ItemIsEnabled and ItemIsEditable a view opens no editor on a dimmed cell.
    if (at(index.row(), index.column()).dimmed)
        return Qt::ItemIsSelectable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant CellModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    const auto &labels = orientation == Qt::Horizontal ? columnLabels_ : rowLabels_;
    if (section < 0 || section >= static_cast<int>(labels.size()))
        return {};
    // A label that was set is shown as it is, even when empty, and leaves alignment to the view.
    // Only a section with no label falls through to its centred number, counted from 1.
    if (const std::optional<QString> &label = labels[static_cast<std::size_t>(section)])
        return role == Qt::DisplayRole ? QVariant(*label) : QVariant();
    if (role == Qt::DisplayRole)
        return section + 1;
    if (role == Qt::TextAlignmentRole)
        return static_cast<int>(Qt::AlignCenter);
    return {};
}

void CellModel::cellChanged(int row, int column)
{
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}

// Converts the cell's content to the new type. The old value must be read before the type changes,
// because value and store both interpret the cell by its current type: a Double 2.6 turns into the
// Integer 3 or the Text "2.6".
void CellModel::setType(int row, int column, CellType type)
{
    const QVariant was = value(row, column);
    if (at(row, column).type == type)
        return;
    at(row, column).type = type;
    if (type != CellType::Text)
        texts_.erase({row, column});
    // A text cell keeps 0 here, its content being in texts_.
    at(row, column).number = 0;
    store(row, column, was);
    // Sent whatever store returned, as the same content may now be displayed differently.
    cellChanged(row, column);
}

void CellModel::setValue(int row, int column, const QVariant &value)
{
    if (store(row, column, value))
        cellChanged(row, column);
}

// Colours a block that must lie wholly inside the table. Only the low 24 bits of a colour are
// kept, and one signal covers the whole block however many cells changed.
void CellModel::setColours(int row, int column, int rows, int columns, int textRgb, int backRgb)
{
    textRgb &= 0xFFFFFF;
    backRgb &= 0xFFFFFF;
    bool changed = false;
    for (int r = row; r < row + rows; ++r) {
        // Cells of one row are adjacent, so the pointer can step through the columns.
        Cell *cell = &at(r, column);
        for (int c = 0; c < columns; ++c, ++cell) {
            if (cell->textRgb == textRgb && cell->backRgb == backRgb)
                continue;
            cell->textRgb = textRgb;
            cell->backRgb = backRgb;
            changed = true;
        }
    }
    if (changed)
        emit dataChanged(index(row, column), index(row + rows - 1, column + columns - 1),
                         {Qt::ForegroundRole, Qt::BackgroundRole});
}

void CellModel::setDimmed(int row, int column, bool dimmed)
{
    if (at(row, column).dimmed == dimmed)
        return;
    at(row, column).dimmed = dimmed;
    cellChanged(row, column);
}

void CellModel::setHeaderLabel(Qt::Orientation orientation, int section, const QString &text)
{
    auto &labels = orientation == Qt::Horizontal ? columnLabels_ : rowLabels_;
    labels[static_cast<std::size_t>(section)] = text;
    emit headerDataChanged(orientation, section, section);
}

void CellModel::resize(int rows, int columns)
{
    resizeRows(std::max(0, rows));
    resizeColumns(std::max(0, columns));
}

// Rows lie one after another, so cells are added or cut at the end and the others keep their
// index. Going from 5 rows to 3 announces the removal of rows 3 to 4, and Qt needs that
// announcement before rows_ changes.
void CellModel::resizeRows(int rows)
{
    if (rows == rows_)
        return;
    const Cell fresh{0, COLOUR_BLACK, COLOUR_WHITE, type_, false};
    if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        // Otherwise the old texts would reappear if the table grew again.
        std::erase_if(texts_, [rows](const auto &text) { return text.first.first >= rows; });
    } else {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
    }
    const bool removing = rows < rows_;
    rows_ = rows;
    cells_.resize(slot(rows_, 0), fresh);
    rowLabels_.resize(static_cast<std::size_t>(rows_));
    if (removing)
        endRemoveRows();
    else
        endInsertRows();
}

// A new column count moves the start of each row after the first, so the cells are copied into a
// new vector: going from 4 columns to 3, row 2 moves from index 8 to 6.
void CellModel::resizeColumns(int columns)
{
    if (columns == columns_)
        return;
    const bool removing = columns < columns_;
    if (removing) {
        beginRemoveColumns(QModelIndex(), columns, columns_ - 1);
        std::erase_if(texts_, [columns](const auto &text) { return text.first.second >= columns; });
    } else {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
    }
    const Cell fresh{0, COLOUR_BLACK, COLOUR_WHITE, type_, false};
    std::vector<Cell> cells(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns),
                            fresh);
    const int kept = std::min(columns, columns_);
    // This must run while columns_ still has the old count, which slot needs to find the source
    // rows.
    for (int r = 0; r < rows_; ++r)
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(slot(r, 0)), kept,
                    cells.begin() + static_cast<std::ptrdiff_t>(r) * columns);
    cells_ = std::move(cells);
    columns_ = columns;
    columnLabels_.resize(static_cast<std::size_t>(columns_));
    if (removing)
        endRemoveColumns();
    else
        endInsertColumns();
}

} // namespace ui::qt
