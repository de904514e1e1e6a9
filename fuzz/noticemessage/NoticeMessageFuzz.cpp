// Bodies of the server's notice message as the network layer hands them over. The factory
// decodes a body at creation; one that reads must write back to the same bytes, and executing
// it on a world object's recipient or on a recipient that is none runs the notice's decoder
// (when the id has one) and ends with success.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "fuzz/support/FactoryMessages.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/eventmsg/EntityComponentTarget.h"
#include "game/client/notice/EventMessage.h"
#include "game/client/notice/GameServerEventRegistration.h"
#include "net/message/MessageDispatcher.h"

namespace {

class NoticeMessageNowhere final : public MessageTarget {
public:
    NoticeMessageNowhere() : MessageTarget(9) {}

private:
    ~NoticeMessageNowhere() override = default;
};

using fuzzsupport::Check;

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(noticemessage)(const std::uint8_t* data, std::size_t size)
{
    static NoticeTestSources* sources = [] {
        auto* s = new NoticeTestSources();
        RegisterGameServerEventHandlers();
        return s;
    }();
    (void)sources;
    NetMessage* message = fuzzsupport::DecodeMessage(EventMessage::kTypeId, data, size);
    if (message == nullptr) return 0;
    const std::vector<std::uint8_t> packed = fuzzsupport::PackMessage(*message);
    Check(packed == std::vector<std::uint8_t>(data, data + packed.size()) && packed.size() <= size);

    WorldEntity entity;
    entity.instanceID = 0x0100000000000001ull;
    auto* object = new eventmsgtest::EntityComponentTarget(&entity);
    Check(message->Execute(object) == S_OK);
    object->Release();
    auto* nowhere = new NoticeMessageNowhere();
    Check(message->Execute(nowhere) == S_OK);
    nowhere->Release();
    message->Release();
    return 0;
}
