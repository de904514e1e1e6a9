// The game's slot controls scripts make (Quickslot, EquipmentSlot) and the drag information of
// the game's controls: shortcuts checked by type before a slot takes them, one "ShortcutChanged"
// per change, an item slot that empties when its item goes, equipment slots following the equip
// notices of their own slot, and dragged elements turned into Shortcut objects.
#include "GameplayTestWorld.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "plugin/bindings/gameplay/skills/EffectNative.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/controls/DisplayControlNatives.h"
#include "plugin/bindings/gameplay/controls/EquipmentSlotNative.h"
#include "plugin/bindings/gameplay/controls/QorinWindowNative.h"
#include "plugin/bindings/gameplay/controls/QorinWindowTitle.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"
#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/gameplay/controls/QuickslotNative.h"
#include "plugin/bindings/gameplay/controls/StyledControlNatives.h"
#include "plugin/runtime/LuaObject.h"

namespace slotcontrols_test {

// The scripts below spell these ids out as text, for example '0x0300000000000801' for the sword,
// so a changed constant needs the Lua strings changed with it.
constexpr InstanceID kSword = 0x0300000000000801, kShield = 0x0300000000000802;

// The game's answers: which skills exist, the equipped items, and the calls made.
class FakeSlotGame final : public GamePluginQueries {
public:
    // One DataID counts as defined, so a shortcut to 0x70000100 is taken while 0x70000999 is
    // refused.
    bool IsItemDefinitionValid(std::uint32_t dataId) override { return dataId == 0x70000100; }
    // Scripts pass '1234' and it matches 0x1234 here, so a skill shortcut's text is read as
    // hexadecimal; '99' becomes 0x99 and is unknown.
    bool IsSkillValid(std::uint32_t skill) override { return skill == 0x1234; }
    bool IsEmoteKnown(std::uint32_t) override { return false; }
    bool IsItemEntity(const WorldEntity*) override { return true; }
    // Only counts the call. The message test resets the counter before each case and takes a call
    // as the sign that the slot read its shortcut back.
    void PrepareShortcutRead(const Shortcut&) override { ++reads; }
    // Answers from the map below. A miss leaves the caller's id as it was, and the DID argument is
    // not written even on a hit, so tests cannot draw on it.
    bool QueryEquippedItem(WorldEntity*, std::uint32_t slot, InstanceID& id, DID&) override
    {
        // Counted before the lookup, so a question about an empty slot counts too; the check that
        // setting the same slot again asks nothing relies on this.
        ++equipmentQueries;
        const auto found = equipped.find(slot);
        if (found == equipped.end()) return false;
        id = found->second;
        return true;
    }
    bool EquipItem(WorldEntity*, InstanceID item, std::uint32_t bits) override
    {
        // Stores the item and the bits exactly as the slot passed them, so a test can check the
        // form of the bits as well as the number of calls.
        equips.push_back({item, bits});
        return true;
    }
    // The game marks only poisons (category 3) on an effect's overlay.
    bool QueryEffectOverlayValue(std::int32_t category, std::int32_t& value) override
    {
        // Returning false leaves value untouched, so the overlay must go by the result and not by
        // the value.
        if (category != 3) return false;
        value = 0x10000044;
        return true;
    }

    int reads = 0;
    int equipmentQueries = 0;
    // Keyed by the plain slot number, such as 3, and not by the slot's bits. Fill it before a
    // script sets the slot, because that is when the slot asks.
    std::map<std::uint32_t, InstanceID> equipped;
    std::vector<std::pair<InstanceID, std::uint32_t>> equips;
};

// Whether the game's layouts make elements at all.
bool g_layoutsMakeElements = true;

// Every slot control's element: the game's item slot for the item slot layout, else a plain
// panel, answering to the layout's element id.
UIElement* PlainGameElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id)
{
    // A null element plays the part of a game without the layout; controls then keep Morvane.UI's
    // element, or for the item info control have no item slot.
    if (!g_layoutsMakeElements) return nullptr;
    // One layout object serves every call and is kept for the whole run, so a pointer to it held
    // by an element outlives the test that made the element.
    static LayoutDesc* layout = new LayoutDesc();
    ElementDesc desc;
    // The element answers to the id that was asked for, which is how the tests tell which layout a
    // control chose, such as the gold window's frame from the plain one.
    desc.elementId = id;
    desc.type = layoutKey == ItemControlNative::kLayoutKey ? ItemSlotElement::kClassId : 14;
    // Both the layout and the id must match: the same layout also gives the ordinary item slot,
    // which keeps the type chosen above.
    if (layoutKey == ItemControlNative::kLayoutKey && id == ItemControlNative::kBankItemSlotId) {
        // The bank's slot with its icon, where the stored item's identity goes.
        desc.type = desc.fallbackType = BankItemSlot::kClassId;
        ElementDesc icon;
        icon.elementId = 0x100000E4;
        icon.type = icon.fallbackType = 0x100000A7;
        icon.width = icon.height = 32;
        desc.AddChild(icon);
    }
    // Fills the fallback only where none was set, so the bank slot keeps its own class while the
    // item slot and the panel fall back to their own type.
    if (desc.fallbackType == 0) desc.fallbackType = desc.type;
    desc.width = 32;
    desc.height = 32;
    // The effect entry's icon and overlay.
    if (id == EffectDisplayNative::kEntryId)
        for (UIElementID child : {EffectDisplayNative::kIconId, EffectDisplayNative::kOverlayId}) {
            ElementDesc part;
            part.elementId = child;
            part.type = part.fallbackType = 14;
            part.width = part.height = 16;
            desc.AddChild(part);
        }
    // The element is made without a parent; putting it in place is left to the control that asked,
    // as the window test checks by comparing the parent with the manager's root.
    return manager.InstantiateElement(nullptr, layout, desc);
}

} // namespace slotcontrols_test

// Fixture that swaps the program's game queries and element maker for the fakes above while one
// test runs. A test calls Qorin() to get a script state, drives controls through Run() with Lua
// text, and reaches the C++ object behind a script global with Native() to check what the script
// cannot see. Both hooks are process-wide, so the destructor must put the earlier ones back.
class SlotControlsTest : public GameplayWorld {
protected:
    SlotControlsTest()
    {
        // Each setter returns what was installed before, and the destructor hands those values
        // back.
        m_previousGame = SetGamePluginQueries(&game);
        m_previousMaker = SetGameControlElementMaker(&slotcontrols_test::PlainGameElement);
        // The item slot classes are registered before a control can ask for an element; the fake
        // maker names them by class id only.
        RegisterGameUIFactories(&elements.World().Manager());
    }
    ~SlotControlsTest() override
    {
        // A failed ASSERT leaves the test body at once and skips the line there that turns layouts
        // on again, so the switch is reset here, where it runs in either case.
        slotcontrols_test::g_layoutsMakeElements = true;
        SetGameControlElementMaker(m_previousMaker);
        // Must happen in the destructor's body: the game member is destroyed right after it, and
        // the installed pointer would then point at a dead object.
        SetGamePluginQueries(m_previousGame);
    }
    // Starts a new script state and binds the game's module to the global Q used by the scripts.
    // Call it before the first Run() that names Q and before Native(), which reads the current
    // state.
    void Qorin()
    {
        NewState();
        // Run() returns what the chunk returned or the text of its error, so an empty string means
        // that it ran through and returned nothing.
        ASSERT_EQ(Run("import 'Morvane.UI' import 'Morvane.UI.Qorin' Q = Morvane.UI.Qorin"), "");
    }
    // Finds the native object behind a script global by the class key of T. T may be a base class,
    // as in Native<LuaControl>("slot") for a Quickslot. The result is null when the lookup gives
    // none, so tests assert on it first, and it carries no reference of its own: it is usable only
    // while the script object lives.
    template <class T> T* Native(const char* global)
    {
        lua_State* L = current->GetLuaState();
        lua_getglobal(L, global);
        auto* native = static_cast<T*>(GetNativeObjectOf(LuaRef::FromStack(L, -1), T::kScriptClassKey));
        // Takes the global off again, so the Lua stack has the same height after the call as
        // before it.
        lua_pop(L, 1);
        return native;
    }

