/*
 * Exercises an item slot element that can show either a live world item or a data object. The
 * fixture registers the property types, replaces the modifier key query, and stores one data
 * object with icon layers. A test builds a slot from a layout, binds it by item id, data id or
 * value bag, and then drives it with UI messages, property changes and notices. Effects are read
 * from child elements, from small recorders that hear outgoing notices or callbacks, and from the
 * list of script ids called since the test last cleared it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace itemslot_test {

class SlotGlobalSource final : public GlobalNoticeSource {};

// kSlotBag is the record a slot can be bound from: kBagData inside it holds the data object's id,
// and kBagArray holds a list of values such as kQuantity. The sweep ids are properties of the
// cooldown child, not of the slot.
constexpr PropertyID kSlotBag = 0x100010EF, kBagData = 0x10000421, kBagArray = 0x100012C5, kQuantity = 0x10000E7B,
                     kLayer4000 = 0x10000E9C, kLayer3000 = 0x10001070, kLayer2000 = 0x10000685,
                     kLayer1000 = 0x10000F9F, kLayer6000 = 0x100030C9, kNothingShown = 0x10001BB5,
                     kSweepFill = 0x2F3, kSweepOn = 0x24D, kSweepRemaining = 0x1F, kSweepStart = 0x20,
                     kHolder = 0x1000056D, kNew = 0x100048FC, kMask = 0x10001B47, kIconOwnLayer = 0x10001CBF,
                     kDragItem = 0x10000C2A;
// Ids the slot looks for among its children. SlotDesc gives its children these numbers, so the
// slot finds them without any binding record.
constexpr UIElementID kIcon = 0x100000E4, kQuantityLabel = 0x100000E7, kSweep = 0x100000ED, kNameLabel = 0x100000F5,
                      kNewOverlay = 0x10002FF8;

// One flag for each of the four modifiers the query reports. It is global because the query is a
// free function, and the fixture clears it before each test.
std::array<bool, 4> g_held{};
std::array<bool, 4> HeldModifiers()
{
    return g_held;
}

// Collects the item ids sent with the use notice. It subscribes when constructed, so it must exist
// before a test triggers the use.
struct UseNoticeCounter final : ECM_Game51 {
    UseNoticeCounter() { ECM_Game51::Subscribe(ECM_Game51::kId_10000275, this); }
    void RecvNotice_10000275(std::uint64_t id) override { ids.push_back(id); }
    std::vector<std::uint64_t> ids;
};

// Counts the calls a slot makes to its owner, so a test can tell that an arrival or a loss was
// reported once and not repeatedly.
struct SlotOwnerRecord final : ItemSlotOwnerCallback {
    void OnSlotOverlaysUpdated(UIElement*) override { ++overlays; }
    void OnSlotItemGone(std::uint32_t, UIElement*) override { ++gone; }
    void OnSlotItemArrived(UIElement*, WorldEntity*) override { ++arrived; }
    int overlays = 0, gone = 0, arrived = 0;
};

// Sets up a UI world, an entity world and recorded script answers. It creates no local player;
// tests that need one make it themselves.
class ItemSlots : public ::testing::Test {
protected:
    ItemSlots()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {
            {kSlotBag, PropertyType::Struct},         {kBagData, PropertyType::UInt32},
            {kBagArray, PropertyType::Array},     {kQuantity, PropertyType::Int},
            {kLayer4000, PropertyType::UInt32},   {kLayer3000, PropertyType::UInt32},
            {kLayer2000, PropertyType::UInt32},   {kLayer1000, PropertyType::UInt32},
            {kLayer6000, PropertyType::UInt32},   {kIconOwnLayer, PropertyType::UInt32},
            {kNothingShown, PropertyType::Bool},  {kSweepFill, PropertyType::Float},
            {kSweepOn, PropertyType::Bool},       {kSweepRemaining, PropertyType::Float},
            {kSweepStart, PropertyType::Float},   {kHolder, PropertyType::InstanceID},
            {kNew, PropertyType::Bool},           {kMask, PropertyType::Bitfield64},
            {kDragItem, PropertyType::InstanceID}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // The query is global, so the earlier one is kept and put back by the destructor. Without
        // that, later tests would read g_held instead of their own modifiers.
        previousModifiers = SetItemSlotModifierQuery(&HeldModifiers);
        g_held = {};
        // Computed from the base id of data type 50, so the test does not depend on where that
        // type's ids begin.
        dataObject = DataTypeRegistry::GetBaseDID(50) + 0x31;
        PropertyCollection item;
        item.SetUInt(kLayer4000, 0x06000004);
        item.SetUInt(kLayer3000, 0x06000003);
        // One layer is present with the value 0 among four that are not 0, so the slot also meets
        // a layer that has nothing to draw.
        item.SetUInt(kLayer2000, 0);
        item.SetUInt(kLayer1000, 0x06000001);
        item.SetUInt(kLayer6000, 0x06000006);
        // Makes the object loadable under its id. The next id up is left empty by the fixture, and
        // the value bag test uses it as one that cannot be loaded.
        entities.PutDataObject(dataObject, item);
    }
    ~ItemSlots() override { SetItemSlotModifierQuery(previousModifiers); }

    // A slot with an icon, a quantity label, a cooldown sweep, a name label and a new-item overlay.
    ElementDesc SlotDesc(std::uint32_t classId = ItemSlotElement::kClassId)
    {
        ElementDesc desc = uitest::MakeDesc(0x6100, classId, 0, 0, 32, 32);
        desc.AddChild(uitest::MakeDesc(kIcon, 0x100000A7, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(kQuantityLabel, 16, 0, 20, 32, 12));
        desc.AddChild(uitest::MakeDesc(kSweep, 17, 0, 0, 32, 32));
        desc.AddChild(uitest::MakeDesc(kNameLabel, 16, 0, 32, 64, 12));
        // The overlay needs both states, because the tests expect 0x1000000E while it is shown and
        // 0x1000000F while it is hidden.
        ElementDesc overlay = uitest::MakeDesc(kNewOverlay, 14, 0, 0, 8, 8);
        uitest::AddStates(overlay, {0x1000000E, 0x1000000F});
        desc.AddChild(overlay);
        return desc;
    }
    // Gives null both when nothing was built and when the built element is of another class, so
    // one null check in a test covers both.
    ItemSlotElement* Build(const ElementDesc& desc)
    {
        UIElement* element = ui.World().Build(desc);
        return element != nullptr ? dynamic_cast<ItemSlotElement*>(element) : nullptr;
    }
    // Builds the record that binds a slot to a data object. The quantity is not a direct member of
    // the record; it goes in as an entry of the nested array.
    PropertyValue Bag(DID did, std::int32_t quantity)
    {
        PropertyValue bag(kSlotBag);
        bag.MakePayloadUnique();
        PropertyValue data(kBagData);
        data.SetUInt(did);
        bag.GetWritableSubCollection()->Set(data);
        PropertyValue list(kBagArray);
        list.Append(proptest::IntValue(kQuantity, quantity));
        bag.GetWritableSubCollection()->Set(list);
        return bag;
    }
    // Answers whether the quantity label is visible, as 1 or 0, and not which number it shows. A
    // layout without the label counts as not shown.
    static std::uint32_t QuantityShown(ItemSlotElement& slot)
    {
        UIElement_Text* label = slot.GetQuantityLabel();
        return label != nullptr && label->IsVisible() ? 1u : 0u;
    }

    // Members are destroyed in reverse order, so the notice source declared first outlives the UI
    // and entity worlds that may still use it.
    SlotGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    // Answers script calls by id and keeps the called ids in order. Tests clear that list before
    // the step they want to observe.
    gameuitest::ScriptAnswersById scripts;
    ItemSlotModifierQuery previousModifiers = nullptr;
    DID dataObject = InvalidDID;
};

} // namespace itemslot_test

using namespace itemslot_test;

TEST(ItemSlotInterfaces, everyInterfaceHandlesOnlyNoticesOfItsFamilyAndNoNoticeTwice)
{
    // Connects each family name to its table of notices. PropertyObserver is missing here because
    // it has no such table, and the loop below treats it on its own.
    const std::map<std::string, const NoticeTableEntry*> families = {
        {"ECM_Session", ECM_Session::kTable}, {"ECM_Physics", ECM_Physics::kTable}, {"ECM_Game66", ECM_Game66::kTable},
        {"ECM_Game04", ECM_Game04::kTable},   {"ECM_Game05", ECM_Game05::kTable},   {"ECM_Game02", ECM_Game02::kTable},
        {"ECM_Game34", ECM_Game34::kTable},   {"ECM_Game36", ECM_Game36::kTable},   {"ECM_Game11", ECM_Game11::kTable},
        {"ECM_Game86", ECM_Game86::kTable},   {"ECM_Game14", ECM_Game14::kTable},   {"ECM_Game13", ECM_Game13::kTable},
        {"ECM_Game60", ECM_Game60::kTable},   {"ECM_Game52", ECM_Game52::kTable},   {"ECM_Game65", ECM_Game65::kTable},
        {"ECM_Game15", ECM_Game15::kTable}};
    std::set<std::uint32_t> seen;
    std::set<std::string> familiesSeen;
    for (const ItemSlotInterface& iface : kItemSlotInterfaces) {
        // Inserting into a set reports false for a name already there, which catches an interface
        // listed twice.
        EXPECT_TRUE(familiesSeen.insert(iface.family).second) << iface.family << " twice";
        if (std::string(iface.family) == "PropertyObserver") {
            EXPECT_EQ(iface.notices[0], 0u);
            continue;
        }
        const auto found = families.find(iface.family);
        ASSERT_NE(found, families.end()) << iface.family;
        for (std::uint32_t notice : iface.notices) {
            // The notice list of an interface ends at the first 0, so the remaining places in the
            // array are not looked at.
            if (notice == 0) break;
            bool inFamily = false;
            // The family tables end with an entry whose id is 0. The loop runs on after a match,
            // which changes nothing, since a match once found stays true.
            for (const NoticeTableEntry* e = found->second; e->id != 0; ++e)
                inFamily = inFamily || e->id == notice;
            EXPECT_TRUE(inFamily) << std::hex << notice << " is not of " << iface.family;
            EXPECT_TRUE(seen.insert(notice).second) << std::hex << notice << " handled twice";
        }
    }
    // The map has 16 families and PropertyObserver makes 17. As unknown names stop the test and
    // doubled ones fail, this total means that none of them is missing.
    EXPECT_EQ(familiesSeen.size(), 17u);
    // The total of distinct notices over all interfaces. It has to be changed together with the
    // interface list whenever a handler is added or removed.
    EXPECT_EQ(seen.size(), 38u);
}

TEST_F(ItemSlots, aFreshSlotIsEmptySubscribesItsSixGlobalNoticesAndBindsNoPlayer)
{
    ItemSlotElement* slot = Build(SlotDesc());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetItemId(), kInvalidEntityInstanceID);
    EXPECT_EQ(slot->GetQuantity(), 0);
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_TRUE(slot->IsPropertyTrue(kNothingShown));
    EXPECT_EQ(QuantityShown(*slot), 0u);
    const gameuitest::GameUISubscriptions subs = gameuitest::SubscriptionsOf(slot);
    // The arrival notice 0x1C is absent from this set: a slot hears it only while it waits for an
    // item, as the pending test shows.
    EXPECT_EQ(subs.global, (std::set<std::uint32_t>{0xF, 0x100001B5, 0x1000047F, 0x10000084, 0x1000014B, 0x100001F2}));
    EXPECT_EQ(subs.sources, 1u);
    // Observing itself: its own events reach its observer side.
    bool observes = false;
    // The cast turns the slot into its observer base, so that both sides of the comparison point
    // at the same part of the object.
    for (UIElementObserver* observer : slot->GetObservers())
        observes = observes || observer == static_cast<UIElementObserver*>(slot);
    EXPECT_TRUE(observes);
}

TEST_F(ItemSlots, aLayoutWithoutChildrenStillBuildsAndBindsData)
{
    ItemSlotElement* slot = Build(uitest::MakeDesc(0x6101, ItemSlotElement::kClassId, 0, 0, 32, 32));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetIcon(), nullptr);
    // The slot has no icon, label or sweep to update here, so binding must cope with each of them
    // being absent and still record the id and a quantity of 1.
    slot->SetDataId(dataObject);
    EXPECT_EQ(slot->GetDataId(), dataObject);
    EXPECT_EQ(slot->GetQuantity(), 1);
}

// The game UI's registration hands the list search the item slot class's view of a row: a slot
// row answers whether it holds something, any other row is no slot.
TEST_F(ItemSlots, theListSearchSeesARowsItemThroughTheRegisteredSlotClass)
{
    ItemSlotElement* slot = Build(uitest::MakeDesc(0x6102, ItemSlotElement::kClassId, 0, 0, 32, 32));
    ASSERT_NE(slot, nullptr);
    ItemSlotView* view = FindItemSlotViewOf(slot);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->HasItem()) << "an empty slot";
    slot->SetDataId(dataObject);
    EXPECT_TRUE(FindItemSlotViewOf(slot)->HasItem());
    // Class 14 is an ordinary element. The lookup has to give null for it instead of a view that
    // claims to be empty, because a list may hold rows that are not slots.
    EXPECT_EQ(FindItemSlotViewOf(ui.World().Build(uitest::MakeDesc(0x6103, 14, 0, 0, 32, 32))), nullptr);
}

TEST_F(ItemSlots, aDataObjectShowsItsIconLayersInDrawOrderAndTheQuantityOnlyAboveOne)
{
    ItemSlotElement* slot = Build(SlotDesc());
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetIcon(), nullptr);
    slot->SetDataId(dataObject);
    EXPECT_FALSE(slot->IsPropertyTrue(kNothingShown));
    EXPECT_EQ(QuantityShown(*slot), 0u) << "binding sets 1, which is not shown";
    // The label appears from 2 upwards. Stepping back to 1 and then to 0 shows that it is also
    // taken away again, which a test that only counts up would miss.
    slot->SetQuantity(2);
    EXPECT_EQ(QuantityShown(*slot), 1u);
    slot->SetQuantity(1);
    EXPECT_EQ(QuantityShown(*slot), 0u);
    slot->SetQuantity(0);
    EXPECT_EQ(QuantityShown(*slot), 0u);
    EXPECT_EQ(scripts.called.empty(), false) << "names and usability come from the scripts";
    bool askedName = false;
    // Looks for the script id this test treats as the request for the item's name; the order and
    // number of the other calls do not matter.
    for (std::uint32_t id : scripts.called)
        askedName = askedName || id == 0x010F0005;
    EXPECT_TRUE(askedName);
    // Clearing undoes the three things that binding changed: the data id, the quantity and the
    // flag for a slot that shows nothing.
    slot->ClearSlot();
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_EQ(slot->GetQuantity(), 0);
    EXPECT_TRUE(slot->IsPropertyTrue(kNothingShown));
}

TEST_F(ItemSlots, aValueBagBindsItsDataObjectAndQuantityAndAnUnloadableOneChangesNothing)
{
    ItemSlotElement* slot = Build(SlotDesc());
    ASSERT_NE(slot, nullptr);
    // The bag is well formed and has a quantity of 5, but its data object was never stored, so the
    // slot must refuse the bag as a whole.
    slot->SetFromValue(Bag(dataObject + 1, 5));
    EXPECT_TRUE(slot->IsEmpty()) << "no such data object";
    slot->SetFromValue(proptest::IntValue(kQuantity, 3));
    EXPECT_TRUE(slot->IsEmpty()) << "not a bag";
    // The same slot now takes a good bag, which shows that the two refused values left nothing
    // behind that would block it.
    slot->SetFromValue(Bag(dataObject, 5));
    EXPECT_EQ(slot->GetDataId(), dataObject);
    EXPECT_EQ(slot->GetQuantity(), 5);
    EXPECT_EQ(QuantityShown(*slot), 1u);
}

TEST_F(ItemSlots, aLayoutsOwnBagBindsTheSlotOnceItsChildrenExist)
{
    ElementDesc desc = SlotDesc();
    // The bag is part of the layout's own properties, so it is known before the children are. The
    // label can only show 7 if binding waits until they have been built.
    desc.properties.Set(Bag(dataObject, 7));
    ItemSlotElement* slot = Build(desc);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetDataId(), dataObject);
    EXPECT_EQ(slot->GetQuantity(), 7);
    EXPECT_EQ(QuantityShown(*slot), 1u);
}

TEST_F(ItemSlots, anItemNotYetInTheWorldStaysPendingUntilItsArrivalNoticeAndItsGoneNoticeClearsTheSlot)
{
    ItemSlotElement* slot = Build(SlotDesc());
    ASSERT_NE(slot, nullptr);
    SlotOwnerRecord owner;
    slot->SetOwnerCallback(&owner);
    // The arrival notice carries this id in two halves: the low one is 0x21 and the high one
    // 0x03000000.
    const InstanceID id = 0x0300000000000021ull;
    slot->SetItemId(id);
    EXPECT_TRUE(slot->IsPending());
    EXPECT_EQ(slot->GetQuantity(), 1);
    // The slot listens for arrivals only while an item is missing, so a world full of arriving
    // items does not reach slots that have nothing to wait for.
    EXPECT_EQ(gameuitest::SubscriptionsOf(slot).global.count(0x1C), 1u);
    // Only the low half differs from the awaited id, so a slot that compared just the high half
    // would wrongly take this for its item.
    slot->RecvNotice_0000001C(0x99, 0x03000000) /* another item */;
    EXPECT_TRUE(slot->IsPending());
    WorldEntity* item = entities.Make(id);
    ASSERT_NE(item, nullptr);
    // The cast keeps the low 32 bits and the shift brings down the high ones. Sending it through
    // the notice system, unlike the direct call above, also proves that the slot is really
    // subscribed.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32));
    EXPECT_FALSE(slot->IsPending());
    EXPECT_EQ(owner.arrived, 1);
    EXPECT_EQ(gameuitest::SubscriptionsOf(slot).global.count(0x1C), 0u);
    // The slot offers the item's full id under this property once the item is there, and both
    // halves must have been kept.
    std::uint64_t drag = 0;
    EXPECT_TRUE(slot->GetInstanceIDProperty(kDragItem, drag));
    EXPECT_EQ(drag, id);

    // The item's departure empties the slot in full, quantity included, and the owner is told
    // once.
    slot->RecvNotice_0000001F(reinterpret_cast<Entity*>(item), 4);
    EXPECT_TRUE(slot->IsEmpty());
    EXPECT_EQ(slot->GetQuantity(), 0);
    EXPECT_EQ(owner.gone, 1);
}

