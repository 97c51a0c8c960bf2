// List boxes and rings: items, current item across inserts and deletes, check marks,
// colour escapes, visible lines and scrolling.
#include <QFontInfo>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using ListTest = Toolkit;

QListWidget *listWidget(int panel, int control = MAIN_LIST)
{
    return qobject_cast<QListWidget *>(ui::qt::findControl(panel, control)->widget.data());
}

TEST_F(ListTest, ColourEscapeLinesAreDrawnInTheirColourWithoutTheEscape)
{
    const int p = loadMain();
    const std::string red = colourLine(0xFF0000, "Ошибка модуля");
    EXPECT_EQ(red, "\033fgFF0000Ошибка модуля");
    ASSERT_EQ(ui::insertItem(p, MAIN_LIST, -1, red, 4), 3);
    ASSERT_EQ(ui::insertItem(p, MAIN_LIST, -1, "\033fg00ff00зелёный", 5), 4);
    ASSERT_EQ(ui::insertItem(p, MAIN_LIST, -1, "\033fgXYZ123не цвет", 6), 5);
    EXPECT_EQ(ui::itemLabel(p, MAIN_LIST, 3), red);

    QListWidget *list = listWidget(p);
    ASSERT_EQ(list->count(), 6);
    EXPECT_EQ(list->item(3)->text().toStdString(), "Ошибка модуля");
    EXPECT_EQ(list->item(3)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(list->item(4)->text().toStdString(), "зелёный");
    EXPECT_EQ(list->item(4)->foreground().color(), QColor(0, 255, 0));
    // Not a colour: shown as given.
    EXPECT_EQ(list->item(5)->text().toStdString(), "\033fgXYZ123не цвет");
    EXPECT_EQ(list->item(0)->data(Qt::ForegroundRole).isValid(), false);

    ui::setItemLabel(p, MAIN_LIST, 0, colourLine(0x0000FF, "синий"));
    EXPECT_EQ(list->item(0)->text().toStdString(), "синий");
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(0, 0, 255));
}

// A message list of 225 pixels on a panel the operator can widen, as the main panels have it.
int loadMessageList()
{
    ResourceFile file;
    file.name = "messages.uir";
    PanelDef panel;
    panel.id = 1;
    panel.name = "MSG";
    panel.width = 400;
    panel.height = 300;
    ControlDef list;
    list.id = 2;
    list.kind = CtrlKind::ListBox;
    list.name = "LIST";
    list.top = 20;
    list.left = 160;
    list.width = 225;
    list.height = 200;
    list.wrapLines = true;
    list.stretchRight = true;
    panel.controls.push_back(list);
    file.panels.push_back(panel);
    ui::registerResourceFile(file);
    const int p = ui::loadPanel(0, "messages.uir", 1);
    ui::displayPanel(p);
    return p;
}

TEST_F(ListTest, AMessageListShowsEveryLineWholeAndWidensWithItsPanel)
{
    const int p = loadMessageList();
    auto *list = qobject_cast<QListWidget *>(ui::qt::findControl(p, 2)->widget.data());
    const std::string lines[] = {
        "Слово состояния событий регистрации: 1F",
        "       Окончание заданного количества пакетов регристрации",
        "       РАБОТА (было событие запуска, идет регистрация /формирование)",
        "короткая",
        "\033fgFF0000       Неисправно ОЗУ формирования",
    };
    for (const std::string &line : lines)
        ui::insertItem(p, 2, -1, line, 0);
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        list->doItemsLayout();
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "no horizontal scrolling";
        const int width = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            const QRect shown = list->visualItemRect(item);
            // The whole text, wrapped at the list's width, fits the row it is given.
            const QRect needed = list->fontMetrics().boundingRect(QRect(0, 0, width - 8, 10000),
                                                                  Qt::TextWordWrap, item->text());
            EXPECT_LE(shown.right(), width) << i;
            EXPECT_GE(shown.height(), needed.height()) << i;
            EXPECT_EQ(item->toolTip(), item->text()) << i;
        }
        // The item keeps its text.
        EXPECT_EQ(ui::itemLabel(p, 2, 0), lines[0]);
    };
    check("as built");
    EXPECT_GT(list->visualItemRect(list->item(2)).height(),
              list->visualItemRect(list->item(3)).height())
        << "a line longer than the list wraps";
    // The operator widens the window by 300 pixels: the list takes them.
    ASSERT_EQ(ui::testing::resizePanel(p, 300, 700), 0);
    EXPECT_EQ(ui::getAttrInt(p, 2, ui::Attr::Width), 525);
    check("widened");
    EXPECT_EQ(list->visualItemRect(list->item(2)).height(),
              list->visualItemRect(list->item(3)).height())
        << "wide enough for the line on one";
    // Narrowed again, it keeps its own width at least.
    ASSERT_EQ(ui::testing::resizePanel(p, 300, 300), 0);
    EXPECT_EQ(ui::getAttrInt(p, 2, ui::Attr::Width), 225);
}

