/*
 * Checks how a landscape layer's terrain description and flags turn into a material. The first
 * tests take the decision apart: the table that maps a mode and feature bits to a material key,
 * and the features a layer keeps for the texture stages it has left. The fixture tests then run
 * BuildLayerMaterial as a whole. With fixed function caps it builds passes and stages in code, and
 * without them it looks up a shared material by key and binds the layer's values as properties.
 * Each successful build hands back an instance that the test releases once it has finished reading
 * it.
 */
#include <string>

#include <gtest/gtest.h>

#include "LandscapeTestSupport.h"
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeTrace.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/client/render/material/MaterialProperty.h"

using namespace landscapetest;

namespace {

// A function-local static, so that RecordTrace, a plain function with no context argument, can
// reach it. It outlives a single test, which is why a test clears it before recording.
std::vector<std::string>& TracedLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// Matches the plain function pointer that the trace sink takes. The text is copied into a string,
// so the recorded line does not depend on the caller's buffer.
void RecordTrace(const char* text)
{
    TracedLines().push_back(text);
}

} // namespace

// The index is mode * 32 plus feature bits: 1 layered, 2 second colour, 4 detail, 8 mask, 16 light
// map. For example, mode 2 with light map, mask and detail is 64 + 16 + 8 + 4 = 92, which holds
// key 330. A key of 0 marks a combination that has no material.
TEST(LandscapePermutationTableTest, keysShouldFollowModeAndFeatureBits)
{
    const auto& table = GetLandscapePermutationTable();
    struct Case {
        std::uint32_t index;
        std::uint32_t key;
    };
    const Case cases[] = {
        {32 + 0, 81},           // mode 1, nothing
        {32 + 1, 93},           // layered
        {32 + 2, 146},          // second colour
        {32 + 8 + 4 + 1, 119},  // mask, detail, layered
        {64 + 16 + 8 + 4, 330}, // mode 2, light map, mask, detail
        {96 + 16 + 8 + 6, 344}, // mode 3, light map, mask, detail, second colour
        {32 + 3, 0},            // second colour and layered together
        {0 + 16, 0},            // mode 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(table[c.index], c.key) << c.index;
    // Index 128 is 4 * 32, so this covers modes 4 to 7, none of which has a key.
    for (std::uint32_t i = 128; i < 256; ++i)
        EXPECT_EQ(table[i], 0u);
}

TEST(LandscapeLayerFeaturesTest, featuresShouldFollowTheLayerAndTheStagesLeft)
{
    LandscapeTerrainTypeDesc terrain;
    terrain.m_alphaTestThreshold = 0.5f;
    terrain.m_useOpacityMask = true;
    terrain.m_useSpecular = true;
    terrain.m_useGlossSpecular = true;
    LandscapeLayerFlags flags;
    flags.first = true;
    flags.blend = true;
    flags.mask = 0x06000001;
    flags.lightMapAsTexture = true;
    flags.staticShadows = true;
    LandscapeLayerFeatures first = DeriveLandscapeLayerFeatures(terrain, flags, 8);
    EXPECT_FALSE(first.alphaTest) << "a first layer never alpha tests";
    EXPECT_FALSE(first.layered);
    EXPECT_TRUE(first.secondColour);
    EXPECT_TRUE(first.masked && first.lightMap && first.shadow);

    flags.first = false;
    LandscapeLayerFeatures later = DeriveLandscapeLayerFeatures(terrain, flags, 8);
    EXPECT_TRUE(later.alphaTest);
    EXPECT_TRUE(later.layered);
    EXPECT_FALSE(later.secondColour) << "layered clears the second colour";

    // With a single stage left the mask takes it, and the light map and shadow are dropped rather
    // than the mask.
    LandscapeLayerFeatures oneStage = DeriveLandscapeLayerFeatures(terrain, flags, 1);
    EXPECT_TRUE(oneStage.masked);
    EXPECT_FALSE(oneStage.lightMap);
    EXPECT_FALSE(oneStage.shadow);
}

// Gives each test a flat block, terrain 7 and its base texture. The mesh is declared after the
// services, so it is destroyed first, while the services still exist.
class LayerMaterialFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeFlatBlock(*services.block);
        terrain = services.AddTerrain(7, 0, 0x05000001);
        base = services.AddTexture(0x05000001);
    }
    FakeLandscapeServices services;
    LandscapeTerrainTypeDesc* terrain = nullptr;
    RenderTexture* base = nullptr;
    LandscapeMesh mesh{false};
};

