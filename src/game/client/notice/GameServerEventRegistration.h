// The application's run-time registration of what the server raises: the server notice
// decoders and the game-level message types in their fixed order, then the client event
// message routines. Runs once; a second call registers nothing.
#pragma once

#include <cstdint>

#include "game/client/eventmsg/EventMessageRegistration.h"

// Decoders to the notice decoder table, message types to the message factory.
class GameServerEventRegistrar : public ServerEventRegistrar {
public:
    void RegisterNoticeDecoder(std::uint32_t noticeId) override;
    void RegisterMessageType(std::uint32_t typeId) override;

private:
    EventMessageFactoryRegistrar m_types;
};

void RegisterGameServerEventHandlers();
