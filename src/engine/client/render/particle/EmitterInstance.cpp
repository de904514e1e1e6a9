#include "engine/client/render/particle/EmitterInstance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/particle/ParticleCorners.h"
#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"

namespace pf = particlefeature;

namespace {

// Texture coordinates of a sprite's corners, in the order the corner builders emit them.
constexpr float kCornerU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr float kCornerV[4] = {0.0f, 1.0f, 1.0f, 0.0f};

template <class Desc>
Vec3 PivotAt(Desc& desc, double now)
{
    return Vec3{desc.PivotOrigin[0].ValueAt(now), desc.PivotOrigin[1].ValueAt(now), desc.PivotOrigin[2].ValueAt(now)};
}

constexpr float kParticleTolerance = 0.0002f;

// A count the description data gives as a floating-point number: not a number or none below
// zero counts as none, and one beyond 32 bits as the most there can be.
std::uint32_t CountFromData(double value)
{
    if (!(value > 0.0)) return 0;
    if (value >= 4294967295.0) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(value);
}

Vec3 EmitterCalmWind(double)
{
    return {};
}

std::uint32_t ParticleFlagsOf(const ParticleCursor& c)
{
    return c.layout.Has(pf::kParticleFlags) ? c.Get<std::uint32_t>(c.layout.particleFlags) : 0u;
}

Vec3 RotateIntoFrame(const Frame& frame, const Vec3& v)
{
    const float len = v.Length();
    if (len <= kParticleTolerance) return v;
    return frame.GlobalToLocalVector(v / len) * len;
}

// A particle's value at an offset of its record, read without a cursor: a cursor carries a
// copy of the layout, which the fill would otherwise build again for every particle.
template <class T> T LoadParticleValue(const std::uint8_t* record, std::uint32_t offset)
{
    T v;
    std::memcpy(&v, record + offset, sizeof v);
    return v;
}

// A point read coordinate by coordinate: copied whole, it went through the stack in an 8-byte
// and a 4-byte piece, and each coordinate read back from them waited on the store.
template <> Vec3 LoadParticleValue<Vec3>(const std::uint8_t* record, std::uint32_t offset)
{
    return {LoadParticleValue<float>(record, offset), LoadParticleValue<float>(record, offset + 4),
            LoadParticleValue<float>(record, offset + 8)};
}

} // namespace

Vec3& WorldGravity()
{
    static Vec3 gravity{0.0f, 0.0f, -9.8f};
    return gravity;
}

WorldWindSource& GetWorldWindSource()
{
    static WorldWindSource source = &EmitterCalmWind;
    return source;
}

void GetWorldWind(Vec3& out)
{
    out = GetWorldWindSource()(ParticleFrameTimer());
}

bool IsConstantWaveform(const Waveform& w, float value)
{
    return w.type == Waveform::None && w.base == value;
}

EmitterInstance::EmitterInstance(PSDescParticleSystem* owner, std::uint32_t i, PEmitterDesc* d)
    : system(owner), index(i), desc(d)
{
}

void EmitterInstance::CopyStateFrom(const EmitterInstance& source)
{
    gravity = source.gravity;
    wind = source.wind;
    lastStep = source.lastStep;
    nextBirth = source.nextBirth;
    thirdTime = source.thirdTime;
    lastDistanceEmission = source.lastDistanceEmission;
    emittedCount = source.emittedCount;
    emitterPosition = source.emitterPosition;
    previousTracked = source.previousTracked;
    currentTracked = source.currentTracked;
    positionValid = source.positionValid;
    firstPositionPending = source.firstPositionPending;
    placementValid = source.placementValid;
    attachment = source.attachment;
    attachmentValid = source.attachmentValid;
    random = source.random;
    store.count = 0;
}

std::int32_t EmitterInstance::Release()
{
    const std::int32_t count = --m_references;
    if (count == 0) delete this;
    return count;
}

// ---- records ---------------------------------------------------------------------------------

std::uint32_t EmitterInstance::ComputeEmitterFeatures()
{
    std::uint32_t f = pf::kPosition;
    needsAttractors = false;
    if (system != nullptr && system->desc != nullptr && system->desc->WorldSpace) f |= pf::kBirthOrigin;
    if (!desc->Keyframes.empty()) f |= 0x92;
    if (desc->RandomizeStartFrame) f |= pf::kStartFrame;
    for (const ParticleKeyframeMotion& m : motions) {
        if (m.keyframe == nullptr) continue;
        switch (m.keyframe->ControllerType) {
        case 1: f |= 0xC0054; break;
        case 2: f |= 0x74; break;
        case 3: f |= 0x40054; break;
        case 4:
            f |= 0x74;
            needsAttractors = true;
            break;
        case 5: f |= 0x116; break;
        default: break;
        }
    }
    if (!IsConstantWaveform(desc->Streak, 0.0f)) f |= 0xE000;
    if (!IsConstantWaveform(desc->ParticleScale, 1.0f)) f |= pf::kScale;
    const auto allZero = [](const std::array<Waveform, 3>& w) {
        return IsConstantWaveform(w[0], 0.0f) && IsConstantWaveform(w[1], 0.0f) && IsConstantWaveform(w[2], 0.0f);
    };
    if (!allZero(desc->WorldRotation))
        f |= pf::kWorldRotation;
    else if (!allZero(desc->Rotation))
        f |= pf::kRotation;
    if (!allZero(desc->RotationVelocity)) {
        f |= pf::kRotationRate;
        f |= (f & pf::kWorldRotation) != 0 ? pf::kInitialWorldRotation : 0xC00u;
    }
    if (desc->VelocityFacing) f |= 0x400010;
    if (system != nullptr && system->desc != nullptr && system->desc->WorldSpace && desc->LockWorldSpaceRotation)
        f |= pf::kRotationQuaternion;
    return f;
}

void EmitterInstance::SetUpRecords()
{
    motions.clear();
    for (const PEKeyframeDesc& k : desc->Keyframes)
        motions.push_back({&k, k.Points.empty() ? nullptr : &k.Points, 0});
    features = ComputeEmitterFeatures();
    layout = ComputeParticleLayout(features);
    BuildKeyframeTracks();
}

std::int32_t EmitterInstance::GetParticleCornerCount() const
{
    return desc->ParticleShape == 1 ? 3 : (desc->ParticleShape == 2 ? 4 : 0);
}

void EmitterInstance::ResolveEmitterAttachment(float* matrix, bool& attached, bool& detached)
{
    attached = false;
    detached = false;
    if (desc->EntityHoldingLocation == 0 && desc->BoneType == 0) return;
    if (system == nullptr || !system->IsWorldSpace()) detached = true;
    ParticleOwnerEntity* owner = system != nullptr ? system->owner : nullptr;
    if (owner != nullptr) {
        if (owner->GetAttachmentMatrix(desc->BoneType, desc->EntityHoldingLocation, Vec3{}, attachment.data())) {
            attached = true;
            attachmentValid = true;
            std::copy(attachment.begin(), attachment.end(), matrix);
        } else {
            detached = true;
        }
        return;
    }
    if (attachmentValid) {
        attached = true;
        std::copy(attachment.begin(), attachment.end(), matrix);
    } else {
        detached = true;
    }
}

// ---- motions ---------------------------------------------------------------------------------

float EmitterInstance::GetKeyframeWeight(double age, const ParticleCursor& c) const
{
    if (!c.layout.Has(pf::kKeyframeBinding)) return 1.0f;
    const auto linkIndex = c.Get<std::uint32_t>(c.layout.keyframeBinding + kBindingLinkWord);
    if (linkIndex == 0 || linkIndex > links.size()) return 1.0f;
    const ParticleKeyframeLink& link = links[linkIndex - 1];
    if (link.current == nullptr || link.next < 0 || static_cast<std::size_t>(link.next) >= motions.size() ||
        motions[static_cast<std::size_t>(link.next)].keyframe == nullptr)
        return 1.0f;
    const PEKeyframeDesc& k0 = *link.current;
    const PEKeyframeDesc& k1 = *motions[static_cast<std::size_t>(link.next)].keyframe;
    const float d = k1.Time - k0.Time;
    float b = 0.0f;
    if (std::fabs(d) > kParticleTolerance)
        b = std::clamp(static_cast<float>((age - static_cast<double>(k0.Time)) / d), 0.0f, 1.0f);
    return (1.0f - b) * k0.Mass + b * k1.Mass;
}

Vec3 EmitterInstance::Acceleration(const ParticleCursor& c, float weight) const
{
    const std::uint32_t flags = ParticleFlagsOf(c);
    Vec3 a;
    if ((flags & particleflag::kGravity) != 0) a += gravity * weight;
    if ((flags & particleflag::kWind) != 0) a += wind * weight;
    return a;
}

void EmitterInstance::MoveBallistic(double tau, double now, const ParticleCursor& c)
{
    const double birth = c.layout.Has(pf::kBirthTime) ? c.Get<double>(c.layout.birthTime) : now;
    const Vec3 a = Acceleration(c, GetKeyframeWeight(now - birth, c));
    const Vec3 start = c.Get<Vec3>(c.layout.startPosition);
    const Vec3 v = c.layout.Has(pf::kVelocity) ? c.Get<Vec3>(c.layout.velocity) : Vec3{};
    const auto at = [&](double t) {
        const float ft = static_cast<float>(t);
        return start + v * ft + a * (0.5f * ft * ft);
    };
    c.Set(c.layout.position, at(tau));
    if ((features & pf::kTrailPosition) != 0 && c.layout.Has(pf::kTrailPosition)) {
        const float lag = c.layout.Has(pf::kTrailLag) ? c.Get<float>(c.layout.trailLag) : 0.0f;
        c.Set(c.layout.trailPosition, at(std::max(tau - lag, 0.0)));
    }
}

void EmitterInstance::EvaluateWaveformTriple(Vec3& out, std::array<Waveform, 3>& waves, double t)
{
    out = {waves[0].ValueAt(t), waves[1].ValueAt(t), waves[2].ValueAt(t)};
}

void EmitterInstance::MoveByWaveforms(double tau, double, const ParticleCursor& c)
{
    if (!c.layout.Has(pf::kWaveformSet)) return;
    const auto set = c.Get<std::uint32_t>(c.layout.waveformSet);
    if (set == 0 || set > waveformSets.size()) return;
    std::array<Waveform, 3>& waves = waveformSets[set - 1];
    const Vec3 start = c.Get<Vec3>(c.layout.startPosition);
    Vec3 d;
    EvaluateWaveformTriple(d, waves, tau);
    c.Set(c.layout.position, start + d);
    if ((features & pf::kTrailPosition) != 0 && c.layout.Has(pf::kTrailPosition)) {
        const float lag = c.layout.Has(pf::kTrailLag) ? c.Get<float>(c.layout.trailLag) : 0.0f;
        EvaluateWaveformTriple(d, waves, std::max(tau - lag, 0.0));
        c.Set(c.layout.trailPosition, start + d);
    }
}

