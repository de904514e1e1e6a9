// What the translator reports for binding and what it refuses; the GLSL itself is checked by
// compiling and drawing it (GlslCompileTest).
#include <gtest/gtest.h>

#include "platform/d9shader/ShaderCache.h"
#include "platform/d9shader/ShaderTranslator.h"
#include "support/ShaderAssembler.h"

using namespace platform::d9shader;
using testsupport::Asm;

namespace {

// Runs text through assembler, decoder and translator. The result does not tell which of the last
// two refused, but the reason ends up in the same error string. When decoding fails, out is not
// touched and keeps what it held before.
bool Translate(const std::string& text, TranslatedShader& out, std::string* error = nullptr,
               const TranslateOptions& options = {})
{
    const auto tokens = Asm(text);
    DecodedShader decoded;
    // The kind is read from the version token, so a decoder refusal here is not about a mismatch
    // of kinds. at() throws if the assembler produced nothing.
    const ShaderType type = (tokens.at(0) >> 16) == 0xFFFF ? ShaderType::Pixel : ShaderType::Vertex;
    if (!DecodeShader(tokens, type, decoded, error)) return false;
    return TranslateShader(decoded, options, out, error);
}

// Looks for an exact piece of the generated GLSL, so even a change of spacing in the translator
// shows up here.
bool Has(const std::string& glsl, const std::string& text)
{
    return glsl.find(text) != std::string::npos;
}

TEST(ShaderTranslator, reportsAttributesVaryingsAndConstantsOfAVertexShader)
{
    TranslatedShader out;
    TranslateOptions options;
    // The inputs of the pixel shader this one is linked with. The shader below writes texcoord 0
    // but no colour 1, so the two cases of a written and an unwritten varying are both covered.
    options.linkedInputs = {{kUsageTexcoord, 0}, {kUsageColor, 1}};
    ASSERT_TRUE(Translate("vs_3_0\ndcl_position v2\ndcl_texcoord3 v5\ndcl_position o0\ndcl_texcoord o4\n"
                          "m4x4 o0, v2, c8\nmov o4, v5\n",
                          out, nullptr, options));
    ASSERT_EQ(out.inputs.size(), 2u);
    EXPECT_EQ(out.inputs[0].semantic, (ShaderSemantic{kUsagePosition, 0}));
    // The register number is also the attribute location, as the layout line checked below shows.
    EXPECT_EQ(out.inputs[0].reg, 2u);
    EXPECT_EQ(out.inputs[1].semantic, (ShaderSemantic{kUsageTexcoord, 3}));
    EXPECT_EQ(out.inputs[1].reg, 5u);
    EXPECT_TRUE(Has(out.glsl, "layout(location = 5) in vec4 vs_v5;"));
    // The written texcoord and the colour the pixel shader wants (zero) leave as varyings.
    EXPECT_EQ(out.outputs, (std::vector<ShaderSemantic>{{kUsageTexcoord, 0}, {kUsageColor, 1}}));
    EXPECT_TRUE(Has(out.glsl, "d3d_color1 = vec4(0.0);"));
    EXPECT_EQ(out.floatConstants, "vs_c");
    EXPECT_EQ(out.floatConstantCount, 256u);
    // m4x4 reads one constant per matrix row, so c8 stands for c8, c9, c10 and c11.
    EXPECT_EQ(out.floatConstantsRead.count(), 4u);
    EXPECT_TRUE(out.floatConstantsRead.test(8) && out.floatConstantsRead.test(11));
    // Direct3D clip depth runs from 0 to w and OpenGL's from -w to w. With 2z - w, z = 0 becomes
    // -w and z = w stays w.
    EXPECT_TRUE(Has(out.glsl, "gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;"));
    EXPECT_FALSE(out.usesPositionFixup);
}

TEST(ShaderTranslator, vertexEpilogueAddsThePositionFixupAndUserClipPlanes)
{
    TranslatedShader out;
    TranslateOptions options;
    options.positionFixup = true;
    // One bit per plane: 0x05 turns on planes 0 and 2 and leaves out 1.
    options.clipPlanes = 0x05;
    ASSERT_TRUE(Translate("vs_2_0\ndcl_position v0\nmov oPos, v0\n", out, nullptr, options));
    EXPECT_TRUE(out.usesPositionFixup);
    EXPECT_TRUE(Has(out.glsl, "gl_ClipDistance[0] = dot(gl_Position, d3d_clipPlane[0]);"));
    EXPECT_TRUE(Has(out.glsl, "gl_ClipDistance[2]"));
    EXPECT_FALSE(Has(out.glsl, "gl_ClipDistance[1]"));
    // Clip distances use the position before the fix-up moves it.
    EXPECT_LT(out.glsl.find("gl_ClipDistance[2]"), out.glsl.find("d3d_posFixup.zw"));
}

TEST(ShaderTranslator, depthStaysInDirect3DRangeWhenTheRuntimeClipsZeroToOne)
{
    const char* text = "vs_2_0\ndcl_position v0\nmov oPos, v0\n";
    TranslatedShader remapped, kept;
    TranslateOptions options;
    ASSERT_TRUE(Translate(text, remapped, nullptr, options));
    options.depthZeroToOne = true;
    ASSERT_TRUE(Translate(text, kept, nullptr, options));
    EXPECT_TRUE(Has(remapped.glsl, "gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;"));
    EXPECT_FALSE(Has(kept.glsl, "gl_Position.z * 2.0"));
    // The option changes the text, so it must change the key too; otherwise a store using the key
    // would return GLSL made for the other depth range.
    EXPECT_NE(TranslationKey(options), TranslationKey(TranslateOptions{}));
}

TEST(ShaderTranslator, relativeConstantReadsSeeDefsAndGiveZeroOutOfRange)
{
    TranslatedShader out;
    // With a0.x = 2 the index is 3, which must give the def value and not the uniform of the same
    // number.
    ASSERT_TRUE(
        Translate("vs_2_0\ndcl_position v0\ndef c3, 1, 2, 3, 4\nmova a0.x, v0.x\nmov oPos, c[a0.x + 1]\n", out));
    EXPECT_TRUE(Has(out.glsl, "if (n == 3) return vs_def3;"));
    // An index outside the file reads as zero, and the clamp keeps the array access itself in
    // bounds.
    EXPECT_TRUE(Has(out.glsl, "(n >= 0 && n < 256) ? vs_c[clamp(n, 0, 255)] : vec4(0.0)"));
    // Which constant is read is known only at run time, so all of them have to be reported as
    // read.
    EXPECT_TRUE(out.floatConstantsRead.all());
}

TEST(ShaderTranslator, pixelShaderReportsSamplersTargetsAndDepth)
{
    TranslatedShader out;
    ASSERT_TRUE(Translate("ps_3_0\ndcl_texcoord2 v1\ndcl_cube s4\ntexld r0, v1, s4\nmov oC0, r0\nmov oC2, r0\n"
                          "mov oDepth, r0.z\n",
                          out));
    ASSERT_EQ(out.samplers.size(), 1u);
    EXPECT_EQ(out.samplers[0].stage, 4u);
    EXPECT_EQ(out.samplers[0].type, TextureType::Cube);
    EXPECT_EQ(out.samplers[0].name, "ps_s4");
    ASSERT_EQ(out.inputs.size(), 1u);
    EXPECT_EQ(out.inputs[0].name, "d3d_texcoord2");
    EXPECT_TRUE(out.writesDepth);
    // oC1 is not written, and the list keeps the gap: targets 0 and 2, then depth.
    EXPECT_EQ(out.outputs, (std::vector<ShaderSemantic>{{kUsageColor, 0}, {kUsageColor, 2}, {kUsageDepth, 0}}));
    EXPECT_EQ(out.floatConstantCount, 224u);
}

TEST(ShaderTranslator, ps1xSamplersTakeTheTypesOfTheBoundTextures)
{
    TranslatedShader out;
    TranslateOptions options;
    // ps_1_x has no sampler declarations, so the type has to come from the options. Stage 0 is
    // left alone and shows the default, a 2D texture.
    options.samplerTypes[1] = TextureType::Volume;
    ASSERT_TRUE(Translate("ps_1_1\ntex t0\ntex t1\nadd r0, t0, t1\n", out, nullptr, options));
    ASSERT_EQ(out.samplers.size(), 2u);
    EXPECT_EQ(out.samplers[0].type, TextureType::Tex2D);
    EXPECT_EQ(out.samplers[1].type, TextureType::Volume);
    EXPECT_TRUE(Has(out.glsl, "uniform sampler3D ps_s1;"));
}

TEST(ShaderTranslator, bumpMappingReadsTheBumpEnvironmentOfItsStage)
{
    TranslatedShader out;
    ASSERT_TRUE(Translate("ps_1_1\ntex t0\ntexbem t2, t0\nmov r0, t2\n", out));
    EXPECT_TRUE(out.usesBumpEnvironment);
    // The stage is the destination's number, t2, and the x coordinate takes the x and z entries of
    // that stage's matrix.
    EXPECT_TRUE(Has(out.glsl, "d3d_texcoord2.x + ps_bumpEnv[2].x * t0.x + ps_bumpEnv[2].z * t0.y"));
    // Reuses the same result object, so the flag from the first shader must be cleared by the
    // second translation.
    ASSERT_TRUE(Translate("ps_1_1\ntex t0\nmov r0, t0\n", out));
    EXPECT_FALSE(out.usesBumpEnvironment);
}

// A shader that assembles but has no GLSL form here. The name becomes part of the test name, so it
// follows the naming rules of googletest.
struct Untranslatable {
    const char* name;
    const char* text;
};

class RefusedTranslation : public ::testing::TestWithParam<Untranslatable> {};

TEST_P(RefusedTranslation, failsWithAReasonAndNoText)
{
    TranslatedShader out;
    std::string error;
    EXPECT_FALSE(Translate(GetParam().text, out, &error));
    EXPECT_FALSE(error.empty());
    // No partial GLSL may remain that a caller could go on to compile.
    EXPECT_TRUE(out.glsl.empty());
}

// In the last case m4x4 needs four rows from c254, that is c254 to c257, while the file ends at
// c255. The texm3x2tex case lacks the texm3x2pad that supplies the first row.
INSTANTIATE_TEST_SUITE_P(
    ShaderTranslator, RefusedTranslation,
    ::testing::Values(Untranslatable{"depthFromATextureMatrix",
                                     "ps_1_3\ntex t0\ntexm3x2pad t1, t0\ntexm3x2depth t2, t0\n"},
                      Untranslatable{"matrixRowsWithoutTheirPads", "ps_1_1\ntex t0\ntexm3x2tex t2, t0\n"},
                      Untranslatable{"undeclaredSampler", "ps_2_0\ndcl t0\ntexld r0, t0, s2\nmov oC0, r0\n"},
                      Untranslatable{"samplerAsAValue", "ps_2_0\ndcl_2d s0\nmov oC0, s0\n"},
                      Untranslatable{"texldWithoutASampler", "ps_2_0\ndcl t0\ntexld r0, t0, t0\n"},
                      Untranslatable{"predicatedCall", "vs_2_x\ncall l0\n(p0.x) call l0\nret\nlabel l0\nret\n"},
                      Untranslatable{"constantRowPastTheFile", "vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c254\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
