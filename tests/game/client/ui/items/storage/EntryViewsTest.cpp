/*
 * Builds entry views from element descriptions, drives them with presses and notices, and reads
 * the results back from their child elements. A fixture installs a fake service object in the
 * process-wide slot, so the views' questions about progress and groups get scripted answers and
 * leave a record. The fake leaves model display and reward building alone, so tests that call
 * these through the same slot run the inherited code. Whatever a test installs in a shared slot
 * has to be put back before the object behind it goes away.
 */
#include "game/client/ui/items/storage/EntryViews.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <map>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/ui/records/rewards/RewardEntries.h"
#include "support/gameui/GameUITestKit.h"

namespace entry_views_test {

// Adds nothing to its base. The fixture holds one for as long as its elements live.
class EntryNoticeSource final : public GlobalNoticeSource {};

// Scripted answers for the views, with a record of what was asked. ShowModel and BuildReward are
// not overridden, so calling them while this object is installed still runs the inherited
// versions.
class FakeEntryServices final : public EntryViewServices {
public:
    // Gives the same pair for whichever entry is asked about and always succeeds, so a test that
    // needs to know which entry was asked must look at the record, not at the numbers.
    bool Progress(DID entry, std::int32_t& done, std::int32_t& total) override
    {
        // The map creates a missing entry at zero, so the first question makes it 1. Reading an
        // entry that was not asked about gives 0 in the same way.
        ++asked[entry];
        done = counts.first;
        total = counts.second;
        return true;
    }
    std::vector<DID> Related(DID) override { return related; }
    // Returns no entries, so no rows result from it. What a test can check is that the question
    // was asked, with which group and how often.
    std::vector<DID> GroupEntries(std::uint32_t group) override
    {
        groupsAsked.push_back(group);
        return {};
    }
    // Stays false even where a test puts a player into the entity world, and the list panel still
    // asks for its group there.
    bool HasLocalPlayer() override { return false; }
    Entity* LocalPlayerSource() override { return nullptr; }
    // Kept in order with repeats, so a group asked for twice would read {5, 5} rather than {5}.
    std::vector<std::uint32_t> groupsAsked;
    std::map<DID, int> asked;
    // Done first, total second. Tests change it between notices to move an entry from 2 of 3 to 3
    // of 3.
    std::pair<std::int32_t, std::int32_t> counts{0, 0};
    std::vector<DID> related;
};

// Sets up property definitions, services, factories and one named entry, in that order, before a
// test builds its first element. The entry has a name and a description but no reward and no
// model, and several tests depend on those gaps.
struct EntryFixture {
    EntryFixture()
    {
        // MasterProperty is one shared instance, so a definition may already be there from an
        // earlier test. Looking it up first lets this constructor run many times in one process.
        // Property 755 is the float from which the progress test reads the bar's fill.
        for (const auto& [id, type] : {std::pair{DataEntryView::kEntryName, PropertyType::StringInfo},
                                       std::pair{DataEntryView::kEntryReward, PropertyType::UInt32},
                                       std::pair{PropertyID{755}, PropertyType::Float},
                                       std::pair{EntryPreviewListPanel::kEntry, PropertyType::UInt32},
                                       std::pair{EntryPreviewListPanel::kEntryName, PropertyType::StringInfo},
                                       std::pair{EntryPreviewListPanel::kEntryDescription, PropertyType::StringInfo},
                                       std::pair{EntryPreviewListPanel::kModel, PropertyType::UInt32},
                                       std::pair{EntryPreviewListPanel::kOtherModel, PropertyType::UInt32}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        // The earlier services are remembered here, because the destructor needs them to restore
        // the slot.
        previous = SetEntryViewServices(&services);
        // The element manager has to know the game classes before Build is called, or the class
        // ids in the descriptions could not become the view types that the tests cast to.
        RegisterGameUIFactories(&ui.World().Manager());
        // An offset from the registry's base for type 50. The neighbour at + 0x52 gets no data
        // object, which makes it the entry without a name.
        entry = DataTypeRegistry::GetBaseDID(50) + 0x51;
        PropertyCollection values;
        StringInfo name;
        name.SetLiteral(RefWString(u"Lantern"), false);
        values.SetStringInfo(DataEntryView::kEntryName, name);
        // The row and the preview panel read the name from different properties, so the same text
        // is stored under both ids.
        values.SetStringInfo(EntryPreviewListPanel::kEntryName, name);
        StringInfo description;
        description.SetLiteral(RefWString(u"Lights the way"), false);
        values.SetStringInfo(EntryPreviewListPanel::kEntryDescription, description);
        entities.PutDataObject(entry, values);
    }
    // The body runs before any member is destroyed. The slot therefore stops pointing at the fake
    // while it still exists, and elements torn down with the ui member find the previous services
    // in place.
    ~EntryFixture() { SetEntryViewServices(previous); }

    // Describes a row with the children the view looks up by id and builds it. The result is null
    // when the build fails or gives another class, so callers assert on it before use.
    DataEntryView* Row(std::uint32_t classId = DataEntryView::kClassId)
    {
        ElementDesc desc = uitest::MakeDesc(0x7F000, classId, 0, 0, 200, 40);
        // Both states have to exist on the element, since a press switches between them.
        uitest::AddStates(desc, {DataEntryView::kCollapsed, DataEntryView::kExpanded});
        desc.AddChild(uitest::MakeDesc(DataEntryView::kName, 16, 0, 0, 100, 12));
        // The reward list lies one level down, next to a sibling in a shared holder, so finding it
        // takes a search of descendants and not just of direct children.
        ElementDesc holder = uitest::MakeDesc(0x7F001, 14, 0, 14, 200, 20);
        holder.AddChild(uitest::MakeDesc(DataEntryView::kRewards, 7, 0, 0, 100, 20));
        holder.AddChild(uitest::MakeDesc(DataEntryView::kRewardSibling, 14, 100, 0, 10, 10));
        desc.AddChild(holder);
        desc.AddChild(uitest::MakeDesc(DataEntryView::kProgress, 17, 0, 30, 100, 8));
        desc.AddChild(uitest::MakeDesc(DataEntryView::kProgressText, 16, 100, 30, 60, 8));
        ElementDesc done = uitest::MakeDesc(DataEntryView::kDone, 14, 180, 30, 8, 8);
        desc.AddChild(done);
        // The list view's class gets one more child, the list for related entries. The plain row
        // is built without it.
        if (classId == DataEntryListView::kClassId)
            desc.AddChild(uitest::MakeDesc(DataEntryListView::kRelatedList, 7, 0, 40, 100, 20));
        UIElement* built = ui.World().Build(desc);
        return built != nullptr ? dynamic_cast<DataEntryView*>(built) : nullptr;
    }

    // Members are destroyed in reverse order: the elements in ui go before the entity world, and
    // the notice source goes last.
    EntryNoticeSource notices;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakeEntryServices services;
    EntryViewServices* previous = nullptr;
    DID entry = InvalidDID;
};

TEST(DataEntryView, aPressOnTheRowTogglesItBetweenCollapsedAndExpanded)
{
    EntryFixture f;
    DataEntryView* row = f.Row();
    ASSERT_NE(row, nullptr);
    row->SetState(DataEntryView::kCollapsed);
    // The row is both the receiver and the source of the message, which is how a press on the row
    // itself arrives.
    uitest::SendUIMessage(*row, 53, row);
    EXPECT_EQ(row->GetState(), DataEntryView::kExpanded);
    // A second press has to lead back to the start, which shows a toggle and not a one-way expand.
    uitest::SendUIMessage(*row, 53, row);
    EXPECT_EQ(row->GetState(), DataEntryView::kCollapsed);
}

TEST(DataEntryView, showsTheEntrysNameAndDropsTheRewardRowForGoodWhenNoneIsShowable)
{
    EntryFixture f;
    DataEntryView* row = f.Row();
    ASSERT_NE(row, nullptr);
    StringInfo before;
    before.SetLiteral(RefWString(u"before"), false);
    auto* name = dynamic_cast<UIElement_Text*>(row->FindDescendant(DataEntryView::kName));
    ASSERT_NE(name, nullptr);
    // A marker text tells a name that was left alone from one that was cleared; with an empty
    // start the two would look the same.
    name->SetTextContent(before);
    // No data object was stored under this id, so the entry has neither name nor reward. The text
    // must survive and the reward list must go.
    row->SetEntry(DataTypeRegistry::GetBaseDID(50) + 0x52);
    EXPECT_TRUE(name->GetText().Equals(RefWString(u"before"), true)) << "an entry without a name leaves the name";
    EXPECT_EQ(row->FindDescendant(DataEntryView::kRewards), nullptr) << "the reward container went";
    // Setting a real entry on the same row afterwards fills in the name, but the reward list
    // removed by the first call stays gone.
    row->SetEntry(f.entry);
    EXPECT_TRUE(name->GetText().Equals(RefWString(u"Lantern"), true));
    EXPECT_TRUE(name->GetTooltipText().IsEmpty()) << "the name went to the tooltip";
    EXPECT_EQ(row->FindDescendant(DataEntryView::kRewards), nullptr) << "and does not come back";
    EXPECT_EQ(row->GetEntry(), f.entry);
}

TEST(DataEntryView, refreshesItsProgressOnlyForItsOwnEntryAndMarksCompletion)
{
    EntryFixture f;
    DataEntryView* row = f.Row();
    ASSERT_NE(row, nullptr);
    UIElement* done = row->FindDescendant(DataEntryView::kDone);
    // Hidden by hand, so that seeing it later can only come from the row's own refresh.
    done->SetVisible(false);
    row->SetEntry(f.entry);
    f.services.counts = {2, 3};
    row->RecvNotice_100004E5(static_cast<std::int32_t>(f.entry + 1));
    // The zero covers SetEntry too: the record starts empty with the fixture, so neither setting
    // the entry nor the notice for entry + 1 asked for its progress.
    EXPECT_EQ(f.services.asked[f.entry], 0) << "another entry's notice";
    row->RecvNotice_100004E5(static_cast<std::int32_t>(f.entry));
    EXPECT_EQ(f.services.asked[f.entry], 1);
    EXPECT_FALSE(done->IsVisible()) << "2 of 3";
    // The bar gets done divided by total, here 2 / 3 or about 0.667, while the text child shows
    // the same pair as "2 / 3".
    float fill = 0.0f;
    EXPECT_TRUE(row->FindDescendant(DataEntryView::kProgress)->GetFloatProperty(755, fill));
    EXPECT_FLOAT_EQ(fill, 2.0f / 3.0f);
    auto* count = dynamic_cast<UIElement_Text*>(row->FindDescendant(DataEntryView::kProgressText));
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->GetText().Equals(RefWString(u"2 / 3"), true));
    f.services.counts = {3, 3};
    // This notice carries no entry id, so the row refreshes without comparing. With 3 of 3 the
    // counts are equal and the completion mark appears.
    row->RecvNotice_100004E4();
    EXPECT_TRUE(done->IsVisible()) << "3 of 3";
}

TEST(EntryPreviewListPanel, previewsAPressedEntryAndHidesTheModelWithoutOne)
{
    EntryFixture f;
    ElementDesc desc = uitest::MakeDesc(0x7F100, EntryPreviewListPanel::kClassId, 0, 0, 300, 200);
    desc.AddChild(uitest::MakeDesc(EntryPreviewListPanel::kName, 16, 0, 0, 100, 12));
    desc.AddChild(uitest::MakeDesc(EntryPreviewListPanel::kDescription, 16, 0, 14, 100, 12));
    desc.AddChild(uitest::MakeDesc(EntryPreviewListPanel::kModelView, 14, 0, 30, 100, 100));
    // Two pressable children with the row's two states. In this panel the collapsed state marks
    // the selected element and the expanded state the others.
    ElementDesc button = uitest::MakeDesc(0x7F101, 9, 200, 0, 40, 12);
    uitest::AddStates(button, {DataEntryView::kCollapsed, DataEntryView::kExpanded});
    ElementDesc other = uitest::MakeDesc(0x7F102, 9, 200, 20, 40, 12);
    uitest::AddStates(other, {DataEntryView::kCollapsed, DataEntryView::kExpanded});
    desc.AddChild(button);
    desc.AddChild(other);
    UIElement* built = f.ui.World().Build(desc);
    auto* panel = built != nullptr ? dynamic_cast<EntryPreviewListPanel*>(built) : nullptr;
    ASSERT_NE(panel, nullptr);
    UIElement* first = panel->FindDescendant(0x7F101);
    UIElement* second = panel->FindDescendant(0x7F102);
    first->SetDataIDProperty(EntryPreviewListPanel::kEntry, DataID(f.entry));
    // Both buttons name the same entry, so the panel must track its selection by element.
    // Comparing entries could not tell the second press from a repeat of the first.
    second->SetDataIDProperty(EntryPreviewListPanel::kEntry, DataID(f.entry));
    uitest::SendUIMessage(*panel, 53, first);
    EXPECT_EQ(panel->GetSelectedElement(), first);
    EXPECT_EQ(first->GetState(), DataEntryView::kCollapsed);
    for (const auto& [child, text] : {std::pair{EntryPreviewListPanel::kName, u"Lantern"},
                                      std::pair{EntryPreviewListPanel::kDescription, u"Lights the way"}}) {
        auto* shown = dynamic_cast<UIElement_Text*>(panel->FindDescendant(child));
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->GetText().Equals(RefWString(text), true)) << std::hex << child;
        EXPECT_TRUE(shown->GetTooltipText().IsEmpty()) << std::hex << child << ": the text went to the tooltip";
    }
    // The stored entry has neither of the two model properties, so there is nothing to preview and
    // the view is hidden.
    EXPECT_FALSE(panel->FindDescendant(EntryPreviewListPanel::kModelView)->IsVisible()) << "no model id";
    // Unlike the row, the panel does not toggle: a repeated press leaves the state as it was.
    uitest::SendUIMessage(*panel, 53, first);
    EXPECT_EQ(first->GetState(), DataEntryView::kCollapsed) << "pressing the selected element keeps it selected";
    uitest::SendUIMessage(*panel, 53, second);
    EXPECT_EQ(first->GetState(), DataEntryView::kExpanded);
    EXPECT_EQ(second->GetState(), DataEntryView::kCollapsed);
    // This element has no entry property. Pressing it must not clear or move the selection, which
    // stays on the second button.
    UIElement* plain = f.ui.Plain(0x7F103, 0, 0, 5, 5, panel);
    uitest::SendUIMessage(*panel, 53, plain);
    EXPECT_EQ(panel->GetSelectedElement(), second) << "an element without an entry changes nothing";
}

// The preview lists its group's entries when the local player is there, not before, and once.
TEST(EntryPreviewListPanel, listsItsGroupsEntriesOnceThePlayerIsThere)
{
    EntryFixture f;
    if (MasterProperty::Get()->FindDefinition(EntryPreviewPanel::kGroup) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(EntryPreviewPanel::kGroup, PropertyType::Enum));
    // Cleared before the build, so the empty record below describes a panel that came up without a
    // player.
    f.entities.SetLocalPlayer(nullptr);
    ElementDesc desc = uitest::MakeDesc(0x7F110, EntryPreviewListPanel::kClassId, 0, 0, 300, 200);
    // The group is set on the panel's own description, and the same 5 must reach the services.
    desc.properties.SetEnum(EntryPreviewPanel::kGroup, 5);
    desc.AddChild(uitest::MakeDesc(EntryPreviewPanel::kList, 7, 0, 0, 100, 100));
    UIElement* built = f.ui.World().Build(desc);
    auto* panel = built != nullptr ? dynamic_cast<EntryPreviewListPanel*>(built) : nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(f.services.groupsAsked.empty()) << "no player yet";
    // The player has to be in the world before the login notice goes out, because the panel looks
    // for it in response.
    f.entities.SetLocalPlayer(f.entities.Make(0x02000000000071A1ull));
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(f.services.groupsAsked, std::vector<std::uint32_t>{5});
    // The player is still there, so another pass over the children would ask again if the panel
    // did not remember that it had listed the group.
    panel->UpdateChildren();
    EXPECT_EQ(f.services.groupsAsked, std::vector<std::uint32_t>{5}) << "listed once";
}

} // namespace entry_views_test

