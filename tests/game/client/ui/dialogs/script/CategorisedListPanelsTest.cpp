// The two categorised list panels and the rows they filter: a search keeps the rows whose names
// hold every word, collapsed heads hide their rows whatever matches, a confirm names the record
// of the selected row, and the catalogue's "all" entry flips between no category and every one.
#include "ScriptPanelTestKit.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/dialogs/script/CategorisedListRows.h"
#include "game/client/ui/dialogs/script/gmCategoryChoiceHandler.h"
#include "game/client/ui/dialogs/script/gmRecordCatalogHandler.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"

namespace scriptpanel_test {

namespace {

// Tests the row filter on its own first, then the two panels that build their rows on it. A notice
// opens a panel for an object and a list id, data with the same id fills the rows, and selecting,
// toggling or choosing a category changes which rows show, until a confirm, a close click or an
// out-of-range notice ends it. The row makers are plain functions without captures, so they reach
// the UI world through this pointer. The fixture sets it before a panel is made and clears it
// afterwards.
uitest::UIWorld* g_rowWorld = nullptr;

// Makes a bare row without children, enough for tests that look at row order, visibility and
// selection. It gives null when no fixture has set the world.
UIElement* BuildTestRow(std::uint32_t, UIElementID row)
{
    return g_rowWorld != nullptr ? g_rowWorld->Build(uitest::MakeDesc(row, 14, 0, 0, 100, 16)) : nullptr;
}

// Catalogue rows with their parts: a group row with its inner header list, a header with its
// icon and text, an entry row with its cost box, cost view, category name and icon.
UIElement* BuildCatalogueRow(std::uint32_t, UIElementID row)
{
    using C = gmRecordCatalogHandler;
    if (g_rowWorld == nullptr) return nullptr;
    ElementDesc desc = uitest::MakeDesc(row, 14, 0, 0, 100, 16);
    // Appends to desc by reference, so parts must be added before Build is called on it.
    const auto add = [&desc](UIElementID id, std::uint32_t type) { desc.AddChild(uitest::MakeDesc(id, type, 0, 0, 20, 16)); };
    if (row == C::kGroupRow) {
        add(C::kGroupName, 16);
        add(C::kHeaderList, 7);
    } else if (row == C::kHeader) {
        add(C::kHeaderIcon, 14);
        add(C::kHeaderText, 16);
    } else if (row == C::kEntryRow) {
        // The cost text lies inside the box, so showing or hiding the box governs both, in
        // contrast to the cost view, which is a separate child of the row.
        ElementDesc box = uitest::MakeDesc(C::kCostBox, 14, 0, 0, 40, 16);
        box.AddChild(uitest::MakeDesc(C::kCostText, 16, 0, 0, 40, 16));
        desc.AddChild(box);
        add(C::kEntryName, 16);
        add(C::kCostView, 14);
        add(C::kCategoryName, 16);
        add(C::kEntryIcon, 14);
    }
    return g_rowWorld->Build(desc);
}

// Category choice rows with their parts: a record row with its three icon places, an object row
// with its icon and category text.
UIElement* BuildChoiceRow(std::uint32_t, UIElementID row)
{
    using H = gmCategoryChoiceHandler;
    if (g_rowWorld == nullptr) return nullptr;
    ElementDesc desc = uitest::MakeDesc(row, 14, 0, 0, 100, 16);
    // A row id that is neither of the two kinds still yields a plain row, so the panel always has
    // an element to place while the world is set.
    if (row == H::kRecordRow)
        for (const UIElementID icon : H::kIcons) desc.AddChild(uitest::MakeDesc(icon, 14, 0, 0, 16, 16));
    if (row == H::kObjectRow) {
        desc.AddChild(uitest::MakeDesc(H::kObjectIcon, 14, 0, 0, 16, 16));
        desc.AddChild(uitest::MakeDesc(H::kObjectCategory, 16, 20, 0, 60, 16));
    }
    return g_rowWorld->Build(desc);
}

RefWString W(const char16_t* text)
{
    return RefWString(text);
}

} // namespace

// One search text and whether the row named "Iron Sword of the North" should stay.
struct SearchCase {
    const char16_t* search;
    bool kept;
};

class CategorisedRowSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(CategorisedRowSearch, aHeadRowShowsWhenItsNameHoldsEverySearchWord)
{
    CategorisedListRows rows;
    // The head has no element. The filter works on names and flags alone, so this needs no UI
    // world.
    rows.AddHead(nullptr, 1, W(u"Iron Sword of the North"));
    rows.Filter(W(GetParam().search));
    EXPECT_EQ(rows.At(0).shown, GetParam().kept) << std::u16string(GetParam().search).size();
}

// An empty or blank search holds no words and keeps the row. Letter case and word order do not
// count, so "NORTH iron" matches. "iron axe" fails on its second word, and "swords" fails because
// the name must contain the search word, not the reverse.
INSTANTIATE_TEST_SUITE_P(Words, CategorisedRowSearch,
                         ::testing::Values(SearchCase{u"", true}, SearchCase{u"   ", true}, SearchCase{u"sword", true},
                                           SearchCase{u"NORTH iron", true}, SearchCase{u"north sword iron", true},
                                           SearchCase{u"iron axe", false}, SearchCase{u"swords", false}));

// The rows stand at 0 Tools, 1 its hammer, 2 Weapons and 3 its axe. A child shows only if its head
// shows and is expanded, so a matching name is not enough.
TEST(CategorisedRows, collapsedHeadsHideTheirRowsEvenWhenTheyMatch)
{
    CategorisedListRows rows;
    rows.AddHead(nullptr, 1, W(u"Tools"));
    rows.AddChild(nullptr, 11, 0, W(u"Tools hammer"));
    rows.AddHead(nullptr, 2, W(u"Weapons"));
    rows.AddChild(nullptr, 21, 0, W(u"Axe"));
    rows.Filter(W(u"tools"));
    EXPECT_TRUE(rows.At(0).shown);
    EXPECT_FALSE(rows.At(1).shown) << "collapsed";
    EXPECT_FALSE(rows.At(2).shown);
    rows.SetExpanded(0, true);
    rows.SetExpanded(2, true);
    // Runs the same search again now that both heads are open, so a changed result for row 1 can
    // only come from its head's state.
    rows.Filter(W(u"tools"));
    EXPECT_TRUE(rows.At(1).shown);
    EXPECT_FALSE(rows.At(3).shown) << "its head does not show";
    // Inserting at index 2 moves Weapons from 2 to 3 and the axe from 3 to 4. The stored head
    // indices must move along with them, or the axe would point at the new saw row.
    const std::size_t inserted = rows.InsertChild(0, nullptr, 12, 0, W(u"Saw"));
    EXPECT_EQ(inserted, 2u) << "after the head's last row";
    EXPECT_EQ(rows.HeadOf(static_cast<std::int32_t>(inserted)), 0);
    EXPECT_EQ(rows.HeadOf(4), 3) << "the later rows keep their head";
}

// Gives both panels their window layouts and a default row maker. The makers are static and
// outlive a single panel, so a test that installs a richer one affects later panels until it is
// replaced or the destructor clears it.
class CategorisedPanels : public ScriptPanels {
protected:
    CategorisedPanels()
    {
        g_rowWorld = &world;
        gmCategoryChoiceHandler::SetRowMaker(&BuildTestRow);
        gmRecordCatalogHandler::SetRowMaker(&BuildTestRow);
        root.windows[gmCategoryChoiceHandler::kLayoutKey] = {gmCategoryChoiceHandler::kRoot,
                                                             {{gmCategoryChoiceHandler::kList, 7},
                                                              {gmCategoryChoiceHandler::kConfirmButton, 9}}};
        // The category menu must stay the last child: the menu test adds its properties through
        // children.back().
        root.windows[gmRecordCatalogHandler::kLayoutKey] = {gmRecordCatalogHandler::kRoot,
                                                            {{gmRecordCatalogHandler::kList, 7},
                                                             {gmRecordCatalogHandler::kActionA, 9},
                                                             {gmRecordCatalogHandler::kDetailView,
                                                              TrackedEntityCountPanel::kClassId},
                                                             {gmRecordCatalogHandler::kCategoryMenu, 4}}};
    }
    ~CategorisedPanels() override
    {
        gmCategoryChoiceHandler::SetRowMaker(nullptr);
        gmRecordCatalogHandler::SetRowMaker(nullptr);
        g_rowWorld = nullptr;
    }
};

// Records what the choice panel confirms. A test never hands an instance to the panel;
// constructing one is enough for the panel's script calls to reach it.
class ConfirmingScripts final : public RecordingScripts {
public:
    bool ConfirmRecord(InstanceID object, std::uint32_t list, std::uint32_t record) override
    {
        confirmedRecords.push_back({object, list, record});
        return true;
    }
    // Ties a single object id to record 0x71. For any other object 0 means that it belongs to no
    // record.
    std::uint32_t RecordOfObject(InstanceID object) override { return object == 0x0300000000000009ull ? 0x71 : 0; }
    struct Confirmed {
        InstanceID object;
        std::uint32_t list, record;
    };
    std::vector<Confirmed> confirmedRecords;
};

TEST_F(CategorisedPanels, confirmingAnObjectRowConfirmsItsRecordRowAndNothingSelectedConfirmsNothing)
{
    Define({{gmCategoryChoiceHandler::kSingleA, PropertyType::InstanceID}});
    ConfirmingScripts confirming;
    WorldEntity* player = MakePlayer();
    gmCategoryChoiceHandler choice(&root);
    // Puts the object on the player before the data arrives, because the object rows are made
    // while TakeData runs.
    gameuitest::GameUIEntityWorld::SetInstance(player, gmCategoryChoiceHandler::kSingleA, 0x0300000000000009ull);
    ECM_Game51::SendNotice_10000257(kObject, 0x44);
    ASSERT_TRUE(choice.IsShown());
    EXPECT_EQ(choice.GetWatched(), kObject);
    // The panel was opened for list 0x44, so data for 0x45 is dropped without touching the rows.
    choice.TakeData(0x45, {0x70});
    EXPECT_EQ(choice.Rows().Count(), 0u) << "another list's records";
    choice.TakeData(0x44, {0x70, 0x71});
    // Row 0 is record 0x70, row 1 is record 0x71, and row 2 is the player's object under row 1,
    // which explains the head index of 1 below.
    ASSERT_EQ(choice.Rows().Count(), 3u) << "two records, the second with the player's object";
    EXPECT_FALSE(choice.Rows().At(2).head);
    EXPECT_EQ(choice.Rows().At(2).headIndex, 1);
    // Confirming without a selection must neither call the scripts nor close the panel.
    choice.Confirm();
    EXPECT_TRUE(confirming.confirmedRecords.empty()) << "nothing selected";
    EXPECT_TRUE(choice.IsShown());
    // Row 2 lies under a collapsed record and can still be selected by index. The confirm must
    // then report its head's record, 0x71, along with the object and list from the opening notice.
    choice.SelectRow(2);
    choice.Confirm();
    ASSERT_EQ(confirming.confirmedRecords.size(), 1u);
    EXPECT_EQ(confirming.confirmedRecords[0].object, kObject);
    EXPECT_EQ(confirming.confirmedRecords[0].list, 0x44u);
    EXPECT_EQ(confirming.confirmedRecords[0].record, 0x71u) << "the object row's record";
    EXPECT_FALSE(choice.IsShown());
}

TEST_F(CategorisedPanels, theCategoryChoiceHidesObjectRowsOfACollapsedRecord)
{
    Define({{gmCategoryChoiceHandler::kSingleA, PropertyType::InstanceID}});
    ConfirmingScripts confirming;
    WorldEntity* player = MakePlayer();
    gmCategoryChoiceHandler choice(&root);
    gameuitest::GameUIEntityWorld::SetInstance(player, gmCategoryChoiceHandler::kSingleA, 0x0300000000000009ull);
    ECM_Game51::SendNotice_10000257(kObject, 0x44);
    choice.TakeData(0x44, {0x71});
    ASSERT_EQ(choice.Rows().Count(), 2u);
    EXPECT_FALSE(choice.Rows().At(1).shown) << "records start collapsed";
    // One toggle opens the record and the next closes it again. Both the shown flag and the
    // element's own visibility are checked, since the flag alone would not prove that the element
    // follows.
    choice.ToggleExpanded(0);
    EXPECT_TRUE(choice.Rows().At(1).shown);
    EXPECT_TRUE(choice.Rows().At(1).element->IsVisible());
    choice.ToggleExpanded(0);
    EXPECT_FALSE(choice.Rows().At(1).element->IsVisible());
    // The notice carries the watched object's id. Closing also empties the rows, so nothing is
    // left over for the next opening.
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(choice.IsShown()) << "out of range";
    EXPECT_EQ(choice.Rows().Count(), 0u) << "closing clears the list data";
}

TEST_F(CategorisedPanels, theCatalogueAllEntrySelectsNoneThenEveryCategoryAndCategoriesFilterTheEntries)
{
    using C = gmRecordCatalogHandler;
    C catalogue(&root);
    ECM_Game51::SendNotice_10000259(kObject, 0x90);
    ASSERT_TRUE(catalogue.IsShown());
    StringInfo none;
    // Group 0xA1 holds an entry in category 1 and one in category 2, while group 0xA2 holds
    // category 2 alone. The later filter checks rest on this difference.
    catalogue.TakeData(0x90, none, {{0xA1, none, {{0xB1, 1, none}, {0xB2, 2, none}}}, {0xA2, none, {{0xB3, 2, none}}}});
    ASSERT_EQ(catalogue.Rows().Count(), 2u) << "entry rows wait for their group to open";
    EXPECT_EQ(catalogue.GetSelected(), (std::set<std::uint32_t>{1, 2})) << "every category found is selected";
    EXPECT_EQ(catalogue.GetMenuLabelToken(), C::kAllToken);
    // With something selected, the all entry clears the selection; with nothing selected, it
    // selects every category found. Two choices in a row therefore return to the starting point.
    catalogue.ChooseMenuEntry(C::kAllEntry);
    EXPECT_TRUE(catalogue.GetSelected().empty());
    EXPECT_EQ(catalogue.GetMenuLabelToken(), C::kNoneToken);
    EXPECT_FALSE(catalogue.Rows().At(0).shown) << "no selected category";
    catalogue.ChooseMenuEntry(C::kAllEntry);
    EXPECT_EQ(catalogue.GetSelected(), (std::set<std::uint32_t>{1, 2}));
    // Any other entry toggles its own category. Taking 2 out of {1, 2} leaves {1}, so the label
    // changes to the token for a partial selection.
    catalogue.ChooseMenuEntry(2);
    EXPECT_EQ(catalogue.GetMenuLabelToken(), C::kSomeToken);
    EXPECT_TRUE(catalogue.Rows().At(0).shown) << "group A holds category 1";
    EXPECT_FALSE(catalogue.Rows().At(1).shown) << "group B only category 2";
    // Activating a group row inserts its entries right after it: 0 is group A, 1 and 2 are its
    // entries, and 3 is group B. The entry at 2 exists but stays hidden, as category 2 is off.
    catalogue.Activate(0);
    ASSERT_EQ(catalogue.Rows().Count(), 4u) << "group A opened";
    EXPECT_TRUE(catalogue.Rows().At(1).shown);
    EXPECT_FALSE(catalogue.Rows().At(2).shown) << "an entry of an unselected category";
    // The same call on an entry row selects it for the detail view instead of opening anything.
    catalogue.Activate(1);
    EXPECT_EQ(catalogue.GetDetailRow(), 1) << "an entry shows its detail";
    auto* detail = dynamic_cast<TrackedEntityCountPanel*>(
        catalogue.GetRoot()->FindDescendant(C::kDetailView));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->GetFirstId(), 0x90u) << "the detail view follows the catalogue's entry";
    // Closing the group removes the entry whose detail was open, so the detail row must fall back
    // to -1 and the view must let go of its id.
    catalogue.Activate(0);
    EXPECT_EQ(catalogue.Rows().Count(), 2u) << "group A closed";
    EXPECT_EQ(catalogue.GetDetailRow(), -1);
    EXPECT_EQ(detail->GetFirstId(), 0u) << "a hidden detail follows nothing";
    ECM_Game15::SendNotice_100001A0(kObject);
    EXPECT_FALSE(catalogue.IsShown());
}

