#include "game/client/eventmsg/EventMessageRegistration.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/EntityScriptRunMessages.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/eventmsg/KeyedPropertyMessages.h"
#include "game/client/eventmsg/ObjectMaintRecordMessage.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "game/client/eventmsg/ids/GameEventMessageIds.h"
#include "net/message/WireMessage.h"

namespace event_registration_detail {

struct FactoryRow {
    std::uint32_t typeId;
    MessageFactoryFunction factory;
};

template <class Message> constexpr FactoryRow Row()
{
    return {Message::kTypeId, &CreateEventMessage<Message>};
}

// Every received event message class that exists.
constexpr FactoryRow kFactories[] = {
    Row<Evt_DisplayStringInfo>(), Row<Evt_ServerLastWords>(), Row<Evt_WorldName>(),
    Row<Evt_CharacterDeletedResult>(), Row<Msg_00CF>(), Row<Evt_AccountBooted>(), Row<Evt_CharError>(),
    Row<Evt_CharGenError>(), Row<Evt_CharGenSuccess>(), Row<Evt_PlayerSessionStart_ServerToClient>(),
    Row<Msg_014A>(), Row<Msg_0149>(), Row<Evt_CharSet>(), Row<Msg_008E>(), Row<Msg_015B>(), Row<Msg_00C7>(),
    Row<Msg_0153>(), Row<Msg_0040>(), Row<Msg_001B>(), Row<Msg_00E7>(), Row<Msg_000E>(), Row<Msg_0088>(),
    Row<Msg_0092>(), Row<Msg_0052>(), Row<Msg_009F>(), Row<Msg_0074>(), Row<Msg_0073>(), Row<Msg_0152>(),
    Row<Msg_0017>(), Row<Msg_001D>(), Row<Msg_0098>(),
    // Scripts, movement, appearance and map parts addressed to an object.
    Row<Msg_0039>(), Row<Msg_0060>(), Row<Msg_0072>(), Row<Msg_005A>(), Row<Msg_00ED>(), Row<Msg_00A7>(),
    Row<Msg_0086>(), Row<Msg_0089>(), Row<Msg_00BD>(), Row<Msg_00CC>(), Row<Msg_00A8>(), Row<Msg_0158>(),
    Row<Msg_0018>(), Row<Msg_0063>(),
    // The object maintenance (the world property types come with the world property source).
    Row<Msg_006B>(),
    // The keyed property store and the ignored 0x54.
    Row<Msg_00FC>(), Row<Msg_00FB>(), Row<Msg_0054>(),
    // Game level.
    Row<Msg_30000033>(), Row<Msg_30000034>(), Row<Msg_30000025>(), Row<Msg_30000024>(), Row<Msg_30000026>(),
    Row<Msg_30000044>(), Row<Msg_30000040>(), Row<Msg_3000003D>(),
};

// Once-flags of the routines, plain bytes (main thread only).
bool g_staticDone[2] = {false, false};
bool g_routineDone[6] = {false, false, false, false, false, false};

void RegisterType(std::uint32_t typeId)
{
    if (MessageFactoryFunction factory = FindEventMessageFactory(typeId))
        MessageFactory::Instance().Register(typeId, factory);
}

// Routine n (1 to 6) of the client event messages: the types of step "15.n" in list order.
void RunRoutine(int n)
{
    bool& done = g_routineDone[n - 1];
    if (done)
        return;
    done = true;
    char stepName[8] = {'1', '5', '.', static_cast<char>('0' + n), 0};
    const EventMessageTable& table = GameEventMessages();
    for (std::uint32_t i = 0; i < table.registrationCount; ++i) {
        const ServerEventRegistration& entry = table.registrations[i];
        if (entry.kind == ServerEventRegistrationKind::MessageType && std::strcmp(entry.stepName, stepName) == 0)
            RegisterType(entry.id);
    }
}

} // namespace event_registration_detail

using namespace event_registration_detail;

MessageFactoryFunction FindEventMessageFactory(std::uint32_t typeId)
{
    for (const FactoryRow& row : kFactories)
        if (row.typeId == typeId)
            return row.factory;
    return nullptr;
}

void RegisterStaticEventMessages()
{
    if (!g_staticDone[0]) {
        g_staticDone[0] = true;
        RegisterType(Msg_0098::kTypeId);
    }
    if (!g_staticDone[1]) {
        g_staticDone[1] = true;
        RegisterType(Msg_008E::kTypeId);
    }
}

void RegisterGlobalEventMessages()
{
    RunRoutine(4);
}

void RegisterEventMessages()
{
    RunRoutine(1);
    RunRoutine(2);
    RunRoutine(3);
    RegisterGlobalEventMessages();
    RunRoutine(5);
    RunRoutine(6);
}

void ResetEventMessageRegistration()
{
    for (bool& done : g_staticDone)
        done = false;
    for (bool& done : g_routineDone)
        done = false;
}

void EventMessageFactoryRegistrar::RegisterMessageType(std::uint32_t typeId)
{
    RegisterType(typeId);
}

Msg_0024::Msg_0024(std::unique_ptr<MovementSnapshotBlock> block)
    : ClientSentEventMessage(kTypeId), snapshot(std::move(block))
{
    SetFlags(kConstructionFlag);
}

void Msg_0024::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    if (snapshot)
        snapshot->Serialize(archive);
}

HRESULT SendMovementSnapshot(const MovementSnapshotBlock& block)
{
    if (ClientNetService::GetCurrent() == nullptr)
        return E_FAIL;
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // The list names the server's world recipient, where the client's other world requests go;
    // the player is the source the moves are of. (Listing the player's own id delivered the
    // report to the player's entity on this side, so it never left the client.)
    MessageSendOptions options = MakeEventSendOptions(MessageAddress::kList, kServerRecipient400);
    options.source = player;
    std::unique_ptr<MovementSnapshotBlock> copy = block.Clone();
    NetMessage* message = copy ? new (std::nothrow) Msg_0024(std::move(copy)) : nullptr;
    return SendEventMessage(message, options);
}