    // Google Test builds a new fixture for each test, so the counters and lists of the fake start
    // empty every time.
    slotcontrols_test::FakeSlotGame game;

private:
    GamePluginQueries* m_previousGame = nullptr;
    GameControlElementMaker m_previousMaker = nullptr;
};

// The change counter runs through the whole test: the skill makes it 1, the same skill again
// leaves it, the alias makes it 2, four refusals leave it at 2, two item shortcuts make it 4 and
// nil makes it 5.
TEST_F(SlotControlsTest, aQuickslotTakesValidShortcutsAndTellsEachChangeOnce)
{
    Qorin();
    // The handler is attached before the first shortcut, so no change is missed. The returned
    // value shows that a new slot has right-click use switched on.
    ASSERT_EQ(Run("slot = Q.Quickslot() changes = 0 slot.ShortcutChanged = function() changes = changes + 1 end\n"
                  "return tostring(slot:IsUseOnRightClick())"),
              "true");
    EXPECT_NE(Native<QuickslotNative>("slot")->GetElement(), nullptr);
    // The same shortcut twice: one change. An alias is always taken.
    EXPECT_EQ(Run("slot:SetShortcut(Q.Shortcut(6, '1234')) slot:SetShortcut(Q.Shortcut(6, '1234'))\n"
                  "local a = changes slot:SetShortcut(Q.Shortcut(4, '/wave'))\n"
                  "return a .. ' ' .. changes .. ' ' .. slot:GetShortcut():GetType() .. ' ' .. slot:GetShortcut():GetData()"),
              "1 2 4 /wave");
    struct Refused {
        const char* what;
        const char* shortcut;
    };
    // Each row fails a different check: 0x99 is not the known skill, the second item has neither
    // an instance nor a DataID, the third has a DataID without a definition, and the fake knows no
    // emote.
    for (const Refused& c : {Refused{"an unknown skill", "Q.Shortcut(6, '99')"},
                             Refused{"an item naming nothing", "Q.Shortcut(2, '0x0000000000000000,0x00000000')"},
                             Refused{"an item of an unknown DataID", "Q.Shortcut(2, '0x0000000000000000,0x70000999')"},
                             Refused{"an unknown emote", "Q.Shortcut(5, '7')"}}) {
        const std::string error = Run("slot:SetShortcut(" + std::string(c.shortcut) + ")");
        // Looked for as a part of the text, so whatever Lua puts around the message does not
        // matter.
        EXPECT_NE(error.find("Invalid shortcut for quickslot specified."), std::string::npos) << c.what << ": " << error;
        // A refusal comes before anything is stored: the alias of type 4 is still in the slot and
        // the handler has not run.
        EXPECT_EQ(Run("return changes .. ' ' .. slot:GetShortcut():GetType()"), "2 4") << c.what;
    }
    // An item by its DataID, or by its instance alone, is taken; the copy keeps the item form.
    EXPECT_EQ(Run("slot:SetShortcut(Q.Shortcut(2, '0x0000000000000000,0x70000100'))\n"
                  "slot:SetShortcut(Q.Shortcut(2, '0x0300000000000801,0x00000000'))\n"
                  "return changes .. ' ' .. slot:GetShortcut():GetData()"),
              "4 0x0300000000000801,0x00000000");
    EXPECT_EQ(Run("slot:SetUseOnRightClick(false) local off = slot:IsUseOnRightClick() slot:SetUseOnRightClick(true)\n"
                  "return tostring(off) .. ' ' .. tostring(slot:IsUseOnRightClick())"),
              "false true");
    // nil empties the slot; without shortcuts allowed the slot hands none out.
    EXPECT_EQ(Run("slot:SetShortcut(nil) return changes .. ' ' .. slot:GetShortcut():GetType()"), "5 0");
    features.Disallow(144);
    EXPECT_EQ(Run("return tostring(slot:GetShortcut())"), "nil");
}

TEST_F(SlotControlsTest, aQuickslotHoldingAnItemEmptiesWhenTheItemGoes)
{
    // The id of this entity is the one written in the shortcut's text below; that match is what
    // ties the slot to the entity.
    WorldEntity* sword = entities.Make(slotcontrols_test::kSword);
    ASSERT_NE(sword, nullptr);
    Qorin();
    ASSERT_EQ(Run("slot = Q.Quickslot() changes = 0 slot.ShortcutChanged = function() changes = changes + 1 end\n"
                  "slot:SetShortcut(Q.Shortcut(2, '0x0300000000000801,0x00000000'))"),
              "");
    // Another entity leaving changes nothing.
    WorldEntity* shield = entities.Make(slotcontrols_test::kShield);
    // The notice goes out with the shield as its source, so the slot must tell whose notice it is:
    // one change so far and an item, type 2, still held.
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(shield), 0);
    EXPECT_EQ(Run("return changes .. ' ' .. slot:GetShortcut():GetType()"), "1 2");
    ECM_Physics::SendNoticeToSource_0000001F(NoticeEntityOf(sword), 0);
    // Emptying counts as a change like one made by a script, so the handler runs a second time and
    // the type falls to 0.
    EXPECT_EQ(Run("return changes .. ' ' .. slot:GetShortcut():GetType()"), "2 0");
}

