/*
 * Supplies toolbar images from two sources: the icons are constant arrays, while the backgrounds
 * are computed on first request. A background accessor keeps its generator object in a
 * function-local static; the constructor writes the text lines, then a pointer table over them,
 * and the accessor hands out that table. Later calls return the same pointer, so callers must not
 * free it.
 */
#include "resources/toolbar_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

namespace kru_resources {

// clang-format off
const char *const xpmFolderAndFiles[] = {
    "16 16 7 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "b c #2050C0",
    "o c #9C7A10",
    "y c #F6D35A",
    "Y c #FFE99A",
    "                ",
    "       kkkkkk   ",
    "       kwwwwkk  ",
    "       kwbbwwkk ",
    "       kwwwwwwk ",
    " oooo  kwbbbbwk ",
    "oYYYYo kwwwwwwk ",
    "oYyyyyooooooowk ",
    "oYyyyyyyyyyyyok ",
    "oyyyyyyyyyyyyokk",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oooooooooooooo  ",
    "                ",
    nullptr,
};

const char *const xpmDriveC[] = {
    "16 16 6 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #B4B4B4",
    "d c #606060",
    "G c #00C000",
    "                ",
    "   kkk          ",
    "  k   k         ",
    "  k       k     ",
    "  k             ",
    "  k       k     ",
    "  k   k         ",
    "   kkk          ",
    "                ",
    " dddddddddddddd ",
    " dwwwwwwwwwwwwd ",
    " dwggggggggggdd ",
    " dwggggggggGgdd ",
    " dwggggggggggdd ",
    " dddddddddddddd ",
    "                ",
    nullptr,
};

// Differs from xpmDriveC only in the letter rows, so a change to the drive body has to be made in
// both.
const char *const xpmDriveD[] = {
    "16 16 6 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #B4B4B4",
    "d c #606060",
    "G c #00C000",
    "                ",
    "  kkkk          ",
    "  k   k         ",
    "  k   k   k     ",
    "  k   k         ",
    "  k   k   k     ",
    "  k   k         ",
    "  kkkk          ",
    "                ",
    " dddddddddddddd ",
    " dwwwwwwwwwwwwd ",
    " dwggggggggggdd ",
    " dwggggggggGgdd ",
    " dwggggggggggdd ",
    " dddddddddddddd ",
    "                ",
    nullptr,
};

const char *const xpmNewFolder[] = {
    "16 16 6 1",
    "  c None",
    "o c #9C7A10",
    "y c #F6D35A",
    "Y c #FFE99A",
    "r c #E03000",
    "s c #FFB000",
    "           r    ",
    "        r  s  r ",
    "         s s s  ",
    "          sss   ",
    "        rsssssr ",
    " oooo     sss   ",
    "oYYYYo   s s s  ",
    "oYyyyyooro s oor",
    "oYyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oyyyyyyyyyyyyo  ",
    "oooooooooooooo  ",
    "                ",
    nullptr,
};

const char *const xpmReadRam[] = {
    "16 16 6 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #B4B4B4",
    "d c #404880",
    "G c #00A000",
    "                ",
    " kkkkkkkkkk     ",
    " kggggggggk     ",
    " kgddddddgk  G  ",
    " kgdwwwwdgk GGG ",
    " kgdwwwwdgkGGGGG",
    " kgddddddgk  G  ",
    " kggggggggk  G  ",
    " kgddddddgk  G  ",
    " kgdwwwwdgk  G  ",
    " kgdwwwwdgk  G  ",
    " kgddddddgk  G  ",
    " kggggggggk     ",
    " kkkkkkkkkk     ",
    "  k k  k k      ",
    "                ",
    nullptr,
};

// Shares the chip of xpmReadRam; only the arrow differs, red and pointing down instead of green
// and up.
const char *const xpmWriteRam[] = {
    "16 16 6 1",
    "  c None",
    "k c #000000",
    "w c #FFFFFF",
    "g c #B4B4B4",
    "d c #404880",
    "R c #D02020",
    "                ",
    " kkkkkkkkkk     ",
    " kggggggggk     ",
    " kgddddddgk  R  ",
    " kgdwwwwdgk  R  ",
    " kgdwwwwdgk  R  ",
    " kgddddddgk  R  ",
    " kggggggggk  R  ",
    " kgddddddgk  R  ",
    " kgdwwwwdgkRRRRR",
    " kgdwwwwdgk RRR ",
    " kgddddddgk  R  ",
    " kggggggggk     ",
    " kkkkkkkkkk     ",
    "  k k  k k      ",
    "                ",
    nullptr,
};
// clang-format on

namespace {

// An XPM image of the given size, one colour per row, from light at the top to the
// toolbar's grey at the bottom. Built once; the lines live for the whole run.
class GradientXpm {
public:
    GradientXpm(int width, int height)
    {
        // The shades take the letters a to h, so one character per pixel is enough and the header
        // ends in 1.
        constexpr int shades = 8;
        lines_.push_back(std::to_string(width) + " " + std::to_string(height) + " " +
                         std::to_string(shades) + " 1");
        for (int i = 0; i < shades; ++i) {
            const int level = 0xF4 - i * 6; // 0xF4 .. 0xCA
            char colour[32];
            // Blue is 4 above red and green, which gives a faintly cold grey: the first line is "a
            // c #F4F4F8", the last "h c #CACACE".
            std::snprintf(colour, sizeof colour, "%c c #%02X%02X%02X", 'a' + i, level, level,
                          level + 4 > 0xFF ? 0xFF : level + 4);
            lines_.emplace_back(colour);
        }
        for (int row = 0; row < height; ++row) {
            // Integer division spreads the shades from the first row to the last. With height 22,
            // row 2 gives 14 / 21 = 0, row 3 gives 21 / 21 = 1 and row 21 gives 7. A height of 1
            // would divide by zero, so it takes shade 0.
            const int shade = height > 1 ? row * (shades - 1) / (height - 1) : 0;
            lines_.emplace_back(static_cast<std::size_t>(width), static_cast<char>('a' + shade));
        }
        // Pointers are taken only once all lines are in place: a growing vector moves its strings,
        // and the characters of a short string can move with it.
        for (const std::string &line : lines_)
            pointers_.push_back(line.c_str());
        pointers_.push_back(nullptr);
    }

    const char *const *data() const { return pointers_.data(); }

private:
    // Owns the characters that pointers_ refers to. A copied object's pointers would still lead to
    // the source's strings.
    std::vector<std::string> lines_;
    std::vector<const char *> pointers_;
};

} // namespace

const char *const *xpmCreateToolbarBackground()
{
    static const GradientXpm picture(755, 22);
    return picture.data();
}

const char *const *xpmFolderStripBackground()
{
    // With 99 rows each shade covers 14 rows, and the darkest only the last one.
    static const GradientXpm picture(22, 99);
    return picture.data();
}

const char *const *xpmFrameToolbarBackground()
{
    static const GradientXpm picture(120, 20);
    return picture.data();
}

} // namespace kru_resources
