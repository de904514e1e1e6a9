/*
 * Answers requests for particle systems by DID and looks after systems that play out on their own.
 * Create either serves a live shareable system at once or queues the requester and starts a load,
 * whose end comes back through OnSystemLoaded to empty that queue. Preload loads the same way but
 * ends in HandOver, whose systems PurgeDieOut later sweeps. Answers can be given inside Create,
 * and a requester may call back in, so queues leave the map before they are answered.
 */
#include "engine/client/render/particle/ParticleFactory.h"

#include "engine/client/render/particle/ParticleSceneEntry.h"
#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/script/desc/PSDescRecord.h"

namespace {

// The database cache's description, or null.
class CacheDescriptionSource final : public ParticleDescriptionSource {
public:
    PSDescRecord* Find(std::uint32_t did) override { return GetDBObjectAs<PSDescRecord>(did); }
};

// What CreateNow hands to Create: it keeps a delivered handle unless it has been abandoned,
// in which case a late delivery is destroyed at once.
class ParticleLoadWaiter final : public CountedParticleRequester {
public:
    void Deliver(std::uint32_t, ParticleSystemHandle* h) override
    {
        delivered = true;
        if (abandoned)
            delete h;
        else
            handle = h;
    }

    bool delivered = false;
    bool abandoned = false;
    ParticleSystemHandle* handle = nullptr;

private:
    ~ParticleLoadWaiter() override = default;
};

ParticleSystemHandle* NewHandle(std::uint32_t id, ParticleSystem* system)
{
    auto* handle = new ParticleSystemHandle();
    handle->creationTicket = id;
    handle->system = system;
    system->AddRef();
    return handle;
}

} // namespace

HRESULT CountedParticleRequester::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t CountedParticleRequester::Release()
{
    const std::uint32_t left = --m_references;
    if (left == 0) delete this;
    return left;
}

// Runs the completion inside the call, with a null description when Find has none, so whoever
// starts a load must expect it to end before Load returns.
void ParticleDescriptionSource::Request(PSDescParticleSystem& system, bool unregistered)
{
    system.OnDescriptionLoaded(Find(system.descriptionId), unregistered);
}

ParticleFactory& GetParticleFactory()
{
    static ParticleFactory factory;
    return factory;
}

ParticleDescriptionSource& ParticleFactory::GetDescriptionSource()
{
    static CacheDescriptionSource cache;
    return m_source != nullptr ? *m_source : cache;
}

std::size_t ParticleFactory::CountWaiting() const
{
    std::size_t n = 0;
    for (const auto& [did, list] : m_waiting)
        n += list.size();
    return n;
}

ParticleSystem* ParticleFactory::MakeSystem(std::uint32_t did)
{
    const std::uint32_t type = DataTypeRegistry::GetTypeOfDID(did);
    if (type == PSDesc::kDataType) return new PSDescParticleSystem();
    // Type 30 never gets here, so a creator set for it is not consulted. An empty creator counts
    // as none, since calling one would throw.
    const auto creator = m_creators.find(type);
    if (creator == m_creators.end() || !creator->second) return nullptr;
    return creator->second();
}

std::uint32_t ParticleFactory::Create(std::uint32_t did, ParticleRequester* requester)
{
    const std::uint32_t id = ++m_counter;
    if (requester == nullptr) return id;
    auto& registry = GetParticleRegistry().systems;
    // Newest first, and the first match decides: if that system cannot be shared, the search stops
    // and older ones are not tried.
    for (auto it = registry.rbegin(); it != registry.rend(); ++it) {
        ParticleSystem* live = *it;
        if (live == nullptr || live->GetDescriptionID() != did) continue;
        if (live->IsShareable()) {
            ++m_delivered;
            requester->Deliver(id, NewHandle(id, live));
            return id;
        }
        break;
    }
    auto& waiting = m_waiting[did];
    // Read before the push: the first request for a DID finds the list empty and starts the load,
    // a second finds one entry and only waits.
    const bool pending = !waiting.empty();
    // The list keeps this reference until the request is answered, so a waiter that CreateNow has
    // already let go of stays alive for a late delivery.
    requester->AddRef();
    waiting.push_back({id, requester});
    if (pending) return id;
    ParticleSystem* system = MakeSystem(did);
    if (system == nullptr) {
        // A description of a kind no system runs never loads: answer now instead of keeping
        // the requesters waiting for ever.
        std::vector<Waiting> answered = std::move(waiting);
        m_waiting.erase(did);
        for (const Waiting& w : answered) {
            w.requester->Deliver(w.id, nullptr);
            w.requester->Release();
        }
        return id;
    }
    ++m_loadsStarted;
    // The load may finish in this call and erase the list, so the waiting reference must not be
    // used after it.
    system->Load(did, false);
    return id;
}

