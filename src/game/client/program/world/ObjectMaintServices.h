// The program's object maintenance: CObjectMaint and the position-event handling over the
// entity factory service, the entity access layer and the game layer's create-object and
// request-object messages. The sink's targets for the server's recipients (0x400, 0x401) queue
// what the client sends on the game connection; the player's move reports go out beside them.
//
// Neighbours the program does not have yet answer neutrally: every landblock counts as
// loaded (no landblock service) and the departure handling does nothing beyond what the
// physics component does itself; the departure notice (0x1f) goes to the listeners on the
// entity's notice component. The player's id arrives
// through the ECM_Physics SetPlayerID notice; the player-created, login-finished and
// object-entered notices go to the global listeners.
//
// Object maintenance is also the client world object service of the entities' physics: an
// entity whose placement found no world for its landblock joins the set that is placed again
// when the landblock loads, and leaves it once a placement gives it its physics shape; an
// entity taken down leaves no traces behind (no removal timer, re-placement or waiting
// attachment). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "net/message/NetMessage.h"

class CObjectMaint;
class EntityMessageServices;
class EntityPositionEvents;
class MessageTarget;
class MoveReportSender;

// Packs the message and queues it on the game connection for the server's recipient at
// address; E_FAIL without a connection. The caller keeps its reference on the message.
HRESULT QueueForServer(NetMessage* message, const MessageSendOptions& options, MessageAddressValue address);
// Where a message for one of the server's recipients goes: the alias-service id stands for the
// alias the server named, once it has named one.
MessageAddressValue ServerAddressFor(MessageAddressValue recipient);

class ObjectMaintServices {
public:
    ObjectMaintServices();
    ~ObjectMaintServices();
    ObjectMaintServices(const ObjectMaintServices&) = delete;
    ObjectMaintServices& operator=(const ObjectMaintServices&) = delete;

    // Installs the message sink, the position-event handling and the entity message
    // operations.
    void Start();
    void Update();
    // Detaches and uninstalls.
    void Stop();
    CObjectMaint* GetObjectMaint() const { return m_maint; }
    EntityMessageServices* GetEntityMessages() const { return m_entityMessages.get(); }

private:
    class World;
    class PlayerListener;
    class WorldObjectRecords;
    std::unique_ptr<World> m_world;
    std::unique_ptr<EntityPositionEvents> m_events;
    CObjectMaint* m_maint = nullptr;
    std::unique_ptr<PlayerListener> m_playerListener;
    std::unique_ptr<EntityMessageServices> m_entityMessages;
    std::unique_ptr<WorldObjectRecords> m_records;
    // The server's recipients, registered with the message sink while it runs (one reference each).
    std::vector<MessageTarget*> m_serverTargets;
    // The player's move reports leave for the server through it while the services run.
    std::unique_ptr<MoveReportSender> m_moveReports;
    bool m_started = false;
};
