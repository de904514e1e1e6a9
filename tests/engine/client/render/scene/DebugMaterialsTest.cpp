// The shared debug materials: the debug draw state written into their first pass, and the
// pass applied through the render engine's device on the null runtime.
#include "engine/client/render/scene/DebugMaterials.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/client/render/RenderTestSupport.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/ui/object/UIRenderObject.h"

namespace {

using rendertest::CallsNamed;

// The four switches are the input and the three numbers the values expected in the pass.
struct ConfigureCase {
    const char* name;
    bool depthTest, depthWrite, twoSided, wrap;
    std::uint32_t depthFunc, cullMode, address;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const ConfigureCase& c, std::ostream* out)
{
    *out << c.name;
}

class DebugMaterialsConfigure : public ::testing::TestWithParam<ConfigureCase> {};

TEST_P(DebugMaterialsConfigure, theStateGoesIntoTheFirstPass)
{
    const ConfigureCase& c = GetParam();
    DebugMaterials materials;
    DebugDrawState state;
    state.depthTest = c.depthTest;
    state.depthWrite = c.depthWrite;
    state.twoSided = c.twoSided;
    state.wrap = c.wrap;
    // Three different values, so two fields exchanged on the way into the pass would be noticed.
    state.sourceBlend = 2;
    state.destinationBlend = 1;
    state.blendOperation = 3;
    materials.Configure(DebugMaterialKind::Untextured, state);
    const MaterialPass& pass = *materials.Get(DebugMaterialKind::Untextured).passes.at(0);
    EXPECT_EQ(pass.depthFunc, c.depthFunc);
    EXPECT_EQ(pass.depthWrite, c.depthWrite);
    EXPECT_EQ(pass.cullMode, c.cullMode);
    // The single wrap switch sets both directions: 1 when wrapping, 3 when not.
    EXPECT_EQ(pass.stages.at(0)->addressU, c.address);
    EXPECT_EQ(pass.stages.at(0)->addressV, c.address);
    EXPECT_EQ(pass.sourceBlend, 2u);
    EXPECT_EQ(pass.destBlend, 1u);
    EXPECT_EQ(pass.blendOp, 3u);
}

// The two rows are opposite in each switch, so both settings of all four are covered. The names
// become test name suffixes and must therefore be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    States, DebugMaterialsConfigure,
    ::testing::Values(ConfigureCase{"depthTestedOneSidedWrapped", true, false, false, true, 4, 1, 1},
                      ConfigureCase{"untestedTwoSidedClamped", false, true, true, false, 8, 2, 3}),
    [](const ::testing::TestParamInfo<ConfigureCase>& info) { return std::string(info.param.name); });

TEST(DebugMaterials, theStageSamplerIsMarkedChangedOnlyWhenOneOfItsValuesChanges)
{
    DebugMaterials materials;
    // The reference is taken once and read after each call, which relies on Configure changing the
    // existing stage in place.
    LayerStage& stage = *materials.Get(DebugMaterialKind::Untextured).passes.at(0)->stages.at(0);
    DebugDrawState state; // wrap, as the stage starts
    // The values equal those the stage starts with, so writing them again must leave the mark
    // unset.
    materials.Configure(DebugMaterialKind::Untextured, state);
    EXPECT_FALSE(stage.samplerChanged);
    state.wrap = false;
    materials.Configure(DebugMaterialKind::Untextured, state);
    EXPECT_TRUE(stage.samplerChanged);
    EXPECT_EQ(stage.addressU, 3u);
}

TEST(DebugMaterials, onlyATexturedStateSetsTheFilters)
{
    DebugMaterials materials;
    const LayerStage& stage = *materials.Get(DebugMaterialKind::Textured).passes.at(0)->stages.at(0);
    DebugDrawState state;
    state.filter = 1;
    state.mipFilter = 0;
    materials.Configure(DebugMaterialKind::Textured, state);
    // The state asks for filter 1, yet the stage keeps its 2 as long as no texture comes with it.
    EXPECT_EQ(stage.minFilter, 2u) << "no texture, no filters";
    auto* texture = new rendertest::FakeTexture();
    state.texture = texture;
    materials.Configure(DebugMaterialKind::Textured, state);
    // One filter value serves both minifying and magnifying; the mip filter is passed separately.
    EXPECT_EQ(stage.minFilter, 1u);
    EXPECT_EQ(stage.magFilter, 1u);
    EXPECT_EQ(stage.mipFilter, 0u);
    // Unbinds the texture first, so that the material no longer refers to it when the test gives
    // up its own reference.
    materials.ResetTexture(DebugMaterialKind::Textured);
    texture->Release();
}

