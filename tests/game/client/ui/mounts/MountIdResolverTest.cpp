// The mount id resolver: each change of the player's mount value writes the two object ids the
// scripts name, the first as the null id when both are the same object (which shows the child),
// a negative value changes nothing and a value of another type resolves as 0.
#include "../entities/EntityWindowFixture.h"

#include <vector>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/ui/mounts/MountIdResolver.h"
#include "game/client/ui/mounts/MountScripts.h"

namespace entity_window_test {

// Answers each request with the two ids set by the test and records the value asked for, so a test
// can tell a request that was not made from one that changed nothing.
class FakeResolveScripts final : public MountScripts {
public:
    // The two differ by default, which is the case without the null id. A test makes them equal to
    // get the other one.
    std::uint64_t first = 0x0300000000000011ull, second = 0x0300000000000022ull;
    std::vector<std::int32_t> asked;
    void ResolveMountIds(std::int32_t value, std::uint64_t& a, std::uint64_t& b) override
    {
        asked.push_back(value);
        a = first;
        b = second;
    }
};

class MountIdResolverTest : public EntityWindowFixture {
protected:
    using T = MountIdResolver;
    // The scripts and the local player have to be in place before Make, and the three properties
    // need definitions of the right type before a value can be set on the player.
    void SetUp() override
    {
        EntityWindowFixture::SetUp();
        for (const auto& [id, type] : std::initializer_list<std::pair<PropertyID, PropertyType>>{
                 {T::kWatched, PropertyType::Int}, {T::kFirst, PropertyType::Int64}, {T::kSecond, PropertyType::Int64}})
            if (MasterProperty::Get()->FindDefinition(id) == nullptr) Define({{id, type}});
        SetMountScripts(&scripts);
        player = entities.Make(0x0200000000000061ull);
        entities.SetLocalPlayer(player);
    }
    void TearDown() override { SetMountScripts(nullptr); }
    // The child under kSameChild is part of the layout because its visibility is how the resolver
    // shows that both ids are the same object.
    T* Make()
    {
        ElementDesc desc = MakeDesc(0x7F00, T::kClassId, 0, 0, 20, 20);
        desc.AddChild(MakeDesc(T::kSameChild, 14, 0, 0, 10, 10));
        return dynamic_cast<T*>(world.Build(desc));
    }
    // Gives -1 if the property is not there or holds no 64-bit integer. A written null id reads as
    // 0 and can thus be told from an id that was not written.
    std::int64_t Id(PropertyID id)
    {
        PropertyValue value;
        std::int64_t out = -1;
        if (EntityProperties::Inq(player, id, value)) value.GetInt64(out);
        return out;
    }

    gameuitest::GameUIEntityWorld entities;
    WorldEntity* player = nullptr;
    FakeResolveScripts scripts;
};

TEST_F(MountIdResolverTest, aChangeWritesBothIdsAndEqualIdsWriteTheNullIdFirst)
{
    T* resolver = Make();
    ASSERT_NE(resolver, nullptr);
    UIElement* same = resolver->FindDescendant(T::kSameChild);
    // Shown beforehand, so that the check after the first change proves that the resolver hid it.
    same->SetVisible(true);
    gameuitest::GameUIEntityWorld::SetInt(player, T::kWatched, 4);
    EXPECT_EQ(scripts.asked, (std::vector<std::int32_t>{4}));
    EXPECT_EQ(Id(T::kFirst), 0x0300000000000011ll);
    EXPECT_EQ(Id(T::kSecond), 0x0300000000000022ll);
    EXPECT_FALSE(same->IsVisible());
    // Both answers are now 0x0300000000000022. The first property must become 0 while the second
    // still gets the real id.
    scripts.first = scripts.second;
    gameuitest::GameUIEntityWorld::SetInt(player, T::kWatched, 5);
    EXPECT_EQ(Id(T::kFirst), 0);
    EXPECT_EQ(Id(T::kSecond), 0x0300000000000022ll);
    EXPECT_TRUE(same->IsVisible());
}

TEST_F(MountIdResolverTest, aNegativeValueChangesNothing)
{
    T* resolver = Make();
    ASSERT_NE(resolver, nullptr);
    gameuitest::GameUIEntityWorld::SetInt(player, T::kWatched, 2);
    UIElement* same = resolver->FindDescendant(T::kSameChild);
    const bool shown = same->IsVisible();
    // Equal ids are prepared on purpose: if -1 were resolved after all, the first id would turn to
    // 0 and the child would be shown, and the checks below would fail.
    scripts.first = scripts.second = 0x0300000000000033ull;
    gameuitest::GameUIEntityWorld::SetInt(player, T::kWatched, -1);
    EXPECT_EQ(scripts.asked, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(Id(T::kFirst), 0x0300000000000011ll);
    EXPECT_EQ(same->IsVisible(), shown);
}

TEST_F(MountIdResolverTest, aValueThatIsNoIntResolvesAsZero)
{
    T* resolver = Make();
    ASSERT_NE(resolver, nullptr);
    // A 64-bit value of 7 passed straight to Resolve. Reading it as an int fails, so the scripts
    // must be asked about 0 and not about 7.
    PropertyValue text(T::kFirst);
    text.SetInt64(7);
    resolver->Resolve(player, text);
    EXPECT_EQ(scripts.asked, (std::vector<std::int32_t>{0}));
}

// Writing an object id to an Int property still reports success and leaves the property on the
// player, but with the value 0. Without a player the call reports failure.
TEST_F(MountIdResolverTest, aPropertyOfAnotherTypeKeepsItsDefault)
{
    constexpr PropertyID kPlain = 0x7F01;
    if (MasterProperty::Get()->FindDefinition(kPlain) == nullptr) Define({{kPlain, PropertyType::Int}});
    EXPECT_TRUE(SetEntityObjectProperty(player, kPlain, 0x0300000000000044ull));
    PropertyValue value;
    // Starts at -1, so the 0 checked below must come from the property.
    std::int32_t number = -1;
    ASSERT_TRUE(EntityProperties::Inq(player, kPlain, value));
    EXPECT_TRUE(value.GetInt(number));
    EXPECT_EQ(number, 0);
    EXPECT_FALSE(SetEntityObjectProperty(nullptr, kPlain, 1));
}

} // namespace entity_window_test
