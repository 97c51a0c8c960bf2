// Canvases, metafonts, bitmaps and pictures; grabbing panels as PNG images.
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <set>

#include "platform/qt/toolkit_state.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using CanvasTest = Toolkit;

// Counts the pixels of r that differ from rgb, with the right and bottom edges excluded. A pixel
// outside the canvas reads as UIE_BAD_ARGUMENT instead of a colour, so r has to stay inside for
// the count to mean anything.
int countNot(int panel, int control, ui::Rect r, int rgb)
{
    int n = 0;
    for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
            n += ui::testing::pixelAt(panel, control, y, x) != rgb;
    return n;
}

// The view keeps the picture of before a batch until the batch ends, even when it repaints
// in between (events let through in the middle of a redraw); drawing outside a batch shows
// at once.
TEST_F(CanvasTest, ABatchShowsAtItsEndOnly)
{
    const int p = loadMain();
    ui::processSystemEvents();
    QWidget *canvas = ui::qt::findControl(p, MAIN_CANVAS)->widget;
    // The mask drops the alpha byte of Qt's pixel, leaving the 0xRRGGBB form of the COLOUR
    // constants. QImage::pixel takes x before y while pixelAt takes row before column; at 5, 5 the
    // difference does not matter.
    auto shown = [&] { return static_cast<int>(canvas->grab().toImage().pixel(5, 5) & 0xFFFFFF); };
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_BLUE);
    ui::canvasDrawRect(p, MAIN_CANVAS, {0, 0, 20, 20}, ui::DrawMode::Fill);
    EXPECT_EQ(shown(), COLOUR_BLUE);
    ui::canvasStartBatch(p, MAIN_CANVAS);
    ui::canvasStartBatch(p, MAIN_CANVAS); // batches nest
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_RED);
    ui::canvasDrawRect(p, MAIN_CANVAS, {0, 0, 20, 20}, ui::DrawMode::Fill);
    ui::processSystemEvents();
    EXPECT_EQ(shown(), COLOUR_BLUE);
    // Reading through the test interface gives the picture from before the batch too, not the red
    // already drawn inside it.
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 5, 5), COLOUR_BLUE);
    // This ends the inner of the two batches, so the outer one still holds the red back.
    ui::canvasEndBatch(p, MAIN_CANVAS);
    EXPECT_EQ(shown(), COLOUR_BLUE);
    ui::canvasEndBatch(p, MAIN_CANVAS);
    EXPECT_EQ(shown(), COLOUR_RED);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 5, 5), COLOUR_RED);
}

// A canvas holds no picture until it is drawn on or read; until then its view shows the
// background, and the picture made later has the canvas's size and look of that moment.
TEST_F(CanvasTest, ACanvasNeverDrawnOnHoldsNoPicture)
{
    const int p = loadMain();
    ui::displayPanel(p);
    ui::processSystemEvents();
    // The control is looked up once and its image is watched through this pointer while attributes
    // and drawing change it.
    const ui::qt::Control *c = ui::qt::findControl(p, MAIN_CANVAS);
    EXPECT_TRUE(c->image.isNull());
    ui::setAttr(p, MAIN_CANVAS, ui::Attr::BackColour, COLOUR_GREEN);
    EXPECT_EQ(c->widget->grab().toImage().pixel(5, 5) & 0xFFFFFF, unsigned(COLOUR_GREEN));
    ui::setAttr(p, MAIN_CANVAS, ui::Attr::Width, 30);
    EXPECT_TRUE(c->image.isNull()); // a resize makes no picture either
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_BLUE);
    // The first drawing makes the picture. It takes the width of 30 and the green set above, so
    // pixels outside the blue rectangle read green.
    ASSERT_EQ(ui::canvasDrawRect(p, MAIN_CANVAS, {0, 0, 4, 4}, ui::DrawMode::Fill), 0);
    EXPECT_EQ(c->image.width(), 30);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 2, 2), COLOUR_BLUE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 8, 8), COLOUR_GREEN);
    // Columns run from 0 to 29 now, so column 30 is the first one outside.
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 8, 30), UIE_BAD_ARGUMENT);
    // Read before any drawing: the background, at the canvas's size.
    const int other = loadMain();
    // The read itself makes the picture, so a check that no picture exists has to come before any
    // pixelAt on that canvas.
    EXPECT_EQ(ui::testing::pixelAt(other, MAIN_CANVAS, 0, 0), COLOUR_WHITE);
    EXPECT_FALSE(ui::qt::findControl(other, MAIN_CANVAS)->image.isNull());
}

