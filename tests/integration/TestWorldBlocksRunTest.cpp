// The storage and collection windows of the test world, played as a person plays them: the
// account storage opened from the chat line names its stored items on their rows, and the item
// collection opened by its key names its items on theirs. Each case checks the client's log and the window's
// pixels by structure (its frame inside the screen, its rows, the text on them). Without a
// display the cases skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "game/client/ui/blocks/controls/gated/StateGatedMenuElement.h"
#include "game/client/ui/blocks/controls/gated/StateGatedProgressElement.h"
#include "game/client/ui/blocks/records/lists/SelectionNoticeList.h"
#include "game/client/ui/items/containers/InventoryItemWatcher.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/SharedClientSuite.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldQuickSlots.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/WorldPicture.h"
#include "integration/support/XKeyPress.h"
#include "integration/support/character/TestWorldBadgeGroup.h"
#include "integration/support/character/TestWorldPetPortrait.h"
#include "integration/support/character/TestWorldPlayerFlag.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "integration/support/character/TestWorldPortrait.h"
#include "integration/support/character/TestWorldProgressBar.h"
#include "integration/support/character/TestWorldScreenPointer.h"
#include "integration/support/character/TestWorldStateGate.h"
#include "integration/support/items/TestWorldBagWindow.h"
#include "integration/support/items/TestWorldBank.h"
#include "integration/support/items/TestWorldItemCollection.h"
#include "integration/support/items/TestWorldRollBarter.h"
#include "integration/support/options/TestWorldOptionPages.h"
#include "integration/support/options/TestWorldOptions.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/panels/TestWorldPanel.h"
#include "integration/support/prompts/TestWorldDialogs.h"
#include "integration/support/prompts/TestWorldInfoView.h"
#include "integration/support/prompts/TestWorldPlacementWindow.h"
#include "integration/support/prompts/TestWorldScriptPanel.h"
#include "integration/support/records/TestWorldRecordCatalogue.h"
#include "integration/support/records/TestWorldRecordDetails.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/world/TestWorldTargetActions.h"
#include "integration/support/world/TestWorldWalkerInfoPanel.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kBlocksStepLimit = std::chrono::milliseconds(30s);
constexpr unsigned long kBlocksReturnKey = 0xFF0D, kBlocksPrintKey = 0xFF61, kBlocksItemCollectionKey = 0x0063,
                        kBlocksEscapeKey = 0xFF1B, kBlocksBagsKey = 0x0078; // X shows the backpack
constexpr int kBlocksNearWhite = 190;

int BlocksNearWhite(const testsupport::Picture& shot, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < shot.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x) {
            const std::uint8_t* pixel = shot.At(x, y);
            count += std::min({pixel[0], pixel[1], pixel[2]}) > kBlocksNearWhite ? 1 : 0;
        }
    return count;
}

// The pixels of the test world's action picture (a strong green) in a rectangle.
int BlocksActionGreen(const testsupport::Picture& shot, int left, int top, int width, int height)
{
    int count = 0;
    for (int y = std::max(top, 0); y < top + height && y < shot.height; ++y)
        for (int x = std::max(left, 0); x < left + width && x < shot.width; ++x) {
            const std::uint8_t* pixel = shot.At(x, y);
            const int blue = pixel[0], green = pixel[1], red = pixel[2];
            count += green > 150 && green > red + 60 && green > blue + 40 ? 1 : 0;
        }
    return count;
}

// The storage window's rows: the bands of lines where the row colour fills a third of the list's
// width, top and bottom line of each, from the top of the list down.
std::vector<std::pair<int, int>> StorageRowBands(const testsupport::Picture& shot)
{
    using B = testworld::BankFrame;
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = B::kY + B::kListY; y < B::kY + B::kListY + B::kListHeight; ++y) {
        const bool row =
            testsupport::PixelsNear(shot, B::kX + B::kListX, y, B::kListWidth, 1, B::kRowColour) >= B::kListWidth / 3;
        if (row && !inBand) bands.emplace_back(y, y);
        if (row) bands.back().second = y;
        inBand = row;
    }
    return bands;
}

} // namespace

// Each case starts a client of its own: it changes the player's or the server's state that
// another case reads (a property the server sets, an item moved, a handler the server has from
// before the entry, a window left open), as the line over it says, and its waits take the first
// log line of a kind for its own.
class TestWorldBlocksScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why =
                testsupport::PrepareClientDisplay(m_ownDisplay, m_display, 1280, 1024, kBlocksStepLimit);
            !why.empty())
            GTEST_SKIP() << why;
        std::filesystem::create_directories(Work());
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string Log() const { return testsupport::ReadWholeFile(LogPath()); }
    std::string Everything() const { return testsupport::ReadWholeFile(OutputPath()) + Log(); }
    bool WaitForLog(const std::string& text)
    {
        return testsupport::WaitForText(LogPath(), text, m_client, kBlocksStepLimit);
    }
    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    bool WaitForAnother(const std::string& text, std::size_t before)
    {
        return testsupport::WaitForAnotherText(LogPath(), text, before, m_client, kBlocksStepLimit);
    }

    // The world with its chat server beside it (the chat line takes the test world's commands).
    // With operate, the server also hands the player the walker to control (its panel shows the
    // walker's record, which makes the record catalogue).
    void EnterWorld(bool operate = false, const std::vector<std::string>& extraArguments = {})
    {
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        // An operate start that reaches a client still loading the world binds nothing: it waits
        // for the world's first frame, and the frame brings it forward (what the case reads
        // follows the bind, not the clock).
        if (operate) {
            testworld::QueueTestWorldOperateStart(m_server);
            m_server.HoldForCue(testworld::kOperateStartAfter,
                                testsupport::TestWorldServer::EarlyCue::kBringsTheMomentForward);
        }
        m_server.Start();
        ASSERT_TRUE(m_chat.IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(Work(), m_chat.GetPort()));
        testworld::QueueTestWorldChat(m_chat, LogPath());
        m_chat.Start();
        testsupport::ClientProcess::Options options;
        options.headless = false;
        options.display = m_display;
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        testworld::AddChatServerOptions(arguments, m_chat.GetPort());
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        ASSERT_TRUE(m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath(), options));
        ASSERT_TRUE(WaitForLog("StartupCharacterEntry: the first frame of the world was drawn")) << Everything();
        if (operate) m_server.Cue();
        ASSERT_TRUE(testsupport::FindProcessWindow(m_display, m_client.GetPid(), kBlocksStepLimit, m_window))
            << Everything();
        ASSERT_TRUE(WaitForLog("Game chat bridge: chat line on channel 1")) << Everything();
    }

    void Press(unsigned long key) { ASSERT_TRUE(testsupport::PressKeyInWindow(m_display, m_window.id, key)); }

    // Enter opens the input line, the text is typed and Enter sends it.
    void Say(const std::string& text)
    {
        const std::string focused = "ChatWindow: input line has the keyboard focus";
        const std::size_t before = Occurrences(focused);
        Press(kBlocksReturnKey);
        ASSERT_TRUE(WaitForAnother(focused, before)) << Everything();
        ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, text));
        Press(kBlocksReturnKey);
    }

    // Pictures until one shows what `shows` looks for, or the machine's limit passed: the last one.
    // A wait that gives up names the picture it waited for.
    template <class Shows>
    testsupport::Picture ShotUntil(const std::string& label, Shows shows, std::chrono::milliseconds limit = 10s)
    {
        const std::string what = "the client's picture " + label + " to show what it is checked for";
        return testsupport::PictureUntil([&] { return Shot(label, true); }, shows, what.c_str(), limit);
    }

    // The client's picture, taken with its screenshot key and kept in the build folder. `asked`:
    // the caller pictures again until the picture shows what it waits for, so the key goes without
    // the settle a change takes to be drawn.
    testsupport::Picture Shot(const std::string& label, bool asked = false)
    {
        char name[32];
        std::snprintf(name, sizeof name, "ScreenShot%05d.jpg", m_shots++);
        EXPECT_TRUE(asked ? testsupport::PressCuedKeyInWindow(m_display, m_window.id, kBlocksPrintKey)
                          : testsupport::PressKeyInWindow(m_display, m_window.id, kBlocksPrintKey));
        EXPECT_TRUE(WaitForLog(std::string("GameUIFlow: screenshot saved as ") + name)) << Everything();
        const std::string path = testsupport::FindFileBelow(m_home.Root(), name);
        std::error_code ignored;
        std::filesystem::copy_file(path, "test-world-blocks-" + label + ".jpg",
                                   std::filesystem::copy_options::overwrite_existing, ignored);
        testsupport::Picture picture;
        std::string error;
        EXPECT_TRUE(testsupport::DecodePictureFile(path, picture, error)) << label << ": " << error;
        return picture;
    }

    void EndCleanly()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kBlocksStepLimit), 0) << Everything();
    }

    testsupport::PrivateXDisplay m_ownDisplay;
    std::string m_display;
    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::TestWorldServer m_chat;
    testsupport::ClientProcess m_client;
    testsupport::XWindowInfo m_window;
    int m_shots = 0;
    // Each wait is for what the case caused: an input to the focused window needs no settle.
    testsupport::QuickInputsWhileFocused m_quickInputs;
};

// "/bank" opens the account storage: each of its two stored items is a row, and each row carries
// its item's name from the storage's record (light text over the row's orange), where the rows
// once were bare bars. The panel's group section keeps its name editor to the group name length
// of the game data's bank settings, which it reads through the panel that made it. The second
// item's record describes a charged item, whose slots show the mark; the first's does not.
// Own client: /bank leaves the storage window open.
TEST_F(TestWorldBlocksScenario, theStorageWindowShouldNameEachStoredItemOnItsRow)
{
    using B = testworld::BankFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("storage-before");
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections")) << Everything();
    EXPECT_NE(Log().find("BankGroupSection: the kind 2 storage's group names take up to " +
                         std::to_string(testworld::kBankGroupNameLength) + " characters"),
              std::string::npos)
        << Everything();
    const auto filled = [](std::uint64_t item, const char* data, const char* charged) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "BankItemSlot: item 0x%016llX filled from its record, data object %s, charged %s, marked %s",
                      static_cast<unsigned long long>(item), data, charged, charged);
        return std::string(line);
    };
    char chargedData[16];
    std::snprintf(chargedData, sizeof chargedData, "0x%08X", testworld::kBankChargedItem);
    EXPECT_NE(Log().find(filled(testworld::kBankItems[0], "0x00000000", "no")), std::string::npos) << Everything();
    EXPECT_NE(Log().find(filled(testworld::kBankItems[1], chargedData, "yes")), std::string::npos) << Everything();
    const testsupport::Picture open = ShotUntil("storage", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour) >=
                   B::kWidth * B::kHeight / 3 &&
               StorageRowBands(shot).size() == 2u;
    });
    const int frameArea = B::kWidth * B::kHeight;
    EXPECT_LT(testsupport::PixelsNear(before, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour), frameArea / 10)
        << "the storage window showed before the command";
    EXPECT_GE(testsupport::PixelsNear(open, B::kX, B::kY, B::kWidth, B::kHeight, B::kColour), frameArea / 3)
        << "the storage window's frame does not show";
    const auto bands = StorageRowBands(open);
    ASSERT_EQ(bands.size(), 2u) << "a row for each stored item";
    for (const auto& [top, bottom] : bands) {
        const int text = BlocksNearWhite(open, B::kX + B::kListX, top, B::kListWidth, bottom - top + 1);
        const int bare = BlocksNearWhite(before, B::kX + B::kListX, top, B::kListWidth, bottom - top + 1);
        std::printf("Storage row at %d..%d: %d light pixels open, %d before\n", top, bottom, text, bare);
        EXPECT_GE(text, 40) << "the row at " << top << " names no item";
    }
    EndCleanly();
}

// A stored item is dragged by its icon: pressed on the row's name, away from the icon, the drag
// grabs the icon at its centre; pressed on the icon, it keeps the pointer where it held the icon.
// The Lantern's row (the second) draws its icon, which the slot's background mark makes a drag
// source of its own: pressed there, the drag is still the slot's.
// Own client: it drags the stored items about and leaves the storage window open.
TEST_F(TestWorldBlocksScenario, aStoredItemShouldBeDraggedByItsIconWhereverItsRowIsHeld)
{
    using B = testworld::BankFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections")) << Everything();
    const testsupport::Picture open =
        ShotUntil("storage-drag", [&](const testsupport::Picture& shot) { return StorageRowBands(shot).size() == 2u; });
    const auto bands = StorageRowBands(open);
    ASSERT_EQ(bands.size(), 2u) << "a row for each stored item";
    // The row's bar starts three lines below the row, whose slot is the row's size.
    const int slotX = B::kX + B::kListX, slotY = bands[0].first - 3;
    const std::string drag = "BankItemSlot: dragged by its icon, held at ";
    const auto grabs = [&] {
        std::vector<std::array<int, 4>> found;
        const std::string log = Log();
        for (std::size_t at = log.find(drag); at != std::string::npos; at = log.find(drag, at + 1)) {
            std::array<int, 4> v{};
            if (std::sscanf(log.c_str() + at + drag.size(), "%d,%d of the slot, grabbed at %d,%d", &v[0], &v[1], &v[2],
                            &v[3]) == 4)
                found.push_back(v);
        }
        return found;
    };
    const auto waitForGrabs = [&](std::size_t count) {
        for (auto until = testsupport::Deadline(10s);
             grabs().size() < count && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        return grabs().size() >= count;
    };
    // Each drag ends in a drop the router logs; the next press waits for it, so it starts a drag
    // of its own rather than one the last drag's release has not yet ended.
    const std::string dropped = "UIInputRouter: a drag of element ";
    const auto waitForDrops = [&](std::size_t count) {
        for (auto until = testsupport::Deadline(10s);
             Occurrences(dropped) < count && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(100ms);
        return Occurrences(dropped) >= count;
    };
    // Held by its name, left of the icon: the icon is grabbed at its centre.
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, slotX + 30, slotY + B::kRowHeight / 2, -120, -80));
    ASSERT_TRUE(waitForGrabs(1)) << "the drag did not start from the stored item's slot\n" << Everything();
    const auto byName = grabs()[0];
    EXPECT_LT(byName[0], B::kIconX) << "the press was not left of the icon";
    EXPECT_EQ(byName[2], B::kIconSide / 2);
    EXPECT_EQ(byName[3], B::kIconSide / 2);
    ASSERT_TRUE(waitForDrops(1)) << "the first drag was not dropped\n" << Everything();
    // Held on the icon: the grab point is where the icon was held.
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, slotX + B::kIconX + 5, slotY + B::kIconY + 6, -120,
                                          -80));
    ASSERT_TRUE(waitForGrabs(2)) << "the second drag did not start\n" << Everything();
    const auto byIcon = grabs()[1];
    std::printf("Storage drag: held at %d,%d grabbed at %d,%d; held at %d,%d grabbed at %d,%d\n", byName[0], byName[1],
                byName[2], byName[3], byIcon[0], byIcon[1], byIcon[2], byIcon[3]);
    EXPECT_GE(byIcon[0], B::kIconX) << "the press was not on the icon";
    EXPECT_EQ(byIcon[2], byIcon[0] - B::kIconX);
    EXPECT_EQ(byIcon[3], byIcon[1] - B::kIconY);
    ASSERT_TRUE(waitForDrops(2)) << "the second drag was not dropped\n" << Everything();
    // Held on the drawn icon of the Lantern's row.
    const int drawnSlotY = bands[1].first - 3;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, slotX + B::kIconX + 7, drawnSlotY + B::kIconY + 4,
                                          -120, -80));
    ASSERT_TRUE(waitForGrabs(3)) << "the drag on the drawn icon did not start from its slot\n" << Everything();
    const auto byDrawnIcon = grabs()[2];
    std::printf("Storage drag on the drawn icon: held at %d,%d grabbed at %d,%d\n", byDrawnIcon[0], byDrawnIcon[1],
                byDrawnIcon[2], byDrawnIcon[3]);
    EXPECT_GE(byDrawnIcon[0], B::kIconX) << "the press was not on the drawn icon";
    EXPECT_EQ(byDrawnIcon[2], byDrawnIcon[0] - B::kIconX);
    EXPECT_EQ(byDrawnIcon[3], byDrawnIcon[1] - B::kIconY);
    EndCleanly();
}

// The storage group's section names the group under its rows: its rename control opens the name
// editor in the header's place, what the player types there and accepts renames the group, and the
// game scripts hear the new name, which the server is told once.
// Own client: it renames a storage group (its server handler set before the entry).
TEST_F(TestWorldBlocksScenario, aStorageGroupShouldTakeTheNameThePlayerTypesInItsSectionsHeader)
{
    using B = testworld::BankFrame;
    std::atomic<int> renames{0}, savings{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (!testworld::ReadScriptTextMessage(typeId, packed, word, text) ||
            word != testworld::kBankGroupRenamedWord)
            return;
        ++renames;
        if (text == RefWString(u"Savings")) ++savings;
    });
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections")) << Everything();
    const testsupport::Picture open =
        ShotUntil("storage-rename", [&](const testsupport::Picture& shot) { return StorageRowBands(shot).size() == 2u; });
    const auto bands = StorageRowBands(open);
    ASSERT_EQ(bands.size(), 2u) << "a row for each stored item";
    // The section starts with its first row, whose bar starts three lines below it.
    const int sectionX = B::kX + B::kListX, headerY = bands[0].first - 3 + B::kHeaderY + B::kControlSide / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, sectionX + B::kRenameX + B::kControlSide / 2, headerY));
    ASSERT_TRUE(WaitForLog("BankGroupSection: group 0's name \"")) << Everything();
    // The accept press follows the typed keys in the window's event queue, so the editor has the
    // whole name by the time the press reaches the section.
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "Savings"));
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, sectionX + B::kAcceptX + B::kControlSide / 2, headerY));
    EXPECT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 group 0 renamed \"Savings\"")) << Everything();
    for (auto until = testsupport::Deadline(10s); savings.load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(savings.load(), 1) << "the server did not hear the group's new name";
    EXPECT_EQ(renames.load(), 1) << "the server heard another name as well";
    // The editor is emptied and hidden as the name is taken: the light text in the header's place
    // is the header's, the new name (the group had none before). The window's own pixels are read:
    // the screenshot key could reach the editor, should it keep the keyboard.
    const int headerTop = bands[0].first - 3 + B::kHeaderY, headerWidth = B::kRenameX - 4;
    const auto headerText = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, sectionX, headerTop, headerWidth, B::kControlSide);
    };
    const testsupport::Picture renamed = testsupport::WindowPictureUntil(
        m_display, m_window, [&](const testsupport::Picture& shot) { return headerText(shot) >= 40; },
        "the renamed group's header");
    std::printf("Storage group header: %d light pixels before the rename, %d after\n", headerText(open),
                headerText(renamed));
    EXPECT_LT(headerText(open), 10) << "BankGroupSection: its header showed a name before the rename";
    EXPECT_GE(headerText(renamed), 40) << "BankGroupSection: its header does not show the group's new name";
    EndCleanly();
}

