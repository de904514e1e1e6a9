/*
 * Decodes the client's JPEG screenshots and measures them in two ways. The coarse measures take a
 * picture through ReducePicture first, since MeanDifference steps through rows of kReducedWidth
 * blocks and the brightness pair averages whole blocks. The colour counts work on the full-size
 * picture instead: they share one clipped scan, CountNear, and differ only in the extra test each
 * matching pixel must pass. Nothing is kept between calls.
 */
#include "integration/support/WorldPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/client/render/core/texture/JpegCodec.h"
#include "integration/support/ClientProcess.h"

namespace testsupport {

// `limit` comes in unstretched, and Scaled gives the same stretched limit PictureUntil waited by.
// The time waited can exceed it, as the deadline is looked at only after a picture has been read
// and refused.
void TellPictureNotShown(const char* what, std::chrono::steady_clock::time_point began,
                         std::chrono::milliseconds limit, int reads)
{
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::fprintf(stderr,
                 "Waited %lld ms (a limit of %lld ms, %lld ms stretched by %.2f) over %d pictures for %s: not shown; "
                 "the last picture is checked\n",
                 static_cast<long long>(waited.count()), static_cast<long long>(Scaled(limit).count()),
                 static_cast<long long>(limit.count()), TestTimeScale(), reads, what);
}

// The header is read first because its size decides the buffer the decoder fills. When the decode
// itself fails, `out` already has its size and zeroed pixels, so go by the return value, not by
// whether `bgr` is empty.
bool DecodePictureFile(const std::string& path, Picture& out, std::string& error)
{
    const std::string bytes = ReadWholeFile(path);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    JpegInfo info;
    if (!ReadJpegInfo(data, bytes.size(), info, &error)) return false;
    out.width = static_cast<int>(info.width);
    out.height = static_cast<int>(info.height);
    out.bgr.assign(static_cast<std::size_t>(out.width) * out.height * 3, 0);
    return DecodeJpegBgr(data, bytes.size(), info.width, info.height, out.bgr.data(), out.width * 3, &error);
}

Picture ReducePicture(const Picture& picture)
{
    Picture reduced;
    reduced.width = kReducedWidth;
    reduced.height = kReducedHeight;
    reduced.bgr.assign(kReducedWidth * kReducedHeight * 3, 0);
    for (int by = 0; by < kReducedHeight; ++by) {
        for (int bx = 0; bx < kReducedWidth; ++bx) {
            // A block ends where the next begins, so no pixel is skipped or counted twice when the
            // size does not divide evenly: at width 1000 the first blocks span columns 0-30 and
            // 31-61, the last 968-999.
            const int x0 = bx * picture.width / kReducedWidth, x1 = (bx + 1) * picture.width / kReducedWidth;
            const int y0 = by * picture.height / kReducedHeight, y1 = (by + 1) * picture.height / kReducedHeight;
            for (int c = 0; c < 3; ++c) {
                std::uint64_t sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        sum += picture.bgr[(static_cast<std::size_t>(y) * picture.width + x) * 3 + c];
                // A picture narrower than 32 or lower than 24 pixels has blocks with no pixels;
                // the 1 avoids a division by zero and leaves them black.
                const std::uint64_t count = static_cast<std::uint64_t>(std::max(1, (x1 - x0) * (y1 - y0)));
                reduced.bgr[(by * kReducedWidth + bx) * 3 + c] = static_cast<std::uint8_t>(sum / count);
            }
        }
    }
    return reduced;
}

// The block must lie inside the picture; nothing is clipped here.
PictureBlock BlockAt(const Picture& reduced, int bx, int by)
{
    const std::uint8_t* block = &reduced.bgr[(static_cast<std::size_t>(by) * reduced.width + bx) * 3];
    return PictureBlock{block[0], block[1], block[2]};
}

// A row of the reduced picture is 32 * 3 = 96 bytes, so `firstRow` 6 starts at byte 576.
double MeanDifference(const Picture& a, const Picture& b, int firstRow, int* worst, int lastRow)
{
    const std::size_t end = lastRow < 0 ? a.bgr.size() : static_cast<std::size_t>(lastRow) * kReducedWidth * 3;
    double total = 0.0;
    std::size_t count = 0;
    for (std::size_t i = static_cast<std::size_t>(firstRow) * kReducedWidth * 3;
         i < end && i < a.bgr.size() && i < b.bgr.size(); ++i) {
        const int difference = std::abs(int{a.bgr[i]} - int{b.bgr[i]});
        total += difference;
        // `worst` is only ever raised, so the caller sets its starting value, and one variable can
        // gather the largest difference over several calls.
        if (worst != nullptr) *worst = std::max(*worst, difference);
        ++count;
    }
    // With nothing to compare, the answer is the largest difference there can be, so an empty
    // picture never passes for an equal one.
    return count == 0 ? 255.0 : total / static_cast<double>(count);
}

namespace {

// Rows outside the picture are dropped, which can leave the list empty; both callers handle that
// before dividing.
std::vector<double> RowBrightness(const Picture& reduced, int firstRow, int lastRow)
{
    std::vector<double> values;
    for (int by = std::max(0, firstRow); by < std::min(lastRow, reduced.height); ++by)
        for (int bx = 0; bx < reduced.width; ++bx) {
            const PictureBlock block = BlockAt(reduced, bx, by);
            values.push_back((block.blue + block.green + block.red) / 3.0);
        }
    return values;
}

} // namespace

double MeanBrightness(const Picture& reduced, int firstRow, int lastRow)
{
    const std::vector<double> values = RowBrightness(reduced, firstRow, lastRow);
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return values.empty() ? 0.0 : sum / static_cast<double>(values.size());
}

double BrightnessSpread(const Picture& reduced, int firstRow, int lastRow)
{
    const std::vector<double> values = RowBrightness(reduced, firstRow, lastRow);
    if (values.empty()) return 0.0;
    const double mean = MeanBrightness(reduced, firstRow, lastRow);
    double squares = 0.0;
    for (double value : values)
        squares += (value - mean) * (value - mean);
    // Divided by the full count: blocks of 100 and 140 have mean 120, squares adding up to 800,
    // and a spread of 20.
    return std::sqrt(squares / static_cast<double>(values.size()));
}

namespace {

// The bound is strict: a tolerance of 40 takes a difference of 39 and refuses 40, and a tolerance
// of 0 matches nothing.
bool ChannelsWithin(const std::uint8_t* pixel, int blue, int green, int red, int tolerance)
{
    return std::abs(pixel[0] - blue) < tolerance && std::abs(pixel[1] - green) < tolerance &&
           std::abs(pixel[2] - red) < tolerance;
}

// Counts the pixels of the rectangle near the colour for which `keep` (the pixel's offset in the
// picture's rows) holds.
template <class Keep>
int CountNear(const Picture& picture, int left, int top, int width, int height, std::uint32_t colour, int tolerance,
              Keep keep)
{
    // The colour holds red in its high bits while the picture stores blue first: 0xFF102030 is red
    // 16, green 32, blue 48.
    const int red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    int count = 0;
    // Clipping does not shift the far edge: a `left` of -5 with a width of 10 covers columns 0 to
    // 4.
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (ChannelsWithin(pixel, blue, green, red, tolerance) &&
                keep(static_cast<std::size_t>(pixel - picture.bgr.data())))
                ++count;
        }
    return count;
}

// An offset into one picture means the same pixel in the other only when this holds, so it is
// checked before Alike.
bool SameSize(const Picture& a, const Picture& b)
{
    return a.width == b.width && a.height == b.height && a.bgr.size() == b.bgr.size();
}

bool Alike(const Picture& a, const Picture& b, std::size_t at)
{
    return ChannelsWithin(&a.bgr[at], b.bgr[at], b.bgr[at + 1], b.bgr[at + 2], kAlikeTolerance);
}

} // namespace