// Logs the category of each image request and derives the result from it, so category 2 gives
// 0x06000002. The log shows whether the catalogue reuses an image or asks for it again.
class ImageScripts final : public RecordingScripts {
public:
    std::uint32_t CategoryImage(std::uint32_t category) override
    {
        asked.push_back(category);
        return 0x06000000u + category;
    }
    std::vector<std::uint32_t> asked;
};

TEST_F(CategorisedPanels, theCatalogueRowsCarryTheirCategoryHeadersCostsAndIconsAskingEachImageOnce)
{
    using C = gmRecordCatalogHandler;
    ImageScripts images;
    Define({{C::kCategoryProperty, PropertyType::Enum}, {C::kCountProperty, PropertyType::Int},
            {C::kEntryProperty, PropertyType::UInt32}, {C::kGroupProperty, PropertyType::UInt32}});
    // Must be in place before TakeData, which makes the group rows and fills their header lists.
    C::SetRowMaker(&BuildCatalogueRow);
    C catalogue(&root);
    catalogue.headerToken = 0x1234;
    ECM_Game51::SendNotice_10000259(kObject, 0x90);
    StringInfo none;
    // Category 2 appears twice in the first group and again in the second. That gives the group a
    // count of 2 for it, and gives the catalogue a reason to need the same image twice.
    catalogue.TakeData(0x90, none,
                       {{0xA1, none, {{0xB1, 1, none, 25, 0}, {0xB2, 2, none, 0, 0}, {0xB4, 2, none, 0, 0}}},
                        {0xA2, none, {{0xB3, 2, none, 0, 0}}}});
    UIElement* group = catalogue.Rows().At(0).element;
    ASSERT_NE(group, nullptr);
    auto* headers = dynamic_cast<UIElement_ListBox*>(group->FindDescendant(C::kHeaderList));
    ASSERT_NE(headers, nullptr);
    ASSERT_EQ(headers->GetItemCount(), 2) << "one header per category of the group";
    // Pairs of category and entry count, in ascending category order: 0xB1 alone in 1, then 0xB2
    // and 0xB4 in 2.
    const std::pair<std::uint32_t, std::int32_t> expected[2] = {{1, 1}, {2, 2}};
    for (std::int32_t i = 0; i < 2; ++i) {
        std::uint32_t category = 0;
        std::int32_t count = 0;
        EXPECT_TRUE(headers->GetItem(i)->GetEnumProperty(C::kCategoryProperty, category));
        EXPECT_TRUE(headers->GetItem(i)->GetIntProperty(C::kCountProperty, count));
        EXPECT_EQ(category, expected[i].first);
        EXPECT_EQ(count, expected[i].second);
    }
    EXPECT_EQ(images.asked, (std::vector<std::uint32_t>{1, 2})) << "group B's category 2 image was kept";

    images.two = true; // counted entries show their cost as a number
    catalogue.Activate(0);
    // Two group rows plus the three entries of the opened group.
    ASSERT_EQ(catalogue.Rows().Count(), 5u);
    UIElement* counted = catalogue.Rows().At(1).element;
    ASSERT_NE(counted, nullptr);
    DataID entry, owner;
    // An entry row carries its own id and the id of its group as properties, so the two can be
    // read from the element without the row list.
    EXPECT_TRUE(counted->GetDataIDProperty(C::kEntryProperty, entry));
    EXPECT_TRUE(counted->GetDataIDProperty(C::kGroupProperty, owner));
    EXPECT_EQ(entry.did, 0xB1u);
    EXPECT_EQ(owner.did, 0xA1u);
    EXPECT_TRUE(counted->FindDescendant(C::kCostBox)->IsVisible());
    EXPECT_FALSE(counted->FindDescendant(C::kCostView)->IsVisible());
    EXPECT_EQ(images.asked.size(), 2u) << "the entry icons reuse the kept images";

    images.two = false;
    // Closes and reopens the group, because entry rows choose between cost box and cost view when
    // they are made. The row element is then fetched anew, as the earlier pointer belongs to a
    // removed row.
    catalogue.Activate(0);
    catalogue.Activate(0);
    UIElement* viewed = catalogue.Rows().At(1).element;
    EXPECT_FALSE(viewed->FindDescendant(C::kCostBox)->IsVisible()) << "an entry not counted uses the record view";
    EXPECT_TRUE(viewed->FindDescendant(C::kCostView)->IsVisible());
    Click(catalogue, C::kCloseButton);
    C::SetRowMaker(&BuildTestRow);
}

