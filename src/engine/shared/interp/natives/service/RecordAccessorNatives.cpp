// Accessors of the small records scripts fill in before handing them to the engine, or read
// after the engine filled them: resolved positions and their flag bits, the instance-id pair
// of a distance notice, positioned objects, the extended movement parameters, the words of a
// monitor request, places points and markers, linked positions, the word of the property
// filters, and the object of a physics result holder. Setters return nothing;
// records read out come back as new objects holding a copy.
#include <bit>
#include <cstdint>

#include "core/container/BitSet.h"
#include "core/math/Vec3.h"
#include "engine/shared/entity/EntityValueRecords.h"
#include "engine/shared/interp/natives/container/ContainerNativeKinds.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/physics/placement/ResolvedPosition.h"
#include "engine/shared/physics/world/ObjectFilter.h"
#include "engine/shared/places/PlacesRecords.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace record_accessor_natives {

using container_natives::Receiver;
using interp_natives::NativeRow;
using interp_natives::ReturnNewValue;

// Value type numbers, which are also the class halves of the ids in kAccessorRows: 155 is 0x9B, so
// the resolved position's natives are 0x009Bxxxx, and 2208 is 0x08A0. A wrong number makes the
// handle fail to resolve, and the native then answers Error.
constexpr std::uint32_t kContextMenuItemType = 3;
constexpr std::uint32_t kBitsFilterType = 42;
constexpr std::uint32_t kEnumFilterType = 67;
constexpr std::uint32_t kDualInstanceType = 47;
constexpr std::uint32_t kPositionedObjectType = 56;
constexpr std::uint32_t kMonitorRequestType = 73;
constexpr std::uint32_t kPlacesPointType = 154;
constexpr std::uint32_t kResolvedPositionType = 155;
constexpr std::uint32_t kParamBlockExType = 159;
constexpr std::uint32_t kPlacesMarkerType = 186;
constexpr std::uint32_t kResultHolderType = 187;
constexpr std::uint32_t kResolvedPositionExType = 202;
constexpr std::uint32_t kLinkedPositionType = 2208;
constexpr std::uint32_t kBitSetType = interp_natives::kBitSetType;
constexpr std::uint32_t kPositionType = interp_natives::kPositionType;
constexpr std::uint32_t kStringInfoType = interp_natives::kStringInfoType;
constexpr std::uint32_t kVec3Type = interp_natives::kVec3Type;

NativeStatus ReturnPosition(InterpCallContext* c, const Position& position)
{
    return ReturnNewValue(c, kPositionType, &position);
}

// The location and frame of a record's position into the position value of slot 2.
NativeStatus CopyPositionOut(InterpCallContext* c, const Position& from)
{
    // Slot 1 belongs to the record in every native that calls this, so the target is fixed at slot
    // 2. It is resolved before anything is written, and callers may read Done as proof that the
    // copy was made.
    Position* to = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    if (to == nullptr) return NativeStatus::Error;
    // A position is copied in two parts, the location and then the frame; leaving out either would
    // mix the old place with the new one.
    to->CopyLocation(from);
    to->frame = from.frame;
    return ReturnFromNative(c);
}

// --- Resolved positions ---------------------------------------------------------------------

NativeStatus ResolvedLeadingPosition(InterpCallContext* c)
{
    // The rows name these handlers without Checked, so the number given to Receiver has to cover
    // the slots read: 1 for a plain getter, 2 where slot 2 holds a value.
    const ResolvedPosition* record = Receiver<ResolvedPosition, kResolvedPositionType>(c, 1);
    return record == nullptr ? NativeStatus::Error : ReturnPosition(c, record->position);
}

template <std::uint32_t kBit> NativeStatus ResolvedFlag(InterpCallContext* c)
{
    const ResolvedPosition* record = Receiver<ResolvedPosition, kResolvedPositionType>(c, 1);
    // The answer is 1 or 0 whatever the bit's place in the word, so scripts never see the mask
    // itself.
    return record == nullptr ? NativeStatus::Error : ReturnInt(c, (record->flags & kBit) != 0 ? 1 : 0);
}

