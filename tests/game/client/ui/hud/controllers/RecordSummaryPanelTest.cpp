// The record summary panel: the other items listed in type order with the held ones flagged,
// the main item's view, the "nothing listed" element, the markers' looks from the two tables,
// and showing and closing.
#include "../../blocks/stats/StatViewsFixture.h"

#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/blocks/lists/AutoSizeListBox.h"
#include "game/client/ui/hud/controllers/RecordSummaryPanel.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

namespace statviews_test {
namespace record_summary {

using P = RecordSummaryPanel;

// Takes a function and not a finished description, because the root is a fixture member and is
// constructed before SetUp runs. The description needs the property definitions made in SetUp, so
// it is built only when a panel asks for its layout.
class SummaryRoot final : public UIMainFramework {
public:
    SummaryRoot(UIWorld& world, std::function<ElementDesc()> describe) : m_world(world), m_describe(std::move(describe)) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        return layoutKey == P::kLayoutKey && id == P::kRoot ? m_world.Build(m_describe()) : nullptr;
    }
    int DestroyElement(UIElement*& slot) override
    {
        // Clears the caller's pointer only; the element was built through the shared world.
        slot = nullptr;
        return 0;
    }

private:
    UIWorld& m_world;
    std::function<ElementDesc()> m_describe;
};

class RecordSummaryPanelTest : public StatViews {
protected:
    static constexpr DID kSummaryLayout = 0x21000C20, kItemsLayout = 0x21000C21;
    static constexpr DID kRecord = 0x78000100, kGroup = 0x78000101, kMain = 0x78000102, kFirst = 0x78000103,
                         kSecond = 0x78000104, kLonely = 0x78000105;
    static constexpr std::uint32_t kEntryElement = 0x7C01;
    static constexpr PropertyID kBag = 0x7E90;
    // There is a look for key 1 on and for key 2 both on and off, but none for key 1 off.
    static constexpr StateID kOnA = 0x7D01, kOffB = 0x7D02, kOnB = 0x7D03;

