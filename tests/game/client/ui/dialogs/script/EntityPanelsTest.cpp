// The entity choice and option panels, the target item panel, the item pair panel and the entity
// item list: what opens them, what their buttons hand to the scripts, and that every close of
// the choice and option panels reports the entity's id.
#include "ScriptPanelTestKit.h"

#include <map>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/dialogs/script/gmEntityChoiceHandler.h"
#include "game/client/ui/dialogs/script/gmEntityItemListHandler.h"
#include "game/client/ui/dialogs/script/gmEntityOptionPanel.h"
#include "game/client/ui/dialogs/script/gmEntityPickPanel.h"
#include "game/client/ui/dialogs/script/gmItemPairPanel.h"
#include "game/client/ui/dialogs/script/gmTargetItemPanel.h"
#include "game/client/ui/entities/tasks/TaskRow.h"

namespace scriptpanel_test {

// The choice list's entries and selection, played by the test.
class ChoiceDouble final : public gmEntityChoiceHandler {
public:
    explicit ChoiceDouble(UIMessageHandlerBase* host) : gmEntityChoiceHandler(host) { MarkBuilt(); }
    // Read afresh by ListChoices whenever the handler asks, so a test can change the entries
    // between two notices and reuse the same panel.
    std::vector<std::uint32_t> entries;
    std::uint32_t selection = 0;

protected:
    std::vector<std::uint32_t> ListChoices() const override { return entries; }
    std::uint32_t ListSelection() const override { return selection; }
    // Writes the field that ListSelection reads, so a selection the handler makes itself is
    // visible to its next query, just as one made by the test would be.
    void SelectInList(std::uint32_t choice) override { selection = choice; }
};

// Both option panels ask for their choice and show their list through the same two overrides, so
// one template covers them. Only the list is played here; opening, confirming and closing stay the
// work of Base.
template <class Base> class OptionDouble final : public Base {
public:
    explicit OptionDouble(UIMessageHandlerBase* host) : Base(host) {}
    // Starts invalid, which the panels take as nothing chosen: a confirm then hands nothing to the
    // scripts.
    InstanceID chosen = kInvalidEntityInstanceID;
    // Holds the list of the latest ShowOptions call only, since each call replaces it.
    std::vector<InstanceID> shown;

protected:
    InstanceID ChosenOption() const override { return chosen; }
    void ShowOptions(const std::vector<InstanceID>& options) override { shown = options; }
};

// The constructor registers the windows under their layout keys before a test body runs, so a
// panel made from &root finds its root element and children. A test that needs other children must
// change the entry before it makes its panel.
class EntityPanels : public ScriptPanels {
protected:
    EntityPanels()
    {
        root.windows[gmEntityChoiceHandler::kLayoutKey] = {gmEntityChoiceHandler::kRoot, {}};
        root.windows[gmEntityOptionPanel::kIds.layoutKey] = {gmEntityOptionPanel::kIds.panel, {}};
        root.windows[gmEntityPickPanel::kIds.layoutKey] = {gmEntityPickPanel::kIds.panel, {}};
        // The children are the ones the tests look up by id. The details child is entered with 7,
        // which the details test relies on when it casts the element to UIElement_ListBox.
        root.windows[gmTargetItemPanel::kLayoutKey] = {gmTargetItemPanel::kPanel,
                                                       {{gmTargetItemPanel::kActionButton, 9},
                                                        {gmTargetItemPanel::kNextButton, 9},
                                                        {gmTargetItemPanel::kPrevButton, 9},
                                                        {gmTargetItemPanel::kEmptyNote, 14},
                                                        {gmTargetItemPanel::kDetails, 7}}};
        // Holds just the two submit buttons; the test of the rows replaces this entry with one
        // that has the two lists.
        root.windows[gmItemPairPanel::kLayoutKey] = {
            gmItemPairPanel::kPanel, {{gmItemPairPanel::kSubmitA, 9}, {gmItemPairPanel::kSubmitB, 9}}};
        root.windows[gmEntityItemListHandler::kLayoutKey] = {gmEntityItemListHandler::kRoot,
                                                             {{gmEntityItemListHandler::kUseButton, 9}}};
    }
};

TEST_F(EntityPanels, theDefaultChoiceScriptIsAskedOnlyWithMoreThanOneEntry)
{
    entities.Make(kObject);
    ChoiceDouble choice(&root);
    choice.entries = {0x31};
    ECM_Game99::SendNotice_100003DB(kObject);
    ASSERT_TRUE(choice.IsShown());
    EXPECT_TRUE(scripts.preferredAsked.empty()) << "a single entry";
    Click(choice, gmEntityChoiceHandler::kCloseButton);
    // The panel was closed first, so the next notice is a new opening that reads three entries
    // instead of one.
    choice.entries = {0x31, 0x32, 0x33};
    scripts.preferred = 0x32;
    ECM_Game99::SendNotice_100003DB(kObject);
    // Counts both openings: the single entry added nothing, the three entries added one question.
    // That question carries the whole list, and its answer 0x32 becomes the selection.
    ASSERT_EQ(scripts.preferredAsked.size(), 1u);
    EXPECT_EQ(scripts.preferredAsked[0], choice.entries);
    EXPECT_EQ(choice.GetSelected(), 0x32u) << "the preferred entry is selected";
}

TEST_F(EntityPanels, okWithoutAChoiceOnlyClosesAndEveryCloseReportsTheObject)
{
    Define({{gmEntityChoiceHandler::kChoiceProperty, PropertyType::UInt32}});
    MakePlayer();
    entities.Make(kObject);
    ChoiceDouble choice(&root);
    // No entity with this id was made, so the panel stays shut and, never having opened, has no
    // close to report in the final count.
    ECM_Game99::SendNotice_100003DB(kOther);
    EXPECT_FALSE(choice.IsShown()) << "not a live entity";
    ECM_Game99::SendNotice_100003DB(kObject);
    // ListSelection is still 0 here, which counts as no choice: the scripts get no confirmation,
    // yet the panel closes and reports the object.
    Click(choice, gmEntityChoiceHandler::kOkButton);
    EXPECT_TRUE(scripts.choicesConfirmed.empty());
    EXPECT_FALSE(choice.IsShown());
    ECM_Game99::SendNotice_100003DB(kObject);
    // The choice comes in by the shortcut path instead of through the list, and OK must hand over
    // that same 0x44.
    choice.OnShortcutPicked(0x44);
    Click(choice, gmEntityChoiceHandler::kOkButton);
    EXPECT_EQ(scripts.choicesConfirmed, (std::vector<std::uint32_t>{0x44}));
    ECM_Game99::SendNotice_100003DB(kObject);
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(choice.IsShown()) << "out of range";
    ECM_Game99::SendNotice_100003DB(kObject);
    ECM_Game101::SendNotice_100002F4(0);
    // Four openings, four ways to close: OK without a choice, OK with 0x44, notice 0x100001A0 for
    // the object and notice 0x100002F4. Each adds kObject exactly once, so a close that reported
    // twice or not at all would change the list.
    EXPECT_EQ(scripts.panelsClosed, (std::vector<InstanceID>{kObject, kObject, kObject, kObject}));
}

TEST_F(EntityPanels, theOptionPanelsOpenOnlyForALiveEntityWithSomethingToOfferAndReportEveryClose)
{
    WorldEntity* object = entities.Make(kObject);
    OptionDouble<gmEntityOptionPanel> option(&root);
    OptionDouble<gmEntityPickPanel> pick(&root);
    ECM_Game52::SendNotice_100002F3(7, kOther);
    EXPECT_FALSE(option.IsShown()) << "not live";
    // A list that holds only the invalid id counts as empty. The pick panel stays shut and sends
    // its nothing message instead; the refused notice for kOther before it sent none, as the exact
    // comparison below shows.
    scripts.options = {kInvalidEntityInstanceID};
    ECM_Game53::SendNotice_100004E1(7, kObject);
    EXPECT_FALSE(pick.IsShown());
    EXPECT_EQ(scripts.nothingMessages, (std::vector<std::uint32_t>{gmEntityPickPanel::kIds.nothingMessage}));
    scripts.options = {0x0500000000000001ull, kInvalidEntityInstanceID, 0x0500000000000002ull};
    ECM_Game52::SendNotice_100002F3(7, kObject);
    ASSERT_TRUE(option.IsShown());
    EXPECT_EQ(option.shown.size(), 2u) << "invalid ids are left out";
    Click(option, gmEntityOptionPanel::kIds.confirmButton);
    EXPECT_TRUE(scripts.chosenOptions.empty()) << "nothing chosen";
    // The panel is still open from the confirm without a choice, so the choice can be made now
    // without another notice.
    option.chosen = 0x0500000000000002ull;
    // Plays the scripts' answer to a handed choice. With false the panel stays open and reports no
    // close, so the same choice can be confirmed again; with true the confirm closes it.
    scripts.closeOnChoice = false;
    Click(option, gmEntityOptionPanel::kIds.confirmButton);
    EXPECT_TRUE(option.IsShown()) << "the scripts keep it open";
    scripts.closeOnChoice = true;
    Click(option, gmEntityOptionPanel::kIds.confirmButton);
    EXPECT_FALSE(option.IsShown());
    // The same panel is opened twice more, to be closed first by its button and then by notice
    // 0x100002F4, before the pick panel takes its turn.
    ECM_Game52::SendNotice_100002F3(7, kObject);
    Click(option, gmEntityOptionPanel::kIds.closeButton);
    ECM_Game52::SendNotice_100002F3(7, kObject);
    ECM_Game101::SendNotice_100002F4(0);
    ECM_Game53::SendNotice_100004E1(7, kObject);
    ASSERT_TRUE(pick.IsShown());
    // The notice has the entity itself as its source, which is why the pointer from Make was kept.
    // The option panel is already closed by now, so only the pick panel has a close to report.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(object), 0);
    EXPECT_FALSE(pick.IsShown()) << "the entity left the world";
    // Both panels report into the same list: three closes from the option panel and one from the
    // pick panel. The two refused openings add nothing, since those panels were never shown.
    EXPECT_EQ(scripts.panelsClosed.size(), 4u) << "confirmed, close button, 0x100002F4, the entity leaving";
    for (const InstanceID closed : scripts.panelsClosed)
        EXPECT_EQ(closed, kObject);
}

TEST_F(EntityPanels, theOutsideChoiceIsHandedOverWithTheChosenOptionThenThePanelCloses)
{
    Define({{gmEntityOptionPanel::kOutsideValue, PropertyType::UInt32}});
    MakePlayer();
    entities.Make(kObject);
    OptionDouble<gmEntityOptionPanel> option(&root);
    scripts.options = {0x0500000000000001ull};
    ECM_Game52::SendNotice_100002F3(7, kObject);
    option.chosen = 0x0500000000000001ull;
    PropertyCollection values;
    // The collection is still empty, so the notice is ignored: the panel stays open and nothing is
    // handed over.
    ECM_Game52::SendNotice_100004EB(0, &values);
    EXPECT_TRUE(option.IsShown()) << "without the value";
    values.SetUInt(gmEntityOptionPanel::kOutsideValue, 0x77);
    ECM_Game52::SendNotice_100004EB(0, &values);
    // What the scripts receive is the option chosen in the panel, not the 0x77 from the
    // collection. One element after two notices also shows that the first, without the value,
    // handed over nothing.
    EXPECT_EQ(scripts.outsideChoices, (std::vector<InstanceID>{0x0500000000000001ull}));
    EXPECT_FALSE(option.IsShown());
}

TEST_F(EntityPanels, theTargetItemCandidatesStepWithWrapAndTheActionFollowsThePlayersLock)
{
    // The lock is given its type before the player's property is set to 1 and 0 further down.
    Define({{gmTargetItemPanel::kActionLock, PropertyType::Enum}});
    WorldEntity* player = MakePlayer();
    gmTargetItemPanel panel(&root);
    scripts.candidates = {0x11, 0x12, 0x13};
    ECM_Game52::SendNotice_100004E6(kObject);
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.CurrentCandidate(), 0x11u);
    struct Step {
        int step;
        InstanceID expected;
    };
    // Starts at 0x11, the first of three. One step back wraps to 0x13 at the end, another gives
    // 0x12, then forward to 0x13, and the last step forward wraps to 0x11 again, so the steps
    // below run on from the first candidate.
    for (const Step s : {Step{-1, 0x13}, Step{-1, 0x12}, Step{1, 0x13}, Step{1, 0x11}}) {
        panel.Step(s.step);
        EXPECT_EQ(panel.CurrentCandidate(), s.expected) << s.step;
    }
    EXPECT_FALSE(panel.IsActionDisabled());
    // No notice goes to the panel here: changing the player's property is enough to disable the
    // action, and setting it back to 0 enables it again.
    gameuitest::GameUIEntityWorld::SetEnum(player, gmTargetItemPanel::kActionLock, 1);
    EXPECT_TRUE(panel.IsActionDisabled()) << "while 0x100003C8 is 1";
    gameuitest::GameUIEntityWorld::SetEnum(player, gmTargetItemPanel::kActionLock, 0);
    EXPECT_FALSE(panel.IsActionDisabled());
    panel.Act();
    // The pair is the current candidate first and the target named by the opening notice second.
    EXPECT_EQ(scripts.acted, (std::vector<std::pair<InstanceID, InstanceID>>{{0x11, kObject}}));
    EXPECT_TRUE(panel.IsActionDisabled()) << "a successful action disables it";
    scripts.candidates = {0x21};
    // This notice makes the open panel read the candidates again. The former 0x11 is not in the
    // new list, so the current one becomes 0x21, and with a single candidate there is nothing to
    // step to.
    ECM_Game52::SendNotice_1000028C(kObject);
    EXPECT_EQ(panel.CurrentCandidate(), 0x21u);
    EXPECT_EQ(panel.GetElement()->FindDescendant(gmTargetItemPanel::kNextButton)->GetState(), gmTargetItemPanel::kUnusable);
    scripts.candidates.clear();
    ECM_Game52::SendNotice_1000028C(kObject);
    // With no candidates the panel shows its note in place of an item, and the action has nothing
    // to act on.
    EXPECT_TRUE(Visible(panel.GetElement(), gmTargetItemPanel::kEmptyNote));
    EXPECT_TRUE(panel.IsActionDisabled());
}

