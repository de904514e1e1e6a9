/*
 * Checks which entities the player may select and which count as visible. Each test starts from an
 * entity that passes everything and changes one aspect, so a refusal can be traced to that aspect.
 * The answer draws on the entity's properties and state flags and on two questions put to the
 * installed TargetingServices. Those services are shared state, so the fixture swaps its own in
 * and restores the previous ones afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/targeting/EntitySelection.h"
#include "game/client/ui/targeting/NearbyTargetCycler.h"
#include "support/gameui/GameUITestKit.h"

namespace entityselection_test {

using entityselection::kHiddenCharacter;
using entityselection::kNotSelectable;
using entityselection::kSelectable;
using entityselection::kSelectableGate;
using entityselection::kSelectableMode;

constexpr PropertyID kTypeFlags = 294;

// Answers both questions from plain switches. They start as true, so by default the entity's own
// properties and flags decide.
class SelectionWorld final : public TargetingServices {
public:
    bool ShowsCurrentState(WorldEntity*) override { return displayed; }
    bool PlayerScriptSees(InstanceID) override { return sees; }
    bool displayed = true, sees = true;
};

class EntitySelection : public ::testing::Test {
protected:
    EntitySelection()
    {
        // The definitions come first because Object stores values under these ids with the types
        // given here.
        const std::pair<PropertyID, PropertyType> defs[] = {
            {kSelectable, PropertyType::Bool}, {kSelectableGate, PropertyType::Bool}, {kNotSelectable, PropertyType::Bool},
            {entityselection::kMode, PropertyType::Enum},       {kHiddenCharacter, PropertyType::Bool}, {kTypeFlags, PropertyType::Enum}};
        for (const auto& [id, type] : defs) MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        previous = SetTargetingServices(&services);
    }
    ~EntitySelection() override { SetTargetingServices(previous); }

    // A selectable, visible object; the change makes it what the case needs.
    WorldEntity* Object(const std::function<void(WorldEntity*)>& change)
    {
        // The counter is raised before use, so ids run from 0x60000001 and no two objects of a
        // test share one.
        WorldEntity* e = entities.Make(0x60000000 + static_cast<InstanceID>(++made));
        gameuitest::GameUIEntityWorld::SetBool(e, kSelectable, true);
        gameuitest::GameUIEntityWorld::SetEnum(e, entityselection::kMode, kSelectableMode);
        gameuitest::GameUIEntityWorld::SetEnum(e, kTypeFlags, 0xF);
        // Runs last so that it can override the defaults above; a null change leaves the plain
        // object.
        if (change) change(e);
        return e;
    }

    gameuitest::GameUIEntityWorld entities;
    SelectionWorld services;
    TargetingServices* previous = nullptr;
    int made = 0;
};

} // namespace entityselection_test

using namespace entityselection_test;
using World = gameuitest::GameUIEntityWorld;

TEST_F(EntitySelection, eachTestInTurnDecides)
{
    struct Case {
        const char* what;
        std::function<void(WorldEntity*)> change;
        bool selectable;
    };
    // The gate closes when it is present and false; an object without it passes. State flag 0x40
    // takes an object out of view unless 0x8 is set too, as in 0x48. The type flags need all four
    // bits of 0xF, so 0x7 fails for want of 0x8. 0x4F contains them and passes, while 0x2004F
    // contains them as well and is still refused.
    const Case cases[] = {
        {"a plain object without the gate", nullptr, true},
        {"the gate open", [](WorldEntity* e) { World::SetBool(e, kSelectableGate, true); }, true},
        {"the gate closed", [](WorldEntity* e) { World::SetBool(e, kSelectableGate, false); }, false},
        {"not selectable", [](WorldEntity* e) { World::SetBool(e, kSelectable, false); }, false},
        {"marked unselectable", [](WorldEntity* e) { World::SetBool(e, kNotSelectable, true); }, false},
        {"another mode", [](WorldEntity* e) { World::SetEnum(e, entityselection::kMode, 3); }, false},
        {"gone from view", [](WorldEntity* e) { e->stateFlags = 0x40; }, false},
        {"gone but kept", [](WorldEntity* e) { e->stateFlags = 0x48; }, true},
        {"type flags short of 0xF", [](WorldEntity* e) { World::SetEnum(e, kTypeFlags, 0x7); }, false},
        {"a character", [](WorldEntity* e) { World::SetEnum(e, kTypeFlags, 0x4F); }, true},
        {"a hidden character", [](WorldEntity* e) {
             // The row above passes with the same type flags, so the refusal here comes from
             // kHiddenCharacter.
             World::SetEnum(e, kTypeFlags, 0x4F);
             World::SetBool(e, kHiddenCharacter, true);
         }, false},
        {"a 0x2004F character", [](WorldEntity* e) { World::SetEnum(e, kTypeFlags, 0x2004F); }, false},
    };
    // Every row gets a fresh object, so no change carries over into the next row.
    for (const Case& c : cases) EXPECT_EQ(IsSelectableEntity(Object(c.change)), c.selectable) << c.what;
    // Null is a valid argument to both functions and gives false.
    EXPECT_FALSE(IsSelectableEntity(nullptr));
    EXPECT_FALSE(IsEntityVisibleToPlayer(nullptr));
}

TEST_F(EntitySelection, theRenderStateAndThePlayersScriptHaveTheLastWord)
{
    WorldEntity* plain = Object(nullptr);
    // The render state counts for selection but not for visibility: with displayed off, the object
    // cannot be selected yet is still visible.
    services.displayed = false;
    EXPECT_FALSE(IsSelectableEntity(plain));
    EXPECT_TRUE(IsEntityVisibleToPlayer(plain));
    // Switched back on so that the script's answer alone is left to refuse. Unlike the render
    // state, it turns off both selection and visibility.
    services.displayed = true;
    services.sees = false;
    EXPECT_FALSE(IsSelectableEntity(plain));
    EXPECT_FALSE(IsEntityVisibleToPlayer(plain));
    // Whatever the script says, a 0x2004F character is never visible.
    services.sees = true;
    EXPECT_FALSE(IsEntityVisibleToPlayer(Object([](WorldEntity* e) { World::SetEnum(e, kTypeFlags, 0x2004F); })));
}