// The headers' count text comes from the token the game UI fixes; with none fixed (0) a header
// keeps its layout's text rather than the string table's error for token 0.
TEST_F(CategorisedPanels, theCatalogueHeadersTakeTheirCountTextOnlyOnceTheirTokenIsFixed)
{
    using C = gmRecordCatalogHandler;
    Define({{C::kCategoryProperty, PropertyType::Enum}, {C::kCountProperty, PropertyType::Int},
            {C::kEntryProperty, PropertyType::UInt32}, {C::kGroupProperty, PropertyType::UInt32}});
    C::SetRowMaker(&BuildCatalogueRow);
    // Builds a whole catalogue for one token and returns the text of its single header. The marker
    // text for a missing element keeps that case apart from a header that exists and is empty.
    const auto headerText = [&](std::uint32_t token) {
        ImageScripts images;
        C catalogue(&root);
        catalogue.headerToken = token;
        ECM_Game51::SendNotice_10000259(kObject, 0x90);
        StringInfo none;
        catalogue.TakeData(0x90, none, {{0xA1, none, {{0xB1, 1, none, 0, 0}}}});
        UIElement* group = catalogue.Rows().At(0).element;
        auto* headers = group != nullptr ? dynamic_cast<UIElement_ListBox*>(group->FindDescendant(C::kHeaderList)) : nullptr;
        // The data has one entry, so exactly one header is expected, and any other number counts
        // as no header.
        auto* text = headers != nullptr && headers->GetItemCount() == 1
                         ? dynamic_cast<UIElement_Text*>(headers->GetItem(0)->FindDescendant(C::kHeaderText))
                         : nullptr;
        std::u16string shown = text != nullptr ? std::u16string(text->GetText().GetView()) : u"<no header text>";
        Click(catalogue, C::kCloseButton);
        return shown;
    };
    // The test layout gives the header no text, so keeping the layout's text means an empty
    // string.
    EXPECT_EQ(headerText(0), u"");
    const std::u16string fixed = headerText(0x1234);
    EXPECT_FALSE(fixed.empty() || fixed == u"<no header text>") << "a fixed token sets the header's text";
    C::SetRowMaker(&BuildTestRow);
}