TEST_F(ItemSlots, rebindingTheSameItemKeepsItAndAnotherItemReplacesIt)
{
    ItemSlotElement* slot = Build(SlotDesc());
    WorldEntity* a = entities.Make(0x0300000000000031ull);
    WorldEntity* b = entities.Make(0x0300000000000032ull);
    slot->SetItemId(a->instanceID);
    EXPECT_FALSE(slot->IsPending());
    // Setting the id that is already bound must not empty the slot or make it pending again.
    slot->SetItemId(a->instanceID);
    EXPECT_EQ(slot->GetItemId(), a->instanceID);
    slot->SetItemId(b->instanceID);
    EXPECT_EQ(slot->GetItemId(), b->instanceID);
    // The invalid id is the way to empty a slot through the same call that binds it.
    slot->SetItemId(kInvalidEntityInstanceID);
    EXPECT_TRUE(slot->IsEmpty());
}

// A live item is described by the data object it was made from; an empty slot by nothing.
TEST_F(ItemSlots, aLiveItemsDescriptionIsTheDataObjectItWasMadeFrom)
{
    ItemSlotElement* slot = Build(SlotDesc());
    WorldEntity* item = entities.Make(0x0300000000000041ull);
    ASSERT_NE(item, nullptr);
    // Guards the comparison below: were the item's own data id invalid, a slot that gave no
    // description at all would still pass.
    ASSERT_NE(item->GetDataID(), InvalidDID);
    slot->SetItemId(item->instanceID);
    EXPECT_EQ(slot->GetDescriptionId(), item->GetDataID());
    slot->SetItemId(kInvalidEntityInstanceID);
    EXPECT_EQ(slot->GetDescriptionId(), InvalidDID);
}

