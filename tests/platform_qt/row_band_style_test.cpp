// The application's style draws tall scroll bars band by band: the same pixels as the style it
// wraps, filled on the painting thread (no pool thread woken by a repaint).
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/row_band_style.h"
#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using RowBandStyleTest = Toolkit;

// The scroll bar as the style draws it into an image of that device pixel ratio.
QImage drawn(QStyle &style, Qt::Orientation orientation, QSize size, int value, double ratio)
{
    QScrollBar bar(orientation);
    bar.setStyle(&style);
    bar.setRange(0, 1000);
    bar.setPageStep(40);
    bar.setValue(value);
    bar.resize(size);
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    bar.render(&painter);
    return image;
}

// The waits other threads than this one have ended so far (their voluntary context switches):
// a pool's worker that takes a piece of a fill adds to them, whether it is new or not.
long otherThreadsWakeUps()
{
    long total = 0;
    const std::string self = std::to_string(gettid());
    for (const auto &task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self)
            continue;
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                total += std::stol(line.substr(line.find(':') + 1));
    }
    return total;
}

TEST_F(RowBandStyleTest, TheApplicationsStyleDrawsScrollBarsAsTheStyleItWraps)
{
    const auto *applicationStyle = dynamic_cast<QProxyStyle *>(QApplication::style());
    ASSERT_NE(applicationStyle, nullptr);
    EXPECT_EQ(applicationStyle->baseStyle()->name(), "fusion"); // the platform's own
    std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
    std::unique_ptr<QStyle> banded(ui::qt::rowBandStyle(QStyleFactory::create("Fusion")));
    struct Case {
        Qt::Orientation orientation;
        QSize size;
        int value;
        double ratio;
    };
    const Case cases[] = {
        {Qt::Vertical, {16, 600}, 0, 1},     {Qt::Vertical, {16, 600}, 517, 1},
        {Qt::Vertical, {16, 97}, 1000, 1},   {Qt::Vertical, {16, 333}, 250, 2},
        {Qt::Vertical, {16, 250}, 999, 1.5}, {Qt::Horizontal, {700, 16}, 300, 1},
        {Qt::Horizontal, {300, 120}, 40, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " value "
                                        << c.value << " ratio " << c.ratio);
        EXPECT_EQ(drawn(*banded, c.orientation, c.size, c.value, c.ratio),
                  drawn(*base, c.orientation, c.size, c.value, c.ratio));
    }
}

TEST_F(RowBandStyleTest, ATallScrollBarIsFilledOnThePaintingThread)
{
    std::unique_ptr<QStyle> banded(ui::qt::rowBandStyle(QStyleFactory::create("Fusion")));
    const long before = otherThreadsWakeUps();
    for (int value : {0, 300, 900})
        drawn(*banded, Qt::Vertical, {16, 800}, value, 1);
    EXPECT_EQ(otherThreadsWakeUps(), before);
    // The style it wraps, drawn the same way, shares the fills out to Qt's pool.
    std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
    for (int value : {0, 300, 900})
        drawn(*base, Qt::Vertical, {16, 800}, value, 1);
    if (otherThreadsWakeUps() == before)
        GTEST_SKIP() << "this Qt fills tall areas on the painting thread by itself";
}

} // namespace
} // namespace kru_test
