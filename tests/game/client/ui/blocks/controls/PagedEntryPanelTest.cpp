// The paged entry panel base, on a minimal subclass: entries looked up once, shown by the
// availability the script reports, the selection mirrored from the player, pages chosen by key
// and the text dialog that runs nothing for an empty text.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../engine/shared/stringtable/StringTableFixture.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/notice/ServerNoticeDecoders.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/controls/paged/PagedEntryPanel.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "support/gameui/GameUITestKit.h"
#include "support/script/ScriptStubProbe.h"

namespace paged_entry_test {

// Ids used by these tests alone: the type of one item in the entry id array, and the player's
// property that holds the selected index.
constexpr PropertyID kEntryIdItem = 0x10003D01, kSelection = 0x10003D02;

// Supplies the overrides the base needs and lets a test script the availability: whatever is put
// in states is what the panel gets from its next query.
class TestPagedPanel final : public PagedEntryPanel {
public:
    using PagedEntryPanel::PagedEntryPanel;
    bool PerformSecondAction() override { return true; }
    StringInfo GetFirstDialogText() override { return StringInfo(); }
    StringInfo GetSecondDialogText(std::int32_t) override { return StringInfo(); }
    std::vector<std::uint32_t> states;
    bool answers = true;

protected:
    bool QueryEntryStates(Buffer<std::uint32_t>& out) override
    {
        // Appends one state per entry in entry order, so states[2] belongs to entry 2. The buffer
        // is not cleared here.
        for (std::uint32_t state : states) out.Add(state);
        return answers;
    }
};

// Records what the panel hands to a page so that tests can read it back. It refers to its element
// without owning it.
class TestPage final : public PagedEntryPage {
public:
    explicit TestPage(UIElement& element) : m_element(element) {}
    UIElement& PageElement() override { return m_element; }
    // The parameter hides the field of the same name, so this-> is needed for the assignment to
    // reach the field.
    void ApplyGroup(std::uint32_t group) override { this->group = group; }
    void ApplyKey(std::uint32_t key) override { this->key = key; }
    std::uint32_t GetKey() const override { return key; }
    std::uint32_t GetPageValue() const override { return 0; }
    void RefreshContent() override { ++refreshed; }
    void RefreshView() override {}
    // Keeps a copy of the text, because the argument may be a temporary that is gone by the time
    // the test looks at it.
    void ApplyFilter(const RefWString& text) override { filter = std::u16string(text.GetView()); }
    void SetListener(PagedEntryPageListener*) override {}
    std::uint32_t group = 0, key = 0;
    int refreshed = 0;
    std::u16string filter;

private:
    UIElement& m_element;
};

// The program's shared watches of the local player, installed for the fixture's life.
struct InstalledPlayerWatches {
    // The member is fully built before the constructor body runs and still alive while the
    // destructor body runs, so the shared pointer never refers to a dead object.
    InstalledPlayerWatches() { LocalPlayerWatches::Set(&watches); }
    ~InstalledPlayerWatches() { LocalPlayerWatches::Set(nullptr); }
    EntityLocalPlayerWatches watches;
};

struct PagedEntryFixture : ::testing::Test {
    PagedEntryFixture()
    {
        // The factories are registered before anything is built, so that the manager can make the
        // game's element classes.
        RegisterGameUIFactories(&ui.World().Manager());
        const std::pair<PropertyID, PropertyType> defs[] = {{PagedEntryPanel::kEntryIds, PropertyType::Array},
                                                            {kEntryIdItem, PropertyType::Enum},
                                                            {kSelection, PropertyType::Int},
                                                            {PagedEntryPanel::kPlayerLevel, PropertyType::Int},
                                                            {PagedEntryPanel::kBusy, PropertyType::Bool},
                                                            {PagedEntryPanel::kPlayerState, PropertyType::Int},
                                                            {PagedEntryPanel::kPlayerTarget, PropertyType::Int}};
        // The master property list is shared by the tests of a process, so a definition is added
        // only if an earlier test has not already done so.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The local player is set before the panel is made, so the panel finds it present from the
        // start.
        player = entities.Make(0x0200000000000081ull);
        entities.SetLocalPlayer(player);
        panel = new TestPagedPanel(ui.World().Layout(), uitest::MakeDesc(0x7500, UIElement_Type14::kClassNumber, 0, 0, 300, 200));
        panel->SetParent(ui.World().Root());
        // From here the fixture owns the panel; the raw pointer stays for convenient access to the
        // subclass.
        m_owned.reset(panel);
        panel->SetSelectionProperty(kSelection);
    }
    // Entries, each with its unavailable marker, named by the panel's id list.
    void AddEntries(int count, bool withList = true)
    {
        // The children are always built, while the array naming them is given to the panel only on
        // request. This lets a test have entries that the panel does not know of yet.
        PropertyValue list(PagedEntryPanel::kEntryIds);
        for (int i = 0; i < count; ++i) {
            // Ids run on from 0x7510, so the third entry is 0x7512. Tests that write the list by
            // hand rely on this.
            const UIElementID id = 0x7510 + static_cast<UIElementID>(i);
            ElementDesc desc = uitest::MakeDesc(id, UIElement_Type14::kClassNumber, 0, 0, 20, 20);
            // Both selection states are declared on the entry so that the panel can switch between
            // them.
            uitest::AddStates(desc, {PagedEntryPanel::kSelectedState, PagedEntryPanel::kUnselectedState});
            UIElement* entry = ui.World().Build(desc, panel);
            // The markers all share one id, which works because each is looked up below its own
            // entry.
            ui.World().Build(uitest::MakeDesc(PagedEntryPanel::kEntryMarker, UIElement_Type14::kClassNumber, 0, 0, 5, 5), entry);
            PropertyValue item(kEntryIdItem);
            item.SetEnum(id);
            list.Append(item);
        }
        if (withList) panel->SetProperty(list);
    }
    // Reads the panel's own list, so it is valid only after InitializeEntries has found the
    // entries and for an index below their count.
    UIElement* Entry(int i) { return panel->GetEntries()[static_cast<std::uint32_t>(i)]; }
    bool MarkerShown(int i) { return Entry(i)->FindDescendant(PagedEntryPanel::kEntryMarker)->IsVisible(); }