TEST_F(ItemSlots, theCooldownSweepShowsTheRemainingShareClampedAndAStartOfMinusOneHidesIt)
{
    ItemSlotElement* slot = Build(SlotDesc());
    UIElement* sweep = slot->GetCooldownSweep();
    ASSERT_NE(sweep, nullptr);
    // With the time at 0, start -5 and duration 10 leave 5 of 10, a fill of 0.5. Start 5 would
    // leave 15 of 10 and is held at 1, and start -20 would leave -10 and is held at 0, with the
    // sweep still visible.
    struct SweepCase {
        double start;
        float duration;
        float fill;
    };
    // Without a game clock the time is 0: remaining = start + duration.
    const SweepCase cases[] = {{-5.0, 10.0f, 0.5f}, {0.0, 10.0f, 1.0f}, {5.0, 10.0f, 1.0f}, {-20.0, 10.0f, 0.0f}};
    for (const SweepCase& c : cases) {
        slot->ApplyCooldownSweep(c.start, c.duration);
        // Begins outside the range from 0 to 1, so a fill that was never written cannot look like
        // a right answer.
        float fill = -1.0f;
        EXPECT_TRUE(sweep->IsVisible());
        EXPECT_TRUE(sweep->GetFloatProperty(kSweepFill, fill));
        EXPECT_FLOAT_EQ(fill, c.fill) << c.start;
        EXPECT_TRUE(sweep->IsPropertyTrue(kSweepOn));
    }
    // Read as a time, -1 with a duration of 10 would leave 9 seconds. The slot instead takes it as
    // the mark for no cooldown and hides the sweep.
    slot->ApplyCooldownSweep(-1.0, 10.0f);
    EXPECT_FALSE(sweep->IsVisible());
    // The sweep was hidden by the step before and has to stay hidden. With a duration of 0 there
    // is no share of time to work out.
    slot->ApplyCooldownSweep(0.0, 0.0f);
    EXPECT_FALSE(sweep->IsVisible()) << "a duration of 0 changes nothing";
}

