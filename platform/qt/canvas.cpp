// Canvases (drawing into an off-screen image that the widget shows), metafonts, bitmaps and
// pictures.
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// During a batch the widget keeps painting the copy taken at its start, so a repaint in the middle
// does not show a half-finished drawing.
const QImage &canvasShown(const Control &c)
{
    return c.batchDepth > 0 ? c.shownImage : c.image;
}

QColor canvasBackground(const Control &c)
{
    if (c.backColour == COLOUR_TRANSPARENT)
        return Qt::transparent;
    return toQColor(c.backColour >= 0 ? c.backColour : COLOUR_WHITE);
}

namespace {

// findFont answers to this name with applicationFont() unless a metafont of the same name has been
// created.
constexpr const char *applicationFontName = "NIAppMetaFont";

// A canvas with the transparent background shows the controls under it where nothing is
// drawn (a character grid over a table of cell colours).
bool transparentCanvas(const Control &c)
{
    return c.backColour == COLOUR_TRANSPARENT;
}

// An alpha channel is kept for transparent canvases alone; the plain RGB32 format of the others is
// what lets canvasFillRects write pixels directly.
QImage::Format canvasFormat(const Control &c)
{
    return transparentCanvas(c) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

class CanvasWidget : public QWidget {
public:
    CanvasWidget(int panel, int id, QWidget *parent) : QWidget(parent), panel_(panel), id_(id) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        Control *c = findControl(panel_, id_);
        if (!c)
            return;
        QPainter painter(this);
        // Where the picture does not reach (never drawn on, or below a panel's foot), the
        // background.
        const QImage &shown = canvasShown(*c);
        painter.drawImage(0, 0, shown);
        if (!transparentCanvas(*c))
            painter.fillRect(QRect(0, shown.height(), width(), height()), canvasBackground(*c));
    }

private:
    int panel_, id_;
};

int canvasOf(int panel, int control, Control **out)
{
    if (int rc = lookUpControl(panel, control, CtrlKind::Canvas, out))
        return rc;
    ensureCanvasImage(**out);
    return 0;
}

// Shows the drawing of the area (null: the whole canvas) now, or at the end of an open
// batch. Only the area is repainted, so that a small change costs a small repaint.
void drawn(Control &c, QRect area = QRect())
{
    if (area.isNull())
        area = c.image.rect();
    if (c.batchDepth > 0) {
        c.batchDirty |= area;
        return;
    }
    c.spareBehind |= area;
    if (c.widget)
        c.widget->update(area);
}

// The image drawing goes into. In a batch the picture from before it stays in shownImage for
// the view, and the drawing goes into the spare buffer, which at the first drawing takes the
// picture where it differs from it (what the drawings since it was the picture changed),
// unless that drawing covers all of it (a redraw's clear): a redraw copies nothing, a small
// change copies only the area of the change before it.
QImage &drawTarget(Control &c, QRect covers = QRect())
{
    if (!c.batchCopyPending)
        return c.image;
    c.batchCopyPending = false;
    const QRect behind = c.spareBehind.intersected(c.image.rect());
    c.spareBehind = QRect();
    if (behind.isEmpty() || covers.contains(behind))
        return c.image;
    const size_t bytes = static_cast<size_t>(behind.width()) * 4; // 32-bit pixels
    for (int y = behind.top(); y <= behind.bottom(); ++y)
        std::memcpy(c.image.scanLine(y) + behind.left() * 4,
                    c.shownImage.constScanLine(y) + behind.left() * 4, bytes);
    return c.image;
}

// Sets every pixel of the area (clipped to the image) of a 32-bit image to one value.
void fillPixels(QImage &image, QRect area, QRgb pixel)
{
    area &= image.rect();
    if (area.isEmpty())
        return;
    // The first line pixel by pixel, the others as copies of it.
    const std::size_t bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
    auto *first = reinterpret_cast<QRgb *>(image.scanLine(area.top())) + area.left();
    std::fill(first, first + area.width(), pixel);
    for (int y = area.top() + 1; y <= area.bottom(); ++y)
        std::memcpy(reinterpret_cast<QRgb *>(image.scanLine(y)) + area.left(), first, bytes);
}

QRect toQRect(const Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

// Short texts in a cell (a bit grid's "0" and "1") are shaped once per font, colour, cell
// size and alignment, then copied: shaping the same glyph thousands of times per redraw is
// most of a grid's cost.
struct GlyphKey {
    std::string font;
    QString text;
    int colour, width, height, flags;
    bool operator<(const GlyphKey &o) const
    {
        return std::tie(font, text, colour, width, height, flags) <
               std::tie(o.font, o.text, o.colour, o.width, o.height, o.flags);
    }
};

constexpr int GLYPH_TEXT_MAX = 4;
constexpr std::size_t GLYPH_CACHE_MAX = 512;

std::map<GlyphKey, QImage> &glyphCache()
{
    static std::map<GlyphKey, QImage> cache;
    return cache;
}

const QImage &glyph(const GlyphKey &key, const QFont &font)
{
    std::map<GlyphKey, QImage> &cache = glyphCache();
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    if (cache.size() >= GLYPH_CACHE_MAX)
        cache.clear();
    QImage image(key.width, key.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(toQColor(key.colour));
    painter.drawText(image.rect(), key.flags, key.text);
    painter.end();
    return cache.emplace(key, std::move(image)).first->second;
}

// Lays a pre-shaped glyph over the image at its place ("source over"), clipped to it.
void blendGlyph(QImage &target, QPoint at, const QImage &glyph)
{
    const QRect area = QRect(at, glyph.size()) & target.rect();
    if (area.isEmpty())
        return;
    const bool opaque = target.format() == QImage::Format_RGB32;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(glyph.constScanLine(y - at.y()));
        auto *dst = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb s = src[x - at.x()];
            const int alpha = qAlpha(s);
            if (alpha == 0)
                continue;
            const QRgb d = dst[x];
            const int keep = 255 - alpha;
            const auto mix = [keep](int sc, int dc) { return sc + (dc * keep + 127) / 255; };
            dst[x] = qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)),
                           mix(qBlue(s), qBlue(d)), opaque ? 255 : mix(alpha, qAlpha(d)));
        }
    }
}