// The details of a candidate: an array of entries, each a collection keyed by 0x10003CBF.
class DetailScripts final : public RecordingScripts {
public:
    bool CandidateDetails(InstanceID candidate, PropertyValue& out) override
    {
        // A candidate missing from the map gives false and leaves out untouched, which stands for
        // scripts that have no details. That differs from a candidate listed with no keys, which
        // would give true and an empty array.
        auto found = details.find(candidate);
        if (found == details.end()) return false;
        out = PropertyValue(kRows);
        for (const std::uint32_t key : found->second) {
            // One struct entry per key, with the key stored as a UInt32 member under kDetailKey.
            // For candidate 0x11 the array becomes two entries, holding 0x501 and 0x502 in that
            // order.
            PropertyValue entry(kEntry);
            PropertyPayload* members = entry.MakePayloadUnique();
            PropertyValue member(gmTargetItemPanel::kDetailKey);
            member.SetUInt(key);
            members->SetMember(gmTargetItemPanel::kDetailKey, member);
            out.Append(entry);
        }
        return true;
    }
    // Ids of the test's own for the array and its entries. The test has to define them as Array
    // and Struct before CandidateDetails builds values from them.
    static constexpr PropertyID kRows = 0x7E11, kEntry = 0x7E12;
    std::map<InstanceID, std::vector<std::uint32_t>> details;
};