void EmitterInstance::StepSimulation(double, double now, const ParticleCursor& c,
                                     const std::vector<const ParticleAttractor*>& attractors)
{
    const double dt = system != nullptr && system->desc != nullptr ? system->desc->TimeStep : 0.0;
    if (!(dt > 0.0)) return;
    double last = lastStep;
    if (now - last > 0.25) last = now - 0.25;
    if (now - last < dt) return;
    const double birth = c.layout.Has(pf::kBirthTime) ? c.Get<double>(c.layout.birthTime) : now;
    const double age = now - birth;
    const float weight = GetKeyframeWeight(age, c);
    const float snap = desc->ParticleSnap.ValueAt(age);
    const Vec3 start = c.Get<Vec3>(c.layout.startPosition);
    Vec3 p = c.Get<Vec3>(c.layout.position);
    Vec3 v = c.layout.Has(pf::kVelocity) ? c.Get<Vec3>(c.layout.velocity) : Vec3{};
    const float fdt = static_cast<float>(dt);
    while (now - last >= dt) {
        last += dt;
        Vec3 a = Acceleration(c, weight);
        for (const ParticleAttractor* at : attractors) {
            const Vec3 r = p - at->position;
            const float dist = r.Length();
            if (!(at->radius > dist)) continue;
            Vec3 f;
            if (dist > kParticleTolerance) f = r * (at->strength * (1.0f - dist / at->radius) / dist);
            if (at->invert != 0) f = -f;
            if (desc->Constraints[0] != 0) f.x = 0.0f;
            if (desc->Constraints[1] != 0) f.y = 0.0f;
            if (desc->Constraints[2] != 0) f.z = 0.0f;
            a += f;
        }
        const Vec3 delta = (v + a) * fdt;
        p = p + delta + (start - p) * (snap * fdt);
        v = delta * (0.95f / fdt);
    }
    c.Set(c.layout.position, p);
    if (c.layout.Has(pf::kVelocity)) c.Set(c.layout.velocity, v);
}

const ParticleKeyframeMotion* EmitterInstance::HolderOf(const ParticleCursor& c) const
{
    if (!c.layout.Has(pf::kKeyframeBinding)) return nullptr;
    const auto holder = c.Get<std::uint32_t>(c.layout.keyframeBinding + kBindingHolderWord);
    if (holder == 0 || holder > motions.size()) return nullptr;
    return &motions[holder - 1];
}

Vec3 EmitterInstance::PathPointWorld(const ParticleKeyframeMotion& holder, std::uint16_t i) const
{
    const Vec3& local = (*holder.path)[i];
    return system != nullptr ? system->frame.LocalToGlobalVector(local) : local;
}

void EmitterInstance::PlaceOnPathPoint(double, double, const ParticleCursor& c)
{
    auto* holder = const_cast<ParticleKeyframeMotion*>(HolderOf(c));
    if (holder == nullptr || holder->path == nullptr) return;
    const Vec3 start = c.Get<Vec3>(c.layout.startPosition);
    const auto count = static_cast<std::uint16_t>(holder->path->size());
    if (count == 0) {
        c.Set(c.layout.position, start);
        return;
    }
    std::uint16_t index = c.layout.Has(pf::kPathIndex) ? c.Get<std::uint16_t>(c.layout.pathIndex) : 0xFFFF;
    if (index == 0xFFFF) {
        index = static_cast<std::uint16_t>(holder->nextIndex % count);
        if ((ParticleFlagsOf(c) & particleflag::kRandomPathStart) != 0)
            holder->nextIndex = static_cast<std::uint16_t>(random.Next() % count);
        else
            holder->nextIndex = static_cast<std::uint16_t>((holder->nextIndex + 1u) % count);
        if (c.layout.Has(pf::kPathIndex)) c.Set(c.layout.pathIndex, index);
    }
    if (index >= count) index = static_cast<std::uint16_t>(index % count);
    const Vec3 p = start + PathPointWorld(*holder, index);
    c.Set(c.layout.position, p);
    if ((features & pf::kTrailPosition) != 0 && c.layout.Has(pf::kTrailPosition)) c.Set(c.layout.trailPosition, p);
}

void EmitterInstance::MoveAlongPath(double elapsed, double now, const ParticleCursor& c)
{
    const ParticleKeyframeMotion* holder = HolderOf(c);
    if (holder == nullptr || holder->path == nullptr) return;
    const Vec3 start = c.Get<Vec3>(c.layout.startPosition);
    const auto count = static_cast<std::uint16_t>(holder->path->size());
    if (count == 0) {
        c.Set(c.layout.position, start);
        return;
    }
    std::uint16_t index = c.layout.Has(pf::kPathIndex) ? c.Get<std::uint16_t>(c.layout.pathIndex) : 0xFFFF;
    if (index == 0xFFFF) {
        index = (ParticleFlagsOf(c) & particleflag::kRandomPathStart) != 0
                    ? static_cast<std::uint16_t>(random.Next() % count)
                    : 0;
        if (c.layout.Has(pf::kPathIndex)) c.Set(c.layout.pathIndex, index);
        const Vec3 placed = start + PathPointWorld(*holder, index);
        c.Set(c.layout.position, placed);
        if ((features & pf::kTrailPosition) != 0 && c.layout.Has(pf::kTrailPosition))
            c.Set(c.layout.trailPosition, placed);
    }
    (void)now;
    if (index >= count) index = static_cast<std::uint16_t>(index % count);
    const float speed = c.layout.Has(pf::kPathSpeed) ? c.Get<float>(c.layout.pathSpeed) : 0.0f;
    float e = static_cast<float>(elapsed) * speed;
    Vec3 p = c.Get<Vec3>(c.layout.position);
    // The budget is spent in squared distances; a partial move covers its square root. A
    // particle already on every point (a path of one point, or of coincident points) would
    // spend nothing forever: a whole lap without progress ends the update, as does a bound
    // of one jump per possible path point.
    std::uint32_t idleJumps = 0, jumps = 0;
    while (e > kParticleTolerance && idleJumps < count && jumps++ <= 0xFFFFu) {
        const Vec3 target = start + PathPointWorld(*holder, index);
        const Vec3 d = target - p;
        const float q = d.LengthSquared();
        if (e > q) {
            e -= q;
            p = target;
            idleJumps = q > 0.0f ? 0 : idleJumps + 1;
        } else {
            const float dist = std::sqrt(q);
            p = dist <= 1e-6f ? target : p + d * (std::sqrt(e) / dist);
            e = 0.0f;
        }
        if (e > kParticleTolerance) index = static_cast<std::uint16_t>((index + 1u) % count);
    }
    c.Set(c.layout.position, p);
    if (c.layout.Has(pf::kPathIndex)) c.Set(c.layout.pathIndex, index);
}

// ---- accessors -------------------------------------------------------------------------------

void EmitterInstance::GetParticlePosition(Vec3& out, const ParticleCursor& c)
{
    out = c.Get<Vec3>(c.layout.position);
}

void EmitterInstance::GetInterpolatedPosition(Vec3& out, const ParticleCursor& c, float f)
{
    out = c.Get<Vec3>(c.layout.previousPosition) * (1.0f - f) + c.Get<Vec3>(c.layout.position) * f;
}

void EmitterInstance::GetMotionVector(Vec3& out, const ParticleCursor& c)
{
    out = c.Get<Vec3>(c.layout.position) - c.Get<Vec3>(c.layout.previousPosition);
}

void EmitterInstance::GetTrailPosition(Vec3& out, const ParticleCursor& c)
{
    out = c.Get<Vec3>(c.layout.trailPosition);
}

void EmitterInstance::GetInterpolatedTrailPosition(Vec3& out, const ParticleCursor& c, float f)
{
    out = c.Get<Vec3>(c.layout.previousTrailPosition) * (1.0f - f) + c.Get<Vec3>(c.layout.trailPosition) * f;
}

// ---- gravity, wind and light -----------------------------------------------------------------

void EmitterInstance::GetLocalGravityAndWind(Vec3& gravityOut, Vec3& windOut) const
{
    const Frame frame = system != nullptr ? system->frame : Frame{};
    Vec3 w;
    GetWorldWind(w);
    gravityOut = RotateIntoFrame(frame, WorldGravity());
    windOut = RotateIntoFrame(frame, w);
}

void EmitterInstance::GetFrameGravityAndWind(const Position& position, Vec3& gravityOut, Vec3& windOut,
                                             float& gravityLength, float& windLength)
{
    Vec3 w;
    GetWorldWind(w);
    gravityLength = WorldGravity().Length();
    windLength = w.Length();
    gravityOut = RotateIntoFrame(position.frame, WorldGravity());
    windOut = RotateIntoFrame(position.frame, w);
}

const Position& PortParticleLight::GetLocation() const
{
    return m_port->GetPosition();
}

Vec3 PortParticleLight::GetColour() const
{
    float c[4] = {};
    m_port->Colour(c);
    return Vec3{c[0], c[1], c[2]};
}

float PortParticleLight::GetIntensityAt(float distance, double now) const
{
    return m_port->IntensityAt(distance, now);
}

void EmitterInstance::LightParticleColour(const Position& placement, const float* baseColour,
                                          const std::vector<const ParticleLight*>& lights, const Vec3& particlePosition,
                                          const Vec3& offset, double now, float* colour)
{
    float c[4] = {baseColour[0], baseColour[1], baseColour[2], baseColour[3]};
    const std::size_t n = std::min<std::size_t>(lights.size(), 5);
    for (std::size_t i = 0; i < n; ++i) {
        const ParticleLight* light = lights[i];
        if (light == nullptr) continue;
        const Position& at = light->GetLocation();
        const Vec3 p = particlePosition + offset - at.GetOffset() + placement.BlockDisplacement(at);
        const float intensity = light->GetIntensityAt(p.Length(), now);
        const Vec3 lc = light->GetColour();
        c[0] += intensity * lc.x;
        c[1] += intensity * lc.y;
        c[2] += intensity * lc.z;
    }
    for (int k = 0; k < 4; ++k)
        colour[k] *= c[k];
}

// ---- end of emission -------------------------------------------------------------------------

bool EmitterInstance::IsEmitterDone(double now) const
{
    if (!desc->Active) return true;
    double start = 0.0;
    if (system != nullptr) start = system->restarted ? system->restartTime : system->creationTime;
    const double lifespan = desc->Lifespan.base;
    if (std::fabs(desc->TimeLimit) > kParticleTolerance && now >= start + desc->StartTime + desc->TimeLimit + lifespan)
        return true;
    // A BlastCount of 0 puts the emission-limit end infinitely far away.
    if (desc->EmissionLimit != 0.0f && desc->BirthRate != 0.0f && desc->BlastCount != 0.0f)
        return now > start + desc->StartTime + lifespan +
                         static_cast<double>(desc->EmissionLimit) / (desc->BlastCount / desc->BirthRate);
    return false;
}

