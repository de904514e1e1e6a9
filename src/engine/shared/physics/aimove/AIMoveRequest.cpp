/*
 * Copies, archives and describes a movement request. One Serialize routine serves both reading and
 * writing, so the order of its calls is the archive layout, and the extended request appends its
 * own fields after the base ones. Owned parameter objects are cloned on copy and archived behind a
 * presence flag. Both the description and the movement code take the effective parameters from
 * PositionParams.
 */
#include "engine/shared/physics/aimove/AIMoveRequest.h"

#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

std::unique_ptr<MoveToParams> CloneParams(const std::unique_ptr<MoveToParams>& p)
{
    return p != nullptr ? p->Clone() : nullptr;
}

// A presence byte, then the object's own form; reading always makes a base-class object,
// whatever class was written.
void SerializeRequestParams(Archive& archive, std::unique_ptr<MoveToParams>& params)
{
    bool present = params != nullptr;
    archive.SerializeBool(present);
    // On a failed read the flag means nothing, so params is left as it was instead of being reset
    // or created from it.
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        params.reset();
        if (!present) return;
        params = std::make_unique<MoveToParams>();
    }
    if (params != nullptr) params->Serialize(archive);
}

void SerializeSegmentList(Archive& archive, std::vector<std::uint64_t>& segments)
{
    std::uint32_t count = static_cast<std::uint32_t>(segments.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Checked before the vector is sized, so a corrupt count cannot cause a huge allocation.
        // The product is taken in 64 bits: a count of 536870912 times 8 is 4294967296, which would
        // wrap to 0 in 32 bits and pass.
        if (std::uint64_t{count} * 8u > archive.GetBytesLeft()) {
            segments.clear();
            archive.SetError(E_FAIL);
            return;
        }
        segments.assign(count, 0);
    }
    for (std::uint64_t& id : segments)
        SerializeUInt64Field(archive, id);
}

} // namespace

// Written by hand because the unique_ptr members cannot be copied. A field added to the struct
// must be added here too, or copies will silently hold its default value.
AIMoveRequest::AIMoveRequest(const AIMoveRequest& other)
    : speedFactor(other.speedFactor), reachDistance(other.reachDistance), word2(other.word2), word3(other.word3),
      word4(other.word4), timeLimit(other.timeLimit), targetId(other.targetId), targetPosition(other.targetPosition),
      callback(other.callback), filter(other.filter), eyeHeight(other.eyeHeight), targetHeight(other.targetHeight),
      float1(other.float1), float2(other.float2), arc(other.arc), defaultParams(CloneParams(other.defaultParams)),
      overrideParams(CloneParams(other.overrideParams)), rangeParams(CloneParams(other.rangeParams)),
      segments(other.segments), targetKind(other.targetKind), flags(other.flags)
{
}

AIMoveRequest& AIMoveRequest::operator=(const AIMoveRequest& other)
{
    if (this != &other) {
        // All cloning happens in the temporary, so an exception there leaves this request
        // untouched; the move that follows is noexcept.
        AIMoveRequest copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The order differs from the declaration order (word4 comes before word2 and word3, for instance).
// Moving a call changes the layout and makes existing archives unreadable.
void AIMoveRequest::Serialize(Archive& archive)
{
    SerializeFloatField(archive, speedFactor);
    SerializeFloatField(archive, reachDistance);
    SerializeFloatField(archive, word4);
    SerializeFloatField(archive, timeLimit);
    SerializeUInt64Field(archive, targetId);
    targetPosition.SerializeCompact(archive);
    SerializeFloatField(archive, word2);
    SerializeFloatField(archive, word3);
    SerializeFloatField(archive, eyeHeight);
    SerializeFloatField(archive, targetHeight);
    SerializeSegmentList(archive, segments);
    archive.SerializeUInt32(flags);
    archive.SerializeUInt32(targetKind);
    SerializeFloatField(archive, float1);
    SerializeFloatField(archive, float2);
    SerializeFloatField(archive, arc);
    SerializeRequestParams(archive, defaultParams);
    SerializeRequestParams(archive, overrideParams);
    SerializeRequestParams(archive, rangeParams);
    SerializeInterface(archive, callback);
    SerializeInterface(archive, filter);
}

// The returned reference points into this request unless the default is used, so it must not be
// kept after the request is assigned or its parameters are replaced.
const MoveToParams& AIMoveRequest::PositionParams() const
{
    if (overrideParams != nullptr) return *overrideParams;
    if (defaultParams != nullptr) return *defaultParams;
    return MoveToParams::Default();
}

RefString AIMoveRequest::Describe() const
{
    RefString destination;
    switch (targetKind) {
    case kMoveTargetObject:
        destination = RefString::FromFormat("object [0x%016llX]", static_cast<unsigned long long>(targetId));
        break;
    case kMoveTargetPosition: {
        RefString where;
        targetPosition.ToString(where);
        const RefString shape = PositionParams().ToText();
        destination = RefString::FromFormat("position %s, shape: %s", where.CStr(), shape.CStr());
        break;
    }
    case kMoveTargetSegments:
        destination.Assign("<segment list>");
        break;
    default:
        destination.Assign("<none?>");
        break;
    }
    const char* dont = "don't ";
    // Put before each verb whose flag is clear: with kMove set and kTurn clear the text reads
    // "move, don't turn".
    return RefString::FromFormat(" moveto destination: %s\n        moveto type: %s, %smove, %sturn, %spersistent\n",
                                 destination.CStr(), Has(move_flags::kPathPlanning) ? "path plan" : "direct",
                                 Has(move_flags::kMove) ? "" : dont, Has(move_flags::kTurn) ? "" : dont,
                                 Has(move_flags::kPersistent) ? "" : dont);
}

void AIMoveRequestEx::Serialize(Archive& archive)
{
    AIMoveRequest::Serialize(archive);
    SerializeFloatField(archive, slowDownDistance);
    SerializeFloatField(archive, speedSmoothingTime);
    SerializeFloatField(archive, turnSmoothingTime);
    SerializeFloatField(archive, turnRate);
    SerializeByteField(archive, relayFlag1);
    SerializeByteField(archive, relayFlag2);
    SerializeByteField(archive, checkBlocked);
    archive.SerializeUInt32(waypointCount);
    SerializeFloatField(archive, largeTurnLimit);
    SerializeFloatField(archive, turnThreshold);
    SerializeByteField(archive, skipCheck);
}
