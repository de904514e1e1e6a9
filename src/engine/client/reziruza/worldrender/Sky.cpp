/*
 * Keeps the sky of a place current and cross-fades it when the place's area key changes.
 * Sky::Update turns the sky set and area key into a descriptor, evaluates it at the time of day
 * and stores base values, curves and shading, which FillSkyInput later hands out. SkySlot owns one
 * Sky, or two during a fade; BeginFrame updates the skies first and their terrain states second,
 * because the states mix what the skies have just set. Data and clock arrive through two
 * interfaces, whose database-backed versions stand at the end.
 */
#include "engine/client/reziruza/worldrender/Sky.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/sky/SkyDescription.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/environment/EnvironmentTable.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/region/BlockAttributeTable.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/SkyDesc.h"

namespace {

// A transition duration at or below this counts as unset: a descriptor giving 0.0001 s gets the
// fallback fade length, not an instant switch.
constexpr float kSkyEqual = 0.0002f;

EnvColour FromColor(const Color& c)
{
    return {c.r, c.g, c.b, c.a};
}

} // namespace

Sky::Sky(SkyDataSource* source, SkyTerrainSource* terrain, CelestialBodyWorld* bodies)
    : m_source(source), m_bodies(bodies), m_state(terrain)
{
    Defaults();
    if (WorldPropertySource* world = GetWorldPropertySource()) {
        PropertyValue value;
        // Picks up a sky set the world already holds, so a sky built in mid-session starts with
        // it; the listener covers later changes.
        if (world->Inq(kSkySetProperty, value)) OnSkySetProperty(value);
        world->AddListener(kSkySetProperty, this);
        world->Release();
    }
}

Sky::~Sky()
{
    // Each sky registers itself, so each must unregister before it dies, or the world would keep a
    // pointer to a destroyed listener. A fade that ends destroys a sky this way during normal
    // play.
    if (WorldPropertySource* world = GetWorldPropertySource()) {
        world->RemoveAllListeners(this);
        world->Release();
    }
}

void Sky::OnSkySetProperty(const PropertyValue& value)
{
    OnSkySetProperty(static_cast<std::uint32_t>(value.GetType()), static_cast<std::uint32_t>(value.GetPayloadWord()));
}

void Sky::OnPropertyAdded(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() != kSkySetProperty) return;
    Reset();
    OnSkySetProperty(value);
}

void Sky::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() != kSkySetProperty) return;
    OnSkySetProperty(newValue);
    // Forced, because key and region are the ones already stored: without it Update would keep the
    // old descriptor and never ask for the new set. While the region is still 0 the call returns
    // without a lookup.
    Update(m_areaKey, m_region, true, nullptr);
}

void Sky::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (value.GetPropertyID() == kSkySetProperty) Reset();
}

// Puts back the outputs only; timers, keys, sky set and descriptor stay. Update calls this before
// it looks anything up, so an early return leaves these plain values and not those of the last
// place.
void Sky::Defaults()
{
    for (Waveform& curve : m_curves)
        curve = Waveform::WaveformConstant(0.0f);
    m_precipitationColour = kEnvWhite;
    m_shading = kDefaultShading;
    m_state.SetBase(SkyBaseBlock(), SkyFogBlock(), {0.0f, 0.0f, -1.0f});
}

void Sky::OnSkySetProperty(std::uint32_t valueType, std::uint32_t value)
{
    // A value of another type is ignored and the set held before stays in force.
    if (valueType == 8 || valueType == 10) m_skySet = value;
}

void Sky::Reset()
{
    // With both times at zero the next Update passes its time check at once and does not wait out
    // the running interval.
    m_nextUpdate = m_nextLighting = 0.0;
    m_bodies.Clear();
    Defaults();
    m_shading[6] = 0.0f;
}

