// The names other players are known by to the social windows.
#include "game/client/ui/blocks/services/entity/KnownNameSources.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/EntityLookup.h"
#include "support/gameui/GameUITestKit.h"

namespace known_name_sources_test {

// Turns the names into standard strings, code unit by code unit, so that the comparison in the
// test tells "Mira" from "mira".
std::vector<std::u16string> Plain(const std::vector<RefWString>& names)
{
    std::vector<std::u16string> out;
    for (const RefWString& name : names) out.emplace_back(name.CStr(), name.Length());
    return out;
}

TEST(KnownNames, socialNamesAreInsertedSortedOnceAndNeverTheLocalPlayer)
{
    gameuitest::GameUIEntityWorld world;
    // The local player gets the id that "Self" has below; the matching id is what keeps that name
    // out.
    world.SetLocalPlayer(world.Make(0x0200000000000001ull));
    gameuitest::FakeKnownNames sources;
    sources.knownPlayers = {{0x0200000000000005ull, u"Mira"},
                            {0x0200000000000001ull, u"Self"},
                            {0x0200000000000006ull, u"Aldo"},
                            {0x0200000000000007ull, u"mira"},
                            {0x0200000000000008ull, u"Mira"}};
    // The list already holds a name that no source gave, so the call has to merge into it: "Aldo"
    // goes before "Bree" and "Mira" after it.
    std::vector<RefWString> names{RefWString(u"Bree")};
    AddSocialKnownNames(names);
    // Ids 5 and 8 are two players with one name, which goes in once. "Mira" comes before "mira",
    // as u'M' (0x4D) is less than u'm' (0x6D).
    EXPECT_EQ(Plain(names), (std::vector<std::u16string>{u"Aldo", u"Bree", u"Mira", u"mira"}))
        << "names differing in case are both kept; an equal one is not added twice";
}

TEST(KnownNames, withoutTheSocialWindowOrTheSourcesNothingIsKnown)
{
    std::vector<RefWString> names;
    RefWString name(u"unchanged");
    AddSocialKnownNames(names);
    EXPECT_FALSE(LookupChannelMemberName(0x0200000000000005ull, name));
    gameuitest::FakeKnownNames sources;
    // The sources now exist and know a player, but without the social window the list still stays
    // empty.
    sources.socialWindow = false;
    sources.knownPlayers = {{0x0200000000000005ull, u"Mira"}};
    AddSocialKnownNames(names);
    EXPECT_TRUE(names.empty());
    // Channel members are looked up by id and need no social window: `socialWindow` is still false
    // when id 5 is found below.
    sources.channelMembers[0x0200000000000005ull] = u"Mira";
    EXPECT_FALSE(LookupChannelMemberName(0x0200000000000006ull, name));
    ASSERT_TRUE(LookupChannelMemberName(0x0200000000000005ull, name));
    EXPECT_EQ(std::u16string(name.CStr()), u"Mira");
}

} // namespace known_name_sources_test
