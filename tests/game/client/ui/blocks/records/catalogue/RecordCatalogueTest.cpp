/*
 * Tests the record catalogue and the views built on it. The catalogue maps a record to its group
 * and kind, adds updates into one aggregate per group and into totals per category, and sends
 * notices that the list panel turns into one entry per group. Most tests feed it an in-memory
 * table, while a few let it read its own table from the keyed id lists. The view tests replace the
 * service that makes layouts, so they can count, shape or refuse the elements a panel asks for.
 * The catalogue is a single shared instance, so tests destroy it when they finish.
 */
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"
#include "net/message/TestMessages.h"
#include "support/gameui/GameUITestKit.h"

namespace record_catalogue_test {

// Gives the global notice source a concrete type, so a test can own one for as long as its
// catalogue lives.
class CatalogueNoticeSource final : public GlobalNoticeSource {};

constexpr DID kBook = 0x78000001, kSummary = 0x78000002, kChapter = 0x78000003, kLoose = 0x78000009,
              kOtherBook = 0x78000011;
constexpr std::uint32_t kChapterLayout = 0x7C01, kSummaryLayout = 0x7C02;

// Lends its own table to the shared catalogue. The destructor body destroys the catalogue before
// the members go, so the catalogue never outlives the data it points to or the notice source.
struct CatalogueFixture {
    CatalogueFixture()
    {
        // Each record maps to the record that heads its group, and a head maps to itself. kLoose
        // is left out here but has a kind below, which makes it the record that can never be
        // grouped.
        data.groups = {{kBook, kBook}, {kSummary, kBook}, {kChapter, kBook}, {kOtherBook, kOtherBook}};
        data.kinds = {{kBook, 2}, {kSummary, 1}, {kChapter, 2}, {kOtherBook, 2}, {kLoose, 2}};
        data.layouts = {{2, kChapterLayout}, {1, kSummaryLayout}};
        catalogue = RecordCatalogue::Get();
        catalogue->SetData(&data);
    }
    ~CatalogueFixture() { RecordCatalogue::Destroy(); }
    CatalogueNoticeSource notices;
    InMemoryRecordCatalogueData data;
    RecordCatalogue* catalogue = nullptr;
};

TEST(RecordCatalogue, countsUpdatesIntoTheTotalsOfTheRecordsKind)
{
    CatalogueFixture f;
    ASSERT_NE(f.catalogue, nullptr);
    EXPECT_EQ(RecordCatalogue::Get(), f.catalogue) << "one instance";
    EXPECT_FALSE(f.catalogue->HasAggregates());
    // The chapter belongs to kBook, so these updates land in the book's aggregate under the
    // chapter's id, with 5 as the category. Its kind 2 sends them to the totals read with false,
    // while kind 1 goes to those read with true.
    f.catalogue->OnRecordUpdated(kChapter, 5);
    f.catalogue->OnRecordUpdated(kChapter, 5);
    EXPECT_EQ(f.catalogue->TotalOf(5, false), 2u) << "two updates of one key and category raise its total by 2";
    EXPECT_EQ(f.catalogue->CountOf(kChapter, 5), 2u);
    f.catalogue->OnRecordUpdated(kSummary, 5);
    EXPECT_EQ(f.catalogue->TotalOf(5, true), 1u) << "a summary record counts into the summary totals only";
    EXPECT_EQ(f.catalogue->TotalOf(5, false), 2u);
    f.catalogue->OnRecordUpdated(kLoose, 5);
    EXPECT_EQ(f.catalogue->CountOf(kLoose, 5), 0u) << "a record without a table entry has no aggregate";
    EXPECT_TRUE(f.catalogue->HasAggregates());
    // Loaded records bring their own counts: 3 for the other book and 4 for the loose one in
    // category 7. The total is 3 and not 7 because the ungrouped record is dropped.
    f.catalogue->OnRecordsLoaded({{kOtherBook, {{7, 3}}}, {kLoose, {{7, 4}}}});
    EXPECT_EQ(f.catalogue->TotalOf(7, false), 3u);
    EXPECT_EQ(f.catalogue->LayoutIdOf(kChapter), kChapterLayout);
    EXPECT_EQ(f.catalogue->LayoutIdOf(0x78000099), 0u);
    ASSERT_NE(f.catalogue->LookupAggregate(kBook), nullptr);
    // The chapter was updated twice but is listed once, and it comes before the summary although
    // its id is higher.
    EXPECT_EQ(f.catalogue->LookupAggregate(kBook)->Entries(), (std::vector<DID>{kChapter, kSummary}));
}

// Makes the views' layouts from descriptions built in code. A test can read how often each layout
// was asked for, make chosen layouts fail and set the state every record reports.
class FakeViewServices final : public RecordCatalogueViewServices {
public:
    explicit FakeViewServices(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateLayout(UIElement* parent, std::uint32_t layoutId) override
    {
        // Counted before the failure check, so a refused request is counted too.
        ++made[layoutId];
        if (layoutId == 0 || failing.count(layoutId) != 0) return nullptr;
        // The chapter and summary layouts keep their layout id as element id, which lets a test
        // find them with FindChild. Every other layout gets the next free id, since a panel makes
        // the header and expanded layouts once per record and their ids would otherwise repeat.
        ElementDesc desc = uitest::MakeDesc(layoutId == kChapterLayout || layoutId == kSummaryLayout ? layoutId : nextId++,
                                            14, 0, 0, 100, 20);
        // Gives the element the two states that the tests let RecordState return, 3 by default and
        // 4 after a change.
        uitest::AddStates(desc, {3, 4});
        // Only these two layouts get the title, list and description children that the panel fills
        // in.
        if (layoutId == RecordCatalogueListPanel::kHeaderLayout || layoutId == RecordCatalogueListPanel::kExpandedLayout) {
            desc.AddChild(uitest::MakeDesc(RecordCatalogueListPanel::kTitle, 16, 0, 0, 100, 10));
            desc.AddChild(uitest::MakeDesc(RecordCatalogueListPanel::kList, 7, 0, 10, 100, 10));
            desc.AddChild(uitest::MakeDesc(RecordCatalogueListPanel::kDescription, 16, 0, 10, 100, 10));
        }
        return m_world.Build(desc, parent);
    }
    std::uint32_t RecordState(DID) override { return state; }
    Entity* LocalPlayerSource() override { return nullptr; }
    std::map<std::uint32_t, int> made;
    std::set<std::uint32_t> failing;
    std::uint32_t state = 3;
    UIElementID nextId = 0x7C100;

private:
    uitest::UIWorld& m_world;
};

// Adds a UI world and the fake services to the catalogue fixture. The base is built first and torn
// down last, so panels still alive in the ui member go away while the catalogue exists.
struct ViewFixture : CatalogueFixture {
    ViewFixture()
    {
        if (MasterProperty::Get()->FindDefinition(RecordCatalogueListPanel::kRecord) == nullptr)
            MasterProperty::Get()->AddDefinition(
                proptest::MakeDefinition(RecordCatalogueListPanel::kRecord, PropertyType::UInt32));
        // Keeps the services that were installed before, and the destructor puts them back while
        // this fixture's own are still alive.
        previous = SetRecordCatalogueViewServices(&services);
        RegisterGameUIFactories(&ui.World().Manager());
    }
    ~ViewFixture() { SetRecordCatalogueViewServices(previous); }
    // Builds a panel with the list child it needs, and returns null when the element could not be
    // built or is of another class. The UI world made the panel, so callers do not delete it.
    RecordCatalogueListPanel* Panel()
    {
        ElementDesc desc = uitest::MakeDesc(0x7C000, RecordCatalogueListPanel::kClassId, 0, 0, 200, 200);
        desc.AddChild(uitest::MakeDesc(RecordCatalogueListPanel::kList, 7, 0, 0, 200, 200));
        UIElement* built = ui.World().Build(desc);
        return built != nullptr ? dynamic_cast<RecordCatalogueListPanel*>(built) : nullptr;
    }
    gameuitest::GameUIElementWorld ui;
    FakeViewServices services{ui.World()};
    RecordCatalogueViewServices* previous = nullptr;
};

TEST(RecordCatalogue, readsTheKindLayoutPairsOfTheDataSetsList)
{
    struct Case {
        const char* what;
        std::vector<DID> list;
        std::map<std::uint32_t, std::uint32_t> before, after;
        std::size_t added;
    };
    // The list is read as kind and layout in turn. From {2, 0x7C01, 1} the first pair is stored
    // and the lone 1 at the end is ignored, so one entry is added. A layout of 0 is skipped, and a
    // kind already in the table keeps its layout, whether it came from an earlier pair or was
    // there before the call.
    const Case cases[] = {
        {"an empty list", {}, {}, {}, 0},
        {"two pairs", {2, 0x7C01, 1, 0x7C02}, {}, {{2, 0x7C01}, {1, 0x7C02}}, 2},
        {"a last kind without its layout", {2, 0x7C01, 1}, {}, {{2, 0x7C01}}, 1},
        {"a pair of layout 0", {2, 0, 1, 0x7C02}, {}, {{1, 0x7C02}}, 1},
        {"the earlier pair of a kind", {2, 0x7C01, 2, 0x7C03}, {}, {{2, 0x7C01}}, 1},
        {"an entry the table has", {2, 0x7C01, 1, 0x7C02}, {{2, 0x7C09}}, {{2, 0x7C09}, {1, 0x7C02}}, 1},
    };
    for (const Case& c : cases) {
        // Works on a copy because the call adds to the table it is given, and the cases are
        // constant.
        std::map<std::uint32_t, std::uint32_t> table = c.before;
        EXPECT_EQ(ReadRecordKindLayouts(c.list, table), c.added) << c.what;
        EXPECT_EQ(table, c.after) << c.what;
    }
}

// The catalogue's own table takes its kinds' layouts from the keyed list once the list is there:
// a look-up before the game UI's tables are read finds none and does not stop a later one.
TEST(RecordCatalogue, theOwnTableTakesItsKindLayoutsFromTheKeyedListOnceItIsThere)
{
    GetKeyedDataIdListTable().Clear();
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    ASSERT_NE(catalogue, nullptr);
    // No data was set on this catalogue, so Data() returns the table it made for itself. The test
    // fills in the kinds by hand and leaves the layouts to come from the keyed list.
    auto* own = dynamic_cast<InMemoryRecordCatalogueData*>(&catalogue->Data());
    ASSERT_NE(own, nullptr);
    own->kinds = {{kChapter, 2}, {kSummary, 1}};
    EXPECT_EQ(catalogue->LayoutIdOf(kChapter), 0u) << "no list yet";
    // The list ends in kind 1 without a layout. Kind 2 resolves to the chapter layout, and the
    // summary, which is kind 1, still gets 0.
    ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kRecordKindLayoutListKey, {2, kChapterLayout, 1}));
    EXPECT_EQ(catalogue->LayoutIdOf(kChapter), kChapterLayout);
    EXPECT_EQ(catalogue->LayoutIdOf(kSummary), 0u) << "a kind without its layout";
    RecordCatalogue::Destroy();
    GetKeyedDataIdListTable().Clear();
}

// Follows one group from an empty catalogue to its sorted items, then checks the per-record
// look-ups that a view uses to draw an entry.
TEST(RecordCatalogue, aRecordsItemsAreItsGroupsEntriesInTypeOrderAndFlaggedWhenHeld)
{
    CatalogueFixture f;
    std::vector<DID> items;
    EXPECT_FALSE(f.catalogue->IsReady()) << "nothing loaded yet";
    EXPECT_FALSE(f.catalogue->GroupItems(kBook, items));
    // The chapter is loaded first on purpose: the result below puts the summary first, so the
    // order comes from the item type and not from arrival.
    f.catalogue->OnRecordsLoaded({{kChapter, {{7, 1}}}, {kSummary, {{7, 1}}}});
    ASSERT_TRUE(f.catalogue->IsReady());
    ASSERT_TRUE(f.catalogue->GroupItems(kBook, items));
    EXPECT_EQ(items, (std::vector<DID>{kSummary, kChapter})) << "the summary (type 1) before the chapter (type 2)";
    // The vector still holds the book's two items at this point, so the empty check that follows
    // proves a failed call clears it.
    EXPECT_FALSE(f.catalogue->GroupItems(kLoose, items)) << "a record without a group has no items";
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(f.catalogue->ItemType(kSummary), 1u);
    EXPECT_EQ(f.catalogue->EntryElementFor(kChapter), kChapterLayout);
    // The flag answers whether the held aggregate reaches the count.
    f.catalogue->LookupAggregate(kBook)->SetValue(kChapter, 3);
    struct Case {
        std::uint32_t count, flag;
    };
    // With 3 held, counts 1 and 3 are reached and 4 is not. A count of 0 answers 0 even though 3
    // is above it, so zero is a case of its own.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 1}, Case{4, 0}})
        EXPECT_EQ(f.catalogue->FlagOf(kChapter, c.count), c.flag) << c.count;
    EXPECT_FALSE(f.catalogue->SetNameText(nullptr, kChapter));
}

