// What a window the player opens is measured by, over two of the client's pictures (before it
// opened and open): its frame as the client logs it ("UI window/panel 0x… shown at (x, y), w x h"),
// the tiles of that frame nothing new was drawn in, the HUD's own colours still standing in it, and
// a text's near-white ink. The window table and the HUD tours share them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "integration/support/WorldPicture.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/records/TestWorldCountdownBar.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/world/TestWorldLocatedEntries.h"
#include "integration/support/world/TestWorldTargetActions.h"

namespace testsupport {

// A rectangle of the screen.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    int Area() const { return width * height; }
    bool operator==(const ScreenRect&) const = default;
};

// A window or a panel of one as the client says it came on screen, from the log's offset on.
struct ShownFrame {
    unsigned id = 0;
    ScreenRect rect;
};

inline std::vector<ShownFrame> ShownFramesSince(const std::string& log, std::size_t from)
{
    std::vector<ShownFrame> frames;
    for (const char* kind : {"UI window 0x", "UI panel 0x"})
        for (std::size_t at = log.find(kind, from); at != std::string::npos; at = log.find(kind, at + 1)) {
            ShownFrame f;
            if (std::sscanf(log.c_str() + at + std::strlen(kind), "%8X shown at (%d, %d), %d x %d", &f.id, &f.rect.x,
                            &f.rect.y, &f.rect.width, &f.rect.height) == 5 &&
                f.rect.width > 0 && f.rect.height > 0)
                frames.push_back(f);
        }
    return frames;
}

