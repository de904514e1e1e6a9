// The test world's item roll window (layout key 0x100000F7) and the root's barter panel (layout
// key 0x100000F0). Z toggles the game-roll window: it shows empty, with its choice frame; once a
// roll stopped, its take button hands the choice to the roll choice script, which tells the
// server; "/barter"
// asks for the barter panel by its element, as the store bar's button does. The root's item
// search panel (key 0x100000F4) and store bar (key 0x100000EF) are made from layouts too, hidden.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"

namespace testworld {

inline constexpr std::uint32_t kRollLayoutKey = 0x100000F7, kRollLayout = 0x220003E0;
inline constexpr std::uint32_t kBarterPanelLayoutKey = 0x100000F0, kBarterPanelLayout = 0x220003E1;
inline constexpr std::uint32_t kItemSearchLayoutKey = 0x100000F4, kItemSearchLayout = 0x220003E2;
inline constexpr std::uint32_t kStoreBarLayoutKey = 0x100000EF, kStoreBarLayout = 0x220003E3;
// The game-roll window's toggle (an interface action) and X's key symbol of Z.
inline constexpr std::uint32_t kRollToggleAction = 0x10000240, kRollToggleKeyCode = 0x2C;
inline constexpr unsigned long kRollToggleKeySym = 0x007A;

struct RollWindowFrame {
    static constexpr std::uint32_t kWindow = 0x1000358B, kRowList = 0x1000358F, kChooseFrame = 0x1000369A,
                                   kClose = 0x1000359C;
    // Where the layout puts it; the manager moves its first window 50 pixels right and down.
    static constexpr int kLayoutX = 760, kLayoutY = 400, kX = 810, kY = 450, kWidth = 200, kHeight = 140;
    static constexpr std::uint32_t kColour = 0xF0903020; // a dark rust red, mostly opaque
    static constexpr int kChooseX = 10, kChooseY = 34, kChooseWidth = 180, kChooseHeight = 60;
    static constexpr std::uint32_t kChooseColour = 0xFFE0C020; // an opaque yellow
    // The first choice group's take button, in the title bar beside the close button: its data
    // is the choice the window hands to the roll choice script.
    static constexpr std::uint32_t kTake = 0x1000368C;
    static constexpr int kTakeX = 120, kTakeY = 8, kTakeWidth = 50, kTakeHeight = 20;
    static constexpr int kTitleGap = 12;
};

// The strip's rows (made from the roll window's layout): the result's row and the others, each
// with its item slot; the root's spin properties make a short spin that slows down.
struct RollRowFrame {
    static constexpr std::uint32_t kMainRow = 0x1000365C, kRow = 0x10003590, kSlot = 0x10003595;
    static constexpr int kX = 10, kY = 34, kWidth = 180, kHeight = 16;
    static constexpr std::uint32_t kMainColour = 0xFF30C050; // an opaque green
    static constexpr std::uint32_t kRowColour = 0xFF3070D0;  // an opaque blue
    static constexpr float kPeriod = 0.05f, kPeriodFactor = 1.15f, kDuration = 1.2f;
};

// The game roll the test server raises on the "roll" command: four of the test world's items,
// the stack item the result; the strip holds one row more and the result stands in its middle.
struct TestWorldRoll {
    static constexpr std::uint32_t kRoll = 0x7E5103F3, kResult = 0x70000012, kResultQuantity = 5;
    static constexpr std::uint32_t kCandidates[] = {0x70000322, 0x70000323, 0x79000F81, 0x70000012};
    static constexpr std::size_t kRows = std::size(kCandidates) + 1, kResultRow = std::size(kCandidates) / 2;
};

struct BarterPanelFrame {
    static constexpr std::uint32_t kPanel = 0x10003473, kOfferList = 0x10001141, kExchange = 0x10001147,
                                   kClose = 0x1000113E;
    static constexpr int kX = 830, kY = 600, kWidth = 170, kHeight = 150;
    static constexpr std::uint32_t kColour = 0xF0703070; // a dark purple, mostly opaque
    static constexpr std::int32_t kPageSize = 4;
    // The page selector beside the exchange button, whose label the panel has show its page of
    // the last ("1/1" for the player's two exchanges).
    static constexpr std::uint32_t kPageSelector = 0x100022E6, kPageLabel = 0x100022EB;
    static constexpr int kPageX = 116, kPageY = kHeight - 22, kPageWidth = 44, kPageHeight = 18;
};

// F toggles the item search panel (the root's command 0x1000023E); a jade bar with its field and X.
struct ItemSearchFrame {
    static constexpr std::uint32_t kPanel = 0x10003567, kField = 0x1000356F, kClose = 0x1000356D;
    static constexpr int kX = 810, kY = 570, kWidth = 200, kHeight = 24;
    static constexpr std::uint32_t kColour = 0xF020A070; // a jade green, mostly opaque
    static constexpr std::uint32_t kAction = 0x1000023E, kKeyCode = 0x21; // DIK_F
    static constexpr unsigned long kKeySym = 0x0066;                       // X's key symbol of F
};

struct StoreBarFrame {
    static constexpr std::uint32_t kBar = 0x1000344C, kPurchase = 0x10003452, kBarter = 0x10003478;
    static constexpr int kX = 810, kY = 740, kWidth = 200, kHeight = 24;
};

// The start-up list of the trade windows' role ids (the game UI's keyed list 0x3F0): arbitrary
// notice ids for the two roll notices; the barter panel's offer scripts and the roll choice
// script; the barter's state text and exchange and the store's scripts stay without an id.
struct TradeRoleList {
    static constexpr std::uint32_t kKey = 0x3F0;
    static constexpr std::uint32_t kRollNotice = 0x7E5103F0, kGameRollNotice = 0x7E5103F1;
    // The roll choice script and the choice the take button carries.
    static constexpr std::uint32_t kRollChoiceScript = 0x0E7E0001, kRollChoice = 0x7E5103F4;
    // The barter panel's offer count, offer at an index and offer record (one package).
    static constexpr std::uint32_t kBarterPackage = 0x0E7F, kOfferCountScript = 0x0E7F0001,
                                   kOfferAtScript = 0x0E7F0002, kReadOfferScript = 0x0E7F0003;
};

// The two exchanges the root's barter panel lists for the player, in one unnamed category: each
// gives one of the roll's items for others of them.
struct TestWorldBarterOffer {
    std::uint32_t offer, resultItem, resultQuantity, costItem, costCount;
};
inline constexpr std::uint32_t kTestWorldBarterCategory = 0x7B000002;
inline constexpr TestWorldBarterOffer kTestWorldBarterOffers[] = {
    {0x7E5103F5, 0x70000322, 1, 0x70000012, 3},
    {0x7E5103F6, 0x70000323, 2, 0x79000F81, 1},
};

void AddTestWorldRollBarter(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

// The game roll notice's argument block, packed as the server sends it.
std::vector<std::uint8_t> TestWorldRollBlock();
// The roll command's request (client message 0x30000038 with the roll word and text).
bool IsTestWorldRollRequest(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);
// The roll choice script's report to the server: the same message with the choice as its word.
bool IsTestWorldRollChoice(std::uint32_t typeId, const std::vector<std::uint8_t>& packed);

} // namespace testworld

class NetMessage;

namespace testsupport {
class TestWorldServer;
}

namespace testworld {

// The server's notice message (EventMessage) with the game roll; the server releases it.
NetMessage* TestWorldRollNotice();
// Has the server answer each roll request with the roll notice, each info request with the
// entity info panel's opening notice, each pick request with the item picker's request notice
// each topic request with the mount windows' panel's topic notice and each request request with
// the entity request panel's request notice, each goods request with the item list, and each
// value request with the next step of the player's mirrored properties, as a game server would
// (the test world's one client-message handler; set before the server starts).
void AnswerTestWorldRolls(testsupport::TestWorldServer& server);

} // namespace testworld
