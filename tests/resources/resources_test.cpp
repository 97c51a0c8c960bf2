// Table checks over the resource file kru.uir: panel and control ids, callback bindings,
// menu bars, the XPM pictures, and every constant of kru_uir.h against the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/kru_uir.h"
#include "platform/ui.h"
#include "resources/callbacks.h"
#include "resources/kru_resources.h"

namespace {

// Pairs the text of a header constant with its value, so that tests can compare names as well as
// numbers. The tests below read the tables returned by kruUir() through the small find functions
// and check them for unique ids, bound callbacks, expected kinds and well-formed pictures. The
// list of these pairs is then matched against the tables in both directions, so a constant or a
// table entry that exists on one side alone fails.
struct Constant {
    const char *name;
    int value;
};

// Every "constexpr int" of kru_uir.h, generated from the header by the build.
const Constant kruUirConstants[] = {
#include "kru_uir_constants.inc"
};

const PanelDef *findPanel(int id)
{
    // The result points into the tables themselves, so it relies on kruUir() handing out the same
    // lasting object at each call. If two panels shared an id the first would win. An unknown id
    // gives null.
    for (const PanelDef &p : kruUir().panels)
        if (p.id == id)
            return &p;
    return nullptr;
}

const ControlDef *findControl(int panel, int control)
{
    // Control ids are unique just within a panel, so the panel is looked up first. An unknown
    // panel and an unknown control both give null.
    const PanelDef *p = findPanel(panel);
    if (p == nullptr)
        return nullptr;
    for (const ControlDef &c : p->controls)
        if (c.id == control)
            return &c;
    return nullptr;
}

const MenuBarDef *findBar(int id)
{
    // Works like findPanel, with null for a bar that does not exist.
    for (const MenuBarDef &b : kruUir().menuBars)
        if (b.id == id)
            return &b;
    return nullptr;
}

// Every menu and item of a bar, at any depth, as (id, name).
void collectItems(const std::vector<MenuItemDef> &items,
                  std::vector<std::pair<int, std::string>> &out)
{
    // An item is added before the contents of its submenu. An empty submenu ends the recursion,
    // and separators are listed like other items.
    for (const MenuItemDef &i : items) {
        out.emplace_back(i.id, i.name);
        collectItems(i.submenu, out);
    }
}

std::vector<std::pair<int, std::string>> barEntries(const MenuBarDef &bar)
{
    // The menu titles go into the same list as their items, since both share one set of ids and
    // names per bar and both have constants in the header.
    std::vector<std::pair<int, std::string>> out;
    for (const MenuDef &m : bar.menus) {
        out.emplace_back(m.id, m.name);
        collectItems(m.items, out);
    }
    return out;
}

const MenuItemDef *findItem(const std::vector<MenuItemDef> &items, int id)
{
    // Tests an item before its submenu, so an item that opens a submenu can be found itself. Null
    // means that neither this list nor anything below it has the id.
    for (const MenuItemDef &i : items) {
        if (i.id == id)
            return &i;
        if (const MenuItemDef *sub = findItem(i.submenu, id))
            return sub;
    }
    return nullptr;
}

const MenuItemDef *findItem(int bar, int id)
{
    // Searches the items under each title but not the titles, so the id of a title gives null. The
    // first match in menu order is returned.
    const MenuBarDef *b = findBar(bar);
    if (b == nullptr)
        return nullptr;
    for (const MenuDef &m : b->menus)
        if (const MenuItemDef *i = findItem(m.items, id))
            return i;
    return nullptr;
}

TEST(KruUir, HoldsExactlyTheThirtyOnePanelsAndTheTimingDiagram)
{
    // The ids run from 1 to 31 with 10 left out. Comparing whole maps at the end catches a
    // missing, an added and a renamed panel alike.
    const std::map<int, std::string> expected = {
        {1, "ABOUT"}, {2, "CH"},     {3, "CREATE"}, {4, "CREATE2"}, {5, "DAN"},   {6, "DM16"},
        {7, "DM2"},   {8, "EKR"},    {9, "TD"},     {11, "FF"},     {12, "HINT"}, {13, "IMAGES"},
        {14, "M"},    {15, "MP"},    {16, "MS"},    {17, "NF"},     {18, "OSN"},  {19, "PR"},
        {20, "PRM"},  {21, "PTB"},   {22, "PTB5"},  {23, "RED"},    {24, "SI"},   {25, "SOO"},
        {26, "SOO2"}, {27, "SRAVN"}, {28, "VR"},    {29, "WW"},     {30, "WWW"},  {31, "WYD"},
    };
    EXPECT_EQ(kruUir().name, "kru.uir");
    std::map<int, std::string> actual;
    for (const PanelDef &p : kruUir().panels) {
        // emplace keeps the first entry when an id comes twice, so the map comparison alone could
        // miss a duplicate; the returned flag shows it.
        EXPECT_TRUE(actual.emplace(p.id, p.name).second) << "panel id " << p.id << " twice";
        EXPECT_GT(p.width, 0) << p.name;
        EXPECT_GT(p.height, 0) << p.name;
    }
    EXPECT_EQ(actual, expected);
}

TEST(KruUir, ControlIdsAndNamesAreUniqueWithinEachPanel)
{
    for (const PanelDef &p : kruUir().panels) {
        std::set<int> ids;
        std::set<std::string> names;
        for (const ControlDef &c : p.controls) {
            // Control ids start at 2, so a control numbered 0 or 1 is an error.
            EXPECT_GE(c.id, 2) << p.name << "_" << c.name;
            EXPECT_TRUE(ids.insert(c.id).second) << p.name << ": id " << c.id << " twice";
            EXPECT_FALSE(c.name.empty()) << p.name << ": control " << c.id << " has no name";
            // Names must differ because the header constant is formed from panel and control name;
            // two equal names would need the same constant.
            EXPECT_TRUE(names.insert(c.name).second) << p.name << "_" << c.name << " twice";
            EXPECT_GT(c.width, 0) << p.name << "_" << c.name;
            EXPECT_GT(c.height, 0) << p.name << "_" << c.name;
        }
    }
}

// The callbacks the tables may name, by their published names.
const std::map<std::string, CtrlCallback> &knownControlCallbacks()
{
    // Built once and returned by reference. expectKnownCallback calls this function separately for
    // find() and end(), and the two iterators can be compared just because they belong to the same
    // map.
    static const std::map<std::string, CtrlCallback> known = {
        {"SI_ok", &SI_ok},
        {"CollbakcSI", &CollbakcSI},
        {"CloseCallback", &CloseCallback},
        {"CloseCallbackVR", &CloseCallbackVR},
        {"ClosePanel", &ClosePanel},
        {"OpenPanelReg", &OpenPanelReg},
        {"CollbakRegister", &CollbakRegister},
        {"CollbakRegisterSave1", &CollbakRegisterSave1},
        {"CollbakRegisterField", &CollbakRegisterField},
        {"CollbakRegisterSave", &CollbakRegisterSave},
        {"EkranButtonCallback", &EkranButtonCallback},
        {"SostCallback", &SostCallback},
        {"GeneratorCollback", &GeneratorCollback},
        {"SoursTriggerCollback", &SoursTriggerCollback},
        {"SoursStopCollback", &SoursStopCollback},
        {"RejimObmenaCallback", &RejimObmenaCallback},
        {"UroveniCollback", &UroveniCollback},
        {"PredCollback", &PredCollback},
        {"Collback50", &Collback50},
        {"CollbackF", &CollbackF},
        {"RejimSinchronizCallback", &RejimSinchronizCallback},
        {"EventCallback", &EventCallback},
        {"ParamModCallback", &ParamModCallback},
        {"TriggerCollback", &TriggerCollback},
        {"TriggerCollback2", &TriggerCollback2},
        {"TriggerCollback3", &TriggerCollback3},
        {"StopCollback", &StopCollback},
        {"CollbakTimer", &CollbakTimer},
        {"CollbakKolZapusk", &CollbakKolZapusk},
        {"CollbakRegimFORMIR", &CollbakRegimFORMIR},
        {"CollbackKanal", &CollbackKanal},
        {"CollbackKanalCH", &CollbackKanalCH},
        {"CollbackKanal22", &CollbackKanal22},
        {"CollbackPaket", &CollbackPaket},
        {"NumPeriodCallback", &NumPeriodCallback},
        {"NumPeriod2Callback", &NumPeriod2Callback},
        {"CollbackSinchrZap", &CollbackSinchrZap},
        {"CollbakVvodKod", &CollbakVvodKod},
        {"CollbakKod11", &CollbakKod11},
        {"CollbakKod00", &CollbakKod00},
        {"CollbakKod10", &CollbakKod10},
        {"CollbakKod01", &CollbakKod01},
        {"ZapuskrCollback", &ZapuskrCollback},
        {"CollbakWydPrijomVR", &CollbakWydPrijomVR},
        {"CollbakReiimWYD", &CollbakReiimWYD},
        {"CollbakTexnFunktii", &CollbakTexnFunktii},
        {"CollbakWydRB", &CollbakWydRB},
        {"CollbakPrmRB", &CollbakPrmRB},
        {"CollbakPKI", &CollbakPKI},
        {"CollbakFregPRM", &CollbakFregPRM},
        {"CollbakKolKadrPRM", &CollbakKolKadrPRM},
        {"TriggerCollbackWYD22", &TriggerCollbackWYD22},
        {"CollbakTimerWYD", &CollbakTimerWYD},
        {"CollbakKolKadrov", &CollbakKolKadrov},
        {"TriggerCollbackPRM22", &TriggerCollbackPRM22},
        {"CollbakTimerPRM", &CollbakTimerPRM},
        {"CollbakTreeNP333", &CollbakTreeNP333},
        {"CollbakTree22", &CollbakTree22},
        {"CollbakTree23", &CollbakTree23},
        {"CreateNeuFolder2", &CreateNeuFolder2},
        {"FolderPathCallback", &FolderPathCallback},
        {"CollbakReiimSozdFILE", &CollbakReiimSozdFILE},
        {"CollbakCreateFile", &CollbakCreateFile},
        // service corner of both main panels
        {"ResetCallback", &ResetCallback},
        {"SelftestCallback", &SelftestCallback},
        {"TestCallback", &TestCallback},
        {"TestCallbackWYD", &TestCallbackWYD},
        // data panels
        {"CollbakDan", &CollbakDan},
        {"CollbacCanvas", &CollbacCanvas},
        {"CollbackData16", &CollbackData16},
        {"CollbakHint", &CollbakHint},
        {"CollbakCorekz2", &CollbakCorekz2},
        {"CollbakCorekz16", &CollbakCorekz16},
        {"CollbakDanWrite", &CollbakDanWrite},
        {"CollbakMasWrite", &CollbakMasWrite},
        {"CollbakDanWrite2", &CollbakDanWrite2},
        {"CollbakMasWrite2", &CollbakMasWrite2},
        {"CollbakAllAkt", &CollbakAllAkt},
        {"CollbakDanSravn", &CollbakDanSravn},
        {"CollbakDiffReport", &CollbakDiffReport},
        {"CollbakNextDiff", &CollbakNextDiff},
        {"CollbakFindDelay", &CollbakFindDelay},
        {"CollbakFailLog", &CollbakFailLog},
        {"CollbakTimingFit", &CollbakTimingFit},
        {"CollbakTimingEdge", &CollbakTimingEdge},
        {"CollbakTimingCanvas", &CollbakTimingCanvas},
        // toolbars
        {"ActiveDiskC", &ActiveDiskC},
        {"ActiveDiskD", &ActiveDiskD},
        {"CreateNeuFolder", &CreateNeuFolder},
        {"OpenFolderChooser", &OpenFolderChooser},
        {"CollbakReadOZU", &CollbakReadOZU},
        {"CollbakWriteOZU", &CollbakWriteOZU},
    };
    return known;
}

// A bound control callback: a real function, named, and the function of that name.
void expectKnownCallback(const NamedCallback<CtrlCallback> &callback, const std::string &where)
{
    // These checks end this helper alone, so the caller's loop goes on to the next control. The
    // name has to be tested for null before it is turned into a string for the lookup.
    ASSERT_NE(callback.function, nullptr) << where << " names no function";
    ASSERT_NE(callback.name, nullptr) << where << " has an unnamed callback";
    const auto known = knownControlCallbacks().find(callback.name);
    ASSERT_NE(known, knownControlCallbacks().end())
        << where << ": unknown callback " << callback.name;
    // A name and a function that are each known can still be mixed up in the tables, so the
    // pointer is compared with the one listed under that name.
    EXPECT_EQ(callback.function, known->second) << where << " -> " << callback.name;
}

TEST(KruUir, EveryNamedCallbackIsTheFunctionOfThatName)
{
    for (const PanelDef &p : kruUir().panels) {
        // Function and name must both be set or both be missing. For panels just this pairing is
        // checked, not which function it is.
        EXPECT_EQ(p.callback.function == nullptr, p.callback.name == nullptr) << p.name;
        for (const ControlDef &c : p.controls) {
            const std::string where = p.name + "_" + c.name;
            // Skips a control with no binding at all. One that has just half of it goes on to
            // expectKnownCallback and fails there.
            if (c.callback.function == nullptr && c.callback.name == nullptr)
                continue;
            expectKnownCallback(c.callback, where);
        }
    }
    for (const MenuBarDef &bar : kruUir().menuBars) {
        // A std::function is needed because the lambda calls itself for submenus, and for that it
        // captures its own variable by reference.
        std::function<void(const std::vector<MenuItemDef> &)> check =
            [&](const std::vector<MenuItemDef> &items) {
                for (const MenuItemDef &i : items) {
                    EXPECT_EQ(i.callback.function == nullptr, i.callback.name == nullptr)
                        << bar.name << "_" << i.name;
                    check(i.submenu);
                }
            };
        for (const MenuDef &m : bar.menus)
            check(m.items);
    }
}

TEST(KruUir, EveryToolbarButtonIsBoundToTheFunctionItNames)
{
    // Without this an empty list would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(kruUir().toolbars.empty());
    std::set<int> ids;
    for (const ToolbarDef &t : kruUir().toolbars) {
        EXPECT_TRUE(ids.insert(t.id).second) << t.name << ": id " << t.id << " twice";
        // A toolbar belongs to a panel, so an unknown host ends the test at once.
        ASSERT_NE(findPanel(t.hostPanel), nullptr) << t.name << ": no host panel";
        ASSERT_FALSE(t.items.empty()) << t.name;
        for (const ToolbarItemDef &item : t.items) {
            const std::string where = t.name + " \"" + item.description + "\"";
            // Entries of another type are expected to carry no callback; both halves must be null,
            // and the remaining checks do not apply to them.
            if (item.itemType != ui::TOOLBAR_COMMAND_BUTTON) {
                EXPECT_EQ(item.callback.function, nullptr) << where;
                EXPECT_EQ(item.callback.name, nullptr) << where;
                continue;
            }
            expectKnownCallback(item.callback, where);
            // 0 means a button without a picture. Any other value is the id of a control on the
            // IMAGES panel.
            if (item.picture != 0) {
                EXPECT_NE(findControl(IMAGES, item.picture), nullptr)
                    << where << ": no picture " << item.picture << " on IMAGES";
            }
        }
    }
}

TEST(KruUir, ControlsThatTheSessionUsesAreBound)
{
    // A fixed list of pairs that must hold. The general callback test accepts a control without a
    // callback, so a lost binding shows up here and not there.
    struct Binding {
        int panel, control;
        const char *callback;
    };
    const Binding bindings[] = {
        {SI, SI_OK, "SI_ok"},
        {SI, SI_LIST, "CollbakcSI"},
        {MP, MP_CLOSE, "CloseCallback"},
        {VR, VR_CLOSE, "CloseCallbackVR"},
        {MP, MP_REGISTR, "OpenPanelReg"},
        {MP, MP_RESET, "ResetCallback"},
        {VR, VR_RESET, "ResetCallback"},
        {MP, MP_SELFTEST, "SelftestCallback"},
        {VR, VR_SELFTEST, "SelftestCallback"},
        {MP, MP_TEST, "TestCallback"},
        {VR, VR_TEST, "TestCallbackWYD"},
        {ABOUT, ABOUT_CLOSE, "ClosePanel"},
        {CREATE, CREATE_CLOSE, "ClosePanel"},
        {CREATE2, CREATE2_CLOSE, "ClosePanel"},
        {EKR, EKR_CLOSE, "ClosePanel"},
        {MS, MS_CLOSE, "ClosePanel"},
        {NF, NF_CLOSE, "ClosePanel"},
        {PR, PR_CLOSE, "ClosePanel"},
        {PR, PR_CLOSE_3, "ClosePanel"},
        {RED, RED_CLOSE, "ClosePanel"},
        {SI, SI_CLOSE, "ClosePanel"},
        {SOO, SOO_CLOSE, "ClosePanel"},
        {SOO2, SOO2_CLOSE, "ClosePanel"},
        {SRAVN, SRAVN_CLOSE, "ClosePanel"},
    };
    for (const Binding &b : bindings) {
        const ControlDef *c = findControl(b.panel, b.control);
        ASSERT_NE(c, nullptr) << b.callback << " on panel " << b.panel;
        // Stops before the comparison below, which needs a real string.
        ASSERT_NE(c->callback.name, nullptr) << c->name << " is not bound";
        EXPECT_STREQ(c->callback.name, b.callback) << c->name;
        // strcmp compares the text, not the addresses of the two strings. Buttons that close their
        // panel must also share one label.
        if (std::strcmp(b.callback, "ClosePanel") == 0) {
            EXPECT_EQ(c->label, "Закрыть") << c->name;
        }
    }
}

TEST(KruUir, MainMenuCommandsAreBound)
{
    using Command = void (*)(int, int, void *, int);
    const Command command = &menu_commands::MenuCallback;
    struct Binding {
        int item;
        const char *callback;
        Command function;
    };
    // Each row gives both the name and the function. The general test checks for menu items just
    // that the two are set together, so a wrong function behind a right name is caught here.
    const Binding bindings[] = {
        {MENU_FILE_OPEN, "W_Open", &W_Open},
        {MENU_FILE_SAVE, "W_Save", &W_Save},
        {MENU_FILE_EXIT, "MenuCallback", command},
        {MENU_INSTR_SELECT_REJIM0, "MenuCallbackRejim", &MenuCallbackRejim},
        {MENU_INSTR_SELECT_REJIM1, "MenuCallbackRejim", &MenuCallbackRejim},
        {MENU_INSTR_SELECT_REJIM2, "MenuCallbackRejim", &MenuCallbackRejim},
        {MENU_INSTR_SELECT, "MenuCallback", command},
        {MENU_EXE_RESET, "MenuCallback", command},
        {MENU_EXE_SELFTEST, "MenuCallback", command},
        {MENU_EXE_RECONFIG_RPZU, "MenuCallback", command},
        {MENU_EXE_UNIV, "MenuCallback", command},
        {MENU_EXE_VID, "MenuCallback", command},
        {MENU_EXE_VRF, "MenuCallback", command},
        {MENU_ABOUT_PANEL, "MenuCallback", command},
        {MENU_ABOUT_VERS, "MenuCallback", command},
    };
    for (const Binding &b : bindings) {
        // The search covers submenus too, so a row needs the item's id and not its place in the
        // menu.
        const MenuItemDef *item = findItem(MENU, b.item);
        ASSERT_NE(item, nullptr) << b.item;
        ASSERT_NE(item->callback.name, nullptr) << item->name << " is not bound";
        EXPECT_STREQ(item->callback.name, b.callback) << item->name;
        EXPECT_EQ(item->callback.function, b.function) << item->name;
    }
}

// What other layers rely on: the kind (and for some the mode) of the controls they set.
TEST(KruUir, ControlsHaveTheKindsTheSystemUses)
{
    // The last field says whether the control must be in indicator mode, that is, show a value and
    // not take one.
    struct Kind {
        int panel, control;
        CtrlKind kind;
        bool indicator;
    };
    const Kind kinds[] = {
        {MP, MP_I, CtrlKind::Numeric, true},
        {MP, MP_K, CtrlKind::Numeric, true},
        {MP, MP_S, CtrlKind::Numeric, true},
        {MP, MP_LED, CtrlKind::Lamp, false},
        {MP, MP_LIST, CtrlKind::ListBox, false},
        {MP, MP_RING, CtrlKind::Ring, false},
        {MP, MP_EVENT, CtrlKind::Ring, false},
        {MP, MP_SELFTEST, CtrlKind::ToggleButton, false},
        {MP, MP_TREE, CtrlKind::Tree, false},
        {VR, VR_I, CtrlKind::Numeric, true},
        {VR, VR_K, CtrlKind::Numeric, true},
        {VR, VR_S, CtrlKind::Numeric, true},
        {VR, VR_LED, CtrlKind::Lamp, false},
        {VR, VR_LIST, CtrlKind::ListBox, false},
        {VR, VR_EVENT, CtrlKind::BinarySwitch, false},
        {SI, SI_LIST, CtrlKind::ListBox, false},
        {FF, FF_NUM, CtrlKind::Slide, true},
        {HINT, HINT_TEXTMSG, CtrlKind::Numeric, false},
        {MS, MS_TEXTMSG, CtrlKind::TextMessage, false},
        {IMAGES, IMAGES_RING1, CtrlKind::Ring, false},
        {IMAGES, IMAGES_RING2, CtrlKind::Ring, true},
        {IMAGES, IMAGES_NumKADR, CtrlKind::Numeric, false},
        {IMAGES, IMAGES_KolKADR, CtrlKind::Numeric, false},
        {WWW, WWW_TABLE_2, CtrlKind::Table, false},
        {M, M_TABL, CtrlKind::Table, false},
    };
    for (const Kind &k : kinds) {
        const ControlDef *c = findControl(k.panel, k.control);
        ASSERT_NE(c, nullptr) << "control " << k.control << " of panel " << k.panel;
        EXPECT_EQ(c->kind, k.kind) << c->name;
        // Both sides are truth values, so the check works both ways: a row with false fails when
        // its control is an indicator, just as a row with true fails when it is not.
        EXPECT_EQ(c->mode == static_cast<int>(ui::CtrlMode::Indicator), k.indicator) << c->name;
    }
    EXPECT_TRUE(findControl(SI, SI_LIST)->checkMarks);
    EXPECT_TRUE(findControl(MP, MP_TREE)->treeMarks);
    EXPECT_TRUE(findControl(VR, VR_TREE)->treeMarks);
    // The "Тип" template is hidden until its toolbar copy is made visible.
    EXPECT_FALSE(findControl(IMAGES, IMAGES_RING2)->visible);
    // Both frame-number controls must accept exactly 1 to 150.
    for (int control : {IMAGES_NumKADR, IMAGES_KolKADR}) {
        EXPECT_EQ(findControl(IMAGES, control)->minValue, 1);
        EXPECT_EQ(findControl(IMAGES, control)->maxValue, 150);
    }
    EXPECT_EQ(findControl(WWW, WWW_TABLE_2)->rows, 50);
    EXPECT_EQ(findControl(WWW, WWW_TABLE_2)->columns, 4);
    EXPECT_EQ(findControl(M, M_TABL)->rows, 50);
    EXPECT_EQ(findControl(M, M_TABL)->columns, 67);
}

TEST(KruUir, MenuIdsAndNamesAreUniquePerBar)
{
    std::set<int> barIds;
    for (const MenuBarDef &bar : kruUir().menuBars) {
        EXPECT_TRUE(barIds.insert(bar.id).second) << bar.name;
        std::set<int> ids;
        std::set<std::string> names;
        // Titles and items are checked in one set, so an item that reuses the id or name of its
        // own menu title fails as well.
        for (const auto &[id, name] : barEntries(bar)) {
            EXPECT_TRUE(ids.insert(id).second) << bar.name << ": id " << id << " twice";
            EXPECT_TRUE(names.insert(name).second) << bar.name << "_" << name << " twice";
        }
    }
    // Fixes the bars themselves: one missing or one added breaks the equality.
    EXPECT_EQ(barIds, (std::set<int>{MENU, MENU2}));
}

TEST(KruUir, MenuBarsAndCloseBoxesOfThePanels)
{
    // A panel that is not listed here must have menu bar 0, which stands for none.
    const std::map<int, int> menuBars = {{MP, MENU}, {VR, MENU}, {DAN, MENU2}};
    // The close box acts as the panel's own button: "Выход" on the main panels, "Закрыть"
    // elsewhere.
    const std::map<int, std::pair<int, std::string>> closeControls = {
        {MP, {MP_CLOSE, "CloseCallback"}},        {VR, {VR_CLOSE, "CloseCallbackVR"}},
        {ABOUT, {ABOUT_CLOSE, "ClosePanel"}},     {CREATE, {CREATE_CLOSE, "ClosePanel"}},
        {CREATE2, {CREATE2_CLOSE, "ClosePanel"}}, {EKR, {EKR_CLOSE, "ClosePanel"}},
        {MS, {MS_CLOSE, "ClosePanel"}},           {NF, {NF_CLOSE, "ClosePanel"}},
        {PR, {PR_CLOSE, "ClosePanel"}},           {RED, {RED_CLOSE, "ClosePanel"}},
        {SI, {SI_CLOSE, "ClosePanel"}},           {SRAVN, {SRAVN_CLOSE, "ClosePanel"}},
        {TD, {TD_CLOSE, "ClosePanel"}},
    };
    for (const PanelDef &p : kruUir().panels) {
        SCOPED_TRACE(p.name);
        const auto bar = menuBars.find(p.id);
        EXPECT_EQ(p.menuBar, bar == menuBars.end() ? 0 : bar->second);
        if (p.menuBar != 0) {
            EXPECT_NE(findBar(p.menuBar), nullptr);
        }
        const auto close = closeControls.find(p.id);
        // Here too 0 stands for none, and a panel left out of the map must have it. SOO, for
        // example, has a close button in the binding test above but is not listed, so its
        // closeControl must be 0.
        ASSERT_EQ(p.closeControl, close == closeControls.end() ? 0 : close->second.first);
        if (p.closeControl == 0)
            continue;
        // The close control is looked up on the same panel, so an id that exists elsewhere does
        // not count.
        const ControlDef *c = findControl(p.id, p.closeControl);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->kind, CtrlKind::CommandButton);
        ASSERT_NE(c->callback.name, nullptr);
        // The right side is a std::string, so this compares the text of the names.
        EXPECT_EQ(c->callback.name, close->second.second);
    }
}

