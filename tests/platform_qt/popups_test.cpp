// Popups under test: answered from the script, recorded, and an unscripted popup fails the
// test at once.
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/files.h"
#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using PopupTest = Toolkit;
using ui::testing::PopupKind;

// Scripted answers of every sort wait in one queue, and each popup call takes the front one
// whatever its kind, so the answers have to be queued in the order the popups will appear. Each
// popup also leaves a record in popups(), in the same order, which is checked after the queue has
// run dry.
TEST_F(PopupTest, ScriptedAnswersAreTakenInOrderAndRecorded)
{
    using namespace ui::testing;
    answerNext(0);
    answerNext(2);
    answerNext(POPUP_YES);
    answerNextText("Новая папка");
    EXPECT_EQ(pendingAnswers(), 4);
    // A message popup has no choice to report, yet it still uses up an answer: the 0 queued first
    // is for this call. Without it the 2 meant for the next popup would be taken here.
    EXPECT_EQ(
        ui::messagePopup("Управляющая панель инструмента КРЮ", "Панель находится в демо-режиме"),
        0);
    // The last three numbers are the active, Enter and Escape buttons. Buttons count from 1, so
    // the scripted 2 means "Нет".
    EXPECT_EQ(ui::genericMessagePopup("Т", "Сохранить?", "Да", "Нет", "Отмена", 1, 1, 3), 2);
    EXPECT_EQ(ui::confirmPopup("Т", "Выйти?"), POPUP_YES);
    std::string answer;
    // The return value tells only that the prompt was accepted; the text itself comes back through
    // the last argument.
    EXPECT_EQ(ui::promptPopup("Т", "Имя:", answer), 1);
    EXPECT_EQ(answer, "Новая папка");
    EXPECT_EQ(pendingAnswers(), 0);

    const auto &shown = popups();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, PopupKind::Message);
    EXPECT_EQ(shown[0].title, "Управляющая панель инструмента КРЮ");
    EXPECT_EQ(shown[0].text, "Панель находится в демо-режиме");
    EXPECT_EQ(shown[1].kind, PopupKind::Generic);
    EXPECT_EQ(shown[1].buttons, (std::vector<std::string>{"Да", "Нет", "Отмена"}));
    EXPECT_EQ(shown[1].answer, 2);
    EXPECT_EQ(shown[2].kind, PopupKind::Confirm);
    // The text typed into a prompt is recorded in path, the record having no separate field for it
    // in use here.
    EXPECT_EQ(shown[3].path, "Новая папка");
    clearPopups();
    EXPECT_TRUE(popups().empty());
}

// A scripted 0 plays the Escape key and is turned into the number given as the Escape button, the
// last argument: 2 gives 2 in the first call, while 0 in the second stays 0.
TEST_F(PopupTest, GenericPopupEscapeGivesTheEscapeButton)
{
    ui::testing::answerNext(0);
    EXPECT_EQ(ui::genericMessagePopup("Т", "?", "Да", "Нет", "", 1, 1, 2), 2);
    ui::testing::answerNext(0);
    EXPECT_EQ(ui::genericMessagePopup("Т", "?", "Да", "Нет", "", 1, 1, 0), 0);
}

