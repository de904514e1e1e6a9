/*
 * Checks how the view of an item shortcut puts an item slot into a host element and keeps it in
 * step with the player's items, target and distance. Two fakes take the place of the services the
 * view calls: one supplies the slot layout, the other the item counts, instances, ranges and
 * target. Tests set the fakes' fields, make a view through CreateShortcutView, give it the host,
 * and then call its notice methods directly. Results are read from the slot, from the view's
 * shortcut and from the lists in which the fakes record calls. The fakes must be installed before
 * a view is used.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/shortcuts/ItemShortcutView.h"
#include "support/gameui/GameUITestKit.h"

namespace itemshortcutview_test {

constexpr UIElementID kItemViewHost = 0x6500;
constexpr DID kViewKind = 0x79001234;
constexpr InstanceID kViewItem = 0x7A000001, kViewOther = 0x7A000002, kViewTarget = 0x7A000099;

// The slot layout and the player; it counts the owner-removal notice.
class FakeCommon final : public ShortcutViewServices {
public:
    bool HasLocalPlayer() override { return player; }
    UIElement* CreateElement(std::uint32_t, UIElementID id) override
    {
        // Only the slot id is answered, and only while a builder is set; any other request gets
        // null. Tests swap the builder to hand the view a wrong element.
        return id == ItemShortcutView::kSlotId && build ? build() : nullptr;
    }
    void FireShortcutGone(std::uint32_t serial) override { gone.push_back(serial); }

    std::function<UIElement*()> build;
    std::vector<std::uint32_t> gone;
    bool player = true;
};

// The item scripts and world: what the player holds, ranges, target and the notices fired.
class FakeItems final : public ItemShortcutServices {
public:
    // Only the presence of the key counts; the bool stored with it is not read, so an entry set to
    // false would still be held.
    bool IsHeldByPlayer(InstanceID item) override { return held.count(item) != 0; }
    // The count and the instance list are independent and ignore the kind asked for. A test that
    // changes what the player holds has to set both.
    std::int32_t CountHeld(DID) override { return count; }
    std::vector<InstanceID> HeldInstances(DID) override { return instances; }
    void StoreShortcut(std::int32_t tag, const Shortcut& shortcut) override { stored.emplace_back(tag, shortcut); }
    // A missing property answers false and leaves the out value alone, which is how a test
    // expresses an item without a range.
    bool ItemDataFloat(DID, PropertyID id, float& out) override
    {
        const auto found = floats.find(id);
        if (found == floats.end()) return false;
        out = found->second;
        return true;
    }
    InstanceID PlayerTarget() override { return target; }
    float DistanceToPlayer(InstanceID) override { return distance; }
    void SubscribeTargetNotices(ECM_Game02*) override { ++targetSubscriptions; }
    void FireShortcutStored(std::int32_t tag) override { storedNotices.push_back(tag); }
    void FireOverlaysUpdated(std::uint32_t serial) override { overlayNotices.push_back(serial); }
    void FireItemReached() override { ++reached; }

    std::map<InstanceID, bool> held;
    std::int32_t count = 3;
    std::vector<InstanceID> instances;
    std::map<PropertyID, float> floats;
    InstanceID target = kInvalidEntityInstanceID;
    float distance = -1.0f;
    std::vector<std::pair<std::int32_t, Shortcut>> stored;
    std::vector<std::int32_t> storedNotices;
    std::vector<std::uint32_t> overlayNotices;
    int targetSubscriptions = 0, reached = 0;
};

// The kind decides how the shortcut behaves. With kind 0 it stands for that one instance; with a
// kind, the id is just the instance in use and may be replaced by another.
Shortcut ItemShortcut(InstanceID id, DID kind)
{
    Shortcut s;
    s.type = 2;
    s.id = id;
    s.dataId = kind;
    return s;
}

class ItemShortcutViews : public ::testing::Test {
protected:
    ItemShortcutViews()
    {
        // The properties that the view writes on elements are defined first, with the type that
        // each is read back with.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {ShortcutView::kTypeProperty, PropertyType::Enum},
            {ShortcutView::kDataIdProperty, PropertyType::UInt32},
            {ShortcutView::kTooltipDataId, PropertyType::UInt32},
            {ItemShortcutView::kInstanceProperty, PropertyType::InstanceID},
            {ItemShortcutView::kTooltipInstance, PropertyType::InstanceID},
            {ItemShortcutView::kTargetDataId, PropertyType::UInt32}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // Registering the factories lets the element manager make a real ItemSlotElement when the
        // layout asks for its class id.
        RegisterGameUIFactories(&ui.World().Manager());
        // The lambda runs later, when a view is built, and reaches the element world through this;
        // the fixture must still be alive then.
        common.build = [this] {
            return ui.World().Build(uitest::MakeDesc(ItemShortcutView::kSlotId, ItemSlotElement::kClassId, 0, 0, 32, 32));
        };
        previousCommon = SetShortcutViewServices(&common);
        previousItems = SetItemShortcutServices(&items);
        host = ui.Plain(kItemViewHost, 0, 0, 32, 32);
    }
    // The services in place before are put back while the fakes still exist, since members are
    // destroyed only after this body has run.
    ~ItemShortcutViews() override
    {
        SetItemShortcutServices(previousItems);
        SetShortcutViewServices(previousCommon);
    }

    // The cast is unchecked, so pass only shortcuts for which CreateShortcutView makes an
    // ItemShortcutView, as ItemShortcut does with type 2. Releasing and wrapping again hands the
    // single ownership over. The tag is what the view stores its changes under; -1 means none.
    std::unique_ptr<ItemShortcutView> Made(const Shortcut& shortcut, std::int32_t tag = 5)
    {
        std::unique_ptr<ShortcutView> view = CreateShortcutView(shortcut, tag);
        return std::unique_ptr<ItemShortcutView>(static_cast<ItemShortcutView*>(view.release()));
    }

    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeCommon common;
    FakeItems items;
    ShortcutViewServices* previousCommon = nullptr;
    ItemShortcutServices* previousItems = nullptr;
    UIElement* host = nullptr;
};

} // namespace itemshortcutview_test

using namespace itemshortcutview_test;

TEST_F(ItemShortcutViews, anInstanceShortcutWatchesOnlyItsItemAndAsksItsRemovalWhenItGoes)
{
    // Kind 0 makes this an instance shortcut. It has no kind to take a range from, so it does not
    // listen to the target either.
    auto view = Made(ItemShortcut(kViewItem, 0));
    ASSERT_TRUE(view->Build(host));
    ItemSlotElement* slot = view->GetSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetParent(), host);
    EXPECT_FALSE(view->WatchesTargetNotices());
    EXPECT_EQ(items.targetSubscriptions, 0);

    // Not in the player's hands yet: it waits for the item, and hears it arrive once.
    EXPECT_FALSE(view->IsAvailable());
    EXPECT_TRUE(view->IsWaiting());
    // An arrival of some other instance leaves the view waiting and fires nothing.
    view->RecvNotice_0000001C(static_cast<std::uint32_t>(kViewOther), 0);
    EXPECT_EQ(items.reached, 0);
    slot->SetItemId(kViewItem);
    view->RecvNotice_0000001C(static_cast<std::uint32_t>(kViewItem), 0);
    EXPECT_FALSE(view->IsWaiting());
    EXPECT_EQ(items.reached, 1);
    // Availability is asked from the services, so it changes with what the player holds and
    // without a further notice to the view.
    items.held[kViewItem] = true;
    EXPECT_TRUE(view->IsAvailable());

    // Its item goes: the owner is told to remove the shortcut; no other instance is looked for.
    view->OnSlotItemGone(0, slot);
    EXPECT_EQ(common.gone, std::vector<std::uint32_t>{view->GetSerial()});
    EXPECT_TRUE(items.stored.empty());
    // A callback from another element is not this view's.
    view->OnSlotItemGone(0, host);
    EXPECT_EQ(common.gone.size(), 1u);
}

TEST_F(ItemShortcutViews, aKindShortcutWithNoneLeftKeepsItsKindAndShowsZero)
{
    items.count = 0;
    auto view = Made(ItemShortcut(kViewItem, kViewKind), 7);
    ASSERT_TRUE(view->Build(host));
    ItemSlotElement* slot = view->GetSlot();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetDataId(), kViewKind);

    // The instance in use is gone and the fake lists no other. The id becomes invalid while kind
    // and type stay, so the shortcut can recover later; the emptied shortcut is stored under tag 7
    // and announced once.
    view->RecvNotice_10000184(kViewItem, nullptr, 1, nullptr);
    EXPECT_EQ(view->GetShortcut().id, kInvalidEntityInstanceID);
    EXPECT_EQ(view->GetShortcut().dataId, kViewKind);
    EXPECT_EQ(view->GetShortcut().type, 2u);
    EXPECT_EQ(slot->GetQuantity(), 0);
    EXPECT_TRUE(slot->GetOverlayFlagA());
    ASSERT_EQ(items.stored.size(), 1u);
    EXPECT_EQ(items.stored[0].first, 7);
    EXPECT_EQ(items.storedNotices, std::vector<std::int32_t>{7});

    // Another instance of the kind comes in: the view takes it and shows the new count.
    items.instances = {kViewOther};
    items.count = 2;
    const DID kind = kViewKind;
    view->RecvNotice_100001B9(kViewOther, 0x20000001, kind, 2, 0);
    EXPECT_EQ(view->GetShortcut().id, kViewOther);
    EXPECT_EQ(slot->GetItemId(), kViewOther);
    EXPECT_EQ(slot->GetQuantity(), 2);
    EXPECT_FALSE(slot->GetOverlayFlagA());
    EXPECT_EQ(items.stored.size(), 2u);
    // A quantity change of the same first instance only recounts.
    items.count = 4;
    // The first instance is still kViewOther, so the shortcut itself has not changed: the quantity
    // goes from 2 to 4, and the stored list stays at two. The cast is there because the notice
    // takes a pointer to a non-const kind.
    view->RecvNotice_100000AF(kViewOther, const_cast<DID*>(&kind), 2, 4, nullptr);
    EXPECT_EQ(slot->GetQuantity(), 4);
    EXPECT_EQ(items.stored.size(), 2u);
    // A notice about some other item and kind changes nothing.
    items.count = 9;
    view->RecvNotice_10000184(kViewTarget, nullptr, 1, nullptr);
    EXPECT_EQ(slot->GetQuantity(), 4);
}

TEST_F(ItemShortcutViews, aViewWithoutTagStoresNothingWhenItReresolves)
{
    // The view still moves from kViewItem to kViewOther in memory. Without a tag there is no place
    // to store the change, so neither the store nor its notice happens.
    items.instances = {kViewOther};
    auto view = Made(ItemShortcut(kViewItem, kViewKind), -1);
    ASSERT_TRUE(view->Build(host));
    view->RecvNotice_10000184(kViewItem, nullptr, 1, nullptr);
    EXPECT_EQ(view->GetShortcut().id, kViewOther);
    EXPECT_TRUE(items.stored.empty());
    EXPECT_TRUE(items.storedNotices.empty());
}

TEST_F(ItemShortcutViews, theRangeOverlayMarksOnlyTargetsStrictlyOutsideTheRange)
{
    struct Case {
        float low, high, distance;
        bool watched, marked;
    };
    // A view watches its target when at least one end is above zero, and an end of zero sets no
    // limit. With 2 to 10, a distance of 1 or 10.5 is marked but exactly 2 or 10 is not; with 2
    // and 0, even 500 is within range.
    const Case cases[] = {
        {-1.0f, -1.0f, 50.0f, false, false}, // no range properties
        {0.0f, 0.0f, 50.0f, false, false},   // both zero
        {2.0f, 10.0f, 1.0f, true, true},     // too near
        {2.0f, 10.0f, 2.0f, true, false},    // exactly the low end
        {2.0f, 10.0f, 10.0f, true, false},   // exactly the high end
        {2.0f, 10.0f, 10.5f, true, true},    // too far
        {0.0f, 10.0f, 0.5f, true, false},    // no low end
        {2.0f, 0.0f, 500.0f, true, false},   // no high end
    };
    for (const Case& c : cases) {
        items.floats.clear();
        // A negative number in the table means that the property is absent, while zero is stored.
        // The two differ for the view, yet both must lead to no watching when neither end is set.
        if (c.low >= 0.0f) items.floats[ItemShortcutView::kRangeLow] = c.low;
        if (c.high >= 0.0f) items.floats[ItemShortcutView::kRangeHigh] = c.high;
        items.target = kViewTarget;
        items.distance = c.distance;
        // The fakes are shared by all rows, so the count starts again before each view is built.
        items.targetSubscriptions = 0;
        auto view = Made(ItemShortcut(kViewItem, kViewKind));
        ASSERT_TRUE(view->Build(host));
        ItemSlotElement* slot = view->GetSlot();
        EXPECT_EQ(view->WatchesTargetNotices(), c.watched) << c.low << " " << c.high;
        EXPECT_EQ(items.targetSubscriptions, c.watched ? 1 : 0);
        EXPECT_EQ(slot->GetOverlayFlagB(), c.marked) << c.low << " " << c.high << " " << c.distance;
        // A moving target's distance notice runs the same test; no target clears the mark.
        view->RecvNotice_10000105(nullptr, kViewTarget, c.distance);
        EXPECT_EQ(slot->GetOverlayFlagB(), c.marked);
        view->RecvNotice_10000113(nullptr, kInvalidEntityInstanceID);
        EXPECT_FALSE(slot->GetOverlayFlagB());
        // The next row builds another view into the same host, so this one is detached first.
        view->Detach();
    }
}

TEST_F(ItemShortcutViews, theKindFlagNoticeSetsOverlayCForItsKindOnly)
{
    auto view = Made(ItemShortcut(kViewItem, kViewKind));
    ASSERT_TRUE(view->Build(host));
    // A neighbouring kind is sent first: the flag must stay off, so that the later change can only
    // come from the matching kind.
    view->RecvNotice_100003B1(static_cast<std::int32_t>(kViewKind + 1), true);
    EXPECT_FALSE(view->GetSlot()->GetOverlayFlagC());
    view->RecvNotice_100003B1(static_cast<std::int32_t>(kViewKind), true);
    EXPECT_TRUE(view->GetSlot()->GetOverlayFlagC());
}

TEST_F(ItemShortcutViews, buildFailsWithoutPlayerItemOrSlotLayout)
{
    // Without a player the build stops before anything is added: no slot is kept and the host has
    // no children.
    common.player = false;
    auto alone = Made(ItemShortcut(kViewItem, kViewKind));
    EXPECT_FALSE(alone->Build(host));
    EXPECT_EQ(alone->GetSlot(), nullptr);
    EXPECT_EQ(host->GetChildCount(), 0u);
    common.player = true;
    // Neither an instance nor a kind leaves nothing to show, even with the player back.
    EXPECT_FALSE(Made(ItemShortcut(kInvalidEntityInstanceID, 0))->Build(host));
    // The layout now yields an element of class 14 under the right id. The view has to check the
    // class, because the element is not the item slot it would work on.
    common.build = [this] { return ui.World().Build(uitest::MakeDesc(ItemShortcutView::kSlotId, 14, 0, 0, 8, 8)); };
    auto view = Made(ItemShortcut(kViewItem, kViewKind));
    EXPECT_FALSE(view->Build(host));
    EXPECT_EQ(view->GetSlot(), nullptr);
}

TEST_F(ItemShortcutViews, applyWritesTheItemAndItsTooltipByKindOrInstance)
{
    // Apply writes to an element directly, without Build and without a slot. A kind shortcut puts
    // its kind in the tooltip and leaves the instance invalid, although it has an instance in use.
    auto kindView = Made(ItemShortcut(kViewItem, kViewKind));
    EXPECT_TRUE(kindView->Apply(host));
    std::uint32_t type = 0;
    host->GetEnumProperty(ShortcutView::kTypeProperty, type);
    EXPECT_EQ(type, 2u);
    std::uint64_t instance = 1;
    host->GetInstanceIDProperty(ItemShortcutView::kTooltipInstance, instance);
    EXPECT_EQ(instance, kInvalidEntityInstanceID);
    DataID tooltip;
    ASSERT_TRUE(host->GetDataIDProperty(ShortcutView::kTooltipDataId, tooltip));
    EXPECT_EQ(tooltip.did, kViewKind);

    // The same host is written again, so the kind left by the first view must be cleared and not
    // merely left unset.
    auto instanceView = Made(ItemShortcut(kViewItem, 0));
    EXPECT_TRUE(instanceView->Apply(host));
    host->GetInstanceIDProperty(ItemShortcutView::kTooltipInstance, instance);
    EXPECT_EQ(instance, kViewItem);
    ASSERT_TRUE(host->GetDataIDProperty(ShortcutView::kTooltipDataId, tooltip));
    EXPECT_EQ(tooltip.did, InvalidDID);
    EXPECT_FALSE(instanceView->Apply(nullptr));
}

TEST_F(ItemShortcutViews, theSlotAndTheViewOutliveEachOtherSafely)
{
    {
        auto view = Made(ItemShortcut(kViewItem, kViewKind));
        ASSERT_TRUE(view->Build(host));
        ItemSlotElement* slot = view->GetSlot();
        // Building may already have sent overlay notices, so the test counts from here.
        const std::size_t before = items.overlayNotices.size();
        slot->UpdateOverlays();
        ASSERT_EQ(items.overlayNotices.size(), before + 1);
        EXPECT_EQ(items.overlayNotices.back(), view->GetSerial());
        // The view goes first and the slot stays in the tree, so the slot must have let go of its
        // owner by now.
        view.reset();
        // The slot stays in the tree without an owner: its refresh calls nothing.
        slot->UpdateOverlays();
        EXPECT_EQ(items.overlayNotices.size(), before + 1);
    }
    auto view = Made(ItemShortcut(kViewItem, kViewKind));
    ASSERT_TRUE(view->Build(host));
    // Now the other way round: the slot is destroyed under a living view, which has to forget its
    // pointer.
    delete host; // takes the slot with it
    host = nullptr;
    EXPECT_EQ(view->GetSlot(), nullptr);
    // This notice would otherwise make the view look for another instance and store the result
    // under tag 5. Without a slot it must return without doing either.
    view->RecvNotice_10000184(kViewItem, nullptr, 1, nullptr);
    view->RecvNotice_100003B1(static_cast<std::int32_t>(kViewKind), true);
    EXPECT_TRUE(items.stored.empty());
}
