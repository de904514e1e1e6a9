// Every contributed container native: bound to a row of the engine table once, and refusing
// a call it cannot serve (no argument slots, a dead receiver, a receiver of another value
// type) with status 3 and the frame untouched.
#include "ContainerNativeTestSupport.h"

#include <set>

#include "engine/shared/datfile/DatFormat.h"

namespace {

using namespace container_native_test;
using namespace interp_natives;

std::vector<NativeId> AllContainerRows()
{
    std::vector<NativeId> ids;
    for (const NativeRow& row : ContainerNativeRows())
        ids.push_back(row.id);
    return ids;
}

TEST(ContainerNativeRegistration, everyRowIsATableRowBoundOnce)
{
    EngineNativeContributions().ResetForTesting();
    EXPECT_EQ(0u, RegisterContainerNatives());
    std::set<NativeId> seen;
    for (const NativeRow& row : ContainerNativeRows()) {
        EXPECT_TRUE(seen.insert(row.id).second) << std::hex << row.id;
        ASSERT_NE(nullptr, row.handler);
        const std::int32_t index = EngineNativeContributions().FindRow(row.id);
        ASSERT_GE(index, 0) << std::hex << row.id;
        EXPECT_EQ(row.handler, EngineNativeContributions().GetContributed(static_cast<std::uint32_t>(index)));
    }
    EngineNativeContributions().ResetForTesting();
}

class ContainerNativeRows : public ScriptNativeFixture, public ::testing::WithParamInterface<NativeId> {};

TEST_P(ContainerNativeRows, refuseShortArgumentListsDeadAndForeignReceivers)
{
    const NativeId id = GetParam();
    const Slots minusOnes(8, Handle(-1));
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes, 0));
    EXPECT_TRUE(FrameUntouched());
    EXPECT_EQ(NativeStatus::Error, Call(id, minusOnes));
    EXPECT_TRUE(FrameUntouched());
    // A data stamp where a container is expected; a bit array for the stamp's own natives.
    const ScriptHandle foreign = NativeClassOf(id) == 208 ? NewValue(57, BitSet()) : NewValue(208, DatStamp{});
    ASSERT_NE(kNullScriptHandle, foreign);
    EXPECT_EQ(NativeStatus::Error, Call(id, Slots(8, Handle(foreign))));
    EXPECT_TRUE(FrameUntouched());
}

INSTANTIATE_TEST_SUITE_P(All, ContainerNativeRows, ::testing::ValuesIn(AllContainerRows()),
                         [](const auto& info) { return HexName(info.param); });

} // namespace