TEST(RecordCatalogueViews, reAddingTheExpandedRecordKeepsItExpandedWhereItWas)
{
    ViewFixture f;
    RecordCatalogueListPanel* panel = f.Panel();
    ASSERT_NE(panel, nullptr);
    panel->OnRecordsReceived({kBook, kOtherBook});
    UIElement_ListBox* list = panel->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    // The second item is used because a replaced entry that was simply put at the front or rebuilt
    // as collapsed would then be noticed.
    UIElement* second = list->GetItem(1);
    panel->Toggle(second);
    ASSERT_NE(panel->GetExpanded(), nullptr);
    EXPECT_EQ(list->IndexOfItem(panel->GetExpanded()), 1) << "expanded in place";
    DataID shown;
    // Reads the record from the expanded element instead of assuming kOtherBook, since the panel
    // sorts the first records that arrive.
    ASSERT_TRUE(panel->GetExpanded()->GetDataIDProperty(RecordCatalogueListPanel::kRecord, shown));
    // Sends the expanded record again. The panel has to replace its entry in the same slot, keep
    // the count at 2 and still have an expanded item.
    panel->OnRecordsReceived({shown.did});
    EXPECT_EQ(list->GetItemCount(), 2);
    ASSERT_NE(panel->GetExpanded(), nullptr);
    EXPECT_EQ(list->IndexOfItem(panel->GetExpanded()), 1) << "still expanded at the same position";
    panel->Toggle(panel->GetExpanded());
    EXPECT_EQ(panel->GetExpanded(), nullptr) << "a toggle on the expanded item collapses it";
    EXPECT_EQ(list->GetItemCount(), 2);
}