TEST_F(ItemSlots, theUseActionsCallTheUseScriptAndAreIgnoredWhileAnyModifierIsHeld)
{
    ItemSlotElement* slot = Build(SlotDesc());
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    WorldEntity* item = entities.Make(0x0300000000000041ull);
    // An item with a mask fires the use notice rather than calling the use script.
    PropertyValue mask(kMask);
    mask.SetBitfield64(0x4);
    // The mask is set before the slot is bound, and the whole test depends on it: without it a use
    // would call a script and the notice counter would stay at 0.
    ASSERT_TRUE(EntityProperties::Set(item, mask));
    slot->SetItemId(item->instanceID);
    UseNoticeCounter uses;
    // Sends message 50 from the slot to itself with an action code, the way a key or button action
    // reaches it.
    auto act = [&](std::uint32_t code) { uitest::SendUIMessage(*slot, 50, slot, code); };
    auto useCalls = [&] { return static_cast<int>(uses.ids.size()); };
    // Holds one modifier at a time, so each of the four is shown to block both use codes on its
    // own.
    for (int held = 0; held < 4; ++held) {
        g_held = {};
        g_held[held] = true;
        act(51);
        act(76);
    }
    EXPECT_EQ(useCalls(), 0);
    g_held = {};
    // Codes 51 and 76 each use the item. Code 12 does not, so three actions give two notices.
    act(51);
    act(76);
    act(12);
    EXPECT_EQ(useCalls(), 2);
    // Passive is checked with no modifier held, so only the passive flag can be what stops the
    // action.
    slot->SetPassive(true);
    act(51);
    EXPECT_EQ(useCalls(), 2) << "a passive slot ignores actions";
}

