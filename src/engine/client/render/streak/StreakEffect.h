// StreakEffect: a ribbon trailing behind a moving attachment point (the edge of a swung
// weapon, say). Each sample holds the two ends of a short segment fixed to the host, offset
// from the origin fixed at the first placement; successive samples form a triangle strip whose
// old samples fade out and are dropped. StreakEffectManager owns every ribbon of the client,
// updates them once per frame and builds their strips for the scene pass. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/render/core/vertex/NormalColourVertex.h"
#include "engine/shared/position/Position.h"

// The values of a streak description.
struct StreakParams {
    Vec3 startPoint{0.0f, 0.0f, 0.0f};
    Vec3 endPoint{0.0f, 0.0f, 1.0f};
    float lifespan = 0.0f;
    float trailDuration = 0.5f;
    float fadeOutStart = 0.25f;
    float minSegmentTime = 0.0025f;
    float minSegmentDistance = 0.01f;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::uint32_t texture = 0;
    float textureScale = 1.0f;
    bool useSplines = false;
    std::int32_t splineTessellation = 10;
    float splinePointMinTime = 0.0f;
    float splinePointMinDistance = 0.0f;
};

struct StreakSample {
    double time = 0.0;
    Vec3 start;
    Vec3 end;
    float alpha = 1.0f;
    float distance = 0.0f;
};

using StreakVertex = NormalColourVertex;

class DBObject;
class StreakEffect;

// Where streaks get their textures: an asynchronous request per streak, answered through the
// streak's OnTextureLoaded, and the manager's default texture. The default asks the database
// cache; tests install their own.
class StreakTextureLoader {
public:
    virtual ~StreakTextureLoader() = default;
    // Starts loading the texture of the data id for the streak; a ticket, 0 when refused.
    virtual std::uintptr_t Request(std::uint32_t did, StreakEffect& streak) = 0;
    // Hands a ticket back (a pending request is dropped unanswered).
    virtual void Cancel(std::uintptr_t ticket) = 0;
    // The loaded texture of the data id with one reference for the caller, or null.
    virtual DBObject* Find(std::uint32_t did) = 0;
    // The default texture with one reference for the caller, or null.
    virtual DBObject* LoadDefault() = 0;
};
// The installed loader (never null: the database cache's by default); null restores it.
StreakTextureLoader& GetStreakTextureLoader();
void SetStreakTextureLoader(StreakTextureLoader* loader);
// The database cache's loader, the built-in one.
StreakTextureLoader& GetBuiltInStreakTextureLoader();

class StreakEffect {
public:
    // The clock the streak's times come from (the owner's frame clock).
    using Clock = double (*)();

    StreakEffect(Clock clock, const StreakParams& params);
    StreakEffect(const StreakEffect&) = delete;
    StreakEffect& operator=(const StreakEffect&) = delete;
    // Cancels a pending texture request and releases the textures.
    ~StreakEffect();

    // Asks for the texture of the data id (cancelling a pending request).
    void RequestTexture(std::uint32_t did);
    // RequestTexture, unless the id is 0.
    void SetTexture(std::uint32_t did);
    // The answer to a request: a found texture becomes the loaded one, and the active one
    // too while emitting without one. The ticket goes back to the loader.
    void OnTextureLoaded(std::uintptr_t ticket);
    // The texture the strip is drawn with (null: the manager's default).
    const DBObject* ActiveTexture() const { return m_active; }
    const DBObject* LoadedTexture() const { return m_loaded; }
    bool HasPendingTexture() const { return m_pending != 0; }

    bool Start(double time);
    bool Stop(double time);
    void SetHost(const Position& host, float scale, const std::array<float, 4>& tint);
    // A sub-step sample at time (seconds of the clock) without thresholds.
    void AddSample(double time, const Position& host);
    void AddSplineSample(const Position& host);
    void Update();
    // The strip's vertices (none below two points); colours packed as D3DCOLOR.
    void BuildVertices(std::vector<StreakVertex>& out) const;