TEST(EntryViewServices, aModelPreviewViewTakesTheEntrysModelKindAsItsCameraRole)
{
    entry_views_test::EntryFixture f;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(ModelPreviewElement::kCameraRole, PropertyType::Enum));
    UIElement* built = f.ui.World().Build(uitest::MakeDesc(0x7F200, ModelPreviewElement::kClassId, 0, 0, 100, 100));
    auto* preview = built != nullptr ? dynamic_cast<ModelPreviewElement*>(built) : nullptr;
    ASSERT_NE(preview, nullptr);
    // No model (and no scene for one): the view only takes the role.
    GetEntryViewServices().ShowModel(preview, InvalidDID, 0x10000123);
    std::uint32_t role = 0;
    EXPECT_TRUE(preview->GetEnumProperty(ModelPreviewElement::kCameraRole, role));
    EXPECT_EQ(role, 0x10000123u);
    // A second call with another role shows that the role follows each call and is not kept from
    // the first.
    GetEntryViewServices().ShowModel(preview, 0x70000042, 0x1000001E);
    EXPECT_TRUE(preview->GetEnumProperty(ModelPreviewElement::kCameraRole, role));
    EXPECT_EQ(role, 0x1000001Eu);
    // A view of another class is left alone.
    UIElement* plain = f.ui.World().Build(uitest::MakeDesc(0x7F201, 14, 0, 0, 100, 100));
    // Nothing is asserted about this element. The test passes if the call returns, given a view
    // that is no preview.
    GetEntryViewServices().ShowModel(plain, 0x70000042, 0x1000001E);
    preview->DestroyLater();
    plain->DestroyLater();
}