// The row maker is handed over as a plain function pointer and cannot carry the fixture's world
// with it, so the world is reached through this global. It is set only while the details test
// runs.
uitest::UIWorld* g_detailWorld = nullptr;
UIElement* MakeTestDetailRow(std::uint32_t layoutKey, UIElementID row)
{
    // Rows are made for the details layout alone; another layout key, or a call with no world set,
    // gets null.
    if (g_detailWorld == nullptr || layoutKey != gmTargetItemPanel::kDetailLayout) return nullptr;
    return g_detailWorld->Build(uitest::MakeDesc(row, 14, 0, 0, 100, 12));
}

// The details list shows the current candidate's entries, one row each keyed by its entry's
// key, and is emptied for the next candidate and for none.
TEST_F(EntityPanels, theTargetItemDetailsListShowsTheCurrentCandidatesEntries)
{
    Define({{gmTargetItemPanel::kActionLock, PropertyType::Enum}, {DetailScripts::kRows, PropertyType::Array},
            {DetailScripts::kEntry, PropertyType::Struct}, {gmTargetItemPanel::kDetailKey, PropertyType::UInt32}});
    MakePlayer();
    // The candidates and details are set on this recorder, not on the fixture's scripts. It is
    // declared before the panel and so outlives it.
    DetailScripts detail;
    g_detailWorld = &world;
    gmTargetItemPanel::SetDetailRowMaker(&MakeTestDetailRow);
    detail.candidates = {0x11, 0x12, 0x13};
    // 0x13 is left out on purpose, to give a candidate for which the scripts have no details.
    detail.details = {{0x11, {0x501, 0x502}}, {0x12, {0x601}}};
    gmTargetItemPanel panel(&root);
    ECM_Game52::SendNotice_100004E6(kObject);
    ASSERT_TRUE(panel.IsShown());
    auto* list = dynamic_cast<UIElement_ListBox*>(panel.GetElement()->FindDescendant(gmTargetItemPanel::kDetails));
    ASSERT_NE(list, nullptr);
    // Reads the list back as one key per row, in row order. A row without the key yields 0 instead
    // of being skipped, so a row that lost its key still shows up in the comparison.
    auto keys = [list] {
        std::vector<std::uint32_t> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
            PropertyValue key;
            std::uint32_t word = 0;
            if (list->GetItem(i)->GetProperty(gmTargetItemPanel::kDetailKey, key)) key.GetUInt(word);
            out.push_back(word);
        }
        return out;
    };
    EXPECT_EQ(keys(), (std::vector<std::uint32_t>{0x501, 0x502}));
    // Moves from 0x11 to 0x12: the two old rows must be gone, not followed by the new one.
    panel.Step(1);
    EXPECT_EQ(keys(), (std::vector<std::uint32_t>{0x601}));
    panel.Step(1);
    EXPECT_TRUE(keys().empty()) << "the scripts give no details for it";
    detail.candidates.clear();
    ECM_Game52::SendNotice_1000028C(kObject);
    EXPECT_TRUE(keys().empty()) << "no candidate";
    // The maker is static and would stay set after this test, while the world it builds from
    // belongs to the fixture and goes away with it. Both are therefore cleared.
    gmTargetItemPanel::SetDetailRowMaker(nullptr);
    g_detailWorld = nullptr;
}

