/*
 * Covers key binding rows, the key map options page built from them, and the port through which
 * both reach the key map. Row and page tests use a fake port that keeps its bindings in a vector
 * and installs itself as the current port for its lifetime. A row starts a capture on that port,
 * the test hands it an input as the capture would, and the effect is read from the row and from
 * the fake's vector. The closing tests run the real port over the process-wide input manager, so
 * they must put its state back when they finish.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "core/string/NameHash.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "game/client/ui/options/pages/gmKeyMapOptionsPage.h"
#include "game/client/ui/options/widgets/gmOptionKeyBindingRow.h"
#include "OptionsTestServices.h"
#include "support/script/ScriptStubProbe.h"
#include "../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

using optionstest::FakeOptionsServices;

namespace keybinding_test {

// The fake has defaults for this set alone, which lets a page test make a set count as missing by
// giving an entry another number.
constexpr std::uint32_t kSet = 10;

// A key map of (set, input) to action with the capture, the types and the description the test
// gives.
class FakeKeyMapPort : public OptionKeyMapPort {
public:
    // Rows and pages find the port through this global slot. The destructor sets it to null
    // instead of restoring an earlier port, so two fakes must not overlap in lifetime.
    FakeKeyMapPort() { OptionKeyMapPort::Set(this); }
    ~FakeKeyMapPort() override { OptionKeyMapPort::Set(nullptr); }

    bool IsAvailable() override { return available; }
    std::vector<OptionBinding> GetActionInputs(std::uint32_t action, std::uint32_t set) override
    {
        std::vector<OptionBinding> out;
        for (const Entry& e : map)
            if (e.set == set && e.action == action) out.push_back({e.input, 1});
        return out;
    }
    RefWString GetInputText(const OptionInputRecord& input) override
    {
        // Gives one letter for any code, for example 3 becomes D. The text is therefore never
        // empty, and an empty shown text in a test means that the row showed no input.
        return RefWString(std::u16string(1, static_cast<char16_t>(u'A' + input.code % 26)).c_str());
    }
    // Accepts every request, even while available is false, so a row that must not capture has to
    // check availability itself.
    bool StartCapture(OptionInputCapture* listener, std::uint32_t) override
    {
        capturing = listener;
        return true;
    }
    void StopCapture(OptionInputCapture*, std::uint32_t) override { capturing = nullptr; }
    // Looks at the low word only. 0xC1000 has low word 0x1000 and is type 2, while 0x10005 has low
    // word 5 and is type 1, whatever their high words say.
    std::uint32_t ClassifyInput(std::uint32_t code, std::uint8_t) override { return (code & 0xFFFF) >= 0x1000 ? 2 : 1; }
    std::vector<OptionAssignment> FindInputAssignments(const OptionInputRecord& input, std::uint32_t set) override
    {
        std::vector<OptionAssignment> out;
        for (const Entry& e : map)
            if (e.set == set && e.input == input) out.push_back({e.action, e.input});
        return out;
    }
    void UnassignInput(const OptionInputRecord& input, std::uint32_t set) override
    {
        std::erase_if(map, [&](const Entry& e) { return e.set == set && e.input == input; });
    }
    // An input has one action in a set: assigning it again moves it.
    void AssignInput(const OptionInputRecord& input, std::uint32_t action, std::uint32_t set, std::uint8_t) override
    {
        UnassignInput(input, set);
        map.push_back({set, input, action});
    }
    bool CanClearActionInputs(std::uint32_t, std::uint32_t) override { return true; }
    bool IsUIActionOfType2(std::uint32_t) override { return false; }
    // Each call is kept as its own element, so a test can check the number of resets as well as
    // the tables and their order.
    bool ResetToTables(const std::vector<std::uint32_t>& tables) override
    {
        resets.push_back(tables);
        return true;
    }
    bool LoadDefaults(const std::vector<std::uint32_t>& tables) override
    {
        defaultsLoaded = tables;
        return true;
    }
    bool GetDefaultActionInputs(std::uint32_t action, std::uint32_t set, std::vector<OptionBinding>& out) override
    {
        if (set != kSet) return false;
        // One default for each action, derived from its number: action 8 gets key 0x38 and action
        // 11 gets key 0x3B.
        out = {{Key(0x30 + action % 16), 1}};
        return true;
    }
    bool GetDescription(std::vector<OptionKeyMapEntry>& out) override
    {
        out = description;
        return !out.empty();
    }

    // The last field of a stored record holds the kind. Captured records carry flags in that
    // place, so a press sent with 0 there is still expected to be stored as equal to Key of the
    // same code.
    static OptionInputRecord Key(std::uint32_t code) { return {code, 0, 0, gmOptionKeyBindingRow::kKeyKind}; }
    // Searches across all sets, unlike FindInputAssignments. An input that was switched off
    // appears here under kNoAction, while one that was removed gives an empty vector.
    std::vector<std::uint32_t> ActionsOf(const OptionInputRecord& input) const
    {
        std::vector<std::uint32_t> actions;
        for (const Entry& e : map)
            if (e.input == input) actions.push_back(e.action);
        return actions;
    }

    struct Entry {
        std::uint32_t set;
        OptionInputRecord input;
        std::uint32_t action;
    };
    bool available = true;
    std::vector<Entry> map;
    OptionInputCapture* capturing = nullptr;
    std::vector<std::vector<std::uint32_t>> resets;
    std::vector<std::uint32_t> defaultsLoaded;
    std::vector<OptionKeyMapEntry> description;
};

class KeyBindings : public ::testing::Test {
protected:
    // The row of action 8 holding keys 1 and 2.
    gmOptionKeyBindingRow& Row()
    {
        // The map is filled before the row loads, because the row reads its inputs through the
        // port. The action is set first, since inputs are looked up by action.
        port.map = {{kSet, FakeKeyMapPort::Key(1), 8}, {kSet, FakeKeyMapPort::Key(2), 8}};
        row.SetAction(8);
        row.LoadCurrentBindings();
        row.LoadFromOption();
        return row;
    }
    // Plays one whole capture: start it, confirm the row is the listener, then deliver the input.
    // A failed assertion leaves only this helper, not the calling test. A flags value of 1 marks a
    // release.
    void Press(std::uint32_t code, std::uint32_t flags = 0)
    {
        row.StartMapping();
        ASSERT_EQ(port.capturing, &row);
        row.OnCapturedInput({code, 0, 0, flags});
    }

    NoticeTestSources sources;
    FakeOptionsServices services;
    FakeKeyMapPort port;
    UIMainFramework host;
    // Declared last, so the row is destroyed before the host, the services and the port it works
    // with.
    gmOptionKeyBindingRow row{&host};
};

// A null label gives an entry without one, which the page skips. The set keeps its default unless
// the caller changes it.
OptionKeyMapEntry Action(std::uint32_t action, const char16_t* label)
{
    OptionKeyMapEntry entry;
    entry.action = action;
    entry.hasLabel = label != nullptr;
    if (label != nullptr) entry.label.SetLiteral(RefWString(label), false);
    return entry;
}

} // namespace keybinding_test

using namespace keybinding_test;

// A row keeps two inputs. With 1 and 2 bound, pressing 3 drops the oldest and leaves 2, 3. Key 1
// is not erased from the map but reassigned to kNoAction.
TEST_F(KeyBindings, aThirdInputSwitchesTheFirstOffAndIsAppended)
{
    Row();
    Press(3);
    EXPECT_EQ(port.capturing, nullptr);
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(1)), (std::vector<std::uint32_t>{gmOptionKeyBindingRow::kNoAction}));
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(3)), (std::vector<std::uint32_t>{8}));
    ASSERT_EQ(row.GetCurrentBindings().size(), 2u);
    EXPECT_EQ(row.GetCurrentBindings()[1].record, FakeKeyMapPort::Key(3));
    EXPECT_TRUE(row.IsModified());
}

TEST_F(KeyBindings, releasesIgnoredInputsAndTheCancelInputChangeNothing)
{
    Row();
    const auto before = port.map.size();
    Press(5, 1); // a release
    EXPECT_EQ(port.capturing, &row) << "the capture goes on";
    // The low word 0x1000 makes these type 2 in the fake, and high words 0, 4 and 8 are ignored
    // although the third field is set. Ignoring must leave the capture running, so the listener is
    // checked after each one.
    for (std::uint32_t high : {0u, 4u, 8u}) {
        row.OnCapturedInput({0x1000 | (high << 16), 0, 7, 0});
        EXPECT_EQ(port.capturing, &row) << high;
    }
    row.OnCapturedInput({0xC0000 | 0x1000, 0, 0, 0}); // high word 12 without a device
    EXPECT_EQ(port.capturing, &row);
    row.OnCapturedInput({0x10000 | 5, 0, 0, 0}); // type 1, high word 1: cancel
    EXPECT_EQ(port.capturing, nullptr);
    EXPECT_EQ(port.map.size(), before);
    // The cancel ended the capture, so this press starts a new one. Key 2 already belongs to the
    // row and must neither be added twice nor mark the row as modified.
    Press(2); // already bound here
    EXPECT_EQ(port.map.size(), before);
    EXPECT_FALSE(row.IsModified());
}

// Key 9 belongs to action 40. Pressing it opens a dialog and changes nothing until the answer
// arrives: closing with 0 leaves the key with 40, closing with 1 moves it to 8.
TEST_F(KeyBindings, anInputOfAnotherActionAsksFirstAndOnlyAYesTakesIt)
{
    Row();
    port.map.push_back({kSet, FakeKeyMapPort::Key(9), 40});
    Press(9);
    ASSERT_EQ(services.dialogs.size(), 1u);
    EXPECT_EQ(services.dialogs[0].text.GetToken(), gmOptionKeyBindingRow::kConflictToken);
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(9)), (std::vector<std::uint32_t>{40}));
    ECM_Client::SendNotice_00000015(row.GetConflictDialog(), uitest::ClosedDialog(0).Properties());
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(9)), (std::vector<std::uint32_t>{40}));
    // The refusal settled the first question, so the key has to be pressed again. The dialog id is
    // read from the row at the time of sending, which addresses the dialog now open.
    Press(9);
    ECM_Client::SendNotice_00000015(row.GetConflictDialog(), uitest::ClosedDialog(1).Properties());
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(9)), (std::vector<std::uint32_t>{8}));
    EXPECT_EQ(row.GetConflictDialog(), 0u);
}

// Key 3 pushed out key 1, so reverting gives key 1 back to action 8 and moves key 3 to kNoAction.
// Switched-off entries may stay in the map, which is why the check after clearing asks for the
// inputs of action 8 instead of counting entries.
TEST_F(KeyBindings, revertPutsTheLoadedInputsBackAndClearSwitchesEveryInputOff)
{
    Row();
    Press(3);
    EXPECT_TRUE(row.Revert());
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(1)), (std::vector<std::uint32_t>{8}));
    EXPECT_EQ(port.ActionsOf(FakeKeyMapPort::Key(3)), (std::vector<std::uint32_t>{gmOptionKeyBindingRow::kNoAction}));
    EXPECT_FALSE(row.IsModified());
    EXPECT_EQ(row.GetShownText(1).GetToken(), NameHash("ID_ActionKeyMap_ButtonLabel"));

    row.ClearBindings();
    EXPECT_TRUE(row.GetCurrentBindings().empty());
    EXPECT_TRUE(port.GetActionInputs(8, kSet).empty());
    EXPECT_TRUE(row.GetShownText(0).IsEmpty());
}

// The row holds keys 1 and 2 against a default of key 7. Resetting replaces what the row holds,
// while the port's map keeps the same number of entries, because the row itself assigns nothing
// there.
TEST_F(KeyBindings, resetShowsTheDefaultsAndLeavesTheKeyMapToTheChangeNoticeListeners)
{
    Row();
    row.SetDefaultBindings({{FakeKeyMapPort::Key(7), 1}});
    EXPECT_FALSE(row.IsDefault());
    const auto map = port.map.size();
    EXPECT_TRUE(row.ResetToDefault());
    EXPECT_TRUE(row.IsDefault());
    EXPECT_EQ(port.map.size(), map);
}

TEST_F(KeyBindings, withoutAnInputManagerNothingIsShownOrCaptured)
{
    port.available = false;
    row.StartMapping();
    EXPECT_EQ(port.capturing, nullptr);
    row.UpdateDisplay();
    EXPECT_TRUE(row.GetShownText(0).IsEmpty());
}

// The port is a member, so it is installed before a test body builds its page. That order is
// required, as the page already loads the default tables and reads the description in its
// constructor.
class KeyMapPages : public controltest::ControlTest {
protected:
    KeyMapPages()
    {
        window = Plain(600, 600, 0x100004CB);
        UIElement* panel = Plain(300, 300, 0x100004DE, window);
        Make<UIElement_ListBox>(300, 300, gmOptionsPage::kListId, panel);
    }
    NoticeTestSources sources;
    FakeOptionsServices services;
    FakeKeyMapPort port;
    UIMainFramework owner;
    UIElement* window = nullptr;
};

// Seven entries give two rows. Action 0 is a heading, the unlabelled entry is skipped, and
// 0x100001B1 is held back because no script allows it. Actions 8 and 11 get rows. The entry of set
// 99 has no defaults and stops the walk, so action 13 is not reached although its own set is
// valid.
TEST_F(KeyMapPages, rowsFollowTheDescriptionAndAMissingSetEndsThePage)
{
    OptionKeyMapEntry category = Action(0, u"Movement");
    OptionKeyMapEntry unlabelled = Action(11, nullptr);
    OptionKeyMapEntry missing = Action(12, u"Elsewhere");
    missing.set = 99;
    port.description = {category, Action(8, u"Forward"), unlabelled, Action(0x100001B1, u"Held back"),
                        Action(11, u"Back"), missing, Action(13, u"Never")};
    port.map = {{kSet, FakeKeyMapPort::Key(1), 8}};
    gmKeyMapOptionsPage page(&owner, window, 0x100004DE, false);
    EXPECT_TRUE(page.ArePlayerOptionsAvailable()) << "the key map page always may";
    EXPECT_EQ(port.defaultsLoaded, gmKeyMapOptionsPage::kDefaultTables);
    ASSERT_EQ(page.GetWidgets().size(), 2u);
    auto& forward = static_cast<gmOptionKeyBindingRow&>(*page.GetWidgets()[0]);
    EXPECT_EQ(forward.GetAction(), 8u);
    // The current binding comes from the map given above, the default one from the fake's rule for
    // action 8.
    EXPECT_EQ(forward.GetCurrentBindings().size(), 1u);
    EXPECT_EQ(forward.GetDefaultBindings().size(), 1u);
    EXPECT_EQ(static_cast<gmOptionKeyBindingRow&>(*page.GetWidgets()[1]).GetAction(), 11u);
}

// The comparison covers the order of the tables too. Without an input manager the restore reports
// false and must not reach the port's reset, so the count stays at 1.
TEST_F(KeyMapPages, restoreReloadsTheFourDefaultTablesFirst)
{
    port.description = {Action(8, u"Forward")};
    gmKeyMapOptionsPage page(&owner, window, 0x100004DE, true);
    EXPECT_TRUE(page.ResetAllToDefaults());
    ASSERT_EQ(port.resets.size(), 1u);
    EXPECT_EQ(port.resets[0], (std::vector<std::uint32_t>{0x10000002, 0x10000005, 0x10000001, 2}));
    port.available = false;
    EXPECT_FALSE(page.ResetAllToDefaults());
    EXPECT_EQ(port.resets.size(), 1u);
}

TEST_F(KeyMapPages, labelsTakeThePlayersTokenUnlessTheAlignmentIsOne)
{
    port.description = {Action(8, u"Forward")};
    for (std::int32_t code : {1, 2}) {
        // Set before the page is built, with a new page for each code, so that each page makes its
        // labels under its own setting. Code 1 selects kBuildToken and code 2 selects
        // kRelabelToken.
        services.player[gmKeyMapOptionsPage::kAlignmentCode] = FakeOptionsServices::Int(code);
        gmKeyMapOptionsPage page(&owner, window, 0x100004DE, true);
        StringInfo label;
        page.GetWidgets()[0]->GetLabel(label);
        const StringInfoVariable* variable = label.FindVariable(gmKeyMapOptionsPage::kLabelVariable);
        ASSERT_NE(variable, nullptr);
        StringInfo expected;
        expected.SetTokenTableVariable(gmKeyMapOptionsPage::kLabelVariable,
                                       code == 1 ? gmKeyMapOptionsPage::kBuildToken : gmKeyMapOptionsPage::kRelabelToken,
                                       0x1000004B);
        EXPECT_EQ(label.GetVariableCount(), 1u);
        // Rebuilds the complete label, the literal text plus its one variable, so that equality
        // covers the text, the token and the table at once.
        StringInfo bare;
        bare.SetLiteral(u"Forward", false);
        bare.SetTokenTableVariable(gmKeyMapOptionsPage::kLabelVariable,
                                   code == 1 ? gmKeyMapOptionsPage::kBuildToken : gmKeyMapOptionsPage::kRelabelToken,
                                   0x1000004B);
        EXPECT_EQ(label, bare) << code;
    }
}

TEST(OptionKeyMapPortOverTheKeyMap, assigningAnInputAgainMovesItToTheNewAction)
{
    CInputManager& input = CInputManager::Get();
    KeyMap* saved = nullptr;
    // The key map is shared by the whole process. This copy is assigned back at the end and then
    // released, since the test holds its own reference to it.
    ASSERT_TRUE(input.CloneKeymap(saved));
    input.ClearKeymap();
    input.GetKeyMap().AddBuiltInDevices();
    OptionKeyMapPort port;
    const OptionInputRecord key{0x1E, 0, 0, 1};
    port.AssignInput(key, 8, kSet, 1);
    ASSERT_EQ(port.GetActionInputs(8, kSet).size(), 1u);
    // Assigning to kNoAction takes the key from action 8 but keeps it claimed in the set: one
    // assignment is still found, now under kNoAction. Only UnassignInput removes the claim
    // altogether.
    port.AssignInput(key, gmOptionKeyBindingRow::kNoAction, kSet, 1);
    EXPECT_TRUE(port.GetActionInputs(8, kSet).empty());
    const auto claims = port.FindInputAssignments(key, kSet);
    ASSERT_EQ(claims.size(), 1u);
    EXPECT_EQ(claims[0].action, gmOptionKeyBindingRow::kNoAction);
    port.UnassignInput(key, kSet);
    EXPECT_TRUE(port.FindInputAssignments(key, kSet).empty());
    input.GetKeyMap().Assign(*saved);
    saved->Release();
}

// Every action may be mapped; 0x100001B1 only while the game scripts allow it (0x09E7000C).
TEST(OptionKeyMapPortOverTheKeyMap, theGatedActionIsMappedOnlyWhileTheScriptsAllowIt)
{
    OptionKeyMapPort port;
    EXPECT_TRUE(port.IsActionAllowed(8));
    EXPECT_FALSE(port.IsActionAllowed(0x100001B1)) << "without scripts nothing allows it";
    // From here on script calls are answered by the recorder. The result is set anew in each pass,
    // so the port has to ask again instead of keeping its first answer.
    ScriptCallRecorder scripts;
    for (const bool allowed : {true, false}) {
        scripts.results = {InterpValue::MakeBool(allowed)};
        EXPECT_EQ(port.IsActionAllowed(0x100001B1), allowed);
        EXPECT_EQ(scripts.calledId, 0x09E7000Cu);
    }
}

// A new binding is of the UI's kind only for an action the element manager routes as its own
// whose action table type is 2: either alone gives the plain kind.
TEST(KeyMapPortActionKind, aUIActionNeedsTheElementManagersActionAndTheTablesType2)
{
    InputCommandTable table;
    // Three combinations: 0xBB in the low word is type 2 and later added to the manager, 0xBD is
    // added too but has type 1, and 0x20 has type 2 but is not added.
    table.toggleTypes.Set(0x100000BBu, 2u);
    table.toggleTypes.Set(0x100000BDu, 1u);
    table.toggleTypes.Set(0x20u, 2u);
    CInputManager::Get().SetActionTableObject(&table);
    OptionKeyMapPort port;
    EXPECT_FALSE(port.IsUIActionOfType2(0x100000BB)) << "no element manager";
    CreateUIElementManager();
    GetUIElementManager()->AddPointerAction(0x100000BB);
    GetUIElementManager()->AddPointerAction(0x100000BD);
    EXPECT_TRUE(port.IsUIActionOfType2(0x100000BB));
    EXPECT_FALSE(port.IsUIActionOfType2(0x100000BD)) << "the manager's, of type 1";
    EXPECT_FALSE(port.IsUIActionOfType2(0x20)) << "type 2, not the manager's";
    DestroyUIElementManager();
    // The table is a local of this test, so the input manager must let go of its pointer before
    // the function returns.
    CInputManager::Get().SetActionTableObject(nullptr);
}