// The layouts name the entry views' model view as a model preview panel: its framed preview takes
// the entry's model kind, and the panel turns back to face the viewer.
TEST(EntryViewServices, aModelPreviewPanelShowsTheEntryInItsFramedPreviewTurnedToTheFront)
{
    entry_views_test::EntryFixture f;
    for (const auto& [id, type] : {std::pair{ModelPreviewElement::kCameraRole, PropertyType::Enum},
                                   std::pair{ModelPreviewPanel::kPreviewId, PropertyType::Enum}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    ElementDesc panelDesc = uitest::MakeDesc(0x7F210, ModelPreviewPanel::kClassId, 0, 0, 120, 120);
    // The panel finds its preview by this id, so it must match the id of the child added next.
    panelDesc.properties.SetEnum(ModelPreviewPanel::kPreviewId, 0x7F211);
    panelDesc.AddChild(uitest::MakeDesc(0x7F211, ModelPreviewElement::kClassId, 0, 0, 100, 100));
    UIElement* built = f.ui.World().Build(panelDesc);
    auto* panel = built != nullptr ? dynamic_cast<ModelPreviewPanel*>(built) : nullptr;
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetPreview(), nullptr) << "the panel found the preview its layout names";
    // Resolves a view to the element that draws the model. For a panel that is the framed preview;
    // a view of another class and a null view both give null.
    EXPECT_EQ(ModelElementOfView(panel), panel->GetPreview());
    // A heading other than zero, so the 0 read later must come from ShowModel turning the panel
    // back.
    panel->SetHeading(45.0f);
    GetEntryViewServices().ShowModel(panel, 0x70000042, 0x10000123);
    std::uint32_t role = 0;
    EXPECT_TRUE(panel->GetPreview()->GetEnumProperty(ModelPreviewElement::kCameraRole, role));
    EXPECT_EQ(role, 0x10000123u);
    EXPECT_EQ(panel->GetHeading(), 0.0f);
    UIElement* plain = f.ui.World().Build(uitest::MakeDesc(0x7F212, 14, 0, 0, 10, 10));
    EXPECT_EQ(ModelElementOfView(plain), nullptr);
    EXPECT_EQ(ModelElementOfView(nullptr), nullptr);
    panel->DestroyLater();
    plain->DestroyLater();
}

namespace entry_views_test {

// Answers no list and records which the reward builder read.
class RewardListReads final : public RewardEntryServices {
public:
    // Notes the record and reports zero items without touching the output value, so every list
    // appears empty to the builder.
    std::uint32_t ReadList(DID record, PropertyID, PropertyValue&) override
    {
        records.push_back(record);
        return 0;
    }
    UIElement* CreateEntry(std::uint32_t, std::uint32_t) override { return nullptr; }
    bool HasLocalPlayer() override { return false; }
    DID GrantRecord(std::uint32_t) override { return InvalidDID; }
    bool IconText(DID, StringInfo&) override { return false; }
    bool NamedIcon(DID, StringInfo&, std::uint32_t&) override { return false; }
    bool DataUInt(DID, PropertyID, std::uint32_t&) override { return false; }
    bool DataText(DID, PropertyID, StringInfo&) override { return false; }
    std::vector<DID> records;
};

} // namespace entry_views_test

// An entry's reward is built by the reward lists of its data: the builder reads the reward's
// lists, and a reward that lists nothing (or an invalid one) is not showable.
TEST(EntryViewServices, aRewardIsBuiltFromItsDataListsAndNothingListedIsNotShowable)
{
    entry_views_test::RewardListReads reads;
    RewardEntryServices* previous = RewardEntries::SetServices(&reads);
    std::vector<UIElement*> built;
    EXPECT_FALSE(GetEntryViewServices().BuildReward(InvalidDID, built));
    EXPECT_TRUE(reads.records.empty()) << "an invalid reward reads nothing";
    EXPECT_FALSE(GetEntryViewServices().BuildReward(0x70000077, built));
    EXPECT_FALSE(reads.records.empty()) << "the reward's lists were read";
    // all_of is true for an empty range, so this check means something only together with the one
    // before it that records exist.
    EXPECT_TRUE(std::all_of(reads.records.begin(), reads.records.end(), [](DID r) { return r == 0x70000077; }));
    EXPECT_TRUE(built.empty());
    // The fake is a local, so the slot must be restored before it goes out of scope. The checks
    // above do not return early, so this line is reached even when one of them fails.
    RewardEntries::SetServices(previous);
}
