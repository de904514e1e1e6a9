/*
 * Orders 16-bit sequence numbers across wrap-around, remembers the newest one per key, and files
 * the client's factories and services at start-up. A flagged delivery passes from OnDelivery to
 * TrackRecord, which updates the map that FindSequence reads. The factory helper and the ticker
 * registration return silently without a ServiceRegistry, so the registry has to exist before they
 * run.
 */
#include "engine/client/entity/ClientEntityClasses.h"

#include "core/object/ClassFactory.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/ClientEntityCreationInfo.h"
#include "engine/client/entity/ClientGameComponent.h"
#include "engine/client/movement/CInputMovementMode.h"
#include "engine/client/movement/CPhysicsComponent.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/blender/FloatPropertyBlender.h"
#include "engine/shared/physics/aimove/ProjectileComponent.h"
#include "net/message/MessageDispatcher.h"

int CompareSequence(std::uint16_t a, std::uint16_t b) noexcept
{
    if (a == b) return 0;
    const int d = a >= b ? 1 : -1;
    const int distance = a >= b ? a - b : b - a;
    // More than half the range apart means the numbers wrapped, so the plain order is reversed.
    // For a = 2 and b = 65534, d is -1 and the distance 65532, which gives 1: a is the newer.
    return distance > 32767 ? -d : d;
}

bool IsSequenceNewer(std::uint16_t stored, std::uint16_t candidate) noexcept
{
    if (stored == candidate) return false;
    const int distance = stored < candidate ? candidate - stored : stored - candidate;
    // The two tests differ exactly when the candidate is ahead. Stored 65534 and candidate 2 give
    // false and true, so 2 is newer; stored 9 and candidate 5 give false and false, so 5 is not.
    return (stored < candidate) != (distance > 32767);
}

void CMessageSequenceComponent::OnDelivery(const DeliveryRecord& record)
{
    const MessageSendOptions& options = record.GetOptions();
    // The upper half of the option word is dropped: 0x00020005 is tracked as sequence 5.
    TrackRecord(options.flags, options.channel, static_cast<std::uint16_t>(options.word & 0xFFFFu));
}

void CMessageSequenceComponent::TrackRecord(std::uint32_t flags, std::uint16_t key, std::uint16_t sequence)
{
    // Unflagged deliveries leave the map alone. The first number seen for a key is stored as it
    // is; later ones replace it just when newer, so a late or repeated delivery cannot move the
    // record back.
    if ((flags & kFlagSequenced) == 0) return;
    auto found = m_sequences.find(key);
    if (found == m_sequences.end())
        m_sequences.emplace(key, sequence);
    else if (IsSequenceNewer(found->second, sequence))
        found->second = sequence;
}

bool CMessageSequenceComponent::FindSequence(std::uint16_t key, std::uint16_t& out) const
{
    auto found = m_sequences.find(key);
    if (found == m_sequences.end()) return false;
    out = found->second;
    return true;
}

namespace {

class ComponentNoticeSources final : public NoticeSourceLookup {
public:
    // The entity pointer must be one made by AsNoticeEntity, since it is cast straight back to
    // WorldEntity. A non-null result carries a reference added by LendToNotices, which the caller
    // has to give back through Release.
    INoticeSourceComponent* FindNoticeSourceComponent(Entity* entity) override
    {
        WorldEntity* world = FromNoticeEntity(entity);
        auto* component = world != nullptr ? dynamic_cast<CEntityNoticeSourceComponent*>(
                                                 world->GetComponent(CEntityNoticeSourceComponent::kComponentType))
                                           : nullptr;
        return component != nullptr ? component->LendToNotices() : nullptr;
    }
};
ComponentNoticeSources g_noticeSources;

} // namespace

void InstallEntityNoticeSources() noexcept
{
    SetNoticeSourceLookup(&g_noticeSources);
}

namespace {

// Files a factory under the id whatever is there: the client's class replaces the engine's.
template <class T> void RegisterClientFactory(REFCLSID classId)
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    auto* factory = new ClassFactoryFor<T>();
    registry->Register(classId, factory);
    // Gives up the reference held since new, so the factory must not be used here afterwards.
    factory->Release();
}

} // namespace

void RegisterClientEntityClassFactories()
{
    RegisterClientFactory<CEntityComponent12>(MonitorComponent::ClassId);
    RegisterClientFactory<CEntityNoticeSourceComponent>(CEntityNoticeSourceComponent::ClassId);
    RegisterClientFactory<CPhysicsComponent>(PhysicsComponent::ClassId);
    RegisterClientFactory<CMessageSequenceComponent>(CMessageSequenceComponent::ClassId);
    RegisterClientFactory<ProjectileComponent>(ProjectileComponent::ClassId);
    RegisterInputMovementMode();
    RegisterClientGameComponentFactory();
    RegisterClientEntityCreationInfoFactory();
    EntityComponentClasses::Register(CEntityNoticeSourceComponent::ClassId);
    EntityComponentClasses::Register(CMessageSequenceComponent::ClassId);
}

void RegisterFloatPropertyBlenderService()
{
    // Rate 1000 per second; the service's lag limit is one second.
    RegisterEntityFrameUpdateService(1000.0f);
}

void RegisterFixedStepTicker()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return;
    // With a step of 1/9 s the lag limit comes to about 1.11 s.
    auto* ticker = new UpdateClock(kMovementStep, 10.0f * kMovementStep, true);
    registry->Register(CLSID_FixedStepTicker, ticker);
    ticker->Release();
}