TEST(KruUir, MenuItemsHaveLabelsAndOneCheckedModePerGroup)
{
    for (const MenuBarDef &bar : kruUir().menuBars) {
        for (const MenuDef &m : bar.menus) {
            EXPECT_FALSE(m.label.empty()) << bar.name << "_" << m.name;
            std::function<void(const std::vector<MenuItemDef> &)> check =
                [&](const std::vector<MenuItemDef> &items) {
                    for (const MenuItemDef &i : items) {
                        // One equality states two rules: a separator has no label, and an item
                        // that is no separator has one.
                        EXPECT_EQ(i.label.empty(), i.separator) << bar.name << "_" << i.name;
                        check(i.submenu);
                    }
                };
            check(m.items);
        }
    }
    // Each row is a set of modes that exclude each other. The first one listed is the mode checked
    // at the start, so the order within a row matters.
    const std::vector<std::vector<int>> groups = {
        {MENU_INSTR_SELECT_REJIM0, MENU_INSTR_SELECT_REJIM1, MENU_INSTR_SELECT_REJIM2},
        {MENU_EXE_UNIV, MENU_EXE_VID},
    };
    for (const std::vector<int> &group : groups) {
        ASSERT_NE(findItem(MENU, group[0]), nullptr);
        EXPECT_TRUE(findItem(MENU, group[0])->checked) << findItem(MENU, group[0])->name;
        // Starts at 1 because item 0 was just tested as the checked one.
        for (std::size_t k = 1; k < group.size(); ++k) {
            ASSERT_NE(findItem(MENU, group[k]), nullptr);
            EXPECT_FALSE(findItem(MENU, group[k])->checked) << findItem(MENU, group[k])->name;
        }
    }
}

