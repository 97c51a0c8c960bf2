// Integer tables in hexadecimal format (the hex view of the data panels): cells are shown
// and typed in hexadecimal digits; their values stay integers.
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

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
    int digits_; // shown at least, with leading zeros: a word reads as a word ("0000")
};

} // namespace

void useHexCells(QTableWidget *table, int digits)
{
    table->setProperty(hexProperty, true);
    table->setItemDelegate(new HexDelegate(table, digits));
    // A hex table is a view of words that the program scrolls: its columns stay whole.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

bool hexCells(const QTableWidget *table)
{
    return table && table->property(hexProperty).toBool();
}

} // namespace ui::qt