// Of a record's header and expanded entry only the one in the list shows; the other waits hidden
// below the panel (drawn there it would cover the list's first rows), through expand and collapse.
TEST(RecordCatalogueViews, theEntryNotInTheListWaitsHiddenBelowThePanel)
{
    ViewFixture f;
    RecordCatalogueListPanel* panel = f.Panel();
    ASSERT_NE(panel, nullptr);
    panel->OnRecordsReceived({kBook});
    UIElement_ListBox* list = panel->GetList();
    ASSERT_EQ(list->GetItemCount(), 1);
    UIElement* header = list->GetItem(0);
    std::vector<UIElement*> aside;
    // Collects the panel's direct children other than the list. With one record there must be
    // exactly one, its expanded entry; a second would mean that something else was left lying over
    // the panel.
    for (UIElement* child = panel->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child != list) aside.push_back(child);
    ASSERT_EQ(aside.size(), 1u) << "the expanded entry waits below the panel";
    UIElement* expanded = aside.front();
    EXPECT_TRUE(header->IsVisible());
    EXPECT_FALSE(expanded->IsVisible()) << "the expanded entry draws while its header is listed";
    panel->Toggle(header);
    // The element that was waiting is the one now shown. Expanding swaps the existing pair between
    // list and panel and makes nothing new, which is why the pointers can be compared all the way
    // through.
    ASSERT_EQ(panel->GetExpanded(), expanded);
    EXPECT_TRUE(expanded->IsVisible());
    EXPECT_EQ(expanded->GetParent(), list);
    EXPECT_FALSE(header->IsVisible()) << "the header draws while the expanded entry is listed";
    EXPECT_EQ(header->GetParent(), panel) << "the header left the panel";
    panel->Toggle(expanded);
    EXPECT_TRUE(header->IsVisible());
    EXPECT_FALSE(expanded->IsVisible());
    EXPECT_EQ(expanded->GetParent(), panel);
}

