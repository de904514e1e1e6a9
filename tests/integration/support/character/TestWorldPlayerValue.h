// The test world's player value: an entity property text of the panel's second column, under the
// player's flag, that shows the local player's whole number kPlayerValueProperty as the server
// sets it (nothing while the player has none), and a meter of it against the player's maximum.
// The server sets both when a scenario asks it to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/PropertyValue.h"

class NetMessage;

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

inline constexpr PropertyID kPlayerValueProperty = 0x7E00F101, kPlayerValueMaximum = 0x7E00F102;
// The player's stat share and its base, two floats the server sets.
inline constexpr PropertyID kPlayerStatShare = 0x7E00F103, kPlayerStatBase = 0x7E00F104;

struct PlayerValuePlace {
    static constexpr int kX = 176, kY = 212, kWidth = 120, kHeight = 18;
    // Under the text, an entity property meter of the value against the player's maximum: an
    // orange bar filled from the left by the value's share of the maximum.
    static constexpr int kMeterY = kY + kHeight + 4, kMeterHeight = 8;
    static constexpr std::uint32_t kMeterColour = 0xFFF08020; // an opaque orange
    // Under the meter, a text of the value over the maximum ("25000 of 100000"), the value held to
    // the maximum, and a maximum the player lacks counted as 1.
    static constexpr int kPairY = kMeterY + kMeterHeight + 4, kPairWidth = 200;
    // Under the pair text, the player's own property meter of the same value and maximum (no
    // minimum: 0), a teal bar.
    static constexpr int kPlayerMeterY = kPairY + kHeight + 4;
    static constexpr std::uint32_t kPlayerMeterColour = 0xFF20B0B0; // an opaque teal
    // Under the walker's info panel, the player's stat share as a percentage ("Stat 12.5%").
    static constexpr int kStatY = kY + 108, kStatWidth = 160;
    static constexpr std::uint32_t kStatBackingColour = 0xFF303848; // an opaque dark slate
    // Under it, the same share gated by the player's bool 0x10001738: "Locked" until the server
    // opens the gate.
    static constexpr int kGatedStatY = kStatY + kHeight + 4;
    // Right of the text, an entity state element whose face follows the value through its state
    // table: grey while the player has no value, blue at 7, yellow at 25000 and red from the
    // nearest key above, 100000, for anything between.
    static constexpr int kStateX = kX + kWidth + 4, kSide = kHeight;
    static constexpr std::uint32_t kNoStateColour = 0xFF707070; // an opaque grey
    static constexpr std::uint32_t kLowColour = 0xFF3050E0;     // an opaque blue
    static constexpr std::uint32_t kMiddleColour = 0xFFE0D020;  // an opaque yellow
    static constexpr std::uint32_t kHighColour = 0xFFE02020;    // an opaque red
    // Right of that, a conditional visibility element that shows only while the value is above
    // kGateValue (its comparison hides it while the configured value is at least the player's).
    static constexpr int kGateX = kStateX + kSide + 4;
    static constexpr std::int32_t kGateValue = 50000;
    static constexpr std::uint32_t kGateColour = 0xFFE030E0; // an opaque magenta
    // Right of the gate, the player's badge: hidden while the player's badge value is not
    // positive, green at 1 and cyan at 3, the looks its state table gives those values.
    static constexpr int kBadgeX = kGateX + kSide + 4;
    static constexpr std::uint32_t kBadgeOneColour = 0xFF20C040;   // an opaque green
    static constexpr std::uint32_t kBadgeThreeColour = 0xFF20D0D0; // an opaque cyan
    // Right of the badge, its twin that the game's scripts word from the player's id and the
    // badge value: the same rule in its own looks, amber at 1 and violet at 3.
    static constexpr int kIdBadgeX = kBadgeX + kSide + 4;
    static constexpr std::uint32_t kIdBadgeOneColour = 0xFFE0A020;   // an opaque amber
    static constexpr std::uint32_t kIdBadgeThreeColour = 0xFF8040E0; // an opaque violet
};

// Right of the plug-in's quick slot, at the foot of the second column, an option allocation panel
// (a paged entry panel of script object 4) with only its option text: it names the selected option
// by the texts the server gives for its object. (Lower down, its text would stand where windows put
// their titles and where the world's ground is measured.)
struct OptionAllocationPlace {
    static constexpr int kX = 176, kY = 382, kWidth = 150, kHeight = 18;
    static constexpr std::uint32_t kObject = 4;
};

