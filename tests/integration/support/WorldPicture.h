// WorldPicture: a screenshot of the client decoded into rows of blue, green, red, and the
// structural measures the whole-client runs check pictures by (mean colours of blocks, the
// difference of two pictures, a region's spread), never byte for byte.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "integration/support/ClientProcess.h"

namespace testsupport {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr; // rows of blue, green, red

    const std::uint8_t* At(int x, int y) const { return &bgr[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

struct PictureBlock {
    int blue = 0, green = 0, red = 0;
    int Brightest() const { return std::max(blue, std::max(green, red)); }
};

// The reduced picture the comparisons work on: the mean colour of each block.
inline constexpr int kReducedWidth = 32;
inline constexpr int kReducedHeight = 24;

// Says on standard error (the test's output) that a wait for a picture gave up: what it waited
// for, how long, and how many pictures it read; the scenario's own checks then fail on the last one.
void TellPictureNotShown(const char* what, std::chrono::steady_clock::time_point began,
                         std::chrono::milliseconds limit, int reads);

// Pictures the screen with `shot` until `shows` holds of a picture, a picture is empty or the
// limit (stretched as every scenario wait is) passes; the last picture. A scenario checks the
// first frame drawn after what it did, however late a loaded machine draws it, instead of a
// picture a fixed time later. `what` names what the wait is for in the message of one that gives up.
template <class Shot, class Shows>
Picture PictureUntil(Shot shot, Shows shows, const char* what, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto began = std::chrono::steady_clock::now();
    int reads = 0;
    // The next picture as soon as the client has drawn a few more frames: a screenshot's key
    // paces itself already (its press and release, then the saved file), and each pause here
    // lengthened every wait whose first picture came a frame early.
    for (const auto end = began + Scaled(limit);; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        Picture picture = shot();
        ++reads;
        if (picture.bgr.empty() || shows(picture)) return picture;
        if (std::chrono::steady_clock::now() >= end) {
            TellPictureNotShown(what, began, limit, reads);
            return picture;
        }
    }
}
template <class Shot, class Shows>
Picture PictureUntil(Shot shot, Shows shows, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    return PictureUntil(shot, shows, "what the scenario checks", limit);
}

// A JPEG file (the client's screenshots) decoded; false with `error` when it does not decode.
bool DecodePictureFile(const std::string& path, Picture& out, std::string& error);
Picture ReducePicture(const Picture& picture);
// The mean colour of the reduced picture's block.
PictureBlock BlockAt(const Picture& reduced, int bx, int by);
// The mean difference per channel of two reduced pictures from row `firstRow` down to row
// `lastRow` (exclusive; -1: the bottom), and the largest one in `worst`.
double MeanDifference(const Picture& a, const Picture& b, int firstRow, int* worst = nullptr, int lastRow = -1);
// The mean brightness (the mean of the three channels) of the reduced picture's rows.
double MeanBrightness(const Picture& reduced, int firstRow, int lastRow);
// How far apart the blocks of the rows are: the standard deviation of their brightness.
double BrightnessSpread(const Picture& reduced, int firstRow, int lastRow);

// Pixels of a rectangle (clipped to the picture) within `tolerance` of a colour on each channel
// (colour 0xAARRGGBB, alpha ignored).
int PixelsNear(const Picture& picture, int left, int top, int width, int height, std::uint32_t colour,
               int tolerance = 40);
// A window's colour may also be the colour of the lit world behind it, so two more forms tell the
// window from the world:
// - PixelsNearUnlike counts only pixels that differ from the same pixel of `behind`, a picture of
//   the same view without the window (by more than kAlikeTolerance on some channel): what the
//   window adds to the view.
// - PixelsNearAlike counts only pixels still like the same pixel of `shown`, a picture in which
//   the window showed: what is left of the window.
// A reference of another size tells nothing apart: then every pixel near the colour counts.
inline constexpr int kAlikeTolerance = 16;
int PixelsNearUnlike(const Picture& picture, const Picture& behind, int left, int top, int width, int height,
                     std::uint32_t colour, int tolerance = 40);
int PixelsNearAlike(const Picture& picture, const Picture& shown, int left, int top, int width, int height,
                    std::uint32_t colour, int tolerance = 40);

// The file's path below the folder, or "".
std::string FindFileBelow(const std::string& folder, const std::string& name);

} // namespace testsupport