// The windows the client says stood in front of a frame when it came on screen ("UI 0x… at (x, y),
// w x h stands under 0x… at (x, y), w x h"), from the log's offset on: what stands over the window
// the player opened, which its pixels can hide when the window in front is of like colours.
inline std::vector<std::string> StandingOverFrame(const std::string& log, std::size_t from, const ScreenRect& frame)
{
    std::vector<std::string> over;
    constexpr const char* kLine = "UI 0x";
    for (std::size_t at = log.find(kLine, from); at != std::string::npos; at = log.find(kLine, at + 1)) {
        unsigned id = 0, frontId = 0;
        ScreenRect shown, front;
        if (std::sscanf(log.c_str() + at + std::strlen(kLine), "%8X at (%d, %d), %d x %d stands under 0x%8X at (%d, %d), %d x %d",
                        &id, &shown.x, &shown.y, &shown.width, &shown.height, &frontId, &front.x, &front.y,
                        &front.width, &front.height) != 10 ||
            !(shown == frame))
            continue;
        const std::size_t end = log.find('\n', at);
        over.push_back(log.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return over;
}

// Whether the pixel lies within 40 of the colour in each channel.
inline bool MeasuredPixelNear(const std::uint8_t* pixel, std::uint32_t colour)
{
    return std::abs(pixel[0] - static_cast<int>(colour & 0xFF)) < 40 &&
           std::abs(pixel[1] - static_cast<int>((colour >> 8) & 0xFF)) < 40 &&
           std::abs(pixel[2] - static_cast<int>((colour >> 16) & 0xFF)) < 40;
}

// Whether the pixel is as it was: its channels' differences add up to 8 at most. What stands still
// is encoded the same in both pictures, while a mostly opaque window over something of nearly its
// colour (dark grass under a sea green, the chat pane under the store's dark blue) changes it by a
// little more.
inline bool MeasuredPixelKept(const std::uint8_t* a, const std::uint8_t* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 8;
}

// The pixels of the rectangle near the colour in `open` and not in `before`: what a window of that
// colour drew there.
inline int NewlyNear(const Picture& open, const Picture& before, const ScreenRect& r, std::uint32_t colour)
{
    int count = 0;
    for (int y = std::max(r.y, 0); y < r.y + r.height && y < open.height && y < before.height; ++y)
        for (int x = std::max(r.x, 0); x < r.x + r.width && x < open.width && x < before.width; ++x)
            if (MeasuredPixelNear(open.At(x, y), colour) && !MeasuredPixelNear(before.At(x, y), colour)) ++count;
    return count;
}

// Of the frames the client showed since that may be the window expected at `expected` (they meet
// its rectangle, or have its size give or take 16 pixels, placed elsewhere), the one holding the
// most of the colour drawn new (at least `enough` pixels); of those holding nearly as much, the
// smallest (a root of the screen's size holds its window, and a pixel or two of the world that
// changed besides). A window shown beside it of a like colour (the social window the slot marker
// window comes with) is not taken for it. False when none holds enough.
inline bool MeasureShownFrame(const std::string& log, std::size_t from, const Picture& open, const Picture& before,
                              std::uint32_t colour, int enough, const ScreenRect& expected, ScreenRect& frame)
{
    const auto mayBe = [&](const ScreenRect& r) {
        const bool meets = r.x < expected.x + expected.width && expected.x < r.x + r.width &&
                           r.y < expected.y + expected.height && expected.y < r.y + r.height;
        return meets || (std::abs(r.width - expected.width) <= 16 && std::abs(r.height - expected.height) <= 16);
    };
    std::vector<std::pair<int, ScreenRect>> holding;
    int best = 0;
    for (const ShownFrame& f : ShownFramesSince(log, from)) {
        if (!mayBe(f.rect)) continue;
        const int drawn = NewlyNear(open, before, f.rect, colour);
        if (drawn < enough) continue;
        holding.emplace_back(drawn, f.rect);
        best = std::max(best, drawn);
    }
    bool measured = false;
    for (const auto& [drawn, rect] : holding)
        if (drawn * 10 >= best * 9 && (!measured || rect.Area() < frame.Area())) frame = rect, measured = true;
    return measured;
}

// The tiles of the rectangle (within the picture) whose pixels are as they were: nothing new was
// drawn there. A tile counts as changed with a tenth of its pixels changed; tiles under 8 pixels a
// side at the edges, and those whose middle lies in the clear part, are left out. (A tile holding
// text or a thin strip of something standing over the window changes still: the HUD's colours in
// the frame are the measure for those, HudColoursStandingIn.)
inline std::vector<ScreenRect> UnchangedTiles(const Picture& open, const Picture& closed, const ScreenRect& r,
                                              const ScreenRect& clear)
{
    constexpr int kTile = 16;
    std::vector<ScreenRect> tiles;
    const int right = std::min({r.x + r.width, open.width, closed.width});
    const int bottom = std::min({r.y + r.height, open.height, closed.height});
    for (int ty = std::max(r.y, 0); ty + 8 <= bottom; ty += kTile)
        for (int tx = std::max(r.x, 0); tx + 8 <= right; tx += kTile) {
            const ScreenRect tile{tx, ty, std::min(kTile, right - tx), std::min(kTile, bottom - ty)};
            const int middleX = tile.x + tile.width / 2, middleY = tile.y + tile.height / 2;
            if (middleX >= clear.x && middleX < clear.x + clear.width && middleY >= clear.y &&
                middleY < clear.y + clear.height)
                continue;
            int changed = 0;
            for (int y = tile.y; y < tile.y + tile.height; ++y)
                for (int x = tile.x; x < tile.x + tile.width; ++x)
                    if (!MeasuredPixelKept(open.At(x, y), closed.At(x, y))) ++changed;
            if (changed * 10 < tile.Area()) tiles.push_back(tile);
        }
    return tiles;
}

// A colour one of the HUD's own elements draws (its texts' strips and entries, its frame or bar),
// and the element's place in the layouts' own size, which its anchors move in a larger window.
struct HudColour {
    const char* what;
    std::uint32_t colour;
    testworld::HudRect place;
};
template <class P> constexpr HudColour HudColourOf(const char* what, std::uint32_t colour)
{
    return {what, colour, {P::kX, P::kY, P::kWidth, P::kHeight}};
}
inline constexpr HudColour kHudColours[] = {
    HudColourOf<testworld::LocatedEntriesPlace>("the located entry list's text strips",
                                                testworld::LocatedEntriesPlace::kTextColour),
    HudColourOf<testworld::LocatedEntriesPlace>("the located entry list's entries",
                                                testworld::LocatedEntriesPlace::kOpenColour),
    HudColourOf<testworld::RecordListPlace>("the record list panel's entry", testworld::RecordListPlace::kEntryColour),
    HudColourOf<testworld::RecordLogPlace>("the record log's entry", testworld::RecordLogPlace::kEntryColour),
    HudColourOf<testworld::AlertTrayPlace>("the alert tray's icon", testworld::AlertTrayPlace::kColour),
    HudColourOf<testworld::AlertTrayPlace>("the alert tray's count", testworld::AlertTrayPlace::kCountColour),
    HudColourOf<testworld::PetPortraitPlace>("the pet portrait's frame", testworld::PetPortraitPlace::kColour),
    HudColourOf<testworld::BadgeGroupPlace>("the badge group", testworld::BadgeGroupPlace::kColour),
    HudColourOf<testworld::CountdownBarPlace>("the countdown bar's meter", testworld::CountdownBarPlace::kMeterColour),
    HudColourOf<testworld::TargetActionPlace>("the target action panel", testworld::TargetActionPlace::kColour),
    HudColourOf<testworld::RadarPlace>("the radar", testworld::RadarPlace::kColour),
    HudColourOf<testworld::PlayerFlagPlace>("the player's flag", testworld::PlayerFlagPlace::kOffColour),
    {"the stat share line",
     testworld::PlayerValuePlace::kStatBackingColour,
     {testworld::PlayerValuePlace::kX, testworld::PlayerValuePlace::kStatY, testworld::PlayerValuePlace::kStatWidth,
      testworld::PlayerValuePlace::kHeight}},
    {"the gated stat share line",
     testworld::PlayerValuePlace::kStatBackingColour,
     {testworld::PlayerValuePlace::kX, testworld::PlayerValuePlace::kGatedStatY,
      testworld::PlayerValuePlace::kStatWidth, testworld::PlayerValuePlace::kHeight}},
};

// The pixels of a HUD colour as they were inside a window's frame from which something of the HUD
// stands over it: a short word's strip (a window's smoothed edge meets one by a few pixels).
inline constexpr int kHudColourStanding = 40;

// A HUD colour standing in a window's frame: its pixels there as they were before the window
// opened.
struct HudColourStanding {
    const char* what;
    std::uint32_t colour;
    int pixels;
};

// The HUD's colours whose pixels in the rectangle (outside the clear part), where their element
// stands, are near them in both pictures and as they were: the element standing over the window,
// a line of its text's strip or a bar thinner than a tile too. Colours near the window's own (or
// its rows') are not asked, nor are those with fewer than `least` pixels so standing (a window's
// smoothed edge may meet one by chance).
inline std::vector<HudColourStanding> HudColoursStandingIn(const Picture& open, const Picture& before,
                                                           const ScreenRect& r, const ScreenRect& clear,
                                                           std::vector<std::uint32_t> own, int least)
{
    std::vector<HudColourStanding> standing;
    const auto near = [](std::uint32_t a, std::uint32_t b) {
        const std::uint8_t pixel[3] = {static_cast<std::uint8_t>(a & 0xFF), static_cast<std::uint8_t>((a >> 8) & 0xFF),
                                       static_cast<std::uint8_t>((a >> 16) & 0xFF)};
        return MeasuredPixelNear(pixel, b);
    };
    for (const HudColour& hud : kHudColours) {
        if (std::any_of(own.begin(), own.end(), [&](std::uint32_t c) { return c != 0 && near(c, hud.colour); }))
            continue;
        const testworld::HudRect at = testworld::HudRectOnScreen(hud.place, open.width, open.height);
        const int left = std::max({r.x, at.x, 0}), top = std::max({r.y, at.y, 0});
        const int right = std::min({r.x + r.width, at.x + at.width, open.width, before.width});
        const int bottom = std::min({r.y + r.height, at.y + at.height, open.height, before.height});
        int pixels = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                if (x >= clear.x && x < clear.x + clear.width && y >= clear.y && y < clear.y + clear.height) continue;
                const std::uint8_t *now = open.At(x, y), *was = before.At(x, y);
                if (MeasuredPixelNear(now, hud.colour) && MeasuredPixelKept(now, was)) ++pixels;
            }
        if (pixels >= least) standing.push_back({hud.what, hud.colour, pixels});
    }
    return standing;
}

// A text's ink: the near-white pixels of a region, the column of the rightmost of them past the
// region's left edge (-1 when none is lit), and the pixel lines from the first lit one to the last
// (a text something draws over loses its top or its foot, while its middle still shows ink).
struct TextInk {
    int pixels = 0;
    int right = -1;
    int lines = 0;
};
inline TextInk TextInkIn(const Picture& picture, int left, int top, int width, int height)
{
    TextInk ink;
    int first = -1, last = -1;
    for (int y = std::max(top, 0); y < top + height && y < picture.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < picture.width; ++x) {
            const std::uint8_t* pixel = picture.At(x, y);
            if (std::min({pixel[0], pixel[1], pixel[2]}) > 200) {
                ++ink.pixels;
                ink.right = std::max(ink.right, x - left);
                if (first < 0) first = y;
                last = y;
            }
        }
    ink.lines = first < 0 ? 0 : last - first + 1;
    return ink;
}

} // namespace testsupport