// The catalogue's loaded records reach the list through the records-received notice: one entry
// per record group, in the order they came; an update of a held record replaces its entry.
TEST(RecordCatalogueViews, theLoadedRecordsReachTheListOneEntryPerRecord)
{
    ViewFixture f;
    RecordCatalogueListPanel* panel = f.Panel();
    ASSERT_NE(panel, nullptr);
    // Three records arrive but only two groups: the chapter and the summary both map to kBook, and
    // kOtherBook heads its own.
    f.catalogue->OnRecordsLoaded({{kChapter, {{7, 1}}}, {kSummary, {{7, 1}}}, {kOtherBook, {{7, 2}}}});
    UIElement_ListBox* list = panel->GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItemCount(), 2) << "the book (its chapter and summary) and the other book";
    f.catalogue->OnRecordUpdated(kChapter, 7);
    EXPECT_EQ(list->GetItemCount(), 2) << "the book's entry is replaced, not added";
    // kLoose has a kind but no group, so it yields no entry, and the list stays as it was.
    f.catalogue->OnRecordsLoaded({{kLoose, {{7, 1}}}});
    EXPECT_EQ(list->GetItemCount(), 2) << "a record of no group tells nothing";
}

// A replacement whose header or expanded entry cannot be made leaves the record's entry as it
// was: the list keeps its item, expand and collapse still reach live elements, and nothing made
// for the failed replacement draws over the list.
TEST(RecordCatalogueViews, aReplacementThatCannotBeMadeKeepsTheEntryItHad)
{
    struct Case {
        const char* what;
        std::uint32_t failingLayout;
        bool expandedFirst;
    };
    const Case cases[] = {
        {"no header, collapsed", RecordCatalogueListPanel::kHeaderLayout, false},
        {"no header, expanded", RecordCatalogueListPanel::kHeaderLayout, true},
        {"no expanded entry, collapsed", RecordCatalogueListPanel::kExpandedLayout, false},
        {"no expanded entry, expanded", RecordCatalogueListPanel::kExpandedLayout, true},
    };
    // Every case gets a fresh fixture, so no catalogue, panel or refused layout carries over to
    // the next one.
    for (const Case& c : cases) {
        ViewFixture f;
        RecordCatalogueListPanel* panel = f.Panel();
        ASSERT_NE(panel, nullptr) << c.what;
        panel->OnRecordsReceived({kBook, kOtherBook});
        UIElement_ListBox* list = panel->GetList();
        ASSERT_EQ(list->GetItemCount(), 2) << c.what;
        if (c.expandedFirst) panel->Toggle(list->GetItem(0));
        // Taken after the optional toggle, so this is the expanded entry in the expanded cases and
        // the header in the others. Either way it must be the very same element after the failed
        // replacement.
        UIElement* listed = list->GetItem(0);
        UIElement* expandedBefore = panel->GetExpanded();
        DataID record;
        ASSERT_TRUE(listed->GetDataIDProperty(RecordCatalogueListPanel::kRecord, record)) << c.what;
        // The layout is refused only while the record is sent again. It is allowed again right
        // after, so the toggles further down test the entries the panel kept and not the refusal.
        f.services.failing.insert(c.failingLayout);
        panel->OnRecordsReceived({record.did});
        f.services.failing.clear();
        ASSERT_EQ(list->GetItemCount(), 2) << c.what << ": the record lost its entry";
        EXPECT_EQ(list->GetItem(0), listed) << c.what << ": the entry was replaced";
        EXPECT_EQ(panel->GetExpanded(), expandedBefore) << c.what;
        // Whatever is parked directly under the panel has to be hidden, including a half of the
        // pair that was made before the other half failed.
        for (UIElement* child = panel->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
            if (child != list) {
                EXPECT_FALSE(child->IsVisible()) << c.what << ": an element draws over the list";
            }
        // Two toggles bring the record back to where it started: collapsed, expanded, collapsed,
        // or the reverse for an expanded one. The item is fetched again each time because the
        // first toggle puts the other element in the slot.
        panel->Toggle(list->GetItem(0));
        panel->Toggle(list->GetItem(0));
        EXPECT_EQ(panel->GetExpanded() != nullptr, c.expandedFirst) << c.what;
        UIElement* shown = list->GetItem(0);
        ASSERT_NE(shown, nullptr) << c.what;
        EXPECT_EQ(shown->GetParent(), list) << c.what;
        EXPECT_TRUE(shown->IsVisible()) << c.what;
    }
}

// Choosing the shown item again (message 4) while one is expanded only collapses it, whichever
// item was chosen and whoever sent the message; with none expanded the chosen one expands.
TEST(RecordCatalogueViews, aSecondChoiceWithAnItemExpandedOnlyCollapsesIt)
{
    ViewFixture f;
    RecordCatalogueListPanel* panel = f.Panel();
    ASSERT_NE(panel, nullptr);
    panel->OnRecordsReceived({kBook, kOtherBook});
    UIElement_ListBox* list = panel->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    UIElement* firstHeader = list->GetItem(0);
    UIElement* secondHeader = list->GetItem(1);
    UIMessage choose;
    choose.type = 4;
    // The target is the panel and not the list, which shows that the panel goes by the item in
    // param1 and not by who sent the message.
    choose.target = panel;
    choose.param1 = reinterpret_cast<std::uintptr_t>(firstHeader);
    panel->HandleMessage(choose);
    ASSERT_NE(panel->GetExpanded(), nullptr) << "a choice sent from below the list expands";
    EXPECT_EQ(list->IndexOfItem(panel->GetExpanded()), 0);
    // The first record is expanded now and the second header is chosen. Afterwards nothing is
    // expanded, both headers are back in their slots, and the current item is the first header,
    // not the one just chosen.
    choose.param1 = reinterpret_cast<std::uintptr_t>(secondHeader);
    panel->HandleMessage(choose);
    EXPECT_EQ(panel->GetExpanded(), nullptr) << "the expanded item collapses";
    EXPECT_EQ(list->GetItem(0), firstHeader);
    EXPECT_EQ(list->GetItem(1), secondHeader) << "the other item did not expand";
    EXPECT_EQ(list->GetCurrentItem(), firstHeader) << "the collapsed header is the current item";
}

// The records' entities first, then the views' elements (as the game UI's tests order them).
struct TitledViewFixture {
    gameuitest::GameUIEntityWorld entities;
    ViewFixture view;
};

// A record's header shows its title as its title child's text, and the first records to arrive
// are sorted by those texts.
TEST(RecordCatalogueViews, aHeaderShowsItsRecordsTitleAsItsTextAndTheFirstRecordsSortByIt)
{
    TitledViewFixture f;
    const DID birch = DataTypeRegistry::GetBaseDID(50) + 0x61, alder = DataTypeRegistry::GetBaseDID(50) + 0x62;
    constexpr PropertyID kTitleName = 0x10000895;
    if (MasterProperty::Get()->FindDefinition(kTitleName) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kTitleName, PropertyType::StringInfo));
    // Each record is stored with its title and made the head of its own group with kind 2, so the
    // panel lists it as a separate entry.
    for (const auto& [record, name] : {std::pair{birch, u"Birch"}, std::pair{alder, u"Alder"}}) {
        PropertyCollection values;
        StringInfo title;
        title.SetLiteral(RefWString(name), false);
        values.SetStringInfo(kTitleName, title);
        f.entities.PutDataObject(record, values);
        f.view.data.groups[record] = record;
        f.view.data.kinds[record] = 2;
    }
    RecordCatalogueListPanel* panel = f.view.Panel();
    ASSERT_NE(panel, nullptr);
    // Birch is sent first and also has the lower id, so finding Alder on top can only come from
    // sorting by title.
    panel->OnRecordsReceived({birch, alder});
    UIElement_ListBox* list = panel->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    const char16_t* order[] = {u"Alder", u"Birch"};
    // The text must be in the title element itself, and the tooltip must stay empty, so a title
    // set through the wrong call is caught.
    for (int i = 0; i < 2; ++i) {
        auto* title = dynamic_cast<UIElement_Text*>(list->GetItem(i)->FindDescendant(RecordCatalogueListPanel::kTitle));
        ASSERT_NE(title, nullptr) << i;
        EXPECT_EQ(std::u16string(title->GetText().GetView()), order[i]) << i;
        EXPECT_TRUE(title->GetTooltipText().IsEmpty()) << i << ": the title went to the tooltip";
    }
}

