/*
 * Drives a queue element built from a layout whose properties name its parts, and checks what its
 * slots, summary and details show as entries come and go. The tests act by direct calls, by
 * setting the player's state and chosen id, and by notices sent from the player or from another
 * entity. The element gets its answers from fake services whose fields the test sets, so a change
 * there shows only at the element's next refresh. The player enters before each element is made.
 * The final test uses no element and checks the program's own detail label service against a
 * script recorder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "../entity/EntityUITestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/blocks/controls/notices/QueuedEntryElement.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "support/script/ScriptStubProbe.h"

namespace queued_entry_test {

using namespace entityuitest;
using Q = QueuedEntryElement;

constexpr InstanceID kPlayerId = 0x02000000000000E1ull;
constexpr InstanceID kOtherA = 0x02000000000000E2ull, kOtherB = 0x02000000000000E3ull;
constexpr DID kSound = 0x0A000E40;
// The id under which each single element id is wrapped when it is put into one of the slot lists.
constexpr PropertyID kSlotItem = 0x7E70;
constexpr UIElementID kText = 0xE51, kLabel = 0xE52, kIcon = 0xE53;
constexpr UIElementID kSlot0 = 0xE54, kSlot1 = 0xE55, kSlot2 = 0xE56, kDetail0 = 0xE57, kDetail1 = 0xE58;

// Scripts that answer as the test sets them, and a game clock the test moves.
class FakeQueueServices final : public QueuedEntryServices {
public:
    // Installed for as long as the object lives and replaced by null afterwards, so two of these
    // must not overlap.
    FakeQueueServices() { SetQueuedEntryServices(this); }
    ~FakeQueueServices() override { SetQueuedEntryServices(nullptr); }
    bool QueueApplies(WorldEntity*) override { return applies; }
    // Keeps the ids and the count it was asked with. The text and the icon are written whatever
    // summaryAnswers says, so a caller has to go by the returned value.
    bool Summarize(const std::vector<DID>& ids, std::uint32_t count, StringInfo& text, DID& icon) override
    {
        summarized = ids;
        summaryCount = count;
        text = EntityText(u"summary");
        icon = 0x06000E40;
        return summaryAnswers;
    }
    bool DetailLabel(DID, StringInfo& text) override
    {
        text = EntityText(u"details");
        return true;
    }
    // One id by default, against two detail slots in the layout, so that a test can see the unused
    // slot stay hidden.
    bool DetailIds(DID, std::vector<DID>& ids) override
    {
        ids = details;
        return true;
    }
    // Time stands still unless a test changes now, which makes the end of the details display
    // exact.
    double GameSeconds() override { return now; }

    bool applies = true;
    bool summaryAnswers = true;
    std::vector<DID> summarized;
    std::uint32_t summaryCount = 0;
    std::vector<DID> details = {0x0C000001};
    double now = 100.0;
};

// The services and the sound sink are members, so they are installed before SetUp runs and stay
// until after TearDown.
class QueuedEntries : public EntityUIWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the definitions below are added to the world it
        // prepares.
        EntityUIWorld::SetUp();
        DefineProperty(Q::kChildren, PropertyType::Struct);
        for (PropertyID id : {Q::kTextChild, Q::kDetailLabel, Q::kIcon, Q::kSummaryCount, Q::kPlayerState, kSlotItem})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(Q::kSlots, PropertyType::Array);
        DefineProperty(Q::kDetailSlots, PropertyType::Array);
        DefineProperty(Q::kSlotDataId, PropertyType::UInt32);
        DefineProperty(Q::kChosenId, PropertyType::UInt32);
        // The sound list is a global table that outlives the test, which is why TearDown clears
        // it, before the base tears down the world.
        GetKeyedDataIdListTable().Insert(Q::kSoundKey, {kSound});
    }
    void TearDown() override
    {
        GetKeyedDataIdListTable().Clear();
        EntityUIWorld::TearDown();
    }
    // Builds an array property whose items are enum values, each holding the id of one child
    // element. The order given is the order of the slots.
    static PropertyValue Ids(PropertyID id, std::initializer_list<UIElementID> ids)
    {
        PropertyValue list(id);
        for (UIElementID each : ids) {
            PropertyValue item(kSlotItem);
            item.SetEnum(each);
            list.Append(item);
        }
        return list;
    }
    static PropertyValue Named(PropertyID id, std::uint32_t value)
    {
        PropertyValue member(id);
        member.SetEnum(value);
        return member;
    }
    // Builds the element as a layout would: the child descriptions first, then a struct property
    // that tells the element which child id plays which part. An id named in the struct must match
    // one of the children added here.
    Q* Make()
    {
        ElementDesc desc = Desc(0xE50, Q::kClassId, 300, 60);
        desc.AddChild(Desc(kText, 16, 100, 20));
        desc.AddChild(Desc(kLabel, 16, 100, 20));
        desc.AddChild(Desc(kIcon, 14, 20, 20));
        for (UIElementID slot : {kSlot0, kSlot1, kSlot2, kDetail0, kDetail1}) {
            ElementDesc each = Desc(slot, Q::kSlotClass, 20, 20);
            // The slots need the own-entry state in their description to be able to enter it when
            // they show the player's entry.
            uitest::AddStates(each, {Q::kOwnEntryState});
            desc.AddChild(each);
        }
        PropertyValue children(Q::kChildren);
        PropertyPayload* members = children.MakePayloadUnique();
        members->SetMember(Q::kTextChild, Named(Q::kTextChild, kText));
        members->SetMember(Q::kDetailLabel, Named(Q::kDetailLabel, kLabel));
        members->SetMember(Q::kIcon, Named(Q::kIcon, kIcon));
        // Zero on purpose: the element must read it as one, which the first test checks.
        members->SetMember(Q::kSummaryCount, Named(Q::kSummaryCount, 0));
        members->SetMember(Q::kSlots, Ids(Q::kSlots, {kSlot0, kSlot1, kSlot2}));
        members->SetMember(Q::kDetailSlots, Ids(Q::kDetailSlots, {kDetail0, kDetail1}));
        desc.properties.Insert(Q::kChildren, children);
        return Build<Q>(desc, ui->World().Root());
    }
    // Returns InvalidDID when the slot has no data id, so an unfilled slot can be compared like
    // any other.
    static DID SlotData(UIElement* slot)
    {
        DataID id;
        return slot->GetDataIDProperty(Q::kSlotDataId, id) ? id.did : InvalidDID;
    }
    static void SetState(WorldEntity* player, std::uint32_t state)
    {
        // A fatal failure here ends only this helper; the calling test goes on to its own checks.
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, Q::kPlayerState, state));
    }

    FakeQueueServices services;
    gameuitest::RecordingSoundSink sounds;
};

TEST_F(QueuedEntries, theLayoutsChildrenBindHiddenAndASummaryCountOfZeroIsOne)
{
    PlayerEnters(kPlayerId);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    EXPECT_FALSE(queue->IsVisible());
    ASSERT_EQ(queue->GetSlots().size(), 3u);
    ASSERT_EQ(queue->GetDetailSlots().size(), 2u);
    EXPECT_NE(queue->GetText(), nullptr);
    EXPECT_NE(queue->GetDetailLabel(), nullptr);
    EXPECT_NE(queue->GetIcon(), nullptr);
    EXPECT_EQ(queue->GetSummaryCount(), 1u);
    for (UIElement* slot : queue->GetSlots())
        EXPECT_FALSE(slot->IsVisible());
}

// Three adds: rising sounds and the current index on the last; the player's own entry is marked;
// invalid ids are dropped.
TEST_F(QueuedEntries, eachAddPlaysARisingSoundAndFillsTheSlotsMarkingThePlayersOwn)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    // State 2 is one of the two in which the queue is shown, and it is set before the adds so that
    // each of them refreshes the slots.
    SetState(player, 2);
    queue->OnEntryAdded(kOtherA, 0x0C000011);
    queue->OnEntryAdded(kPlayerId, 0x0C000012);
    queue->OnEntryAdded(kOtherB, 0x0C000013);
    // An add is dropped when either half is invalid, the entity id here or the data id in the next
    // call. The count of three sounds shows that dropped adds are silent too.
    queue->OnEntryAdded(kInvalidEntityInstanceID, 0x0C000014);
    queue->OnEntryAdded(kOtherB, InvalidDID);
    ASSERT_EQ(queue->GetEntries().size(), 3u);
    EXPECT_EQ(queue->GetCurrentIndex(), 2u);
    ASSERT_EQ(sounds.requests.size(), 3u);
    // The volume is 1 plus 0.1 for each entry already in the queue, so the third add plays at 1.2.
    const float volumes[] = {1.0f, 1.1f, 1.2f};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sounds.requests[i].sound, kSound);
        EXPECT_FLOAT_EQ(sounds.requests[i].volume, volumes[i]) << i;
    }
    // Each add showed from its own index on, so every slot holds its entry.
    EXPECT_EQ(SlotData(queue->GetSlots()[0]), 0x0C000011u);
    EXPECT_EQ(SlotData(queue->GetSlots()[1]), 0x0C000012u);
    EXPECT_EQ(SlotData(queue->GetSlots()[2]), 0x0C000013u);
    EXPECT_EQ(queue->GetSlots()[1]->GetState(), Q::kOwnEntryState);
    EXPECT_EQ(queue->GetSlots()[2]->GetState(), 0u);
    EXPECT_TRUE(queue->IsVisible()) << "shown in state 2";
    // The summary is asked for the whole queue in the order of the adds, not just for the newest
    // entry.
    EXPECT_EQ(services.summarized, (std::vector<DID>{0x0C000011, 0x0C000012, 0x0C000013}));
    EXPECT_EQ(Shown(queue->GetText()), u"summary");
}

TEST_F(QueuedEntries, removingMovesTheCurrentIndexAndOneEntryClearsTheSummary)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    SetState(player, 7);
    queue->OnEntryAdded(kOtherA, 0x0C000011);
    queue->OnEntryAdded(kOtherB, 0x0C000012);
    queue->OnEntryAdded(kPlayerId, 0x0C000013);
    EXPECT_EQ(Shown(queue->GetText()), u"summary");
    // The removed entry is the last one and the current index 2 points at it, so the index has to
    // step back to 1.
    queue->OnEntryRemoved(kPlayerId);
    EXPECT_EQ(queue->GetCurrentIndex(), 1u) << "the last of three removed";
    queue->OnEntryRemoved(0x0200000000000999ull);
    EXPECT_EQ(queue->GetEntries().size(), 2u) << "an unknown id removes nothing";
    // Removes the entry in front of the current one. The index drops from 1 to 0 and so still
    // points at kOtherB.
    queue->OnEntryRemoved(kOtherA);
    EXPECT_EQ(queue->GetCurrentIndex(), 0u);
    ASSERT_EQ(queue->GetEntries().size(), 1u);
    EXPECT_EQ(Shown(queue->GetText()), u"") << "one entry clears the summary";
    queue->OnEntryRemoved(kOtherB);
    // With the queue empty the index stays at 0 and does not go below it.
    EXPECT_EQ(queue->GetCurrentIndex(), 0u);
}

// Only states 2 and 7 show the queue; leaving them clears it. A script that says the queue does
// not apply refreshes nothing.
TEST_F(QueuedEntries, leavingTheShownStatesClearsTheQueueAndAScriptSayingNoRefreshesNothing)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    SetState(player, 2);
    queue->OnEntryAdded(kOtherA, 0x0C000011);
    EXPECT_TRUE(queue->IsVisible());
    SetState(player, 7);
    EXPECT_EQ(queue->GetEntries().size(), 1u) << "2 to 7 stays in the shown states";
    SetState(player, 3);
    EXPECT_TRUE(queue->GetEntries().empty());
    EXPECT_FALSE(queue->IsVisible());
    // The state returns to a shown one, but the services now say that the queue does not apply, so
    // the refresh stops before it shows anything and reports false.
    services.applies = false;
    SetState(player, 2);
    EXPECT_FALSE(queue->IsVisible()) << "nothing is refreshed";
    EXPECT_FALSE(queue->Refresh());
}

// Outside the shown states a chosen DataID shows its details for 7 s of game time.
TEST_F(QueuedEntries, theChosenDetailsShowForSevenSecondsOutsideTheShownStates)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    // State 1 is outside 2 and 7, so what makes the element visible below is the chosen id alone.
    SetState(player, 1);
    // The word setter writes the unsigned DataID as it is.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, Q::kChosenId, 0x0C000021));
    EXPECT_TRUE(queue->IsVisible());
    // The element asks for updates while the details are up, because the end of the display is
    // noticed only in an update.
    EXPECT_TRUE(queue->IsServiced());
    EXPECT_TRUE(queue->GetDetailLabel()->IsVisible());
    EXPECT_EQ(Shown(queue->GetDetailLabel()), u"details");
    EXPECT_TRUE(queue->GetDetailSlots()[0]->IsVisible());
    EXPECT_EQ(SlotData(queue->GetDetailSlots()[0]), 0x0C000001u);
    EXPECT_FALSE(queue->GetDetailSlots()[1]->IsVisible());
    // The details began at 100, so 106.9 is 6.9 seconds in and they stay. At 107.0 exactly seven
    // seconds have passed, which is already the end.
    services.now = 106.9;
    queue->OnUpdateRequest(Q::kServiceKind, 0);
    EXPECT_TRUE(queue->IsVisible());
    services.now = 107.0;
    // The test makes the update call itself. Once the time is up the element hides and gives up
    // its updates as well.
    queue->OnUpdateRequest(Q::kServiceKind, 0);
    EXPECT_FALSE(queue->IsVisible());
    EXPECT_FALSE(queue->GetDetailLabel()->IsVisible());
    EXPECT_FALSE(queue->IsServiced());
}

// The player's own queue notices drive the queue; the same notices from another entity do not.
TEST_F(QueuedEntries, thePlayersQueueNoticesAddRemoveAndResetTheEntries)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    WorldEntity* other = entities->Make(kOtherA);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    SetState(player, 2);
    ECM_Game33::SendNoticeToSource_1000020A(AsNoticeEntity(player), kOtherA, 0x0C000011);
    ECM_Game33::SendNoticeToSource_1000020A(AsNoticeEntity(player), kOtherB, 0x0C000012);
    // The same notice with another source: the entry would be valid, so only the sender can be the
    // reason it is not added.
    ECM_Game33::SendNoticeToSource_1000020A(AsNoticeEntity(other), kOtherB, 0x0C000013);
    ASSERT_EQ(queue->GetEntries().size(), 2u) << "another entity's add is not the player's queue";
    EXPECT_EQ(SlotData(queue->GetSlots()[1]), 0x0C000012u);
    // The removal names an entity id and no position. The entry left is the second one, which the
    // id check confirms.
    ECM_Game33::SendNoticeToSource_1000011E(AsNoticeEntity(player), kOtherA);
    ASSERT_EQ(queue->GetEntries().size(), 1u);
    EXPECT_EQ(queue->GetEntries()[0].id, kOtherB);
    ECM_Game33::SendNoticeToSource_10000168(AsNoticeEntity(player), nullptr);
    EXPECT_TRUE(queue->GetEntries().empty());
    EXPECT_EQ(queue->GetCurrentIndex(), 0u);
}

// The player's query of the listed entries as the test sets it.
class QueuedEntryQuery final : public ScriptQueryServices {
public:
    QueuedEntryQuery() { SetScriptQueryServices(this); }
    ~QueuedEntryQuery() override { SetScriptQueryServices(nullptr); }
    // Copies result on every call, so a test can edit it between two notices. It answers true even
    // for a result without an owner, which the element has to recognise by itself.
    bool QueryEntries(WorldEntity*, ScriptQueryResult& out) override
    {
        out = result;
        return true;
    }
    ScriptQueryResult result;
};

// The slots shown follow the player's query: one per entry from the first, asked again on each
// of the player's record notices and its list notice; another entity's notices ask nothing.
TEST_F(QueuedEntries, thePlayersRecordNoticesShowOneSlotPerQueriedEntry)
{
    QueuedEntryQuery query;
    query.result.owner = kOtherA;
    query.result.AddEntry(kOtherA, NamedLocation());
    query.result.AddEntry(kOtherB, NamedLocation());
    WorldEntity* player = PlayerEnters(kPlayerId);
    WorldEntity* other = entities->Make(kOtherA);
    Q* queue = Make();
    ASSERT_NE(queue, nullptr);
    // Reads the visibility of all slots in order, so one comparison covers both how many are shown
    // and that they start from the first.
    const auto shown = [&] {
        std::vector<bool> visible;
        for (UIElement* slot : queue->GetSlots())
            visible.push_back(slot->IsVisible());
        return visible;
    };
    // The query would already give two entries, so three hidden slots prove that the other
    // entity's notice did not lead to a query.
    ECM_Game03::SendNoticeToSource_1000005A(AsNoticeEntity(other), kOtherA);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    ECM_Game03::SendNoticeToSource_1000005A(AsNoticeEntity(player), kOtherA);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    // Brings the result to four entries against three slots. The fourth has no slot and must be
    // passed over.
    query.result.AddEntry(kPlayerId, NamedLocation());
    query.result.AddEntry(0x02000000000000E4ull, NamedLocation());
    ECM_Game12::SendNoticeToSource_100001B3(AsNoticeEntity(player), nullptr);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true})) << "entries beyond the slots are left";
    // The four entries remain in the result and only the owner is taken away, so the missing owner
    // alone has to hide the slots.
    query.result.owner = kInvalidEntityInstanceID;
    ECM_Game03::SendNoticeToSource_10000072(AsNoticeEntity(player), nullptr);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false})) << "no owner, no result";
    query.result.owner = kOtherA;
    ECM_Game03::SendNoticeToSource_10000212(AsNoticeEntity(player), kOtherA, nullptr);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

// The program's detail label is the text script 0x01040001 gives for the chosen DataID; a run
// that answers false or does not finish leaves the label without one.
class QueuedEntryScripts : public engine_values_test::EngineValueGraphFixture {
protected:
    ScriptCallRecorder recorder;
};

TEST_F(QueuedEntryScripts, theDetailLabelIsTheTextTheLabelScriptGivesForTheDataId)
{
    recorder.variableSlots = 1;
    StringInfo given;
    given.SetLiteral(RefWString(u"Second in line"), false);
    const ScriptHandle answer = ReferenceTable::Instance().Add(InterpCreateObject(199, &given));
    // Plays the part of the script: it writes the handle of the prepared text into the first
    // variable, from where the service must read it after the run.
    recorder.editVariables = [answer](InterpValue* variables) { variables[0] = InterpValue::MakeHandle(answer); };
    // The script's return value is its yes or no, apart from the text it hands back through the
    // variable.
    recorder.results = {InterpValue::MakeInt(1)};
    QueuedEntryServices& services = GetQueuedEntryServices();
    StringInfo label;
    ASSERT_TRUE(services.DetailLabel(0x07000123, label));
    EXPECT_EQ(recorder.calledId, 0x01040001u);
    // Slots: the text variable, its reference (two slots), the DataID.
    ASSERT_EQ(recorder.pushed.size(), 4u);
    // The data id is the last of the four slots pushed, after the text variable and the two slots
    // of its reference.
    EXPECT_EQ(recorder.pushed[3].value, 0x07000123u);
    RefWString text;
    label.GetLiteralText(text, false);
    EXPECT_EQ(std::u16string(text.GetView()), u"Second in line");

    // The text is still written into the variable, but the script now answers 0, and the service
    // must report false all the same.
    recorder.results = {InterpValue::MakeInt(0)};
    EXPECT_FALSE(services.DetailLabel(0x07000123, label));
    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(services.DetailLabel(0x07000123, label));
}

} // namespace queued_entry_test