// An item of the player's backpack dropped on the storage's group section is deposited: the section
// has no group of its own, so the item goes to the group of the panel's selected tab, the
// all-groups tab, which deposits into group 0.
// Own client: it deposits the given item from the backpack into a storage group.
TEST_F(TestWorldBlocksScenario, aBackpackItemDroppedOnAStorageGroupsSectionShouldBeDepositedIntoThatGroup)
{
    using B = testworld::BankFrame;
    using G = testworld::BagWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections")) << Everything();
    // The bags key shows every bag; bags 2 to 6 stack below the backpack, over the storage
    // window, so their own keys hide them again.
    Press(kBlocksBagsKey);
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    constexpr unsigned long kOtherBagKeys[5] = {0xFFBF, 0xFFC0, 0xFFC1, 0xFFC2, 0xFFC3}; // F2 to F6
    for (int bag = 0; bag < 5; ++bag) {
        char hidden[64];
        std::snprintf(hidden, sizeof hidden, "Bag panel: window 0x%08X hidden (1 slots)",
                      static_cast<unsigned>(G::kOtherWindows[bag]));
        const std::size_t before = Occurrences(hidden);
        Press(kOtherBagKeys[bag]);
        ASSERT_TRUE(WaitForAnother(hidden, before)) << Everything();
    }
    // The given item's icon in the backpack's first cell.
    const int iconX = G::kX + G::kGridX + G::kIconInset, iconY = G::kY + G::kGridY + G::kIconInset;
    const int iconArea = G::kIconSize * G::kIconSize;
    const testsupport::Picture open = ShotUntil("storage-deposit", [&](const testsupport::Picture& shot) {
        return StorageRowBands(shot).size() == 2u &&
               testsupport::PixelsNear(shot, iconX, iconY, G::kIconSize, G::kIconSize,
                                       testworld::kGivenItemIconColour) >= iconArea / 2;
    });
    const auto bands = StorageRowBands(open);
    ASSERT_EQ(bands.size(), 2u) << "a row for each stored item\n" << Everything();
    ASSERT_GE(testsupport::PixelsNear(open, iconX, iconY, G::kIconSize, G::kIconSize, testworld::kGivenItemIconColour),
              iconArea / 2)
        << "the backpack does not show the given item";
    // Onto the section below its header, clear of its rows.
    const int fromX = iconX + G::kIconSize / 2, fromY = iconY + G::kIconSize / 2;
    const int toX = B::kX + B::kListX + B::kListWidth / 2,
              toY = bands[0].first - 3 + B::kHeaderY + B::kControlSide + 6;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, toX - fromX, toY - fromY));
    char deposit[128];
    std::snprintf(deposit, sizeof deposit, "BankRepositoryPanel: kind 2 deposits dropped item 0x%016llX into group 0",
                  static_cast<unsigned long long>(testworld::world::kGivenItem));
    EXPECT_TRUE(WaitForLog(deposit)) << Everything();
    EndCleanly();
}

// A backpack item dropped on the placement view of a placement begun by "/placement" is what the
// view asks the placement for: the view takes only a drag that carries an entity. The slot holds
// the placement's item, so the scripts are asked to swap it; their answer ends the request, and
// only then does a second drop make a second request.
// Own client: it puts a backpack item in the placement's slot.
TEST_F(TestWorldBlocksScenario, aBackpackItemDroppedOnThePlacementViewShouldBeAskedForAsThePlacementsItem)
{
    using G = testworld::BagWindowFrame;
    using P = testworld::PlacementWindowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/placement"));
    ASSERT_TRUE(WaitForLog("gmOfferHandler::Open: opened for 0x0200000000000001, window shown")) << Everything();
    Press(kBlocksBagsKey);
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    const int iconX = G::kX + G::kGridX + G::kIconInset, iconY = G::kY + G::kGridY + G::kIconInset;
    const int iconArea = G::kIconSize * G::kIconSize, viewArea = P::kViewWidth * P::kViewHeight;
    const auto icon = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, iconX, iconY, G::kIconSize, G::kIconSize, testworld::kGivenItemIconColour);
    };
    const auto view = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX + P::kViewX, P::kY + P::kViewY, P::kViewWidth, P::kViewHeight,
                                       P::kViewColour);
    };
    const testsupport::Picture open = ShotUntil("placement-drop", [&](const testsupport::Picture& shot) {
        return icon(shot) >= iconArea / 2 && view(shot) >= viewArea / 2;
    });
    ASSERT_GE(icon(open), iconArea / 2) << "the backpack does not show the given item";
    ASSERT_GE(view(open), viewArea / 2) << "the placement view does not show";
    // Onto the view below its slot, clear of the sliders (hidden while nothing is placed).
    const int fromX = iconX + G::kIconSize / 2, fromY = iconY + G::kIconSize / 2;
    const int toX = P::kX + P::kViewX + P::kSlotX + P::kSlotSize / 2, toY = P::kY + P::kViewY + P::kViewHeight - 10;
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, toX - fromX, toY - fromY));
    char asked[128];
    std::snprintf(asked, sizeof asked, "PlacementAdjustPanel 0x%08X: asks for the dropped item 0x%016llX", P::kView,
                  static_cast<unsigned long long>(testworld::world::kGivenItem));
    EXPECT_TRUE(WaitForLog(asked)) << Everything();
    char requested[160];
    std::snprintf(requested, sizeof requested,
                  "PlacementAdjustPanel 0x%08X: item 0x%016llX requested in place of the slot's item (slot kind %u), "
                  "the scripts took it",
                  P::kView, static_cast<unsigned long long>(testworld::world::kGivenItem),
                  testworld::scripts::kPlacementSlotKind);
    ASSERT_TRUE(WaitForLog(requested)) << Everything();
    char done[96];
    std::snprintf(done, sizeof done, "PlacementAdjustPanel 0x%08X: the request of slot kind %u is done", P::kView,
                  testworld::scripts::kPlacementSlotKind);
    ASSERT_TRUE(WaitForLog(done)) << Everything();
    const std::size_t before = Occurrences(requested);
    ASSERT_TRUE(testsupport::DragInWindow(m_display, m_window.id, 1, fromX, fromY, toX - fromX, toY - fromY));
    EXPECT_TRUE(WaitForAnother(requested, before)) << Everything();
    EXPECT_EQ(Occurrences("still waits for its request"), 0u) << Everything();
    EndCleanly();
}

// The given item carries a placement mask: its use (a right press on it in the backpack) while a
// placement is adjusted offers it to the placement's slot, which asks for it as a drop does. A
// right press on the view's own slot asks the scripts to empty the slot; they tell the server and
// answer that no placement holds an item now, and the view empties its slot. Used once more, the
// item is asked for into the empty slot.
// Own client: it fills and empties the placement's slot (its server handler set before the entry).
TEST_F(TestWorldBlocksScenario, aPlacementsItemUsedFromTheBackpackShouldBeAskedForAndARightPressOnTheSlotEmptyIt)
{
    using G = testworld::BagWindowFrame;
    using P = testworld::PlacementWindowFrame;
    const auto cleared = std::make_shared<std::atomic<int>>(0);
    m_server.SetClientMessageHandler([cleared](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (testworld::ReadScriptTextMessage(typeId, packed, word, text) && word == testworld::kPlacementClearedWord)
            ++*cleared;
    });
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("Inventory: 6 bags shown (9 slots)")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/placement"));
    ASSERT_TRUE(WaitForLog("gmOfferHandler::Open: opened for 0x0200000000000001, window shown")) << Everything();
    Press(kBlocksBagsKey);
    ASSERT_TRUE(WaitForLog("Bag panel: window 0x10003A9B shown (4 slots)")) << Everything();
    const int iconX = G::kX + G::kGridX + G::kIconInset, iconY = G::kY + G::kGridY + G::kIconInset;
    const int iconArea = G::kIconSize * G::kIconSize, viewArea = P::kViewWidth * P::kViewHeight;
    const auto icon = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, iconX, iconY, G::kIconSize, G::kIconSize, testworld::kGivenItemIconColour);
    };
    const auto view = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX + P::kViewX, P::kY + P::kViewY, P::kViewWidth, P::kViewHeight,
                                       P::kViewColour);
    };
    const testsupport::Picture open = ShotUntil("placement-use", [&](const testsupport::Picture& shot) {
        return icon(shot) >= iconArea / 2 && view(shot) >= viewArea / 2;
    });
    ASSERT_GE(icon(open), iconArea / 2) << "the backpack does not show the given item";
    ASSERT_GE(view(open), viewArea / 2) << "the placement view does not show";
    ASSERT_TRUE(
        testsupport::ClickInWindow(m_display, m_window.id, 3, iconX + G::kIconSize / 2, iconY + G::kIconSize / 2));
    char used[128];
    std::snprintf(used, sizeof used, "PlacementAdjustPanel 0x%08X: item 0x%016llX was used for the slot", P::kView,
                  static_cast<unsigned long long>(testworld::world::kGivenItem));
    ASSERT_TRUE(WaitForLog(used)) << Everything();
    char requested[160];
    std::snprintf(requested, sizeof requested,
                  "PlacementAdjustPanel 0x%08X: item 0x%016llX requested in place of the slot's item (slot kind %u), "
                  "the scripts took it",
                  P::kView, static_cast<unsigned long long>(testworld::world::kGivenItem),
                  testworld::scripts::kPlacementSlotKind);
    ASSERT_TRUE(WaitForLog(requested)) << Everything();
    char done[96];
    std::snprintf(done, sizeof done, "PlacementAdjustPanel 0x%08X: the request of slot kind %u is done", P::kView,
                  testworld::scripts::kPlacementSlotKind);
    ASSERT_TRUE(WaitForLog(done)) << Everything();
    const int slotX = P::kX + P::kViewX + P::kSlotX + P::kSlotSize / 2;
    const int slotY = P::kY + P::kViewY + P::kSlotY + P::kSlotSize / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, slotX, slotY));
    char emptying[128];
    std::snprintf(emptying, sizeof emptying,
                  "PlacementAdjustPanel 0x%08X: asks to empty the slot (slot kind %u), the scripts took it", P::kView,
                  testworld::scripts::kPlacementSlotKind);
    EXPECT_TRUE(WaitForLog(emptying)) << Everything();
    char emptied[96];
    std::snprintf(emptied, sizeof emptied, "PlacementAdjustPanel 0x%08X: the scripts emptied the slot (slot kind %u)",
                  P::kView, testworld::scripts::kPlacementSlotKind);
    EXPECT_TRUE(WaitForLog(emptied)) << Everything();
    for (auto until = testsupport::Deadline(10s); cleared->load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(cleared->load(), 1) << "the server did not hear the slot emptied once";

    // Used again, the item goes into the emptied slot: the fill request, not the swap.
    const std::size_t doneBefore = Occurrences(done);
    ASSERT_TRUE(
        testsupport::ClickInWindow(m_display, m_window.id, 3, iconX + G::kIconSize / 2, iconY + G::kIconSize / 2));
    char filled[160];
    std::snprintf(filled, sizeof filled,
                  "PlacementAdjustPanel 0x%08X: item 0x%016llX requested into the empty slot (slot kind %u), "
                  "the scripts took it",
                  P::kView, static_cast<unsigned long long>(testworld::world::kGivenItem),
                  testworld::scripts::kPlacementSlotKind);
    EXPECT_TRUE(WaitForLog(filled)) << Everything();
    EXPECT_TRUE(WaitForAnother(done, doneBefore)) << "the fill request was not done\n" << Everything();
    EndCleanly();
}

// C opens the item collection window: each of the player's three collection items is a row, and
// each row carries its item's name, which the item scripts give (light text over the row's
// violet right of the slot's icon), where the rows once were bare bars.
// Own client: it leaves the item collection window open, its rows read against the world as entered.
TEST_F(TestWorldBlocksScenario, theItemCollectionWindowShouldNameEachItemOnItsRow)
{
    using F = testworld::ItemCollectionFrame;
    using C = testworld::CollectionRowFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("item-collection-before");
    Press(kBlocksItemCollectionKey);
    ASSERT_TRUE(WaitForLog("ItemCollectionPanel: 3 entries, capacity 12")) << Everything();
    const testsupport::Picture open = ShotUntil("item-collection", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >=
               (F::kWidth * F::kHeight - F::kInnerArea) / 3;
    });
    const int frameArea = F::kWidth * F::kHeight - F::kInnerArea;
    EXPECT_GE(testsupport::PixelsNear(open, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour), frameArea / 3)
        << "the item collection window's frame does not show";
    // The rows touch each other: the first line of the violet is the first row's top.
    const int left = F::kX + F::kPanelX, width = F::kPanelWidth;
    int first = -1;
    for (int y = F::kY + F::kPanelY; y < F::kY + F::kPanelY + F::kPanelHeight && first < 0; ++y)
        if (testsupport::PixelsNear(open, left, y, width, 1, C::kItemRowColour) >= width / 3) first = y;
    ASSERT_GE(first, 0) << "no item collection row shows";
    const int rows = static_cast<int>(std::size(testworld::ItemCollectionData::kItems));
    const int nameLeft = left + 2 + C::kItemNameX, nameWidth = width - 4 - C::kItemNameX;
    for (int row = 0; row < rows; ++row) {
        const int top = first + row * C::kItemRowHeight;
        EXPECT_GE(testsupport::PixelsNear(open, left, top, width, C::kItemRowHeight, C::kItemRowColour),
                  width * C::kItemRowHeight / 3)
            << "the row at " << top << " is not drawn";
        const int text = BlocksNearWhite(open, nameLeft, top, nameWidth, C::kItemRowHeight);
        const int bare = BlocksNearWhite(before, nameLeft, top, nameWidth, C::kItemRowHeight);
        std::printf("Item collection row at %d: %d light pixels open, %d before\n", top, text, bare);
        EXPECT_GE(text, 40) << "the row at " << top << " names no item";
        EXPECT_GE(text, bare + 20) << "the row at " << top << " shows no more light text than the world behind it";
    }
    EndCleanly();
}

// A right click on a stored item's row offers the item menu over the storage (its title above
// Withdraw and Destroy); Destroy asks in the question box whether to destroy the item, and No
// closes the question and keeps both rows.
// Own client: it answers the destroy question, and reads that the log holds no yes at all.
TEST_F(TestWorldBlocksScenario, theStorageItemMenuShouldAskBeforeDestroyingAndNoShouldKeepTheItem)
{
    using B = testworld::BankFrame;
    using M = testworld::ChatWindowPlace;
    using Q = testworld::QuestionBoxFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_NO_FATAL_FAILURE(Say("/bank"));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: kind 2 contents received: 2 items in 1 sections")) << Everything();
    const testsupport::Picture open = ShotUntil(
        "storage-menu-before", [&](const testsupport::Picture& shot) { return StorageRowBands(shot).size() == 2u; });
    const auto bands = StorageRowBands(open);
    ASSERT_EQ(bands.size(), 2u) << "a row for each stored item";
    const int rowX = B::kX + B::kListX + B::kListWidth / 2, rowY = (bands[0].first + bands[0].second) / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, rowX, rowY));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: item menu of 2 entries")) << Everything();
    // The menu opens at the pointer: its window right of and below the press, over the storage.
    constexpr int kMenuWidth = 120, kMenuRows = 2;
    const int menuHeight = M::kMenuTitleHeight + kMenuRows * M::kMenuRowHeight + 2 * M::kMenuListY;
    const int menuArea = kMenuWidth * menuHeight;
    // Taken once the menu is drawn with its title.
    const testsupport::Picture menu = ShotUntil("storage-menu", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, rowX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour) >=
                   menuArea / 4 &&
               BlocksNearWhite(shot, rowX + M::kMenuListX, rowY + M::kMenuListY, kMenuWidth - 8, M::kMenuTitleHeight) >=
                   20;
    });
    const int menuBefore =
        testsupport::PixelsNear(open, rowX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour);
    const int menuShown =
        testsupport::PixelsNear(menu, rowX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour);
    const int titleText = BlocksNearWhite(menu, rowX + M::kMenuListX, rowY + M::kMenuListY, kMenuWidth - 8, M::kMenuTitleHeight);
    std::printf("Storage item menu: %d panel pixels before, %d shown, %d light title pixels\n", menuBefore, menuShown,
                titleText);
    EXPECT_LT(menuBefore, menuArea / 10) << "the menu's colour showed before the press";
    EXPECT_GE(menuShown, menuArea / 4) << "the item menu does not show";
    EXPECT_GE(titleText, 20) << "the item menu shows no title";
    // Destroy is the second entry, below Withdraw.
    const int destroyY = rowY + M::kMenuListY + M::kMenuTitleHeight + M::kMenuRowHeight + M::kMenuRowHeight / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, rowX + kMenuWidth / 2, destroyY));
    ASSERT_TRUE(WaitForLog("BankRepositoryPanel: destroying a stored item waits for confirmation")) << Everything();
    const testsupport::Picture asked = ShotUntil("storage-destroy-question", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) >=
                   Q::kWidth * Q::kHeight / 3 &&
               BlocksNearWhite(shot, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth, Q::kTextHeight) >= 20;
    });
    const int boxArea = Q::kWidth * Q::kHeight;
    const int box = testsupport::PixelsNear(asked, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour);
    const int question = BlocksNearWhite(asked, Q::kX + Q::kTextX, Q::kY + Q::kTextY, Q::kTextWidth, Q::kTextHeight);
    std::printf("Storage destroy question: %d box pixels, %d light text pixels\n", box, question);
    EXPECT_GE(box, boxArea / 3) << "the question box does not show";
    EXPECT_GE(question, 20) << "the question box asks nothing";
    EXPECT_EQ(Log().find("no text for id 0x003BF017"), std::string::npos) << "the question does not name the item";
    EXPECT_LT(testsupport::PixelsNear(asked, rowX, rowY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour),
              menuArea / 10)
        << "the item menu stayed after its choice";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, Q::kX + Q::kNoX + Q::kButtonWidth / 2,
                                           Q::kY + Q::kButtonY + Q::kButtonHeight / 2));
    ASSERT_TRUE(WaitForLog("answered no: the item stays")) << Everything();
    const testsupport::Picture answered = ShotUntil("storage-destroy-no", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour) <
               Q::kWidth * Q::kHeight / 10;
    });
    EXPECT_LT(testsupport::PixelsNear(answered, Q::kX, Q::kY, Q::kWidth, Q::kHeight, Q::kColour), boxArea / 10)
        << "the question box stayed after the answer";
    EXPECT_EQ(StorageRowBands(answered).size(), 2u) << "No lost a stored item";
    EXPECT_EQ(Log().find("answered yes"), std::string::npos) << "No destroyed the item";
    EndCleanly();
}