TEST_F(SlotControlsTest, aQuickslotReadsItsShortcutBackAfterAUseOrAClick)
{
    Qorin();
    ASSERT_EQ(Run("slot = Q.Quickslot() slot:SetShortcut(Q.Shortcut(6, '1234'))"), "");
    // Messages are handed straight to the native object, so this test does not depend on how the
    // interface routes input.
    auto* slot = Native<QuickslotNative>("slot");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetElement(), nullptr);
    // One message and the number of reads it should cause; action travels in param1, which the
    // click case leaves at 0.
    struct MessageCase {
        const char* what;
        bool useOnRightClick;
        std::uint32_t type;
        std::uintptr_t action;
        int reads;
    };
    // A press causes a read only with one of the two use actions and right-click use switched on.
    // The click causes one even with it off, so the flag must not guard the click path.
    const MessageCase cases[] = {
        {"a use press", true, QuickslotNative::kPressMessage, 0x4C, 1},
        {"the other use action", true, QuickslotNative::kPressMessage, 0x2E, 1},
        {"another press", true, QuickslotNative::kPressMessage, 0x10, 0},
        {"a use press with use off", false, QuickslotNative::kPressMessage, 0x4C, 0},
        {"a click with use off", false, QuickslotNative::kClickMessage, 0, 1},
    };
    for (const MessageCase& c : cases) {
        // All cases share one slot, so the flag is set anew each time and cannot leak from the row
        // before.
        slot->SetUseOnRightClick(c.useOnRightClick);
        // Cleared after the flag is set and right before the message, so only reads caused by
        // HandleMessage are counted.
        game.reads = 0;
        UIMessage message;
        message.target = slot->GetElement();
        message.type = c.type;
        message.param1 = c.action;
        slot->HandleMessage(message);
        EXPECT_EQ(game.reads, c.reads) << c.what;
    }
}

TEST_F(SlotControlsTest, equipmentSlotBitsNameOneSlotEach)
{
    struct BitsCase {
        std::uint32_t slot;
        std::uint32_t bits;
    };
    // The bits are 0x20000000 plus one bit at the slot's number: slot 3 gives 1 << 3 = 8, so
    // 0x20000008, and slot 21 gives 0x00200000, so 0x20200000. Slots run from 1 to 21; 0 and 22
    // lie just outside and give 0.
    for (const BitsCase& c : {BitsCase{1, 0x20000002}, BitsCase{3, 0x20000008}, BitsCase{21, 0x20200000}, BitsCase{0, 0},
                              BitsCase{22, 0}})
        EXPECT_EQ(EquipmentSlotBits(c.slot), c.bits) << c.slot;
    struct SlotCase {
        std::uint32_t bits;
        std::uint32_t slot;
    };
    // The way back demands the 0x20000000 mark and exactly one slot bit. 0x2000000A holds bits 1
    // and 3, 0x20000001 has bit 0 and 0x20400000 bit 22, both out of range; 0x40000008 has slot
    // 3's bit under another mark, and 0x20000000 has no slot bit. Each gives 0, which means no
    // slot.
    for (const SlotCase& c : {SlotCase{0x20200000, 21}, SlotCase{0x20000002, 1}, SlotCase{0x2000000A, 0},
                              SlotCase{0x20000001, 0}, SlotCase{0x20400000, 0}, SlotCase{0x40000008, 0},
                              SlotCase{0x20000000, 0}})
        EXPECT_EQ(EquipmentSlotOfBits(c.bits), c.slot) << std::hex << c.bits;
}

TEST_F(SlotControlsTest, equipmentSlotsFollowTheNoticesOfTheirOwnSlot)
{
    // Set before the script runs, because a slot control asks for its item at the moment its slot
    // number is set.
    game.equipped[3] = slotcontrols_test::kSword;
    Qorin();
    ASSERT_EQ(Run("three = Q.EquipmentSlot() three:SetEquipmentSlot(3) five = Q.EquipmentSlot() five:SetEquipmentSlot(5)\n"
                  "return three:GetEquipmentSlot() .. ' ' .. five:GetEquipmentSlot()"),
              "3 5");
    auto* three = Native<EquipmentSlotNative>("three");
    auto* five = Native<EquipmentSlotNative>("five");
    ASSERT_NE(three, nullptr);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(three->GetShownItemId(), slotcontrols_test::kSword);
    // Slot 5 is not in the map, so the query fails and the control shows the invalid id.
    EXPECT_EQ(five->GetShownItemId(), kInvalidEntityInstanceID);
    // The current slot again asks nothing.
    const int queries = game.equipmentQueries;
    ASSERT_EQ(Run("three:SetEquipmentSlot(3)"), "");
    EXPECT_EQ(game.equipmentQueries, queries);
    // Moved from 3 to 5: 3 empties, 5 shows it.
    ECM_Game04::SendNotice_100003B5(slotcontrols_test::kSword, EquipmentSlotBits(3), EquipmentSlotBits(5));
    EXPECT_EQ(three->GetShownItemId(), kInvalidEntityInstanceID);
    EXPECT_EQ(five->GetShownItemId(), slotcontrols_test::kSword);
    // Only the control whose bits match reacts: slot 3 takes the shield while slot 5 keeps the
    // sword.
    ECM_Game04::SendNotice_100001B8(slotcontrols_test::kShield, EquipmentSlotBits(3), 0, 0, 0, 0);
    EXPECT_EQ(three->GetShownItemId(), slotcontrols_test::kShield);
    EXPECT_EQ(five->GetShownItemId(), slotcontrols_test::kSword);
    // This notice takes the item away from the named slot, so slot 5 empties and slot 3 is left
    // alone.
    ECM_Game04::SendNotice_10000021(slotcontrols_test::kSword, EquipmentSlotBits(5), 0, 0, 0, 0);
    EXPECT_EQ(five->GetShownItemId(), kInvalidEntityInstanceID);
    EXPECT_EQ(three->GetShownItemId(), slotcontrols_test::kShield);
    // A slot number outside the slots is kept and shows nothing.
    EXPECT_EQ(Run("three:SetEquipmentSlot(22) return three:GetEquipmentSlot()"), "22");
    EXPECT_EQ(three->GetShownItemId(), kInvalidEntityInstanceID);
}

TEST_F(SlotControlsTest, anItemDroppedOnAnEquipmentSlotIsEquippedThere)
{
    // A property needs its definition in the master table before an element can carry it; the
    // ASSERT_TRUE on SetInstanceIDProperty below depends on it.
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(EquipmentSlotNative::kDraggedItemProperty, PropertyType::InstanceID));
    Qorin();
    ASSERT_EQ(Run("slot = Q.EquipmentSlot() slot:SetEquipmentSlot(3)"), "");
    auto* slot = Native<EquipmentSlotNative>("slot");
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetElement(), nullptr);
    UIElement* withItem = elements.Plain(0x10000901, 0, 0, 10, 10);
    UIElement* withNone = elements.Plain(0x10000902, 0, 0, 10, 10);
    ASSERT_TRUE(withItem->SetInstanceIDProperty(EquipmentSlotNative::kDraggedItemProperty, slotcontrols_test::kSword));
    // The source without an item goes first. With a single equip call expected at the end, that
    // drop must have been ignored.
    for (UIElement* source : {withNone, withItem}) {
        UIDropRecord record;
        record.source = source;
        UIMessage message;
        message.target = slot->GetElement();
        message.type = uimsg::kDrop;
        // The record is passed by address and lives only for this turn of the loop, so
        // HandleMessage must be done with it when it returns.
        message.param1 = reinterpret_cast<std::uintptr_t>(&record);
        slot->HandleMessage(message);
    }
    ASSERT_EQ(game.equips.size(), 1u);
    EXPECT_EQ(game.equips[0].first, slotcontrols_test::kSword);
    // EquipItem gets the bare slot bit, 1 << 3 = 8, and not 0x20000008 as EquipmentSlotBits(3)
    // gives and the notices carry. The two forms must not be mixed up.
    EXPECT_EQ(game.equips[0].second, 0x00000008u);
}