// Checks one XPM image; returns "" when it is well formed, else what is wrong.
std::string xpmProblem(const char *const *xpm, int *width = nullptr, int *height = nullptr)
{
    if (xpm == nullptr || xpm[0] == nullptr)
        return "no image";
    // The header gives width, height, number of colours and characters per pixel. After it come
    // the colour lines, the rows and a closing null: "2 2 2 1" means colours at 1 and 2, rows at 3
    // and 4, and null at 5. The four numbers must be above 0, or the loops below would have no
    // sound limits.
    std::istringstream header(xpm[0]);
    int w = 0, h = 0, colours = 0, cpp = 0;
    if (!(header >> w >> h >> colours >> cpp) || w <= 0 || h <= 0 || colours <= 0 || cpp <= 0)
        return std::string("bad header \"") + xpm[0] + "\"";
    std::set<std::string> keys;
    for (int i = 1; i <= colours; ++i) {
        // The length of the array is not known, so each entry is tested for null before use; going
        // past the closing null would read outside the array.
        if (xpm[i] == nullptr)
            return "colour table ends at line " + std::to_string(i);
        const std::string line = xpm[i];
        // The key is cut off by its length, since it may contain spaces itself. For "a c #000000"
        // with one character per pixel, " c " must begin at position 1, and at least one character
        // must follow it.
        if (line.size() < static_cast<std::size_t>(cpp) + 4 ||
            line.find(" c ", cpp) != static_cast<std::size_t>(cpp))
            return "bad colour line \"" + line + "\"";
        // A key defined twice would leave the colour of its pixels open.
        if (!keys.insert(line.substr(0, cpp)).second)
            return "colour \"" + line.substr(0, cpp) + "\" twice";
    }
    for (int row = 0; row < h; ++row) {
        const char *line = xpm[1 + colours + row];
        if (line == nullptr)
            return "only " + std::to_string(row) + " of " + std::to_string(h) + " rows";
        const std::string pixels = line;
        // Each pixel takes cpp characters, so a row of 16 pixels with 2 characters each must be 32
        // long.
        if (pixels.size() != static_cast<std::size_t>(w) * cpp)
            return "row " + std::to_string(row) + " is " + std::to_string(pixels.size()) +
                   " characters long";
        // Moves on by whole pixels, which fits exactly because the length was checked just before.
        for (std::size_t x = 0; x < pixels.size(); x += cpp)
            if (keys.count(pixels.substr(x, cpp)) == 0)
                return "row " + std::to_string(row) + " uses an undefined colour";
    }
    // All entries before this one were found to be present, so reading it stays within an array
    // that ends in null. Anything but null here is a surplus line.
    if (xpm[1 + colours + h] != nullptr)
        return "more lines than the header gives";
    // The sizes are written after all checks have passed; for a malformed image the caller's
    // variables keep their old values.
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    return "";
}

