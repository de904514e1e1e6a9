// The record details list, the summary view and the popup over a double of the records' data and
// the game scripts; sections are plain and text elements the double makes.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <vector>

#include "../../blocks/stats/StatViewsFixture.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/records/details/RecordDetailsList.h"
#include "game/client/ui/records/details/RecordPopup.h"
#include "game/client/ui/records/details/RecordSummaryView.h"
#include "game/client/ui/records/details/RecordViewServices.h"

namespace record_views_test {

using namespace uitest;
using statviews_test::StatViews;

// Both ids are known to the double and share the same facts, so switching between them changes the
// record and nothing else about the data.
constexpr DID kRecord = 0x45000030, kOther = 0x45000031;
constexpr DID kTitles = 0x25000041;

// Stands in for the record data and the scripts, and also makes the list's sections. The answers
// come from public fields that a test may change between two calls to Show, and made keeps the
// order in which sections were requested.
class ViewDoubles final : public RecordViewServices {
public:
    explicit ViewDoubles(UIWorld& world) : m_world(world) {}
    bool HasLocalPlayer() override { return true; }
    std::uint32_t AlignmentCode() override { return 1; }
    bool Facts(DID record, RecordViewFacts& out) override
    {
        // Any other id is refused and leaves out untouched, which is how a view meets a record it
        // can't show.
        if (record != kRecord && record != kOther) return false;
        out = facts;
        return true;
    }
    std::uint32_t RecordKind(DID) override { return recordKind; }
    // The text is written even when subtitle is false. A view that ignored the returned flag would
    // show it, so the test really depends on the flag.
    bool Subtitle(DID, StringInfo& out) override { return Literal(out, u"subtitle", subtitle); }
    bool CategoryName(std::uint32_t, StringInfo& out) override { return Literal(out, u"category", true); }
    bool ShowsBadge() override { return false; }
    bool ScriptText(DID, StringInfo& out) override { return Literal(out, u"script", true); }
    bool SecondText(DID, StringInfo& out) override { return Literal(out, u"second", true); }
    // The two kinds of count are kept apart: the script count is fixed at 2, which gives the two
    // numbered pairs of view kind 4, while the other follows entries, which the popup test raises
    // to 4.
    std::uint32_t EntryCount(DID, bool scriptCount) override { return scriptCount ? 2 : entries; }
    bool EntryText(DID, std::uint32_t, StringInfo& out) override { return Literal(out, u"entry", true); }
    UIElement* CreateSection(std::uint32_t, std::uint32_t entry) override
    {
        // Logged before anything is built, so made counts requests. A header that the list then
        // rejects still appears here.
        made.push_back(entry);
        // The header is a plain element of class 14 that holds the parts, while all other sections
        // are text elements of class 16.
        ElementDesc desc = MakeDesc(entry, entry == RecordDetailsList::kHeader ? 14 : 16, 0, 0, 60, 12);
        if (entry == RecordDetailsList::kHeader)
            for (const UIElementID child : {RecordDetailsList::kTitle, RecordDetailsList::kSubtitle, RecordDetailsList::kCategory,
                                            RecordDetailsList::kStateChild, RecordDetailsList::kBadge})
                if (child != missingChild) {
                    // Each part is 10 high. The category starts at 20 and the others at 0, so a
                    // move of the category shows in its top edge.
                    ElementDesc part = MakeDesc(child, 16, 0, child == RecordDetailsList::kCategory ? 20 : 0, 60, 10);
                    // Gives each part the eight states from 0x10000197 to 0x1000019E, so that the
                    // state the list picks for the header can be set and read back.
                    for (StateID state = 0x10000197; state <= 0x1000019E; ++state) AddState(part, state);
                    desc.AddChild(part);
                }
        return m_world.Build(desc);
    }
    std::uint32_t TitleState(std::int32_t) override { return 0; }
    bool ShowsCountIcon(DID) override { return false; }
    // An empty optional means there are no reward states at all, which is different from a vector
    // with fewer states than columns.
    std::optional<std::vector<std::uint32_t>> RewardStates(DID) override { return rewardStates; }
    float RemainingTime(DID) override { return remaining; }
    bool StateIconVisible(DID) override { return true; }