// "/shortcut" has the shortcut set tell the bar that its third entry, empty and hidden until then,
// now holds a skill shortcut of the test world's action: the bar keeps its first entry and draws
// the action's green picture a second time beside it, inside the bar's own row.
// Own client: /shortcut replaces an entry of the shortcut bar.
TEST_F(TestWorldBlocksScenario, theShortcutBarShouldDrawTheEntryTheSetReplaced)
{
    using S = testworld::ShortcutBarPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int entry = S::kHeight;
    // The bar follows the window's bottom edge.
    const auto barOf = [](const testsupport::Picture& shot) {
        return testworld::HudRectOnScreen({S::kX, S::kY, S::kWidth, S::kHeight}, shot.width, shot.height);
    };
    const auto firstGreen = [&](const testsupport::Picture& shot) {
        const testworld::HudRect bar = barOf(shot);
        return BlocksActionGreen(shot, bar.x, bar.y, entry, entry);
    };
    const auto restGreen = [&](const testsupport::Picture& shot) {
        const testworld::HudRect bar = barOf(shot);
        return BlocksActionGreen(shot, bar.x + entry, bar.y, bar.width - entry, bar.height);
    };
    // Taken once the bar is drawn with its first entry.
    const testsupport::Picture before = ShotUntil(
        "shortcut-before", [&](const testsupport::Picture& shot) { return firstGreen(shot) >= entry * entry / 2; });
    ASSERT_NO_FATAL_FAILURE(Say("/shortcut"));
    ASSERT_TRUE(WaitForLog("ShortcutBar: entry " + std::to_string(testworld::scripts::kShortcutReplacedEntry) +
                           " of the page now holds a shortcut of type " +
                           std::to_string(testworld::scripts::kShortcutSetFirstType)))
        << Everything();
    EXPECT_EQ(Log().find("(the user's)"), std::string::npos) << "the set's own change was taken as the user's";
    // Taken once the replaced entry is drawn beside the first.
    const testsupport::Picture after =
        ShotUntil("shortcut", [&](const testsupport::Picture& shot) { return restGreen(shot) >= entry * entry / 2; });
    const testworld::HudRect bar = barOf(after);
    const int firstBefore = firstGreen(before);
    const int restBefore = restGreen(before);
    const int firstAfter = firstGreen(after);
    const int restAfter = restGreen(after);
    // Below the bar, where a column of entries would put the new one.
    const int below =
        BlocksActionGreen(after, bar.x, bar.y + bar.height, entry, 2 * entry * testworld::scripts::kShortcutReplacedEntry);
    std::printf("Shortcut bar: first entry %d -> %d green pixels, the rest %d -> %d, below the bar %d\n", firstBefore,
                firstAfter, restBefore, restAfter, below);
    EXPECT_GE(firstBefore, entry * entry / 2) << "the bar's first entry did not show before the command";
    EXPECT_LT(restBefore, entry) << "the bar showed more than its first entry before the command";
    EXPECT_GE(firstAfter, entry * entry / 2) << "the bar lost its first entry";
    EXPECT_GE(restAfter, entry * entry / 2) << "the replaced entry is not drawn within the bar";
    EXPECT_LT(below, entry) << "the replaced entry is drawn below the bar";
    EndCleanly();
}

// The options window's keys page lists quick slot 1 with its key. Clear takes the key away and
// Undo puts it back; each change of the binding has the shortcut bar label its first entry (the
// slot's shortcut index) with the key the slot's command now has: none after Clear, "1" after
// Undo, drawn over the entry's green picture.
// Own client: it rebinds a key, which the client keeps in its preferences.
TEST_F(TestWorldBlocksScenario, aKeyRebindingOnTheKeysPageShouldRelabelTheShortcutBarsEntry)
{
    using F = testworld::OptionsFrame;
    using K = testworld::KeyRowPlace;
    using S = testworld::ShortcutBarPlace;
    constexpr unsigned long kOptionsKey = 0x006F; // O
    constexpr int kKeysTab = 4;                  // the tabs' fifth button
    const std::string relabelled = "ShortcutBar: entry 0 shows the key of shortcut " +
                                   std::to_string(testworld::kQuickSlot) + " again";
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    Press(kOptionsKey);
    ASSERT_TRUE(WaitForLog("OptionsWindow: opened")) << Everything();
    // The tabs take clicks once the window is drawn.
    ShotUntil("options-opened", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kColour) >=
               F::kWidth * F::kHeight / 3;
    });
    const auto click = [&](int x, int y) { EXPECT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, x, y)); };
    click(F::kX + F::kTabsX + (kKeysTab % F::kTabsPerLine) * F::kTabWidth + F::kTabWidth / 2,
          F::kY + F::kTabsY + (kKeysTab / F::kTabsPerLine) * F::kTabHeight + F::kTabHeight / 2);
    const int rowX = F::kX + F::kListX, rowY = F::kY + F::kListY;
    // Taken once the keys page's first row shows its label and its key.
    const testsupport::Picture page = ShotUntil("keys-page", [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, rowX, rowY, K::kFirstKeyX, F::kRowHeight) >= 20 &&
               BlocksNearWhite(shot, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight) >= 4;
    });
    const int labelText = BlocksNearWhite(page, rowX, rowY, K::kFirstKeyX, F::kRowHeight);
    const int keyText = BlocksNearWhite(page, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight);
    std::printf("Keys page: %d label pixels, %d key pixels\n", labelText, keyText);
    EXPECT_GE(labelText, 20) << "the keys page shows no row for quick slot 1" << Everything();
    EXPECT_GE(keyText, 4) << "the row shows no key for quick slot 1";
    const auto entryLabel = [&](const testsupport::Picture& shot) {
        const testworld::HudRect bar =
            testworld::HudRectOnScreen({S::kX, S::kY, S::kWidth, S::kHeight}, shot.width, shot.height);
        return BlocksNearWhite(shot, bar.x, bar.y, S::kHeight, S::kHeight);
    };
    const int labelBefore = entryLabel(page);

    std::size_t mark = Log().size();
    std::size_t seen = Occurrences(relabelled);
    click(rowX + K::kClearX + K::kClearWidth / 2, rowY + F::kRowHeight / 2);
    ASSERT_TRUE(WaitForAnother(relabelled, seen)) << "Clear changed no label" << Log().substr(mark);
    const testsupport::Picture cleared = ShotUntil("keys-cleared", [&](const testsupport::Picture& shot) {
        return entryLabel(shot) < 3 &&
               BlocksNearWhite(shot, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight) < 3;
    });
    const int labelCleared = entryLabel(cleared);
    const int keyCleared = BlocksNearWhite(cleared, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight);

    mark = Log().size();
    seen = Occurrences(relabelled);
    click(rowX + F::kUndoX + F::kButtonWidth / 2, rowY + F::kButtonsY + F::kButtonHeight / 2);
    ASSERT_TRUE(WaitForAnother(relabelled, seen)) << "Undo changed no label" << Log().substr(mark);
    const testsupport::Picture undone = ShotUntil("keys-undone", [&](const testsupport::Picture& shot) {
        return entryLabel(shot) >= 4 &&
               BlocksNearWhite(shot, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight) >= 4;
    });
    const int labelUndone = entryLabel(undone);
    const int keyUndone = BlocksNearWhite(undone, rowX + K::kFirstKeyX, rowY, K::kKeyWidth, F::kRowHeight);
    std::printf("Shortcut bar's first entry: %d label pixels before, %d cleared, %d undone; row key %d, %d\n",
                labelBefore, labelCleared, labelUndone, keyCleared, keyUndone);
    EXPECT_LT(labelCleared, 3) << "the entry kept a key label once the key was taken away";
    EXPECT_LT(keyCleared, 3) << "the row kept its key after Clear";
    EXPECT_GE(labelUndone, 4) << "the entry shows no key label once the key came back";
    EXPECT_GE(keyUndone, 4) << "the row shows no key after Undo";
    // The row's label, tooltip and key texts (the key names and their separator) all came from
    // the data's string tables.
    const std::string log = Log();
    const std::size_t missing = log.find("String table: ");
    EXPECT_EQ(missing, std::string::npos) << log.substr(missing == std::string::npos ? 0 : missing, 200);
    EndCleanly();
}

// The social windows' alert tray is built from its layout when the world is entered: its panel
// holds its list of buttons, so the alerts announced with a count have somewhere to go.
// Own client: it reads the tray's making as the world is entered.
TEST_F(TestWorldBlocksScenario, theEmbeddedAlertTrayShouldBeBuiltWithItsListWhenTheWorldIsEntered)
{
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("EmbeddedAlertTray: created; list found")) << Everything();
    EXPECT_EQ(Log().find("EmbeddedAlertTray: created; list missing"), std::string::npos);
    EndCleanly();
}

// "/queue" raises the alert the scripts count: it waits in the social windows' alert tray, which
// tells the gameplay tray how many wait there, and the gameplay tray's first button is their
// count (light text over its dark square) where nothing showed before. A click on the count
// opens the social tray with the waiting alert's button; Escape closes that tray and leaves the
// count.
// Own client: /queue raises an alert that stays in the trays.
TEST_F(TestWorldBlocksScenario, aCountedAlertShouldWaitInTheSocialTrayWhichTheGameplayTraysCountOpens)
{
    using A = testworld::AlertTrayPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("EmbeddedAlertTray: created; list found")) << Everything();
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: created; list found")) << Everything();
    const int square = A::kButtonSize * A::kButtonSize;
    const testsupport::Picture before = Shot("alert-count-before");
    const int darkBefore =
        testsupport::PixelsNear(before, A::kX, A::kY, A::kButtonSize, A::kButtonSize, A::kCountColour);
    ASSERT_NO_FATAL_FAILURE(Say("/queue"));
    ASSERT_TRUE(WaitForLog("EmbeddedAlertTray: alert " + std::to_string(A::kCountedAlert) + " raised; 1 held"))
        << Everything();
    ASSERT_TRUE(WaitForLog("GameplayAlertTray: alert " + std::to_string(A::kCountAlert) + " raised; 1 shown"))
        << Everything();
    EXPECT_EQ(Log().find("GameplayAlertTray: alert " + std::to_string(A::kCountedAlert) + " raised"), std::string::npos)
        << "the gameplay tray took the counted alert itself";
    // A slow frame may show the button late: look again until the square and its text show.
    int dark = 0, count = 0;
    ShotUntil(
        "alert-count",
        [&](const testsupport::Picture& after) {
            dark = testsupport::PixelsNear(after, A::kX, A::kY, A::kButtonSize, A::kButtonSize, A::kCountColour);
            count = BlocksNearWhite(after, A::kX, A::kY, A::kButtonSize, A::kButtonSize);
            return dark >= square / 3 && count >= 6;
        },
        15s);
    std::printf("Alert count button: %d dark pixels before, %d after, %d light count pixels\n", darkBefore, dark, count);
    EXPECT_LT(darkBefore, square / 10) << "the count button showed before the alert";
    EXPECT_GE(dark, square / 3) << "the gameplay tray shows no count button";
    EXPECT_GE(count, 6) << "the count button shows no count";
    // A click on the count button opens the social windows' tray, which shows the waiting alert's
    // button (its icon's colour) below the gameplay tray.
    const int iconArea = A::kIconSize * A::kIconSize;
    const int waitingBefore =
        testsupport::PixelsNear(before, A::kX, A::kSocialTrayY, A::kWidth, A::kHeight, A::kColour);
    ASSERT_TRUE(
        testsupport::ClickInWindow(m_display, m_window.id, 1, A::kX + A::kButtonSize / 2, A::kY + A::kButtonSize / 2));
    ASSERT_TRUE(WaitForLog("Panel manager: command 0x1000023F opens window 0x100035F7")) << Everything();
    int waiting = 0;
    ShotUntil(
        "alert-tray-open",
        [&](const testsupport::Picture& open) {
            waiting = testsupport::PixelsNear(open, A::kX, A::kSocialTrayY, A::kWidth, A::kHeight, A::kColour);
            return waiting >= iconArea / 3;
        },
        15s);
    std::printf("Social alert tray: %d icon pixels before, %d open\n", waitingBefore, waiting);
    EXPECT_LT(waitingBefore, iconArea / 4) << "the social tray showed before it was opened";
    EXPECT_GE(waiting, iconArea / 3) << "the opened social tray shows no waiting alert";
    // The social tray is one of the windows Escape closes.
    Press(kBlocksEscapeKey);
    ASSERT_TRUE(WaitForLog("gmGamePlayUI: Escape: closing the open windows")) << Everything();
    int left = waiting;
    for (const auto until = testsupport::Deadline(15s);;) {
        std::this_thread::sleep_for(500ms);
        const testsupport::Picture closed = Shot("alert-tray-closed");
        left = testsupport::PixelsNear(closed, A::kX, A::kSocialTrayY, A::kWidth, A::kHeight, A::kColour);
        dark = testsupport::PixelsNear(closed, A::kX, A::kY, A::kButtonSize, A::kButtonSize, A::kCountColour);
        if (left < iconArea / 4 || std::chrono::steady_clock::now() > until) break;
    }
    std::printf("Social alert tray after Escape: %d icon pixels; count button %d dark pixels\n", left, dark);
    EXPECT_LT(left, iconArea / 4) << "Escape did not close the social tray";
    // The gameplay tray is part of the heads-up display: its count stays while the alert waits.
    EXPECT_GE(dark, square / 3) << "Escape took the gameplay tray's count button away while its alert waits";
    EndCleanly();
}

// "/trial" has the player's record notice start the trial, and the record log lists it; pressing
// its entry has the log's details view show it, where nothing showed before: its title line (the
// record's name over the title's violet), its two steps from the record scripts (each over the
// steps' slate blue with its text), the rewards header ("Rewards" over the header's blue), the
// progress counter of the count the reward description requires ("Gather 3 embers" over its
// green), the first alternative, which the record scripts say applies, and the further value of
// the description ("Favour 8" over its hot pink, "Renown 12" over its purple; the second
// alternative's orange-red nowhere) and its one item reward (the reward entry's amber, the item's
// icon and the name the item scripts give it).
// Own client: /trial starts a record in the player's record log.
TEST_F(TestWorldBlocksScenario, theRecordLogsDetailsShouldShowAPressedRecordsTitleStepsCounterAndRewards)
{
    using D = testworld::RecordDetailsPlace;
    using L = testworld::RecordLogPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("record-details-before");
    ASSERT_NO_FATAL_FAILURE(Say("/trial"));
    char logged[80];
    std::snprintf(logged, sizeof logged, "RecordLogPanel: record 0x%08X listed; 1 entries", D::kRecord);
    ASSERT_TRUE(WaitForLog(logged)) << Everything();
    char listed[80];
    std::snprintf(listed, sizeof listed, "RecordDetailsView: record 0x%08X listed in 8 entries", D::kRecord);
    // The entry may be laid out a frame after it is listed: press it again until the view shows it.
    for (const auto until = testsupport::Deadline(10s);;) {
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, L::kX + L::kWidth / 2, L::kY + L::kHeight / 2));
        if (testsupport::WaitForText(LogPath(), listed, m_client, 2s) || std::chrono::steady_clock::now() > until) break;
    }
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    // What the view shows stands in its own frame: a failure names it.
    constexpr char kView[] = "RecordDetailsView (0x10000074) in the record log: ";
    const int line = D::kWidth * D::kEntryHeight;
    const auto top = [](int entry) { return D::kY + entry * D::kEntryHeight; };
    constexpr int kTitle = 0, kFirstStep = 1, kHeader = 3, kCounter = 4, kAlternative = 5, kFurther = 6, kReward = 7;
    // A slow frame may draw the entries late: look again until the reward's line and its item's
    // name show.
    testsupport::Picture after;
    for (const auto until = testsupport::Deadline(15s);;) {
        std::this_thread::sleep_for(500ms);
        after = Shot("record-details");
        const bool reward = testsupport::PixelsNear(after, D::kX, top(kReward), D::kWidth, D::kEntryHeight,
                                                    D::kRewardColour) >= line / 3;
        const bool named = BlocksNearWhite(after, D::kX + D::kRewardNameX, top(kReward), D::kWidth - D::kRewardNameX,
                                           D::kEntryHeight) >= 20;
        if ((reward && named) || std::chrono::steady_clock::now() > until) break;
    }
    // Each text entry: its strip before and after, and its text after.
    struct Row {
        const char* what;
        int entry;
        std::uint32_t colour;
    };
    const Row rows[] = {{"the record's title line", kTitle, D::kTitleColour},
                        {"the first step", kFirstStep, D::kStepColour},
                        {"the second step", kFirstStep + 1, D::kStepColour},
                        {"the rewards header", kHeader, D::kHeaderColour},
                        {"the progress counter", kCounter, D::kCounterColour},
                        {"the first alternative value", kAlternative, D::kFirstAlternativeColour},
                        {"the further value", kFurther, D::kFurtherColour}};
    for (const Row& row : rows) {
        const int y = top(row.entry);
        const int stripBefore = testsupport::PixelsNear(before, D::kX, y, D::kWidth, D::kEntryHeight, row.colour);
        const int strip = testsupport::PixelsNear(after, D::kX, y, D::kWidth, D::kEntryHeight, row.colour);
        const int text = BlocksNearWhite(after, D::kX, y, D::kWidth, D::kEntryHeight);
        std::printf("Record details: %s %d -> %d pixels (%d light)\n", row.what, stripBefore, strip, text);
        EXPECT_LT(stripBefore, line / 10) << kView << row.what << " showed before the entry was pressed";
        EXPECT_GE(strip, line / 2) << kView << row.what << " is not drawn in its place";
        EXPECT_GE(text, 20) << kView << row.what << " shows no text";
    }
    // The scripts chose the first alternative: the second's entry is made nowhere in the list.
    const int secondAlternative =
        testsupport::PixelsNear(after, D::kX, D::kY, D::kWidth, D::kHeight, D::kAlternativeColour);
    std::printf("Record details: second alternative value %d pixels\n", secondAlternative);
    EXPECT_LT(secondAlternative, line / 10) << kView << "the second alternative value shows although the first applies";
    // Each step's icon at the start of its row: the first step is done, the second open.
    const int square = D::kEntryHeight * D::kEntryHeight;
    const int doneIcon =
        testsupport::PixelsNear(after, D::kX, top(kFirstStep), D::kEntryHeight, D::kEntryHeight, D::kDoneStepColour);
    const int openIcon = testsupport::PixelsNear(after, D::kX, top(kFirstStep + 1), D::kEntryHeight, D::kEntryHeight,
                                                 D::kOpenStepColour);
    std::printf("Record details: step icons %d done, %d open pixels\n", doneIcon, openIcon);
    EXPECT_GE(doneIcon, square / 2) << kView << "the done step shows no done icon";
    EXPECT_GE(openIcon, square / 2) << kView << "the open step shows no open icon";
    const int rewardBefore =
        testsupport::PixelsNear(before, D::kX, top(kReward), D::kWidth, D::kEntryHeight, D::kRewardColour);
    const int reward =
        testsupport::PixelsNear(after, D::kX, top(kReward), D::kWidth, D::kEntryHeight, D::kRewardColour);
    std::printf("Record details: item reward %d -> %d pixels\n", rewardBefore, reward);
    EXPECT_LT(rewardBefore, line / 10) << kView << "the item reward showed before the entry was pressed";
    // The item's icon and its name cover part of the entry's strip.
    EXPECT_GE(reward, line / 3) << kView << "the record's item reward is not drawn below its values";
    const int icon =
        testsupport::PixelsNear(after, D::kX, top(kReward), D::kEntryHeight, D::kEntryHeight, D::kRewardIconColour);
    std::printf("Record details: reward item icon %d pixels\n", icon);
    EXPECT_GE(icon, D::kEntryHeight * D::kEntryHeight / 2)
        << kView << "the reward's item slot draws no icon of the item";
    // The item's name, from the item scripts, after the icon.
    const int nameWidth = D::kWidth - D::kRewardNameX;
    const int nameBefore = BlocksNearWhite(before, D::kX + D::kRewardNameX, top(kReward), nameWidth, D::kEntryHeight);
    const int name = BlocksNearWhite(after, D::kX + D::kRewardNameX, top(kReward), nameWidth, D::kEntryHeight);
    std::printf("Record details: reward item name %d -> %d light pixels\n", nameBefore, name);
    EXPECT_GE(name, nameBefore + 20) << kView << "the reward's item slot does not name the item";
    EndCleanly();
}

