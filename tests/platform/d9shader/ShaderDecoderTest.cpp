/*
 * Tests the path from tokens to decoded instructions and on to a text listing. Hand-encoded tokens
 * anchor the assembler first, since the other tests rely on it to produce their input. Streams
 * damaged in one place or written with a broken rule must then be refused with a reason and no
 * instructions. The shared samples go through the assembler and disassembler twice to show that
 * neither loses anything. A disabled test writes the same samples out as fuzz seeds.
 */
#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "ShaderSamples.h"
#include "platform/d9shader/ShaderCode.h"
#include "platform/d9shader/ShaderDisassembler.h"
#include "support/ShaderAssembler.h"
#include "support/ShaderBlobs.h"

using namespace platform::d9shader;
using testsupport::Asm;

namespace {

// vs_2_0 / dcl_position v0 / dp4 oPos.x, v0, c3 / end, encoded by hand from the token layout.
const std::vector<std::uint32_t> kGoldenVs20 = {
    0xFFFE0200u,                                        // version
    0x0200001Fu, 0x80000000u, 0x900F0000u,              // dcl (length 2), usage position 0, v0 all components
    0x03000009u, 0xC0010000u, 0x90E40000u, 0xA0E40003u, // dp4 (length 3), oPos.x, v0, c3
    0x0000FFFFu,
};

// Decoder and assembler are both held against the hand-made tokens. If they were checked only
// against each other, a mistake they share would go unnoticed.
TEST(ShaderDecoder, decodesHandEncodedTokensAndTheAssemblerWritesTheSame)
{
    DecodedShader shader;
    std::string error;
    ASSERT_TRUE(DecodeShader(kGoldenVs20, ShaderType::Vertex, shader, &error)) << error;
    EXPECT_EQ(shader.major, 2);
    EXPECT_EQ(shader.tokenCount, kGoldenVs20.size());
    ASSERT_EQ(shader.instructions.size(), 2u);
    const Instruction& dcl = shader.instructions[0];
    EXPECT_EQ(dcl.opcode, Opcode::Dcl);
    EXPECT_EQ(dcl.dest.type, RegisterType::Input);
    const Instruction& dp4 = shader.instructions[1];
    EXPECT_EQ(dp4.opcode, Opcode::Dp4);
    EXPECT_EQ(dp4.dest.type, RegisterType::RastOut);
    // The write mask has one bit per component, x being bit 0, so .x alone gives 1.
    EXPECT_EQ(dp4.dest.writeMask, 1);
    EXPECT_EQ(dp4.sources[1].type, RegisterType::Const);
    EXPECT_EQ(dp4.sources[1].index, 3u);
    EXPECT_EQ(Asm("vs_2_0\ndcl_position v0\ndp4 oPos.x, v0, c3\n"), kGoldenVs20);
}

TEST(ShaderDecoder, readsModifiersPredicatesAndRelativeAddressing)
{
    const auto tokens =
        Asm("vs_2_x\ndcl_position v0\ndefi i0, 2, 0, 1, 0\nsetp_lt p0.xy, v0, c1\n"
            "(!p0.y) add_sat r0.xz, -v0_abs.wzyx, c[a0.y + 7]\nloop aL, i0\nmov r1, c[aL + 2]\nendloop\n");
    DecodedShader shader;
    ASSERT_TRUE(DecodeShader(tokens, ShaderType::Vertex, shader));
    // Declarations count as instructions: dcl is 0, defi 1, setp_lt 2, add 3, loop 4 and the mov
    // inside the loop 5.
    const Instruction& add = shader.instructions[3];
    EXPECT_TRUE(add.predicated);
    EXPECT_EQ(add.predicate.modifier, SourceModifier::Not);
    // A swizzle holds two bits per component, lowest first. Replicating y (1) into all four gives
    // 01 01 01 01, which is 0x55.
    EXPECT_EQ(add.predicate.swizzle, 0x55);
    // x is bit 0 and z is bit 2, so .xz gives 1 + 4 = 5.
    EXPECT_EQ(add.dest.writeMask, 0x5);
    EXPECT_EQ(add.dest.modifiers, kModSaturate);
    EXPECT_EQ(add.sources[0].modifier, SourceModifier::AbsNeg);
    // For .wzyx the four selectors are 3, 2, 1, 0 from the lowest bits up: 3 + (2 << 2) + (1 << 4)
    // + 0 = 27, or 0x1B.
    EXPECT_EQ(add.sources[0].swizzle, 0x1B);
    EXPECT_TRUE(add.sources[1].relative.present);
    EXPECT_EQ(add.sources[1].relative.component, 1);
    // The index keeps just the fixed part of c[a0.y + 7]; the register added at run time is
    // described in relative.
    EXPECT_EQ(add.sources[1].index, 7u);
    EXPECT_EQ(shader.instructions[2].controls, static_cast<std::uint8_t>(Comparison::Lt));
    EXPECT_EQ(shader.instructions[5].sources[0].relative.type, RegisterType::Loop);
}

// Shader model 1 instruction tokens carry no length, so the decoder has to know from the opcode
// how many parameters follow. One wrong count would put every later instruction out of step.
TEST(ShaderDecoder, shaderModelOneCodeIsWalkedWithoutLengths)
{
    const auto tokens = Asm("ps_1_1\ndef c0, 1, 0, 0, 1\ntex t0\n+mov r0.a, t0\nmul_x2 r0.rgb, t0, 1 - v0\n");
    DecodedShader shader;
    std::string error;
    ASSERT_TRUE(DecodeShader(tokens, ShaderType::Pixel, shader, &error)) << error;
    ASSERT_EQ(shader.instructions.size(), 4u);
    EXPECT_EQ(shader.instructions[1].opcode, Opcode::Tex);
    // In ps_1_1 tex names only its destination, which also selects the stage.
    EXPECT_EQ(shader.instructions[1].sourceCount, 0);
    EXPECT_TRUE(shader.instructions[2].coissue);
    // The shift is a power of two, so _x2 is stored as 1.
    EXPECT_EQ(shader.instructions[3].dest.shift, 1);
    EXPECT_EQ(shader.instructions[3].sources[1].modifier, SourceModifier::Comp);
}

TEST(ShaderDecoder, aDefLiteralThatLooksLikeTheEndTokenDoesNotEndTheStream)
{
    auto tokens = Asm("vs_1_1\ndcl_position v0\ndef c0, 0, 0, 0, 0\nmov oPos, v0\n");
    // Index 6 follows the version (0), the three dcl tokens (1 to 3), the def token (4) and its
    // destination c0 (5).
    tokens[6] = kEndToken; // def's first literal
    DecodedShader shader;
    ASSERT_TRUE(DecodeShader(tokens, ShaderType::Vertex, shader));
    EXPECT_EQ(shader.instructions.size(), 3u);
}

// ---- streams refused at creation -------------------------------------------------------------

struct BadStream {
    // Becomes part of the test name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* name;
    std::vector<std::uint32_t> tokens;
    // The kind the caller asks for, which some cases deliberately set against the kind in the
    // version token.
    ShaderType type;
};

// Assembles valid text and replaces one token, for damage that is written more directly as a
// number. An index past the end leaves the stream as it was, so a case must pick an index that
// exists.
std::vector<std::uint32_t> Patched(const char* text, std::size_t at, std::uint32_t value)
{
    auto tokens = Asm(text);
    if (at < tokens.size()) tokens[at] = value;
    return tokens;
}

// Drops tokens from the end, the end token first. The count must not exceed the stream's length,
// because the subtraction is unsigned.
std::vector<std::uint32_t> Cut(const char* text, std::size_t drop)
{
    auto tokens = Asm(text);
    tokens.resize(tokens.size() - drop);
    return tokens;
}

std::vector<BadStream> BadStreams()
{
    // Token positions used by the patches below: 0 version, 1 to 3 dcl, 4 mov, 5 oPos, 6 v0, 7
    // end. Changing this text moves them.
    const char* vs = "vs_2_0\ndcl_position v0\nmov oPos, v0\n";
    // The register cases use the first number past the file: c32, r12 and s16. The hand-made
    // comment token claims 0x7FFF tokens where two remain. Patching token 4 to 0x03000001 keeps
    // mov but gives it length 3 instead of 2, and 0x42000001 sets the co-issue bit. 0x400F0000 at
    // token 5 has bit 31 clear, the bit that marks a parameter.
    return {
        {"empty", {}, ShaderType::Vertex},
        {"noVersionToken", {0x0200001Fu, 0x80000000u, 0x900F0000u, kEndToken}, ShaderType::Vertex},
        {"pixelCodeForAVertexCreate", Asm("ps_2_0\nmov oC0, c0\n"), ShaderType::Vertex},
        {"vertexCodeForAPixelCreate", Asm(vs), ShaderType::Pixel},
        {"unknownVersion", Patched(vs, 0, 0xFFFE0205u), ShaderType::Vertex},
        {"constantOutOfRange", Asm("ps_2_0\nmov oC0, c32\n"), ShaderType::Pixel},
        {"tempOutOfRange", Asm("vs_2_0\nmov r12, v0\n"), ShaderType::Vertex},
        {"samplerOutOfRange", Asm("ps_2_0\ndcl_2d s16\n"), ShaderType::Pixel},
        {"loopWithoutEndloop", Asm("vs_2_0\ndefi i0, 1, 0, 1, 0\nloop aL, i0\nmov r0, v0\n"), ShaderType::Vertex},
        {"endloopWithoutLoop", Asm("vs_2_0\nendloop\n"), ShaderType::Vertex},
        {"endrepClosingALoop", Asm("vs_2_0\nloop aL, i0\nendrep\n"), ShaderType::Vertex},
        {"elseWithoutIf", Asm("vs_2_0\nelse\n"), ShaderType::Vertex},
        {"breakOutsideALoop", Asm("vs_2_x\nbreak\n"), ShaderType::Vertex},
        {"loopsTooDeep",
         Asm("vs_2_0\nrep i0\nrep i0\nrep i0\nrep i0\nrep i0\nendrep\nendrep\nendrep\nendrep\nendrep\n"),
         ShaderType::Vertex},
        {"unknownOpcode", Patched(vs, 4, 0x020000C8u), ShaderType::Vertex},
        {"pixelOnlyOpcodeInAVertexShader", Asm("ps_2_0\ndcl t0\ntexkill t0\n"), ShaderType::Vertex},
        {"truncatedStream", Cut(vs, 1), ShaderType::Vertex},
        {"truncatedInsideAnInstruction", Cut(vs, 2), ShaderType::Vertex},
        {"commentLongerThanTheStream", {0xFFFE0200u, 0x7FFFFFFEu, 0, kEndToken}, ShaderType::Vertex},
        {"lengthFieldDisagrees", Patched(vs, 4, 0x03000001u), ShaderType::Vertex},
        {"parameterWithoutItsMarker", Patched(vs, 5, 0x400F0000u), ShaderType::Vertex},
        {"relativeAddressingInPs20", Asm("ps_2_0\nmov r0, c[a0.x + 1]\n"), ShaderType::Pixel},
        {"callOfAMissingLabel", Asm("vs_2_0\ncall l3\n"), ShaderType::Vertex},
        {"recursiveCall", Asm("vs_2_0\ncall l0\nret\nlabel l0\ncall l1\nret\nlabel l1\ncall l0\nret\n"),
         ShaderType::Vertex},
        {"samplerOfUnknownType", Patched("ps_2_0\ndcl_2d s0\n", 2, 0x80000000u), ShaderType::Pixel},
        {"defIntoATemp", Patched("vs_2_0\ndef c0, 1, 2, 3, 4\n", 2, 0x800F0000u), ShaderType::Vertex},
        {"coissueInAVertexShader", Patched(vs, 4, 0x42000001u), ShaderType::Vertex},
    };
}

// Holds no state; it only ties the parameter type to the test below.
class RefusedStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(RefusedStream, isRefusedWithAReason)
{
    DecodedShader shader;
    std::string error;
    EXPECT_FALSE(DecodeShader(GetParam().tokens, GetParam().type, shader, &error));
    EXPECT_FALSE(error.empty());
    // A refusal must not leave the instructions decoded before the fault was met.
    EXPECT_TRUE(shader.instructions.empty());
}

INSTANTIATE_TEST_SUITE_P(ShaderDecoder, RefusedStream, ::testing::ValuesIn(BadStreams()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderDecoder, everyTruncationOfEverySampleIsRefusedWithoutReadingPastIt)
{
    for (const auto& sample : d9shadertest::Samples()) {
        const auto tokens = Asm(sample.text);
        // The upper half of the version token tells the kind: 0xFFFF for pixel shaders, 0xFFFE for
        // vertex shaders.
        const ShaderType type = (tokens[0] >> 16) == 0xFFFF ? ShaderType::Pixel : ShaderType::Vertex;
        for (std::size_t n = 0; n + 1 < tokens.size(); ++n) {
            // An exact-size heap copy, so a read past it is caught by the sanitizer build.
            std::vector<std::uint32_t> cut(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(n));
            DecodedShader shader;
            // The message names the sample and the cut length, since one test covers them all.
            EXPECT_FALSE(DecodeShader(cut, type, shader)) << sample.name << " cut at " << n;
        }
    }
}

// ---- listing --------------------------------------------------------------------------------

class SampleRoundTrip : public ::testing::TestWithParam<d9shadertest::ShaderSample> {};

// The listing is not compared with the sample's own text, because it is normalised: it is indented
// and writes .a as .w, for example. Comparing tokens shows that no meaning was lost, and the
// second listing shows that the form is stable.
TEST_P(SampleRoundTrip, assemblesDisassemblesAndAssemblesToTheSameTokens)
{
    const auto tokens = Asm(GetParam().text);
    std::string listing, error;
    ASSERT_TRUE(DisassembleTokens(tokens, listing, &error)) << error;
    const auto again = Asm(listing);
    EXPECT_EQ(again, tokens) << listing;
    std::string second;
    ASSERT_TRUE(DisassembleTokens(again, second));
    EXPECT_EQ(second, listing);
}

INSTANTIATE_TEST_SUITE_P(ShaderDisassembler, SampleRoundTrip, ::testing::ValuesIn(d9shadertest::Samples()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderDisassembler, listsInTheAssemblyForm)
{
    std::string listing;
    ASSERT_TRUE(DisassembleTokens(kGoldenVs20, listing));
    EXPECT_EQ(listing, "    vs_2_0\n    dcl_position v0\n    dp4 oPos.x, v0, c3\n");
    // 0x7f800000 is the bit pattern of infinity, which has no decimal form, so the listing must
    // give the bits for it to assemble back to the same token.
    ASSERT_TRUE(DisassembleTokens(
        Asm("ps_1_4\ntexld r0, t0_dz\n+mov_sat r0.a, -r0_bx2.w\ndef c1, 0.5, -2, 0x7f800000, 1\n"), listing));
    EXPECT_EQ(listing, "    ps_1_4\n    texld r0, t0_dz\n    +mov_sat r0.w, -r0_bx2.w\n"
                       "    def c1, 0.5, -2, 0x7f800000, 1\n");
}

TEST(ShaderDisassembler, commentsAreSkippedAndTheConstantTableStaysReadable)
{
    // The entry describes World as four registers from c0, the ones m4x4 reads.
    const auto ctab = testsupport::BuildCtab("hand", 0xFFFE0200u, "vs_2_0", {{"World", 2, 0, 4}});
    const auto tokens = Asm("vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c0\n", ctab);
    DecodedShader shader;
    ASSERT_TRUE(DecodeShader(tokens, ShaderType::Vertex, shader));
    ASSERT_EQ(shader.comments.size(), 1u);
    // The comment's offset indexes the token stream itself and points at the comment's first
    // payload token, here the characters CTAB read as a little-endian number.
    EXPECT_EQ(tokens[shader.comments[0].offset], 0x42415443u);
    std::string listing;
    ASSERT_TRUE(DisassembleTokens(tokens, listing));
    EXPECT_EQ(listing, "    vs_2_0\n    dcl_position v0\n    m4x4 oPos, v0, c0\n");
}

} // namespace

namespace {

// Writes the seed corpus of the shader-code fuzz target from the samples: run with
// QORIN_FUZZ_SEED_DIR=fuzz/shadercode/corpus, --gtest_also_run_disabled_tests and
// --gtest_filter=*writeFuzzSeeds.
TEST(ShaderDecoder, DISABLED_writeFuzzSeeds)
{
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    // Stops before any file is opened when the variable is not set.
    ASSERT_NE(dir, nullptr);
    // An assertion inside the lambda leaves only the lambda, so a file that cannot be opened fails
    // the test while the remaining seeds are still written. The directory must already exist, as
    // fopen does not create it.
    auto write = [dir](const std::string& name, const std::vector<std::uint32_t>& tokens) {
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Raw 32-bit tokens in the machine's byte order, with no header.
        std::fwrite(tokens.data(), 4, tokens.size(), f);
        std::fclose(f);
    };
    for (const auto& sample : d9shadertest::Samples())
        write(sample.name, Asm(sample.text));
    // Adds a stream with a constant table comment, which the plain samples do not have.
    write("vs20-with-ctab", Asm("vs_2_0\ndcl_position v0\nm4x4 oPos, v0, c0\n",
                                testsupport::BuildCtab("hand", 0xFFFE0200u, "vs_2_0", {{"World", 2, 0, 4}})));
}

} // namespace
