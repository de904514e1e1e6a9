// The game layer's script call stubs against a recorder standing in for the interpreter: every
// row as its table gives it, the game defaults on failure, and the object results through a
// started interpreter's reference table.
#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/EngineValueGraphFixture.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/ids/GameScriptCallIds.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "support/script/ScriptStubProbe.h"

namespace {

constexpr std::uint64_t kInvalidInstance = 0x7F00000000000001ull;
constexpr std::uint32_t kDefaultWord = 0x7777;

class GameStubRows : public ::testing::TestWithParam<ScriptStubProbe> {
protected:
    void SetUp() override { GameDefaults::Set(kInvalidInstance, kDefaultWord, 0); }
    void TearDown() override { GameDefaults::Reset(); }
};

TEST_P(GameStubRows, pushReadBackAndFallBackAsTheirRowSays)
{
    CheckStubRow(GetParam(), kInvalidInstance, kDefaultWord);
}

INSTANTIATE_TEST_SUITE_P(All, GameStubRows, ::testing::ValuesIn(GameScriptStubProbes().begin(), GameScriptStubProbes().end()),
                         [](const ::testing::TestParamInfo<ScriptStubProbe>& info) { return std::string(info.param.name); });

TEST(GameStubTable, theRowsWaitingForContainersAndRecordsAreTheOnlyOnesWithoutAStub)
{
    // 29 rows pass containers, maps or the records 422 and 2397, which have no transfer yet.
    EXPECT_EQ(kGameScriptCallCount - 29, GameScriptStubProbes().size());
}

class GameStubObjects : public engine_values_test::EngineValueGraphFixture {
protected:
    void SetUp() override
    {
        EngineValueGraphFixture::SetUp();
        host = new FakeScriptHost;
        host->runtime = recorder.Runtime();
        entity.AttachComponent(host);
        host->Release();
    }
    template <class T> void ScriptReturns(std::uint32_t typeId, const T& value)
    {
        recorder.results = {InterpValue::MakeHandle(ReferenceTable::Instance().Add(InterpCreateObject(typeId, &value)))};
    }
    ScriptCallRecorder recorder;
    WorldEntity entity;
    FakeScriptHost* host = nullptr;
};

TEST_F(GameStubObjects, aStringInfoResultIsCopiedOutOrEmptyForTheNullHandle)
{
    StringInfo text;
    text.SetRawLiteral(RefWString(u"seven"));
    ScriptReturns(199, text);
    EXPECT_TRUE(InvokeScript_0194_0005(7) == text);
    recorder.results = {InterpValue::MakeHandle(kNullScriptHandle)};
    EXPECT_TRUE(InvokeScript_0194_0005(7) == StringInfo());
    recorder.status = RunStatus::Suspended;
    ScriptReturns(199, text);
    EXPECT_TRUE(InvokeScript_0194_0005(7) == StringInfo());
}

TEST_F(GameStubObjects, aStringInfoOutputIsWrittenOnlyAfterAFinishedCall)
{
    StringInfo text;
    text.SetRawLiteral(RefWString(u"name"));
    ScriptReturns(199, text);
    StringInfo out;
    EXPECT_EQ(RunStatus::Finished, InvokeScript_0199_0003(&entity, out));
    EXPECT_TRUE(out == text);
    StringInfo kept;
    kept.SetRawLiteral(RefWString(u"kept"));
    const StringInfo before = kept;
    recorder.status = RunStatus::Failed;
    EXPECT_EQ(RunStatus::Failed, InvokeScript_0199_0003(&entity, kept));
    EXPECT_TRUE(kept == before);
}

TEST_F(GameStubObjects, positionWideStringAndPropertyValueResults)
{
    Position where;
    where.region = 4;
    where.blockX = 10;
    ScriptReturns(160, where);
    EXPECT_TRUE(InvokeScript_00F8_002E(1) == where);
    recorder.status = RunStatus::Failed;
    EXPECT_TRUE(InvokeScript_00F8_002E(1) == Position());

    recorder.status = RunStatus::Finished;
    const InterpString text{RefWString(u"label")};
    ScriptReturns(225, text);
    EXPECT_EQ(u"label", std::u16string(InvokeScript_09E7_0061().GetView()));
    // A handle of another type is not read as a text.
    ScriptReturns(160, where);
    EXPECT_TRUE(InvokeScript_09E7_0061().GetView().empty());

    recorder.status = RunStatus::Failed;
    EXPECT_FALSE(InvokeScript_019C_0001(&entity).IsBound());
}

} // namespace
