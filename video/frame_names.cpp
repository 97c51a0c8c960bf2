/*
 * Tests file names against the frame families by looking for fixed pieces anywhere in them; source
 * and output names must also have an exact length. The tree code uses these tests as filters.
 */
#include "video/frame_names.h"

namespace {

constexpr const char *SOURCE_LETTERS[3] = {"rs", "ru", "rf"};
constexpr const char *OUTPUT_LETTERS[3] = {"Urs", "Uru", "Urf"};

bool contains(const std::string &name, const char *part)
{
    return name.find(part) != std::string::npos;
}

// Characters of a UTF-8 name (not bytes), as the operator counts them.
size_t characters(const std::string &name)
{
    size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes D0 96
    // count as one letter.
    for (unsigned char c : name)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

bool ofFamily(const std::string &name, int kind, const char *const (&letters)[3], size_t length)
{
    // The length keeps the families apart: "Urs0001.q10" also contains "rs", but has 11 characters
    // instead of 10.
    if (characters(name) != length || !contains(name, ".q10"))
        return false;
    if (kind >= 1 && kind <= 3)
        return contains(name, letters[kind - 1]);
    if (kind != 0)
        return false;
    for (const char *l : letters)
        if (contains(name, l))
            return true;
    return false;
}

} // namespace

bool isSourceFrameName(const std::string &name, int kind)
{
    return ofFamily(name, kind, SOURCE_LETTERS, 10);
}

bool isOutputFrameName(const std::string &name, int kind)
{
    return ofFamily(name, kind, OUTPUT_LETTERS, 11);
}

bool isReceivedFrameName(const std::string &name)
{
    return contains(name, "mbk") && (contains(name, "ik15") || contains(name, "ik8"));
}

bool isReceivedFrameNameDotted(const std::string &name)
{
    return contains(name, "mbk") && (contains(name, ".ik15") || contains(name, ".ik8"));
}

bool isReceivedFrameOfFrequency(const std::string &name, int freg)
{
    return contains(name, "mbk") && contains(name, freg == 0 ? ".ik8" : ".ik15");
}
