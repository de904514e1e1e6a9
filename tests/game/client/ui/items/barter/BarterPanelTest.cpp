// The barter panel: paging over the categories' offers, the offers' states and their count
// notices, trading and closing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/barter/BarterPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "shell/client/TriggerScheduler.h"
#include "support/gameui/GameUITestKit.h"

namespace barter_panel_test {

using B = ::BarterPanel;

// Stands in for the framework that builds the panel's window: a root with the offer list, category
// menu, label, notice and two buttons, each under the id the panel looks up.
class BarterHost final : public UIMainFramework {
public:
    explicit BarterHost(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout or id gets null, so the panel cannot receive this root by mistake.
        if (layoutKey != B::kLayoutKey || id != B::kRoot) return nullptr;
        ElementDesc root = uitest::MakeDesc(id, 14, 0, 0, 600, 400);
        root.AddChild(uitest::MakeDesc(B::kOfferList, UIElement_ListBox::kClassNumber, 0, 0, 300, 300));
        root.AddChild(uitest::MakeDesc(B::kCategoryMenu, UIElement_Menu::kClassNumber, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(B::kCategoryLabel, 14, 0, 0, 100, 20));
        root.AddChild(uitest::MakeDesc(B::kSpecialNotice, 14, 0, 0, 100, 20));
        for (UIElementID button : {B::kTradeButton, B::kCloseButton}) root.AddChild(uitest::MakeDesc(button, 9, 0, 0, 20, 20));
        UIElement* built = m_world.Build(root);
        // The page size travels as a property of the root, so a test must set perPage before it
        // makes the panel. A later change has no effect on a root already built.
        if (built != nullptr) built->SetIntProperty(B::kPerPage, perPage);
        return built;
    }
    // Only clears the caller's pointer; nothing is deleted here.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    std::int32_t perPage = 4;

private:
    // A reference, so the element world must outlive the host. The fixture declares ui before host
    // for that reason.
    uitest::UIWorld& m_world;
};

// Entries with their three cost slots and texts.
class TestBarterPanel final : public BarterPanel {
public:
    TestBarterPanel(UIMessageHandlerBase* host, uitest::UIWorld& world) : BarterPanel(host, true), m_world(world) {}

protected:
    // Replaces the panel's own way of making a list entry with one built in the test world. The
    // child ids must be those the panel fills: three cost slots, their texts and the result slot.
    UIElement* CreateEntry() override
    {
        ElementDesc entry = uitest::MakeDesc(B::kEntry, 14, 0, 0, 200, 30);
        for (UIElementID slot : B::kCostSlots) entry.AddChild(uitest::MakeDesc(slot, 14, 0, 0, 20, 20));
        for (UIElementID text : B::kCostTexts) entry.AddChild(uitest::MakeDesc(text, 16, 0, 0, 40, 20));
        // Needs the item slot class, not a plain element, because the last test casts this child
        // to ItemSlotElement. That class comes from the factories the fixture registers.
        entry.AddChild(uitest::MakeDesc(B::kResultSlot, ItemSlotElement::kClassId, 0, 0, 20, 20));
        return m_world.Build(entry);
    }

private:
    uitest::UIWorld& m_world;
};

constexpr DID kSpecial = 0x70000001, kWood = 0x70000002, kStone = 0x70000003;

// Makes an offer that can be recognised by its tag. Offer(2) has idA 2 and the result item
// 0x60000002, and costs one wood; without a second cost, the pair holds InvalidDID and 0.
BarterOffer Offer(std::uint32_t tag, DID cost1 = kWood, std::uint32_t need1 = 1, DID cost2 = InvalidDID, std::uint32_t need2 = 0)
{
    BarterOffer offer;
    offer.idA = tag;
    offer.idB = 0x60000000 + tag;
    offer.word = 1;
    offer.pairs[1] = {cost1, need1};
    offer.pairs[2] = {cost2, need2};
    // The trade test expects this value as the sound key.
    offer.word2 = 0x44;
    return offer;
}

struct FakeBarterScripts final : BarterScripts {
    FakeBarterScripts() { BarterScripts::Set(this); }
    ~FakeBarterScripts() override { BarterScripts::Set(nullptr); }
    // Reports the categories in the order the test wrote them, which is the order the pages
    // follow.
    bool Categories(InstanceID, std::vector<DID>& out) override
    {
        for (const auto& [category, offers] : byCategory) out.push_back(category);
        return true;
    }
    bool Offers(InstanceID, DID category, std::vector<BarterOffer>& out) override
    {
        // An unknown category leaves out as it was and still counts as success.
        for (const auto& [held, offers] : byCategory)
            if (held == category) out = offers;
        return true;
    }
    std::uint32_t CategoryState(DID) override { return 0; }
    std::uint32_t ItemCount(DID item) override
    {
        // Each question is counted, so a test can show that a notice was handled without asking
        // for any count.
        ++countAsked;
        return item == kWood ? wood : item == kStone ? stone : item == kSpecial ? special : 0;
    }
    bool CategoryStateText(DID, StringInfo&) override { return false; }
    bool MessageText(std::uint32_t, StringInfo&) override { return false; }
    bool Trade(InstanceID npc, const BarterOffer& offer, bool givesItem) override
    {
        // Recorded with the tag instead of the whole offer, which is enough to tell the offers
        // apart in a comparison.
        trades.push_back({npc, offer.idA, givesItem});
        return true;
    }
    bool CategoryLabel(DID, StringInfo&) override { return false; }
    bool ShowsCategoryMenu(InstanceID) override { return true; }
    // Every id but the invalid one counts as live, so the tests need no NPC entity.
    bool IsLive(InstanceID npc) override { return npc != kInvalidEntityInstanceID; }
    DID SpecialItem() override { return kSpecial; }
    void PlaySound(std::uint32_t key) override { sounds.push_back(key); }
    // Offer 1's data object names a property value; the scripts answer for item 0x60000001 only.
    std::int32_t ResultPropertyValue(DID offerObject) override { return offerObject == 1 ? 7 : offerObject == 2 ? 9 : 0; }
    // Notes the question before deciding, so refused ones are recorded too. For item 0x60000001
    // the answer is ten times the value: 7 gives 70.
    bool ResultItemProperties(DID item, std::int32_t value, PropertyValue& out) override
    {
        asked.emplace_back(item, value);
        if (item != 0x60000001) return false;
        out = PropertyValue(kResultProperty);
        out.SetInt(value * 10);
        return true;
    }
    // Made up for the tests and defined as Int by the fixture, since an element can take the
    // property only under a known definition.
    static constexpr PropertyID kResultProperty = 0x10009501;
    std::vector<std::pair<DID, std::int32_t>> asked;
    struct Traded {
        InstanceID npc;
        std::uint32_t tag;
        bool givesItem;
        // Lets the tests compare whole vectors of trades.
        bool operator==(const Traded&) const = default;
    };
    // A vector of pairs and not a map, so the categories keep their written order instead of being
    // sorted.
    std::vector<std::pair<DID, std::vector<BarterOffer>>> byCategory;
    std::vector<Traded> trades;
    std::vector<std::uint32_t> sounds;
    // The counts the panel finds when it opens: enough wood for small offers, but no stone and no
    // special item. The count notices in the tests do not change them.
    std::uint32_t wood = 5, stone = 0, special = 0;
    int countAsked = 0;
};

class Barter : public ::testing::Test {
protected:
    Barter()
    {
        gameuitest::AddGameUIProperties();
        // The three costs each have an item, a needed count and a met flag, and so take up nine of
        // these definitions.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {B::kPerPage, PropertyType::Int},         {B::kMenuCategory, PropertyType::UInt32},
            {B::kCostItem[0], PropertyType::UInt32},  {B::kCostItem[1], PropertyType::UInt32},
            {B::kCostItem[2], PropertyType::UInt32},  {B::kCostNeeded[0], PropertyType::Int},
            {B::kCostNeeded[1], PropertyType::Int},   {B::kCostNeeded[2], PropertyType::Int},
            {B::kCostMet[0], PropertyType::Bool},     {B::kCostMet[1], PropertyType::Bool},
            {B::kCostMet[2], PropertyType::Bool},     {B::kState, PropertyType::Enum},
            {B::kCategory, PropertyType::UInt32},     {B::kGivenItem, PropertyType::UInt32},
            {B::kFaction, PropertyType::UInt32},      {B::kSoundKey, PropertyType::Enum},
            {B::kUnavailable, PropertyType::Bool},    {FakeBarterScripts::kResultProperty, PropertyType::Int}};
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        RegisterGameUIFactories(&ui.World().Manager());
        // The scheduler has to exist before a panel is made and is destroyed only after the panel
        // has gone.
        EXPECT_TRUE(TriggerScheduler::Create());
    }
    ~Barter() override
    {
        panel.reset();
        TriggerScheduler::Destroy();
    }
    // In a second call the new panel is built before the old one is destroyed, so for a moment
    // both exist.
    void Make() { panel = std::make_unique<TestBarterPanel>(&host, ui.World()); }
    std::vector<std::uint32_t> ShownTags() const
    {
        std::vector<std::uint32_t> tags;
        // List position and OfferAt use the same index, counted within the shown page and not over
        // all offers.
        for (std::int32_t i = 0; i < panel->GetOfferList()->GetItemCount(); ++i) tags.push_back(panel->OfferAt(i).idA);
        return tags;
    }
    std::uint32_t StateOf(std::int32_t index) const
    {
        // Starting at 0 makes an entry without a state read like an offer that can be taken.
        std::uint32_t state = 0;
        panel->GetOfferList()->GetItem(index)->GetEnumProperty(B::kState, state);
        return state;
    }
    static constexpr InstanceID kNpc = 0x0300000000000051ull;
    class Source final : public GlobalNoticeSource {};
    // Declared first, so the notice source is there before the panel is made and goes after it.
    Source source;
    gameuitest::GameUIElementWorld ui;
    FakeBarterScripts scripts;
    BarterHost host{ui.World()};
    std::unique_ptr<TestBarterPanel> panel;
};

TEST_F(Barter, thePagesRunAcrossTheCategoriesInTheirOrder)
{
    // 3 + 5 offers at 4 a page make 2 pages. The first page takes all three of the first category
    // and one of the second, so a category does not start a new page.
    scripts.byCategory = {{0x1001, {Offer(1), Offer(2), Offer(3)}}, {0x1002, {Offer(4), Offer(5), Offer(6), Offer(7), Offer(8)}}};
    Make();
    // Opens the panel through the notice, while most other tests call Open directly; both hand
    // over the NPC's id.
    ECM_Game26::SendNotice_10000251(kNpc);
    ASSERT_TRUE(panel->IsShown());
    EXPECT_EQ(ShownTags(), (std::vector<std::uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(panel->GetPageCount(), 2u);
    // Page 2 of 3 + 5 offers: the concatenation's offers 5 to 8.
    panel->OnPageChanged(2);
    EXPECT_EQ(ShownTags(), (std::vector<std::uint32_t>{5, 6, 7, 8}));
}

TEST_F(Barter, aLayoutPageSizeBelowOneShowsOneOfferAPage)
{
    scripts.byCategory = {{0x1001, {Offer(1), Offer(2), Offer(3)}}};
    for (std::int32_t perPage : {0, -3}) {
        // Set before Make, because the host writes it into the root while building.
        host.perPage = perPage;
        Make();
        // Both 0 and -3 become 1. The page count is worked out from this size, so it must never
        // reach zero.
        EXPECT_EQ(panel->GetPerPage(), 1) << perPage;
        panel->Open(kNpc);
        EXPECT_EQ(ShownTags(), std::vector<std::uint32_t>{1}) << perPage;
        EXPECT_EQ(panel->GetPageCount(), 3u) << perPage;
        panel->OnPageChanged(3);
        EXPECT_EQ(ShownTags(), std::vector<std::uint32_t>{3}) << perPage;
    }
}

TEST_F(Barter, anOfferLackingOnlyTheSpecialItemSaysSoWhenMadeAndAfterEveryCountNotice)
{
    // Offer 1 lacks the special item only; offer 2 the special item and stone.
    scripts.byCategory = {{0x1001, {Offer(1, kSpecial, 1), Offer(2, kSpecial, 1, kStone, 2), Offer(3, kWood, 3)}}};
    Make();
    panel->Open(kNpc);
    // The player has no special item and offer 1 needs nothing else. Offer 2 also lacks stone,
    // which makes it plain lacking; offer 3 needs 3 of the 5 wood.
    EXPECT_EQ(StateOf(0), B::kLackingSpecial);
    EXPECT_EQ(StateOf(1), B::kLacking);
    EXPECT_EQ(StateOf(2), 0u);
    // One stone is not enough: the special item is not the only lack, whatever notice comes.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kStone), 1, 0);
    EXPECT_EQ(StateOf(1), B::kLacking);
    // Two stones meet the need of 2, so the special item is now the only lack. The scripts still
    // answer 0 for stone, so the count must come from the notice.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kStone), 2, 0);
    EXPECT_EQ(StateOf(1), B::kLackingSpecial);
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kSpecial), 1, 0);
    EXPECT_EQ(StateOf(0), 0u);
    EXPECT_EQ(StateOf(1), 0u);
    // Starts as true, so the check below fails if the property is missing as well as if it is
    // still set.
    bool unavailable = true;
    panel->GetOfferList()->GetItem(1)->GetBoolProperty(B::kUnavailable, unavailable);
    EXPECT_FALSE(unavailable);
    // Wood falling below offer 3's need makes it lacking.
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kWood), 2, 0);
    // The notice says 2 where 3 are needed, and it wins although the scripts would still answer 5.
    EXPECT_EQ(StateOf(2), B::kLacking);
}

