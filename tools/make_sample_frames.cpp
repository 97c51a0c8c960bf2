// make_sample_frames FOLDER: writes small source frame files of each picture channel into
// FOLDER, sized for the shipped timing tables, so that a new user can convert and output a
// frame at once. Two pictures per channel: a diagonal ramp and a checkerboard.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Channel {
    const char *prefix; // family of the file names
    int lines;          // picture lines of the channel's timing table
    int samples;        // samples per line
};

constexpr Channel CHANNELS[] = {{"rs", 64, 128}, {"ru", 48, 96}, {"rf", 32, 64}};

uint16_t ramp(int line, int sample, const Channel &c)
{
    return static_cast<uint16_t>((line * 1023 / c.lines + sample * 1023 / c.samples) / 2);
}

uint16_t checkerboard(int line, int sample, const Channel &)
{
    return ((line / 8 + sample / 8) % 2) ? 0x3FF : 0x040;
}

bool writeFrame(const std::string &path, const Channel &c,
                uint16_t (*picture)(int, int, const Channel &))
{
    std::vector<uint8_t> bytes(48, 0);
    const std::string header = std::string("KRU sample frame ") + c.prefix;
    for (size_t i = 0; i < header.size() && i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(header[i]);
    for (int line = 0; line < c.lines; ++line)
        for (int sample = 0; sample < c.samples; ++sample) {
            const uint16_t v = picture(line, sample, c);
            bytes.push_back(static_cast<uint8_t>(v));
            bytes.push_back(static_cast<uint8_t>(v >> 8));
        }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: make_sample_frames FOLDER\n", stderr);
        return 2;
    }
    std::string folder = argv[1];
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    for (const Channel &c : CHANNELS) {
        const std::string base = folder + c.prefix;
        if (!writeFrame(base + "0001.q10", c, ramp) ||
            !writeFrame(base + "0002.q10", c, checkerboard)) {
            std::fprintf(stderr, "make_sample_frames: cannot write into %s\n", folder.c_str());
            return 1;
        }
    }
    return 0;
}
