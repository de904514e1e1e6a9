// The test world's options window: a layout under the options key of the layout map with the
// window's frame and title, its tab control with a tab for each of the eleven pages, each page's
// list and its two buttons, and the row elements the pages' check boxes, drop-downs and sliders
// are made from.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kOptionsLayoutKey = 0x10000038;
inline constexpr std::uint32_t kOptionsLayout = 0x22000003;

// Where the window stands on the screen (pixels), its picture's colour (A8R8G8B8) and where its
// title's line is, within the window.
struct OptionsFrame {
    static constexpr int kX = 420, kY = 140, kWidth = 440, kHeight = 320;
    static constexpr std::uint32_t kColour = 0xF0602018; // a dark red-brown, mostly opaque
    static constexpr int kTitleX = 12, kTitleY = 8, kTitleWidth = 200, kTitleHeight = 20;
    // A page's list, within the window, below the three lines of tabs.
    static constexpr int kListX = 8, kListY = 108, kListWidth = 424, kListHeight = 180;
    // The tabs' buttons: three a line from (kTabsX, kTabsY) within the window, in the order of
    // OptionsTabLabels.
    static constexpr int kTabsX = 8, kTabsY = 32, kTabsPerLine = 3, kTabWidth = 128, kTabHeight = 18;
    // A drop-down row's menu: a dark blue box right of the row's label, showing the chosen value;
    // a click opens the list of values below it in a purple pop-up, which a choice closes. The
    // label has room for the longest option's name ("Landscape draw distance"), the menu for the
    // longest value ("Setting 1", "Very high").
    static constexpr int kMenuX = 288, kMenuWidth = 132, kRowHeight = 20;
    static constexpr std::uint32_t kDropDownColour = 0xFF2040A0;
    static constexpr int kPopupWidth = 136, kPopupHeight = 120;
    static constexpr std::uint32_t kPopupColour = 0xFF602080;
    // A page's two buttons below its list (within the page, which starts where the list does):
    // restore the defaults, after a question, and undo the changes since the window opened.
    static constexpr int kButtonsY = kListHeight + 4, kButtonWidth = 120, kButtonHeight = 20;
    static constexpr int kDefaultsX = 0, kUndoX = 140;
};

// The buttons' texts, in the options' string table.
inline constexpr std::uint32_t kOptionsDefaultsToken = 0x0D3F4A11, kOptionsUndoToken = 0x0D3F4A12;

// The tabs' labels, in the order they show: the graphics page, which the window opens on, first.
inline constexpr const char16_t* kOptionsTabLabels[] = {u"Graphics", u"Display",   u"Sound",    u"Mouse",
                                                         u"Keys",     u"Chat",      u"Interface", u"Trouble",
                                                         u"Player 1", u"Player 2",  u"Player 3"};

// The interface page's scale group: one scale slider over the player's float kScaleProperty (0.5
// to 2 in 15 steps) whose scale target is kScaleTarget, which the entity choice panel's scaled
// panel follows.
inline constexpr std::uint32_t kScaleTarget = 0x7E0012C6;
inline constexpr std::uint32_t kScaleProperty = 0x7E00084B;
inline constexpr float kScaleMinimum = 0.5f, kScaleMaximum = 2.0f;
inline constexpr std::int32_t kScaleSteps = 15;

// Adds the layout and its picture (the layout map the game panel writes names the layout under
// the options key); call while the layout's master property table is installed.
void AddTestWorldOptions(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