// Decides whether an update is due, settles the descriptor, then evaluates it at the time of day.
// lightingChanged may be null; otherwise it is cleared first, so every early return reports no
// change.
void Sky::Update(std::uint32_t areaKey, std::uint32_t region, bool force, bool* lightingChanged)
{
    if (lightingChanged != nullptr) *lightingChanged = false;
    const bool regionChanged = region != m_region;
    if (regionChanged) {
        m_region = region;
        double update = 0.0, lighting = 0.0;
        // A region without a sky table keeps the intervals held so far, which start at 5 s and 30
        // s.
        if (m_source != nullptr && m_source->GetIntervals(region, update, lighting)) {
            m_updateInterval = update;
            m_lightingInterval = lighting;
        }
    }
    double now = 0.0, secondsLeft = 0.0;
    float timeOfDay = 0.0f;
    if (m_source == nullptr || region == 0 || !m_source->GetClock(now, timeOfDay, secondsLeft)) return;
    // Most frames end here with the stored values untouched. A due timer, a new region, a new key
    // or force gets past.
    if (now < m_nextUpdate && !regionChanged && areaKey == m_areaKey && !force) return;
    // The result can be dropped: when the player has no time of their own, timeOfDay still holds
    // the clock's.
    m_source->GetPlayerTimeOfDay(timeOfDay);
    const double rate = m_source->GetClockRate();
    // Intervals are divided by the clock rate: at rate 2 an interval of 5 s becomes 2.5 s. A zero,
    // negative or non-finite rate counts as 1, which keeps the next times finite and ahead of now.
    const double perRate = rate > 0.0 && std::isfinite(rate) ? 1.0 / rate : 1.0;
    Defaults();
    // Holds for the paths that return early below: a place without sky data is not looked up again
    // before the day ends, unless key, region or force asks for it. A completed update replaces it
    // with the normal interval.
    m_nextUpdate = now + secondsLeft;
    DID descriptor = m_descriptor;
    // A frozen sky draws forcedDescriptor wherever it is; sky set and area key are not consulted.
    if (frozen) {
        descriptor = forcedDescriptor;
    } else if (areaKey != m_areaKey || regionChanged || force) {
        m_areaKey = areaKey;
        // Nothing can be looked up without both a set and a key, so this ends on the defaults
        // without the log line below. Clearing the descriptor makes the next valid one count as a
        // change.
        if (m_skySet == 0 || areaKey == 0) {
            m_descriptor = InvalidDID;
            return;
        }
        descriptor = m_source->ResolveDescriptor(m_skySet, areaKey);
    }
    // Must be compared before m_descriptor is overwritten; the result decides the log line and an
    // immediate relight.
    const bool changed = descriptor != m_descriptor;
    m_descriptor = descriptor;
    SkyDescription* sky = descriptor != InvalidDID ? m_source->LoadDescriptor(descriptor) : nullptr;
    if (sky == nullptr) {
        LogPrintfChannel(kLogLevelRuntime, kLogChannelDefault, "No sky data exists for this location\n");
        return;
    }
    // The descriptor's own cross-fade length; 0 lets the slot fall back to its default.
    m_transitionDuration = std::isfinite(sky->scale) ? sky->scale : 0.0f;
    if (changed)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Sky: area %u of region %u draws the sky description 0x%08X (%u sky objects) from time of "
                         "day %.3f; a change to it fades over %.1f s\n",
                         static_cast<unsigned>(areaKey), static_cast<unsigned>(region), static_cast<unsigned>(descriptor),
                         static_cast<unsigned>(sky->skyObjects.size()), static_cast<double>(timeOfDay),
                         static_cast<double>(m_transitionDuration > kSkyEqual ? m_transitionDuration : 8.0f));
    m_bodies.SetupFromDescriptor(*sky, timeOfDay);
    SkyLightState light;
    SkyDistanceState distances;
    SkyLayerState layers;
    // When no light can be evaluated, base, fog and direction all stay at their defaults, since
    // the distances are read only inside this branch.
    if (sky->EvaluateLight(timeOfDay, light)) {
        SkyBaseBlock base;
        base.ambientScale = light.l1;
        base.upperAmbient = FromColor(light.l2);
        base.lowerAmbient = FromColor(light.l3);
        base.lightIntensity = light.l4;
        base.lightColour = FromColor(light.l5);
        base.secondaryLightColour = FromColor(light.l6);
        base.skyTint = FromColor(light.l7);
        base.lightObject = light.id;
        base.lightObjectWord = light.word;
        SkyFogBlock fog;
        // Keyframes give the distances but no mode word: the snapshot's own (distance fog) holds.
        distances.mode = fog.fogMode;
        if (sky->EvaluateDistances(timeOfDay, distances)) {
            fog.fogNear = distances.d1;
            fog.fogFar = distances.d2;
            fog.skyFogAmount = distances.d3;
            fog.fogColour = FromColor(distances.d0);
            fog.fogMode = distances.mode;
        }
        // Also marks the terrain state as dirty, so its next Update recomputes even if the viewer
        // has not moved.
        m_state.SetBase(base, fog, light.direction);
    }
    sky->EvaluateLayers(timeOfDay, layers);
    m_curves = layers.waves;
    m_precipitationColour = FromColor(layers.colour);
    for (std::size_t i = 0; i < 6; ++i)
        m_shading[i] = layers.m[i];
    // The last value alone is limited to 0..1; the six before it pass through as evaluated.
    m_shading[6] = std::clamp(layers.m[6], 0.0f, 1.0f);
    // Gives back the reference from LoadDescriptor. Everything needed has been evaluated into
    // local or member values by now, so sky must not be used past this line.
    sky->Release();
    // Relighting has its own timer but is tested only when an update gets this far. With updates
    // every 5 s and lighting every 30 s, it happens at the first update at or after the 30 s mark.
    if (now >= m_nextLighting || force || changed || m_source->ClockJumped()) {
        if (lightingChanged != nullptr) *lightingChanged = true;
        m_source->ClearClockJump();
        m_nextLighting = now + m_lightingInterval * perRate;
    }
    m_nextUpdate = now + m_updateInterval * perRate;
}

