/*
 * Holds two constant 16 by 16 pictures as text: a header with width, height, colour count and
 * characters per pixel, then one line per colour, then the pixel rows. The header must agree with
 * the lines after it, here 4 colours and 16 rows.
 */
#include "resources/test_mark_pictures.h"

namespace kru_resources {

// clang-format off
const char *const xpmTestFailed[] = {
    "16 16 4 1",
    "  c None",
    "r c #D01010",
    "R c #FF5050",
    "k c #600000",
    "                ",
    "                ",
    "  kk        kk  ",
    "  krk      krk  ",
    "   krk    krk   ",
    "    krk  krk    ",
    "     krRRrk     ",
    "      rRRr      ",
    "      rRRr      ",
    "     krRRrk     ",
    "    krk  krk    ",
    "   krk    krk   ",
    "  krk      krk  ",
    "  kk        kk  ",
    "                ",
    "                ",
    nullptr,
};

// Letters belong to their own picture: k is dark green here, dark red above.
const char *const xpmTestPassed[] = {
    "16 16 4 1",
    "  c None",
    "g c #10A010",
    "G c #50E050",
    "k c #005000",
    "                ",
    "                ",
    "             kk ",
    "            kgk ",
    "           kgGk ",
    "          kgGk  ",
    "         kgGk   ",
    "  kk    kgGk    ",
    " kgGk  kgGk     ",
    "  kgGkkgGk      ",
    "   kgGgGk       ",
    "    kgGk        ",
    "     kk         ",
    "                ",
    "                ",
    "                ",
    nullptr,
};
// clang-format on

} // namespace kru_resources