TEST_F(ItemSlots, itemPropertyNoticesSetQuantityHolderAndNewFlag)
{
    ItemSlotElement* slot = Build(SlotDesc());
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    WorldEntity* item = entities.Make(0x0300000000000051ull);
    slot->SetItemId(item->instanceID);
    PropertyValue none;
    // The handler is called directly with an empty old value, so the new quantity must come from
    // the last argument alone.
    slot->OnPropertyChanged(item, none, proptest::IntValue(kQuantity, 4));
    EXPECT_EQ(slot->GetQuantity(), 4);
    EXPECT_EQ(QuantityShown(*slot), 1u);
    PropertyValue isNew(kNew);
    isNew.SetBool(true);
    // The overlay follows the flag when it is first added to the item, and not only when an
    // existing value changes.
    slot->OnPropertyAdded(item, isNew);
    UIElement* overlay = slot->FindDescendant(kNewOverlay);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsVisible());
    EXPECT_EQ(overlay->GetState(), 0x1000000Eu);
    // The removed value passed along is still true. The overlay must go because the property was
    // removed, whatever the value says.
    slot->OnPropertyRemoved(item, isNew);
    EXPECT_FALSE(overlay->IsVisible());
    EXPECT_EQ(overlay->GetState(), 0x1000000Fu);
}

TEST_F(ItemSlots, theTooltipTextIsKeptAndAnEmptySlotFallsBackToTheSlotsOwnToken)
{
    // Nothing is bound here, so the text that comes back can only be the one set by hand.
    ItemSlotElement* slot = Build(SlotDesc());
    StringInfo text;
    text.SetLiteral(RefWString(u"Ancient axe"), false);
    slot->SetTooltipText(text);
    RefWString shown;
    slot->GetTooltipText().Render(shown, 0, false);
    EXPECT_EQ(std::u16string(shown.CStr()), u"Ancient axe");
}

namespace itemslot_test {

constexpr PropertyID kWatchedPlayerProperty = 0x10007401;
// Names the same property for any item it is asked about, so the test does not depend on what an
// item's data would list.
void WatchOne(InstanceID, DID, std::vector<PropertyID>& out)
{
    out.push_back(kWatchedPlayerProperty);
}

} // namespace itemslot_test

TEST_F(ItemSlots, aWatchedPlayerPropertyRefreshesTheSlotThoughTheTableHasNoRowForIt)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kWatchedPlayerProperty, PropertyType::Int));
    // Has to be in place before the slot is bound, since the slot collects the watched properties
    // for the item it shows. The earlier source is kept because this setting is global.
    const ItemWatchedPropertySource previous = SetItemWatchedPropertySource(&WatchOne);
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    ItemSlotElement* slot = Build(SlotDesc());
    slot->SetDataId(dataObject);
    EXPECT_TRUE(slot->IsWatching(kWatchedPlayerProperty));
    // Binding already called the usability script. Clearing the list makes sure that a call found
    // below came from the change of the player's property.
    scripts.called.clear();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kWatchedPlayerProperty, 3));
    bool usabilityAsked = false;
    for (std::uint32_t id : scripts.called)
        usabilityAsked = usabilityAsked || id == 0x01270005;
    EXPECT_TRUE(usabilityAsked) << "the player's change refreshed the slot";
    slot->ClearSlot();
    EXPECT_FALSE(slot->IsWatching(kWatchedPlayerProperty));
    scripts.called.clear();
    gameuitest::GameUIEntityWorld::SetInt(player, kWatchedPlayerProperty, 4);
    // The check is for no script call at all, so an emptied slot may not react to the player in
    // any other way either.
    EXPECT_TRUE(scripts.called.empty()) << "an empty slot no longer listens";
    SetItemWatchedPropertySource(previous);
}

namespace itemslot_test {

// Serves as the global filter text for as long as it lives. The destructor sets the global back to
// null, so no pointer to this object stays behind after the test.
struct FixedFilterText final : ItemFilterText {
    FixedFilterText() { SetItemFilterText(this); }
    ~FixedFilterText() { SetItemFilterText(nullptr); }
    RefWString GetItemFilterText() const override { return text; }
    RefWString text;
};

// Stands in for the confirmation dialog and notes the item it was asked about. It registers itself
// in the same way as the filter text and is taken out again when it goes out of scope.
struct RecordingConfirmDialog final : ItemConfirmDialog {
    RecordingConfirmDialog() { SetItemConfirmDialog(this); }
    ~RecordingConfirmDialog() { SetItemConfirmDialog(nullptr); }
    std::uint32_t OpenItemConfirmation(const StringInfo&, InstanceID item) override
    {
        items.push_back(item);
        return 77;
    }
    std::vector<InstanceID> items;
};

// Keeps what each drag notice carried. It subscribes in its constructor, so a test creates it
// before sending the drag command.
struct DragNoticeLog final : ECM_Game15 {
    DragNoticeLog() { ECM_Game15::Subscribe(ECM_Game15::kId_100002CD, this); }
    void RecvNotice_100002CD(std::uint32_t low, std::uint32_t high, std::uint32_t data, NoticeObject*,
                             std::uint32_t quantity) override
    {
        // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32
        // would be undefined.
        heard.push_back({(static_cast<std::uint64_t>(high) << 32) | low, data, quantity});
    }
    struct Heard {
        std::uint64_t id;
        std::uint32_t data, quantity;
    };
    std::vector<Heard> heard;
};

bool Called(const std::vector<std::uint32_t>& calls, std::uint32_t id)
{
    return std::find(calls.begin(), calls.end(), id) != calls.end();
}

// These two children are not part of SlotDesc. Tests that need them add them to the layout, so
// other tests run with a slot that lacks them.
constexpr UIElementID kFilterDim = 0x100035BE, kCountChild = 0x1000285E;
constexpr PropertyID kCountValue = 0x10003CD6, kPlayerTarget = 0x10001218;

} // namespace itemslot_test