// "/ranks" has the server raise the player's used ranks (7 to 9): the first panel's rank tree
// hears the player's property, re-labels its total and refreshes its nodes, so its label's text
// changes where it stood ("RANKS USED 9", which the panel's summary names as the client ends).
// Own client: the server raises the player's used ranks.
TEST_F(TestWorldBlocksScenario, theRankTreeShouldRelabelItsTotalWhenTheServerRaisesThePlayersUsedRanks)
{
    using R = testworld::RankTreePlace;
    testworld::AnswerTestWorldRolls(m_server);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("ranks-before");
    const auto light = [](const testsupport::Picture& shot, int x, int y) {
        const std::uint8_t* pixel = shot.At(x, y);
        return std::min({pixel[0], pixel[1], pixel[2]}) > kBlocksNearWhite;
    };
    const auto changed = [&](const testsupport::Picture& after) {
        int count = 0;
        for (int y = R::kY; y < R::kY + R::kHeight; ++y)
            for (int x = R::kX; x < R::kX + R::kWidth; ++x) count += light(before, x, y) != light(after, x, y) ? 1 : 0;
        return count;
    };
    const int lit = BlocksNearWhite(before, R::kX, R::kY, R::kWidth, R::kHeight);
    ASSERT_NO_FATAL_FAILURE(Say("/ranks"));
    int differing = 0;
    ShotUntil(
        "ranks-after",
        [&](const testsupport::Picture& shot) {
            differing = changed(shot);
            return differing >= 10;
        },
        15s);
    std::printf("Rank tree: %d light pixels in the total before, %d changed after /ranks\n", lit, differing);
    EXPECT_GE(lit, 20) << "the rank tree's total showed no text before";
    EXPECT_GE(differing, 10) << "the rank tree's total did not change with the player's used ranks";
    EndCleanly();
    const std::string log = Log();
    const std::string summary = "RankTreePanel while the panel was up: 2 rank trees on the first screen's panel, 2 "
                                "following the player, 2 nodes, the first total label showing \"RANKS USED ";
    const auto at = log.find(summary);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.compare(at + summary.size(), 2, "7\""), 0) << log.substr(at, 200);
}

// The option allocation panel's rank tree fills its two node slots from the scripts' node query
// once the player is in, and a click on a node raises its rank by spending the tree's points (the
// player's 7): the first node's rank 1 costs 2, the second's rank 2 costs 3; the first node's rank
// 2 (3 more) and the second's rank 3 (4 more) are then more than the tree has left. A right click
// on the first node takes its rank back and gives its 2 points back to the tree, after which the
// second node's rank 3 is within reach.
// Own client: it spends and refunds the rank tree's points.
TEST_F(TestWorldBlocksScenario, aClickOnARankNodeShouldSpendTheTreesPointsOnItsNextRankAndARightClickRefundThem)
{
    using N = testworld::RankNodesPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    char line[200];
    const auto nodeLine = [&](int i, std::int32_t rank) {
        std::snprintf(line, sizeof line, "RankTreePanel 0x%08X: node 0x%08X shows record 0x%08X in slot %d, rank %d of %d, 3 costs",
                      static_cast<unsigned>(N::kTreeElement), static_cast<unsigned>(N::kElements[i]),
                      static_cast<unsigned>(N::kNodes[i]), i + 1, rank, N::kMaximumRank);
        return std::string(line);
    };
    ASSERT_TRUE(WaitForLog("RankTreePanel 0x100038E1: tree 0x7E00F1A0 built 2 nodes")) << Everything();
    EXPECT_NE(Everything().find(nodeLine(0, N::kRanks[0])), std::string::npos) << Everything();
    EXPECT_NE(Everything().find(nodeLine(1, N::kRanks[1])), std::string::npos) << Everything();
    const auto changed = [&](int i, const char* how, std::int32_t rank, std::int32_t points, std::int32_t onNode,
                             std::int32_t inTree) {
        std::snprintf(line, sizeof line,
                      "RankNodeElement 0x%08X: record 0x%08X %s to rank %d for %d points, %d spent on the node, %d "
                      "spent in the tree",
                      static_cast<unsigned>(N::kElements[i]), static_cast<unsigned>(N::kNodes[i]), how, rank, points,
                      onNode, inTree);
        return std::string(line);
    };
    const auto click = [&](int i, unsigned button) {
        ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, button, N::X(i) + N::kSide / 2, N::kY + N::kSide / 2));
    };
    ASSERT_NO_FATAL_FAILURE(click(0, 1));
    EXPECT_TRUE(WaitForLog(changed(0, "raised", 1, N::kCosts[0], N::kCosts[0], N::kCosts[0]))) << Everything();
    ASSERT_NO_FATAL_FAILURE(click(1, 1));
    EXPECT_TRUE(WaitForLog(changed(1, "raised", 2, N::kCosts[1], N::kCosts[1], N::kCosts[0] + N::kCosts[1])))
        << Everything();
    ASSERT_NO_FATAL_FAILURE(click(0, 1));
    ASSERT_NO_FATAL_FAILURE(click(1, 1));
    ASSERT_NO_FATAL_FAILURE(click(0, 3));
    // The right click reaches the tree after the two clicks it could not pay for, through the same
    // input: once its refund is logged, those two have had their turn.
    EXPECT_TRUE(WaitForLog(changed(0, "lowered", 0, N::kCosts[0], 0, N::kCosts[1]))) << Everything();
    EXPECT_EQ(Everything().find("RankNodeElement 0x7E001109: record 0x7F100A01 raised to rank 2"), std::string::npos)
        << "the tree spent more points than it has";
    EXPECT_EQ(Everything().find("RankNodeElement 0x7E00110A: record 0x7F100A02 raised to rank 3"), std::string::npos)
        << "the tree spent more points than it has";
    ASSERT_NO_FATAL_FAILURE(click(1, 1));
    EXPECT_TRUE(WaitForLog(changed(1, "raised", 3, N::kCosts[2], N::kCosts[1] + N::kCosts[2], N::kCosts[1] + N::kCosts[2])))
        << Everything();
    EndCleanly();
}

// "/trial" also has the player's record notice say the trial has started: the record log under
// the details view takes it into its store and lists it on an entry of its own colour with the
// record's name, where the log showed nothing before.
// Own client: /trial starts the trial in the record log, read empty before.
TEST_F(TestWorldBlocksScenario, theRecordLogShouldListTheTrialOnceThePlayersRecordNoticeStartsIt)
{
    using L = testworld::RecordLogPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("record-log-before");
    ASSERT_NO_FATAL_FAILURE(Say("/trial"));
    char listed[80];
    std::snprintf(listed, sizeof listed, "RecordLogPanel: record 0x%08X listed; 1 entries",
                  testworld::RecordDetailsPlace::kRecord);
    ASSERT_TRUE(WaitForLog(listed)) << Everything();
    const int line = L::kWidth * L::kHeight;
    const int entryBefore = testsupport::PixelsNear(before, L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour);
    int entry = 0, name = 0;
    ShotUntil(
        "record-log",
        [&](const testsupport::Picture& after) {
            entry = testsupport::PixelsNear(after, L::kX, L::kY, L::kWidth, L::kHeight, L::kEntryColour);
            name = BlocksNearWhite(after, L::kX, L::kY, L::kWidth, L::kHeight);
            return entry >= line / 2 && name >= 20;
        },
        15s);
    std::printf("Record log: entry %d -> %d pixels, %d light name pixels\n", entryBefore, entry, name);
    EXPECT_LT(entryBefore, line / 10) << "the log listed an entry before the notice";
    EXPECT_GE(entry, line / 2) << "the log lists no entry for the trial";
    EXPECT_GE(name, 20) << "the trial's entry shows no name";
    EndCleanly();
}

// The player's flag in the panel's left column mirrors the player's bool: it keeps its off look
// (brown) until the server sets the flag, takes its on look (cyan) once the server's property
// message turns the flag on, and goes back to its off look when the server turns it off. The
// flag's state element right of it follows the same bool: grey while clear, green while set. The
// flag button right of that shows its olive frame while the flag is on and hides it while off;
// the amber square right of it follows two other flags of the player.
// Own client: the server sets the player's flags.
TEST_F(TestWorldBlocksScenario, thePlayerFlagShouldTakeTheLookOfThePlayersFlagAsTheServerSetsIt)
{
    using F = testworld::PlayerFlagPlace;
    using S = testworld::PlayerFlagStatePlace;
    using B = testworld::PlayerFlagButtonPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int area = F::kWidth * F::kHeight, stateArea = S::kSide * S::kSide;
    // The text's off and on looks, then the state element's clear and set faces.
    struct Seen {
        int off, on, clear, set, frame;
    };
    const int frameArea = B::kSide * B::kSide - (B::kSide - 2 * B::kInset) * (B::kSide - 2 * B::kInset);
    const auto look = [&](const testsupport::Picture& shot) {
        return Seen{testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kOffColour),
                    testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kHeight, F::kOnColour),
                    testsupport::PixelsNear(shot, S::kX, S::kY, S::kSide, S::kSide, S::kClearColour),
                    testsupport::PixelsNear(shot, S::kX, S::kY, S::kSide, S::kSide, S::kSetColour),
                    testsupport::PixelsNear(shot, B::kX, B::kY, B::kSide, B::kSide, B::kFrameColour)};
    };
    const auto report = [](const char* when, const Seen& seen) {
        std::printf("Player flag %s: %d off, %d on pixels; state element %d clear, %d set; button frame %d\n", when,
                    seen.off, seen.on, seen.clear, seen.set, seen.frame);
    };
    // Taken once the flag and its state element are drawn in their off faces.
    const Seen before = look(ShotUntil("player-flag-before", [&](const testsupport::Picture& shot) {
        const Seen seen = look(shot);
        return seen.off >= area / 2 && seen.clear >= stateArea / 2;
    }));
    report("before", before);
    EXPECT_GE(before.off, area / 2) << "the flag's text is not drawn in its off look in the left column";
    EXPECT_LT(before.on, area / 10) << "the flag showed on before the server set it";
    EXPECT_GE(before.clear, stateArea / 2) << "the flag's state element is not in its clear state";
    EXPECT_LT(before.set, stateArea / 10);
    // A slow frame may draw the new look late: look again until both show it.
    const auto waitFor = [&](bool on, const char* label) {
        Seen seen{0, 0, 0, 0, 0};
        ShotUntil(
            label,
            [&](const testsupport::Picture& shot) {
                seen = look(shot);
                return (on ? seen.on : seen.off) >= area / 2 && (on ? seen.set : seen.clear) >= stateArea / 2 &&
                       (on ? seen.frame >= frameArea / 2 : seen.frame < frameArea / 10);
            },
            15s);
        return seen;
    };
    testworld::SendPlayerFlag(m_server, true);
    const Seen set = waitFor(true, "player-flag-on");
    report("on", set);
    EXPECT_GE(set.on, area / 2) << "the flag did not take its on look when the server turned the player's flag on";
    EXPECT_LT(set.off, area / 10);
    EXPECT_GE(set.set, stateArea / 2) << "the state element did not take its set state with the flag";
    EXPECT_LT(set.clear, stateArea / 10);
    EXPECT_GE(set.frame, frameArea / 2) << "the flag button did not show its frame with the flag";
    testworld::SendPlayerFlag(m_server, false);
    const Seen cleared = waitFor(false, "player-flag-off");
    report("off again", cleared);
    EXPECT_GE(cleared.off, area / 2) << "the flag kept its on look after the server turned the player's flag off";
    EXPECT_LT(cleared.on, area / 10);
    EXPECT_GE(cleared.clear, stateArea / 2) << "the state element kept its set state after the flag went off";
    EXPECT_LT(cleared.set, stateArea / 10);
    EXPECT_LT(cleared.frame, frameArea / 10) << "the flag button kept its frame after the flag went off";
    // The amber square beside them shows while the player's first flag is on and its second is not
    // off.
    using Q = testworld::PlayerFlagsSquarePlace;
    const int squareArea = Q::kSide * Q::kSide;
    const auto square = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, Q::kX, Q::kY, Q::kSide, Q::kSide, Q::kColour);
    };
    const auto squareFor = [&](const auto& done, const char* label) {
        int seen = 0;
        ShotUntil(
            label,
            [&](const testsupport::Picture& shot) {
                seen = square(shot);
                return done(seen);
            },
            15s);
        return seen;
    };
    testworld::SendPlayerSquareFlag(m_server, false, true);
    const int squareShown = squareFor([&](int seen) { return seen >= squareArea / 2; }, "player-flags-shown");
    testworld::SendPlayerSquareFlag(m_server, true, false);
    const int squareRefused = squareFor([&](int seen) { return seen < squareArea / 10; }, "player-flags-refused");
    testworld::SendPlayerSquareFlag(m_server, true, true);
    const int squareAgain = squareFor([&](int seen) { return seen >= squareArea / 2; }, "player-flags-again");
    std::printf("Player flags square: %d shown, %d refused, %d allowed again\n", squareShown, squareRefused,
                squareAgain);
    EXPECT_GE(squareShown, squareArea / 2) << "the square does not show once the first flag is on";
    EXPECT_LT(squareRefused, squareArea / 10) << "the square stayed once the second flag went off";
    EXPECT_GE(squareAgain, squareArea / 2) << "the square did not come back once the second flag was on again";
    EndCleanly();
}