    // Members are destroyed in reverse order, so the UI world goes before the entities, and the
    // watches and notice sources outlive both.
    NoticeTestSources sources;
    InstalledPlayerWatches playerWatches;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    WorldEntity* player = nullptr;
    TestPagedPanel* panel = nullptr;

private:
    // Takes the element out of its parent before deleting it, so that the root is not left with a
    // child that no longer exists.
    struct Detach {
        void operator()(UIElement* element) const
        {
            element->SetParent(nullptr);
            delete element;
        }
    };
    // Declared last and therefore destroyed first, while the UI world and the entities the panel
    // uses are still alive.
    std::unique_ptr<UIElement, Detach> m_owned;
};

} // namespace paged_entry_test

using namespace paged_entry_test;

TEST_F(PagedEntryFixture, entriesAreLookedUpOnceAndNotAtAllWithoutTheirList)
{
    ScriptCallRecorder scripts;
    AddEntries(2, false);
    // With no id list the attempt must not count as the one lookup, or the later call with a list
    // would find nothing.
    panel->InitializeEntries();
    EXPECT_FALSE(panel->AreEntriesReady());
    panel->RefreshEntries();
    EXPECT_EQ(panel->GetEntries().Count(), 0u);
    PropertyValue list(PagedEntryPanel::kEntryIds);
    // The children built above are 0x7510 and 0x7511; 0x7599 was never built. Three ids therefore
    // give two entries, and the gap in the middle must not stop the search.
    for (UIElementID id : {0x7510u, 0x7599u, 0x7511u}) {
        PropertyValue item(kEntryIdItem);
        item.SetEnum(id);
        list.Append(item);
    }
    panel->SetProperty(list);
    panel->InitializeEntries();
    EXPECT_TRUE(panel->AreEntriesReady());
    EXPECT_EQ(panel->GetEntries().Count(), 2u) << "a missing entry is skipped";
    // A second lookup that added its results again would make this count 4.
    panel->InitializeEntries();
    EXPECT_EQ(panel->GetEntries().Count(), 2u) << "looked up once";
}