TEST_F(SlotControlsTest, aDraggedElementBecomesTheShortcutItShows)
{
    if (MasterProperty* table = MasterProperty::Get()) {
        // The type, the item and the DataID are separate properties, and each needs its definition
        // before the setters below can succeed.
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kTypeProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kItemProperty, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kDataIdProperty, PropertyType::UInt32));
    }
    Qorin();
    UIElement* item = elements.Plain(0x10000911, 0, 0, 10, 10);
    // Type 2 is the item form of a shortcut, the same number the scripts pass to Q.Shortcut.
    ASSERT_TRUE(item->SetEnumProperty(QorinDragDropInfo::kTypeProperty, 2));
    ASSERT_TRUE(item->SetInstanceIDProperty(QorinDragDropInfo::kItemProperty, slotcontrols_test::kSword));
    ASSERT_TRUE(item->SetDataIDProperty(QorinDragDropInfo::kDataIdProperty, DataID::Raw(0x70000100, 0)));
    UIElement* plain = elements.Plain(0x10000912, 0, 0, 10, 10);
    UIDropRecord record;
    record.source = item;
    LuaObject* info = MakeQorinDragDropInfo(current, &record);
    ASSERT_NE(info, nullptr);
    // The class key is checked first because the static_cast that follows checks nothing itself.
    ASSERT_EQ(info->GetClassKey(), QorinDragDropInfo::kScriptClassKey);
    auto* qorinInfo = static_cast<QorinDragDropInfo*>(info);
    ASSERT_NE(qorinInfo->GetShortcut(), nullptr);
    EXPECT_EQ(qorinInfo->GetShortcut()->GetType(), 2u);
    // The text joins the instance id, padded to 16 hex digits, and the DataID, padded to 8, with a
    // comma: the form scripts pass in for items.
    EXPECT_TRUE(qorinInfo->GetShortcut()->GetData() == RefWString(u"0x0300000000000801,0x70000100"));
    Shortcut copied;
    // The native shortcut can also be copied out as a plain record, whose id must be the number
    // itself and not its text.
    qorinInfo->GetShortcut()->CopyRecord(copied);
    EXPECT_EQ(copied.id, slotcontrols_test::kSword);
    // An element naming no shortcut leaves none; without shortcuts allowed none is made.
    qorinInfo->SetDragSource(plain);
    EXPECT_EQ(qorinInfo->GetShortcut(), nullptr);
    features.Disallow(144);
    // The item gave a shortcut earlier in this test, so the null result here comes from the
    // disallowed feature alone.
    qorinInfo->SetDragSource(item);
    EXPECT_EQ(qorinInfo->GetShortcut(), nullptr);
    // Without the game's drag information allowed a drag makes none at all.
    features.Disallow(159);
    EXPECT_EQ(MakeQorinDragDropInfo(current, &record), nullptr);
}

TEST_F(SlotControlsTest, theGamesControlsTakeDropsOnlyOntoElementsNamingAShortcutTypeWhilePlainControlsKeepTheirTest)
{
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kTypeProperty, PropertyType::Enum));
    Qorin();
    // The dragged element carries no type itself: the filter looks at the candidate's property,
    // and of the dragged pointer the cases only vary whether it is null.
    UIElement* dragged = elements.Plain(0x10000921, 0, 0, 10, 10);
    UIElement* typed = elements.Plain(0x10000922, 0, 0, 10, 10);
    UIElement* cleared = elements.Plain(0x10000923, 0, 0, 10, 10);
    UIElement* untyped = elements.Plain(0x10000924, 0, 0, 10, 10);
    ASSERT_TRUE(typed->SetEnumProperty(QorinDragDropInfo::kTypeProperty, 5));
    // A type of 0 is set here while the next element has no type property at all; the filter has
    // to refuse both.
    ASSERT_TRUE(cleared->SetEnumProperty(QorinDragDropInfo::kTypeProperty, 0));
    struct Case {
        const void* dragged;
        UIElement* candidate;
        bool accepted;
    } const cases[] = {{dragged, typed, true}, {nullptr, typed, false}, {dragged, cleared, false}, {dragged, untyped, false}};
    for (const Case& c : cases) EXPECT_EQ(QorinDropTarget(c.dragged, *c.candidate), c.accepted) << c.candidate->GetElementID();
    ASSERT_EQ(Run("slot = Q.Quickslot() button = Q.Button() plain = Morvane.UI.Control()"), "");
    // Comparing function pointers shows which filter a control uses without staging a drag.
    // Quickslot and Button, both of the game's module, have the game's filter, and the plain
    // Control keeps the default one.
    EXPECT_EQ(Native<LuaControl>("slot")->ElementDropFilter(), &QorinDropTarget);
    EXPECT_EQ(Native<LuaControl>("button")->ElementDropFilter(), &QorinDropTarget);
    EXPECT_EQ(Native<LuaControl>("plain")->ElementDropFilter(), &DefaultControlDropFilter);
}

TEST_F(SlotControlsTest, anEntityControlHoldsItsEntityUntilTheNextOneAndKeepsItsTwoFlags)
{
    entities.Make(kOtherID);
    Qorin();
    // A new control has both flags on and no entity, so the next script has to switch them off to
    // show that they are stored.
    ASSERT_EQ(Run("control = Q.EntityControl()\n"
                  "return tostring(control:IsSelectionEnabled()) .. ' ' .. tostring(control:IsContextMenuEnabled()) .. ' ' ..\n"
                  "tostring(control:GetEntity())"),
              "true true nil");
    EXPECT_EQ(Run("control:SetSelectionEnabled(false) control:SetContextMenuEnabled(false)\n"
                  "return tostring(control:IsSelectionEnabled()) .. ' ' .. tostring(control:IsContextMenuEnabled())"),
              "false false");
    // The shown entity's script object lives on with the fields a script gave it.
    ASSERT_EQ(Run("local shown = G.LocalPlayer.GetInstance() shown.mark = 'kept' control:SetEntity(shown)"), "");
    Collect();
    // The mark shows that it is the same script object with its fields, and the comparison shows
    // that asking for the player again gives that object too.
    EXPECT_EQ(Run("return control:GetEntity().mark .. ' ' .. tostring(control:GetEntity() == G.LocalPlayer.GetInstance())"),
              "kept true");
    EXPECT_EQ(Run("control:SetEntity(nil) return tostring(control:GetEntity())"), "nil");
    auto* control = Native<EntityControlNative>("control");
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->GetElement(), nullptr);
    EXPECT_NE(control->GetElement()->GetFlags1() & EntityControlNative::kElementFlag, 0u);
}