void Sky::FillSkyInput(SkyEnvironmentInput& out, double now)
{
    m_state.FillSkyInput(out);
    out.shading = m_shading;
    out.precipitationColour = m_precipitationColour;
    // Curves are sampled at the caller's now on each call, so rain and snow move smoothly between
    // two updates. Rain is held to 0..1 and snow to 0..2, while wind stays unclamped and may be
    // negative.
    out.rain = std::clamp(m_curves[0].ValueAt(now), 0.0f, 1.0f);
    out.snow = std::clamp(m_curves[1].ValueAt(now), 0.0f, 2.0f);
    out.windX = m_curves[2].ValueAt(now);
    out.windY = m_curves[3].ValueAt(now);
}

// ---------------------------------------------------------------- slots

SkySlot::SkySlot(SkyDataSource* source, SkyTerrainSource* terrain, std::uint32_t initialKey, CelestialBodyWorld* bodies)
    : requestedKey(initialKey), currentKey(initialKey), previousKey(initialKey), m_source(source), m_terrain(terrain),
      m_bodyWorld(bodies), m_current(std::make_unique<Sky>(source, terrain, bodies))
{
}

// Half a sine wave, slow at both ends. Over 8 s the weight is 0 at the start, about 0.15 after 2
// s, 0.5 after 4 s and 1 from 8 s on. A duration of zero or less gives 1 at once.
float SkySlot::FadeWeight(double elapsed, double duration)
{
    const double x = std::clamp(duration > 0.0 ? elapsed / duration : 1.0, 0.0, 1.0);
    return static_cast<float>(std::sin((x - 0.5) * 3.14159265358979) * 0.5 + 0.5);
}

// Settles which skies exist this frame, then updates them. Update in the header relies on it:
// m_previous is set whenever m_fading is true.
bool SkySlot::BeginFrame(const Position& view, bool immediate, double now)
{
    lightingChanged = false;
    if (m_current == nullptr) return false;
    // Comes before the key check, so that a view jump in mid-fade can also take a waiting key in
    // the same frame.
    if (immediate && m_fading) {
        m_fading = false;
        m_previous.reset();
        m_current->Bodies().SetFade(1.0f, 1.0f);
    }
    if (requestedKey != currentKey) {
        if (immediate) {
            // The current sky is kept and simply handed the new key; its Update sees the
            // difference and looks the descriptor up.
            currentKey = requestedKey;
            m_current->Bodies().SetFade(1.0f, 1.0f);
        } else if (!m_fading) {
            // While a fade runs neither branch is taken and requestedKey stays different from
            // currentKey, so the request is picked up in the first frame after the fade.
            auto next = std::make_unique<Sky>(m_source, m_terrain, m_bodyWorld);
            // The set and the frozen state live in the sky object, not in the slot, so the new sky
            // has to inherit them or it would drop out of a forced descriptor.
            next->SetSkySet(m_current->GetSkySet());
            if (m_current->frozen) {
                next->frozen = true;
                next->forcedDescriptor = m_current->forcedDescriptor;
            }
            m_previous = std::move(m_current);
            m_current = std::move(next);
            previousKey = currentKey;
            currentKey = requestedKey;
            m_fading = true;
            m_fadeStart = now;
        }
    }
    // An invalid location becomes region 0, for which Sky::Update returns before any lookup.
    const std::uint32_t region = view.IsLocationValid() ? static_cast<std::uint32_t>(view.region) : 0;
    // A jumped clock looks both skies up again at once (the first update clears the flag).
    const bool jumped = m_source != nullptr && m_source->ClockJumped();
    bool currentChanged = false, previousChanged = false;
    m_current->Update(currentKey, region, jumped, &currentChanged);
    // Chosen after the current sky's update, which may just have loaded the descriptor that
    // carries the length. The incoming sky's value comes first, then the outgoing one's, then 8 s.
    if (m_current->GetTransitionDuration() > kSkyEqual)
        m_fadeDuration = m_current->GetTransitionDuration();
    else if (m_previous != nullptr && m_previous->GetTransitionDuration() > kSkyEqual)
        m_fadeDuration = m_previous->GetTransitionDuration();
    else
        m_fadeDuration = kDefaultFade;
    // The outgoing sky goes on updating under its old key, so time of day and weather do not stand
    // still during the fade.
    if (m_previous != nullptr) m_previous->Update(previousKey, region, jumped, &previousChanged);
    // A sky without data for the place never reaches its relight, which would otherwise leave
    // the flag up and look the sky up again every frame.
    if (jumped) m_source->ClearClockJump();
    lightingChanged = currentChanged || previousChanged;
    // Has to follow the sky updates: they set new base values, and the terrain state mixes those
    // with the landblock's modifiers here.
    m_current->State().Update(view);
    if (m_previous != nullptr) m_previous->State().Update(view);
    return true;
}