// ---- emission --------------------------------------------------------------------------------

std::uint32_t EmitterInstance::ParticleLimit() const
{
    std::uint32_t limit = desc->MaxParticles;
    const auto emissionLimit = CountFromData(desc->EmissionLimit);
    if (emissionLimit != 0 && emissionLimit < limit) limit = emissionLimit;
    return limit;
}

void EmitterInstance::AllocateStore()
{
    std::uint32_t capacity = desc->Active ? ParticleLimit() : 0;
    // The counts come from description data: a store past the cap is refused and the emitter
    // then emits nothing, as when the allocation fails.
    if (std::uint64_t{capacity} * layout.recordSize > kMaxStoreBytes) capacity = 0;
    // No fill shows more than the shared vertex buffer's 8,192 quads of a system: particles
    // past that would be simulated and never seen.
    capacity = std::min(capacity, kMaxStoreParticles);
    if (!AllocateParticleStore(store, layout, capacity)) AllocateParticleStore(store, layout, 0);
}

Vec3 EmitterInstance::LineVector(double t) const
{
    Vec3 d{desc->Direction[0].ValueAt(t), desc->Direction[1].ValueAt(t), desc->Direction[2].ValueAt(t)};
    const float length = d.Length();
    return length > 1e-6f ? d * (desc->Scale.ValueAt(t) / length) : Vec3{};
}

Vec3 EmitterInstance::SpreadDirection(const Vec3& direction, float angle, float spin)
{
    const auto turn = [](const Vec3& v, const Vec3& k, float a) {
        const float c = std::cos(a), s = std::sin(a);
        return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0f - c));
    };
    const auto perpendicular = [&](const Vec3& axis) { return axis - direction * direction.Dot(axis); };
    Vec3 axis = perpendicular({0.0f, 0.0f, 1.0f});
    if (axis.Length() < 1e-6f) axis = perpendicular({0.0f, 1.0f, 0.0f});
    if (axis.Length() < 1e-6f) return direction;
    axis.Normalize();
    return turn(turn(direction, axis, angle), direction, spin);
}

Vec3 EmitterInstance::ShapeOffset(float size, const Vec3& lineVector)
{
    const float half = size * 0.5f;
    const auto signedUnit = [this] { return RandomUnit() * 2.0f - 1.0f; };
    switch (desc->Shape) {
    case 1:
        if (lineVector.LengthSquared() < 0.0002f) return Vec3{};
        return lineVector.Normalized() * (RandomUnit() * size);
    case 2:
    case 3: {
        Vec3 v{signedUnit(), signedUnit(), desc->Shape == 3 ? signedUnit() : 0.0f};
        const float length = v.Length();
        v = length > 1e-6f ? v * (1.0f / length) : Vec3{};
        if (desc->Inclusive) v = v * RandomUnit();
        return v * half;
    }
    case 5: {
        Vec3 v{(RandomUnit() * 2.0f - 1.0f) * half, (RandomUnit() * 2.0f - 1.0f) * half, 0.0f};
        if (!desc->Inclusive) {
            switch (random.Next() % 4) {
            case 0: v.x = -half; break;
            case 1: v.y = -half; break;
            case 2: v.x = half; break;
            default: v.y = half; break;
            }
        }
        return v;
    }
    default: return {};
    }
}

bool EmitterInstance::EmitParticle(double now, double birthTime, const Vec3& extraOffset, const Vec3& lineVector)
{
    const double emitterStart = system->restartTime + desc->StartTime;
    const double age0 = birthTime - emitterStart;
    const float life = desc->Lifespan.ValueAt(age0);
    if (now >= birthTime + life) return false;
    Vec3 offset = ShapeOffset(desc->Scale.ValueAt(age0), lineVector);
    if (!desc->StickToBones) {
        std::array<float, 16> m{};
        bool attached = false, failed = false;
        ResolveEmitterAttachment(m.data(), attached, failed);
        if (failed) return false;
        if (attached) offset = TransformParticlePoint(m.data(), offset);
    }
    if (store.block == nullptr || store.count >= store.capacity) return false;
    const Frame& at = system->current.second.frame;
    Vec3 direction;
    if (desc->Exploding) {
        const bool atCentre =
            std::fabs(offset.x) <= 0.0002f && std::fabs(offset.y) <= 0.0002f && std::fabs(offset.z) <= 0.0002f;
        direction = atCentre ? Vec3{RandomUnit() * 2.0f - 1.0f, RandomUnit() * 2.0f - 1.0f, RandomUnit() * 2.0f - 1.0f}
                             : at.LocalToGlobalVector(offset);
    } else {
        direction = at.LocalToGlobalVector(
            Vec3{desc->Direction[0].ValueAt(age0), desc->Direction[1].ValueAt(age0), desc->Direction[2].ValueAt(age0)});
    }
    const float length = direction.Length();
    direction = length > 1e-6f ? direction * (1.0f / length) : Vec3{0.0f, 1.0f, 0.0f};
    Vec3 origin;
    EvaluateWaveformTriple(origin, desc->Origin, age0);
    offset = offset + origin;
    const float lo = desc->MinSpread.ValueAt(age0), hi = desc->MaxSpread.ValueAt(age0);
    if (hi - lo > 0.0002f) {
        constexpr float kPi = 3.14159265358979f;
        const float angle = (lo + (hi - lo) * RandomUnit()) * kPi / 180.0f;
        if (angle != 0.0f) direction = SpreadDirection(direction, angle, RandomUnit() * 2.0f * kPi);
    }
    const Vec3 position = at.origin + at.LocalToGlobalVector(offset) + extraOffset;
    const Vec3 velocity = direction * desc->Velocity.ValueAt(age0);
    const std::uint32_t slot = store.count;
    ParticleCursor c{store.Record(slot), store.layout};
    std::memset(c.record, 0, store.layout.recordSize);
    ++store.count;
    const ParticleLayout& l = c.layout;
    if (l.Has(pf::kBirthTime)) c.Set(l.birthTime, birthTime);
    if (l.Has(pf::kPosition)) c.Set(l.position, position);
    if (l.Has(pf::kPreviousPosition)) c.Set(l.previousPosition, position);
    if (l.Has(pf::kStartPosition)) c.Set(l.startPosition, position);
    if (l.Has(pf::kBirthOrigin)) c.Set(l.birthOrigin, at.origin);
    if (l.Has(pf::kVelocity)) c.Set(l.velocity, velocity);
    if (l.Has(pf::kPathSpeed)) c.Set(l.pathSpeed, velocity.Length());
    if (l.Has(pf::kScale)) c.Set(l.scale, desc->ParticleScale.ValueAt(age0));
    if (l.Has(pf::kTrailLag)) c.Set(l.trailLag, desc->Streak.ValueAt(age0));
    if (l.Has(pf::kTrailPosition)) c.Set(l.trailPosition, position);
    if (l.Has(pf::kPreviousTrailPosition)) c.Set(l.previousTrailPosition, position);
    if (l.Has(pf::kPathIndex)) c.Set(l.pathIndex, static_cast<std::int16_t>(-1));
    Vec3 v;
    if (l.Has(pf::kRotationRate)) {
        EvaluateWaveformTriple(v, desc->RotationVelocity, age0);
        c.Set(l.rotationRate, v);
    }
    if (l.Has(pf::kRotation) || l.Has(pf::kInitialRotation)) {
        EvaluateWaveformTriple(v, desc->Rotation, age0);
        if (l.Has(pf::kRotation)) c.Set(l.rotation, v);
        if (l.Has(pf::kInitialRotation)) c.Set(l.initialRotation, v);
    }
    if (l.Has(pf::kWorldRotation) || l.Has(pf::kInitialWorldRotation)) {
        EvaluateWaveformTriple(v, desc->WorldRotation, age0);
        if (l.Has(pf::kWorldRotation)) c.Set(l.worldRotation, v);
        if (l.Has(pf::kInitialWorldRotation)) c.Set(l.initialWorldRotation, v);
    }
    if (l.Has(pf::kRotationQuaternion)) {
        const Quaternion& q = emitterPosition.frame.rotation;
        c.Set(l.rotationQuaternion, std::array<float, 4>{q.w, q.x, q.y, q.z});
    }
    if (l.Has(pf::kStartFrame)) c.Set(l.startFrame, RandomUnit());
    if (l.Has(pf::kKeyframeBinding))
        std::memset(c.record + l.keyframeBinding, 0, kKeyframeBindingBytes); // no keyframe applied yet
    // A particle born before the emitter's last update is brought up to it, so a burst laid
    // over a long frame does not start in a clump.
    if (lastStep > birthTime) {
        if (!UpdateParticle(lastStep - birthTime, lastStep, c)) {
            --store.count;
            if (slot != store.count) std::memcpy(c.record, store.Record(store.count), store.layout.recordSize);
            return false;
        }
        if (l.Has(pf::kPreviousPosition) && l.Has(pf::kPosition)) c.Set(l.previousPosition, c.Get<Vec3>(l.position));
        if (l.Has(pf::kPreviousTrailPosition) && l.Has(pf::kTrailPosition))
            c.Set(l.previousTrailPosition, c.Get<Vec3>(l.trailPosition));
    }
    return true;
}

void EmitterInstance::SetPosition(const Position& position)
{
    emitterPosition = position;
    const bool valid = position.IsLocationValid();
    const bool wasValid = positionValid;
    positionValid = valid;
    if (!valid || wasValid) return;
    firstPositionPending = false;
    previousTracked = currentTracked = position;
    if (system != nullptr && system->desc != nullptr && system->desc->WorldSpace && desc->Shape == 1)
        currentTracked.frame.origin =
            currentTracked.frame.origin + currentTracked.frame.LocalToGlobalVector(LineVector(ParticleFrameClock()));
}

