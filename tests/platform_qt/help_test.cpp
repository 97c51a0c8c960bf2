// The help window: a local HTML document shown beside the panels, its links followed, a
// missing document refused with nothing shown.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

namespace fs = std::filesystem;

class HelpTest : public Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        folder = fs::temp_directory_path() /
                 ("kru_help_test_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        Toolkit::TearDown();
    }
    std::string write(const std::string &name, const std::string &html)
    {
        const fs::path path = folder / name;
        std::ofstream(path) << html;
        return path.string();
    }
    fs::path folder;
};

TEST_F(HelpTest, ShowsTheDocumentWithItsTitleAndFollowsItsLinks)
{
    const std::string index =
        write("index.html", "<html><head><title>Справка КРЮ</title></head><body><h1>Оглавление</h1>"
                            "<p><a href=\"page.html\">Режимы</a></p></body></html>");
    const std::string page = write(
        "page.html", "<html><head><title>Режимы</title></head><body>Универсальный</body></html>");
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");

    ASSERT_EQ(ui::showHelpDocument(index), 0);
    EXPECT_EQ(fs::path(ui::testing::shownHelpDocument()), fs::path(index));
    EXPECT_NE(ui::testing::shownHelpText().find("Оглавление"), std::string::npos);

    QTextBrowser *browser = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QTextBrowser *>(w); b && b->isVisible())
            browser = b;
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->windowTitle(), QString::fromUtf8("Справка КРЮ"));
    // The operator follows the link from the keyboard: the page of the same folder opens in
    // the same window.
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(fs::path(ui::testing::shownHelpDocument()), fs::path(page));
    EXPECT_NE(ui::testing::shownHelpText().find("Универсальный"), std::string::npos);

    // However it was left, the window comes back whole on the screen.
    browser->move(-500, 5000);
    ASSERT_EQ(ui::showHelpDocument(index), 0);
    const QRect screen = browser->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(browser->frameGeometry()))
        << browser->frameGeometry().x() << "," << browser->frameGeometry().y();

    // Asked again, the same window comes back at the document asked for.
    ASSERT_EQ(ui::showHelpDocument(index), 0);
    EXPECT_EQ(fs::path(ui::testing::shownHelpDocument()), fs::path(index));

    // Esc closes it, as it closes a dialog.
    QTest::keyClick(browser, Qt::Key_Escape);
    EXPECT_FALSE(browser->isVisible());
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
}

TEST_F(HelpTest, AMissingDocumentIsRefusedAndNothingIsShown)
{
    EXPECT_EQ(ui::showHelpDocument((folder / "absent.html").string()), UIE_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
    // A folder is no document either.
    EXPECT_EQ(ui::showHelpDocument(folder.string()), UIE_RESOURCE_NOT_FOUND);
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
}

TEST_F(HelpTest, TheEndOfTheUserInterfaceClosesTheHelp)
{
    ASSERT_EQ(ui::showHelpDocument(write("index.html", "<html><body>x</body></html>")), 0);
    ui::quitUserInterface();
    EXPECT_EQ(ui::testing::shownHelpDocument(), "");
}

} // namespace
} // namespace kru_test