// Ends a running fade in favour of the current sky, which returns to full weight because the fade
// may have left its bodies partly faded. The keys are not touched.
void SkySlot::Reset()
{
    if (m_current != nullptr) {
        m_current->Reset();
        m_current->Bodies().SetFade(1.0f, 1.0f);
    }
    m_previous.reset();
    m_fading = false;
}

// ---------------------------------------------------------------- the database's sky data

namespace {

// Region 1's sky table names every sky, whatever the region in view.
class DatabaseSkyData final : public SkyDataSource {
public:
    bool GetClock(double& now, float& timeOfDay, double& secondsLeftInDay) override
    {
        if (GameTime::Get() == nullptr) return false;
        now = FrameTimeSeconds.load(std::memory_order_relaxed);
        timeOfDay = GameTime::GetTimeOfDay();
        secondsLeftInDay = GameTime::GetSecondsLeftInDay();
        return true;
    }
    DID ResolveDescriptor(std::uint32_t skySet, std::uint32_t areaKey) override
    {
        SkyDesc* table = Table(1);
        if (table == nullptr) return InvalidDID;
        const DID found = table->ResolveSky(skySet, areaKey);
        // Table hands over a reference, so each user in this class releases it once the values
        // have been copied out.
        table->Release();
        return found;
    }
    SkyDescription* LoadDescriptor(DID descriptor) override { return GetDBObjectAs<SkyDescription>(descriptor); }
    bool GetPlayerTimeOfDay(float& timeOfDay) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        PropertyValue value(GameTime::kPropertyTimeOfDay);
        float own = 0.0f;
        // The value goes through a local, and the caller's time is written only after all checks,
        // so any failure leaves the clock's time in place.
        if (player == nullptr || !EntityProperties::Inq(player, GameTime::kPropertyTimeOfDay, value) ||
            !value.GetFloat(own) || !std::isfinite(own))
            return false;
        timeOfDay = own;
        return true;
    }
    bool ClockJumped() override { return GameTime::HasDilationChanged(); }
    void ClearClockJump() override { GameTime::ClearDilationChanged(); }
    double GetClockRate() override { return GameTime::GetTemporalDilation(); }
    bool GetIntervals(std::uint32_t region, double& update, double& lighting) override
    {
        SkyDesc* table = Table(region);
        if (table == nullptr) return false;
        // The middle of the table's range: 4 and 6 give an update every 5 s.
        update = (table->firstRangeAt0 + table->firstRangeAt1) / 2.0;
        lighting = (table->secondRangeAt0 + table->secondRangeAt1) / 2.0;
        table->Release();
        return true;
    }

private:
    static SkyDesc* Table(std::uint32_t region)
    {
        DID id = InvalidDID;
        if (!GetRegionSkyDescID(region, id) || id == InvalidDID) return nullptr;
        return GetDBObjectAs<SkyDesc>(id);
    }
};

