// The tracked entity panel: which designated entities it tracks (kind 279 only, also when they
// arrive later), their names following property 0x354, the rename that sends nothing for the
// same name, the count text and the window missing a part.
#include "game/client/ui/social/panels/TrackedEntityPanel.h"

#include <gtest/gtest.h>

#include <string>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/client/ui/uicontrol/UIControlElementClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/stats/StatOwnersList.h"
#include "game/client/ui/blocks/stats/StatTotalsList.h"
#include "game/client/ui/social/panels/PanelManager.h"

namespace tracked_entity_test {

using uitest::MakeDesc;

// Exercises a TrackedEntityPanel through notices, messages and direct calls, against a window
// assembled in memory, and checks which entity it tracks and what its parts show. The window is
// built while the panel is constructed, so whatever a test changes on the root must be set before
// it makes the panel. Assignments and removals go out as notices whose source is the local player,
// while names reach the panel through property 852 on the entity. The fixture owns the worlds, the
// player and the script answers, so each test only creates the entities it needs and then the
// panel's reactions are read back.
constexpr InstanceID kPlayerId = 0x0200000000000001ull;
// These ids share the high word 0x03000000 and differ only in the low one, so the tests depend on
// the low half being compared as well.
constexpr InstanceID kPet = 0x0300000000000011ull, kOtherPet = 0x0300000000000012ull, kStranger = 0x0300000000000013ull,
                     kLater = 0x0300000000000014ull;

// The panel's window with every required part, or without its name text.
class TrackedRoot : public UIMainFramework {
public:
    explicit TrackedRoot(uitest::UIWorld& world) : m_world(world) {}
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override
    {
        // Any other layout key yields no window, so the panel gets its parts only when it asks for
        // its own layout.
        if (layoutKey != TrackedEntityPanel::kLayoutKey) return nullptr;
        using P = TrackedEntityPanel;
        UIElement* root = m_world.Build(MakeDesc(id, 14, 0, 0, 200, 100));
        for (UIElementID part : {P::kUnavailable, P::kAvailable, P::kEntitySection, P::kRenameButton, P::kEditGroup})
            m_world.Build(MakeDesc(part, 14, 0, 0, 10, 10), root);
        // These parts use class 16 instead of 14 because the tests read them as text elements.
        // With withName false only kNameText is left out; the count text and edit field are still
        // built.
        for (UIElementID text : {P::kCountText, P::kNameText, P::kEditField})
            if (text != P::kNameText || withName) m_world.Build(MakeDesc(text, 16, 0, 0, 100, 10), root);
        // The button must know both looks the last test puts it in: state 7 for ticked and
        // kUntickedState for unticked.
        ElementDesc check = MakeDesc(P::kSwitchButton, 14, 0, 0, 10, 10);
        for (const StateID state : {StateID(7), P::kUntickedState}) {
            StateDesc look;
            look.stateId = state;
            check.AddState(look);
        }
        switchButton = m_world.Build(check, root);
        // The casts give null if the class ids do not produce a StatList, which is why the last
        // test asserts both pointers before using them.
        switchList = dynamic_cast<StatList*>(m_world.Build(MakeDesc(P::kSwitchList, StatTotalsList::kClassId, 0, 20, 100, 40), root));
        switchGroup = dynamic_cast<StatList*>(m_world.Build(MakeDesc(P::kSwitchGroup, StatOwnersList::kClassId, 0, 60, 100, 40), root));
        return root;
    }
    // Only clears the caller's pointer and reports 0. The element is not freed here, so this call
    // does not invalidate the pointers kept below.
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }
    // Read only while a window is being built; changing it after the panel exists has no effect on
    // that panel.
    bool withName = true;
    // Null until a window is built, then overwritten by each further build, so they refer to the
    // latest window.
    UIElement* switchButton = nullptr;
    StatList* switchList = nullptr;
    StatList* switchGroup = nullptr;

private:
    uitest::UIWorld& m_world;
};

// Copies the text into a string so that comparisons go by content and not by pointer. The element
// must not be null.
std::u16string Shown(const UIElement_Text* text)
{
    return std::u16string(text->GetText().CStr());
}

