// WaterInteraction: water surfaces that react to the player and to entities wading through
// them. A square height field centred on the player is stepped on the graphics processor by
// a compute shader, disturbances are stamped where entities stand in the water, and the
// simulation writes the normal map the water materials sample. The grid follows the player
// in whole texels so the waves stay put in the world. The physics side reports who is inside
// a box around the player through WaterContactListener. Devices without compute support
// leave the object uninitialised and disabled. Main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/position/Position.h"

using WaterInstanceId = std::uint64_t;

// The list of entities inside the player's water phantom; the physics side holds references.
// A class factory makes it by class id (RegisterWaterContactListenerClass), and it archives
// its list.
class WaterContactListener final : public SerializableObject {
public:
    // {C605FB1C-5F5D-40D6-B9E8-C4938D46FBD7}
    static constexpr CLSID ClassId = MakeGuid(0xC605FB1C, 0x5F5D, 0x40D6, 0xB9E8, 0xC4938D46FBD7ull);
    // {8D7E3243-8B44-47DD-A8A2-2784FC2C444D}: the phantom's contact reports.
    static constexpr IID ContactInterfaceId = MakeGuid(0x8D7E3243, 0x8B44, 0x47DD, 0xA8A2, 0x2784FC2C444Dull);
    // {71FB2DF2-BD4A-4A20-B700-B6FD814AC86E}: the listener interface the physics side asks for.
    static constexpr IID ListenerInterfaceId = MakeGuid(0x71FB2DF2, 0xBD4A, 0x4A20, 0xB700, 0xB6FD814AC86Eull);

    WaterContactListener() = default;
    WaterContactListener(const WaterContactListener&) = delete;
    WaterContactListener& operator=(const WaterContactListener&) = delete;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(m_references.fetch_add(1) + 1); }
    std::uint32_t Release() override
    {
        const int left = m_references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return static_cast<std::uint32_t>(left);
    }
    const GUID* GetClassID() override { return &ClassId; }
    // A 32-bit count, then each contact as two 32-bit words (low first); a count past the
    // bytes left fails the archive and keeps the list.
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }
    void OnContactAdded(WaterInstanceId contact);
    void OnContactRemoved(WaterInstanceId contact);
    const std::vector<WaterInstanceId>& Contacts() const { return m_contacts; }

private:
    ~WaterContactListener() override = default;
    std::vector<WaterInstanceId> m_contacts;
    std::atomic<int> m_references{1};
};

// Registers the listener's class factory with the service registry (once; false without a
// registry).
bool RegisterWaterContactListenerClass();

struct WaterDisturbance {
    Position position;
    float radius = 0.0f;
    float strength = 0.0f;
};

// The constant blocks the two compute shaders read.
struct WaterSplatConstants {
    float centreX, centreY, inverseRadius, strength;
    std::int32_t startX, startY;
};
static_assert(sizeof(WaterSplatConstants) == 24);
struct WaterStepConstants {
    std::int32_t shiftX, shiftY;
    float spring, one, keep, levelForce, normalStrength;
};
static_assert(sizeof(WaterStepConstants) == 28);

using WaterResource = std::uintptr_t;
inline constexpr std::uint32_t kWaterNormalFormat = 32;  // "A8G8B8R8"
inline constexpr std::uint32_t kWaterStateFormat = 1013; // "R32 uint"

// The render device as the simulation uses it.
class WaterDevicePort {
public:
    virtual ~WaterDevicePort() = default;
    virtual bool HasCompute() = 0;
    // Mapped database objects: the compute shaders (453 splat, 452 simulation) and the flat
    // normal texture (454); 0 when missing.
    virtual WaterResource GetShader(std::uint32_t mappedId) = 0;
    virtual WaterResource GetFlatTexture() = 0;
    // A square one-level texture with its extra sampling settings off; 0 on failure.
    virtual WaterResource CreateTexture(std::uint32_t side, std::uint32_t format) = 0;
    virtual void ReleaseResource(WaterResource resource) = 0;
    // "c_InteractiveWaterExtent" and "c_InteractiveWaterStart".
    virtual void SetWaterExtent(float side) = 0;
    virtual void SetWaterStart(float x, float y) = 0;
    virtual void Splat(WaterResource shader, WaterResource target, const WaterSplatConstants& constants,
                       std::uint32_t groups) = 0;
    virtual void Step(WaterResource shader, WaterResource from, WaterResource to, WaterResource normals,
                      const WaterStepConstants& constants, std::uint32_t groupsX, std::uint32_t groupsY) = 0;
};

// What the simulation reads of an entity in the water.
struct WaterEntityState {
    Position position;
    bool inWater = false;      // bool property 143
    bool alwaysSplash = false; // bool property 175
    Vec3 velocity;
    Vec3 halfExtent;
};

// The physics phantom service and the entity lookup.
class WaterWorldPort {
public:
    virtual ~WaterWorldPort() = default;
    // The listener of the player's water phantom (key 0x0BE56752) with its box resized to
    // half-size halfSize, or a new phantom with a new listener; the port keeps its own
    // reference, the caller gets one. Null when the player has no physics.
    virtual WaterContactListener* AttachPhantom(float halfSize) = 0;
    virtual bool FindEntity(WaterInstanceId id, WaterEntityState& out) = 0;
};

class WaterInteraction {
public:
    static constexpr float kTexelSize = 0.0390625f;
    static constexpr std::uint32_t kPhantomKey = 0x0BE56752;

    WaterInteraction(WaterDevicePort* device, WaterWorldPort* world) : m_device(device), m_world(world)
    {
        disturbances.reserve(20);
    }
    ~WaterInteraction();
    WaterInteraction(const WaterInteraction&) = delete;
    WaterInteraction& operator=(const WaterInteraction&) = delete;

    bool Initialize(std::uint32_t interactiveWater);
    bool SetQuality(std::uint32_t quality);
    void OnOptionChanged(const char* name, std::uint32_t interactiveWater, bool dialBack, bool hasPlayer);
    void Reset();
    // camera: the world renderer's camera; player: the local player's position, null without one.
    void Update(double now, const Position& camera, const Position* player);
    void CollectDisturbances();
    void SplatDisturbances();
    static std::uint32_t QualityFactor(std::uint32_t quality) { return quality == 2 ? 2 : quality == 3 ? 4 : 1; }

    bool initialised = false;
    bool enabled = false;
    std::uint32_t quality = 0;
    Position gridCentre;
    double lastStepTime = 0.0;
    float stepAccumulator = 0.0f;
    float areaSide = 20.0f;
    std::uint32_t textureSide = 0;
    WaterResource normalMap = 0, flatTexture = 0, displayed = 0;
    WaterResource splatShader = 0, simulationShader = 0;
    WaterResource stateA = 0, stateB = 0;
    std::vector<WaterDisturbance> disturbances;
    // Steps run by the last update.
    std::uint32_t lastSteps = 0;

    // Console options (process-wide in the client).
    float springConstant = 1.75f;
    float timestep = 1.0f / 60.0f;
    float damping = 0.02f;
    float levelForce = 0.02f;
    float normalStrength = 5.0f;

private:
    void AttachPhantom(std::uint32_t withQuality);
    void ReleaseTextures();
    void DropListener();
    WaterDevicePort* m_device;
    WaterWorldPort* m_world;
    WaterContactListener* m_listener = nullptr;
};
