// The item collection panel: rebuilt from the player's collection (entries without a DataID
// skipped), the three filters written to the player and applied to the rows, the name orders,
// the count bar's states, the detail menu, drops and the action on the selected entry.
#include "CollectionsFixture.h"

#include <map>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/collections/ItemCollectionPanel.h"
#include "game/client/ui/records/collections/ItemCollectionSlot.h"

namespace collections_test {

namespace ic = collections;
using P = ic::ItemCollectionPanel;
using S = ic::ItemCollectionSlot;

// Stands in for the game's item collection scripts: it answers from tables the test fills and
// records each request. It registers itself globally for its lifetime, so only one may exist at a
// time.
class FakeItemCollectionScripts final : public ic::ItemCollectionScripts {
public:
    FakeItemCollectionScripts() { ic::SetItemCollectionScripts(this); }
    ~FakeItemCollectionScripts() override { ic::SetItemCollectionScripts(nullptr); }
    void SingleSlots(std::uint64_t mask, std::vector<std::pair<std::uint64_t, StringInfo>>& out) override
    {
        // The map is walked by rising bit, not by name. Mask 5 gives Head (1) and then Finger (4),
        // so a menu that lists Finger first was sorted by the panel.
        for (const auto& [bit, name] : slotNames)
            if ((mask & bit) != 0) {
                StringInfo text;
                text.SetLiteral(RefWString(name), false);
                out.emplace_back(bit, text);
            }
    }
    std::uint32_t Category(DID entry) override { return categories.count(entry) ? categories[entry] : 0; }
    std::uint32_t Capacity() override { return capacity; }
    bool SingleSlotValue(std::uint64_t mask, float& out) override
    {
        // The value is derived from the mask so that a test can tell which slot was asked for:
        // Head, 1, gives 1.5 and Finger, 4, gives 4.5.
        out = static_cast<float>(mask) + 0.5f;
        return true;
    }
    void Act(DID entry, InstanceID owner) override { acted.emplace_back(entry, owner); }
    void AddItem(InstanceID item, InstanceID owner) override { added.emplace_back(item, owner); }
    // The text is not recorded; the rest is kept so a test can check what the panel read from the
    // dragged element.
    void AddShortcut(const StringInfo&, InstanceID item, DID data, InstanceID owner, float value, bool hasValue,
                     InstanceID source) override
    {
        shortcuts.push_back({item, data, owner, value, hasValue, source});
    }
    // Start adds one and end takes one away, so 0 means that each preview started was also ended,
    // and a negative number would show an end without a start.
    void StartPreview() override { ++previews; }
    void EndPreview() override { --previews; }
    void Activate(DID entry, InstanceID) override { activated.push_back(entry); }
    void Publish(float value, DID entry) override { published.emplace_back(value, entry); }
    RefWString ItemName(const S& slot) override
    {
        // The name is looked up by the slot's DataID; an entry missing from the table has an empty
        // name.
        auto found = names.find(slot.GetDataId());
        return RefWString(found != names.end() ? found->second : u"");
    }

    struct Shortcut {
        InstanceID item;
        DID data;
        InstanceID owner;
        float value;
        bool hasValue;
        InstanceID source;
    };
    std::map<std::uint64_t, const char16_t*> slotNames;
    std::map<DID, std::uint32_t> categories;
    std::map<DID, const char16_t*> names;
    std::uint32_t capacity = 0;
    int previews = 0;
    std::vector<std::pair<DID, InstanceID>> acted;
    std::vector<std::pair<InstanceID, InstanceID>> added;
    std::vector<Shortcut> shortcuts;
    std::vector<DID> activated;
    std::vector<std::pair<float, DID>> published;
};

class ItemCollectionPanelTest : public Collections {
protected:
    static constexpr PropertyID kEntry = 0x7E91;
    static constexpr DID kRowLayout = 0x21000790;
    static constexpr UIElementID kPanel = 0x7B00;
    static constexpr DID kHelm = 0x0A002001, kBoots = 0x0A002002, kRing = 0x0A002003, kHelmTwo = 0x0A002004;
    // Each slot is one bit, so an entry can fit several: kHead | kFinger is 5.
    static constexpr std::uint64_t kHead = 1, kFeet = 2, kFinger = 4;
    static constexpr InstanceID kOwner = 0x0300000000000007ull;