// The data notice's collection: the title, and the groups, each a bag with its id, name and
// entries. A group that is not a bag, or an entry bag without the words, still takes a row, with
// id 0 and no entries.
PropertyValue CatalogueValue(PropertyID id, std::uint32_t word)
{
    // A failed write is reported at once here, rather than showing up later as a missing id or
    // category.
    PropertyValue value(id);
    EXPECT_TRUE(value.SetInlineWord(word));
    return value;
}

PropertyValue CatalogueBag(std::initializer_list<PropertyValue> members)
{
    constexpr PropertyID kBag = 0x7E0C2D10;
    PropertyValue bag(kBag);
    // Takes a payload of the bag's own before writing members into it. The id must already be
    // defined as a Struct, which the test does in its Define call.
    PropertyPayload* payload = bag.MakePayloadUnique();
    EXPECT_NE(payload, nullptr);
    // EXPECT_NE does not stop the function, so the null check is still needed before the loop.
    if (payload != nullptr)
        for (const PropertyValue& member : members) payload->SetMember(member.GetPropertyID(), member);
    return bag;
}

TEST_F(CategorisedPanels, theCatalogueTakesItsGroupsAndEntriesFromTheDataNoticeUnderTheRowsOwnTypes)
{
    using C = gmRecordCatalogHandler;
    // The rows' record ids are UInt32 properties, so the data's arrays cannot share their ids.
    Define({{C::kCategoryProperty, PropertyType::Enum}, {C::kCountProperty, PropertyType::Int},
            {C::kEntryProperty, PropertyType::UInt32}, {C::kGroupProperty, PropertyType::UInt32},
            {C::kDataTitle, PropertyType::StringInfo}, {C::kDataName, PropertyType::StringInfo},
            {C::kDataGroups, PropertyType::Array}, {C::kDataEntries, PropertyType::Array},
            {C::kDataCost, PropertyType::UInt32}, {C::kDataExtra, PropertyType::UInt32},
            {0x7E0C2D10, PropertyType::Struct}});
    C::SetRowMaker(&BuildCatalogueRow);
    C catalogue(&root);
    ECM_Game51::SendNotice_10000259(kObject, 0x90);
    // The first entry is complete and the second is an empty bag. Likewise, the first group has an
    // id and entries, while the second has neither and holds only a cost.
    PropertyValue entries(C::kDataEntries);
    EXPECT_TRUE(entries.Append(CatalogueBag({CatalogueValue(C::kDataEntryId, 0xB1), CatalogueValue(C::kDataCategory, 2),
                                             CatalogueValue(C::kDataCost, 25), CatalogueValue(C::kDataExtra, 0xC1)})));
    EXPECT_TRUE(entries.Append(CatalogueBag({})));
    PropertyValue groups(C::kDataGroups);
    EXPECT_TRUE(groups.Append(CatalogueBag({CatalogueValue(C::kDataGroupId, 0xA1), entries})));
    EXPECT_TRUE(groups.Append(CatalogueBag({CatalogueValue(C::kDataCost, 7)})));
    PropertyCollection data;
    data.Set(groups);

    // The notice carries the collection as a NoticeObject pointer. The wrong id and the null
    // pointer come first, while the rows are still empty, so a wrongly accepted notice would show
    // up as rows.
    ECM_Game51::SendNotice_1000025A(0x91, reinterpret_cast<NoticeObject*>(&data));
    EXPECT_EQ(catalogue.Rows().Count(), 0u) << "the data of another catalogue";
    ECM_Game51::SendNotice_1000025A(0x90, nullptr);
    EXPECT_EQ(catalogue.Rows().Count(), 0u) << "no data";
    ECM_Game51::SendNotice_1000025A(0x90, reinterpret_cast<NoticeObject*>(&data));
    ASSERT_EQ(catalogue.Rows().Count(), 2u) << "one row per group";
    EXPECT_EQ(catalogue.Rows().At(0).id, 0xA1u);
    EXPECT_EQ(catalogue.Rows().At(1).id, 0u) << "a group bag without its id";
    // The map goes from category to number of entries. The empty entry bag counts under category
    // 0, and the group without entries adds nothing.
    EXPECT_EQ(catalogue.GetCategoryCounts(), (std::map<std::uint32_t, std::uint32_t>{{0, 1}, {2, 1}}));

    catalogue.Activate(0);
    // Row 0 is the first group, rows 1 and 2 are its entries, and the second group moves down to
    // 3.
    ASSERT_EQ(catalogue.Rows().Count(), 4u) << "the first group's two entries";
    const CategorisedListRows::Row& entry = catalogue.Rows().At(1);
    EXPECT_EQ(entry.id, 0xB1u);
    EXPECT_EQ(entry.category, 2u);
    ASSERT_NE(entry.element, nullptr);
    DataID record;
    EXPECT_TRUE(entry.element->GetDataIDProperty(C::kEntryProperty, record));
    EXPECT_EQ(record.did, 0xB1u);
    EXPECT_EQ(catalogue.Rows().At(2).id, 0u) << "an entry bag without its words";
    Click(catalogue, C::kCloseButton);
    C::SetRowMaker(&BuildTestRow);
}