TEST_F(SlotControlsTest, anItemControlRebuildsItsElementOnlyBetweenItemsAndBankItems)
{
    if (MasterProperty* table = MasterProperty::Get()) {
        // The bank slot keeps the stored item's id and its group as properties, so both need
        // definitions before the bank item is shown further down.
        table->AddDefinition(proptest::MakeDefinition(BankItemSlot::kItemId, PropertyType::InstanceID));
        table->AddDefinition(proptest::MakeDefinition(BankItemSlot::kGroup, PropertyType::Enum));
    }
    Qorin();
    ASSERT_EQ(Run("control = Q.ItemControl() first = Q.Shortcut(2, '0x0300000000000801,0x70000100'):GetItem()\n"
                  "second = Q.Shortcut(2, '0x0300000000000802,0x70000100'):GetItem()"),
              "");
    auto* control = Native<ItemControlNative>("control");
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(Run("control:SetItem(first)"), "");
    // Kept to compare addresses: after the second item the control must still have this very
    // element, and only the step to a bank item may replace it.
    UIElement* element = control->GetElement();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetElementID(), ItemControlNative::kItemSlotId);
    ASSERT_NE(FindControlItemSlot(element), nullptr);
    EXPECT_EQ(FindControlItemSlot(element)->GetItemId(), slotcontrols_test::kSword);
    // Another item: the same element shows it.
    ASSERT_EQ(Run("control:SetItem(second)"), "");
    EXPECT_EQ(control->GetElement(), element);
    EXPECT_EQ(FindControlItemSlot(element)->GetItemId(), slotcontrols_test::kShield);
    // A bank item: the bank item slot replaces the element; nil goes back to the item slot.
    auto* bankItem = new BankItemNative(0x0D00000000000701, 0x70000100, PropertyCollection());
    // The script object is made before Release() gives up the reference from new; in the other
    // order nothing would hold the bank item and it would be gone before the control sees it.
    LuaRef object = ScriptObjectOf(current, bankItem);
    bankItem->Release();
    // The first number is the quantity and the second the chest: they come back below as
    // GetQuantity() 3 and GetGroupId() 1.
    bankItem->Update(3, 1);
    control->SetItem(bankItem);
    EXPECT_TRUE(control->IsShowingBankItem());
    // The element is fetched again after each change of kind, because the pointer taken for the
    // world items no longer names the control's element.
    ASSERT_NE(control->GetElement(), nullptr);
    EXPECT_EQ(control->GetElement()->GetElementID(), ItemControlNative::kBankItemSlotId);
    // The stored item shows its type and stored quantity, not a world item.
    ItemSlotElement* bankSlot = FindControlItemSlot(control->GetElement());
    ASSERT_NE(bankSlot, nullptr);
    // The stored item has an identity, but the slot must not offer it as an entity of the world,
    // so the world item id stays invalid and the identity is read from GetStoredItemId() instead.
    EXPECT_EQ(bankSlot->GetItemId(), kInvalidEntityInstanceID);
    EXPECT_EQ(bankSlot->GetDataId(), 0x70000100u);
    EXPECT_EQ(bankSlot->GetQuantity(), 3);
    // The bank's own slot class carries the stored item's identity and chest on its icon.
    auto* storedSlot = dynamic_cast<BankItemSlot*>(bankSlot);
    ASSERT_NE(storedSlot, nullptr);
    ASSERT_NE(storedSlot->GetIcon(), nullptr);
    EXPECT_EQ(storedSlot->GetStoredItemId(), 0x0D00000000000701u);
    EXPECT_EQ(storedSlot->GetGroupId(), 1u);
    // Clearing the item leaves the control with an ordinary item slot and not without an element,
    // so GetElement() can be used right after.
    control->SetItem(nullptr);
    EXPECT_FALSE(control->IsShowingBankItem());
    EXPECT_EQ(control->GetElement()->GetElementID(), ItemControlNative::kItemSlotId);
    // Made with an item it shows it at once; an item info, or nothing, shows none.
    EXPECT_EQ(Run("made = Q.ItemControl(first, second) info = Q.ItemControl(first:GetItemInfo()) bare = Q.ItemControl(nil)\n"
                  "return tostring(made:GetItem() == first) .. ' ' .. tostring(info:GetItem()) .. ' ' .. tostring(bare:GetItem())"),
              "true nil nil");
    // The script above passes a second item as well; the slot shows the sword, so only the first
    // argument counts.
    auto* made = Native<ItemControlNative>("made");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(FindControlItemSlot(made->GetElement()), nullptr);
    EXPECT_EQ(FindControlItemSlot(made->GetElement())->GetItemId(), slotcontrols_test::kSword);
}

TEST_F(SlotControlsTest, anItemInfoControlKeepsANonNegativeQuantityOnlyWithItsItemSlot)
{
    Qorin();
    // The quantity starts at 0 and -5 is refused without an error, so the first read gives 0; 12
    // is then stored and read back.
    ASSERT_EQ(Run("control = Q.ItemInfoControl() control:SetItemInfo(Q.Shortcut(2, '0x0300000000000801,0x70000100'):GetItem():GetItemInfo())\n"
                  "control:SetQuantity(-5) local none = control:GetQuantity() control:SetQuantity(12)\n"
                  "return none .. ' ' .. control:GetQuantity() .. ' ' .. tostring(control:GetItemInfo() ~= nil)"),
              "0 12 true");
    auto* control = Native<ItemInfoControlNative>("control");
    ASSERT_NE(control, nullptr);
    ItemSlotElement* slot = FindControlItemSlot(control->GetElement());
    ASSERT_NE(slot, nullptr);
    // The quantity must reach the element too, not only the value that the script reads back.
    EXPECT_EQ(slot->GetQuantity(), 12);
    EXPECT_EQ(slot->GetDataId(), 0x70000100u);
    // Without the game's item slot nothing is stored.
    slotcontrols_test::g_layoutsMakeElements = false;
    // The 7 is dropped and not kept for later: without an item slot the control goes on answering
    // 0.
    EXPECT_EQ(Run("local bare = Q.ItemInfoControl() bare:SetQuantity(7) return bare:GetQuantity()"), "0");
    // Switched on again within the test, because the next controls need their layout; the
    // destructor covers only an early exit.
    slotcontrols_test::g_layoutsMakeElements = true;
    // The constructor takes the info object itself, so the comparison with == holds, and an
    // argument of another kind, such as 5, counts as none.
    EXPECT_EQ(Run("local info = Q.Shortcut(2, '0x0300000000000801,0x70000100'):GetItem():GetItemInfo()\n"
                  "return tostring(Q.ItemInfoControl(info):GetItemInfo() == info) .. ' ' .. tostring(Q.ItemInfoControl(5):GetItemInfo())"),
              "true nil");
}

