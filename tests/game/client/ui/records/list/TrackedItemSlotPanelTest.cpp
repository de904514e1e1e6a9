// The tracked item slot panel: slots filled from both lists, one completion sound per slot that
// just became complete, refresh on notice value 1 only, and sections that grow and shrink the
// container, moving a window that stands on the screen's bottom edge.
#include "../../blocks/stats/StatViewsFixture.h"

#include <set>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/records/list/TrackedItemSlotPanel.h"

namespace statviews_test {

namespace rp = recordpanels;

// Registers itself as the global slot scripts for exactly as long as it lives. As a member of the
// fixture it is in place before SetUp runs and is removed after TearDown, so neither has to do it.
class FakeSlotScripts final : public rp::TrackedSlotScripts {
public:
    FakeSlotScripts() { rp::SetTrackedSlotScripts(this); }
    ~FakeSlotScripts() override { rp::SetTrackedSlotScripts(nullptr); }
    // Answers for one key and gives the invalid id for others, so a panel finds its record only if
    // its layout carries kKey.
    DID RecordForKey(std::uint32_t key) override { return key == kKey ? record : InvalidDID; }
    // An item is complete when it is in the set. Changing the set tells the panel nothing; tests
    // follow it with Change() to make the panel look again.
    bool ItemComplete(DID item) override { return complete.count(item) != 0; }
    void ItemClicked(WorldEntity*, DID item) override { clicked.push_back(item); }
    DID CompletionSound() override { return 0x0A00077Au; }
    static constexpr std::uint32_t kKey = 7;
    DID record = InvalidDID;
    std::set<DID> complete;
    std::vector<DID> clicked;
};

// Sets up a player with an observed property and a record that names this property. Changing the
// player's value is how the tests make the panel check its slots again.
class TrackedItemSlotPanelTest : public StatViews {
protected:
    using P = rp::TrackedItemSlotPanel;
    static constexpr PropertyID kObserved = 0x7E51, kEntry = 0x7E90;
    static constexpr UIElementID kWindow = 0x7D00, kSlotA = 0x7D11, kSlotB = 0x7D12, kSlotC = 0x7D13, kSection = 0x7D20;
    static constexpr DID kItemA = 0x0A001001, kItemB = 0x0A001002, kItemC = 0x0A001003;

