/*
 * Chooses a palette and maps pixels to it. MakeGifPalette puts black at index 0 and adds up to 255
 * colours: the sample's own when they are few enough, otherwise the means of a median cut.
 * NearestColour searches the palette when IndexOf first meets a colour and reads the stored answer
 * afterwards; known_ tells the two cases apart, since 0 is itself a valid index.
 */
#include "recorder/GifPalette.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <stdexcept>

namespace {

constexpr std::size_t ColourCount = std::size_t{1} << 24;
constexpr int MostColours = 256;

int Channel(uint32_t rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xFFU);
}

// The colours besides black, ascending; false when there are more than the
// palette takes.
bool FewColours(std::span<const uint32_t> sample, std::vector<uint32_t>& colours) {
    // One bit for each 24-bit colour, 2 MB in all. Colour 0x000041, which is 65, is bit 1 of word
    // 1.
    std::vector<uint64_t> seen(ColourCount / 64);
    for (const uint32_t pixel : sample) {
        const uint32_t rgb = pixel & 0xFFFFFFU;
        uint64_t& word = seen[rgb / 64];
        const uint64_t bit = uint64_t{1} << (rgb % 64);
        if (rgb == 0 || (word & bit) != 0) {
            continue;
        }
        word |= bit;
        colours.push_back(rgb);
        // 255 colours fit beside black, so the 256th ends the scan. The list is then partial and
        // unsorted, and MakeGifPalette replaces it.
        if (colours.size() >= MostColours) {
            return false;
        }
    }
    std::ranges::sort(colours);
    return true;
}

// giflib's boxes take the colours at five bits a channel and give each box
// the lower corner of its mean bin, up to 7 too dark a channel: each box
// takes the rounded mean of its full-precision pixels instead.
std::vector<uint32_t> MedianCut(std::span<const uint32_t> sample) {
    const std::size_t count = sample.size();
    std::vector<GifByteType> red(count);
    std::vector<GifByteType> green(count);
    std::vector<GifByteType> blue(count);
    for (std::size_t i = 0; i < count; ++i) {
        red[i] = static_cast<GifByteType>(Channel(sample[i], 16));
        green[i] = static_cast<GifByteType>(Channel(sample[i], 8));
        blue[i] = static_cast<GifByteType>(Channel(sample[i], 0));
    }
    std::vector<GifByteType> box(count);
    std::array<GifColorType, MostColours> corners{};
    int boxes = MostColours - 1;  // one entry is black's
    // The sample is passed as a picture one row high. giflib writes each pixel's box number into
    // box and the number of boxes it made back into boxes, which may be below 255 and sizes sums.
    if (GifQuantizeBuffer(static_cast<unsigned>(count), 1, &boxes, red.data(), green.data(),
                          blue.data(), box.data(), corners.data()) != GIF_OK) {
        throw std::runtime_error("cannot choose the GIF's colours: out of memory");
    }
    std::vector<std::array<uint64_t, 4>> sums(static_cast<std::size_t>(boxes));
    for (std::size_t i = 0; i < count; ++i) {
        std::array<uint64_t, 4>& sum = sums[box[i]];
        sum[0] += red[i];
        sum[1] += green[i];
        sum[2] += blue[i];
        ++sum[3];
    }
    std::vector<uint32_t> colours;
    colours.reserve(sums.size());
    for (const std::array<uint64_t, 4>& sum : sums) {
        // A box without pixels is divided by 1 rather than 0 and comes out black. Adding n / 2
        // rounds to the nearest: a total of 7 over 2 pixels gives (7 + 1) / 2 = 4, where plain
        // division gives 3.
        const uint64_t n = std::max<uint64_t>(sum[3], 1);
        const auto mean = [n](uint64_t total) {
            return static_cast<uint32_t>((total + n / 2) / n);
        };
        colours.push_back(mean(sum[0]) << 16 | mean(sum[1]) << 8 | mean(sum[2]));
    }
    return colours;
}

}  // namespace

// 5 colours give 8, 256 give 256, and black alone gives 2 where bit_ceil would give 1.
int GifPalette::TableSize() const {
    return std::max(2, static_cast<int>(std::bit_ceil(colours.size())));
}

GifPalette MakeGifPalette(std::span<const uint32_t> sample) {
    GifPalette palette;
    palette.colours.push_back(0);
    std::vector<uint32_t> colours;
    // An empty sample counts as few colours, so the palette is black alone and the median cut
    // never runs on nothing.
    if (!FewColours(sample, colours)) {
        colours = MedianCut(sample);
    }
    palette.colours.insert(palette.colours.end(), colours.begin(), colours.end());
    return palette;
}

NearestColour::NearestColour(const GifPalette& palette)
    : colours_(palette.colours), index_(ColourCount), known_(ColourCount / 64) {
    // At most 256 colours keep each index within uint8_t, and at least one gives Search an entry
    // to return.
    if (colours_.empty() || colours_.size() > MostColours) {
        throw std::logic_error("a GIF palette has 1 to 256 colours");
    }
}

uint8_t NearestColour::Search(uint32_t rgb) const {
    const int r = Channel(rgb, 16);
    const int g = Channel(rgb, 8);
    const int b = Channel(rgb, 0);
    int best = 0;
    // One more than the distance from black to white, 195075, so the first entry is always taken.
    int bestDistance = 3 * 255 * 255 + 1;
    for (int i = 0; i < static_cast<int>(colours_.size()); ++i) {
        const uint32_t c = colours_[static_cast<std::size_t>(i)];
        const int dr = Channel(c, 16) - r;
        const int dg = Channel(c, 8) - g;
        const int db = Channel(c, 0) - b;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly nearer: a tie keeps the lower index.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return static_cast<uint8_t>(best);
}