// The scripted path is still checked against the disk, which is what separates FILE_EXISTING from
// FILE_NEW. That is why the test needs a real folder, with old.kru written and new.kru never
// created.
TEST_F(PopupTest, FileSelectionTellsNewFromExistingAndCancel)
{
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kru_popups";
    std::filesystem::create_directories(dir);
    const std::filesystem::path existing = dir / "old.kru";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // first popup looks for it.
    std::ofstream(existing) << "x";
    // Popups exchange paths in the operator's form, so the native path is converted before it is
    // scripted or compared.
    const std::string existingPath = files::operatorPath(existing.string());
    const std::string newPath = files::operatorPath((dir / "new.kru").string());

    std::string path = "unchanged";
    ui::testing::answerNextPath(existingPath);
    EXPECT_EQ(
        ui::fileSelectPopup("c:\\", "*.kru", "*.kru", "Сохранить", FileDialogMode::Save, path),
        FILE_EXISTING);
    EXPECT_EQ(path, existingPath);
    ui::testing::answerNextPath(newPath);
    EXPECT_EQ(ui::fileSelectPopup("c:\\", "", "*.kru", "Сохранить", FileDialogMode::Save, path),
              FILE_NEW);
    EXPECT_EQ(path, newPath);
    ui::testing::answerNextPath("");
    EXPECT_EQ(ui::fileSelectPopup("c:\\", "", "*.txt", "Загрузить", FileDialogMode::Load, path),
              FILE_CANCELLED);
    EXPECT_EQ(path, newPath); // a cancel leaves the caller's path alone
    // Folder popups draw on the same path answers as file popups, but report success as a plain 1.
    ui::testing::answerNextPath("d:\\frames\\");
    EXPECT_EQ(ui::directorySelectPopup("c:\\", "Папка", path), 1);
    EXPECT_EQ(path, "d:\\frames\\");

    const auto &shown = ui::testing::popups();
    // All four calls leave a record, the cancelled one included.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, PopupKind::FileSelect);
    EXPECT_EQ(shown[0].defaultDirectory, "c:\\");
    EXPECT_EQ(shown[0].pattern, "*.kru");
    EXPECT_EQ(shown[0].mode, FileDialogMode::Save);
    EXPECT_EQ(shown[2].answer, FILE_CANCELLED);
    EXPECT_EQ(shown[3].kind, PopupKind::DirectorySelect);
}

TEST_F(PopupTest, AMismatchedAnswerGoesToTheHandler)
{
    std::vector<ui::testing::PopupRecord> unscripted;
    // The handler stands in for the default abort: it gets the record of the popup that found no
    // fitting answer, and its return value becomes the popup's result.
    ui::testing::setUnscriptedPopupHandler([&](const ui::testing::PopupRecord &r) {
        unscripted.push_back(r);
        return POPUP_NO;
    });
    ui::testing::answerNextPath("c:\\x.txt");
    EXPECT_EQ(ui::confirmPopup("Т", "Удалить?"), POPUP_NO); // a path does not answer a confirm
    ui::testing::answerNext(3);
    // The scripted 3 is not accepted for this popup, so the result is the handler's POPUP_NO and
    // not a button number.
    EXPECT_EQ(ui::genericMessagePopup("Т", "?", "Да", "Нет", "", 1, 1, 2), POPUP_NO);
    ASSERT_EQ(unscripted.size(), 2u);
    EXPECT_EQ(ui::testing::pendingAnswers(), 0); // each wrong answer was used up
    EXPECT_EQ(unscripted[0].text, "Удалить?");
    // The handler refers to the local vector, so it is taken out before the vector goes.
    ui::testing::setUnscriptedPopupHandler(nullptr);
}

TEST_F(PopupTest, AnUnscriptedPopupAbortsTheTest)
{
    // The popup runs in a child process, so its abort does not end the test program. The second
    // argument is a pattern looked for in what the child wrote to stderr.
    EXPECT_DEATH(ui::messagePopup("Управляющая панель инструмента КРЮ", "Инструмент не найден."),
                 "Unscripted message popup");
}

} // namespace
} // namespace kru_test