// An expanded record's description child shows its summary entry's description as its text.
TEST(RecordCatalogueViews, anExpandedRecordShowsItsSummarysDescriptionAsItsDescriptionsText)
{
    TitledViewFixture f;
    const DID book = DataTypeRegistry::GetBaseDID(50) + 0x70, summary = DataTypeRegistry::GetBaseDID(50) + 0x71;
    constexpr PropertyID kDescriptionText = 0x10000E6A;
    if (MasterProperty::Get()->FindDefinition(kDescriptionText) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kDescriptionText, PropertyType::StringInfo));
    PropertyCollection values;
    StringInfo description;
    description.SetLiteral(RefWString(u"Where the tale begins"), false);
    values.SetStringInfo(kDescriptionText, description);
    // Only the summary record gets a description, and the book has no stored values at all. The
    // text found later must therefore come through the summary.
    f.entities.PutDataObject(summary, values);
    f.view.data.groups[book] = book;
    f.view.data.groups[summary] = book;
    f.view.data.kinds[book] = 2;
    f.view.data.kinds[summary] = 1;
    // Puts the summary into the book's aggregate, which is where the catalogue keeps a group's
    // entries. The panel does not exist yet, so it learns of the book only from the call below.
    f.view.catalogue->OnRecordUpdated(summary, 5);
    RecordCatalogueListPanel* panel = f.view.Panel();
    ASSERT_NE(panel, nullptr);
    panel->OnRecordsReceived({book});
    ASSERT_EQ(panel->GetList()->GetItemCount(), 1);
    panel->Toggle(panel->GetList()->GetItem(0));
    ASSERT_NE(panel->GetExpanded(), nullptr);
    auto* shown =
        dynamic_cast<UIElement_Text*>(panel->GetExpanded()->FindDescendant(RecordCatalogueListPanel::kDescription));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(std::u16string(shown->GetText().GetView()), u"Where the tale begins");
    EXPECT_TRUE(shown->GetTooltipText().IsEmpty()) << "the description went to the tooltip";
}