// A blended later layer with a mask and a static shadow gives two passes. The first holds base,
// mask and shadow in that stage order, and the second reads the mask alone. The stage indexes
// below depend on that order.
TEST_F(LayerMaterialFixture, theFixedFunctionRouteShouldBuildItsStagesInCode)
{
    const DID mask = 0x06000002;
    // Format 28 is accepted for a mask; the last test in this group uses 21 and sees the mask
    // rejected.
    services.AddSurface(mask, 4, 4, 28);
    RenderTexture* maskTexture = services.AddTexture(mask);
    terrain->m_textureProjectionAxis = 1;
    LandscapeLayerFlags flags;
    flags.first = false;
    flags.blend = true;
    flags.mask = mask;
    flags.staticShadows = true;
    flags.renderTargetLightMap = true;
    MaterialInstance* instance = nullptr;
    ASSERT_TRUE(BuildLayerMaterial(mesh, *terrain, flags, instance));
    ASSERT_NE(instance->material, nullptr);
    const Material& material = *instance->material;
    ASSERT_EQ(material.passes.size(), 2u);
    const MaterialPass& pass = *material.passes[0];
    EXPECT_EQ(pass.sourceBlend, 5u);
    EXPECT_EQ(pass.destBlend, 6u);
    ASSERT_EQ(pass.stages.size(), 3u) << "base, mask, shadow";
    EXPECT_EQ(pass.stages[0]->texture, base);
    EXPECT_EQ(pass.stages[0]->texCoordGen, 1u) << "projection mode 1 reads set 1";
    EXPECT_EQ(pass.stages[0]->colorOp, 5u);
    EXPECT_EQ(pass.stages[1]->texture, maskTexture);
    EXPECT_EQ(pass.stages[1]->alphaOp, 4u);
    EXPECT_EQ(pass.stages[2]->sourceKind, 7u);
    EXPECT_EQ(pass.stages[2]->texCoordGen, 4u);
    ASSERT_EQ(pass.transforms.size(), 1u);
    EXPECT_EQ(pass.transforms[0]->GetKind(), 4u);
    EXPECT_EQ(material.passes[1]->passKind, 65u);
    EXPECT_EQ(material.passes[1]->stages[0]->texture, maskTexture);
    // An accepted mask is also registered with the mesh, which the wrong-format case checks from
    // the other side.
    EXPECT_EQ(mesh.MaskSurfaces().size(), 1u);
    // The references to the material and pass above lead through the instance, so it is released
    // only after the last check.
    instance->Release();
}

// Blend factors 2 and 1 replace what is in the target, where the blended layer above used 5 and 6.
// Projection mode 0 likewise moves the base stage from coordinate set 1 to set 0.
TEST_F(LayerMaterialFixture, aFirstLayerShouldWriteWithoutBlendingAndModeZeroShouldReadSetZero)
{
    terrain->m_textureProjectionAxis = 0;
    LandscapeLayerFlags flags;
    flags.first = true;
    MaterialInstance* instance = nullptr;
    ASSERT_TRUE(BuildLayerMaterial(mesh, *terrain, flags, instance));
    const MaterialPass& pass = *instance->material->passes[0];
    EXPECT_EQ(pass.sourceBlend, 2u);
    EXPECT_EQ(pass.destBlend, 1u);
    EXPECT_EQ(pass.stages[0]->texCoordGen, 0u);
    instance->Release();
}

