/*
 * Turns text from outside into printable UTF-8 in one pass: a well-formed sequence is copied
 * whole, and a byte that starts none becomes \x and two hex digits, so a newline comes out as
 * \x0A.
 */
#include "platform/printable_text.h"

namespace files {

std::string printableText(std::string_view text)
{
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char c = byte(i);
        std::size_t length = 0; // of a well-formed printable sequence at i, 0: none
        if (c >= 0x20 && c < 0x7F) {
            length = 1;
        } else if (c >= 0xC2 && c <= 0xF4) {
            const std::size_t need = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // Tested first, so that a sequence cut off by the end of the text is refused before a
            // byte past the end is read.
            bool ok = i + need <= text.size();
            for (std::size_t k = 1; ok && k < need; ++k)
                ok = (byte(i + k) & 0xC0) == 0x80;
            if (ok) {
                const unsigned char second = byte(i + 1);
                // No overlong forms, surrogates, code points past U+10FFFF or C1 controls.
                ok = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second > 0x9F) &&
                     !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second > 0x8F) &&
                     !(c == 0xC2 && second < 0xA0);
            }
            length = ok ? need : 0;
        }
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
            // One byte is skipped, not the whole failed sequence, so a valid character right after
            // a broken lead byte still comes through.
            ++i;
        }
    }
    return out;
}

} // namespace files