    // Works on its own copy of the description and returns it, so calls can be nested inside
    // AddChild.
    static ElementDesc WithStates(ElementDesc desc, std::initializer_list<StateID> states)
    {
        for (StateID id : states) {
            StateDesc s;
            s.stateId = id;
            desc.AddState(s);
        }
        return desc;
    }
    // The order matters: the property definitions come before values of those types are built, the
    // catalogue gets its data before it is told of loaded records, and the held count is set only
    // once the group's records are loaded.
    void SetUp() override
    {
        StatViews::SetUp();
        Define({{P::kStatesOnList, PropertyType::Array}, {P::kStatesOffList, PropertyType::Array},
                {P::kStateKey, PropertyType::Enum}, {P::kStateValue, PropertyType::Enum}, {kBag, PropertyType::Struct},
                {listprop::kTemplates, PropertyType::Array}, {listprop::kTemplateLayout, PropertyType::UInt32},
                {listprop::kTemplateId, PropertyType::Enum}});
        ElementDesc entry = MakeDesc(P::kEntry, 14, 0, 0, 40, 40);
        entry.AddChild(MakeDesc(P::kEntryBox, 14, 0, 0, 30, 30));
        entry.AddChild(WithStates(MakeDesc(P::kEntryFlag, 14, 30, 0, 10, 10), {P::kFlaggedState}));
        LayoutDesc* summary = layouts.Add(kSummaryLayout);
        summary->AddElement(entry);
        summary->AddElement(WithStates(MakeDesc(P::kMarkerItem, 14, 0, 0, 10, 10), {kOnA, kOffB, kOnB}));
        layouts.Add(kItemsLayout)->AddElement(MakeDesc(kEntryElement, 14, 0, 0, 30, 30));
        MapKeys({{P::kLayoutKey, kSummaryLayout}, {P::kItemLayoutKey, kItemsLayout}}, {});
        // The first four records share kGroup, while kLonely is a group of its own. Within kGroup,
        // kMain has kind 1 and is the one expected as main item; kLonely has kind 2 and no such
        // partner, so its main item is InvalidDID.
        data.groups = {{kRecord, kGroup}, {kMain, kGroup}, {kFirst, kGroup}, {kSecond, kGroup}, {kLonely, kLonely}};
        data.kinds = {{kMain, 1}, {kFirst, 3}, {kSecond, 2}, {kLonely, 2}};
        // The layouts are keyed by kind, not by record: kinds 2 and 3 share one element, so both
        // kFirst and kSecond get a kEntryElement in their box.
        data.layouts = {{2, kEntryElement}, {3, kEntryElement}};
        // The catalogue is given the address of the fixture's member, so data has to live until
        // TearDown destroys the catalogue.
        RecordCatalogue::Get()->SetData(&data);
        RecordCatalogue::Get()->OnRecordsLoaded({{kMain, {{1, 1}}}, {kFirst, {{1, 1}}}, {kSecond, {{1, 1}}}, {kLonely, {{1, 1}}}});
        // Sets 5 of kFirst as held and nothing for kSecond. The flag test compares these against
        // the counts in the summary.
        RecordCatalogue::Get()->LookupAggregate(kGroup)->SetValue(kFirst, 5);
        player = entities.Make(0x0200000000000074ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override
    {
        // The catalogue is reached through static functions and would outlast the fixture, so it
        // is destroyed here, while data still exists.
        RecordCatalogue::Destroy();
        StatViews::TearDown();
    }
    // Builds one look table as an array of structs, each row pairing a marker key with the state
    // it shows. The on table and the off table have the same form and differ only in the list's
    // id.
    PropertyValue StateList(PropertyID id, std::initializer_list<std::pair<std::uint32_t, StateID>> rows)
    {
        PropertyValue list(id);
        for (const auto& [key, state] : rows)
            list.Append(Bag(kBag, {Value(P::kStateKey, &PropertyValue::SetEnum, key),
                                   Value(P::kStateValue, &PropertyValue::SetEnum, std::uint32_t{state})}));
        return list;
    }
    ElementDesc Describe()
    {
        ElementDesc root = MakeDesc(P::kRoot, 14, 0, 0, 400, 300);
        // Keys 1 and 2 have an on state, but only key 2 has an off state, so the tables also
        // differ in length: two rows against one.
        root.properties.Set(StateList(P::kStatesOnList, {{1, kOnA}, {2, kOnB}}));
        root.properties.Set(StateList(P::kStatesOffList, {{2, kOffB}}));
        root.AddChild(MakeDesc(P::kClose, 9, 380, 0, 20, 20));
        root.AddChild(MakeDesc(P::kName, 16, 0, 0, 100, 20));
        root.AddChild(WithStates(MakeDesc(P::kMainView, 14, 0, 20, 40, 40), {P::kNoMainState}));
        root.AddChild(MakeDesc(P::kItemList, AutoSizeListBox::kClassId, 0, 80, 300, 40));
        ElementDesc markers = MakeDesc(P::kMarkerList, AutoSizeListBox::kClassId, 0, 140, 300, 20);
        // The marker list makes its rows from a template named by layout and element id. It points
        // to kMarkerItem, which SetUp gives the three looks; a row without those states could not
        // show them.
        PropertyValue templates(listprop::kTemplates);
        templates.Append(Bag(kBag, {Value(listprop::kTemplateLayout, &PropertyValue::SetUInt, std::uint32_t{kSummaryLayout}),
                                    Value(listprop::kTemplateId, &PropertyValue::SetEnum, std::uint32_t{P::kMarkerItem})}));
        markers.properties.Insert(listprop::kTemplates, templates);
        root.AddChild(markers);
        root.AddChild(MakeDesc(P::kNothingListed, 14, 0, 200, 100, 20));
        return root;
    }
    std::unique_ptr<P> Make() { return std::make_unique<P>(&root); }
    // Gives null when the id is missing or the element is not a list box. The lists are looked up
    // by id on each call, so this works before and after Show.
    UIElement_ListBox* ListOf(P& panel, UIElementID id)
    {
        return dynamic_cast<UIElement_ListBox*>(panel.GetElement()->FindDescendant(id));
    }

    InMemoryRecordCatalogueData data;
    SummaryRoot root{world, [this] { return Describe(); }};
    WorldEntity* player = nullptr;
};

TEST_F(RecordSummaryPanelTest, theOtherItemsAreListedByTypeWithTheHeldOnesFlagged)
{
    auto panel = Make();
    ASSERT_NE(panel->GetElement(), nullptr);
    EXPECT_EQ(panel->StatesOn().size(), 2u);
    RecordSummary summary;
    // kMain is counted too, but as the main item it goes to the main view, so three counts give
    // two list rows.
    summary.counts = {{kMain, 3}, {kFirst, 2}, {kSecond, 9}};
    // Each marker is looked up by key in the table its flag picks: {1, true} gives kOnA, {2,
    // false} gives kOffB and {2, true} gives kOnB. Key 9 is in neither table, so its row exists
    // but stays in state 0.
    summary.markers = {{1, true}, {2, false}, {2, true}, {9, true}};
    panel->Show(kRecord, summary);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(P::MainItem(kRecord), kMain);
    UIElement_ListBox* items = ListOf(*panel, P::kItemList);
    ASSERT_EQ(items->GetItemCount(), 2);
    // The second item is of type 2, the first of type 3: the second comes first. Only the first
    // is held in the count asked (5 of 2).
    EXPECT_NE(items->GetItem(0)->FindDescendant(P::kEntryFlag)->GetState(), P::kFlaggedState);
    EXPECT_EQ(items->GetItem(1)->FindDescendant(P::kEntryFlag)->GetState(), P::kFlaggedState);
    EXPECT_NE(items->GetItem(0)->FindDescendant(kEntryElement), nullptr) << "the item's own element in its box";
    EXPECT_FALSE(panel->GetElement()->FindDescendant(P::kNothingListed)->IsVisible());
    EXPECT_NE(panel->GetElement()->FindDescendant(P::kMainView)->GetState(), P::kNoMainState);
    UIElement_ListBox* markers = ListOf(*panel, P::kMarkerList);
    ASSERT_EQ(markers->GetItemCount(), 4);
    const StateID looks[] = {kOnA, kOffB, kOnB, 0};
    for (std::int32_t i = 0; i < 4; ++i) EXPECT_EQ(markers->GetItem(i)->GetState(), looks[i]) << i;

    // A second notice rebuilds: only the main item left.
    summary.counts = {{kMain, 3}};
    summary.markers.clear();
    // The list pointers fetched above are used again after this call, so the panel must empty the
    // existing lists and not replace them.
    panel->Show(kRecord, summary);
    EXPECT_EQ(items->GetItemCount(), 0);
    EXPECT_EQ(markers->GetItemCount(), 0);
    EXPECT_TRUE(panel->GetElement()->FindDescendant(P::kNothingListed)->IsVisible());
}

TEST_F(RecordSummaryPanelTest, aRecordWithoutMainItemShowsTheEmptyViewAndTheCloseButtonHides)
{
    auto panel = Make();
    RecordSummary summary;
    summary.counts = {{kLonely, 1}};
    // kLonely is both the record shown and the only item counted. With no main item in its group
    // it is listed as an ordinary item, and the main view takes its empty state.
    panel->Show(kLonely, summary);
    EXPECT_EQ(P::MainItem(kLonely), InvalidDID);
    EXPECT_EQ(panel->GetElement()->FindDescendant(P::kMainView)->GetState(), P::kNoMainState);
    EXPECT_EQ(ListOf(*panel, P::kItemList)->GetItemCount(), 1);
    ASSERT_TRUE(panel->IsShown());
    UIMessage click;
    click.type = P::kClickMessage;
    click.target = panel->GetElement()->FindDescendant(P::kClose);
    click.targetId = P::kClose;
    panel->HandleMessage(click);
    EXPECT_FALSE(panel->IsShown());
}

// A summary reader that takes the notice's object as a summary (the tests hand over one).
bool ReadTestSummary(NoticeObject* object, RecordSummary& out)
{
    // The cast is unchecked and the object is copied, so a caller must pass a real RecordSummary
    // and never null.
    out = *static_cast<const RecordSummary*>(object);
    return true;
}

TEST_F(RecordSummaryPanelTest, theNoticesObjectIsReadOnlyThroughTheSummaryReader)
{
    auto panel = Make();
    RecordSummary summary;
    summary.counts = {{kFirst, 1}};
    // By default no object reads as a summary: the notice changes nothing.
    ECM_Game28::SendNotice_100004C2(static_cast<std::int32_t>(kRecord), &summary);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(ListOf(*panel, P::kItemList)->GetItemCount(), 0);
}

TEST_F(RecordSummaryPanelTest, theNoticeCarriesTheRecordAndItsSummary)
{
    auto panel = Make();
    RecordSummary summary;
    summary.counts = {{kFirst, 1}};
    RecordSummaryPanel::SetSummaryReader(&ReadTestSummary);
    ECM_Game28::SendNotice_100004C2(static_cast<std::int32_t>(kRecord), &summary);
    // The reader is set for the whole class, not for one panel, so it is taken back right after
    // the notice; otherwise it would still be set in later tests.
    RecordSummaryPanel::SetSummaryReader(nullptr);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(ListOf(*panel, P::kItemList)->GetItemCount(), 1);
    // With the reader in place again, the null object is the only reason left for the notice to be
    // ignored. The panel has to stop before calling the reader, which would dereference it.
    RecordSummaryPanel::SetSummaryReader(&ReadTestSummary);
    ECM_Game28::SendNotice_100004C2(static_cast<std::int32_t>(kRecord), nullptr);
    RecordSummaryPanel::SetSummaryReader(nullptr);
    EXPECT_EQ(ListOf(*panel, P::kItemList)->GetItemCount(), 1) << "a notice without summary changes nothing";
}

} // namespace record_summary
} // namespace statviews_test
