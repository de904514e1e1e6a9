// ParticleFactory: how effect owners, the world renderer and script nodes get particle
// systems by description DID. One load runs per DID however many requesters wait for it; a
// system that may be shared answers every requester, otherwise the first requester gets the
// loaded system and each further one a registered clone. Systems released while their
// particles still show are handed to the die-out list (the process-wide handle list, swept
// each frame). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/object/Interface.h"
#include "engine/client/render/particle/ParticleSystem.h"

class ParticleSystemHandle;
class PSDescRecord;

// The object told when its request is answered; the handle is null when the load failed.
class ParticleRequester : public IUnknown {
public:
    virtual void Deliver(std::uint32_t id, ParticleSystemHandle* handle) = 0;
};

// A requester with a plain reference count (1 at construction) that answers the base interface
// only; the last Release deletes it.
class CountedParticleRequester : public ParticleRequester {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;

protected:
    virtual ~CountedParticleRequester() = default;

private:
    std::uint32_t m_references = 1;
};

// Where descriptions come from: Find answers a cached description at once (one reference for
// the caller, or null); Request starts an asynchronous load that later calls
// system.OnDescriptionLoaded. The default reaches the database cache and completes a request
// at once from it.
class ParticleDescriptionSource {
public:
    virtual ~ParticleDescriptionSource() = default;
    virtual PSDescRecord* Find(std::uint32_t did) = 0;
    virtual void Request(PSDescParticleSystem& system, bool unregistered);
};

class ParticleFactory {
public:
    // Makes the system of a data type other than 30 (the fork kind, 86, is installed by its
    // core's owner); null when it cannot.
    using Creator = std::function<ParticleSystem*()>;

    ParticleFactory() = default;
    ParticleFactory(const ParticleFactory&) = delete;
    ParticleFactory& operator=(const ParticleFactory&) = delete;

    std::uint32_t Create(std::uint32_t did, ParticleRequester* requester);
    // The id the next Create answers (a requester may be answered inside Create).
    std::uint32_t PeekNextRequestId() const { return m_counter + 1; }
    // Answers only from a shareable live system or a description already in the cache.
    ParticleSystemHandle* CreateNow(std::uint32_t did);
    // Plays a system once at a placement; it belongs to the die-out list once loaded.
    void Preload(Scene* scene, std::uint32_t did, const ParticlePlacement& placement);
    // A system's load finished; drops the load's reference.
    void OnSystemLoaded(ParticleSystem* system, bool success);
    // Takes over the caller's reference of a released system that still shows particles.
    void HandOver(Scene* scene, ParticleSystem* system, const ParticlePlacement& placement);
    // Drops handed-over systems that are finished or stopped more than 6 s ago.
    void PurgeDieOut(double now);
    // Answers every waiting request with null and forgets the preloads (shutdown).
    void Shutdown();

    void SetCreator(std::uint32_t dataType, Creator creator) { m_creators[dataType] = std::move(creator); }
    void SetDescriptionSource(ParticleDescriptionSource* source) { m_source = source; }
    ParticleDescriptionSource& GetDescriptionSource();
    // Whether a scene still lives (the scene layer answers; without it every scene does).
    void SetSceneLiveness(bool (*live)(const Scene*)) { m_sceneLive = live; }
    bool HasSceneLiveness() const noexcept { return m_sceneLive != nullptr; }
    bool IsSceneLive(const Scene* scene) const { return m_sceneLive == nullptr || m_sceneLive(scene); }
    bool IsSynchronous() const { return m_synchronous; }
    void SetSynchronous(bool on) { m_synchronous = on; }

    std::uint32_t CountLoadsStarted() const { return m_loadsStarted; }
    std::uint32_t CountDelivered() const { return m_delivered; }
    std::uint32_t CountHandedOver() const { return m_handedOver; }
    // Handed-over systems that a live scene took an object for.
    std::uint32_t CountSceneEntries() const { return m_sceneEntries; }
    std::size_t CountWaiting() const;

private:
    struct Waiting {
        std::uint32_t id;
        ParticleRequester* requester;
    };
    struct PreloadEntry {
        Scene* scene;
        ParticlePlacement placement;
    };
    ParticleSystem* MakeSystem(std::uint32_t did);
    void MakeHandle(std::uint32_t id, ParticleSystem* system, ParticleRequester* requester, bool success);

    std::uint32_t m_counter = 0;
    std::unordered_map<std::uint32_t, std::vector<Waiting>> m_waiting;
    std::unordered_map<std::uint32_t, PreloadEntry> m_preloads;
    std::unordered_map<std::uint32_t, Creator> m_creators;
    ParticleDescriptionSource* m_source = nullptr;
    bool (*m_sceneLive)(const Scene*) = nullptr;
    bool m_synchronous = false;
    std::uint32_t m_loadsStarted = 0;
    std::uint32_t m_delivered = 0;
    std::uint32_t m_handedOver = 0;
    std::uint32_t m_sceneEntries = 0;
};

// The process-wide factory.
ParticleFactory& GetParticleFactory();
