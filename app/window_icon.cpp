/*
 * Turns each embedded size of the icon into a pixmap of one QIcon, reading its 0xAARRGGBB words
 * directly as ARGB32 rows.
 */
#include "app/window_icon.h"

#include <QImage>
#include <QPixmap>

namespace kestrin {

QIcon window_icon()
{
    QIcon icon;
    for (const IconImage& image : icon_images()) {
        const QImage pixels(
            reinterpret_cast<const uchar*>(image.pixels), image.width, image.height, QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

} // namespace kestrin
