// Integer tables in hexadecimal format (the hex view of the data panels): cells are shown
// and typed in hexadecimal digits; their values stay integers.
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>

#include <map>
#include <tuple>
#include <utility>

#include "platform/qt/cell_model.h"
#include "platform/qt/toolkit_state.h"

namespace ui::qt {

namespace {

constexpr const char *hexProperty = "kruHexCells";

class HexDelegate : public QStyledItemDelegate {
public:
    HexDelegate(QObject *parent, int digits) : QStyledItemDelegate(parent), digits_(digits) {}

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        bool ok = false;
        const qlonglong v = value.toLongLong(&ok);
        if (!ok || value.typeId() == QMetaType::QString)
            return QStyledItemDelegate::displayText(value, locale);
        // Cells hold 32-bit words: a word with its top bit set is no negative number.
        return QString::number(static_cast<quint32>(v), 16)
            .toUpper()
            .rightJustified(digits_, QLatin1Char('0'));
    }
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Four digits in a narrow column: shown whole, never elided.
        option->textElideMode = Qt::ElideNone;
        option->displayAlignment = Qt::AlignCenter;
    }
    // A plain cell (no selection, no focus) is drawn once per look and then copied: shaping
    // the words' digits again on every repaint is most of what a hex view's repaint costs.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        constexpr auto marked = QStyle::State_Selected | QStyle::State_HasFocus;
        const qreal ratio = painter->device()->devicePixelRatioF();
        if (option.state & marked) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const auto &cells = static_cast<const CellModel &>(*index.model());
        const int row = index.row(), column = index.column();
        CellLook look{-1,
                      QString(),
                      option.rect.size(),
                      cells.textColour(row, column),
                      cells.backColour(row, column),
                      static_cast<int>(option.state),
                      option.font,
                      ratio};
        // A word's picture follows from the word; a cell of another type is looked up by the
        // text it shows.
        if (cells.type(row, column) == CellType::Integer)
            look.word = static_cast<quint32>(cells.value(row, column).toInt());
        else
            look.text = displayText(cells.value(row, column), option.locale);
        auto it = drawnCells_.find(look);
        if (it == drawnCells_.end()) {
            if (drawnCells_.size() >= DRAWN_CELLS_MAX)
                drawnCells_.clear();
            QImage image(option.rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter cellPainter(&image);
            QStyleOptionViewItem at = option;
            at.rect.moveTopLeft(QPoint(0, 0));
            QStyledItemDelegate::paint(&cellPainter, at, index);
            cellPainter.end();
            it = drawnCells_.emplace(look, std::move(image)).first;
        }
        painter->drawImage(option.rect.topLeft(), it->second);
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9A-Fa-f]{1,8}")), edit));
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QLineEdit *>(editor)->setText(
            QString::number(static_cast<quint32>(index.data(Qt::EditRole).toLongLong()), 16)
                .toUpper());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        bool ok = false;
        const qlonglong v = static_cast<QLineEdit *>(editor)->text().toLongLong(&ok, 16);
        if (ok)
            model->setData(index, static_cast<int>(v), Qt::EditRole);
    }

private:
    // What a plain cell's picture depends on.
    struct CellLook {
        qint64 word; // the cell's word, or -1 for a cell of text
        QString text;
        QSize size;
        int textColour, backColour;
        int state;
        QFont font;
        qreal ratio;
        bool operator<(const CellLook &o) const
        {
            const auto tie = [](const CellLook &l) {
                return std::tuple(l.word, l.size.width(), l.size.height(), l.textColour,
                                  l.backColour, l.state, l.ratio);
            };
            if (tie(*this) != tie(o))
                return tie(*this) < tie(o);
            if (text != o.text)
                return text < o.text;
            return font < o.font;
        }
    };
    // Two full screens of cells (50 rows of 4), of a few kilobytes each.
    static constexpr std::size_t DRAWN_CELLS_MAX = 512;

    int digits_; // shown at least, with leading zeros: a word reads as a word ("0000")
    mutable std::map<CellLook, QImage> drawnCells_;
};

} // namespace

void useHexCells(QTableView *table, int digits)
{
    table->setProperty(hexProperty, true);
    table->setItemDelegate(new HexDelegate(table, digits));
    // A hex table is a view of words that the program scrolls: its columns stay whole.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool hexCells(const QTableView *table)
{
    return table && table->property(hexProperty).toBool();
}

} // namespace ui::qt
