// The plain-element game panels: what each construction subscribes before the login and in the
// world, where each starts hidden, and the members' defaults the game windows rely on.
#include <gtest/gtest.h>

#include <set>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/blocks/controls/placement/PlacementAdjustPanel.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/blocks/controls/objects/ObjectActionButtonPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/controls/pets/PetCommandBarElement.h"
#include "game/client/ui/blocks/controls/pets/PetPortraitElement.h"
#include "game/client/ui/blocks/controls/ScriptedTextElement.h"
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "support/gameui/GameUIClassProbe.h"
#include "support/gameui/GameUITestKit.h"

namespace game_panels_test {

// Adds nothing to its base; it gives the fixture a concrete source object to hold.
class PanelsGlobalSource final : public GlobalNoticeSource {};

// Members are built from top to bottom and destroyed in reverse, so the elements in ui go first,
// then the entities, and the notice source last. Keep this order: an element must not outlive what
// it may still be subscribed to.
struct GamePanelsFixture : ::testing::Test {
    // The body runs once the three members exist, so the manager is there to take the factories.
    // Until they are registered, no game class id can be built through it.
    GamePanelsFixture() { RegisterGameUIFactories(&ui.World().Manager()); }
    PanelsGlobalSource global;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
};

// One row of the table. The notice ids are sets compared for equality, so a missing id fails and
// so does an extra one, while the order of subscribing does not matter. An empty set is a claim as
// well: nothing global is heard at that stage.
struct PanelCase {
    std::uint32_t classId;
    std::set<std::uint32_t> beforeLogin; // global notice ids
    std::set<std::uint32_t> inWorld;
    bool hidden;
};

} // namespace game_panels_test

using namespace game_panels_test;

TEST_F(GamePanelsFixture, eachPanelWaitsForTheLoginOrBindsThePlayerAsItsConstructionSays)
{
    // Made but not set as the local player by this test; the helper takes it together with the
    // entity world for the in-world half of its report.
    WorldEntity* player = entities.Make(0x0200000000000009ull);
    const PanelCase cases[] = {
        {OwnedObjectActionPanel::kClassId, {0xF}, {0xF, 0x1000027B}, true},
        {ObjectActionButtonPanel::kClassId, {0xF}, {0xF}, false},
        {OwnedObjectQueryPanel::kClassId, {0xF}, {0xF}, true},
        // Made in the world it hears the roster notices at once.
        {RosterPermissionsPanel::kClassId, {0xF, 0x15}, {0xF, 0x15, 0x1000025C, 0x1000025D, 0x1000025F}, false},
        // Waiting for the login only while no player exists; in the world it binds the player.
        {PetPortraitElement::kClassId, {0xF, 0x15}, {0x15}, true},
        {PetCommandBarElement::kClassId, {0xF}, {}, true},
        {PlacementAdjustPanel::kClassId, {0xF}, {0xF}, false},
        // The watcher's own binding waits for the login; bound, the offer hears its notices.
        {TimedOfferElement::kClassId, {}, {0x100001B9, 0x10000184, 0x100000AF, 0x100003C2, 0x10000261}, false},
        {SearchFieldPanel::kClassId, {}, {0x15}, false},
    };
    // Gives every built element its own id: the nine rows use 0x6B00 to 0x6B08.
    UIElementID next = 0x6B00;
    for (const PanelCase& c : cases) {
        const gameuitest::GameUICreateTwiceReport report =
            gameuitest::CreateRegisteredClassTwice(ui.World(), entities, player, c.classId);
        // An ASSERT ends the whole test, so the rows after a failing one are not run; the class id
        // in hex tells which row it was.
        ASSERT_TRUE(report.beforeLogin.built) << std::hex << c.classId;
        EXPECT_EQ(report.beforeLogin.global, c.beforeLogin) << std::hex << c.classId;
        EXPECT_EQ(report.inWorld.global, c.inWorld) << std::hex << c.classId;
        // A further instance, apart from the two the helper made, to look at the visibility and
        // the class answers.
        UIElement* element = ui.World().Build(uitest::MakeDesc(next++, c.classId, 0, 0, 8, 8));
        ASSERT_NE(element, nullptr) << std::hex << c.classId;
        EXPECT_EQ(element->IsVisible(), !c.hidden) << std::hex << c.classId;
        // IsA hands back the element itself for a class it belongs to: its own id here, and the
        // plain element's class below.
        EXPECT_EQ(element->IsA(c.classId), element);
        EXPECT_EQ(element->IsA(UIElement_Type14::kClassNumber), element);
    }
}

