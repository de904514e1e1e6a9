/*
 * Tests several item panels by building them from hand-made descriptions and driving them with
 * notices, player properties and scripted answers. LinkedEntities covers a list with a
 * confirmation dialog, SmallPanels four small elements, and EntityAction a panel bound to a target
 * entity. Results are read from the elements' own state or from the script calls that
 * ScriptAnswersById records. Properties are defined before the descriptions and entities that use
 * them, and the dialogs and the sub-view pointer, which outlive a fixture, are reset around each
 * test that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "EntityUITestWorld.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/entity/frames/EntitySubViewBinding.h"
#include "game/client/ui/items/panels/EntityActionPanel.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"
#include "game/client/ui/items/panels/LinkedEntityList.h"
#include "game/client/ui/items/panels/RecordCountSlotPanel.h"
#include "game/client/ui/blocks/panels/PanelNumberLabels.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/items/panels/ScaledPanel.h"
#include "game/client/ui/items/panels/ScriptProgressPanelElement.h"
#include "game/client/ui/items/watch/GameElement_GlobalEventWatch.h"
#include "game/client/ui/blocks/services/element/GameUIPropertyIds.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace item_lists_test {

using namespace entityuitest;

constexpr InstanceID kPlayerId = 0x02000000000000C1ull;
// Id of the struct that wraps one template entry; it is defined in SetUp for these tests.
constexpr PropertyID kTemplateEntry = 0x7A61;
constexpr DID kEntryLayout = 0x21009201;
constexpr UIElementID kEntry = 0x9201;
// A template names its layout's element.
constexpr std::uint32_t kEntryTemplate = kEntry;

// Supplies what a LinkedEntityList needs to fill itself: property definitions, a layout to make
// entries from, and a record of the scripts it calls.
class LinkedEntities : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        // Dialogs are reached through global functions, so one left open elsewhere would be what
        // GetOpenUIDialog returns in Answer.
        ResetUIDialogs();
        for (PropertyID id : {LinkedEntityList::kFirstLinked, LinkedEntityList::kSecondLinked})
            DefineProperty(id, PropertyType::Int64);
        DefineProperty(LinkedEntityList::kFurtherLinked, PropertyType::Array);
        DefineProperty(LinkedEntityList::kOwnEntry, PropertyType::InstanceID);
        DefineProperty(LinkedEntityList::kFirstOwner, PropertyType::InstanceID);
        DefineProperty(LinkedEntityList::kItemTemplate, PropertyType::Enum);
        DefineProperty(listprop::kTemplates, PropertyType::Array);
        DefineProperty(listprop::kTemplateLayout, PropertyType::UInt32);
        DefineProperty(listprop::kTemplateId, PropertyType::Enum);
        DefineProperty(kTemplateEntry, PropertyType::Struct);
        DefineProperty(textprop::kText, PropertyType::StringInfo);
        DefineProperty(dialogprop::kKind, PropertyType::Enum);
        DefineProperty(dialogprop::kPromptText7, PropertyType::StringInfo);
        DefineProperty(dialogprop::kPromptAnswer, PropertyType::StringInfo);
        DefineProperty(buttonprop::kDisabled, PropertyType::Bool);
        DefineProperty(buttonprop::kChecked, PropertyType::Bool);
        // The element each list entry is made from. Its text child carries the id that Name looks
        // up to write an entry's name.
        ElementDesc entry = uitest::MakeDesc(kEntry, 14, 0, 0, 100, 10);
        entry.AddChild(uitest::MakeDesc(LinkedEntityList::kNameChild, 16, 0, 0, 50, 10));
        layouts.Add(kEntryLayout)->AddElement(entry);
    }
    void TearDown() override
    {
        // Closes what a test left open while the UI world still exists.
        ResetUIDialogs();
        EntityUIWorld::TearDown();
    }
    // Builds the panel with its list, four buttons and empty text under the root. The children
    // carry the ids the panel declares, which is how the tests find them again.
    LinkedEntityList* Make()
    {
        ElementDesc desc = Desc(0xD00, LinkedEntityList::kClassId, 200, 200);
        // The panel gives only a template id. The list's template array below pairs that id with
        // kEntryLayout, and the layout table holds the element to create, so all three must agree
        // or no entry can be made.
        DescEnum(desc, LinkedEntityList::kItemTemplate, kEntryTemplate);
        ElementDesc list = Desc(LinkedEntityList::kEntryList, 7, 200, 100);
        PropertyValue templates(listprop::kTemplates);
        PropertyValue entry(kTemplateEntry);
        PropertyValue layoutValue(listprop::kTemplateLayout), keyValue(listprop::kTemplateId);
        layoutValue.SetUInt(kEntryLayout);
        keyValue.SetEnum(kEntryTemplate);
        // The struct gets both members before it is appended, so the array entry is complete.
        entry.MakePayloadUnique()->SetMember(listprop::kTemplateLayout, layoutValue);
        entry.MakePayloadUnique()->SetMember(listprop::kTemplateId, keyValue);
        templates.Append(entry);
        list.properties.Set(templates);
        desc.AddChild(list);
        for (UIElementID id : {LinkedEntityList::kConfirmButton, LinkedEntityList::kFirstRosterButton,
                               LinkedEntityList::kSecondRosterButton, LinkedEntityList::kActionButton})
        {
            ElementDesc button = Desc(id, 9, 20, 10);
            // Both states are declared on each button, so that State can tell a usable button from
            // an unusable one.
            uitest::AddStates(button, {LinkedEntityList::kUsable, LinkedEntityList::kUnusable});
            desc.AddChild(button);
        }
        desc.AddChild(Desc(LinkedEntityList::kEmptyText, 16, 100, 10));
        return Build<LinkedEntityList>(desc, ui->World().Root());
    }
    // Hands the click message straight to the panel. The button's own state is not consulted, so a
    // click arrives even when the button shows as unusable.
    static void Click(LinkedEntityList* panel, UIElementID id)
    {
        UIMessage message{};
        message.type = LinkedEntityList::kClickMessage;
        message.targetId = id;
        message.target = panel->FindDescendant(id);
        panel->HandleMessage(message);
    }
    // The entry's name as the scripts would have written it.
    static void Name(UIElement* entry, const char16_t* name)
    {
        entry->FindDescendant(LinkedEntityList::kNameChild)->SetStringInfoProperty(textprop::kText, EntityText(name));
    }
    // Plays the user's reply to the open dialog: the answer text is stored, the dialog closed, and
    // the notice of its closing sent with the same request number. A null text leaves the answer
    // unset.
    static void Answer(const char16_t* text)
    {
        UIDialog* dialog = GetOpenUIDialog();
        ASSERT_NE(dialog, nullptr);
        // Read before CloseUIDialog, after which the dialog is no longer touched; the notice still
        // needs the number.
        const std::uint32_t request = dialog->GetRequest();
        if (text != nullptr) dialog->Properties().SetStringInfo(dialogprop::kPromptAnswer, EntityText(text));
        CloseUIDialog(request);
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    }
    // The id must belong to a child that Make added, as the result of the lookup is used directly.
    static std::uint32_t State(LinkedEntityList* panel, UIElementID id) { return panel->FindDescendant(id)->GetState(); }
    // Counts over the whole test so far and is not reset by reading, so a later expectation
    // includes earlier calls.
    std::size_t Calls(std::uint32_t id) const
    {
        return static_cast<std::size_t>(std::count(scripts.called.begin(), scripts.called.end(), id));
    }

    uitest::LayoutTable layouts;
    gameuitest::ScriptAnswersById scripts;
};

// The panel exists before the player enters, so what is checked is its state after the login and
// arrival notices.
TEST_F(LinkedEntities, withNoLinkedIdsTheEmptyTextShowsAndTheActionButtonsAreUnusable)
{
    LinkedEntityList* panel = Make();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetEntryList(), nullptr);
    PlayerEnters(kPlayerId);
    EXPECT_EQ(panel->GetEntryList()->GetItemCount(), 0);
    EXPECT_TRUE(panel->FindDescendant(LinkedEntityList::kEmptyText)->IsVisible());
    for (UIElementID id : {LinkedEntityList::kConfirmButton, LinkedEntityList::kFirstRosterButton,
                           LinkedEntityList::kSecondRosterButton})
        EXPECT_EQ(State(panel, id), LinkedEntityList::kUnusable) << std::hex << id;
    EXPECT_EQ(panel->GetEntryId(nullptr), 0u);
    EXPECT_FALSE(panel->OpenConfirmDialog()) << "nothing selected";
    // With nothing selected the click still has to reach a script, the one that shows a message.
    Click(panel, LinkedEntityList::kActionButton);
    EXPECT_EQ(Calls(0x010C0001), 1u) << "no entry: the no-action message";
}

// The ids come from two single properties and one array, all set after the panel was built, so the
// list has to follow the property changes.
TEST_F(LinkedEntities, eachLinkedIdListsOneEntryAndTheConfirmButtonFollowsWhoMayRelease)
{
    LinkedEntityList* panel = Make();
    ASSERT_NE(panel, nullptr);
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_TRUE(SetInt64(player, LinkedEntityList::kFirstLinked, 5));
    ASSERT_TRUE(SetInt64(player, LinkedEntityList::kSecondLinked, 6));
    PropertyValue further(LinkedEntityList::kFurtherLinked);
    // The ids 5, 6, 7, 8 and 7 again make four entries, since the second 7 is dropped.
    for (std::int64_t id : {7, 8, 7}) {
        PropertyValue element(LinkedEntityList::kFirstLinked);
        element.SetInt64(id);
        further.Append(element);
    }
    ASSERT_TRUE(EntityProperties::Set(player, further));
    UIElement_ListBox* list = panel->GetEntryList();
    ASSERT_EQ(list->GetItemCount(), 4) << "two object properties and two further ids, the repeated one once";
    EXPECT_FALSE(panel->FindDescendant(LinkedEntityList::kEmptyText)->IsVisible());
    // The test has selected nothing yet, so the panel is expected to pick the first entry by
    // itself.
    ASSERT_EQ(list->GetCurrentItem(), list->GetItem(0));
    EXPECT_EQ(panel->GetEntryId(list->GetItem(0)), 5u);
    EXPECT_EQ(panel->GetEntryId(list->GetItem(1)), 6u);

    // The rows share one player and build on each other, so their order matters. Once kFirstOwner
    // is set it stays set, yet entry 1 is still unusable until kOwnEntry is set as well. Entry 2
    // comes last, with both properties set, and still may not be released.
    struct Case {
        std::int32_t index;
        bool grant;
        std::uint32_t confirm;
    } cases[] = {{0, false, LinkedEntityList::kUnusable}, {0, true, LinkedEntityList::kUsable},
                 {1, false, LinkedEntityList::kUnusable}, {1, true, LinkedEntityList::kUsable},
                 {2, false, LinkedEntityList::kUnusable}};
    for (const Case& c : cases) {
        if (c.grant && c.index == 0) gameuitest::GameUIEntityWorld::SetInstance(player, LinkedEntityList::kFirstOwner, kPlayerId);
        if (c.grant && c.index == 1) gameuitest::GameUIEntityWorld::SetInstance(player, LinkedEntityList::kOwnEntry, kPlayerId);
        list->SetCurrentItem(list->GetItem(c.index), false);
        // Called directly, so the check does not depend on whether selecting an entry refreshes
        // the buttons.
        panel->UpdateButtons();
        EXPECT_EQ(State(panel, LinkedEntityList::kConfirmButton), c.confirm) << c.index << " " << c.grant;
        // The two roster buttons need only a selected entry, whoever may release it.
        EXPECT_EQ(State(panel, LinkedEntityList::kFirstRosterButton), LinkedEntityList::kUsable);
        EXPECT_EQ(State(panel, LinkedEntityList::kSecondRosterButton), LinkedEntityList::kUsable);
    }
}

// Runs the confirmation twice on one entry, first with a wrong name and then with the right one in
// another case. No owner property is set here, and the dialog is still expected to open.
TEST_F(LinkedEntities, theConfirmationOpensOnceAndOnlyTheEntrysOwnNameReleasesIt)
{
    LinkedEntityList* panel = Make();
    ASSERT_NE(panel, nullptr);
    WorldEntity* player = PlayerEnters(kPlayerId);
    ASSERT_TRUE(SetInt64(player, LinkedEntityList::kFirstLinked, 5));
    UIElement* entry = panel->GetEntryList()->GetItem(0);
    ASSERT_NE(entry, nullptr);
    // The answer is compared with the text of the entry's name child, so that text must be there
    // before a dialog is answered.
    Name(entry, u"Rover");

    Click(panel, LinkedEntityList::kConfirmButton);
    const std::uint32_t request = panel->GetPendingDialog();
    ASSERT_NE(request, 0u);
    // A refused second call must also leave the first request pending, or its answer would no
    // longer be matched.
    EXPECT_FALSE(panel->OpenConfirmDialog()) << "one confirmation at a time";
    EXPECT_EQ(panel->GetPendingDialog(), request);
    EXPECT_EQ(State(panel, LinkedEntityList::kConfirmButton), LinkedEntityList::kUnusable);
    // A wrong name ends this confirmation: the pending request is cleared, a message is shown and
    // the button becomes usable for another try.
    Answer(u"Rivet");
    EXPECT_EQ(panel->GetPendingDialog(), 0u);
    EXPECT_EQ(Calls(0x010C0001), 1u) << "the mismatch message";
    EXPECT_EQ(Calls(0x07A60038), 0u) << "nothing released";
    EXPECT_EQ(State(panel, LinkedEntityList::kConfirmButton), LinkedEntityList::kUsable);

    ASSERT_TRUE(panel->OpenConfirmDialog());
    // Matches "Rover" apart from case. The release script is counted once in total because the
    // first answer called it zero times.
    Answer(u"rOVER");
    EXPECT_EQ(Calls(0x07A60038), 1u) << "the name matches whatever its case";
    // Unlike after the mismatch, the button stays unusable once the release has been asked for.
    EXPECT_EQ(State(panel, LinkedEntityList::kConfirmButton), LinkedEntityList::kUnusable);
}

// IsLinked is asked without any panel; it works from the player's record array alone. A missing
// array and a null player both count as not linked.
TEST_F(LinkedEntities, anEntityIsLinkedOnlyByARecordThatNamesBothTheIdAndItsOwner)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    DefineProperty(LinkedEntityList::kLinkRecords, PropertyType::Array);
    DefineProperty(LinkedEntityList::kLinkRecordId, PropertyType::Int64);
    DefineProperty(LinkedEntityList::kLinkRecordOwner, PropertyType::InstanceID);
    DefineProperty(0x7A62, PropertyType::Struct);
    EXPECT_FALSE(LinkedEntityList::IsLinked(player, 9)) << "no records";
    EXPECT_FALSE(LinkedEntityList::IsLinked(nullptr, 9));
    PropertyValue records(LinkedEntityList::kLinkRecords);
    // Appends one struct holding an id and its owner to records. The player sees nothing of it
    // until the whole array is set below.
    auto record = [&](std::int64_t id, InstanceID owner) {
        PropertyValue bag(0x7A62), linked(LinkedEntityList::kLinkRecordId), by(LinkedEntityList::kLinkRecordOwner);
        linked.SetInt64(id);
        by.SetInstanceID(owner);
        bag.MakePayloadUnique()->SetMember(LinkedEntityList::kLinkRecordId, linked);
        bag.MakePayloadUnique()->SetMember(LinkedEntityList::kLinkRecordOwner, by);
        records.Append(bag);
    };
    // Record 9 has the right id but an owner one above the player, record 10 fits in both, and 11
    // has no record, so only 10 is linked.
    record(9, kPlayerId + 1);
    record(10, kPlayerId);
    ASSERT_TRUE(EntityProperties::Set(player, records));
    EXPECT_FALSE(LinkedEntityList::IsLinked(player, 9)) << "another owner";
    EXPECT_TRUE(LinkedEntityList::IsLinked(player, 10));
    EXPECT_FALSE(LinkedEntityList::IsLinked(player, 11));
}

// Shared by panels that need little setup; each test defines the properties its own panel reads.
class SmallPanels : public EntityUIWorld {
protected:
    gameuitest::ScriptAnswersById scripts;
};

TEST_F(SmallPanels, theCountSlotPanelShowsItsRecordsCountAndHearsTheNoticesOfARecordWithoutBag)
{
    DefineProperty(RecordCountSlotPanel::kRecord, PropertyType::UInt32);
    DefineProperty(RecordCountSlotPanel::kCountChild, PropertyType::Enum);
    DefineProperty(RecordCountSlotPanel::kGated, PropertyType::Bool);
    // Given before the panel is built, because the first count is checked without any notice
    // having been sent.
    scripts.Answer(0x092E0007, 4);
    ElementDesc desc = Desc(0xD10, RecordCountSlotPanel::kClassId, 100, 20);
    PropertyValue record(RecordCountSlotPanel::kRecord);
    record.SetUInt(0x70000321);
    desc.properties.Set(record);
    // The panel finds its count text through this property, so the value must equal the id of the
    // child added below.
    DescEnum(desc, RecordCountSlotPanel::kCountChild, 0xD11);
    DescBool(desc, RecordCountSlotPanel::kGated, true);
    desc.AddChild(Desc(0xD11, 16, 40, 10));
    auto* panel = Build<RecordCountSlotPanel>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetRecord(), 0x70000321u);
    EXPECT_TRUE(panel->HearsBaglessNotices()) << "the record has no bag";
    // The count is the number entry of the slot strings with the count as its variable.
    const auto countShown = [&]() -> std::uint64_t {
        const StringInfo& text = panel->GetCountText()->GetLastInsertedText();
        EXPECT_EQ(text.GetToken(), PanelNumberLabels::kNumberToken);
        const auto* number = dynamic_cast<const UIntVariable*>(text.FindVariable(PanelNumberLabels::kNumberVariable));
        // A missing variable gives the largest 64-bit value, which cannot be mistaken for the
        // expected 4 or 7.
        return number != nullptr ? number->value : ~std::uint64_t{0};
    };
    EXPECT_EQ(countShown(), 4u);
    EXPECT_FALSE(panel->IsVisible()) << "gated and the scripts' gate is shut";
    // Changing the answer alone does not tell the panel anything; the notice that follows makes it
    // ask again, and the count goes from 4 to 7.
    scripts.Answer(0x092E0007, 7);
    ECM_Game04::SendNotice_10000184(0, nullptr, 0, nullptr);
    EXPECT_EQ(countShown(), 7u);
}

// The panel starts at 100 by 40. A scale sent for element 0xD22 must leave it alone, while 1.5 for
// 0xD21 gives 150 by 60.
TEST_F(SmallPanels, theScaledPanelTakesOnlyItsNamedElementsScaleAndKeepsItThroughRelayouts)
{
    DefineProperty(ScaledPanel::kScaledElement, PropertyType::Enum);
    DefineProperty(gameuiprop::kScale, PropertyType::Float);
    DefineProperty(gameuiprop::kDesignWidth, PropertyType::Int);
    DefineProperty(gameuiprop::kDesignHeight, PropertyType::Int);
    ElementDesc desc = Desc(0xD20, ScaledPanel::kClassId, 100, 40);
    DescEnum(desc, ScaledPanel::kScaledElement, 0xD21);
    auto* panel = Build<ScaledPanel>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    ECM_Game15::SendNotice_10000248(0xD22, 2.0f);
    EXPECT_FALSE(panel->HasScale()) << "another element's scale";
    EXPECT_EQ(panel->GetWidth(), 100);
    ECM_Game15::SendNotice_10000248(0xD21, 1.5f);
    ASSERT_TRUE(panel->HasScale());
    EXPECT_EQ(panel->GetWidth(), 150);
    EXPECT_EQ(panel->GetHeight(), 60);
    // Separates the layout size from the current one: scaling the current width of 10 would give
    // 15, scaling the layout width of 100 gives 150.
    panel->SetSize(10, 10);
    panel->UpdateLayout();
    EXPECT_EQ(panel->GetWidth(), 150) << "the relayout applies the kept scale to the layout size";
    float scale = 0.0f;
    EXPECT_TRUE(panel->GetFloatProperty(gameuiprop::kScale, scale));
    EXPECT_FLOAT_EQ(scale, 1.5f);
}

// The bar's fill is read through property 0x2F3. The panel is built before the player enters, so
// it has to start listening on arrival and stop when the player leaves.
TEST_F(SmallPanels, theProgressPanelFillsItsBarFromTheScriptsAndLetsThePlayerGo)
{
    DefineProperty(0x2F3, PropertyType::Float);
    ElementDesc desc = Desc(0xD30, ScriptProgressPanelElement::kClassId, 100, 40);
    desc.AddChild(Desc(ScriptProgressPanelElement::kTextChild, 16, 100, 10));
    desc.AddChild(Desc(ScriptProgressPanelElement::kBarChild, 17, 100, 4));
    desc.AddChild(Desc(ScriptProgressPanelElement::kLabelChild, 14, 10, 10));
    auto* panel = Build<ScriptProgressPanelElement>(desc, ui->World().Root());
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->Bar(), nullptr);
    EXPECT_NE(panel->Label(), nullptr);
    EXPECT_FALSE(panel->IsHearingPlayer());
    WorldEntity* player = PlayerEnters(kPlayerId);
    EXPECT_TRUE(panel->IsHearingPlayer());
    // Starts at a value the bar should not hold, so a read that writes nothing cannot pass as 0.
    float fill = -1.0f;
    EXPECT_TRUE(panel->Bar()->GetFloatProperty(0x2F3, fill));
    EXPECT_FLOAT_EQ(fill, 0.0f) << "no maximum: an empty bar";
    PlayerLeaves(player);
    EXPECT_FALSE(panel->IsHearingPlayer());
}

// The second message has no text and another kind. It must still be counted, and the last kind
// must become 4.
TEST_F(SmallPanels, theGlobalEventWatchHearsEveryClientMessage)
{
    auto* watch = Build<GameElement_GlobalEventWatch>(Desc(0xD40, GameElement_GlobalEventWatch::kClassId, 50, 50),
                                                      ui->World().Root());
    ASSERT_NE(watch, nullptr);
    StringInfo text = EntityText(u"The gate opens");
    ECM_Text::SendNotice_00000005(3, 0, &text);
    ECM_Text::SendNotice_00000005(4, 1, nullptr);
    EXPECT_EQ(watch->GetEventCount(), 2u);
    EXPECT_EQ(watch->GetLastKind(), 4u);
}

} // namespace item_lists_test

namespace item_lists_test {

// No entity with exactly this id is made in these tests. Binding it shows how the panel treats a
// target outside the world; live targets use ids offset from it.
constexpr InstanceID kTargetId = 0x03000000000000C2ull;

// Stands in for the function that points a sub-view at an entity, noting the view, the kind and
// the entity id of each call.
struct PointRecorder {
    static void Point(UIElement* view, const ScriptEntityPoint& point, std::uint32_t kind)
    {
        points.push_back({view->GetElementID(), kind, point.id});
    }
    struct Seen {
        UIElementID view;
        std::uint32_t kind;
        InstanceID id;
    };
    // Static because Point is installed as a plain function pointer and has no object to write to.
    // The list therefore outlives a test and has to be cleared in SetUp.
    static inline std::vector<Seen> points;
};

// Installs the recorder as the sub-view pointer and builds panels whose children are named through
// properties.
class EntityAction : public EntityUIWorld {
protected:
    void SetUp() override
    {
        EntityUIWorld::SetUp();
        DefineProperty(EntityActionPanel::kShown, PropertyType::Bool);
        for (PropertyID id : {EntityActionPanel::kNameChild, EntityActionPanel::kFirstView, EntityActionPanel::kSecondView,
                              EntityActionPanel::kBlockedTextChild})
            DefineProperty(id, PropertyType::Enum);
        DefineProperty(0x100011C3, PropertyType::InstanceID);
        PointRecorder::points.clear();
        SetEntitySubViewPointer(&PointRecorder::Point);
    }
    void TearDown() override
    {
        // The pointer is global, so it is taken back before the fixture's world is torn down.
        SetEntitySubViewPointer(nullptr);
        EntityUIWorld::TearDown();
    }
    // The name text knows the given visual states.
    EntityActionPanel* Make(std::initializer_list<std::uint32_t> nameStates = {})
    {
        // The name text, both views and the blocked text are named by enum properties that hold
        // their element ids. The blocked box and the marker carry ids fixed by the panel class,
        // and the blocked text sits inside the box.
        ElementDesc desc = Desc(0xE00, EntityActionPanel::kClassId, 200, 100);
        DescEnum(desc, EntityActionPanel::kNameChild, 0xE01);
        DescEnum(desc, EntityActionPanel::kFirstView, 0xE02);
        DescEnum(desc, EntityActionPanel::kSecondView, 0xE03);
        DescEnum(desc, EntityActionPanel::kBlockedTextChild, 0xE04);
        ElementDesc name = Desc(0xE01, 16, 100, 10);
        if (nameStates.size() != 0) uitest::AddStates(name, nameStates);
        desc.AddChild(name);
        desc.AddChild(Desc(0xE02, 14, 50, 50));
        desc.AddChild(Desc(0xE03, 14, 50, 50));
        ElementDesc blocked = Desc(EntityActionPanel::kBlockedBox, 14, 100, 20);
        blocked.AddChild(Desc(0xE04, 16, 100, 10));
        desc.AddChild(blocked);
        desc.AddChild(Desc(EntityActionPanel::kOkMarker, 14, 10, 10));
        return Build<EntityActionPanel>(desc, ui->World().Root());
    }
    // Reads back the entity id a view was given; a view without the property yields 0.
    static InstanceID ViewEntity(UIElement* view)
    {
        std::uint64_t id = 0;
        view->GetInstanceIDProperty(0x100011C3, id);
        return id;
    }
};

TEST_F(EntityAction, flagsWithoutTheLowFourBitsPutTheTextInTheBlockedBoxAndHideBothViews)
{
    EntityActionPanel* panel = Make();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetBlockedText(), nullptr);
    // A target is ok only if all of the low four bits are set: 0x7 lacks bit 3, and so does
    // 0x20047, whose low digit is 7. Being ok does not yet point the views: 0x2004F does, but
    // 0x2000F, which lacks 0x40, and plain 0xF do not.
    struct Case {
        std::uint32_t flags;
        bool ok;
        std::size_t points;
    } cases[] = {{0x7, false, 0}, {0xF, true, 0}, {0x2004F, true, 2}, {0x2000F, true, 0}, {0x20047, false, 0}};
    for (const Case& c : cases) {
        // The expected number of points is per Bind, so earlier calls must not be counted.
        PointRecorder::points.clear();
        panel->Bind(kTargetId, EntityText(u"Walker"), c.flags);
        EXPECT_EQ(panel->GetBoundId(), kTargetId);
        EXPECT_EQ(panel->GetBlockedBox()->IsVisible(), !c.ok) << std::hex << c.flags;
        // The name appears in exactly one of the two texts and the other must be emptied, which
        // matters because the same panel is bound again for each row.
        EXPECT_EQ(Shown(panel->GetBlockedText()), c.ok ? u"" : u"Walker") << std::hex << c.flags;
        EXPECT_EQ(Shown(panel->GetNameText()), c.ok ? u"Walker" : u"") << std::hex << c.flags;
        for (UIElement* view : {panel->GetFirstView(), panel->GetSecondView()}) {
            EXPECT_EQ(view->IsVisible(), c.ok) << std::hex << c.flags;
            EXPECT_EQ(ViewEntity(view), c.ok ? kTargetId : kInvalidEntityInstanceID) << std::hex << c.flags;
        }
        // Stops the test on a wrong count, so the indexing below stays within the list.
        ASSERT_EQ(PointRecorder::points.size(), c.points) << std::hex << c.flags;
        if (c.points == 2) {
            EXPECT_EQ(PointRecorder::points[0].kind, 1u);
            EXPECT_EQ(PointRecorder::points[1].kind, 2u);
            EXPECT_EQ(PointRecorder::points[1].id, kTargetId);
        }
    }
    // The invalid id unbinds and hides the panel even with flags that would otherwise be ok.
    panel->Bind(kInvalidEntityInstanceID, StringInfo(), 0xF);
    EXPECT_EQ(panel->GetBoundId(), kInvalidEntityInstanceID);
    EXPECT_FALSE(panel->IsVisible());
}

// Visibility needs both a bound target and the player's kShown property, so the test changes one
// at a time.
TEST_F(EntityAction, thePlayersSwitchShowsTheBoundPanelAndANewlyNamedTargetUnbindsIt)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    EntityActionPanel* panel = Make();
    ASSERT_NE(panel, nullptr);
    // Binding works while the switch is off; the panel keeps the target and shows it once the
    // switch goes on.
    panel->Bind(kTargetId, EntityText(u"Walker"), 0xF);
    EXPECT_FALSE(panel->IsVisible()) << "the switch is off";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, EntityActionPanel::kShown, true));
    EXPECT_TRUE(panel->IsShownFlagSet());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FALSE(panel->IsScriptRunning()) << "the bound entity is not in the world";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, EntityActionPanel::kShown, false));
    EXPECT_FALSE(panel->IsVisible());
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, EntityActionPanel::kShown, true));
    // Names an id other than the bound one, which drops the binding and hides the panel.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kTargetId + 5);
    EXPECT_EQ(panel->GetBoundId(), kInvalidEntityInstanceID) << "another target was named";
    EXPECT_FALSE(panel->IsVisible());
    panel->Bind(kTargetId, EntityText(u"Walker"), 0xF);
    // Sends the id already named before. The panel reacts to a change of the named target, not to
    // its differing from the bound one, so the new binding stays.
    ECM_Game02::SendNoticeToSource_10000113(AsNoticeEntity(player), kTargetId + 5);
    EXPECT_EQ(panel->GetBoundId(), kTargetId) << "the same target named again";

    DefineProperty(294, PropertyType::Enum);
    WorldEntity* target = entities->Make(kTargetId + 9);
    // The script needs a live entity with all four bits of this property. The player's switch is
    // still on from above, so Bind alone can start it.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(target, 294, 0xF));
    panel->Bind(kTargetId + 9, EntityText(u"Walker"), 0xF);
    EXPECT_TRUE(panel->IsScriptRunning()) << "a live entity with all four kind bits";
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, EntityActionPanel::kShown, false));
    EXPECT_FALSE(panel->IsScriptRunning()) << "switching off stops the script it started";
}

// The local player's target notices bind the panel to the player's target, with the notice's name
// and flags; the targets the player's entity tells for other sources leave it alone.
TEST_F(EntityAction, thePlayersTargetNoticesBindItsTarget)
{
    WorldEntity* player = PlayerEnters(kPlayerId);
    EntityActionPanel* panel = Make();
    ASSERT_NE(panel, nullptr);
    StringInfo walker = EntityText(u"Walker");
    // Both notices are sent on the player's entity; the id passed next says whose target is meant.
    Entity* source = AsNoticeEntity(player);
    ECM_Game56::SendNoticeToSource_10000234(source, kPlayerId, kTargetId, &walker, 0xF);
    EXPECT_EQ(panel->GetBoundId(), kTargetId) << "the player's new target";
    EXPECT_EQ(Shown(panel->GetNameText()), u"Walker");
    // Arrives through the same entity but names another owner, so the panel must keep its binding.
    ECM_Game56::SendNoticeToSource_10000234(source, kTargetId + 40, kTargetId + 1, &walker, 0xF);
    EXPECT_EQ(panel->GetBoundId(), kTargetId) << "another entity's target";
    // This second notice binds as well, and its flags are applied: 0x7 lacks bit 3, so the blocked
    // box shows.
    ECM_Game56::SendNoticeToSource_10000233(source, kPlayerId, kTargetId + 2, &walker, 0x7);
    EXPECT_EQ(panel->GetBoundId(), kTargetId + 2) << "the player's target told again";
    EXPECT_TRUE(panel->GetBlockedBox()->IsVisible()) << "flags without the four low bits";
}

// The name of a live entity with all four kind bits takes the state the game UI's name colouring
// gives it; an entity not in the world leaves the name in state 0.
TEST_F(EntityAction, theBoundEntitysNameTakesItsNameColourState)
{
    DefineProperty(294, PropertyType::Enum);
    // The name text has to know these states, or it could not take the colour's state.
    EntityActionPanel* panel = Make({0, namecolor::kDefault, namecolor::kPlayer, namecolor::kOther});
    ASSERT_NE(panel, nullptr);
    panel->Bind(kTargetId, EntityText(u"Walker"), 0xF);
    EXPECT_EQ(panel->GetNameText()->GetState(), 0u) << "the entity is not in the world";
    WorldEntity* target = entities->Make(kTargetId + 11);
    // Set before Bind, so the bits are in place when the panel looks at the entity.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(target, 294, 0xF));
    panel->Bind(kTargetId + 11, EntityText(u"Walker"), 0xF);
    // The expected state comes from the same colour rule, so the test checks that the panel
    // follows the rule, not which colour it gives. It must differ from 0, the state of a name
    // whose entity is absent.
    const std::uint32_t colour = GetEntityNameColorCode(target);
    EXPECT_NE(colour, 0u);
    EXPECT_EQ(panel->GetNameText()->GetState(), colour);
}

} // namespace item_lists_test
