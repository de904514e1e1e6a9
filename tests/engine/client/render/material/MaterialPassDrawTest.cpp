// Geometry drawn with a database object as its material: once per pass of a material
// instance's run-time copy or of a material, with the pass's device state; once as it stands
// for any other object or none.
#include <gtest/gtest.h>

#include <memory>

#include "TwoPassMaterialWorld.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/MaterialPassDraw.h"

namespace {

constexpr DID kPassDrawMaterial = 0x2B000031;
constexpr DID kPassDrawInstance = 0x31000031;

class MaterialPassDrawTest : public materialtest::TwoPassMaterialWorld {
protected:
    void SetUp() override { Build(kPassDrawMaterial, kPassDrawInstance, nullptr, false); }
    bool Draw(const DBObject* object)
    {
        return DrawWithMaterialObject(device, object, {1.0f, 1.0f, 1.0f, 1.0f}, 0.0, [this] {
            ++draws;
            return true;
        });
    }

    int draws = 0;
};

TEST_F(MaterialPassDrawTest, anInstanceOrAMaterialDrawsOncePerPass)
{
    for (const DBObject* object : {static_cast<const DBObject*>(instance), static_cast<const DBObject*>(material)}) {
        device.passes = draws = 0;
        EXPECT_TRUE(Draw(object));
        EXPECT_EQ(device.passes, 2);
        EXPECT_EQ(draws, 2);
    }
}

TEST_F(MaterialPassDrawTest, passesWhoseStateCannotBeSetAreLeftOut)
{
    device.acceptPasses = false;
    EXPECT_FALSE(Draw(instance));
    EXPECT_EQ(device.passes, 2);
    EXPECT_EQ(draws, 0);
}

TEST_F(MaterialPassDrawTest, withoutAMaterialTheGeometryDrawsOnceAsItStands)
{
    auto* texture = new RenderTexture();
    for (const DBObject* object : {static_cast<const DBObject*>(nullptr), static_cast<const DBObject*>(texture)}) {
        draws = 0;
        EXPECT_TRUE(Draw(object));
        EXPECT_EQ(draws, 1);
    }
    EXPECT_EQ(device.passes, 0);
    texture->Release();
}

} // namespace
