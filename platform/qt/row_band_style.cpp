#include "platform/qt/row_band_style.h"

#include "platform/qt/deferred_icons.h"

#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComplex>

#include <algorithm>
#include <cmath>

namespace ui::qt {

namespace {

// Device rows a band covers: below the raster engine's 96, from which it shares a fill out.
constexpr int BAND_DEVICE_ROWS = 64;

class RowBandStyle : public QProxyStyle {
public:
    explicit RowBandStyle(QStyle *base) : QProxyStyle(base) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        if (deferredIcon(which))
            return deferredStandardIcon(baseStyle(), which, option, widget);
        return QProxyStyle::standardIcon(which, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const QTransform &device = painter->deviceTransform();
        const double scale = std::max(std::abs(device.m22()), 1.0);
        const int rows = std::max(1, static_cast<int>(BAND_DEVICE_ROWS / scale));
        const QRect area = option->rect;
        if (control != CC_ScrollBar || area.height() <= rows ||
            device.type() > QTransform::TxScale) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Each band is drawn whole into an image of its rows, then copied in place. The bands
        // share one image, which keeps its paint engine from one band to the next.
        const double ratio = std::max(std::abs(device.m11()), std::abs(device.m22()));
        QImage band(QSize(area.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
        band.setDevicePixelRatio(ratio);
        for (int top = area.top(); top <= area.bottom(); top += rows) {
            band.fill(Qt::transparent);
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.translate(-area.left(), -top);
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
            bandPainter.end();
            painter->drawImage(QPoint(area.left(), top), band);
        }
    }
};

} // namespace

QStyle *rowBandStyle(QStyle *base)
{
    return new RowBandStyle(base);
}

} // namespace ui::qt
