// Run while the program is built: decodes the icon's PNGs with Qt and writes their pixels as the C++ source
// behind icon_images() (window_icon.h). Usage: icon_pixels OUTPUT.cpp PNG...
#include <QFileInfo>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <span>

int main(int argc, char* argv[])
{
    const std::span<char*> arguments(argv, static_cast<std::size_t>(argc));
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: icon_pixels OUTPUT.cpp PNG...\n");
        return 2;
    }
    std::ofstream out(arguments[1]);
    out << "// Written by icon_pixels from the icon's PNGs; edit those, not this.\n"
           "#include \"app/window_icon.h\"\n\nnamespace kestrin {\n\nnamespace {\n\n";
    std::string images;
    for (std::size_t file = 2; file < arguments.size(); ++file) {
        // Qt's own PNG decoder, so that the icon keeps the pixels Qt reads from the file.
        const QImage image
            = QImage(QString::fromLocal8Bit(arguments[file]), "png").convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "icon_pixels: cannot read %s\n", arguments[file]);
            return 1;
        }
        const std::string name = "pixels_" + std::to_string(file - 2);
        out << "    // " << QFileInfo(QString::fromLocal8Bit(arguments[file])).fileName().toStdString() << "\n";
        out << "    constexpr std::uint32_t " << name << "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                char value[16];
                std::snprintf(value, sizeof value, "0x%08x,", row[x]);
                out << ((x % 8 == 0) ? "\n        " : " ") << value;
            }
        }
        out << "\n    };\n\n";
        images += "        { " + std::to_string(image.width()) + ", " + std::to_string(image.height()) + ", " + name
            + " },\n";
    }
    out << "    constexpr IconImage images[] = {\n"
        << images << "    };\n\n}\n\n"
        << "std::span<const IconImage> icon_images()\n{\n    return images;\n}\n\n} // namespace kestrin\n";
    out.close();
    return out ? 0 : 1;
}