// A canvas reaching below its panel's foot holds only the rows the panel shows; a taller panel
// lets the next drawing reach further, and what was drawn stays.
TEST_F(CanvasTest, ACanvasHoldsWhatItsPanelShows)
{
    const int p = loadMain(); // the canvas: 100 high at 390
    const int width = ui::panelWidth(p);
    // The height comes before the width. With the canvas at 390, a panel 440 high shows 440 - 390
    // = 50 of its 100 rows.
    ASSERT_EQ(ui::setPanelSize(p, 440, width), 0);
    const ui::qt::Control *c = ui::qt::findControl(p, MAIN_CANVAS);
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_BLUE);
    // The rectangle asks for 90 rows, but only the 50 that are shown are kept.
    ui::canvasDrawRect(p, MAIN_CANVAS, {0, 0, 90, 10}, ui::DrawMode::Fill);
    EXPECT_EQ(c->image.size(), QSize(200, 50));
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 40, 5), COLOUR_BLUE);
    // Row 70 belongs to the canvas but not to the held picture, so it reads as background; row 100
    // is past the canvas itself and is an error.
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 70, 5), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 100, 5), UIE_BAD_ARGUMENT);
    EXPECT_EQ(c->widget->grab().toImage().pixel(5, 70) & 0xFFFFFF, unsigned(COLOUR_WHITE));

    // 600 is past the canvas's foot at 490, so the next drawing can make the picture the full 100
    // rows high.
    ASSERT_EQ(ui::setPanelSize(p, 600, width), 0);
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_RED);
    ui::canvasDrawRect(p, MAIN_CANVAS, {80, 0, 10, 10}, ui::DrawMode::Fill);
    EXPECT_EQ(c->image.size(), QSize(200, 100));
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 40, 5), COLOUR_BLUE);
    // Row 60 was inside the first blue rectangle but was cut off then. Growing the picture does
    // not bring it back, it only adds background.
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 60, 5), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 85, 5), COLOUR_RED);
    ASSERT_EQ(ui::setPanelSize(p, 440, width), 0);
    // A drawing made while the panel is short again must not cut the picture back to 50 rows, or
    // the red at row 85 would be lost.
    ui::canvasDrawRect(p, MAIN_CANVAS, {0, 20, 5, 5}, ui::DrawMode::Fill);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 85, 5), COLOUR_RED); // kept when shorter
}

TEST_F(CanvasTest, RectanglesAndLinesLandInTheImage)
{
    const int p = loadMain();
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 0, 0), COLOUR_WHITE);
    ui::canvasStartBatch(p, MAIN_CANVAS);
    ui::setFillColour(p, MAIN_CANVAS, COLOUR_BLUE);
    // Rectangles are {top, left, height, width}: this one fills rows 10 to 25 and columns 20 to
    // 32. The checks below read its last pixel (25, 32) and its neighbours one row and one column
    // further.
    EXPECT_EQ(ui::canvasDrawRect(p, MAIN_CANVAS, {10, 20, 16, 13}, ui::DrawMode::Fill), 0);
    ui::setPenColour(p, MAIN_CANVAS, COLOUR_RED);
    // A frame uses the pen colour, not the fill colour, and lies inside its rectangle: corners
    // (50, 50) and (59, 59) are red and the middle stays white.
    EXPECT_EQ(ui::canvasDrawRect(p, MAIN_CANVAS, {50, 50, 10, 10}, ui::DrawMode::Frame), 0);
    ui::setPenColour(p, MAIN_CANVAS, COLOUR_GREEN);
    // The ends are given as row, column, so this is a horizontal line along row 80, not a vertical
    // one.
    EXPECT_EQ(ui::canvasDrawLine(p, MAIN_CANVAS, 80, 0, 80, 199), 0);
    ui::canvasEndBatch(p, MAIN_CANVAS);

    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 10, 20), COLOUR_BLUE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 25, 32), COLOUR_BLUE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 26, 32), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 25, 33), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 50, 50), COLOUR_RED);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 59, 59), COLOUR_RED);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 55, 55), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 80, 100), COLOUR_GREEN);

    // The widget shows the image.
    ui::processSystemEvents();
    const std::string png = ::testing::TempDir() + "canvas.png";
    ASSERT_TRUE(ui::testing::grabPanel(p, png));
    QImage grabbed(QString::fromStdString(png));
    ASSERT_FALSE(grabbed.isNull());
    // Here x comes first: the canvas's left 220 plus the rectangle's left 20, then its top 390
    // plus 10. The extra 3 steps inside the blue area, away from its edge.
    EXPECT_EQ(grabbed.pixel(220 + 20 + 3, 390 + 10 + 3) & 0xFFFFFF,
              static_cast<unsigned>(COLOUR_BLUE));

    // Only rows 10 to 14 and columns 20 to 24 are cleared, so row 20 of the same rectangle stays
    // blue.
    EXPECT_EQ(ui::canvasClear(p, MAIN_CANVAS, {10, 20, 5, 5}), 0);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 12, 22), COLOUR_WHITE);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 20, 22), COLOUR_BLUE);
    // An empty rectangle stands for the whole canvas.
    EXPECT_EQ(ui::canvasClear(p, MAIN_CANVAS, {}), 0);
    EXPECT_EQ(countNot(p, MAIN_CANVAS, {0, 0, 100, 200}, COLOUR_WHITE), 0);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 100, 0), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::canvasDrawRect(p, MAIN_STRING, {0, 0, 1, 1}, ui::DrawMode::Fill), UIE_WRONG_KIND);
}

