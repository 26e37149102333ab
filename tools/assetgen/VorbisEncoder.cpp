/*
 * Turns PCM channels into a complete Ogg Vorbis file held in memory, and makes faded sine tones as
 * sample data. Encoding takes two passes: the first transforms every block and finds the loudest
 * coefficient, the second derives one quantiser step from it and writes the packets. The setup
 * header fixes the codebooks, floor, residue and mode, and the audio packets must follow that
 * layout bit for bit, so both have to change together. BitWriter builds a single packet, while
 * OggWriter gathers packets and frames them into checksummed pages.
 */
#include "tools/assetgen/VorbisEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace assetgen {

namespace {

// Block size of the only mode (short blocks everywhere): 512 samples, 256 coefficients.
constexpr int kBlockExponent = 9;
constexpr int kBlockSize = 1 << kBlockExponent;
constexpr int kHalf = kBlockSize / 2;
// The 256 coefficients split into 16 partitions of 16. One that quantises to zeros costs a single
// bit per channel instead of 1 + 16 * 5 = 81.
constexpr int kPartitionSize = 16;
// The range holds 32 values, which ties it to the 32 entries and five-bit codewords of codebook 1
// in setupHeader.
constexpr int kQuantMin = -16;
constexpr int kQuantMax = 15;
// The decoder's floor amplitudes form a geometric table from 1.0649863e-07 (index 0) to 1.0
// (index 255).
constexpr double kFloorBase = 1.0649863e-07;

// Interpolates in the logarithm, so each index is about 1.065 times the one before it.
double floorAmplitude(int index)
{
    return kFloorBase * std::exp(index * std::log(1.0 / kFloorBase) / 255.0);
}

// Vorbis packs bits least significant first.
class BitWriter {
public:
    void write(uint32_t value, int bits)
    {
        // A zero m_bit means that no byte is open, so a fresh one is appended before its first bit
        // is set. For example, write(5, 3) followed by write(1, 1) leaves the byte 0x0D. The shift
        // limits bits to 32.
        for (int i = 0; i < bits; ++i) {
            if (m_bit == 0) {
                m_bytes.push_back(0);
            }
            if ((value >> i) & 1u) {
                m_bytes.back() |= uint8_t(1u << m_bit);
            }
            m_bit = (m_bit + 1) & 7;
        }
    }
    // A Huffman codeword goes out from its first (most significant) bit on.
    void writeCodeword(uint32_t code, int length)
    {
        // Code 16 with length 5 leaves as 1, 0, 0, 0, 0; a plain write(16, 5) would send the 1
        // last and the decoder would walk the wrong branch of its code tree.
        for (int i = length - 1; i >= 0; --i) {
            write((code >> i) & 1u, 1);
        }
    }
    void writeString(const char* text)
    {
        for (const char* p = text; *p; ++p) {
            write(uint8_t(*p), 8);
        }
    }
    // Hands the bytes over without resetting m_bit, so a writer serves one packet only.
    std::vector<uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
    int m_bit = 0;
};

// The Vorbis float format: 21-bit mantissa, 10-bit biased exponent, sign bit. Only whole
// numbers are needed here.
uint32_t packFloat(int value)
{
    // An exponent field of 788 stands for a scale of 2^0, so the mantissa is the number itself and
    // must fit in 21 bits. -16 becomes 0xE2800010 and 1 becomes 0x62800001.
    uint32_t sign = value < 0 ? 0x80000000u : 0u;
    uint32_t mantissa = uint32_t(std::abs(value));
    return sign | (788u << 21) | mantissa;
}

std::vector<uint8_t> identificationHeader(int channels, int sampleRate)
{
    BitWriter w;
    w.write(1, 8);
    w.writeString("vorbis");
    w.write(0, 32);
    w.write(uint32_t(channels), 8);
    w.write(uint32_t(sampleRate), 32);
    // The three bitrate fields (maximum, nominal, minimum) stay 0, which means unspecified.
    w.write(0, 32);
    w.write(0, 32);
    w.write(0, 32);
    // Short and long block size are both 512, so neighbouring blocks overlap by exactly half.
    w.write(kBlockExponent, 4);
    w.write(kBlockExponent, 4);
    w.write(1, 1);
    return w.take();
}

std::vector<uint8_t> commentHeader()
{
    static const char vendor[] = "Varnholt assetgen";
    BitWriter w;
    w.write(3, 8);
    w.writeString("vorbis");
    w.write(uint32_t(std::strlen(vendor)), 32);
    w.writeString(vendor);
    w.write(0, 32);
    w.write(1, 1);
    return w.take();
}

std::vector<uint8_t> setupHeader()
{
    BitWriter w;
    w.write(5, 8);
    w.writeString("vorbis");

    // Two codebooks: 0 picks a partition's class (silent or coded), 1 holds one coefficient
    // step from -16 to 15 in a fixed five-bit code.
    w.write(2 - 1, 8);
    // Codebook 0 has two entries of one bit each, so the codeword equals the class number. Lengths
    // are stored minus one, and the final 0 says that the book carries no values.
    w.write(0x564342, 24);
    w.write(1, 16);
    w.write(2, 24);
    w.write(0, 1);
    w.write(0, 1);
    w.write(1 - 1, 5);
    w.write(1 - 1, 5);
    w.write(0, 4);

    w.write(0x564342, 24);
    w.write(1, 16);
    w.write(32, 24);
    w.write(0, 1);
    w.write(0, 1);
    // With 32 equal lengths the decoder assigns codewords in entry order, so the codeword of an
    // entry is its own number.
    for (int i = 0; i < 32; ++i) {
        w.write(5 - 1, 5);
    }
    // The value table computes entry * 1 - 16: entry 0 gives -16, entry 16 gives 0 and entry 31
    // gives 15.
    w.write(1, 4);
    w.write(packFloat(kQuantMin), 32);
    w.write(packFloat(1), 32);
    w.write(5 - 1, 4);
    w.write(0, 1);
    for (int i = 0; i < 32; ++i) {
        w.write(uint32_t(i), 5);
    }

    // Time domain transforms: one placeholder.
    w.write(0, 6);
    w.write(0, 16);

    // One floor of type 1 without partitions: a straight line between its two end posts.
    w.write(0, 6);
    w.write(1, 16);
    w.write(0, 5);
    // Multiplier 1 makes the floor heights range over 256 values, hence the 8 bits per post in
    // each audio packet. The next field puts the second post at 2^8 = 256, the end of the
    // spectrum.
    w.write(1 - 1, 2);
    w.write(kBlockExponent - 1, 4);

    // One residue of type 1 over all coefficients.
    w.write(0, 6);
    w.write(1, 16);
    w.write(0, 24);
    w.write(kHalf, 24);
    w.write(kPartitionSize - 1, 24);
    w.write(2 - 1, 6);
    w.write(0, 8);
    // Class 0 has no coding pass, so its partitions decode as zeros; class 1 has only the first
    // pass, which uses book 1.
    w.write(0, 3);
    w.write(0, 1);
    w.write(1, 3);
    w.write(0, 1);
    w.write(1, 8);

    // One mapping: a single submap, no coupling.
    w.write(0, 6);
    w.write(0, 16);
    w.write(0, 1);
    w.write(0, 1);
    w.write(0, 2);
    w.write(0, 8);
    w.write(0, 8);
    w.write(0, 8);

    // One mode on short blocks.
    w.write(0, 6);
    w.write(0, 1);
    w.write(0, 16);
    w.write(0, 16);
    w.write(0, 8);

    w.write(1, 1);
    return w.take();
}

// The squares of two values half a block apart add up to 1. Since encoder and decoder both apply
// the window, overlapping blocks sum back to the original level.
std::vector<double> vorbisWindow()
{
    std::vector<double> window(kBlockSize);
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kBlockSize; ++i) {
        double s = std::sin((i + 0.5) / kBlockSize * pi);
        window[i] = std::sin(pi / 2 * s * s);
    }
    return window;
}

