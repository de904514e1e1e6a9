// Every contributed container native: bound to a row of the engine table once, and refusing
// a call it cannot serve (no argument slots, a dead receiver, a receiver of another value
// type) with status 3 and the frame untouched.
#include "ContainerNativeTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "core/container/BitSet.h"
#include "engine/shared/datfile/DatFormat.h"

namespace {

using namespace container_native_test;
using namespace interp_natives;

// Keeps the order of the table: a position in this list is the row index that the seed writer
// below stores, while the parameterised suite uses the ids themselves.
std::vector<NativeId> AllContainerRows()
{
    std::vector<NativeId> ids;
    for (const NativeRow& row : ContainerNativeRows())
        ids.push_back(row.id);
    return ids;
}

// Runs without the fixture, so it clears the shared contributions itself, before registering and
// again at the end. Each row is then looked up in the contributions, and the handler found there
// must be the very one the row names.
TEST(ContainerNativeRegistration, everyRowIsATableRowBoundOnce)
{
    EngineNativeContributions().ResetForTesting();
    EXPECT_EQ(0u, RegisterContainerNatives());
    std::set<NativeId> seen;
    for (const NativeRow& row : ContainerNativeRows()) {
        // The second member of the insert result is false for an id already in the set, which is
        // how a row listed twice shows up.
        EXPECT_TRUE(seen.insert(row.id).second) << std::hex << row.id;
        ASSERT_NE(nullptr, row.handler);
        const std::int32_t index = EngineNativeContributions().FindRow(row.id);
        // A negative index means the id has no row in the engine table. The check has to end the
        // test here, because the cast below would turn -1 into a huge unsigned index.
        ASSERT_GE(index, 0) << std::hex << row.id;
        EXPECT_EQ(row.handler, EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(index)));
    }
    EngineNativeContributions().ResetForTesting();
}

// The parameter is one native id, so each row runs on an interpreter that SetUp has started
// afresh.
class ContainerNativeRows : public ScriptNativeFixture, public ::testing::WithParamInterface<NativeId> {};

TEST_P(ContainerNativeRows, refuseShortArgumentListsDeadAndForeignReceivers)
{
    const NativeId id = GetParam();
    // The same eight dead handles serve natives with different argument counts. The first call
    // declares 0 of them as passed and must fail on the count; the second passes them all and must
    // fail on the receiver.
    const Slots minusOnes(8, Handle(-1));
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes, 0));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes));
    EXPECT_TRUE(FrameUntouched());
    // A data stamp where a container is expected; a bit array for the stamp's own natives.
    const ScriptHandle foreign = NativeClassOf(id) == 208 ? NewValue(57, BitSet()) : NewValue(208, DatStamp{});
    // Without a live object here, the last call would only repeat the dead receiver case and say
    // nothing about a receiver of another type.
    ASSERT_NE(kNullScriptHandle, foreign);
    EXPECT_EQ(NativeStatus::Error, Call(id, Slots(8, Handle(foreign))));
    EXPECT_TRUE(FrameUntouched());
}

// The hex form gives each test a name that can be traced to its row: 0x000B0001 becomes x000B0001.
INSTANTIATE_TEST_SUITE_P(All, ContainerNativeRows, ::testing::ValuesIn(AllContainerRows()),
                         [](const auto& info) { return HexName(info.param); });

// The seeds of fuzz/containernatives: short call sequences in the harness's form (flags, row
// index, six words). Run with QORIN_WRITE_FUZZ_SEEDS=<corpus folder> to regenerate them.
TEST(ContainerNativeFuzzSeeds, writesFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QORIN_WRITE_FUZZ_SEEDS");
    if (folder == nullptr) GTEST_SKIP() << "QORIN_WRITE_FUZZ_SEEDS not set";
    const std::vector<NativeId> ids = AllContainerRows();
    // Words left out of an initialiser are zero, so {1, 2} stands for 1, 2, 0, 0, 0, 0. Each call
    // therefore takes 27 bytes in the file: one of flags, two of row index and six words of four.
    struct SeedCall {
        std::uint8_t flags;
        NativeId id;
        std::uint32_t words[6];
    };
    constexpr std::uint32_t kLocal0 = 0xFFFE0000;
    const struct {
        const char* name;
        std::vector<SeedCall> calls;
    } seeds[] = {
        {"map",
         {{0, 0x000B0001, {1, 2}}, {0, 0x000B0004, {1, kLocal0}}, {0, 0x000B000A, {}}, {0, 0x000B0011, {0xFFFF}}}},
        {"multimap",
         {{0, 0x008C0001, {0, 1}}, {0x01, 0x008C0001, {0, 1}}, {0, 0x008C0007, {0}}, {0x01, 0x008C0006, {0}}}},
        {"list", {{0, 0x00B6000E, {5}}, {0, 0x00B60012, {1, 6}}, {0, 0x00B6002A, {7, kLocal0}}, {0, 0x00B6002B, {}}}},
        {"array", {{0, 0x00110002, {9}}, {0, 0x00110004, {5}}, {0, 0x00110012, {0xFFFF}}, {0, 0x00110001, {3}}}},
        {"queue_bag",
         {{0, 0x07B60002, {3, 4}},
          {0, 0x07B60003, {kLocal0, 0, kLocal0 + 2}},
          {0, 0x00AF0001, {1, 5}},
          {0, 0x00AF0007, {kLocal0}},
          {0, 0x00AF0006, {}}}},
        {"bits_stamp",
         {{0, MakeNativeId(57, 5), {40}},
          {0, MakeNativeId(57, 9), {100}},
          {0x01, MakeNativeId(57, 15), {0}},
          {0, 0x00D00003, {}},
          {0x80, 0x000B0004, {1, kLocal0}},
          {0x70, 0x00110006, {1, 2}}}},
    };
    for (const auto& seed : seeds) {
        std::vector<std::uint8_t> bytes;
        auto put = [&bytes](std::uint32_t v, int n) {
            // The low byte goes first whatever the host's byte order: 0x0102 written with n = 2
            // gives 02 01.
            for (int i = 0; i < n; ++i)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        for (const SeedCall& call : seed.calls) {
            // The file holds the row's position and not its id, so adding or moving a row ahead of
            // it makes existing seeds name another native until they are written again.
            const auto at = std::find(ids.begin(), ids.end(), call.id);
            ASSERT_NE(at, ids.end()) << std::hex << call.id;
            put(call.flags, 1);
            put(static_cast<std::uint32_t>(at - ids.begin()), 2);
            for (std::uint32_t w : call.words)
                put(w, 4);
        }
        // The folder must exist already, since fopen creates only the file. An older seed of the
        // same name is overwritten.
        std::FILE* f = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace
