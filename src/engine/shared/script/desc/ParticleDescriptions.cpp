#include "engine/shared/script/desc/ParticleDescriptions.h"

#include <algorithm>
#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/script/desc/SpecialFieldAccessors.h"

namespace {

// The fewest bytes an element can take, against which a stored count is checked.
constexpr std::uint32_t kMinKeyframeBytes = 9 * 4;
constexpr std::uint32_t kMinEmitterBytes = 16 * 4;
constexpr std::uint32_t kPointBytes = 12;

bool Fail(Archive& archive)
{
    if (!archive.IsInError()) archive.SetError(E_FAIL);
    return false;
}

bool Word(Archive& archive, std::uint32_t& value)
{
    return archive.SerializeUInt32(value) != nullptr;
}

bool Int(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    if (!Word(archive, word)) return false;
    value = static_cast<std::int32_t>(word);
    return true;
}

// A count the run-time keeps as a float, stored as a whole number.
bool WholeFloat(Archive& archive, float& value)
{
    std::uint32_t word = 0;
    if (archive.IsWriting()) {
        // A word read back becomes a float that can round up past the largest word (0xFFFFFFFF
        // reads as 2^32), so writing it again saturates instead of converting out of range.
        constexpr float kPastLargestWord = 4294967296.0f;
        if (!(value > 0.0f) || std::isnan(value))
            word = 0u;
        else
            word = value >= kPastLargestWord ? 0xFFFFFFFFu : static_cast<std::uint32_t>(value);
    }
    if (!Word(archive, word)) return false;
    value = static_cast<float>(word);
    return true;
}

bool Float(Archive& archive, float& value)
{
    return SerializeFloatField(archive, value);
}

// A float that must pass the setter: refused values fail the read.
template <class Setter> bool CheckedFloat(Archive& archive, float& member, Setter&& set)
{
    if (archive.IsWriting()) return Float(archive, member);
    float value = member;
    if (!Float(archive, value)) return false;
    return set(value) || Fail(archive);
}

bool Bool(Archive& archive, bool& value)
{
    return archive.SerializeBool(value) != nullptr && !archive.IsInError();
}

bool FiniteVec(Archive& archive, Vec3& v)
{
    if (!Float(archive, v.x) || !Float(archive, v.y) || !Float(archive, v.z)) return false;
    if (archive.IsReading() && !(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))) return Fail(archive);
    return true;
}

bool Wave(Archive& archive, Waveform& w)
{
    w.Serialize(archive);
    return !archive.IsInError();
}

bool WaveVec(Archive& archive, std::array<Waveform, 3>& v)
{
    return Wave(archive, v[0]) && Wave(archive, v[1]) && Wave(archive, v[2]);
}

// Reading a flag byte other than 0 or 1 is an error; the flag is set for any non-zero byte.
bool Flags3(Archive& archive, std::array<std::uint8_t, 3>& flags)
{
    for (std::uint8_t& flag : flags) {
        std::uint8_t byte = flag != 0 ? 1 : 0;
        if (!SerializeByteField(archive, byte)) return false;
        if (archive.IsReading()) {
            if (byte > 1) Fail(archive);
            flag = byte != 0 ? 1 : 0;
        }
    }
    return !archive.IsInError();
}

// The variable-length count of an element list, then each element; reading refuses a count
// that cannot fit and leaves a list whose element fails empty.
template <class T> bool ElementList(Archive& archive, std::vector<T>& list, std::uint32_t minBytes, std::uint32_t limit)
{
    auto count = static_cast<std::uint32_t>(list.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    if (archive.IsReading()) {
        if (count > limit || count > archive.GetBytesLeft() / minBytes) return Fail(archive);
        list.assign(count, T{});
    }
    for (T& element : list) {
        element.Serialize(archive);
        if (archive.IsInError()) {
            if (archive.IsReading()) list.clear();
            return false;
        }
    }
    return true;
}

bool SerializePoints(Archive& archive, std::vector<Vec3>& points)
{
    auto count = static_cast<std::uint32_t>(points.size());
    if (!Word(archive, count)) return false;
    if (archive.IsReading()) {
        if (count > PSDesc::kMaxPathPoints || count > archive.GetBytesLeft() / kPointBytes) return Fail(archive);
        points.assign(count, Vec3{});
    }
    for (Vec3& p : points)
        if (!FiniteVec(archive, p)) return false;
    return true;
}

} // namespace

void PEKeyframeDesc::Serialize(Archive& archive)
{
    std::uint32_t packed = archive.IsWriting() ? Color.ToPacked() : 0u;
    const bool ok = Float(archive, Time) && Word(archive, Flags) && Float(archive, ScaleX) && Float(archive, ScaleY) &&
                    Word(archive, packed) && Float(archive, Mass) && Word(archive, ControllerType) &&
                    Word(archive, PhysicsFlags);
    if (!ok) return;
    if (archive.IsReading()) Color = ::Color::FromPacked(packed);
    if (SerializePoints(archive, Points)) WaveVec(archive, Position);
}

