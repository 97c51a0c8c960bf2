// The operator help beside the program: every page the contents reach, every link and picture
// present; and the pictures of the help, taken from the panels as the operator sees them.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/kru_uir.h"
#include "core/panels.h"
#include "platform/files.h"
#include "tests/support/program_fixture.h"

namespace kru::testing {
namespace {

namespace fs = std::filesystem;

fs::path helpFolder()
{
    return fs::path(files::programDirectoryNative()) / "kru_help";
}

std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(OperatorHelp, EveryPageIsReachedFromTheContentsAndEveryReferenceIsBesideIt)
{
    ASSERT_TRUE(fs::is_regular_file(helpFolder() / "index.html"));
    const std::regex reference(R"re((href|src)="([^"#]+)")re");
    std::set<std::string> reached{"index.html"};
    std::vector<std::string> queue{"index.html"};
    while (!queue.empty()) {
        const std::string page = queue.back();
        queue.pop_back();
        const std::string html = readFile(helpFolder() / page);
        EXPECT_NE(html.find("<title>"), std::string::npos) << page;
        EXPECT_NE(html.find("charset=\"utf-8\""), std::string::npos) << page;
        for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
            const std::string target = (*it)[2];
            EXPECT_EQ(target.find(':'), std::string::npos)
                << page << " leaves the help: " << target;
            EXPECT_TRUE(fs::is_regular_file(helpFolder() / target)) << page << " -> " << target;
            if (target.ends_with(".html") && reached.insert(target).second)
                queue.push_back(target);
        }
    }
    // Every page in the folder is part of the help.
    for (const fs::directory_entry &entry : fs::directory_iterator(helpFolder()))
        if (entry.path().extension() == ".html") {
            EXPECT_TRUE(reached.count(entry.path().filename().string()))
                << entry.path().filename() << " is not reached from the contents";
        }
    EXPECT_GE(reached.size(), 9u);
}

// ---- the help's quoted texts and the panel's ------------------------------------------

// Runs of white space as one space, and the ends trimmed.
std::string squeezed(const std::string &text)
{
    std::string out;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out += space ? ' ' : c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void addTexts(const std::vector<MenuItemDef> &items, std::set<std::string> &texts)
{
    for (const MenuItemDef &item : items) {
        texts.insert(squeezed(item.label));
        addTexts(item.submenu, texts);
    }
}

// Every text the resources put on the panels: titles, labels, texts, items, column
// headings, menu items and toolbar buttons (whose text is their tooltip).
std::set<std::string> resourceTexts(const ResourceFile &file)
{
    std::set<std::string> texts;
    for (const PanelDef &panel : file.panels) {
        texts.insert(squeezed(panel.title));
        for (const ControlDef &c : panel.controls) {
            texts.insert(squeezed(c.label));
            texts.insert(squeezed(c.text));
            for (const ItemDef &item : c.items)
                texts.insert(squeezed(item.label));
            for (const std::string &heading : c.columnLabels)
                texts.insert(squeezed(heading));
        }
    }
    for (const MenuBarDef &bar : file.menuBars)
        for (const MenuDef &menu : bar.menus) {
            texts.insert(squeezed(menu.label));
            addTexts(menu.items, texts);
        }
    for (const ToolbarDef &toolbar : file.toolbars)
        for (const ToolbarItemDef &item : toolbar.items)
            texts.insert(squeezed(item.description));
    // A label in straight quotes ("\"Синхр.\"") is quoted by the help without them.
    for (const std::string &text : std::set<std::string>(texts))
        if (text.size() > 2 && text.front() == '"' && text.back() == '"')
            texts.insert(text.substr(1, text.size() - 2));
    // A caption the panel sets in several text messages, one word each.
    texts.insert("Уровни выходного напряжения, В");
    return texts;
}

// A page's text without its tags and with its entities read.
std::string pageText(const std::string &html)
{
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), "");
    for (const auto &[entity, character] :
         {std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}, std::pair{"&amp;", "&"}})
        text = std::regex_replace(text, std::regex(entity), character);
    return text;
}

// The quoted texts of the help that are no text of the resources: what the program says
// (messages, the titles and buttons of its popups, texts it sets) rather than what stands on
// a panel. Each must stay out of the resources, or it would be checked there.
const std::set<std::string> &programTexts()
{
    static const std::set<std::string> texts = {
        "Ошибка шины данных",
        "Панель находится в демо-режиме",
        "Вы действительно хотите изменить режим работы КРЮа",
        "Данные контроллера, содержащиеся в драйвере и в РПЗУ, совпадают",
        "Загрузка контроллеров из РПЗУ",
        "Ждите, идёт загрузка РПЗУ",
        "Результат самоконтроля",
        "С сохранением конфигурации",
        "Без сохранения конфигурации",
        "Отмена",
        "Завершить",
        "Отменить",
        "Нет",
        "c:\\",
        "d:\\",
        "U",
    };
    return texts;
}

// Every text the help quotes («…») as a control's is the control's text on the panel: a
// menu path ("Инструмент — Выбор инструмента…") item by item, a label that goes on in
// parentheses by its words before them. What the program says instead is listed apart.
TEST_F(ProgramTest, TheHelpQuotesThePanelsTexts)
{
    const std::set<std::string> panelTexts = resourceTexts(resources);
    auto onPanel = [&](const std::string &quoted) {
        if (panelTexts.count(quoted))
            return true;
        // "Папка" for "Папка (введите или вставьте путь и нажмите Enter)".
        return std::any_of(panelTexts.begin(), panelTexts.end(),
                           [&](const std::string &t) { return t.starts_with(quoted + " ("); });
    };
    for (const std::string &text : programTexts())
        EXPECT_FALSE(panelTexts.count(text)) << "«" << text << "» is a panel's text now";

    const std::regex quote("«([^»]*)»");
    int checked = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(helpFolder())) {
        if (entry.path().extension() != ".html")
            continue;
        const std::string text = pageText(readFile(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), quote), end; it != end; ++it) {
            const std::string quoted = squeezed((*it)[1]);
            if (programTexts().count(quoted))
                continue;
            std::vector<std::string> parts;
            size_t from = 0;
            for (size_t dash; (dash = quoted.find(" — ", from)) != std::string::npos;
                 from = dash + std::string(" — ").size())
                parts.push_back(quoted.substr(from, dash - from));
            parts.push_back(quoted.substr(from));
            for (const std::string &part : parts) {
                EXPECT_TRUE(onPanel(part))
                    << entry.path().filename() << ": «" << part << "» stands on no panel";
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 80);
}

// The help's pictures are these panels as the tests show them; a maintainer refreshes
// resources/help/pictures from the files written here (the data panel's picture is the one
// the data panel's tests write, data_forming.png).
TEST_F(ProgramTest, HelpPicturesOfTheMainPanels)
{
    ASSERT_EQ(start(), 0);
    const std::string dir = screenshotDirectory() + "/help";
    fs::create_directories(dir);
    EXPECT_TRUE(ui::testing::grabPanel(panelMP, dir + "/universal.png"));
    EXPECT_TRUE(ui::testing::grabPanel(panelPR, dir + "/registers.png"));
    answer(1);
    ui::testing::chooseMenuItem(ui::menuBarOfPanel(panelMP), MENU_INSTR_SELECT_REJIM1);
    EXPECT_TRUE(ui::testing::grabPanel(panelVR, dir + "/video_output.png"));
    ui::testing::chooseIndex(panelVR, VR_RADIOGROUP2, 1);
    EXPECT_TRUE(ui::testing::grabPanel(panelVR, dir + "/video_reception.png"));
    ui::displayPanel(panelCREATE);
    EXPECT_TRUE(ui::testing::grabPanel(panelCREATE, dir + "/frame_files.png"));
}

} // namespace
} // namespace kru::testing