// Feeds the pair panel from two plain word lists. A test changes first, second or value, and the
// panel sees the change when it next asks.
class PairScripts final : public RecordingScripts {
public:
    bool PairOptions(InstanceID, bool, PropertyValue& out) override { return Fill(out, first); }
    bool PairChoices(InstanceID, PropertyValue& out) override { return Fill(out, second); }
    // Answers true even for the default 0, and the panel treats 0 as no value: submit A is used
    // with 5 but not with 0.
    bool PairValue(const PropertyCollection&, std::int32_t& v) override
    {
        v = value;
        return true;
    }
    void PairSubmit(const PropertyCollection&) override { ++submitted; }
    static constexpr PropertyID kArray = 0x7E01, kWord = 0x7E02;
    // Wraps each word in an array element. An empty list still gives true with an empty array, so
    // a panel without rows is told of no rows, not of a failed call.
    static bool Fill(PropertyValue& out, const std::vector<std::uint32_t>& words)
    {
        out = PropertyValue(kArray);
        for (const std::uint32_t w : words) {
            PropertyValue element(kWord);
            element.SetUInt(w);
            out.Append(element);
        }
        return true;
    }
    std::vector<std::uint32_t> first, second;
    std::int32_t value = 0;
    int submitted = 0;
};

TEST_F(EntityPanels, theItemPairPanelClosesWithoutRowsAndKeepsSubmitDisabledUntilBothListsHaveAChoice)
{
    Define({{PairScripts::kArray, PropertyType::Array}, {PairScripts::kWord, PropertyType::UInt32}});
    PairScripts pair;
    gmItemPairPanel panel(&root);
    // Both word lists are still empty, so the panel has nothing to pair and does not stay open.
    ECM_Game52::SendNotice_100004EA(kObject, 0, kInvalidEntityInstanceID);
    EXPECT_FALSE(panel.IsShown()) << "no rows: closed at once";
    pair.first = {0x61, 0x62};
    pair.second = {0x71};
    ECM_Game52::SendNotice_100004EA(kObject, 0x62, kInvalidEntityInstanceID);
    ASSERT_TRUE(panel.IsShown());
    EXPECT_EQ(panel.GetFirstChoice(), 0x62u) << "the preselection";
    EXPECT_TRUE(panel.IsSubmitDisabled());
    // The first argument names the list: false means the second one, as GetSecondChoice confirms
    // below. With 0x62 preselected in the first list, this completes the pair and enables submit.
    panel.Choose(false, 0x71);
    EXPECT_FALSE(panel.IsSubmitDisabled());
    EXPECT_FALSE(panel.UsesSubmitA()) << "the scripts give no value";
    pair.second = {0x71, 0x72};
    // A refresh names the object it is for. The one for kOther is not the panel's; the one for
    // kObject makes it read the lists again, so the second grows from one value to two.
    ECM_Game52::SendNotice_100004E7(kOther, nullptr);
    ECM_Game52::SendNotice_100004E7(kObject, nullptr);
    EXPECT_EQ(panel.GetSecondValues().size(), 2u);
    EXPECT_EQ(panel.GetFirstChoice(), 0x62u) << "a refresh keeps the choices";
    EXPECT_EQ(panel.GetSecondChoice(), 0x71u);
    panel.Submit();
    // One submit reaches the scripts once, and the panel then closes by itself.
    EXPECT_EQ(pair.submitted, 1);
    EXPECT_FALSE(panel.IsShown());
}

