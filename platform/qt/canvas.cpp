// Canvases (drawing into an off-screen image that the widget shows), metafonts, bitmaps and
// pictures.
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include "platform/qt/toolkit_state.h"

namespace ui::qt {

// During a batch the widget keeps painting the copy taken at its start, so a repaint in the middle
// does not show a half-finished drawing.
const QImage &canvasShown(const Control &c)
{
    return c.batchDepth > 0 ? c.shownImage : c.image;
}

namespace {

// findFont answers to this name with applicationFont() unless a metafont of the same name has been
// created.
constexpr const char *applicationFontName = "NIAppMetaFont";

// Keeps the control's numbers instead of a pointer and looks it up at each paint, so a paint that
// arrives after the control is gone draws nothing.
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
        painter.drawImage(0, 0, canvasShown(*c));
    }

private:
    int panel_, id_;
};

// A canvas with the transparent background shows the controls under it where nothing is
// drawn (a character grid over a table of cell colours).
bool transparentCanvas(const Control &c)
{
    return c.backColour == COLOUR_TRANSPARENT;
}

// A negative colour other than COLOUR_TRANSPARENT falls back to white.
QColor canvasBack(const Control &c)
{
    if (transparentCanvas(c))
        return Qt::transparent;
    return toQColor(c.backColour >= 0 ? c.backColour : COLOUR_WHITE);
}

// An alpha channel is kept for transparent canvases alone; the plain RGB32 format of the others is
// what lets canvasFillRects write pixels directly.
QImage::Format canvasFormat(const Control &c)
{
    return transparentCanvas(c) ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// The entry check of the canvas functions here: a non-zero result is the error code to hand on,
// and *out may be used only after 0.
int canvasOf(int panel, int control, Control **out)
{
    return lookUpControl(panel, control, CtrlKind::Canvas, out);
}

// Shows the drawing of the area (null: the whole canvas) now, or at the end of an open
// batch. Only the area is repainted, so that a small change costs a small repaint.
void drawn(Control &c, QRect area = QRect())
{
    if (area.isNull())
        area = c.image.rect();
    if (c.batchDepth > 0) {
        // The areas of a batch grow into one bounding rectangle: 10 by 10 pixels at (0, 0) and
        // again at (90, 90) give a single repaint of 100 by 100.
        c.batchDirty |= area;
        return;
    }
    if (c.widget)
        c.widget->update(area);
}

QRect toQRect(const Rect &r)
{
    return QRect(r.left, r.top, r.width, r.height);
}

} // namespace

QWidget *buildCanvas(Control &c, QWidget *parent)
{
    auto *canvas = new CanvasWidget(c.panel, c.id, parent);
    // An opaque canvas promises Qt to paint all its pixels, which saves erasing the background. A
    // transparent one must not promise that, or what lies under it would not be painted first.
    canvas->setAttribute(Qt::WA_OpaquePaintEvent, !transparentCanvas(c));
    // Dropped first, so that resizeCanvasImage starts from the plain background instead of copying
    // an earlier drawing.
    c.image = QImage();
    resizeCanvasImage(c);
    return canvas;
}

// Fits the image to the control's size and background kind. The old drawing stays at the top left:
// a larger canvas gains background, a smaller one is cropped. When size and format already match,
// nothing is done, so placeControl and canvasClear can call it each time.
void resizeCanvasImage(Control &c)
{
    // At least one pixel each way, since an image of zero width or height is null and cannot be
    // painted on.
    const QSize size(std::max(1, c.width), std::max(1, c.height));
    if (c.image.size() == size && c.image.format() == canvasFormat(c))
        return;
    if (c.widget)
        c.widget->setAttribute(Qt::WA_OpaquePaintEvent, !transparentCanvas(c));
    QImage image(size, canvasFormat(c));
    image.fill(canvasBack(c));
    if (!c.image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, c.image);
    }
    c.image = image;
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

// The base may be a metafont, whose font is copied, or else it is taken as a font family. Because
// of the copy, redefining the base later does not change this font. An existing metafont of the
// same name is replaced.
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
    return 0;
}

bool fontExists(const std::string &name)
{
    return findFont(name) != nullptr;
}

// Batches nest: after two starts the first canvasEndBatch merely lowers the depth to 1, and the
// second shows the drawing.
int canvasStartBatch(int panel, int control)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (c->batchDepth++ == 0)
        c->shownImage = c->image; // shared until the first drawing of the batch
    return 0;
}

int canvasEndBatch(int panel, int control)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    // An end without a start is ignored and returns 0, so the depth cannot become negative.
    if (c->batchDepth > 0 && --c->batchDepth == 0) {
        c->shownImage = QImage();
        if (c->widget && !c->batchDirty.isEmpty())
            c->widget->update(c->batchDirty);
        c->batchDirty = QRect();
    }
    return 0;
}

// A width of 0 or less means the whole canvas, which setCtrlBitmap relies on when it removes a
// picture.
int canvasClear(int panel, int control, Rect area)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    resizeCanvasImage(*c); // the background may have changed to or from transparent
    QPainter painter(&c->image);
    const QRect r = area.width <= 0 ? c->image.rect() : toQRect(area);
    // Replaces the pixels, alpha included. With the default mode a transparent fill would leave
    // the old drawing in place.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(r, canvasBack(*c));
    painter.end();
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