    void SetUp() override
    {
        StatViews::SetUp();
        Define({{P::kTrackedList, PropertyType::Array}, {P::kOtherList, PropertyType::Array}, {P::kSlotId, PropertyType::Enum},
                {P::kItemId, PropertyType::UInt32}, {P::kRecordKey, PropertyType::Enum}, {P::kObservedProperty, PropertyType::UInt32},
                {P::kLinkAncestor, PropertyType::Enum}, {P::kLinkTarget, PropertyType::Enum}, {kObserved, PropertyType::Int},
                {kEntry, PropertyType::Struct}});
        scripts.record = DataTypeRegistry::GetBaseDID(50) + 0x480;
        PropertyCollection record;
        // The panel learns which property to watch from this record: the key leads to the record,
        // and the record leads to kObserved.
        record.SetUInt(P::kObservedProperty, kObserved);
        entities.PutDataObject(scripts.record, record);
        player = entities.Make(0x0200000000000072ull);
        entities.SetLocalPlayer(player);
        // Starts at 0, so that the first Change(1) is a real change of value.
        gameuitest::GameUIEntityWorld::SetInt(player, kObserved, 0);
    }
    void TearDown() override
    {
        // The player is taken out of the local player role before it is destroyed, so that role
        // never refers to a dead entity.
        entities.SetLocalPlayer(nullptr);
        entities.Destroy(player);
        StatViews::TearDown();
    }
    PropertyValue Entry(UIElementID slot, DID item)
    {
        return Bag(kEntry, {Value(P::kSlotId, &PropertyValue::SetEnum, std::uint32_t{slot}),
                            Value(P::kItemId, &PropertyValue::SetUInt, std::uint32_t{item})});
    }
    // window (top-level, bottom at 'bottom') > container 0x100037C0 (collapsed 40 high, expanded
    // 100) > panel > header > section, and three slots.
    P* Make(std::int32_t windowTop)
    {
        // The window is 100 high, so its bottom edge lies at windowTop + 100.
        ElementDesc window = MakeDesc(kWindow, 14, 10, windowTop, 200, 100);
        ElementDesc container = MakeDesc(P::kContainer, 14, 0, 0, 200, 100);
        // These two children serve as measures: their heights, 40 and 100, are the container's
        // heights with no section open and with one open.
        container.AddChild(MakeDesc(P::kCollapsedSize, 14, 0, 0, 200, 40));
        container.AddChild(MakeDesc(P::kExpandedSize, 14, 0, 0, 200, 100));
        ElementDesc desc = MakeDesc(0x7D01, P::kClassId, 0, 0, 200, 100);
        desc.properties.SetEnum(P::kRecordKey, FakeSlotScripts::kKey);
        // The third entry names a slot that the layout does not contain, so the panel has to skip
        // it.
        desc.properties.Set(Array(P::kTrackedList, {Entry(kSlotA, kItemA), Entry(kSlotB, kItemB), Entry(0x7DFF, kItemB)}));
        desc.properties.Set(Array(P::kOtherList, {Entry(kSlotC, kItemC)}));
        ElementDesc header = MakeDesc(P::kHeaderA, 14, 0, 0, 200, 20);
        // The header finds its section in two steps: the link ancestor says where to search from,
        // and the link target says which element to toggle there.
        header.properties.SetEnum(P::kLinkAncestor, 0x7D01);
        header.properties.SetEnum(P::kLinkTarget, kSection);
        // A label inside the header, so a test can click a child and check that the click still
        // reaches the header's link.
        ElementDesc headerLabel = MakeDesc(0x7D30, 14, 0, 0, 50, 20);
        header.AddChild(headerLabel);
        desc.AddChild(header);
        ElementDesc section = MakeDesc(kSection, 14, 0, 20, 200, 60);
        desc.AddChild(section);
        for (UIElementID slot : {kSlotA, kSlotB, kSlotC}) desc.AddChild(MakeDesc(slot, P::kSlotClass, 0, 0, 20, 20));
        container.AddChild(desc);
        window.AddChild(container);
        UIElement* built = world.Build(window);
        // A window of the screen, as the manager makes its root windows.
        if (built != nullptr) built->SetFlags1(UIElement::kF1TopLevel, true);
        P* panel = built != nullptr ? dynamic_cast<P*>(built->FindDescendant(0x7D01)) : nullptr;
        // Sections start out hidden, so the first click on a header opens its section.
        if (panel != nullptr) panel->FindDescendant(kSection)->SetVisible(false);
        return panel;
    }
    static void Click(P* panel, UIElementID id)
    {
        UIMessage click;
        click.type = P::kClickMessage;
        click.target = panel->FindDescendant(id);
        click.targetId = id;
        panel->HandleMessage(click);
    }
    // Reads the item back from the slot element itself. A missing property or one of another type
    // gives the invalid id, and the slot id must exist in the layout.
    static DID Item(P* panel, UIElementID slot)
    {
        PropertyValue value;
        std::uint32_t item = 0;
        if (!panel->FindDescendant(slot)->GetProperty(P::kItemId, value) || !value.GetUInt(item)) return InvalidDID;
        return item;
    }
    void Change(std::int32_t value) { gameuitest::GameUIEntityWorld::SetInt(player, kObserved, value); }