int PixelsNear(const Picture& picture, int left, int top, int width, int height, std::uint32_t colour, int tolerance)
{
    return CountNear(picture, left, top, width, height, colour, tolerance, [](std::size_t) { return true; });
}

int PixelsNearUnlike(const Picture& picture, const Picture& behind, int left, int top, int width, int height,
                     std::uint32_t colour, int tolerance)
{
    // When the sizes differ, `apart` is false and the test below ends before Alike would index
    // `behind`.
    const bool apart = SameSize(picture, behind);
    return CountNear(picture, left, top, width, height, colour, tolerance,
                     [&](std::size_t at) { return !apart || !Alike(picture, behind, at); });
}

int PixelsNearAlike(const Picture& picture, const Picture& shown, int left, int top, int width, int height,
                    std::uint32_t colour, int tolerance)
{
    const bool apart = SameSize(picture, shown);
    return CountNear(picture, left, top, width, height, colour, tolerance,
                     [&](std::size_t at) { return !apart || Alike(picture, shown, at); });
}

// The match is on the exact file name, and the first one met wins, in whatever order the folder is
// walked. With the error code, a folder that cannot be opened gives an empty walk instead of an
// exception.
std::string FindFileBelow(const std::string& folder, const std::string& name)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.path().filename() == name) return entry.path().string();
    return {};
}

} // namespace testsupport
