/*
 * Holds one animation's root motion, moves it through archives and answers how far the animation
 * travels over a time span or a number of loops. Serialize is the one path for reading and
 * writing, and CopyTo reuses it by writing to memory and letting the target read the bytes back.
 * GetMotion takes the delta from the reference frame that Serialize loaded, and GetLoopMotion
 * repeats GetMotion's result for the whole duration. The process mode word decides whether the
 * animation and track weights take part, so writer and reader must run with the same client bit.
 */
#include "engine/shared/entity/desc/AnimationMotionData.h"

#include <algorithm>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/ArchiveContext.h"
#include "core/serialize/VarUInt.h"
#include "core/util/ProcessMode.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/entity/desc/KitObjectArchive.h"

namespace animation_motion_detail {

bool ClientForms()
{
    return (GetProcessModeWord() & kProcessModeClientData) != 0;
}

// The kit transform stores its fourth rotation component last, while Quaternion is given it first.
Frame ToFrame(const animkit::QsTransform& t)
{
    return Frame(Vec3{t.translation[0], t.translation[1], t.translation[2]},
                 Quaternion(t.rotation[3], t.rotation[0], t.rotation[1], t.rotation[2]));
}

// Undoes a rotate-then-translate step; the conjugate equals the inverse only for a unit rotation.
// With a quarter turn about z and origin (1,0,0), the inverse origin is (0,1,0), which the frame
// maps back to zero.
Frame InverseOf(const Frame& f)
{
    const Quaternion inverse = f.rotation.Conjugate();
    const Vec3 origin = inverse.Rotate(f.origin);
    return Frame(Vec3{-origin.x, -origin.y, -origin.z}, inverse);
}

} // namespace animation_motion_detail

using namespace animation_motion_detail;

void AnimationMotionData::Clear()
{
    duration = -1.0f;
    referenceFrame.reset();
    animation.reset();
}

void AnimationMotionData::Serialize(Archive& archive)
{
    const bool clientForms = ClientForms();
    // Tested before Clear, so a refused read leaves the object's contents as they were.
    if (clientForms &&
        (archive.QueryContext(kAnimationTag) < 4 || archive.QueryContext(kKitTag) < 2)) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsReading()) Clear();
    SerializeFloat32(archive, duration);
    // The signed value travels as its 32-bit pattern: -1 is stored as 0xFFFFFFFF and comes back as
    // -1.
    auto stored = static_cast<std::uint32_t>(value);
    archive.SerializeUInt32(stored);
    value = static_cast<std::int32_t>(stored);

    bool present = referenceFrame != nullptr;
    archive.SerializeBool(present);
    if (present && !archive.IsInError()) {
        std::vector<std::uint8_t> blob;
        if (archive.IsWriting()) blob = animkit::WriteReferenceFrame(*referenceFrame);
        SerializeKitObject(archive, blob);
        if (archive.IsReading() && !archive.IsInError()) {
            auto frame = std::make_unique<animkit::AnimatedReferenceFrame>();
            // A motion that is zero everywhere is not kept.
            if (animkit::ReadReferenceFrame(blob.data(), blob.size(), *frame) && !frame->IsZero(kZeroTolerance))
                referenceFrame = std::move(frame);
        }
    }

    if (clientForms && !archive.IsInError()) {
        std::vector<std::uint8_t> blob;
        // There is no presence flag here: a missing animation is written as an empty blob, which
        // the reader takes to mean none.
        if (archive.IsWriting() && animation != nullptr) blob = animkit::WriteInterleavedAnimation(*animation);
        SerializeKitObject(archive, blob);
        if (archive.IsReading() && !archive.IsInError() && !blob.empty()) {
            auto loaded = std::make_unique<animkit::InterleavedAnimation>();
            if (animkit::ReadInterleavedAnimation(blob.data(), blob.size(), *loaded)) animation = std::move(loaded);
        }
        std::uint32_t count = static_cast<std::uint32_t>(trackWeights.size());
        WriteVarUInt(count, archive);
        if (archive.IsReading()) {
            trackWeights.clear();
            // Each weight takes 4 bytes, so with 10 bytes left a count of 3 is refused before
            // memory is allocated. Dividing avoids the overflow that count * 4 could cause.
            if (!archive.IsInError() && count > archive.GetBytesLeft() / 4) archive.SetError(E_FAIL);
            if (!archive.IsInError()) trackWeights.resize(count);
        }
        for (float& weight : trackWeights) SerializeFloat32(archive, weight);
        if (archive.IsReading() && archive.IsInError()) trackWeights.clear();
    }
    serializedSize = static_cast<std::int32_t>(archive.GetWrittenSlice().GetLength());
}

bool AnimationMotionData::CopyTo(DBObject& target) const
{
    if (target.GetDataType() != kDataType) return false;
    if (&target == this) return true;
    MemoryArchive out;
    auto* context = new ArchiveContext();
    context->PushEmptyFrame();
    out.InitForWrite(BufferSlice());
    out.SetContext(context);
    out.DeclareVersion(kAnimationTag, 4);
    out.DeclareVersion(kKitTag, 2);
    // Serialize serves both directions and so is not const; when writing, it still updates
    // serializedSize on this object.
    const_cast<AnimationMotionData*>(this)->Serialize(out);
    if (out.IsInError()) {
        context->Release();
        return false;
    }
    MemoryArchive in(out.GetWrittenSlice());
    in.SetContext(context);
    // The reading side must declare the same versions, or Serialize in client mode would refuse
    // the data.
    in.DeclareVersion(kAnimationTag, 4);
    in.DeclareVersion(kKitTag, 2);
    target.Serialize(in);
    context->Release();
    return !in.IsInError();
}

void AnimationMotionData::GetMotion(float start, float length, Frame& out) const
{
    if (referenceFrame == nullptr) {
        out = Frame();
        return;
    }
    // The inner max keeps the upper limit at or above 0, as std::clamp requires, even for the
    // cleared duration of -1. With duration 2, start 1.5 and length 1, the span is 1.5 to 2.
    const float end = std::clamp(start + length, 0.0f, std::max(duration, 0.0f));
    const float begin = std::clamp(start, 0.0f, std::max(duration, 0.0f));
    out = ToFrame(referenceFrame->GetDeltaReferenceFrame(begin, end, 0));
}

void AnimationMotionData::GetLoopMotion(std::int32_t loops, Frame& out) const
{
    Frame whole;
    GetMotion(0.0f, duration, whole);
    // Clamping comes before the negation below, which would overflow for the smallest 32-bit
    // integer. For -3 loops the inverse step is composed three times; 0 loops leave the default
    // frame.
    loops = std::clamp(loops, -kMaxLoops, kMaxLoops);
    const Frame step = loops < 0 ? InverseOf(whole) : whole;
    Frame result;
    for (std::int32_t i = 0; i < (loops < 0 ? -loops : loops); ++i) {
        Frame next;
        next.Compose(result, step, Vec3{1.0f, 1.0f, 1.0f});
        result = next;
    }
    out = result;
}

// An index without a stored weight counts as full weight, 1.
float AnimationMotionData::GetTrackWeight(std::uint32_t index) const noexcept
{
    return index < trackWeights.size() ? trackWeights[index] : 1.0f;
}

bool RegisterAnimationMotionDataType()
{
    return RegisterDefaultTypeCache<AnimationMotionData>();
}