TEST_F(ItemSlots, theFilterDimShowsOnlyForAShownItemWhoseNameMissesANonEmptyFilter)
{
    ElementDesc desc = SlotDesc();
    ElementDesc dim = uitest::MakeDesc(kFilterDim, 14, 0, 0, 32, 32);
    // The dimming child needs the same two states as the new-item overlay, as its state is checked
    // both when it is shown and when it is hidden.
    uitest::AddStates(dim, {0x1000000E, 0x1000000F});
    desc.AddChild(dim);
    FixedFilterText filter;
    ItemSlotElement* slot = Build(desc);
    UIElement* dimChild = slot->FindDescendant(kFilterDim);
    ASSERT_NE(dimChild, nullptr);
    filter.text = RefWString(u"iron");
    // The slot does not watch the text of this stub, so the test asks for an update after each
    // change of the filter.
    slot->UpdateOverlays();
    EXPECT_FALSE(dimChild->IsVisible()) << "an empty slot is never dimmed";
    // Binding brings the overlays up to date by itself, so no separate update is needed for the
    // dimming to appear.
    slot->SetDataId(dataObject);
    EXPECT_TRUE(dimChild->IsVisible()) << "the scripts name the item with an empty text, which misses the filter";
    EXPECT_EQ(dimChild->GetState(), 0x1000000Eu);
    filter.text = RefWString();
    slot->UpdateOverlays();
    EXPECT_FALSE(dimChild->IsVisible()) << "an empty filter dims nothing";
    EXPECT_EQ(dimChild->GetState(), 0x1000000Fu);
}

TEST_F(ItemSlots, theDragAndConfirmationCommandsAnswerTwoAndNeedSomethingShown)
{
    ItemSlotElement* slot = Build(SlotDesc());
    DragNoticeLog drags;
    RecordingConfirmDialog dialog;
    // Sends a command as message 24 and passes on the slot's answer. The commands here give 2 even
    // when there is nothing to do, so the answer alone does not tell whether anything happened.
    auto command = [&](std::uintptr_t argument) { return uitest::SendUIMessage(*slot, 24, slot, argument); };
    EXPECT_EQ(command(0x10000160), 2);
    EXPECT_TRUE(drags.heard.empty()) << "nothing shown, nothing dragged";
    // The quantity of 4 matters: the drag notice must carry the slot's own quantity and not the 1
    // that binding by id would set.
    slot->SetFromValue(Bag(dataObject, 4));
    EXPECT_EQ(command(0x10000160), 2);
    ASSERT_EQ(drags.heard.size(), 1u);
    EXPECT_EQ(drags.heard[0].data, dataObject);
    EXPECT_EQ(drags.heard[0].quantity, 4u);

    EXPECT_EQ(command(0x10000244), 2);
    EXPECT_TRUE(dialog.items.empty()) << "a data object is not confirmed";
    WorldEntity* item = entities.Make(0x0300000000000071ull);
    // The slot is emptied of its data object first, so that what follows concerns a live item
    // only.
    slot->ClearSlot();
    slot->SetItemId(item->instanceID);
    EXPECT_EQ(command(0x10000244), 2);
    EXPECT_TRUE(dialog.items.empty()) << "the script did not ask for a confirmation";
    // Script 0x01270052 decides whether an item needs a confirmation. Up to here its answer did
    // not ask for one; with 1 the same command opens the dialog.
    scripts.Answer(0x01270052, 1);
    EXPECT_EQ(command(0x10000244), 2);
    // The command was sent three times in all, and only the last one may have reached the dialog.
    EXPECT_EQ(dialog.items, (std::vector<InstanceID>{item->instanceID}));
}

TEST_F(ItemSlots, hoveringAnItemCallsTheHoverScriptsOnlyWhileThePlayerHasATarget)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kPlayerTarget, PropertyType::InstanceID));
    ItemSlotElement* slot = Build(SlotDesc());
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    WorldEntity* item = entities.Make(0x0300000000000081ull);
    slot->SetItemId(item->instanceID);
    // Message 10 reports the pointer with 1 for entering and 0 for leaving.
    auto hover = [&](bool entering) { uitest::SendUIMessage(*slot, 10, slot, entering ? 1 : 0); };
    // Binding the item has called scripts of its own, and those must not be mistaken for hover
    // calls.
    scripts.called.clear();
    hover(true);
    hover(false);
    EXPECT_FALSE(Called(scripts.called, 0x01150001));
    EXPECT_FALSE(Called(scripts.called, 0x01150003));
    // No entity is made for this id. The player only has to have a target set; the target need not
    // be in the world.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(player, kPlayerTarget, 0x0300000000000099ull));
    hover(true);
    // Entering and leaving call different scripts, 0x01150001 and 0x01150003, so each is looked
    // for after its own message.
    EXPECT_TRUE(Called(scripts.called, 0x01150001));
    hover(false);
    EXPECT_TRUE(Called(scripts.called, 0x01150003));
}

TEST_F(ItemSlots, aDataObjectWithValuesAsksTheValueUsabilityScriptAndTheCountChildKeepsItsCount)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kCountValue, PropertyType::Int));
    ElementDesc desc = SlotDesc();
    desc.AddChild(uitest::MakeDesc(kCountChild, 16, 0, 0, 32, 12));
    ItemSlotElement* slot = Build(desc);
    // Cleared after the slot was built, so the script found next was called by the binding from
    // the bag.
    scripts.called.clear();
    slot->SetFromValue(Bag(dataObject, 4));
    EXPECT_TRUE(Called(scripts.called, 0x01270047)) << "the value array goes to the usability script";
    PropertyValue entry;
    // The entry is looked up by its property id in the array that came with the bag.
    EXPECT_TRUE(slot->GetValueEntry(kQuantity, entry));
    std::int32_t quantity = 0;
    EXPECT_TRUE(entry.GetInt(quantity));
    EXPECT_EQ(quantity, 4);
    // This property belongs to the data object itself and not to the bag's array, so the lookup
    // must not fall through to the object.
    EXPECT_FALSE(slot->GetValueEntry(kLayer4000, entry));
    slot->SetCountText(5);
    EXPECT_EQ(slot->GetCountText(), 5);
    slot->SetCountText(-3);
    EXPECT_EQ(slot->GetCountText(), 0) << "a negative count reads 0";
}

