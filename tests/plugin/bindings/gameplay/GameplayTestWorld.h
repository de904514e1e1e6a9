// The gameplay script objects' test world: entities with property stores and notice sources,
// the local player "Tester", a plug-in manager whose states import the gameplay packages with
// every feature allowed, a target tracker, and game-layer queries the tests answer.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "plugin/bindings/gameplay/GameplayMethodTargets.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GameplayServices.h"
#include "plugin/bindings/gameplay/TargetTracker.h"
#include "plugin/manager/PluginManager.h"
#include "support/TempHome.h"
#include "support/gameui/GameUITestKit.h"
#include "support/plugin/PluginFeatureMask.h"
#include "support/plugin/SilentPluginManagerHost.h"

namespace gameplaytest {

// The ids are distinct so that several entities can live in one world and each be looked up on its
// own. Tests that send an id in a notice split it into two halves: kOtherID becomes low 0x00000002
// and high 0x02000000.
inline constexpr InstanceID kPlayerID = 0x0200000000000001;
inline constexpr InstanceID kOtherID = 0x0200000000000002;
inline constexpr InstanceID kThirdID = 0x0200000000000003;
inline constexpr InstanceID kMonsterID = 0x0200080000000004; // kind 2 with flag 3
inline constexpr InstanceID kNpcID = 0x0300000000000005;
inline constexpr InstanceID kPartyID = 0x0B00000000000777;
inline constexpr PropertyID kResourceProperty = 0x10007001;

using QuietHost = plugintest::SilentPluginManagerHost;

// Answers what the tests put in it; every other query fails as without a game layer.
class FakeQueries final : public GameplayQueries {
public:
    // Reads the id from the same record that QueryParty returns, but does not add to partyQueries.
    // Without a party, out keeps whatever the caller put there.
    bool QueryPartyId(WorldEntity*, InstanceID& out) override
    {
        if (!hasParty) return false;
        out = party.party;
        return true;
    }
    // Counts before looking at hasParty, so a query that fails is counted too.
    bool QueryParty(WorldEntity*, GameplayPartyRecord& out) override
    {
        ++partyQueries;
        if (!hasParty) return false;
        out = party;
        return true;
    }
    bool IsAssistTarget(InstanceID member) override { return assistTargets.count(member) != 0; }
    // Looked up by type alone; the entity is ignored, so two entities get the same statistic. A
    // type the test did not set fails and leaves out untouched.
    bool QueryStatistic(WorldEntity*, std::int32_t type, IntPair& out) override
    {
        const auto found = statistics.find(type);
        if (found == statistics.end()) return false;
        out = found->second;
        return true;
    }
    // The mask is an exact key, not a set of bits to match: an entry stored under 3 does not
    // answer a query for 1.
    bool QueryResistance(WorldEntity*, std::uint32_t mask, float& out) override
    {
        const auto found = resistances.find(mask);
        if (found == resistances.end()) return false;
        out = found->second;
        return true;
    }
    // Writes out even when it reports failure, so a caller has to go by the result and not by the
    // value.
    bool QueryMoney(WorldEntity*, std::int32_t& out) override
    {
        out = money;
        return hasMoney;
    }
    // Succeeds with an empty list too, which means no effects. The counter lets a test see how
    // often the list was fetched.
    bool QueryEffects(WorldEntity*, std::vector<GameplayEffectRecord>& out) override
    {
        ++effectQueries;
        out = effects;
        return true;
    }
    bool QueryMaxGambitCount(WorldEntity*, std::uint32_t& out) override
    {
        out = maxGambits;
        return true;
    }
    // Records each kind asked for, in order, and answers every one with the same property. The
    // StringInfo is left as the caller passed it.
    bool QueryClassResource(std::int32_t kind, PropertyID& id, StringInfo&) override
    {
        resourceKinds.push_back(kind);
        id = kResourceProperty;
        return true;
    }
    InstanceID QueryScriptInstanceID(WorldEntity*) override { return scriptInstance; }
    bool QueryArmor(WorldEntity*, IntPair& out) override
    {
        out = armor;
        return hasArmor;
    }
    // Skill 7 is the one skill with a cooldown, 2.5; any other id fails and leaves out untouched.
    bool QuerySkillCooldown(std::uint32_t skill, float& out) override
    {
        if (skill != 7) return false;
        out = 2.5f;
        return true;
    }

    bool hasParty = false;
    GameplayPartyRecord party;
    int partyQueries = 0;
    std::set<InstanceID> assistTargets;
    std::map<std::int32_t, IntPair> statistics;
    std::map<std::uint32_t, float> resistances;
    std::int32_t money = 0;
    bool hasMoney = false;
    std::vector<GameplayEffectRecord> effects;
    int effectQueries = 0;
    std::uint32_t maxGambits = 0;
    std::vector<std::int32_t> resourceKinds;
    InstanceID scriptInstance = kInvalidEntityInstanceID;
    bool hasArmor = false;
    IntPair armor;
};

// What every gameplay plug-in world stands on: a home folder, notice sources, entity and element
// worlds, and a plug-in manager (quiet host, every feature allowed) reading the home's "Plugins".
struct PluginStage {
    // Members are built in declaration order, so home and host exist before the manager takes the
    // path and the host's address. Moving manager above them would hand it unbuilt objects.
    // Destruction runs in reverse, so the manager goes first.
    PluginStage() : manager(RefString(home.Path("Plugins").c_str()), &host) {}

