// Private to the Qt toolkit: the cells of a table control, kept in one array of the table (a
// value, two colours, a type and a dimmed flag a cell, texts only where a text cell has one)
// and shown to the table's view as its model. A data panel's tables hold thousands of cells
// that a redraw recolours; an array of numbers costs a few bytes a cell and a comparison a
// recolouring, where an item a cell with its role data costs half a kilobyte and a notice to
// the view each.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui.h"

namespace ui::qt {

class CellModel final : public QAbstractTableModel {
public:
    CellModel(int rows, int columns, CellType type, QObject *parent);

    // What the view asks (rows and columns from 0). The editor's value goes through
    // setData: kept in the cell's type, then `edited` hears of it when it changed the cell.
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::function<void(int row, int column)> edited;

    // The toolkit's own changes: they tell the view what to draw again and nobody else.
    // New cells are of the table's type, black on white; the others keep their places.
    void resize(int rows, int columns);
    bool inside(int row, int column) const;
    CellType type(int row, int column) const { return at(row, column).type; }
    void setType(int row, int column, CellType type);
    // The cell's value as the view shows and edits it: an int, a double or a text.
    QVariant value(int row, int column) const;
    // Sets the value, converted to the cell's type as an editor's value is.
    void setValue(int row, int column, const QVariant &value);
    // A cell that shows nothing but its colour: a text cell without text.
    bool blank(int row, int column) const;
    int textColour(int row, int column) const { return at(row, column).textRgb; }
    int backColour(int row, int column) const { return at(row, column).backRgb; }
    // Colours of the rows x columns from (row, column); the range must be inside.
    void setColours(int row, int column, int rows, int columns, int textRgb, int backRgb);
    bool dimmed(int row, int column) const { return at(row, column).dimmed; }
    void setDimmed(int row, int column, bool dimmed);
    void setHeaderLabel(Qt::Orientation orientation, int section, const QString &text);

private:
    struct Cell {
        double number = 0; // an integer or double cell's value
        int textRgb = COLOUR_BLACK, backRgb = COLOUR_WHITE;
        CellType type = CellType::Integer;
        bool dimmed = false;
    };
    const Cell &at(int row, int column) const { return cells_[slot(row, column)]; }
    Cell &at(int row, int column) { return cells_[slot(row, column)]; }
    std::size_t slot(int row, int column) const
    {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
               static_cast<std::size_t>(column);
    }
    // Stores the value in the cell's type; true when the cell's value changed.
    bool store(int row, int column, const QVariant &value);
    void cellChanged(int row, int column);
    void resizeRows(int rows);
    void resizeColumns(int columns);

    int rows_ = 0, columns_ = 0;
    CellType type_;                                // of new cells
    std::vector<Cell> cells_;                      // row by row
    std::map<std::pair<int, int>, QString> texts_; // (row, column): a text cell's, when not empty
    // A header section shows its label once one is set, else its number.
    std::vector<std::optional<QString>> columnLabels_, rowLabels_;
};

} // namespace ui::qt