TEST(KruUir, XpmCheckRejectsMalformedImages)
{
    // The sound image comes first, and each of the others differs from it by one kind of mistake,
    // so a rejection can be traced to that mistake.
    const char *const good[] = {"2 2 2 1", "a c #000000", "b c None", "ab", "ba", nullptr};
    const char *const badHeader[] = {"2 two 2 1", "a c #000000", "b c None", "ab", "ba", nullptr};
    const char *const shortRow[] = {"2 2 2 1", "a c #000000", "b c None", "ab", "b", nullptr};
    const char *const missingRow[] = {"2 2 2 1", "a c #000000", "b c None", "ab", nullptr};
    const char *const extraRow[] = {"2 2 2 1", "a c #000000", "b c None", "ab",
                                    "ba",      "aa",          nullptr};
    const char *const unknownColour[] = {"2 2 2 1", "a c #000000", "b c None", "ab", "bx", nullptr};
    // Both rows use the key that is defined, so the repeated colour line is all there is to find.
    const char *const twiceColour[] = {"2 2 2 1", "a c #000000", "a c None", "aa", "aa", nullptr};
    EXPECT_EQ(xpmProblem(good), "");
    // Any message counts as a rejection; the test does not ask which one it is.
    for (const char *const *bad :
         {badHeader, shortRow, missingRow, extraRow, unknownColour, twiceColour})
        EXPECT_NE(xpmProblem(bad), "") << bad[0];
}