    void SetUp() override
    {
        Collections::SetUp();
        // Declares the types of the properties used by the panel, its slots, the bar and dragged
        // elements, before a test sets values of them.
        Define({{P::kCollection, PropertyType::Array}, {kEntry, PropertyType::Struct}, {P::kEntryData, PropertyType::UInt32},
                {P::kEntryMask, PropertyType::Bitfield64}, {P::kCategoryFilter, PropertyType::Enum},
                {P::kSearchFilter, PropertyType::StringInfo}, {S::kEntry, PropertyType::Struct},
                {S::kEntryValue, PropertyType::Float}, {S::kEntryOwner, PropertyType::InstanceID},
                {S::kPreviewId, PropertyType::InstanceID}, {P::kBarHigh, PropertyType::Float}, {P::kBarMid, PropertyType::Float},
                {P::kDragKind, PropertyType::Enum}, {P::kDragStopper, PropertyType::Int},
                {P::kShortcutItem, PropertyType::InstanceID}, {P::kDraggedItem, PropertyType::InstanceID},
                {P::kShortcutData, PropertyType::UInt32}, {P::kShortcutValue, PropertyType::Float},
                {P::kShortcutSource, PropertyType::InstanceID}, {P::kShortcutText, PropertyType::StringInfo},
                {P::kWatchedA, PropertyType::Int}, {P::kWatchedB, PropertyType::Int}, {P::kBarFill, PropertyType::Float}});
        // The text of the "All" menu item comes from this table. It has to be there before the
        // panel fills its menus, as tests look for that item by its text.
        services.mapped[P::kTextTable] = 0x2500000E;
        AddEntry(services.Table(0x2500000E), P::kAllToken, {u"All"});
        ElementDesc row = uitest::MakeDesc(P::kRow, 14, 0, 0, 200, 20);
        // The slot is a child of the row, not the row itself, which is why tests go through
        // P::SlotOfRow to reach an entry's data.
        row.AddChild(uitest::MakeDesc(P::kRowSlot, S::kClassId, 0, 0, 20, 20));
        layouts.Add(kRowLayout)->AddElement(row);
        MapKeys({{P::kRowLayoutKey, kRowLayout}}, {});
        scripts.slotNames = {{kHead, u"Head"}, {kFeet, u"Feet"}, {kFinger, u"Finger"}};
        // Both helms share category 3, so four entries make only three categories.
        scripts.categories = {{kHelm, 3}, {kHelmTwo, 3}, {kBoots, 5}, {kRing, 7}};
        scripts.names = {{kHelm, u"Iron Helm"}, {kBoots, u"Swift Boots"}, {kRing, u"Iron Ring"}, {kHelmTwo, u"Gold helm"}};
        MakePlayer();
    }
    // Builds one element of the collection array. With withData false the DataID member is left
    // out altogether rather than set to an invalid value, which is the case the panel has to skip.
    PropertyValue Entry(DID data, std::uint64_t mask, bool withData = true)
    {
        PropertyValue bag(kEntry);
        // The payload is made this value's own before members are written, so one entry's members
        // do not end up in another.
        PropertyPayload* payload = bag.MakePayloadUnique();
        if (withData) payload->SetMember(P::kEntryData, Value(P::kEntryData, &PropertyValue::SetUInt, std::uint32_t{data}));
        payload->SetMember(P::kEntryMask, Value(P::kEntryMask, &PropertyValue::SetBitfield64, mask));
        return bag;
    }
    // Writing the property is all that is needed: a panel that exists already rebuilds its rows
    // and menus from it before the next line runs.
    void SetCollection(std::initializer_list<PropertyValue> entries)
    {
        EntityProperties::Set(player, Array(P::kCollection, entries));
    }
    P* Make()
    {
        ElementDesc desc = uitest::MakeDesc(kPanel, P::kClassId, 0, 0, 400, 300);
        desc.AddChild(uitest::MakeDesc(P::kList, UIElement_TreeView::kClassNumber, 0, 40, 300, 200));
        desc.AddChild(MenuDesc(P::kSlotMenu));
        desc.AddChild(MenuDesc(P::kCategoryMenu));
        desc.AddChild(MenuDesc(P::kSortMenu));
        desc.AddChild(MenuDesc(P::kDetailMenu));
        desc.AddChild(uitest::MakeDesc(P::kSearchBox, 16, 0, 20, 100, 14));
        desc.AddChild(uitest::MakeDesc(P::kCountText, 16, 0, 260, 100, 14));
        desc.AddChild(uitest::MakeDesc(P::kActionButton, 9, 300, 260, 60, 14));
        ElementDesc bar = uitest::MakeDesc(P::kBar, 17, 0, 280, 100, 10);
        // The bar's limits are properties of the bar itself: the middle state starts at 0.5 and
        // the high one at 0.9.
        bar.properties.SetFloat(P::kBarMid, 0.5f);
        bar.properties.SetFloat(P::kBarHigh, 0.9f);
        uitest::AddStates(bar, {P::kBarLow, P::kBarMidState, P::kBarHighState});
        desc.AddChild(bar);
        UIElement* built = world.Build(desc);
        return built != nullptr ? dynamic_cast<P*>(built) : nullptr;
    }
    // The DataIDs of the rows the filters keep, in the list's order after its layout.
    static std::vector<DID> Shown(P* panel)
    {
        UIElement_TreeView* list = panel->GetList();
        list->Layout();
        std::vector<DID> out;
        for (std::int32_t i = 0; i < list->GetItemCount(); ++i)
            if (UIElement* row = list->GetItem(i); row->IsVisible())
                if (S* slot = P::SlotOfRow(row)) out.push_back(slot->GetDataId());
        return out;
    }
    void Search(P* panel, const char16_t* text)
    {
        // Setting the text does not apply the search; the message after it does.
        panel->GetSearchBox()->SetLiteralText(RefWString(text));
        Send(*panel, P::kTextChanged, panel->GetSearchBox());
    }
    // The index counts the menu's items as sorted by the panel, with the all item last, so it
    // shifts when the collection offers other slots or categories.
    static void Choose(P* panel, UIElement_Menu* menu, std::int32_t index)
    {
        menu->SelectItem(menu->GetItem(index), false);
        Send(*panel, P::kChoiceMessage, menu);
    }
    // Reads the mask filter back from the player, where the panel writes it. It is 0 if the player
    // has no such property, which differs from kAllMask.
    std::uint64_t PlayerMask()
    {
        PropertyValue value;
        std::uint64_t mask = 0;
        if (EntityProperties::Inq(player, P::kMaskFilter, value)) value.GetBitfield64(mask);
        return mask;
    }

