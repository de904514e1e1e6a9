/*
 * Checks the character selection panel and its helper rules against fake ports, which feed the
 * panel records, characters, account flags and a wait stamp from plain fields and store what the
 * panel sends back. The fixture fills those fields and builds a panel over them; the tests then
 * call the panel or hand it messages and compare the stored calls. The panel reads the ports while
 * it is being built, so a test sets whatever construction depends on before making the panel.
 * Table cases that count switches, dialogs or deletions use new ports for each row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/character/selection/CharacterSelectPanel.h"
#include "game/client/ui/character/selection/CharacterSelectRules.h"

namespace charselectpanel_test {

// Stands in for the 3D preview. The camera frame calls report success but leave the frame argument
// as the caller set it, while the entry frame and shown entity queries report that there is
// nothing. Visibility is the one thing it remembers.
class NullView final : public PreviewView {
public:
    bool SetCameraFrame(const Frame&) override { return true; }
    bool GetCameraFrame(Frame&) override { return true; }
    bool GetSceneEntryFrame(std::uint32_t, Frame&) override { return false; }
    DID GetSceneDID() override { return InvalidDID; }
    void SetSceneDID(DID) override {}
    void SetVisible(bool v) override { visible = v; }
    void SetCameraEntry(std::uint32_t) override {}
    bool HasShownEntity() override { return false; }
    bool GetShownEntityPosition(Position&) override { return false; }
    bool PlaceShownEntity(const Position&) override { return false; }
    void ClearShownEntity() override {}
    void SetButtonDisabled(std::uint32_t, bool) override {}
    bool visible = false;
};

// Queries answer from the public fields below and commands write to them, so a test can change an
// answer between two calls on the same panel. The panel holds these ports by reference, so they
// must outlive it.
class FakePorts final : public CharacterSelectPorts {
public:
    std::vector<CharacterRecord> LoadRecords() override { return records; }
    std::vector<SessionCharacter> GetSessionCharacters() override { return characters; }
    InstanceID GetLastPlayedCharacter() override { return lastPlayed; }
    bool AccountMayPlay() override { return mayPlay; }
    bool IsAccountRestricted() override { return restricted; }
    bool IsSessionReady() override { return sessionReady; }
    // The stamp is written even when the result is false, so the returned flag, not the number,
    // says whether a wait exists.
    bool GetWaitStamp(double& s) override
    {
        s = stamp;
        return hasStamp;
    }
    std::int32_t GetWaitLength() override { return waitLength; }
    double Now() override { return now; }
    // With unplayable left at InvalidDID, the records used in these tests are all playable;
    // setting it to one record's id blocks just that one.
    bool IsRecordPlayable(DID record) override { return record != unplayable; }
    bool GetPreviewScene(DID, DID& scene, std::uint32_t& home, std::uint32_t& zoom) override
    {
        scene = 0x12000001;
        home = 0x10000008;
        zoom = 0x10000009;
        return true;
    }
    // Returns the character's own id as the id of the shown model, so a test can compare either
    // with the ids in the character list.
    InstanceID ShowModel(InstanceID character, DID) override
    {
        shownModel = character;
        return character;
    }
    void SetSelectedCharacter(InstanceID id) override { selectedCharacter = id; }
    void SetFlowStart(DID start) override { flowStart = start; }
    // Keeps the switches in call order, so a test can check both how many happened and their
    // sequence.
    void SwitchTo(std::uint32_t panel) override { switches.push_back(panel); }
    void SendNamingRequest(DID record, const std::u16string& name) override
    {
        namingRecord = record;
        namingName = name;
        ++namingRequests;
    }
    void SendDeleteRequest(InstanceID id) override { deleted.push_back(id); }
    // The request number is the count after the push: the first dialog gets 1, the second 2, and 0
    // is never handed out. Clearing dialogs in a test starts the numbering again at 1.
    std::uint32_t ShowDialog(const CharacterSelectNotice& notice) override
    {
        dialogs.push_back(notice);
        return static_cast<std::uint32_t>(dialogs.size());
    }
    void CloseDialog(std::uint32_t request) override { closed.push_back(request); }
    // An empty generated name doubles as the failure case, so a test must fill the field before
    // asking for a suggestion.
    bool GenerateName(DID, std::u16string& out) override
    {
        out = generated;
        return !generated.empty();
    }
    // Refuses only names that contain an exclamation mark. Empty and overlong names pass here, so
    // when such a name is still refused the panel's own checks did it.
    bool PassesNameFilters(const std::u16string& name) override { return name.find(u'!') == std::u16string::npos; }
    // Just the number of calls is kept; tests compare it before and after an action to learn
    // whether the list was shown again.
    void ShowList(const std::vector<CharacterListItem>&, std::int32_t) override { ++listShown; }
    void ShowSelectedLines(const std::u16string& title, const std::u16string& name) override
    {
        titleLine = title;
        nameLine = name;
    }
    std::u16string titleLine, nameLine;
    void SetEnterButton(bool disabled, bool visible, std::uint32_t table, std::uint32_t token) override
    {
        enterDisabled = disabled;
        enterVisible = visible;
        enterTable = table;
        enterToken = token;
    }
    void SetDeleteButtonState(std::uint32_t state) override { deleteState = state; }
    void SetWarning(bool visible, DID) override { warningVisible = visible; }
    void SetNameBox(bool shown, DID) override { nameBoxShown = shown; }
    std::u16string GetNameEditText() override { return nameEdit; }
    void SetNameEditText(const std::u16string& text) override { nameEdit = text; }
    void SetNameAcceptButton(std::uint32_t state, bool locked) override
    {
        acceptState = state;
        acceptLocked = locked;
    }
    void SetNameControlsState(std::uint32_t state) override { nameControlsState = state; }
    PreviewView& GetPreviewView() override { return view; }
    // Defined after KeyTakingFrame, because make_unique needs that class to be complete.
    std::unique_ptr<CharacterFlowFrame> CreateFlowFrame() override;
    // Hands back a new text with a recognisable token and no variables, so any variable later
    // found in it was added by the panel. The values asked for are kept in order.
    bool VariantDetailText(std::int32_t value, StringInfo& out) override
    {
        detailValues.push_back(value);
        out = StringInfo(0x51E7);
        return true;
    }
    std::vector<std::int32_t> detailValues;
    // The frame takes this key action before the panel (0 for none).
    std::uint32_t frameTakes = 0;

    std::vector<CharacterRecord> records;
    std::vector<SessionCharacter> characters;
    // The invalid id means that no character was played last, in which case a slot starts on its
    // first character.
    InstanceID lastPlayed = kInvalidEntityInstanceID;
    bool mayPlay = true, restricted = false, sessionReady = true, hasStamp = false;
    // Stamps in the tests are read against this fixed present: a stamp of 970 is 30 seconds old,
    // and one of 2000 lies in the future.
    double stamp = 0.0, now = 1000.0;
    std::int32_t waitLength = 0;
    DID unplayable = InvalidDID;
    InstanceID shownModel = 0, selectedCharacter = 0;
    DID flowStart = InvalidDID, namingRecord = InvalidDID;
    std::u16string namingName, generated, nameEdit;
    int namingRequests = 0, listShown = 0;
    std::vector<std::uint32_t> switches, closed;
    std::vector<InstanceID> deleted;
    std::vector<CharacterSelectNotice> dialogs;
    bool enterDisabled = false, enterVisible = false, warningVisible = false, nameBoxShown = false,
         acceptLocked = false;
    std::uint32_t enterTable = 0, enterToken = 0, deleteState = 0, acceptState = 0, nameControlsState = 0;
    NullView view;
};

// A frame whose own panels take one key action.
class KeyTakingFrame final : public CharacterFlowFrame {
public:
    explicit KeyTakingFrame(std::uint32_t taken) : m_taken(taken) {}
    // The zero check keeps a frame built with 0 from claiming an action whose number is 0.
    bool HandleKeyAction(std::uint32_t action) override { return m_taken != 0 && action == m_taken; }

private:
    std::uint32_t m_taken;
};

// The key is copied into the frame here, so changing frameTakes afterwards affects only frames
// created later.
std::unique_ptr<CharacterFlowFrame> FakePorts::CreateFlowFrame()
{
    return std::make_unique<KeyTakingFrame>(frameTakes);
}

// Two slots: key 7 holds three characters, key 9 none.
class CharacterSelectPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sixth value is the key that ties characters to a slot, and the last is the flow
        // start expected when that slot is entered. The fifth comes back as the list item's
        // dataWord.
        ports.records = {{0x70000001, u"Warrior", u"Fights", u"Slot A", 5, 7, 0x70001001},
                         {0x70000002, u"Mage", u"Casts", u"Slot B", 6, 9, 0x70001002}};
        // Character 201 has key 4, which matches neither record, so it must not turn up in the
        // list. The order matters: 101, 102 and 103 are variants 0, 1 and 2 of the first slot. The
        // last number is the value shown in the detail line, 10 for Ayla.
        ports.characters = {{101, u"Ayla", 7, 10}, {102, u"Bron", 7, 3}, {103, u"Cyra", 7, 1}, {201, u"Other", 4, 2}};
    }
    // The callable passed to the panel always returns 0.0, so nothing measured with it advances
    // during a test. Fields that construction reads must be set before this call.
    std::unique_ptr<CharacterSelectPanel> Make()
    {
        return std::make_unique<CharacterSelectPanel>(ports, nullptr, [] { return 0.0; });
    }
    FakePorts ports;
};

// The remaining wait is the length minus the elapsed whole seconds. For stamp 970.5 at time 1000
// the elapsed 29.5 becomes 29, and 120 - 29 leaves 91. A missing, negative or future stamp gives
// 0, and so does a wait that has just run out, such as 880 with length 120.
TEST(CharacterSelectRules, RemainingWaitTable)
{
    struct Case {
        bool has;
        double stamp, now;
        std::int32_t length, expected;
    } const cases[] = {
        {true, 970.0, 1000.0, 120, 90}, // 30 s old
        {true, 970.5, 1000.0, 120, 91}, // elapsed truncates
        {true, -1.0, 1000.0, 120, 0},   {true, 1001.0, 1000.0, 120, 0}, {false, 970.0, 1000.0, 120, 0},
        {true, 880.0, 1000.0, 120, 0},  {true, 1000.0, 1000.0, 120, 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charselect::RemainingWait(c.has, c.stamp, c.now, c.length), c.expected) << c.stamp;
}

// The token depends on code and subcode together, and 0 means there is no text to show. Subcode 16
// has a token under 0x8CDB0018 but none under 0x8CDB0019, and 0x8CDB001E gives a different token
// for 0x10000399 than for 1.
TEST(CharacterSelectRules, NamingResultTable)
{
    struct Case {
        std::uint32_t code, subcode, token;
    } const cases[] = {
        {0x8CDB0017, 3, 0x29B14B5},          {0x8CDB0018, 16, 0x6F22577},  {0x8CDB0018, 25, 0x9D6D694},
        {0x8CDB0018, 43, 0x7879B95},         {0x8CDB0018, 50, 0xB80F90C},  {0x8CDB0018, 51, 0xA8AAFA2},
        {0x8CDB0018, 59, 0xAE2848},          {0x8CDB0018, 65, 0xE1EB664},  {0x8CDB0018, 17, 0},
        {0x8CDB001B, 0, 0xD8155D3},          {0x8CDB001E, 0x10000399, 0x29B14B5}, {0x8CDB001E, 1, 0x92CFEB2},
        {0x8CDB0019, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(charselect::NamingResultToken(c.code, c.subcode), c.token) << std::hex << c.code << " " << c.subcode;
}

// Only letter case is forgiven. A trailing space or an empty string counts as a mismatch, which
// matters because this comparison guards deletion.
TEST(CharacterSelectRules, TypedNameMatch)
{
    EXPECT_TRUE(charselect::NamesMatchIgnoringCase(u"ayla", u"Ayla"));
    EXPECT_TRUE(charselect::NamesMatchIgnoringCase(u"AYLA", u"Ayla"));
    EXPECT_FALSE(charselect::NamesMatchIgnoringCase(u"Ayla ", u"Ayla"));
    EXPECT_FALSE(charselect::NamesMatchIgnoringCase(u"", u"Ayla"));
    EXPECT_FALSE(charselect::NamesMatchIgnoringCase(u"Ayle", u"Ayla"));
}

// A slot with characters becomes a variant item that shows one of them; a slot without any becomes
// a plain item with the invalid id and the record's slot name.
TEST_F(CharacterSelectPanelTest, ListMakesVariantAndPlainItems)
{
    // Character 102 is the middle one of three, so it has a neighbour on both sides and both
    // arrows are expected.
    ports.lastPlayed = 102;
    auto panel = Make();
    ASSERT_EQ(panel->GetItems().size(), 2u);
    const CharacterListItem& variant = panel->GetItems()[0];
    EXPECT_TRUE(variant.variantItem);
    EXPECT_EQ(variant.character, 102u);
    EXPECT_TRUE(variant.nextArrow);
    EXPECT_TRUE(variant.previousArrow);
    EXPECT_EQ(variant.dataWord, 5u);
    const CharacterListItem& plain = panel->GetItems()[1];
    EXPECT_FALSE(plain.variantItem);
    EXPECT_EQ(plain.character, kInvalidEntityInstanceID);
    EXPECT_EQ(plain.shownName, u"Slot B");
    EXPECT_EQ(panel->GetSelected(), 0);
}

// The arrows follow the position and hide at the ends, yet CycleVariant itself wraps around. Going
// back from index 0 lands on index 2, and going forward from there gives (2 + 1) mod 3 = 0,
// character 101 again.
TEST_F(CharacterSelectPanelTest, VariantsCycleBothWaysAndOneVariantHidesArrows)
{
    auto panel = Make();
    EXPECT_EQ(panel->GetItems()[0].character, 101u); // no last played: the first
    EXPECT_FALSE(panel->GetItems()[0].previousArrow);
    panel->CycleVariant(0, false);
    EXPECT_EQ(panel->GetItems()[0].character, 103u); // (0 + 3 - 1) mod 3
    EXPECT_FALSE(panel->GetItems()[0].nextArrow);
    panel->CycleVariant(0, true);
    EXPECT_EQ(panel->GetItems()[0].character, 101u);
    EXPECT_EQ(ports.shownModel, 101u);

    // With a single character left there is nothing to cycle to, so both arrows must be gone after
    // the rebuild.
    ports.characters = {{101, u"Ayla", 7, 10}};
    panel->RebuildList();
    EXPECT_FALSE(panel->GetItems()[0].nextArrow);
    EXPECT_FALSE(panel->GetItems()[0].previousArrow);
}

// The selected slot's lines: its record's description, and its shown character's name or, for
// an empty slot, the record's name; a list that loses its selection shows its first slot.
TEST_F(CharacterSelectPanelTest, TheSelectedSlotsLinesNameItsRecordAndItsShownCharacter)
{
    auto panel = Make();
    // The list selects its first slot when it is made, and shows it.
    EXPECT_EQ(ports.titleLine, u"Fights");
    EXPECT_EQ(ports.nameLine, u"Ayla");
    EXPECT_EQ(ports.shownModel, 101u);
    // Moves from index 0 to index 1, so the name line changes to Bron while the title still
    // belongs to the same record.
    panel->CycleVariant(0, true);
    EXPECT_EQ(ports.nameLine, u"Bron");
    ASSERT_TRUE(panel->Select(1));
    EXPECT_EQ(ports.titleLine, u"Casts");
    EXPECT_EQ(ports.nameLine, u"Mage");
    // Removes the record of the selected slot. Index 1 no longer exists after the refresh, so the
    // panel falls back to slot 0 and has to rewrite the lines as well.
    ports.records.erase(ports.records.begin() + 1);
    panel->RefreshCharacters();
    EXPECT_EQ(ports.titleLine, u"Fights");
}

// The steps build on each other: flags set in one block stay set until a later block changes them,
// so their order is part of the test.
TEST_F(CharacterSelectPanelTest, EnterButtonFollowsSelectionAndAccount)
{
    auto panel = Make();
    EXPECT_FALSE(ports.enterDisabled);
    EXPECT_TRUE(ports.enterVisible);
    EXPECT_EQ(ports.deleteState, CharacterSelectPanel::kStateAvailable);

    ASSERT_TRUE(panel->Select(1)); // an empty slot names a character
    EXPECT_EQ(ports.deleteState, CharacterSelectPanel::kStateBusy);
    EXPECT_EQ(ports.enterToken, CharacterSelectPanel::kNameSlotToken);
    EXPECT_EQ(ports.enterTable, CharacterSelectPanel::kPanelTable);

    // Setting a port does not notify the panel, so the button is recomputed by hand after each
    // change.
    ports.mayPlay = false;
    panel->UpdateEnterButton();
    EXPECT_TRUE(ports.enterDisabled);
    EXPECT_EQ(ports.enterToken, CharacterSelectPanel::kMayNotPlayToken);

    ports.mayPlay = true;
    // The session is made unready together with the restriction, to show that the restriction
    // still decides which text the button gets.
    ports.restricted = true;
    ports.sessionReady = false;
    panel->UpdateEnterButton();
    EXPECT_TRUE(ports.enterDisabled);
    EXPECT_EQ(ports.enterToken, CharacterSelectPanel::kRestrictedToken);

    ports.restricted = false;
    // This is the record of slot 1, which is still selected. An unplayable record hides the button
    // and raises the warning instead of merely disabling the button.
    ports.unplayable = 0x70000002;
    panel->UpdateEnterButton();
    EXPECT_FALSE(ports.enterVisible);
    EXPECT_TRUE(ports.warningVisible);
}

// Entering works when no wait remains, and otherwise raises one notice. A wait of 299 seconds uses
// the short token with the seconds as a number, while 300 switches to the long token with a
// duration. In the 970 row, 30 of 120 seconds have passed, so the notice says 90.
TEST_F(CharacterSelectPanelTest, EnteringSwitchesToTheGameOrWaits)
{
    struct Case {
        bool has;
        double stamp;
        std::int32_t length;
        bool enters;
        std::uint32_t token;
        bool duration;
        float seconds;
    } const cases[] = {
        {false, 0.0, 600, true, 0, false, 0.0f},
        {true, -1.0, 600, true, 0, false, 0.0f},
        {true, 2000.0, 600, true, 0, false, 0.0f}, // in the future
        {true, 970.0, 120, false, CharacterSelectPanel::kShortWaitToken, false, 90.0f},
        {true, 1000.0, 300, false, CharacterSelectPanel::kLongWaitToken, true, 0.0f},
        {true, 1000.0, 299, false, CharacterSelectPanel::kShortWaitToken, false, 299.0f},
    };
    for (const Case& c : cases) {
        // Each row counts switches and dialogs from zero, so it needs its own ports. They are
        // declared before the panel and are therefore destroyed after it.
        FakePorts fresh;
        fresh.records = ports.records;
        fresh.characters = ports.characters;
        fresh.hasStamp = c.has;
        fresh.stamp = c.stamp;
        fresh.waitLength = c.length;
        CharacterSelectPanel panel(fresh, nullptr, [] { return 0.0; });
        EXPECT_EQ(panel.EnterWorld(), c.enters) << c.stamp << " " << c.length;
        if (c.enters) {
            ASSERT_EQ(fresh.switches.size(), 1u);
            EXPECT_EQ(fresh.switches[0], CharacterSelectPanel::kGamePanel);
            // No last played character is set in the fresh ports, so the first slot's first
            // character enters.
            EXPECT_EQ(fresh.selectedCharacter, 101u);
            EXPECT_EQ(fresh.flowStart, 0x70001001u);
        } else {
            EXPECT_TRUE(fresh.switches.empty());
            ASSERT_EQ(fresh.dialogs.size(), 1u);
            EXPECT_EQ(fresh.dialogs[0].token, c.token);
            EXPECT_EQ(fresh.dialogs[0].durationShown, c.duration);
            EXPECT_FLOAT_EQ(fresh.dialogs[0].seconds, c.seconds);
            // The long row has a stamp equal to the present, so its remaining time is the full
            // length and can be compared with it directly.
            EXPECT_EQ(fresh.dialogs[0].durationSeconds, c.duration ? c.length : 0);
        }
    }
}

// Follows an empty slot from opening the name box, through the request, to the server's answer.
// EnterWorld returns true here although no panel switch has happened yet.
TEST_F(CharacterSelectPanelTest, EmptySlotIsNamedAndEntersOnSuccess)
{
    auto panel = Make();
    panel->Select(1);
    EXPECT_TRUE(panel->EnterWorld());
    EXPECT_TRUE(ports.nameBoxShown);
    EXPECT_EQ(panel->GetNamingRecord(), 0x70000002u);
    EXPECT_EQ(ports.acceptState, CharacterSelectPanel::kStateBusy); // empty edit

    ports.generated = u"Dorin";
    // The suggestion goes into the edit field and must also refresh the accept button, which was
    // busy while the field was empty.
    EXPECT_TRUE(panel->SuggestName());
    EXPECT_EQ(ports.nameEdit, u"Dorin");
    EXPECT_EQ(ports.acceptState, CharacterSelectPanel::kStateAvailable);

    // The name controls stay busy from the request until an answer arrives, so the field cannot be
    // used for a second request meanwhile.
    EXPECT_TRUE(panel->SubmitName());
    EXPECT_EQ(ports.namingRecord, 0x70000002u);
    EXPECT_EQ(ports.namingName, u"Dorin");
    EXPECT_EQ(ports.nameControlsState, CharacterSelectPanel::kStateBusy);

    // Code 0 means success, and 555 is the new character's id. It is entered at once although the
    // character list does not contain it, with the flow start taken from the record that was being
    // named.
    panel->OnNamingResult(0, 555, 0);
    EXPECT_EQ(ports.selectedCharacter, 555u);
    EXPECT_EQ(ports.flowStart, 0x70001002u);
    ASSERT_EQ(ports.switches.size(), 1u);
    EXPECT_EQ(ports.switches[0], CharacterSelectPanel::kGamePanel);
}

// A refused name must never lead to a switch. Names that fail the local checks send no request,
// and names refused by the answer give the controls back for another try.
TEST_F(CharacterSelectPanelTest, RefusedNamesShowTheTableNoticeOrNothing)
{
    auto panel = Make();
    panel->Select(1);
    panel->EnterWorld();
    ports.nameEdit = u"Bad!";
    EXPECT_FALSE(panel->SubmitName()); // the filters refuse it
    // One character over the limit and free of exclamation marks, so the length alone causes the
    // refusal.
    ports.nameEdit = std::u16string(charselect::kMaxNameLength + 1, u'a');
    EXPECT_FALSE(panel->SubmitName());
    EXPECT_EQ(ports.namingRequests, 0);

    ports.nameEdit = u"Dorin";
    ASSERT_TRUE(panel->SubmitName());
    // Subcode 17 maps to token 0, so the refusal passes without a dialog.
    panel->OnNamingResult(0x8CDB0018, 0, 17);
    EXPECT_TRUE(ports.dialogs.empty());
    panel->OnNamingResult(0x8CDB0018, 0, 25);
    ASSERT_EQ(ports.dialogs.size(), 1u);
    EXPECT_EQ(ports.dialogs[0].token, 0x9D6D694u);
    EXPECT_EQ(ports.dialogs[0].code, 0x8CDB0018u);
    EXPECT_EQ(ports.dialogs[0].name, u"Dorin");
    EXPECT_EQ(ports.nameControlsState, CharacterSelectPanel::kStateAvailable);
    // The notice for subcode 25 was the first dialog and so has request number 1, which is the
    // number that must appear in closed.
    panel->OnNamingResult(0x8CDB001B, 0, 0); // the earlier notice closes first
    ASSERT_EQ(ports.closed.size(), 1u);
    EXPECT_EQ(ports.closed[0], 1u);
    EXPECT_TRUE(ports.switches.empty());
}

// Normalising writes back into the edit field: the first letter becomes a capital and the text is
// cut to the maximum length. The 200 letters are there to exceed that limit.
TEST_F(CharacterSelectPanelTest, NameEditIsNormalisedAndCut)
{
    auto panel = Make();
    ports.nameEdit = u"ayla";
    panel->NormalizeNameEdit();
    EXPECT_EQ(ports.nameEdit, u"Ayla");
    ports.nameEdit = std::u16string(200, u'b');
    panel->NormalizeNameEdit();
    EXPECT_EQ(ports.nameEdit.size(), charselect::kMaxNameLength);
    EXPECT_EQ(ports.nameEdit[0], u'B');
}

// ConfirmDelete only asks; the request goes out when the typed name matches the one in the dialog,
// ignoring case.
TEST_F(CharacterSelectPanelTest, DeletionNeedsTheTypedName)
{
    struct Case {
        const char16_t* typed;
        bool deletes;
    } const cases[] = {{u"ayla", true}, {u"AYLA", true}, {u"Ayla", true}, {u"Ayla ", false}, {u"", false}};
    for (const Case& c : cases) {
        FakePorts fresh;
        fresh.records = ports.records;
        fresh.characters = ports.characters;
        CharacterSelectPanel panel(fresh, nullptr, [] { return 0.0; });
        ASSERT_TRUE(panel.ConfirmDelete());
        ASSERT_EQ(fresh.dialogs.size(), 1u);
        EXPECT_EQ(fresh.dialogs[0].kind, 4u);
        EXPECT_EQ(fresh.dialogs[0].name, u"Ayla");
        EXPECT_TRUE(fresh.dialogs[0].askTypedName);
        panel.OnDeleteDialogResult(c.typed);
        EXPECT_EQ(fresh.deleted.size(), c.deletes ? 1u : 0u) << static_cast<int>(c.typed[0]);
        // A match clears the pending id, while a mismatch leaves 101 pending.
        EXPECT_EQ(panel.GetPendingDelete(), c.deletes ? kInvalidEntityInstanceID : InstanceID{101});
    }
    auto panel = Make();
    panel->Select(1);
    EXPECT_FALSE(panel->ConfirmDelete()); // an empty slot has nothing to delete
}

// Sends each message the way the interface would and compares the complete list of switches at the
// end, so an extra or misplaced switch fails the test.
TEST_F(CharacterSelectPanelTest, MessagesRouteToTheirActions)
{
    auto panel = Make();
    UIMessage back;
    back.type = 53;
    back.targetId = CharacterSelectPanel::kLeaveButton;
    panel->HandleMessage(back);
    UIMessage quit;
    quit.type = 53;
    quit.targetId = CharacterSelectPanel::kQuitButton;
    panel->HandleMessage(quit);
    panel->HandleMessage(quit); // one quit notice at a time
    ASSERT_EQ(ports.dialogs.size(), 1u);
    EXPECT_EQ(ports.dialogs[0].kind, 2u);
    // The two answers together may add just one switch, to the end panel, between the ones for the
    // leave button and the mode switch.
    panel->OnNoticeDialogResult(false);
    panel->OnNoticeDialogResult(true);
    UIMessage leave;
    leave.type = 27;
    leave.targetId = CharacterSelectPanel::kModeSwitch;
    leave.param1 = CharacterSelectPanel::kLeaveState;
    // Leaving through the mode switch also has to hide the preview and drop the camera's target,
    // besides switching panels.
    panel->HandleMessage(leave);
    EXPECT_FALSE(ports.view.visible);
    EXPECT_EQ(panel->GetCamera().GetPreviewTarget(), kInvalidEntityInstanceID);
    const std::vector<std::uint32_t> expected = {CharacterSelectPanel::kBackPanel, CharacterSelectPanel::kEndPanel,
                                                 CharacterSelectPanel::kCreationPanel};
    EXPECT_EQ(ports.switches, expected);
}

// Compares the yaw target before and after rather than an exact angle, so the size of a rotation
// step may change without breaking this test.
TEST_F(CharacterSelectPanelTest, RotateButtonsTurnThePreviewAndARebuildKeepsTheSelection)
{
    auto panel = Make();
    const float yaw = panel->GetCamera().GetYawTarget();
    UIMessage rotate;
    rotate.type = 41;
    rotate.targetId = CharacterPreviewCamera::kRotateLeftButton;
    panel->HandleMessage(rotate);
    EXPECT_NE(panel->GetCamera().GetYawTarget(), yaw);

    UIMessage pick;
    pick.type = 60;
    pick.targetId = CharacterSelectPanel::kList;
    // For a list message, param1 carries the index of the picked row.
    pick.param1 = 1;
    panel->HandleMessage(pick);
    EXPECT_EQ(panel->GetSelected(), 1);
    panel->RebuildList();
    EXPECT_EQ(panel->GetSelected(), 1);
    ports.records.erase(ports.records.begin() + 1);
    panel->RefreshCharacters();
    EXPECT_EQ(panel->GetSelected(), 0); // the selected slot went: the first is selected
}

// The same key has two meanings depending on state. The first press closes the name box and
// forgets the record being named, without a switch; only the second leaves the panel.
TEST_F(CharacterSelectPanelTest, EscapeClosesTheNameBoxBeforeLeaving)
{
    auto panel = Make();
    panel->Select(1);
    panel->EnterWorld();
    ASSERT_TRUE(panel->IsNameBoxShown());
    panel->HandleUpdate(6, CharacterSelectPanel::kEscapeCode);
    EXPECT_FALSE(panel->IsNameBoxShown());
    EXPECT_EQ(panel->GetNamingRecord(), InvalidDID);
    EXPECT_TRUE(ports.switches.empty());
    panel->HandleUpdate(6, CharacterSelectPanel::kEscapeCode);
    ASSERT_EQ(ports.switches.size(), 1u);
    EXPECT_EQ(ports.switches[0], CharacterSelectPanel::kCreationPanel);
}

// Watches ShowList calls to tell a rebuild from a lighter update. The last property, 12345, stands
// for one that must not rebuild the list either.
TEST_F(CharacterSelectPanelTest, AccountPropertiesRebuildTheListOthersOnlyTheButtons)
{
    auto panel = Make();
    struct Case {
        std::uint32_t property;
        bool rebuilds;
    } const cases[] = {{470, true},        {0x10003866, true},  {0x10004A69, true}, {0x1000223E, false},
                       {0x10003A3E, false}, {0x10003A41, false}, {12345, false}};
    for (const Case& c : cases) {
        const int before = ports.listShown;
        // Adds a character with the second slot's key before each change, so there is new data for
        // a rebuild to pick up.
        ports.characters.push_back({300 + c.property, u"New", 9, 1});
        panel->OnPropertyChanged(c.property);
        EXPECT_EQ(ports.listShown > before, c.rebuilds) << std::hex << c.property;
    }
}

TEST_F(CharacterSelectPanelTest, EnterKeyOnACharacterItemEnters)
{
    auto panel = Make();
    UIMessage key;
    key.type = CharacterSelectPanel::kEnterKeyMessage;
    key.param1 = CharacterSelectPanel::kEnterKey;
    panel->HandleMessage(key);
    ASSERT_EQ(ports.switches.size(), 1u);
    EXPECT_EQ(ports.switches[0], CharacterSelectPanel::kGamePanel);
    panel->Select(1);
    // EnterWorld on an empty slot would open the name box, so a box that stays hidden shows that
    // the key press was ignored.
    panel->HandleMessage(key); // an empty slot's item is not a character item
    EXPECT_FALSE(panel->IsNameBoxShown());
}

// Building the panel is enough to raise the notice, because it selects slot 0, whose record is the
// unplayable one. The braces destroy the first panel before the second is built on the same ports.
TEST_F(CharacterSelectPanelTest, UnplayableCharacterRaisesOneNoticeUnlessRestricted)
{
    ports.unplayable = 0x70000001;
    { auto panel = Make(); }
    ASSERT_EQ(ports.dialogs.size(), 1u);
    EXPECT_EQ(ports.dialogs[0].token, CharacterSelectPanel::kUnplayableToken);
    ports.dialogs.clear();
    ports.restricted = true;
    { auto panel = Make(); }
    EXPECT_TRUE(ports.dialogs.empty());
}

TEST(CharacterSelectPanelCreator, MakesNoPanelWithoutTheProgramsPorts)
{
    // The program's ports are static state of the class and stay null after this test. The
    // fixture's tests pass their ports to the constructor instead.
    CharacterSelectPanel::SetProgramPorts(nullptr);
    // Create returns a raw pointer, and the unique_ptr takes ownership of it in case a panel is
    // made.
    std::unique_ptr<UIMainFramework> panel(CharacterSelectPanel::Create());
    EXPECT_EQ(panel, nullptr);
}

// Follows one value through two layers: the detail line holds the number 10 and a nested text, and
// that nested text in turn holds the character's name. The cast gives null for a variable of the
// wrong type, so the null checks cover the type too.
TEST_F(CharacterSelectPanelTest, VariantItemsCarryTheirDetailLineWithTheScriptsText)
{
    auto panel = Make();
    const CharacterListItem& variant = panel->GetItems()[0];
    EXPECT_EQ(variant.detailLine.GetToken(), CharacterSelectPanel::kDetailToken);
    const auto* value =
        dynamic_cast<const IntVariable*>(variant.detailLine.FindVariable(CharacterSelectPanel::kDetailValueVariable));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 10);
    const auto* text = dynamic_cast<const NestedStringVariable*>(
        variant.detailLine.FindVariable(CharacterSelectPanel::kDetailTextVariable));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->value.GetToken(), 0x51E7u);
    // The variant's name reaches the scripts' text as typed.
    const auto* name = text->value.FindVariable(CharacterSelectPanel::kDetailNameVariable);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->Format(0).Equals(RefWString(u"Ayla"), true));
    EXPECT_EQ(ports.detailValues.front(), 10);
    EXPECT_EQ(panel->GetItems()[1].detailLine.GetToken(), 0u) << "a slot without characters has no detail line";
}

// Selecting a row must leave the mode switch idle again, whereas the back button has to leave it
// on the other screen. In between, two button messages each show one of the frame's panels.
TEST_F(CharacterSelectPanelTest, TheModeSwitchCarriesSelectionAndLeavingAndTheFrameTogglesItsPanels)
{
    auto panel = Make();
    UIMessage pick;
    pick.type = 60;
    pick.targetId = CharacterSelectPanel::kList;
    pick.param1 = 1;
    panel->HandleMessage(pick);
    EXPECT_EQ(panel->GetSelected(), 1);
    // The menu layer closed (0x100002AC) and the switch went back to idle.
    EXPECT_EQ(panel->GetFlowFrame().GetSwitchState(), CharacterFlowFrame::kIdle);
    for (UIElementID button : {CharacterSelectPanel::kFirstPanelButton, CharacterSelectPanel::kSecondPanelButton}) {
        UIMessage toggle;
        toggle.type = 53;
        toggle.targetId = button;
        panel->HandleMessage(toggle);
    }
    EXPECT_TRUE(panel->GetFlowFrame().IsFirstPanelShown());
    EXPECT_TRUE(panel->GetFlowFrame().IsSecondPanelShown());
    EXPECT_EQ(panel->GetFlowFrame().GetMusicKey(), 87);
    UIMessage back;
    back.type = 53;
    back.targetId = CharacterSelectPanel::kBackButton;
    panel->HandleMessage(back);
    EXPECT_EQ(panel->GetFlowFrame().GetSwitchState(), CharacterFlowFrame::kOtherScreen);
    EXPECT_EQ(ports.switches, std::vector<std::uint32_t>{CharacterSelectPanel::kCreationPanel});
}

TEST_F(CharacterSelectPanelTest, AKeyTheFrameTakesNeverReachesThePanel)
{
    // Must be set before the panel is made, since the frame copies the key when it is created.
    ports.frameTakes = CharacterSelectPanel::kEscapeCode;
    auto panel = Make();
    panel->HandleUpdate(6, CharacterSelectPanel::kEscapeCode);
    EXPECT_TRUE(ports.switches.empty());
    ports.frameTakes = 0;
    // The first panel's frame still takes the key, so a second panel is built to show the same
    // press reaching the panel and causing the switch.
    auto plain = Make();
    plain->HandleUpdate(6, CharacterSelectPanel::kEscapeCode);
    EXPECT_EQ(ports.switches, std::vector<std::uint32_t>{CharacterSelectPanel::kCreationPanel});
}

} // namespace charselectpanel_test
