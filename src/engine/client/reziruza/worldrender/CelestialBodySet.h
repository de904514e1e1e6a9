// CelestialBodySet: the sun, moons, cloud layers and other sky objects of one sky, each a
// client-side entity kept around the camera. The set reads its body descriptions from the sky
// descriptor for a time of day, makes, replaces and releases the bodies' entities, places them
// (heading, then pitch), fades them, lays the flat ones onto the horizon, draws their lens
// flares and names the sun among them.
//
// Guarantees: a body whose entity cannot be made leaves its slot empty and is tried again at
// the next change; every body made is released by Clear or the destructor. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/position/Position.h"

// A body, as the world that made it knows it.
using CelestialBody = void*;

class WorldEntity;

// What the bodies reach of the world: the entity service, the world scene, the entity
// properties and the lens flares.
class CelestialBodyWorld {
public:
    static constexpr std::uint32_t kRenderLayerFlag = 64;
    static constexpr std::uint32_t kSceneLayer = 1;
    static constexpr std::uint32_t kSceneMode = 20;
    static constexpr std::uint32_t kColourProperty = 579;
    static constexpr std::uint32_t kScaleProperty = 1599;

    virtual ~CelestialBodyWorld() = default;
    // A client-side entity of the entity description, flagged for layer 64 and added to the
    // world scene on layer 1 with mode 20 and the sort key; null when it cannot be made.
    virtual CelestialBody CreateBody(DID description, std::uint32_t sortKey) = 0;
    // Takes the body's render object out of the scene and destroys its entity.
    virtual void ReleaseBody(CelestialBody body) = 0;
    virtual void SetFrame(CelestialBody body, const Position& position) = 0;
    // The entity's frame scale (per axis).
    virtual void SetAxisScale(CelestialBody body, const Vec3& scale) = 0;
    // Property 579 (colour) and property 1599 (scale).
    virtual void SetColour(CelestialBody body, const EnvColour& colour) = 0;
    virtual void SetScale(CelestialBody body, float scale) = 0;
    // The body's local bounding box; false when it has none yet.
    virtual bool GetBox(CelestialBody body, BoundingBox& box) = 0;
    virtual void DrawFlare(const Position& at, const EnvColour& colour, const SkyLensFlare& flare) = 0;
    // The body's entity once it has been made; null while it is still being made (and for
    // bodies that are not entities).
    virtual WorldEntity* GetEntity(CelestialBody) { return nullptr; }
};

// The bodies' world of the program: entities made through the entity service.
CelestialBodyWorld& GetEngineCelestialBodyWorld();

struct CelestialBodyDescription {
    DID entity = InvalidDID;
    float heading = 0.0f; // degrees
    float pitch = 0.0f;   // degrees
    float colour[3] = {1.0f, 1.0f, 1.0f};
    float scale = 0.0f;
    bool flare = false;
    std::shared_ptr<const SkyLensFlare> flareParameters;
    bool lightSource = false;

    // Same body, same place and look (the flare parameters are compared by presence).
    bool operator==(const CelestialBodyDescription& o) const;
};

class CelestialBodySet {
public:
    static constexpr std::uint32_t kSortBaseStep = 100;
    static constexpr float kFlareDistance = 3000.0f;

    explicit CelestialBodySet(CelestialBodyWorld* world);
    ~CelestialBodySet();
    CelestialBodySet(const CelestialBodySet&) = delete;
    CelestialBodySet& operator=(const CelestialBodySet&) = delete;

    // The descriptor's bodies at time of day t; the bodies change only when they did.
    void SetupFromDescriptor(SkyDescription& descriptor, float timeOfDay);
    // Replaces the descriptions (the descriptor's, or a test's) and updates when they changed.
    void SetDescriptions(std::vector<CelestialBodyDescription> descriptions);
    void UpdateBodies();
    void Clear();
    void SetFade(float bodyFade, float flareFade);
    void FollowCamera(const Position& camera);
    void PlaceForHorizon(float cameraHeight, float horizonDistance, float horizonHeight);
    void DrawFlares(const Position& camera, bool allowed);
    bool FindSun(const Position& camera, float distance, Position* position, EnvColour* colour) const;

    std::uint32_t GetSortBase() const { return m_sortBase; }
    float GetBodyFade() const { return m_bodyFade; }
    float GetFlareFade() const { return m_flareFade; }
    std::size_t GetSlotCount() const { return m_slots.size(); }
    CelestialBody GetBody(std::size_t i) const { return i < m_slots.size() ? m_slots[i].body : nullptr; }
    float GetVerticalOffset(std::size_t i) const { return i < m_slots.size() ? m_slots[i].verticalOffset : 0.0f; }
    const std::vector<CelestialBodyDescription>& Descriptions() const { return m_descriptions; }

    // The body's direction from the camera: its local forward axis, negated.
    static Vec3 Direction(const CelestialBodyDescription& d);
    static Quaternion Orientation(const CelestialBodyDescription& d);

private:
    struct Slot {
        CelestialBody body = nullptr;
        DID entity = InvalidDID;
        float verticalOffset = 0.0f;
    };
    void ReleaseSlot(Slot& slot);
    void Place(std::size_t i, const Position& at);

    CelestialBodyWorld* m_world;
    std::uint32_t m_sortBase;
    float m_bodyFade = 1.0f;
    float m_flareFade = 1.0f;
    std::vector<CelestialBodyDescription> m_descriptions;
    std::vector<SkyObjectInstance> m_instances;
    std::vector<Slot> m_slots;
    Position m_camera;
};