void EmitterInstance::EmitByDistance(double now)
{
    const bool wasTracking = positionValid || firstPositionPending;
    const double last = lastDistanceEmission;
    lastDistanceEmission = now;
    const auto emissionLimit = CountFromData(desc->EmissionLimit);
    if (!wasTracking || desc->EmissionDistance == 0.0f || (emissionLimit != 0 && emittedCount > emissionLimit)) return;
    const float spacing = std::fabs(desc->EmissionDistance);
    Position end = emitterPosition;
    if (desc->Shape == 1) end.frame.origin = end.frame.origin + end.frame.LocalToGlobalVector(LineVector(now));
    Vec3 startStep = emitterPosition.frame.origin - previousTracked.frame.origin;
    Vec3 endStep = end.frame.origin - currentTracked.frame.origin;
    if (startStep.Length() < 0.0002f && endStep.Length() < 0.0002f) return;
    // Positions or a spacing that are not numbers from data emit nothing.
    const double steps = static_cast<double>(std::max(startStep.Length(), endStep.Length()) / spacing);
    if (!(steps >= 1.0)) return;
    const auto n = static_cast<std::uint32_t>(std::min(steps, 4294967295.0));
    const double timeStep = (now - last) / n;
    startStep = startStep.Length() > 1e-6f ? startStep * (1.0f / static_cast<float>(n)) : Vec3{};
    endStep = endStep.Length() > 1e-6f ? endStep * (1.0f / static_cast<float>(n)) : Vec3{};
    const std::uint32_t limit = std::min(ParticleLimit(), store.capacity);
    std::uint32_t room = limit > store.count ? limit - store.count : 0;
    const auto blast = CountFromData(desc->BlastCount);
    double t = last;
    const auto closer = [spacing](const Vec3& a, const Vec3& b) { return (a - b).Length() < spacing; };
    while (room > 0) {
        t += timeStep;
        if (closer(emitterPosition.frame.origin, previousTracked.frame.origin) &&
            closer(end.frame.origin, currentTracked.frame.origin))
            break;
        std::uint32_t burst = blast;
        if (emissionLimit != 0 && emittedCount + burst > emissionLimit)
            burst = emissionLimit > emittedCount ? emissionLimit - emittedCount : 0;
        previousTracked.frame.origin = previousTracked.frame.origin + startStep;
        currentTracked.frame.origin = currentTracked.frame.origin + endStep;
        if (burst < 1) {
            lastDistanceEmission = now;
            break;
        }
        const std::uint32_t k = std::min(burst, room);
        emittedCount += k;
        const Vec3 segment =
            emitterPosition.frame.GlobalToLocalVector(currentTracked.frame.origin - previousTracked.frame.origin);
        const Vec3 offset = previousTracked.frame.origin - emitterPosition.frame.origin;
        for (std::uint32_t i = 0; i < k; ++i)
            EmitParticle(now, std::min(now, t), offset, segment);
        room -= k;
    }
}

void EmitterInstance::Emit(double now)
{
    if (!desc->Active || system == nullptr) return;
    const double t = now - system->restartTime;
    if (t < desc->StartTime) {
        previousTracked = currentTracked = emitterPosition;
        if (desc->Shape == 1)
            currentTracked.frame.origin =
                currentTracked.frame.origin + currentTracked.frame.LocalToGlobalVector(LineVector(now));
        return;
    }
    if (std::fabs(desc->TimeLimit) > 0.0002f && t > desc->StartTime + desc->TimeLimit) return;
    EmitByRate(now);
    EmitByDistance(now);
}

void EmitterInstance::EmitByRate(double now)
{
    if (desc->BirthRate == 0.0f) return;
    if (nextBirth > now) return;
    const std::uint32_t limit = std::min(ParticleLimit(), store.capacity);
    std::uint32_t room = limit > store.count ? limit - store.count : 0;
    const auto blast = CountFromData(desc->BlastCount);
    const auto emissionLimit = CountFromData(desc->EmissionLimit);
    const double life = desc->Lifespan.ValueAt(nextBirth);
    if (now - nextBirth > life) {
        // Bursts whose particles would all be gone by now are counted, not emitted.
        const std::uint32_t skipped = CountFromData((now - life - nextBirth) / desc->BirthRate);
        emittedCount += skipped * blast;
        nextBirth = now - life;
    }
    if (emissionLimit != 0 && emittedCount > emissionLimit) return;
    if (!(now > nextBirth)) return;
    for (;;) {
        std::uint32_t burst = blast;
        if (emissionLimit != 0 && emittedCount + burst > emissionLimit)
            burst = emissionLimit > emittedCount ? emissionLimit - emittedCount : 0;
        if (room == 0 || burst < 1) {
            nextBirth = now;
            return;
        }
        const std::uint32_t k = std::min(room, burst);
        emittedCount += k;
        const Vec3 line = desc->Shape == 1 ? LineVector(now) : Vec3{};
        for (std::uint32_t i = 0; i < k; ++i)
            EmitParticle(now, nextBirth, Vec3{}, line);
        room -= k;
        nextBirth += desc->BirthRate;
        if (!(now > nextBirth)) return;
    }
}

void EmitterInstance::RemoveDeadParticles(double now)
{
    if (!store.layout.Has(particlefeature::kBirthTime)) return;
    const double emitterStart = system->restartTime + desc->StartTime;
    for (std::uint32_t i = 0; i < store.count;) {
        ParticleCursor c{store.Record(i), store.layout};
        const auto birth = c.Get<double>(store.layout.birthTime);
        if (now >= birth + desc->Lifespan.ValueAt(birth - emitterStart)) {
            --store.count;
            if (i != store.count) std::memcpy(c.record, store.Record(store.count), store.layout.recordSize);
        } else {
            ++i;
        }
    }
}

// ---- vertex fill -----------------------------------------------------------------------------

void EmitterInstance::AnimateFrame(float& u, float& v, const PEmitterDesc& d, float randomValue, double age)
{
    // Frame counts below 1 come from bad description data; they count as one frame so
    // nothing divides by zero.
    const std::int32_t U = std::max(d.NumUFrames, 1), V = std::max(d.NumVFrames, 1);
    if (U <= 1 && V <= 1) return;
    const std::int32_t F = std::max(d.FramesPerSec, 0);
    if (d.RandomizeStartFrame) {
        if (F > 0) {
            age += F * randomValue;
        } else {
            // In 64 bits: two frame counts from the data can overflow 32 bits together.
            const auto k = static_cast<std::int64_t>(static_cast<double>(std::int64_t{U} * V) * randomValue);
            u += static_cast<float>(k / V);
            v += static_cast<float>(k % V);
        }
    }
    u /= static_cast<float>(U);
    v /= static_cast<float>(V);
    if (static_cast<float>(F) / static_cast<float>(V) > 0.0002f) {
        const double cycle = static_cast<double>(U * V) / F;
        const double into = age - std::trunc(age / cycle) * cycle;
        u += static_cast<float>(std::trunc(into * U / cycle)) / static_cast<float>(U);
    }
    if (F > 0) {
        const double step = static_cast<double>(V) / F;
        const double into = age - std::trunc(age / step) * step;
        v += static_cast<float>(std::trunc(into * F)) / static_cast<float>(V);
    }
}

float EmitterInstance::EmitterFade(const PEmitterDesc& d, float fastForward, double t)
{
    constexpr float kZero = 0.0002f;
    double fade = 1.0;
    if (d.FadeIn + fastForward > kZero && t > fastForward && t < fastForward + d.FadeIn)
        fade = std::fabs(d.FadeIn) <= kZero ? 0.0 : (t - fastForward) / d.FadeIn;
    const float fadeOutStart = fastForward + d.FadeOut;
    if (d.TimeLimit > kZero && fadeOutStart > kZero && t > fadeOutStart &&
        std::fabs(d.TimeLimit - fadeOutStart) > kZero)
        fade *= 1.0 - (t - fadeOutStart) / (d.TimeLimit - fadeOutStart);
    return static_cast<float>(std::clamp(fade, 0.0, 1.0));
}

namespace {

// The lights the scene handed a lit system for the device frame being drawn.
const std::vector<const ParticleLight*>& NearbyLightsOf(PSDescParticleSystem* system)
{
    static const std::vector<const ParticleLight*> kNone;
    if (system == nullptr || !system->UsesLighting()) return kNone;
    return system->NearbyLights(DeviceFrameCounter());
}

} // namespace