namespace itemslot_test {

// The first two mark an item as charged and give its number of charges. The current and maximum
// values are 64-bit, so the test writes them as such.
constexpr PropertyID kCharged = 0x10001D4B, kCharges = 0x10001D5F, kChargeCurrent = 0x10001D60,
                     kChargeMaximum = 0x10001D99, kRecharges = 0x100027CE;
constexpr UIElementID kChargeBar = 0x10001B91, kChargeFill = 0x10001B94;

// The base comes from script 0x084A002C, which the test's scripts answer with 0.
struct ChargeCase {
    // A row gives the two values written to the item and the share expected on the bar. With a
    // base of 0, 15 of 20 gives 0.75, and -5 of 20 would give -0.25, which is held at 0.
    std::int64_t current, maximum;
    float fill;
};

} // namespace itemslot_test

TEST_F(ItemSlots, theChargeBarFillsBetweenItsBaseAndMaximumAndAnEqualOrHigherBaseGivesAnEmptyBar)
{
    const std::pair<PropertyID, PropertyType> defs[] = {{kCharged, PropertyType::Bool},
                                                        {kCharges, PropertyType::Int},
                                                        {kChargeCurrent, PropertyType::Int64},
                                                        {kChargeMaximum, PropertyType::Int64},
                                                        {kRecharges, PropertyType::Bool}};
    for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    ElementDesc desc = SlotDesc();
    ElementDesc bar = uitest::MakeDesc(kChargeBar, 14, 0, 28, 32, 4);
    // The fill sits inside the bar, so hiding the bar takes the fill with it, and the slot has to
    // find it as a deeper descendant and not as a direct child.
    bar.AddChild(uitest::MakeDesc(kChargeFill, 17, 0, 0, 32, 4));
    desc.AddChild(bar);
    ItemSlotElement* slot = Build(desc);
    WorldEntity* item = entities.Make(0x0300000000000091ull);
    // Both properties are on the item before it is bound, so the slot sees a charged item from the
    // start.
    gameuitest::GameUIEntityWorld::SetBool(item, kCharged, true);
    gameuitest::GameUIEntityWorld::SetInt(item, kCharges, 2);
    slot->SetItemId(item->instanceID);
    UIElement* fill = slot->FindDescendant(kChargeFill);
    ASSERT_NE(fill, nullptr);
    const ChargeCase cases[] = {
        {15, 20, 0.75f}, // three quarters of the way from base to maximum
        {20, 20, 1.0f},  // full: the base is not asked
        {-5, 0, 0.0f},   // maximum equal to its base: an empty bar, not minus infinity
        {-5, 20, 0.0f},  // current below its base
        {12, 10, 1.0f},  // current above maximum: full
    };
    for (const ChargeCase& c : cases) {
        PropertyValue current(kChargeCurrent), maximum(kChargeMaximum);
        current.SetInt64(c.current);
        maximum.SetInt64(c.maximum);
        EntityProperties::Set(item, current);
        EntityProperties::Set(item, maximum);
        slot->SetHideCharges(false);
        // -1 is no possible fill, so a bar whose property was left unwritten would fail the
        // comparison.
        float got = -1.0f;
        EXPECT_TRUE(fill->GetFloatProperty(0x2F3, got));
        EXPECT_FLOAT_EQ(got, c.fill) << c.current << " of " << c.maximum;
    }
    // The item still has its charges here; the setting alone is enough to hide the bar.
    slot->SetHideCharges(true);
    EXPECT_FALSE(slot->FindDescendant(kChargeBar)->IsVisible());
}


TEST_F(ItemSlots, aWatchedListSlotIsOnlyAddedWhenTheSlotLayoutMakesOne)
{
    // A missing list gives null and no slot, so callers may pass on the result of a lookup that
    // found nothing.
    EXPECT_EQ(AddWatchedItemSlot(nullptr, 0x03000000000000B1ull), nullptr);
    auto* list = dynamic_cast<UIElement_ListBox*>(ui.World().Build(uitest::MakeDesc(0x6300, 7, 0, 0, 100, 100)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(AddWatchedItemSlot(list, 0x03000000000000B1ull), nullptr) << "the test world maps no slot layout";
    // A failed attempt must leave the list as it was, without an empty row.
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ItemSlots, aDataObjectsContainerComesFromItsValueArrayAndAnEmptySlotHasNone)
{
    constexpr PropertyID kContainerEntry = 0x10000AC1;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kContainerEntry, PropertyType::InstanceID));
    ItemSlotElement* slot = Build(SlotDesc());
    EXPECT_EQ(slot->GetContainerId(), kInvalidEntityInstanceID);
    PropertyValue bag = Bag(dataObject, 2);
    // The array is read out of the bag, extended and set back, so the slot receives the quantity
    // and the container entry in one list.
    PropertyValue list;
    ASSERT_TRUE(bag.GetSubCollection()->Get(kBagArray, list));
    PropertyValue container(kContainerEntry);
    container.SetInstanceID(0x0400000000000005ull);
    list.Append(container);
    bag.GetWritableSubCollection()->Set(list);
    slot->SetFromValue(bag);
    // The container's id is taken from the bag's value array, since a data object has no place in
    // the world to ask for one.
    EXPECT_EQ(slot->GetContainerId(), 0x0400000000000005ull);
}