TEST_F(EntityPanels, theItemPairPanelWithASecondItemShowsOnlySubmitB)
{
    Define({{PairScripts::kArray, PropertyType::Array}, {PairScripts::kWord, PropertyType::UInt32}});
    PairScripts pair;
    pair.first = {0x61};
    pair.second = {0x71};
    pair.value = 5;
    gmItemPairPanel panel(&root);
    // The last argument names a second item. Although the scripts give the value 5, submit A is
    // not used and its button is hidden.
    ECM_Game52::SendNotice_100004EA(kObject, 0x61, kOther);
    panel.Choose(false, 0x71);
    EXPECT_FALSE(panel.UsesSubmitA());
    EXPECT_FALSE(Visible(panel.GetElement(), gmItemPairPanel::kSubmitA));
    // The same lists and value without a second item: now the value decides, and 5 brings submit A
    // into use.
    ECM_Game52::SendNotice_100004EA(kObject, 0x61, kInvalidEntityInstanceID);
    panel.Choose(false, 0x71);
    EXPECT_TRUE(panel.UsesSubmitA()) << "the scripts' value shows with submit A";
}

// Serves the pair panel's row maker as g_detailWorld serves the details one, and is set only
// during the test of the rows.
uitest::UIWorld* g_pairWorld = nullptr;
UIElement* MakeTestPairRow(std::uint32_t layoutKey, UIElementID id)
{
    if (g_pairWorld == nullptr) return nullptr;
    // Only the second list's row in the row layout is built as a TaskRow; the other rows are plain
    // elements of class 14. Without this the cast to TaskRow in the test would find nothing.
    const bool choice = layoutKey == gmItemPairPanel::kRowLayout && id == gmItemPairPanel::kSecondRow;
    return g_pairWorld->Build(uitest::MakeDesc(id, choice ? TaskRow::kClassId : 14, 0, 0, 100, 12));
}