namespace kru_test {
namespace {

// Outside test mode the popups are the real modal dialogs. The operator is played by a
// timer that acts on the dialog once it is up.
void initRealRuntime()
{
    // QApplication keeps a reference to argc and the argv pointer for as long as it lives, so
    // these must outlast the call; locals on the stack would dangle.
    static int argc = 1;
    static char name[] = "kru_ui_qt_tests";
    static char *argv[] = {name, nullptr};
    ASSERT_FALSE(ui::testing::testMode());
    // Each RealPopups test comes through here, so initRuntime has to succeed again when the
    // runtime is already up in this process.
    ASSERT_TRUE(ui::initRuntime(argc, argv));
}

// Call this before opening the popup: the popup blocks its caller, and the timer fires from the
// event loop the dialog runs meanwhile. Ticks that find no modal window do nothing, and act runs
// once.
void whenModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, because act may let events through (qWait does) and a
            // further tick would call it a second time. The timer is inside its own signal here,
            // hence deleteLater and not delete.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start(10);
}

TEST(RealPopups, GenericPopupHasTheGivenButtonsAndKeys)
{
    initRealRuntime();
    std::vector<std::string> seenButtons;
    std::string seenTitle, seenText;
    // The dialog exists only while the popup call is running, so what it shows is copied out here
    // and checked after the call returns.
    auto capture = [&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle().toStdString();
        seenText = box->text().toStdString();
        seenButtons.clear();
        for (QAbstractButton *b : box->buttons())
            seenButtons.push_back(b->text().toStdString());
    };
    whenModal([&](QWidget *modal) {
        capture(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // Titles come in one form, without the padding some callers give them.
    EXPECT_EQ(ui::genericMessagePopup("   Управляющая   панель ", "Сохранить конфигурацию?", "Да",
                                      "Нет", "Отмена", 1, 1, 3),
              3);
    // The padding at both ends is gone and the three inner spaces have become one.
    EXPECT_EQ(seenTitle, "Управляющая панель");
    EXPECT_EQ(seenText, "Сохранить конфигурацию?");
    // QMessageBox orders its buttons by the platform's dialog layout, so they are sorted to
    // compare the labels alone.
    std::sort(seenButtons.begin(), seenButtons.end());
    EXPECT_EQ(seenButtons, (std::vector<std::string>{"Да", "Нет", "Отмена"}));

    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(ui::genericMessagePopup("Т", "?", "Да", "Нет", "", 2, 2, 1), 2);
    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(ui::confirmPopup("Т", "Выйти?"), POPUP_NO);
    whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    EXPECT_EQ(ui::confirmPopup("Т", "Выйти?"), POPUP_YES);
    EXPECT_TRUE(ui::testing::popups().empty()); // real dialogs are not the script's
}

// The numbers active, enter and escape are buttons counted from 1, in the order
// genericMessagePopup takes them; expected is the button number it should return for key.
struct GenericKeyCase {
    const char *what;
    int active, enter, escape;
    Qt::Key key;
    int expected;
};

// The active button has the focus, yet Enter presses the Enter button and Escape the Escape
// button, as the closing question of the program needs ("Отмена" on Escape, the second
// button on Enter while the first is active).
TEST(RealPopups, EnterAndEscapePressTheirButtonsWhicheverIsActive)
{
    initRealRuntime();
    // Three different numbers in a row show which role a key followed: with 1, 2, 3 Space returns
    // 1, Enter 2 and Escape 3. The last row, 3, 1, 2, shows that Enter is not tied to the second
    // button.
    const GenericKeyCase cases[] = {
        {"enter on another button than the active one", 1, 2, 3, Qt::Key_Return, 2},
        {"keypad enter likewise", 1, 2, 3, Qt::Key_Enter, 2},
        {"escape", 1, 2, 3, Qt::Key_Escape, 3},
        {"space presses the active button", 1, 2, 3, Qt::Key_Space, 1},
        {"enter on the active button", 2, 2, 1, Qt::Key_Return, 2},
        {"enter back to the first", 3, 1, 2, Qt::Key_Return, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Qt::Key key = c.key;
        whenModal([key](QWidget *modal) {
            // Under load the dialog may be up before its button has the focus: a key sent
            // then would go nowhere and the dialog would wait for ever.
            for (int waited = 0; waited < 5000; waited += 10) {
                QWidget *focus = QApplication::focusWidget();
                if (focus && modal->isAncestorOf(focus))
                    break;
                // Waiting has to run the event loop, since the focus arrives as an event. The wait
                // is bounded at 500 rounds of 10 ms.
                QTest::qWait(10);
            }
            // Asked again because the loop may also have ended by running out of time; the key
            // then goes to the dialog itself. Space in particular must reach the focused button to
            // press it.
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, key);
        });
        EXPECT_EQ(ui::genericMessagePopup(
                      "КРЮ", "Завершение работы с Инструментом.", "С сохранением конфигурации",
                      "Без сохранения конфигурации", "Отмена", c.active, c.enter, c.escape),
                  c.expected);
    }
}

TEST(RealPopups, FileDialogStartsInTheNativeFolderAndAnswersInOperatorForm)
{
    initRealRuntime();
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "kru_real_dialog";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "old.kru") << "x";
    const std::string folder = files::operatorPath(dir.string());
    std::string startedIn;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Read before selectFile, which moves the dialog to the folder of an absolute path and
        // would hide where it really started.
        startedIn = dialog->directory().absolutePath().toStdString();
        dialog->selectFile(QString::fromStdString((dir / "new.kru").string()));
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call
        // through the base still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept(); // the dialog's own check of the name runs
    });
    std::string path;
    EXPECT_EQ(ui::fileSelectPopup(folder, "", "*.kru", "Сохранить", FileDialogMode::Save, path),
              FILE_NEW);
    // The temporary folder's path may hold symbolic links or a doubled separator; canonical gives
    // one resolved form, and needs the folder to exist.
    EXPECT_EQ(startedIn, std::filesystem::canonical(dir).string());
    EXPECT_EQ(path, files::operatorPath((dir / "new.kru").string()));

    whenModal([](QWidget *modal) { qobject_cast<QFileDialog *>(modal)->reject(); });
    EXPECT_EQ(ui::fileSelectPopup(folder, "", "*.kru", "Загрузить", FileDialogMode::Load, path),
              FILE_CANCELLED);
}

using MessageBoxTitle = Toolkit;

TEST_F(MessageBoxTitle, APopupIsWideEnoughForItsTitle)
{
    const QString title = QStringLiteral("Управляющая панель инструмента КРЮ");
    // The message is much shorter than the title, so the width asked for below cannot come from
    // the text.
    QMessageBox box(QMessageBox::NoIcon, title, QStringLiteral("Ошибка!"), QMessageBox::Ok);
    ui::qt::fitTitle(box);
    box.show();
    EXPECT_GE(box.width(), box.fontMetrics().horizontalAdvance(title) + 100);
    box.hide();
}

// The standard dialogs speak Russian (Qt's own translations), and the detail view's size and
// type columns are as wide as what they show.
TEST(RealPopups, FileDialogSpeaksRussianWithReadableColumns)
{
    initRealRuntime();
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / "kru_russian_dialog";
    std::filesystem::create_directories(dir);
    // 123456 bytes give the size column a real value to fit.
    std::ofstream(dir / "configuration_of_the_day.kru") << std::string(123456, 'x');
    std::vector<std::string> buttons;
    bool columnsFit = false;
    whenModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        for (auto *button : dialog->findChildren<QAbstractButton *>())
            if (!button->text().isEmpty())
                buttons.push_back(button->text().toStdString());
        // This is the object name of the detail view in Qt's own file dialog, so the lookup holds
        // only while that dialog is used and not the platform's native one.
        auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The file model reads the folder in the background, so the row and its texts may not be
        // there at first. The check is repeated for up to five seconds, and running out of time
        // leaves columnsFit false.
        columnsFit = QTest::qWaitFor(
            [view] {
                const QModelIndex file = view->model()->index(0, 0, view->rootIndex());
                if (!file.isValid())
                    return false;
                // In Qt's file system model column 1 is the size and column 2 the type.
                for (int column : {1, 2}) {
                    const QString text = file.siblingAtColumn(column).data().toString();
                    if (text.isEmpty() ||
                        view->columnWidth(column) < view->fontMetrics().horizontalAdvance(text))
                        return false;
                }
                return true;
            },
            5000);
        // Ends the dialog so that fileSelectPopup returns; the cancelled result is not looked at,
        // only what was gathered above.
        dialog->reject();
    });
    std::string path;
    ui::fileSelectPopup(files::operatorPath(dir.string()), "", "*.kru", "Загрузить",
                        FileDialogMode::Load, path);
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), "Отмена"), buttons.end())
        << ::testing::PrintToString(buttons);
    EXPECT_EQ(std::find(buttons.begin(), buttons.end(), "Cancel"), buttons.end());
    EXPECT_TRUE(columnsFit);
}

} // namespace
} // namespace kru_test