    RecordViewFacts facts;
    std::uint32_t recordKind = 0, entries = 1;
    bool subtitle = true;
    UIElementID missingChild = 0;
    std::optional<std::vector<std::uint32_t>> rewardStates;
    float remaining = 0.0f;
    std::vector<std::uint32_t> made;

    // Public and static because the summary test also uses it, to give its reward columns the
    // states they are switched to.
    static void AddState(ElementDesc& desc, StateID id)
    {
        StateDesc state;
        state.stateId = id;
        desc.AddState(state);
    }

private:
    // Always fills out and returns give unchanged, so one line can serve both the texts that are
    // present and the one that can be declared absent.
    static bool Literal(StringInfo& out, const char16_t* text, bool give)
    {
        out.SetLiteral(RefWString(text), false);
        return give;
    }
    UIWorld& m_world;
};

class RecordViewsTest : public StatViews {
protected:
    void SetUp() override
    {
        StatViews::SetUp();
        // The views look up their title strings through a mapped table. Both titles are entered
        // there: one fixed text, and one that ends in the level variable, so level 7 reads "level
        // 7".
        services.mapped[RecordViewIds::kTitleTable] = kTitles;
        AddEntry(services.Table(kTitles), RecordViewIds::kLevelLessTitle, {u"no level"});
        AddEntry(services.Table(kTitles), RecordViewIds::kLevelTitle, {u"level "}, {RecordViewIds::kLevelVariable});
        Define({{RecordDetailsList::kViewKind, PropertyType::Enum}, {RecordViewIds::kRecord, PropertyType::UInt32}});
    }
    // The view kind goes into the description, so the list has it when it is built. The double is
    // installed only after that, so whatever the list reads while being built does not come from
    // it; the state pair checked in the header test depends on this.
    RecordDetailsList* BuildDetails(std::uint32_t viewKind)
    {
        ElementDesc desc = MakeDesc(0x7E40, RecordDetailsList::kClassId, 0, 0, 240, 400);
        desc.properties.Insert(RecordDetailsList::kViewKind, Value(RecordDetailsList::kViewKind, &PropertyValue::SetEnum, viewKind));
        auto* list = dynamic_cast<RecordDetailsList*>(world.Build(desc));
        if (list != nullptr) list->SetServicesForTest(&doubles);
        return list;
    }
    // A null element, or one that is not a text element, gives an empty string. A missing title
    // thus fails a comparison instead of crashing the test.
    static RefWString TextOf(UIElement* element)
    {
        auto* text = element != nullptr ? dynamic_cast<UIElement_Text*>(element->IsA(16)) : nullptr;
        return text != nullptr ? text->GetText() : RefWString();
    }
    // Tells how often a section was requested, which can be more than the number of items the list
    // kept.
    std::size_t Made(std::uint32_t entry) const { return static_cast<std::size_t>(std::count(doubles.made.begin(), doubles.made.end(), entry)); }