TEST_F(PagedEntryFixture, theAvailabilityShowsEntriesAndOnlyTheFirstUnavailableOne)
{
    ScriptCallRecorder scripts;
    AddEntries(5);
    // Entries 0 and 1 are shown plain, entry 2 has the first 0 and is shown with its marker, and
    // entries 3 and 4 are hidden.
    panel->states = {1, 1, 0, 2, 0};
    // Looking the entries up also applies their states, which is why no RefreshEntries call is
    // needed before the checks.
    panel->InitializeEntries();
    const bool shown[] = {true, true, true, false, false};
    const bool marked[] = {false, false, true, false, false};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Entry(i)->IsVisible(), shown[i]) << i;
        // The marker is checked for shown entries only; for a hidden entry the test leaves it
        // open.
        if (shown[i]) {
            EXPECT_EQ(MarkerShown(i), marked[i]) << i;
        }
    }
    // Fewer states than entries: nothing changes.
    panel->states = {0, 0};
    // Had the two zeros been applied, entry 0 would now be the first unavailable one and show its
    // marker. The hidden marker shows that the short answer was ignored as a whole.
    panel->RefreshEntries();
    EXPECT_TRUE(Entry(0)->IsVisible());
    EXPECT_FALSE(MarkerShown(0));
}

TEST_F(PagedEntryFixture, aSelectionOutsideTheEntriesChangesTheIndexButNoState)
{
    ScriptCallRecorder scripts;
    AddEntries(3);
    panel->states = {1, 1, 1};
    panel->InitializeEntries();
    // Clears whatever state the initialization set, so the values checked below must come from
    // RefreshSelection.
    for (int i = 0; i < 3; ++i) Entry(i)->SetState(0);
    // The index counts from 0, so 2 is the last of the three entries.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kSelection, 2));
    panel->RefreshSelection();
    EXPECT_EQ(panel->GetSelectedEntry(), 2u);
    EXPECT_EQ(Entry(0)->GetState(), PagedEntryPanel::kUnselectedState);
    EXPECT_EQ(Entry(2)->GetState(), PagedEntryPanel::kSelectedState);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, kSelection, 7));
    // Reset to 0 so that any write would show: with index 7 the entry must become neither selected
    // nor unselected.
    Entry(2)->SetState(0);
    panel->RefreshSelection();
    EXPECT_EQ(panel->GetSelectedEntry(), 7u);
    EXPECT_EQ(Entry(2)->GetState(), 0u) << "an index outside the entries marks nothing";
}

TEST_F(PagedEntryFixture, aKeyThatNoPageHasHidesEveryPageAndTheFilterGoesToTheCurrentOne)
{
    UIElement* first = ui.World().Build(uitest::MakeDesc(0x7520, UIElement_Type14::kClassNumber, 0, 0, 50, 50), panel);
    UIElement* second = ui.World().Build(uitest::MakeDesc(0x7521, UIElement_Type14::kClassNumber, 0, 0, 50, 50), panel);
    TestPage a(*first), b(*second);
    // The group is set on the panel and reaches the pages through it; once the map is rebuilt,
    // each page is expected to know its group and its key.
    panel->SetPageGroup(9);
    panel->AddPage(3, &a);
    panel->AddPage(5, &b);
    panel->RebuildPageMap();
    EXPECT_EQ(a.group, 9u);
    EXPECT_EQ(b.key, 5u);
    panel->SelectPage(5);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(panel->GetCurrentPage(), &b);
    // Page b is current after SelectPage(5), so the text has to arrive there.
    panel->ApplyFilterText(RefWString(u"sword"));
    EXPECT_EQ(b.filter, u"sword");
    // Neither 3 nor 5 matches, so both elements are hidden while the current page pointer keeps
    // its value. Being current therefore does not mean being visible.
    panel->SelectPage(8);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_EQ(panel->GetCurrentPage(), &b) << "the previous page stays current";
    panel->RefreshPages();
    // The counters run from the creation of the pages, so a refresh made during selection would
    // push the sum above 2.
    EXPECT_EQ(a.refreshed + b.refreshed, 2);
}