// Makes one of the menu's id properties. The id must have been defined as an Enum first, so the
// test calls Define before using this.
PropertyValue MenuEnum(PropertyID id, std::uint32_t value)
{
    PropertyValue v(id);
    v.SetInlineWord(value);
    return v;
}

TEST_F(CategorisedPanels, theCatalogueMenuListsAllThenEachCategoryWithAMarkForTheSelectedOnes)
{
    using C = gmRecordCatalogHandler;
    // The menu's pop-up, its list and its item layout (a text with its check mark) in the host.
    constexpr UIElementID kPopup = 0x600, kMenuList = 0x601, kItem = 0x602;
    Define({{menuprop::kPopupId, PropertyType::Enum}, {menuprop::kListId, PropertyType::Enum},
            {menuprop::kItemId, PropertyType::Enum}});
    ElementDesc popup = uitest::MakeDesc(kPopup, 14, 0, 0, 100, 50);
    popup.AddChild(uitest::MakeDesc(kMenuList, UIElement_ListBox::kClassNumber, 0, 0, 80, 40));
    // The pop-up and item layouts, and the menu properties that name them, must be in place before
    // the catalogue is constructed, because its menu already has its list right after that.
    world.Layout()->AddElement(popup);
    ElementDesc item = uitest::MakeDesc(kItem, 16, 0, 0, 50, 10);
    item.AddChild(uitest::MakeDesc(C::kCheckMark, 14, 0, 0, 8, 8));
    world.Layout()->AddElement(item);
    root.windows[C::kLayoutKey].children.back().properties = {
        MenuEnum(menuprop::kPopupId, kPopup), MenuEnum(menuprop::kListId, kMenuList), MenuEnum(menuprop::kItemId, kItem)};
    C catalogue(&root);
    auto* menu = dynamic_cast<UIElement_Menu*>(catalogue.GetRoot()->FindDescendant(C::kCategoryMenu));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetList(), nullptr);
    ECM_Game51::SendNotice_10000259(kObject, 0x90);
    StringInfo none;
    catalogue.TakeData(0x90, none, {{0xA1, none, {{0xB1, 3, none}, {0xB2, 5, none}}}});
    // The menu has one item more than there are categories. Item 0 is the all entry, item 1 is
    // category 3 and item 2 is category 5, while GetMenuEntryCount leaves the all entry out.
    ASSERT_EQ(menu->GetItemCount(), 3) << "the all entry, then categories 3 and 5";
    EXPECT_EQ(catalogue.GetMenuEntryCount(), 2u);
    // Takes a menu index, not a category number. An item without a check mark part counts as not
    // marked.
    const auto marked = [menu](std::int32_t index) {
        UIElement* mark = menu->GetItem(index)->FindDescendant(C::kCheckMark);
        return mark != nullptr && mark->IsVisible();
    };
    EXPECT_TRUE(marked(1));
    EXPECT_TRUE(marked(2));
    UIMessage chosen;
    chosen.type = C::kMenuChosen;
    // With no target id set, the catalogue takes the chosen item's element from the first
    // parameter.
    chosen.param1 = reinterpret_cast<std::uintptr_t>(menu->GetItem(2));
    catalogue.HandleMessage(chosen);
    EXPECT_EQ(catalogue.GetSelected(), (std::set<std::uint32_t>{3})) << "choosing category 5 toggles it off";
    EXPECT_TRUE(marked(1));
    EXPECT_FALSE(marked(2));
    // Category 3 is still selected at this point, so the all entry clears the selection instead of
    // filling it.
    chosen.param1 = reinterpret_cast<std::uintptr_t>(menu->GetItem(0));
    catalogue.HandleMessage(chosen);
    EXPECT_TRUE(catalogue.GetSelected().empty()) << "the all entry with one selected selects none";
    EXPECT_FALSE(marked(1));
    // Another window's menu choice (its item's id first, the item second) is not the
    // catalogue's: it goes on to the window it belongs to and changes nothing here.
    UIMessage other;
    other.type = C::kMenuChosen;
    other.targetId = 0x10000828;
    other.param1 = 0x100001E5;
    other.param2 = reinterpret_cast<std::uintptr_t>(catalogue.GetRoot());
    // The return value matters as much as the unchanged selection: a stop here would keep the
    // message from the window it belongs to.
    EXPECT_NE(catalogue.HandleMessage(other), kUIHandledStop);
    EXPECT_TRUE(catalogue.GetSelected().empty());
    // The catalogue's own menu names the chosen entry second.
    UIMessage own;
    own.type = C::kMenuChosen;
    // The target id tells the catalogue that the message is from its own menu, and the item is
    // then read from the second parameter.
    own.targetId = C::kCategoryMenu;
    own.param1 = menu->GetItem(1)->GetElementID();
    own.param2 = reinterpret_cast<std::uintptr_t>(menu->GetItem(1));
    EXPECT_EQ(catalogue.HandleMessage(own), kUIHandledStop);
    EXPECT_EQ(catalogue.GetSelected(), (std::set<std::uint32_t>{3})) << "its own menu's choice toggles category 3";
    // New data replaces the old categories, so the menu shrinks from three items to the all entry
    // and category 4.
    catalogue.TakeData(0x90, none, {{0xA1, none, {{0xB1, 4, none}}}});
    EXPECT_EQ(menu->GetItemCount(), 2) << "rebuilt from the new data";
}