    // Refers to the base fixture's world, which is constructed before this member.
    ViewDoubles doubles{world};
};

TEST_F(RecordViewsTest, theViewKindDecidesTheEntriesAndTheOrderOfTheSecondText)
{
    struct Case {
        const char* what;
        std::uint32_t viewKind, recordKind;
        std::vector<std::uint32_t> sections;
    };
    // Kind 1 uses the plain entry count of 1 and so gets one entry text. Kind 4 uses the script
    // count of 2 and so gets two pairs of heading and entry text, placed after the second text.
    const Case cases[] = {
        {"kind 3: no entries section", 3, 0,
         {RecordDetailsList::kHeader, RecordDetailsList::kSecondHeading, RecordDetailsList::kSecondText,
          RecordDetailsList::kRewardListEntry}},
        {"kind 1: text list and entry text, then the second text", 1, 0,
         {RecordDetailsList::kHeader, RecordDetailsList::kTextListEntry, RecordDetailsList::kEntryText,
          RecordDetailsList::kSecondHeading, RecordDetailsList::kSecondText, RecordDetailsList::kRewardListEntry}},
        {"kind 4 of a script record: script text, second text, numbered entries", 4, RecordDetailsList::kScriptRecordKind,
         {RecordDetailsList::kHeader, RecordDetailsList::kSeparator, RecordDetailsList::kScriptText,
          RecordDetailsList::kSecondHeading, RecordDetailsList::kSecondText, RecordDetailsList::kNumberedHeading,
          RecordDetailsList::kEntryText, RecordDetailsList::kNumberedHeading, RecordDetailsList::kEntryText,
          RecordDetailsList::kRewardListEntry}},
    };
    for (const Case& c : cases) {
        // The double is shared by all cases, so sections left from the previous one would
        // otherwise lead the next comparison.
        doubles.made.clear();
        doubles.recordKind = c.recordKind;
        RecordDetailsList* list = BuildDetails(c.viewKind);
        ASSERT_NE(list, nullptr) << c.what;
        EXPECT_EQ(list->GetViewKind(), c.viewKind) << c.what;
        list->Show(kRecord);
        EXPECT_EQ(doubles.made, c.sections) << c.what;
        // Every section requested must also have been added, so an item that was made but dropped
        // would show here.
        EXPECT_EQ(list->GetItemCount(), static_cast<std::int32_t>(c.sections.size())) << c.what;
        // Destruction is deferred, and the manager's update carries it out before the next case
        // builds a list with the same id.
        list->DestroyLater();
        world.Manager().Update();
    }
}

// A list that fits its height does so as it shows the record, before it is first drawn: it
// takes the height of its sections.
TEST_F(RecordViewsTest, aFittedListTakesTheHeightOfItsSectionsBeforeItIsDrawn)
{
    Define({{RecordDetailsList::kFitHeight, PropertyType::Bool}});
    // Built 400 high, far more than its few 12-high sections need, so the final height can only
    // match if the list resized itself.
    ElementDesc desc = MakeDesc(0x7E41, RecordDetailsList::kClassId, 0, 0, 240, 400);
    desc.properties.Insert(RecordDetailsList::kFitHeight, Value(RecordDetailsList::kFitHeight, &PropertyValue::SetBool, true));
    auto* list = dynamic_cast<RecordDetailsList*>(world.Build(desc));
    ASSERT_NE(list, nullptr);
    list->SetServicesForTest(&doubles);
    list->Show(kRecord);
    // With several sections the sum below differs from the height of any single one.
    ASSERT_GT(list->GetItemCount(), 1);
    std::int32_t sections = 0;
    // Sums the heights the items really have in the list and assumes no fixed 12, so the check
    // still holds if the list lays its sections out differently.
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) sections += list->GetItem(i)->GetHeight();
    EXPECT_EQ(list->GetHeight(), sections);
}

TEST_F(RecordViewsTest, aRecordBelowLevelOneShowsTheLevelLessTitleInBothViews)
{
    // 0 is below the first level and takes the fixed title. 7 takes the title with the level
    // filled in.
    for (const std::int32_t level : {0, 7}) {
        // Both views read the same facts, so setting the level once covers the details list and
        // the summary.
        doubles.facts.level = level;
        RecordDetailsList* list = BuildDetails(3);
        list->Show(kRecord);
        ASSERT_GE(list->GetItemCount(), 1);
        UIElement* header = list->GetItem(0);
        EXPECT_EQ(TextOf(header->FindDescendant(RecordDetailsList::kTitle)) == RefWString(u"no level"), level == 0) << level;

        ElementDesc desc = MakeDesc(0x7E41, RecordSummaryView::kClassId, 0, 0, 200, 20);
        // The title is the only child, so this also shows that the summary can do without its
        // columns, marker and icon.
        desc.AddChild(MakeDesc(RecordSummaryView::kTitle, 16, 0, 0, 100, 20));
        auto* summary = dynamic_cast<RecordSummaryView*>(world.Build(desc));
        ASSERT_NE(summary, nullptr);
        summary->SetServicesForTest(&doubles);
        summary->Show(kRecord);
        const RefWString title = TextOf(summary->FindDescendant(RecordSummaryView::kTitle));
        EXPECT_EQ(title, RefWString(level == 0 ? u"no level" : u"level 7")) << level;
        // Both views are removed before the next level, because the loop builds new ones with the
        // same ids.
        list->DestroyLater();
        summary->DestroyLater();
        world.Manager().Update();
    }
}