TEST_F(Barter, aCountNoticeForAnItemNoOfferShowsChangesNothing)
{
    scripts.byCategory = {{0x1001, {Offer(1, kWood, 9)}}};
    Make();
    panel->Open(kNpc);
    // Taken after opening, because opening the panel asks for counts itself.
    const int asked = scripts.countAsked;
    ECM_Game08::SendNotice_100003C2(static_cast<std::int32_t>(kStone), 50, 0);
    EXPECT_EQ(StateOf(0), B::kLacking);
    // An item no shown offer costs is passed over without asking the scripts for a count again.
    EXPECT_EQ(scripts.countAsked, asked);
}

TEST_F(Barter, theSelectedTakeableOfferIsTradedWithItsSoundAndALackingOneDisablesTrade)
{
    // With 5 wood the first offer can be taken, while the second needs 99 and cannot.
    scripts.byCategory = {{0x1001, {Offer(1, kWood, 1), Offer(2, kWood, 99)}}};
    Make();
    panel->Open(kNpc);
    UIElement* trade = panel->GetRoot()->FindDescendant(B::kTradeButton);
    EXPECT_TRUE(IsElementDisabled(trade)) << "nothing selected";
    UIElement_ListBox* list = panel->GetOfferList();
    // The selection is set on the list and the panel is then told by a direct call, so the test
    // does not depend on the list sending a message.
    list->SetCurrentItem(list->GetItem(1), false);
    panel->SelectionChanged();
    EXPECT_TRUE(IsElementDisabled(trade));
    list->SetCurrentItem(list->GetItem(0), false);
    panel->SelectionChanged();
    EXPECT_FALSE(IsElementDisabled(trade));
    UIMessage click;
    click.type = 53;
    click.target = trade;
    panel->HandleMessage(click);
    // One trade, with the NPC the panel was opened for and the selected offer's tag. The sound
    // below is that offer's word2.
    EXPECT_EQ(scripts.trades, (std::vector<FakeBarterScripts::Traded>{{kNpc, 1, true}}));
    EXPECT_EQ(scripts.sounds, std::vector<std::uint32_t>{0x44});
}