    // Alpha of a sample at age a; negative once it has expired.
    static float SampleAlpha(double age, float trailDuration, float fadeOutStart);
    // The points a quadratic curve over a distance is cut into: distance × tessellation, in [2, 256].
    static std::uint32_t SubdivisionCount(float distance, std::int32_t tessellation);

    const StreakParams& Params() const { return m_params; }
    const std::vector<StreakSample>& Samples() const { return m_samples; }
    const std::vector<StreakSample>& StripPoints() const { return m_strip; }
    bool IsEmitting() const { return m_emitting; }
    // The time of the newest sample (the start time until one is taken).
    double LastSampleTime() const { return m_lastSample; }
    bool IsStopping() const { return m_stopping; }
    bool enabled = true;
    bool paused = false;

private:
    void Ends(const Position& host, Vec3& start, Vec3& end) const;
    void AppendCurve(const StreakSample& a, const StreakSample& b, const StreakSample& c, bool skipFirst, double t,
                     std::vector<StreakSample>& out) const;

    Clock m_clock;
    StreakParams m_params;
    bool m_stopping = false;
    bool m_emitting = false;
    bool m_placed = false;
    Position m_origin;
    Position m_host;
    float m_scale = 1.0f;
    std::array<float, 4> m_tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    double m_startTime = 0.0;
    double m_stopTime = 0.0;
    double m_lastSample = 0.0;
    std::vector<StreakSample> m_samples;
    std::vector<StreakSample> m_strip;
    DBObject* m_active = nullptr;
    DBObject* m_loaded = nullptr;
    std::uintptr_t m_pending = 0;
    std::uint32_t m_textureId = 0;
    // Set while a request is being made, so an answer given at once is not taken as pending.
    bool m_requesting = false;
    bool m_answeredAtOnce = false;
};

class StreakEffectManager {
public:
    // Loads the default texture through the installed loader (null when that fails).
    StreakEffectManager();
    StreakEffectManager(const StreakEffectManager&) = delete;
    StreakEffectManager& operator=(const StreakEffectManager&) = delete;
    ~StreakEffectManager() { Shutdown(); }
    // Destroys every streak and releases the default texture (before the database goes).
    void Shutdown();
    const DBObject* DefaultTexture() const { return m_defaultTexture; }

    StreakEffect* CreateStreak(StreakEffect::Clock clock, const StreakParams& params);
    bool DestroyStreak(StreakEffect* streak);
    bool Update();
    // One strip as the device takes it: vertexCount vertices of the format, stride bytes apart.
    struct Strip {
        const void* vertices = nullptr;
        std::uint32_t vertexCount = 0;
        std::uint32_t format = 0;
        std::uint32_t stride = 0;
    };
    // Draws one strip (a triangle strip of vertexCount - 2 triangles, identity world) with the
    // streak's active texture, or the default texture when it has none.
    using StripDraw = bool (*)(const Strip& strip, const DBObject* texture);
    // The graphics core that takes the 36-byte vertex; every other core takes the 60-byte one.
    static constexpr int kBuiltInCore = 1;
    // Every streak's strip, in list order, in the vertex form of the graphics core, each handed
    // to draw when given; answers the primitives built.
    std::uint32_t Render(std::vector<StreakVertex>& scratch, StripDraw draw = nullptr, int coreType = kBuiltInCore);
    std::uint64_t CountDrawnStrips() const { return m_drawn; }
    // The vertex format the last Render chose for its graphics core (0 before any).
    std::uint32_t StripFormat() const { return m_stripFormat; }
    std::size_t Count() const { return m_streaks.size(); }
    std::uint64_t CountUpdates() const { return m_updates; }

private:
    std::vector<std::unique_ptr<StreakEffect>> m_streaks;
    std::uint64_t m_updates = 0;
    std::uint64_t m_drawn = 0;
    DBObject* m_defaultTexture = nullptr;
    std::vector<NormalColourFrameVertex> m_frameScratch;
    std::uint32_t m_stripFormat = 0;
};

StreakEffectManager& GetStreakEffectManager();