TEST_F(RecordViewsTest, theHeaderNeedsItsChildrenAndWithoutSubtitleTheCategoryMovesUp)
{
    // With one part missing the header is still requested once, but the list leaves it out and
    // goes on with the other three sections.
    doubles.missingChild = RecordDetailsList::kBadge;
    RecordDetailsList* list = BuildDetails(3);
    list->Show(kRecord);
    EXPECT_EQ(Made(RecordDetailsList::kHeader), 1u);
    EXPECT_EQ(list->GetItemCount(), 3) << "no header section: second heading, second text, rewards";

    doubles.missingChild = 0;
    doubles.subtitle = false;
    // Showing the other record makes the list build its sections anew, this time with a complete
    // header.
    list->Show(kOther);
    UIElement* header = list->GetItem(0);
    ASSERT_EQ(header->GetElementID(), RecordDetailsList::kHeader);
    EXPECT_FALSE(header->FindDescendant(RecordDetailsList::kSubtitle)->IsVisible());
    // Without the subtitle the category moves from 20 to 10, which is the height of one header
    // part.
    EXPECT_EQ(header->FindDescendant(RecordDetailsList::kCategory)->GetLayoutRect().top, 10);
    EXPECT_EQ(header->FindDescendant(RecordDetailsList::kStateChild)->GetState(), 0x1000019Bu) << "no player when the list was made: the second state of the pair";
    // The sections of the record shown before must go as well, so an invalid id empties the list
    // and does not simply leave it unchanged.
    list->Show(InvalidDID);
    EXPECT_EQ(list->GetItemCount(), 0) << "an invalid record clears the list";
}

TEST_F(RecordViewsTest, theSummaryShowsRewardColumnsWhileStatesRemain)
{
    ElementDesc desc = MakeDesc(0x7E42, RecordSummaryView::kClassId, 0, 0, 200, 20);
    // Adds a column for every id from the first to the last, five in all. Each one declares both
    // reward states, so that a state set by the summary can be read back.
    for (UIElementID id = RecordSummaryView::kFirstColumn; id <= RecordSummaryView::kLastColumn; ++id) {
        ElementDesc column = MakeDesc(id, 14, 0, 0, 10, 10);
        ViewDoubles::AddState(column, 0x10000601);
        ViewDoubles::AddState(column, 0x10000602);
        desc.AddChild(column);
    }
    desc.AddChild(MakeDesc(RecordSummaryView::kRewardMarker, 14, 0, 0, 10, 10));
    desc.AddChild(MakeDesc(RecordSummaryView::kStateIcon, 14, 0, 0, 10, 10));
    auto* summary = dynamic_cast<RecordSummaryView*>(world.Build(desc));
    summary->SetServicesForTest(&doubles);
    ASSERT_EQ(summary->GetColumns().size(), 5u);
    // Two states for five columns: the first two columns are shown with one state each, in order,
    // and the third is the first to be hidden.
    doubles.rewardStates = std::vector<std::uint32_t>{0x10000601, 0x10000602};
    summary->Show(kRecord);
    EXPECT_TRUE(summary->FindDescendant(RecordSummaryView::kRewardMarker)->IsVisible());
    EXPECT_TRUE(summary->GetColumns()[1]->IsVisible());
    EXPECT_EQ(summary->GetColumns()[1]->GetState(), 0x10000602u);
    EXPECT_FALSE(summary->GetColumns()[2]->IsVisible());
    EXPECT_TRUE(summary->FindDescendant(RecordSummaryView::kStateIcon)->IsVisible());
    // With no states at all the marker, shown a moment ago, has to be hidden again, so Show must
    // reset what an earlier call left behind.
    doubles.rewardStates.reset();
    summary->Show(kRecord);
    EXPECT_FALSE(summary->FindDescendant(RecordSummaryView::kRewardMarker)->IsVisible());
}