// The fill goes first and the frame over it, so the frame stays whole when the mode asks for both.
// A zero size draws nothing; a negative one is an error.
int canvasDrawRect(int panel, int control, Rect rect, DrawMode mode)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    if (rect.width < 0 || rect.height < 0)
        return UIE_BAD_ARGUMENT;
    QPainter painter(&c->image);
    const QRect r = toQRect(rect);
    if (mode != DrawMode::Frame)
        painter.fillRect(r, toQColor(c->fillColour));
    if (mode != DrawMode::Fill && rect.width > 0 && rect.height > 0) {
        QPen pen(toQColor(c->penColour));
        pen.setWidth(c->penWidth);
        // Keeps the corners of a wide frame square; Qt's default join would cut them off.
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // Qt draws an outline one pixel beyond the given width and height, hence the shrinking: a
        // 10 by 10 frame at 0 covers pixels 0 to 9 with a one-pixel pen.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter.end();
    // A wide pen is centred on the outline and spills over it, so the repaint area is widened by
    // the pen width.
    drawn(*c, r.adjusted(-c->penWidth, -c->penWidth, c->penWidth, c->penWidth));
    return 0;
}

// Takes y before x, while Qt wants x first.
int canvasDrawLine(int panel, int control, int y1, int x1, int y2, int x2)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    QPainter painter(&c->image);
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
    // A plain family name is not enough here, unlike in createMetaFont: the font must be a
    // metafont or the application font.
    const QFont *f = findFont(font);
    if (!f)
        return UIE_BAD_ARGUMENT;
    QPainter painter(&c->image);
    painter.setFont(*f);
    painter.setPen(toQColor(c->penColour));
    int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    flags |= align == TextAlign::Left    ? Qt::AlignLeft
             : align == TextAlign::Right ? Qt::AlignRight
                                         : Qt::AlignHCenter;
    QRect r = toQRect(rect);
    // Without a size the text gets the room up to the right edge and one line of height: at left
    // 30 on a canvas 200 wide, 170 pixels. Right-aligned text then ends at the canvas edge.
    if (rect.width <= 0 || rect.height <= 0)
        r = QRect(rect.left, rect.top, c->image.width() - rect.left, QFontMetrics(*f).height());
    painter.drawText(r, flags, qs(text));
    painter.end();
    drawn(*c, r);
    return 0;
}

// Without a destination size the bitmap keeps its own size; otherwise it is stretched to fill the
// rectangle.
int canvasDrawBitmap(int panel, int control, int bitmap, Rect destination)
{
    Control *c;
    if (int rc = canvasOf(panel, control, &c))
        return rc;
    const QPixmap *pixmap = findBitmap(bitmap);
    if (!pixmap)
        return UIE_BAD_ARGUMENT;
    QPainter painter(&c->image);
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
    // Each rectangle is cut to the image first, because the direct writing below has no clipping
    // of its own and would run outside the pixel memory.
    const QRect bounds = c->image.rect();
    QRect dirty;
    if (c->image.format() == QImage::Format_RGB32) {
        // Straight into the pixels: a plot fills thousands of one-pixel runs.
        const QRgb colour = qRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        for (const Rect &rect : rects) {
            const QRect r = toQRect(rect).intersected(bounds);
            if (r.isEmpty())
                continue;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                // scanLine() detaches the image from the copy shown during a batch, so these
                // writes do not reach the picture on the screen.
                auto *line = reinterpret_cast<QRgb *>(c->image.scanLine(y));
                // QRect::right() is the last column inside, and std::fill wants the one after it:
                // left 5 and width 3 write columns 5, 6 and 7.
                std::fill(line + r.left(), line + r.right() + 1, colour);
            }
            dirty |= r;
        }
    } else {
        QPainter painter(&c->image);
        for (const Rect &rect : rects) {
            const QRect r = toQRect(rect).intersected(bounds);
            painter.fillRect(r, toQColor(rgb));
            dirty |= r;
        }
    }
    // When no rectangle touched the canvas, drawn must not be called: it would take the null area
    // for the whole canvas.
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
    // A canvas gives its current drawing, including the part of an open batch that is not on the
    // screen yet.
    if (c->kind == CtrlKind::Canvas)
        pixmap = QPixmap::fromImage(c->image);
    else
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
    // Bitmap 0 stands for no picture: it clears a canvas and empties the other kinds.
    const QPixmap *pixmap = bitmap == 0 ? nullptr : findBitmap(bitmap);
    if (bitmap != 0 && !pixmap)
        return UIE_BAD_ARGUMENT;
    switch (c->kind) {
    case CtrlKind::Canvas: {
        if (!pixmap)
            return canvasClear(panel, control, Rect{});
        // Laid over the present drawing at its own size; the canvas around it is not cleared.
        QPainter painter(&c->image);
        painter.drawPixmap(0, 0, *pixmap);
        painter.end();
        drawn(*c);
        return 0;
    }
    case CtrlKind::Picture:
    case CtrlKind::CommandButton:
    case CtrlKind::ToggleButton:
        // The control holds its own QPixmap, so the bitmap may be discarded afterwards.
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