TEST_F(PagedEntryFixture, aTextDialogClosedWithAnEmptyTextRunsNoScript)
{
    // The panel acts as its own dialog owner; without an owner no dialog would open and the
    // request would stay 0.
    panel->SetDialogOwner(panel);
    panel->OpenTextEntryDialog();
    // The pending request is kept per kind of dialog, with 0 for none, and the result has to come
    // back with the same number.
    const std::uint32_t request = panel->GetDialog(3);
    ASSERT_NE(request, 0u);
    ScriptCallRecorder scripts;
    PropertyCollection empty;
    StringInfo nothing;
    // The answer is present but holds an empty text, which is a different case from a result
    // without the property.
    nothing.SetLiteral(RefWString(), false);
    empty.SetStringInfo(PagedEntryPanel::kAnswerText, nothing);
    panel->OnDialogResult(request, empty);
    // The request is cleared even though no script ran, so a new dialog can be opened.
    EXPECT_EQ(panel->GetDialog(3), 0u);
    EXPECT_EQ(scripts.calls, 0u);
}

TEST_F(PagedEntryFixture, theEntryDialogPerformsItsEntryOnlyWhenAccepted)
{
    // These two properties are needed by this test alone, so they are defined here, with the same
    // guard against defining them twice as in the fixture.
    if (MasterProperty::Get()->FindDefinition(PagedEntryPanel::kEntryValue) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(PagedEntryPanel::kEntryValue, PropertyType::Int));
    if (MasterProperty::Get()->FindDefinition(PagedEntryPanel::kAnswer) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(PagedEntryPanel::kAnswer, PropertyType::Bool));
    AddEntries(1);
    panel->InitializeEntries();
    Entry(0)->SetIntProperty(PagedEntryPanel::kEntryValue, 3);
    panel->OpenEntryDialog(Entry(0), StringInfo());
    EXPECT_EQ(panel->GetDialog(2), 0u) << "no dialog opens without its owner";
    panel->SetDialogOwner(panel);
    ScriptCallRecorder scripts;
    // Refusal comes first and the recorder keeps counting across both rounds, so the expected
    // totals are 0 and then 1.
    for (const bool accepted : {false, true}) {
        // The dialog is opened anew in each round, because the result clears the pending request.
        panel->OpenEntryDialog(Entry(0), StringInfo());
        const std::uint32_t request = panel->GetDialog(2);
        ASSERT_NE(request, 0u);
        PropertyCollection result;
        result.SetBool(PagedEntryPanel::kAnswer, accepted);
        panel->OnDialogResult(request, result);
        EXPECT_EQ(panel->GetDialog(2), 0u);
        EXPECT_EQ(scripts.calls, accepted ? 1u : 0u);
    }
    EXPECT_EQ(scripts.calledId, 0x0E160001u);
}

// The script object's texts come as the player's notice: those of the panel's own object become the
// entries' texts and refresh them; another object's texts, or a notice raised by something other
// than the player, change nothing.
TEST_F(PagedEntryFixture, thePlayersNoticeOfItsScriptObjectsTextsNamesTheEntries)
{
    panel->SetScriptObject(5);
    NoticeTextList texts;
    texts.elements.resize(2);
    texts.elements[0].SetLiteral(u"Swift", false);
    texts.elements[1].SetLiteral(u"Sturdy", false);
    WorldEntity* other = entities.Make(0x0200000000000099ull);
    // The return value tells whether anything heard the notice, not whether the panel used it: the
    // other entity gives false, while object 6 on the player gives true and is then ignored
    // because the panel holds 5.
    EXPECT_FALSE(ECM_Game98::SendNoticeToSource_10000467(AsNoticeEntity(other), 5, &texts)) << "not the player's";
    EXPECT_TRUE(ECM_Game98::SendNoticeToSource_10000467(AsNoticeEntity(player), 6, &texts));
    EXPECT_TRUE(panel->GetEntryTexts().empty()) << "another object's texts";
    EXPECT_TRUE(ECM_Game98::SendNoticeToSource_10000467(AsNoticeEntity(player), 5, &texts));
    ASSERT_EQ(panel->GetEntryTexts().size(), 2u);
    EXPECT_EQ(panel->GetEntryTexts()[1].GetText().GetView(), std::u16string_view(u"Sturdy"));
}