ParticleSystemHandle* ParticleFactory::CreateNow(std::uint32_t did)
{
    const bool was = m_synchronous;
    m_synchronous = true;
    auto* waiter = new ParticleLoadWaiter();
    Create(did, waiter);
    // Read before the Release below, which deletes the waiter unless the waiting list still holds
    // it.
    ParticleSystemHandle* result = waiter->delivered ? waiter->handle : nullptr;
    m_synchronous = was;
    waiter->abandoned = true;
    waiter->Release();
    return result;
}

void ParticleFactory::Preload(Scene* scene, std::uint32_t did, const ParticlePlacement& placement)
{
    ParticleSystem* system = MakeSystem(did);
    if (system == nullptr) return;
    // Stored before Load, which may finish at once and look it up. There is one entry per DID, so
    // a later preload replaces the placement.
    m_preloads[did] = {scene, placement};
    ++m_loadsStarted;
    system->Load(did, true);
}

void ParticleFactory::MakeHandle(std::uint32_t id, ParticleSystem* system, ParticleRequester* requester, bool success)
{
    ParticleSystemHandle* handle = success && system != nullptr ? NewHandle(id, system) : nullptr;
    if (handle != nullptr) ++m_delivered;
    requester->Deliver(id, handle);
}

void ParticleFactory::OnSystemLoaded(ParticleSystem* system, bool success)
{
    if (system == nullptr) return;
    const std::uint32_t did = system->GetDescriptionID();
    // Only a system numbered 0 can claim a preload, so a registered system of the same DID that
    // finishes first leaves the entry in place.
    if (system->GetRegistrationNumber() == 0) {
        const auto preload = m_preloads.find(did);
        if (preload != m_preloads.end()) {
            const PreloadEntry entry = preload->second;
            m_preloads.erase(preload);
            if (success && entry.scene != nullptr && IsSceneLive(entry.scene)) {
                // HandOver consumes one reference and the Release below drops the load's, so one
                // is added here to balance them.
                system->AddRef();
                HandOver(entry.scene, system, entry.placement);
            }
            system->Release();
            return;
        }
    }
    const auto found = m_waiting.find(did);
    if (found != m_waiting.end()) {
        std::vector<Waiting> requests = std::move(found->second);
        m_waiting.erase(found);
        const bool shared = success && system->IsShareable();
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const Waiting& w = requests[i];
            // When three requests wait for a system that cannot be shared, request 0 takes the
            // system and requests 1 and 2 take clones; after a failure all three get null.
            if (shared || i == 0 || !success) {
                MakeHandle(w.id, system, w.requester, success);
            } else {
                ParticleSystem* clone = system->Clone();
                if (clone != nullptr) {
                    clone->registrationNumber = Register(clone);
                    MakeHandle(w.id, clone, w.requester, true);
                    clone->Release();
                } else {
                    MakeHandle(w.id, nullptr, w.requester, false);
                }
            }
            w.requester->Release();
        }
    }
    system->Release();
}

void ParticleFactory::HandOver(Scene* scene, ParticleSystem* system, const ParticlePlacement& placement)
{
    if (system == nullptr) return;
    ParticleSystemHandle* handle = CreateParticleSystemHandle(system, ++m_counter);
    system->handedOver = true;
    system->scene = scene;
    system->Release();
    handle->SetPosition(placement.first);
    Position emitter = placement.first;
    emitter.frame.origin = placement.second.frame.origin;
    emitter.Normalize(false);
    handle->SetPosition(emitter);
    handle->scale = placement.scale;
    handle->colour[3] = placement.opacity;
    // Comes last so that the entry is made from a handle that already has its position, scale and
    // opacity.
    if (ParticleHandleSceneEntry* entry = ParticleHandleSceneEntry::Create(scene, *handle); entry != nullptr) {
        handle->SetSceneNode(entry);
        ++m_sceneEntries;
    }
    ++m_handedOver;
}

void ParticleFactory::PurgeDieOut(double now)
{
    std::vector<ParticleSystemHandle*>& list = GetParticleHandleList();
    // Counts down so that removing entry i cannot shift the entries still to be visited. The test
    // comes before the decrement, so three entries are visited as 2, 1, 0 and an empty list is
    // skipped.
    for (std::size_t i = list.size(); i-- > 0;) {
        ParticleSystemHandle* h = list[i];
        ParticleSystem* s = h != nullptr ? h->system : nullptr;
        const bool sceneGone = s != nullptr && s->scene != nullptr && !IsSceneLive(s->scene);
        const bool stale = s != nullptr && s->stopRequested && now - s->stopTime > ParticleSystem::kStopLinger;
        if (s == nullptr || sceneGone || stale || s->AreAllEmittersDone()) DestroyEffectHandle(i);
    }
}

void ParticleFactory::Shutdown()
{
    // Moved out first so that a requester calling Create while it is answered cannot change the
    // map being walked; the clear is needed because a moved-from map need not be empty.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (auto& [did, list] : waiting)
        for (const Waiting& w : list) {
            w.requester->Deliver(w.id, nullptr);
            w.requester->Release();
        }
    m_preloads.clear();
}