bool EmitterInstance::FillVerticesOneByOne(const float* view, float sizeFactor, double now, NormalColourVertex* dest,
                                           std::uint32_t room, std::uint32_t& vertexCount)
{
    namespace pf = particlefeature;
    const std::int32_t corners = GetParticleCornerCount();
    if (corners == 0 || system == nullptr || system->desc == nullptr) return true;
    const PSDesc& sd = *system->desc;
    const double emitterTime = now - (system->restartTime + desc->StartTime);
    const float fade = EmitterFade(*desc, sd.FastForward, emitterTime);
    const std::uint32_t needed = store.count * static_cast<std::uint32_t>(corners);
    const std::uint32_t writable = std::min(needed, room);
    // Particles move every TimeStep; drawing interpolates between the two last states.
    const float fraction = sd.TimeStep > 0.0002f ? static_cast<float>((now - lastStep) / sd.TimeStep) : 1.0f;
    const ParticleLayout& l = store.layout;
    const ParticleCornerBuilder build = SelectParticleCornerBuilder(l.featureWord);
    const Vec3 pivot = PivotAt(*desc, now);
    // A texture of one frame leaves the corners' coordinates as they are.
    const bool animated = desc->NumUFrames > 1 || desc->NumVFrames > 1;
    const bool keyframed = l.Has(pf::kKeyframeBinding);
    // Turned sprites go through the corner array: their corners turn before they are written.
    const ParticleMatrixBuilder orient = SelectParticleMatrixBuilder(l.featureWord);
    const bool rotated = orient != &BuildIdentityParticleMatrix;
    const bool axisQuads = build == &BuildAxisQuadCorners && !rotated;
    // What the loop reads but never changes is held in locals: each vertex it writes could
    // otherwise alias the layout, the matrix and the store, and every particle would load them
    // again. A view without perspective (a camera's view is one) gives every point, finite or
    // not, w = 1 and so a divide by 1: such views skip the divide.
    float m[16];
    std::memcpy(m, view, sizeof m);
    const bool perspective = m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f;
    const std::uint8_t* const records = store.block;
    const std::size_t recordSize = l.recordSize;
    const std::uint32_t atPosition = l.position, atPrevious = l.previousPosition, atTrail = l.trailPosition,
                        atScale = l.scale, atBirth = l.birthTime, atStartFrame = l.startFrame;
    const bool hasPrevious = l.Has(pf::kPreviousPosition);
    const bool motionAligned = l.Has(pf::kMotionAligned) && hasPrevious;
    const bool hasTrail = l.Has(pf::kTrailPosition);
    const bool hasScale = l.Has(pf::kScale);
    const bool hasBirth = l.Has(pf::kBirthTime);
    const bool hasStartFrame = l.Has(pf::kStartFrame);
    const float blend = std::clamp(fraction, 0.0f, 1.0f);
    const std::uint32_t cornerCount = static_cast<std::uint32_t>(corners);
    const std::uint32_t particles = std::min(store.count, writable / cornerCount);
    // Without keyframes every particle has the plain look, so one colour serves them all.
    const std::uint32_t plainColour = PackVertexColour(1.0f, 1.0f, 1.0f, 1.0f * fade);
    const std::vector<const ParticleLight*>& lights = NearbyLightsOf(system);
    const bool lit = !lights.empty();
    const bool worldSpace = sd.WorldSpace;
    // The orientation: the identity unless the emitter turns its particles, when each particle
    // builds its own from its angles. A world-space system's world angles are taken through the
    // emitter's rotation, or the one each particle was born with when the rotation is locked.
    float orientation[16];
    BuildIdentityParticleMatrix(nullptr, nullptr, nullptr, orientation);
    const std::uint32_t atAngles = l.Has(pf::kWorldRotation) ? l.worldRotation : l.rotation;
    const bool lockedRotation = worldSpace && l.Has(pf::kRotationQuaternion);
    float emitterRotation[16];
    const auto setEmitterRotation = [&emitterRotation](const Quaternion& q) {
        Vec3 axes[3];
        q.GetAxes(axes[0], axes[1], axes[2]);
        BuildIdentityParticleMatrix(nullptr, nullptr, nullptr, emitterRotation);
        for (int row = 0; row < 3; ++row) {
            emitterRotation[row * 4] = axes[row].x;
            emitterRotation[row * 4 + 1] = axes[row].y;
            emitterRotation[row * 4 + 2] = axes[row].z;
        }
    };
    setEmitterRotation(worldSpace ? emitterPosition.frame.rotation : Quaternion::Identity());
    std::uint32_t written = 0;
    for (std::uint32_t i = 0; i < particles; ++i) {
        const std::uint8_t* record = records + i * recordSize;
        Vec3 centre = LoadParticleValue<Vec3>(record, atPosition);
        if (hasPrevious) {
            const Vec3 previous = LoadParticleValue<Vec3>(record, atPrevious);
            centre = previous + (centre - previous) * blend;
        }
        Vec3 second{};
        if (motionAligned)
            second = LoadParticleValue<Vec3>(record, atPosition) - LoadParticleValue<Vec3>(record, atPrevious);
        else if (hasTrail)
            second = LoadParticleValue<Vec3>(record, atTrail);
        float size = sizeFactor;
        if (hasScale) size *= LoadParticleValue<float>(record, atScale);
        const double age = hasBirth ? now - LoadParticleValue<double>(record, atBirth) : 0.0;
        const float randomValue = hasStartFrame ? LoadParticleValue<float>(record, atStartFrame) : 0.0f;
        // The view-space centre, with the homogeneous divide.
        Vec3 viewCentre{centre.x * m[0] + centre.y * m[4] + centre.z * m[8] + m[12],
                        centre.x * m[1] + centre.y * m[5] + centre.z * m[9] + m[13],
                        centre.x * m[2] + centre.y * m[6] + centre.z * m[10] + m[14]};
        if (perspective) {
            const float w = centre.x * m[3] + centre.y * m[7] + centre.z * m[11] + m[15];
            const float inv = std::fabs(w) > 1e-12f ? 1.0f / w : 1.0f;
            viewCentre = {viewCentre.x * inv, viewCentre.y * inv, viewCentre.z * inv};
        }
        float width = 1.0f, height = 1.0f;
        std::uint32_t colour = plainColour;
        // Without keyframes the look stays plain: asked anyway, the call alone cost more
        // than the rest of the particle, as every float the loop holds is saved around it.
        if (keyframed || lit) {
            Color look{1.0f, 1.0f, 1.0f, 1.0f};
            if (keyframed) GetKeyframeLook(age, ParticleCursor{store.Record(i), l}, width, height, look);
            float rgba[4] = {look.r, look.g, look.b, look.a * fade};
            if (lit) {
                // The lights' positions are relative to their cells: the particle is taken
                // to the emitter's block first.
                const Frame& f = emitterPosition.frame;
                const Vec3 at = worldSpace ? centre : f.LocalToGlobalVector(centre);
                LightParticleColour(emitterPosition, system->lightColour.data(), lights, at,
                                    worldSpace ? Vec3{} : f.origin, now, rgba);
            }
            colour = PackVertexColour(rgba[0], rgba[1], rgba[2], rgba[3]);
        }
        // The vertex's y is the sprite's depth axis (z), its z the view's depth (y). Corner k
        // goes to place k of the particle's quad (a shape of 3 or 4 corners writes them all).
        NormalColourVertex* const quad = dest + written;
        written += cornerCount;
        const auto emit = [&](std::uint32_t k, float x, float y, float z) {
            float u = kCornerU[k], v = kCornerV[k];
            if (animated) AnimateFrame(u, v, *desc, randomValue, age);
            quad[k] = NormalColourVertex{x, z, y, 0.0f, 0.0f, 0.0f, colour, u, v};
        };
        if (axisQuads) {
            // BuildAxisQuadCorners' corners, written as they are made rather than through an
            // array of corners, which cost a store and a load of every coordinate.
            const SpriteEdges e = MakeSpriteEdges(pivot, size * width, size * height);
            const float y = viewCentre.y + e.y;
            emit(0, viewCentre.x + e.x0, y, viewCentre.z + e.z1);
            emit(1, viewCentre.x + e.x0, y, viewCentre.z + e.z0);
            emit(2, viewCentre.x + e.x1, y, viewCentre.z + e.z0);
            if (cornerCount == 4) emit(3, viewCentre.x + e.x1, y, viewCentre.z + e.z1);
            continue;
        }
        Vec3 out[4];
        build(&l.featureWord, centre, pivot, second, m, viewCentre, size * width, size * height, corners, out);
        if (rotated) {
            const Vec3 angles = LoadParticleValue<Vec3>(record, atAngles);
            if (lockedRotation) {
                const auto q = LoadParticleValue<std::array<float, 4>>(record, l.rotationQuaternion);
                setEmitterRotation(Quaternion{q[0], q[1], q[2], q[3]});
            }
            orient(&angles, emitterRotation, m, orientation);
            for (std::uint32_t k = 0; k < cornerCount; ++k) {
                Vec3 offset = out[k] - viewCentre;
                TransformParticleOffset(orientation, viewCentre, offset);
                out[k] = offset;
            }
        }
        for (std::uint32_t k = 0; k < cornerCount; ++k)
            emit(k, out[k].x, out[k].y, out[k].z);
    }
    vertexCount += written;
    return writable == needed;
}

namespace {

// What one axis sprite writes besides its corners' positions, as the vector words its
// vertices are stored in: the colour and the corners' texture coordinates, the normal's
// zeros around them. A vertex is 9 words, so a quad's 36 words are 9 stores of 4, and the
// positions fall across those stores at a different place for each corner.
struct AxisSpriteWords {
    __m128 afterFirst;   // 0, 0, colour, u0
    __m128 v0;           // v0, 0, 0, 0
    __m128 afterSecond;  // 0, 0, 0, colour
    __m128 thirdUv;      // u1, v1, -, -
    __m128 beforeFourth; // colour, u2, v2, 0
    __m128 last;         // 0, colour, u3, v3
};

AxisSpriteWords MakeAxisSpriteWords(std::uint32_t colour, const float* u, const float* v)
{
    float c;
    std::memcpy(&c, &colour, sizeof c);
    return {_mm_setr_ps(0.0f, 0.0f, c, u[0]), _mm_setr_ps(v[0], 0.0f, 0.0f, 0.0f), _mm_setr_ps(0.0f, 0.0f, 0.0f, c),
            _mm_setr_ps(u[1], v[1], 0.0f, 0.0f),  _mm_setr_ps(c, u[2], v[2], 0.0f),  _mm_setr_ps(0.0f, c, u[3], v[3])};
}

// The offsets of the sprite's corners from its view-space centre, in vertex order (x, the
// depth axis z, then y) with a zero normal word: corner k's position is the centre plus
// offset k, one add for all three coordinates.
struct AxisSpriteOffsets {
    __m128 corner[4];
};

AxisSpriteOffsets MakeAxisSpriteOffsets(const SpriteEdges& e)
{
    return {{_mm_setr_ps(e.x0, e.z1, e.y, 0.0f), _mm_setr_ps(e.x0, e.z0, e.y, 0.0f),
             _mm_setr_ps(e.x1, e.z0, e.y, 0.0f), _mm_setr_ps(e.x1, e.z1, e.y, 0.0f)}};
}

template <int Words> inline __m128 WordsUp(__m128 v)
{
    return _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4 * Words));
}
template <int Words> inline __m128 WordsDown(__m128 v)
{
    return _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(v), 4 * Words));
}

// Writes a sprite's 3 or 4 vertices from its corner positions (each x, y, z, 0).
// A particle's three coordinates in the low lanes, the fourth zero: eight bytes and four, so
// nothing past the value is read. The records are only four-byte aligned: the eight bytes are
// read as an unaligned integer pair (g++'s _mm_load_sd dereferences a double).
inline __m128 LoadParticlePoint(const std::uint8_t* at)
{
    const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at)));
    return _mm_movelh_ps(xy, _mm_load_ss(reinterpret_cast<const float*>(at + 8)));
}

inline void WriteAxisSprite(float* out, __m128 c0, __m128 c1, __m128 c2, __m128 c3, const AxisSpriteWords& w,
                            bool quad)
{
    _mm_storeu_ps(out, c0);
    _mm_storeu_ps(out + 4, w.afterFirst);
    _mm_storeu_ps(out + 8, _mm_move_ss(WordsUp<1>(c1), w.v0));
    _mm_storeu_ps(out + 12, w.afterSecond);
    _mm_storeu_ps(out + 16, _mm_movelh_ps(w.thirdUv, c2));
    _mm_storeu_ps(out + 20, WordsDown<2>(c2));
    if (quad) {
        _mm_storeu_ps(out + 24, _mm_or_ps(w.beforeFourth, WordsUp<3>(c3)));
        _mm_storeu_ps(out + 28, WordsDown<1>(c3));
        _mm_storeu_ps(out + 32, w.last);
        return;
    }
    _mm_storel_pi(reinterpret_cast<__m64*>(out + 24), w.beforeFourth);
    _mm_store_ss(out + 26, _mm_movehl_ps(w.beforeFourth, w.beforeFourth));
}

#if defined(__x86_64__)
bool HasAvx2ForSprites() noexcept
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}

__attribute__((target("avx2"))) inline __m256 BothHalves(__m128 v)
{
    return _mm256_set_m128(v, v);
}