// Mode 2 without extra features asks for key 121. The build fails until a material is registered
// under that key, and then the instance points at that very material, not at a copy.
TEST_F(LayerMaterialFixture, theShaderRouteShouldBindTheLayerValuesInOrder)
{
    services.caps.fixedFunction = false;
    terrain->m_textureProjectionAxis = 2;
    MaterialInstance* instance = nullptr;
    LandscapeLayerFlags flags;
    flags.first = true;
    EXPECT_FALSE(BuildLayerMaterial(mesh, *terrain, flags, instance)) << "key 121 has no material";
    Material* shared = services.AddMaterial(121);
    ASSERT_TRUE(BuildLayerMaterial(mesh, *terrain, flags, instance));
    EXPECT_EQ(instance->material, shared);
    std::vector<std::uint32_t> ids;
    for (const auto& property : instance->propertySets[0]->properties)
        ids.push_back(property->id);
    // Comparing whole vectors fixes the order of the properties as well as their presence, so
    // adding or moving one in the binding code means changing this list.
    const std::vector<std::uint32_t> expected = {3000, 2000, 2001, 1000, 4004, 1043, 1017, 1018, 1001, 1002, 1033};
    EXPECT_EQ(ids, expected);
    instance->Release();

    terrain->m_textureProjectionAxis = 0;
    EXPECT_FALSE(BuildLayerMaterial(mesh, *terrain, flags, instance)) << "mode 0 has no key";
}

// Follows the bound values one step further than the order test, to the runtime material that is
// drawn after Rebuild.
TEST_F(LayerMaterialFixture, theShaderRouteShouldHandTheTerrainTextureAndColourToTheSharedMaterialsStage)
{
    services.caps.fixedFunction = false;
    terrain->m_textureProjectionAxis = 1;
    // The three colour channels differ, so a swapped channel would not pass as the expected green
    // of 0.6.
    terrain->m_diffuseColorScale = Color{0.3f, 0.6f, 0.2f, 1.0f};
    Material* shared = services.AddMaterial(81);
    auto pass = std::make_unique<MaterialPass>();
    pass->stages.push_back(std::make_unique<LayerStage>());
    shared->passes.push_back(std::move(pass));
    // The shared material's definitions say where the layer's texture and colour go.
    for (const auto& [id, kind] : {std::pair{3000u, 9u}, std::pair{2000u, 0u}}) {
        // Both ids are among those the layer binds in the order test; the definition supplies the
        // binding that leads each to its place in pass 0, stage 0.
        auto definition = std::make_unique<MaterialProperty>();
        definition->SetId(id);
        definition->bindings.push_back(PropertyBinding{kind, 0, 0, 0});
        shared->defaultProperties.Add(std::move(definition));
    }
    LandscapeLayerFlags flags;
    flags.first = true;
    MaterialInstance* instance = nullptr;
    ASSERT_TRUE(BuildLayerMaterial(mesh, *terrain, flags, instance));
    instance->Rebuild();
    ASSERT_NE(instance->runtimeMaterial, nullptr);
    const MaterialPass& drawn = *instance->runtimeMaterial->passes[0];
    EXPECT_EQ(drawn.stages[0]->texture, base);
    EXPECT_FLOAT_EQ(drawn.diffuseColor.g, 0.6f);
    EXPECT_EQ(shared->passes[0]->stages[0]->texture, nullptr) << "the shared material itself stays untouched";
    instance->Release();
}

// A bad mask does not fail the build: the layer still gets its material, one line is traced, and
// the mesh registers no mask surface.
TEST_F(LayerMaterialFixture, aMaskInTheWrongFormatShouldBeTracedAndLeftOut)
{
    const DID mask = 0x06000003;
    services.AddSurface(mask, 4, 4, 21);
    services.AddTexture(mask);
    SetLandscapeTraceSink(&RecordTrace);
    TracedLines().clear();
    LandscapeLayerFlags flags;
    flags.blend = true;
    flags.mask = mask;
    MaterialInstance* instance = nullptr;
    ASSERT_TRUE(BuildLayerMaterial(mesh, *terrain, flags, instance));
    // The sink is global, so it is removed before the checks and later tests do not write into the
    // list.
    SetLandscapeTraceSink(nullptr);
    ASSERT_EQ(TracedLines().size(), 1u);
    EXPECT_NE(TracedLines()[0].find("These images must be saved in 'A8' format."), std::string::npos);
    EXPECT_TRUE(mesh.MaskSurfaces().empty());
    instance->Release();
}
