// Accessors of the engine records that travel through scripts: the corners, centre and extent
// of a bounding box, a frame's origin, rotation and headings, bit-set copies and resizes,
// movement-parameter words, id lists and text, data-id pairs and sets, the cell request's flag
// byte, the fourth word of spheres, colours and movement parameters, the appearance modifier
// count and the sphere overlap test. Every member read as a record comes back as a new object
// holding a copy.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/container/BitSet.h"
#include "core/math/Color.h"
#include "core/math/Heading.h"
#include "core/math/Quaternion.h"
#include "core/math/Vec3.h"
#include "engine/shared/database/DataIDPair.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/entity/creation/CellRequest.h"
#include "engine/shared/entity/EntityParamBlock.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/geometry/BoundingSphere.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"

namespace engine_record_natives {

using container_natives::Receiver;
using interp_natives::Checked;
using interp_natives::NativeRow;
using interp_natives::ReturnNewString;
using interp_natives::ReturnNewValue;

constexpr std::uint32_t kParamBlockType = 21;
constexpr std::uint32_t kDataIDPairType = 34;
constexpr std::uint32_t kBoxType = 41;
constexpr std::uint32_t kLongWordArrayType = 104;
constexpr std::uint32_t kColorType = interp_natives::kColorType;
constexpr std::uint32_t kCellRequestType = 44;
constexpr std::uint32_t kBitSetType = interp_natives::kBitSetType;
constexpr std::uint32_t kFrameType = interp_natives::kFrameType;
constexpr std::uint32_t kHeadingType = interp_natives::kHeadingType;
constexpr std::uint32_t kQuaternionType = interp_natives::kQuaternionType;
constexpr std::uint32_t kSphereType = interp_natives::kSphereType;
constexpr std::uint32_t kVec3Type = interp_natives::kVec3Type;
constexpr std::uint32_t kDataIDSetType = 172;
constexpr std::uint32_t kAppearanceMapType = 33;

NativeStatus ReturnVec3(InterpCallContext* c, const Vec3& v)
{
    return ReturnNewValue(c, kVec3Type, &v);
}

// --- Bounding boxes and frames --------------------------------------------------------------

// The leading vector of "this": a box's minimum corner or a frame's origin (one handler serves
// both classes).
NativeStatus LeadingVector(InterpCallContext* c)
{
    if (const BoundingBox* box = ResolveArgumentHandleAs<BoundingBox>(c, 1, kBoxType)) return ReturnVec3(c, box->min);
    if (const Frame* frame = ResolveArgumentHandleAs<Frame>(c, 1, kFrameType)) return ReturnVec3(c, frame->origin);
    return NativeStatus::Error;
}

template <Vec3 (*Of)(const BoundingBox&)> NativeStatus BoxVector(InterpCallContext* c)
{
    const BoundingBox* box = ResolveArgumentHandleAs<BoundingBox>(c, 1, kBoxType);
    return box == nullptr ? NativeStatus::Error : ReturnVec3(c, Of(*box));
}

Vec3 MaxCorner(const BoundingBox& box)
{
    return box.max;
}
Vec3 HalfExtent(const BoundingBox& box)
{
    return (box.max - box.min) / 2.0f;
}
Vec3 BoxCenter(const BoundingBox& box)
{
    return box.Center();
}
Vec3 Extent(const BoundingBox& box)
{
    return box.max - box.min;
}

// The yaw and the roll of the rotation as stored, as headings.
float YawRadians(const Quaternion& q)
{
    return -std::atan2(2.0f * (q.w * q.z + q.x * q.y), q.w * q.w + q.x * q.x - q.y * q.y - q.z * q.z);
}
float RollRadians(const Quaternion& q)
{
    return std::atan2(2.0f * (q.w * q.x + q.y * q.z), q.w * q.w - q.x * q.x - q.y * q.y + q.z * q.z);
}

template <float (*Angle)(const Quaternion&)> NativeStatus FrameHeading(InterpCallContext* c)
{
    const Frame* frame = ResolveArgumentHandleAs<Frame>(c, 1, kFrameType);
    if (frame == nullptr) return NativeStatus::Error;
    const Heading heading(Angle(frame->rotation), Heading::Radians);
    return ReturnNewValue(c, kHeadingType, &heading);
}

NativeStatus FrameRotation(InterpCallContext* c)
{
    const Frame* frame = ResolveArgumentHandleAs<Frame>(c, 1, kFrameType);
    return frame == nullptr ? NativeStatus::Error : ReturnNewValue(c, kQuaternionType, &frame->rotation);
}

// --- Bit sets -------------------------------------------------------------------------------

NativeStatus CopyBits(InterpCallContext* c)
{
    BitSet* bits = Receiver<BitSet, kBitSetType>(c, 2);
    const BitSet* other = ResolveArgumentHandleAs<BitSet>(c, 2, kBitSetType);
    if (bits == nullptr || other == nullptr) return NativeStatus::Error;
    if (bits != other) *bits = *other;
    return ReturnFromNative(c);
}

// The count is a signed script int: a negative one is refused and the set is left as it was.
NativeStatus ResizeBits(InterpCallContext* c)
{
    BitSet* bits = Receiver<BitSet, kBitSetType>(c, 3);
    const std::int32_t count = InterpArgInt(c, 2);
    if (bits == nullptr || count < 0) return NativeStatus::Error;
    const std::uint32_t old = bits->BitCount();
    const auto target = static_cast<std::uint32_t>(count);
    if (!bits->Resize(target)) return NativeStatus::Error;
    if (InterpArgBool(c, 3) && target > old) {
        std::uint32_t* words = bits->Words();
        std::uint32_t i = old;
        for (; i < target && (i & 31) != 0; ++i) words[i >> 5] |= 1u << (i & 31);
        for (; target - i >= 32; i += 32) words[i >> 5] = 0xFFFFFFFFu;
        for (; i < target; ++i) words[i >> 5] |= 1u << (i & 31);
    }
    return ReturnFromNative(c);
}

NativeStatus PushBit(InterpCallContext* c)
{
    BitSet* bits = Receiver<BitSet, kBitSetType>(c, 2);
    if (bits == nullptr) return NativeStatus::Error;
    bits->PushBit(InterpArgBool(c, 2));
    return ReturnFromNative(c);
}

// Every bit below the count set; the unused bits of the storage stay clear.
NativeStatus SetAllBits(InterpCallContext* c)
{
    BitSet* bits = Receiver<BitSet, kBitSetType>(c, 1);
    if (bits == nullptr) return NativeStatus::Error;
    std::uint32_t* words = bits->Words();
    const std::uint32_t capacity = bits->CapacityWords();
    if (words == nullptr || capacity == 0) return ReturnFromNative(c);
    const std::uint32_t count = bits->BitCount();
    for (std::uint32_t i = 0; i < capacity; ++i) {
        const std::uint64_t first = std::uint64_t{i} * 32;
        if (first + 32 <= count)
            words[i] = 0xFFFFFFFFu;
        else if (first < count)
            words[i] = (1u << (count - first)) - 1u;
        else
            words[i] = 0;
    }
    return ReturnFromNative(c);
}

NativeStatus BitsText(InterpCallContext* c)
{
    const BitSet* bits = Receiver<BitSet, kBitSetType>(c, 1);
    if (bits == nullptr) return NativeStatus::Error;
    std::string text = std::to_string(bits->BitCount()) + " bits: ";
    for (std::uint32_t i = 0; i < bits->BitCount(); ++i) text += bits->Test(i) ? '1' : '0';
    return ReturnNewString(c, RefWString::FromAnsi(text.c_str()));
}

// --- Movement parameters, data-id pairs, cell requests, spheres ------------------------------

NativeStatus ParamFloat(InterpCallContext* c)
{
    const EntityParamBlock* block = Receiver<EntityParamBlock, kParamBlockType>(c, 1);
    return block == nullptr ? NativeStatus::Error : ReturnFloat(c, block->leading[0]);
}

// The word of slot 2 kept bit for bit in a leading float.
template <std::size_t kIndex> NativeStatus StoreLeadingWord(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kParamBlockType>(c, 2);
    if (block == nullptr) return NativeStatus::Error;
    block->leading[kIndex] = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus SetParamIdList(InterpCallContext* c)
{
    EntityParamBlock* block = Receiver<EntityParamBlock, kParamBlockType>(c, 2);
    const LongWordBuffer* ids = ResolveArgumentHandleAs<LongWordBuffer>(c, 2, kLongWordArrayType);
    if (block == nullptr || ids == nullptr) return NativeStatus::Error;
    block->SetIdList(std::vector<InstanceID>(ids->values.begin(), ids->values.end()));
    return ReturnFromNative(c);
}

NativeStatus ParamIdList(InterpCallContext* c)
{
    const EntityParamBlock* block = Receiver<EntityParamBlock, kParamBlockType>(c, 1);
    if (block == nullptr) return NativeStatus::Error;
    LongWordBuffer copy;
    for (const InstanceID id : block->idList)
        if (!copy.values.Add(id)) return NativeStatus::Error;
    return ReturnNewValue(c, kLongWordArrayType, &copy);
}

NativeStatus ParamText(InterpCallContext* c)
{
    const EntityParamBlock* block = Receiver<EntityParamBlock, kParamBlockType>(c, 1);
    if (block == nullptr) return NativeStatus::Error;
    char text[160];
    std::snprintf(text, sizeof text, "flags 0x%08X target %u id 0x%016llX speed %g distance %g",
                  static_cast<unsigned>(block->flags), static_cast<unsigned>(block->targetMode),
                  static_cast<unsigned long long>(block->targetId), static_cast<double>(block->leading[0]),
                  static_cast<double>(block->leading[1]));
    return ReturnNewString(c, RefWString::FromAnsi(text));
}

NativeStatus PairDataID(InterpCallContext* c)
{
    const DataIDPair* pair = Receiver<DataIDPair, kDataIDPairType>(c, 1);
    return pair == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(pair->did));
}

NativeStatus SetPairDataID(InterpCallContext* c)
{
    DataIDPair* pair = Receiver<DataIDPair, kDataIDPairType>(c, 2);
    if (pair == nullptr) return NativeStatus::Error;
    pair->did = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetPairCompanion(InterpCallContext* c)
{
    DataIDPair* pair = Receiver<DataIDPair, kDataIDPairType>(c, 2);
    if (pair == nullptr) return NativeStatus::Error;
    pair->companion = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// The object in slot 2 may be -1: only the pair must resolve.
NativeStatus PairTakesNoObject(InterpCallContext* c)
{
    return Receiver<DataIDPair, kDataIDPairType>(c, 2) == nullptr ? NativeStatus::Error : ReturnBool(c, false);
}

// The second field of a vector as the word the script passed (its bits kept).
NativeStatus SetVectorSecondWord(InterpCallContext* c)
{
    Vec3* v = Receiver<Vec3, kVec3Type>(c, 2);
    if (v == nullptr) return NativeStatus::Error;
    v->y = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

// A frame's origin or a sphere's centre taken from the vector in slot 2.
template <class T, std::uint32_t kType, Vec3 T::* kLeading> NativeStatus SetLeadingVector(InterpCallContext* c)
{
    T* record = Receiver<T, kType>(c, 2);
    const Vec3* v = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (record == nullptr || v == nullptr) return NativeStatus::Error;
    record->*kLeading = *v;
    return ReturnFromNative(c);
}

NativeStatus AppearanceModifierCount(InterpCallContext* c)
{
    const AppearanceMapRecord* map = Receiver<AppearanceMapRecord, kAppearanceMapType>(c, 1);
    return map == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(map->Count()));
}

// The id joins the set with the data type its range gives; kFlagged takes the flags of slot 3.
template <bool kFlagged> NativeStatus AddToDataIDSet(InterpCallContext* c)
{
    DataIDSet* set = Receiver<DataIDSet, kDataIDSetType>(c, kFlagged ? 3 : 2);
    if (set == nullptr) return NativeStatus::Error;
    const DID did = InterpArgWord(c, 2);
    return ReturnBool(c, set->Add(did, kFlagged ? InterpArgWord(c, 3) : 0));
}

// The request's second option word (the first comes with the flag member of its own class).
NativeStatus SetRequestSecondOption(InterpCallContext* c)
{
    CellRequest* request = Receiver<CellRequest, kCellRequestType>(c, 2);
    if (request == nullptr) return NativeStatus::Error;
    request->option2 = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

NativeStatus SetRequestFlag(InterpCallContext* c)
{
    CellRequest* request = Receiver<CellRequest, kCellRequestType>(c, 2);
    if (request == nullptr) return NativeStatus::Error;
    request->flags = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

// One handler for the records that keep a word fourth: a sphere's radius, a colour's alpha,
// the movement parameters' fourth leading field. The word is kept bit for bit.
NativeStatus StoreFourthWord(InterpCallContext* c)
{
    if (!InterpHasArgumentSlots(c, 2)) return NativeStatus::Error;
    const float word = std::bit_cast<float>(InterpArgWord(c, 2));
    if (BoundingSphere* sphere = ResolveArgumentHandleAs<BoundingSphere>(c, 1, kSphereType))
        sphere->radius = word;
    else if (Color* color = ResolveArgumentHandleAs<Color>(c, 1, kColorType))
        color->a = word;
    else if (EntityParamBlock* block = ResolveArgumentHandleAs<EntityParamBlock>(c, 1, kParamBlockType))
        block->leading[3] = word;
    else
        return NativeStatus::Error;
    return ReturnFromNative(c);
}

// Touching counts as overlapping.
NativeStatus SpheresOverlap(InterpCallContext* c)
{
    const BoundingSphere* a = Receiver<BoundingSphere, kSphereType>(c, 2);
    const BoundingSphere* b = ResolveArgumentHandleAs<BoundingSphere>(c, 2, kSphereType);
    if (a == nullptr || b == nullptr) return NativeStatus::Error;
    const Vec3 d = a->centre - b->centre;
    const float reach = a->radius + b->radius;
    return ReturnBool(c, d.x * d.x + d.y * d.y + d.z * d.z - reach * reach < 0.0002f);
}

const NativeRow kRecordRows[] = {
    {0x00150004, &ParamFloat},
    {0x00150006, &StoreLeadingWord<4>},
    {0x00150008, &StoreLeadingWord<0>},
    {0x00150014, &StoreLeadingWord<2>},
    {0x00150015, &StoreFourthWord},
    {0x00150021, &SetParamIdList},
    {0x00150022, &ParamIdList},
    {0x00150026, &ParamText},
    {0x00220001, &PairDataID},
    {0x00220002, &SetPairDataID},
    {0x00220004, &SetPairCompanion},
    {0x00210001, &AppearanceModifierCount},
    {0x00AC0001, &AddToDataIDSet<false>},
    {0x00AC0002, &AddToDataIDSet<true>},
    {0x00220005, &PairTakesNoObject},
    {0x00D30013, &SetVectorSecondWord},
    {0x00480001, &SetLeadingVector<Frame, kFrameType, &Frame::origin>},
    {0x00BF0002, &SetLeadingVector<BoundingSphere, kSphereType, &BoundingSphere::centre>},
    {0x00290003, &Checked<1, &LeadingVector>},
    {0x00480002, &Checked<1, &LeadingVector>},
    {0x00290004, &Checked<1, &BoxVector<&MaxCorner>>},
    {0x00290005, &Checked<1, &BoxVector<&HalfExtent>>},
    {0x00290007, &Checked<1, &BoxVector<&BoxCenter>>},
    {0x00290008, &Checked<1, &BoxVector<&Extent>>},
    {0x002C0001, &SetRequestFlag},
    {0x002C0009, &SetRequestSecondOption},
    {0x00390001, &CopyBits},
    {0x00390002, &ResizeBits},
    {0x00390004, &PushBit},
    {0x00390006, &SetAllBits},
    {0x00390016, &BitsText},
    {0x00480005, &Checked<1, &FrameHeading<&YawRadians>>},
    {0x00480007, &Checked<1, &FrameRotation>},
    {0x00480009, &Checked<1, &FrameHeading<&RollRadians>>},
    {0x00B50003, &StoreFourthWord},
    {0x00BF0004, &StoreFourthWord},
    {0x00BF0005, &SpheresOverlap},
};

} // namespace engine_record_natives

namespace interp_natives {

std::vector<NativeRow> EngineRecordNativeRows()
{
    return {std::begin(engine_record_natives::kRecordRows), std::end(engine_record_natives::kRecordRows)};
}

} // namespace interp_natives
