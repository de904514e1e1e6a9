/*
 * Tests reading constant tables, the CTAB comment inside shader byte code, through the two D3DX
 * entry points. A small table is built by hand, wrapped into a shader and read back field by
 * field. The same shader is then damaged in one place at a time, and both entry points must refuse
 * it. PokeTable writes at fixed byte offsets, so the damage cases depend on the layout the builder
 * produces and on the order of the sample constants. A disabled test writes fuzz seeds.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d9x/D3DX9.h"
#include "support/ShaderBlobs.h"

namespace {

using namespace platform::d9x;
using testsupport::BuildCtab;
using testsupport::BuildShader;
using testsupport::CtabConstant;

// 0xFFFF marks a pixel shader; the lower half holds major version 3 and minor version 0.
constexpr std::uint32_t kPs30 = 0xFFFF0300u;

// The order is relied on: the lookups by index expect it, and the damage cases patch the first
// record. The samplers use registers 0 and 2 so that the gap at 1 can be tested. The numbers after
// the register set are first register and register count; the last three are rows, columns and
// elements.
std::vector<CtabConstant> SampleConstants()
{
    CtabConstant matrix{"c_ModelToClipMatrix", D3DXRS_FLOAT4, 0, 4, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 1};
    CtabConstant loops{"i_Loops", D3DXRS_INT4, 2, 1, D3DXPC_VECTOR, D3DXPT_INT, 1, 4, 1};
    CtabConstant diffuse{"Sampler_Diffuse", D3DXRS_SAMPLER, 0, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1};
    CtabConstant bump{"Sampler_Bump", D3DXRS_SAMPLER, 2, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 1};
    return {matrix, loops, diffuse, bump};
}

std::vector<std::uint8_t> SampleTable()
{
    return BuildCtab("Qorin test", kPs30, "ps_3_0", SampleConstants());
}

// The entry points take their length in bytes, four per token.
UINT Bytes(const std::vector<std::uint32_t>& tokens)
{
    return static_cast<UINT>(tokens.size() * 4);
}

TEST(ShaderConstantTable, handMadeTableYieldsItsConstants)
{
    // One ps_2_0-style instruction (length 2 in bits 24..27) after the comment.
    const auto shader = BuildShader(kPs30, SampleTable(), {0x02000001u, 0x800F0800u, 0xA0E40000u});
    ID3DXConstantTable* table = nullptr;
    ASSERT_EQ(D3DXGetShaderConstantTable(reinterpret_cast<const DWORD*>(shader.data()), Bytes(shader), &table), D3D_OK);
    ASSERT_NE(table, nullptr);
    D3DXCONSTANTTABLE_DESC desc;
    ASSERT_EQ(table->GetDesc(&desc), D3D_OK);
    EXPECT_STREQ(desc.Creator, "Qorin test");
    EXPECT_EQ(desc.Version, kPs30);
    ASSERT_EQ(desc.Constants, 4u);

    struct Expected {
        const char* name;
        D3DXREGISTER_SET set;
        UINT index, count;
    };
    const Expected expected[] = {{"c_ModelToClipMatrix", D3DXRS_FLOAT4, 0, 4},
                                 {"i_Loops", D3DXRS_INT4, 2, 1},
                                 {"Sampler_Diffuse", D3DXRS_SAMPLER, 0, 1},
                                 {"Sampler_Bump", D3DXRS_SAMPLER, 2, 1}};
    for (UINT i = 0; i < 4; ++i) {
        // A null parent selects the top-level constants.
        const D3DXHANDLE handle = table->GetConstant(nullptr, i);
        ASSERT_NE(handle, nullptr);
        D3DXCONSTANT_DESC constant;
        // Passed in as the room available, one description, and read back as the number filled in.
        UINT count = 1;
        ASSERT_EQ(table->GetConstantDesc(handle, &constant, &count), D3D_OK);
        EXPECT_EQ(count, 1u);
        EXPECT_STREQ(constant.Name, expected[i].name);
        EXPECT_EQ(constant.RegisterSet, expected[i].set);
        EXPECT_EQ(constant.RegisterIndex, expected[i].index);
        EXPECT_EQ(constant.RegisterCount, expected[i].count);
    }
    D3DXCONSTANT_DESC matrix;
    UINT one = 1;
    table->GetConstantDesc(table->GetConstant(nullptr, 0), &matrix, &one);
    EXPECT_EQ(matrix.Class, D3DXPC_MATRIX_COLUMNS);
    // 4 rows x 4 columns x 4 bytes per float = 64.
    EXPECT_EQ(matrix.Bytes, 64u);
    // Four constants have indices 0 to 3, so 4 is the first one past the end.
    EXPECT_EQ(table->GetConstant(nullptr, 4), nullptr);
    EXPECT_EQ(table->GetConstant(table->GetConstant(nullptr, 0), 0), nullptr) << "no structure members";
    // A string that is neither a handle nor the name of a constant must be refused, not followed.
    EXPECT_EQ(table->GetConstantDesc("not a handle", &matrix, &one), D3DERR_INVALIDCALL);
    table->Release();
}

TEST(ShaderConstantTable, samplersAreListedByRegister)
{
    const auto shader = BuildShader(kPs30, SampleTable());
    // One slot per pixel sampler register, s0 to s15, all starting as null so that an unused
    // register can be recognised.
    const char* names[16] = {};
    UINT count = 0;
    ASSERT_EQ(D3DXGetShaderSamplers(reinterpret_cast<const DWORD*>(shader.data()), Bytes(shader), names, &count),
              D3D_OK);
    // The count is the highest used register plus one, not the number of samplers: s0 and s2 give
    // 3, with a null name at 1.
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(names[0], "Sampler_Diffuse");
    EXPECT_EQ(names[1], nullptr);
    EXPECT_STREQ(names[2], "Sampler_Bump");
    // With no array for the names, the call reports just the count.
    EXPECT_EQ(D3DXGetShaderSamplers(reinterpret_cast<const DWORD*>(shader.data()), Bytes(shader), nullptr, &count),
              D3D_OK);
    EXPECT_EQ(count, 3u);
}

TEST(ShaderConstantTable, shaderWithoutTableHasNoSamplersAndNoTable)
{
    const std::vector<std::uint32_t> shader = {0xFFFE0200u, 0x0000FFFFu};
    // Starts at a wrong value so that the zero below must have been written by the call.
    UINT count = 9;
    EXPECT_EQ(D3DXGetShaderSamplers(reinterpret_cast<const DWORD*>(shader.data()), 8, nullptr, &count), D3D_OK);
    EXPECT_EQ(count, 0u);
    ID3DXConstantTable* table = nullptr;
    // A missing table is an error when the table itself is asked for, but the sampler query above
    // treats it as having no samplers.
    EXPECT_EQ(D3DXGetShaderConstantTable(reinterpret_cast<const DWORD*>(shader.data()), 8, &table), E_FAIL);
    EXPECT_EQ(table, nullptr);
}

// Damage done to a good shader, and what it must be refused for.
struct Damage {
    // Shown in the failure message only. The cases get numbered test names, so spaces are fine
    // here.
    const char* what;
    // Called after the shader has been built, so only changes to tokens have an effect; table is
    // there for its size. A plain function pointer suffices because the lambdas capture nothing.
    void (*apply)(std::vector<std::uint8_t>& table, std::vector<std::uint32_t>& tokens);
};

// Offsets stored in the table count from here, the byte after the CTAB marker.
constexpr std::size_t kTableStart = 3 * 4; // version, comment, "CTAB"

// Overwrites four bytes at a byte offset into the table, not a token index. The offset has to lie
// inside the stream, since it is not checked. Copying bytes keeps this valid for unaligned offsets
// as well.
void PokeTable(std::vector<std::uint32_t>& tokens, std::size_t offset, std::uint32_t value)
{
    std::memcpy(reinterpret_cast<std::uint8_t*>(tokens.data()) + kTableStart + offset, &value, 4);
}

// Carries one kind of damage per test and has no state of its own.
class RefusedShader : public ::testing::TestWithParam<Damage> {};

TEST_P(RefusedShader, isRefusedWithEFail)
{
    auto table = SampleTable();
    auto tokens = BuildShader(kPs30, table);
    GetParam().apply(table, tokens);
    const auto* code = reinterpret_cast<const DWORD*>(tokens.data());
    const UINT size = Bytes(tokens);
    // A value that is not null, so that the check below proves the call cleared it. It is never
    // dereferenced.
    ID3DXConstantTable* parsed = reinterpret_cast<ID3DXConstantTable*>(0x1);
    EXPECT_EQ(D3DXGetShaderConstantTable(code, size, &parsed), E_FAIL) << GetParam().what;
    EXPECT_EQ(parsed, nullptr);
    UINT count = 0;
    // Both entry points read the same untrusted bytes and must agree on refusing them.
    EXPECT_EQ(D3DXGetShaderSamplers(code, size, nullptr, &count), E_FAIL) << GetParam().what;
}

// Far beyond the sample block, which is only a few hundred bytes long.
const std::uint32_t kPastTheEnd = 100000;

// The header takes 28 bytes: size at 0, creator at 4, constant count at 12, records at 16, target
// at 24. The first record follows at 28, with its name at +0, register set at +4 and type at +12.
// A count of 0x10000000 records of 20 bytes needs more than 32 bits, so a size check must not
// wrap. The comment token 0x7000FFFE claims 0x7000 tokens.
INSTANTIATE_TEST_SUITE_P(
    OutsideData, RefusedShader,
    ::testing::Values(Damage{"creator offset past the block", [](auto&, auto& t) { PokeTable(t, 4, kPastTheEnd); }},
                      Damage{"target offset past the block", [](auto&, auto& t) { PokeTable(t, 24, kPastTheEnd); }},
                      Damage{"constant records past the block", [](auto&, auto& t) { PokeTable(t, 16, kPastTheEnd); }},
                      Damage{"constant count beyond the records",
                             [](auto&, auto& t) { PokeTable(t, 12, 0x10000000u); }},
                      Damage{"header size beyond the block", [](auto&, auto& t) { PokeTable(t, 0, kPastTheEnd); }},
                      Damage{"name offset past the block", [](auto&, auto& t) { PokeTable(t, 28, kPastTheEnd); }},
                      Damage{"type record past the block", [](auto&, auto& t) { PokeTable(t, 28 + 12, kPastTheEnd); }},
                      Damage{"register set out of range", [](auto&, auto& t) { PokeTable(t, 28 + 4, 7); }},
                      Damage{"name without terminator inside the block",
                             [](auto& table, auto& t) {
                                 // The name offset is moved to the block's last byte, and that
                                 // byte is then made non-zero, so the search for a terminator has
                                 // to stop at the end of the block.
                                 const auto last = static_cast<std::uint32_t>(table.size() - 1);
                                 PokeTable(t, 28, last);
                                 reinterpret_cast<std::uint8_t*>(t.data())[kTableStart + last] = 'A';
                             }},
                      Damage{"comment longer than the code", [](auto&, auto& t) { t[1] = 0xFFFEu | 0x7000u << 16; }},
                      Damage{"no end token", [](auto&, auto& t) { t.back() = 0x02000001u; }},
                      Damage{"not a shader version token", [](auto&, auto& t) { t[0] = 0x00000300u; }},
                      Damage{"code shorter than a version and end token", [](auto&, auto& t) { t.resize(1); }}));

TEST(ShaderConstantTable, nothingIsReadPastTheGivenLength)
{
    // The end token lies beyond the length handed in: the walk must stop at the length.
    const auto shader = BuildShader(kPs30, SampleTable());
    ID3DXConstantTable* table = nullptr;
    EXPECT_EQ(D3DXGetShaderConstantTable(reinterpret_cast<const DWORD*>(shader.data()), Bytes(shader) - 4, &table),
              E_FAIL);
    // A null pointer is refused even when the length given with it is not zero.
    EXPECT_EQ(D3DXGetShaderConstantTable(nullptr, 64, &table), E_FAIL);
}

} // namespace

namespace {

// Writes the seed corpus of the shader-constant fuzz target: run with
// QORIN_FUZZ_SEED_DIR=fuzz/shaderconstants/corpus, --gtest_also_run_disabled_tests and
// --gtest_filter=*writeFuzzSeeds.
TEST(ShaderConstantTable, DISABLED_writeFuzzSeeds)
{
    const char* dir = std::getenv("QORIN_FUZZ_SEED_DIR");
    // Without the variable no seed is written.
    ASSERT_NE(dir, nullptr);
    // Writes the tokens as raw bytes. A failed open ends only this call, marks the test as failed
    // and lets the next seed be tried.
    auto write = [dir](const char* name, const std::vector<std::uint32_t>& tokens) {
        std::FILE* f = std::fopen((std::string(dir) + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(tokens.data(), 4, tokens.size(), f);
        std::fclose(f);
    };
    write("ps30-samplers", BuildShader(kPs30, SampleTable(), {0x02000001u, 0x800F0800u, 0xA0E40000u}));
    // Covers a matrix stored by rows that starts at a register other than 0, unlike the matrix in
    // the sample table.
    CtabConstant world{"c_WorldMatrix", D3DXRS_FLOAT4, 4, 3, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 3, 1};
    write("vs20-matrix", BuildShader(0xFFFE0200u, BuildCtab("Qorin", 0xFFFE0200u, "vs_2_0", {world}),
                                     {0x02000001u, 0xC00F0000u, 0x90E40000u}));
    // Pairs a table without constants with a version 1 shader, whose instruction token 0x00000001
    // has no length in it.
    write("ps14-empty-table", BuildShader(0xFFFF0104u, BuildCtab("Qorin", 0xFFFF0104u, "ps_1_4", {}),
                                          {0x00000001u, 0x800F0000u, 0xB0E40000u}));
}

} // namespace