// An environment record's body as the terrain sky state blends it: the seven layers are its
// blend operations, the range block its fog, the light block its base values, the flag and the
// trailing word its weather.
SkyModifier ModifierOfBody(const EnvironmentBody& body)
{
    SkyModifier out;
    // Layers are copied by position, so their order must match the operation indices that
    // TerrainSkyState::Combine uses.
    for (std::size_t i = 0; i < out.ops.size(); ++i)
        out.ops[i] = SkyBlendOp{body.layers[i].mode, body.layers[i].value1, body.layers[i].value2};
    out.fog.fogNear = body.range.value1;
    out.fog.fogFar = body.range.value2;
    out.fog.skyFogAmount = body.range.value3;
    out.fog.unused = body.range.value4;
    out.fog.fogMode = body.range.enabled;
    out.fog.fogColour = FromColor(body.range.color);
    out.base.ambientScale = body.light.intensity1;
    out.base.upperAmbient = FromColor(body.light.color1);
    out.base.lowerAmbient = FromColor(body.light.color2);
    out.base.lightIntensity = body.light.intensity2;
    out.base.lightColour = FromColor(body.light.color3);
    out.base.secondaryLightColour = FromColor(body.light.color4);
    out.base.unused = body.light.switchOn ? 1.0f : 0.0f;
    out.base.skyTint = FromColor(body.light.color5);
    out.base.lightObject = body.light.did;
    out.base.lightObjectWord = body.light.word;
    out.weatherOn = body.flag;
    out.weatherKind = body.trailing;
    return out;
}

class DatabaseSkyTerrain final : public SkyTerrainSource {
public:
    bool GetTerrainType(std::int32_t region, std::int32_t x, std::int32_t y, std::uint32_t& type) override
    {
        // Block coordinates are single bytes. A viewer in block 255 makes the corner lookup ask
        // for 256, which is refused here; without the check the cast below would wrap it to block
        // 0.
        if (x < 0 || y < 0 || x > 0xFF || y > 0xFF) return false;
        EnvironmentTable* table = Table(region);
        if (table == nullptr) return false;
        CellLocation block;
        block.region = region;
        block.blockX = static_cast<std::uint8_t>(x);
        block.blockY = static_cast<std::uint8_t>(y);
        block.cell = CellOutside;
        std::uint8_t code = 0;
        const bool found = ReadBlockAttribute(block, table->secondWord, code);
        // Logs a landblock once per source, as insert reports true only for a new key. Packing is
        // unique because y fits in 8 bits: x 0x12 and y 0x34 give 0x1234.
        if (found && m_reported.insert({region, (x << 8) | y}).second)
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "Sky: landblock %d,%d of region %d has sky and weather code %u (environment table "
                             "0x%08X, %s)\n",
                             x, y, region, static_cast<unsigned>(code), static_cast<unsigned>(table->GetDID()),
                             table->IsEnabled(code) ? "enabled" : "not enabled");
        // Released only here because the log line above still reads the table.
        table->Release();
        if (!found) return false;
        type = code;
        return true;
    }
    const SkyModifier* FindSkyModifier(std::int32_t region, std::uint32_t type) override
    {
        EnvironmentTable* table = Table(region);
        if (table == nullptr) return nullptr;
        const SkyModifier* answer = nullptr;
        EnvironmentBody body;
        if (table->IsEnabled(type) && table->CopyBody(body, type)) {
            // One entry per region and code, refilled on each call. A later call for the same pair
            // overwrites what an earlier pointer shows, so callers that need a lasting value must
            // copy it.
            SkyModifier& held = m_modifiers[{region, type}];
            held = ModifierOfBody(body);
            answer = &held;
        }
        table->Release();
        return answer;
    }

private:
    static EnvironmentTable* Table(std::int32_t region)
    {
        DID id = InvalidDID;
        // The sign is tested before the cast, which would turn a negative region into a huge
        // positive one.
        if (region <= 0 || !GetRegionEnvironmentID(static_cast<std::uint32_t>(region), id) || id == InvalidDID)
            return nullptr;
        return GetDBObjectAs<EnvironmentTable>(id);
    }

    // The answers handed out stay where they are while the source lives.
    std::map<std::pair<std::int32_t, std::uint32_t>, SkyModifier> m_modifiers;
    std::set<std::pair<std::int32_t, std::int32_t>> m_reported;
};

} // namespace

// Built on first use and kept until the program exits, so the raw pointers that skies and slots
// hold to it stay valid.
SkyDataSource& GetDatabaseSkyData()
{
    static DatabaseSkyData data;
    return data;
}

SkyTerrainSource& GetDatabaseSkyTerrain()
{
    static DatabaseSkyTerrain terrain;
    return terrain;
}