// The size of a canvas's picture: the canvas's, but no taller than the rows of it above its
// panel's foot (a grid's canvas holds every row a full-height panel shows; a shorter panel
// shows fewer). It grows with the panel at the next drawing, keeping what was drawn, and
// never shrinks but with the canvas: the owner draws the rows a taller panel exposes.
QSize pictureSize(const Control &c)
{
    const QSize whole(std::max(1, c.width), std::max(1, c.height));
    int height = whole.height();
    if (c.widget && c.widget->parentWidget())
        height = std::max(1, c.widget->parentWidget()->height() - c.top);
    return QSize(whole.width(),
                 std::clamp(height, std::min(c.image.height(), whole.height()), whole.height()));
}

// Makes the canvas's picture of its size and look, keeping what was drawn on it.
void fitCanvasImage(Control &c)
{
    const QSize size = pictureSize(c);
    if (c.image.size() == size && c.image.format() == canvasFormat(c))
        return;
    drawTarget(c); // the picture an open batch draws on
    if (c.widget)
        c.widget->setAttribute(Qt::WA_OpaquePaintEvent, !transparentCanvas(c));
    QImage image(size, canvasFormat(c));
    image.fill(canvasBackground(c));
    if (!c.image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, c.image);
    }
    c.image = image;
}

} // namespace

QWidget *buildCanvas(Control &c, QWidget *parent)
{
    auto *canvas = new CanvasWidget(c.panel, c.id, parent);
    canvas->setAttribute(Qt::WA_OpaquePaintEvent, !transparentCanvas(c));
    c.image = QImage(); // allocated at the first drawing
    return canvas;
}

void ensureCanvasImage(Control &c)
{
    fitCanvasImage(c);
}

void resizeCanvasImage(Control &c)
{
    if (!c.image.isNull()) // else it is made at the size and look of its first drawing
        fitCanvasImage(c);
}

// Null for an unknown name. The pointer leads into the font table or to a static font that the
// next call may overwrite, so use or copy it at once, as the callers here do.
const QFont *findFont(const std::string &name)
{
    auto it = rt().fonts.find(name);
    if (it != rt().fonts.end())
        return &it->second.font;
    if (name == applicationFontName) {
        static QFont base;
        base = applicationFont();
        return &base;
    }
    return nullptr;
}

} // namespace ui::qt

