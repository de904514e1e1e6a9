// Sky: which sky descriptor applies for the place and the time of day, and what it gives the
// environment: the base values of its terrain sky state, the weather curves, a precipitation
// colour and seven sky shading values. SkySlot: the world renderer's two slots (outdoor and
// indoor), each a current sky and, while a change of key is cross-faded, the previous one.
//
// Guarantees: a missing descriptor keeps the defaults (and says so in the log once per
// lookup); a key change during a cross-fade waits for its end; an immediate (view-jumped)
// frame ends a fade at once; the bodies of a sky fade with its weight in a cross-fade.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/client/reziruza/worldrender/CelestialBodySet.h"
#include "engine/client/reziruza/worldrender/EnvironmentState.h"
#include "engine/client/reziruza/worldrender/TerrainSkyState.h"
#include "engine/shared/gametime/Waveform.h"
#include "engine/shared/property/PropertyValue.h"

class SkyDescription;

// The clock and the sky data as the sky reaches them.
class SkyDataSource {
public:
    virtual ~SkyDataSource() = default;
    // Whether a game clock runs; now is the synchronised clock time.
    virtual bool GetClock(double& now, float& timeOfDay, double& secondsLeftInDay) = 0;
    // The sky descriptor of (sky set, area key) in region 1's sky table; invalid when none.
    virtual DID ResolveDescriptor(std::uint32_t skySet, std::uint32_t areaKey) = 0;
    // The descriptor, with a reference for the caller; null when it cannot be loaded.
    virtual SkyDescription* LoadDescriptor(DID descriptor) = 0;
    // The mean update and lighting intervals of the region's sky table; false without one.
    virtual bool GetIntervals(std::uint32_t region, double& update, double& lighting) = 0;
    // The local player's own time of day, which outweighs the clock's; false when it has none.
    virtual bool GetPlayerTimeOfDay(float& timeOfDay)
    {
        (void)timeOfDay;
        return false;
    }
    // Whether the clock jumped (its time or rate was changed at once) since the sky last relit.
    virtual bool ClockJumped() { return false; }
    virtual void ClearClockJump() {}
    // Game seconds per real second: a faster clock looks the sky up and relights it more often.
    virtual double GetClockRate() { return 1.0; }
};

// The sky data of the database and the game clock.
SkyDataSource& GetDatabaseSkyData();
// The sky and weather codes of the database: a landblock's code is the byte its attribute table
// stores under the second word of its region's environment table, and the code's sky modifier
// is the body of the table's record for it while that record is enabled.
SkyTerrainSource& GetDatabaseSkyTerrain();

// A sky follows world property 565 (its sky set) for its whole life.
class Sky final : public PropertyObserver {
public:
    static constexpr PropertyID kSkySetProperty = 565;
    static constexpr std::array<float, 7> kDefaultShading{0.0f, 1.0f, 2.0f, 0.07f, 0.6f, 0.0f, 0.0f};

    explicit Sky(SkyDataSource* source, SkyTerrainSource* terrain = nullptr, CelestialBodyWorld* bodies = nullptr);
    ~Sky() override;
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    // Property 565 (the sky set): kept only when of an enumeration type (8 or 10).
    void OnSkySetProperty(std::uint32_t valueType, std::uint32_t value);
    void OnSkySetProperty(const PropertyValue& value);
    void Update(std::uint32_t areaKey, std::uint32_t region, bool force, bool* lightingChanged);
    void Reset();
    // The sky's own part of an environment (and its state's, through the terrain sky state).
    void FillSkyInput(SkyEnvironmentInput& out, double now);

    TerrainSkyState& State() { return m_state; }
    CelestialBodySet& Bodies() { return m_bodies; }
    std::uint32_t GetSkySet() const { return m_skySet; }
    void SetSkySet(std::uint32_t set) { m_skySet = set; }
    DID GetDescriptor() const { return m_descriptor; }
    float GetTransitionDuration() const { return m_transitionDuration; }
    void SetTransitionDuration(float seconds) { m_transitionDuration = seconds; }
    bool frozen = false;
    DID forcedDescriptor = InvalidDID;

private:
    void Defaults();

    SkyDataSource* m_source;
    CelestialBodySet m_bodies;
    TerrainSkyState m_state;
    std::array<Waveform, 4> m_curves; // rain, snow, wind x, wind y
    EnvColour m_precipitationColour = kEnvWhite;
    std::array<float, 7> m_shading = kDefaultShading;
    double m_nextUpdate = 0.0;
    double m_nextLighting = 0.0;
    double m_updateInterval = 5.0;
    double m_lightingInterval = 30.0;
    std::uint32_t m_areaKey = 0;
    DID m_descriptor = InvalidDID;
    std::uint32_t m_skySet = 0;
    std::uint32_t m_region = 0;
    float m_transitionDuration = 0.0f;
};

class SkySlot {
public:
    static constexpr double kDefaultFade = 8.0;

    SkySlot(SkyDataSource* source, SkyTerrainSource* terrain, std::uint32_t initialKey,
            CelestialBodyWorld* bodies = nullptr);

    // One frame: the key change and cross-fade, the sky updates, and the slot's environment.
    // build turns a sky's input into a state (the world renderer's FillEnvironmentState).
    template <class Build>
    void Update(const Position& view, bool immediate, double now, EnvironmentState& out, Build&& build);
    void Reset();

    std::uint32_t requestedKey;
    std::uint32_t currentKey;
    std::uint32_t previousKey;
    // Whether the bodies follow the cross-fade weight (the outdoor slot with the sky visible).
    bool fadeBodies = false;
    // Whether a sky of the slot reported a lighting change in the last frame.
    bool lightingChanged = false;
    Sky* GetCurrent() { return m_current.get(); }
    Sky* GetPrevious() { return m_previous.get(); }
    bool IsFading() const { return m_fading; }
    double GetFadeDuration() const { return m_fadeDuration; }
    // The cross-fade weight towards the current sky after elapsed of duration seconds.
    static float FadeWeight(double elapsed, double duration);

private:
    bool BeginFrame(const Position& view, bool immediate, double now);

    SkyDataSource* m_source;
    SkyTerrainSource* m_terrain;
    CelestialBodyWorld* m_bodyWorld;
    std::unique_ptr<Sky> m_current;
    std::unique_ptr<Sky> m_previous;
    bool m_fading = false;
    double m_fadeStart = 0.0;
    double m_fadeDuration = kDefaultFade;
};

template <class Build>
void SkySlot::Update(const Position& view, bool immediate, double now, EnvironmentState& out, Build&& build)
{
    if (!BeginFrame(view, immediate, now)) return;
    SkyEnvironmentInput input;
    m_current->FillSkyInput(input, now);
    const EnvironmentState current = build(input);
    if (!m_fading) {
        out = current;
        return;
    }
    const double elapsed = now - m_fadeStart;
    if (elapsed >= m_fadeDuration) {
        m_fading = false;
        m_previous.reset();
        m_current->Bodies().SetFade(1.0f, 1.0f);
        out = current;
        return;
    }
    SkyEnvironmentInput previousInput;
    m_previous->FillSkyInput(previousInput, now);
    const float w = FadeWeight(elapsed, m_fadeDuration);
    out.Blend(build(previousInput), current, w);
    if (fadeBodies) {
        m_current->Bodies().SetFade(w, w);
        m_previous->Bodies().SetFade(1.0f - w, 1.0f - w);
    }
}
