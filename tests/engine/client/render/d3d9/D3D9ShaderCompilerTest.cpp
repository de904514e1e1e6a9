/*
 * Exercises the D3D9 shader compiler object through its public calls: profile names, reference
 * counts, compile failures, flag mapping, preprocessing and disassembly. Most tests go through a
 * small holder that creates a fresh object and gives its reference back at scope end. Results are
 * compared as signed 32-bit HRESULT values, where 0 means success.
 */
#include <gtest/gtest.h>

#include "engine/client/render/d3d9/D3D9ShaderCompiler.h"

namespace shadercompilertest {

// These HRESULT codes do not fit a positive std::int32_t, so they are cast to the negative values
// that the calls return.
constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005u);
constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);

struct ProfileCase {
    std::uint32_t type, version;
    std::int32_t result;
    const char* text;
};

// The destructor drops only the reference that creation gave, so a test that calls AddRef has to
// pair it with its own Release.
struct Compiler {
    Compiler() { CreateShaderCompiler(object); }
    ~Compiler()
    {
        if (object != nullptr) object->Release();
    }
    D3D9ShaderCompiler* object = nullptr;
};

} // namespace shadercompilertest
using namespace shadercompilertest;

class ShaderCompilerProfiles : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ShaderCompilerProfiles, shouldJoinPrefixAndSuffix)
{
    Compiler c;
    // The text starts as junk so that the case expecting "" proves that a refused type still
    // overwrites it.
    RefString text("junk");
    EXPECT_EQ(c.object->GetProfile(GetParam().type, GetParam().version, text), GetParam().result);
    EXPECT_STREQ(text.CStr(), GetParam().text);
}

// The type picks the prefix and the version the suffix: type 2 with version 1 gives "ps_" plus
// "2_0". With a known type and a refused version the prefix stays in the text, and with an unknown
// type nothing is written.
INSTANTIATE_TEST_SUITE_P(D3D9ShaderCompiler, ShaderCompilerProfiles,
                         ::testing::Values(ProfileCase{2, 1, 0, "ps_2_0"}, ProfileCase{1, 0, 0, "vs_1_1"},
                                           ProfileCase{3, 2, 0, "gs_3_0"}, ProfileCase{2, 4, kNoInterface, "ps_"},
                                           ProfileCase{2, 3, kInvalidArg, "ps_"}, ProfileCase{4, 1, kInvalidArg, ""}));

TEST(D3D9ShaderCompiler, shouldNameItselfAndCountReferences)
{
    Compiler c;
    EXPECT_STREQ(c.object->GetName().CStr(), "D3D9 Shader Compiler");
    // The count goes from 1 to 2 and back, which leaves one reference for the holder's destructor.
    EXPECT_EQ(c.object->AddRef(), 2u);
    EXPECT_EQ(c.object->Release(), 1u);
    EXPECT_EQ(c.object->Reserved(), nullptr);
}

TEST(D3D9ShaderCompiler, compilingShouldFailWithoutAnHlslCompiler)
{
    Compiler c;
    BufferSlice code;
    RefString errors;
    // Type 2 with version 1 is a valid profile, so this failure comes from the missing compiler
    // and not from the profile.
    EXPECT_EQ(c.object->CompileText(RefString("float4 main() : COLOR { return 0; }"), 2, 1, 0, RefString("main"), 0, 0,
                                    code, 0, errors),
              kFail);
    EXPECT_STREQ(errors.CStr(), "no HLSL compiler available");
    EXPECT_EQ(code.GetLength(), 0u);
    // An empty text and an empty path: the file cannot be opened.
    EXPECT_EQ(c.object->CompileText(RefString(), 1, 0, 0, RefString("main"), 0, 0, code, 0, errors), kFail);
    // A profile error fails with an empty error text.
    EXPECT_EQ(c.object->CompileText(RefString("x"), 9, 0, 0, RefString("main"), 0, 0, code, 0, errors), kFail);
    EXPECT_STREQ(errors.CStr(), "");
}

TEST(D3D9ShaderCompiler, flagsShouldMapToTheD3DXBits)
{
    // A flag without a counterpart maps to nothing.
    EXPECT_EQ(D3D9ShaderCompiler::MapCompileFlags(0x100), 0u);
    EXPECT_EQ(D3D9ShaderCompiler::MapCompileFlags(0x1 | 0x2 | 0x200), 0x1u | 0x400u | 0x8000u);
    EXPECT_EQ(D3D9ShaderCompiler::MapCompileFlags(0x80 | 0x400), 0x10000u);
}

TEST(D3D9ShaderCompiler, preprocessAndDisassemble)
{
    Compiler c;
    RefString out, errors;
    EXPECT_EQ(c.object->Preprocess(RefString("#define A 3\nA\n"), out, errors), 0);
    // Only the expanded value is searched for, since a preprocessor may add line directives or
    // spacing around it.
    EXPECT_NE(std::string(out.CStr()).find('3'), std::string::npos);
    EXPECT_EQ(c.object->Preprocess(RefString("#error stop\n"), out, errors), kFail);
    EXPECT_NE(std::string(errors.CStr()).find("stop"), std::string::npos);
    // The shortest possible shader: a ps_2_0 version token followed directly by the end token.
    const std::uint32_t tokens[2] = {0xFFFF0200u, 0x0000FFFFu};
    BufferSlice code(tokens, sizeof(tokens));
    ASSERT_EQ(c.object->Disassemble(code, 0, out), 0);
    EXPECT_NE(std::string(out.CStr()).find("ps_2_0"), std::string::npos);
    // Code that does not validate has no listing.
    const std::uint32_t broken[3] = {0xFFFF0200u, 0x00005678u, 0x0000FFFFu}; // an unknown opcode
    EXPECT_EQ(c.object->Disassemble(BufferSlice(broken, sizeof(broken)), 0, out), kFail);
}

TEST(D3D9ShaderCompiler, creatingTwiceIntoOnePointerShouldReleaseTheFirst)
{
    D3D9ShaderCompiler* compiler = nullptr;
    ASSERT_TRUE(CreateShaderCompiler(compiler));
    // This copy holds no reference until the AddRef below. The object then counts two, the second
    // creation drops the one held through compiler, and exactly 1 remains.
    D3D9ShaderCompiler* first = compiler;
    first->AddRef(); // keep it alive to watch its count
    ASSERT_TRUE(CreateShaderCompiler(compiler));
    EXPECT_NE(compiler, first);
    EXPECT_EQ(first->GetReferenceCount(), 1u);
    first->Release();
    compiler->Release();
}