TEST(KruUir, ImagesPicturesAreValidXpmOfTheirControlSize)
{
    const int pictures[] = {IMAGES_MM_37,       IMAGES_MM_39,      IMAGES_MM_40,
                            IMAGES_MM_41,       IMAGES_OSN1,       IMAGES_OSN2,
                            IMAGES_OSN22,       IMAGES_OZU_READ,   IMAGES_OZU_WRITE,
                            IMAGES_TEST_FAILED, IMAGES_TEST_PASSED};
    for (int id : pictures) {
        const ControlDef *c = findControl(IMAGES, id);
        ASSERT_NE(c, nullptr) << "IMAGES control " << id;
        EXPECT_EQ(c->kind, CtrlKind::Picture) << c->name;
        // These stay 0 when the picture is malformed, so the size comparisons then fail as well
        // instead of using values never set.
        int width = 0, height = 0;
        EXPECT_EQ(xpmProblem(c->xpm, &width, &height), "") << c->name;
        // The size in the picture's header must equal the size of the control, so that the picture
        // fills it exactly.
        EXPECT_EQ(width, c->width) << c->name;
        EXPECT_EQ(height, c->height) << c->name;
    }
    // Every picture of any panel is well formed too.
    for (const PanelDef &p : kruUir().panels)
        for (const ControlDef &c : p.controls)
            if (c.kind == CtrlKind::Picture) {
                // Pictures outside the list above are checked for form alone, not for size.
                EXPECT_EQ(xpmProblem(c.xpm), "") << p.name << "_" << c.name;
            }
}