// The local player's arrival brings the shared wide watch: the level and the three state
// properties the page reasons follow.
TEST_F(PagedEntryFixture, theLocalPlayerBringsTheWideWatchOfItsFourProperties)
{
    // Nothing is set up in the test itself: the fixture installed the shared watches and the local
    // player before it made the panel, and that alone must bring these listeners.
    for (PropertyID id : {PagedEntryPanel::kPlayerLevel, PagedEntryPanel::kBusy, PagedEntryPanel::kPlayerState,
                          PagedEntryPanel::kPlayerTarget})
        EXPECT_TRUE(EntityProperties::IsListening(player, panel, id)) << std::hex << id;
}

namespace paged_entry_test {

// The reason table's three texts and the joiner's format, served through fake string tables.
struct ReasonStrings {
    static constexpr std::uint32_t kReasonDid = 0x250000A5, kJoinDid = 0x2500004A;
    ReasonStrings() : previous(GetStringTableServices())
    {
        // Maps the two table ids to the data ids under which the fake tables are filled below.
        services.mapped[PagedEntryPanel::kReasonTable] = kReasonDid;
        services.mapped[display_texts::kJoinTable] = kJoinDid;
        StringTable& reasons = services.Table(kReasonDid);
        reasons.AddEntry(PagedEntryPanel::kNoPagesToken).pieces.Add(RefWString(u"No pages"));
        reasons.AddEntry(PagedEntryPanel::kBusyToken).pieces.Add(RefWString(u"Busy"));
        StringTableEntry& join = services.Table(kJoinDid).AddEntry(0x000083A2);
        // Three pieces surround two variables: an empty start, the separator between them and an
        // empty end. "No pages" and "Busy" thus become "No pages / Busy".
        for (const char16_t* piece : {u"", u" / ", u""})
            join.pieces.Add(RefWString(piece));
        // One hash per variable of the joined text; their order matches the places between the
        // pieces.
        join.variableHashes.Add(0x5425);
        join.variableHashes.Add(0x59BF);
        // Installed last, when both tables are complete, so no lookup can meet a half-filled one.
        SetStringTableServices(&services);
    }
    // Puts the former services back before the fake ones, which are a member, are destroyed.
    ~ReasonStrings() { SetStringTableServices(previous); }
    stringtable_test::FakeServices services;
    StringTableServices* previous;
};

} // namespace paged_entry_test

// The reasons start from nothing: one reason alone still disables its target with that text,
// and several are joined one after the other.
TEST_F(PagedEntryFixture, aSingleReasonDisablesTheEntryTargetAndSeveralAreJoined)
{
    ReasonStrings strings;
    UIElement* target = ui.World().Build(uitest::MakeDesc(0x7530, 9, 0, 0, 20, 20), panel);
    ASSERT_NE(target, nullptr);
    panel->SetEntryReasonTarget(target);
    // No page is added in this test, so the "No pages" reason holds in both cases and the busy
    // flag decides whether a second one joins it.
    const struct {
        bool busy;
        const char16_t* tooltip;
    } cases[] = {{false, u"No pages"}, {true, u"No pages / Busy"}};
    for (const auto& c : cases) {
        // The flag is written on the player and not on the panel, since that is where the panel
        // reads it when the reason is updated.
        ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, PagedEntryPanel::kBusy, c.busy));
        panel->UpdateEntryReason();
        EXPECT_TRUE(IsElementDisabled(target)) << c.busy;
        EXPECT_EQ(target->GetTooltipText().GetText(false), RefWString(c.tooltip)) << c.busy;
    }
}
