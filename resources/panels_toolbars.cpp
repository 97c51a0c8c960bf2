// The toolbar hosts and the never-shown panel IMAGES that holds the toolbar pictures, the test
// tree's result marks and the control templates copied into toolbars; the toolbars
// themselves, each with its host's place and its items.
#include "platform/files.h"
#include "resources/callbacks.h"
#include "resources/resource_builders.h"
#include "resources/test_mark_pictures.h"
#include "resources/toolbar_pictures.h"

namespace kru_resources {

namespace {

ControlDef picture(ControlDef c, const char *const *xpm)
{
    c.xpm = xpm;
    return c;
}

PanelDef images()
{
    PanelDef p = KRU_PANEL(IMAGES, "IMAGES", 0, 0, 330, 800);
    p.controls = {
        picture(KRU_CTRL(Picture, IMAGES, MM_37).at(8, 8).size(16, 16), xpmFolderAndFiles),
        picture(KRU_CTRL(Picture, IMAGES, MM_39).at(8, 32).size(16, 16), xpmDriveC),
        picture(KRU_CTRL(Picture, IMAGES, MM_40).at(8, 56).size(16, 16), xpmDriveD),
        picture(KRU_CTRL(Picture, IMAGES, MM_41).at(8, 80).size(16, 16), xpmNewFolder),
        picture(KRU_CTRL(Picture, IMAGES, OZU_READ).at(8, 104).size(16, 16), xpmReadRam),
        picture(KRU_CTRL(Picture, IMAGES, OZU_WRITE).at(8, 128).size(16, 16), xpmWriteRam),
        // The test tree's result marks, in the order of its pictures: failure, success.
        picture(KRU_CTRL(Picture, IMAGES, TEST_FAILED).at(8, 152).size(16, 16), xpmTestFailed),
        picture(KRU_CTRL(Picture, IMAGES, TEST_PASSED).at(8, 176).size(16, 16), xpmTestPassed),
        picture(KRU_CTRL(Picture, IMAGES, OSN1).at(40, 8).size(22, 755),
                xpmCreateToolbarBackground()),
        picture(KRU_CTRL(Picture, IMAGES, OSN2).at(70, 8).size(99, 22), xpmFolderStripBackground()),
        picture(KRU_CTRL(Picture, IMAGES, OSN22).at(70, 40).size(20, 120),
                xpmFrameToolbarBackground()),

        // Templates: start-up copies them into the toolbars of CREATE and PRM, where the
        // copies keep these items, limits and callbacks.
        KRU_CTRL(Ring, IMAGES, RING1)
            .at(190, 8)
            .size(20, 70)
            .withItems({{"ШПК", 1}, {"УПК", 2}, {"ФРУК", 3}})
            .withValue(1)
            .on(UI_CALLBACK(CollbakReiimSozdFILE)),
        KRU_CTRL(Ring, IMAGES, RING2)
            .at(190, 90)
            .size(20, 70)
            .withItems({{"RS", 1}, {"RU", 2}, {"RF", 3}})
            .withValue(1)
            .indicator()
            .hidden(),
        KRU_CTRL(Numeric, IMAGES, NumKADR).at(220, 8).size(20, 52).range(1, 150).withValue(1),
        KRU_CTRL(Numeric, IMAGES, KolKADR).at(220, 70).size(20, 52).range(1, 150).withValue(1),
    };
    return p;
}

// The hosts are sized and placed by start-up for each toolbar.
PanelDef toolbarHost()
{
    PanelDef p = KRU_PANEL(PTB, "", 0, 0, 22, 755);
    p.closeable = false;
    return p;
}

PanelDef toolbarStripHost()
{
    PanelDef p = KRU_PANEL(PTB5, "", 22, 154, 99, 22);
    p.closeable = false;
    return p;
}

} // namespace

std::vector<PanelDef> toolbarPanels()
{
    return {images(), toolbarHost(), toolbarStripHost()};
}

namespace {

ToolbarItemDef button(const char *description, NamedCallback<CtrlCallback> callback, int picture)
{
    return {ui::TOOLBAR_COMMAND_BUTTON, description, callback, picture};
}

ToolbarItemDef placeholder(const char *description, int width)
{
    return {ui::TOOLBAR_PLACEHOLDER, description, {}, 0, width};
}

ToolbarItemDef separator()
{
    return {ui::TOOLBAR_SEPARATOR, ""};
}

struct HostPlace {
    int panel;
    int top, left, height, width;
    int barTop, barLeft;
};

ToolbarDef toolbar(int id, const char *name, HostPlace host, std::vector<ToolbarItemDef> items)
{
    ToolbarDef t;
    t.id = id;
    t.name = name;
    t.hostPanel = host.panel;
    t.hostTop = host.top;
    t.hostLeft = host.left;
    t.hostHeight = host.height;
    t.hostWidth = host.width;
    t.top = host.barTop;
    t.left = host.barLeft;
    t.items = std::move(items);
    return t;
}

ToolbarDef withBackground(ToolbarDef t, int picture)
{
    t.background = picture;
    return t;
}

// The drives of the folder toolbars and of CREATE.
// Each drive button tells what its root stands for on this machine.
std::vector<ToolbarItemDef> drives()
{
    ToolbarItemDef c = button("Диск С:", UI_CALLBACK(ActiveDiskC), IMAGES_MM_39);
    c.toolTip = "Диск С: — c:\\ — " + files::driveMeaning('c');
    ToolbarItemDef d = button("Диск D:", UI_CALLBACK(ActiveDiskD), IMAGES_MM_40);
    d.toolTip = "Диск D: — d:\\ — " + files::driveMeaning('d');
    return {c, separator(), d, separator()};
}

// The folder strip beside the frame lists of WYD and PRM.
constexpr HostPlace FOLDER_STRIP = {PTB5, 22, 154, 99, 22, 7, -3};

} // namespace

#define KRU_TOOLBAR(id, ...) toolbar(id, #id, __VA_ARGS__)

std::vector<ToolbarDef> toolbars()
{
    std::vector<ToolbarItemDef> receptionFolders = drives();
    receptionFolders.push_back(
        button("Создать новую папку", UI_CALLBACK(CreateNeuFolder), IMAGES_MM_41));
    receptionFolders.push_back(separator());

    std::vector<ToolbarItemDef> create = {placeholder("Режим", 70), separator(),
                                          placeholder("Тип", 70), separator()};
    for (ToolbarItemDef &item : drives())
        create.push_back(std::move(item));

    ToolbarDef receptionFolder =
        KRU_TOOLBAR(TB_PRM_FOLDER, FOLDER_STRIP,
                    {button("Выбор папки", UI_CALLBACK(OpenFolderChooser), IMAGES_MM_37)});
    receptionFolder.systemColourPictures = true;
    receptionFolder.systemColourLook = true;

    return {
        // Both folder choosers (CREATE2) carry one; the reception chooser's has the
        // new-folder button too.
        KRU_TOOLBAR(TB_OUTPUT_FOLDERS, {PTB, 0, 0, 20, 755, -1, 1}, drives()),
        KRU_TOOLBAR(TB_RECEPTION_FOLDERS, {PTB, 0, 0, 20, 755, -1, 1}, receptionFolders),
        // The two placeholders take copies of the rings RING1 and RING2.
        withBackground(KRU_TOOLBAR(TB_CREATE, {PTB, 0, 0, 22, 755, 0, 1}, create), IMAGES_OSN1),
        withBackground(KRU_TOOLBAR(TB_WYD_FOLDER, FOLDER_STRIP,
                                   {button("Выбор папки и файлов", UI_CALLBACK(OpenFolderChooser),
                                           IMAGES_MM_37)}),
                       IMAGES_OSN2),
        withBackground(receptionFolder, IMAGES_OSN2),
        // The two placeholders take copies of the numerics NumKADR and KolKADR.
        withBackground(KRU_TOOLBAR(TB_PRM_FRAMES, {PTB, 405, 12, 20, 120, -1, -2},
                                   {placeholder("Номер первого кадра", 52),
                                    placeholder("Количество читаемых кадров", 52)}),
                       IMAGES_OSN22),
        // Each data panel's module RAM buttons, along its top.
        KRU_TOOLBAR(TB_MODULE_RAM, {PTB, 0, 0, 24, 700, 0, 0},
                    {button("Чтение из ОЗУ", UI_CALLBACK(CollbakReadOZU), IMAGES_OZU_READ),
                     button(RAM_WRITE_ITEM, UI_CALLBACK(CollbakWriteOZU), IMAGES_OZU_WRITE)}),
    };
}

#undef KRU_TOOLBAR

} // namespace kru_resources
