// The fixed-function key, program text and cache, without OpenGL.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/d9/CpuRuntime.h"
#include "platform/d9gl/FixedFunction.h"

using namespace platform::d9;
using namespace platform::d9gl;

namespace {

// One row of the conversion table: a packed vertex format code with the stride and the element
// list it must turn into. The list is compared whole, so the order of the elements counts as well
// as their offsets.
struct FvfCase {
    DWORD fvf;
    UINT stride;
    std::vector<D3DVERTEXELEMENT9> elements;
};

class FvfTest : public ::testing::TestWithParam<FvfCase> {};

TEST_P(FvfTest, flexibleFormatShouldBecomeItsElements)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    UINT stride = 0;
    ASSERT_TRUE(FvfToElements(GetParam().fvf, elements, stride));
    EXPECT_EQ(stride, GetParam().stride);
    EXPECT_EQ(elements, GetParam().elements);
}

// Offsets add up in the format's fixed order. In the second row 12 + 12 + 4 bytes put set 0 at 28;
// it has the default two floats, so set 1 starts at 36 and its three floats end at 48. In the
// third, position codes step by 2, so D3DFVF_XYZB1 + 2 means two weights: 12 + 8 puts the point
// size at 20.
INSTANTIATE_TEST_SUITE_P(
    Formats, FvfTest,
    ::testing::Values(
        FvfCase{D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT),
                28,
                {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                 {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                 {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0}}},
        FvfCase{D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR | (2u << D3DFVF_TEXCOUNT_SHIFT) | D3DFVF_TEXCOORDSIZE3(1),
                48,
                {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                 {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                 {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 1},
                 {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                 {0, 36, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TEXCOORD, 1}}},
        // Two blend weights are skipped over; a one-coordinate set and a point size.
        FvfCase{(D3DFVF_XYZB1 + 2) | D3DFVF_PSIZE | (1u << D3DFVF_TEXCOUNT_SHIFT) | D3DFVF_TEXCOORDSIZE1(0),
                28,
                {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                 {0, 20, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_PSIZE, 0},
                 {0, 24, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_TEXCOORD, 0}}}));

TEST(FvfTest, formatsTheLayerCannotExpressShouldBeRefused)
{
    std::vector<D3DVERTEXELEMENT9> elements;
    UINT stride = 0;
    // Nine coordinate sets are one more than the eight Direct3D allows.
    EXPECT_FALSE(FvfToElements(D3DFVF_XYZ | (9u << D3DFVF_TEXCOUNT_SHIFT), elements, stride));
    EXPECT_FALSE(FvfToElements(0x0A | 0x4000, elements, stride)); // not a position code
}

// Starts from Direct3D's default states. Key() builds a new key from the three members at each
// call, so a test changes a member and compares the keys from before and after.
class FixedFunctionKeyTest : public ::testing::Test {
protected:
    FixedFunctionKeyTest() { platform::d9::cpu::ApplyDirect3DDefaults(m_state, true); }
    FixedFunctionKey Key(D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST)
    {
        return MakeFixedFunctionKey(m_state, m_inputs, m_kinds, type);
    }
    NullDeviceState m_state;
    VertexInputs m_inputs;
    // One entry per texture stage; 0 stands for no texture, so just stage 0 starts with one.
    std::uint8_t m_kinds[8] = {1, 0, 0, 0, 0, 0, 0, 0};
};

TEST_F(FixedFunctionKeyTest, onlyCodeChangingStateShouldChangeTheKey)
{
    // The yardstick for the changes below. By default stage 1 is disabled, which ends the chain,
    // so an operation set on stage 3 cannot change the program.
    const FixedFunctionKey base = Key();
    EXPECT_EQ(Key(), base);
    m_state.renderStates[D3DRS_FOGCOLOR] = 0x123456; // a uniform, not code
    m_state.stageStates[3][D3DTSS_COLOROP] = D3DTOP_ADD; // behind a disabled stage
    EXPECT_EQ(Key(), base);
    m_state.stageStates[0][D3DTSS_COLOROP] = D3DTOP_ADD;
    EXPECT_NE(Key(), base);
    // Unequal keys may share a hash without harm to correctness, but this pair must not: it shows
    // that the colour operation takes part in the hash.
    EXPECT_NE(HashKey(Key()), HashKey(base));
}

TEST_F(FixedFunctionKeyTest, lightsShouldEnterInEnabledOrder)
{
    m_state.lights.resize(3);
    // Light 0 is off, so the enabled ones move up: light 1 lands in slot 0, light 2 in slot 1, and
    // slot 2 stays 0.
    m_state.lightEnabled = {false, true, true};
    m_state.lights[1].Type = D3DLIGHT_POINT;
    m_state.lights[2].Type = D3DLIGHT_SPOT;
    m_inputs.normal = true;
    const FixedFunctionKey key = Key();
    EXPECT_EQ(key.lightTypes[0], D3DLIGHT_POINT);
    EXPECT_EQ(key.lightTypes[1], D3DLIGHT_SPOT);
    EXPECT_EQ(key.lightTypes[2], 0);
    // With lighting off the lights leave the key, so unlit draws share a program whatever lights
    // are enabled.
    m_state.renderStates[D3DRS_LIGHTING] = FALSE;
    EXPECT_EQ(Key().lightTypes[0], 0);
}

TEST_F(FixedFunctionKeyTest, stageWithoutTextureSelectingItShouldPassTheSecondArgument)
{
    // Nothing is bound to stage 0, though both its operations select the texture: the colour
    // operation is set below, the alpha operation does so by default. The key must turn both into
    // the second argument.
    m_kinds[0] = 0;
    m_state.stageStates[0][D3DTSS_COLOROP] = D3DTOP_SELECTARG1;
    const FixedFunctionKey key = Key();
    EXPECT_EQ(key.stages[0].colorOp, D3DTOP_SELECTARG2);
    EXPECT_EQ(key.stages[0].alphaOp, D3DTOP_SELECTARG2);
}

TEST_F(FixedFunctionKeyTest, programTextShouldCarryTheStateItWasMadeFrom)
{
    auto& st = m_state.stageStates[0];
    st[D3DTSS_COLOROP] = D3DTOP_LERP;
    st[D3DTSS_COLORARG0] = D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE;
    st[D3DTSS_COLORARG1] = D3DTA_DIFFUSE | D3DTA_COMPLEMENT;
    st[D3DTSS_RESULTARG] = D3DTA_TEMP;
    m_state.stageStates[1][D3DTSS_COLOROP] = D3DTOP_MULTIPLYADD;
    m_state.stageStates[1][D3DTSS_COLORARG0] = D3DTA_TEMP;
    m_state.renderStates[D3DRS_FOGENABLE] = TRUE;
    m_state.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_EXP2;
    m_state.renderStates[D3DRS_RANGEFOGENABLE] = TRUE;
    // A bit mask: the value 2 enables plane 1 alone, so the text has to write gl_ClipDistance[1]
    // and not gl_ClipDistance[0].
    m_state.renderStates[D3DRS_CLIPPLANEENABLE] = 2;
    m_state.renderStates[D3DRS_POINTSPRITEENABLE] = TRUE;
    m_state.renderStates[D3DRS_ALPHATESTENABLE] = TRUE;
    m_state.renderStates[D3DRS_ALPHAFUNC] = D3DCMP_GREATER;
    m_state.stageStates[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
    m_state.stageStates[0][D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_COUNT2;
    const GlslPair glsl = GenerateFixedFunctionGlsl(Key(D3DPT_POINTLIST));
    EXPECT_NE(glsl.fragment.find("temp = clamp(vec4(c, a)"), std::string::npos);
    // Direct3D's lerp is arg0 × arg1 + (1 - arg0) × arg2, which in GLSL is mix(arg2, arg1, arg0);
    // hence the second argument, current, comes first.
    EXPECT_NE(glsl.fragment.find("mix(current.rgb, (1.0 - diffuse).rgb, tex0.aaa)"), std::string::npos);
    EXPECT_NE(glsl.fragment.find("temp.rgb + tex1.rgb * current.rgb"), std::string::npos);
    EXPECT_NE(glsl.fragment.find("gl_PointCoord"), std::string::npos);
    EXPECT_NE(glsl.fragment.find("+ 0.5) > uAlphaRef"), std::string::npos);
    // Range fog measures the distance from the eye to the vertex, not its depth, hence a length in
    // the text.
    EXPECT_NE(glsl.vertex.find("length(P)"), std::string::npos);
    EXPECT_NE(glsl.vertex.find("gl_ClipDistance[1]"), std::string::npos);
    EXPECT_EQ(glsl.vertex.find("gl_ClipDistance[0]"), std::string::npos);
    EXPECT_NE(glsl.vertex.find("uTexMatrix[0] * vec4(reflect"), std::string::npos);
    EXPECT_NE(glsl.vertex.find("uHalfPixel"), std::string::npos);
}

// Only a program that needs nothing in camera space takes the one combined matrix.
TEST_F(FixedFunctionKeyTest, programsNeedingCameraSpaceShouldKeepTheSeparateTransforms)
{
    const struct {
        const char* what;
        std::function<void()> change;
        D3DPRIMITIVETYPE type;
        bool combined;
    } cases[] = {
        {"unlit", [this] { m_state.renderStates[D3DRS_LIGHTING] = FALSE; }, D3DPT_TRIANGLELIST, true},
        {"lit", [this] { m_state.renderStates[D3DRS_LIGHTING] = TRUE; }, D3DPT_TRIANGLELIST, false},
        {"screen-space positions", [this] { m_inputs.positionT = true; }, D3DPT_TRIANGLELIST, false},
        {"vertex fog",
         [this] {
             m_state.renderStates[D3DRS_FOGENABLE] = TRUE;
             m_state.renderStates[D3DRS_FOGVERTEXMODE] = D3DFOG_LINEAR;
         },
         D3DPT_TRIANGLELIST, false},
        {"table fog",
         [this] {
             m_state.renderStates[D3DRS_FOGENABLE] = TRUE;
             m_state.renderStates[D3DRS_FOGTABLEMODE] = D3DFOG_LINEAR;
         },
         D3DPT_TRIANGLELIST, true},
        {"clip plane", [this] { m_state.renderStates[D3DRS_CLIPPLANEENABLE] = 1; }, D3DPT_TRIANGLELIST, false},
        {"camera-space coordinates",
         [this] { m_state.stageStates[0][D3DTSS_TEXCOORDINDEX] = D3DTSS_TCI_CAMERASPACEPOSITION; }, D3DPT_TRIANGLELIST,
         false},
        {"scaled points", [this] { m_state.renderStates[D3DRS_POINTSCALEENABLE] = TRUE; }, D3DPT_POINTLIST, false},
        {"point scale on triangles", [this] { m_state.renderStates[D3DRS_POINTSCALEENABLE] = TRUE; },
         D3DPT_TRIANGLELIST, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the defaults with lighting off, because the default has it
        // on and a lit program keeps separate transforms. What differs from the "unlit" case is
        // then the one change under test.
        m_state = NullDeviceState{};
        platform::d9::cpu::ApplyDirect3DDefaults(m_state, true);
        m_inputs = {};
        m_state.renderStates[D3DRS_LIGHTING] = FALSE;
        c.change();
        const FixedFunctionKey key = Key(c.type);
        EXPECT_EQ(UsesCombinedTransform(key), c.combined);
        const GlslPair glsl = GenerateFixedFunctionGlsl(key);
        EXPECT_EQ(glsl.vertex.find("gl_Position = uWorldViewProj *") != std::string::npos, c.combined);
        // Exactly one of the two forms may appear: the combined matrix already contains the
        // half-pixel offset, so adding it again would shift the picture, while the separate form
        // has to add it itself.
        EXPECT_EQ(glsl.vertex.find("uHalfPixel.xy * gl_Position.w") != std::string::npos, !c.combined);
    }
}

TEST(FixedFunctionCacheTest, shouldFindWhatWasInsertedAcrossGrowth)
{
    FixedFunctionCache cache;
    std::vector<FixedFunctionKey> keys(300);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The operation is a single byte, so the index is spread over two stages to keep the 300
        // keys distinct: 299 becomes 43 in stage 0 and 1 in stage 1.
        keys[i].stages[0].colorOp = static_cast<std::uint8_t>(i & 0xFF);
        keys[i].stages[1].colorOp = static_cast<std::uint8_t>(i >> 8);
        EXPECT_EQ(cache.Find(keys[i]), -1);
        cache.Insert(keys[i], static_cast<int>(i));
    }
    EXPECT_EQ(cache.Size(), keys.size());
    // Looks everything up again after the last insertion, so entries that were moved while the
    // table grew are checked too.
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(cache.Find(keys[i]), static_cast<int>(i));
    EXPECT_EQ(cache.Find(keys[7]), 7); // the remembered last key
    FixedFunctionKey absent{};
    // None of the inserted keys was given a fog mode, so this one must miss.
    absent.fogMode = 3;
    EXPECT_EQ(cache.Find(absent), -1);
}

} // namespace
