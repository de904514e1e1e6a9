/*
 * Covers the text side of the D3DX layer: preprocessing shader source, reporting that compilation
 * is unavailable, and listing compiled shader code. Results arrive in reference-counted buffers,
 * which Text turns into strings and releases, so tests compare plain text. Preprocess wraps the
 * call and gathers result, output and errors for the tests that follow. The closing tests check
 * the version and plane helpers and look functions up through the module registry.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "platform/d9x/D3DX9.h"
#include "platform/kernel/ModuleRegistry.h"
#include "support/ShaderAssembler.h"
#include "support/ShaderBlobs.h"

namespace {

using namespace platform::d9x;

// Takes over the caller's reference: the text is copied before the release, and the pointer must
// not be used afterwards. A null buffer counts as empty text, so unset outputs need no special
// case.
std::string Text(ID3DXBuffer* buffer)
{
    std::string text = buffer ? static_cast<const char*>(buffer->GetBufferPointer()) : "";
    if (buffer) buffer->Release();
    return text;
}

struct Preprocessed {
    HRESULT result;
    std::string text;
    std::string errors;
};

// Runs the preprocessor without an include handler, so any #include fails. The length passed
// counts the terminating zero.
Preprocessed Preprocess(const std::string& source, const D3DXMACRO* defines = nullptr)
{
    ID3DXBuffer* out = nullptr;
    ID3DXBuffer* errors = nullptr;
    const HRESULT hr =
        D3DXPreprocessShader(source.c_str(), static_cast<UINT>(source.size() + 1), defines, nullptr, &out, &errors);
    return {hr, Text(out), Text(errors)};
}

TEST(ShaderPreprocessor, expandsMacrosAndKeepsLineNumbers)
{
    // A null value defines FOG without giving it a value, which is enough for defined(FOG). The
    // pair of nulls ends the list.
    const D3DXMACRO defines[] = {{"QUALITY", "2"}, {"FOG", nullptr}, {nullptr, nullptr}};
    const auto result = Preprocess("#define SCALE(x, y) ((x) * (y) * QUALITY)\n"
                                   "// a comment\n"
                                   "#if defined(FOG) && QUALITY >= 2 && !defined NOPE\n"
                                   "float f = SCALE(a, 3); /* gone */\n"
                                   "#elif 1\n"
                                   "wrong\n"
                                   "#else\n"
                                   "wrong too\n"
                                   "#endif\n"
                                   "#ifdef NOPE\n"
                                   "#error never seen\n"
                                   "#endif\n"
                                   "float g = \"SCALE\";\n",
                                   defines);
    ASSERT_EQ(result.result, D3D_OK) << result.errors;
    EXPECT_EQ(result.text, "\n\n\nfloat f = ((a) * (3) * 2);  \n\n\n\n\n\n\n\n\nfloat g = \"SCALE\";\n\n");
}

TEST(ShaderPreprocessor, continuedLinesAndRecursiveMacrosEnd)
{
    const auto result = Preprocess("#define A B + \\\n 1\n#define B A\nA\n");
    ASSERT_EQ(result.result, D3D_OK) << result.errors;
    // A expands to B + 1 and B back to A, which is not expanded again, so the expansion ends. The
    // two spaces come from either side of the line break, and the continued definition still
    // counts as two lines.
    EXPECT_EQ(result.text, "\n\n\nA +  1\n\n");
}

// A source that must fail and a fragment its error text must contain. Some fragments include the
// line number in brackets, others check the reason alone.
struct Broken {
    const char* source;
    const char* error;
};

class ShaderPreprocessorErrors : public ::testing::TestWithParam<Broken> {};

TEST_P(ShaderPreprocessorErrors, failWithALineAndAReason)
{
    const auto result = Preprocess(GetParam().source);
    EXPECT_EQ(result.result, E_FAIL);
    EXPECT_EQ(result.text, "");
    EXPECT_NE(result.errors.find(GetParam().error), std::string::npos) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShaderPreprocessorErrors,
    ::testing::Values(Broken{"\n#include \"common.fxh\"\n",
                             "(2): error: cannot open include file \"common.fxh\": no include handler"},
                      Broken{"#error stop here\n", "(1): error: #error stop here"},
                      Broken{"#if 1\nx\n", "unterminated #if"}, Broken{"#endif\n", "#endif without #if"},
                      Broken{"#if 1 / 0\n#endif\n", "division by zero"}, Broken{"#frobnicate\n", "unknown directive"},
                      Broken{"#define F(a, b) a\nF(1)\n", "(2): error: macro F takes 2 arguments"}));

