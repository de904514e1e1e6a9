// An entity's message address for tests: it answers the entity interface for its entity (or
// for none), as an entity's endpoint does, and keeps the types of the messages delivered to it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/WorldEntity.h"
#include "net/message/MessageDispatcher.h"

namespace physicstest {

class EntityAddressTarget final : public MessageTarget, public IWorldEntity {
public:
    EntityAddressTarget(WorldEntity* entity, MessageAddressValue address) : MessageTarget(address), entity(entity) {}
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid != IID_WorldEntity) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IWorldEntity*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }
    InstanceID GetInstanceID() override { return entity != nullptr ? entity->instanceID : kInvalidEntityInstanceID; }
    bool SetBoolProperty(std::uint32_t, bool) override { return false; }
    void BlendFloatProperty(std::uint32_t, float, float) override {}
    bool FinishComponent(std::uint32_t, bool&) override { return false; }
    WorldEntity* GetWorldEntity() override { return entity; }
    HRESULT Receive(DeliveryRecord& record) override
    {
        types.push_back(record.GetMessage()->GetTypeId());
        return MessageTarget::Receive(record);
    }

    WorldEntity* entity;
    std::vector<std::uint32_t> types;

private:
    ~EntityAddressTarget() override = default;
};

} // namespace physicstest