// A few lines that wrap fill more than the list's height: the newest is scrolled in whole.
TEST_F(ListTest, TheNewestWrappedLineShowsWhole)
{
    const int p = loadMessageList();
    auto *list = qobject_cast<QListWidget *>(ui::qt::findControl(p, 2)->widget.data());
    ASSERT_LT(6, ui::getAttrInt(p, 2, ui::Attr::VisibleLines));
    for (int i = 1; i <= 6; ++i)
        ui::insertItem(p, 2, -1,
                       "       Окончание заданного количества пакетов регистрации, строка " +
                           std::to_string(i),
                       0);
    ui::processSystemEvents();
    list->doItemsLayout();
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_GT(last.height(), list->fontMetrics().height()) << "the line wraps";
    EXPECT_GE(last.top(), 0);
    EXPECT_LE(last.bottom(), list->viewport()->height());
}

TEST_F(ListTest, CurrentItemFollowsInsertsAndDeletes)
{
    const int p = loadMain();
    ui::setCurrentIndex(p, MAIN_LIST, 1); // "второй"
    ui::insertItem(p, MAIN_LIST, 0, "нулевой", 0);
    EXPECT_EQ(ui::currentIndex(p, MAIN_LIST), 2);
    EXPECT_EQ(ui::getInt(p, MAIN_LIST), 2);
    EXPECT_EQ(ui::deleteItems(p, MAIN_LIST, 0, 2), 0);
    EXPECT_EQ(ui::itemCount(p, MAIN_LIST), 2);
    EXPECT_EQ(ui::currentIndex(p, MAIN_LIST), 0);
    EXPECT_EQ(ui::itemLabel(p, MAIN_LIST, 0), "второй");
    EXPECT_EQ(ui::deleteItems(p, MAIN_LIST, 0, -1), 0);
    EXPECT_EQ(ui::itemCount(p, MAIN_LIST), 0);
    EXPECT_EQ(ui::currentIndex(p, MAIN_LIST), -1);
    EXPECT_EQ(ui::getInt(p, MAIN_LIST), 0);
    EXPECT_EQ(ui::insertItem(p, MAIN_LIST, 5, "x", 1), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::setCurrentIndex(p, MAIN_LIST, 0), UIE_NO_SUCH_ITEM);
    EXPECT_EQ(ui::insertItem(p, MAIN_STRING, -1, "x", 1), UIE_WRONG_KIND);
    EXPECT_EQ(listWidget(p)->count(), 0);
}

