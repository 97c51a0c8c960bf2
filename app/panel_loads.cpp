/*
 * Loads the program's panels from UIR_FILE and stores their handles in the shared panel variables,
 * giving up at the first checked load that fails. The loading is split into three stages, and the
 * first has to come before the video stage, because the output and reception panels are created as
 * children of panelVR. The video stage also builds the toolbars, swapping placeholder items for
 * live copies of controls kept on panelIMAGES. It runs to completion once; the other two stages
 * load anew on each call.
 */
#include "app/panel_loads.h"

#include <initializer_list>
#include <string>

#include "core/kru_uir.h"
#include "platform/ui.h"

int toolbar3 = 0, toolbar7 = 0, toolbar9 = 0, toolbar5 = 0, toolbar55 = 0;

namespace {

bool videoPanelsLoaded = false;

// Loads a toolbar of kru.uir with its host into the parent; shown by showToolbar.
int loadToolbar(int parent, int toolbarId)
{
    return ui::loadToolbar(parent, UIR_FILE, toolbarId, panelIMAGES);
}

void showToolbar(int toolbar)
{
    ui::toolbarShow(toolbar);
    ui::displayPanel(ui::toolbarPanel(toolbar));
}

// Places a copy of an IMAGES template over a placeholder item, at top 1 and the item's left.
PlacedControl placeTemplate(int templateCtrl, int toolbar, const char *placeholder)
{
    // The placeholder text does double duty: it finds the toolbar item here and becomes the copy's
    // tooltip below, so it must match the item's name in the toolbar definition.
    int panel = 0, control = 0;
    ui::toolbarItemPanelCtrl(toolbar, placeholder, &panel, &control);
    const int left = ui::getAttrInt(panel, control, ui::Attr::Left);
    const int copy = ui::duplicateCtrl(panelIMAGES, templateCtrl, panel, "", 1, left);
    // The copy has no caption: it names itself as the item does, by its tooltip.
    ui::setAttr(panel, copy, ui::Attr::ToolTip, std::string(placeholder));
    return {panel, copy};
}

// Toolbar results are not checked: a failed item is not shown.
void buildToolbars()
{
    // This toolbar's handle is not kept, unlike the reception chooser's, which stays in toolbar3.
    showToolbar(loadToolbar(panelCREATE2[0], TB_OUTPUT_FOLDERS));
    toolbar3 = loadToolbar(panelCREATE2[1], TB_RECEPTION_FOLDERS);
    showToolbar(toolbar3);

    toolbar7 = loadToolbar(panelCREATE, TB_CREATE);
    // Widths are set on the templates before placeTemplate duplicates them, so that the copies
    // start out with them.
    ui::setAttr(panelIMAGES, IMAGES_RING1, ui::Attr::Width, 70);
    ui::setAttr(panelIMAGES, IMAGES_RING2, ui::Attr::Width, 70);
    createModeRing = placeTemplate(IMAGES_RING1, toolbar7, "Режим");
    createTypeRing = placeTemplate(IMAGES_RING2, toolbar7, "Тип");
    ui::setVisible(createTypeRing.panel, createTypeRing.control, true);
    showToolbar(toolbar7);

    toolbar9 = loadToolbar(panelWYD, TB_WYD_FOLDER);
    showToolbar(toolbar9);
    toolbar5 = loadToolbar(panelPRM, TB_PRM_FOLDER);
    showToolbar(toolbar5);

    toolbar55 = loadToolbar(panelPRM, TB_PRM_FRAMES);
    ui::setAttr(panelIMAGES, IMAGES_NumKADR, ui::Attr::Width, 52);
    ui::setAttr(panelIMAGES, IMAGES_KolKADR, ui::Attr::Width, 52);
    prmFirstFrame = placeTemplate(IMAGES_NumKADR, toolbar55, "Номер первого кадра");
    prmFrameCount = placeTemplate(IMAGES_KolKADR, toolbar55, "Количество читаемых кадров");
    showToolbar(toolbar55);
}

// Rows of the load table: every load is checked.
struct TopLoad {
    int *handle;
    int resourceId;
    // A pointer, not a value: the row list is built before any load runs, so a parent loaded by an
    // earlier row has its handle only when this is read.
    int *parent; // nullptr: top level
};

// Loads in list order, so a parent's row must precede its children's. If the third of eight rows
// fails, two handles are valid, the third holds the negative result and the last five are
// untouched.
bool loadRows(std::initializer_list<TopLoad> rows)
{
    for (const TopLoad &row : rows) {
        *row.handle = ui::loadPanel(row.parent ? *row.parent : 0, UIR_FILE, row.resourceId);
        if (*row.handle < 0)
            return false;
    }
    return true;
}

bool loadFirstScreen()
{
    return loadRows({
        {&panelMP, MP, nullptr},
        {&panelSI, SI, nullptr},
        {&panelHINT, HINT, nullptr},
        {&panelMS, MS, nullptr},
        {&panelVR, VR, nullptr},
    });
}

bool loadDirectionPanels(int d)
{
    // DAN goes first because its handle is the parent of WW, WWW and FF below.
    if ((panelDAN[d] = ui::loadPanel(0, UIR_FILE, DAN)) < 0)
        return false;
    if ((panelWW[d] = ui::loadPanel(panelDAN[d], UIR_FILE, WW)) < 0)
        return false;
    if ((panelWWW[d] = ui::loadPanel(panelDAN[d], UIR_FILE, WWW)) < 0)
        return false;
    if ((panelRED[d] = ui::loadPanel(0, UIR_FILE, RED)) < 0)
        return false;
    if ((panelSRAVN[d] = ui::loadPanel(0, UIR_FILE, SRAVN)) < 0)
        return false;
    if ((panelTD[d] = ui::loadPanel(0, UIR_FILE, TD)) < 0)
        return false;
    if ((panelDanFF[d] = ui::loadPanel(panelDAN[d], UIR_FILE, FF)) < 0)
        return false;
    ui::setDouble(panelDanFF[d], FF_NUM, 0.0);
    return true;
}

} // namespace

