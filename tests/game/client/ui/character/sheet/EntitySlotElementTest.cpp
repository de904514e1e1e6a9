/*
 * Drives a slot element through scripted services and two recorded views, and checks which entity
 * it tracks, which view it shows and which events it hears. The fixture builds the slot from a
 * layout description; Configure gives it a slot index, the services answer with the entity in that
 * slot, and the element passes the outcome on to its children. Tests steer it with entity
 * properties, notices and the double's public fields, then read the recorded views, the fired
 * events and the subscription counts. The double installs itself when constructed, so a test that
 * swaps the services has to put it back.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CharacterUITestWorld.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/character/sheet/slots/EntitySlotElement.h"
#include "game/client/ui/entities/panel/EntityTimerElement.h"
#include "game/client/ui/entities/tasks/TaskSummaryElement.h"
#include "game/client/ui/character/sheet/slots/EntitySlotServices.h"
#include "game/client/ui/blocks/base/GameUIModuleValues.h"

namespace entity_slot_element_test {

using namespace characteruitest;
using ESE = EntitySlotElement;
using Event = EntitySlotServices::Event;

// Both ids have a non-zero upper half, so a notice that carries an id as two 32-bit numbers is
// checked with both halves in use.
constexpr InstanceID kPet = 0x0200000000000093ull, kOtherPet = 0x0200000000000094ull;
constexpr UIElementID kEmptyId = 0xB71, kOccupiedId = 0xB72;
constexpr PropertyID kPetValue = 0x7C30;
constexpr std::uint32_t kSlotTable = 0x25000074;

// Stands in for the empty and the occupied view. Its numbers start at -5, which no test uses as a
// slot or a value, so a field that still holds -5 shows that the call never came.
class RecordedView final : public EntitySlotStateView {
public:
    void Reset() override { calls.push_back("reset"); }
    void ShowSlot(std::int32_t slot, InstanceID entity) override
    {
        calls.push_back("show");
        shownSlot = slot, shownEntity = entity;
    }
    void Update(bool flag, const PropertyValue& value) override
    {
        calls.push_back("update");
        updatedFlag = flag;
        // Only the number is kept. The value belongs to kPetValue, which the fixture defines as an
        // Int property.
        value.GetInt(updatedValue);
    }
    void SetSlotIndex(std::int32_t slot) override { slotIndex = slot; }
    std::vector<const char*> calls;
    std::int32_t shownSlot = -5, slotIndex = -5, updatedValue = -5;
    InstanceID shownEntity = 0;
    bool updatedFlag = false;
};

// Answers from public fields and counts what the slot does. With gameEvents or gameViews set, the
// base class's own code runs as well or instead, so a test can go through real notices or real
// child elements while the rest stays scripted.
class FakeSlotSystem final : public EntitySlotServices {
public:
    FakeSlotSystem() { SetEntitySlotServices(this); }
    ~FakeSlotSystem() override { SetEntitySlotServices(nullptr); }
    bool IsSlotDataReady() override { return ready; }
    // A slot that is not in the map counts as free and gives the invalid id. The entity passed in
    // is ignored, so the answer depends on the slot alone.
    InstanceID EntityInSlot(const WorldEntity*, std::int32_t slot) override
    {
        const auto it = slots.find(slot);
        return it != slots.end() ? it->second : kInvalidEntityInstanceID;
    }
    // The id is ignored: whichever entity is asked for, the answer is the current value field. A
    // test therefore changes the field first and raises the event afterwards.
    bool EntityValue(InstanceID, PropertyValue& out) override
    {
        if (!hasValue) return false;
        out = PropertyValue(kPetValue);
        return out.SetInt(value);
    }
    // With gameEvents the game's own subscriptions are made as well.
    void Subscribe(EntitySlotElement* element, Event event) override
    {
        // Subscribing adds one and unsubscribing takes one away, so 0 means balanced and 2 would
        // show a second subscription without a release between them.
        ++subscribed[event];
        if (gameEvents) EntitySlotServices::Subscribe(element, event);
    }
    void Unsubscribe(EntitySlotElement* element, Event event) override
    {
        --subscribed[event];
        if (gameEvents) EntitySlotServices::Unsubscribe(element, event);
    }
    // Takes the slot and the kind out of the event's properties and keeps them as one pair, so a
    // test can compare both at once, for example with {1, 2}.
    void FireSlotEvent(const PropertyCollection& event) override
    {
        std::int32_t slot = -1;
        std::uint32_t kind = 0;
        event.GetInt(ESE::kSlotIndex, slot);
        event.GetEnum(ESE::kSlotEventKind, kind);
        fired.push_back({slot, kind});
    }
    // Picks the recorder by element id, so the layout must give its two view children kEmptyId and
    // kOccupiedId. Other children get null, which marks them as not being views.
    EntitySlotStateView* ViewOf(UIElement* child) override
    {
        if (gameViews) return EntitySlotServices::ViewOf(child);
        if (child->GetElementID() == kEmptyId) return &empty;
        if (child->GetElementID() == kOccupiedId) return &occupied;
        return nullptr;
    }
    bool ready = true, hasValue = true, gameViews = false, gameEvents = false;
    std::int32_t value = 42;
    std::map<std::int32_t, InstanceID> slots;
    // Indexing a missing event creates it with 0, so a test may read the count of an event that
    // was never subscribed.
    std::map<Event, int> subscribed;
    std::vector<std::pair<std::int32_t, std::uint32_t>> fired;
    RecordedView empty, occupied;
};

// Starts each test with the player in the world and kPet in slot 0. A test that wants another
// occupant, or none, changes system.slots before it calls Configure.
class EntitySlots : public CharacterUIWorld {
protected:
    void SetUp() override
    {
        CharacterUIWorld::SetUp();
        // The portrait and state tables are shared through the module and not held by a slot, so
        // entries left by an earlier test would still be found. They are emptied here and again in
        // TearDown.
        ResetGameUIModuleValues();
        DefineProperty(ESE::kSlotIndex, PropertyType::Int);
        for (PropertyID id : {ESE::kSlotEventKind, ESE::kEmptyViewId, ESE::kOccupiedViewId, ESE::kPortraitKind,
                              ESE::kStateKey, ESE::kEntityKind})
            DefineProperty(id, PropertyType::Enum);
        for (PropertyID id : {ESE::kPortraitImage, ESE::kStateValue}) DefineProperty(id, PropertyType::UInt32);
        DefineProperty(ESE::kPortraitList, PropertyType::Array);
        DefineProperty(ESE::kStateList, PropertyType::Array);
        DefineProperty(kEntryRecord, PropertyType::Struct);
        for (PropertyID id : {ESE::kOccupied, ESE::kOccupiedFlag}) DefineProperty(id, PropertyType::Bool);
        DefineProperty(ESE::kPortraitEntity, PropertyType::InstanceID);
        DefineProperty(kPetValue, PropertyType::Int);
        // The label is found in two steps: the mapped key leads to kSlotTable, and the token leads
        // to the entry in it. The entry's two literals stand around one variable, so the number 1
        // gives "Slot " + "1" + "".
        services.mapped[ESE::kLabelTable] = kSlotTable;
        AddEntry(services.Table(kSlotTable), ESE::kLabelToken, {u"Slot ", u""}, {ESE::kLabelVariable});
        player = PlayerEnters(kCharacterPlayer);
        pet = entities->Make(kPet);
        system.slots[0] = kPet;
    }
    void TearDown() override
    {
        ResetGameUIModuleValues();
        CharacterUIWorld::TearDown();
    }
    // Makes one struct entry of an enum key and an unsigned value. The caller names both
    // properties, so the portrait list and the state list can share it.
    static PropertyValue Pair(PropertyID key, std::uint32_t k, PropertyID value, std::uint32_t v)
    {
        PropertyValue entry(kEntryRecord);
        entry.GetWritableSubCollection()->SetEnum(key, k);
        entry.GetWritableSubCollection()->SetUInt(value, v);
        return entry;
    }
    // Builds a slot with its two views, portrait, state element and label, but does not configure
    // it. With withTables false both lists are left out of the layout, so the slot brings nothing
    // for the shared tables.
    ESE* MakeSlot(bool withTables = true)
    {
        ElementDesc desc = Desc(0xB70, 0x10000157, 200, 60);
        DescEnum(desc, ESE::kEmptyViewId, kEmptyId);
        DescEnum(desc, ESE::kOccupiedViewId, kOccupiedId);
        if (withTables) {
            PropertyValue portraits(ESE::kPortraitList);
            // Kind 3 is listed twice with different images to show which entry the lookup keeps,
            // and kind 0 is there as the fallback for kinds that have no entry.
            portraits.Append(Pair(ESE::kPortraitKind, 3, ESE::kPortraitImage, 0x06000333));
            portraits.Append(Pair(ESE::kPortraitKind, 0, ESE::kPortraitImage, 0x06000300));
            portraits.Append(Pair(ESE::kPortraitKind, 3, ESE::kPortraitImage, 0x06000999));
            desc.properties.Set(portraits);
            PropertyValue states(ESE::kStateList);
            states.Append(Pair(ESE::kStateKey, 0, ESE::kStateValue, 7));
            desc.properties.Set(states);
        }
        desc.AddChild(Desc(kEmptyId, ESE::kEmptyViewClass));
        desc.AddChild(Desc(kOccupiedId, ESE::kOccupiedViewClass));
        desc.AddChild(Desc(ESE::kPortrait, 14, 20, 20));
        // The state list maps key 0 to the value 7, so this element has to describe a state with
        // id 7 for the slot to be able to switch it there.
        ElementDesc state = Desc(ESE::kStateElement, 14, 10, 10);
        StateDesc look;
        look.stateId = 7;
        state.AddState(look);
        desc.AddChild(state);
        desc.AddChild(Desc(ESE::kSlotLabel, 16));
        return Build<ESE>(desc);
    }
    static PropertyCollection SlotCollection(std::int32_t slot)
    {
        PropertyCollection c;
        c.SetInt(ESE::kSlotIndex, slot);
        return c;
    }
    // The child is used without a null check, so the id must be one that MakeSlot adds.
    bool Visible(ESE* slot, UIElementID id) { return slot->FindDescendant(id)->IsVisible(); }
    // Reads back the entity id that the slot stores as a property on its portrait child, which
    // tells whose portrait is shown without looking at any image.
    static std::uint64_t PortraitEntity(ESE* slot)
    {
        std::uint64_t id = 0;
        slot->FindDescendant(ESE::kPortrait)->GetInstanceIDProperty(ESE::kPortraitEntity, id);
        return id;
    }

    // As a member it is installed before SetUp runs and is still installed during TearDown, so the
    // slot's calls reach it throughout a test.
    FakeSlotSystem system;
    WorldEntity* player = nullptr;
    WorldEntity* pet = nullptr;
};

TEST_F(EntitySlots, matchesOnlyACollectionNamingItsOwnSlot)
{
    ESE* slot = MakeSlot();
    ASSERT_NE(slot, nullptr);
    // The slot answers to the class id its layout uses, to its own kClassId and to 14, the class
    // that the portrait child is built with.
    EXPECT_NE(slot->IsA(0x10000157), nullptr);
    EXPECT_NE(slot->IsA(ESE::kClassId), nullptr);
    EXPECT_NE(slot->IsA(14), nullptr);
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    EXPECT_TRUE(slot->Matches(SlotCollection(0)));
    EXPECT_FALSE(slot->Matches(SlotCollection(1)));
    EXPECT_FALSE(slot->Matches(PropertyCollection()));
    EXPECT_FALSE(slot->Configure(PropertyCollection())) << "a collection without the slot index";
}

TEST_F(EntitySlots, aBoundSlotShowsItsLabelFromOneItsPortraitAndTheEmptyViewWhileNotOccupied)
{
    ASSERT_TRUE(entities->SetEnum(pet, ESE::kEntityKind, 3));
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    EXPECT_EQ(system.occupied.slotIndex, 0);
    EXPECT_EQ(slot->GetTrackedEntity(), kPet);
    EXPECT_EQ(Shown(slot->FindDescendant(ESE::kSlotLabel)), u"Slot 1") << "slot 0 is shown as 1";
    EXPECT_EQ(slot->FindDescendant(ESE::kStateElement)->GetState(), 7u);
    EXPECT_EQ(PortraitEntity(slot), kPet);
    EXPECT_EQ(PortraitImageOfKind(3), 0x06000333u) << "the first entry of a kind wins";
    EXPECT_TRUE(Visible(slot, kEmptyId));
    EXPECT_FALSE(Visible(slot, kOccupiedId));
    EXPECT_EQ(system.empty.shownSlot, 0);
    EXPECT_EQ(system.empty.shownEntity, kPet);

    // No method of the slot is called here. It listens to the pet's property, so this write alone
    // swaps the two views and brings the double's 42 into the occupied one.
    ASSERT_TRUE(entities->SetBool(pet, ESE::kOccupied, true));
    EXPECT_FALSE(Visible(slot, kEmptyId));
    EXPECT_TRUE(Visible(slot, kOccupiedId));
    EXPECT_EQ(system.occupied.updatedValue, 42);
    EXPECT_TRUE(system.occupied.updatedFlag) << "the flag is true when the entity lacks it";
    ASSERT_TRUE(entities->SetBool(pet, ESE::kOccupiedFlag, false));
    EXPECT_FALSE(system.occupied.updatedFlag);
}

TEST_F(EntitySlots, aKindWithoutAPortraitTakesKindZerosAndWithoutThatImageZero)
{
    // Building the slot is enough to fill the shared tables; Configure is not needed. Kind 9 has
    // no entry, so the lookup falls back to kind 0 and gives 0x06000300, and once the tables are
    // emptied it ends at 0.
    ESE* slot = MakeSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(PortraitImageOfKind(9), 0x06000300u);
    ResetGameUIModuleValues();
    EXPECT_EQ(PortraitImageOfKind(9), 0u);
    ESE* another = MakeSlot(false);
    ASSERT_NE(another, nullptr);
    EXPECT_EQ(PortraitImageOfKind(3), 0u) << "a slot without the lists leaves the tables empty";
}

TEST_F(EntitySlots, aFreeSlotShowsTheEmptyStateAndClearsThePortrait)
{
    system.slots.clear();
    ESE* slot = MakeSlot();
    // The slot index is accepted, yet the result is false because there is no entity in slot 2 to
    // bind.
    EXPECT_FALSE(slot->Configure(SlotCollection(2)));
    EXPECT_EQ(slot->GetTrackedEntity(), kInvalidEntityInstanceID);
    EXPECT_TRUE(Visible(slot, kEmptyId));
    EXPECT_FALSE(Visible(slot, kOccupiedId));
    EXPECT_EQ(PortraitEntity(slot), kInvalidEntityInstanceID);
    // The check for an empty list has to stop the test, since back() on an empty vector is
    // undefined. Only the last call is compared, so earlier calls to the view do not matter.
    ASSERT_FALSE(system.empty.calls.empty());
    EXPECT_STREQ(system.empty.calls.back(), "reset");
}

TEST_F(EntitySlots, untilTheSlotDataIsReadyTheSlotWaitsForTheReadinessEventAndReportsAFailedBind)
{
    system.ready = false;
    system.slots.clear();
    ESE* slot = MakeSlot();
    EXPECT_FALSE(slot->Configure(SlotCollection(1)));
    EXPECT_EQ(system.subscribed[Event::Readiness], 1);
    system.ready = true;
    // The whole retry happens inside this call: the slot drops its readiness subscription, tries
    // to bind, finds nothing in slot 1 and fires the pair {1, 2}.
    slot->OnReadinessEvent();
    EXPECT_EQ(system.subscribed[Event::Readiness], 0);
    ASSERT_EQ(system.fired.size(), 1u);
    EXPECT_EQ(system.fired[0], (std::pair<std::int32_t, std::uint32_t>{1, 2u}));
}

// The game's subscriptions are the entity package's notices: the player's entities changed is the
// readiness event (heard only while waiting), the player's entity of a kind changed the slot
// change (for its own slot only), an entity's details and task values the entity events (for the
// tracked entity only, and only while bound).
TEST_F(EntitySlots, theGamesSubscriptionsAreTheEntityPackagesNotices)
{
    // Has to be set before the slot subscribes. Otherwise the double would only count the
    // subscriptions and none of the notices below would reach the slot.
    system.gameEvents = true;
    system.ready = false;
    ESE* slot = MakeSlot();
    EXPECT_FALSE(slot->Configure(SlotCollection(0)));
    system.ready = true;
    ECM_Game52::SendNotice_10000286();
    EXPECT_EQ(slot->GetTrackedEntity(), kPet) << "the readiness event binds";
    system.fired.clear();
    ECM_Game52::SendNotice_10000286();
    EXPECT_TRUE(system.fired.empty()) << "no longer waiting: the readiness event is not heard";

    ASSERT_TRUE(entities->SetBool(pet, ESE::kOccupied, true));
    // Changing the field tells the slot nothing. The view keeps 42 until a details notice for kPet
    // makes the slot ask the services again.
    system.value = 7;
    ECM_Game52::SendNotice_100002E7(kOtherPet);
    EXPECT_EQ(system.occupied.updatedValue, 42) << "another entity's details";
    ECM_Game52::SendNotice_100002E7(kPet);
    EXPECT_EQ(system.occupied.updatedValue, 7) << "the tracked entity's details update the view";
    // This notice brings its value along, so 9 reaches the view although the services would still
    // answer 7. A null pointer in its place leaves the 9 standing.
    PropertyValue tasks(kPetValue);
    ASSERT_TRUE(tasks.SetInt(9));
    ECM_Game52::SendNotice_100004E7(kPet, &tasks);
    EXPECT_EQ(system.occupied.updatedValue, 9) << "the tracked entity's values go to the occupied view";
    ECM_Game52::SendNotice_100004E7(kPet, nullptr);
    EXPECT_EQ(system.occupied.updatedValue, 9);

    WorldEntity* other = entities->Make(kOtherPet);
    ASSERT_NE(other, nullptr);
    // The new occupant is not noticed by itself: the slot asks again only when a change notice
    // names its own index, so the notice for slot 1 leaves kPet tracked.
    system.slots[0] = kOtherPet;
    ECM_Game52::SendNotice_100002C7(1, kOtherPet);
    EXPECT_EQ(slot->GetTrackedEntity(), kPet) << "another slot's change";
    ECM_Game52::SendNotice_100002C7(0, kOtherPet);
    EXPECT_EQ(slot->GetTrackedEntity(), kOtherPet) << "its own slot's change binds again";
    // The view still holds 9 after the rebinding, although the services answered 7 then. With the
    // answer now 5, a view that stays at 9 shows that the notice for kPet was not taken.
    system.value = 5;
    ECM_Game52::SendNotice_100002E7(kPet);
    EXPECT_EQ(system.occupied.updatedValue, 9) << "the old entity is no longer heard";
}

TEST_F(EntitySlots, anEntityNotYetInTheWorldIsBoundWhenItAppears)
{
    system.slots[0] = kOtherPet;
    ESE* slot = MakeSlot();
    // Configure succeeds as soon as the slot names an entity, even if that entity is not in the
    // world yet. The slot then waits for its arrival.
    EXPECT_TRUE(slot->Configure(SlotCollection(0)));
    EXPECT_TRUE(slot->IsWaitingForEntity());
    ECM_Physics::SendNotice_0000001C(0x55, 0);
    EXPECT_TRUE(slot->IsWaitingForEntity());
    // The entity is made before the notice that announces it, so that the slot finds something to
    // listen to when it is told.
    WorldEntity* other = entities->Make(kOtherPet);
    // The 64-bit id is sent as its low half and then its high half, here 0x94 and 0x02000000. The
    // notice before it carried 0x55 and 0, another id, and so left the slot waiting.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kOtherPet), static_cast<std::uint32_t>(kOtherPet >> 32));
    EXPECT_FALSE(slot->IsWaitingForEntity());
    EXPECT_EQ(PortraitEntity(slot), kOtherPet);
    EXPECT_TRUE(EntityProperties::IsListening(other, slot, ESE::kOccupied));
}

TEST_F(EntitySlots, theTrackedEntityLeavingUnbindsAndFiresTheSlotEventButThePlayerLeavingFiresNone)
{
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(pet), 0);
    EXPECT_EQ(slot->GetTrackedEntity(), kInvalidEntityInstanceID);
    EXPECT_FALSE(EntityProperties::IsListening(pet, slot, ESE::kOccupied));
    ASSERT_EQ(system.fired.size(), 1u);
    EXPECT_EQ(system.subscribed[Event::EntityEvents], 0);

    // Bind works without a second Configure because the slot keeps its index, and the double still
    // reports the pet in slot 0.
    ASSERT_TRUE(slot->Bind());
    PlayerGoes(player);
    EXPECT_EQ(slot->GetTrackedEntity(), kInvalidEntityInstanceID);
    // The count is still the 1 from the pet's leaving, so the player's leaving added nothing.
    EXPECT_EQ(system.fired.size(), 1u);
}

TEST_F(EntitySlots, aSlotChangeOfItsOwnSlotRebindsToTheEntityTheScriptNowReports)
{
    WorldEntity* other = entities->Make(kOtherPet);
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    system.slots[0] = kOtherPet;
    slot->OnSlotChangeEvent(1);
    EXPECT_EQ(slot->GetTrackedEntity(), kPet);
    slot->OnSlotChangeEvent(0);
    EXPECT_EQ(slot->GetTrackedEntity(), kOtherPet);
    EXPECT_FALSE(EntityProperties::IsListening(pet, slot, ESE::kOccupied));
    EXPECT_TRUE(EntityProperties::IsListening(other, slot, ESE::kOccupied));
    // Slot 0 is now free, so the next change finds no entity and fires the slot event. The total
    // of 1 also shows that neither of the two changes before it fired anything.
    system.slots.erase(0);
    slot->OnSlotChangeEvent(0);
    EXPECT_EQ(system.fired.size(), 1u);
}

TEST_F(EntitySlots, entityEventsReachOnlyTheTrackedEntitysOccupiedView)
{
    ASSERT_TRUE(entities->SetBool(pet, ESE::kOccupied, true));
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    PropertyValue value(kPetValue);
    value.SetInt(9);
    slot->OnEntityValueEvent(kOtherPet, value);
    EXPECT_EQ(system.occupied.updatedValue, 42);
    slot->OnEntityValueEvent(kPet, value);
    EXPECT_EQ(system.occupied.updatedValue, 9);
    // OnEntityValueEvent hands on the value it was given, while OnEntityEvent fetches a fresh one
    // from the services. That is why the double's answer is changed for this second half.
    system.value = 5;
    slot->OnEntityEvent(kPet);
    EXPECT_EQ(system.occupied.updatedValue, 5);
}

TEST_F(EntitySlots, aDestroyedSlotHearsNoMoreOfItsEntity)
{
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    // The conversion to the observer base is made while the slot still exists. After the delete
    // the test only passes the pointer as a key to look up and never follows it.
    PropertyObserver* observer = slot;
    delete slot;
    EXPECT_FALSE(EntityProperties::IsListening(pet, observer, ESE::kOccupied));
    EXPECT_FALSE(EntityProperties::IsListening(pet, observer, ESE::kOccupiedFlag));
    // The property write and the leave notice would each reach a slot that was still registered,
    // so both are sent after the delete.
    EXPECT_TRUE(entities->SetBool(pet, ESE::kOccupied, true));
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(pet), 0);
    EXPECT_TRUE(system.fired.empty());
    EXPECT_EQ(system.subscribed[Event::SlotChange], 0);
}

// The slot event of the game's own services is the notice that asks for the window of a kind: a
// listener of it hears the slot and kind 2.
class SlotEventListener final : public ECM_Game19 {
public:
    SlotEventListener() { ECM_Game19::Subscribe(ECM_Game19::kId_10000303, this); }
    // The description may be null, and a pair is kept only if both properties can be read, so each
    // entry in heard comes from a complete event.
    void RecvNotice_10000303(PropertyCollection* description) override
    {
        std::int32_t slot = -1;
        std::uint32_t kind = 0;
        if (description != nullptr && description->GetInt(0x100029A7, slot) && description->GetEnum(0x1000299E, kind))
            heard.push_back({slot, kind});
    }
    std::vector<std::pair<std::int32_t, std::uint32_t>> heard;
};

TEST_F(EntitySlots, theGamesSlotEventReachesTheListenersOfTheWindowOfAKindNotice)
{
    SlotEventListener listener;
    ESE* slot = MakeSlot();
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    // Null brings the game's own services back, so the leave event goes out as a notice and not
    // into the double's list. The slot is bound before this, while the double can still say who is
    // in slot 0, and the double returns right after the notice.
    SetEntitySlotServices(nullptr);
    ECM_Physics::SendNoticeToSource_0000001F(reinterpret_cast<Entity*>(pet), 0);
    SetEntitySlotServices(&system);
    EXPECT_TRUE(system.fired.empty());
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], (std::pair<std::int32_t, std::uint32_t>{0, 2u}));
}

// The slot's children of the two view classes are the game's own elements: the timer watches
// the slot's entity while the slot is empty and stops once it is occupied; the summary takes the
// slot index as its base state's kind.
TEST_F(EntitySlots, theGamesViewsWatchTheSlotsEntityAndTakeItsIndex)
{
    // Set before the slot is built, so that ViewOf leads to the real child elements from the start
    // and the recorders stay out of it.
    system.gameViews = true;
    ESE* slot = MakeSlot();
    ASSERT_NE(slot, nullptr);
    auto* timer = dynamic_cast<EntityTimerElement*>(slot->FindDescendant(kEmptyId));
    auto* summary = dynamic_cast<TaskSummaryElement*>(slot->FindDescendant(kOccupiedId));
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(slot->Configure(SlotCollection(0)));
    EXPECT_EQ(timer->GetEntity(), kPet);
    EXPECT_EQ(timer->GetKind(), 0);
    ASSERT_TRUE(entities->SetBool(pet, ESE::kOccupied, true));
    EXPECT_EQ(timer->GetEntity(), kInvalidEntityInstanceID) << "an occupied slot's timer stops watching";
}

} // namespace entity_slot_element_test