class TrackedEntity : public ::testing::Test {
protected:
    // Properties and element classes are registered before any test body constructs a panel,
    // because building the window already needs them.
    TrackedEntity()
    {
        gameuitest::AddGameUIProperties();
        RegisterControlElementClasses(elements.World().Manager());
        RegisterGameUIFactories(&elements.World().Manager());
        // 852 is 0x354. The definition is added only when absent, since the table is shared and an
        // earlier test may have left it there.
        if (MasterProperty* table = MasterProperty::Get())
            if (table->FindDefinition(852) == nullptr) table->AddDefinition(proptest::MakeDefinition(852, PropertyType::StringInfo));
        root.SetState(true);
        // The player must exist before Assign is used, because it is the source of that notice.
        player = entities.Make(kPlayerId);
        entities.SetLocalPlayer(player);
    }
    // Sets the kind and the name before returning, so an entity is complete by the time a notice
    // mentions it.
    WorldEntity* Pet(InstanceID id, std::uint32_t kind, const char16_t* name)
    {
        WorldEntity* entity = entities.Make(id);
        gameuitest::GameUIEntityWorld::SetEnum(entity, 0x10001053, kind);
        Rename(entity, name);
        return entity;
    }
    static void Rename(WorldEntity* entity, const char16_t* name)
    {
        StringInfo text;
        text.SetLiteral(RefWString(name), false);
        // The value carries the same id that the panel's name follows, so setting it on a tracked
        // entity also serves as a rename from outside.
        PropertyValue value(852);
        value.SetStringInfo(text);
        EntityProperties::Set(entity, value);
    }
    // The id need not belong to an existing entity; the late arrival test assigns one that has not
    // been made yet.
    void Assign(InstanceID id) { ECM_Game09::SendNoticeToSource_100000BF(AsNoticeEntity(player), id); }
    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::ScriptAnswersById scripts;
    // Declared after elements because its initializer uses elements.World(), and members are
    // constructed in declaration order.
    TrackedRoot root{elements.World()};
    WorldEntity* player = nullptr;
};

TEST_F(TrackedEntity, onlyKind279EntitiesAreTrackedAndANewOneReplacesTheOld)
{
    TrackedEntityPanel panel(&root);
    ASSERT_TRUE(panel.IsBuilt());
    panel.RecvNotice_LoginFinished();
    WorldEntity* pet = Pet(kPet, 279, u"Rex");
    Pet(kStranger, 12, u"Nobody");
    Pet(kOtherPet, 279, u"Tom");
    // Kind 12 is refused even though the entity exists and has a name, so the tracked id stays
    // invalid.
    Assign(kStranger);
    EXPECT_EQ(panel.GetTrackedEntity(), kInvalidEntityInstanceID);
    Assign(kPet);
    EXPECT_EQ(panel.GetTrackedEntity(), kPet);
    EXPECT_EQ(Shown(panel.GetNameText()), u"Rex");
    EXPECT_TRUE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kEntitySection)->IsVisible());
    Rename(pet, u"Rex II");
    EXPECT_EQ(Shown(panel.GetNameText()), u"Rex II") << "the name follows its property";
    Assign(kOtherPet);
    EXPECT_EQ(panel.GetTrackedEntity(), kOtherPet);
    // The old entity's property really changes here, but the panel must keep showing the name of
    // its replacement.
    Rename(pet, u"Old");
    EXPECT_EQ(Shown(panel.GetNameText()), u"Tom") << "the previous entity no longer reaches the panel";
    // The removal notice carries an id that has to match the tracked one: kPet leaves kOtherPet in
    // place, and only the second notice clears it and hides the section.
    ECM_Game09::SendNoticeToSource_10000086(AsNoticeEntity(player), kPet);
    EXPECT_EQ(panel.GetTrackedEntity(), kOtherPet) << "another entity's removal";
    ECM_Game09::SendNoticeToSource_10000086(AsNoticeEntity(player), kOtherPet);
    EXPECT_EQ(panel.GetTrackedEntity(), kInvalidEntityInstanceID);
    EXPECT_FALSE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kEntitySection)->IsVisible());
}

TEST_F(TrackedEntity, anEntityNotYetOnTheClientIsTrackedWhenItArrives)
{
    TrackedEntityPanel panel(&root);
    panel.RecvNotice_LoginFinished();
    // No entity has this id yet, so the panel can only hold it as awaited.
    Assign(kLater);
    EXPECT_EQ(panel.GetAwaitedEntity(), kLater);
    Pet(kLater, 279, u"Late");
    // The 64-bit id travels as two 32-bit halves, low one first: 0x0300000000000014 becomes 0x14
    // and 0x03000000. The entity is made before this notice so that the panel can find it on
    // arrival.
    ECM_Physics::SendNotice_0000001C(static_cast<std::uint32_t>(kLater), static_cast<std::uint32_t>(kLater >> 32));
    EXPECT_EQ(panel.GetTrackedEntity(), kLater);
    EXPECT_EQ(Shown(panel.GetNameText()), u"Late");
}

TEST_F(TrackedEntity, acceptingTheSameNameSendsNothingAndKeepsTheTypedText)
{
    TrackedEntityPanel panel(&root);
    panel.RecvNotice_LoginFinished();
    Pet(kPet, 279, u"Rex");
    Assign(kPet);
    panel.SetState(true);
    // Entering the edit mode fills the field with the current name, which makes the first commit
    // below an unchanged one.
    panel.SetEditMode(true);
    EXPECT_EQ(Shown(panel.GetEditField()), u"Rex");
    // Drops the calls recorded while opening and entering the edit mode, so the emptiness check
    // covers CommitName alone.
    scripts.called.clear();
    panel.CommitName();
    EXPECT_TRUE(scripts.called.empty());
    EXPECT_EQ(Shown(panel.GetEditField()), u"Rex");
    // "Max" differs from the tracked "Rex", so this commit takes the sending path, seen here by
    // the emptied field.
    panel.GetEditField()->SetLiteralText(RefWString(u"Max"));
    panel.CommitName();
    EXPECT_TRUE(Shown(panel.GetEditField()).empty()) << "sent, the field is cleared";
    // Closing leaves the edit mode.
    panel.SetState(false);
    EXPECT_TRUE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kRenameButton)->IsVisible());
    EXPECT_FALSE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kEditGroup)->IsVisible());
}

