// Signals of serial and parallel buses laid out as channel words, one a period, for the
// decoders to read back: what a device on the module's channels would send.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace decode_test {

class Waveform {
public:
    void set(int channel, int level)
    {
        const std::uint64_t bit = std::uint64_t{1} << channel;
        levels_ = level ? levels_ | bit : levels_ & ~bit;
    }
    // Holds the present levels for periods periods.
    void hold(long long periods) { words_.insert(words_.end(), periods, levels_); }
    const std::vector<std::uint64_t> &words() const { return words_; }

private:
    std::uint64_t levels_ = 0;
    std::vector<std::uint64_t> words_;
};

// UART frames: a start bit, 8 data bits from the lowest, the parity bit if any, a stop bit;
// the line idles high. periodsPerBit need not be whole (the bit edges are rounded).
enum class Parity { None, Even, Odd };
inline void uart(Waveform &w, int channel, double periodsPerBit, Parity parity,
                 const std::vector<int> &bytes)
{
    w.set(channel, 1);
    w.hold(30);
    for (const int byte : bytes) {
        std::vector<int> bits{0};
        int ones = 0;
        for (int i = 0; i < 8; ++i) {
            bits.push_back((byte >> i) & 1);
            ones += bits.back();
        }
        if (parity != Parity::None)
            bits.push_back(parity == Parity::Even ? ones % 2 : 1 - ones % 2);
        bits.push_back(1);
        long long done = 0;
        for (std::size_t i = 0; i < bits.size(); ++i) {
            w.set(channel, bits[i]);
            const auto edge = static_cast<long long>(std::llround((i + 1) * periodsPerBit));
            w.hold(edge - done);
            done = edge;
        }
    }
    w.hold(30);
}

// Bytes that do not repeat soon: (i * 97 + seed) mod 256 for i = 0..count-1.
inline std::vector<int> bytesFrom(int seed, int count)
{
    std::vector<int> bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back((i * 97 + seed) & 0xFF);
    return bytes;
}

// The texts the UART decoder gives the bytes in its data row ("4B").
inline std::vector<std::string> hexTexts(const std::vector<int> &bytes)
{
    std::vector<std::string> texts;
    for (const int b : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X", b);
        texts.push_back(text);
    }
    return texts;
}

struct SpiChannels {
    int clk, mosi, miso, cs;
};
// SPI transfers of byte pairs (MOSI, MISO), most significant bit first, chip select low for
// the whole transfer; mode 0..3 (clock polarity and phase); half a clock period is 4 periods.
inline void spi(Waveform &w, SpiChannels c, int mode, const std::vector<std::pair<int, int>> &bytes)
{
    const int cpol = mode >> 1, cpha = mode & 1;
    w.set(c.cs, 1);
    w.set(c.clk, cpol);
    w.hold(20);
    w.set(c.cs, 0);
    w.hold(8);
    for (const auto &[out, in] : bytes) {
        for (int i = 7; i >= 0; --i) {
            // Phase 0: the data is out before the first edge; phase 1: on the first edge.
            if (cpha)
                w.set(c.clk, 1 - cpol);
            w.set(c.mosi, (out >> i) & 1);
            w.set(c.miso, (in >> i) & 1);
            w.hold(4);
            w.set(c.clk, cpha ? cpol : 1 - cpol);
            w.hold(4);
            if (!cpha)
                w.set(c.clk, cpol);
        }
        w.hold(8);
    }
    w.set(c.clk, cpol);
    w.hold(8);
    w.set(c.cs, 1);
    w.hold(20);
}

// I2C: a start, bytes with the acknowledge bit the device gives (0 ACK, 1 NACK), repeated
// starts between the groups, a stop at the end; 5 periods a quarter of a clock.
struct I2cByte {
    int value;
    int nack;
};
inline void i2c(Waveform &w, int scl, int sda, const std::vector<std::vector<I2cByte>> &groups)
{
    auto bit = [&](int level) {
        w.set(sda, level);
        w.hold(5);
        w.set(scl, 1);
        w.hold(10);
        w.set(scl, 0);
        w.hold(5);
    };
    w.set(scl, 1);
    w.set(sda, 1);
    w.hold(20);
    for (const auto &group : groups) {
        // (Repeated) start: data falls while the clock is high.
        w.set(sda, 1);
        w.hold(5);
        w.set(scl, 1);
        w.hold(5);
        w.set(sda, 0);
        w.hold(5);
        w.set(scl, 0);
        w.hold(5);
        for (const I2cByte &b : group) {
            for (int i = 7; i >= 0; --i)
                bit((b.value >> i) & 1);
            bit(b.nack);
        }
    }
    w.set(sda, 0);
    w.hold(5);
    w.set(scl, 1);
    w.hold(5);
    w.set(sda, 1);
    w.hold(20);
}

// An 8-bit parallel bus: each word set, then the clock rises 3 periods later and falls 3
// periods after that.
inline void parallel(Waveform &w, int clk, const int (&data)[8], const std::vector<int> &values)
{
    w.set(clk, 0);
    w.hold(10);
    for (const int v : values) {
        for (int i = 0; i < 8; ++i)
            w.set(data[i], (v >> i) & 1);
        w.hold(3);
        w.set(clk, 1);
        w.hold(3);
        w.set(clk, 0);
    }
    w.hold(10);
}

} // namespace decode_test