    FakeItemCollectionScripts scripts;
};

TEST_F(ItemCollectionPanelTest, anEmptyCollectionLeavesAnEmptyListAZeroCountAndMenusWithoutItems)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetEntryCount(), 0u);
    // With no entries the slot and category menus do not even get their all item. The sort menu
    // does not depend on the collection and has its two items from the start.
    EXPECT_EQ(panel->GetSlotMenu()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetCategoryMenu()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetDetailMenu()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetSortMenu()->GetItemCount(), 2) << "the two name orders";
    EXPECT_EQ(panel->GetSortMenu()->GetSelectedIndex(), 0);
}

TEST_F(ItemCollectionPanelTest, anEntryWithoutDataIdAddsNoRowMaskOrCategory)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    // The ring has a mask but no DataID. It must not leave a Finger item behind, since choosing
    // that would show an empty list.
    SetCollection({Entry(kHelm, kHead), Entry(kRing, kFinger, false)});
    EXPECT_EQ(panel->GetList()->GetItemCount(), 1);
    EXPECT_EQ((MenuTexts(panel->GetSlotMenu())), (std::vector<std::u16string>{u"Head", u"All"}))
        << "Head and the all item, no Finger";
    EXPECT_EQ(panel->GetCategoryMenu()->GetItemCount(), 2) << "category 3 and the all item";
    EXPECT_EQ(PlayerMask(), P::kAllMask) << "the all item is selected and written to the player";
}