// The panel a control constant belongs to: the longest panel name followed by "_".
const PanelDef *ownerOf(const std::string &constant)
{
    // The underscore belongs to the prefix, so CREATE2_CLOSE does not match the panel CREATE, and
    // M_TABL matches M but not MP. Preferring the longer name matters once a panel name has an
    // underscore of its own. Null means that no panel fits.
    const PanelDef *owner = nullptr;
    for (const PanelDef &p : kruUir().panels) {
        const std::string prefix = p.name + "_";
        if (constant.compare(0, prefix.size(), prefix) == 0 &&
            (owner == nullptr || p.name.size() > owner->name.size()))
            owner = &p;
    }
    return owner;
}

TEST(KruUir, EveryHeaderConstantIsDefinedInTheTables)
{
    // Guards against an empty or cut-off list, with which the loop would pass after checking
    // little or nothing.
    ASSERT_GT(std::size(kruUirConstants), 31u);
    for (const Constant &k : kruUirConstants) {
        // The form of the name decides which table is searched. Menu names have to be sorted out
        // first: MENU has no underscore and would be taken for a panel, and MENU_FILE_OPEN would
        // be taken for a control.
        const std::string name = k.name;
        if (name == "MENU" || name == "MENU2") {
            const MenuBarDef *bar = findBar(k.value);
            ASSERT_NE(bar, nullptr) << name;
            EXPECT_EQ(bar->name, name);
        } else if (name.rfind("MENU_", 0) == 0 || name.rfind("MENU2_", 0) == 0) {
            // The first underscore ends the bar's name; later ones belong to the entry.
            // MENU2_FILE_OPEN is cut at 5 and leaves FILE_OPEN, to be found on bar MENU2.
            const std::size_t cut = name.find('_');
            const MenuBarDef *bar = findBar(name.substr(0, cut) == "MENU" ? MENU : MENU2);
            ASSERT_NE(bar, nullptr) << name;
            const auto entries = barEntries(*bar);
            const std::pair<int, std::string> wanted{k.value, name.substr(cut + 1)};
            // Searches for id and name as a pair, so a right name under another id does not pass.
            EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end())
                << name << " = " << k.value << " is not an entry of " << bar->name;
        } else if (name.find('_') == std::string::npos) {
            const PanelDef *p = findPanel(k.value);
            ASSERT_NE(p, nullptr) << name << " = " << k.value;
            EXPECT_EQ(p->name, name);
        } else {
            const PanelDef *p = ownerOf(name);
            ASSERT_NE(p, nullptr) << name << " belongs to no panel";
            // Goes from value to control and then puts the name together again. For MP_LIST the
            // owner is MP, and the control with that value must be called LIST; a constant that
            // holds the id of a neighbouring control fails on the name.
            const ControlDef *c = findControl(p->id, k.value);
            ASSERT_NE(c, nullptr) << name << " = " << k.value << " is not on " << p->name;
            EXPECT_EQ(p->name + "_" + c->name, name);
        }
    }
}

