/*
 * Checks how keyboard commands become game calls, using fakes that record what reaches them. One
 * handler, the shortcut key map, reads a table of commands and slots and runs a script with the
 * slot number; the other turns commands into the start and end of actions while the player is in
 * control. The fixture installs the fakes process-wide and fills the table before a test builds
 * its handler, and the handler is gone again before the fakes are removed.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/roots/gameplay/commands/CommandForwardingPorts.h"
#include "game/client/ui/roots/gameplay/GamePlayUIServices.h"
#include "game/client/ui/roots/gameplay/commands/gmActionCommandHandler.h"
#include "game/client/ui/roots/gameplay/commands/gmShortcutKeyMap.h"
#include "game/client/ui/blocks/services/text/NameRegistry.h"

namespace commandforwarding_test {

class ForwardingPorts : public CommandForwardingPorts {
public:
    bool ReadShortcutTable(std::vector<ShortcutTableEntry>& out) override
    {
        out = table;
        return true;
    }
    void SetCommandCategory(const void*, bool on) override { category = on; }
    bool IsActionHeld() override { return held; }
    void ActionStarted(std::uint32_t action, double) override { started.push_back(action); }
    void ActionEnded(std::uint32_t action, double) override { ended.push_back(action); }
    // Command 500 is the only one with an action, 77; the answer 0 means that a command has none.
    std::uint32_t ActionOfCommand(std::uint32_t command) override { return command == 500 ? 77 : 0; }
    // An unknown command leaves the output untouched and fails, while an empty text is still
    // found. That lets a test tell a missing key from an empty one.
    bool KeyTextForCommand(std::uint32_t command, RefWString& out) override
    {
        const auto found = keys.find(command);
        if (found == keys.end()) return false;
        out = RefWString(found->second);
        return true;
    }

    std::vector<ShortcutTableEntry> table;
    bool category = false, held = false;
    std::vector<std::uint32_t> started, ended;
    std::map<std::uint32_t, const char16_t*> keys;
};

class ForwardingServices : public GamePlayUIServices {
public:
    bool HasLocalPlayer() override { return player; }
    // The output is written even for an id that is refused, so only the return value says whether
    // it counts.
    bool GetPlayerBool(std::uint32_t id, bool& out) override
    {
        out = shift;
        return id == gmShortcutKeyMap::kShiftFlag;
    }
    // The flag and the object both hang on the same field, so setting shift fulfils or breaks the
    // two conditions together.
    bool PlayerNamesValidObject(std::uint32_t id) override { return id == gmShortcutKeyMap::kShiftObject && shift; }
    void RunScriptWith(std::uint32_t function, std::int64_t a, std::int64_t b) override
    {
        calls.push_back({function, a, b});
    }
    // Recorded with a zero third value, so both kinds of script call land in one list in the order
    // they were made.
    void RunScript(std::uint32_t function, std::int32_t a) override { calls.push_back({function, a, 0}); }
    struct Call {
        std::uint32_t function;
        std::int64_t a, b;
        bool operator==(const Call&) const = default;
    };
    bool player = true, shift = false;
    std::vector<Call> calls;
};

class CommandForwarding : public ::testing::Test {
protected:
    CommandForwarding()
    {
        SetCommandForwardingPorts(&ports);
        SetGamePlayUIServices(&services);
        // Each entry is a command and its slot. {0, 5} has no command, {103, -1} has no slot, and
        // command 104 appears twice to show which entry wins.
        ports.table = {{100, 11}, {101, 13}, {102, 30}, {0, 5}, {103, -1}, {104, 2}, {104, 3}};
    }
    ~CommandForwarding() override
    {
        SetGamePlayUIServices(nullptr);
        SetCommandForwardingPorts(nullptr);
    }
    NoticeTestSources sources;
    ForwardingPorts ports;
    ForwardingServices services;
    UIMainFramework host;
};

} // namespace commandforwarding_test

using namespace commandforwarding_test;

TEST_F(CommandForwarding, theTableSkipsElementsWithoutCommandOrSlotAndLaterOnesWin)
{
    gmShortcutKeyMap map(&host);
    EXPECT_EQ(gmShortcutKeyMap::GetInstance(), &map);
    std::int32_t slot = 0;
    EXPECT_TRUE(map.GetSlotForCommand(104, slot));
    EXPECT_EQ(slot, 3);
    EXPECT_FALSE(map.GetSlotForCommand(103, slot));
    EXPECT_FALSE(map.GetSlotForCommand(0, slot));
    EXPECT_EQ(map.GetCommandForSlot(30), 102u);
    // Slot 5 stands only in the entry without a command, so it answers 0, the same as a slot that
    // is not in the table.
    EXPECT_EQ(map.GetCommandForSlot(5), 0u);
}

// The key map is the key registry while it lives: the registry maps a command to the slot the
// table gives it, and a map that goes takes itself out.
TEST_F(CommandForwarding, theKeyMapAnswersAsTheKeyRegistryWhileItLives)
{
    {
        gmShortcutKeyMap map(&host);
        ASSERT_EQ(KeyRegistry::Get(), &map);
        std::int32_t index = 0;
        EXPECT_TRUE(KeyRegistry::Get()->FindShortcutIndex(101, index));
        EXPECT_EQ(index, 13);
        EXPECT_FALSE(KeyRegistry::Get()->FindShortcutIndex(103, index));
    }
    EXPECT_EQ(KeyRegistry::Get(), nullptr);
}

// The key map is the name registry too while it lives: a shortcut index's name is the key text
// of the command the table puts on that slot, the slot's own key and not the shifted one; a name
// set on the registry comes first, and a slot without command or key has none.
TEST_F(CommandForwarding, theKeyMapNamesEachShortcutIndexByItsCommandsKeyWhileItLives)
{
    // Command 102 gets an empty text on purpose; its slot 30 must then be treated as having no
    // name.
    ports.keys = {{101, u"Alt+2"}, {104, u"4"}, {102, u""}};
    services.shift = true;
    {
        gmShortcutKeyMap map(&host);
        const NameRegistry* names = NameRegistry::Get();
        ASSERT_NE(names, nullptr);
        struct Case {
            std::uint32_t key;
            const char16_t* name; // null: none
        };
        // Slot 13 leads to command 101 and so to Alt+2. Slot 1 is where 13 would land when
        // shifted, and it must stay nameless although shift is on. Slot 11 has a command but no
        // key, and slot 5 has no command.
        for (const Case& c : {Case{13, u"Alt+2"}, Case{3, u"4"}, Case{1, nullptr}, Case{11, nullptr},
                              Case{30, nullptr}, Case{5, nullptr}, Case{0xFFFFFFFFu, nullptr}}) {
            SCOPED_TRACE(c.key);
            // The preset text shows that a failed lookup leaves the caller's string as it was.
            RefWString name(u"unchanged");
            EXPECT_EQ(names->FindName(c.key, name), c.name != nullptr);
            EXPECT_EQ(name, RefWString(c.name != nullptr ? c.name : u"unchanged"));
        }
        NameRegistry::Get()->SetName(13, RefWString(u"Set"));
        RefWString name;
        EXPECT_TRUE(names->FindName(13, name));
        EXPECT_EQ(name, RefWString(u"Set"));
    }
    EXPECT_EQ(NameRegistry::Get(), nullptr);
}

TEST_F(CommandForwarding, slotsBelowTwentyFourShiftByTwelveUnderThePlayersTwoProperties)
{
    gmShortcutKeyMap map(&host);
    services.shift = true;
    // Command 999 has no slot, so four updates make only three calls.
    for (std::uint32_t command : {100u, 101u, 102u, 999u})
        map.Update(6, command);
    // Slots 0 to 23 form two halves of twelve that shift swaps: 11 becomes 11 + 12 = 23 and 13
    // becomes 13 - 12 = 1. Slot 30 lies past both halves and passes unchanged.
    const std::vector<ForwardingServices::Call> expected = {
        {0x01790006, 23, -1}, {0x01790006, 1, -1}, {0x01790006, 30, -1}};
    EXPECT_EQ(services.calls, expected);
    services.calls.clear();
    services.shift = false;
    map.Update(6, 100);
    EXPECT_EQ(services.calls, (std::vector<ForwardingServices::Call>{{0x01790006, 11, -1}}));
    services.player = false;
    map.Update(6, 100);
    // The count stays at the one call from before, so without a local player the update is
    // dropped.
    EXPECT_EQ(services.calls.size(), 1u);
}

TEST_F(CommandForwarding, actionsAreForwardedOnlyWhileThePlayerIsInControlAndHeldActionsAreNotReleased)
{
    gmActionCommandHandler handler(&host);
    // No notice has given the player control yet, so this update must not start anything.
    handler.Update(6, 500);
    EXPECT_TRUE(ports.started.empty());
    handler.RecvNotice_1000018F(nullptr);
    EXPECT_TRUE(ports.category);
    handler.Update(6, 500);
    // The first argument picks the direction: 6 starts the action and 4 ends it.
    handler.Update(4, 500);
    handler.Update(6, 501); // no game action
    EXPECT_EQ(ports.started, std::vector<std::uint32_t>{77});
    EXPECT_EQ(ports.ended, std::vector<std::uint32_t>{77});
    // While the action is held, the pair of updates below makes one script call, and neither
    // starts the action again nor ends it.
    ports.held = true;
    handler.Update(6, 500);
    handler.Update(4, 500);
    EXPECT_EQ(services.calls, (std::vector<ForwardingServices::Call>{{0x010C0001, 0x10000344, 0}}));
    EXPECT_EQ(ports.ended.size(), 1u);
    handler.RecvNotice_10000143(nullptr);
    EXPECT_FALSE(ports.category);
    // Cleared so that the lost control is the only thing that can stop the last update.
    ports.held = false;
    handler.Update(6, 500);
    EXPECT_EQ(ports.started.size(), 1u);
}
