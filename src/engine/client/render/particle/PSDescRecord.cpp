/*
 * Moves a particle description to or from an archive and copies it between database objects. One
 * sequence of calls serves both reading and writing, so the order of the calls is the stored
 * layout and must not change on its own. Reading checks the emitter count before it makes room for
 * the emitters.
 */
#include "engine/client/render/particle/PSDescRecord.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBTypeCache.h"

namespace {

// Bytes one archived emitter takes at the least: two flags and ten words.
constexpr std::uint32_t kMinEmitterBytes = 2 + 10 * 4;

// The sign survives the unsigned word: -1 travels as 0xFFFFFFFF. value is assigned only when the
// archive call succeeds.
bool SerializeInt(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    if (archive.SerializeUInt32(word) == nullptr) return false;
    value = static_cast<std::int32_t>(word);
    return true;
}

bool SerializeVec(Archive& archive, Vec3& v)
{
    return SerializeFloatField(archive, v.x) && SerializeFloatField(archive, v.y) && SerializeFloatField(archive, v.z);
}

// A field added or removed here changes the size of an emitter, so kMinEmitterBytes has to follow.
bool SerializeEmitter(Archive& archive, PEmitterDesc& e)
{
    return archive.SerializeBool(e.Active) != nullptr && SerializeFloatField(archive, e.BirthRate) &&
           SerializeFloatField(archive, e.BlastCount) && SerializeFloatField(archive, e.EmissionLimit) &&
           SerializeFloatField(archive, e.StartTime) && SerializeFloatField(archive, e.TimeLimit) &&
           SerializeInt(archive, e.ParticleShape) && archive.SerializeUInt32(e.BoneType) != nullptr &&
           archive.SerializeUInt32(e.EntityHoldingLocation) != nullptr &&
           archive.SerializeUInt32(e.MaxParticles) != nullptr && SerializeInt(archive, e.Shape) &&
           archive.SerializeBool(e.Inclusive) != nullptr;
}

} // namespace

void PSDescRecord::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    PSDesc& d = desc;
    // The chain stops at the first failure, so the fields after it keep the values they had.
    const bool head =
        archive.SerializeBool(d.WorldSpace) != nullptr && archive.SerializeBool(d.UseLighting) != nullptr &&
        archive.SerializeBool(d.UsesVideoPost) != nullptr && archive.SerializeBool(d.InheritOpacity) != nullptr &&
        archive.SerializeBool(d.CanBeShared) != nullptr && archive.SerializeBool(d.HasValidBoundingBox) != nullptr &&
        SerializeVec(archive, d.BoundingBoxMin) && SerializeVec(archive, d.BoundingBoxMax) &&
        SerializeInt(archive, d.SortingPriority) && SerializeFloatField(archive, d.FastForward) &&
        SerializeFloatField(archive, d.TimeStep) && SerializeFloatField(archive, d.PhysicsDuration);
    if (!head || archive.IsInError()) return;
    auto count = static_cast<std::uint32_t>(d.Emitters.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Dividing the bytes left bounds the count before anything is allocated, and cannot
        // overflow as a multiplication could. With 420 bytes left, 10 emitters of 42 bytes pass
        // and 11 are refused.
        if (count > kMaxEmitters || count > archive.GetBytesLeft() / kMinEmitterBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        // Starting from default emitters drops those of an earlier load and gives defaults to the
        // fields the archive does not carry.
        d.Emitters.assign(count, PEmitterDesc{});
    }
    for (PEmitterDesc& e : d.Emitters)
        if (!SerializeEmitter(archive, e) || archive.IsInError()) return;
    // The drawing fields came last; a description written before them keeps their defaults.
    constexpr std::uint32_t kDrawingBytes = 4 * 4;
    // Returning without an error lets such an older description load normally.
    if (archive.IsReading() && archive.GetBytesLeft() < kDrawingBytes) return;
    (void)(SerializeFloatField(archive, d.StartFade) && SerializeFloatField(archive, d.StopFade) &&
           SerializeInt(archive, d.ScaleType) && archive.SerializeUInt32(d.Material) != nullptr);
}

// Copies only desc; whatever the base class holds stays the target's own. A target of another type
// is refused unchanged.
bool PSDescRecord::CopyTo(DBObject& target) const
{
    auto* other = dynamic_cast<PSDescRecord*>(&target);
    if (other == nullptr) return false;
    other->desc = desc;
    return true;
}

bool RegisterParticleDescriptionType()
{
    return RegisterDefaultTypeCache<PSDescRecord>();
}