namespace ui {

using namespace ui::qt;

int createMetaFont(const std::string &name, const std::string &baseFont, int pointSize, bool bold,
                   bool italic, bool underline, bool strikeout)
{
    if (name.empty() || pointSize <= 0)
        return UIE_BAD_ARGUMENT;
    QFont font;
    if (const QFont *base = findFont(baseFont))
        font = *base;
    else
        font = QFont(qs(baseFont));
    font.setPointSize(pointSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeout);
    rt().fonts[name] = MetaFont{font};
    glyphCache().clear(); // glyphs shaped in the font's former look
    return 0;
}

bool fontExists(const std::string &name)
{
    return findFont(name) != nullptr;
}

int canvasStartBatch(int panel, int control)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (c->batchDepth++ == 0) {
        c->shownImage = std::move(c->image);
        const QImage &shown = c->shownImage;
        QImage &spare = c->spareImage;
        if (spare.size() == shown.size() && spare.format() == shown.format() &&
            spare.isDetached()) {
            c->image = std::move(spare);
        } else {
            c->image = QImage(shown.size(), shown.format());
            c->spareBehind = c->image.rect();
        }
        c->batchCopyPending = true;
    }
    return 0;
}

int canvasEndBatch(int panel, int control)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (c->batchDepth > 0 && --c->batchDepth == 0) {
        if (c->batchCopyPending) {
            // Nothing was drawn: the picture is the one shown.
            c->batchCopyPending = false;
            std::swap(c->image, c->shownImage);
        } else {
            // The spare buffer is the picture from before the batch.
            c->spareBehind = c->batchDirty;
        }
        c->spareImage = std::move(c->shownImage);
        c->shownImage = QImage();
        if (c->widget && !c->batchDirty.isEmpty())
            c->widget->update(c->batchDirty);
        c->batchDirty = QRect();
    }
    return 0;
}

int canvasClear(int panel, int control, Rect area)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    resizeCanvasImage(*c); // the background may have changed to or from transparent
    const QRect r = area.width <= 0 ? c->image.rect() : toQRect(area);
    // The background's pixel straight into the lines: a painter's fill takes many times as
    // long for the same bytes, and a grid's redraw clears its whole canvas.
    fillPixels(drawTarget(*c, r), r, qPremultiply(canvasBackground(*c).rgba()));
    drawn(*c, r);
    return 0;
}

// Applies to lines, frames and text drawn from now on; what is already in the image keeps its
// colour.
int setPenColour(int panel, int control, int rgb)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    c->penColour = rgb;
    return 0;
}

// Used by canvasDrawRect; canvasFillRects takes its colour as an argument.
int setFillColour(int panel, int control, int rgb)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    c->fillColour = rgb;
    return 0;
}

// A width of 0 is refused too, as Qt would take it for a hairline pen.
int setPenWidth(int panel, int control, int width)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (width < 1)
        return UIE_BAD_ARGUMENT;
    c->penWidth = width;
    return 0;
}

int canvasDrawRect(int panel, int control, Rect rect, DrawMode mode)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (rect.width < 0 || rect.height < 0)
        return UIE_BAD_ARGUMENT;
    QPainter painter(&drawTarget(*c));
    const QRect r = toQRect(rect);
    if (mode != DrawMode::Frame)
        painter.fillRect(r, toQColor(c->fillColour));
    if (mode != DrawMode::Fill && rect.width > 0 && rect.height > 0) {
        QPen pen(toQColor(c->penColour));
        pen.setWidth(c->penWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter.end();
    drawn(*c, r.adjusted(-c->penWidth, -c->penWidth, c->penWidth, c->penWidth));
    return 0;
}

int canvasDrawLine(int panel, int control, int y1, int x1, int y2, int x2)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    QPainter painter(&drawTarget(*c));
    QPen pen(toQColor(c->penColour));
    pen.setWidth(c->penWidth);
    painter.setPen(pen);
    painter.drawLine(x1, y1, x2, y2);
    painter.end();
    drawn(*c);
    return 0;
}

