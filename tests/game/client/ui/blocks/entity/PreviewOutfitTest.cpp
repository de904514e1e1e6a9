/*
 * Checks how a model preview's outfit is put on, replaced and cleared, and how the choice dialog
 * and the badge group drive it. An item starts as a data object holding its masks and a bag naming
 * that object; the panel under test takes the bag, gets the slot mask from a recorded script call,
 * and keeps an entry under a running key. The tests then read back entries, keys and the counts
 * kept by the recording scene world. The choice tests add a dialog built around such a panel.
 * Factories and services are installed globally, so the tests that install them take them out
 * again.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "EntityUITestWorld.h"
#include "PreviewSceneDoubles.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/choice/KeyedTextPanel.h"
#include "game/client/ui/items/choice/PreviewChoiceDialog.h"
#include "game/client/ui/items/panels/NoticeGatedPanel.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewBadgeServices.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"
#include "support/script/ScriptStubProbe.h"

namespace preview_outfit_test {

using namespace entityuitest;
using previewtest::RecordingSceneWorld;

// An item bag holds a data id and an item list; a choice bag holds a choice key and a list of such
// item bags.
constexpr PropertyID kItemBag = 0x10009401, kChoiceBag = 0x10009402;
constexpr std::uint32_t kSlotMapCall = 0x01700091;

// The scripts map an item's place to its own slot mask; every other call answers 0.
class PreviewOutfit : public EntityUIWorld {
protected:
    // The base fixture is set up first because the later steps use its entity store. The
    // properties are defined here, before a test builds values or descriptions from them.
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(kItemBag, PropertyType::Struct);
        DefineProperty(kChoiceBag, PropertyType::Struct);
        DefineProperty(ModelPreviewPanel::kItemData, PropertyType::UInt32);
        DefineProperty(ModelPreviewPanel::kItemList, PropertyType::Array);
        DefineProperty(ModelPreviewPanel::kSlotKey, PropertyType::Bitfield32);
        DefineProperty(ModelPreviewPanel::kPrimaryMask, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kSecondaryMask, PropertyType::Enum);
        DefineProperty(PreviewChoiceDialog::kChoiceKey, PropertyType::Enum);
        DefineProperty(UIElement_Viewport::kScene, PropertyType::UInt32);
        previewtest::PutPreviewScene(*entities);
        DefineProperty(PreviewChoiceDialog::kChoiceItems, PropertyType::Array);
        DefineProperty(PreviewChoiceDialog::kButtonList, PropertyType::Array);
        DefineProperty(PreviewChoiceDialog::kPreviewPanelId, PropertyType::Enum);
        DefineProperty(ModelPreviewPanel::kPreviewId, PropertyType::Enum);
        // The answer is the last argument pushed, unchanged, so a data object's mask 0x8 comes
        // back as slot mask 0x8 and tests can write the same number on both sides. The check for
        // an empty list guards back(), and in that case the answer stays 0.
        recorder.duringCall = [this] {
            std::uint32_t answer = 0;
            if (recorder.calledId == kSlotMapCall && !recorder.pushed.empty()) answer = recorder.pushed.back().value;
            if (recorder.calledId == kSlotMapCall) ++slotMaps;
            recorder.results = {InterpValue::Make(answer, InterpTag::Int)};
        };
    }
    // An item whose data object holds the masks (0: none); place 0 leaves 0x34E out.
    PropertyValue Item(std::uint32_t n, std::uint32_t place, std::uint32_t primary = 0, std::uint32_t secondary = 0)
    {
        // The id depends on n alone, so two items made with the same n share one data object. D()
        // and the tests' literal ids count on this sum.
        const DID data = DataTypeRegistry::GetBaseDID(50) + 0x100 + n;
        PropertyCollection values;
        // A zero mask is left out of the data object instead of being stored as 0, so Item(2, 0,
        // 0) stands for an object without a kind.
        if (primary != 0) values.SetEnum(ModelPreviewPanel::kPrimaryMask, primary);
        if (secondary != 0) values.SetEnum(ModelPreviewPanel::kSecondaryMask, secondary);
        values.SetUInt(0x10009499, n);
        entities->PutDataObject(data, values);
        PropertyValue bag(kItemBag), did(ModelPreviewPanel::kItemData), list(ModelPreviewPanel::kItemList);
        did.SetUInt(data);
        // With place 0 the bag still gets its item list, but the list is empty.
        if (place != 0) {
            PropertyValue entry(ModelPreviewPanel::kSlotKey);
            entry.SetBitfield32(place);
            list.Append(entry);
        }
        PropertyPayload* members = bag.MakePayloadUnique();
        members->SetMember(ModelPreviewPanel::kItemData, did);
        members->SetMember(ModelPreviewPanel::kItemList, list);
        return bag;
    }
    // With withList false the bag has no item list member at all, which is a different case from a
    // list with nothing in it. Key 0 marks the items common to every choice.
    static PropertyValue Choice(std::uint32_t key, std::initializer_list<PropertyValue> items, bool withList = true)
    {
        PropertyValue bag(kChoiceBag), keyValue(PreviewChoiceDialog::kChoiceKey), list(PreviewChoiceDialog::kChoiceItems);
        keyValue.SetEnum(key);
        for (const PropertyValue& item : items) list.Append(item);
        PropertyPayload* members = bag.MakePayloadUnique();
        members->SetMember(PreviewChoiceDialog::kChoiceKey, keyValue);
        if (withList) members->SetMember(PreviewChoiceDialog::kChoiceItems, list);
        return bag;
    }
    // Reads the data id back out of a bag. The sub-collection is used without a check, so this
    // takes only bags that have a payload, as those from Item() do.
    static DID DataOf(const PropertyValue& item)
    {
        PropertyValue did;
        std::uint32_t value = 0;
        item.GetSubCollection()->Get(ModelPreviewPanel::kItemData, did);
        did.GetUInt(value);
        return value;
    }
    // The UI scenes are released before the base fixture is taken down, the reverse of the order
    // in which they came up.
    void TearDown() override
    {
        ReleaseAllUIScenes();
        EntityUIWorld::TearDown();
    }
    // The panel is built bare under the root, with no slot container and no preview element, so
    // tests on it look at entries only. Tests that need slots or a preview build a larger tree.
    ModelPreviewPanel* MakePanel()
    {
        return Build<ModelPreviewPanel>(Desc(0x700, ModelPreviewPanel::kClassId, 200, 200), ui->World().Root());
    }

    // Tests read two things from this double: the descriptions it was asked to show, in order, and
    // how many preview entities were destroyed. Each test gets its own fixture object, so both
    // start empty.
    RecordingSceneWorld scenes;
    ScriptCallRecorder recorder;
    // Counts the slot map calls alone, which lets a test prove that a case was settled without
    // asking the scripts.
    int slotMaps = 0;
};

// An entry covers its primary and its secondary mask. EntryOfMask looks an entry up by primary
// mask, EntryOfBit also finds it by a secondary bit, and both give the entry's key, or -1 when
// nothing matches.
TEST_F(PreviewOutfit, tryingAnItemOnReplacesEveryEntryThatHoldsOneOfItsBits)
{
    ModelPreviewPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // A robe on the body that also covers the legs, then trousers, then a robe again.
    ASSERT_TRUE(panel->TryOnItem(Item(1, 0, 0x1, 0x2 | 0x4), 0, 0, -1.0f, false));
    EXPECT_EQ(panel->EntryOfMask(0x1), 0);
    EXPECT_EQ(panel->EntryOfBit(0x2), 0);
    EXPECT_EQ(panel->EntryOfBit(0x4), 0);
    // The robe holds 0x1 with 0x2 and 0x4, the trousers 0x8 with 0x2. The one shared bit, 0x2,
    // removes the robe's whole entry, so 0x4 is left bare although the trousers do not cover it.
    ASSERT_TRUE(panel->TryOnItem(Item(2, 0, 0x8, 0x2), 0, 0, -1.0f, false));
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "the trousers' leg bit takes the robe off";
    EXPECT_EQ(panel->EntryOfMask(0x1), -1);
    EXPECT_EQ(panel->EntryOfBit(0x4), -1);
    EXPECT_EQ(panel->EntryOfBit(0x2), 1);
    EXPECT_EQ(scenes.destroyed, 1) << "the robe's preview entity went back";
    // Item 3 has no secondary mask, so here the clash is on the primary mask 0x8 itself: key 1
    // goes and key 2 takes its place.
    ASSERT_TRUE(panel->TryOnItem(Item(3, 0, 0x8), 0, 0, -1.0f, false));
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "the same primary mask replaces the entry";
    EXPECT_EQ(panel->EntryOfMask(0x8), 2);
    // The counter counts the keys handed out, not the entries worn: three items went on and one is
    // left. A removed entry's key is not used again while the outfit lasts.
    EXPECT_EQ(panel->GetEntryCounter(), 3u);
}

// A refused item must leave the outfit alone, so one item is worn first and checked again, under
// the same key 0, after the three refusals.
TEST_F(PreviewOutfit, anItemWithoutDataOrMaskChangesNothingAndAnEmptySlotRemovesNothing)
{
    ModelPreviewPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TryOnItem(Item(1, 0, 0x1), 0, 0, -1.0f, false));
    // This bag has a payload but no data id in it.
    PropertyValue noData(kItemBag);
    noData.MakePayloadUnique();
    EXPECT_FALSE(panel->TryOnItem(noData, 0, 0, -1.0f, false));
    EXPECT_FALSE(panel->TryOnItem(Item(2, 0, 0), 0, 0, -1.0f, false)) << "a zero mask";
    // Starts as a good item and then has its data id swapped for one that was not put in the
    // store. Its mask would have clashed with the worn 0x1, so an early removal would show in the
    // checks below.
    PropertyValue unloaded = Item(3, 0, 0x1);
    unloaded.MakePayloadUnique()->SetMember(ModelPreviewPanel::kItemData, [] {
        PropertyValue did(ModelPreviewPanel::kItemData);
        did.SetUInt(DataTypeRegistry::GetBaseDID(50) + 0x7777);
        return did;
    }());
    EXPECT_FALSE(panel->TryOnItem(unloaded, 0, 0, -1.0f, false)) << "a data object that does not load";
    EXPECT_EQ(panel->GetEntryCount(), 1u);
    EXPECT_EQ(panel->EntryOfMask(0x1), 0);
    // 0x40 is held by no entry, so the call reports false and the count stays at 1; 0x1 is held,
    // so the entry goes and the call reports true.
    EXPECT_FALSE(panel->RemoveSlot(0x40));
    EXPECT_EQ(panel->GetEntryCount(), 1u);
    EXPECT_TRUE(panel->RemoveSlot(0x1));
    EXPECT_EQ(panel->GetEntryCount(), 0u);
}

// An item dropped on an appearance set's slot that names no bit of its own takes the bit the
// preview would dress it by: its object's kind through the scripts' map, and none (with no call)
// for an object without a kind or one that does not load.
TEST_F(PreviewOutfit, theAppearanceSetsSlotBitOfAnObjectIsThePreviewsSlotMaskOfIt)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    // Replaces the fixture's answer with one shifted by four bits. With the plain echo, a result
    // read straight from the data object would look the same as one that went through the scripts;
    // here kind 0x3 has to come out as 0x30.
    recorder.duringCall = [this] {
        std::uint32_t answer = 0;
        if (recorder.calledId == kSlotMapCall && !recorder.pushed.empty()) answer = recorder.pushed.back().value << 4;
        if (recorder.calledId == kSlotMapCall) ++slotMaps;
        recorder.results = {InterpValue::Make(answer, InterpTag::Int)};
    };
    EXPECT_EQ(services.SlotBitOfObject(DataOf(Item(1, 0, 0x3))), 0x30u);
    EXPECT_EQ(slotMaps, 1);
    EXPECT_EQ(services.SlotBitOfObject(DataOf(Item(2, 0, 0))), 0u) << "an object without a kind";
    EXPECT_EQ(services.SlotBitOfObject(DataTypeRegistry::GetBaseDID(50) + 0x7777), 0u) << "an object that does not load";
    EXPECT_EQ(services.SlotBitOfObject(InvalidDID), 0u);
    // The count is still 1 after three more lookups: an object without a kind, one that does not
    // load, and the invalid id.
    EXPECT_EQ(slotMaps, 1) << "only an object with a kind asks the scripts";
}

// The appearance panel's slot word of an item entity is the kind the preview dresses it by: the
// entity's own 0x10000D88 through the scripts' map, and none (with no call) for an entity
// without one.
TEST_F(PreviewOutfit, theAppearancePanelsSlotWordOfAnItemEntityIsItsKindThroughTheScriptsMap)
{
    AppearancePanelServices& services = GetAppearancePanelServices();
    // The shift is twelve bits here, so kind 0x30 must come back as 0x30000.
    recorder.duringCall = [this] {
        std::uint32_t answer = 0;
        if (recorder.calledId == kSlotMapCall && !recorder.pushed.empty()) answer = recorder.pushed.back().value << 12;
        if (recorder.calledId == kSlotMapCall) ++slotMaps;
        recorder.results = {InterpValue::Make(answer, InterpTag::Int)};
    };
    WorldEntity* item = entities->Make(0x0200000000000D01ull);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(services.SlotWord(item), 0u) << "an item without a kind";
    EXPECT_EQ(slotMaps, 0);
    // The kind is set on the entity itself, not on a data object. Before this the same entity gave
    // 0 without a script call, so the property is the only difference between the two lookups.
    PropertyValue kind(ModelPreviewPanel::kPrimaryMask);
    kind.SetEnum(0x30);
    ASSERT_TRUE(EntityProperties::Set(item, kind));
    EXPECT_EQ(services.SlotWord(item), 0x30000u) << "the special group the item notices test";
    EXPECT_EQ(slotMaps, 1);
    EXPECT_EQ(services.SlotWord(nullptr), 0u);
    EXPECT_EQ(slotMaps, 1);
}

// An inspect window the factory hands out, recording how it was opened.
struct OpenedInspector {
    // The two counts show that a window was made and later deleted, which cannot be asked of the
    // window once it is gone.
    int made = 0, destroyed = 0;
    InstanceID subject = kInvalidEntityInstanceID;
    std::uint32_t kind = 0;
    UIElement* owner = nullptr;
    LayoutDesc* layout = nullptr;
    // The reserved value starts at -1 so that the 0 expected from Open differs from a field that
    // was not written.
    std::int32_t reserved = -1, mode = 0;
};
// Kept at namespace scope because the panel owns the windows and may delete them; the record has
// to outlive them. It also outlives a test, so the test using it resets it first.
OpenedInspector g_inspector;

class RecordedInspectWindow final : public InspectWindow {
public:
    RecordedInspectWindow() { ++g_inspector.made; }
    ~RecordedInspectWindow() override { ++g_inspector.destroyed; }
    // Only notes the arguments. The owner and layout pointers are kept for comparison and are not
    // followed.
    void Open(InstanceID subject, std::uint32_t kind, UIElement* owner, LayoutDesc* layout, std::int32_t reserved,
              std::int32_t mode) override
    {
        g_inspector.subject = subject;
        g_inspector.kind = kind;
        g_inspector.owner = owner;
        g_inspector.layout = layout;
        g_inspector.reserved = reserved;
        g_inspector.mode = mode;
    }
};

// The inspector clears the outfit and, inside a parent window, opens a window for the local
// player over the parent's layout; while it is open the slots stand still, and clearing the
// outfit deletes it. Without a factory nothing opens.
TEST_F(PreviewOutfit, theInspectorOpensForThePlayerInItsParentWindowAndHoldsTheSlotsUntilTheOutfitClears)
{
    DefineProperty(ModelPreviewPanel::kSlotContainerId, PropertyType::Enum);
    DefineProperty(ModelPreviewPanel::kSlotList, PropertyType::Array);
    // Clears what an earlier run of this test in the same process may have left, so that the
    // counts below start from 0.
    g_inspector = {};
    SetInspectWindowFactory([]() -> std::unique_ptr<InspectWindow> { return std::make_unique<RecordedInspectWindow>(); });
    ElementDesc window = Desc(0x6FF, 14, 300, 300);
    ElementDesc panelDesc = Desc(0x700, ModelPreviewPanel::kClassId, 200, 200);
    // The panel reaches a slot through a chain of ids: its own property names container 0x710, the
    // container's slot list names element 0x711, and that element's key gives bit 0x1. If one link
    // is missing, FindSlot(0x1) has nothing to find and the test stops there.
    DescEnum(panelDesc, ModelPreviewPanel::kSlotContainerId, 0x710);
    ElementDesc container = Desc(0x710, 14, 100, 40);
    ElementDesc slotDesc = Desc(0x711, ModelPreviewPanel::kItemSlotClass, 20, 20);
    PropertyValue key(ModelPreviewPanel::kSlotKey);
    key.SetBitfield32(0x1);
    slotDesc.properties.Set(key);
    container.AddChild(slotDesc);
    // The list's entry is made from the preview id property merely because that is an enum
    // property already defined; what counts is the element id it holds.
    PropertyValue ids(ModelPreviewPanel::kSlotList), id(ModelPreviewPanel::kPreviewId);
    id.SetEnum(0x711);
    ids.Append(id);
    container.properties.Set(ModelPreviewPanel::kSlotList, ids);
    panelDesc.AddChild(container);
    window.AddChild(panelDesc);
    UIElement* parent = Build<UIElement>(window, ui->World().Root());
    ASSERT_NE(parent, nullptr);
    auto* panel = dynamic_cast<ModelPreviewPanel*>(parent->FindDescendant(0x700));
    ASSERT_NE(panel, nullptr);
    auto* slot = dynamic_cast<ItemSlotElement*>(panel->FindSlot(0x1));
    ASSERT_NE(slot, nullptr);
    WorldEntity* player = PlayerEnters(0x0200000000000C01ull);
    // Fills the slot before the inspector opens, so that its being empty afterwards shows the
    // outfit was cleared.
    ASSERT_TRUE(panel->TryOnItem(Item(1, 0, 0x1), 0, 0, -1.0f, false));
    EXPECT_NE(slot->GetDataId(), InvalidDID);

    panel->OpenInspector();
    ASSERT_EQ(g_inspector.made, 1);
    EXPECT_TRUE(panel->IsInspecting());
    EXPECT_EQ(panel->GetEntryCount(), 0u) << "the outfit is cleared first";
    EXPECT_EQ(slot->GetDataId(), InvalidDID);
    EXPECT_EQ(g_inspector.subject, player->instanceID);
    EXPECT_EQ(g_inspector.kind, InspectWindow::kPlayerKind);
    EXPECT_EQ(g_inspector.owner, panel);
    EXPECT_EQ(g_inspector.layout, parent->GetLayout());
    EXPECT_EQ(g_inspector.reserved, 0);
    EXPECT_EQ(g_inspector.mode, InspectWindow::kPreviewMode);
    // The item is still accepted while the inspector is open; only the slot does not follow. The
    // same kind of try after ClearOutfit fills the slot again.
    ASSERT_TRUE(panel->TryOnItem(Item(2, 0, 0x1), 0, 0, -1.0f, false));
    EXPECT_EQ(slot->GetDataId(), InvalidDID) << "the slots stand still while the inspector is open";

    panel->ClearOutfit();
    EXPECT_EQ(g_inspector.destroyed, 1);
    EXPECT_FALSE(panel->IsInspecting());
    ASSERT_TRUE(panel->TryOnItem(Item(3, 0, 0x1), 0, 0, -1.0f, false));
    EXPECT_NE(slot->GetDataId(), InvalidDID);

    // Removing the factory sets up the last case and also keeps it from reaching later tests. The
    // count of windows made stays at 1.
    SetInspectWindowFactory(nullptr);
    panel->OpenInspector();
    EXPECT_FALSE(panel->IsInspecting()) << "no factory, no window";
    EXPECT_EQ(g_inspector.made, 1);
}

// Dressing from a list settles clashes differently from trying items on one by one: there a later
// item takes a shared secondary bit, here the earlier item keeps it.
TEST_F(PreviewOutfit, dressingFromAListLetsAnEarlierItemKeepASharedBitAndUsesUpAKeyPerItem)
{
    ModelPreviewPanel* panel = MakePanel();
    ASSERT_NE(panel, nullptr);
    // None of the list's items holds 0x100, so this entry can disappear only because the outfit is
    // cleared before the list is put on.
    ASSERT_TRUE(panel->TryOnItem(Item(9, 0, 0x100), 0, 0, -1.0f, false));
    // These items carry their slot as a place in the bag, not as a primary mask in the data
    // object: 0x1, 0x8, none, 0x8 and 0x10. Items 1 and 2 share the secondary bit 0x2, and items 2
    // and 4 share place 0x8.
    const std::vector<PropertyValue> list = {Item(1, 0x1, 0, 0x2), Item(2, 0x8, 0, 0x2), Item(3, 0),
                                             Item(4, 0x8), Item(5, 0x10)};
    panel->DressFromList(list, 0, true);
    EXPECT_EQ(panel->EntryOfMask(0x100), -1) << "the list starts from an empty outfit";
    EXPECT_EQ(panel->EntryOfBit(0x2), 0) << "the earlier item keeps the shared secondary bit";
    EXPECT_EQ(panel->EntryOfMask(0x8), 3) << "the later item of a primary mask stays";
    EXPECT_EQ(panel->EntryOfMask(0x10), 4) << "the item without a place used up key 2";
    // Keys follow the list's order, 0 to 4, so five items bring the counter to 5 even though one
    // has no place.
    EXPECT_EQ(panel->GetEntryCounter(), 5u);
    EXPECT_EQ(panel->GetEntryCount(), 4u);
    panel->ClearOutfit();
    EXPECT_EQ(panel->GetEntryCount(), 0u);
    // Clearing sets the counter back as well, so the next outfit starts again at key 0.
    EXPECT_EQ(panel->GetEntryCounter(), 0u);
    // Compares the entities destroyed with the descriptions shown since the test began, which
    // includes item 9 and the items that lost their slot.
    EXPECT_EQ(scenes.destroyed, static_cast<int>(scenes.descriptions.size())) << "every preview entity went back";
}

class PreviewChoice : public PreviewOutfit {
protected:
    // Builds the dialog as a tree tied together by ids: the dialog names panel 0x801, and the
    // panel names preview 0x802. The button container carries the list of button ids, and the
    // notice panel brings its gated child.
    PreviewChoiceDialog* MakeDialog()
    {
        ElementDesc desc = Desc(0x800, PreviewChoiceDialog::kClassId, 300, 300);
        DescEnum(desc, PreviewChoiceDialog::kPreviewPanelId, 0x801);
        ElementDesc panel = Desc(0x801, ModelPreviewPanel::kClassId, 200, 200);
        DescEnum(panel, ModelPreviewPanel::kPreviewId, 0x802);
        ElementDesc preview = Desc(0x802, ModelPreviewElement::kClassId, 100, 100);
        preview.properties.SetUInt(UIElement_Viewport::kScene, previewtest::kPreviewScene);
        panel.AddChild(preview);
        desc.AddChild(panel);
        ElementDesc buttons = Desc(PreviewChoiceDialog::kButtonContainer, 14, 300, 20);
        PropertyValue ids(PreviewChoiceDialog::kButtonList);
        for (std::uint32_t i = 0; i < 3; ++i) {
            ElementDesc button = Desc(0x810 + i, 14, 20, 20);
            uitest::AddStates(button, {7, 11, 18});
            // The buttons 0x810, 0x811 and 0x812 get the choice keys 1, 2 and 7. The jump to 7
            // keeps a button's key distinct from its position in the list.
            DescEnum(button, PreviewChoiceDialog::kChoiceKey, i == 2 ? 7 : i + 1);
            buttons.AddChild(button);
            PropertyValue id(PreviewChoiceDialog::kPreviewPanelId);
            id.SetEnum(0x810 + i);
            ids.Append(id);
        }
        buttons.properties.Set(PreviewChoiceDialog::kButtonList, ids);
        desc.AddChild(buttons);
        ElementDesc notice = Desc(PreviewChoiceDialog::kNoticePanel, NoticeGatedPanel::kClassId, 100, 20);
        notice.AddChild(Desc(NoticeGatedPanel::kGatedChild, 14, 10, 10));
        desc.AddChild(notice);
        return Build<PreviewChoiceDialog>(desc, ui->World().Root());
    }
    // Reduces the collected bags to their data ids, in order, so that a test can compare both
    // which items were chosen and how they are sorted.
    std::vector<DID> Collected(PreviewChoiceDialog& dialog, std::uint32_t key)
    {
        std::vector<PropertyValue> items;
        dialog.CollectChoiceItems(key, items);
        std::vector<DID> data;
        for (const PropertyValue& item : items) data.push_back(DataOf(item));
        return data;
    }
    // Gives the id under which Item(n, ...) stores its data object; the two sums have to stay the
    // same.
    DID D(std::uint32_t n) const { return DataTypeRegistry::GetBaseDID(50) + 0x100 + n; }
};

TEST_F(PreviewChoice, dressingFromARecordNeedsAnEntityAndClearsTheOutfitOnlyWhenAsked)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    ModelPreviewPanel* panel = dialog->GetPreviewPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TryOnItem(Item(1, 0, 0x1), 0, 0, -1.0f, false));
    // The clear flag is set here on purpose: without an entity the call fails before it clears
    // anything.
    EXPECT_FALSE(panel->DressFromRecord(nullptr, PropertyValue(), true));
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "no entity changes nothing";
    WorldEntity* player = PlayerEnters(0x0300000000000A01ull);
    ASSERT_NE(player, nullptr);
    // The record is an empty value and has nothing to put on, so this call and the next differ
    // only in the clear flag. The count stays at 1 with false and drops to 0 with true.
    EXPECT_TRUE(panel->DressFromRecord(player, PropertyValue(), false));
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "kept unless asked to clear";
    EXPECT_TRUE(panel->DressFromRecord(player, PropertyValue(), true));
    EXPECT_EQ(panel->GetEntryCount(), 0u);
}

// DressFromPlayer is checked through the entry count alone: 1 while there is no local player, 0
// once one has entered.
TEST_F(PreviewChoice, dressingFromThePlayerStartsFromAnEmptyOutfitAndNeedsThePlayer)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    ModelPreviewPanel* panel = dialog->GetPreviewPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->TryOnItem(Item(1, 0, 0x1), 0, 0, -1.0f, false));
    panel->DressFromPlayer();
    EXPECT_EQ(panel->GetEntryCount(), 1u) << "without a local player nothing changes";
    ASSERT_NE(PlayerEnters(0x0300000000000A02ull), nullptr);
    panel->DressFromPlayer();
    EXPECT_EQ(panel->GetEntryCount(), 0u) << "the player's list (here empty) replaces the outfit";
}

TEST_F(PreviewChoice, theCommonItemsComeFirstTheLastBagOfASlotWinsAndAPlacelessItemIsNeverWorn)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    // Two bags share key 1 and both count. Item 3 takes slot 0x2 from item 2 and item 5 takes slot
    // 0x1 from item 1, which leaves {3, 5}; item 4 has no place and drops out. Key 2 adds only
    // slot 0x4, so both common items stay in front of item 6.
    dialog->SetChoiceBags({Choice(0, {Item(1, 0x1), Item(2, 0x2)}), Choice(1, {Item(3, 0x2), Item(4, 0)}),
                           Choice(1, {Item(5, 0x1)}), Choice(2, {Item(6, 0x4)})});
    EXPECT_EQ(Collected(*dialog, 0), (std::vector<DID>{D(1), D(2)})) << "key 0: the common items only";
    EXPECT_EQ(Collected(*dialog, 1), (std::vector<DID>{D(3), D(5)}))
        << "the chosen items replace the common ones of their slots and go last";
    EXPECT_EQ(Collected(*dialog, 2), (std::vector<DID>{D(1), D(2), D(6)}));
    EXPECT_EQ(Collected(*dialog, 9), (std::vector<DID>{D(1), D(2)})) << "a key no bag names";
    // The slot key is read from the bag's item list, and an empty list gives 0, the value that
    // marks an item as having no place.
    EXPECT_EQ(PreviewChoiceDialog::ItemSlotKey(Item(7, 0)), 0u);
}

TEST_F(PreviewChoice, eachButtonShowsWhetherItIsChosenChoosableOrEmpty)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetChoiceButtons().size(), 3u);
    ASSERT_NE(dialog->GetPreviewPanel(), nullptr);
    // Covers three kinds of bag: one with an item, one with an empty list and one with no list. No
    // bag has key 0, yet HasChoiceItems(0) is expected to be true, so the common choice does not
    // depend on a bag.
    dialog->SetChoiceBags({Choice(1, {Item(1, 0x1)}), Choice(2, {}), Choice(7, {}, false)});
    EXPECT_TRUE(dialog->HasChoiceItems(0));
    EXPECT_TRUE(dialog->HasChoiceItems(1));
    EXPECT_FALSE(dialog->HasChoiceItems(2)) << "an empty item list";
    EXPECT_FALSE(dialog->HasChoiceItems(7)) << "no item list";
    EXPECT_FALSE(dialog->HasChoiceItems(5)) << "no bag";
    // Key 2 is both chosen and empty, and being chosen is what shows. Key 1 has an item and is
    // choosable; key 7 has none and is empty.
    dialog->UpdateChoiceButtons(2);
    UIElement* root = ui->World().Root();
    EXPECT_EQ(root->FindDescendant(0x810)->GetState(), PreviewChoiceDialog::kChoosableState);
    EXPECT_EQ(root->FindDescendant(0x811)->GetState(), PreviewChoiceDialog::kChosenState)
        << "the chosen one, though it has nothing to show";
    EXPECT_EQ(root->FindDescendant(0x812)->GetState(), PreviewChoiceDialog::kEmptyState);
}

TEST_F(PreviewChoice, anOfferShowsTheModelDressedWithTheCommonItemsAndOnlyItsOwnCloseRequestHidesIt)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsVisible());
    PreviewChoiceDialog::Offer offer;
    offer.id = 0x0300000000000001ull;
    offer.dataId = 0x47000200;
    offer.bags = {Choice(0, {Item(1, 0x1)}), Choice(1, {Item(2, 0x2)})};
    dialog->OnOfferOpened(offer);
    EXPECT_TRUE(dialog->IsVisible());
    ASSERT_FALSE(scenes.descriptions.empty());
    // Nothing was shown before the offer, so the first description recorded is the first one the
    // offer caused. The model has to come before the items' entities.
    EXPECT_EQ(scenes.descriptions.front(), 0x47000200u) << "the offer's model first";
    EXPECT_EQ(dialog->GetPreviewPanel()->GetEntryCount(), 1u) << "the common item only";
    EXPECT_EQ(dialog->GetPreviewPanel()->EntryOfMask(0x1), 0);
    // Key 1 adds item 2 at slot 0x2 beside the common item at 0x1, which makes two entries, and
    // marks button 0x810 as chosen.
    dialog->Choose(1);
    EXPECT_EQ(dialog->GetPreviewPanel()->GetEntryCount(), 2u);
    EXPECT_EQ(ui->World().Root()->FindDescendant(0x810)->GetState(), PreviewChoiceDialog::kChosenState);
    // Read before the close requests, since the dialog's own request may change it. The last check
    // expects the dialog to be hidden if it was on screen here, and still visible if it was not.
    const bool shown = dialog->IsVisibleOnScreen();
    dialog->OnCloseRequest(0x999);
    EXPECT_TRUE(dialog->IsVisible()) << "another element's close request";
    dialog->OnCloseRequest(dialog->GetElementID());
    EXPECT_EQ(dialog->IsVisible(), !shown);
}

// An offer may name a property object (data type 69) for its model: the preview shows the
// description that object names, and takes the model of the variant its own key selects among
// the description's variants.
TEST_F(PreviewChoice, anOfferOfAPropertyObjectShowsTheDescriptionItNamesWithTheViewsVariant)
{
    constexpr PropertyID kVariants = 0x2C7, kVariantKey = 0x3A5, kVariantModel = 0x365;
    DefineProperty(ModelPreviewPanel::kLinkedDescription, PropertyType::UInt32);
    DefineProperty(kVariants, PropertyType::Array);
    DefineProperty(kVariantKey, PropertyType::Enum);
    DefineProperty(kVariantModel, PropertyType::UInt32);
    DefineProperty(0x10009403, PropertyType::Struct);
    // The other variant's scene comes first in the list, so a preview that simply took the first
    // variant would end with 0x21000E61 and fail.
    constexpr DID kDescription = 0x47000210, kOtherScene = 0x21000E61, kVariantScene = 0x21000E62;
    previewtest::PutPreviewScene(*entities, kOtherScene);
    previewtest::PutPreviewScene(*entities, kVariantScene);
    PropertyValue variants(kVariants);
    for (const auto& [key, scene] : {std::pair{4u, kOtherScene}, std::pair{5u, kVariantScene}}) {
        PropertyValue variant(0x10009403), keyValue(kVariantKey), model(kVariantModel);
        keyValue.SetEnum(key);
        model.SetUInt(scene);
        PropertyPayload* members = variant.MakePayloadUnique();
        members->SetMember(kVariantKey, keyValue);
        members->SetMember(kVariantModel, model);
        variants.Append(variant);
    }
    auto* description = new EntityDesc(0, InvalidDID);
    description->SetDID(kDescription);
    PropertyCollection own;
    own.Set(variants);
    description->SetOwnProperties(own);
    entities->PutObject(kDescription, *description);
    // Gives up the test's own reference once the description is in the store, from which it is
    // looked up later by id.
    description->Release();
    // The property object's linked object (data type 50) names the description.
    const DID object = DataTypeRegistry::GetBaseDID(ModelPreviewPanel::kPropertyObjectType) + 0x20;
    PropertyCollection linked;
    linked.SetUInt(ModelPreviewPanel::kLinkedDescription, kDescription);
    // The linked object's id is worked out from the property object's: its low 28 bits plus
    // 0x01000000, on the base of type 50. Only this linked object is stored; nothing is put under
    // the property object's own id.
    entities->PutDataObject(DataTypeRegistry::GetBaseDID(50) + (object & 0x0FFFFFFFu) + 0x01000000u, linked);

    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    ModelPreviewElement* preview = dialog->GetPreviewPanel()->GetPreview();
    ASSERT_NE(preview, nullptr);
    // The key has to be in place before the offer opens, because the scene is checked straight
    // afterwards. Key 5 selects the second variant.
    preview->SetEnumProperty(kVariantKey, 5);
    PreviewChoiceDialog::Offer offer;
    offer.id = 0x0300000000000001ull;
    offer.dataId = object;
    offer.bags = {Choice(0, {Item(1, 0x1)})};
    dialog->OnOfferOpened(offer);
    ASSERT_FALSE(scenes.descriptions.empty());
    EXPECT_EQ(scenes.descriptions.front(), kDescription) << "the property object stands for its description";
    // MakeDialog gave the preview a scene of its own, so finding the variant's scene here shows
    // that opening the offer replaced it.
    DataID scene;
    EXPECT_TRUE(preview->GetDataIDProperty(UIElement_Viewport::kScene, scene));
    EXPECT_EQ(scene.did, kVariantScene) << "the variant of the view's key gives the model";
}

TEST_F(PreviewChoice, aKeyedTextPanelKeepsAMissingChildAsANullEntryAndEmptiesTextsTheMapLacks)
{
    ElementDesc desc = Desc(0xA00, KeyedTextPanel::kClassId, 200, 100);
    // Only some of the children the panel looks for are built. The others must come back as null,
    // so anything reading the panel's texts has to expect a null entry.
    desc.AddChild(Desc(0x100001A3, 16));
    desc.AddChild(Desc(0x100001AA, 16));
    desc.AddChild(Desc(0x100001AB, 16));
    auto* panel = Build<KeyedTextPanel>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetText(0), nullptr);
    EXPECT_EQ(panel->GetText(1), nullptr);
    ASSERT_EQ(panel->GetTextsByKey().size(), 4u);
    EXPECT_EQ(panel->GetTextsByKey().at(8), nullptr) << "a missing descendant keeps its key";
    panel->SetFirstText(EntityText(u"first"));
    EXPECT_EQ(Shown(panel->GetText(0)), u"first");
    panel->FillKeyedTexts({{7, EntityText(u"seven")}, {4, EntityText(u"four")}});
    EXPECT_EQ(Shown(panel->GetTextsByKey().at(7)), u"seven");
    // This second map names key 7 only. Key 4 is emptied and does not keep "four", so each fill
    // replaces the whole set of texts.
    panel->FillKeyedTexts({{7, EntityText(u"again")}});
    EXPECT_EQ(Shown(panel->GetTextsByKey().at(7)), u"again");
    EXPECT_EQ(Shown(panel->GetTextsByKey().at(4)), u"") << "the map lacks key 4";
}

TEST_F(PreviewChoice, anOfferTextWithAValidIdLetsTheNoticePanelShowItsGatedChild)
{
    PreviewChoiceDialog* dialog = MakeDialog();
    ASSERT_NE(dialog, nullptr);
    NoticeGatedPanel* notice = dialog->GetNoticePanel();
    ASSERT_NE(notice, nullptr);
    UIElement* gated = ui->World().Root()->FindDescendant(NoticeGatedPanel::kGatedChild);
    // Hidden by hand, so that the child can be visible at the end only if the panel showed it.
    gated->SetVisible(false);
    const StringInfo text = EntityText(u"offer");
    // The text is the same in both calls; only the id differs. With the invalid id the notice flag
    // stays false, and showing the panel leaves the child hidden.
    dialog->OnOfferText(kInvalidEntityInstanceID, &text);
    EXPECT_FALSE(notice->GetNoticeFlag());
    notice->SetVisible(true);
    EXPECT_FALSE(gated->IsVisible());
    dialog->OnOfferText(0x0300000000000007ull, &text);
    EXPECT_EQ(notice->GetInstanceId(), 0x0300000000000007ull);
    notice->SetVisible(true);
    EXPECT_TRUE(gated->IsVisible());
}

// The badge group shows its partner, a model preview panel, dressed as the local player is
// through the program's services: the player's list (here empty) replaces what the partner wore.
// The badge group's own default leaves the partner as it was.
TEST_F(PreviewOutfit, theBadgeGroupsProgramServicesDressItsPartnerFromThePlayer)
{
    ASSERT_NE(PlayerEnters(0x0300000000000A03ull), nullptr);
    ElementDesc group = Desc(0x900, BadgeGroupPanel::kClassId, 300, 300);
    group.AddChild(Desc(0x901, ModelPreviewPanel::kClassId, 200, 200));
    auto* panel = Build<BadgeGroupPanel>(group, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    auto* partner = dynamic_cast<ModelPreviewPanel*>(panel->GetPartner());
    ASSERT_NE(partner, nullptr);
    ASSERT_TRUE(partner->TryOnItem(Item(1, 0, 0x1), 0, 0, -1.0f, false));
    panel->ShowPartner();
    EXPECT_EQ(partner->GetEntryCount(), 1u) << "the default services fill nothing";
    // Installed by address, so this local must be taken out again before it goes out of scope,
    // which the last line does.
    ModelPreviewBadgeServices services;
    SetBadgeGroupServices(&services);
    panel->ShowPartner();
    EXPECT_EQ(partner->GetEntryCount(), 0u) << "the partner is not dressed from the player";
    EXPECT_TRUE(partner->IsVisible());
    SetBadgeGroupServices(nullptr);
}

// An entry offered to the badge group is tried on its partner through the program's services:
// a bag of the entry's data id and property list at the slot the data object names. The badge
// group's own default takes nothing.
TEST_F(PreviewOutfit, anEntryOfferedToTheBadgeGroupIsTriedOnItsPartnerAtItsSlot)
{
    constexpr PropertyID kExamineBag = 0x100010EF;
    DefineProperty(kExamineBag, PropertyType::Struct);
    ElementDesc group = Desc(0x900, BadgeGroupPanel::kClassId, 300, 300);
    group.AddChild(Desc(0x901, ModelPreviewPanel::kClassId, 200, 200));
    auto* panel = Build<BadgeGroupPanel>(group, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    auto* partner = dynamic_cast<ModelPreviewPanel*>(panel->GetPartner());
    ASSERT_NE(partner, nullptr);
    // The item is made only to store its data object; the bag is thrown away and the data id alone
    // is offered.
    const DID data = DataOf(Item(2, 0, 0x4));
    // The property list passed along is empty, so the slot 0x4 can come only from the data
    // object's primary mask.
    panel->OfferEntry(kInvalidEntityInstanceID, data, PropertyValue(ModelPreviewPanel::kItemList));
    EXPECT_EQ(partner->GetEntryCount(), 0u) << "the default services take nothing";
    ModelPreviewBadgeServices services;
    SetBadgeGroupServices(&services);
    EXPECT_EQ(ModelPreviewPanel::ItemSlotMask(kInvalidEntityInstanceID, data), 0x4u);
    EXPECT_EQ(ModelPreviewPanel::ItemSlotMask(kInvalidEntityInstanceID, InvalidDID), 0u);
    panel->OfferEntry(kInvalidEntityInstanceID, data, PropertyValue(ModelPreviewPanel::kItemList));
    ASSERT_EQ(partner->GetEntryCount(), 1u) << "the offered entry is not tried on";
    EXPECT_EQ(partner->EntryOfMask(0x4), 0);
    EXPECT_TRUE(panel->IsVisible()) << "a taken entry shows the badge group";
    SetBadgeGroupServices(nullptr);
}

} // namespace preview_outfit_test

namespace preview_outfit_test {

// One item tried on for a holder that keeps a menu for the item's slot: an item whose flags
// allow a choice (bit 8) leaves the menu open to it; any other has the menu cleared and
// disabled. The menu's state child shows which. Either way the item is tried on at its slot.
TEST_F(PreviewOutfit, oneItemTriedForAHolderKeepsItsSlotsMenuOpenOnlyForAnItemThatAllowsAChoice)
{
    using P = ModelPreviewPanel;
    constexpr PropertyID kExamineBag = 0x100010EF;
    DefineProperty(kExamineBag, PropertyType::Struct);
    DefineProperty(P::kItemFlags, PropertyType::Enum);
    DefineProperty(P::kDisabled, PropertyType::Bool);
    DefineProperty(P::kMenuStateChild, PropertyType::Enum);
    constexpr UIElementID kMenu = 0x951, kMenuChild = 0x952;
    // One round of the table: the item's flags, then the disabled value and the child state
    // expected from them.
    struct Case {
        std::uint32_t flags;
        bool disabled;
        std::uint32_t state;
    };
    // Gives each round its own data object and holder id: 20 makes the holder 0x950 + 0x140 =
    // 0xA90, the next round 0xAA0. It is raised where the item is made, after the holder's id has
    // been worked out.
    std::uint32_t n = 20;
    // 0x100 is bit 8 alone and 0x101 has another bit beside it; both leave the menu open. 0x80 is
    // the neighbouring bit 7 and closes it just as 0 does, so the test catches a check for any
    // flag at all.
    for (const Case& c : {Case{0x100, false, P::kMenuOpenState}, Case{0x101, false, P::kMenuOpenState},
                          Case{0x0, true, P::kMenuClosedState}, Case{0x80, true, P::kMenuClosedState}}) {
        ModelPreviewPanel* panel = MakePanel();
        ASSERT_NE(panel, nullptr);
        ElementDesc ownerDesc = Desc(0x950 + n * 0x10, 14, 100, 100);
        ElementDesc menuDesc = Desc(kMenu, MenuSetPanel::kMenuClass, 50, 20);
        DescEnum(menuDesc, P::kMenuStateChild, kMenuChild);
        ElementDesc child = Desc(kMenuChild, 14, 10, 10);
        uitest::AddStates(child, {P::kMenuOpenState, P::kMenuClosedState});
        menuDesc.AddChild(child);
        ownerDesc.AddChild(menuDesc);
        UIElement* owner = Build<UIElement>(ownerDesc, ui->World().Root());
        ASSERT_NE(owner, nullptr);
        MenuSetPanel menus;
        menus.menuIdByKey[0x4] = kMenu;
        // The menu is looked up below the holder. Each round builds another menu with the same id
        // 0x951, so a search from the root could find an earlier round's menu.
        ASSERT_NE(menus.FindMenu(*owner, 0x4), nullptr) << "the holder's menu is not built";
        const DID data = DataOf(Item(n++, 0, 0x4));
        PropertyCollection flags;
        // Item() stored this object with its mask alone. It is put in again under the same id with
        // the flags added, so the mask has to be given once more.
        flags.SetEnum(P::kPrimaryMask, 0x4);
        flags.SetEnum(P::kItemFlags, c.flags);
        entities->PutDataObject(data, flags);
        EXPECT_TRUE(panel->TryOneItem(kInvalidEntityInstanceID, data, PropertyValue(P::kItemList), 0, &menus, owner));
        EXPECT_EQ(panel->EntryOfMask(0x4), 0) << "flags " << c.flags;
        // Starts as false and the call's result is not looked at, so a menu on which the property
        // was not set counts as enabled.
        bool disabled = false;
        owner->FindDescendant(kMenu)->GetBoolProperty(P::kDisabled, disabled);
        EXPECT_EQ(disabled, c.disabled) << "flags " << c.flags;
        EXPECT_EQ(owner->FindDescendant(kMenuChild)->GetState(), c.state) << "flags " << c.flags;
    }
}

} // namespace preview_outfit_test