TEST_F(ItemCollectionPanelTest, theFiltersNarrowByMaskCategoryAndEveryWordOfTheSearch)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet), Entry(kRing, kFinger), Entry(kHelmTwo, kHead)});
    // Gold helm, Iron Helm, Iron Ring, Swift Boots.
    EXPECT_EQ(Shown(panel), (std::vector<DID>{kHelmTwo, kHelm, kRing, kBoots})) << "all shown, by name";
    // Each word has to occur somewhere in the name, in any order and in either case. "helm iron"
    // finds Iron Helm although the words are swapped; "iron boots" finds nothing because no single
    // name has both. An empty search brings the whole list back.
    const struct {
        const char16_t* search;
        std::vector<DID> shown;
    } searches[] = {
        {u"iron", {kHelm, kRing}},
        {u"helm iron", {kHelm}},
        {u"HELM", {kHelmTwo, kHelm}},
        {u"iron boots", {}},
        {u"", {kHelmTwo, kHelm, kRing, kBoots}},
    };
    for (const auto& c : searches) {
        Search(panel, c.search);
        // The texts are plain ASCII, so narrowing them one character at a time is enough for the
        // failure message.
        EXPECT_EQ(Shown(panel), c.shown) << std::string(c.search, c.search + std::u16string_view(c.search).size());
    }
    // Slot menu items sorted by text: Feet, Finger, Head, then all.
    Choose(panel, panel->GetSlotMenu(), 2);
    EXPECT_EQ(PlayerMask(), kHead);
    EXPECT_EQ(Shown(panel), (std::vector<DID>{kHelmTwo, kHelm}));
    // Back to the all item, so that the category choice below is tested without the mask also
    // narrowing the list.
    Choose(panel, panel->GetSlotMenu(), 3);
    // Categories 3, 5, 7 (their names are empty here, so their order is stable), then all.
    Choose(panel, panel->GetCategoryMenu(), 1);
    // Index 1 is category 5, which only the boots have.
    EXPECT_EQ(Shown(panel), (std::vector<DID>{kBoots}));
}

TEST_F(ItemCollectionPanelTest, theSortMenuOrdersByNameEitherWay)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet), Entry(kHelmTwo, kHead)});
    // Item 0 sorts by rising name and item 1 by falling name: Swift Boots, Iron Helm, Gold helm.
    Choose(panel, panel->GetSortMenu(), 1);
    EXPECT_EQ(Shown(panel), (std::vector<DID>{kBoots, kHelm, kHelmTwo}));
    Choose(panel, panel->GetSortMenu(), 0);
    EXPECT_EQ(Shown(panel), (std::vector<DID>{kHelmTwo, kHelm, kBoots}));
}

TEST_F(ItemCollectionPanelTest, aMaskTheRefreshedCollectionNoLongerOffersFallsBackToAll)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet)});
    // The menu reads Feet, Head, All, so index 0 is Feet with mask 2.
    Choose(panel, panel->GetSlotMenu(), 0);
    EXPECT_EQ(PlayerMask(), kFeet);
    SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet), Entry(kRing, kFinger)});
    EXPECT_EQ(PlayerMask(), kFeet) << "a mask still offered stays selected";
    // No entry fits the feet any more, so mask 2 would match no row and could not be shown in the
    // menu. The panel selects the all item and writes its mask to the player too.
    SetCollection({Entry(kHelm, kHead)});
    EXPECT_EQ(PlayerMask(), P::kAllMask);
    EXPECT_EQ(Text(panel->GetSlotMenu()->GetSelectedItem()), u"All");
}

