// The menu bars' extension arrows are read when first drawn: building a menu bar maps no image
// format plugin, and the arrows draw as the style the application's style wraps draws them.
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <link.h>

#include <memory>
#include <string>

#include "tests/platform_qt/toolkit_fixture.h"

namespace kru_test {
namespace {

using DeferredIconsTest = Toolkit;

// The image format plugins mapped into this process.
int imagePluginsMapped()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (std::string(info->dlpi_name).find("/imageformats/") != std::string::npos)
                ++*static_cast<int *>(data);
            return 0;
        },
        &count);
    return count;
}

TEST_F(DeferredIconsTest, AMenuBarIsBuiltWithoutImagePluginsAndItsArrowsDrawAsTheStylesOwn)
{
    {
        QMenuBar bar;
        bar.addMenu(QStringLiteral("Файл"));
        EXPECT_EQ(imagePluginsMapped(), 0);
    }
    // The style under the application's proxies, and one of its kind made anew.
    QStyle *base = QApplication::style();
    while (auto *proxy = qobject_cast<QProxyStyle *>(base))
        base = proxy->baseStyle();
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(base->name()));
    ASSERT_NE(plain, nullptr);
    for (const QStyle::StandardPixmap arrow :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
            for (const int size : {8, 16, 32}) {
                SCOPED_TRACE(std::to_string(arrow) + " " + std::to_string(direction) + " " +
                             std::to_string(size));
                QStyleOption option;
                option.direction = direction;
                const QIcon deferred = QApplication::style()->standardIcon(arrow, &option);
                const QIcon own = plain->standardIcon(arrow, &option);
                ASSERT_FALSE(deferred.isNull());
                EXPECT_EQ(deferred.actualSize(QSize(size, size)),
                          own.actualSize(QSize(size, size)));
                const QImage drawn = deferred.pixmap(size).toImage();
                EXPECT_FALSE(drawn.isNull());
                EXPECT_EQ(drawn, own.pixmap(size).toImage());
            }
}

} // namespace
} // namespace kru_test