    testsupport::TempHome home;
    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    QuietHost host;
    plugintest::ScopedPluginFeatureMask features;
    PluginManager manager;
};

// The stage is a base class, so it is complete before this constructor runs and outlives this
// class's destructor and members.
class GameplayWorld : public ::testing::Test, protected PluginStage {
protected:
    GameplayWorld()
    {
        // A property needs its definition and type in the table before the tests set values for
        // it, so this comes before the player is made and named.
        if (MasterProperty* table = MasterProperty::Get()) {
            for (PropertyID id : {kEntityNameProperty, SkillInfoNative::kNameProperty, SkillInfoNative::kDescriptionProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::StringInfo));
            table->AddDefinition(proptest::MakeDefinition(SkillInfoNative::kIconProperty, PropertyType::UInt32));
            for (PropertyID id : {kActorLevelProperty, kResourceProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
            for (PropertyID id : {kPlayerRaceProperty, kPlayerClassProperty, PropertyID{294}})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
            for (PropertyID id : {kVoiceEnabledProperty, kInCombatProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Bool));
        }
        // The earlier queries are kept so that the destructor can put them back; otherwise the
        // global pointer would outlive this fixture's fake.
        m_previousQueries = SetGameplayQueries(&queries);
        CreateTargetTracker();
        player = entities.Make(kPlayerID);
        entities.SetLocalPlayer(player);
        SetName(player, u"Tester");
    }
    ~GameplayWorld() override
    {
        // States are released while the manager, a member of the base, is still alive and while
        // the fake queries are still installed.
        for (ScriptState* state : m_states) state->Release();
        SetGameplayQueries(m_previousQueries);
    }

public:
    static void SetName(WorldEntity* entity, const char16_t* name)
    {
        StringInfo info;
        info.SetLiteral(RefWString(name), false);
        SetStringInfoProperty(entity, kEntityNameProperty, info, 0);
    }
protected:
    // A new plug-in state with the gameplay packages imported and G = Morvane.Gameplay,
    // A = its attributes namespace.
    ScriptState* NewState()
    {
        // The newest state becomes current, so Run works on it from here on. The list keeps every
        // state made, for the destructor to release.
        ScriptState* state = manager.GetEngine().CreateState();
        m_states.push_back(state);
        current = state;
        // current has to be set before this call: Run makes a state when current is null, and the
        // two would otherwise call each other without end.
        EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' G = Morvane.Gameplay A = Morvane.Gameplay.Attributes"), "");
        return state;
    }
    // Runs a chunk in the current state (made on first use); its error text, or its one
    // result as text ("" for none).
    std::string Run(const std::string& code)
    {
        if (current == nullptr) NewState();
        lua_State* L = current->GetLuaState();
        // Both ways out restore this height, so repeated calls do not pile values up on the
        // state's stack.
        const int top = lua_gettop(L);
        // Asking for one result makes Lua supply nil when the chunk returns nothing, which the
        // code below turns into "".
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            // Copied before the stack is cut back, since Lua owns the characters and may free them
            // once the value is popped.
            std::string error = lua_tostring(L, -1);
            lua_settop(L, top);
            return "error: " + error;
        }
        std::string result;
        if (!lua_isnil(L, -1)) {
            // The script's tostring also turns booleans into text, which lua_tostring does not:
            // "return false" gives "false", while "return nil" gives "".
            lua_getglobal(L, "tostring");
            lua_pushvalue(L, -2);
            lua_call(L, 1, 1);
            result = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return result;
    }
    void Collect()
    {
        // Runs a full collection, so a script object with no references left is finalized now and
        // not at some later allocation.
        if (current != nullptr) lua_gc(current->GetLuaState(), LUA_GCCOLLECT, 0);
    }

    FakeQueries queries;
    WorldEntity* player = nullptr;
    ScriptState* current = nullptr;

private:
    GameplayQueries* m_previousQueries = nullptr;
    std::vector<ScriptState*> m_states;
};

} // namespace gameplaytest

// What the gameplay tests name (declarations, so the area's unity sources see no whole namespace).
using gameplaytest::GameplayWorld;
using gameplaytest::kMonsterID;
using gameplaytest::kNpcID;
using gameplaytest::kOtherID;
using gameplaytest::kPartyID;
using gameplaytest::kPlayerID;
using gameplaytest::kResourceProperty;
using gameplaytest::kThirdID;
