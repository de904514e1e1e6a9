#include "game/client/notice/GameServerEventRegistration.h"

#include "game/client/notice/EventMessage.h"
#include "game/client/notice/ServerNoticeDecoders.h"

void GameServerEventRegistrar::RegisterNoticeDecoder(std::uint32_t noticeId)
{
    RegisterServerNoticeDecoder(noticeId);
}

void GameServerEventRegistrar::RegisterMessageType(std::uint32_t typeId)
{
    m_types.RegisterMessageType(typeId);
}

void RegisterGameServerEventHandlers()
{
    GameServerEventRegistrar registrar;
    RegisterServerEventHandlers(registrar);
    // The message that carries the server's notices to the decoders registered above.
    RegisterEventMessageType();
}