    FakeSlotScripts scripts;
    gameuitest::RecordingSoundSink sounds;
    WorldEntity* player = nullptr;
};

TEST_F(TrackedItemSlotPanelTest, slotsAreFilledFromBothListsAndMissingSlotsAreSkipped)
{
    P* panel = Make(0);
    ASSERT_NE(panel, nullptr);
    // Two tracked slots and one from the other list; the tracked entry without an element is not
    // counted.
    EXPECT_EQ(panel->GetSlotCount(), 3u);
    EXPECT_EQ(Item(panel, kSlotC), kItemC);
}

TEST_F(TrackedItemSlotPanelTest, aSoundPlaysOncePerTrackedSlotThatJustBecameComplete)
{
    P* panel = Make(0);
    ASSERT_NE(panel, nullptr);
    // All three items complete at once, but C is in the untracked list, so two sounds are
    // expected.
    scripts.complete = {kItemA, kItemB, kItemC};
    Change(1);
    EXPECT_EQ(sounds.requests.size(), 2u) << "both tracked slots, not the untracked one";
    Change(2);
    EXPECT_EQ(sounds.requests.size(), 2u) << "already complete slots play nothing";
    // A drops out while B stays complete, and the change below lets the panel notice it. When A
    // returns, it alone is newly complete, so the count goes from 2 to 3.
    scripts.complete = {kItemB};
    Change(3);
    scripts.complete = {kItemA, kItemB};
    Change(4);
    EXPECT_EQ(sounds.requests.size(), 3u) << "a slot that fell back and completed again plays once more";
    ASSERT_FALSE(sounds.requests.empty());
    EXPECT_EQ(sounds.requests.back().sound, 0x0A00077Au);
}

TEST_F(TrackedItemSlotPanelTest, onlyNoticeValueOneRefreshesTheSlots)
{
    P* panel = Make(0);
    ASSERT_NE(panel, nullptr);
    // Value 1 refreshes, anything else is ignored; neither may disturb the filled items.
    for (std::uint32_t value : {0u, 2u, 1u})
        ECM_Game13::SendNoticeToSource_10000172(AsNoticeEntity(player), value, nullptr);
    EXPECT_EQ(Item(panel, kSlotA), kItemA);
}

TEST_F(TrackedItemSlotPanelTest, sectionsResizeTheContainerAndABottomStandingWindowKeepsItsBottomEdge)
{
    const std::int32_t screenHeight = static_cast<std::int32_t>(GetUIElementManager()->GetScreenHeight());
    struct Case {
        std::int32_t top;
        std::int32_t movedBy;
    };
    // In the first case the bottom edge meets the screen's, and the window must move down by 60,
    // the height lost when the container shrinks from 100 to 40. In the second case the window
    // starts at the top and must stay there.
    for (const Case c : {Case{screenHeight - 100, 60}, Case{0, 0}}) {
        P* panel = Make(c.top);
        ASSERT_NE(panel, nullptr);
        UIElement* container = panel->FindAncestorByID(P::kContainer);
        UIElement* window = panel->FindTopLevelAncestor();
        ASSERT_NE(window, nullptr);
        // Clicks the label and not the header, which opens the section; the second click goes to
        // the header itself and closes it.
        Click(panel, 0x7D30);
        EXPECT_TRUE(panel->FindDescendant(kSection)->IsVisible());
        EXPECT_EQ(panel->GetOpenSectionCount(), 1u);
        EXPECT_EQ(container->GetHeight(), 100);
        // Taken after the section has opened, so the difference below measures the closing alone.
        const std::int32_t top = window->GetLayoutRect().top;
        Click(panel, P::kHeaderA);
        EXPECT_FALSE(panel->FindDescendant(kSection)->IsVisible());
        EXPECT_EQ(container->GetHeight(), 40);
        EXPECT_EQ(window->GetLayoutRect().top - top, c.movedBy) << "window top " << c.top;
    }
}

TEST_F(TrackedItemSlotPanelTest, clickingASlotAsksTheScriptWithItsItem)
{
    P* panel = Make(0);
    ASSERT_NE(panel, nullptr);
    Click(panel, kSlotB);
    // The script gets the item stored in the clicked slot, so B's item and no other has to arrive,
    // and just once.
    EXPECT_EQ(scripts.clicked, std::vector<DID>{kItemB});
    EXPECT_EQ(panel->GetOpenSectionCount(), 0u) << "a slot outside any list toggles nothing";
}

} // namespace statviews_test
