// The test world's information window (the scripts' info view, layout key 0x1000008A): a frame
// with its close button around the offer view, a square of its own colour. "/infoview" has the
// scripts show an offer in it (kInfoViewValue, kInfoViewObject) and then raise that offer's
// notice, which the view hears as its own.
//
// The frame also holds two show-if containers of the application text (a square each): the
// first shows only while the scripts pass the text, the second hides while they pass it. The
// scripts pass exactly kInfoViewSupportAddress, which a client started with "-supporturl" and
// that address gives them.
//
// Beside them stands the owned-object query panel, its button filling it: it shows while the
// player's property 0x100019C2 names an object (SendTestWorldOwnedObject), and a press asks the
// scripts about that object; they answer kOwnedQueryValue and kOwnedQueryWord, which the panel
// hands on to the tabbed view (layout key 0x1000008E). That window's offer page is a square of its
// own colour; the scripts let it be filled, and the roster page under it too.
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "integration/support/TestWorldServer.h"

namespace testworld {

inline constexpr std::uint32_t kInfoViewLayoutKey = 0x1000008A;
inline constexpr std::uint32_t kInfoViewLayout = 0x22000E50;

struct InfoViewFrame {
    static constexpr std::uint32_t kWindow = 0x10001203, kClose = 0x10001208, kView = 0x10001209;
    static constexpr int kX = 300, kY = 300, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0603048; // a dark plum, mostly opaque
    static constexpr int kViewX = 10, kViewY = 34, kViewWidth = 150, kViewHeight = 70;
    static constexpr std::uint32_t kViewColour = 0xFFE0C040; // an opaque gold
    // The show-if containers (the test world's own ids), side by side under the view.
    static constexpr std::uint32_t kShownWithText = 0x7E0C0C71, kHiddenWithText = 0x7E0C0C72;
    static constexpr int kShowIfY = 114, kShowIfSize = 26;
    // The query panel (class 0x100000F3) and its button.
    static constexpr std::uint32_t kQueryPanel = 0x7E0C0C73, kQueryButton = 0x10001267;
    static constexpr int kQueryX = 90, kQueryY = 114, kQueryWidth = 70, kQueryHeight = 26;
    static constexpr std::uint32_t kQueryColour = 0xFFE060C0; // an opaque pink
    static constexpr std::uint32_t kShowIfColour = 0xFF40E0E0; // an opaque cyan
};

inline constexpr std::uint32_t kTabbedViewLayoutKey = 0x1000008E;
inline constexpr std::uint32_t kTabbedViewLayout = 0x22000E51;

struct TabbedViewFrame {
    static constexpr std::uint32_t kWindow = 0x10001257, kClose = 0x1000125C, kOfferPage = 0x1000125F,
                                   kOfferEntry = 0x10001261, kRosterPage = 0x10001260;
    static constexpr int kX = 520, kY = 300, kWidth = 170, kHeight = 160;
    static constexpr std::uint32_t kColour = 0xF0284860; // a dark slate blue, mostly opaque
    static constexpr int kPageX = 10, kPageY = 34, kPageWidth = 150, kPageHeight = 70;
    static constexpr std::uint32_t kPageColour = 0xFF70D050; // an opaque light green
    // The roster page, under the offer page: its list and its add button (a square of its own
    // colour), which asks for a member's name in the text prompt.
    static constexpr std::uint32_t kRosterList = 0x100011D4, kRosterAdd = 0x100011D7;
    static constexpr int kRosterY = 110, kRosterHeight = 40, kAddX = 100, kAddY = 7, kAddSize = 26;
    static constexpr std::uint32_t kAddColour = 0xFFD08030; // an opaque orange
};

inline constexpr std::int32_t kOwnedQueryValue = 0x7E0C0C7C, kOwnedQueryWord = 0x7E0C0C7D;

inline constexpr char16_t kInfoViewSupportAddress[] = u"https://support.test-world.invalid/help";
inline constexpr std::int32_t kInfoViewValue = 0x7E0C0C7A, kInfoViewObject = 0x7E0C0C7B;

// Both windows' layouts.
void AddTestWorldInfoView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The server names the object the player owns (property 0x100019C2) now.
void SendTestWorldOwnedObject(testsupport::TestWorldServer& server, std::uint64_t object);

} // namespace testworld