// The target action panel at the right edge stays hidden while the player has no group to act
// in. Once the server has put the player in its ready mode with the walking character as its
// target and "/targets" tells the group changed, the panel shows its frame and its next-target
// button (the player took the group's target, so there is someone to cycle to) but no action slot.
// The full stop, the next-target key, selects the player; when the group is told again, the panel shows its
// action slot where nothing was, and the button goes, as nobody else took the target. A click on
// the slot's host uses the slot.
// Own client: the server puts the player in its ready mode with the walker its target.
TEST_F(TestWorldBlocksScenario, theTargetActionPanelShouldFollowThePlayersGroupAndItsTarget)
{
    using P = testworld::TargetActionPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int frameArea = P::kWidth * P::kHeight, buttonArea = P::kButtonSize * P::kButtonSize,
              hostArea = P::kHostSize * P::kHostSize;
    // The panel keeps its distance from the window's right edge.
    const auto place = [](const testsupport::Picture& shot) {
        return testworld::HudRectOnScreen({P::kX, P::kY, P::kWidth, P::kHeight}, shot.width, shot.height);
    };
    const auto frame = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = place(shot);
        return testsupport::PixelsNear(shot, at.x, at.y, P::kWidth, P::kHeight, P::kColour);
    };
    const auto button = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = place(shot);
        return testsupport::PixelsNear(shot, at.x + P::kButtonX, at.y + P::kButtonY, P::kButtonSize, P::kButtonSize,
                                       P::kButtonColour);
    };
    // The slot host's own blue, or the action's icon the slot draws over it.
    const auto slot = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = place(shot);
        const int x = at.x + P::kHostX, y = at.y + P::kHostY;
        return testsupport::PixelsNear(shot, x, y, P::kHostSize, P::kHostSize, P::kHostColour) +
               BlocksActionGreen(shot, x, y, P::kHostSize, P::kHostSize);
    };
    // What must not show yet, taken once the world and its chat line are there.
    const testsupport::Picture before = Shot("target-actions-before");
    ASSERT_FALSE(before.bgr.empty());
    EXPECT_LT(frame(before), frameArea / 10) << "the panel showed before the player had a group";
    EXPECT_LT(button(before), buttonArea / 10);

    // The properties leave the panel's offer as it was (it has no group yet), so the client logs
    // nothing a wait could take for them; the command is the game scripts' own, run as the line is
    // sent, so the pause is what lets the server's messages arrive ahead of it.
    testworld::SendTargetActionProperties(m_server);
    std::this_thread::sleep_for(500ms);
    ASSERT_NO_FATAL_FAILURE(Say("/targets"));
    testsupport::Picture grouped;
    for (const auto until = testsupport::Deadline(15s); std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(500ms);
        grouped = Shot("target-actions-grouped");
        if (button(grouped) >= buttonArea / 2) break;
    }
    std::printf("Target action panel grouped: frame %d, button %d, slot %d pixels\n", frame(grouped), button(grouped),
                slot(grouped));
    EXPECT_GE(frame(grouped), frameArea / 4) << "the panel's frame does not show once the player has a group";
    EXPECT_TRUE(WaitForLog("TargetActionPanel: target 0x5000000000000040, 2 and 2 candidates, 1 in the cycle: the "
                           "next-target button shown, the action slots hidden"))
        << Everything();
    EXPECT_GE(button(grouped), buttonArea / 2) << "the next-target button does not show";
    EXPECT_LT(slot(grouped), hostArea / 10) << "an action slot showed before the player had a current target";

    Press(P::kNextKeySym);
    // The group is told again once the panel has taken the player as its current target.
    ASSERT_TRUE(WaitForLog("TargetActionPanel: the next target is ")) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/targets"));
    testsupport::Picture acting;
    for (const auto until = testsupport::Deadline(15s); std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(500ms);
        acting = Shot("target-actions-acting");
        if (slot(acting) >= hostArea / 2) break;
    }
    std::printf("Target action panel acting: frame %d, button %d, slot %d pixels\n", frame(acting), button(acting),
                slot(acting));
    EXPECT_GE(slot(acting), hostArea / 2) << "the action slot does not show once the next target was taken"
                                          << Everything();
    EXPECT_LT(button(acting), buttonArea / 10) << "the next-target button stayed with nobody else to cycle to";
    // A click on the action slot's host (beside the slot in its corner) uses the slot: the test
    // world's action is not usable, so the panel asks the scripts why instead.
    const testworld::HudRect at = place(acting);
    const int inside = (P::kSlotSize + P::kHostSize) / 2;
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, at.x + P::kHostX + inside, at.y + P::kHostY + inside));
    EXPECT_TRUE(WaitForLog("TargetActionPanel: slot 0's action 0x79000F82 not usable")) << Everything();
    EndCleanly();
}

// The player's own record view above the record view shows the numbers the scripts give for the
// player's record (the first and the third; the middle one is zero and stays hidden); "/standing"
// names another record through the player's record notice, and the view shows its three numbers.
// Own client: a record notice changes the player's records.
TEST_F(TestWorldBlocksScenario, thePlayersRecordViewShouldShowItsRecordsNumbersAndFollowTheRecordNotice)
{
    using R = testworld::PlayerRecordViewPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto place = [](const testsupport::Picture& shot) {
        return testworld::HudRectOnScreen({R::kX, R::kY, R::kWidth, R::kHeight}, shot.width, shot.height);
    };
    // The light pixels of the numbers, in the view's three item places (an item is 40 wide).
    const auto lit = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = place(shot);
        std::vector<int> items;
        for (int i = 0; i < 3; ++i) items.push_back(BlocksNearWhite(shot, at.x + 40 * i, at.y, 40, R::kHeight));
        return items;
    };
    // The view drawn with the first record's numbers.
    const std::vector<int> first = lit(ShotUntil("player-record-first", [&](const testsupport::Picture& shot) {
        const std::vector<int> shown = lit(shot);
        return shown[0] > 4 && shown[2] > 4;
    }));
    std::printf("Player record view, first record: %d %d %d light pixels\n", first[0], first[1], first[2]);
    EXPECT_GT(first[0], 4) << "the first record's first number is not shown";
    EXPECT_LE(first[1], 4) << "the middle item shows although the record's middle value is zero";
    EXPECT_GT(first[2], 4) << "the first record's third number is not shown";
    ASSERT_NO_FATAL_FAILURE(Say("/standing"));
    ASSERT_TRUE(WaitForLog("PlayerRecordViewElement: the player's record is now 13")) << Everything();
    std::vector<int> second;
    ShotUntil("player-record-second", [&](const testsupport::Picture& shot) {
        second = lit(shot);
        return second[2] > 4;
    });
    std::printf("Player record view, second record: %d %d %d light pixels\n", second[0], second[1], second[2]);
    for (int i = 0; i < 3; ++i) EXPECT_GT(second[i], 4) << "the second record's number " << i << " is not shown";
    EndCleanly();
}

// The player's value under the player's flag is an entity property text that follows the local
// player: it shows nothing until the server sets the player's value, then the number; a longer
// number the server sets next draws more of the text's pixels. The meter under it is hidden while
// the player has no maximum, then fills by the value's share of the maximum the server sets.
// Right of the text, the state element takes the face its state table gives the value (the
// nearest key above for a value between keys), and the gate beside it shows only while the value
// is above its configured one. The pair text under the meter shows the value over the maximum:
// "1 of 1" while the player has no maximum, then the longer "25000 of 100000"; the player's own
// meter under it fills as the first; the player's stat share lower down follows the share the
// server sets, and its gated twin shows it only once the server opens the gate.
// Own client: the server sets the player's value, its maximum and its stats.
TEST_F(TestWorldBlocksScenario, thePlayersValueShouldShowTheNumberTheServerSetsAndFollowItsChanges)
{
    using V = testworld::PlayerValuePlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto lit = [&](const testsupport::Picture& shot) { return BlocksNearWhite(shot, V::kX, V::kY, V::kWidth, V::kHeight); };
    const auto filled = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kX, V::kMeterY, V::kWidth, V::kMeterHeight, V::kMeterColour);
    };
    const auto playerFilled = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kX, V::kPlayerMeterY, V::kWidth, V::kMeterHeight,
                                       V::kPlayerMeterColour);
    };
    const auto pair = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, V::kX, V::kPairY, V::kPairWidth, V::kHeight);
    };
    // Taken once the state element beside the text shows the face it has before any value.
    const testsupport::Picture first = ShotUntil("player-value-before", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kStateX, V::kY, V::kSide, V::kSide, V::kNoStateColour) >=
               V::kSide * V::kSide / 2;
    });
    const int before = lit(first), emptyMeter = filled(first);
    // A slow frame may draw the change late: look again until it shows.
    const auto waitFor = [&](const auto& measure, const auto& done, const char* label) {
        int seen = 0;
        ShotUntil(
            label,
            [&](const testsupport::Picture& shot) {
                seen = measure(shot);
                return done(seen);
            },
            15s);
        return seen;
    };
    // The state element's face and whether the gate shows: the share of each square in a colour.
    const int side = V::kSide * V::kSide;
    const auto face = [&](const testsupport::Picture& shot, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, V::kStateX, V::kY, V::kSide, V::kSide, colour);
    };
    const auto gate = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kGateX, V::kY, V::kSide, V::kSide, V::kGateColour);
    };
    const auto lookOf = [&](std::uint32_t colour, bool gateShown, const char* label) {
        const auto done = [&](const testsupport::Picture& shot) {
            return face(shot, colour) >= side / 2 && (gate(shot) >= side / 2) == gateShown;
        };
        testsupport::Picture shot = Shot(label);
        // Pictured again at once until it shows what is waited for.
        if (!done(shot)) shot = ShotUntil(label, done, 15s);
        std::printf("Player value %s: state face %d of %d in its colour, gate %d\n", label, face(shot, colour), side,
                    gate(shot));
        EXPECT_GE(face(shot, colour), side / 2) << label << ": the state element does not show the face of its table";
        if (gateShown)
            EXPECT_GE(gate(shot), side / 2) << label << ": the gate is hidden although the value is above its own";
        else
            EXPECT_LT(gate(shot), side / 10) << label << ": the gate shows although the value is not above its own";
    };
    lookOf(V::kNoStateColour, false, "player-value-state-before");
    testworld::SendPlayerValue(m_server, 7);
    const int seven = waitFor(lit, [&](int seen) { return seen > before; }, "player-value-7");
    lookOf(V::kLowColour, false, "player-value-state-7");
    const int pairUnbounded = waitFor(pair, [&](int seen) { return seen > 4; }, "player-value-pair-7");
    testworld::SendPlayerValue(m_server, 88888);
    const int longer = waitFor(lit, [&](int seen) { return seen > seven; }, "player-value-88888");
    lookOf(V::kHighColour, true, "player-value-state-88888");
    const int meterArea = V::kWidth * V::kMeterHeight;
    testworld::SendPlayerValueMaximum(m_server, 100000);
    testworld::SendPlayerValue(m_server, 25000);
    const int quarter = waitFor(filled, [&](int seen) { return seen > 0; }, "player-value-quarter");
    lookOf(V::kMiddleColour, false, "player-value-state-25000");
    const int pairQuarter = waitFor(pair, [&](int seen) { return seen > pairUnbounded + 60; }, "player-value-pair");
    const int playerQuarter = waitFor(playerFilled, [&](int seen) { return seen > 0; }, "player-meter-quarter");
    testworld::SendPlayerValue(m_server, 100000);
    const int full = waitFor(filled, [&](int seen) { return seen > meterArea / 2; }, "player-value-full");
    const int playerFull = waitFor(playerFilled, [&](int seen) { return seen > meterArea / 2; }, "player-meter-full");
    lookOf(V::kHighColour, true, "player-value-state-100000");
    std::printf("Player value: %d lit pixels before, %d for 7, %d for 88888; meter %d, %d at a quarter, %d full\n",
                before, seven, longer, emptyMeter, quarter, full);
    std::printf("Player value pair: %d lit pixels without a maximum, %d for 25000 of 100000\n", pairUnbounded,
                pairQuarter);
    std::printf("Player value's own meter: %d at a quarter, %d full\n", playerQuarter, playerFull);
    EXPECT_GE(playerFull, meterArea / 2) << "the player's own meter does not fill when the value reaches the maximum";
    EXPECT_GE(playerQuarter, playerFull / 8) << "the player's own meter does not fill by the value's share";
    EXPECT_LT(playerQuarter, playerFull * 3 / 8) << "the player's own meter fills more than the value's share";
    EXPECT_GT(pairUnbounded, 4) << "the pair text does not show the value held to a missing maximum";
    EXPECT_GT(pairQuarter, pairUnbounded + 60) << "the pair text did not follow the value and the maximum";
    // The stat share under the walker's panel reads "Stat 0.0%" until the server sets the share,
    // then the longer "Stat 100.0%".
    const auto stat = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, V::kX, V::kStatY, V::kStatWidth, V::kHeight);
    };
    const int statNone = stat(Shot("player-stat-none"));
    testworld::SendPlayerStat(m_server, testworld::kPlayerStatBase, 0.5f);
    testworld::SendPlayerStat(m_server, testworld::kPlayerStatShare, 1.0f);
    const int statFull = waitFor(stat, [&](int seen) { return seen > statNone + 12; }, "player-stat-full");
    // "0.0" and "100.0": the decimal point stands between the digits.
    std::printf("Player stat share: %d lit pixels at none, %d at 100%%\n", statNone, statFull);
    EXPECT_GT(statNone, 20) << "the stat share's text does not show";
    EXPECT_GT(statFull, statNone + 12) << "the stat share's text did not follow the share the server set";
    // The gated share under it stays "Locked" with the share set, until the server opens its gate.
    const auto gated = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, V::kX, V::kGatedStatY, V::kStatWidth, V::kHeight);
    };
    const int gatedLocked = gated(Shot("player-stat-locked"));
    testworld::SendPlayerStatGate(m_server, true);
    const int gatedOpen = waitFor(gated, [&](int seen) { return seen > gatedLocked + 20; }, "player-stat-open");
    std::printf("Player gated stat share: %d lit pixels locked, %d open\n", gatedLocked, gatedOpen);
    EXPECT_GT(gatedLocked, 10) << "the gated share does not say it is locked";
    EXPECT_LT(gatedLocked, statFull - 20) << "the gated share showed the share before its gate opened";
    EXPECT_GT(gatedOpen, gatedLocked + 20) << "the gated share did not show the share once its gate opened";
    EXPECT_LT(before, 4) << "the value's text shows before the server set any value";
    EXPECT_GT(seven, before + 4) << "the text does not show the value the server set";
    EXPECT_GT(longer, seven + 4) << "the text did not follow the server's change of the value";
    EXPECT_LT(emptyMeter, meterArea / 10) << "the meter shows before the player has a maximum";
    // The bar's edges blend into what lies around it: its full fill counts for the whole.
    EXPECT_GE(full, meterArea / 2) << "the meter does not fill when the value reaches the maximum";
    EXPECT_GE(quarter, full / 8) << "the meter does not fill by the value's share";
    EXPECT_LT(quarter, full * 3 / 8) << "the meter fills more than the value's share";
    EndCleanly();
}

// The riding gate right of the stat text stays hidden while the player does not ride; once the
// server gives the player a mount text and sets the riding state, it shows its face with that
// text, and it goes again when the player gets off. On a mount of the marked kind its twin below
// it shows instead, with the mount's name, and the gate stays hidden.
// Own client: the server sets the player's riding state and kind.
TEST_F(TestWorldBlocksScenario, theRidingGateShouldShowTheMountTextOnlyWhileThePlayerRides)
{
    using P = testworld::StateGatePlace;
    using G = StateGatedMenuElement;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int area = P::kWidth * P::kHeight;
    const auto face = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour);
    };
    const auto text = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, P::kX, P::kY, P::kWidth, P::kHeight);
    };
    const auto waitFor = [&](const auto& done, const char* label) {
        testsupport::Picture shot = Shot(label);
        // Pictured again at once until it shows what is waited for.
        if (!done(shot)) shot = ShotUntil(label, done, 15s);
        std::printf("Riding gate %s: face %d of %d, %d text pixels\n", label, face(shot), area, text(shot));
        return shot;
    };
    // What must not show yet, taken once the world and its chat line are there.
    const testsupport::Picture before = Shot("riding-gate-before");
    EXPECT_LT(face(before), area / 10) << "the gate shows before the player rides";
    testworld::SendPlayerProperty(m_server, G::kOtherKindText, PropertyType::StringInfo, [](PropertyValue& value) {
        StringInfo mount;
        mount.SetLiteral(RefWString(P::kMountText), false);
        value.SetStringInfo(mount);
    });
    testworld::SendPlayerProperty(m_server, G::kPlayerState, PropertyType::Enum,
                                  [](PropertyValue& value) { value.SetEnum(P::kRidingState); });
    const auto logged = [](std::uint32_t element, std::uint32_t classId, const char* what) {
        char line[128];
        std::snprintf(line, sizeof line, "StateGatedMenuElement: element 0x%08X (class 0x%08X) %s by the player's state",
                      static_cast<unsigned>(element), static_cast<unsigned>(classId), what);
        return std::string(line);
    };
    EXPECT_TRUE(WaitForLog(logged(P::kElement, G::kClassId, "shown"))) << Everything();
    const testsupport::Picture riding =
        waitFor([&](const testsupport::Picture& shot) { return face(shot) >= area / 3 && text(shot) > 20; }, "riding-gate-shown");
    EXPECT_GE(face(riding), area / 3) << "the gate does not show while the player rides";
    EXPECT_GT(text(riding), 20) << "the gate does not show the player's mount text";
    testworld::SendPlayerProperty(m_server, G::kPlayerState, PropertyType::Enum,
                                  [](PropertyValue& value) { value.SetEnum(0); });
    EXPECT_TRUE(WaitForLog(logged(P::kElement, G::kClassId, "hidden"))) << Everything();
    const testsupport::Picture off =
        waitFor([&](const testsupport::Picture& shot) { return face(shot) < area / 10; }, "riding-gate-off");
    EXPECT_LT(face(off), area / 10) << "the gate stays after the player got off";

    using Q = StateGatedProgressElement;
    const auto twin = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kX, P::kProgressY, P::kWidth, P::kHeight, P::kProgressColour);
    };
    const auto twinText = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, P::kX, P::kProgressY, P::kWidth, P::kHeight);
    };
    EXPECT_LT(twin(off), area / 10) << "the marked kind's twin shows before the player rides";
    testworld::SendPlayerProperty(m_server, G::kPlayerKind, PropertyType::Bitfield32,
                                  [](PropertyValue& value) { value.SetBitfield32(P::kMarkedKind); });
    testworld::SendPlayerProperty(m_server, G::kMarkedKindText, PropertyType::StringInfo, [](PropertyValue& value) {
        StringInfo name;
        name.SetLiteral(RefWString(P::kMountName), false);
        value.SetStringInfo(name);
    });
    testworld::SendPlayerProperty(m_server, G::kPlayerState, PropertyType::Enum,
                                  [](PropertyValue& value) { value.SetEnum(P::kRidingState); });
    EXPECT_TRUE(WaitForLog(logged(P::kProgressElement, Q::kClassId, "shown"))) << Everything();
    const testsupport::Picture marked = waitFor(
        [&](const testsupport::Picture& shot) { return twin(shot) >= area / 3 && twinText(shot) > 20; }, "riding-gate-marked");
    std::printf("Riding gate's twin: face %d of %d, %d text pixels\n", twin(marked), area, twinText(marked));
    EXPECT_GE(twin(marked), area / 3) << "the twin does not show while the player rides a mount of the marked kind";
    EXPECT_GT(twinText(marked), 20) << "the twin does not show the mount's name";
    EXPECT_LT(face(marked), area / 10) << "the gate shows for a mount of the marked kind";
    // The twin's record names the player property that carries the progress: 7 of 10 reaches the
    // second threshold (one half).
    testworld::SendPlayerProperty(m_server, P::kProgressProperty, PropertyType::Int,
                                  [](PropertyValue& value) { value.SetInt(7); });
    char progressLine[128];
    std::snprintf(progressLine, sizeof progressLine,
                  "StateGatedProgressElement: element 0x%08X shows progress 7 of %d in state 0x%08X",
                  static_cast<unsigned>(P::kProgressElement), static_cast<int>(P::kProgressMaximum),
                  static_cast<unsigned>(P::kStateHigh));
    EXPECT_TRUE(WaitForLog(progressLine)) << Everything();
    // Off the marked mount and riding again, the gate shows; the right button on it (away from
    // its text) opens its menu.
    testworld::SendPlayerProperty(m_server, G::kPlayerState, PropertyType::Enum,
                                  [](PropertyValue& value) { value.SetEnum(0); });
    testworld::SendPlayerProperty(m_server, G::kPlayerKind, PropertyType::Bitfield32,
                                  [](PropertyValue& value) { value.SetBitfield32(0); });
    testworld::SendPlayerProperty(m_server, G::kPlayerState, PropertyType::Enum,
                                  [](PropertyValue& value) { value.SetEnum(P::kRidingState); });
    const testsupport::Picture again =
        waitFor([&](const testsupport::Picture& shot) { return face(shot) >= area / 3; }, "riding-gate-again");
    ASSERT_GE(face(again), area / 3) << "the gate does not show again off the marked mount";
    char menuLine[96];
    std::snprintf(menuLine, sizeof menuLine, "StateGatedMenuElement: element 0x%08X opened its menu",
                  static_cast<unsigned>(P::kElement));
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, P::kX + 2, P::kY + P::kHeight / 2));
    EXPECT_TRUE(WaitForLog(menuLine)) << Everything();
    EndCleanly();
}