// Covers a first record, a state change, a notice for a different record and a reset, with the
// services' counter showing when a layout is really made.
TEST(RecordCatalogueViews, theStatusElementOnlySwitchesTheStateOfTheLayoutItShows)
{
    ViewFixture f;
    UIElement* built = f.ui.World().Build(uitest::MakeDesc(0x7C050, RecordStatusElement::kClassId, 0, 0, 100, 40));
    auto* status = built != nullptr ? dynamic_cast<RecordStatusElement*>(built) : nullptr;
    ASSERT_NE(status, nullptr);
    status->SetRecord(kChapter);
    EXPECT_EQ(f.services.made[kChapterLayout], 1);
    ASSERT_NE(status->FindChild(kChapterLayout), nullptr);
    EXPECT_EQ(status->FindChild(kChapterLayout)->GetState(), 3u);
    f.services.state = 4;
    // The notice carries the record id as a signed number, hence the cast. The services now answer
    // 4, so the element has to ask for the state again rather than keep the 3 it had.
    status->RecvNotice_1000020D(nullptr, static_cast<std::int32_t>(kChapter));
    EXPECT_EQ(f.services.made[kChapterLayout], 1) << "the same layout is not made again";
    EXPECT_EQ(status->FindChild(kChapterLayout)->GetState(), 4u);
    // kBook has the same kind and so the same layout as the chapter, but it is not the record
    // shown, so the element must ignore it.
    status->RecvNotice_1000020D(nullptr, static_cast<std::int32_t>(kBook));
    EXPECT_EQ(status->GetRecord(), kChapter) << "another record's notice";
    status->SetRecord(InvalidDID);
    EXPECT_EQ(status->GetRecord(), InvalidDID);
}