TEST_F(SlotControlsTest, aGameWindowTurnsItsExistingResizeHandlesOffAndOn)
{
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(QorinWindowNative::kHandleDisabledProperty, PropertyType::Bool));
    Qorin();
    ASSERT_EQ(Run("window = Q.Window() gold = Q.GoldWindow()\n"
                  "return tostring(window:IsResizable()) .. ' ' .. tostring(gold:IsResizable()) .. ' ' .. tostring(gold:IsA(Q.Window))"),
              "true true true");
    // The gold window is read through the same native class, which fits with its script class
    // being a kind of Q.Window.
    auto* window = Native<QorinWindowNative>("window");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetElement(), nullptr);
    // Each takes the game's frame of its class, top-level under the manager's root; without the
    // game's layout a window keeps Morvane.UI's.
    auto* gold = Native<QorinWindowNative>("gold");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(gold->GetElement(), nullptr);
    EXPECT_EQ(window->GetElement()->GetElementID(), QorinWindowNative::kWindowElement);
    EXPECT_EQ(gold->GetElement()->GetElementID(), QorinWindowNative::kGoldWindowElement);
    for (QorinWindowNative* shown : {window, gold}) {
        EXPECT_NE(shown->GetElement()->GetFlags1() & UIElement::kF1TopLevel, 0u);
        EXPECT_EQ(shown->GetElement()->GetParent(), elements.World().Manager().GetRootElement());
    }
    slotcontrols_test::g_layoutsMakeElements = false;
    ASSERT_EQ(Run("plain = Q.Window()"), "");
    ASSERT_NE(Native<QorinWindowNative>("plain")->GetElement(), nullptr);
    // An element that Morvane.UI makes gets an id from kFirstElementId upwards, and so can be told
    // from the ids of the game's frames.
    EXPECT_GE(Native<QorinWindowNative>("plain")->GetElement()->GetElementID(), LuaControl::kFirstElementId);
    slotcontrols_test::g_layoutsMakeElements = true;
    // Two of the eight handles exist.
    UIElement* first = elements.Plain(QorinWindowNative::kFirstResizeHandle, 0, 0, 4, 4, window->GetElement());
    // The handles are made as children of the frame before SetResizable runs. Only the first and
    // the last exist, so the window has to pass over the six ids between them.
    UIElement* last = elements.Plain(QorinWindowNative::kLastResizeHandle, 0, 0, 4, 4, window->GetElement());
    EXPECT_EQ(Run("window:SetResizable(false) return tostring(window:IsResizable())"), "false");
    for (UIElement* handle : {first, last}) {
        // Starts as the opposite of the expected value, so a getter that wrote nothing would fail
        // the test; the last check does the same with true.
        bool disabled = false;
        EXPECT_TRUE(handle->GetBoolProperty(QorinWindowNative::kHandleDisabledProperty, disabled));
        EXPECT_TRUE(disabled);
    }
    EXPECT_EQ(Run("window:SetResizable(true) return tostring(window:IsResizable())"), "true");
    bool disabled = true;
    EXPECT_TRUE(first->GetBoolProperty(QorinWindowNative::kHandleDisabledProperty, disabled));
    EXPECT_FALSE(disabled);
}

// The frame's title sits centred in the window, at least 120 wide, its decorations 80 wider:
// placed when the title is set and again when the window's width changes.
TEST_F(SlotControlsTest, aGameWindowsTitleIsCentredWhenItsTextIsSetAndWhenTheWindowIsResized)
{
    Qorin();
    ASSERT_EQ(Run("window = Q.Window() window:SetSize(400, 300)"), "");
    auto* window = Native<QorinWindowNative>("window");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetElement(), nullptr);
    // A frame whose layout asks for size messages tells the window of its new width.
    window->GetElement()->SetFlags1(UIElement::kF1SizeMessages, true);
    UIElement* container = elements.Plain(kTitleContainerElement, 0, 0, 400, 20, window->GetElement());
    UIElement_Text* title = elements.Text(0x9001, u"", container);
    // Given a top of 4 so that the test can see that only the left edge and the width change.
    UIElement* decoration = elements.Plain(kTitleDecorationElements[1], 0, 4, 10, 16, window->GetElement());
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(Run("window:SetText('Bags') return window:GetText()"), "Bags");
    // The four characters of 'Bags' are in the title's own text store, so the text went to the
    // child and not only to the window.
    EXPECT_EQ(title->GetStore().Count(), 4u);
    EXPECT_EQ(title->GetWidth(), 120);
    // The short text gets the least width: (400 - 120) / 2 = 140.
    EXPECT_EQ(title->GetLayoutRect().left, 140);
    EXPECT_EQ(decoration->GetLayoutRect().left, 100);
    // The title's 120 plus 80 gives 200, and (400 - 200) / 2 = 100 is the left edge checked above.
    EXPECT_EQ(decoration->GetWidth(), 200);
    EXPECT_EQ(decoration->GetLayoutRect().top, 4);
    ASSERT_EQ(Run("window:SetSize(300, 300)"), "");
    // With the width now 300 the same sums give (300 - 120) / 2 = 90 for the title and (300 - 200)
    // / 2 = 50 for the decoration, without the text being set again.
    EXPECT_EQ(title->GetLayoutRect().left, 90);
    EXPECT_EQ(decoration->GetLayoutRect().left, 50);
    // Narrower than the margins: the title has no room at all.
    ASSERT_EQ(Run("window:SetSize(100, 300)"), "");
    // The least width of 120 does not apply here: in a window 100 wide the title shrinks to 0 and
    // does not stick out.
    EXPECT_EQ(title->GetWidth(), 0);
}

TEST_F(SlotControlsTest, gameStyledControlsTakeTheGamesElementOrKeepMorvaneUIsAndItsMethods)
{
    Qorin();
    // The game's layout gives the element of the class (a scroll bar's by its orientation).
    ASSERT_EQ(Run("button = Q.GoldButton() box = Q.CheckBox() bar = Q.ScrollBar()"), "");
    auto* button = Native<StyledButtonNative>("button");
    auto* box = Native<StyledCheckBoxNative>("box");
    auto* bar = Native<StyledScrollBarNative>("bar");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(button->GetElement(), nullptr);
    EXPECT_EQ(button->GetElement()->GetElementID(), kStyledGoldButtonElement);
    ASSERT_NE(box->GetElement(), nullptr);
    EXPECT_EQ(box->GetElement()->GetElementID(), kStyledCheckBoxElement);
    // Null at first and found once the child exists: the control looks for its mark on each call,
    // so a missing child must not be remembered. The label and the text box's text are tested the
    // same way.
    EXPECT_EQ(box->GetCheckElement(), nullptr);
    UIElement* mark = elements.Plain(kStyledCheckMark, 0, 0, 8, 8, box->GetElement());
    EXPECT_EQ(box->GetCheckElement(), mark);
    // The game's check box shows its label, and the game's text box its text, in a text child.
    EXPECT_EQ(box->GetTextElement(), nullptr);
    UIElement_Text* label = elements.Text(kStyledCheckBoxLabel, u"", box->GetElement());
    EXPECT_EQ(box->GetTextElement(), label);
    ASSERT_EQ(Run("box:SetText('Loot') field = Q.TextBox()"), "");
    EXPECT_TRUE(label->GetText() == RefWString(u"Loot"));
    auto* field = Native<StyledTextBoxNative>("field");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->GetElement(), nullptr);
    EXPECT_EQ(field->GetTextElement(), nullptr);
    UIElement_Text* typed = elements.Text(kStyledTextBoxText, u"", field->GetElement());
    EXPECT_EQ(field->GetTextElement(), typed);
    // The source is still 0 before a script sets text, which makes the later change to
    // kOwnTextSource meaningful.
    EXPECT_EQ(typed->GetContentSource(), 0u);
    EXPECT_EQ(Run("field:SetText('typed') return field:GetText()"), "typed");
    // A script's text is the box's own text to its text element.
    EXPECT_EQ(typed->GetContentSource(), StyledTextBoxNative::kOwnTextSource);
    ASSERT_NE(bar->GetElement(), nullptr);
    EXPECT_EQ(bar->GetElement()->GetElementID(), kStyledScrollBarElement);
    // A new orientation builds the other bar at once.
    bar->SetOrientation(1);
    ASSERT_NE(bar->GetElement(), nullptr);
    EXPECT_EQ(bar->GetElement()->GetElementID(), kStyledVerticalScrollBarElement);
    // Without the game's layout the controls keep Morvane.UI's elements; the gold button has
    // every method of Morvane.UI's Button through the game's.
    slotcontrols_test::g_layoutsMakeElements = false;
    // Methods of Morvane.UI's classes are called on the game's controls here, so both the fallback
    // element and the chain of script classes are put to use.
    EXPECT_EQ(Run("local gold = Q.GoldButton() gold:SetText('Go') local text = Q.TextBox() text:SetText('typed')\n"
                  "return gold:GetText() .. ' ' .. tostring(gold:IsA(Q.Button)) .. ' ' .. tostring(gold:IsA(Morvane.UI.Button)) ..\n"
                  "' ' .. text:GetText()"),
              "Go true true typed");
    EXPECT_EQ(Run("return tostring(Q.Button():IsA(Morvane.UI.Button))"), "true");
}