// Forward MDCT of one windowed block, scaled to match the decoder's unscaled inverse transform.
void forwardMdct(const std::vector<double>& input, const std::vector<double>& cosTable,
                 std::vector<double>& out)
{
    for (int k = 0; k < kHalf; ++k) {
        double sum = 0;
        const double* row = &cosTable[size_t(k) * kBlockSize];
        for (int n = 0; n < kBlockSize; ++n) {
            sum += input[n] * row[n];
        }
        out[k] = sum * 2.0 / kHalf;
    }
}

// Ogg's checksum runs from the most significant bit, starts at 0 and has no final inversion, so
// the common reflected CRC-32 would not match. The table is built on the first call.
uint32_t oggCrc(const uint8_t* data, size_t size)
{
    static uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int j = 0; j < 8; ++j) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            table[i] = r;
        }
        ready = true;
    }
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc = (crc << 8) ^ table[((crc >> 24) & 0xff) ^ data[i]];
    }
    return crc;
}

class OggWriter {
public:
    explicit OggWriter(uint32_t serial) : m_serial(serial) {}

    void addPacket(const std::vector<uint8_t>& packet) { m_packets.push_back(packet); }

    // Writes the packets gathered so far as one page.
    void flush(uint64_t granule, uint8_t headerType)
    {
        std::vector<uint8_t> lacing;
        std::vector<uint8_t> body;
        for (const auto& packet : m_packets) {
            size_t size = packet.size();
            // A segment below 255 ends a packet, so an exact multiple needs a closing 0: 600 bytes
            // give 255, 255, 90 and 510 bytes give 255, 255, 0.
            while (size >= 255) {
                lacing.push_back(255);
                size -= 255;
            }
            lacing.push_back(uint8_t(size));
            body.insert(body.end(), packet.begin(), packet.end());
        }
        m_packets.clear();

        std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, headerType};
        for (int i = 0; i < 8; ++i) {
            page.push_back(uint8_t(granule >> (8 * i)));
        }
        for (int i = 0; i < 4; ++i) {
            page.push_back(uint8_t(m_serial >> (8 * i)));
        }
        for (int i = 0; i < 4; ++i) {
            page.push_back(uint8_t(m_sequence >> (8 * i)));
        }
        // The checksum covers the whole page with its own field zeroed, so bytes 22 to 25 are
        // filled in only after the page is complete.
        page.insert(page.end(), 4, 0);
        // The segment count is one byte, so callers must flush before more than 255 segments are
        // pending.
        page.push_back(uint8_t(lacing.size()));
        page.insert(page.end(), lacing.begin(), lacing.end());
        page.insert(page.end(), body.begin(), body.end());
        uint32_t crc = oggCrc(page.data(), page.size());
        for (int i = 0; i < 4; ++i) {
            page[22 + i] = uint8_t(crc >> (8 * i));
        }
        m_out.insert(m_out.end(), page.begin(), page.end());
        ++m_sequence;
    }

    size_t pendingSegments() const
    {
        size_t count = 0;
        for (const auto& packet : m_packets) {
            // Matches the lacing in flush, including the closing 0 of exact multiples.
            count += packet.size() / 255 + 1;
        }
        return count;
    }

    size_t pendingBytes() const
    {
        size_t bytes = 0;
        for (const auto& packet : m_packets) {
            bytes += packet.size();
        }
        return bytes;
    }

    std::vector<uint8_t> take() { return std::move(m_out); }