// The three materials draw the vertex colour, the texture times it, and the vertex colour
// with the texture's alpha.
TEST(DebugMaterials, eachKindCombinesTextureAndVertexColourItsOwnWay)
{
    struct Ops {
        DebugMaterialKind kind;
        std::uint32_t colourOp, colourArg1, alphaOp, alphaArg1;
    };
    // The third row combines the other two: its colour values 2, 0 are those of the untextured
    // kind, and its alpha values 4, 2 those of the textured one.
    const Ops table[] = {{DebugMaterialKind::Untextured, 2, 0, 2, 0},
                         {DebugMaterialKind::Textured, 4, 2, 4, 2},
                         {DebugMaterialKind::AlphaTextured, 2, 0, 4, 2}};
    DebugMaterials materials;
    for (const Ops& o : table) {
        const LayerStage& stage = *materials.Get(o.kind).passes.at(0)->stages.at(0);
        EXPECT_EQ(stage.colorOp, o.colourOp) << static_cast<int>(o.kind);
        EXPECT_EQ(stage.colorArg1, o.colourArg1) << static_cast<int>(o.kind);
        EXPECT_EQ(stage.alphaOp, o.alphaOp) << static_cast<int>(o.kind);
        EXPECT_EQ(stage.alphaArg1, o.alphaArg1) << static_cast<int>(o.kind);
        EXPECT_EQ(stage.colorArg2, 0u);
        EXPECT_EQ(stage.alphaArg2, 0u);
    }
}

class DebugMaterialsOnDevice : public rendertest::RenderFixture {
protected:
    void SetUp() override
    {
        // The engine has to run before the materials are installed. The assertion leaves SetUp
        // when starting fails, so nothing is installed then.
        ASSERT_TRUE(StartEngine());
        InstallDebugMaterials();
        // Comes last, so the log a test reads holds no calls from starting and installing.
        platform::d9::ClearCallLog();
    }
    // Also runs after a test that has already removed the materials, so removing must accept that
    // none are installed.
    void TearDown() override { RemoveDebugMaterials(); }
};

TEST_F(DebugMaterialsOnDevice, installingMakesThemTheDebugDrawingsMaterialsUntilRemoved)
{
    DebugMaterials* installed = GetDebugMaterials();
    ASSERT_NE(installed, nullptr);
    InstallDebugMaterials();
    EXPECT_EQ(GetDebugMaterials(), installed) << "a second start keeps the installed ones";
    DebugDrawState state;
    state.depthTest = false;
    // Selecting alone, without a draw, writes the state into the installed material: depth testing
    // off gives compare value 8.
    SelectDebugMaterial(state);
    EXPECT_EQ(installed->Get(DebugMaterialKind::Untextured).passes.at(0)->depthFunc, 8u);
    RemoveDebugMaterials();
    EXPECT_EQ(GetDebugMaterials(), nullptr);
    EXPECT_EQ(SelectDebugMaterial(state), DebugMaterialKind::Untextured) << "selection works without materials";
}

TEST_F(DebugMaterialsOnDevice, aLineAppliesTheConfiguredPassAndDraws)
{
    DebugDraw::Line(Vec3{0, 0, 0}, Vec3{1, 1, 0}, DebugColour{1, 0, 0, 1}, true, false);
    // The arguments are primitive type, start vertex and primitive count: one line of the list
    // type.
    EXPECT_EQ(CallsNamed("DrawPrimitive"), std::vector<std::string>{"DrawPrimitive(2, 0, 1)"});
    const std::vector<std::string> states = CallsNamed("SetRenderState");
    // Looks for a call anywhere in the log, since applying a pass sets other states too and their
    // order does not matter here.
    const auto has = [&](const std::string& call) {
        return std::find(states.begin(), states.end(), call) != states.end();
    };
    EXPECT_TRUE(has("SetRenderState(23, 4)")) << "depth compare less-or-equal with depth test";
    EXPECT_TRUE(has("SetRenderState(19, 5)")) << "source alpha";
    EXPECT_TRUE(has("SetRenderState(20, 6)")) << "inverse source alpha";
}

// A UI element's outline is four of the scene's debug lines.
TEST_F(DebugMaterialsOnDevice, aUIOutlineDrawsItsFourEdgesAsDebugLines)
{
    auto* outline = new UIOutlineObject();
    outline->SetRect(0, 0, 100, 50);
    outline->Render();
    // Each edge is a separate line and so a separate draw call.
    EXPECT_EQ(CallsNamed("DrawPrimitive").size(), 4u);
    outline->Release();
}

TEST_F(DebugMaterialsOnDevice, aTextureTheDeviceCannotBindDrawsNothingAndIsLetGo)
{
    auto* texture = new rendertest::FakeTexture();
    const float uv[2] = {0, 0};
    DebugDraw::Triangle(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, uv, uv, uv, texture, DebugColour{1, 1, 1, 1},
                        false, false, false, 5, 6, false);
    // The pass cannot begin with this texture, so the draw stops before a primitive is sent.
    EXPECT_TRUE(CallsNamed("DrawPrimitive").empty());
    // The texture is unbound on this path as well, although nothing was drawn.
    EXPECT_EQ(GetDebugMaterials()->BoundTexture(DebugMaterialKind::Textured), nullptr);
    // Release returns the references left: 0 means that the test's own was the last one.
    EXPECT_EQ(texture->Release(), 0u) << "the material holds no reference after the draw";
}

} // namespace