// Clears the bits of kClear, then sets or clears the bits of kSet together.
template <std::uint32_t kClear, std::uint32_t kSet> NativeStatus SetResolvedFlag(InterpCallContext* c)
{
    ResolvedPosition* record = Receiver<ResolvedPosition, kResolvedPositionType>(c, 2);
    if (record == nullptr) return NativeStatus::Error;
    // The kClear bits go even when the argument is zero. With kSkip as kClear and kSkipSpot |
    // kSearch as kSet, a nonzero argument drops the first and sets the other two, while zero drops
    // all three. Flags in neither mask keep their state.
    std::uint32_t flags = record->flags & ~kClear;
    flags = InterpArgInt(c, 2) != 0 ? (flags | kSet) : (flags & ~kSet);
    record->flags = flags;
    return ReturnFromNative(c);
}

NativeStatus SetSamplesPerRing(InterpCallContext* c)
{
    ResolvedPosition* record = Receiver<ResolvedPosition, kResolvedPositionType>(c, 2);
    if (record == nullptr) return NativeStatus::Error;
    // Stored as a signed number without a range check, so zero and negative counts reach the
    // record as given.
    record->samplesPerRing = InterpArgInt(c, 2);
    return ReturnFromNative(c);
}

// One handler for the resolved position's ring count and a menu item's kind: the word each
// record keeps in that place.
NativeStatus SetRingCountOrItemKind(InterpCallContext* c)
{
    // The slot count is tested by hand because Receiver is tied to one type, and the type of slot
    // 1 is only found by trying both below.
    if (!InterpHasArgumentSlots(c, 2)) return NativeStatus::Error;
    // The object's type decides which field is written, not the id the script called: all three
    // ids registered for this handler accept either record.
    if (ResolvedPosition* record = ResolveArgumentHandleAs<ResolvedPosition>(c, 1, kResolvedPositionType))
        record->ringCount = InterpArgInt(c, 2);
    else if (ContextMenuItem* item = ResolveArgumentHandleAs<ContextMenuItem>(c, 1, kContextMenuItemType))
        item->kind = InterpArgWord(c, 2);
    else
        return NativeStatus::Error;
    return ReturnFromNative(c);
}

// The word of slot 2 kept bit for bit as the ring search's step.
NativeStatus SetSearchStepWord(InterpCallContext* c)
{
    ResolvedPosition* record = Receiver<ResolvedPosition, kResolvedPositionType>(c, 2);
    if (record == nullptr) return NativeStatus::Error;
    // The bits are reinterpreted, not converted: the word 0x3F800000 becomes 1.0, where a numeric
    // conversion would give 1065353216.0. A script that passes the integer 1 therefore gets a tiny
    // fraction, not a step of one.
    record->searchStep = std::bit_cast<float>(InterpArgWord(c, 2));
    return ReturnFromNative(c);
}

NativeStatus ResolvedFromEx(InterpCallContext* c)
{
    const ResolvedPositionEx* record = Receiver<ResolvedPositionEx, kResolvedPositionExType>(c, 1);
    if (record == nullptr) return NativeStatus::Error;
    // Assigning to the plain type keeps just the ResolvedPosition part of the extended record. The
    // value type handed over below must match that plain type, so passing the extended record
    // itself would not do.
    const ResolvedPosition copy = *record;
    return ReturnNewValue(c, kResolvedPositionType, &copy);
}

NativeStatus AssignResolvedEx(InterpCallContext* c)
{
    ResolvedPositionEx* record = Receiver<ResolvedPositionEx, kResolvedPositionExType>(c, 2);
    // Both records are resolved before the assignment, so a bad source leaves the receiver
    // unchanged. The source must be an extended record too; a plain resolved position ends in
    // Error.
    const ResolvedPositionEx* source = ResolveArgumentHandleAs<ResolvedPositionEx>(c, 2, kResolvedPositionExType);
    if (record == nullptr || source == nullptr) return NativeStatus::Error;
    *record = *source;
    return ReturnFromNative(c);
}

NativeStatus SetResolvedExFlag(InterpCallContext* c)
{
    ResolvedPositionEx* record = Receiver<ResolvedPositionEx, kResolvedPositionExType>(c, 2);
    if (record == nullptr) return NativeStatus::Error;
    record->flag = InterpArgBool(c, 2) ? 1 : 0;
    return ReturnFromNative(c);
}