TEST_F(GamePanelsFixture, theMembersStartEmptyAndThePlayerPanelLetsNoSecondBindingIn)
{
    // The player exists from here on but is not the local player until SetLocalPlayer, which is
    // what makes the first login below one without a player.
    WorldEntity* player = entities.Make(0x020000000000000Aull);
    auto* roster = dynamic_cast<RosterPermissionsPanel*>(
        ui.World().Build(uitest::MakeDesc(0x6C00, RosterPermissionsPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(roster, nullptr);
    EXPECT_FALSE(roster->IsOpen());
    EXPECT_EQ(roster->GetEntryCount(), 0u);
    EXPECT_EQ(roster->GetMaxEntries(), 0u);
    EXPECT_FALSE(roster->GetEdits().HasEntries());
    auto* ids =
        dynamic_cast<ObjectActionButtonPanel*>(ui.World().Build(uitest::MakeDesc(0x6C01, ObjectActionButtonPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(ids, nullptr);
    // Unset ids hold the explicit invalid values, so a caller compares against those constants.
    EXPECT_EQ(ids->GetFirstDataId(), InvalidDID);
    EXPECT_EQ(ids->GetSecondDataId(), InvalidDID);
    EXPECT_EQ(ids->GetObjectId(), kInvalidEntityInstanceID);

    auto* follower =
        dynamic_cast<PetPortraitElement*>(ui.World().Build(uitest::MakeDesc(0x6C02, PetPortraitElement::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->GetBoundPlayer(), kInvalidEntityInstanceID);
    // Called directly and not sent as a notice, so the result depends on the handler alone and not
    // on the subscription.
    follower->RecvNotice_LoginFinished();
    EXPECT_EQ(follower->GetBoundPlayer(), kInvalidEntityInstanceID) << "a login without a player binds nothing";
    entities.SetLocalPlayer(player);
    follower->RecvNotice_LoginFinished();
    // The repeated login must leave the first binding as it is.
    follower->RecvNotice_LoginFinished();
    EXPECT_EQ(follower->GetBoundPlayer(), player->instanceID);
    auto* early =
        dynamic_cast<PetPortraitElement*>(ui.World().Build(uitest::MakeDesc(0x6C03, PetPortraitElement::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetBoundPlayer(), player->instanceID) << "made in the world, it binds at once";
    // The command bar binds at construction like the portrait, and stays hidden even though it now
    // has a player.
    auto* target = dynamic_cast<PetCommandBarElement*>(
        ui.World().Build(uitest::MakeDesc(0x6C04, PetCommandBarElement::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetBoundPlayer(), player->instanceID);
    EXPECT_FALSE(target->IsVisible());
}

TEST_F(GamePanelsFixture, theWatchedPanelsAreHandedThePlayerAtOnceOrAfterTheLogin)
{
    auto* early = dynamic_cast<TimedOfferElement*>(
        ui.World().Build(uitest::MakeDesc(0x6C10, TimedOfferElement::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(early->GetWatched(), kInvalidEntityInstanceID);
    EXPECT_TRUE(early->GetBinding().IsWaitingForPlayer());

    // The player must be the local one before the notice goes out, because the waiting element
    // takes whoever is local when it hears the login.
    WorldEntity* player = entities.Make(0x020000000000000Cull);
    entities.SetLocalPlayer(player);
    // Sent through the session, unlike the direct handler calls of the test before, so this also
    // proves that the waiting element is subscribed.
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(early->GetWatched(), player->instanceID) << "the login hands the player over";
    auto* small = dynamic_cast<SearchFieldPanel*>(
        ui.World().Build(uitest::MakeDesc(0x6C11, SearchFieldPanel::kClassId, 0, 0, 8, 8)));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->GetWatched(), player->instanceID);
    EXPECT_FALSE(small->GetBinding().IsWaitingForPlayer());
    auto* text = ui.World().Build(uitest::MakeDesc(0x6C12, ScriptedTextElement::kClassId, 0, 0, 8, 8));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->IsA(16), text);
    EXPECT_EQ(dynamic_cast<ScriptedTextElement*>(text)->GetWatched(), player->instanceID)
        << "its child update binds it";
}

TEST_F(GamePanelsFixture, thePlacementAdjustPanelTakesDropsOnlyOfElementsStandingForAnEntity)
{
    const std::pair<PropertyID, PropertyType> defs[] = {{PlacementAdjustPanel::kDroppedKind, PropertyType::Enum},
                                                        {PlacementAdjustPanel::kDroppedEntity,
                                                         PropertyType::InstanceID}};
    // Only missing definitions are added; one that is already in the table stays as it is.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    UIElement* detail = ui.World().Build(uitest::MakeDesc(0x6C20, PlacementAdjustPanel::kClassId, 0, 0, 8, 8));
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->IsDropTarget());
    struct Case {
        bool hasKind;
        std::uint32_t kind;
        bool hasEntity;
        bool accepted;
    };
    // A drop needs both parts: kind 2 and an entity. Kind 3 with an entity is refused, an entity
    // without a kind is refused, and kind 2 without an entity is refused.
    const Case cases[] = {
        {true, 2, true, true}, {true, 3, true, false}, {false, 0, true, false}, {true, 2, false, false}};
    UIElementID next = 0x6C21;
    for (const Case& c : cases) {
        UIElement* dragged = ui.World().Build(uitest::MakeDesc(next++, UIElement_Type14::kClassNumber, 0, 0, 8, 8));
        // An absent value is left unset and not written as zero, so the third row tests a missing
        // kind and its 0 is never used.
        if (c.hasKind) dragged->SetEnumProperty(PlacementAdjustPanel::kDroppedKind, c.kind);
        if (c.hasEntity) dragged->SetInstanceIDProperty(PlacementAdjustPanel::kDroppedEntity, 0x0200000000000044ull);
        // The message prints the two values run together: "21" is kind 2 with an entity, "20" kind
        // 2 without one.
        EXPECT_EQ(PlacementAdjustPanel::AcceptsDrop(dragged, *detail), c.accepted) << c.kind << c.hasEntity;
        // The general search for a drop target must agree with the static check, so the panel is
        // found just for the drops it accepts.
        EXPECT_EQ(detail->FindDropTarget(dragged) == detail, c.accepted);
    }
    // A null element is answered with a refusal.
    EXPECT_FALSE(PlacementAdjustPanel::AcceptsDrop(nullptr, *detail));
}