// Two common sprites a step (no perspective, one look for all): each 256-bit operation does
// for both what the loop above does for one, in its two halves, with the same operations in
// the same order, so the vertices are the same to the bit. A quad sprite is 144 bytes, so a
// pair of them is nine 32-byte stores; begun on a 32-byte boundary, none of them crosses a
// cache line (stored sprite by sprite, a store in two did). Returns how many sprites it wrote
// (an even count; the caller writes the last one of an odd count).
__attribute__((target("avx2"))) std::uint32_t
WritePlainAxisSpritePairs(float* out, const std::uint8_t* records, std::size_t recordSize, std::uint32_t atPosition,
                          bool previous, std::uint32_t atPrevious, float blend, std::uint32_t particles,
                          const float* view, const AxisSpriteOffsets& offsets, const AxisSpriteWords& w, bool quad,
                          std::size_t wordsPerSprite)
{
    const __m256 row0 = BothHalves(_mm_loadu_ps(view)), row1 = BothHalves(_mm_loadu_ps(view + 4)),
                 row2 = BothHalves(_mm_loadu_ps(view + 8)), row3 = BothHalves(_mm_loadu_ps(view + 12));
    const __m256 positionWords = _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0));
    const __m256 blendWords = _mm256_set1_ps(blend);
    const __m256 corner0 = BothHalves(offsets.corner[0]), corner1 = BothHalves(offsets.corner[1]),
                 corner2 = BothHalves(offsets.corner[2]), corner3 = BothHalves(offsets.corner[3]);
    const __m256 v0 = BothHalves(w.v0), thirdUv = BothHalves(w.thirdUv), beforeFourth = BothHalves(w.beforeFourth);
    // In registers: the stores could alias the words' record, which would be read again each step.
    const __m256 afterFirst = BothHalves(w.afterFirst), afterSecond = BothHalves(w.afterSecond),
                 last = BothHalves(w.last);
    const __m128 fourthWords = w.beforeFourth;
    std::uint32_t i = 0;
    for (; i + 2 <= particles; i += 2, out += 2 * wordsPerSprite) {
        const std::uint8_t* const record = records + i * recordSize;
        __m256 point = _mm256_set_m128(LoadParticlePoint(record + recordSize + atPosition),
                                       LoadParticlePoint(record + atPosition));
        if (previous) {
            const __m256 before = _mm256_set_m128(LoadParticlePoint(record + recordSize + atPrevious),
                                                  LoadParticlePoint(record + atPrevious));
            point = _mm256_add_ps(before, _mm256_mul_ps(_mm256_sub_ps(point, before), blendWords));
        }
        const __m256 centre = _mm256_add_ps(
            _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(_mm256_shuffle_ps(point, point, _MM_SHUFFLE(0, 0, 0, 0)), row0),
                                        _mm256_mul_ps(_mm256_shuffle_ps(point, point, _MM_SHUFFLE(1, 1, 1, 1)), row1)),
                          _mm256_mul_ps(_mm256_shuffle_ps(point, point, _MM_SHUFFLE(2, 2, 2, 2)), row2)),
            row3);
        const __m256 base = _mm256_and_ps(_mm256_shuffle_ps(centre, centre, _MM_SHUFFLE(3, 1, 2, 0)), positionWords);
        const __m256 c0 = _mm256_add_ps(base, corner0), c1 = _mm256_add_ps(base, corner1),
                     c2 = _mm256_add_ps(base, corner2), c3 = _mm256_add_ps(base, corner3);
        // Each sprite's 16-byte words, the first sprite's in the low halves, the second's in the high.
        const __m256 s2 = _mm256_blend_ps(_mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(c1), 4)), v0, 0x11);
        const __m256 s4 = _mm256_shuffle_ps(thirdUv, c2, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256 s5 = _mm256_castsi256_ps(_mm256_srli_si256(_mm256_castps_si256(c2), 8));
        if (quad) {
            const __m256 s6 =
                _mm256_or_ps(beforeFourth, _mm256_castsi256_ps(_mm256_slli_si256(_mm256_castps_si256(c3), 12)));
            const __m256 s7 = _mm256_castsi256_ps(_mm256_srli_si256(_mm256_castps_si256(c3), 4));
            // Words 0-35 of the first sprite, then 0-35 of the second, in 8-word runs.
            _mm256_storeu_ps(out, _mm256_permute2f128_ps(c0, afterFirst, 0x20));
            _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(s2, afterSecond, 0x20));
            _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(s4, s5, 0x20));
            _mm256_storeu_ps(out + 24, _mm256_permute2f128_ps(s6, s7, 0x20));
            _mm256_storeu_ps(out + 32, _mm256_blend_ps(c0, last, 0x0F));
            _mm256_storeu_ps(out + 40, _mm256_blend_ps(s2, afterFirst, 0x0F));
            _mm256_storeu_ps(out + 48, _mm256_blend_ps(s4, afterSecond, 0x0F));
            _mm256_storeu_ps(out + 56, _mm256_permute2f128_ps(s5, s6, 0x31));
            _mm256_storeu_ps(out + 64, _mm256_permute2f128_ps(s7, last, 0x31));
            continue;
        }
        float* const second = out + wordsPerSprite;
        _mm256_storeu_ps(out, _mm256_permute2f128_ps(c0, afterFirst, 0x20));
        _mm256_storeu_ps(second, _mm256_permute2f128_ps(c0, afterFirst, 0x31));
        _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(s2, afterSecond, 0x20));
        _mm256_storeu_ps(second + 8, _mm256_permute2f128_ps(s2, afterSecond, 0x31));
        _mm256_storeu_ps(out + 16, _mm256_permute2f128_ps(s4, s5, 0x20));
        _mm256_storeu_ps(second + 16, _mm256_permute2f128_ps(s4, s5, 0x31));
        for (float* sprite : {out, second}) {
            _mm_storel_pi(reinterpret_cast<__m64*>(sprite + 24), fourthWords);
            _mm_store_ss(sprite + 26, _mm_movehl_ps(fourthWords, fourthWords));
        }
    }
    return i;
}

bool HasAvx512ForSprites() noexcept
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
    return has;
}

// Four quad sprites are 144 words, nine 64-byte runs. Word j of the four belongs to sprite
// j / 36; a position word takes lane x, z or y of that sprite's view-space centre (the vertex's
// y is the depth axis), and every other word is the same for all the common sprites.
struct QuadFourLayout {
    alignas(64) std::int32_t centreLane[144];
    std::uint16_t positionWords[9];
};

constexpr QuadFourLayout MakeQuadFourLayout()
{
    QuadFourLayout layout{};
    constexpr std::int32_t kAxis[3] = {0, 2, 1};
    constexpr std::uint32_t kVertexWords = sizeof(NormalColourVertex) / sizeof(float);
    for (std::uint32_t j = 0; j < 144; ++j) {
        const std::uint32_t word = j % 36 % kVertexWords;
        layout.centreLane[j] = 4 * static_cast<std::int32_t>(j / 36) + (word < 3 ? kAxis[word] : 0);
        if (word < 3) layout.positionWords[j / 16] |= static_cast<std::uint16_t>(1u << (j % 16));
    }
    return layout;
}

constexpr QuadFourLayout kQuadFourLayout = MakeQuadFourLayout();

// A 12-byte value of four records, one in each 128-bit lane, read as whole vectors (the store's
// tail keeps the last record's inside the block): the fourth word of each lane is whatever
// follows the value, and no arithmetic takes it in.
__attribute__((target("avx512f"))) inline __m512 LoadFourParticlePoints(const std::uint8_t* at, std::size_t recordSize)
{
    const auto load = [](const std::uint8_t* p) { return _mm_loadu_ps(reinterpret_cast<const float*>(p)); };
    const __m512 four = _mm512_zextps128_ps512(load(at));
    return _mm512_insertf32x4(
        _mm512_insertf32x4(_mm512_insertf32x4(four, load(at + recordSize), 1), load(at + 2 * recordSize), 2),
        load(at + 3 * recordSize), 3);
}

// Four common quad sprites a step (no perspective, one look for all), one in each 128-bit lane,
// each lane doing what the loop above does for one sprite, in the same order, so the vertices
// are the same to the bit. Four sprites' words around a centre at the origin are built once;
// each 64-byte run of the output is then those words with the centres' coordinates permuted
// into the position words and added there: one permute, one masked add and one store, where
// the shuffles that build a sprite from its corners cost two to three times as many. Begun on
// a 64-byte boundary, no store crosses a cache line. Returns how many sprites it wrote (a
// multiple of four).
__attribute__((target("avx512f"))) std::uint32_t
WritePlainAxisQuadFours(float* out, const std::uint8_t* records, std::size_t recordSize, std::uint32_t atPosition,
                        bool previous, std::uint32_t atPrevious, float blend, std::uint32_t particles,
                        const float* view, const AxisSpriteOffsets& offsets, const AxisSpriteWords& w)
{
    constexpr std::size_t kWords = 144;
    // The unmasked forms of these operations leave the compiler's headers warning of an
    // uninitialised value they never read; with every lane selected they are the same.
    constexpr __mmask16 kAll = 0xFFFF;
    alignas(64) float around[kWords];
    for (std::size_t sprite = 0; sprite < 4; ++sprite)
        WriteAxisSprite(around + 36 * sprite, offsets.corner[0], offsets.corner[1], offsets.corner[2],
                        offsets.corner[3], w, true);
    __m512 words[9];
    __m512i lanes[9];
    __mmask16 positions[9];
    for (std::size_t k = 0; k < 9; ++k) {
        words[k] = _mm512_load_ps(around + 16 * k);
        lanes[k] = _mm512_load_si512(kQuadFourLayout.centreLane + 16 * k);
        positions[k] = kQuadFourLayout.positionWords[k];
    }
    const __m512 row0 = _mm512_maskz_broadcast_f32x4(kAll, _mm_loadu_ps(view)),
                 row1 = _mm512_maskz_broadcast_f32x4(kAll, _mm_loadu_ps(view + 4)),
                 row2 = _mm512_maskz_broadcast_f32x4(kAll, _mm_loadu_ps(view + 8)),
                 row3 = _mm512_maskz_broadcast_f32x4(kAll, _mm_loadu_ps(view + 12));
    const __m512 blendWords = _mm512_set1_ps(blend);
    std::uint32_t i = 0;
    for (; i + 4 <= particles; i += 4, out += kWords) {
        const std::uint8_t* const record = records + i * recordSize;
        __m512 point = LoadFourParticlePoints(record + atPosition, recordSize);
        if (previous) {
            const __m512 before = LoadFourParticlePoints(record + atPrevious, recordSize);
            // Only the three coordinates are blended: the fourth words are not numbers to trap on.
            constexpr __mmask16 kCoordinates = 0x7777;
            point = _mm512_maskz_add_ps(
                kCoordinates, before,
                _mm512_maskz_mul_ps(kCoordinates, _mm512_maskz_sub_ps(kCoordinates, point, before), blendWords));
        }
        const __m512 centre = _mm512_add_ps(
            _mm512_add_ps(
                _mm512_add_ps(_mm512_mul_ps(_mm512_maskz_permute_ps(kAll, point, _MM_SHUFFLE(0, 0, 0, 0)), row0),
                              _mm512_mul_ps(_mm512_maskz_permute_ps(kAll, point, _MM_SHUFFLE(1, 1, 1, 1)), row1)),
                _mm512_mul_ps(_mm512_maskz_permute_ps(kAll, point, _MM_SHUFFLE(2, 2, 2, 2)), row2)),
            row3);
        for (std::size_t k = 0; k < 9; ++k)
            _mm512_storeu_ps(out + 16 * k,
                             _mm512_mask_add_ps(words[k], positions[k],
                                                _mm512_maskz_permutexvar_ps(kAll, lanes[k], centre), words[k]));
    }
    return i;
}
#endif

} // namespace