TEST_F(ListTest, CheckMarksFromProgramAndOperator)
{
    const int p = loadMain();
    EXPECT_EQ(ui::setChecked(p, MAIN_LIST, 0, true), 0);
    EXPECT_EQ(ui::setChecked(p, MAIN_LIST, 2, true), 0);
    EXPECT_EQ(ui::checkedCount(p, MAIN_LIST), 2);
    EXPECT_EQ(listWidget(p)->item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(events().empty());

    listWidget(p)->item(2)->setCheckState(Qt::Unchecked); // the operator's click on the mark
    EXPECT_FALSE(ui::isChecked(p, MAIN_LIST, 2));
    EXPECT_EQ(ui::testing::markItem(p, MAIN_LIST, 1), 0);
    EXPECT_EQ(events(), (std::vector<Event>{{p, MAIN_LIST, EVENT_MARK_STATE_CHANGE, 0, 2},
                                            {p, MAIN_LIST, EVENT_MARK_STATE_CHANGE, 1, 1}}));
    EXPECT_EQ(ui::checkedCount(p, MAIN_LIST), 2);
}

TEST_F(ListTest, OperatorChoosingARowFiresValueChangedAndCommit)
{
    const int p = loadMain();
    listWidget(p)->setCurrentRow(2);
    EXPECT_EQ(ui::getInt(p, MAIN_LIST), 3);
    EXPECT_EQ(events(), (std::vector<Event>{{p, MAIN_LIST, EVENT_VAL_CHANGED, 0, 0},
                                            {p, MAIN_LIST, EVENT_COMMIT, 0, 0}}));
}

TEST_F(ListTest, VisibleLinesAndScrolling)
{
    const int p = loadMain();
    const int visible = ui::getAttrInt(p, MAIN_LIST, ui::Attr::VisibleLines);
    EXPECT_GT(visible, 2);
    EXPECT_LT(visible, 10); // 100 pixels of rows
    for (int i = 0; i < 40; ++i)
        ui::insertItem(p, MAIN_LIST, -1, "строка " + std::to_string(i), i);
    EXPECT_EQ(ui::setAttr(p, MAIN_LIST, ui::Attr::FirstVisibleLine, 43 - visible), 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), 43 - visible);
    ui::processSystemEvents();
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), 43 - visible);
    EXPECT_EQ(listWidget(p)->verticalScrollBar()->value(), 43 - visible); // the widget follows
    EXPECT_EQ(ui::setAttr(p, MAIN_LIST, ui::Attr::FirstVisibleLine, 500), 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), 42);
    EXPECT_EQ(ui::setAttr(p, MAIN_LIST, ui::Attr::VisibleLines, 3), UIE_BAD_ARGUMENT);
}

// The first visible line is the row at the top of the view, also after the view moved
// without the program: the list follows its current row as the operator walks it with keys.
TEST_F(ListTest, TheFirstVisibleLineIsTheTopRowShown)
{
    const int p = loadMain();
    for (int i = 0; i < 40; ++i)
        ui::insertItem(p, MAIN_LIST, -1, "строка " + std::to_string(i), 100 + i);
    ui::processSystemEvents();
    QListWidget *list = listWidget(p);
    list->setFocus();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ui::processSystemEvents();
    const int top = list->verticalScrollBar()->value();
    EXPECT_GT(top, 0);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), top);
    // A line appended by the program does not throw the view back.
    ui::insertItem(p, MAIN_LIST, -1, "новая", 1);
    ui::processSystemEvents();
    EXPECT_EQ(list->verticalScrollBar()->value(), top);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), top);
    // Past the end the list shows its last lines and says so after the pass.
    ui::setAttr(p, MAIN_LIST, ui::Attr::FirstVisibleLine, 500);
    ui::processSystemEvents();
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine),
              list->verticalScrollBar()->value());
    EXPECT_EQ(list->verticalScrollBar()->value(),
              ui::itemCount(p, MAIN_LIST) - ui::getAttrInt(p, MAIN_LIST, ui::Attr::VisibleLines));
}

// A first line set while the panel is hidden is the one shown when the panel comes up.
TEST_F(ListTest, AFirstLineSetWhileHiddenHoldsWhenShown)
{
    const int p = ui::loadPanel(0, uir, PANEL_MAIN);
    for (int i = 0; i < 40; ++i)
        ui::insertItem(p, MAIN_LIST, -1, "строка " + std::to_string(i), i);
    ui::setAttr(p, MAIN_LIST, ui::Attr::FirstVisibleLine, 20);
    ui::processSystemEvents();
    ui::displayPanel(p);
    ui::processSystemEvents();
    EXPECT_EQ(listWidget(p)->verticalScrollBar()->value(), 20);
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), 20);
}

