/*
 * Builds record panels from hand-made layout descriptions and checks how they react to properties,
 * player values, notices and messages. PanelWorld registers property definitions and element
 * factories and installs the script fakes and player watches; the fixtures derive from it and add
 * a local player before a test builds its panels. Tests about the time before the login use
 * PanelWorld directly. The fakes install themselves through global setters and answer from public
 * maps, so a test usually changes a map, triggers the panel by a call, notice or property change,
 * and then reads visibility, texts, states or the calls that the fakes recorded.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "../../../../../engine/client/ui/uicontrol/ControlTestSupport.h"
#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/StringInfoVariable.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/ids/GameUIClassRows.h"
#include "game/client/ui/blocks/icons/KeyedIconSelection.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/records/panels/DragSourcePanel.h"
#include "game/client/ui/blocks/records/panels/ElementGroupA.h"
#include "game/client/ui/blocks/records/panels/EntityBoundPanel.h"
#include "game/client/ui/blocks/records/panels/EnumeratedInfoPanel.h"
#include "game/client/ui/blocks/records/panels/KeyedIconPanel.h"
#include "game/client/ui/blocks/records/panels/TargetInfoPanel.h"
#include "game/client/ui/blocks/records/panels/TargetInfoText.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"
#include "game/client/ui/blocks/records/panels/ElementGroupB.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/blocks/records/panels/PlayerLevelText.h"
#include "game/client/ui/blocks/records/panels/PlayerRefreshGroup.h"
#include "game/client/ui/blocks/records/panels/PlayerRefreshTarget.h"
#include "game/client/ui/blocks/records/panels/SlotPanelBase.h"
#include "game/client/ui/blocks/records/panels/SharedElementRoutines.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/blocks/records/panels/ProgressListPanel.h"
#include "game/client/ui/blocks/records/panels/ProgressMeterPanel.h"
#include "game/client/ui/blocks/lists/FilteredListBox.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"
#include "game/client/ui/blocks/records/panels/TextPromptWatcher.h"
#include "game/client/ui/blocks/records/panels/TierListPanel.h"
#include "support/gameui/GameUITestKit.h"
#include "../../../../../engine/client/ui/uidialog/ClosedDialogProperties.h"

namespace record_panels_test {

// PanelWorld registers the RefreshProbe factory under this class id, so a layout description can
// ask for a probe in the same way as for a real element class.
constexpr std::uint32_t kRefreshTargetClass = 0x7E000001;
// The entry carries no meaning of its own: Bag appends one per id, and the element id is the
// entry's enum value.
constexpr PropertyID kBagMember = 0x10006100; // an enumerated entry of a group array

// Adds a definition only when the master table exists and does not know the id yet. PanelWorld
// runs its whole list for every test, so repeated calls must be harmless. The first type given to
// an id stays; a later call with another type changes nothing.
void DefineRecordPanelProperty(PropertyID id, PropertyType type)
{
    if (MasterProperty* table = MasterProperty::Get())
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
}

// Returns an owned string because the view points into the local RefWString, which is gone once
// the function returns.
std::u16string ShownText(const StringInfo& text)
{
    RefWString literal;
    text.GetLiteralText(literal, false);
    return std::u16string(literal.GetView());
}

// Stands in for the watched status elements the refresh group refreshes.
class RefreshProbe final : public UIElement, public PlayerRefreshTarget {
public:
    RefreshProbe(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    // Answers to the refresh group's member class and to no other id, not even its own factory id.
    // This is what separates a probe from the plain class 14 child that the group test lists
    // beside it.
    UIElement* IsA(std::uint32_t id) override { return id == PlayerRefreshGroup::kMemberClass ? this : nullptr; }
    void RefreshForPlayer(WorldEntity* player) override { refreshedFor.push_back(player); }
    // One entry for each refresh, in call order, so a comparison with a one-element vector catches
    // a refresh that did not come as well as one that came twice.
    std::vector<WorldEntity*> refreshedFor;
    static UIElement* Make(LayoutDesc* layout, const ElementDesc& desc) { return new RefreshProbe(layout, desc); }
};

// Programmed answers of the panel scripts.
class FakePanelServices final : public RecordPanelServices {
public:
    // Construction makes this object the global services and destruction resets them to null,
    // whoever is installed by then. So one instance should live at a time, and the UI world passed
    // in must outlive it because m_ui is a reference.
    explicit FakePanelServices(uitest::UIWorld& ui) : m_ui(ui) { SetRecordPanelServices(this); }
    ~FakePanelServices() override { SetRecordPanelServices(nullptr); }

    // Leaves out untouched when the level has no record. With levelRecords holding only 7, level 6
    // answers false and the level text keeps its number, while level 7 answers true and brings up
    // the marker.
    bool FindLevelRecord(std::uint32_t level, DID& out) override
    {
        const auto it = levelRecords.find(level);
        if (it == levelRecords.end()) return false;
        out = it->second;
        return true;
    }
    bool PromptLengthLimit(std::int32_t& out) override
    {
        // The prompt test expects a dialog limit of 32 from this 33, so the watcher passes on one
        // less than the scripts give. Changing the number here means changing that expectation
        // too.
        out = 33;
        return true;
    }
    void RunPromptChoice(WorldEntity* player) override { choices.push_back(player); }
    void SubmitPromptText(WorldEntity*, const StringInfo& text) override { submitted.push_back(ShownText(text)); }
    // The map's index operator inserts a zero for an unknown key, so a key the test never set
    // counts as reached 0, and likewise as highest 0 in HighestTier.
    std::int32_t ReachedTier(WorldEntity*, std::uint32_t key) override { return reached[key]; }
    std::int32_t HighestTier(std::uint32_t key) override { return highest[key]; }
    // Builds names such as "tier 2" for any key and tier, except for the pairs in unnamed, which
    // answer false and leave out untouched. Widening character by character works because the text
    // is plain ASCII.
    bool TierName(std::uint32_t key, std::int32_t tier, StringInfo& out) override
    {
        if (unnamed.count({key, tier}) != 0) return false;
        const std::string name = "tier " + std::to_string(tier);
        out.SetLiteral(RefWString(std::u16string(name.begin(), name.end()).c_str()), false);
        return true;
    }
    // Plays the part of the list's item template. The new element is built without a parent and
    // then appended, and null comes back when either step fails. The three children are the ones
    // the tier list writes its icon, tier and name to.
    UIElement* AddTemplateItem(UIElement_ListBox& list) override
    {
        ElementDesc desc = uitest::MakeDesc(0, TierListPanel::kEntryClass, 0, 0, 50, 10);
        // Both states are declared on the entry so that the panel can put it into either one;
        // Items later reads the choice back with GetState.
        uitest::AddStates(desc, {TierListPanel::kOwnedState, TierListPanel::kMissingState});
        desc.AddChild(uitest::MakeDesc(TierListPanel::kIconChild, 14, 0, 0, 8, 8));
        desc.AddChild(uitest::MakeDesc(TierListPanel::kTierChild, 16, 10, 0, 8, 8));
        desc.AddChild(uitest::MakeDesc(TierListPanel::kNameChild, 16, 20, 0, 30, 8));
        UIElement* item = m_ui.Build(desc, nullptr);
        return item != nullptr && list.AppendItem(item) ? item : nullptr;
    }

    std::int64_t ProgressThreshold() override { return threshold; }
    std::vector<std::uint32_t> ProgressRecords() override { return progressRecords; }
    bool AcceptsProgressRecord(std::uint32_t record) override { return refused.count(record) == 0; }
    // A record without an entry gets step 0 through the map's index operator, which also stores
    // that zero. ProgressFixture sets 1 for its three records, equal to their current step.
    std::int32_t LastProgressStep(std::uint32_t record) override { return lastSteps[record]; }
    bool ProgressRecordAt(std::uint32_t index, ProgressRecordInfo& out) override
    {
        const auto it = progress.find(index);
        if (it == progress.end()) return false;
        out = it->second;
        return true;
    }
    // Logs the request before building, so a test can check which layout key and element id were
    // asked for. The two arguments do not affect the result: every item has id 0, a meter and a
    // linked child, and its class comes from mappedClass.
    UIElement* MakeMappedElement(std::uint32_t layoutKey, std::uint32_t elementId) override
    {
        mapped.emplace_back(layoutKey, elementId);
        ElementDesc desc = uitest::MakeDesc(0, mappedClass, 0, 0, 100, 10);
        desc.AddChild(uitest::MakeDesc(ProgressMeterPanel::kMeter, 17, 0, 0, 100, 10));
        desc.AddChild(uitest::MakeDesc(ProgressMeterPanel::kLinked, ProgressMeterPanel::kLinkedClass, 0, 0, 10, 10));
        return m_ui.Build(desc, nullptr);
    }

    std::uint32_t DragWidthScale() override { return dragScale; }
    // Gives the same three numbers for whatever value is asked and logs the value. The size of
    // asked therefore counts how often the panel went to the scripts.
    bool EnumeratedInfo(std::uint32_t value, std::int32_t& a, std::int32_t& b, float& t) override
    {
        asked.push_back(value);
        a = infoA;
        b = infoB;
        t = infoT;
        return true;
    }
    void PressTargetInfo(WorldEntity* player) override { presses.push_back(player); }

    std::uint32_t dragScale = 1;
    std::int32_t infoA = 0, infoB = 0;
    float infoT = 0.0f;
    std::vector<std::uint32_t> asked;
    std::vector<WorldEntity*> presses;
    std::int64_t threshold = 0;
    std::vector<std::uint32_t> progressRecords;
    std::set<std::uint32_t> refused;
    // Compared with a record's currentStep, which ProgressFixture sets to 1. Raising an entry to 3
    // makes that record incomplete, and setting it back to 1 completes it.
    std::map<std::uint32_t, std::int32_t> lastSteps;
    std::map<std::uint32_t, ProgressRecordInfo> progress;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> mapped;
    // Class of the items that MakeMappedElement builds. Setting it to 14 gives the progress list
    // an element that is no progress meter, which the list has to refuse.
    std::uint32_t mappedClass = ProgressMeterPanel::kClassId;
    std::map<std::uint32_t, DID> levelRecords;
    std::vector<WorldEntity*> choices;
    std::vector<std::u16string> submitted;
    std::map<std::uint32_t, std::int32_t> reached, highest;
    // Pairs of key and tier for which TierName answers false. The pair with tier 5 leaves a gap in
    // the list, so 4 is followed directly by 6.
    std::set<std::pair<std::uint32_t, std::int32_t>> unnamed;

private:
    uitest::UIWorld& m_ui;
};

// The records the tier list reads: each key's value and name.
class FakeTierRecords final : public RecordScriptServices {
public:
    // Uses the same global slot as FakeInfoRecords further down, and both clear it to null on
    // destruction, so a test should hold only one of the two.
    FakeTierRecords() { SetRecordScriptServices(this); }
    ~FakeTierRecords() override { SetRecordScriptServices(nullptr); }
    // Fills in the key value and one fixed name for a known record, and answers false for an
    // unknown one without writing to out. The key value is what links a record to the player's
    // icon table.
    bool LoadRecord(DID record, PropertyCollection& out) override
    {
        const auto it = values.find(record);
        if (it == values.end()) return false;
        out.SetEnum(TierListPanel::kRecordKeyValue, it->second);
        StringInfo name;
        name.SetLiteral(RefWString(u"Climbing"), false);
        out.SetStringInfo(TierListPanel::kRecordName, name);
        return true;
    }
    std::map<DID, std::uint32_t> values;
};

struct PanelWorld {
    // Registers definitions and factories before any test can build a property value or an element
    // from them. Several loops group ids by type only; an id belongs in the loop whose type
    // matches how the tests write it.
    PanelWorld()
    {
        // The ids from 0x10006100 to 0x10006106 are used by these tests alone. 0x10006101 is the
        // struct that wraps one entry of the tier icon table, and 0x10006102 does the same for the
        // nested icon list.
        for (PropertyID id : {ElementGroupA::kGroup, ElementGroupB::kGroup, PlayerRefreshGroup::kGroup, 0x10006101u})
            DefineRecordPanelProperty(id, PropertyType::Struct);
        for (PropertyID id : {ElementGroupA::kMembers, ElementGroupB::kMembers, PlayerRefreshGroup::kMembers,
                              TierListPanel::kIconTable})
            DefineRecordPanelProperty(id, PropertyType::Array);
        for (PropertyID id : {kBagMember, ElementGroupB::kLeader, PlayerLevelText::kLevel, TierListPanel::kListId,
                              TierListPanel::kCompanionId, TierListPanel::kRecordKeyValue, TierListPanel::kIconTableKey})
            DefineRecordPanelProperty(id, PropertyType::Enum);
        for (PropertyID id : {PlayerLevelText::kMarkerRecord, TierListPanel::kIconValue})
            DefineRecordPanelProperty(id, PropertyType::UInt32);
        DefineRecordPanelProperty(TierListPanel::kShowAll, PropertyType::Bool);
        DefineRecordPanelProperty(ProgressListPanel::kKnown, PropertyType::Bool);
        DefineRecordPanelProperty(ProgressListPanel::kPosition, PropertyType::Int64);
        DefineRecordPanelProperty(ProgressListPanel::kSearchText, PropertyType::StringInfo);
        DefineRecordPanelProperty(ProgressMeterPanel::kLinkedId, PropertyType::UInt32);
        DefineRecordPanelProperty(TargetInfoPanel::kBinding, PropertyType::Struct);
        DefineRecordPanelProperty(TargetInfoText::kBinding, PropertyType::Struct);
        for (PropertyID id : {TargetInfoPanel::kNameMember, TargetInfoPanel::kIconMember, TargetInfoPanel::kDetailMember,
                              TargetInfoText::kIconMember, TargetInfoText::kCostMember, TargetInfoText::kLevelMember,
                              TargetInfoText::kNameMember, TargetInfoText::kDetailMember, TargetInfoText::kMarkerMember,
                              kNestedPropertyListIcons.key, EnumeratedInfoPanel::kShownValue})
            DefineRecordPanelProperty(id, PropertyType::Enum);
        DefineRecordPanelProperty(kNestedPropertyListIcons.table, PropertyType::Array);
        DefineRecordPanelProperty(KeyedIconPanel::kKey, PropertyType::Enum);
        // An integer property that serves as a value of the wrong kind: it is neither an
        // enumerated key for the keyed icon panel nor a bag for the float override.
        DefineRecordPanelProperty(0x10006103, PropertyType::Int);
        DefineRecordPanelProperty(kNestedPropertyListIcons.icon, PropertyType::UInt32);
        DefineRecordPanelProperty(0x10006102, PropertyType::Struct);
        DefineRecordPanelProperty(EnumeratedInfoPanel::kShownText, PropertyType::StringInfo);
        DefineRecordPanelProperty(dialogprop::kKind, PropertyType::Enum);
        DefineRecordPanelProperty(dialogprop::kPromptText7, PropertyType::StringInfo);
        DefineRecordPanelProperty(dialogprop::kPromptAnswer, PropertyType::StringInfo);
        DefineRecordPanelProperty(dialogprop::kPromptFocus, PropertyType::Bool);
        DefineRecordPanelProperty(dialogprop::kPromptMaxLength, PropertyType::Int);
        DefineRecordPanelProperty(TierListPanel::kRebuildProperty, PropertyType::Int);
        DefineRecordPanelProperty(TierListPanel::kRecordName, PropertyType::StringInfo);
        controltest::AddControlProperties();
        RegisterGameUIFactories(&ui.World().Manager());
        // Comes after the regular factories and adds the one class that exists only for these
        // tests.
        ui.World().Manager().RegisterElementFactory(kRefreshTargetClass, &RefreshProbe::Make);
        // The level text watches the player through the game UI's shared watches, as the program installs them.
        LocalPlayerWatches::Set(&watches);
    }
    // The global watches point at a member of this object, so they are cleared in the destructor
    // body, which runs before the members are destroyed.
    ~PanelWorld() { LocalPlayerWatches::Set(nullptr); }
    // A bag whose array member names the ids given (0 for an id that names nothing).
    static PropertyValue Bag(PropertyID bagId, PropertyID arrayId, std::initializer_list<UIElementID> ids)
    {
        PropertyValue bag(bagId);
        PropertyValue list(arrayId);
        // Keeps the ids in the order given. The groups walk the array in that order, and for
        // ElementGroupA the position of an unknown id decides which later members are left out.
        for (UIElementID id : ids) {
            PropertyValue entry(kBagMember);
            entry.SetEnum(id);
            list.Append(entry);
        }
        bag.MakePayloadUnique()->SetMember(arrayId, list);
        return bag;
    }
    // Sets one enum member beside those already in the bag, or replaces it. The second group's
    // test relies on this when it gives the same bag first a leader id that names nothing and then
    // one of the wrong class.
    static void SetMember(PropertyValue& bag, PropertyID id, UIElementID value)
    {
        PropertyValue member(id);
        member.SetEnum(value);
        bag.MakePayloadUnique()->SetMember(id, member);
    }

    // The order of these members matters. services takes ui.World() in its initialiser, so ui must
    // be declared before it; destruction runs in reverse, so the services go while the UI world
    // they refer to still exists.
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    FakePanelServices services{ui.World()};
    EntityLocalPlayerWatches watches;
};

// The player is in place before the test body runs, so panels built there attach at once instead
// of waiting for a login. A test that needs the waiting phase has to use PanelWorld without this
// fixture.
struct RecordPanelsFixture : ::testing::Test, PanelWorld {
    void SetUp() override
    {
        player = entities.Make(0x0100000000000009ull);
        entities.SetLocalPlayer(player);
    }
    WorldEntity* player = nullptr;
};

} // namespace record_panels_test

using namespace record_panels_test;

TEST(RecordPanelRegistration, theGroupLevelAndTierClassesAreBuiltAndAnswerExactlyTheirIds)
{
    PanelWorld world;
    // Each row pairs a class with the complete set of ids its IsA must accept. For example,
    // TargetInfoText accepts its own id and 9, 16 and 3, so probing it with 14 has to fail.
    const std::pair<std::uint32_t, std::set<std::uint32_t>> cases[] = {
        {ElementGroupA::kClassId, {ElementGroupA::kClassId, 14}},
        {ElementGroupB::kClassId, {ElementGroupB::kClassId, 14}},
        {PlayerRefreshGroup::kClassId, {PlayerRefreshGroup::kClassId, 14}},
        {PlayerLevelText::kClassId, {PlayerLevelText::kClassId, 14}},
        {TierListPanel::kClassId, {TierListPanel::kClassId}},
        {ProgressListPanel::kClassId, {ProgressListPanel::kClassId, 14}},
        {ProgressMeterPanel::kClassId, {ProgressMeterPanel::kClassId, 14}},
        {TargetInfoPanel::kClassId, {TargetInfoPanel::kClassId}},
        {TargetInfoText::kClassId, {TargetInfoText::kClassId, 9, 16, 3}},
        {KeyedIconPanel::kClassId, {KeyedIconPanel::kClassId}},
        {EntityBoundPanel::kClassId, {EntityBoundPanel::kClassId, 14}},
        {DragSourcePanel::kClassId, {DragSourcePanel::kClassId, 14}},
        {EnumeratedInfoPanel::kClassId, {EnumeratedInfoPanel::kClassId}},
        {TrackedEntityCountPanel::kClassId, {TrackedEntityCountPanel::kClassId, 14}}};
    // The base class numbers are joined by every registered game UI class, so the test also finds
    // a class that answers to an id it should not, and not merely one that fails to answer to its
    // own.
    std::vector<std::uint32_t> probes = {0, 3, 4, 7, 9, 14, 16, 17};
    for (const GameUIClassRow& row : kGameUIClassRows) probes.push_back(row.id);
    UIElementID next = 0x7500;
    for (const auto& [id, accepted] : cases) {
        const GameUIClassRow* row = FindGameUIClassRow(id);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->standIn) << std::hex << id;
        UIElement* element = world.ui.World().Build(uitest::MakeDesc(next++, id, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->GetClassNumber(), id);
        // Compares two truth values: whether IsA returned this very element, and whether the row
        // lists the probe. Returning some other non-null pointer counts as a refusal.
        for (std::uint32_t probe : probes)
            EXPECT_EQ(element->IsA(probe) == element, accepted.count(probe) != 0) << std::hex << id << " " << probe;
    }
}

// The program's services take the client's current target from the local player's target.
TEST_F(RecordPanelsFixture, theProgramsCurrentTargetIsTheLocalPlayersTarget)
{
    // A plain RecordPanelServices instead of the fake, so the call runs the base class's own
    // answer. It is not installed as the global services, which remain the fixture's fake.
    RecordPanelServices program;
    EXPECT_EQ(program.CurrentTargetId(), kInvalidEntityInstanceID);
    // The table is shared, so the definition is added only when no one else has defined 847. The
    // check and the add go straight to the table, since PanelWorld's list does not include this
    // id.
    if (MasterProperty::Get()->FindDefinition(847) == nullptr)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(847, PropertyType::InstanceID));
    PropertyValue target(847);
    target.SetInstanceID(0x0200000000000031ull);
    EntityProperties::Set(player, target);
    EXPECT_EQ(program.CurrentTargetId(), 0x0200000000000031ull);
    entities.SetLocalPlayer(nullptr);
    EXPECT_EQ(program.CurrentTargetId(), kInvalidEntityInstanceID) << "no player, no target";
    // Puts the player back, so the fixture ends with the same local player that SetUp gave it.
    entities.SetLocalPlayer(player);
}

TEST_F(RecordPanelsFixture, aGroupCollectsItsMembersOfTheirClassAndStopsAtTheFirstIdThatNamesNothing)
{
    ElementDesc desc = uitest::MakeDesc(0x7510, ElementGroupA::kClassId, 0, 0, 100, 100);
    desc.AddChild(uitest::MakeDesc(0x7511, ElementGroupA::kMemberClass, 0, 0, 10, 10));
    desc.AddChild(uitest::MakeDesc(0x7512, 14, 0, 0, 10, 10)); // another class: skipped
    desc.AddChild(uitest::MakeDesc(0x7513, ElementGroupA::kMemberClass, 0, 0, 10, 10));
    desc.AddChild(uitest::MakeDesc(0x7514, ElementGroupA::kMemberClass, 0, 0, 10, 10));
    auto* group = dynamic_cast<ElementGroupA*>(ui.World().Build(desc));
    ASSERT_NE(group, nullptr);
    // Traced through the walk: 0x7511 is taken, 0x7512 is passed over for its class, 0x7513 is
    // taken, and 0x75FF names nothing, which ends the walk. That makes two members, although
    // 0x7514 would have qualified.
    group->SetProperty(Bag(ElementGroupA::kGroup, ElementGroupA::kMembers, {0x7511, 0x7512, 0x7513, 0x75FF, 0x7514}));
    ASSERT_EQ(group->GetMembers().size(), 2u);
    EXPECT_EQ(group->GetMembers()[0]->GetElementID(), 0x7511u);
    EXPECT_EQ(group->GetMembers()[1]->GetElementID(), 0x7513u) << "0x7514 lies past the missing id";

    // A bag applied again replaces the members; one without the array empties them.
    group->SetProperty(Bag(ElementGroupA::kGroup, ElementGroupA::kMembers, {0x7514}));
    ASSERT_EQ(group->GetMembers().size(), 1u);
    group->SetProperty(PropertyValue(ElementGroupA::kGroup));
    EXPECT_TRUE(group->GetMembers().empty());
}

TEST_F(RecordPanelsFixture, theSecondGroupReadsItsLeaderAndMembersOnceItsChildrenExistAndKeepsALeaderThatDoesNotResolve)
{
    ElementDesc desc = uitest::MakeDesc(0x7520, ElementGroupB::kClassId, 0, 0, 100, 100);
    PropertyValue bag = Bag(ElementGroupB::kGroup, ElementGroupB::kMembers, {0x7522, 0x7523});
    SetMember(bag, ElementGroupB::kLeader, 0x7521);
    // The bag is part of the description here instead of being set after the build. Its ids can be
    // resolved only when the children exist, so a filled leader and member list shows that the
    // group reads the bag after they were built.
    desc.properties.Set(bag);
    desc.AddChild(uitest::MakeDesc(0x7521, ElementGroupB::kLeaderClass, 0, 0, 10, 10));
    desc.AddChild(uitest::MakeDesc(0x7522, ElementGroupB::kMemberClass, 0, 0, 10, 10));
    // Listed as a member but of class 14, so the group ends up with one member. The same element
    // serves later as a leader of the wrong class.
    desc.AddChild(uitest::MakeDesc(0x7523, 14, 0, 0, 10, 10));
    auto* group = dynamic_cast<ElementGroupB*>(ui.World().Build(desc));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->GetLeader(), nullptr);
    EXPECT_EQ(group->GetLeader()->GetElementID(), 0x7521u);
    ASSERT_EQ(group->GetMembers().size(), 1u);
    EXPECT_EQ(group->GetMembers()[0]->GetElementID(), 0x7522u);

    // The leader has two different failure results. An id that names nothing, 0x75FF, leaves the
    // old leader in place, while 0x7523 exists but has the wrong class and sets the leader to
    // null. The members are replaced in either case, here by an empty list.
    PropertyValue other = Bag(ElementGroupB::kGroup, ElementGroupB::kMembers, {});
    SetMember(other, ElementGroupB::kLeader, 0x75FF);
    group->SetProperty(other);
    ASSERT_NE(group->GetLeader(), nullptr) << "an id that names nothing keeps the leader";
    EXPECT_TRUE(group->GetMembers().empty());
    SetMember(other, ElementGroupB::kLeader, 0x7523);
    group->SetProperty(other);
    EXPECT_EQ(group->GetLeader(), nullptr) << "an element of another class is no leader";
}

TEST(RecordPanelGroups, aRefreshGroupRefreshesItsMembersWhenThePlayerAttachesAfterTheLogin)
{
    PanelWorld world;
    ElementDesc desc = uitest::MakeDesc(0x7530, PlayerRefreshGroup::kClassId, 0, 0, 100, 100);
    // The unknown id sits in the middle on purpose. Unlike ElementGroupA, this group goes on after
    // it: 0x7532 is refreshed, 0x75FF and the class 14 element 0x7533 are passed over, and 0x7534
    // is refreshed, which gives a count of 2.
    desc.properties.Set(PanelWorld::Bag(PlayerRefreshGroup::kGroup, PlayerRefreshGroup::kMembers, {0x7532, 0x75FF, 0x7533, 0x7534}));
    ElementDesc marker = uitest::MakeDesc(PlayerRefreshGroup::kMarker, 14, 0, 0, 10, 10);
    // Declares the state that the group gives its marker, so that the check at the end can read it
    // back from the element.
    uitest::AddStates(marker, {PlayerRefreshGroup::kMarkerState});
    desc.AddChild(marker);
    desc.AddChild(uitest::MakeDesc(0x7532, kRefreshTargetClass, 0, 0, 10, 10));
    desc.AddChild(uitest::MakeDesc(0x7533, 14, 0, 0, 10, 10));
    desc.AddChild(uitest::MakeDesc(0x7534, kRefreshTargetClass, 0, 0, 10, 10));
    auto* group = dynamic_cast<PlayerRefreshGroup*>(world.ui.World().Build(desc));
    ASSERT_NE(group, nullptr);
    // There is no local player yet, so the group waits. The probes must have no refresh logged at
    // this point; otherwise the comparisons after the login would not show when the refresh came.
    EXPECT_TRUE(group->GetBinding().IsWaitingForPlayer());
    auto* first = dynamic_cast<RefreshProbe*>(group->FindDescendant(0x7532));
    auto* second = dynamic_cast<RefreshProbe*>(group->FindDescendant(0x7534));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_TRUE(first->refreshedFor.empty());

    WorldEntity* player = world.entities.Make(0x010000000000000Aull);
    // The player is set before the login notice goes out, because the group looks for the player
    // when that notice arrives.
    world.entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(group->GetRefreshedCount(), 2u) << "a missing id in the middle is skipped, not the end";
    EXPECT_EQ(first->refreshedFor, std::vector<WorldEntity*>{player});
    EXPECT_EQ(second->refreshedFor, std::vector<WorldEntity*>{player});
    EXPECT_EQ(group->FindDescendant(PlayerRefreshGroup::kMarker)->GetState(), PlayerRefreshGroup::kMarkerState);
}

TEST_F(RecordPanelsFixture, aRefreshGroupWithoutItsBagRefreshesNothingAndLeavesItsMarker)
{
    // The description carries no group bag. Binding to the player still takes place, but there are
    // no ids to walk, so the count stays 0 and the marker is not switched.
    ElementDesc desc = uitest::MakeDesc(0x7538, PlayerRefreshGroup::kClassId, 0, 0, 100, 100);
    desc.AddChild(uitest::MakeDesc(PlayerRefreshGroup::kMarker, 14, 0, 0, 10, 10));
    auto* group = dynamic_cast<PlayerRefreshGroup*>(ui.World().Build(desc));
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->GetBinding().IsWaitingForPlayer()) << "the player existed: bound at once";
    EXPECT_EQ(group->GetRefreshedCount(), 0u);
    EXPECT_NE(group->FindDescendant(PlayerRefreshGroup::kMarker)->GetState(), PlayerRefreshGroup::kMarkerState);
}

namespace record_panels_test {

// Builds the level text with its number text and its record marker as children. The result is null
// when the build yields another class, which the callers check before they use it.
PlayerLevelText* MakeLevelText(uitest::UIWorld& world, UIElementID id)
{
    ElementDesc desc = uitest::MakeDesc(id, PlayerLevelText::kClassId, 0, 0, 60, 20);
    desc.AddChild(uitest::MakeDesc(PlayerLevelText::kNumberText, 16, 0, 0, 30, 20));
    desc.AddChild(uitest::MakeDesc(PlayerLevelText::kRecordMarker, 14, 30, 0, 20, 20));
    return dynamic_cast<PlayerLevelText*>(world.Build(desc));
}

StringInfo PanelLiteral(const char16_t* text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text), false);
    return out;
}

} // namespace record_panels_test

TEST(RecordPanelLevelText, staysHiddenUntilTheLoginAndThenShowsTheValuePlusOne)
{
    PanelWorld world;
    PlayerLevelText* text = MakeLevelText(world.ui.World(), 0x7540);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->IsVisible());
    WorldEntity* player = world.entities.Make(0x010000000000000Bull);
    // The level is stored before the text attaches, so the first display after the login has to
    // read the current value and cannot depend on a change coming later.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, PlayerLevelText::kLevel, 4));
    world.entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_TRUE(text->IsVisible());
    ASSERT_NE(text->GetNumberText(), nullptr);
    // Takes the text straight from the static function to look inside it: the token is fixed and
    // the number travels as a variable. A stored level of 4 gives the variable 5.
    const StringInfo shown = PlayerLevelText::NumberText(4);
    EXPECT_EQ(shown.GetToken(), PlayerLevelText::kNumberToken);
    const auto* number = dynamic_cast<const IntVariable*>(shown.FindVariable(PlayerLevelText::kNumberVariable));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->value, 5) << "shown one-based";
    EXPECT_TRUE(text->GetNumberText()->IsVisible());
    EXPECT_FALSE(text->GetRecordMarker()->IsVisible()) << "no record for the value";
    // The text registers as a listener for the level once it has the player. The next test uses
    // this link when it changes only the player's property and expects the display to follow.
    EXPECT_TRUE(EntityProperties::IsListening(player, text, PlayerLevelText::kLevel));
}

TEST_F(RecordPanelsFixture, aLevelWithARecordShowsTheMarkerInsteadOfTheNumberAndFollowsTheValue)
{
    services.levelRecords[7] = 0x7A000007;
    // Level 6 has no record and level 7 has one, so a single step of the value crosses from number
    // to marker. The text is built after this line and starts with the number.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, PlayerLevelText::kLevel, 6));
    PlayerLevelText* text = MakeLevelText(ui.World(), 0x7544);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsVisible()) << "made after the login: attached at once";
    EXPECT_FALSE(text->GetRecordMarker()->IsVisible());
    // Nothing is called on the text itself; the change reaches it through its property listener.
    // The number and the marker exclude each other, so both visibilities are checked.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, PlayerLevelText::kLevel, 7));
    EXPECT_FALSE(text->GetNumberText()->IsVisible());
    EXPECT_TRUE(text->GetRecordMarker()->IsVisible());
    DataID held;
    // The marker is more than switched on: it also carries the id of the record found, which must
    // be the 0x7A000007 that the fake gave for level 7.
    ASSERT_TRUE(text->GetRecordMarker()->GetDataIDProperty(PlayerLevelText::kMarkerRecord, held));
    EXPECT_EQ(held.did, 0x7A000007u);

    // The player's removal ends the listening; a later change leaves the text as it was.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(player), 0);
    EXPECT_FALSE(EntityProperties::IsListening(player, text, PlayerLevelText::kLevel));
}

TEST_F(RecordPanelsFixture, aLevelTextWithoutChildrenShowsItselfAndTouchesNothing)
{
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, PlayerLevelText::kLevel, 2));
    auto* text = dynamic_cast<PlayerLevelText*>(ui.World().Build(uitest::MakeDesc(0x7548, PlayerLevelText::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->IsVisible());
    EXPECT_EQ(text->GetNumberText(), nullptr);
    // Changes the level once more while the number text and marker pointers are null. The listener
    // still runs, so this step covers the update path as well as the first display.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, PlayerLevelText::kLevel, 3));
}

// Open dialogs are global state and only one prompt may be open at a time. They are therefore
// reset before and after each test, since a prompt left open would make the next OpenPrompt fail.
struct PromptFixture : RecordPanelsFixture {
    void SetUp() override
    {
        RecordPanelsFixture::SetUp();
        ResetUIDialogs();
        context = ui.Plain(0x7550, 0, 0, 10, 10);
    }
    void TearDown() override { ResetUIDialogs(); }
    // Sends the command through the element instead of calling the watcher, so the watcher hears
    // it only while it is really watching that element.
    static void Command(UIElement& element, std::uintptr_t choice)
    {
        UIMessage message;
        message.type = TextPromptWatcher::kContextCommand;
        message.target = &element;
        message.param1 = choice;
        element.SendMessage(message);
    }
    // Closes the open prompt with the text given (null: no text at all).
    static void Answer(const char16_t* text)
    {
        UIDialog* dialog = GetOpenUIDialog();
        ASSERT_NE(dialog, nullptr);
        // The request number is read before the dialog is closed, because the dialog pointer
        // should not be used afterwards and the closing notice still needs the number.
        const std::uint32_t request = dialog->GetRequest();
        // The answer is written into the open dialog's own properties before the close. The notice
        // sent afterwards carries only the plain properties of a closed dialog, without the text.
        if (text != nullptr) dialog->Properties().SetStringInfo(dialogprop::kPromptAnswer, PanelLiteral(text));
        CloseUIDialog(request);
        // The closing notice is sent by hand with the same request number, which is how a watcher
        // tells its own dialog from another one.
        ECM_Client::SendNotice_00000015(request, uitest::ClosedDialog(0).Properties());
    }
    UIElement* context = nullptr;
};

TEST_F(PromptFixture, theFirstChoiceRunsItsScriptAndAnyCommandEndsTheWatch)
{
    TextPromptWatcher watcher;
    watcher.Watch(context);
    // This value is neither the script choice nor the prompt choice. It must run nothing and still
    // end the watch, so Watch has to be called again before the next command.
    Command(*context, 0x12345);
    EXPECT_EQ(watcher.GetWatchedElement(), nullptr) << "another command ends the watch too";
    EXPECT_TRUE(services.choices.empty());
    watcher.Watch(context);
    Command(*context, TextPromptWatcher::kChoiceScript);
    EXPECT_EQ(services.choices, std::vector<WorldEntity*>{player});
    // Repeats the command that worked just before. The watch ended with the first one, so the
    // count stays at 1 and the script is not run twice for one watch.
    Command(*context, TextPromptWatcher::kChoiceScript);
    EXPECT_EQ(services.choices.size(), 1u) << "no longer watching";
    EXPECT_EQ(GetOpenUIDialog(), nullptr);
}

TEST_F(PromptFixture, thePromptSendsAnEnteredTextAndNothingForAnEmptyOne)
{
    TextPromptWatcher watcher;
    watcher.Watch(context);
    Command(*context, TextPromptWatcher::kChoicePrompt);
    // A request number other than 0 means that a prompt of this watcher is open; it returns to 0
    // when that prompt is closed, whether a text was sent or not.
    ASSERT_NE(watcher.GetRequest(), 0u);
    UIDialog* dialog = GetOpenUIDialog();
    ASSERT_NE(dialog, nullptr);
    std::uint32_t kind = 0;
    std::int32_t limit = 0;
    StringInfo prompt;
    EXPECT_TRUE(dialog->Properties().GetEnum(dialogprop::kKind, kind) && kind == TextPromptWatcher::kTextEntryKind);
    // The fake scripts answer 33 for the length limit, and 32 arrives in the dialog.
    EXPECT_TRUE(dialog->Properties().GetInt(dialogprop::kPromptMaxLength, limit) && limit == 32);
    EXPECT_TRUE(dialog->Properties().GetStringInfo(dialogprop::kPromptText7, prompt) &&
                prompt.GetToken() == TextPromptWatcher::kPromptToken);
    Answer(u"");
    EXPECT_TRUE(services.submitted.empty());
    EXPECT_EQ(watcher.GetRequest(), 0u);

    watcher.Watch(context);
    Command(*context, TextPromptWatcher::kChoicePrompt);
    ECM_Client::SendNotice_00000015(watcher.GetRequest() + 5, uitest::ClosedDialog(0).Properties()); // another dialog's closing
    // The notice before this carried the request number plus 5. The watcher must ignore it, keep
    // its own request and still accept the real answer that follows.
    EXPECT_NE(watcher.GetRequest(), 0u);
    Answer(u"Brave banner");
    EXPECT_EQ(services.submitted, std::vector<std::u16string>{u"Brave banner"});
    EXPECT_EQ(TextPromptWatcher::OpenPromptCount(), 0u);
}

TEST_F(PromptFixture, oneWatchersEndClosesOnlyItsOwnPromptAndASecondCannotOpenWhileOneIsOpen)
{
    TextPromptWatcher first;
    // Opens the prompt directly, without a watched element or a command, since this test is about
    // who owns the open dialog and not about how it was started.
    ASSERT_TRUE(first.OpenPrompt());
    const std::uint32_t request = first.GetRequest();
    {
        // Lives only in this inner block, so its destructor runs before the checks below. It never
        // got a prompt of its own and its request is 0, so its end must not close the first
        // watcher's dialog.
        TextPromptWatcher second;
        EXPECT_FALSE(second.OpenPrompt()) << "one prompt at a time";
        EXPECT_EQ(second.GetRequest(), 0u);
    }
    ASSERT_NE(GetOpenUIDialog(), nullptr) << "the second watcher's end leaves the first one's prompt";
    EXPECT_EQ(GetOpenUIDialog()->GetRequest(), request);
    Answer(u"kept");
    EXPECT_EQ(services.submitted, std::vector<std::u16string>{u"kept"});

    {
        // The other side of the rule: this watcher does own a prompt, so leaving the block closes
        // the dialog and lowers the open count to 0.
        TextPromptWatcher third;
        ASSERT_TRUE(third.OpenPrompt());
    }
    EXPECT_EQ(GetOpenUIDialog(), nullptr) << "a watcher closes its own prompt when it ends";
    EXPECT_EQ(TextPromptWatcher::OpenPromptCount(), 0u);
    TextPromptWatcher fourth;
    // A fresh watcher can open a prompt again only if the one before gave up its claim completely,
    // both the dialog and the count.
    EXPECT_TRUE(fourth.OpenPrompt());
}

namespace record_panels_test {

constexpr std::uint32_t kClimbKey = 0x7B000001, kSwimKey = 0x7B000002;

struct TierFixture : RecordPanelsFixture {
    // The list gets the id after the panel's and the companion the one after that, and the panel
    // learns both through its properties. Ids passed in must therefore lie at least 3 apart; the
    // case loop uses steps of 4.
    TierListPanel* Panel(UIElementID id, bool showAll)
    {
        ElementDesc desc = uitest::MakeDesc(id, TierListPanel::kClassId, 0, 0, 200, 200);
        PropertyValue list(TierListPanel::kListId), companion(TierListPanel::kCompanionId), all(TierListPanel::kShowAll);
        list.SetEnum(id + 1);
        companion.SetEnum(id + 2);
        all.SetBool(showAll);
        desc.properties.Set(list);
        desc.properties.Set(companion);
        desc.properties.Set(all);
        desc.AddChild(uitest::MakeDesc(id + 1, UIElement_ListBox::kClassNumber, 0, 0, 200, 180));
        desc.AddChild(uitest::MakeDesc(id + 2, TierListPanel::kCompanionClass, 0, 180, 20, 20));
        return dynamic_cast<TierListPanel*>(ui.World().Build(desc));
    }
    // The items' tier texts and states.
    static std::vector<std::pair<std::u16string, StateID>> Items(TierListPanel& panel)
    {
        std::vector<std::pair<std::u16string, StateID>> out;
        for (std::int32_t i = 0; i < panel.GetList()->GetItemCount(); ++i) {
            UIElement* item = panel.GetList()->GetItem(i);
            // Counts on every item having the tier child that AddTemplateItem builds, since the
            // cast result is used without a check.
            auto* tier = dynamic_cast<UIElement_Text*>(item->FindDescendant(TierListPanel::kTierChild));
            out.emplace_back(std::u16string(tier->GetText().GetView()), item->GetState());
        }
        return out;
    }
    // Gives the player an icon table with a single entry that links a key value to an icon. The
    // panel finds the icon by the key value from the record, not by the record's own id, so the
    // value must match the one in records.values.
    void GiveIcon(std::uint32_t value, DID icon)
    {
        PropertyValue table(TierListPanel::kIconTable);
        PropertyValue entry(0x10006101);
        PropertyValue key(TierListPanel::kIconTableKey), image(TierListPanel::kIconValue);
        key.SetEnum(value);
        image.SetUInt(icon);
        entry.MakePayloadUnique()->SetMember(key.GetPropertyID(), key);
        entry.MakePayloadUnique()->SetMember(image.GetPropertyID(), image);
        table.Append(entry);
        EntityProperties::Set(player, table);
    }
    // Installs itself when the fixture object is constructed, before SetUp, so records can be read
    // as soon as a panel gets its first key.
    FakeTierRecords records;
};

} // namespace record_panels_test

// Show-all lists from tier 2 to the record's highest tier, the tiers above the reached one as
// missing; without it the list stops at the reached tier. A tier without a name is left out.
TEST_F(TierFixture, theListShowsTiersFromTwoToTheReachedOrTheHighestWithTheirStates)
{
    // One-letter names for the two states keep the case table readable: O for a tier that was
    // reached and M for one above it.
    constexpr StateID O = TierListPanel::kOwnedState, M = TierListPanel::kMissingState;
    using Listed = std::vector<std::pair<std::u16string, StateID>>;
    struct Case {
        const char* what;
        bool showAll;
        std::int32_t reached, highest;
        Listed listed;
    };
    // The upper end of the list is the highest tier with show-all and the reached tier without it.
    // So reached 4 with highest 3 ends at 3 in the first case and at 4 in the second. With reached
    // 3 of 6 and show-all, tiers 2 and 3 are owned, 4 and 6 are missing, and 5 is dropped for want
    // of a name.
    const Case cases[] = {
        {"reached 3 of 6, not all", false, 3, 6, {{u"2", O}, {u"3", O}}},
        {"reached 1, not all: nothing", false, 1, 2, {}},
        {"reached 3 of 6, all", true, 3, 6, {{u"2", O}, {u"3", O}, {u"4", M}, {u"6", M}}},
        {"reached 1 of 2, all: tier 2 missing", true, 1, 2, {{u"2", M}}},
        {"reached 4 beyond the highest 3, all", true, 4, 3, {{u"2", O}, {u"3", O}}},
        {"reached 4 beyond the highest 3, not all", false, 4, 3, {{u"2", O}, {u"3", O}, {u"4", O}}},
        {"highest 1, all: nothing", true, 0, 1, {}},
    };
    // The record's key value 21 is also the key of the icon given on the next line. The items show
    // their tier number only when an icon is found, so the expected texts depend on this pair.
    records.values[kClimbKey] = 21;
    GiveIcon(21, 0x06001234);
    services.unnamed.insert({kClimbKey, 5});
    UIElementID id = 0x7600;
    for (const Case& c : cases) {
        // Both answers are set before the panel is built and gets its key, because adding the key
        // is what asks the scripts and fills the list.
        services.reached[kClimbKey] = c.reached;
        services.highest[kClimbKey] = c.highest;
        TierListPanel* panel = Panel(id, c.showAll);
        // Moves past the ids of the panel, its list and its companion, so that the panels of the
        // different cases, which stay in the same world, do not share ids.
        id += 4;
        ASSERT_NE(panel, nullptr) << c.what;
        ASSERT_NE(panel->GetCompanion(), nullptr) << c.what;
        panel->AddKey(kClimbKey);
        EXPECT_EQ(Items(*panel), c.listed) << c.what;
    }

    // Two keys add their tiers one after the other; tiers past 9 are numbers.
    records.values[kSwimKey] = 22;
    services.reached[kClimbKey] = 3;
    // Tier 11 takes the list past the single digits, so the text of tiers 10 and 11 shows how
    // numbers with two digits are written.
    services.highest[kClimbKey] = 11;
    services.reached[kSwimKey] = 1;
    services.highest[kSwimKey] = 2;
    TierListPanel* all = Panel(0x7570, true);
    all->AddKey(kClimbKey);
    all->AddKey(kSwimKey);
    // The order is climbing's 2, 3, 4, 6, 7, 8, 9, 10, 11 at indices 0 to 8 and then swimming's 2
    // at index 9. That puts the last owned tier at index 1 and the first missing one at index 2.
    const Listed listed = Items(*all);
    ASSERT_EQ(listed.size(), 10u) << "climbing's tiers 2 to 11 but the unnamed tier 5, then swimming's tier 2";
    EXPECT_EQ(listed[1], (std::pair<std::u16string, StateID>{u"3", O}));
    EXPECT_EQ(listed[2], (std::pair<std::u16string, StateID>{u"4", M}));
    EXPECT_EQ(listed[8].first, u"11") << "tier 10 and beyond are numbers, not the characters after '9'";
    // Only the state is compared here. Swimming's key value 22 has no entry in the icon table, so
    // its item has no tier number to check.
    EXPECT_EQ(listed.back().second, M) << "swimming's tier 2, not reached";

    UIElement* first = all->GetList()->GetItem(0);
    EXPECT_EQ(first->FindDescendant(TierListPanel::kIconChild)->GetActionRunner().Count(), 1u) << "the icon is shown";
    auto* name = dynamic_cast<UIElement_Text*>(first->FindDescendant(TierListPanel::kNameChild));
    EXPECT_EQ(std::u16string(name->GetText().GetView()), u"tier 2");
    // Starts as true so that the check passes only if the property exists and really holds false.
    bool tooltip = true;
    EXPECT_TRUE(first->GetBoolProperty(uiprop::kShowsTooltip, tooltip) && !tooltip)
        << "a tooltip whose token does not resolve turns tooltips off";
}

TEST_F(TierFixture, aKeyWithoutIconLeavesTheTierTextAndTheListFollowsThePlayerAndItsNotices)
{
    records.values[kSwimKey] = 22;
    services.reached[kSwimKey] = 2;
    services.highest[kSwimKey] = 4;
    TierListPanel* panel = Panel(0x7580, true);
    panel->AddKey(kSwimKey);
    // Adding a key a second time must change neither the key set nor the list: one key and the
    // three items for tiers 2 to 4 remain.
    panel->AddKey(kSwimKey);
    EXPECT_EQ(panel->GetKeys().size(), 1u);
    ASSERT_EQ(panel->GetList()->GetItemCount(), 3);
    auto* tier = dynamic_cast<UIElement_Text*>(panel->GetList()->GetItem(0)->FindDescendant(TierListPanel::kTierChild));
    EXPECT_EQ(std::u16string(tier->GetText().GetView()), u"") << "no icon: the tier text stays empty";
    EXPECT_EQ(panel->GetList()->GetItem(0)->FindDescendant(TierListPanel::kIconChild)->GetActionRunner().Count(), 0u);

    // The new highest tier is not visible until something rebuilds the list. That is why the count
    // can show which notice acted: it is still 3 after the other key's notice and becomes 4, for
    // tiers 2 to 5, after the held key's.
    services.highest[kSwimKey] = 5;
    panel->OnKeyNotice(kClimbKey, false);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3) << "another key's notice";
    panel->OnKeyNotice(kSwimKey, false);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 4);
    services.highest[kSwimKey] = 3;
    EXPECT_TRUE(EntityProperties::IsListening(player, panel, TierListPanel::kRebuildProperty));
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, TierListPanel::kRebuildProperty, 1));
    // The property changes twice before the count is read. Two items, for tiers 2 and 3, show that
    // a rebuild replaces the old items and does not add to them.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, TierListPanel::kRebuildProperty, 2));
    EXPECT_EQ(panel->GetList()->GetItemCount(), 2);
    panel->RemoveKey(kSwimKey);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0);
}

// The game's key notice fills the key set (held: in, not held: out); its tier notice rebuilds
// for a held key or with its flag set, and changes nothing for another key.
TEST_F(TierFixture, theGamesKeyNoticesFillTheKeySetAndTheTierNoticeRebuilds)
{
    records.values[kSwimKey] = 22;
    services.reached[kSwimKey] = 2;
    services.highest[kSwimKey] = 4;
    // With a reached tier of 2 and show-all on, the item count follows the highest tier alone: 4
    // gives 3 items, 5 gives 4 and 3 gives 2. Each notice below is judged by this count.
    TierListPanel* panel = Panel(0x75A0, true);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsHearingKeys());
    // The second argument tells whether the key is held. A 1 puts the key into the set and fills
    // the list, and the 0 sent at the end takes both away again.
    ECM_Game02::SendNotice_10000198(static_cast<std::int32_t>(kSwimKey), 1);
    EXPECT_EQ(panel->GetKeys(), (std::vector<std::uint32_t>{kSwimKey}));
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3);

    services.highest[kSwimKey] = 5;
    ECM_Game48::SendNotice_100002C5(static_cast<std::int32_t>(kClimbKey), 0);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 3) << "another key, no flag";
    ECM_Game48::SendNotice_100002C5(static_cast<std::int32_t>(kSwimKey), 0);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 4) << "a held key";
    services.highest[kSwimKey] = 3;
    ECM_Game48::SendNotice_100002C5(static_cast<std::int32_t>(kClimbKey), 1);
    EXPECT_EQ(panel->GetList()->GetItemCount(), 2) << "the flag rebuilds whatever the key";

    ECM_Game02::SendNotice_10000198(static_cast<std::int32_t>(kSwimKey), 0);
    EXPECT_TRUE(panel->GetKeys().empty());
    EXPECT_EQ(panel->GetList()->GetItemCount(), 0);
}

TEST_F(TierFixture, aTierListWithoutItsListDoesNothing)
{
    auto* panel = dynamic_cast<TierListPanel*>(ui.World().Build(uitest::MakeDesc(0x7590, TierListPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(panel, nullptr);
    // This panel has neither the list property nor a list child. Adding a key must return without
    // touching the null list, even though it would normally rebuild it.
    panel->AddKey(kClimbKey);
    EXPECT_EQ(panel->GetList(), nullptr);
}

namespace record_panels_test {

// Sets up records 3, 4 and 5 for the scripts, with 5 refused and all of them complete at step 1.
// The base SetUp runs first because the panels need the local player when they are built. Tests
// make a record incomplete by raising its last step before or after building the panel.
struct ProgressFixture : RecordPanelsFixture {
    void SetUp() override
    {
        RecordPanelsFixture::SetUp();
        services.threshold = 100;
        services.progressRecords = {3, 4, 5};
        services.refused = {5};
        for (std::uint32_t record : {3u, 4u, 5u}) {
            ProgressRecordInfo info;
            info.id = 0x7C000000 + record;
            info.currentStep = 1;
            info.name = PanelLiteral(record == 3 ? u"Harvest" : u"Hunt");
            services.progress[record] = info;
            services.lastSteps[record] = 1;
        }
    }
    ProgressListPanel* Panel(UIElementID id)
    {
        ElementDesc desc = uitest::MakeDesc(id, ProgressListPanel::kClassId, 0, 0, 200, 200);
        desc.AddChild(uitest::MakeDesc(ProgressListPanel::kRecordList, FilteredListBox::kClassId, 0, 0, 200, 150));
        // The three children are visible as built, so a hidden one shows that the panel acted, and
        // a visible one may just be as the layout left it.
        for (UIElementID child : {ProgressListPanel::kLacksChild, ProgressListPanel::kHoldsChild,
                                  ProgressListPanel::kIncompleteChild})
            desc.AddChild(uitest::MakeDesc(child, 14, 0, 160, 10, 10));
        return dynamic_cast<ProgressListPanel*>(ui.World().Build(desc));
    }
    static bool Shows(ProgressListPanel& panel, UIElementID child) { return panel.FindDescendant(child)->IsVisible(); }
};

} // namespace record_panels_test

TEST_F(ProgressFixture, theListHoldsEveryAcceptedRecordOnceAndTheIndicatorFollowsTheIncompleteOnes)
{
    // Record 4 is now at step 1 of 3, which makes it the one incomplete record. The list must find
    // it while it is being filled, before any change notice.
    services.lastSteps[4] = 3;
    ProgressListPanel* panel = Panel(0x75A0);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetRecordList(), nullptr);
    EXPECT_EQ(panel->GetThreshold(), 100);
    ASSERT_EQ(panel->GetRecordList()->GetItemCount(), 2) << "record 5 is refused";
    // The first request shows that the list asks for its items by its own layout key and element
    // id. The fake ignores both when building, so this log is the only place where they can be
    // checked.
    EXPECT_EQ(services.mapped.front(), (std::pair<std::uint32_t, std::uint32_t>{ProgressListPanel::kItemLayout,
                                                                                ProgressListPanel::kItemElement}));
    ProgressMeterPanel* item = panel->FindItem(4);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetRecordId(), 0x7C000004u);
    DataID linked;
    ASSERT_TRUE(item->FindDescendant(ProgressMeterPanel::kLinked)->GetDataIDProperty(ProgressMeterPanel::kLinkedId, linked));
    // The item hands its record id on to the linked child, which is a separate element with its
    // own property.
    EXPECT_EQ(linked.did, 0x7C000004u);
    EXPECT_FALSE(panel->AddRecord(4)) << "listed once";
    EXPECT_EQ(panel->GetRecordList()->GetItemCount(), 2);
    EXPECT_TRUE(panel->HasIncomplete());
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kIncompleteChild));
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kLacksChild));
    EXPECT_FALSE(Shows(*panel, ProgressListPanel::kHoldsChild));

    // Record 4 done: the change clears the flag; removing record 3 takes its item away.
    services.lastSteps[4] = 1;
    // The last step is only read when the list is told about the record, so lowering it in the
    // fake is not enough; this call makes the list look again.
    panel->OnRecordChanged(4);
    EXPECT_FALSE(panel->HasIncomplete());
    EXPECT_FALSE(Shows(*panel, ProgressListPanel::kIncompleteChild));
    panel->OnRecordRemoved(3);
    EXPECT_EQ(panel->FindItem(3), nullptr);
    EXPECT_EQ(panel->GetRecordList()->GetItemCount(), 1);
    // The item is already gone, so a second removal of the same record finds nothing and has to
    // pass without effect.
    panel->OnRecordRemoved(3);

    // The player gains 0x10003E96: the other child shows and the listener goes.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, ProgressListPanel::kKnown, true));
    EXPECT_FALSE(Shows(*panel, ProgressListPanel::kLacksChild));
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kHoldsChild));
    EXPECT_FALSE(EntityProperties::IsListening(player, panel, ProgressListPanel::kKnown));
}

// The game's record notices reach the list once it has its player: removed, added and changed.
TEST_F(ProgressFixture, theGamesRecordNoticesRemoveAddAndRecheckTheListsRecords)
{
    services.lastSteps[4] = 3;
    ProgressListPanel* panel = Panel(0x75A1);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetRecordList()->GetItemCount(), 2);
    // Three notices are tried in turn: this one removes the record, the next one adds it back, and
    // the third one makes the list check a record again. None of the list's methods is called
    // directly, so the notices themselves must be connected.
    ECM_Game86::SendNotice_100002C1(3);
    EXPECT_EQ(panel->FindItem(3), nullptr);
    ECM_Game86::SendNotice_10000252(3);
    EXPECT_NE(panel->FindItem(3), nullptr);
    EXPECT_EQ(panel->GetRecordList()->GetItemCount(), 2);
    // The flag is still set after record 3 has left and returned, because it comes from record 4,
    // which has not changed yet.
    EXPECT_TRUE(panel->HasIncomplete());
    services.lastSteps[4] = 1;
    ECM_Game86::SendNotice_100002C3(4);
    EXPECT_FALSE(panel->HasIncomplete());
}

TEST_F(ProgressFixture, theIndicatorStaysHiddenOnceThePositionReachesTheThreshold)
{
    services.lastSteps[3] = 4;
    ProgressListPanel* panel = Panel(0x75B0);
    ASSERT_TRUE(panel->HasIncomplete());
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kIncompleteChild));
    PropertyValue position(ProgressListPanel::kPosition);
    // The fixture's threshold is 100, and a position exactly equal to it counts as reached.
    ASSERT_TRUE(position.SetInt64(100));
    ASSERT_TRUE(EntityProperties::Set(player, position));
    EXPECT_TRUE(panel->IsThresholdReached());
    EXPECT_FALSE(Shows(*panel, ProgressListPanel::kIncompleteChild));
    // Raises a second record far above its current step to show that the threshold comes first:
    // the recheck must not bring the indicator back.
    services.lastSteps[4] = 9;
    panel->OnRecordChanged(4);
    EXPECT_FALSE(Shows(*panel, ProgressListPanel::kIncompleteChild)) << "whatever the records say";
}

TEST_F(ProgressFixture, aPlayerWhoHoldsTheKnownFlagKeepsBothChildrenAsTheLayoutLeftThem)
{
    // The flag is set before the panel is built. In that case the panel leaves both children
    // visible and registers no listener, in contrast to a player who gains the flag later, when
    // one child is hidden.
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetBool(player, ProgressListPanel::kKnown, true));
    ProgressListPanel* panel = Panel(0x75C0);
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kLacksChild));
    EXPECT_TRUE(Shows(*panel, ProgressListPanel::kHoldsChild));
    EXPECT_FALSE(EntityProperties::IsListening(player, panel, ProgressListPanel::kKnown));

    // Items of another class are not listed; a list-less panel lists nothing.
    services.mappedClass = 14;
    EXPECT_FALSE(panel->AddRecord(9));
    auto* bare = dynamic_cast<ProgressListPanel*>(ui.World().Build(uitest::MakeDesc(0x75C8, ProgressListPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(bare, nullptr);
    // Record 3 is one the scripts accept and the first panel could list, so the refusal here comes
    // from this panel having no record list child.
    EXPECT_FALSE(bare->AddRecord(3));
}

TEST_F(ProgressFixture, aMeterWithFourZeroNumbersShowsTheEmptyTooltip)
{
    ElementDesc desc = uitest::MakeDesc(0x75D0, ProgressMeterPanel::kClassId, 0, 0, 100, 10);
    desc.AddChild(uitest::MakeDesc(ProgressMeterPanel::kMeter, 17, 0, 0, 100, 10));
    auto* meter = dynamic_cast<ProgressMeterPanel*>(ui.World().Build(desc));
    ASSERT_NE(meter, nullptr);
    ASSERT_NE(meter->GetMeter(), nullptr);
    StringInfo tooltip;
    // Four zeros choose the empty tooltip. One number that is not zero is enough for the counting
    // one, as the call with 2 in the last place shows, and the maximum then travels as a variable.
    meter->SetMeterTooltip(0, 0, 0, 0);
    ASSERT_TRUE(meter->GetMeter()->GetStringInfoProperty(ProgressMeterPanel::kMeterTooltip, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ProgressMeterPanel::kEmptyToken);
    meter->SetMeterTooltip(0, 0, 0, 2);
    ASSERT_TRUE(meter->GetMeter()->GetStringInfoProperty(ProgressMeterPanel::kMeterTooltip, tooltip));
    EXPECT_EQ(tooltip.GetToken(), ProgressMeterPanel::kCountToken);
    EXPECT_NE(tooltip.FindVariable(ProgressMeterPanel::kMaximumVariable), nullptr);

    // A record the scripts do not give leaves the panel without an id; a count for another
    // index changes nothing.
    meter->SelectRecord(42);
    // The fake has progress for indices 3, 4 and 5 only. Index 42 therefore gives id 0 and a
    // current step of -1, which stands apart from any real step.
    EXPECT_EQ(meter->GetRecordId(), 0u);
    EXPECT_EQ(meter->CurrentStep(), -1);
    // One count is for an index that is not selected and one for the selected index without a
    // record. Both calls only have to return; there is no record from which a step or fraction
    // could be taken.
    meter->OnCountStep(41);
    meter->OnCountFraction(42);
}

TEST_F(RecordPanelsFixture, aKeyedIconPanelSelectsWithKeyZeroForAKeyOfAnotherType)
{
    ElementDesc desc = uitest::MakeDesc(0x75E0, KeyedIconPanel::kClassId, 0, 0, 10, 10);
    PropertyValue table(kNestedPropertyListIcons.table);
    PropertyValue record(0x10006102);
    PropertyValue key(kNestedPropertyListIcons.key), icon(kNestedPropertyListIcons.icon);
    // The table's single record has key 0, the same key that a value of the wrong type falls back
    // to. That lets the test tell the fallback from a key without a record.
    key.SetEnum(0);
    icon.SetUInt(0x06000077);
    record.MakePayloadUnique()->SetMember(key.GetPropertyID(), key);
    record.MakePayloadUnique()->SetMember(icon.GetPropertyID(), icon);
    table.Append(record);
    desc.properties.Set(table);
    UIElement* panel = ui.World().Build(desc);
    ASSERT_NE(dynamic_cast<KeyedIconPanel*>(panel), nullptr);
    // Having the table alone shows nothing. The icon is chosen when the key property is applied,
    // and an icon that is shown appears as one action in the runner.
    EXPECT_EQ(panel->GetActionRunner().Count(), 0u);
    PropertyValue number(0x10006103);
    ASSERT_TRUE(number.SetInt(5));
    EXPECT_EQ(KeyedIconKeyOf(number), 0u) << "an integer is no enumerated key: it selects with 0";
    PropertyValue absent(KeyedIconPanel::kKey);
    absent.SetEnum(9);
    panel->ApplyProperty(absent);
    EXPECT_EQ(panel->GetActionRunner().Count(), 0u) << "no record for key 9";
    PropertyValue zero(KeyedIconPanel::kKey);
    zero.SetEnum(0);
    panel->ApplyProperty(zero);
    EXPECT_EQ(panel->GetActionRunner().Count(), 1u) << "the key-0 record's icon";
}

TEST_F(RecordPanelsFixture, everyDragMakesANewImageScaledInWidthByTheScripts)
{
    services.dragScale = 3;
    auto* panel = dynamic_cast<DragSourcePanel*>(ui.World().Build(uitest::MakeDesc(0x75E8, DragSourcePanel::kClassId, 0, 0, 20, 10)));
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(panel->GetFlags1() & UIElement::kF1Draggable, 0u);
    UIElement* first = nullptr;
    UIElement* second = nullptr;
    // Recreate hands back the new image through its reference argument. Two calls in a row must
    // give two different elements, so nothing is reused from one drag to the next.
    ASSERT_TRUE(panel->Recreate(first));
    ASSERT_TRUE(panel->Recreate(second));
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_NE(first, second);
    // The panel is 20 wide and 10 high, so a scale of 3 gives 60 by 10. Only the width is scaled.
    EXPECT_EQ(first->GetWidth(), panel->GetWidth() * 3);
    EXPECT_EQ(first->GetHeight(), panel->GetHeight());
    EXPECT_EQ(first->GetParent(), nullptr);
    // The images have no parent that would dispose of them, so the test has to do it.
    first->DestroyLater();
    second->DestroyLater();
}

TEST_F(RecordPanelsFixture, theEnumeratedInfoShowsCountsOrACountdownAndAskesAgainWhenItEnds)
{
    ElementDesc desc = uitest::MakeDesc(0x75F0, EnumeratedInfoPanel::kClassId, 0, 0, 100, 30);
    desc.AddChild(uitest::MakeDesc(EnumeratedInfoPanel::kFirstText, 16, 0, 0, 50, 10));
    desc.AddChild(uitest::MakeDesc(EnumeratedInfoPanel::kSecondText, 16, 0, 10, 50, 10));
    desc.AddChild(uitest::MakeDesc(EnumeratedInfoPanel::kCountdown, EnumeratedInfoPanel::kCountdownClass, 0, 20, 50, 10));
    auto* panel = dynamic_cast<EnumeratedInfoPanel*>(ui.World().Build(desc));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetCountdown(), nullptr);
    auto* second = dynamic_cast<UIElement_Text*>(panel->FindDescendant(EnumeratedInfoPanel::kSecondText));
    // Puts in a text beforehand, so that finding it empty later proves that the panel cleared it.
    second->SetLiteralText(RefWString(u"old"));
    services.infoA = 2;
    services.infoB = 0;
    panel->SetValue(7);
    EXPECT_EQ(services.asked, std::vector<std::uint32_t>{7});
    EXPECT_EQ(std::u16string(second->GetText().GetView()), u"") << "b of 0 leaves the second text empty";
    EXPECT_FALSE(panel->GetCountdown()->IsVisible());
    EXPECT_EQ(panel->UIElement::GetText().GetToken(), 0u);
    std::uint32_t shown = 0;
    EXPECT_FALSE(panel->GetEnumProperty(EnumeratedInfoPanel::kShownValue, shown)) << "a value the enumeration lacks";

    // With both numbers above zero the panel shows the counting tooltip. Below, the first number
    // drops to 0 and a time of 30 is given instead, which switches to the countdown and its
    // tooltip.
    services.infoB = 4;
    panel->Refresh();
    EXPECT_EQ(panel->UIElement::GetText().GetToken(), EnumeratedInfoPanel::kCountTooltipToken);
    services.infoA = 0;
    services.infoT = 30.0f;
    panel->Refresh();
    EXPECT_TRUE(panel->GetCountdown()->IsVisible());
    EXPECT_EQ(panel->UIElement::GetText().GetToken(), EnumeratedInfoPanel::kTimeTooltipToken);

    // SetValue and the two refreshes have asked the scripts three times so far. The countdown's
    // end message makes it four, and the same message from the second text leaves it at four,
    // because the panel checks who sent it.
    UIMessage ended;
    ended.type = EnumeratedInfoPanel::kCountdownEnded;
    ended.target = panel->GetCountdown();
    panel->HandleMessage(ended);
    EXPECT_EQ(services.asked.size(), 4u) << "the countdown's end asks the scripts again";
    ended.target = second;
    panel->HandleMessage(ended);
    EXPECT_EQ(services.asked.size(), 4u);
    EXPECT_TRUE(panel->WantsTooltip());
}

TEST_F(RecordPanelsFixture, aTargetInfoPanelBindsOnlyWithItsNameTextAndAPressRunsTheScriptWithoutABoundId)
{
    ElementDesc desc = uitest::MakeDesc(0x7600, TargetInfoPanel::kClassId, 0, 0, 100, 30);
    desc.AddChild(uitest::MakeDesc(0x7601, 16, 0, 0, 50, 10));
    desc.AddChild(uitest::MakeDesc(0x7602, 14, 0, 10, 10, 10));
    auto* panel = dynamic_cast<TargetInfoPanel*>(ui.World().Build(desc));
    ASSERT_NE(panel, nullptr);
    PropertyValue binding(TargetInfoPanel::kBinding);
    // The name text is the one required member. 0x7602 is a valid icon, but naming it as the name
    // text as well makes the whole binding fail, so even the icon is not taken.
    PanelWorld::SetMember(binding, TargetInfoPanel::kNameMember, 0x7602); // not a text
    PanelWorld::SetMember(binding, TargetInfoPanel::kIconMember, 0x7602);
    panel->SetProperty(binding);
    EXPECT_EQ(panel->GetIcon(), nullptr) << "without its name text nothing is bound";
    PanelWorld::SetMember(binding, TargetInfoPanel::kNameMember, 0x7601);
    // An id that names nothing is accepted for the detail text: its pointer is null and the name
    // text and icon are still bound.
    PanelWorld::SetMember(binding, TargetInfoPanel::kDetailMember, 0x7699);
    panel->SetProperty(binding);
    EXPECT_NE(panel->GetNameText(), nullptr);
    EXPECT_NE(panel->GetIcon(), nullptr);
    EXPECT_EQ(panel->GetDetailText(), nullptr);

    EXPECT_FALSE(panel->WantsTooltip());
    UIMessage press;
    press.type = TargetInfoPanel::kPressMessage;
    press.target = panel;
    // No id is bound yet, which is the case in which a press goes to the script, with the local
    // player as its argument. Binding an id afterwards is what makes the panel want a tooltip.
    panel->HandleMessage(press);
    EXPECT_EQ(services.presses, std::vector<WorldEntity*>{player});
    panel->SetBoundId(0x7D000001);
    EXPECT_TRUE(panel->WantsTooltip());
}

namespace record_panels_test {

// Hands out whole property collections by record id, so a test decides exactly which properties a
// record has and which it lacks. An unknown id answers false and leaves out as it was.
class FakeInfoRecords final : public RecordScriptServices {
public:
    FakeInfoRecords() { SetRecordScriptServices(this); }
    ~FakeInfoRecords() override { SetRecordScriptServices(nullptr); }
    bool LoadRecord(DID record, PropertyCollection& out) override
    {
        const auto it = records.find(record);
        if (it == records.end()) return false;
        out = it->second;
        return true;
    }
    std::map<DID, PropertyCollection> records;
};

} // namespace record_panels_test

TEST_F(RecordPanelsFixture, aTargetInfoTextShowsARecordWithAnIconAndStopsAtOneWithout)
{
    FakeInfoRecords records;
    for (PropertyID id : {TargetInfoText::kRecordIcon}) DefineRecordPanelProperty(id, PropertyType::UInt32);
    for (PropertyID id : {TargetInfoText::kRecordCost, TargetInfoText::kRecordLevel}) DefineRecordPanelProperty(id, PropertyType::Int);
    DefineRecordPanelProperty(TargetInfoText::kRecordFlag, PropertyType::Bool);
    for (PropertyID id : {TargetInfoText::kRecordName, TargetInfoText::kRecordDetail, TargetInfoText::kShownText})
        DefineRecordPanelProperty(id, PropertyType::StringInfo);
    DefineRecordPanelProperty(TargetInfoText::kShownRecord, PropertyType::UInt32);
    PropertyCollection full;
    full.SetUInt(TargetInfoText::kRecordIcon, 0x06000100);
    full.SetInt(TargetInfoText::kRecordCost, 12);
    full.SetInt(TargetInfoText::kRecordLevel, 3);
    full.SetBool(TargetInfoText::kRecordFlag, false);
    full.SetStringInfo(TargetInfoText::kRecordName, PanelLiteral(u"Lantern"));
    records.records[0x45000001] = full;
    PropertyCollection iconless;
    // The cost of 99 is there to be ignored. If the text read on past the absent icon, GetCost
    // would return 99 and not 0.
    iconless.SetInt(TargetInfoText::kRecordCost, 99);
    records.records[0x45000002] = iconless;

    ElementDesc desc = uitest::MakeDesc(0x7610, TargetInfoText::kClassId, 0, 0, 100, 40);
    for (UIElementID child : {0x7611u, 0x7613u}) desc.AddChild(uitest::MakeDesc(child, 16, 0, 0, 50, 10));
    desc.AddChild(uitest::MakeDesc(0x7612, 14, 0, 0, 10, 10));
    auto* text = dynamic_cast<TargetInfoText*>(ui.World().Build(desc));
    ASSERT_NE(text, nullptr);
    PropertyValue binding(TargetInfoText::kBinding);
    PanelWorld::SetMember(binding, TargetInfoText::kIconMember, 0x7612);
    PanelWorld::SetMember(binding, TargetInfoText::kNameMember, 0x7611);
    PanelWorld::SetMember(binding, TargetInfoText::kMarkerMember, 0x7613);
    text->SetProperty(binding);

    // The record without an icon is shown first, while the cost still has its initial 0. After the
    // full record the cost would be 12, and the check could not tell an early stop so plainly.
    text->ShowRecord(0x45000002);
    EXPECT_EQ(text->GetCost(), 0) << "a record without icon ends before its cost";
    EXPECT_FALSE(text->WantsTooltip());
    text->ShowRecord(0x45000001);
    EXPECT_EQ(text->GetCost(), 12);
    EXPECT_EQ(text->GetLevel(), 3);
    EXPECT_FALSE(text->GetFlag());
    // Starts as invalid so that the comparison below can only succeed when GetBoundId writes the
    // id of the record just shown.
    DID bound = InvalidDID;
    text->GetBoundId(bound);
    EXPECT_EQ(bound, 0x45000001u);
    EXPECT_TRUE(text->WantsTooltip());
    EXPECT_EQ(std::u16string(dynamic_cast<UIElement_Text*>(text->FindDescendant(0x7611))->GetText().GetView()), u"Lantern");
    text->ShowMarker(false);
    EXPECT_FALSE(text->FindDescendant(0x7613)->IsVisible());
}

TEST_F(RecordPanelsFixture, aTrackedEntityPanelIgnoresNoticesForOtherTargetsAndValues)
{
    // The value's data id is held by the class and not by one panel. It is reset here and again at
    // the end, so this test neither uses an id found earlier nor leaves its own result to later
    // tests.
    TrackedEntityCountPanel::ResetValueDataIdForTests();
    ElementDesc desc = uitest::MakeDesc(0x7620, TrackedEntityCountPanel::kClassId, 0, 0, 100, 40);
    ElementDesc child = uitest::MakeDesc(TrackedEntityCountPanel::kValueChild, 14, 0, 0, 50, 20);
    child.AddChild(uitest::MakeDesc(TrackedEntityCountPanel::kValueText, 16, 0, 0, 50, 10));
    desc.AddChild(child);
    auto* panel = dynamic_cast<TrackedEntityCountPanel*>(ui.World().Build(desc));
    ASSERT_NE(panel, nullptr);
    auto* value = dynamic_cast<UIElement_Text*>(panel->FindDescendant(TrackedEntityCountPanel::kValueText));
    // The same value and count go in twice, first by a direct call and then through the game's
    // notice. The value does not belong to the panel, so its text must stay empty both times.
    panel->OnValueNotice(0x12345678, 5);
    ECM_Game08::SendNotice_100003C2(0x12345678, 5, 0);
    ECM_Game04::SendNotice_100001B9(0x0100000000000001ull, 0, 0, 0, 0);
    EXPECT_EQ(TrackedEntityCountPanel::ValueDataId(), InvalidDID) << "no DID map in the test world";
    EXPECT_EQ(std::u16string(value->GetText().GetView()), u"");
    panel->SetIds(0x7E000001, 0, 0);
    panel->OnTargetNotice(0x0100000000000001ull);
    auto* bound = dynamic_cast<EntityBoundPanel*>(ui.World().Build(uitest::MakeDesc(0x7628, EntityBoundPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->GetBoundId(), kInvalidEntityInstanceID);
    bound->SetBoundId(0x0100000000000002ull);
    EXPECT_EQ(bound->GetBoundId(), 0x0100000000000002ull);
    TrackedEntityCountPanel::ResetValueDataIdForTests();
}

namespace record_panels_test {

// The bag's list entry 0x10000ACD, or -100 when the list lacks it.
float OverriddenFloat(const PropertyValue& bag)
{
    PropertyValue list;
    std::uint32_t count = 0;
    const PropertyCollection* members = bag.GetSubCollection();
    // Three conditions lead to the -100 result here: the value is no bag, the bag has no list, or
    // the list is no array. The tests use no such number as an override, so it cannot be mistaken
    // for one.
    if (members == nullptr || !members->Get(kBagPropertyList, list) || !list.GetArraySize(count)) return -100.0f;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        // Returns the first entry with this id and passes over others, such as the saved value
        // that an override may keep in the same bag.
        if (list.GetArrayElement(i, entry) && entry.GetPropertyID() == kBagOverriddenFloat) return entry.GetNumber();
    }
    return -100.0f;
}

// With no numbers given, the bag still contains a list, just an empty one. That is a different
// case from a bag without a list and is used to check that an override adds its own entry.
PropertyValue FloatBag(std::initializer_list<float> entries)
{
    PropertyValue bag(0x10006104);
    PropertyValue list(kBagPropertyList);
    for (float value : entries) {
        PropertyValue entry(kBagOverriddenFloat);
        entry.SetFloat(value);
        list.Append(entry);
    }
    bag.MakePayloadUnique()->SetMember(kBagPropertyList, list);
    return bag;
}

} // namespace record_panels_test

TEST_F(RecordPanelsFixture, aBagsFloatOverrideKeepsTheFirstSavedValueAndTheRestoreGoesBackToIt)
{
    for (PropertyID id : {0x10006104u}) DefineRecordPanelProperty(id, PropertyType::Struct);
    DefineRecordPanelProperty(kBagPropertyList, PropertyType::Array);
    DefineRecordPanelProperty(kBagOverriddenFloat, PropertyType::Float);
    DefineRecordPanelProperty(kBagSavedFloat, PropertyType::Float);
    PropertyValue bag = FloatBag({0.25f});
    // Traced: the list starts with 0.25. The override 0.5 saves 0.25, and the override 0.75
    // replaces 0.5 without saving it. The first -1 then brings back 0.25, and a second -1 finds
    // nothing saved and still reports success.
    EXPECT_TRUE(SetBagFloatOverride(bag, 0.5f));
    EXPECT_TRUE(SetBagFloatOverride(bag, 0.75f));
    EXPECT_FLOAT_EQ(OverriddenFloat(bag), 0.75f);
    EXPECT_TRUE(SetBagFloatOverride(bag, -1.0f));
    EXPECT_FLOAT_EQ(OverriddenFloat(bag), 0.25f) << "the first override's saved value";
    EXPECT_TRUE(SetBagFloatOverride(bag, -1.0f)) << "nothing saved any more: nothing changes";
    EXPECT_FLOAT_EQ(OverriddenFloat(bag), 0.25f);

    // A list without the entry gains it; the restore then drops it.
    PropertyValue without = FloatBag({});
    EXPECT_TRUE(SetBagFloatOverride(without, 2.0f));
    EXPECT_FLOAT_EQ(OverriddenFloat(without), 2.0f);
    EXPECT_TRUE(SetBagFloatOverride(without, -1.0f));
    EXPECT_FLOAT_EQ(OverriddenFloat(without), -100.0f);

    // A value that is no bag cannot take an override, so setting 1 fails. Restoring it succeeds,
    // since there is nothing to undo.
    PropertyValue notABag(0x10006103);
    EXPECT_FALSE(SetBagFloatOverride(notABag, 1.0f));
    EXPECT_TRUE(SetBagFloatOverride(notABag, -1.0f));
}

TEST_F(RecordPanelsFixture, aSlotPanelsLookupsMissQuietlyAndAMalformedBagGivesNoDataId)
{
    SlotPanelBase panel;
    UIElement* slot = ui.Plain(0x7630, 0, 0, 10, 10);
    // A slot is found in two steps, from key to id and from id to slot. Key 1 passes both, key 2
    // has an id that no slot carries, and key 3 already fails at the first step.
    panel.slotIdByKey[1] = 0x7630;
    panel.slotIdByKey[2] = 0x7631;
    panel.slotById[0x7630] = slot;
    EXPECT_EQ(panel.FindSlotByKey(1), slot);
    EXPECT_EQ(panel.FindSlotByKey(2), nullptr) << "an id without slot";
    EXPECT_EQ(panel.FindSlotByKey(3), nullptr);
    // A number that the lookup would not produce, to show that a failed FindValue leaves its
    // output argument alone.
    std::uint32_t value = 77;
    EXPECT_FALSE(panel.FindValue(4, value));
    EXPECT_EQ(value, 77u) << "untouched";
    panel.valueByKey[4] = 9;
    EXPECT_TRUE(panel.FindValue(4, value) && value == 9u);
    EXPECT_EQ(panel.FindElement(4), nullptr);

    DefineRecordPanelProperty(0x10006105, PropertyType::Struct);
    DefineRecordPanelProperty(SlotPanelBase::kBagDataId, PropertyType::UInt32);
    PropertyValue good(0x10006105);
    PropertyValue did(SlotPanelBase::kBagDataId);
    did.SetUInt(0x79000042);
    good.MakePayloadUnique()->SetMember(did.GetPropertyID(), did);
    // Each key covers one way to end: 5 leads to index 0 with a proper bag, 6 to index 1 with a
    // plain number in place of a bag, 7 to index 2 with nothing stored, and 8 has no index at all.
    // All but the first give InvalidDID.
    panel.slotIndexByKey = {{5, 0}, {6, 1}, {7, 2}};
    panel.bagByIndex[0] = good;
    panel.bagByIndex[1] = did; // not a bag
    EXPECT_EQ(panel.GetSlotDataID(5), 0x79000042u);
    EXPECT_EQ(panel.GetSlotDataID(6), InvalidDID);
    EXPECT_EQ(panel.GetSlotDataID(7), InvalidDID) << "an index without bag";
    EXPECT_EQ(panel.GetSlotDataID(8), InvalidDID);

    ScriptQueryResult result;
    EXPECT_TRUE(result.Begin() == result.End());
}

namespace record_panels_test {

// Decides by the slot's fit value alone and ignores the item's id. Only 3 fits, so the test
// controls the outcome through the properties it gives the slots.
class FitByValue final : public SlotPanelBase::ItemFit {
public:
    bool Fits(InstanceID, std::uint32_t fitValue) override { return fitValue == 3; }
};

// Handed to the slots as their acceptance check. It agrees to everything because the test looks
// only at which slots are opened, not at what they would take.
bool AcceptAnything(const void*, const UIElement&)
{
    return true;
}

} // namespace record_panels_test

TEST_F(RecordPanelsFixture, markingSlotsForAnItemOpensTheFittingOnesAndHidesTheOthersParents)
{
    DefineRecordPanelProperty(SlotPanelBase::kSlotFit, PropertyType::Enum);
    DefineRecordPanelProperty(SlotPanelBase::kSlotHides, PropertyType::Enum);
    UIElement* panelElement = ui.Plain(0x7640, 0, 0, 100, 100);
    UIElement* hint = ui.Plain(0x7641, 0, 0, 10, 10, panelElement);
    SlotPanelBase panel;
    // Slot 0x7643 has fit value 3 and will fit; slot 0x7645 has 4 and will not. Both name the same
    // hint element as the one to hide.
    for (const auto& [id, fit] : {std::pair{0x7643u, 3u}, std::pair{0x7645u, 4u}}) {
        // Each slot gets a parent of its own, with the id just below the slot's. A slot that does
        // not fit hides its parent, so with a shared one the fitting slot would disappear as well.
        UIElement* holder = ui.Plain(id - 1, 0, 0, 20, 20, panelElement);
        ElementDesc desc = uitest::MakeDesc(id, 0x10000081, 0, 0, 20, 20);
        PropertyValue fitValue(SlotPanelBase::kSlotFit), hides(SlotPanelBase::kSlotHides);
        fitValue.SetEnum(fit);
        hides.SetEnum(0x7641);
        desc.properties.Set(fitValue);
        desc.properties.Set(hides);
        auto* slot = dynamic_cast<ItemSlotElement*>(ui.World().Build(desc, holder));
        ASSERT_NE(slot, nullptr);
        panel.slotTable.push_back(slot);
    }
    FitByValue fit;
    panel.MarkSlotsForItem(*panelElement, 0x0100000000000042ull, &AcceptAnything, fit);
    EXPECT_TRUE(panel.slotTable[0]->IsDropTarget());
    EXPECT_FALSE(hint->IsVisible()) << "the fitting slot hides the element it names";
    EXPECT_TRUE(panel.slotTable[0]->GetParent()->IsVisible());
    EXPECT_FALSE(panel.slotTable[1]->GetParent()->IsVisible()) << "a slot the item does not fit hides its parent";
    // Hiding the parent is not enough: the slot that does not fit must also stay closed as a drop
    // target.
    EXPECT_FALSE(panel.slotTable[1]->IsDropTarget());
}

TEST_F(RecordPanelsFixture, theRemainingCountUsesTheDoneTextsWhenTheStepIsReachedAndCountsWhatIsLeftOtherwise)
{
    DefineRecordPanelProperty(0x10006106, PropertyType::Int);
    DefineRecordPanelProperty(RemainingCountText::kLimit, PropertyType::Int);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetInt(player, 0x10006106, 5));
    ElementDesc desc = uitest::MakeDesc(0x7650, 14, 0, 0, 50, 10);
    desc.AddChild(uitest::MakeDesc(RemainingCountText::kText, 16, 0, 0, 50, 10));
    UIElement* element = ui.World().Build(desc);
    auto* text = dynamic_cast<UIElement_Text*>(element->FindDescendant(RemainingCountText::kText));
    RemainingCountText remaining;
    remaining.haveProperty = 0x10006106;
    // The player's value is 5 as well, and being equal already counts as done.
    remaining.step = 5;
    remaining.Refresh(*element, 3);
    // The call names the base class on purpose. UIElement's GetText gives the tooltip with its
    // token, while UIElement_Text's own GetText gives the text shown on screen.
    EXPECT_EQ(text->UIElement::GetText().GetToken(), RemainingCountText::kDoneTooltip) << "have equal to step";
    // The player's value is still 5 and no longer matches the step, so the same element has to
    // change from the done tooltip to the one that counts what is left, with 3 as its variable.
    remaining.step = 2;
    remaining.Refresh(*element, 3);
    const StringInfo& tooltip = text->UIElement::GetText();
    EXPECT_EQ(tooltip.GetToken(), RemainingCountText::kLeftTooltip);
    const auto* left = dynamic_cast<const IntVariable*>(tooltip.FindVariable(RemainingCountText::kLeftVariable));
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->value, 3);
}

TEST_F(RecordPanelsFixture, aMenuSetFindsItsMenusByKeyAndTheSearchHighlightMarksMatchingEntries)
{
    MenuSetPanel menus;
    // Key 1 has an id, but no element with that id exists below the owner, and key 2 has no id at
    // all. Both lookups give null, and ClearAllSelections has to pass over the absent menu in the
    // same way.
    menus.menuIdByKey[1] = 0x7661;
    UIElement* owner = ui.Plain(0x7660, 0, 0, 50, 50);
    EXPECT_EQ(menus.FindMenu(*owner, 1), nullptr) << "no menu of its class there";
    EXPECT_EQ(menus.FindMenu(*owner, 2), nullptr);
    menus.ClearAllSelections(*owner);

    std::vector<UIElement*> entries;
    for (const char16_t* name : {u"Copper ring", u"Iron bar"}) {
        ElementDesc desc = uitest::MakeDesc(0, 16, 0, 0, 50, 10);
        ElementDesc marker = uitest::MakeDesc(SearchHighlight::kMarker, 14, 0, 0, 4, 4);
        // Both states are declared on the marker, since the highlight shows its result by
        // switching the marker child and not by changing the entry's text.
        uitest::AddStates(marker, {SearchHighlight::kPlain, SearchHighlight::kMatched});
        desc.AddChild(marker);
        auto* entry = dynamic_cast<UIElement_Text*>(ui.World().Build(desc));
        ASSERT_NE(entry, nullptr);
        entry->SetLiteralText(RefWString(name));
        entries.push_back(entry);
    }
    // The entry list may contain a null pointer, and Apply has to skip it.
    entries.push_back(nullptr);
    // "ring" occurs in "Copper ring" and not in "Iron bar". The marker of the entry that does not
    // match is set to plain as well, so each search gives a complete new result and old marks do
    // not remain.
    SearchHighlight::Apply(entries, RefWString(u"ring"));
    EXPECT_EQ(entries[0]->FindDescendant(SearchHighlight::kMarker)->GetState(), SearchHighlight::kMatched);
    EXPECT_EQ(entries[1]->FindDescendant(SearchHighlight::kMarker)->GetState(), SearchHighlight::kPlain);
    SearchHighlight::Apply(entries, RefWString(u""));
    EXPECT_EQ(entries[0]->FindDescendant(SearchHighlight::kMarker)->GetState(), SearchHighlight::kPlain);
    EXPECT_EQ(NumberedGroupBuilder::Build(0, {}), nullptr) << "the test world's layouts have no group layout";
}