SpriteFillWidth& SpriteFillWidthLimit()
{
    static SpriteFillWidth limit = SpriteFillWidth::k512;
    return limit;
}

bool EmitterInstance::FillVertices(const float* view, float sizeFactor, double now, NormalColourVertex* dest,
                                   std::uint32_t room, std::uint32_t& vertexCount)
{
    namespace pf = particlefeature;
    const std::int32_t corners = GetParticleCornerCount();
    if (corners == 0 || system == nullptr || system->desc == nullptr) return true;
    const ParticleLayout& l = store.layout;
    // Stretched and motion-aligned sprites need the whole particle; only the axis sprites,
    // which most emitters draw, are built here.
    // So do particles that lights near the system tint.
    // So do turned particles, whose corners turn with each one's angles.
    if (SelectParticleCornerBuilder(l.featureWord) != &BuildAxisQuadCorners || !NearbyLightsOf(system).empty() ||
        SelectParticleMatrixBuilder(l.featureWord) != &BuildIdentityParticleMatrix)
        return FillVerticesOneByOne(view, sizeFactor, now, dest, room, vertexCount);
    const PSDesc& sd = *system->desc;
    const double emitterTime = now - (system->restartTime + desc->StartTime);
    const float fade = EmitterFade(*desc, sd.FastForward, emitterTime);
    const auto cornerCount = static_cast<std::uint32_t>(corners);
    const std::uint32_t needed = store.count * cornerCount;
    const std::uint32_t writable = std::min(needed, room);
    const std::uint32_t particles = std::min(store.count, writable / cornerCount);
    const float fraction = sd.TimeStep > 0.0002f ? static_cast<float>((now - lastStep) / sd.TimeStep) : 1.0f;
    const float blend = std::clamp(fraction, 0.0f, 1.0f);
    const Vec3 pivot = PivotAt(*desc, now);
    const bool animated = desc->NumUFrames > 1 || desc->NumVFrames > 1;
    const bool keyframed = l.Has(pf::kKeyframeBinding);
    const bool hasPrevious = l.Has(pf::kPreviousPosition);
    const bool hasScale = l.Has(pf::kScale);
    const bool hasBirth = l.Has(pf::kBirthTime);
    const bool hasStartFrame = l.Has(pf::kStartFrame);
    const std::uint32_t atPosition = l.position, atPrevious = l.previousPosition, atScale = l.scale,
                        atBirth = l.birthTime, atStartFrame = l.startFrame;
    const std::size_t recordSize = l.recordSize;
    std::uint8_t* const records = store.block;
    // The view's rows as vectors: the view-space centre is the sum of the rows weighted by the
    // centre's coordinates, each lane added in the order a scalar product would, so the
    // vertices come out the same to the bit. A view without perspective gives w = 1 (the
    // camera's does): the divide by it is skipped.
    const __m128 row0 = _mm_loadu_ps(view), row1 = _mm_loadu_ps(view + 4), row2 = _mm_loadu_ps(view + 8),
                 row3 = _mm_loadu_ps(view + 12);
    const bool perspective = view[3] != 0.0f || view[7] != 0.0f || view[11] != 0.0f || view[15] != 1.0f;
    const __m128 positionWords = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 blendWords = _mm_set1_ps(blend);
    // Size, colour and texture frame that no particle changes are built once for them all.
    const bool sizeVaries = keyframed || hasScale;
    const bool wordsVary = keyframed || animated;
    const std::uint32_t plainColour = PackVertexColour(1.0f, 1.0f, 1.0f, 1.0f * fade);
    AxisSpriteOffsets offsets = MakeAxisSpriteOffsets(MakeSpriteEdges(pivot, sizeFactor * 1.0f, sizeFactor * 1.0f));
    AxisSpriteWords words = MakeAxisSpriteWords(plainColour, kCornerU, kCornerV);
    ParticleCursor cursor{records, l};
    const bool quad = cornerCount == 4;
    float* out = reinterpret_cast<float*>(dest);
    const std::size_t wordsPerSprite = cornerCount * (sizeof(NormalColourVertex) / sizeof(float));
    // The loop is made once for each case of what varies: the common sprite (no keyframes, no
    // scale, one frame, no perspective) then holds its words and offsets in registers with no
    // test per particle.
    const auto fill = [&](auto previousCase, auto perspectiveCase, auto variesCase) {
        constexpr bool kPrevious = decltype(previousCase)::value;
        constexpr bool kPerspective = decltype(perspectiveCase)::value;
        constexpr bool kVaries = decltype(variesCase)::value;
        const auto writeSprites = [&](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t i = from; i < to; ++i, out += wordsPerSprite) {
                std::uint8_t* const record = records + i * recordSize;
                // The three coordinates as one vector (no lane read past them), blended with the
                // previous position lane by lane as the scalar steps would round.
                __m128 point = LoadParticlePoint(record + atPosition);
                if (kPrevious) {
                    const __m128 previous = LoadParticlePoint(record + atPrevious);
                    point = _mm_add_ps(previous, _mm_mul_ps(_mm_sub_ps(point, previous), blendWords));
                }
                __m128 centre = _mm_add_ps(
                    _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_shuffle_ps(point, point, _MM_SHUFFLE(0, 0, 0, 0)), row0),
                                          _mm_mul_ps(_mm_shuffle_ps(point, point, _MM_SHUFFLE(1, 1, 1, 1)), row1)),
                               _mm_mul_ps(_mm_shuffle_ps(point, point, _MM_SHUFFLE(2, 2, 2, 2)), row2)),
                    row3);
                if (kPerspective) {
                    const float w = _mm_cvtss_f32(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(3, 3, 3, 3)));
                    centre = _mm_mul_ps(centre, _mm_set1_ps(std::fabs(w) > 1e-12f ? 1.0f / w : 1.0f));
                }
                // The vertex's y is the sprite's depth axis (z), its z the view's depth (y).
                const __m128 base = _mm_and_ps(_mm_shuffle_ps(centre, centre, _MM_SHUFFLE(3, 1, 2, 0)), positionWords);
                if (kVaries) {
                    const double age = hasBirth ? now - LoadParticleValue<double>(record, atBirth) : 0.0;
                    float width = 1.0f, height = 1.0f;
                    std::uint32_t colour = plainColour;
                    if (keyframed) {
                        Color look{1.0f, 1.0f, 1.0f, 1.0f};
                        cursor.record = record;
                        GetKeyframeLook(age, cursor, width, height, look);
                        colour = PackVertexColour(look.r, look.g, look.b, look.a * fade);
                    }
                    if (sizeVaries) {
                        float size = sizeFactor;
                        if (hasScale) size *= LoadParticleValue<float>(record, atScale);
                        offsets = MakeAxisSpriteOffsets(MakeSpriteEdges(pivot, size * width, size * height));
                    }
                    if (wordsVary) {
                        float u[4] = {kCornerU[0], kCornerU[1], kCornerU[2], kCornerU[3]};
                        float v[4] = {kCornerV[0], kCornerV[1], kCornerV[2], kCornerV[3]};
                        if (animated) {
                            const float randomValue =
                                hasStartFrame ? LoadParticleValue<float>(record, atStartFrame) : 0.0f;
                            for (std::uint32_t k = 0; k < cornerCount; ++k)
                                AnimateFrame(u[k], v[k], *desc, randomValue, age);
                        }
                        words = MakeAxisSpriteWords(colour, u, v);
                    }
                }
                WriteAxisSprite(out, _mm_add_ps(base, offsets.corner[0]), _mm_add_ps(base, offsets.corner[1]),
                                _mm_add_ps(base, offsets.corner[2]), _mm_add_ps(base, offsets.corner[3]), words, quad);
            }
        };
        std::uint32_t first = 0;
#if defined(__x86_64__)
        if constexpr (!kPerspective && !kVaries) {
            const auto address = reinterpret_cast<std::uintptr_t>(out);
            const SpriteFillWidth width = SpriteFillWidthLimit();
            if (quad && width >= SpriteFillWidth::k512 && HasAvx512ForSprites()) {
                // A quad sprite is 16 bytes past a multiple of 64: up to three written alone
                // bring the fours onto a 64-byte boundary.
                if (address % 16 == 0) {
                    first = std::min(particles, static_cast<std::uint32_t>((64 - address % 64) % 64 / 16));
                    writeSprites(0, first);
                }
                const std::uint32_t written =
                    WritePlainAxisQuadFours(out, records + first * recordSize, recordSize, atPosition, kPrevious,
                                            atPrevious, blend, particles - first, view, offsets, words);
                out += written * wordsPerSprite;
                first += written;
            } else if (width >= SpriteFillWidth::k256 && HasAvx2ForSprites()) {
                // A quad sprite is 16 bytes past a multiple of 32: one written alone brings the
                // pairs onto a 32-byte boundary.
                if (quad && particles != 0 && address % 32 == 16) {
                    writeSprites(0, 1);
                    first = 1;
                }
                const std::uint32_t paired = WritePlainAxisSpritePairs(
                    out, records + first * recordSize, recordSize, atPosition, kPrevious, atPrevious, blend,
                    particles - first, view, offsets, words, quad, wordsPerSprite);
                out += paired * wordsPerSprite;
                first += paired;
            }
        }
#endif
        writeSprites(first, particles);
    };
    using Yes = std::true_type;
    using No = std::false_type;
    const bool varies = sizeVaries || wordsVary;
    if (!varies && !perspective) {
        if (hasPrevious)
            fill(Yes{}, No{}, No{});
        else
            fill(No{}, No{}, No{});
    } else if (!perspective) {
        if (hasPrevious)
            fill(Yes{}, No{}, Yes{});
        else
            fill(No{}, No{}, Yes{});
    } else if (hasPrevious) {
        fill(Yes{}, Yes{}, Yes{});
    } else {
        fill(No{}, Yes{}, Yes{});
    }
    vertexCount += particles * cornerCount;
    return writable == needed;
}

// ---- motion ----------------------------------------------------------------------------------

void EmitterInstance::BuildKeyframeTracks()
{
    links.clear();
    const std::size_t n = motions.size();
    // The first later keyframe of the kind, or the keyframe itself.
    const auto nextOf = [&](std::size_t i, std::uint32_t bit) {
        for (std::size_t j = i + 1; j < n; ++j)
            if (motions[j].keyframe != nullptr && (motions[j].keyframe->Flags & bit) != 0)
                return static_cast<std::int32_t>(j);
        return static_cast<std::int32_t>(i);
    };
    for (std::size_t i = 0; i < n; ++i)
        links.push_back({motions[i].keyframe, nextOf(i, keyframeflag::kMass), nextOf(i, keyframeflag::kSize),
                         nextOf(i, keyframeflag::kColour)});
}

