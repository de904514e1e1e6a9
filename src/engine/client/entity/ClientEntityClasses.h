// The client's small entity components and the class factories it files at start-up.
//
//   CEntityNoticeSourceComponent (type 19): the entity's notice source — the notices raised by
//     the entity reach the listeners subscribed to it there (the notice system finds it through
//     the lookup the client installs).
//   CEntityComponent12 (type 12): the monitor component as the client runs it, accepting the
//     client's own monitors.
//   CMessageSequenceComponent (type 17): the message endpoint that remembers, per 16-bit key,
//     the newest 16-bit sequence number of the deliveries flagged 0x100 (wrap-around order).
//
// The client files its factories under the engine's class ids where it replaces an engine
// class, so every creation by class id yields the client class. Main thread; factories count
// atomically, components plainly.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/shared/entity/EntityComponent.h"
#include "engine/shared/entity/component/endpoint/EntityMessageEndpoint.h"
#include "engine/shared/entity/component/monitor/MonitorComponent.h"
#include "engine/shared/notice/EntityNoticeSource.h"
#include "engine/shared/notice/NoticeRegistry.h"

class Entity;
class WorldEntity;

// Wrap-around order of 16-bit sequence numbers (half range 32767).
int CompareSequence(std::uint16_t a, std::uint16_t b) noexcept;
bool IsSequenceNewer(std::uint16_t stored, std::uint16_t candidate) noexcept;

class CEntityNoticeSourceComponent final : public EntityComponentBase {
public:
    // {59693B10-B542-47D6-9C35-7557FB14A23E}
    static constexpr CLSID ClassId = MakeGuid(0x59693B10, 0xB542, 0x47D6, 0x9C35, 0x7557FB14A23Eull);
    // {C98075A9-876D-4B12-8D5B-74EACE3749BD}
    static constexpr IID InterfaceId = MakeGuid(0xC98075A9, 0x876D, 0x4B12, 0x8D5B, 0x74EACE3749BDull);
    static constexpr std::uint32_t kComponentType = 19;

    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetComponentType() override { return kComponentType; }

    NoticeSource& GetNotices() noexcept { return m_notices; }
    // The notice system's view of the component, with a reference added for it.
    INoticeSourceComponent* LendToNotices() noexcept
    {
        AddRef();
        return &m_lent;
    }

private:
    const IID& GetOwnInterfaceId() const override { return InterfaceId; }
    ~CEntityNoticeSourceComponent() override = default;

    class Lent final : public INoticeSourceComponent {
    public:
        explicit Lent(CEntityNoticeSourceComponent& owner) noexcept : m_owner(owner) {}
        NoticeSource& GetNoticeSourceMember() noexcept override { return m_owner.m_notices; }
        void Release() noexcept override { m_owner.Release(); }

    private:
        CEntityNoticeSourceComponent& m_owner;
    };
    NoticeSource m_notices;
    Lent m_lent{*this};
};

// The notice system names an entity by the address of its WorldEntity.
inline Entity* AsNoticeEntity(WorldEntity* entity) noexcept
{
    return reinterpret_cast<Entity*>(entity);
}
inline WorldEntity* FromNoticeEntity(Entity* entity) noexcept
{
    return reinterpret_cast<WorldEntity*>(entity);
}
// Lets the notice system find an entity's notices in its component 19 (start-up list).
void InstallEntityNoticeSources() noexcept;

class CEntityComponent12 final : public MonitorComponent {
public:
    bool AcceptsClientMonitors() const override { return true; }

private:
    ~CEntityComponent12() override = default;
};

class CMessageSequenceComponent final : public EntityMessageEndpoint {
public:
    // {99E7254D-8155-4B21-BC5A-12527945372F}
    static constexpr CLSID ClassId = MakeGuid(0x99E7254D, 0x8155, 0x4B21, 0xBC5A, 0x12527945372Full);
    static constexpr std::uint32_t kFlagSequenced = 0x100;

    const GUID* GetClassID() override { return &ClassId; }
    // A delivery's send options carry the flag word, the key (the channel) and the sequence
    // number (the low 16 bits of the option word).
    void OnDelivery(const DeliveryRecord& record) override;
    // The bookkeeping of one record.
    void TrackRecord(std::uint32_t flags, std::uint16_t key, std::uint16_t sequence);
    // The newest number stored for a key; false when the key was never seen.
    bool FindSequence(std::uint16_t key, std::uint16_t& out) const;
    std::size_t GetKeyCount() const noexcept { return m_sequences.size(); }

private:
    ~CMessageSequenceComponent() override = default;
    std::unordered_map<std::uint32_t, std::uint16_t> m_sequences;
};

// The class factories of the client's entity classes: type 12, the physics component, the game
// component and the creation info under the engine's ids, the notice source, the message
// sequence component, the input movement mode and the projectile component (the engine class
// under its own id). Later registrations replace the engine's.
void RegisterClientEntityClassFactories();
// The engine float-property blender service {A8E827B2-...}, made with the values 1000 and 1.
void RegisterFloatPropertyBlenderService();
// The fixed-step ticker {2887E707-...}: a step of one movement step (1/9 s), a lag limit of ten
// steps, catching up step by step.
void RegisterFixedStepTicker();
// {2887E707-DDFE-4B09-8892-419AE5445016}
inline constexpr CLSID CLSID_FixedStepTicker = MakeGuid(0x2887E707, 0xDDFE, 0x4B09, 0x8892, 0x419AE5445016ull);
inline constexpr float kMovementStep = 1.0f / 9.0f;