// The catalogue's own table takes each record's group from the data set's group list. A missing
// list, or one that names no group, leaves the catalogue empty with a warning; a list that ends in
// a record without its group still groups the records before it.
TEST(RecordCatalogue, theOwnTableTakesItsGroupsFromTheGroupListOrStaysEmptyWithAWarning)
{
    struct Case {
        const char* what;
        bool present;
        std::vector<DID> list;
        bool grouped;     // the chapter's update makes an aggregate under the book
        const char* told; // a part of the warning line, or empty for none
    };
    // Each list holds a record followed by its group. In the last case the chapter is paired with
    // the book and grouped, and the lone summary after it only causes the warning. An invalid
    // group is skipped, which leaves the catalogue with nothing to group by.
    const Case cases[] = {
        {"no list", false, {}, false, "no record group list"},
        {"a list of whole pairs", true, {kChapter, kBook, kSummary, kBook}, true, ""},
        {"a pair without a group", true, {kChapter, InvalidDID}, false, "skipped"},
        {"a record without its group at the end", true, {kChapter, kBook, kSummary}, true, "without its group"},
    };
    for (const Case& c : cases) {
        // A catalogue an earlier test left has already read (and told of) its list.
        RecordCatalogue::Destroy();
        GetKeyedDataIdListTable().Clear();
        if (c.present) {
            ASSERT_TRUE(GetKeyedDataIdListTable().Insert(kRecordGroupListKey, c.list)) << c.what;
        }
        // The log capture and the notice source have to exist before Get and the first update,
        // since reading the list is what writes the warning.
        msgtest::CapturedLog log{0};
        CatalogueNoticeSource notices;
        RecordCatalogue* catalogue = RecordCatalogue::Get();
        ASSERT_NE(catalogue, nullptr);
        // This one update shows whether the table was read: with a group for the chapter it makes
        // the book's aggregate, and without one it leaves no aggregate at all.
        catalogue->OnRecordUpdated(kChapter, 5);
        EXPECT_EQ(catalogue->LookupAggregate(kBook) != nullptr, c.grouped) << c.what;
        EXPECT_EQ(catalogue->HasAggregates(), c.grouped) << c.what;
        bool warned = false;
        for (const std::string& line : log.lines) {
            // Matches a line only if it begins with the catalogue's own prefix, which the zero
            // position in rfind ensures, and also contains the words this case expects. Lines
            // logged by other code do not count.
            if (line.rfind("2:RecordCatalogue:", 0) == 0 && *c.told != '\0' && line.find(c.told) != std::string::npos)
                warned = true;
        }
        EXPECT_EQ(warned, *c.told != '\0') << c.what;
        // Destroyed inside the loop, while the notice source and the log capture of this round are
        // still alive.
        RecordCatalogue::Destroy();
    }
    GetKeyedDataIdListTable().Clear();
}

} // namespace record_catalogue_test