// Read by the captureless function that serves as the catalogue's clock, which is why it lives at
// namespace scope. The test sets it before the steps that depend on it.
double g_remaining = 0.0;

TEST_F(CategorisedPanels, theCatalogueRefreshesAtTheNextUpdatePassUnlessTheScriptsDeferItWithTimeLeft)
{
    using C = gmRecordCatalogHandler;
    C catalogue(&root);
    // Replaces the source of the remaining time, so the choice between refreshing and deferring
    // does not hang on a real clock.
    catalogue.remainingTime = [] { return g_remaining; };
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(catalogue.GetCountsToken(), C::kCountsToken);
    g_remaining = 0.0;
    // Opening the catalogue requests a refresh by itself. With 0 left it registers for the next
    // update pass and does not refresh on the spot.
    ECM_Game51::SendNotice_10000259(kObject, 0x90);
    EXPECT_TRUE(catalogue.IsRefreshRegistered()) << "no time left above the threshold";
    // Plays the update pass by hand. The catalogue refreshes once and takes its registration back,
    // otherwise it would refresh again on each later pass.
    world.Manager().ServiceUpdateRequests(C::kRefreshKind, 0);
    EXPECT_EQ(catalogue.GetRefreshes(), 1);
    EXPECT_FALSE(catalogue.IsRefreshRegistered()) << "withdrawn once serviced";
    // Deferring takes both conditions: time left and the scripts' consent. The request then waits
    // as pending and is not registered with the manager.
    g_remaining = 30.0;
    scripts.defer = true;
    catalogue.RequestRefresh();
    EXPECT_TRUE(catalogue.IsRefreshPending());
    EXPECT_FALSE(catalogue.IsRefreshRegistered());
    scripts.defer = false;
    // The scripts no longer defer, yet the earlier pending request still holds this one back.
    catalogue.RequestRefresh();
    EXPECT_FALSE(catalogue.IsRefreshRegistered()) << "while pending, a request only marks another wanted";
    Click(catalogue, C::kCloseButton);
    EXPECT_FALSE(catalogue.IsRefreshPending()) << "closing clears the pending flag";
    // Same time left and same script answer as the request before the close. It registers now
    // because the pending flag is gone.
    catalogue.RequestRefresh();
    EXPECT_TRUE(catalogue.IsRefreshRegistered()) << "time left, but the scripts do not defer";
}

} // namespace scriptpanel_test