bool LoadFirstScreenPanels()
{
    return loadFirstScreen();
}

int LoadVideoPanels()
{
    // A repeated call reports success without creating second copies.
    if (videoPanelsLoaded)
        return 0;
    if (!loadRows({
            {&panelCREATE, CREATE, nullptr},
            {&panelCREATE2[0], CREATE2, nullptr},
            {&panelCREATE2[1], CREATE2, nullptr},
            {&soo, SOO, &panelCREATE},
            {&panelPRM, PRM, &panelVR},
            {&panelWYD, WYD, &panelVR},
            {&panelSOO2[0], SOO2, &panelWYD},
            {&panelSOO2[1], SOO2, &panelPRM},
        }))
        return -1;
    // The video timers tick only while a job of their side runs (startSideTimer).
    ui::setTimerEnabled(panelWYD, WYD_TIMER, false);
    ui::setTimerEnabled(panelPRM, PRM_TIMER, false);
    // Both panels share one position inside VR, so they occupy the same place.
    ui::setPanelPos(panelPRM, 114, 0);
    ui::setPanelPos(panelWYD, 114, 0);
    // Must precede buildToolbars, which passes panelIMAGES to each toolbar load and copies its
    // templates.
    panelIMAGES = ui::loadPanel(0, UIR_FILE, IMAGES);
    buildToolbars();
    videoPanelsLoaded = true;
    return 0;
}

bool LoadPanelsOpenedLater()
{
    if (!loadRows({
            {&panelABOUT, ABOUT, nullptr},
            {&panelPR, PR, nullptr},
            {&panelFF, FF, nullptr},
            {&panelNF, NF, nullptr},
        }))
        return false;
    for (int d = 0; d < 2; ++d)
        if (!loadDirectionPanels(d))
            return false;
    return true;
}