TEST_F(TrackedEntity, theCountTextIsEmptyForZeroAndTheAvailableLookShowsWithoutAGate)
{
    TrackedEntityPanel panel(&root);
    // Has to be in place before UpdateCountText, which turns an answer of 0 into empty text, not
    // into "0".
    scripts.Answer(0x092E0007, 0);
    panel.UpdateCountText();
    EXPECT_TRUE(Shown(panel.GetCountText()).empty());
    panel.SetState(true);
    EXPECT_TRUE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kAvailable)->IsVisible());
    EXPECT_FALSE(panel.GetRoot()->FindDescendant(TrackedEntityPanel::kUnavailable)->IsVisible());
    EXPECT_TRUE(PanelManager::IsControllerShown(panel));
    ECM_Game06::SendNotice_1000004D(0, 0);
    EXPECT_FALSE(PanelManager::IsControllerShown(panel));
    EXPECT_FALSE(panel.GetRoot()->IsVisible());
}

TEST_F(TrackedEntity, aWindowWithoutItsNameTextHearsNothing)
{
    // Must precede the panel's construction, where the missing part is detected.
    root.withName = false;
    TrackedEntityPanel panel(&root);
    EXPECT_FALSE(panel.IsBuilt());
    panel.RecvNotice_LoginFinished();
    Pet(kPet, 279, u"Rex");
    // The same login, entity and assignment make a complete panel track kPet; here the tracked id
    // stays invalid.
    Assign(kPet);
    EXPECT_EQ(panel.GetTrackedEntity(), kInvalidEntityInstanceID);
}

// The check button switches both contents to their first child set while it is unticked (state
// 11) and to the second once ticked; each pair of expand and collapse buttons opens or closes every
// node of its own content.
TEST_F(TrackedEntity, theCheckButtonSwitchesBothContentsAndEachContentsButtonsOpenAndCloseItsNodes)
{
    using P = TrackedEntityPanel;
    TrackedEntityPanel panel(&root);
    ASSERT_TRUE(panel.IsBuilt());
    ASSERT_NE(root.switchList, nullptr);
    ASSERT_NE(root.switchGroup, nullptr);
    // Hands the command straight to the panel without going through the button, so the test sets
    // the button's state itself before each click on it.
    const auto click = [&](UIElementID id) {
        UIMessage message;
        message.type = P::kCommandMessage;
        message.targetId = id;
        panel.HandleMessage(message);
    };
    // Ticked comes first, so both flags are seen false before the unticked click must turn them
    // true.
    root.switchButton->SetState(7);
    click(P::kSwitchButton);
    EXPECT_FALSE(root.switchList->GetShowKind0());
    EXPECT_FALSE(root.switchGroup->GetShowKind0());
    root.switchButton->SetState(P::kUntickedState);
    click(P::kSwitchButton);
    EXPECT_TRUE(root.switchList->GetShowKind0());
    EXPECT_TRUE(root.switchGroup->GetShowKind0());

    for (StatList* list : {root.switchList, root.switchGroup}) {
        UIElement* parent = elements.World().Build(MakeDesc(0x7E01, 14, 0, 0, 100, 10));
        UIElement* child = elements.World().Build(MakeDesc(0x7E02, 14, 0, 0, 100, 10));
        ASSERT_TRUE(list->AppendItem(parent));
        ASSERT_TRUE(list->InsertItemBefore(child, parent));
        // Starts every node collapsed, so an expanded node later can only come from a click.
        list->ExpandAll(false);
    }
    UIElement* groupTop = root.switchGroup->GetItem(0);
    UIElement* listTop = root.switchList->GetItem(0);
    click(P::kExpandGroup);
    EXPECT_TRUE(root.switchGroup->IsExpanded(groupTop));
    EXPECT_FALSE(root.switchList->IsExpanded(listTop)) << "the other content's nodes opened too";
    click(P::kExpandList);
    EXPECT_TRUE(root.switchList->IsExpanded(listTop));
    click(P::kCollapseGroup);
    EXPECT_FALSE(root.switchGroup->IsExpanded(groupTop));
    // Independence is checked in both directions: opening the group left the list closed, and
    // closing the group leaves the list open.
    EXPECT_TRUE(root.switchList->IsExpanded(listTop));
    click(P::kCollapseList);
    EXPECT_FALSE(root.switchList->IsExpanded(listTop));
}

} // namespace tracked_entity_test