namespace scriptpanel_test {

// The player's objects of one record: each object row gets its icon, and the record row shows
// each different icon once in its first hidden icon places.
class IconScripts final : public RecordingScripts {
public:
    // Assigns any object to record 0x71, so both of the player's objects land under the one record
    // row.
    std::uint32_t RecordOfObject(InstanceID) override { return 0x71; }
    // Hands out the icons in turn and starts over at the end of the list. The list must not be
    // empty, as its size is the divisor.
    std::uint32_t ObjectIcon(std::uint32_t) override { return icons[asked++ % icons.size()]; }
    std::vector<std::uint32_t> icons;
    std::size_t asked = 0;
};

TEST_F(CategorisedPanels, aRecordRowShowsEachOfItsObjectsIconsOnce)
{
    using H = gmCategoryChoiceHandler;
    Define({{H::kSingleA, PropertyType::InstanceID}, {H::kSingleB, PropertyType::InstanceID}});
    H::SetRowMaker(&BuildChoiceRow);
    // Hides the fixture's member of the same name for the rest of this test, so the fields set
    // below are those of the icon scripts.
    IconScripts scripts;
    scripts.icons = {0x06000011, 0x06000011};
    WorldEntity* player = MakePlayer();
    H choice(&root);
    // Two properties with two different objects give the record two object rows.
    gameuitest::GameUIEntityWorld::SetInstance(player, H::kSingleA, 0x0300000000000009ull);
    gameuitest::GameUIEntityWorld::SetInstance(player, H::kSingleB, 0x030000000000000Aull);
    ECM_Game51::SendNotice_10000257(kObject, 0x44);
    choice.TakeData(0x44, {0x71});
    ASSERT_EQ(choice.Rows().Count(), 3u) << "the record and its two objects";
    UIElement* record = choice.Rows().At(0).element;
    ASSERT_NE(record, nullptr);
    // Both objects return the same icon, so one place is filled and the second stays hidden.
    EXPECT_TRUE(record->FindDescendant(H::kIcons[0])->IsVisible());
    EXPECT_FALSE(record->FindDescendant(H::kIcons[1])->IsVisible()) << "the same icon twice";
    EXPECT_NE(choice.Rows().At(1).element->FindDescendant(H::kObjectCategory), nullptr);

    scripts.icons = {0x06000011, 0x06000012};
    // Starts the turn again, so the first object gets 0x06000011 and the second 0x06000012.
    scripts.asked = 0;
    // Sending the same list again rebuilds the rows, so the record's element has to be fetched
    // once more before its icons are checked.
    choice.TakeData(0x44, {0x71});
    record = choice.Rows().At(0).element;
    EXPECT_TRUE(record->FindDescendant(H::kIcons[0])->IsVisible());
    EXPECT_TRUE(record->FindDescendant(H::kIcons[1])->IsVisible()) << "a second icon takes the next place";
    // Two different icons fill two of the three places, and the last one must stay hidden.
    EXPECT_FALSE(record->FindDescendant(H::kIcons[2])->IsVisible());
}

} // namespace scriptpanel_test
