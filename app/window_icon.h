// The window's icon, from pixels decoded when the program is built: icon_pixels writes the PNGs of
// packaging/icons into the build tree as the arrays behind icon_images(). Setting the icon so reads no
// file and loads no image decoder, which the PNGs would cost at every start. Draws nothing itself.
#pragma once

#include <QIcon>

#include <cstdint>
#include <span>

namespace kestrin {

// One size of the icon: its pixels row by row, each 0xAARRGGBB.
struct IconImage {
    int width;
    int height;
    const std::uint32_t* pixels;
};

// Every size of the icon, as icon_pixels wrote them.
[[nodiscard]] std::span<const IconImage> icon_images();

[[nodiscard]] QIcon window_icon();

} // namespace kestrin