// "/pointer" activates the link the first panel's screen anchor waits for: the anchor shows and
// announces its place, and its popup moves left of it and shows. "/unpoint" activates another
// link: the anchor hides. Once more "/pointer", then the catalogue window's own anchor for the
// link: the popup follows it as the window opens and hides as it withdraws with the window. With
// the window open once more, presses on the window's selection list clear and make its choice,
// which it reports to the popup.
// Own client: /pointer links the screen anchor, and the selection list's keep switch is set.
TEST_F(TestWorldBlocksScenario, theScreenAnchorShouldShowOnItsLinkAndItsPopupPointAtItUntilAnotherLink)
{
    using P = testworld::ScreenPointerPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int anchorArea = P::kAnchorSize * P::kAnchorSize, popupArea = P::kPopupWidth * P::kPopupHeight;
    const auto anchor = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kAnchorX, P::kAnchorY, P::kAnchorSize, P::kAnchorSize,
                                       P::kAnchorColour);
    };
    const auto placed = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kPlacedX, P::kPlacedY, P::kPopupWidth, P::kPopupHeight,
                                       P::kPopupColour);
    };
    const testsupport::Picture before = Shot("screen-pointer-before");
    EXPECT_LT(anchor(before), anchorArea / 10) << "the anchor shows before its link";
    EXPECT_LT(placed(before), popupArea / 10) << "the popup stands beside the anchor before its link";
    char line[160];
    ASSERT_NO_FATAL_FAILURE(Say("/pointer"));
    std::snprintf(line, sizeof line, "ScreenAnchorElement: element 0x%08X shown for 0x%08X (its place heard)",
                  static_cast<unsigned>(P::kAnchor), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X points at 0x%08X from (",
                  static_cast<unsigned>(P::kPopup), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    // The catalogue window's selection list hears the same link as its item notice: the scripts
    // name the new item.
    std::snprintf(line, sizeof line, "SelectionNoticeList 0x%08X: added key %u, now holds 1",
                  static_cast<unsigned>(testworld::CatalogueWindow::kSelectionList), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const testsupport::Picture shown = ShotUntil("screen-pointer-shown", [&](const testsupport::Picture& shot) {
        return anchor(shot) >= anchorArea / 2 && placed(shot) >= popupArea / 2;
    });
    std::printf("Screen pointer shown: anchor %d of %d, popup %d of %d\n", anchor(shown), anchorArea, placed(shown),
                popupArea);
    EXPECT_GE(anchor(shown), anchorArea / 2) << "the anchor does not show on its link";
    EXPECT_GE(placed(shown), popupArea / 2)
        << "PointerPopupPanel: the popup does not point at the anchor from its left";
    ASSERT_NO_FATAL_FAILURE(Say("/unpoint"));
    std::snprintf(line, sizeof line, "ScreenAnchorElement: element 0x%08X hidden, it showed for 0x%08X",
                  static_cast<unsigned>(P::kAnchor), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const testsupport::Picture off =
        ShotUntil("screen-pointer-off", [&](const testsupport::Picture& shot) { return anchor(shot) < anchorArea / 10; });
    EXPECT_LT(anchor(off), anchorArea / 10) << "the anchor stays after another link";
    // Another link hides the anchor after it stopped being active, so it withdraws nothing: the
    // popup keeps its place until a close request or a withdrawal reaches it.
    EXPECT_GE(placed(off), popupArea / 2) << "the popup left its place without a withdrawal";

    // The link again: the catalogue window's anchor shows for it too, unseen in its hidden window.
    // As the window shows, that anchor announces its place and the popup moves beside it; as the
    // window hides with the anchor still shown for the link, it withdraws and the popup hides.
    using C = testworld::CatalogueWindow;
    const auto besideWindow = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, P::kWindowPlacedX, P::kWindowPlacedY, P::kPopupWidth, P::kPopupHeight,
                                       P::kPopupColour);
    };
    ASSERT_NO_FATAL_FAILURE(Say("/pointer"));
    std::snprintf(line, sizeof line, "ScreenAnchorElement: element 0x%08X shown for 0x%08X (its place not heard)",
                  static_cast<unsigned>(P::kWindowAnchor), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    Press(C::kKeySym);
    std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X points at 0x%08X from (%d, %d), side %u",
                  static_cast<unsigned>(P::kPopup), static_cast<unsigned>(P::kWaitedLink), P::kWindowPlacedX,
                  P::kWindowPlacedY, static_cast<unsigned>(P::kSide));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const testsupport::Picture windowShown = ShotUntil(
        "screen-pointer-window", [&](const testsupport::Picture& shot) { return besideWindow(shot) >= popupArea / 2; });
    EXPECT_GE(besideWindow(windowShown), popupArea / 2)
        << "PointerPopupPanel: the popup does not point at the window's anchor";
    Press(C::kKeySym);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x10000241 closes window 0x10003812")) << Everything();
    std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X hidden from 0x%08X",
                  static_cast<unsigned>(P::kPopup), static_cast<unsigned>(P::kWaitedLink));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const testsupport::Picture withdrawn = ShotUntil(
        "screen-pointer-withdrawn", [&](const testsupport::Picture& shot) { return besideWindow(shot) < popupArea / 10; });
    std::printf("Screen pointer beside the window: %d of %d shown, %d withdrawn\n", besideWindow(windowShown),
                popupArea, besideWindow(withdrawn));
    EXPECT_LT(besideWindow(withdrawn), popupArea / 10) << "the popup stays after its anchor withdrew";
    EXPECT_LT(placed(withdrawn), popupArea / 10) << "the popup went back beside the first anchor";
    // The window again: its anchor, still shown for the link, announces itself and the popup comes
    // back beside it. The second link chose the list's item; a press on it clears the choice, which
    // the list reports as none, and the popup, pointing for the link, hides. A second press
    // chooses the item again and reports its key, the popup's own link: it stays hidden.
    std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X points at 0x%08X from (%d, %d), side %u",
                  static_cast<unsigned>(P::kPopup), static_cast<unsigned>(P::kWaitedLink), P::kWindowPlacedX,
                  P::kWindowPlacedY, static_cast<unsigned>(P::kSide));
    const std::size_t pointed = Occurrences(line);
    Press(C::kKeySym);
    EXPECT_TRUE(WaitForAnother(line, pointed)) << Everything();
    const testsupport::Picture reopened = ShotUntil(
        "selection-window", [&](const testsupport::Picture& shot) { return besideWindow(shot) >= popupArea / 2; });
    ASSERT_GE(besideWindow(reopened), popupArea / 2) << "the popup does not come back beside the window's anchor";
    std::snprintf(line, sizeof line, "PointerPopupPanel: element 0x%08X hidden from 0x%08X",
                  static_cast<unsigned>(P::kPopup), static_cast<unsigned>(P::kWaitedLink));
    const std::size_t hidden = Occurrences(line);
    const int itemX = C::kSelectionX + C::kSelectionWidth / 2, itemY = C::kSelectionY + C::kSelectionHeight / 2;
    char report[128];
    std::snprintf(report, sizeof report, "SelectionNoticeList 0x%08X: reports no selection (heard)",
                  static_cast<unsigned>(C::kSelectionList));
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, itemX, itemY));
    EXPECT_TRUE(WaitForLog(report)) << Everything();
    EXPECT_TRUE(WaitForAnother(line, hidden)) << Everything();
    const testsupport::Picture cleared = ShotUntil(
        "selection-cleared", [&](const testsupport::Picture& shot) { return besideWindow(shot) < popupArea / 10; });
    EXPECT_LT(besideWindow(cleared), popupArea / 10) << "the popup stays after the list reported no selection";
    std::snprintf(report, sizeof report, "SelectionNoticeList 0x%08X: reports key %u (heard)",
                  static_cast<unsigned>(C::kSelectionList), static_cast<unsigned>(P::kWaitedLink));
    const std::size_t reported = Occurrences(report);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, itemX, itemY));
    EXPECT_TRUE(WaitForAnother(report, reported)) << Everything();
    const char* const closes = "Panel manager: command 0x10000241 closes window 0x10003812";
    const std::size_t closed = Occurrences(closes);
    Press(C::kKeySym);
    EXPECT_TRUE(WaitForAnother(closes, closed)) << Everything();
    // The player turns the option off that keeps the linked items: the selection list empties
    // while the player stays.
    testworld::SendPlayerProperty(m_server, SelectionNoticeList::kKeepItems, PropertyType::Bool,
                                  [](PropertyValue& value) { value.SetBool(false); });
    std::snprintf(line, sizeof line, "SelectionNoticeList 0x%08X: cleared ",
                  static_cast<unsigned>(testworld::CatalogueWindow::kSelectionList));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
}

// The walker's info panel in the left column, which its layout binds to the walking character,
// shows once the client holds the walker: its slate frame, the walker's name on it and the kind
// button in the look of the walker's kind (not kind 3: lavender).
// Own client: it changes nothing and only waits for the entry to draw the walker's panel, so it
// would share a client; but the family has no shared suite, as its other cases change player
// properties that nothing resets between cases.
TEST_F(TestWorldBlocksScenario, theWalkersInfoPanelShouldShowTheWalkersNameAndKind)
{
    using W = testworld::WalkerInfoPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int frameArea = W::kWidth * W::kHeight, buttonArea = W::kButtonSize * W::kButtonSize;
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, W::kX, W::kY, W::kWidth, W::kHeight, W::kColour);
    };
    const auto name = [&](const testsupport::Picture& shot) {
        return BlocksNearWhite(shot, W::kX + W::kNameX, W::kY + W::kNameY, W::kNameWidth, W::kNameHeight);
    };
    const auto kind = [&](const testsupport::Picture& shot, std::uint32_t colour) {
        return testsupport::PixelsNear(shot, W::kX + W::kButtonX, W::kY + W::kButtonY, W::kButtonSize, W::kButtonSize,
                                       colour);
    };
    testsupport::Picture shot;
    for (const auto until = testsupport::Deadline(15s); std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(500ms);
        shot = Shot("walker-info");
        if (name(shot) > 20) break;
    }
    ASSERT_FALSE(shot.bgr.empty());
    std::printf("Walker info panel: frame %d, name %d, kind %d (kind 3: %d) pixels\n", frame(shot), name(shot),
                kind(shot, W::kKindColour), kind(shot, W::kKindThreeColour));
    EXPECT_GE(frame(shot), frameArea / 3) << "the panel's frame does not show once the walker is there";
    EXPECT_GT(name(shot), 20) << "the panel does not name the walker";
    EXPECT_GE(kind(shot, W::kKindColour), buttonArea / 2) << "the kind button does not take the walker's kind";
    EXPECT_LT(kind(shot, W::kKindThreeColour), buttonArea / 10);
    EndCleanly();
}

// The player's badge right of the value's gate binds to the player once the player is there and
// mirrors the player's badge value: hidden while the server has set none, green at 1 and cyan at
// 3 (the looks its state table gives), hidden again when the server sets 0. Its twin right of it,
// the badge the scripts word from the player's id, follows the same value in its own looks (amber
// and violet), which its own table gives, and holds the scripts' words for its tooltip.
// Own client: the server sets the player's badge values.
TEST_F(TestWorldBlocksScenario, thePlayersBadgeShouldShowTheLookOfThePositiveBadgeValueTheServerSets)
{
    using V = testworld::PlayerValuePlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int side = V::kSide * V::kSide;
    struct Seen {
        int one, three;
    };
    struct Badge {
        const char* name;
        int x;
        std::uint32_t one, three;
    };
    const Badge badges[] = {{"badge", V::kBadgeX, V::kBadgeOneColour, V::kBadgeThreeColour},
                            {"twin badge", V::kIdBadgeX, V::kIdBadgeOneColour, V::kIdBadgeThreeColour}};
    // What lies behind a badge (the pond) may come near its looks under the world's light: a look
    // shows where the badge's square differs from the view before the server set a value, taken
    // once the panel is drawn (the value's state element beside the badges in its first face).
    const testsupport::Picture first = ShotUntil("player-badge-before", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kStateX, V::kY, V::kSide, V::kSide, V::kNoStateColour) >= side / 2;
    });
    const auto plain = [&](const testsupport::Picture& shot, const Badge& badge) {
        return Seen{testsupport::PixelsNear(shot, badge.x, V::kY, V::kSide, V::kSide, badge.one),
                    testsupport::PixelsNear(shot, badge.x, V::kY, V::kSide, V::kSide, badge.three)};
    };
    const auto look = [&](const testsupport::Picture& shot, const Badge& badge) {
        return Seen{testsupport::PixelsNearUnlike(shot, first, badge.x, V::kY, V::kSide, V::kSide, badge.one),
                    testsupport::PixelsNearUnlike(shot, first, badge.x, V::kY, V::kSide, V::kSide, badge.three)};
    };
    // A slow frame may draw the change late: look again until both show it.
    const auto waitFor = [&](const auto& done, const char* label) {
        const auto both = [&](const testsupport::Picture& shot) {
            return std::pair{look(shot, badges[0]), look(shot, badges[1])};
        };
        auto seen = both(Shot(label));
        // Pictured again at once until it shows what is waited for.
        if (!(done(seen.first) && done(seen.second)))
            ShotUntil(
                label,
                [&](const testsupport::Picture& shot) {
                    seen = both(shot);
                    return done(seen.first) && done(seen.second);
                },
                15s);
        std::printf("Player badge %s: %d green, %d cyan; twin %d amber, %d violet of %d\n", label, seen.first.one,
                    seen.first.three, seen.second.one, seen.second.three, side);
        return seen;
    };
    const Seen before[2] = {plain(first, badges[0]), plain(first, badges[1])};
    for (int i = 0; i < 2; ++i)
        std::printf("Player %s before: %d and %d of %d\n", badges[i].name, before[i].one, before[i].three, side);
    testworld::SendPlayerBadge(m_server, 1);
    const auto one = waitFor([&](const Seen& seen) { return seen.one >= side / 2; }, "player-badge-1");
    // The twin's tooltip takes the words the game's scripts give for the player and the value.
    std::string worded = "EntityIdBadgeElement: badge 1 worded \"";
    for (const char16_t* c = testworld::scripts::kIdBadgeText; *c != 0; ++c) worded += static_cast<char>(*c);
    EXPECT_TRUE(WaitForLog(worded + "\"")) << "the twin badge has not the scripts' words" << Everything();
    testworld::SendPlayerBadge(m_server, 3);
    const auto three = waitFor([&](const Seen& seen) { return seen.three >= side / 2; }, "player-badge-3");
    testworld::SendPlayerBadge(m_server, 0);
    // Hidden again is as before.
    const auto gone =
        waitFor([&](const Seen& seen) { return seen.one + seen.three < side / 10; }, "player-badge-0");
    const testsupport::Picture hidden = Shot("player-badge-hidden");
    for (int i = 0; i < 2; ++i) {
        // Before the server set a value the square showed no more of the badge's looks than the
        // world behind it does once the badge is hidden again.
        const Seen world = plain(hidden, badges[i]);
        EXPECT_LT(before[i].one + before[i].three, world.one + world.three + side / 10)
            << "the " << badges[i].name << " shows before the server set a badge value";
    }
    for (int i = 0; i < 2; ++i) {
        const Seen& atOne = i == 0 ? one.first : one.second;
        const Seen& atThree = i == 0 ? three.first : three.second;
        const Seen& atZero = i == 0 ? gone.first : gone.second;
        EXPECT_GE(atOne.one, side / 2) << "the " << badges[i].name << " does not show the look of value 1";
        EXPECT_GE(atThree.three, side / 2) << "the " << badges[i].name << " does not follow the value to the look of 3";
        EXPECT_LT(atThree.one, side / 10);
        EXPECT_LT(atZero.one + atZero.three, side / 10) << "the " << badges[i].name << " still shows at value 0";
    }
    EndCleanly();
}