int canvasDrawText(int panel, int control, const std::string &text, const std::string &font,
                   Rect rect, TextAlign align)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    const QFont *f = findFont(font);
    if (!f)
        return UIE_BAD_ARGUMENT;
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= align == TextAlign::Left    ? Qt::AlignLeft
             : align == TextAlign::Right ? Qt::AlignRight
                                         : Qt::AlignHCenter;
    const bool cell = rect.width > 0 && rect.height > 0;
    QRect r = toQRect(rect);
    if (!cell)
        r = QRect(rect.left, rect.top, c->image.width() - rect.left, QFontMetrics(*f).height());
    const QString shown = qs(text);
    if (cell && shown.size() <= GLYPH_TEXT_MAX) {
        blendGlyph(drawTarget(*c), r.topLeft(),
                   glyph(GlyphKey{font, shown, c->penColour, r.width(), r.height(), flags}, *f));
    } else {
        QPainter painter(&drawTarget(*c));
        painter.setFont(*f);
        painter.setPen(toQColor(c->penColour));
        painter.drawText(r, flags, shown);
        painter.end();
    }
    drawn(*c, r);
    return 0;
}

int canvasDrawBitmap(int panel, int control, int bitmap, Rect destination)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    const QPixmap *pixmap = findBitmap(bitmap);
    if (!pixmap)
        return UIE_BAD_ARGUMENT;
    QPainter painter(&drawTarget(*c));
    if (destination.width <= 0 || destination.height <= 0)
        painter.drawPixmap(destination.left, destination.top, *pixmap);
    else
        painter.drawPixmap(toQRect(destination), *pixmap);
    painter.end();
    drawn(*c);
    return 0;
}

int canvasFillRects(int panel, int control, const std::vector<Rect> &rects, int rgb)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    const QRect bounds = c->image.rect();
    QRect dirty;
    if (c->image.format() == QImage::Format_RGB32) {
        // Straight into the pixels: a plot fills thousands of one-pixel runs.
        QImage &target = drawTarget(*c);
        const QRgb colour = qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        for (const Rect &rect : rects) {
            const QRect r = toQRect(rect).intersected(bounds);
            fillPixels(target, r, colour);
            dirty |= r;
        }
    } else {
        QPainter painter(&drawTarget(*c));
        for (const Rect &rect : rects) {
            const QRect r = toQRect(rect).intersected(bounds);
            painter.fillRect(r, toQColor(rgb));
            dirty |= r;
        }
    }
    if (!dirty.isEmpty())
        drawn(*c, dirty);
    return 0;
}

// ---- pictures and bitmaps -------------------------------------------------------------

int getCtrlBitmap(int panel, int control)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    QPixmap pixmap;
    if (c->kind == CtrlKind::Canvas) {
        ensureCanvasImage(*c);
        pixmap = QPixmap::fromImage(drawTarget(*c));
    } else
        pixmap = c->pixmap;
    if (pixmap.isNull())
        return UIE_BAD_ARGUMENT; // the control has no picture
    return storeBitmap(pixmap);
}

int setCtrlBitmap(int panel, int control, int bitmap)
{
    Control *c;
    if (int rc = lookUpControl(panel, control, &c))
        return rc;
    const QPixmap *pixmap = bitmap == 0 ? nullptr : findBitmap(bitmap);
    if (bitmap != 0 && !pixmap)
        return UIE_BAD_ARGUMENT;
    switch (c->kind) {
    case CtrlKind::Canvas: {
        if (!pixmap)
            return canvasClear(panel, control, Rect{});
        ensureCanvasImage(*c);
        QPainter painter(&drawTarget(*c));
        painter.drawPixmap(0, 0, *pixmap);
        painter.end();
        drawn(*c);
        return 0;
    }
    case CtrlKind::Picture:
    case CtrlKind::CommandButton:
    case CtrlKind::ToggleButton:
        c->pixmap = pixmap ? *pixmap : QPixmap();
        if (auto *button = qobject_cast<QAbstractButton *>(c->widget.data())) {
            button->setIcon(QIcon(c->pixmap));
            button->setIconSize(c->pixmap.size());
        }
        showValue(*c);
        return 0;
    default:
        return UIE_WRONG_KIND;
    }
}

int bitmapWidth(int bitmap)
{
    const QPixmap *pixmap = findBitmap(bitmap);
    return pixmap ? pixmap->width() : UIE_BAD_ARGUMENT;
}

int bitmapHeight(int bitmap)
{
    const QPixmap *pixmap = findBitmap(bitmap);
    return pixmap ? pixmap->height() : UIE_BAD_ARGUMENT;
}

// Discarding the same number twice gives UIE_BAD_ARGUMENT the second time.
int discardBitmap(int bitmap)
{
    return rt().bitmaps.erase(bitmap) ? 0 : UIE_BAD_ARGUMENT;
}

} // namespace ui
