// The program's object maintenance: CObjectMaint and the position-event handling over the
// entity factory service, the entity access layer and the game layer's create-object and
// request-object messages.
//
// Neighbours the program does not have yet answer neutrally: every landblock counts as
// loaded (no landblock service), the departure handling does nothing beyond what the
// physics component does itself, and the notices of object entry and departure are not
// fired (no notice family for them yet). Main thread only.
#pragma once

#include <memory>

class CObjectMaint;
class EntityPositionEvents;

class ObjectMaintServices {
public:
    ObjectMaintServices();
    ~ObjectMaintServices();
    ObjectMaintServices(const ObjectMaintServices&) = delete;
    ObjectMaintServices& operator=(const ObjectMaintServices&) = delete;

    // Installs the message sink and the position-event handling.
    void Start();
    void Update();
    // Detaches and uninstalls.
    void Stop();
    CObjectMaint* GetObjectMaint() const { return m_maint; }

private:
    class World;
    std::unique_ptr<World> m_world;
    std::unique_ptr<EntityPositionEvents> m_events;
    CObjectMaint* m_maint = nullptr;
    bool m_started = false;
};