TEST_F(ItemCollectionPanelTest, theBarTakesItsStateFromTheFillAgainstTheCapacity)
{
    // The fill is entries divided by capacity, with two entries in each case: 2/10 is 0.2 and low,
    // 2/4 is 0.5 and already middle because the limit itself counts, 2/2 is 1.0 and high. Capacity
    // 0 must not be divided by; it gives fill 0 and no state.
    const struct {
        std::uint32_t capacity;
        std::size_t entries;
        float fill;
        StateID state;
    } cases[] = {
        {0, 2, 0.0f, 0},
        {10, 2, 0.2f, P::kBarLow},
        {4, 2, 0.5f, P::kBarMidState},
        {2, 2, 1.0f, P::kBarHighState},
    };
    for (const auto& c : cases) {
        // Set before the panel is built, since the panel asks for the capacity when it works out
        // the bar.
        scripts.capacity = c.capacity;
        P* panel = Make();
        ASSERT_NE(panel, nullptr);
        SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet)});
        UIElement* bar = panel->FindDescendant(P::kBar);
        // Starts at a value no case expects, so a bar that was never given its fill fails even
        // where 0 is expected.
        float fill = -1.0f;
        bar->GetFloatProperty(P::kBarFill, fill);
        EXPECT_FLOAT_EQ(fill, c.fill) << "capacity " << c.capacity;
        EXPECT_EQ(bar->GetState(), c.state) << "capacity " << c.capacity;
        panel->DestroyLater();
    }
}

TEST_F(ItemCollectionPanelTest, theDetailMenuListsTheSelectedEntrysSlotsAndSetsItsValue)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    // One entry that fits two slots, mask 5, so the detail menu has something to choose from.
    SetCollection({Entry(kHelm, kHead | kFinger)});
    UIElement_TreeView* list = panel->GetList();
    // The current item is set first and the message sent after it, because the panel reads the
    // selection from the list.
    list->SetCurrentItem(list->GetItem(0), false);
    Send(*panel, P::kSelectionMessage, list);
    EXPECT_EQ((MenuTexts(panel->GetDetailMenu())), (std::vector<std::u16string>{u"Finger", u"Head"}));
    S* slot = P::SlotOfRow(list->GetItem(0));
    float value = 0.0f;
    ASSERT_TRUE(slot->GetEntryValue(value)) << "the first detail item's value";
    // Finger comes first by text and is selected without a choice being made, so its value 4 + 0.5
    // is already in the slot.
    EXPECT_FLOAT_EQ(value, 4.5f);
    Choose(panel, panel->GetDetailMenu(), 1);
    slot->GetEntryValue(value);
    // Index 1 is Head, so the value becomes 1 + 0.5.
    EXPECT_FLOAT_EQ(value, 1.5f);
    // With no current item the menu must be emptied, or a later choice in it would have no entry
    // to apply to.
    list->SetCurrentItem(nullptr, false);
    Send(*panel, P::kSelectionMessage, list);
    EXPECT_EQ(panel->GetDetailMenu()->GetItemCount(), 0);
}

TEST_F(ItemCollectionPanelTest, theOwnerNoticeRebuildsAndTheActionGoesToTheSelectedEntry)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead)});
    // The notice names a new owner. The rows are built again so that their slots carry it, which
    // is checked on the slot and not just on the panel.
    ECM_Game103::SendNotice_10000396(kOwner);
    EXPECT_EQ(panel->GetOwner(), kOwner);
    UIElement_TreeView* list = panel->GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(P::SlotOfRow(list->GetItem(0))->GetOwner(), kOwner);
    Send(*panel, P::kPressed, panel->FindDescendant(P::kActionButton));
    EXPECT_TRUE(scripts.acted.empty()) << "nothing selected";
    list->SetCurrentItem(list->GetItem(0), false);
    // No selection message is sent in between: the list's current item alone decides which entry
    // the action gets, together with the panel's owner.
    Send(*panel, P::kPressed, panel->FindDescendant(P::kActionButton));
    EXPECT_EQ(scripts.acted, (std::vector<std::pair<DID, InstanceID>>{{kHelm, kOwner}}));
}

