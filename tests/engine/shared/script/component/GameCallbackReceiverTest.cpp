// The program's receiver of game callback requests, against a recorder standing in for the
// interpreter: the receiving entity's game script is called with the request and its answer
// taken only when the call finished.
#include "engine/shared/script/component/GameCallbackReceiver.h"

#include <gtest/gtest.h>

#include "engine/shared/entity/WorldEntity.h"
#include "support/script/ScriptStubProbe.h"

namespace {

GameCallbackRequest Request()
{
    GameCallbackRequest request;
    request.package = 0x45000010;
    request.receiver = 0x5000000000000020ull;
    request.params.flags = 0x40;
    return request;
}

TEST(GameCallbackReceiver, theEntitysGameScriptIsCalledWithTheRequest)
{
    ScriptCallRecorder recorder;
    HostedEntity hosted(recorder.Runtime());
    const GameCallbackRequest request = Request();
    ScriptRunParams params;
    PropertyValue result;
    ASSERT_TRUE(RunGameCallbackScript(hosted.entity.get(), request, params, result));
    EXPECT_EQ(0x005B0001u, recorder.calledId);
    // Slots: the result and parameter variables, the result's reference (two), the package,
    // the object (low, high), the call properties, the parameters' reference (two), self.
    ASSERT_EQ(11u, recorder.pushed.size());
    EXPECT_EQ(0x45000010u, recorder.pushed[4].value);
    EXPECT_EQ(0x00000020u, recorder.pushed[5].value);
    EXPECT_EQ(0x50000000u, recorder.pushed[6].value);
    EXPECT_EQ(static_cast<std::uint32_t>(hosted.host->handle), recorder.pushed[10].value);
}

TEST(GameCallbackReceiver, noScriptHostOrACallThatDoesNotFinishGivesNoAnswer)
{
    ScriptCallRecorder recorder;
    const GameCallbackRequest request = Request();
    ScriptRunParams params;
    params.flags = 7;
    PropertyValue result;
    EXPECT_FALSE(RunGameCallbackScript(nullptr, request, params, result));
    {
        HostedEntity hosted(recorder.Runtime());
        recorder.status = RunStatus::Failed;
        EXPECT_FALSE(RunGameCallbackScript(hosted.entity.get(), request, params, result));
    }
    HostedEntity noRuntime(nullptr);
    EXPECT_FALSE(RunGameCallbackScript(noRuntime.entity.get(), request, params, result));
    EXPECT_EQ(7u, params.flags);
    {
        // A call left waiting is closed: it answers, with no result, so no port runs.
        HostedEntity hosted(recorder.Runtime());
        recorder.status = RunStatus::Suspended;
        EXPECT_TRUE(RunGameCallbackScript(hosted.entity.get(), request, params, result));
        EXPECT_EQ(0u, result.GetPropertyID());
    }
    // An object that is not in the world cancels the request; the receiver counts it.
    GameCallbackReceiver receiver;
    EXPECT_FALSE(receiver.Post(request));
    EXPECT_EQ(1u, receiver.asked);
    EXPECT_EQ(0u, receiver.answered);
}

} // namespace