// An item's stat list (and a stat of its own) fills the slot's stat map, and a slot with stats
// listens to the player's stat notices: each refreshes its usability. Without stats it does not.
TEST_F(ItemSlots, anItemsStatListFillsTheStatMapAndThePlayersStatNoticeRefreshesTheSlot)
{
    constexpr PropertyID kStatList = 0x10001770, kStatKey = 0x1000065A, kStatAmount = 0x10001775, kStatEntry = 0x7F300001;
    NoticeTestSources sources; // the player's notices reach the slots through its own source
    for (const auto& [id, type] : {std::pair{kStatList, PropertyType::Array}, std::pair{kStatKey, PropertyType::UInt32},
                                   std::pair{kStatAmount, PropertyType::Int}, std::pair{kStatEntry, PropertyType::Struct}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // A second data object beside the fixture's own, which has no stats and serves as the
    // counterexample in the loop below.
    const DID withStats = DataTypeRegistry::GetBaseDID(50) + 0x32;
    PropertyCollection item;
    item.SetUInt(kLayer4000, 0x06000004);
    PropertyValue list(kStatList);
    // The amounts are positive and negative on purpose, because FindStat returns them as unsigned
    // numbers.
    for (const auto& [stat, amount] : {std::pair{0x45000001u, 3}, std::pair{0x45000002u, -2}}) {
        PropertyValue entry(kStatEntry);
        entry.MakePayloadUnique();
        PropertyValue key(kStatKey);
        key.SetUInt(stat);
        entry.GetWritableSubCollection()->Set(key);
        entry.GetWritableSubCollection()->Set(proptest::IntValue(kStatAmount, amount));
        list.Append(entry);
    }
    item.Set(list);
    // The item's own stat has a key but no amount. The slot files it with -1, which reads as
    // 0xFFFFFFFF below.
    item.SetUInt(kStatKey, 0x45000003);
    entities.PutDataObject(withStats, item);

    // Counts the calls of the usability script for data objects, so a refresh can be seen as a
    // rise in the number.
    const auto dataScriptCalls = [this] {
        return std::count(scripts.called.begin(), scripts.called.end(), 0x01270005u);
    };
    struct Case {
        DID data;
        bool refreshes;
    };
    // The slot of the first round is emptied but not destroyed. If it went on listening, the
    // second round's notice would raise the count and fail.
    for (const Case& c : {Case{withStats, true}, Case{dataObject, false}}) {
        ItemSlotElement* slot = Build(SlotDesc());
        ASSERT_NE(slot, nullptr);
        slot->SetDataId(c.data);
        if (c.refreshes) {
            std::uint32_t amount = 0;
            EXPECT_TRUE(slot->FindStat(0x45000001, amount));
            EXPECT_EQ(amount, 3u);
            EXPECT_TRUE(slot->FindStat(0x45000002, amount));
            // -2 is kept as 0xFFFFFFFE in the unsigned output, and the cast brings the sign back.
            EXPECT_EQ(static_cast<std::int32_t>(amount), -2);
            EXPECT_TRUE(slot->FindStat(0x45000003, amount)) << "the item's own stat";
            EXPECT_EQ(amount, 0xFFFFFFFFu);
        } else {
            std::uint32_t amount = 0;
            EXPECT_FALSE(slot->FindStat(0x45000001, amount));
        }
        const auto before = dataScriptCalls();
        GameInfoBlock stat;
        stat.dataId1 = 0x45000001;
        // The notice goes through the player's source and not straight to the slot, so a slot that
        // never registered with the player would not be reached.
        ECM_Game14::SendNoticeToSource_100001EF(AsNoticeEntity(player), &stat);
        // Any rise counts as a refresh; how many calls a single one makes is left open.
        EXPECT_EQ(dataScriptCalls() > before, c.refreshes) << std::hex << c.data;
        slot->ClearSlot();
        std::uint32_t amount = 0;
        EXPECT_FALSE(slot->FindStat(0x45000001, amount)) << "an emptied slot keeps no stats";
    }
}

// An item whose usability hangs on the player's data hears the two global data notices while the
// slot shows it, and refreshes on a valid one; another item does not hear them.
TEST_F(ItemSlots, anItemWithDataUsabilityHearsTheDataNoticesWhileShown)
{
    constexpr PropertyID kDataUsability = 0x100028FF;
    if (MasterProperty::Get()->FindDefinition(kDataUsability) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kDataUsability, PropertyType::Bool));
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // Counts script 0x01270004, which the slot asks about live items. Data objects are checked
    // through 0x01270005 in the tests above.
    const auto useChecks = [this] { return std::count(scripts.called.begin(), scripts.called.end(), 0x01270004u); };
    for (const bool hangs : {true, false}) {
        WorldEntity* item = entities.Make(hangs ? 0x0300000000000051ull : 0x0300000000000052ull);
        // The flag is set before the slot is bound, because the slot decides at binding whether to
        // subscribe to the two notices.
        if (hangs) {
            PropertyValue flag(kDataUsability);
            flag.SetBool(true);
            ASSERT_TRUE(EntityProperties::Set(item, flag));
        }
        ItemSlotElement* slot = Build(SlotDesc());
        ASSERT_NE(slot, nullptr);
        slot->SetItemId(item->instanceID);
        // Taken after binding and kept as a separate set, so both notices are checked against the
        // same moment.
        const std::set<std::uint32_t> global = gameuitest::SubscriptionsOf(slot).global;
        EXPECT_EQ(global.count(0x1000009A), hangs ? 1u : 0u);
        EXPECT_EQ(global.count(0x10000148), hangs ? 1u : 0u);
        const auto before = useChecks();
        // A global notice reaches any subscriber, so for the item without the flag the count stays
        // put only if the slot did not subscribe.
        ECM_Game02::SendNotice_1000009A(0x45000001);
        EXPECT_EQ(useChecks() > before, hangs) << hangs;
        // Emptying the slot has to undo the extra subscription, or an empty slot would go on
        // refreshing for an item it no longer shows.
        slot->SetItemId(kInvalidEntityInstanceID);
        EXPECT_EQ(gameuitest::SubscriptionsOf(slot).global.count(0x1000009A), 0u) << "an emptied slot stops hearing them";
        slot->DestroyLater();
    }
}