bool EmitterInstance::Update(double now)
{
    const double step = now - lastStep;
    const double timeStep = system != nullptr && system->desc != nullptr ? system->desc->TimeStep : 0.0;
    if (timeStep > step) return true;
    activeAttractors.clear();
    if (needsAttractors)
        for (const ParticleAttractor* a : GetParticleRegistry().attractors)
            if (a != nullptr && IsAttractorActive(*a, now)) activeAttractors.push_back(a);
    // Records without a birth time neither move nor die. One cursor serves every record: it
    // carries a copy of the layout, made once rather than for each particle.
    ParticleCursor c{nullptr, store.layout};
    for (std::uint32_t i = 0; c.layout.Has(pf::kBirthTime) && i < store.count;) {
        c.record = store.Record(i);
        if (UpdateParticle(step, now, c)) {
            ++i;
            continue;
        }
        --store.count;
        if (i != store.count) std::memcpy(c.record, store.Record(store.count), store.layout.recordSize);
    }
    lastStep = now;
    return store.count != 0;
}

bool EmitterInstance::UpdateParticle(double step, double now, const ParticleCursor& c)
{
    const ParticleLayout& l = c.layout;
    if (!l.Has(pf::kBirthTime)) return true;
    const double birth = c.Get<double>(l.birthTime);
    const double emitterStart = (system != nullptr ? system->restartTime : 0.0) + desc->StartTime;
    const double age = now - birth;
    if (desc->Lifespan.ValueAt(birth - emitterStart) < age) return false;
    std::int32_t kind = 0;
    double controllerStart = 0.0;
    if (l.Has(pf::kKeyframeBinding)) {
        AdvanceKeyframes(c, birth, now);
        if (const ParticleKeyframeMotion* holder = HolderOf(c); holder != nullptr && holder->keyframe != nullptr) {
            kind = holder->keyframe->ControllerType;
            controllerStart = holder->keyframe->Time;
        }
    }
    const bool moves = l.Has(pf::kPosition) && l.Has(pf::kStartPosition);
    const bool trails = l.Has(pf::kTrailPosition);
    if (moves && l.Has(pf::kPreviousPosition)) c.Set(l.previousPosition, c.Get<Vec3>(l.position));
    if (trails && l.Has(pf::kPreviousTrailPosition)) c.Set(l.previousTrailPosition, c.Get<Vec3>(l.trailPosition));
    const double sinceUpdate = now - lastStep;
    const double tau = age - controllerStart;
    if (moves) {
        switch (kind) {
        case 1: MoveAlongPath(sinceUpdate, now, c); break;
        case 2: MoveBallistic(tau, now, c); break;
        case 3: PlaceOnPathPoint(sinceUpdate, now, c); break;
        case 4: StepSimulation(tau, now, c, activeAttractors); break;
        case 5: MoveByWaveforms(tau, now, c); break;
        default: break;
        }
    }
    if (l.Has(pf::kRotationRate)) {
        const Vec3 w = c.Get<Vec3>(l.rotationRate) * static_cast<float>(age);
        if (l.Has(pf::kRotation) && l.Has(pf::kInitialRotation)) c.Set(l.rotation, c.Get<Vec3>(l.initialRotation) + w);
        if (l.Has(pf::kWorldRotation) && l.Has(pf::kInitialWorldRotation))
            c.Set(l.worldRotation, c.Get<Vec3>(l.initialWorldRotation) + w);
    }
    // A particle that jumped over a long gap draws no streak.
    if (step > 0.25) {
        if (moves && l.Has(pf::kPreviousPosition)) c.Set(l.previousPosition, c.Get<Vec3>(l.position));
        if (trails && l.Has(pf::kPreviousTrailPosition)) c.Set(l.previousTrailPosition, c.Get<Vec3>(l.trailPosition));
    }
    return true;
}

void EmitterInstance::AdvanceKeyframes(const ParticleCursor& c, double birthTime, double now)
{
    const double age = std::max(0.0, now - birthTime);
    const auto applied = c.Get<std::uint32_t>(c.layout.keyframeBinding + kBindingAppliedWord);
    const std::size_t n = std::min(desc->Keyframes.size(), motions.size());
    std::uint32_t next = applied; // the 0-based index of the next keyframe to apply
    while (next < n && static_cast<double>(desc->Keyframes[next].Time) <= age) {
        ApplyKeyframe(birthTime + desc->Keyframes[next].Time, c, next);
        ++next;
    }
    if (next != applied) c.Set(c.layout.keyframeBinding + kBindingAppliedWord, next);
}

void EmitterInstance::ApplyKeyframe(double time, const ParticleCursor& c, std::uint32_t track)
{
    const ParticleLayout& l = c.layout;
    if (!l.Has(pf::kKeyframeBinding) || track >= motions.size() || motions[track].keyframe == nullptr) return;
    const PEKeyframeDesc& key = *motions[track].keyframe;
    const bool controllerKey = (key.Flags & keyframeflag::kController) != 0;
    const ParticleKeyframeMotion* old = controllerKey ? HolderOf(c) : nullptr;
    if (old != nullptr && old->keyframe != nullptr && l.Has(pf::kStartPosition)) {
        const PEKeyframeDesc& was = *old->keyframe;
        const double d = static_cast<double>(key.Time - was.Time);
        const double birth = time - key.Time;
        Vec3 start = c.Get<Vec3>(l.startPosition);
        switch (was.ControllerType) {
        case 2: {
            const Vec3 a = Acceleration(c, GetKeyframeWeight(time - birth, c));
            const Vec3 v = l.Has(pf::kVelocity) ? c.Get<Vec3>(l.velocity) : Vec3{};
            const auto fd = static_cast<float>(d);
            start = start + v * fd + a * (0.5f * fd * fd);
            break;
        }
        case 5:
            if (l.Has(pf::kWaveformSet)) {
                const auto set = c.Get<std::uint32_t>(l.waveformSet);
                if (set != 0 && set <= waveformSets.size()) {
                    Vec3 offset;
                    EvaluateWaveformTriple(offset, waveformSets[set - 1], d);
                    start = start + offset;
                }
            }
            break;
        case 3:
            if (old->path != nullptr && old->path->size() != 0) {
                auto* holder = const_cast<ParticleKeyframeMotion*>(old);
                std::uint16_t index = l.Has(pf::kPathIndex) ? c.Get<std::uint16_t>(l.pathIndex) : 0xFFFF;
                if (index == 0xFFFF) {
                    index = holder->nextIndex;
                    holder->nextIndex = static_cast<std::uint16_t>((holder->nextIndex + 1u) % holder->path->size());
                }
                start = start + PathPointWorld(*holder, static_cast<std::uint16_t>(index % holder->path->size()));
            }
            break;
        case 1:
            if (l.Has(pf::kPosition)) {
                MoveAlongPath(time - lastStep, time, c);
                start = c.Get<Vec3>(l.position);
            }
            break;
        default: break;
        }
        c.Set(l.startPosition, start);
        if (l.Has(pf::kRotationRate)) {
            const Vec3 turned = c.Get<Vec3>(l.rotationRate) * key.Time;
            if (l.Has(pf::kInitialWorldRotation))
                c.Set(l.initialWorldRotation, c.Get<Vec3>(l.initialWorldRotation) + turned);
            else if (l.Has(pf::kInitialRotation))
                c.Set(l.initialRotation, c.Get<Vec3>(l.initialRotation) + turned);
        }
    }
    if (controllerKey) c.Set(l.keyframeBinding + kBindingHolderWord, track + 1);
    if (track < links.size()) {
        if ((key.Flags & (keyframeflag::kMass | keyframeflag::kMassUntargeted)) != 0)
            c.Set(l.keyframeBinding + kBindingLinkWord, track + 1);
        if ((key.Flags & (keyframeflag::kSize | keyframeflag::kSizeUntargeted)) != 0)
            c.Set(l.keyframeBinding + kBindingSizeWord, track + 1);
        if ((key.Flags & (keyframeflag::kColour | keyframeflag::kColourUntargeted)) != 0)
            c.Set(l.keyframeBinding + kBindingColourWord, track + 1);
    }
    if ((key.Flags & keyframeflag::kPhysicsFlags) != 0 && l.Has(pf::kParticleFlags))
        c.Set(l.particleFlags, key.PhysicsFlags);
}

void EmitterInstance::GetKeyframeLook(double age, const ParticleCursor& c, float& width, float& height,
                                      Color& colour) const
{
    width = 1.0f;
    height = 1.0f;
    colour = Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (!c.layout.Has(pf::kKeyframeBinding)) return;
    // The blend from key a towards the next key b of the same kind; a's own values when b is
    // not a target of interpolation.
    const auto blend = [&](std::uint32_t word, std::int32_t ParticleKeyframeLink::*next, std::uint32_t bit,
                           auto&& apply) {
        const auto index = c.Get<std::uint32_t>(c.layout.keyframeBinding + word);
        if (index == 0 || index > links.size()) return;
        const ParticleKeyframeLink& link = links[index - 1];
        const std::int32_t to = link.*next;
        if (link.current == nullptr) return;
        const PEKeyframeDesc& a = *link.current;
        const PEKeyframeDesc* b = to >= 0 && static_cast<std::size_t>(to) < motions.size()
                                      ? motions[static_cast<std::size_t>(to)].keyframe
                                      : nullptr;
        if (b == nullptr || (b->Flags & bit) == 0) {
            apply(a, a, 0.0f);
            return;
        }
        const float d = b->Time - a.Time;
        const float f = d <= kParticleTolerance
                            ? 1.0f
                            : std::clamp(static_cast<float>((age - static_cast<double>(a.Time)) / d), 0.0f, 1.0f);
        apply(a, *b, f);
    };
    blend(kBindingSizeWord, &ParticleKeyframeLink::nextSize, keyframeflag::kSize,
          [&](const PEKeyframeDesc& a, const PEKeyframeDesc& b, float f) {
              width = a.ScaleX + (b.ScaleX - a.ScaleX) * f;
              height = a.ScaleY + (b.ScaleY - a.ScaleY) * f;
          });
    blend(kBindingColourWord, &ParticleKeyframeLink::nextColour, keyframeflag::kColour,
          [&](const PEKeyframeDesc& a, const PEKeyframeDesc& b, float f) {
              colour = Color{a.Color.r + (b.Color.r - a.Color.r) * f, a.Color.g + (b.Color.g - a.Color.g) * f,
                             a.Color.b + (b.Color.b - a.Color.b) * f, a.Color.a + (b.Color.a - a.Color.a) * f};
          });
}