// An option row is known by its option's key; a choice row is the first item's task row and
// shows its choice.
TEST_F(EntityPanels, theItemPairPanelsRowsCarryTheirOptionsKeyAndTheirChoice)
{
    Define({{PairScripts::kArray, PropertyType::Array}, {PairScripts::kWord, PropertyType::UInt32},
            {gmItemPairPanel::kFirstKey, PropertyType::UInt32}});
    // Replaces the fixture's entry, so this panel has the two lists and no submit buttons. It must
    // happen before the panel is made.
    root.windows[gmItemPairPanel::kLayoutKey] = {
        gmItemPairPanel::kPanel, {{gmItemPairPanel::kFirstList, 7}, {gmItemPairPanel::kSecondList, 7}}};
    g_pairWorld = &world;
    gmItemPairPanel::SetRowMaker(&MakeTestPairRow);
    PairScripts pair;
    pair.first = {0x61, 0x62};
    pair.second = {0x71};
    gmItemPairPanel panel(&root);
    ECM_Game52::SendNotice_100004EA(kObject, 0, kInvalidEntityInstanceID);
    ASSERT_TRUE(panel.IsShown());
    auto* first = dynamic_cast<UIElement_ListBox*>(panel.GetElement()->FindDescendant(gmItemPairPanel::kFirstList));
    auto* second = dynamic_cast<UIElement_ListBox*>(panel.GetElement()->FindDescendant(gmItemPairPanel::kSecondList));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->GetItemCount(), 2);
    PropertyValue keyed;
    std::uint32_t key = 0;
    // Index 1 is the second option, so its row must carry 0x62: the rows follow the order of the
    // scripts' list, and each is keyed by its own option.
    EXPECT_TRUE(first->GetItem(1)->GetProperty(gmItemPairPanel::kFirstKey, keyed) && keyed.GetUInt(key));
    EXPECT_EQ(key, 0x62u);
    TaskRow* row = nullptr;
    // Takes the first TaskRow it meets, wherever it stands, so the test does not depend on the
    // second list's first row being the choice row.
    for (std::int32_t i = 0; i < second->GetItemCount() && row == nullptr; ++i)
        row = dynamic_cast<TaskRow*>(second->GetItem(i));
    ASSERT_NE(row, nullptr);
    // The row belongs to the first item, the one named by the opening notice, and is not a
    // placeholder because it shows the choice 0x71.
    EXPECT_EQ(row->GetOwner(), kObject);
    EXPECT_FALSE(row->IsPlaceholder());
    // Cleared for the same reason as the detail row maker: the static pointer would outlast the
    // world it builds from.
    gmItemPairPanel::SetRowMaker(nullptr);
    g_pairWorld = nullptr;
}