TEST_F(Barter, theRangeNoticeClosesTheWindowAndTheHideOnlyHides)
{
    scripts.byCategory = {{0x1001, {Offer(1)}}};
    Make();
    panel->Open(kNpc);
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(panel->IsShown());
    // This notice hides the window but keeps the NPC, unlike the one at the end of the test, which
    // also forgets it.
    EXPECT_EQ(panel->GetNpc(), kNpc);
    panel->Open(kNpc);
    // An id other than the open NPC's must leave the window alone.
    panel->RecvNotice_100001A0(0x0300000000000099ull);
    EXPECT_TRUE(panel->IsShown());
    panel->RecvNotice_100001A0(kNpc);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(panel->GetNpc(), kInvalidEntityInstanceID);
}

} // namespace barter_panel_test

namespace barter_panel_test {

TEST_F(Barter, everyItemCountNoticeReadsTheItemAndTheCountFromItsOwnPlaces)
{
    // Offer 1 needs three wood; the player has five until a notice says otherwise.
    scripts.byCategory = {{0x1001, {Offer(1, kWood, 3)}}};
    Make();
    panel->Open(kNpc);
    const auto wood = static_cast<std::uint32_t>(kWood);
    // Two of the notices carry the item in a pointer-sized object slot and not as a number, so the
    // same item is prepared in both forms.
    const auto item = ObjectSlotOfNumber(wood);
    struct Case {
        const char* notice;
        // Each sender receives both forms of the item and uses the one its notice takes. The
        // remaining arguments are fillers of 0 or 1, so a value read from the wrong place gives a
        // wrong item or count.
        void (*send)(NoticeObject* item, std::uint32_t itemNumber, std::uint32_t count);
    };
    const Case cases[] = {
        {"0x100001B9", [](NoticeObject*, std::uint32_t i, std::uint32_t c) { ECM_Game04::SendNotice_100001B9(1, 0, i, 0, c); }},
        {"0x100001B8", [](NoticeObject*, std::uint32_t i, std::uint32_t c) { ECM_Game04::SendNotice_100001B8(1, 0, 0, i, 0, c); }},
        {"0x10000021", [](NoticeObject*, std::uint32_t i, std::uint32_t c) { ECM_Game04::SendNotice_10000021(1, 0, 0, i, 0, c); }},
        {"0x10000184",
         [](NoticeObject* o, std::uint32_t, std::uint32_t c) { ECM_Game04::SendNotice_10000184(1, o, 0, ObjectSlotOfNumber(c)); }},
        {"0x100000AF",
         [](NoticeObject* o, std::uint32_t, std::uint32_t c) { ECM_Game04::SendNotice_100000AF(1, o, 0, 0, ObjectSlotOfNumber(c)); }},
    };
    for (const Case& c : cases) {
        // Holds for the first case because 5 wood cover the need of 3, and for the later ones
        // because each case ends with a count of 3.
        ASSERT_EQ(StateOf(0), 0u) << c.notice;
        // 2 is one below the need and 3 meets it exactly, so both sides of the limit are tried for
        // each notice.
        c.send(item, wood, 2);
        EXPECT_EQ(StateOf(0), B::kLacking) << c.notice;
        c.send(item, wood, 3);
        EXPECT_EQ(StateOf(0), 0u) << c.notice;
        // Another item's count leaves the offer as it is.
        c.send(ObjectSlotOfNumber(kStone), static_cast<std::uint32_t>(kStone), 0);
        // The count sent for stone was 0. Had it been taken for wood, the offer would be lacking
        // now.
        EXPECT_EQ(StateOf(0), 0u) << c.notice;
    }
}

TEST_F(Barter, theResultSlotTakesTheItemPropertiesTheScriptsGiveForTheOffersValue)
{
    // Offer 1: value 7 and an answer; offer 2: value 9 but no answer; offer 3: no value.
    scripts.byCategory = {{0x1001, {Offer(1), Offer(2), Offer(3)}}};
    Make();
    panel->Open(kNpc);
    // Finds the result slot of a shown entry. The cast gives null if the child is not an item
    // slot, which the assertion below catches before the slot is used.
    const auto slot = [this](std::int32_t index) {
        return dynamic_cast<ItemSlotElement*>(panel->GetOfferList()->GetItem(index)->FindDescendant(B::kResultSlot));
    };
    ASSERT_NE(slot(0), nullptr);
    EXPECT_EQ(slot(0)->GetDataId(), 0x60000001u);
    std::int32_t shown = 0;
    EXPECT_EQ(slot(0)->GetItemProperties().GetPropertyID(), FakeBarterScripts::kResultProperty);
    EXPECT_TRUE(slot(0)->GetIntProperty(FakeBarterScripts::kResultProperty, shown));
    // Offer 1 has value 7, and the scripts answer with ten times that.
    EXPECT_EQ(shown, 70);
    // Offer 2 was asked about and refused, offer 3 was never asked about; both keep an empty value
    // with property id 0.
    EXPECT_EQ(slot(1)->GetItemProperties().GetPropertyID(), 0u);
    EXPECT_EQ(slot(2)->GetItemProperties().GetPropertyID(), 0u);
    // One question for each offer with a value, in the order of the offers, each with the result
    // item and that value.
    const std::vector<std::pair<DID, std::int32_t>> asked = {{0x60000001, 7}, {0x60000002, 9}};
    EXPECT_EQ(scripts.asked, asked) << "an offer without a value asks nothing";
}

} // namespace barter_panel_test
