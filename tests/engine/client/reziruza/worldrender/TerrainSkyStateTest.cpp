/*
 * Checks how sky values are worked out from a base block and the terrain around an observer. Each
 * of the block's four corners has a terrain type whose modifier, if there is one, is combined with
 * the base, and the results are blended by the observer's offset in the block. Weather is not
 * blended but taken from one corner. Base values have to be set before Update, which returns
 * whether it recomputed anything. The blend operations and the case without a terrain source are
 * checked separately.
 */
#include "engine/client/reziruza/worldrender/TerrainSkyState.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

namespace {

// Terrain types by block, and sky modifiers by type.
class FakeTerrain final : public SkyTerrainSource {
public:
    bool GetTerrainType(std::int32_t, std::int32_t x, std::int32_t y, std::uint32_t& type) override
    {
        const auto it = types.find({x, y});
        // A block missing from the map reports type 0 and still succeeds. No modifier is stored
        // for that type, so such a corner keeps the base values.
        type = it != types.end() ? it->second : 0;
        return true;
    }
    const SkyModifier* FindSkyModifier(std::int32_t, std::uint32_t type) override
    {
        const auto it = modifiers.find(type);
        // The pointer refers to the map's own element. Adding other types leaves it valid, but
        // erasing this one would not.
        return it != modifiers.end() ? &it->second : nullptr;
    }
    std::map<std::pair<int, int>, std::uint32_t> types;
    std::map<std::uint32_t, SkyModifier> modifiers;
};

Position SkyObserver(float x, float y, std::uint16_t cell = CellOutside)
{
    Position p;
    p.SetOutside(1, 20, 30, 0);
    // The cell is written after SetOutside, so that the caller's choice is the one that stays.
    p.cell = cell;
    p.SetOffset({x, y, 0.0f});
    return p;
}

// Corner (20, 30) doubles the light intensity, corner (21, 31) sets it to 4 and brings snow;
// the other two corners have a type without a modifier.
class TerrainSkyStateTest : public ::testing::Test {
protected:
    TerrainSkyStateTest()
    {
        terrain.types = {{{20, 30}, 1}, {{21, 30}, 9}, {{20, 31}, 9}, {{21, 31}, 2}};
        SkyModifier doubled;
        // Operation 7 multiplies base and modifier, while operation 4 further down replaces the
        // base with the modifier's value.
        doubled.ops[SkyModifier::LightIntensity] = {7, 0.0f, 0.0f};
        doubled.base.lightIntensity = 2.0f;
        terrain.modifiers[1] = doubled;
        SkyModifier snowy;
        snowy.ops[SkyModifier::LightIntensity] = {4, 0.0f, 0.0f};
        snowy.base.lightIntensity = 4.0f;
        snowy.weatherOn = true;
        snowy.weatherKind = 2;
        terrain.modifiers[2] = snowy;
        SkyBaseBlock base;
        base.lightIntensity = 0.5f;
        // The direction is given with length 2 on purpose: the state is expected to hand it out as
        // -1, scaled to unit length.
        state.SetBase(base, SkyFogBlock(), {0.0f, 0.0f, -2.0f});
    }
    // Declared before state, so it is built first and destroyed last, and the pointer state holds
    // stays valid throughout.
    FakeTerrain terrain;
    TerrainSkyState state{&terrain};
};

TEST_F(TerrainSkyStateTest, cornersGiveTheirCombinedValuesAndTheOffsetIsLimitedToTheBlock)
{
    ASSERT_TRUE(state.Update(SkyObserver(0.0f, 0.0f)));
    EXPECT_TRUE(state.HasCornerModifiers());
    EXPECT_FALSE(state.HasUniformCorners());
    EXPECT_FLOAT_EQ(state.Current().lightIntensity, 1.0f); // 0.5 x 2
    EXPECT_FALSE(state.Current().weatherOn);
    EXPECT_FLOAT_EQ(state.Current().lightDirection.z, -1.0f);
    // A block is 160 units wide, so this offset puts the full weight on corner (21, 31), whose 4
    // comes through unblended.
    ASSERT_TRUE(state.Update(SkyObserver(160.0f, 160.0f)));
    EXPECT_FLOAT_EQ(state.Current().lightIntensity, 4.0f);
    ASSERT_TRUE(state.Update(SkyObserver(80.0f, 80.0f)));
    // (1 + 0.5 + 0.5 + 4) / 4: the types without modifier keep the base.
    EXPECT_FLOAT_EQ(state.Current().lightIntensity, 1.5f);
    EXPECT_FALSE(state.Current().weatherOn); // weather is corner (x, y)'s
    const std::array<TerrainSkyState::Values, 4> corners{};
    // Only the last corner differs from zero, so fogNear shows its weight directly. Offsets of 500
    // and 900 are limited to 160 and give weight 1, hence 40; negative ones are limited to 0 and
    // give weight 0.
    TerrainSkyState::Values far = corners[3];
    far.fogNear = 40.0f;
    const std::array<TerrainSkyState::Values, 4> withFar{corners[0], corners[1], corners[2], far};
    EXPECT_FLOAT_EQ(TerrainSkyState::Bilinear(500.0f, 900.0f, withFar).fogNear, 40.0f);
    EXPECT_FLOAT_EQ(TerrainSkyState::Bilinear(-5.0f, -5.0f, withFar).fogNear, 0.0f);
}

TEST_F(TerrainSkyStateTest, anObserverInAnEnvironmentCellGetsTheBaseValuesAndNoWeather)
{
    // Changed before the first Update, so the corners are computed with it. The fixture is built
    // anew for each test, so nothing carries over.
    terrain.modifiers[1].weatherOn = true;
    terrain.modifiers[1].weatherKind = 1;
    ASSERT_TRUE(state.Update(SkyObserver(160.0f, 160.0f)));
    EXPECT_TRUE(state.Current().weatherOn); // corner (x, y)'s weather, whatever the offset
    EXPECT_EQ(state.Current().weatherKind, 1u);
    // The offset is the same as before and only the cell differs, so the drop from the corner's 4
    // to the base 0.5 comes from the cell alone.
    ASSERT_TRUE(state.Update(SkyObserver(160.0f, 160.0f, 0x0105)));
    EXPECT_FLOAT_EQ(state.Current().lightIntensity, 0.5f);
    EXPECT_FALSE(state.Current().weatherOn);
    EXPECT_EQ(state.Current().weatherKind, 0u);
}

TEST_F(TerrainSkyStateTest, aMoveOfUpToOneUnitWithinTheBlockDoesNotRecompute)
{
    ASSERT_TRUE(state.Update(SkyObserver(80.0f, 80.0f)));
    EXPECT_FALSE(state.Update(SkyObserver(80.9f, 80.0f)));
    // The distance counts from the last computed position, 80, not from the last one asked about.
    // From 80.9 the step would be just 0.2, but from 80 it is 1.1.
    EXPECT_TRUE(state.Update(SkyObserver(81.1f, 80.0f)));
    // New base values recompute at once.
    SkyBaseBlock base;
    // The observer stays at 81.1 afterwards, so only the new base can make the next Update
    // recompute.
    state.SetBase(base, SkyFogBlock(), {0.0f, 0.0f, -1.0f});
    EXPECT_TRUE(state.Update(SkyObserver(81.1f, 80.0f)));
}

TEST(SkyBlendOp, eachOperationCombinesBaseAndModifierAsItsTableSays)
{
    struct Case {
        std::uint32_t op;
        float expected;
    };
    // With base 2 and modifier 6, operation 2 adds the weighted pair (1 + 3 = 4), 3 keeps the
    // base, and 7 and 0 multiply. Operations 3 and 6 both give 2 here; the colour check below
    // tells them apart.
    const Case cases[] = {
        {2, 0.5f * 2.0f + 0.5f * 6.0f}, {3, 2.0f}, {4, 6.0f}, {5, 6.0f}, {6, 2.0f}, {7, 12.0f}, {0, 12.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ((SkyBlendOp{c.op, 0.5f, 0.5f}.Apply(2.0f, 6.0f)), c.expected) << c.op;
    // Operation 6 takes the smaller value channel by channel, alpha included: red keeps the base's
    // 0.2, green takes the modifier's 0.1.
    const EnvColour mixed =
        SkyBlendOp{6, 0, 0}.Apply(EnvColour{0.2f, 0.8f, 0.5f, 1.0f}, EnvColour{0.4f, 0.1f, 0.5f, 0.5f});
    EXPECT_EQ(mixed, (EnvColour{0.2f, 0.1f, 0.5f, 0.5f}));
}

TEST(TerrainSkyStateSource, withoutARegionDescriptionOnlyTheBaseValuesApply)
{
    TerrainSkyState state(nullptr);
    SkyFogBlock fog;
    fog.fogFar = 700.0f;
    // Dividing a zero vector by its length would give NaN, which fails every equality check, so
    // the zero direction has to skip the scaling.
    state.SetBase(SkyBaseBlock(), fog, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(state.Update(SkyObserver(10.0f, 10.0f)));
    EXPECT_FALSE(state.HasCornerModifiers());
    EXPECT_FLOAT_EQ(state.Current().fogFar, 700.0f);
    EXPECT_FLOAT_EQ(state.Current().lightDirection.z, 0.0f); // a zero direction stays zero
    SkyEnvironmentInput input;
    state.FillSkyInput(input);
    EXPECT_FLOAT_EQ(input.fogFar, 700.0f);
    EXPECT_EQ(input.fogMode, 1u);
}

} // namespace