TEST(ShaderCompiler, compilingFailsWithTheFixedMessage)
{
    // A deliberately invalid pointer, never dereferenced: it shows that a failing call resets the
    // output to null instead of leaving it untouched.
    ID3DXBuffer* code = reinterpret_cast<ID3DXBuffer*>(0x1);
    ID3DXBuffer* errors = nullptr;
    const char source[] = "float4 main() : COLOR { return 1; }";
    EXPECT_EQ(D3DXCompileShader(source, sizeof source, nullptr, nullptr, "main", "ps_2_0", 0, &code, &errors, nullptr),
              E_FAIL);
    EXPECT_EQ(code, nullptr);
    EXPECT_EQ(Text(errors), "no HLSL compiler available");
    // Text has already released the first error buffer, so errors is stale at this point and the
    // call has to store a new one.
    EXPECT_EQ(D3DXCompileShaderFromFileA("", nullptr, nullptr, "main", "vs_1_1", 0, &code, &errors, nullptr), E_FAIL);
    EXPECT_EQ(Text(errors), ": cannot open file");
}

TEST(ShaderDisassembly, listsValidCodeUnderItsCommentsAndConstantTable)
{
    // The entries hold name, register set, register and count. The listing shows that set 2 prints
    // as c and set 3 as s, so Tint becomes "c3 1" and Base "s0 1".
    const auto ctab = testsupport::BuildCtab("hand", 0xFFFF0200u, "ps_2_0", {{"Tint", 2, 3, 1}, {"Base", 3, 0, 1}});
    const auto shader = testsupport::Asm("ps_2_0\ndcl t0\ndcl_2d s0\ntexld r0, t0, s0\nmul oC0, r0, c3\n", ctab);
    ID3DXBuffer* listing = nullptr;
    ASSERT_EQ(D3DXDisassembleShader(shader.data(), FALSE, "tinted\nbase", &listing), D3D_OK);
    // The caller's comment comes first, one "//" per line, then the register table, then the code
    // indented by four spaces.
    EXPECT_EQ(Text(listing), "// tinted\n// base\n//\n// Registers:\n//\n//   Name Reg Size\n//   Tint c3 1\n"
                             "//   Base s0 1\n//\n    ps_2_0\n    dcl t0\n    dcl_2d s0\n    texld r0, t0, s0\n"
                             "    mul oC0, r0, c3\n");
    listing = reinterpret_cast<ID3DXBuffer*>(0x1);
    // After the version word comes an instruction whose length field promises three more words,
    // yet the end marker follows at once. Validation must reject this before listing anything.
    const DWORD broken[] = {0xFFFF0200u, 0x03000002u, 0x0000FFFFu};
    EXPECT_EQ(D3DXDisassembleShader(broken, FALSE, nullptr, &listing), D3DERR_INVALIDCALL);
    EXPECT_EQ(listing, nullptr);
}

TEST(D3DXHelpers, versionCheckAndPlanes)
{
    // Both numbers have to match: a newer library number is refused, and so is a different runtime
    // number.
    EXPECT_TRUE(D3DXCheckVersion(32, 42));
    EXPECT_FALSE(D3DXCheckVersion(32, 43));
    EXPECT_FALSE(D3DXCheckVersion(31, 42));

    // Translation by (0, 0, 5) as the inverse transpose the caller hands in: z = 1 moves to z = 6.
    D3DXMATRIX m;
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1;
    m.m[2][3] = -5;
    // The plane 2z - 2 = 0 is z = 1. The transform gives d = 2 * -5 - 2 = -12 with c still 2, and
    // normalising divides by 2 to reach c = 1, d = -6, which is z = 6.
    const D3DXPLANE plane{0, 0, 2, -2};
    D3DXPLANE out;
    D3DXPlaneTransform(&out, &plane, &m);
    // Input and output are the same object, so the function must read its input before overwriting
    // it.
    D3DXPlaneNormalize(&out, &out);
    EXPECT_FLOAT_EQ(out.c, 1.0f);
    EXPECT_FLOAT_EQ(out.d, -6.0f);
    // The normal has no length to divide by; the result is zero, not an infinity or NaN.
    const D3DXPLANE flat{0, 0, 0, 3};
    D3DXPlaneNormalize(&out, &flat);
    EXPECT_EQ(out.d, 0.0f);
}

TEST(D3DXHelpers, moduleExportsTheFunctions)
{
    // The registry is shared by the whole process. It is emptied first so that the first
    // registration succeeds and the second is refused as a duplicate, and emptied again at the end
    // for later tests.
    platform::ResetModuleRegistry();
    ASSERT_TRUE(RegisterD3DX9Module());
    EXPECT_FALSE(RegisterD3DX9Module());
    HMODULE module = platform::LoadLibrary("d3dx9_42.dll");
    ASSERT_NE(module, nullptr);
    // The cast trusts the signature written here, so it must match the exported function exactly.
    auto check = platform::ProcAs<BOOL (*)(UINT, UINT)>(platform::GetProcAddress(module, "D3DXCheckVersion"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check(32, 42));
    EXPECT_NE(platform::GetProcAddress(module, "D3DXLoadSurfaceFromSurface"), nullptr);
    platform::ResetModuleRegistry();
}

} // namespace