TEST_F(EntityPanels, theItemListRebuildsFromTheWatchedEntitysArrayAndStopsWatchingWhenHidden)
{
    using L = gmEntityItemListHandler;
    Define({{L::kItems, PropertyType::Array}, {0x7E10, PropertyType::Struct}, {L::kItemData, PropertyType::UInt32},
            {L::kItemQuantity, PropertyType::Int}});
    WorldEntity* player = MakePlayer();
    WorldEntity* seller = entities.Make(kObject);
    L list(&root);
    // The entity's id travels as two 32-bit words, the low one first. These two make
    // 0x0300000000000005, which no entity here has; the next call splits kObject the same way.
    ECM_Game73::SendNoticeToSource_100004DB(AsNoticeEntity(player), 0x5, 0x03000000);
    EXPECT_FALSE(list.IsShown()) << "not a live entity";
    ECM_Game73::SendNoticeToSource_100004DB(AsNoticeEntity(player), static_cast<std::uint32_t>(kObject),
                                            static_cast<std::uint32_t>(kObject >> 32));
    ASSERT_TRUE(list.IsShown());
    PropertyValue items(L::kItems);
    // Builds two entries with the same data: the first has a quantity of 4, the second has no
    // quantity member at all and must be listed with 0.
    for (const bool typed : {true, false}) {
        PropertyValue bag(0x7E10);
        PropertyValue data(L::kItemData), quantity(typed ? L::kItemQuantity : L::kItemData);
        data.SetUInt(0x70000301);
        bag.MakePayloadUnique()->SetMember(L::kItemData, data);
        if (typed) {
            quantity.SetInt(4);
            bag.MakePayloadUnique()->SetMember(L::kItemQuantity, quantity);
        }
        items.Append(bag);
    }
    // Setting the array on the watched entity is what rebuilds the list; no further notice names
    // the seller.
    EntityProperties::Set(seller, items);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    EXPECT_EQ(list.GetEntries()[0].quantity, 4);
    EXPECT_EQ(list.GetEntries()[1].quantity, 0) << "no quantity of type 15";
    EXPECT_TRUE(list.IsUseDisabled()) << "nothing selected after a rebuild";
    // Selects by position in the entries, not by the item's data, and a selection is what enables
    // the use button.
    list.Select(0);
    EXPECT_FALSE(list.IsUseDisabled());
    list.SetState(false);
    EXPECT_EQ(list.GetWatched(), kInvalidEntityInstanceID);
    // The seller's array is now empty. Had the list still been watching, it would have been
    // rebuilt with no entries; it keeps the two it had.
    EntityProperties::Set(seller, PropertyValue(L::kItems));
    EXPECT_EQ(list.GetEntries().size(), 2u) << "a hidden list no longer follows the entity";
}