// A clear reaching past the canvas's edges clears what lies inside them and nothing else,
// in and out of a batch.
TEST_F(CanvasTest, AClearPastTheEdgesClearsWhatIsInside)
{
    const int p = loadMain();
    for (bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "in a batch" : "alone");
        // Each pass starts by painting the whole canvas red, which removes the white the earlier
        // pass left.
        ui::setFillColour(p, MAIN_CANVAS, COLOUR_RED);
        ASSERT_EQ(ui::canvasDrawRect(p, MAIN_CANVAS, {0, 0, 100, 200}, ui::DrawMode::Fill), 0);
        if (batch)
            ui::canvasStartBatch(p, MAIN_CANVAS);
        // Rows -5 to 14 and columns 190 to 219 are asked for; inside the canvas that leaves rows 0
        // to 14 and columns 190 to 199, the {0, 190, 15, 10} checked below.
        EXPECT_EQ(ui::canvasClear(p, MAIN_CANVAS, {-5, 190, 20, 30}), 0);
        // Rows 95 to 124 and columns -10 to 4 leave rows 95 to 99 and columns 0 to 4.
        EXPECT_EQ(ui::canvasClear(p, MAIN_CANVAS, {95, -10, 30, 15}), 0);
        if (batch)
            ui::canvasEndBatch(p, MAIN_CANVAS);
        EXPECT_EQ(countNot(p, MAIN_CANVAS, {0, 190, 15, 10}, COLOUR_WHITE), 0);
        EXPECT_EQ(countNot(p, MAIN_CANVAS, {95, 0, 5, 5}, COLOUR_WHITE), 0);
        EXPECT_EQ(countNot(p, MAIN_CANVAS, {0, 0, 95, 190}, COLOUR_RED), 0);
        // These two pixels lie just outside the cleared corners, one row below the first and one
        // column right of the second, so a clear that is one pixel too large shows up.
        EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 15, 195), COLOUR_RED);
        EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 97, 5), COLOUR_RED);
    }
}

TEST_F(CanvasTest, TextInNamedMetafonts)
{
    const int p = loadMain();
    EXPECT_TRUE(ui::fontExists("NIAppMetaFont"));
    EXPECT_FALSE(ui::fontExists("AA"));
    EXPECT_EQ(ui::createMetaFont("AAA", "NIAppMetaFont", 12, false), 0);
    EXPECT_EQ(ui::createMetaFont("AA", "NIAppMetaFont", 12, true), 0);
    // A metafont can be based on one created earlier, not only on the built-in one.
    EXPECT_EQ(ui::createMetaFont("AA1", "AA", 11, true), 0);
    EXPECT_EQ(ui::createMetaFont("", "NIAppMetaFont", 12, true), UIE_BAD_ARGUMENT);
    EXPECT_TRUE(ui::fontExists("AA1"));

    ui::setPenColour(p, MAIN_CANVAS, COLOUR_BLACK);
    EXPECT_EQ(ui::canvasDrawText(p, MAIN_CANVAS, "Ж", "AA", {0, 0, 16, 13}, ui::TextAlign::Centre),
              0);
    // The exact shape depends on the fonts of the machine, so only a minimum of ink is asked for.
    EXPECT_GT(countNot(p, MAIN_CANVAS, {0, 0, 16, 13}, COLOUR_WHITE), 10);
    EXPECT_EQ(countNot(p, MAIN_CANVAS, {20, 0, 16, 13}, COLOUR_WHITE), 0);
    EXPECT_EQ(
        ui::canvasDrawText(p, MAIN_CANVAS, "1", "NOFONT", {20, 0, 16, 13}, ui::TextAlign::Left),
        UIE_BAD_ARGUMENT);
    // Bold draws more ink than regular.
    ui::canvasDrawText(p, MAIN_CANVAS, "Ш", "AAA", {40, 0, 16, 13}, ui::TextAlign::Centre);
    // The same letter in a box of the same size, so the two counts differ only by the weight of
    // the font.
    ui::canvasDrawText(p, MAIN_CANVAS, "Ш", "AA", {40, 20, 16, 13}, ui::TextAlign::Centre);
    EXPECT_GT(countNot(p, MAIN_CANVAS, {40, 20, 16, 13}, COLOUR_WHITE),
              countNot(p, MAIN_CANVAS, {40, 0, 16, 13}, COLOUR_WHITE));
}

