/*
 * Checks how ObjectLighting sorts an object's lights into fixed slots while also keeping them in a
 * list. Tests add lights built by one helper, flagged as primary or extra, and read the resulting
 * state: counts, slot values, scaled colours and the change flag. The later tests cover replacing
 * the whole lighting, resetting it and setting fog.
 */
#include "engine/client/render/core/ObjectLighting.h"

#include <gtest/gtest.h>

using namespace platform::d9;

// The light record is the device's stored layout: 104 bytes.
static_assert(sizeof(D3DLIGHT9) == 104);

namespace {

// The colour channels all differ except blue and alpha, and only x and range vary between calls,
// so a slot's x tells which light filled it.
D3DLIGHT9 Light(D3DLIGHTTYPE type, float x, float range)
{
    D3DLIGHT9 light;
    light.Type = type;
    light.Diffuse = {0.5f, 0.25f, 1.0f, 1.0f};
    light.Position = {x, 2.0f, 3.0f};
    light.Direction = {0.0f, 0.0f, -1.0f};
    light.Range = range;
    light.Attenuation2 = 0.125f;
    return light;
}

} // namespace

TEST(ObjectLighting, twoPrimaryPointLightsShouldFillThePrimarySlotOnce)
{
    ObjectLighting lighting;
    lighting.AddObjectLight(Light(D3DLIGHT_POINT, 1.0f, 10.0f), 2.0f, false);
    lighting.AddObjectLight(Light(D3DLIGHT_POINT, 7.0f, 20.0f), 1.0f, false);
    const ObjectLightingState& s = lighting.State();
    EXPECT_EQ(s.pointCount, 2u);
    EXPECT_EQ(s.primaryPoint, (std::array<float, 4>{1.0f, 2.0f, 3.0f, 0.125f}));
    // The first light keeps the slot: both values are 10 squared, not the second light's 400,
    // although both lights are counted.
    EXPECT_EQ(s.primaryRangeSquared, (std::array<float, 2>{100.0f, 100.0f}));
    ASSERT_EQ(s.lights.size(), 2u);
    EXPECT_FLOAT_EQ(s.lights[0].Diffuse.r, 1.0f);
    // The scale of 2 doubles red from 0.5 to 1 but leaves alpha at 1.
    EXPECT_FLOAT_EQ(s.lights[0].Diffuse.a, 1.0f);
    EXPECT_TRUE(s.lightStateChanged);
}

TEST(ObjectLighting, directionalAndExtraLightsShouldTakeTheirSlots)
{
    ObjectLighting lighting;
    lighting.AddObjectLight(Light(D3DLIGHT_DIRECTIONAL, 0.0f, 5.0f), 1.0f, false);
    lighting.AddObjectLight(Light(D3DLIGHT_DIRECTIONAL, 0.0f, 6.0f), 1.0f, true);
    lighting.AddObjectLight(Light(D3DLIGHT_SPOT, 4.0f, 3.0f), 1.0f, true);
    const ObjectLightingState& s = lighting.State();
    EXPECT_EQ(s.directionalCount, 2u);
    EXPECT_EQ(s.extraDirectionalCount, 1u);
    // The fourth component carries the range as given, 5, not squared as it is for point lights.
    EXPECT_EQ(s.primaryDirectional, (std::array<float, 4>{0.0f, 0.0f, -1.0f, 5.0f}));
    EXPECT_EQ(s.extraDirectional[3], 6.0f);
    EXPECT_EQ(s.extraPointCount, 1u);
    EXPECT_EQ(s.pointCount, 1u);
    EXPECT_EQ(s.extraPoints[0].position[0], 4.0f);
    // A spot light goes into a point slot, with its squared range, 3 × 3 = 9, in the colour's
    // fourth component.
    EXPECT_EQ(s.extraPoints[0].colour[3], 9.0f);
}

TEST(ObjectLighting, aNinthExtraPointLightShouldTakeNoSlot)
{
    ObjectLighting lighting;
    for (int i = 0; i < 10; ++i)
        lighting.AddObjectLight(Light(D3DLIGHT_POINT, static_cast<float>(i), 1.0f), 1.0f, true);
    const ObjectLightingState& s = lighting.State();
    EXPECT_EQ(s.extraPointCount, ObjectLightingState::kExtraPointSlots);
    EXPECT_EQ(s.pointCount, 8u);
    // The two lights beyond the slots are still in the list, but pointCount leaves them out. Slot
    // 7 keeps the eighth light, x = 7, so later ones do not overwrite it.
    EXPECT_EQ(s.lights.size(), 10u);
    EXPECT_EQ(s.extraPoints[7].position[0], 7.0f);
}

TEST(ObjectLighting, setObjectLightingWithoutALightShouldLeaveNothing)
{
    ObjectLighting lighting;
    lighting.AddObjectLight(Light(D3DLIGHT_POINT, 1.0f, 1.0f), 1.0f, false);
    int data = 0;
    std::array<float, 16> transform{};
    transform[0] = 3.0f;
    // A null light empties the list and the counts, yet the data pointer and the transform are
    // still stored.
    lighting.SetObjectLighting(nullptr, &data, &transform);
    const ObjectLightingState& s = lighting.State();
    EXPECT_TRUE(s.lights.empty());
    EXPECT_EQ(s.pointCount + s.directionalCount + s.extraPointCount + s.extraDirectionalCount, 0u);
    EXPECT_EQ(s.objectData, &data);
    EXPECT_EQ(s.transform[0], 3.0f);

    lighting.State().lightScale = 0.5f;
    const D3DLIGHT9 light = Light(D3DLIGHT_POINT, 1.0f, 1.0f);
    lighting.SetObjectLighting(&light, nullptr, nullptr);
    ASSERT_EQ(lighting.State().lights.size(), 1u);
    // The state's lightScale applies here: blue 1 × 0.5.
    EXPECT_FLOAT_EQ(lighting.State().lights[0].Diffuse.b, 0.5f);
    // A null transform keeps the earlier one instead of clearing it.
    EXPECT_EQ(lighting.State().transform[0], 3.0f);
}

TEST(ObjectLighting, resetShouldMarkAChangeOnlyWhenLightsWereThere)
{
    ObjectLighting lighting;
    lighting.ResetObjectLights();
    EXPECT_FALSE(lighting.State().lightStateChanged);
    lighting.AddObjectLight(Light(D3DLIGHT_POINT, 1.0f, 1.0f), 1.0f, false);
    // Adding a light sets the flag too, so it is cleared here to show that the reset alone sets it
    // again.
    lighting.State().lightStateChanged = false;
    lighting.ResetObjectLights();
    EXPECT_TRUE(lighting.State().lightStateChanged);
}

TEST(ObjectLighting, distanceFogShouldKeepItsRange)
{
    ObjectLighting lighting;
    lighting.SetDistanceFog({0.1f, 0.2f, 0.3f, 1.0f}, 1000.0f, 2000.0f);
    EXPECT_EQ(lighting.Fog().range, 1000.0f);
    EXPECT_EQ(lighting.Fog().colour[2], 0.3f);
}