// Each listed item is a slot made from the list's entry template, bound to the item's DataID and
// quantity, and carrying the scripts' answer about the item when they give one.
TEST_F(EntityPanels, theItemListsSlotsKeepTheScriptsAnswerAboutTheirItem)
{
    using L = gmEntityItemListHandler;
    constexpr DID kSlotLayout = 0x21000F01;
    constexpr UIElementID kSlot = 0x7E21;
    constexpr std::uint32_t kAnswered = 0x70000301, kSilent = 0x70000302;
    Define({{L::kItems, PropertyType::Array},
            {0x7E10, PropertyType::Struct},
            {L::kItemData, PropertyType::UInt32},
            {L::kItemQuantity, PropertyType::Int},
            {listprop::kTemplates, PropertyType::Array},
            {listprop::kTemplateLayout, PropertyType::UInt32},
            {listprop::kTemplateId, PropertyType::Enum},
            {0x7E11, PropertyType::Struct},
            {0x7E12, PropertyType::Int}});
    uitest::LayoutTable layouts;
    layouts.Add(kSlotLayout)->AddElement(uitest::MakeDesc(kSlot, ItemSlotElement::kClassId, 0, 0, 32, 32));
    // An entry template is a struct of two members, the layout to load and the id of the element
    // to take from it. Here they lead to the ItemSlotElement registered just above.
    PropertyValue layoutId(listprop::kTemplateLayout), slotId(listprop::kTemplateId), entry(0x7E11);
    layoutId.SetUInt(kSlotLayout);
    slotId.SetEnum(kSlot);
    entry.MakePayloadUnique()->SetMember(listprop::kTemplateLayout, layoutId);
    entry.MakePayloadUnique()->SetMember(listprop::kTemplateId, slotId);
    PropertyValue templates(listprop::kTemplates);
    templates.Append(entry);
    // Added to the fixture's window next to the use button. The list gets its templates as a
    // property of its description, so this has to precede the making of the handler.
    root.windows[L::kLayoutKey].children.push_back({L::kItemList, 10, {templates}});
    PropertyValue answer(0x7E12);
    answer.SetInt(41);
    // The answer is stored under the item's data value. There is none for kSilent, which plays an
    // item the scripts have nothing to say about.
    scripts.extras[kAnswered] = answer;

    WorldEntity* player = MakePlayer();
    WorldEntity* seller = entities.Make(kObject);
    L list(&root);
    ECM_Game73::SendNoticeToSource_100004DB(AsNoticeEntity(player), static_cast<std::uint32_t>(kObject),
                                            static_cast<std::uint32_t>(kObject >> 32));
    PropertyValue items(L::kItems);
    // The order matters: the entries keep the array's order, so entry 0 is the answered item and
    // entry 1 the silent one.
    for (const std::uint32_t item : {kAnswered, kSilent}) {
        PropertyValue bag(0x7E10), data(L::kItemData), quantity(L::kItemQuantity);
        data.SetUInt(item);
        quantity.SetInt(3);
        bag.MakePayloadUnique()->SetMember(L::kItemData, data);
        bag.MakePayloadUnique()->SetMember(L::kItemQuantity, quantity);
        items.Append(bag);
    }
    EntityProperties::Set(seller, items);
    ASSERT_EQ(list.GetEntries().size(), 2u);
    auto* answered = dynamic_cast<ItemSlotElement*>(list.GetEntries()[0].slot);
    auto* silent = dynamic_cast<ItemSlotElement*>(list.GetEntries()[1].slot);
    ASSERT_NE(answered, nullptr) << "the slot comes from the list's entry template";
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(answered->GetDataId(), kAnswered);
    EXPECT_EQ(answered->GetQuantity(), 3);
    std::int32_t kept = 0;
    EXPECT_TRUE(answered->GetExtraValue().GetInt(kept));
    EXPECT_EQ(kept, 41);
    // The result of GetInt is what counts here, as kept still holds the 41 read from the other
    // slot.
    EXPECT_FALSE(silent->GetExtraValue().GetInt(kept)) << "no answer, nothing stored";
}

TEST_F(EntityPanels, anItemListMadeBeforeThePlayerHearsThePlayersNoticeOnceTheLoginFinished)
{
    using L = gmEntityItemListHandler;
    entities.Make(kObject);
    // Made before MakePlayer on purpose: the list finds no player to bind to, and so cannot hear
    // notices that have the player as their source.
    L list(&root);
    WorldEntity* player = MakePlayer();
    // Sends the identical notice both times, so the finished login between the two calls is the
    // only thing that can change the outcome.
    const auto name = [&] {
        ECM_Game73::SendNoticeToSource_100004DB(AsNoticeEntity(player), static_cast<std::uint32_t>(kObject),
                                                static_cast<std::uint32_t>(kObject >> 32));
    };
    name();
    EXPECT_FALSE(list.IsShown()) << "bound to no player yet";
    ECM_Session::SendNotice_LoginFinished();
    name();
    EXPECT_TRUE(list.IsShown());
    EXPECT_EQ(list.GetWatched(), kObject);
}

} // namespace scriptpanel_test