TEST(KruUir, EveryTableEntryHasItsHeaderConstant)
{
    // The opposite direction to the test before: it starts from the tables and so finds entries
    // that have no constant.
    std::map<std::string, int> constants;
    for (const Constant &k : kruUirConstants)
        constants[k.name] = k.value;
    const auto expectConstant = [&](const std::string &name, int id) {
        const auto found = constants.find(name);
        // Leaves just the lambda, so the loops go on and one run reports all the missing
        // constants.
        ASSERT_NE(found, constants.end()) << name << " is missing from kru_uir.h";
        EXPECT_EQ(found->second, id) << name;
    };
    for (const PanelDef &p : kruUir().panels) {
        expectConstant(p.name, p.id);
        // Control constants are the panel name, an underscore and the control name, the same form
        // that ownerOf takes apart.
        for (const ControlDef &c : p.controls)
            expectConstant(p.name + "_" + c.name, c.id);
    }
    for (const MenuBarDef &bar : kruUir().menuBars) {
        expectConstant(bar.name, bar.id);
        // The entries include titles and nested items, so each of them needs a constant,
        // separators too.
        for (const auto &[id, name] : barEntries(bar))
            expectConstant(bar.name + "_" + name, id);
    }
}

} // namespace

// A menu item that opens a dialog (a file dialog, a panel to fill in) says so with "...";
// an item that acts at once does not.
TEST(KruUir, MenuItemsThatOpenADialogEndWithDots)
{
    struct Case {
        int bar, item;
        bool dialog;
    };
    // A chosen list, not the whole menu: a new item is checked once it gets a row here. The rows
    // with false matter as much, since they catch dots on a command that acts at once.
    const Case cases[] = {
        {MENU, MENU_FILE_OPEN, true},          {MENU, MENU_FILE_SAVE, true},
        {MENU, MENU_FILE_SAVE_OZU, true},      {MENU, MENU_INSTR_SELECT, true},
        {MENU, MENU_ABOUT_VERS, true},         {MENU2, MENU2_FILE_OPEN, true},
        {MENU2, MENU2_FILE_SAVE, true},        {MENU2, MENU2_FILE_VCD_EXPORT, true},
        {MENU2, MENU2_FILE_VCD_IMPORT, true},  {MENU2, MENU2_DAN_DAN, true},
        {MENU2, MENU2_DAN_SRAVN2, true},       {MENU2, MENU2_DAN_TIMING, true},
        {MENU, MENU_EXE_RESET, false},         {MENU, MENU_EXE_SELFTEST, false},
        {MENU, MENU_FILE_EXIT, false},         {MENU2, MENU2_FILE_EXIT, false},
        {MENU2, MENU2_KANAL_KANAL1_64, false},
    };
    for (const Case &c : cases) {
        // Takes the bar from the row, as the items are spread over two bars and an id is unique
        // just within its own.
        const MenuItemDef *item = findItem(c.bar, c.item);
        ASSERT_NE(item, nullptr) << c.item;
        // Compares two truth values, so missing dots and needless dots both fail. The ending must
        // be three separate dots; a single ellipsis character does not count.
        EXPECT_EQ(item->label.ends_with("..."), c.dialog) << item->label;
    }
}