// "/value" has the server step the player's mirrored properties as a player would see them: the
// first use sets the value 7 and the badge 1, so the state square turns blue, the badge green and
// the option line above the flag takes the name its object's texts give; the second sets 25000
// and 3, yellow and cyan.
// Own client: /value has the server step the player's mirrored properties.
TEST_F(TestWorldBlocksScenario, theValueCommandShouldHaveTheServerStepThePlayersMirroredProperties)
{
    using V = testworld::PlayerValuePlace;
    using O = testworld::OptionAllocationPlace;
    testworld::AnswerTestWorldRolls(m_server);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const int side = V::kSide * V::kSide;
    const auto named = [&](const testsupport::Picture& shot) { return BlocksNearWhite(shot, O::kX, O::kY, O::kWidth, O::kHeight); };
    // Taken once the panel is drawn (the value's state element in the face it has before any value).
    const int unnamed = named(ShotUntil("value-command-before", [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, V::kStateX, V::kY, V::kSide, V::kSide, V::kNoStateColour) >= side / 2;
    }));
    const auto step = [&](std::uint32_t state, std::uint32_t badge, const char* label) {
        Say("/value");
        testsupport::Picture shot = Shot(label);
        const auto shown = [&](const testsupport::Picture& at) {
            return testsupport::PixelsNear(at, V::kStateX, V::kY, V::kSide, V::kSide, state) >= side / 2 &&
                   testsupport::PixelsNear(at, V::kBadgeX, V::kY, V::kSide, V::kSide, badge) >= side / 2;
        };
        // Pictured again at once until it shows what is waited for.
        if (!shown(shot)) shot = ShotUntil(label, shown, 15s);
        EXPECT_TRUE(shown(shot)) << label << ": the state square or the badge does not show the server's step";
        return shot;
    };
    const testsupport::Picture first = step(V::kLowColour, V::kBadgeOneColour, "value-command-1");
    // The NPC offer panel's script progress panel hears the badge and the progress the server set.
    EXPECT_TRUE(WaitForLog("ScriptProgressPanelElement 0x7E001FBA: the player's 0x10000578 changed, its bar updated"))
        << Everything();
    EXPECT_TRUE(WaitForLog("ScriptProgressPanelElement 0x7E001FBA: the player's 0x10000AD6 changed, its bar updated"))
        << "the script progress panel did not hear the player's progress\n" << Everything();
    std::printf("Value command: option line %d lit pixels before, %d after the first step\n", unnamed, named(first));
    EXPECT_GT(named(first), unnamed + 20) << "the option line does not take its object's first text";
    step(V::kMiddleColour, V::kBadgeThreeColour, "value-command-2");
    EndCleanly();
}

// The stat text above the option line shows its stat's record when the player arrives (the test
// world's scripts give none, so 0), and "/stat", which raises the game's stat notice for its stat,
// has it show the notice's value.
// Own client: it reads the stat as the player arrives, and /stat changes it.
TEST_F(TestWorldBlocksScenario, theStatCommandShouldHaveTheStatTextShowTheValueOfTheStatNotice)
{
    using S = testworld::StatTextPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto lit = [&](const testsupport::Picture& shot) { return BlocksNearWhite(shot, S::kX, S::kY, S::kWidth, S::kHeight); };
    // Taken once the text shows the stat's value it has as the player arrives.
    const int before =
        lit(ShotUntil("stat-text-before", [&](const testsupport::Picture& shot) { return lit(shot) > 20; }));
    ASSERT_NO_FATAL_FAILURE(Say("/stat"));
    int after = 0;
    ShotUntil(
        "stat-text-after",
        [&](const testsupport::Picture& shot) {
            after = lit(shot);
            return after > before + 20;
        },
        15s);
    std::printf("Stat text: %d lit pixels before, %d after /stat\n", before, after);
    EXPECT_GT(before, 20) << "the stat text does not show its stat's value when the player arrives";
    EXPECT_GT(after, before + 20) << "the stat text does not show the value of the stat notice";
    EndCleanly();
}

// The server's notice of a script object's texts reaches the paged entry panels whose object it
// is: the mount window's panel (made with the world, object 1) takes the two texts of its own
// object and none of another object's, and the option allocation panel above the flag (object
// 4), which names its selected option "Option 1" from the string tables while its object has no
// texts, names it by the first of its object's texts once they come.
// Its row's reward list holds the rewards of the record the scripts name, the locked one with
// its actions off.
// Own client: the server gives the player's script objects their texts.
TEST_F(TestWorldBlocksScenario, thePagedPanelsShouldTakeTheTextsOfTheirOwnScriptObjectOnly)
{
    using O = testworld::OptionAllocationPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    ASSERT_TRUE(WaitForLog("MountDisplayPanel: following the player")) << Everything();
    const auto lit = [&](const testsupport::Picture& shot) { return BlocksNearWhite(shot, O::kX, O::kY, O::kWidth, O::kHeight); };
    const int before = lit(Shot("option-panel-before"));
    testworld::SendPlayerScriptTexts(m_server, 99, {u"Elsewhere and far beyond"});
    testworld::SendPlayerScriptTexts(m_server, 1, {u"Swift", u"Sturdy"});
    EXPECT_TRUE(WaitForLog("PagedEntryPanel: class 0x100001D4 took 2 texts of its script object 1")) << Everything();
    EXPECT_EQ(Everything().find("of its script object 99"), std::string::npos) << "a panel took another object's texts";
    const int others = lit(Shot("option-panel-others"));
    testworld::SendPlayerScriptTexts(m_server, O::kObject, {u"Road of iron", u"Road of glass"});
    EXPECT_TRUE(WaitForLog("PagedEntryPanel: class 0x10000213 took 2 texts of its script object 4")) << Everything();
    // The panel watches its rank tree, so its row (with its reward list as the stat element) is built.
    EXPECT_TRUE(WaitForLog("OptionAllocationPanel: 1 rows, 1 with a stat element")) << Everything();
    // The row's reward list holds the two rewards of the record the scripts name, and the one the
    // scripts leave locked has its actions off.
    EXPECT_TRUE(WaitForLog("ThresholdRewardList 0x10003910: 2 rewards, 1 locked with their actions off")) << Everything();
    int named = 0;
    ShotUntil(
        "option-panel-named",
        [&](const testsupport::Picture& shot) {
            named = lit(shot);
            return named > others + 20;
        },
        15s);
    std::printf("Option allocation panel: %d lit pixels before, %d after other objects' texts, %d named\n", before, others, named);
    EXPECT_GT(before, 20) << "the option allocation panel does not name its option before its object's texts came";
    EXPECT_LT(std::abs(others - before), 10) << "the option allocation panel took the texts of another object";
    EXPECT_GT(named, others + 20) << "the option allocation panel does not name its option by its object's first text";
    EndCleanly();
}

// The player's progress bar in the lower left stays empty until the player's amounts change.
// "/progress" has the server step them: the player's flag first, on which the bar takes the
// scripts' share (a lemon quarter); then the first amount, whose overlay (sky blue) reaches half
// way beyond it (the share and 250 of the scripts' 1000); then the second, whose overlay (orchid)
// reaches three quarters beyond the first's.
// Own client: /progress has the server step the player's amounts.
TEST_F(TestWorldBlocksScenario, theProgressBarShouldStackThePlayersAmountsOverTheScriptsShareAsTheServerStepsThem)
{
    using P = testworld::ProgressBarPlace;
    testworld::AnswerTestWorldRolls(m_server);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The bar's columns filled in a colour along its middle rows (the picture's edges blur): the
    // width a fill shows. It keeps its distance from the screen's nearer edges.
    const auto width = [&](const testsupport::Picture& shot, std::uint32_t colour) {
        const testworld::HudRect bar = testworld::HudRectOnScreen({P::kX, P::kY, P::kWidth, P::kHeight}, shot.width, shot.height);
        constexpr int kRows = 4;
        return testsupport::PixelsNear(shot, bar.x, bar.y + (bar.height - kRows) / 2, bar.width, kRows, colour) / kRows;
    };
    const auto near = [](int seen, double share) { return std::abs(seen - static_cast<int>(share * P::kWidth)) <= 6; };
    // What must not show yet, taken once the world and its chat line are there.
    const testsupport::Picture before = Shot("progress-before");
    std::printf("Progress bar before: fill %d, first %d, second %d columns\n", width(before, P::kFillColour),
                width(before, P::kFirstColour), width(before, P::kSecondColour));
    EXPECT_LT(width(before, P::kFillColour) + width(before, P::kFirstColour) + width(before, P::kSecondColour), 3)
        << "the bar is filled before the player's amounts change";
    // What shows of each fill: the bar's own over its overlays, so each overlay shows beyond it;
    // where the two overlays overlap either may lie on top, so the second's share is the reach of
    // the two together beyond the first's.
    struct Step {
        const char* label;
        double fill, first, second;
    };
    const Step steps[] = {{"progress-flag", 0.25, 0.0, 0.0},
                          {"progress-first", 0.25, 0.25, 0.0},
                          {"progress-second", 0.25, 0.25, 0.25}};
    for (const Step& step : steps) {
        const std::size_t refreshes = Occurrences("PlayerProgressBar: share 0.25");
        ASSERT_NO_FATAL_FAILURE(Say("/progress"));
        ASSERT_TRUE(WaitForAnother("PlayerProgressBar: share 0.25", refreshes))
            << step.label << ": the bar did not hear the player's amounts" << Everything();
        const auto done = [&](const testsupport::Picture& shot) {
            const int first = width(shot, P::kFirstColour), second = width(shot, P::kSecondColour);
            return near(width(shot, P::kFillColour), step.fill) && near(first + second, step.first + step.second) &&
                   (step.second == 0.0 ? near(first, step.first) && second < 3
                                       : second >= static_cast<int>(step.second * P::kWidth) - 6);
        };
        testsupport::Picture shot = Shot(step.label);
        // Pictured again at once until it shows what is waited for.
        if (!done(shot)) shot = ShotUntil(step.label, done, 15s);
        std::printf("Progress bar %s: fill %d, first %d, second %d columns of %d\n", step.label,
                    width(shot, P::kFillColour), width(shot, P::kFirstColour), width(shot, P::kSecondColour), P::kWidth);
        EXPECT_TRUE(done(shot)) << step.label << ": the bar does not show the amounts the server set";
    }
    EndCleanly();
}

// The player's pet portrait above the progress bar stays hidden while the player has no pet.
// "/pet" has the scripts report the walking character as the player's pet: the portrait's teal
// frame shows with its command bar's three mode buttons, and a click on the first runs the pet's
// first mode command, which the server hears once; a right press on the bar opens the pet's menu,
// whose Dismiss the server hears once. "/nopet" reports the pet gone, and the portrait with its bar
// hides again.
// Own client: /pet gives the player a pet (its server handler set before the entry).
TEST_F(TestWorldBlocksScenario, thePetPortraitShouldShowItsCommandBarWhileThePlayerHasAPet)
{
    using P = testworld::PetPortraitPlace;
    std::atomic<int> modes{0}, dismissals{0};
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (!testworld::ReadScriptTextMessage(typeId, packed, word, text)) return;
        if (word == testworld::scripts::kPetModeWord) ++modes;
        if (word == testworld::scripts::kPetDismissWord) ++dismissals;
    });
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto place = [&](const testsupport::Picture& shot) {
        return testworld::HudRectOnScreen({P::kX, P::kY, P::kWidth, P::kHeight}, shot.width, shot.height);
    };
    const auto frame = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = place(shot);
        return testsupport::PixelsNear(shot, at.x, at.y, at.width, at.height, P::kColour);
    };
    const auto button = [&](const testsupport::Picture& shot, int i) {
        const testworld::HudRect at = place(shot);
        return testsupport::PixelsNear(shot, at.x + P::kBarX + i * (P::kButtonSize + P::kButtonGap), at.y + P::kBarY,
                                       P::kButtonSize, P::kButtonSize, P::kModeColours[i]);
    };
    const int frameArea = P::kWidth * P::kHeight, buttonArea = P::kButtonSize * P::kButtonSize;
    // What must not show yet, taken once the world and its chat line are there.
    const testsupport::Picture before = Shot("pet-before");
    EXPECT_LT(frame(before), frameArea / 10) << "the portrait shows before the player has a pet";
    const auto waitFor = [&](const char* label, bool shown) {
        testsupport::Picture shot = Shot(label);
        // Pictured again at once until it shows what is waited for.
        const auto done = [&](const testsupport::Picture& at) { return (frame(at) >= frameArea / 10) == shown; };
        if (!done(shot)) shot = ShotUntil(label, done, 15s);
        std::printf("Pet portrait %s: frame %d of %d, buttons %d, %d, %d of %d\n", label, frame(shot), frameArea,
                    button(shot, 0), button(shot, 1), button(shot, 2), buttonArea);
        return shot;
    };
    ASSERT_NO_FATAL_FAILURE(Say("/pet"));
    const testsupport::Picture shown = waitFor("pet-shown", true);
    EXPECT_GE(frame(shown), frameArea / 5) << "the portrait does not show the player's pet";
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(button(shown, i), buttonArea / 2) << "the command bar does not show its mode button " << i;
    const testworld::HudRect at = place(shown);
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, at.x + P::kBarX + P::kButtonSize / 2,
                                           at.y + P::kBarY + P::kButtonSize / 2));
    for (const auto until = testsupport::Deadline(kBlocksStepLimit);
         modes.load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(modes.load(), 1) << "the first mode button did not run the pet's mode command once";
    // A right press on the bar between its buttons opens the pet's menu at the bar: its title, then
    // Dismiss and Rename; Dismiss runs the player's dismissal of the pet.
    using M = testworld::ChatWindowPlace;
    const int barX = at.x + P::kBarX, barY = at.y + P::kBarY;
    const testsupport::Picture unopened = Shot("pet-menu-before");
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 3, barX + P::kButtonSize + P::kButtonGap / 2,
                                           barY + P::kButtonSize / 2));
    constexpr int kMenuWidth = 120, kMenuRows = 2;
    const int menuHeight = M::kMenuTitleHeight + kMenuRows * M::kMenuRowHeight + 2 * M::kMenuListY;
    const auto menuPixels = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, barX, barY, kMenuWidth, menuHeight, testworld::InterfacePanel::kColour);
    };
    testsupport::Picture menu = Shot("pet-menu");
    // Pictured again at once until it shows what is waited for.
    const auto menuShows = [&](const testsupport::Picture& at) {
        return menuPixels(at) >= kMenuWidth * menuHeight / 4;
    };
    if (!menuShows(menu)) menu = ShotUntil("pet-menu", menuShows, 15s);
    const int titleText = BlocksNearWhite(menu, barX + M::kMenuListX, barY + M::kMenuListY, kMenuWidth - 8, M::kMenuTitleHeight);
    const int dismissText = BlocksNearWhite(menu, barX + M::kMenuListX, barY + M::kMenuListY + M::kMenuTitleHeight,
                                            kMenuWidth - 8, M::kMenuRowHeight);
    std::printf("Pet menu: %d panel pixels before, %d shown, title %d, dismiss %d light pixels\n", menuPixels(unopened),
                menuPixels(menu), titleText, dismissText);
    EXPECT_GE(menuPixels(menu), kMenuWidth * menuHeight / 4) << "the pet's menu does not show" << Everything();
    EXPECT_GE(titleText, 20) << "the pet's menu shows no title";
    EXPECT_GE(dismissText, 20) << "the pet's menu names no Dismiss";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, barX + kMenuWidth / 2,
                                           barY + M::kMenuListY + M::kMenuTitleHeight + M::kMenuRowHeight / 2));
    for (const auto until = testsupport::Deadline(kBlocksStepLimit);
         dismissals.load() == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(dismissals.load(), 1) << "the menu's Dismiss did not run the pet's dismissal once";
    ASSERT_NO_FATAL_FAILURE(Say("/nopet"));
    const testsupport::Picture gone = waitFor("pet-gone", false);
    EXPECT_LT(frame(gone), frameArea / 10) << "the portrait still shows once the pet went";
    EXPECT_LT(button(gone, 0), buttonArea / 10) << "the command bar still shows once the pet went";
    EndCleanly();
}

// The badge group above the pet portrait stays hidden until an item asks it to show an entry.
// "/badges" has the scripts raise that request for an item whose data names its slot: the
// group's partner preview tries the item on and the group shows its plum frame with the player in
// its preview; Escape, a close request for every panel, hides it again.
// Own client: /badges has an item show the badge group's entry.
TEST_F(TestWorldBlocksScenario, theBadgeGroupShouldShowOnceAnItemAsksItToShowItsEntry)
{
    using G = testworld::BadgeGroupPlace;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const auto frame = [&](const testsupport::Picture& shot) {
        const testworld::HudRect at = testworld::HudRectOnScreen({G::kX, G::kY, G::kWidth, G::kHeight}, shot.width, shot.height);
        return testsupport::PixelsNear(shot, at.x, at.y, at.width, at.height, G::kColour);
    };
    const int area = G::kWidth * G::kHeight;
    EXPECT_LT(frame(Shot("badge-group-before")), area / 10) << "the badge group shows before an item asked";
    const auto waitFor = [&](const char* label, bool shown) {
        testsupport::Picture shot = Shot(label);
        // Pictured again at once until it shows what is waited for.
        const auto done = [&](const testsupport::Picture& at) { return (frame(at) >= area / 4) == shown; };
        if (!done(shot)) shot = ShotUntil(label, done, 15s);
        std::printf("Badge group %s: frame %d of %d\n", label, frame(shot), area);
        return frame(shot);
    };
    ASSERT_NO_FATAL_FAILURE(Say("/badges"));
    char shows[64];
    std::snprintf(shows, sizeof shows, "BadgeGroupPanel: shows the entry of 0x%08X", static_cast<unsigned>(G::kItem));
    ASSERT_TRUE(WaitForLog(shows)) << "the badge group's partner did not take the item's entry" << Everything();
    EXPECT_GE(waitFor("badge-group-shown", true), area / 4)
        << "BadgeGroupPanel: the badge group does not show the item's entry";
    {
        // The partner's preview draws the player trying the item on over the group's plum: the
        // bright purple of the player's tunic, far from the plum's dull one.
        const testsupport::Picture shown = Shot("badge-group-preview");
        const testworld::HudRect at = testworld::HudRectOnScreen(
            {G::kX + G::kPreviewX, G::kY + G::kPreviewY, G::kPreviewWidth, G::kPreviewHeight}, shown.width, shown.height);
        int tunic = 0;
        for (int y = std::max(at.y, 0); y < at.y + at.height && y < shown.height; ++y)
            for (int x = std::max(at.x, 0); x < at.x + at.width && x < shown.width; ++x) {
                const std::uint8_t* pixel = shown.At(x, y);
                const int blue = pixel[0], green = pixel[1], red = pixel[2];
                if (red > 160 && blue > 160 && green + 80 < red && green + 80 < blue) ++tunic;
            }
        std::printf("Badge group preview: %d tunic pixels\n", tunic);
        EXPECT_GE(tunic, 8) << "BadgeGroupPanel: the group's preview does not show the player" << Everything();
    }
    Press(kBlocksEscapeKey);
    EXPECT_LT(waitFor("badge-group-closed", false), area / 10) << "Escape does not hide the badge group";
    EndCleanly();
}