TEST_F(SlotControlsTest, anEffectDisplayShowsItsEffectOnTheEntryAndResetsTheIconWithout)
{
    using E = EffectDisplayNative;
    if (MasterProperty* table = MasterProperty::Get()) {
        table->AddDefinition(proptest::MakeDefinition(E::kIconEffect, PropertyType::UInt32));
        // The icon and the entry keep what they show as typed properties; without these
        // definitions the reads further down would have nothing to find.
        for (PropertyID id : {E::kIconEffectId, E::kEffectId})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(E::kIconEntity, PropertyType::InstanceID));
        for (PropertyID id : {E::kDuration, E::kEnd})
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
    }
    Qorin();
    ASSERT_EQ(Run("display = Q.EffectDisplay() return tostring(display:GetEffect())"), "nil");
    auto* display = Native<EffectDisplayNative>("display");
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetElement(), nullptr);
    EXPECT_NE(display->GetElement()->GetFlags1() & E::kMadeFlag, 0u);
    // Held by the reference from new until the script object exists, then released, in the same
    // order as for the bank item; the LuaRef keeps it alive for the rest of the test.
    auto* effect = new EffectNative();
    GameplayEffectRecord record;
    record.id = 41;
    record.valid = true;
    record.icon = 0x41000777;
    // The entry stores the end and not the start: 100 + 30 = 130, which is checked below.
    record.startTime = 100.0;
    record.duration = 30.0;
    effect->Update(record);
    LuaRef object = ScriptObjectOf(current, effect);
    effect->Release();
    ASSERT_FALSE(object.IsNil());
    display->SetEffect(effect);
    // The pointer stays good for the whole test because changing the effect rewrites the
    // properties of the icon and does not build a new entry.
    UIElement* icon = display->GetElement()->FindDescendant(E::kIconId);
    ASSERT_NE(icon, nullptr);
    std::int32_t id = 0;
    float end = 0.0f;
    EXPECT_TRUE(icon->GetIntProperty(E::kIconEffectId, id));
    EXPECT_EQ(id, 41);
    // The icon takes the mouse while it names an effect.
    EXPECT_NE(icon->GetFlags2() & UIElement::kF2MouseEnabled, 0u);
    EXPECT_TRUE(display->GetElement()->GetFloatProperty(E::kEnd, end));
    EXPECT_FLOAT_EQ(end, 130.0f);
    EXPECT_EQ(display->GetEffect(), effect);
    // The same effect again: no refresh.
    const std::uint32_t refreshes = display->GetRefreshCount();
    display->SetEffect(effect);
    // Setting the effect already shown is cut short, which the counter makes visible because the
    // properties would look the same either way.
    EXPECT_EQ(display->GetRefreshCount(), refreshes);
    // Nil: the icon names no effect.
    ASSERT_EQ(Run("display:SetEffect(nil)"), "");
    EXPECT_EQ(display->GetEffect(), nullptr);
    EXPECT_TRUE(icon->GetIntProperty(E::kIconEffectId, id));
    // The variable still held 41 from the read above, so 0 shows that the property was rewritten
    // and not merely left alone.
    EXPECT_EQ(id, 0);
    // Starts at 1 so that the invalid id read below must come from the property.
    std::uint64_t entity = 1;
    EXPECT_TRUE(icon->GetInstanceIDProperty(E::kIconEntity, entity));
    EXPECT_EQ(entity, kInvalidEntityInstanceID);
    // Made with the effect (and an extra argument, not read) it shows the effect.
    lua_State* L = current->GetLuaState();
    // Puts the script object into a global, since the effect was made in C++ and the next chunk
    // can reach it only by name.
    object.Push(L);
    lua_setglobal(L, "effect");
    EXPECT_EQ(Run("return tostring(Q.EffectDisplay(effect, 'extra'):GetEffect() == effect)"), "true");
}

namespace slotcontrols_test {

// The quick bar's owner: answers a slot request with its slot's shortcut.
struct QuickBarOwner final : ECM_Game82 {
    // Subscribes on construction, so making the object is enough for it to get the slot requests;
    // the test makes it only once it needs the bar.
    QuickBarOwner() { ECM_Game82::Subscribe(kId_10000167, this); }
    void RecvNotice_10000167(bool, std::int32_t index, NoticeObject* shortcut) override
    {
        asked.push_back(index);
        // The shortcut arrives as a NoticeObject pointer, but the sender passes a Shortcut to be
        // filled in, and the answer is written straight into the sender's object. The cast is
        // right only for this notice.
        if (shortcut != nullptr) *reinterpret_cast<Shortcut*>(shortcut) = answer;
    }
    std::vector<std::int32_t> asked;
    Shortcut answer;
};

} // namespace slotcontrols_test

