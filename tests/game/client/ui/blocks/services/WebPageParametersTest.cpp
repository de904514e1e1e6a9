// The local player's web-page parameters and the engine description.
#include "game/client/ui/blocks/services/text/WebPageParameters.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gameui/GameUITestKit.h"

namespace web_page_parameters_test {

// Reads the local player's page parameters and the query built from them, first without a player
// and then with one. Outputs are preset to recognisable values, which shows whether a call wrote
// them or left them alone.
TEST(WebPageParameters, withoutALocalPlayerTheOutputsAreUntouched)
{
    gameuitest::GameUIEntityWorld world;
    RefString race("r"), characterClass("c"), location("l");
    std::int32_t level = 77;
    EXPECT_FALSE(GetLocalPlayerPageParameters(&race, &characterClass, &location, &level));
    EXPECT_STREQ(race.CStr(), "r");
    EXPECT_EQ(level, 77);
    EXPECT_STREQ(BuildCharacterPageQuery().CStr(), "");
}

TEST(WebPageParameters, theLevelDefaultsToOneAndEveryValueIsEscapedInTheQuery)
{
    gameuitest::GameUIEntityWorld world;
    WorldEntity* player = world.Make(0x0300000000000001ull);
    world.SetLocalPlayer(player);
    RefString race("r"), characterClass("c"), location("l");
    std::int32_t level = 77;
    EXPECT_TRUE(GetLocalPlayerPageParameters(&race, &characterClass, &location, &level));
    // The level has not been set on the player yet, so the preset 77 is replaced by the default 1.
    EXPECT_EQ(level, 1);
    EXPECT_STREQ(race.CStr(), "") << "no enumeration mapper";
    gameuitest::GameUIEntityWorld::SetInt(player, 0x10001011, 5);
    const std::string query = BuildCharacterPageQuery().CStr();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(query.rfind("&CHARLOC=", 0), 0u) << query;
    // Class and race are empty, so their keys follow each other directly; the 5 is the value just
    // set on the player.
    EXPECT_NE(query.find("&CHARCLASS=&CHARRACE=&CHARLEVEL=5"), std::string::npos) << query;
    EXPECT_EQ(query.find(' '), std::string::npos) << "no raw space: " << query;
}

TEST(WebPageParameters, theEngineDescriptionNamesTheEngine)
{
    RefWString out(u"old");
    EXPECT_EQ(std::u16string(GetWebEngineDescription(out).CStr()), u"Awesomium ");
}

} // namespace web_page_parameters_test
