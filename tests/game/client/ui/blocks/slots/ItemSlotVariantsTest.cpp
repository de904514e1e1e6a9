/*
 * Builds item slots from small hand-made element descriptions and checks their starting counts,
 * the children they find and how the toggle slot follows the holder of its item. The shared
 * fixture defines the properties and registers the UI factories, and each test then builds its
 * slot through it. Holder and quantity changes are made on the entity, and their effect is read
 * back from the slot, from a log of the held notice or from the list of scripts called. What is
 * recorded depends on order: the log hears nothing sent before it is constructed, and the script
 * list is cleared just before the call under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotRecordElement.h"
#include "game/client/ui/blocks/slots/ItemSlotToggleElement.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace itemslotvariants_test {

class VariantGlobalSource final : public GlobalNoticeSource {};

constexpr PropertyID kHolderProp = 0x1000056D, kQuantityProp = 0x10000E7B;
constexpr std::uint32_t kHoldScript = 0x01CE000A, kReleaseScript = 0x01CE000B;
constexpr UIElementID kToggleChild = 0x100000FC;

// Hears the toggle's held notice.
struct HeldNoticeLog final : ECM_Game15 {
    HeldNoticeLog() { ECM_Game15::Subscribe(ECM_Game15::kId_10000003, this); }
    void RecvNotice_10000003(std::uint64_t id, bool held) override { heard.emplace_back(id, held); }
    std::vector<std::pair<std::uint64_t, bool>> heard;
};

class ItemSlotVariants : public ::testing::Test {
protected:
    ItemSlotVariants()
    {
        // The members are already constructed when this body runs, so the definitions and
        // factories are in place before a test builds a slot or sets a property.
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kHolderProp, PropertyType::InstanceID));
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kQuantityProp, PropertyType::Int));
        RegisterGameUIFactories(&ui.World().Manager());
    }
    // Yields null when the built element is of another class than T, so each caller asserts on the
    // result before using it.
    template <class T> T* Build(ElementDesc desc) { return dynamic_cast<T*>(ui.World().Build(desc)); }
    // Members are constructed in this order and destroyed in reverse, so the notice source exists
    // before the three helpers below and outlives them.
    VariantGlobalSource global;
    gameuitest::GameUIElementWorld ui;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::ScriptAnswersById scripts;
};

} // namespace itemslotvariants_test

using namespace itemslotvariants_test;

TEST_F(ItemSlotVariants, theDetailAndRecordSlotsStartWithTheirCountsAndFindTheirChildren)
{
    ElementDesc detailDesc = uitest::MakeDesc(0x6201, 0x10000075, 0, 0, 8, 8);
    detailDesc.AddChild(uitest::MakeDesc(0x10000F88, 14, 0, 0, 4, 4));
    auto* detail = Build<ItemSlotDetailElement>(detailDesc);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetCountMode(), 1);
    EXPECT_EQ(detail->GetCurrent(), 0);
    // The child 0x10000F88 is found as the extra. The record slot below has only the child
    // 0x100000FF, so it reports a caption and a null extra.
    EXPECT_NE(detail->GetExtra(), nullptr);
    EXPECT_EQ(detail->GetRecordView(), nullptr);

    ElementDesc recordDesc = uitest::MakeDesc(0x6202, 0x10000003, 0, 0, 8, 8);
    recordDesc.AddChild(uitest::MakeDesc(0x100000FF, 16, 0, 0, 4, 4));
    auto* record = Build<ItemSlotRecordElement>(recordDesc);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->GetCaption(), nullptr);
    EXPECT_EQ(record->GetExtra(), nullptr);
    EXPECT_EQ(record->GetCountCurrent(), 0);
    EXPECT_EQ(record->GetCountMaximum(), 0);
    EXPECT_FALSE(record->IsTargetMarked());
}

TEST_F(ItemSlotVariants, theToggleHoldsOrReleasesTheItemOnlyWithAPlayerAndFollowsItsHolder)
{
    ElementDesc desc = uitest::MakeDesc(0x6203, 0x10000017, 0, 0, 8, 8);
    ElementDesc toggle = uitest::MakeDesc(kToggleChild, 9, 0, 0, 4, 4);
    uitest::AddStates(toggle, {7, 11});
    desc.AddChild(toggle);
    auto* slot = Build<ItemSlotToggleElement>(desc);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->GetToggle(), nullptr);
    WorldEntity* item = entities.Make(0x0300000000000061ull);
    slot->SetItemId(item->instanceID);
    // The message goes to the slot itself, with the toggle child as its target. No local player is
    // set yet, so the click must leave the item unheld.
    UIMessage click;
    click.type = 53;
    click.target = slot->GetToggle();
    slot->HandleMessage(click);
    EXPECT_FALSE(slot->IsHeldByPlayer());

    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // The slot watches the item's holder: each change reaches it as a property notice.
    HeldNoticeLog log;
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(item, kHolderProp, player->instanceID));
    EXPECT_TRUE(slot->IsHeldByPlayer());
    // No entity is made with this id; a holder other than the player's id is enough to end the
    // hold.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(item, kHolderProp, 0x0200000000000002ull));
    EXPECT_FALSE(slot->IsHeldByPlayer());
    // The whole vector is compared, so a repeated, missing or reordered notice fails the test.
    const std::vector<std::pair<std::uint64_t, bool>> expected = {{item->instanceID, true}, {item->instanceID, false}};
    EXPECT_EQ(log.heard, expected);
}

TEST_F(ItemSlotVariants, aToggleSlotWithoutItsToggleChildIsAPlainDetailSlot)
{
    auto* slot = Build<ItemSlotToggleElement>(uitest::MakeDesc(0x6204, 0x10000017, 0, 0, 8, 8));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetToggle(), nullptr);
    HeldNoticeLog log;
    PropertyValue holder(kHolderProp);
    // The slot has no item, so the change is handed to it directly. The holder value was never
    // given an id, which is why the notice must say false.
    slot->OnPropertyChanged(nullptr, holder, holder);
    EXPECT_EQ(slot->GetCountMode(), 1);
    ASSERT_EQ(log.heard.size(), 1u) << "the notice goes out, the missing toggle is skipped";
    EXPECT_FALSE(log.heard[0].second);
}

// What the refresh asks of the server, by the item's holder: the player's own hold is kept, any
// other holder or none is released.
struct RefreshHeldCase {
    const char* name;
    bool hasHolder;
    // Read only when hasHolder is true.
    bool holderIsPlayer;
    std::uint32_t script;
};

class ItemSlotRefreshHeld : public ItemSlotVariants, public ::testing::WithParamInterface<RefreshHeldCase> {};

TEST_P(ItemSlotRefreshHeld, asksTheServerByTheItemsHolderAndThenWatchesOnlyTheHolder)
{
    const RefreshHeldCase& c = GetParam();
    auto* slot = Build<ItemSlotToggleElement>(uitest::MakeDesc(0x6205, 0x10000017, 0, 0, 8, 8));
    ASSERT_NE(slot, nullptr);
    WorldEntity* item = entities.Make(0x0300000000000062ull);
    WorldEntity* player = entities.Make(0x0200000000000001ull);
    entities.SetLocalPlayer(player);
    // The hold and the release are the player's own scripts.
    auto* host = new FakeScriptHost;
    host->runtime = scripts.Runtime();
    // The component already attached under this type is taken off first, so that the fake host can
    // take its place.
    player->DetachComponent(kGameComponentType);
    ASSERT_TRUE(player->AttachComponent(host));
    // Drops the reference held since the new; from here on the player keeps the host alive, and
    // the pointer is not used again.
    host->Release();
    // The holder is set before the slot gets the item, so RefreshHeld finds it in place. In the
    // noHolder case the property stays unset.
    if (c.hasHolder) {
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(
            item, kHolderProp, c.holderIsPlayer ? player->instanceID : 0x0200000000000002ull));
    }
    slot->SetItemId(item->instanceID);
    slot->SetQuantity(1);
    scripts.called.clear();

    slot->RefreshHeld();
    // The braces make a vector of one element, so exactly one call is expected: heldByAnother, for
    // example, must give kReleaseScript once and nothing else.
    EXPECT_EQ(scripts.called, std::vector<std::uint32_t>{c.script});

    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(item, kQuantityProp, 5));
    // The slot was given 1 and the item now says 5; staying at 1 shows that the refresh ended the
    // watch on quantity.
    EXPECT_EQ(slot->GetQuantity(), 1) << "the slot still hears the item's quantity";
    HeldNoticeLog log;
    // This id differs from the holder in all three cases, so the property really changes each
    // time. The log is created after the refresh and counts this change alone.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInstance(item, kHolderProp, 0x0200000000000003ull));
    EXPECT_EQ(log.heard.size(), 1u) << "the slot no longer hears the item's holder";
}

INSTANTIATE_TEST_SUITE_P(ItemSlotVariants, ItemSlotRefreshHeld,
                         ::testing::Values(RefreshHeldCase{"heldByThePlayer", true, true, kHoldScript},
                                           RefreshHeldCase{"heldByAnother", true, false, kReleaseScript},
                                           RefreshHeldCase{"noHolder", false, false, kReleaseScript}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ItemSlotVariants, refreshingTheHoldWithoutAPlayerAsksNothing)
{
    auto* slot = Build<ItemSlotToggleElement>(uitest::MakeDesc(0x6206, 0x10000017, 0, 0, 8, 8));
    ASSERT_NE(slot, nullptr);
    slot->SetItemId(entities.Make(0x0300000000000063ull)->instanceID);
    scripts.called.clear();
    // The item exists and is set on the slot, but SetLocalPlayer is never called, so the refresh
    // must return without calling a script.
    slot->RefreshHeld();
    EXPECT_TRUE(scripts.called.empty());
}