TEST_F(ItemCollectionPanelTest, dropsOfItemsAndShortcutsAreAcceptedOnlyWithAValidId)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Kinds 2 and 10 are accepted, each with a valid id and no stopper. Kind 8 is refused even
    // with an id, kind 2 without an id, and kind 10 once the stopper is set.
    const struct {
        std::uint32_t kind;
        bool withId, stopper;
        bool accepted;
    } cases[] = {
        {2, true, false, true}, {10, true, false, true}, {8, true, false, false},
        {2, false, false, false}, {10, true, true, false},
    };
    for (const auto& c : cases) {
        UIElement* dragged = world.Build(uitest::MakeDesc(0x7C00, 14, 0, 0, 10, 10));
        dragged->SetEnumProperty(P::kDragKind, c.kind);
        // The id is read from a property that depends on the kind: kShortcutItem for 10,
        // kDraggedItem otherwise. Kind 8 gets a proper dragged item id too, so it can only be
        // refused for its kind.
        if (c.withId) dragged->SetInstanceIDProperty(c.kind == 10 ? P::kShortcutItem : P::kDraggedItem, 0x0400000000000001ull);
        if (c.stopper) dragged->SetIntProperty(P::kDragStopper, 1);
        EXPECT_EQ(P::AcceptsDrop(dragged, *panel), c.accepted) << "kind " << c.kind;
        dragged->DestroyLater();
    }
    UIElement* item = world.Build(uitest::MakeDesc(0x7C01, 14, 0, 0, 10, 10));
    item->SetEnumProperty(P::kDragKind, 2);
    item->SetInstanceIDProperty(P::kDraggedItem, 0x0400000000000002ull);
    // Drops come as the input router's drop record: an item dragged out of the panel to elsewhere
    // reaches it only as the drag's source and adds nothing; one dropped on it is added once.
    uitest::DeliverDrop(*panel, item, nullptr, panel);
    EXPECT_TRUE(scripts.added.empty());
    // The panel is both target and source here, so it can be reached in both roles, yet the item
    // must be added once.
    uitest::DeliverDrop(*panel, item, panel, panel);
    ASSERT_EQ(scripts.added.size(), 1u);
    EXPECT_EQ(scripts.added[0].first, 0x0400000000000002ull);
    UIElement* shortcut = world.Build(uitest::MakeDesc(0x7C02, 14, 0, 0, 10, 10));
    shortcut->SetEnumProperty(P::kDragKind, 10);
    shortcut->SetInstanceIDProperty(P::kShortcutItem, 0x0400000000000003ull);
    // This shortcut has an item id, which is enough for AcceptsDrop, but adding it also needs the
    // DataID.
    uitest::DeliverDrop(*panel, shortcut, panel);
    EXPECT_TRUE(scripts.shortcuts.empty()) << "a shortcut without its DataID is not added";
    shortcut->SetDataIDProperty(P::kShortcutData, DataID(kRing, 0));
    shortcut->SetFloatProperty(P::kShortcutValue, 2.5f);
    uitest::DeliverDrop(*panel, shortcut, panel);
    // Exactly one record, so the first drop left nothing behind and the same element works once it
    // is complete.
    ASSERT_EQ(scripts.shortcuts.size(), 1u);
    EXPECT_EQ(scripts.shortcuts[0].data, kRing);
    // hasValue is true because the element carries kShortcutValue, and the value must arrive
    // unchanged.
    EXPECT_TRUE(scripts.shortcuts[0].hasValue);
    EXPECT_FLOAT_EQ(scripts.shortcuts[0].value, 2.5f);
}