// --- Instance-id pairs, positioned objects, parameter blocks, monitor requests --------------

NativeStatus DualSecondId(InterpCallContext* c)
{
    const DualInstanceRecord* record = Receiver<DualInstanceRecord, kDualInstanceType>(c, 1);
    // The id changes to a signed type only to fit the return call. Its 64 bits stay the same, so
    // an id with the top bit set shows up as a negative number.
    return record == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(record->secondId));
}

// The member pointer is fixed at compile time, which lets the two vector rows share one body. The
// address passed on points into the record, and the script gets a new vector object of its own.
template <Vec3 DualInstanceRecord::*kMember> NativeStatus DualVector(InterpCallContext* c)
{
    const DualInstanceRecord* record = Receiver<DualInstanceRecord, kDualInstanceType>(c, 1);
    return record == nullptr ? NativeStatus::Error : ReturnNewValue(c, kVec3Type, &(record->*kMember));
}

NativeStatus DualPosition(InterpCallContext* c)
{
    const DualInstanceRecord* record = Receiver<DualInstanceRecord, kDualInstanceType>(c, 1);
    return record == nullptr ? NativeStatus::Error : ReturnPosition(c, record->position);
}

template <std::size_t kIndex> NativeStatus DualFlagByte(InterpCallContext* c)
{
    const DualInstanceRecord* record = Receiver<DualInstanceRecord, kDualInstanceType>(c, 1);
    // Gives the byte as stored, not reduced to 0 or 1.
    return record == nullptr ? NativeStatus::Error : ReturnInt(c, record->flagBytes[kIndex]);
}

// One handler for the second word of the records that share the layout: the id pair's second
// word, a bit set's bit count, a localised string's token.
NativeStatus SecondWord(InterpCallContext* c)
{
    // Tested by hand since three receiver types are possible and Receiver takes one.
    if (!InterpHasArgumentSlots(c, 1)) return NativeStatus::Error;
    // The types are tried in turn and the first match answers; an object has one type, so the
    // order does not affect the result. Words above 0x7FFFFFFF come back negative: 0xFFFFFFFF
    // reads as -1.
    if (const DualInstanceRecord* record = ResolveArgumentHandleAs<DualInstanceRecord>(c, 1, kDualInstanceType))
        return ReturnInt(c, static_cast<std::int32_t>(record->words[1]));
    if (const BitSet* bits = ResolveArgumentHandleAs<BitSet>(c, 1, kBitSetType))
        return ReturnInt(c, static_cast<std::int32_t>(bits->BitCount()));
    if (const StringInfo* info = ResolveArgumentHandleAs<StringInfo>(c, 1, kStringInfoType))
        return ReturnInt(c, static_cast<std::int32_t>(info->GetToken()));
    // Reached when slot 1 resolves to none of the three types.
    return NativeStatus::Error;
}