TEST_F(RecordViewsTest, thePopupDoesNotRebuildForTheSameRecordAndClosesFromItsControls)
{
    ElementDesc desc = MakeDesc(0x7E43, RecordPopup::kClassId, 0, 0, 260, 420);
    desc.AddChild(MakeDesc(RecordPopup::kDetails, RecordDetailsList::kClassId, 0, 0, 240, 400));
    desc.AddChild(MakeDesc(RecordPopup::kCloseA, 14, 0, 0, 10, 10));
    auto* popup = dynamic_cast<RecordPopup*>(world.Build(desc));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDetails(), nullptr);
    popup->SetServicesForTest(&doubles);
    // The popup and the list inside it each hold their own services, so the double has to be
    // installed in both.
    popup->GetDetails()->SetServicesForTest(&doubles);
    // Hidden first, so that the visibility checked next is the work of ShowRecord.
    popup->SetVisible(false);
    popup->ShowRecord(kRecord);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->GetDetails()->GetShowCount(), 1u);
    // GetShowCount counts how often the list was filled. It stays at 1 here because neither the
    // record nor the key made from its data has changed.
    popup->ShowRecord(kRecord);
    EXPECT_EQ(popup->GetDetails()->GetShowCount(), 1u) << "the same record and key: no rebuild";
    // The entry count is part of the key, so the same record with 4 entries instead of 1 is filled
    // again.
    doubles.entries = 4;
    popup->ShowRecord(kRecord);
    EXPECT_EQ(popup->GetDetails()->GetShowCount(), 2u) << "the key changed";
    // The data is the same for both records, so it is the id alone that causes the third fill.
    popup->ShowRecord(kOther);
    EXPECT_EQ(popup->GetDetails()->GetShowCount(), 3u);

    // The message is handed straight to the popup with the control's id as its target, so no input
    // or layout is involved in closing it.
    UIMessage close;
    close.type = RecordPopup::kCloseMessage;
    close.targetId = RecordPopup::kCloseA;
    popup->HandleMessage(close);
    EXPECT_FALSE(popup->IsVisible());
}

// The count icon shows for a record whose count is set and not 1, unless its state is 4; the
// program's services read the rule from the record's linked data.
TEST_F(RecordViewsTest, theCountIconFollowsTheRecordsCountAndState)
{
    Define({{0x100001AA, PropertyType::Int}, {0x10000B91, PropertyType::Enum}});
    struct Case {
        const char* what;
        std::optional<std::int32_t> count;
        std::optional<std::uint32_t> state;
        bool shown;
    };
    // The count of 0 with state 3 is the telling case: 0 is set and is not 1, so the icon shows,
    // and a state other than 4 does not prevent it. With state 4 even a count of 3 stays hidden.
    for (const Case& c : {Case{"no count", std::nullopt, std::nullopt, false}, Case{"a count of 3", 3, std::nullopt, true},
                          Case{"a count of 1", 1, std::nullopt, false}, Case{"a count of 0", 0, 3u, true},
                          Case{"state 4", 3, 4u, false}}) {
        PropertyCollection data;
        // A missing count is left out of the collection and not stored as 0, because the rule
        // treats the two differently.
        if (c.count) data.SetInt(0x100001AA, *c.count);
        if (c.state) data.SetEnum(0x10000B91, *c.state);
        EXPECT_EQ(RecordShowsCountIcon(data), c.shown) << c.what;
    }
    // The record and its data object share the offset 0x44 but lie in different id ranges. The
    // services have to turn one id into the other to find the count of 5.
    const DID record = DataTypeRegistry::GetBaseDID(69) + 0x44;
    PropertyCollection counted;
    counted.SetInt(0x100001AA, 5);
    entities.PutDataObject(DataTypeRegistry::GetBaseDID(50) + 0x44 + 0x01000000, counted);
    // These are the program's own services and not the double, so the lookup of the linked data is
    // tested together with the rule.
    EXPECT_TRUE(ScriptRecordViewServices::Program().ShowsCountIcon(record));
    EXPECT_FALSE(ScriptRecordViewServices::Program().ShowsCountIcon(InvalidDID));
}

}  // namespace record_views_test