// So is the first line of a list in a child panel when its parent comes up, also a list
// copied there, and a list discarded with its panel is forgotten.
TEST_F(ListTest, AFirstLineSetWhileTheParentIsHiddenHoldsWhenItIsShown)
{
    const int p = ui::loadPanel(0, uir, PANEL_MAIN);
    const int child = ui::loadPanel(p, uir, PANEL_CHILD);
    ui::setPanelSize(child, 200, 300);
    const int copy = ui::duplicateCtrl(p, MAIN_LIST, child, "", 0, 0);
    ASSERT_GT(copy, 0);
    ui::displayPanel(child);
    for (int i = 0; i < 40; ++i)
        ui::insertItem(child, copy, -1, "строка " + std::to_string(i), i);
    ui::setAttr(child, copy, ui::Attr::FirstVisibleLine, 20);
    ui::processSystemEvents();
    ui::displayPanel(p);
    ui::processSystemEvents();
    EXPECT_EQ(listWidget(child, copy)->verticalScrollBar()->value(), 20);
    EXPECT_EQ(ui::getAttrInt(child, copy, ui::Attr::FirstVisibleLine), 20);
    ui::discardPanel(child);
    ui::hidePanel(p);
    ui::displayPanel(p);
    ui::processSystemEvents();
    EXPECT_EQ(ui::getAttrInt(p, MAIN_LIST, ui::Attr::FirstVisibleLine), 0);
}

// A copy shows the template's rows as they are now, labels and check marks included, even
// when the template has as many items as its resource gave it.
TEST_F(ListTest, ACopyShowsTheTemplatesCurrentRows)
{
    const int p = loadMain();
    const int host = ui::loadPanel(0, uir, PANEL_HOST);
    ui::setItemLabel(p, MAIN_LIST, 0, colourLine(COLOUR_RED, "изменён"));
    ui::setChecked(p, MAIN_LIST, 1, true);
    const int copy = ui::duplicateCtrl(p, MAIN_LIST, host, "Копия", 0, 0);
    ASSERT_GT(copy, 0);
    auto *rows = qobject_cast<QListWidget *>(ui::qt::findControl(host, copy)->widget.data());
    ASSERT_EQ(rows->count(), 3);
    EXPECT_EQ(rows->item(0)->text().toStdString(), "изменён");
    EXPECT_EQ(rows->item(0)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(rows->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(ui::isChecked(host, copy, 1));
}

TEST_F(ListTest, RadioGroupsAndRingsChooseByIndex)
{
    const int p = loadMain();
    EXPECT_EQ(ui::testing::chooseIndex(p, MAIN_RADIO, 0), 0);
    EXPECT_EQ(ui::getInt(p, MAIN_RADIO), 10);
    EXPECT_EQ(ui::testing::chooseIndex(p, MAIN_RADIO, 3), UIE_NO_SUCH_ITEM);
    EXPECT_EQ(ui::insertItem(p, MAIN_RING, 1, "полтора", 15), 1);
    EXPECT_EQ(ui::getInt(p, MAIN_RING), 2); // still "два"
    EXPECT_EQ(ui::itemValue(p, MAIN_RING, 1), 15);
    EXPECT_EQ(ui::clearItems(p, MAIN_RING), 0);
    EXPECT_EQ(ui::itemCount(p, MAIN_RING), 0);
}

TEST_F(ListTest, AFixedPitchListsSpacedCaptionStandsOverItsColumns)
{
    const int d = ui::loadPanel(0, uir, PANEL_DIALOG);
    ui::displayPanel(d);
    ui::qt::Control *c = ui::qt::findControl(d, DIALOG_COLUMNS);
    EXPECT_TRUE(QFontInfo(c->widget->font()).fixedPitch());
    QLabel *caption = c->caption;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text().toStdString(), "Один  Два");
    // Character k of the caption stands over character 2k of the lines, at the line text's
    // start (after the frame and the check box).
    const QString line = QString::fromUtf8("   1     2");
    const QString header = caption->text();
    const QFontMetrics lineMetrics(c->widget->font());
    const QFontMetrics headerMetrics(caption->font());
    const int indent = ui::qt::listTextIndent(*c);
    EXPECT_GT(indent, 12); // beyond the check box
    EXPECT_EQ(caption->x(), c->left + indent);
    for (int k : {1, 3, 5}) {
        SCOPED_TRACE(k);
        const int underLine = c->left + indent + lineMetrics.horizontalAdvance(line.left(2 * k));
        const int overHeader = caption->x() + headerMetrics.horizontalAdvance(header.left(k));
        EXPECT_NEAR(overHeader, underLine, 2);
    }
}

} // namespace
} // namespace kru_test