// "/catalogue" counts the walker's record through its script native: the catalogue takes the record's
// group from the data set's group list and tells its lists that the group arrived. The controlled
// walker's panel is what first uses the catalogue. The catalogue's window, made hidden at entry,
// hears it too: its list panel lists the walker's record collapsed, a lime header whose entry list
// holds the record's one entry, the portrait face of the walker's kind; 4 shows the window.
// Own client: the operate start hands the player the walker, and nothing is counted before its command.
TEST_F(TestWorldBlocksScenario, theCatalogueCommandShouldHaveTheCatalogueTellItsListsOfTheWalkersGroup)
{
    using C = testworld::CatalogueWindow;
    using P = testworld::WalkerPortrait;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(true));
    EXPECT_TRUE(WaitForLog("RecordCatalogue: 1 records in their groups")) << Everything();
    EXPECT_TRUE(WaitForLog("TabbedSubPanel: made with its page")) << Everything();
    char line[160];
    std::snprintf(line, sizeof line, "RecordCatalogue: 1 records received, the first 0x%08X",
                  static_cast<unsigned>(scripts::kWalkerScriptObject));
    EXPECT_EQ(testsupport::ReadWholeFile(LogPath()).find(line), std::string::npos) << "nothing counted yet";
    ASSERT_NO_FATAL_FAILURE(Say("/catalogue"));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line,
                  "RecordCatalogueListPanel 0x%08X: lists record 0x%08X collapsed at 0, its header with 1 entries",
                  static_cast<unsigned>(C::kPanel), static_cast<unsigned>(scripts::kWalkerScriptObject));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const int entryArea = C::kListWidth * C::kEntryHeight;
    const auto header = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, C::kX + C::kListX, C::kY + C::kListY, C::kListWidth, C::kEntryHeight,
                                       C::kHeaderColour);
    };
    // The entry's face stands in the header's entry list, under the title line.
    const auto face = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, C::kX + C::kListX, C::kY + C::kListY + C::kEntryListY, C::kListWidth,
                                       C::kEntryHeight - C::kEntryListY, P::kFaceColour);
    };
    const testsupport::Picture hidden = Shot("catalogue-hidden");
    EXPECT_LT(header(hidden), entryArea / 10) << "the catalogue's entry shows before its window";
    Press(C::kKeySym);
    EXPECT_TRUE(WaitForLog("Panel manager: command 0x10000241 opens window 0x10003812")) << Everything();
    const testsupport::Picture shown = ShotUntil("catalogue-shown", [&](const testsupport::Picture& shot) {
        return header(shot) >= entryArea / 3 && face(shot) >= 40;
    });
    std::printf("Record catalogue window: header %d of %d, face %d, ground %d\n", header(shown), entryArea, face(shown),
                testsupport::PixelsNear(shown, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour));
    EXPECT_GE(header(shown), entryArea / 3) << "the list panel does not draw the record's header";
    EXPECT_GE(face(shown), 40) << "the header's entry list does not draw the record's entry";
    EXPECT_GE(testsupport::PixelsNear(shown, C::kX, C::kY, C::kWidth, C::kHeight, C::kColour),
              C::kWidth * C::kHeight / 10)
        << "the list panel's ground does not show";
    EndCleanly();
}

// Started with the test world's support address, the client hands it to the scripts as the
// application text, which they pass: of the info view's two show-if containers the one that needs
// the text shows and the one the text hides stays hidden. "/infoview" then has the scripts show an
// offer in the info view and raise that offer's notice: the view takes the offer's ids from the
// window and hears the notice as its own.
// Own client: started with the support address, its application text.
TEST_F(TestWorldBlocksScenario, theInfoViewShouldShowTheScriptsOfferAndItsShowIfsFollowTheApplicationText)
{
    using F = testworld::InfoViewFrame;
    const std::u16string address = testworld::kInfoViewSupportAddress;
    ASSERT_NO_FATAL_FAILURE(EnterWorld(false, {"-supporturl", std::string(address.begin(), address.end())}));
    char line[120];
    std::snprintf(line, sizeof line, "ConditionalVisibilityElement 0x%08X: shown, no condition hides it", F::kShownWithText);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "ConditionalVisibilityElement 0x%08X: hidden by its conditions", F::kHiddenWithText);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "ConditionalVisibilityElement 0x%08X: hidden by its conditions", F::kShownWithText);
    EXPECT_EQ(Occurrences(line), 0u) << "the container that needs the application text hid with it";
    std::snprintf(line, sizeof line, "ConditionalVisibilityElement 0x%08X: shown, no condition hides it", F::kHiddenWithText);
    EXPECT_EQ(Occurrences(line), 0u) << "the container the application text hides showed with it";
    const testsupport::Picture before = Shot("info-view-before");
    ASSERT_NO_FATAL_FAILURE(Say("/infoview"));
    std::snprintf(line, sizeof line, "TimedOfferElement 0x%08X: shows offer 0x%08X 0x%08X", F::kView,
                  testworld::kInfoViewValue, testworld::kInfoViewObject);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "gmInfoViewHandler::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::kInfoViewObject));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "TimedOfferElement 0x%08X: offer 0x%08X 0x%08X refreshed (no record)", F::kView,
                  testworld::kInfoViewValue, testworld::kInfoViewObject);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const int viewArea = F::kViewWidth * F::kViewHeight, squareArea = F::kShowIfSize * F::kShowIfSize;
    const auto view = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kViewX, F::kY + F::kViewY, F::kViewWidth, F::kViewHeight,
                                       F::kViewColour);
    };
    const auto square = [&](const testsupport::Picture& shot, int index) {
        return testsupport::PixelsNear(shot, F::kX + F::kViewX + index * (F::kShowIfSize + 10), F::kY + F::kShowIfY,
                                       F::kShowIfSize, F::kShowIfSize, F::kShowIfColour);
    };
    const testsupport::Picture open = ShotUntil("info-view", [&](const testsupport::Picture& shot) {
        return view(shot) >= viewArea / 2 && square(shot, 0) >= squareArea / 2;
    });
    std::printf("Info view: offer view %d -> %d pixels, show-ifs %d and %d\n", view(before), view(open), square(open, 0),
                square(open, 1));
    EXPECT_LT(view(before), viewArea / 10) << "the info view showed before the command";
    EXPECT_GE(view(open), viewArea / 2) << "the info view does not show its offer view";
    EXPECT_GE(square(open, 0), squareArea / 2) << "the container that needs the application text does not show";
    EXPECT_LT(square(open, 1), squareArea / 10) << "the container the application text hides shows";
    EndCleanly();
}

// Once the server names an object the player owns, the info view's query panel shows its button;
// a press asks the scripts about the object, and their answer goes out as the game notice the
// tabbed view opens on: the window opens for that object with its offer page filled with the
// answer.
// Own client: the server gives the player the walker as an owned object.
TEST_F(TestWorldBlocksScenario, theQueryPanelsPressShouldOpenTheTabbedViewOnTheScriptsAnswer)
{
    using F = testworld::InfoViewFrame;
    using T = testworld::TabbedViewFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    testworld::SendTestWorldOwnedObject(m_server, testworld::world::kWalker);
    ASSERT_NO_FATAL_FAILURE(Say("/infoview"));
    char line[160];
    std::snprintf(line, sizeof line, "gmInfoViewHandler::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::kInfoViewObject));
    ASSERT_TRUE(WaitForLog(line)) << Everything();
    const int buttonArea = F::kQueryWidth * F::kQueryHeight, pageArea = T::kPageWidth * T::kPageHeight;
    const auto button = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kQueryX, F::kY + F::kQueryY, F::kQueryWidth, F::kQueryHeight,
                                       F::kQueryColour);
    };
    const auto page = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX + T::kPageX, T::kY + T::kPageY, T::kPageWidth, T::kPageHeight,
                                       T::kPageColour);
    };
    const testsupport::Picture shown =
        ShotUntil("query-panel", [&](const testsupport::Picture& shot) { return button(shot) >= buttonArea / 2; });
    ASSERT_GE(button(shown), buttonArea / 2) << "the query panel does not show while the player owns an object";
    EXPECT_LT(page(shown), pageArea / 10) << "the tabbed view showed before the press";
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kQueryX + F::kQueryWidth / 2,
                                           F::kY + F::kQueryY + F::kQueryHeight / 2));
    std::snprintf(line, sizeof line, "OwnedObjectQueryPanel 0x%08X: the scripts answered 0x%08X 0x%08X for 0x%016llX",
                  F::kQueryPanel, testworld::kOwnedQueryValue, testworld::kOwnedQueryWord,
                  static_cast<unsigned long long>(testworld::world::kWalker));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "TimedOfferElement 0x%08X: shows offer 0x%08X 0x%08X", T::kOfferPage,
                  testworld::kOwnedQueryValue, testworld::kOwnedQueryWord);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "gmTabbedViewHandler::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    // The window took its roster page's dialogs as its own.
    std::snprintf(line, sizeof line, "RosterPermissionsPanel 0x%08X: its dialogs belong to the window that holds it",
                  T::kRosterPage);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    const int addArea = T::kAddSize * T::kAddSize;
    const auto add = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, T::kX + T::kPageX + T::kAddX, T::kY + T::kRosterY + T::kAddY, T::kAddSize,
                                       T::kAddSize, T::kAddColour);
    };
    const testsupport::Picture open = ShotUntil("tabbed-view", [&](const testsupport::Picture& shot) {
        return page(shot) >= pageArea / 2 && add(shot) >= addArea / 2;
    });
    std::printf("Tabbed view: offer page %d -> %d pixels, roster's add button %d\n", page(shown), page(open), add(open));
    EXPECT_GE(page(open), pageArea / 2) << "the tabbed view does not show its offer page";
    ASSERT_GE(add(open), addArea / 2) << "the tabbed view does not show its roster page";
    // The roster's add button asks for a name in a dialog of the window's; the name typed there
    // comes back to the roster.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, T::kX + T::kPageX + T::kAddX + T::kAddSize / 2,
                                           T::kY + T::kRosterY + T::kAddY + T::kAddSize / 2));
    std::snprintf(line, sizeof line, "RosterPermissionsPanel 0x%08X: add dialog ", T::kRosterPage);
    ASSERT_TRUE(WaitForLog(line)) << Everything();
    {
        const std::string all = Everything();
        const std::size_t at = all.find(line);
        const std::string opened = all.substr(at, all.find('\n', at) - at);
        EXPECT_NE(opened.find(" opened under its owner"), std::string::npos) << "the add dialog is not the window's: " << opened;
    }
    using P = testworld::TextPromptFrame;
    // The name is typed once the dialog is drawn. The window's own pixels are read: the screenshot
    // key would reach the dialog's field, which has the keyboard. The OK press follows the typed
    // keys in the window's event queue, so the field has the whole name when it is pressed.
    testsupport::WindowPictureUntil(
        m_display, m_window,
        [&](const testsupport::Picture& shot) {
            return testsupport::PixelsNear(shot, P::kX, P::kY, P::kWidth, P::kHeight, P::kColour) >=
                   P::kWidth * P::kHeight / 3;
        },
        "the roster's add dialog drawn");
    ASSERT_TRUE(testsupport::TypeTextInWindow(m_display, m_window.id, "Corran"));
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, P::kX + P::kOkX + P::kButtonWidth / 2,
                                           P::kY + P::kButtonY + P::kButtonHeight / 2));
    std::snprintf(line, sizeof line, "RosterPermissionsPanel 0x%08X: the add dialog answered with a name of 6 letters",
                  T::kRosterPage);
    EXPECT_TRUE(WaitForLog(line)) << Everything();
    EndCleanly();
}

// "/opencatalogue" has the scripts open the record catalogue for the walker and give it one group
// of two entries: the window shows whole inside the screen, above whatever stands there, with its
// group row drawn. A press on the row opens the group into its two entry rows, and each entry row
// puts the record of its third word into its record view.
// Own client: /opencatalogue opens the catalogue's group.
TEST_F(TestWorldBlocksScenario, theRecordCatalogueShouldOpenItsGroupIntoEntryRowsHoldingTheirRecords)
{
    using F = testworld::RecordCatalogueFrame;
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    const testsupport::Picture before = Shot("catalogue-before");
    ASSERT_NO_FATAL_FAILURE(Say("/opencatalogue"));
    char line[160];
    std::snprintf(line, sizeof line, "gmRecordCatalogHandler::Open: opened for 0x%016llX, window shown",
                  static_cast<unsigned long long>(testworld::world::kWalker));
    ASSERT_TRUE(WaitForLog(line)) << Everything();
    std::snprintf(line, sizeof line, "gmRecordCatalogHandler::Reload: catalogue 0x%08X shows 1 of 1 group rows",
                  static_cast<std::uint32_t>(testworld::kRecordCatalogueId));
    ASSERT_TRUE(WaitForLog(line)) << Everything();
    // The frame's strips above and below the list, the group row at the top of the list and the
    // entry rows under it.
    const int bottomY = F::kListY + F::kListHeight, stripArea = F::kWidth * (F::kListY + F::kHeight - bottomY);
    const int groupArea = F::kListWidth * F::kGroupHeight,
              entriesArea = F::kListWidth * F::kEntryHeight * static_cast<int>(testworld::kRecordCatalogueEntryCount);
    const auto frame = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX, F::kY, F::kWidth, F::kListY, F::kColour) +
               testsupport::PixelsNear(shot, F::kX, F::kY + bottomY, F::kWidth, F::kHeight - bottomY, F::kColour);
    };
    const auto group = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kListX, F::kY + F::kListY, F::kListWidth, F::kGroupHeight,
                                       F::kGroupColour);
    };
    const auto entries = [&](const testsupport::Picture& shot) {
        return testsupport::PixelsNear(shot, F::kX + F::kListX, F::kY + F::kListY + F::kGroupHeight, F::kListWidth,
                                       F::kEntryHeight * static_cast<int>(testworld::kRecordCatalogueEntryCount),
                                       F::kEntryColour);
    };
    const testsupport::Picture shown = ShotUntil("catalogue", [&](const testsupport::Picture& shot) {
        return frame(shot) >= stripArea / 2 && group(shot) >= groupArea / 2;
    });
    std::printf("Record catalogue: frame %d -> %d pixels of %d, group row %d of %d\n", frame(before), frame(shown),
                stripArea, group(shown), groupArea);
    ASSERT_LE(F::kX + F::kWidth, shown.width) << "the catalogue does not fit the screen";
    ASSERT_LE(F::kY + F::kHeight, shown.height) << "the catalogue does not fit the screen";
    EXPECT_LT(frame(before), stripArea / 10) << "the catalogue showed before the command";
    EXPECT_GE(frame(shown), stripArea / 2) << "the catalogue's frame is not drawn whole, on top";
    EXPECT_GE(group(shown), groupArea / 2) << "the catalogue's group row is not drawn";
    EXPECT_LT(entries(shown), entriesArea / 10) << "the group showed its entries before it was opened";
    // The press falls on the group's name, at the row's left.
    ASSERT_TRUE(testsupport::ClickInWindow(m_display, m_window.id, 1, F::kX + F::kListX + 60,
                                           F::kY + F::kListY + F::kGroupHeight / 2));
    for (const testworld::RecordCatalogueEntry& entry : testworld::kRecordCatalogueEntries) {
        std::snprintf(line, sizeof line, "RecordViewElement 0x%08X: holds record 0x%08X", F::kExtraView, entry.extra);
        EXPECT_TRUE(WaitForLog(line)) << Everything();
    }
    const testsupport::Picture open = ShotUntil("catalogue-open", [&](const testsupport::Picture& shot) {
        return entries(shot) >= entriesArea / 2;
    });
    std::printf("Record catalogue: entry rows %d of %d pixels after the press\n", entries(open), entriesArea);
    EXPECT_GE(entries(open), entriesArea / 2) << "the opened group's entry rows are not drawn";
    EXPECT_GE(group(open), groupArea / 2) << "the group row is not drawn above its entries";
    EndCleanly();
}

// The two-choice window's view counts its record for the player's target: with the window open
// ("/toggles") and a held stack item as the target, the server's new quantity of the item reaches
// the inventory's watcher, whose item notice has the view refill its count from the scripts and
// show its holder. A notice of an item that is not the target leaves the count alone.
// Own client: the server changes the stack item's quantity and the player's target.
TEST_F(TestWorldBlocksScenario, theTwoChoiceViewShouldRefillItsCountWhenTheTargetItemsQuantityChanges)
{
    using F = testworld::ToggleWindowFrame;
    testworld::QueueHeldStackItem(m_server, testworld::kGivenItemIcon);
    ASSERT_NO_FATAL_FAILURE(EnterWorld());
    // The stack item is made, held and filed a few seconds after entry.
    ASSERT_TRUE(WaitForLog(testworld::StackItemFiledLine())) << Everything();
    ASSERT_NO_FATAL_FAILURE(Say("/toggles"));
    ASSERT_TRUE(WaitForLog("gmToggleOptionsHandler::Open: opened for")) << Everything();
    char line[200];
    std::snprintf(line, sizeof line, "TrackedEntityCountPanel 0x%08X: the target 0x%016llX changed, the count of 0x%08X is ",
                  F::kView, static_cast<unsigned long long>(testworld::kStackItem),
                  static_cast<unsigned>(testworld::scripts::kToggleRecord));
    const std::string refilled = std::string(line) + "shown";
    const auto quantity = [&](std::int32_t count) {
        m_server.Send(testworld::PlayerPropertyMessage(InventoryItemWatcher::kQuantity, PropertyType::Int,
                                                       [&](PropertyValue& value) { value.SetInt(count); }),
                      testworld::kStackItem);
    };
    // Filed in its backpack slot now that the watcher holds it: only an item with a slot has its
    // quantity told. Not the target yet: the view stays as it was.
    testworld::SendItemSlotCode(m_server, testworld::kStackItem, testworld::kStackItemSlot);
    quantity(static_cast<std::int32_t>(testworld::scripts::kStackItemCount) + 1);
    std::this_thread::sleep_for(2s);
    EXPECT_EQ(Everything().find(line), std::string::npos) << "the view refilled its count for an item not targeted";
    testworld::SendPlayerProperty(m_server, testworld::scripts::kTargetProperty, PropertyType::InstanceID,
                                  [](PropertyValue& value) { value.SetInstanceID(testworld::kStackItem); });
    std::this_thread::sleep_for(1s);
    quantity(static_cast<std::int32_t>(testworld::scripts::kStackItemCount) + 2);
    EXPECT_TRUE(WaitForLog(refilled)) << Everything();
    EndCleanly();
}
