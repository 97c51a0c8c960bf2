/*
 * Keeps a style's standard icon as a request (style, pixmap, layout direction) inside a
 * QIconEngine until Qt needs the icon itself. The engine's overrides, apart from clone, go through
 * icon(), which asks the style once and keeps the answer for later calls. deferredStandardIcon
 * copies the direction out at once, so neither the option nor the widget has to outlive the call.
 */
#include "platform/qt/deferred_icons.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace ui::qt {

namespace {

// A standard icon of a style, asked of the style when it is first used.
class DeferredIcon final : public QIconEngine {
public:
    DeferredIcon(QStyle *style, QStyle::StandardPixmap which,
                 std::optional<Qt::LayoutDirection> direction)
        : style_(style), which_(which), direction_(direction)
    {
    }
    // A copy takes along an icon already fetched; a copy made before that asks the style for
    // itself.
    QIconEngine *clone() const override { return new DeferredIcon(*this); }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, 1.0, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asking for the name or for isNull fetches the icon too, just as drawing it does.
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }

private:
    const QIcon &icon()
    {
        if (!icon_) {
            // The QPointer turns null when the style is destroyed; the application's current style
            // then answers instead.
            QStyle *style = style_ ? style_.data() : QApplication::style();
            QStyleOption option;
            if (direction_)
                option.direction = *direction_;
            // Without a known direction the style gets no option, rather than one with a default
            // direction.
            icon_ = style->standardIcon(which_, direction_ ? &option : nullptr, nullptr);
        }
        return *icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    std::optional<Qt::LayoutDirection> direction_; // as the caller's option gave it
    std::optional<QIcon> icon_;
};

} // namespace

bool deferredIcon(QStyle::StandardPixmap which)
{
    return which == QStyle::SP_ToolBarHorizontalExtensionButton ||
           which == QStyle::SP_ToolBarVerticalExtensionButton;
}

QIcon deferredStandardIcon(QStyle *base, QStyle::StandardPixmap which, const QStyleOption *option,
                           const QWidget *widget)
{
    std::optional<Qt::LayoutDirection> direction;
    if (option)
        direction = option->direction;
    else if (widget)
        direction = widget->layoutDirection();
    return QIcon(new DeferredIcon(base, which, direction));
}

} // namespace ui::qt
