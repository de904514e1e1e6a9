/*
 * Captures what a remote script stop sends by putting a recording dispatcher in place as the
 * message sink, then checks the type, flags and script key. A second test passes null entities and
 * pins the value each shortcut answers.
 */
#include "engine/shared/physics/aimove/EntityActionShortcuts.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/entity/component/endpoint/StopEntityScriptMsg.h"
#include "net/message/MessageDispatcher.h"

namespace {

class StopMessageRecorder final : public MessageDispatcher {
public:
    HRESULT Dispatch(NetMessage* message, const MessageSendOptions& options) override
    {
        // Both vectors grow together, so one index describes one message in each.
        types.push_back(message->GetTypeId());
        flags.push_back(options.flags);
        // The cast is valid only once the type id matches; other messages leave key unchanged.
        if (message->GetTypeId() == StopEntityScriptMsg::kTypeId)
            key = static_cast<StopEntityScriptMsg*>(message)->scriptKey;
        return S_OK;
    }
    std::vector<std::uint32_t> types;
    std::vector<std::uint32_t> flags;
    std::uint32_t key = 0;
};

} // namespace

TEST(EntityActionShortcuts, aRemoteScriptStopTravelsAsMessage2FAtOnce)
{
    auto* recorder = new StopMessageRecorder();
    SetMessageSink(recorder);
    EXPECT_EQ(S_OK, PostStopScriptMessage(0x1234, 13, 2, 1));
    // Stops the test if nothing was recorded, because flags[0] would then read past an empty
    // vector.
    ASSERT_EQ((std::vector<std::uint32_t>{StopEntityScriptMsg::kTypeId}), recorder->types);
    EXPECT_EQ(MessageSendOptions::kFlagImmediate, recorder->flags[0]);
    EXPECT_EQ(13u, recorder->key);
    SetMessageSink(nullptr);
    recorder->Release();
}

TEST(EntityActionShortcuts, missingEntitiesAndComponentsAnswerTheirFixedValues)
{
    EXPECT_FALSE(AttachChildAtPoint(nullptr, nullptr, 0, 4)) << "a failed attach sets nothing";
    EXPECT_TRUE(ModelOperationA(nullptr, 1, ModelOperations::Record{}));
    EXPECT_TRUE(ModelOperationB(nullptr, 1, 2));
    EXPECT_TRUE(ModelOperationC(nullptr)) << "no model component counts as success";
    // Returns nothing to compare, so the test only needs it to come back from null arguments.
    SetEntityComponent23AltNow(nullptr, nullptr);
}