// The option allocation panel's rank tree spans the option line and holds two node slots at its
// right end, past the option's name; they draw nothing. The tree counts the player's used ranks
// of the first panel's tree (RankTreePlace::kUsedRanks, 7 at entry) as the points it earned, and
// the node query of its tree and display key names a node for each slot: kNodes[i] in slot i + 1,
// of group kGroup, every rank up to the node's maximum costing kCosts[rank - 1]. The scripts
// allow every rank change.
struct RankNodesPlace {
    static constexpr std::uint32_t kTreeElement = 0x100038E1;
    static constexpr std::uint32_t kTree = 0x7E00F1A0, kDisplayKey = 0x7E00F1A1, kGroup = 3;
    static constexpr std::uint32_t kElements[2] = {0x7E001109, 0x7E00110A};
    static constexpr std::uint32_t kNodes[2] = {0x7F100A01, 0x7F100A02};
    static constexpr std::int32_t kRanks[2] = {0, 1}, kMaximumRank = 3;
    static constexpr std::int32_t kCosts[3] = {2, 3, 4};
    static constexpr int kSide = 18, kFirstX = OptionAllocationPlace::kWidth - 2 * kSide - 2;
    // A node's place on the screen.
    static constexpr int X(int node) { return OptionAllocationPlace::kX + kFirstX + node * (kSide + 1); }
    static constexpr int kY = OptionAllocationPlace::kY;
};

// The option row's stat element is a reward list: the scripts name kRecord as the rewards of
// every option of the tree, whose data object kObject holds two rewards (kKeys, at kThresholds),
// of which the scripts unlock kUnlocked; the rest show locked, their actions off. Each reward is
// an item of layout key 0x100000F1 (the appearance window's layout holds it too) with its state
// holder; they draw nothing.
struct OptionRewardsPlace {
    static constexpr DID kRecord = 0x70001F1A, kObject = 0x79001F1A;
    static constexpr PropertyID kEntry = 0x7E00F1A4;
    static constexpr DID kKeys[2] = {0x7F100A11, 0x7F100A12};
    static constexpr float kThresholds[2] = {10.0f, 30.0f};
    static constexpr std::uint32_t kUnlocked = 1;
};

// Above the option line, the player's stat text (class 0x1000007E) for the test world's stat: the
// value of its record when the player arrives (the scripts give none: 0), then the value of each
// stat notice for it ("/stat").
struct StatTextPlace {
    static constexpr int kX = 176, kY = 364, kWidth = 150, kHeight = 18;
};

// The text and the meter, placed within the panel that fills the window from its corner.
// A meter's drawing: filled from the left with its picture, plainly. Its properties are defined
// by AddTestWorldPlayerValue.
void FillFromLeft(ElementDesc& meter, DID picture);
ElementDesc PlayerValueElement();
ElementDesc PlayerValueMeterElement();
ElementDesc PlayerValueStateElement();
ElementDesc PlayerValueGateElement();
ElementDesc OptionAllocationElement();
// A reward list's item, for the layout of key 0x100000F1.
ElementDesc OptionRewardItemElement();
ElementDesc PlayerBadgeElement();
ElementDesc PlayerIdBadgeElement();
ElementDesc StatTextElement();
ElementDesc PlayerValuePairElement();
ElementDesc PlayerValuePlayerMeterElement();
ElementDesc PlayerStatShareElement();
ElementDesc PlayerGatedStatShareElement();
inline constexpr PropertyID kPlayerStatGate = 0x10001738;
// The definitions of the value, the maximum and the meter's layout properties, and the meter's
// picture; call while the layout's master property table is installed, before the panel's layout
// is written.
void AddTestWorldPlayerValue(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);
// The server sets one property of the local player now: its definition's type, and the value
// that set writes into a value of that property.
void SendPlayerProperty(testsupport::TestWorldServer& server, PropertyID id, PropertyType type,
                        const std::function<void(PropertyValue&)>& set);
// The message that sets it, for a server's timeline.
NetMessage* PlayerPropertyMessage(PropertyID id, PropertyType type, const std::function<void(PropertyValue&)>& set);
// The server tells the player the texts of one of its script objects now (notice 0x10000467 on
// the player): the paged entry panels whose object it is take them.
void SendPlayerScriptTexts(testsupport::TestWorldServer& server, std::uint32_t object,
                           const std::vector<std::u16string>& texts);
// The server sets the player's value, or its maximum, now.
void SendPlayerValue(testsupport::TestWorldServer& server, std::int32_t value);
void SendPlayerValueMaximum(testsupport::TestWorldServer& server, std::int32_t maximum);
// The server sets the player's badge value (0x10000578) now.
void SendPlayerBadge(testsupport::TestWorldServer& server, std::int32_t value);

// "/value" asks the server to take the next of its steps of the player's mirrored properties:
// the maximum 100000 with the value 7 and the badge 1 (and the option allocation panel's texts),
// then 25000 with badge 3, 88888 with badge 0, 100000 with badge 1, and round again.
inline constexpr std::int32_t kValueSteps[][2] = {{7, 1}, {25000, 3}, {88888, 0}, {100000, 1}};
bool IsTestWorldValueRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
void StepTestWorldPlayerValues(testsupport::TestWorldServer& server);
// The server sets the player's stat share, or its base, now (a share of 1 is 100%).
void SendPlayerStat(testsupport::TestWorldServer& server, PropertyID id, float share);
// The server opens or closes the gated share's gate now.
void SendPlayerStatGate(testsupport::TestWorldServer& server, bool open);

} // namespace testworld