template <std::uint32_t PositionedObject::*kMember> NativeStatus SetPositionedWord(InterpCallContext* c)
{
    PositionedObject* object = Receiver<PositionedObject, kPositionedObjectType>(c, 2);
    if (object == nullptr) return NativeStatus::Error;
    // Replaces the whole word. When the member is flags, the bits a script wants to keep must be
    // part of the value it passes.
    object->*kMember = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// Taking the position also acknowledges that it moved.
NativeStatus TakePositionedPosition(InterpCallContext* c)
{
    PositionedObject* object = Receiver<PositionedObject, kPositionedObjectType>(c, 2);
    if (object == nullptr) return NativeStatus::Error;
    const NativeStatus status = CopyPositionOut(c, object->position);
    // Cleared only after the copy succeeded. With a bad target in slot 2 the mark stays set, so
    // the move is still reported to a later reader.
    if (status == NativeStatus::Done) object->positionChanged = 0;
    return status;
}

template <std::uint8_t kKind> NativeStatus SetPositionedVector(InterpCallContext* c)
{
    PositionedObject* object = Receiver<PositionedObject, kPositionedObjectType>(c, 2);
    // The vector is resolved before either field is written, so the vector and its kind change
    // together or not at all.
    const Vec3* vector = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (object == nullptr || vector == nullptr) return NativeStatus::Error;
    object->vector = *vector;
    // The record has one vector and this byte says which kind it is. The rows for kinds 0 and 1
    // overwrite each other, so the last call wins.
    object->vectorKind = kKind;
    return ReturnFromNative(c);
}

NativeStatus SetPositionedFlag(InterpCallContext* c)
{
    PositionedObject* object = Receiver<PositionedObject, kPositionedObjectType>(c, 2);
    if (object == nullptr) return NativeStatus::Error;
    // Any nonzero argument, negative ones included, is stored as 1.
    object->flag = InterpArgInt(c, 2) != 0 ? 1 : 0;
    return ReturnFromNative(c);
}

template <std::size_t kIndex> NativeStatus SetParamExWord(InterpCallContext* c)
{
    EntityParamBlockEx* block = Receiver<EntityParamBlockEx, kParamBlockExType>(c, 2);
    if (block == nullptr) return NativeStatus::Error;
    // Indexes 0 to 5 are elements of the words array and 6 stands for the separate extra word. The
    // choice is made at compile time, so the row for index 6 never forms an access past the six
    // words.
    if constexpr (kIndex < 6)
        block->words[kIndex] = InterpArgWord(c, 2);
    else
        block->extraWord = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

template <std::size_t kIndex> NativeStatus SetParamExFlag(InterpCallContext* c)
{
    EntityParamBlockEx* block = Receiver<EntityParamBlockEx, kParamBlockExType>(c, 2);
    if (block == nullptr) return NativeStatus::Error;
    // The index comes from the row, 0 to 3 in the table, and is not checked here, so a new row
    // must stay within flagBytes.
    block->flagBytes[kIndex] = InterpArgInt(c, 2) != 0 ? 1 : 0;
    return ReturnFromNative(c);
}

// Words 0 and 1, then the three setting words as 2, 3 and 4.
template <std::size_t kIndex> NativeStatus SetMonitorRequestWord(InterpCallContext* c)
{
    MonitorRequestRecord* record = Receiver<MonitorRequestRecord, kMonitorRequestType>(c, 2);
    if (record == nullptr) return NativeStatus::Error;
    // Script words 2, 3 and 4 land in settings 0, 1 and 2, so index 3 writes settings[1]. The
    // untaken branch is dropped at compile time; for index 0 or 1 the unsigned subtraction would
    // otherwise wrap.
    if constexpr (kIndex < 2)
        record->words[kIndex] = InterpArgWord(c, 2);
    else
        record->settings[kIndex - 2] = InterpArgWord(c, 2);
    return ReturnFromNative(c);
}

// --- Places points and markers, linked positions --------------------------------------------

template <class Record, std::uint32_t kType> NativeStatus PlacesPositionOut(InterpCallContext* c)
{
    // Writes into a position the script already has, unlike PlacesPositionCopy, which makes a new
    // one. Slot 1 is the record and slot 2 the target, hence the count of 2.
    const Record* record = Receiver<Record, kType>(c, 2);
    return record == nullptr ? NativeStatus::Error : CopyPositionOut(c, record->position);
}

template <class Record, std::uint32_t kType> NativeStatus PlacesPositionCopy(InterpCallContext* c)
{
    const Record* record = Receiver<Record, kType>(c, 1);
    // The new position does not follow the record: later changes to the point or marker do not
    // show in it.
    return record == nullptr ? NativeStatus::Error : ReturnPosition(c, record->position);
}

NativeStatus PointWordOut(InterpCallContext* c)
{
    const PlacesPoint* point = Receiver<PlacesPoint, kPlacesPointType>(c, 3);
    // Only one slot is needed behind the reference because the word is stored as a plain Int. Both
    // the point and the reference are checked before the write.
    InterpValue* out = ResolveArgumentReference(c, 2);
    if (point == nullptr || out == nullptr) return NativeStatus::Error;
    *out = InterpValue::MakeInt(static_cast<std::int32_t>(point->word));
    return ReturnFromNative(c);
}

NativeStatus PointWord(InterpCallContext* c)
{
    const PlacesPoint* point = Receiver<PlacesPoint, kPlacesPointType>(c, 1);
    return point == nullptr ? NativeStatus::Error : ReturnInt(c, static_cast<std::int32_t>(point->word));
}

NativeStatus MarkerValueOut(InterpCallContext* c)
{
    const PlacesMarker* marker = Receiver<PlacesMarker, kPlacesMarkerType>(c, 3);
    // The last argument asks for two slots behind the reference, as the marker's value is 64 bits
    // wide and WriteTwoSlotBits writes both.
    InterpValue* out = ResolveArgumentReference(c, 2, 2);
    if (marker == nullptr || out == nullptr) return NativeStatus::Error;
    WriteTwoSlotBits(out, marker->value, InterpTag::Int64);
    return ReturnFromNative(c);
}

NativeStatus MarkerValue(InterpCallContext* c)
{
    const PlacesMarker* marker = Receiver<PlacesMarker, kPlacesMarkerType>(c, 1);
    // Gives the same 64 bits as MarkerValueOut, but as the call's result instead of through a
    // reference.
    return marker == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(marker->value));
}

NativeStatus ResetLinkedPosition(InterpCallContext* c)
{
    LinkedPosition* record = Receiver<LinkedPosition, kLinkedPositionType>(c, 1);
    if (record == nullptr) return NativeStatus::Error;
    // Only the position is replaced, by a default-made one; the record's other members keep their
    // values.
    record->position = Position();
    return ReturnFromNative(c);
}

// --- Property filters and physics result holders -------------------------------------------

// One handler for the word the two property filters keep in one place: the bit filter's mask,
// the enumeration filter's value. A value may hold any allowed class after a load, so the
// object's class is checked, not only the value type.
NativeStatus SetFilterWord(InterpCallContext* c)
{
    if (!InterpHasArgumentSlots(c, 2)) return NativeStatus::Error;
    // Resolved as IUnknown, not as a concrete filter, so that the casts below can find the real
    // class. A type 42 value that holds an enumeration filter is therefore written through
    // enumValue, not mask.
    IUnknown* object = ResolveArgumentHandleAs<IUnknown>(c, 1, kBitsFilterType);
    if (object == nullptr) object = ResolveArgumentHandleAs<IUnknown>(c, 1, kEnumFilterType);
    // dynamic_cast of a null pointer gives null, so an unresolved handle falls through both tests
    // to the Error at the end.
    if (auto* bits = dynamic_cast<PropertyBitsFilter*>(object))
        bits->mask = InterpArgWord(c, 2);
    else if (auto* value = dynamic_cast<PropertyEnumFilter*>(object))
        value->enumValue = InterpArgWord(c, 2);
    else
        return NativeStatus::Error;
    return ReturnFromNative(c);
}

NativeStatus HeldResultId(InterpCallContext* c)
{
    const PhysicsResultHolder* holder = Receiver<PhysicsResultHolder, kResultHolderType>(c, 1);
    // Whether anything is held is a separate question, answered by HolderEmpty; this native
    // reports just the id the holder gives.
    return holder == nullptr ? NativeStatus::Error : ReturnInt64(c, static_cast<std::int64_t>(holder->HeldInstanceID()));
}

NativeStatus HolderEmpty(InterpCallContext* c)
{
    const PhysicsResultHolder* holder = Receiver<PhysicsResultHolder, kResultHolderType>(c, 1);
    return holder == nullptr ? NativeStatus::Error : ReturnBool(c, holder->Empty());
}

// Short names for the placement flags used as template arguments in the table. They have to be
// compile-time constants, since each combination makes its own handler.
constexpr std::uint32_t kAdjust = kPlaceAllowAdjust;
constexpr std::uint32_t kSkip = kPlaceSkipCheck;
constexpr std::uint32_t kSearch = kPlaceSearchFreeSpot;
constexpr std::uint32_t kSkipSpot = kPlaceSkipRequestedSpot;

// Several ids may share one handler when it works out the record type itself, as SecondWord does
// for classes 47, 57 and 199. Template arguments carry the index, bit or member, so a row with the
// wrong argument still compiles and quietly writes another field.
const NativeRow kAccessorRows[] = {
    {0x00030001, &SetRingCountOrItemKind},
    {0x002A0001, &SetFilterWord},
    {0x00430001, &SetFilterWord},
    {0x002F0001, &DualSecondId},
    {0x002F0002, &DualSecondId},
    {0x002F0003, &DualVector<&DualInstanceRecord::firstVector>},
    {0x002F0004, &DualPosition},
    {0x002F0005, &DualVector<&DualInstanceRecord::secondVector>},
    {0x002F0006, &DualFlagByte<0>},
    {0x002F0007, &DualFlagByte<1>},
    {0x002F0008, &SecondWord},
    {0x0039000E, &SecondWord},
    {0x00C70024, &SecondWord},
    {0x00380001, &SetPositionedWord<&PositionedObject::flags>},
    {0x00380002, &SetPositionedWord<&PositionedObject::word>},
    {0x00380003, &TakePositionedPosition},
    {0x00380004, &SetPositionedVector<0>},
    {0x00380005, &SetPositionedVector<1>},
    {0x00380006, &SetPositionedFlag},
    {0x00490001, &SetMonitorRequestWord<0>},
    {0x00490002, &SetMonitorRequestWord<1>},
    {0x00490003, &SetMonitorRequestWord<2>},
    {0x00490004, &SetMonitorRequestWord<3>},
    {0x00490005, &SetMonitorRequestWord<4>},
    {0x009A0001, &PlacesPositionOut<PlacesPoint, kPlacesPointType>},
    {0x009A0002, &PointWordOut},
    {0x009A0003, &PlacesPositionCopy<PlacesPoint, kPlacesPointType>},
    {0x009A0004, &PointWord},
    {0x009B0001, &ResolvedLeadingPosition},
    {0x009B0003, &SetResolvedFlag<kSkip, kAdjust>},
    {0x009B0004, &ResolvedFlag<kAdjust>},
    {0x009B0005, &SetResolvedFlag<kAdjust | kSearch, kSkip>},
    {0x009B0006, &ResolvedFlag<kSkip>},
    {0x009B0007, &SetResolvedFlag<kSkip, kSearch>},
    {0x009B0008, &ResolvedFlag<kSearch>},
    {0x009B0009, &SetResolvedFlag<kSkip, kSkipSpot | kSearch>},
    {0x009B000A, &ResolvedFlag<kSkipSpot>},
    {0x009B000B, &SetSamplesPerRing},
    {0x009B000C, &SetRingCountOrItemKind},
    {0x009B000D, &SetRingCountOrItemKind},
    {0x009B000E, &SetSearchStepWord},
    {0x009F0001, &SetParamExWord<0>},
    {0x009F0002, &SetParamExWord<1>},
    {0x009F0003, &SetParamExWord<2>},
    {0x009F0004, &SetParamExWord<3>},
    {0x009F0005, &SetParamExWord<4>},
    {0x009F0006, &SetParamExWord<5>},
    {0x009F0007, &SetParamExWord<6>},
    {0x009F0008, &SetParamExFlag<0>},
    {0x009F0009, &SetParamExFlag<1>},
    {0x009F000A, &SetParamExFlag<2>},
    {0x009F000B, &SetParamExFlag<3>},
    {0x00BA0001, &PlacesPositionOut<PlacesMarker, kPlacesMarkerType>},
    {0x00BA0002, &MarkerValueOut},
    {0x00BA0003, &PlacesPositionCopy<PlacesMarker, kPlacesMarkerType>},
    {0x00BA0004, &MarkerValue},
    {0x00BB0002, &HeldResultId},
    {0x00BB0005, &HolderEmpty},
    {0x00CA0001, &ResolvedFromEx},
    {0x00CA0002, &AssignResolvedEx},
    {0x00CA0003, &SetResolvedExFlag},
    {0x08A00001, &ResetLinkedPosition},
};

} // namespace record_accessor_natives

namespace interp_natives {

std::vector<NativeRow> RecordAccessorNativeRows()
{
    // Builds a fresh vector from the constant table on each call, so a caller may change its copy
    // without touching the table.
    return {std::begin(record_accessor_natives::kAccessorRows), std::end(record_accessor_natives::kAccessorRows)};
}

} // namespace interp_natives