// The drops counter goes up with each of the five drops, whatever the slot makes of them: the
// unknown skill, the skill, the bar slot, the marked bar slot and the skill without drag
// information. A handler for the drop event therefore cannot take it as a sign that the shortcut
// changed.
TEST_F(SlotControlsTest, aQuickslotTakesADroppedShortcutOrTheDraggedBarSlotsShortcut)
{
    if (MasterProperty* table = MasterProperty::Get()) {
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kTypeProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(QorinDragDropInfo::kDataIdProperty, PropertyType::UInt32));
        table->AddDefinition(proptest::MakeDefinition(QuickslotNative::kBarSlotIndexProperty, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(QuickslotNative::kNotBarSlotProperty, PropertyType::Bool));
    }
    Qorin();
    ASSERT_EQ(Run("slot = Q.Quickslot() drops = 0 slot.DragDrop = function() drops = drops + 1 end"), "");
    auto* slot = Native<QuickslotNative>("slot");
    ASSERT_NE(slot, nullptr);
    UIElement* skill = elements.Plain(0x10000931, 0, 0, 10, 10);
    ASSERT_TRUE(skill->SetEnumProperty(QorinDragDropInfo::kTypeProperty, 6));
    ASSERT_TRUE(skill->SetDataIDProperty(QorinDragDropInfo::kDataIdProperty, DataID::Raw(0x1234, 0)));
    UIElement* unknown = elements.Plain(0x10000932, 0, 0, 10, 10);
    ASSERT_TRUE(unknown->SetEnumProperty(QorinDragDropInfo::kTypeProperty, 6));
    ASSERT_TRUE(unknown->SetDataIDProperty(QorinDragDropInfo::kDataIdProperty, DataID::Raw(0x99, 0)));
    // Builds the drag information and hands it to the slot as a real drop would. It is null when
    // the feature is disallowed, and the slot is still called then, so OnDragDrop must cope with
    // null.
    auto drop = [&](UIElement* source) {
        UIDropRecord record;
        record.source = source;
        LuaObject* info = MakeQorinDragDropInfo(current, &record);
        // Holds the object over the call, since the slot passes it on to the script and its own
        // references could end inside OnDragDrop; the matching Release() follows the call.
        if (info != nullptr) info->AddRef();
        slot->OnDragDrop(info);
        if (info != nullptr) info->Release();
    };
    // A shortcut the slot cannot hold changes nothing and raises nothing; the drop event runs.
    drop(unknown);
    EXPECT_EQ(Run("return drops .. ' ' .. slot:GetShortcut():GetType()"), "1 0");
    drop(skill);
    // The DataID comes back padded, as 0x00001234, while a script may write it as plain 1234.
    EXPECT_EQ(Run("return drops .. ' ' .. slot:GetShortcut():GetType() .. ' ' .. slot:GetShortcut():GetData()"),
              "2 6 0x00001234");
    // A dragged quick-bar slot: its owner's answer for that slot index is taken.
    slotcontrols_test::QuickBarOwner bar;
    bar.answer.type = 4;
    bar.answer.text = RefWString(u"/dance");
    // This element has no shortcut type, so its drag information names none and the shortcut can
    // come only from the bar's owner.
    UIElement* barSlot = elements.Plain(0x10000933, 0, 0, 10, 10);
    ASSERT_TRUE(barSlot->SetIntProperty(QuickslotNative::kBarSlotIndexProperty, 7));
    drop(barSlot);
    // Asked exactly once and with the index from the property, 7.
    EXPECT_EQ(bar.asked, std::vector<std::int32_t>{7});
    EXPECT_EQ(Run("return slot:GetShortcut():GetType() .. ' ' .. slot:GetShortcut():GetData()"), "4 /dance");
    // One marked as no bar slot is not asked about.
    ASSERT_TRUE(barSlot->SetBoolProperty(QuickslotNative::kNotBarSlotProperty, true));
    drop(barSlot);
    // The list has not grown, so the mark outweighs the index that the element still carries.
    EXPECT_EQ(bar.asked.size(), 1u);
    // Without the game's drag information only the bar request and the event remain.
    features.Disallow(159);
    drop(skill);
    // The fifth drop is counted, but with no drag information the skill cannot be read, so the
    // /dance alias of type 4 stays.
    EXPECT_EQ(Run("return drops .. ' ' .. slot:GetShortcut():GetType()"), "5 4");
}

TEST_F(SlotControlsTest, anEffectDisplaysOverlayShowsTheGamesValueOnlyForACurableEffectOfACategoryTheGameMarks)
{
    using E = EffectDisplayNative;
    struct Case {
        const char* name;
        bool curable;
        std::int32_t category;
        bool shown;
    };
    // The first row alone meets both conditions. The second fails on curable although the fake
    // knows category 3, and the last two are curable but the fake has no value for 0 or 5.
    const Case cases[] = {
        {"a curable poison", true, 3, true},
        {"a poison that cannot be cured", false, 3, false},
        {"a curable effect of no category", true, 0, false},
        {"a curable effect the game marks nothing for", true, 5, false},
    };
    Qorin();
    ASSERT_EQ(Run("display = Q.EffectDisplay()"), "");
    auto* display = Native<EffectDisplayNative>("display");
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetElement(), nullptr);
    UIElement* overlay = display->GetElement()->FindDescendant(E::kOverlayId);
    ASSERT_NE(overlay, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value left by the case before is replaced or cleared.
        overlay->SetDisplayValue(77);
        auto* effect = new EffectNative();
        GameplayEffectRecord record;
        record.id = 52;
        record.valid = true;
        record.curable = c.curable;
        record.category = c.category;
        effect->Update(record);
        LuaRef object = ScriptObjectOf(current, effect);
        effect->Release();
        display->SetEffect(effect);
        EXPECT_EQ(overlay->HasDisplayValue(), c.shown);
        EXPECT_EQ(overlay->GetDisplayValue(), c.shown ? 0x10000044 : 0);
        // Takes the effect out before its script reference ends with this turn of the loop, and
        // makes the next SetEffect start from an empty display.
        display->SetEffect(nullptr);
    }
}

// Uses the program's own GamePluginQueries in place of the fake and no scripts. An item counts as
// equipped when its container property holds the bits of the slot, so the test gives two entities
// such properties and asks for slots one by one.
TEST_F(SlotControlsTest, theProgramsAnswerFindsTheItemOfAnEquipmentSlotAmongTheClientsObjects)
{
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(kPropertyContainerKey, PropertyType::Bitfield32));
    WorldEntity* sword = entities.Make(slotcontrols_test::kSword);
    WorldEntity* shield = entities.Make(slotcontrols_test::kShield);
    ASSERT_TRUE(SetBitfieldProperty(sword, kPropertyContainerKey, EquipmentSlotBits(3), 0));
    // The shield lies at backpack position 3, the same number as the sword's slot, so a search
    // that looked at the number alone would mix them up.
    ASSERT_TRUE(SetBitfieldProperty(shield, kPropertyContainerKey, kBackpackContainer | 3, 0));
    GamePluginQueries program;
    struct Case {
        std::uint32_t slot;
        bool found;
        InstanceID id;
    };
    // Slot 5 is a real slot with nothing in it, while 0 and 22 lie outside the range 1 to 21; a
    // failed search must leave the id invalid in each case.
    const Case cases[] = {{3, true, slotcontrols_test::kSword},
                          {5, false, kInvalidEntityInstanceID},
                          {0, false, kInvalidEntityInstanceID},
                          {22, false, kInvalidEntityInstanceID}};
    for (const Case& c : cases) {
        InstanceID id = kInvalidEntityInstanceID;
        DID definition = 7;
        EXPECT_EQ(program.QueryEquippedItem(player, c.slot, id, definition), c.found) << c.slot;
        EXPECT_EQ(id, c.id) << c.slot;
    }
    InstanceID id = kInvalidEntityInstanceID;
    DID definition = 7;
    // Without an entity to ask about the answer is no, although the sword is still in slot 3 of
    // the client's objects.
    EXPECT_FALSE(program.QueryEquippedItem(nullptr, 3, id, definition));
    // The backpack position of the same number is another container's.
    EXPECT_TRUE(program.QueryBackpackItem(player, 3, id, definition));
    EXPECT_EQ(id, slotcontrols_test::kShield);
}