TEST_F(CanvasTest, PicturesAndBitmaps)
{
    const int p = loadMain();
    const int images = ui::loadPanel(0, uir, PANEL_IMAGES);
    // The bitmap is a handle of its own, taken from a panel that is loaded but not displayed here,
    // and it is given back with discardBitmap.
    const int bitmap = ui::getCtrlBitmap(images, IMAGES_PICTURE);
    ASSERT_GT(bitmap, 0);
    EXPECT_EQ(ui::bitmapWidth(bitmap), 4);
    EXPECT_EQ(ui::bitmapHeight(bitmap), 4);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_PICTURE, 1, 1), COLOUR_RED);
    // The 4 by 4 bitmap is stretched to the 8 by 8 box: (37, 47) is the box's last pixel and row
    // 38 is already outside.
    EXPECT_EQ(ui::canvasDrawBitmap(p, MAIN_CANVAS, bitmap, {30, 40, 8, 8}), 0);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 37, 47), COLOUR_RED);
    EXPECT_EQ(ui::testing::pixelAt(p, MAIN_CANVAS, 38, 47), COLOUR_WHITE);
    EXPECT_EQ(ui::getCtrlBitmap(images, IMAGES_RING), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::discardBitmap(bitmap), 0);
    // A discarded handle is dead: neither a second discard nor a drawing accepts it.
    EXPECT_EQ(ui::discardBitmap(bitmap), UIE_BAD_ARGUMENT);
    EXPECT_EQ(ui::canvasDrawBitmap(p, MAIN_CANVAS, bitmap, {0, 0, 4, 4}), UIE_BAD_ARGUMENT);
}

TEST_F(CanvasTest, ScreenshotOfATestPanelWithCyrillicText)
{
    const int p = loadMain();
    ui::createMetaFont("AA", "NIAppMetaFont", 12, true);
    ui::setText(p, MAIN_MESSAGE, "Управляющая панель инструмента КРЮ");
    ui::insertItem(p, MAIN_LIST, -1, colourLine(COLOUR_RED, "Ошибка: нет связи"), 9);
    ui::insertTreeItem(p, MAIN_TREE, ui::TreeRelation::Child, -1, ui::TreePosition::Last,
                       "ОК отключен", "", 0);
    ui::setPenColour(p, MAIN_CANVAS, COLOUR_BLACK);
    ui::canvasDrawText(p, MAIN_CANVAS, "Регистрация", "AA", {10, 10, 20, 180}, ui::TextAlign::Left);
    ui::setInt(p, MAIN_LAMP, 1);
    ui::loadMenuBar(p, uir, MENUBAR_MAIN);
    ui::processSystemEvents();

    std::filesystem::create_directories(KRU_SCREENSHOT_DIR);
    const std::string png = KRU_SCREENSHOT_DIR "/toolkit_test_panel.png";
    // A picture left by an earlier run would otherwise satisfy the existence check below.
    std::filesystem::remove(png);
    ASSERT_TRUE(ui::testing::grabPanel(p, png));
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 5000u);
    QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 640);
    EXPECT_GE(image.height(), 520);
    // Many colours: controls, text and the drawings are there, not an empty window.
    std::set<QRgb> colours;
    // Every second pixel in both directions is enough to count colours and costs a quarter of the
    // reads.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20u);
}

} // namespace
} // namespace kru_test
