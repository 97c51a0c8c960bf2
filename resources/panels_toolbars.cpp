// The toolbar hosts and the never-shown panel IMAGES that holds the toolbar pictures, the test
// tree's result marks and the control templates copied into toolbars.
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

} // namespace kru_resources