private:
    uint32_t m_serial;
    uint32_t m_sequence = 0;
    std::vector<std::vector<uint8_t>> m_packets;
    std::vector<uint8_t> m_out;
};

} // namespace

std::vector<uint8_t> encodeOggVorbis(const PcmChannels& channels, int sampleRate)
{
    // Unusable input yields an empty result. Channels of zero length pass and give a valid stream
    // with one silent block.
    if (channels.empty() || channels.size() > 8 || sampleRate <= 0) {
        return {};
    }
    const size_t length = channels[0].size();
    for (const auto& ch : channels) {
        if (ch.size() != length) {
            return {};
        }
    }
    const int channelCount = int(channels.size());
    const double pi = 3.14159265358979323846;

    std::vector<double> window = vorbisWindow();
    std::vector<double> cosTable(size_t(kHalf) * kBlockSize);
    for (int k = 0; k < kHalf; ++k) {
        for (int n = 0; n < kBlockSize; ++n) {
            cosTable[size_t(k) * kBlockSize + n] =
                std::cos(2.0 * pi / kBlockSize * (n + 0.5 + kBlockSize / 4.0) * (k + 0.5));
        }
    }

    // Block j covers the samples from (j - 1) * half on; the decoder completes the samples
    // before j * half with packet j, so ceil(length / half) + 1 packets cover the sound.
    const int blockCount = int((length + kHalf - 1) / kHalf) + 1;
    // All coefficients are kept because the step depends on the peak of the whole sound, known
    // only after the last block. For 1000 samples, 1255 / 256 + 1 gives 5 blocks.
    std::vector<std::vector<std::vector<double>>> coefficients(
        static_cast<size_t>(blockCount),
        std::vector<std::vector<double>>(static_cast<size_t>(channelCount), std::vector<double>(kHalf)));
    std::vector<double> input(kBlockSize);
    double peak = 0;
    for (int j = 0; j < blockCount; ++j) {
        for (int c = 0; c < channelCount; ++c) {
            for (int n = 0; n < kBlockSize; ++n) {
                // Block 0 starts at sample -256, and the last block may run past the end; both
                // gaps are read as silence.
                long index = long(j - 1) * kHalf + n;
                double sample =
                    (index >= 0 && size_t(index) < length) ? channels[size_t(c)][size_t(index)] : 0.0;
                input[n] = sample * window[n];
            }
            forwardMdct(input, cosTable, coefficients[size_t(j)][size_t(c)]);
            for (double v : coefficients[size_t(j)][size_t(c)]) {
                peak = std::max(peak, std::fabs(v));
            }
        }
    }

    // One flat floor for the whole file, so that the loudest coefficient uses most of the steps.
    int floorIndex = 0;
    // Takes the largest step that fits at least 14 times into the peak. Neighbouring steps differ
    // by about 6.5 %, so the peak rounds to 14 or 15 and stays in range unless the table ends
    // first. Silence keeps index 0, whose step is still above zero.
    for (int i = 0; i < 256; ++i) {
        if (floorAmplitude(i) * (kQuantMax - 1) <= std::max(peak, 1e-6)) {
            floorIndex = i;
        }
    }
    const double step = floorAmplitude(floorIndex);

    OggWriter ogg(0x56484f47u);
    ogg.addPacket(identificationHeader(channelCount, sampleRate));
    // Flag 2 marks the beginning of the stream, and the identification header must sit alone on
    // that page. The second flush makes the audio start on a fresh page.
    ogg.flush(0, 2);
    ogg.addPacket(commentHeader());
    ogg.addPacket(setupHeader());
    ogg.flush(0, 0);

    std::vector<std::vector<int>> quantised(static_cast<size_t>(channelCount), std::vector<int>(kHalf));
    const int partitions = kHalf / kPartitionSize;
    for (int j = 0; j < blockCount; ++j) {
        BitWriter w;
        // The 0 marks an audio packet. With a single mode, no mode number follows.
        w.write(0, 1);
        for (int c = 0; c < channelCount; ++c) {
            w.write(1, 1);
            // Equal heights at both posts make the line flat, so the decoder multiplies each value
            // by the same step used for the division below.
            w.write(uint32_t(floorIndex), 8);
            w.write(uint32_t(floorIndex), 8);
            for (int k = 0; k < kHalf; ++k) {
                long q = std::lround(coefficients[size_t(j)][size_t(c)][size_t(k)] / step);
                quantised[size_t(c)][size_t(k)] = int(std::clamp<long>(q, kQuantMin, kQuantMax));
            }
        }
        for (int p = 0; p < partitions; ++p) {
            std::vector<int> classes(static_cast<size_t>(channelCount), 0);
            // The decoder reads the classes of all channels for a partition before any of its
            // values, so these two loops cannot be merged.
            for (int c = 0; c < channelCount; ++c) {
                for (int i = 0; i < kPartitionSize; ++i) {
                    if (quantised[size_t(c)][size_t(p * kPartitionSize + i)] != 0) {
                        classes[size_t(c)] = 1;
                    }
                }
                w.writeCodeword(uint32_t(classes[size_t(c)]), 1);
            }
            for (int c = 0; c < channelCount; ++c) {
                if (classes[size_t(c)] == 0) {
                    continue;
                }
                for (int i = 0; i < kPartitionSize; ++i) {
                    int q = quantised[size_t(c)][size_t(p * kPartitionSize + i)];
                    // Shifts the value to its entry number: -3 becomes 13, sent as 01101.
                    w.writeCodeword(uint32_t(q - kQuantMin), 5);
                }
            }
        }
        // The last packet gets a page of its own, so that the end-of-stream page with the total
        // length sits in the last few bytes of the file, where players look for it.
        const bool last = j == blockCount - 1;
        if (last && ogg.pendingSegments() > 0) {
            // The waiting packets end with block j - 1, so the page carries that position. At j =
            // 0 nothing is pending, so the subtraction cannot go below zero.
            ogg.flush(std::min<uint64_t>(uint64_t(j - 1) * kHalf, length), 0);
        }
        ogg.addPacket(w.take());
        // Even with 8 channels a packet takes about 1314 bytes, or 6 segments, so flushing above
        // 200 keeps a page well under the 255 limit.
        if (last || ogg.pendingBytes() > 4000 || ogg.pendingSegments() > 200) {
            // The position counts the samples finished by the page's last packet. Capping it at
            // length lets players trim the padding: 1000 samples end at 1000, not at 4 * 256 =
            // 1024. Flag 4 marks the end of the stream.
            ogg.flush(std::min<uint64_t>(uint64_t(j) * kHalf, length), last ? 4 : 0);
        }
    }
    return ogg.take();
}

std::vector<float> makeTone(float frequency, float seconds, int sampleRate, float amplitude)
{
    const double pi = 3.14159265358979323846;
    size_t count = size_t(std::max(0.0f, seconds) * float(sampleRate));
    // Fades of 10 ms avoid clicks at both ends, and the cap at half the length keeps them from
    // overlapping. Half a second at 44100 Hz gives 22050 samples with ramps of 441.
    size_t ramp = std::min(count / 2, size_t(sampleRate / 100));
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        double gain = amplitude;
        if (ramp > 0 && i < ramp) {
            gain *= double(i) / double(ramp);
        } else if (ramp > 0 && count - i <= ramp) {
            gain *= double(count - i) / double(ramp);
        }
        samples[i] = float(gain * std::sin(2.0 * pi * frequency * double(i) / sampleRate));
    }
    return samples;
}

} // namespace assetgen
