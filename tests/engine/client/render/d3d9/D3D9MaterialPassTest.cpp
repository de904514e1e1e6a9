/*
 * Checks how shaders bind their constants and samplers, and which device calls, render states and
 * constant values a material pass leads to. Shaders are initialised from bytecode built in memory,
 * then the tests call ApplyMaterialPass or a narrower device method on the device started by the
 * fixture. Results are read from the call log, from the state kept by the null device, or from the
 * constant storage itself. The call log accumulates, so it is cleared just before a call whose
 * output is counted.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "../RenderTestSupport.h"
#include "engine/client/render/d3d9/D3D9Shader.h"
#include "support/ShaderBlobs.h"

using namespace rendertest;
using namespace platform::d9;
using testsupport::CtabConstant;

namespace materialpasstest {

// In D3D9 bytecode the high word of the version token tells a vertex shader (FFFE) from a pixel
// shader (FFFF), and the low word 0300 is shader model 3.0.
constexpr std::uint32_t kVs30 = 0xFFFE0300u;
constexpr std::uint32_t kPs30 = 0xFFFF0300u;

// Any version other than kVs30 gets the profile "ps_3_0", so a further shader version needs a
// branch of its own here.
BufferSlice Code(std::uint32_t version, const std::vector<CtabConstant>& constants)
{
    const auto tokens = testsupport::BuildShader(
        version, testsupport::BuildCtab("Qorin test", version, version == kVs30 ? "vs_3_0" : "ps_3_0", constants));
    BufferSlice slice;
    slice.Reserve(static_cast<std::uint32_t>(tokens.size() * 4), BufferSlice::kReserveGrowByPolicy);
    std::memcpy(slice.GetData(), tokens.data(), tokens.size() * 4);
    return slice;
}

// Sets only name and registers; register set, type and shape stay at the defaults of CtabConstant,
// which therefore have to describe a float4.
CtabConstant Float4(const char* name, std::uint16_t reg, std::uint16_t count = 1)
{
    CtabConstant c;
    c.name = name;
    c.registerIndex = reg;
    c.registerCount = count;
    return c;
}

CtabConstant Sampler(const char* name, std::uint16_t reg)
{
    CtabConstant c;
    c.name = name;
    c.registerSet = 3;
    c.registerIndex = reg;
    c.typeClass = 4;
    c.type = 12;
    c.rows = c.columns = 1;
    return c;
}

} // namespace materialpasstest
using namespace materialpasstest;

class MaterialPassFixture : public RenderFixture {
protected:
    // The log is cleared last so that calls made while the engine starts do not count in a test.
    // The device pointer is borrowed from the engine, and the fixture does not free it.
    void SetUp() override
    {
        ASSERT_TRUE(StartEngine());
        device = GetCurrentD3D9Device();
        ASSERT_NE(device, nullptr);
        ClearCallLog();
    }
    // Type 1 gets vertex bytecode and any other type pixel bytecode. The shader is returned even
    // when Init fails; the outcome is in ok, which the next call overwrites, so check it first.
    // Shaders stay in owned until the fixture is destroyed, which keeps the raw pointers valid for
    // the whole test.
    D3D9Shader* NewShader(std::uint32_t type, const std::vector<CtabConstant>& constants,
                          const std::vector<std::string>& samplers = {},
                          const std::vector<std::string>& properties = {})
    {
        auto* shader = new D3D9Shader();
        owned.emplace_back(shader);
        ok = shader->Init(type, 3, Code(type == 1 ? kVs30 : kPs30, constants), samplers, properties);
        return shader;
    }
    RenderDeviceD3D9* device = nullptr;
    std::vector<std::unique_ptr<D3D9Shader>> owned;
    bool ok = false;
};

TEST_F(MaterialPassFixture, constantsShouldBindToTheDeviceOrTheMaterialOrFail)
{
    // The first name is one the device supplies itself. Glow is looked up in the property list
    // {"Shine", "Glow"} and found at index 1, which is the property number expected below.
    D3D9Shader* shader = NewShader(1, {Float4("c_ModelToClipMatrix", 0, 4), Float4("Glow", 8)}, {}, {"Shine", "Glow"});
    ASSERT_TRUE(ok);
    ASSERT_EQ(shader->GetDeviceConstants().size(), 1u);
    EXPECT_EQ(shader->GetDeviceConstants()[0].source, device->GetShaderConstantSource(kConstModelToClipMatrix));
    ASSERT_EQ(shader->GetMaterialConstants().size(), 1u);
    EXPECT_EQ(shader->GetMaterialConstants()[0].property, 1u);
    // This name is neither a device constant nor a listed property, and an unfed constant fails
    // the whole Init.
    NewShader(1, {Float4("NoSuchThing", 0)}, {}, {"Shine"});
    EXPECT_FALSE(ok);
}

TEST_F(MaterialPassFixture, samplersShouldMapByNameWithTheSamplerPrefix)
{
    D3D9Shader* shader =
        NewShader(2, {Sampler("Sampler_Diffuse", 0), Sampler("Normal", 1)}, {"diffuse", "normal", "spec"});
    ASSERT_TRUE(ok);
    // The sampler map has one entry per material sampler and holds its register, or -1 where the
    // shader does not use it, as with "spec". The slot map goes the other way, with one entry per
    // register. Names match without regard to case, and the prefix is optional: "Normal" finds
    // "normal".
    EXPECT_EQ(shader->GetMaterialSamplerMap(), (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(shader->GetShaderSlotMap(), (std::vector<std::int32_t>{0, 1}));
    NewShader(2, {Sampler("Sampler_Bump", 2)}, {"Diffuse", "Bump"});
    EXPECT_FALSE(ok); // registers 0 and 1 are fed by nothing
    NewShader(2, {Sampler("Lonely", 0)}, {"Diffuse"});
    EXPECT_FALSE(ok);
}

TEST_F(MaterialPassFixture, aMalformedConstantTableShouldFailInit)
{
    D3D9Shader shader;
    // The second token opens a comment whose length field is 0xFF, that is 255 tokens, but only
    // one more token follows. Init has to notice that the comment runs past the end of the blob.
    const std::uint32_t junk[3] = {kVs30, 0x00FFFFFEu, 0xFFFFu};
    EXPECT_FALSE(shader.Init(1, 3, BufferSlice(junk, sizeof(junk)), {}, {}));
    EXPECT_FALSE(shader.Init(3, 4, BufferSlice(junk, sizeof(junk)), {}, {})); // no geometry shaders here
}

TEST_F(MaterialPassFixture, floatConstantsShouldGoOutAsOneSpan)
{
    // The constants take register 4 and registers 10 to 11. One span from 4 to 11 covers both, gap
    // included, which gives a single call with start 4 and count 8.
    D3D9Shader* vertex = NewShader(1, {Float4("c_MaterialDiffuseColor", 4), Float4("c_ModelToClipMatrix", 10, 2)});
    ASSERT_TRUE(ok);
    ShaderProgram program{vertex, nullptr};
    MaterialDrawState instance;
    instance.program = &program;
    MaterialLayer layer;
    ClearCallLog();
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const auto spans = CallsNamed("SetVertexShaderConstantF");
    ASSERT_EQ(spans.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(spans[0].rfind("SetVertexShaderConstantF(4, ", 0), 0u) << spans[0];
    EXPECT_NE(spans[0].find(", 8)"), std::string::npos) << spans[0];
    EXPECT_EQ(CallsNamed("SetVertexShader(").size(), 1u);
    ClearCallLog();
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    EXPECT_TRUE(CallsNamed("SetVertexShader(").empty()); // still bound
}

// A material value is one register, also where the shader's table gives it four.
TEST_F(MaterialPassFixture, aMaterialConstantShouldUploadOneRegister)
{
    // The property supplies just four floats, one register's worth. Uploading the four registers
    // named in the table would read 16 floats and run past the end of glow.
    D3D9Shader* vertex = NewShader(1, {Float4("Glow", 8, 4)}, {}, {"Glow"});
    ASSERT_TRUE(ok);
    ShaderProgram program{vertex, nullptr};
    const float glow[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    MaterialDrawState instance;
    instance.program = &program;
    // The id is the index in the shader's property list, so Glow is 0 here. The lambda refers to
    // glow on the stack, which must outlive the ApplyMaterialPass call.
    instance.property = [&glow](std::uint32_t id, double) -> const float* { return id == 0 ? glow : nullptr; };
    MaterialLayer layer;
    ClearCallLog();
    ASSERT_TRUE(device->ApplyMaterialPass(&instance, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const auto spans = CallsNamed("SetVertexShaderConstantF(8, ");
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_NE(spans[0].find(", 1)"), std::string::npos) << spans[0];
}

// The first three fields go into the layer, and the last two are the expected render states. The
// reference is compared only when enable is not 0, so its value in a row with the test off has no
// effect.
struct AlphaCase {
    float alpha;    // the alpha waveform value
    bool alphaTest; // the layer's alpha-test byte
    std::uint32_t sourceBlend;
    DWORD enable;
    DWORD reference;
};

class MaterialPassAlpha : public MaterialPassFixture, public ::testing::WithParamInterface<AlphaCase> {};

TEST_P(MaterialPassAlpha, shouldSetTheFixedAlphaTest)
{
    MaterialLayer layer;
    layer.alphaTest = GetParam().alphaTest;
    layer.sourceBlend = GetParam().sourceBlend;
    const float alpha = GetParam().alpha;
    layer.alpha = [alpha](double) { return alpha; };
    // With no draw state there is no shader program, so the alpha test has to show up in the
    // device's render states.
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    EXPECT_EQ(state->renderStates[D3DRS_ALPHATESTENABLE], GetParam().enable);
    if (GetParam().enable != 0) {
        // 5 is D3DCMP_GREATER: a pixel passes only if its alpha is above the reference. With
        // reference 0 that still drops fully transparent pixels.
        EXPECT_EQ(state->renderStates[D3DRS_ALPHAFUNC], 5u);
        EXPECT_EQ(state->renderStates[D3DRS_ALPHAREF], GetParam().reference);
    }
}

INSTANTIATE_TEST_SUITE_P(D3D9MaterialPass, MaterialPassAlpha,
                         ::testing::Values(AlphaCase{0.5f, true, 2, 1, 128},  // 0.5 quantised to 128
                                           AlphaCase{0.5f, false, 2, 0, 0},   // no alpha: threshold -1, test off
                                           AlphaCase{0.5f, false, 5, 1, 0})); // blending alpha: threshold 0

TEST_F(MaterialPassFixture, blendOverrideOneShouldDrawAdditively)
{
    device->SetBlendOverride(1);
    MaterialLayer layer;
    layer.sourceBlend = 5;
    layer.destinationBlend = 6;
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    // 2 is D3DBLEND_ONE, so source and target are summed unscaled. The layer's own factors 5 and 6
    // must not reach the device while the override is set.
    EXPECT_EQ(state->renderStates[D3DRS_SRCBLEND], 2u);
    EXPECT_EQ(state->renderStates[D3DRS_DESTBLEND], 2u);
    EXPECT_EQ(state->renderStates[D3DRS_ALPHABLENDENABLE], 1u);
}

TEST_F(MaterialPassFixture, aFoggedPassShouldGetFogOnlyWhileTheDeviceAllowsIt)
{
    MaterialLayer layer;
    layer.flags = 0x10;
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    // Going back to true after false shows that fog can be switched on again, and that the state
    // follows the device setting on each pass although the layer stays the same.
    for (const bool allowed : {true, false, true}) {
        device->SetFogEnabled(allowed);
        ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
        EXPECT_EQ(state->renderStates[D3DRS_FOGENABLE], allowed ? 1u : 0u);
    }
    device->SetFogEnabled(true);
}

TEST_F(MaterialPassFixture, aReflectionStageShouldUseTheInverseViewWithoutTranslation)
{
    MaterialLayer layer;
    MaterialStage stage;
    stage.texCoordWord = 0x0501;
    layer.stages = {stage};
    // A scale of 2 with translation 5, 6, 7. Its inverse scales by 0.5 and would move x by -2.5,
    // so the 0 expected at m[3][0] shows that the translation was dropped.
    device->State().sourceTransforms[1].m = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 5, 6, 7, 1};
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    // 0x30000 is D3D9's camera-space reflection vector generator, and the low word 1 is the
    // coordinate set, matching the low byte of 0x0501.
    EXPECT_EQ(state->stageStates[0][D3DTSS_TEXCOORDINDEX], 0x30001u);
    EXPECT_EQ(state->stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS], 3u);
    EXPECT_FLOAT_EQ(state->textureTransforms[0].m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(state->textureTransforms[0].m[3][0], 0.0f);
}

TEST_F(MaterialPassFixture, clipPlaneCountsShouldEnableTheirPlanes)
{
    MaterialLayer layer;
    device->SetClipPlaneCount(2);
    device->SetClipPlaneMode(1);
    // One bit per plane: a count of 2 gives binary 11, which is 3. The count of 6 below is
    // expected to enable no plane at all, rather than give 0x3F.
    EXPECT_EQ(GetNullDeviceState(device->GetDevice())->renderStates[D3DRS_CLIPPLANEENABLE], 3u);
    device->SetClipPlaneCount(6);
    device->SetClipPlaneMode(1);
    EXPECT_EQ(GetNullDeviceState(device->GetDevice())->renderStates[D3DRS_CLIPPLANEENABLE], 0u);
}

TEST_F(MaterialPassFixture, aLitFixedFunctionPassShouldBeLitByTheBoundLightsAndColouredByThePass)
{
    MaterialLayer layer;
    layer.flags = 0x2;
    layer.diffuse = {0.3f, 0.6f, 0.2f, 1.0f};
    D3DLIGHT9 sun{};
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.8f, 0.8f, 0.7f, 1.0f};
    sun.Direction = {0.0f, -1.0f, 0.0f};
    device->State().fixedFunctionLights = {sun};
    // Replacing the light list is not enough: this flag tells the next lit pass to send the lights
    // to the device. The pass clears it again, as checked further down.
    device->State().fixedFunctionLightsChanged = true;
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    // Points at the live record of the null device, so the same pointer shows the new values after
    // each later call.
    const NullDeviceState* state = GetNullDeviceState(device->GetDevice());
    EXPECT_EQ(state->renderStates[D3DRS_LIGHTING], 1u);
    EXPECT_FLOAT_EQ(state->material.Diffuse.g, 0.6f) << "the pass's colour is the lit colour's source";
    // 0 is D3DMCS_MATERIAL, so the diffuse colour comes from the material and not from the
    // vertices.
    EXPECT_EQ(state->renderStates[D3DRS_DIFFUSEMATERIALSOURCE], 0u);
    ASSERT_GE(state->lights.size(), 1u);
    ASSERT_GE(state->lightEnabled.size(), 1u);
    EXPECT_EQ(state->lights[0].Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(state->lights[0].Diffuse.r, 0.8f);
    EXPECT_TRUE(state->lightEnabled[0]);
    EXPECT_FALSE(device->State().fixedFunctionLightsChanged);
    // A reset of the state cache switches the light off; the next lit pass switches it on again.
    ASSERT_TRUE(device->ResetStateCache());
    EXPECT_FALSE(state->lightEnabled[0]);
    // The changed flag is still false from the first pass and is not set here, so the reset alone
    // has to make this pass enable the light.
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    EXPECT_TRUE(state->lightEnabled[0]);
    // A binding without lights switches the light off at the next lit pass.
    device->State().fixedFunctionLights.clear();
    device->State().fixedFunctionLightsChanged = true;
    ASSERT_TRUE(device->ApplyMaterialPass(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0));
    EXPECT_FALSE(state->lightEnabled[0]);
}

TEST(ShortestArcRotation, ofAVectorWithItselfShouldBeTheIdentity)
{
    // The quaternion is stored with its scalar part first, so the identity is {1, 0, 0, 0}.
    EXPECT_EQ(ShortestArcRotation({0, 0, 1}, {0, 0, 1}), (std::array<float, 4>{1, 0, 0, 0}));
    // Opposite vectors need a half turn, whose scalar part is cos 90° = 0. The axis is not unique,
    // so only its unit length is checked and not its direction.
    const auto half = ShortestArcRotation({1, 0, 0}, {-1, 0, 0});
    EXPECT_EQ(half[0], 0.0f);
    EXPECT_FLOAT_EQ(half[1] * half[1] + half[2] * half[2] + half[3] * half[3], 1.0f);
}

// ---------------------------------------------------------------- material constants

TEST_F(MaterialPassFixture, alphaTestShouldBeDroppedBelowADiffuseAlphaOfNinetyPercent)
{
    // 0.9 itself still keeps the alpha test, so the limit is inclusive. Layer and outputs are
    // created anew in each round, so nothing carries over from the first.
    for (const auto& [alpha, kept] : {std::pair{0.85f, false}, std::pair{0.9f, true}}) {
        MaterialLayer layer;
        layer.alphaTest = 1;
        layer.depthWrite = 0;
        layer.diffuse = {1, 1, 1, alpha};
        MaterialPassOutputs out;
        device->ApplyMaterialConstants(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0, false, out);
        EXPECT_EQ(out.alphaTest != 0, kept) << alpha;
    }
}

TEST_F(MaterialPassFixture, theThresholdShouldBeQuantisedOrMinusOne)
{
    MaterialLayer layer;
    layer.alphaTest = 1;
    layer.alpha = [](double) { return 0.3337f; };
    MaterialPassOutputs out;
    device->ApplyMaterialConstants(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0, false, out);
    // 0.3337 * 255 is about 85.09, which rounds to 85; the stored threshold is 85/255, not the raw
    // waveform value. Without the alpha test it is -1, below any alpha from 0 to 1.
    EXPECT_FLOAT_EQ(device->MaterialConstants().alphaTestThreshold, 85.0f / 255.0f);
    layer.alphaTest = 0;
    device->ApplyMaterialConstants(nullptr, layer, {1, 1, 1, 1}, {0, 0, 0}, false, 0.0, false, out);
    EXPECT_EQ(device->MaterialConstants().alphaTestThreshold, -1.0f);
}

TEST_F(MaterialPassFixture, skinMatricesShouldStopAt65AndSkipHighIndices)
{
    std::vector<RenderMatrix> matrices(100, RenderMatrix{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    device->ResetSkinMatrices(65);
    device->SetSkinMatrices(matrices.data(), 100);
    const float* palette = device->GetShaderConstantSource(kConstSkinToModelMatrix);
    // Each palette entry takes 12 floats, three rows of four. Of the 100 matrices only 65 fit, so
    // entry 64 is the last one written.
    EXPECT_EQ(palette[64 * 12 + 0], 1.0f);
    EXPECT_EQ(palette[64 * 12 + 1], 5.0f); // columns become rows
    device->ResetSkinMatrices(65);
    // Each index names the palette entry its matrix goes to. Index 2 is stored at entry 2, while
    // 65 and 200 lie outside the 65 entries and are passed over.
    const std::uint8_t indices[3] = {2, 65, 200};
    device->SetSkinMatricesIndexed(matrices.data(), 100, indices, 3);
    EXPECT_EQ(palette[2 * 12 + 1], 5.0f);
    // The first upload had put 5 here, so the 0 also shows that the second ResetSkinMatrices
    // cleared the old palette.
    EXPECT_EQ(palette[3 * 12 + 1], 0.0f);
}

TEST_F(MaterialPassFixture, textureTransformsShouldComposeAndSkipIndicesOutsideTheFour)
{
    MaterialLayer layer;
    // Adds to the matrix it is given instead of replacing it, so two transforms on the same index
    // show up as a sum: 1 + 2 = 3 for matrix 1.
    const auto translate = [](float x) { return [x](RenderMatrix& m, double) { m[12] += x; }; };
    layer.textureTransforms = {
        {1, translate(1.0f)}, {1, translate(2.0f)}, {7, translate(9.0f)}, {0xFFFFFFFFu, translate(9.0f)}};
    const float* m1 = device->GetShaderConstantSource(kConstTextureMatrix0 + 1);
    const float* m2 = device->GetShaderConstantSource(kConstTextureMatrix0 + 2);
    // Nothing in the layer targets matrix 2, so its value is recorded first and must come out
    // unchanged.
    const float before = m2[3];
    device->ComposeTextureMatrices(layer, 0.0);
    EXPECT_EQ(m1[3], 3.0f); // transposed: the translation lands in the fourth column
    EXPECT_EQ(m1[0], 1.0f);
    EXPECT_EQ(m2[3], before);
}

TEST_F(MaterialPassFixture, pointLightsOnlyShouldLeaveTheDirectionalConstant)
{
    device->State().lights.assign(1, RenderLightRecord{});
    device->State().lights[0].position = {1, 2, 3};
    device->State().lights[0].attenuationDistanceSquared = 16.0f;
    device->State().directionalLightCount = 0;
    device->State().pointLightCount = 1;
    float* toward = device->ConstantSlot("c_Light0_ModelSpaceVertexTowardLightVector");
    // A marker value: with no directional light counted, UpdateLightConstants must leave this slot
    // alone, and any write to it would replace the 42.
    toward[0] = 42.0f;
    device->UpdateLightConstants();
    EXPECT_EQ(toward[0], 42.0f);
    const float* position = device->ConstantSlot("c_Light0_ModelSpacePositionAndAttenDistSquared");
    // The fourth component carries the squared attenuation distance exactly as set in the light
    // record, without taking a root.
    EXPECT_EQ(position[3], 16.0f);
}
