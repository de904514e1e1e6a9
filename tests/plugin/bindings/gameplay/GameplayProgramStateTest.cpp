// The program's plug-in manager, with its own host of the game's world, makes a plug-in state;
// a script in it reaches the local player through the gameplay classes its packages register.
#include "GameplayTestWorld.h"

class GameplayProgramStateTest : public ::testing::Test {
protected:
    GameplayProgramStateTest() : manager(RefString(home.Path("Plugins").c_str()))
    {
        if (MasterProperty* table = MasterProperty::Get())
            table->AddDefinition(proptest::MakeDefinition(kEntityNameProperty, PropertyType::StringInfo));
        WorldEntity* player = entities.Make(kPlayerID);
        entities.SetLocalPlayer(player);
        GameplayWorld::SetName(player, u"Tester");
    }
    ~GameplayProgramStateTest() override
    {
        if (state != nullptr) state->Release();
    }
    std::string Run(const std::string& code)
    {
        lua_State* L = state->GetLuaState();
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "error: " + error;
        }
        std::string result = lua_isstring(L, -1) ? lua_tostring(L, -1) : "nil";
        lua_pop(L, 1);
        return result;
    }

    testsupport::TempHome home;
    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld elements;
    plugintest::ScopedPluginFeatureMask features;
    // With the game's own host, as the client starts it.
    PluginManager manager;
    ScriptState* state = nullptr;
};

TEST_F(GameplayProgramStateTest, aPluginStateOfTheProgramsManagerReadsTheLocalPlayersName)
{
    state = manager.CreatePluginState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' return Morvane.Gameplay.LocalPlayer.GetInstance():GetName()"),
              "Tester");
}

TEST_F(GameplayProgramStateTest, withTheLocalPlayerFeatureDisallowedTheStateHasNoLocalPlayer)
{
    features.Disallow(151);
    state = manager.CreatePluginState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' return tostring(Morvane.Gameplay.LocalPlayer)"), "nil");
}