TEST_F(ItemCollectionPanelTest, aSlotPreviewsOnlyWhileThePlayersPreviewIdIsValid)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead)});
    S* slot = P::SlotOfRow(panel->GetList()->GetItem(0));
    ASSERT_NE(slot, nullptr);
    // Param 1 means the pointer is over the slot and 0 that it has left. The player has no valid
    // preview id yet, so nothing starts.
    Send(*slot, S::kPointerMessage, slot, 1);
    EXPECT_EQ(scripts.previews, 0);
    gameuitest::GameUIEntityWorld::SetInstance(player, S::kPreviewId, 0x0500000000000001ull);
    Send(*slot, S::kPointerMessage, slot, 1);
    EXPECT_EQ(scripts.previews, 1);
    EXPECT_TRUE(slot->IsPreviewing());
    // The action is sent while the preview runs, and the slot passes on its own DataID.
    Send(*slot, S::kActionMessage, slot, S::kActivateAction);
    EXPECT_EQ(scripts.activated, std::vector<DID>{kHelm});
    Send(*slot, S::kPointerMessage, slot, 0);
    // Leaving ends the preview that entering started, which brings the count back to 0.
    EXPECT_EQ(scripts.previews, 0);
    EXPECT_FALSE(slot->IsPreviewing());
}

TEST_F(ItemCollectionPanelTest, thePeriodicServiceResetsTheFiltersOnlyWhileThePanelShows)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead), Entry(kBoots, kFeet)});
    // The slot menu reads Feet, Head, All, so index 1 is Head; with the search for "iron" only the
    // Iron Helm is left.
    Choose(panel, panel->GetSlotMenu(), 1);
    Search(panel, u"iron");
    panel->SetVisible(false);
    panel->OnUpdateRequest(P::kServiceKind, P::kServiceArgument);
    // Shown looks at each row's own visibility, so the list can be checked although the panel
    // itself is hidden.
    EXPECT_EQ(Shown(panel), std::vector<DID>{kHelm}) << "a hidden panel keeps its filters";
    panel->SetVisible(true);
    panel->OnUpdateRequest(P::kServiceKind, 0);
    EXPECT_EQ(Shown(panel), std::vector<DID>{kHelm}) << "another argument changes nothing";
    // Kind and argument now both match and the panel shows, so the search text is emptied and both
    // menus go to their first item.
    panel->OnUpdateRequest(P::kServiceKind, P::kServiceArgument);
    EXPECT_EQ(std::u16string(panel->GetSearchBox()->GetText().GetView()), u"");
    std::uint64_t first = 0;
    // The first item's mask is read from the item rather than written out. It is a real slot,
    // Feet, and not the all item, which stands last.
    ASSERT_TRUE(panel->GetSlotMenu()->GetItem(0)->GetBitfield64Property(P::kEntryMask, first));
    EXPECT_EQ(panel->GetSlotMenu()->GetSelectedItem(), panel->GetSlotMenu()->GetItem(0));
    EXPECT_EQ(PlayerMask(), first) << "the first slot item's mask is written";
    EXPECT_EQ(panel->GetCategoryMenu()->GetSelectedItem(), panel->GetCategoryMenu()->GetItem(0));
}

TEST_F(ItemCollectionPanelTest, aSlotsEntryIsItsOwnAndLeavesOtherValuesOfItsPropertyEmpty)
{
    P* panel = Make();
    ASSERT_NE(panel, nullptr);
    SetCollection({Entry(kHelm, kHead)});
    S* slot = P::SlotOfRow(panel->GetList()->GetItem(0));
    ASSERT_NE(slot, nullptr);
    // Writes a member into the struct the slot holds for its entry. The struct must be the slot's
    // own copy by then.
    slot->SetEntryValue(3.0f);
    // A new value of the same property starts from the definition's default. If the slot had
    // written into that default, the 3.0 would show up here and in other slots as well.
    PropertyValue fresh(S::kEntry);
    const PropertyCollection* members = fresh.GetSubCollection();
    EXPECT_TRUE(members == nullptr || members->Count() == 0) << "the definition's shared collection was written";
    float value = 0.0f;
    // The slot must still have its value, so the write was neither lost nor shared.
    EXPECT_TRUE(slot->GetEntryValue(value));
    EXPECT_FLOAT_EQ(value, 3.0f);
}

} // namespace collections_test
