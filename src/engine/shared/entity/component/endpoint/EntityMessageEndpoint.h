// EntityMessageEndpoint: component type 17, the entity's address for network messages. Its
// message target answers the entity's InstanceID as address and hands the entity to the
// messages executed against it (EntityMessageHolder). The factory registers the endpoint
// with the installed sink during construction; the sink here registers the target with the
// process's message dispatcher, so messages sent to the InstanceID reach the entity.
//
// When the entity is destroyed (for any reason but 5) every message still queued for it
// that lacks the set-flag 0x20 is told it could not be delivered, so a requester waiting
// for an answer from this entity is answered with a failure instead of waiting for ever.
#pragma once

#include "engine/shared/database/delayed/DelayedEntityMessages.h"
#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/creation/EntityEndpointSink.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "net/message/MessageDispatcher.h"

// {B70BE275-2E69-4634-B9EC-D636096BFB47}
inline constexpr CLSID CLSID_EntityMessageEndpoint = MakeGuid(0xB70BE275, 0x2E69, 0x4634, 0xB9EC, 0xD636096BFB47ull);
// {CA62FA10-72FE-4C9F-A7D3-A3178AF34D09}
inline constexpr IID IID_EntityEndpoint = MakeGuid(0xCA62FA10, 0x72FE, 0x4C9F, 0xA7D3, 0xA3178AF34D09ull);

class EntityMessageEndpoint : public EntityComponentBase {
public:
    // The message-target sub-object. It is also the entity interface the delayed entity messages
    // (removal, fade-out, finishing) ask their recipient for.
    class Target final : public MessageTarget, public EntityMessageHolder, public IWorldEntity {
    public:
        explicit Target(EntityMessageEndpoint* owner, MessageAddressValue address)
            : MessageTarget(address), m_owner(owner)
        {
        }
        WorldEntity* GetHeldEntity() override { return m_owner != nullptr ? m_owner->GetEntity() : nullptr; }

        HRESULT QueryInterface(REFIID iid, void** out) override;
        std::uint32_t AddRef() override { return static_cast<std::uint32_t>(MessageTarget::AddRef()); }
        std::uint32_t Release() override { return static_cast<std::uint32_t>(MessageTarget::Release()); }
        InstanceID GetInstanceID() override;
        bool SetBoolProperty(std::uint32_t propertyId, bool value) override;
        void BlendFloatProperty(std::uint32_t propertyId, float target, float duration) override;
        // No component class of the tree has the finishing operation: false.
        bool FinishComponent(std::uint32_t componentType, bool& allFinished) override;
        WorldEntity* GetWorldEntity() override { return GetHeldEntity(); }
        // The owner sees every delivery first, then the message runs as usual.
        HRESULT Receive(DeliveryRecord& record) override
        {
            if (m_owner != nullptr) m_owner->OnDelivery(record);
            return MessageTarget::Receive(record);
        }
        void Detach() noexcept { m_owner = nullptr; }

    private:
        ~Target() override = default;
        EntityMessageEndpoint* m_owner;
    };

    EntityMessageEndpoint() = default;

    const GUID* GetClassID() override { return &CLSID_EntityMessageEndpoint; }
    void Serialize(Archive&) override {}
    bool ShouldSerialize(Archive&) override { return true; }
    std::uint32_t GetComponentType() override { return 17; }
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void ClearEntity(WorldEntity*) override {}
    HRESULT QueryInterface(REFIID iid, void** out) override;

    // The target, made on first use with the entity's InstanceID (invalid without entity).
    Target* GetTarget();
    // Every delivery to the entity passes here before its message runs; the engine class
    // keeps nothing of it.
    virtual void OnDelivery(const DeliveryRecord&) {}

protected:
    ~EntityMessageEndpoint() override;

private:
    Target* m_target = nullptr;
};

// The sink that registers endpoints with the installed message dispatcher.
class DispatcherEndpointSink final : public EntityEndpointSink {
public:
    HRESULT RegisterEndpoint(IUnknown* endpoint) override;
    HRESULT RemoveEndpoint(IUnknown* endpoint) override;
};

// Files the endpoint's class factory, installs the dispatcher sink and the computed
// properties 274, 1440, 963 and 1148 (start-up list).
void RegisterEntityMessageEndpoint();
// The computed properties alone (tests).
void RegisterEntityScaleProperties();
