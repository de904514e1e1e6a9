// PrecipitationField: one camera-centred field of rain streaks or snow flakes. A fixed pool
// of records around a moving centre; each record falls along the field's fall direction onto
// the first surface a probe finds below it, and is written each frame as one (rain) or five
// (snow) textured quads into the field's dynamic vertex buffer; impact effects fire where
// drops land. PrecipitationSet holds the process's rain and snow fields.
//
// Guarantees: all memory and both buffers are made at Init; a frame locks and writes only the
// first 4 x active count vertices, and an intensity that gives no record locks nothing;
// record count x flakes x 4 stays below 65,536 (16-bit indices; Init refuses more). Main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/shared/position/Position.h"

class VertexBuffer;
class IndexBuffer;

struct PrecipitationParams {
    float fallSpeed;
    float fallHeight;
    float probeLength;
    std::uint32_t recordCount;
    float quadWidth;
    float slantJitter;
    float spread; // rain: impact jitter; snow: flake spacing
    float contactHeight;
    EnvColour tint;
    float spawnRadius;
    float respawnDistanceSquared;
    float minLife;
    float maxLife;
    float recentreDistance;
    float recentreDistanceSquared;

    static PrecipitationParams Rain();
    static PrecipitationParams Snow();
};

// Position, packed ARGB colour and texture coordinates: the fixed-function format 0x142.
struct PrecipitationVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(PrecipitationVertex) == 24);
inline constexpr std::uint32_t kPrecipitationVertexFormat = 0x142;

struct PrecipitationParticle {
    float spawnX = 0.0f, spawnY = 0.0f;
    Vec3 impact;
    bool onWater = false;
    bool respawn = true;
    Vec3 base;
    Vec3 direction{0.0f, 0.0f, -1.0f};
    std::array<float, 5> phase{};
    double expiry = 0.0;
};

// Where a field fires its impact effects (splash, ground, ripple emitters).
class PrecipitationEmitter {
public:
    virtual ~PrecipitationEmitter() = default;
    virtual void Emit(const Position& at) = 0;
};

// What the fields reach of the world: the segment probe, the water query, the world wind, the
// frame clock, the colour packer and the buffers of the render device.
class PrecipitationWorld {
public:
    virtual ~PrecipitationWorld() = default;
    // One segment query from start with displacement -direction x length, through the
    // precipitation probe filter. False when the query cannot run; otherwise hit tells whether
    // anything was hit and point is the hit (start when nothing is).
    virtual bool Probe(const Position& start, const Vec3& direction, float length, bool& hit, Position& point) = 0;
    // The water surface height at a position; false when there is none.
    virtual bool FindWater(const Position& at, float& height) = 0;
    virtual Vec3 GetWind(double now) = 0;
    virtual double GetFrameTime() = 0;
    virtual std::uint32_t PackColour(const EnvColour& colour);
    // Whether the field's texture (a key of DID map 15, data type 54) loads.
    virtual bool LoadTexture(std::uint32_t key) = 0;
    // "Render.AtmosphericsDetail".
    virtual std::uint32_t GetAtmosphericsDetail();
    // New device buffers (plain CPU buffers without a device); the caller owns them.
    virtual VertexBuffer* CreateVertexBuffer();
    virtual IndexBuffer* CreateIndexBuffer();
};

class PrecipitationField {
public:
    static constexpr std::uint32_t kRainTexture = 43;
    static constexpr std::uint32_t kSnowTexture = 59;

    PrecipitationField(PrecipitationWorld& world, std::uint32_t flakesPerRecord);
    ~PrecipitationField();
    PrecipitationField(const PrecipitationField&) = delete;
    PrecipitationField& operator=(const PrecipitationField&) = delete;

    // Copies the parameters and makes the pool and the buffers; false when a buffer cannot be
    // made or the record count would overflow 16-bit indices.
    bool Init(std::uint32_t textureKey, const PrecipitationParams& params);
    // One frame; false when nothing was filled. Right and up are the camera's axes.
    bool Update(const Position& observer, const Position& second, const Position& reference, float intensity,
                const EnvColour& tint, const Vec3& cameraRight, const Vec3& cameraUp, PrecipitationEmitter* a,
                PrecipitationEmitter* b, PrecipitationEmitter* c, bool& observerInOpen, bool& secondInOpen);

    std::uint32_t GetActiveCount() const { return m_active; }
    std::uint32_t GetFlakesPerRecord() const { return m_flakes; }
    const Position& GetCentre() const { return m_centre; }
    const Vec3& GetFallDirection() const { return m_fallDirection; }
    const std::vector<PrecipitationParticle>& Particles() const { return m_particles; }
    VertexBuffer* GetVertexBuffer() const { return m_vertices.get(); }
    IndexBuffer* GetIndexBuffer() const { return m_indices.get(); }
    std::uint32_t GetVertexCapacity() const { return m_params.recordCount * m_flakes * 4; }
    const PrecipitationParams& Params() const { return m_params; }

    // The snow sway table (128 values between -1.4905 and 1.7391).
    static const std::array<float, 128>& SwayTable();

private:
    void Fill(PrecipitationVertex* out, bool hasWater, float waterHeight, const Position& observer,
              const Position& second, const Position& reference, const Vec3& right, const Vec3& up,
              PrecipitationEmitter* a, PrecipitationEmitter* b, PrecipitationEmitter* c, bool& observerInOpen,
              bool& secondInOpen);
    void Respawn(PrecipitationParticle& p, const Position& observer, bool hasWater, float waterHeight, double now);
    void Recentre(const Position& observer);
    Position At(const Vec3& local) const;

    PrecipitationWorld& m_world;
    std::uint32_t m_flakes;
    PrecipitationParams m_params{};
    std::unique_ptr<VertexBuffer> m_vertices;
    std::unique_ptr<IndexBuffer> m_indices;
    std::vector<PrecipitationParticle> m_particles;
    std::uint32_t m_active = 0;
    Position m_centre;
    Vec3 m_fallDirection{0.0f, 0.0f, -1.0f};
    double m_lastFill = -1.0;
    bool m_observerInOpen = false;
    bool m_secondInOpen = false;
    double m_lastShelterProbe = -1000.0;
    std::uint32_t m_upperColour = 0, m_lowerColour = 0;
    EnvColour m_upperFactor{}, m_lowerFactor{};
    float m_groundRatio = -1.0f; // snow: the active share of the first fill
};

// The process's rain and snow fields.
struct PrecipitationSet {
    explicit PrecipitationSet(PrecipitationWorld& world) : rain(world, 1), snow(world, 5) {}
    PrecipitationField rain;
    PrecipitationField snow;
};