float PEmitterDesc::GetBirthRateReciprocal() const
{
    return special_accessors::GetBirthRateReciprocal(BirthRate);
}

void PEmitterDesc::SetBirthRateReciprocal(float value)
{
    special_accessors::SetBirthRateReciprocal(BirthRate, value);
}

void PEmitterDesc::Serialize(Archive& archive)
{
    (void)(WaveVec(archive, Origin) && WaveVec(archive, OriginOffset) && WaveVec(archive, PivotOrigin) &&
           Int(archive, Shape) && Int(archive, ParticleShape) && Float(archive, BirthRate) && Wave(archive, Velocity) &&
           WaveVec(archive, Direction) && WholeFloat(archive, EmissionLimit) && Wave(archive, Lifespan) &&
           Wave(archive, Scale) && Wave(archive, MinSpread) && Wave(archive, MaxSpread) &&
           Wave(archive, ParticleScale) && WaveVec(archive, Rotation) && Word(archive, MaxParticles) &&
           Bool(archive, Exploding) && Bool(archive, LockWorldSpaceRotation) && Wave(archive, Streak) &&
           WaveVec(archive, WorldRotation) && WaveVec(archive, RotationVelocity) && WholeFloat(archive, BlastCount) &&
           Float(archive, StartTime) && Float(archive, TimeLimit) && Float(archive, EmissionDistance) &&
           Wave(archive, ParticleSnap) && Bool(archive, Inclusive) && Bool(archive, Active) && Float(archive, FadeIn) &&
           Float(archive, FadeOut) && Flags3(archive, Constraints) && Int(archive, NumUFrames) &&
           Int(archive, NumVFrames) && Int(archive, FramesPerSec) && Bool(archive, RandomizeStartFrame) &&
           ElementList(archive, Keyframes, kMinKeyframeBytes, 0xFFFFFFFFu) && Word(archive, EntityHoldingLocation) &&
           Word(archive, BoneType) && Bool(archive, StickToBones) && Bool(archive, VelocityFacing) &&
           archive.SerializeString(Name) != nullptr);
}

bool PSDesc::SetTimeStep(float value)
{
    return special_accessors::SetTimeStep(TimeStep, value);
}

bool PSDesc::SetFastForward(float value)
{
    return special_accessors::SetNonNegative(FastForward, value);
}

bool PSDesc::SetPhysicsDuration(float value)
{
    return special_accessors::SetNonNegative(PhysicsDuration, value);
}

float PSDesc::GetStepRate() const
{
    return special_accessors::GetTimeStepRate(TimeStep);
}

bool PSDesc::SetStepRate(float value)
{
    return special_accessors::SetTimeStepRate(TimeStep, value);
}

void PSDesc::Serialize(Archive& archive, std::uint32_t& resolvedMaterial)
{
    const bool head = CheckedFloat(archive, TimeStep, [this](float v) { return SetTimeStep(v); }) &&
                      CheckedFloat(archive, FastForward, [this](float v) { return SetFastForward(v); }) &&
                      CheckedFloat(archive, PhysicsDuration, [this](float v) { return SetPhysicsDuration(v); }) &&
                      Bool(archive, WorldSpace) && Bool(archive, ForceDraw) && Bool(archive, UsesVideoPost) &&
                      Bool(archive, DrawReflection) && Bool(archive, UseLighting) && Bool(archive, InheritOpacity) &&
                      Float(archive, StartFade) && Float(archive, StopFade) && Int(archive, ScaleType);
    if (!head || !ElementList(archive, Emitters, kMinEmitterBytes, kMaxEmitters)) return;
    (void)(Bool(archive, HasValidBoundingBox) && FiniteVec(archive, BoundingBoxMin) &&
           FiniteVec(archive, BoundingBoxMax) && Int(archive, SortingPriority) && Bool(archive, CanBeShared) &&
           Word(archive, Material) && Word(archive, resolvedMaterial));
}

float PSDesc::GetDuration() const
{
    if (PhysicsDuration > 0.0f) return -1.0f;
    float longest = 0.0f;
    bool first = true;
    for (const PEmitterDesc& emitter : Emitters) {
        if (emitter.EmissionLimit == 0.0f && emitter.TimeLimit == 0.0f) return -1.0f;
        float lifespan = emitter.Lifespan.base;
        if (emitter.Lifespan.type != 1) lifespan += std::fabs(emitter.Lifespan.amplitude);
        // Blasts of nothing emit nothing beyond the time limit.
        const auto blast = static_cast<std::uint32_t>(emitter.BlastCount);
        const float blasts =
            blast != 0 ? static_cast<float>(static_cast<std::uint32_t>(emitter.EmissionLimit) / blast) : 0.0f;
        const float emission = std::max(emitter.TimeLimit, blasts * emitter.BirthRate);
        const float ends = emitter.StartTime + lifespan - FastForward + emission;
        longest = first ? ends : std::max(longest, ends);
        first = false;
    }
    return longest;
}
