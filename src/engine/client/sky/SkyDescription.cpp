/*
 * Stores a sky and turns a time of day into light, distance, layer and sky object values. The
 * evaluators ask Bracket for two neighbouring keyframes and a fraction, then blend the pair with
 * the interpolation helpers below. UpdateSkyObjects fills a caller's vector that runs parallel to
 * skyObjects by index and carries values over between calls, so the same vector should come back
 * each time. The flare factory is a file-wide pointer read when a SkyObjectDesc is default
 * constructed; it has to be installed before a description is read, because objects built earlier
 * keep a null flare and fail to serialize.
 */
#include "engine/client/sky/SkyDescription.h"

#include <cmath>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "platform/base/NumberConversion.h"

namespace {

// How close to 1 a blend fraction must be for EvaluateLight to count it as having reached the
// later keyframe.
constexpr float kSkyTolerance = 0.0002f;
// Degrees to radians, kept in double so that the sines and cosines of the light direction are
// taken in double and narrowed only at the end.
constexpr double kSkyDegrees = 3.14159265358979323846 / 180.0;

SkyLensFlareFactory g_lensFlareFactory = nullptr;

// t is not clamped: a value outside 0 to 1 extrapolates. At t = 0 the result is exactly a.
float SkyLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Reinterprets the bits of a word as a float, with no numeric conversion: 0x3F800000 gives 1.0.
// Sky state entries hold their angle offsets this way. memcpy is used because reading through a
// cast pointer would break the aliasing rules.
float FloatOfWord(std::uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

} // namespace

void SetSkyLensFlareFactory(SkyLensFlareFactory factory)
{
    g_lensFlareFactory = factory;
}
bool HasSkyLensFlareFactory() noexcept { return g_lensFlareFactory != nullptr; }

// ---- interpolation --------------------------------------------------------------------------

float CycleFraction(float a, float b, float x)
{
    if (a == b) return 0.0f;
    if (a < b) return a <= x && x <= b ? (x - a) / (b - a) : 0.5f;
    const float span = b - a + 1.0f;
    // Reached when a is 1 and b is 0, which are the same point of the cycle; the division below
    // would be by zero.
    if (span == 0.0f) return 0.0f;
    float f = x - a;
    if (f < 0.0f) f += 1.0f;
    return f / span;
}

// Blends two angles over the shorter arc by moving b one period when the direct way is at least
// half a period. From 10 to 350 at t = 0.75, b becomes -10, the blend gives -5, and adding the
// period returns 355. Both angles are expected within one period, since the result is corrected by
// one period at most.
float LerpAngleShortest(float a, float b, float t, float period)
{
    if (b >= a && b - a >= a - b + period) {
        float r = SkyLerp(a, b - period, t);
        if (r < 0.0f) r += period;
        return r;
    }
    if (b < a && a - b >= b - a + period) {
        float r = SkyLerp(a, b + period, t);
        if (r >= period) r -= period;
        return r;
    }
    return SkyLerp(a, b, t);
}

// Blends in a fixed direction, however long that arc is. Rising from 350 to 10, a is first lowered
// to -10, so t = 0.25 gives -5 and then 355. Falling from 10 to 350, b is lowered to -10 instead.
// Only a negative result needs correcting, because the shift is downwards in both cases.
float LerpAngleDirected(float a, float b, float t, float period, bool decreasing)
{
    float r;
    if (decreasing)
        r = a >= b ? a + t * (b - a) : a + t * ((b - period) - a);
    else
        r = a <= b ? a + t * (b - a) : (a - period) + t * (b - (a - period));
    if (r < 0.0f) r += period;
    return r;
}

// Ignores both alphas and returns an opaque colour; LerpColour4 is the one that blends alpha.
Color LerpColour3(const Color& a, const Color& b, float t)
{
    return Color{SkyLerp(a.r, b.r, t), SkyLerp(a.g, b.g, t), SkyLerp(a.b, b.b, t), 1.0f};
}

Color LerpColour4(const Color& a, const Color& b, float t)
{
    return Color{SkyLerp(a.r, b.r, t), SkyLerp(a.g, b.g, t), SkyLerp(a.b, b.b, t), SkyLerp(a.a, b.a, t)};
}

Waveform LerpWaveform(const Waveform& w1, const Waveform& w2, float t)
{
    // The type cannot be blended, so it and whatever else is not overwritten below come whole from
    // one side: from w2 past the halfway point, or at once when w1 has type 1. The numeric fields
    // are blended from both sides in either case.
    Waveform out(w1.type == 1 || t > 0.5f ? w2 : w1);
    out.base = SkyLerp(w1.base, w2.base, t);
    out.baseVelocity = SkyLerp(w1.baseVelocity, w2.baseVelocity, t);
    out.amplitude = SkyLerp(w1.amplitude, w2.amplitude, t);
    out.amplitudeVelocity = SkyLerp(w1.amplitudeVelocity, w2.amplitudeVelocity, t);
    out.phase = SkyLerp(w1.phase, w2.phase, t);
    out.phaseVelocity = SkyLerp(w1.phaseVelocity, w2.phaseVelocity, t);
    out.frequency = SkyLerp(w1.frequency, w2.frequency, t);
    out.frequencyVelocity = SkyLerp(w1.frequencyVelocity, w2.frequencyVelocity, t);
    out.roughness = SkyLerp(w1.roughness, w2.roughness, t);
    out.roughnessVelocity = SkyLerp(w1.roughnessVelocity, w2.roughnessVelocity, t);
    out.duration = SkyLerp(w1.duration, w2.duration, t);
    return out;
}

// ---- SkyObjectDesc --------------------------------------------------------------------------

SkyObjectDesc::SkyObjectDesc()
{
    // Without a factory the flare stays null, which makes Serialize fail for this object.
    if (g_lensFlareFactory != nullptr) lensFlare = g_lensFlareFactory();
}

SkyObjectDesc::SkyObjectDesc(const SkyObjectDesc& other)
{
    *this = other;
}

// Deep copy: the flare is cloned, so each description owns its own. The self-assignment test
// avoids cloning a flare only to replace it with the copy. As the copy operations are declared by
// hand there is no implicit move, and a vector that grows clones flares as well.
SkyObjectDesc& SkyObjectDesc::operator=(const SkyObjectDesc& other)
{
    if (this == &other) return *this;
    key = other.key, object = other.object;
    windowStart = other.windowStart, windowEnd = other.windowEnd;
    angleBStart = other.angleBStart, angleBEnd = other.angleBEnd;
    angleAStart = other.angleAStart, angleAEnd = other.angleAEnd;
    size = other.size, decreasing = other.decreasing;
    flag1 = other.flag1, flag2 = other.flag2, flag3 = other.flag3, flag4 = other.flag4;
    integer1 = other.integer1, integer2 = other.integer2;
    lensFlare = other.lensFlare != nullptr ? other.lensFlare->Clone() : nullptr;
    return *this;
}

// Reads or writes the fields in stored order, which differs from the order of declaration, so the
// sequence here must not be rearranged. flag4 exists only from version 8 on; with older data it
// keeps the value it had, which is false for a fresh object.
void SkyObjectDesc::Serialize(Archive& archive)
{
    const std::uint32_t version = archive.QueryContext(kVersionTag);
    if (archive.SerializeUInt32(key) == nullptr || archive.SerializeUInt32(object) == nullptr) return;
    for (float* f : {&windowStart, &windowEnd, &angleBStart, &angleBEnd, &angleAStart, &angleAEnd, &size})
        if (!SerializeFloatField(archive, *f)) return;
    archive.SerializeBool(flag1);
    archive.SerializeBool(flag2);
    archive.SerializeBool(flag3);
    if (archive.IsInError() || !SerializeFloatField(archive, integer1) || !SerializeFloatField(archive, integer2))
        return;
    // The direction is stored as a byte; any non-zero value reads as true, and writing produces 0
    // or 1.
    std::uint8_t down = decreasing ? 1 : 0;
    if (!SerializeByteField(archive, down)) return;
    decreasing = down != 0;
    if (lensFlare == nullptr) {
        // Nothing here can read or write the flare's form.
        archive.SetError(E_FAIL);
        return;
    }
    lensFlare->Serialize(archive);
    if (!archive.IsInError() && version >= 8) archive.SerializeBool(flag4);
}

// ---- SkyDescription -------------------------------------------------------------------------

void SkyDescription::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(leadingWord) == nullptr) return;
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(keyframes.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        keyframes.clear();
        // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32
        // bits and pass. Checking before resize keeps a bad count from causing a huge allocation,
        // and the list stays empty on failure.
        if (std::uint64_t{count} * kMinKeyframeBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        keyframes.resize(count);
    }
    for (SkyKeyframe& keyframe : keyframes) {
        if (archive.IsInError()) return;
        keyframe.state.Serialize(archive);
    }
    if (archive.IsInError()) return;
    count = static_cast<std::uint32_t>(skyObjects.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        skyObjects.clear();
        if (std::uint64_t{count} * kMinSkyObjectBytes > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Default construction runs the flare factory once per object, so each has a flare to read
        // into. The clear above ensures that no old object lends its values to the new data.
        skyObjects.resize(count);
    }
    for (SkyObjectDesc& object : skyObjects) {
        if (archive.IsInError()) return;
        object.Serialize(archive);
    }
    if (archive.IsInError()) return;
    if (archive.IsReading()) rebuild = true;
    SerializeFloatField(archive, scale);
}

// Adds the ids this sky refers to. Those held by a keyframe's state are left to the state itself,
// and a flare adds its own.
void SkyDescription::CollectDependencies(DataIDSet& set)
{
    for (const SkyKeyframe& keyframe : keyframes)
        keyframe.state.CollectDependencies(set);
    for (const SkyObjectDesc& object : skyObjects) {
        if (object.object != InvalidDID) set.Add(object.object);
        if (object.lensFlare != nullptr) object.lensFlare->CollectDependencies(set);
    }
}

void SkyDescription::Reset()
{
    leadingWord = 0;
    keyframes.clear();
    skyObjects.clear();
    scale = 0.0f;
}

// Takes the first neighbouring pair that encloses x. A time before the first or after the last
// keyframe falls to the last index: with keyframes at 0.2 and 0.6, both 0.1 and 0.7 give index 1.
std::int32_t SkyDescription::FindKeyframeAtOrBefore(float x) const
{
    const std::size_t k = keyframes.size();
    if (k == 0) return -1;
    if (k == 1) return 0;
    for (std::size_t i = 0; i + 1 < k; ++i)
        if (keyframes[i].Time() <= x && x <= keyframes[i + 1].Time()) return static_cast<std::int32_t>(i);
    return static_cast<std::int32_t>(k - 1);
}

std::int32_t SkyDescription::FindKeyframeAfter(float x) const
{
    if (keyframes.empty()) return -1;
    for (std::size_t i = 0; i < keyframes.size(); ++i)
        if (x < keyframes[i].Time()) return static_cast<std::int32_t>(i);
    return 0;
}

bool SkyDescription::Bracket(float time, const SkyKeyframe*& p, const SkyKeyframe*& q, float& f) const
{
    // Both lookups return -1 for an empty list only, so otherwise the indices can be used without
    // a range check. A single keyframe comes back as both p and q, with fraction 0.
    const std::int32_t i = FindKeyframeAtOrBefore(time), j = FindKeyframeAfter(time);
    if (i < 0 || j < 0) return false;
    p = &keyframes[static_cast<std::size_t>(i)];
    q = &keyframes[static_cast<std::size_t>(j)];
    f = CycleFraction(p->Time(), q->Time(), time);
    return true;
}

bool SkyDescription::EvaluateLight(float time, SkyLightState& out) const
{
    const SkyKeyframe* p = nullptr;
    const SkyKeyframe* q = nullptr;
    float f = 0.0f;
    if (!Bracket(time, p, q, f)) {
        out = SkyLightState{};
        return true;
    }
    out.l1 = SkyLerp(p->L1(), q->L1(), f);
    out.l2 = LerpColour3(p->L2(), q->L2(), f);
    out.l3 = LerpColour3(p->L3(), q->L3(), f);
    out.l4 = SkyLerp(p->L4(), q->L4(), f);
    // Angles take the shorter arc, so a heading going from 350 to 10 passes through 0 instead of
    // sweeping back through 180.
    const double heading = LerpAngleShortest(p->Heading(), q->Heading(), f) * kSkyDegrees;
    const double elevation = LerpAngleShortest(p->Elevation(), q->Elevation(), f) * kSkyDegrees;
    // The negated unit vector of heading and elevation, with heading 0 along +y and 90 along +x.
    // An elevation of 90 gives about (0, 0, -1), which points straight down.
    out.direction = Vec3(-static_cast<float>(std::cos(elevation) * std::sin(heading)),
                         -static_cast<float>(std::cos(elevation) * std::cos(heading)),
                         -static_cast<float>(std::sin(elevation)));
    out.l5 = LerpColour3(p->L5(), q->L5(), f);
    out.l6 = LerpColour3(p->L6(), q->L6(), f);
    out.l7 = LerpColour3(p->L7(), q->L7(), f);
    // An id cannot be blended. The earlier keyframe's is used until the fraction reaches 1, unless
    // it has none; the word is taken from the same keyframe so that the two stay paired.
    const bool useP = std::fabs(f - 1.0f) > kSkyTolerance && p->LightId() != InvalidDID;
    out.id = useP ? p->LightId() : q->LightId();
    out.word = useP ? p->LightWord() : q->LightWord();
    return true;
}

bool SkyDescription::EvaluateDistances(float time, SkyDistanceState& out) const
{
    const SkyKeyframe* p = nullptr;
    const SkyKeyframe* q = nullptr;
    float f = 0.0f;
    if (!Bracket(time, p, q, f)) {
        out = SkyDistanceState{};
        // Set only here. With keyframes present, mode keeps whatever the caller passed in.
        out.mode = 1;
        return true;
    }
    out.d1 = SkyLerp(p->D1(), q->D1(), f);
    out.d2 = SkyLerp(p->D2(), q->D2(), f);
    out.d3 = SkyLerp(p->D3(), q->D3(), f);
    out.d0 = LerpColour3(p->D0(), q->D0(), f);
    return true;
}

void SkyDescription::EvaluateLayers(float time, SkyLayerState& out) const
{
    const SkyKeyframe* p = nullptr;
    const SkyKeyframe* q = nullptr;
    float f = 0.0f;
    if (!Bracket(time, p, q, f)) {
        out = SkyLayerState{};
        for (Waveform& wave : out.waves)
            wave = Waveform::WaveformConstant(0.0f);
        return;
    }
    for (std::size_t i = 0; i < 4; ++i)
        out.waves[i] = LerpWaveform(p->state.v[i], q->state.v[i], f);
    out.colour = LerpColour4(p->M0(), q->M0(), f);
    // M() builds a new array on each call, so both are fetched once before the loop.
    const std::array<float, 7> a = p->M(), b = q->M();
    for (std::size_t i = 0; i < 7; ++i)
        out.m[i] = SkyLerp(a[i], b[i], f);
}

bool SkyDescription::UpdateSkyObjects(float time, std::vector<SkyObjectInstance>& instances)
{
    // A changed object count invalidates the pairing by index, so the caller is told through
    // rebuild. Nothing in this function clears that flag.
    if (instances.size() != skyObjects.size()) {
        rebuild = true;
        instances.resize(skyObjects.size());
    }
    const std::int32_t before = FindKeyframeAtOrBefore(time), after = FindKeyframeAfter(time);
    for (std::size_t i = 0; i < skyObjects.size(); ++i) {
        const SkyObjectDesc& o = skyObjects[i];
        SkyObjectInstance& r = instances[i];
        const float start = o.windowStart, end = o.windowEnd;
        // Equal bounds mean the object shows all day. A start later than the end wraps past
        // midnight: a window from 0.9 to 0.1 includes 0.95 and 0.05.
        const bool visible =
            start == end || (start <= time && time <= end) || (start > end && (time < end || time > start));
        if (visible) {
            // A different object id makes the loaded one stale; an unchanged id leaves
            // loadedObject alone.
            if (o.object != r.object) r.loadedObject = InvalidDID;
            r.object = o.object;
            r.flag1 = o.flag1, r.flag2 = o.flag2, r.flag3 = o.flag3;
            r.size = o.size;
            // Stored as floats: any value, NaN included, may arrive.
            r.integer1 = ClampToInteger<std::int32_t>(o.integer1);
            r.integer2 = ClampToInteger<std::int32_t>(o.integer2);
            if (start != end) {
                const float g = CycleFraction(start, end, time);
                r.angleA = LerpAngleDirected(o.angleAStart, o.angleAEnd, g, 360.0f, o.decreasing);
                r.angleB = LerpAngleDirected(o.angleBStart, o.angleBEnd, g, 360.0f, o.decreasing);
            } else {
                // An all-day object has no span to move along, so it stands at its start angles.
                r.angleA = o.angleAStart;
                r.angleB = o.angleBStart;
            }
        } else {
            r.object = r.loadedObject = InvalidDID;
        }
        // hasFlare decides whether the flare counts. When it stays false, lensFlare may still hold
        // a clone from an earlier call.
        r.hasFlare = false;
        if (o.lensFlare != nullptr && o.lensFlare->IsDefined()) {
            r.lensFlare = o.lensFlare->Clone();
            r.hasFlare = true;
        }
        r.flag4 = o.flag4;
        if (before < 0) continue;
        const SkyKeyframe& p = keyframes[static_cast<std::size_t>(before)];
        // Overrides come after the object's own values because they replace its id and add to its
        // angles.
        const SkyStateEntry* entry = p.FindOverride(o.key);
        if (entry == nullptr) continue;
        if (entry->dataId != InvalidDID) {
            r.object = entry->dataId;
            r.loadedObject = InvalidDID;
        }
        r.angleA += FloatOfWord(entry->p);
        r.angleB += FloatOfWord(entry->q);
        // after cannot be -1 here: both lookups give -1 only for an empty list, and before has
        // been checked.
        const SkyKeyframe& q = keyframes[static_cast<std::size_t>(after)];
        // The tint is blended only if both keyframes override this key; otherwise the instance
        // keeps its colour.
        if (const SkyStateEntry* next = q.FindOverride(o.key))
            r.colour = LerpColour4(entry->tint, next->tint, CycleFraction(p.Time(), q.Time(), time));
    }
    return true;
}

bool RegisterSkyDescription()
{
    return RegisterDefaultTypeCache<SkyDescription>();
}
