// A message recipient for tests, benchmarks and fuzzing: the message-recipient component of
// one entity (IEntityMessageTarget), and optionally the global event sink as well, so one
// target can take every kind of event message.
#pragma once

#include "core/object/Interface.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/GlobalEventSink.h"
#include "net/message/MessageDispatcher.h"

namespace eventmsgtest {

class EntityComponentTarget final : public MessageTarget, public IEntityMessageTarget {
public:
    explicit EntityComponentTarget(WorldEntity* entity, IGlobalEventSink* global = nullptr)
        : MessageTarget(0x77), m_entity(entity), m_global(global)
    {
    }
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (m_global != nullptr && iid == IID_GlobalEventSink)
            return m_global->QueryInterface(iid, out);
        if (iid == IID_WorldEntity || iid == IID_Base) {
            *out = static_cast<IEntityMessageTarget*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }
    InstanceID GetInstanceID() override { return m_entity != nullptr ? m_entity->instanceID : 0; }
    bool SetBoolProperty(std::uint32_t, bool) override { return false; }
    void BlendFloatProperty(std::uint32_t, float, float) override {}
    bool FinishComponent(std::uint32_t, bool&) override { return false; }
    WorldEntity* GetWorldEntity() override { return m_entity; }

private:
    ~EntityComponentTarget() override = default;
    WorldEntity* m_entity;
    IGlobalEventSink* m_global;
};

} // namespace eventmsgtest
