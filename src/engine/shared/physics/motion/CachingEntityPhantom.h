// The phantom that stands for a moving entity in its landblock's kit world (type 0x20).
//
// It caches its overlaps with everything nearby, and the entity's movement casts it along each
// move against exactly those overlaps. The entity's overlap tracker decides which overlapping
// objects the entity ignores: ignored ones never enter the cache; with the solid-contact flag
// on, ignored entities (immobile, mobile or rigid body) go to a list of solid contacts of their
// own, which a cast may use instead. Every overlap that ends is forgotten by the tracker and
// reported to the entity as an ended contact.
//
// Guarantees: an object is listed at most once in the cache and once in the solid contacts;
// both lists lose an object as soon as its overlap ends (also when it or the phantom leaves
// the world), so neither ever holds an object out of the phantom's world. A cast with time -1
// never asks where other entities were. Main thread only; the kit calls the overlap
// notices from inside its broadphase updates (phantom moves, world steps, removals).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/physics/component/PhysicsServices.h"
#include "engine/shared/physics/world/WorldObjectType.h"
#include "platform/physkit/PhysKit.h"

// The entity's overlap tracker, and what the phantom asks of the entity system.
class PhantomOverlapTracker {
public:
    // Drops what the tracker remembered about the entity (invalid ids are ignored).
    virtual void Forget(InstanceID id) = 0;
    // Remembers the entity as one the phantom stopped overlapping on purpose.
    virtual void Remember(InstanceID id) = 0;
    virtual bool IsIgnored(const PhysicsOwnerInfo& other) = 0;
    // Tells the phantom's entity that its contact with other ended.
    virtual void OnContactEnded(const PhysicsOwnerInfo& other) = 0;
    // Where the entity was at the time (false when that is not known).
    virtual bool GetEntityPositionAt(const PhysicsOwnerInfo& other, double time, Position& out)
    {
        (void)other;
        (void)time;
        (void)out;
        return false;
    }

protected:
    ~PhantomOverlapTracker() = default;
};

struct PhantomCastSettings {
    // Added to the world's tolerance around the cast's box.
    float extraMargin = 0.0f;
    // Objects this close to the shape at its start go to the start hits.
    float startTolerance = 0.0f;
};

// What the entity phantoms did during the run: casts along cached overlaps, those timed, and
// those that met something at the start or on the way.
struct PhantomCastCounts {
    std::uint32_t casts = 0;
    std::uint32_t timed = 0;
    std::uint32_t meeting = 0;
};
PhantomCastCounts GetPhantomCastCounts() noexcept;

inline constexpr double kPhantomCastNoTime = -1.0;
// How fast another entity is assumed to move at most when casting against its past place.
inline constexpr float kPhantomPredictionSpeed = 10.0f;

class CachingEntityPhantom final : public platform::physkit::KitPhantom, public EntityPhantom {
public:
    // The phantom with one reference, or null for a missing shape or an invalid box.
    static CachingEntityPhantom* Create(platform::physkit::KitShape* shape,
                                        const platform::physkit::KitTransform& transform,
                                        const PhysicsOwnerInfo& owner, PhantomOverlapTracker* tracker,
                                        bool solidContacts);

    // Takes the other out of the cache and has the tracker remember its entity.
    void ForgetOverlap(platform::physkit::KitWorldObject& other);
    // Applies the tracker's current verdict to the overlaps: a cached one now ignored leaves
    // the cache (for the solid contacts, when they are kept), an ignored one now accepted
    // enters it.
    void RefreshIgnoredOverlaps();
    // Casts the phantom from where it stands to the target position against its cached
    // overlaps (or its solid contacts), appending hits; with a time other than -1, other
    // entities stand where they were at that time. Answers how many cast hits were added.
    std::size_t CastAlong(const platform::physkit::KitVector& target, const PhantomCastSettings& settings,
                          bool useContacts, double time, std::vector<platform::physkit::KitCdPoint>& castHits,
                          std::vector<platform::physkit::KitCdPoint>* startHits);

    const PhysicsOwnerInfo& GetOwnerInfo() const noexcept { return m_owner; }
    const std::vector<platform::physkit::KitWorldObject*>& GetSolidContacts() const noexcept
    {
        return m_solidContacts;
    }
    const platform::physkit::KitVector& GetCastTarget() const noexcept { return m_castTarget; }
    bool IsInMode() const noexcept { return m_mode; }

    // EntityPhantom
    void AddRef() override { AddReference(); }
    void Release() override { RemoveReference(); }
    void SetMode(bool on) override { m_mode = on; }
    Frame GetTransform() const override;
    bool BelongsTo(const void* object) const override { return object != nullptr && m_owner.owner == object; }
    bool IsActive() const override { return GetWorld() != nullptr; }
    void Reset() override;

protected:
    void OnOverlapBegin(platform::physkit::KitWorldObject& other) override;
    void OnOverlapEnd(platform::physkit::KitWorldObject& other) override;

private:
    friend void ReleaseBodyFromPhantoms(platform::physkit::KitWorldObject& body, bool force);
    CachingEntityPhantom(platform::physkit::KitShape* shape, const platform::physkit::KitTransform& transform,
                         const PhysicsOwnerInfo& owner, PhantomOverlapTracker* tracker, bool solidContacts);
    ~CachingEntityPhantom() override = default;
    bool IsOwnInfo(const PhysicsOwnerInfo& other) const;
    bool IsCached(const platform::physkit::KitWorldObject& other) const;
    bool IsIgnored(const PhysicsOwnerInfo& other) const { return m_tracker != nullptr && m_tracker->IsIgnored(other); }

    PhysicsOwnerInfo m_owner;
    PhantomOverlapTracker* m_tracker;
    bool m_solidContactsOn;
    bool m_mode = false;
    std::vector<platform::physkit::KitWorldObject*> m_solidContacts;
    platform::physkit::KitVector m_castTarget;
};

// Tells every entity phantom of another owner near the body that it no longer overlaps the
// body, where that phantom's tracker ignores the body or force is set.
void ReleaseBodyFromPhantoms(platform::physkit::KitWorldObject& body, bool force);
