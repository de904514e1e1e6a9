// What the text natives share: the value-type ids they resolve, the guard that refuses a call
// with fewer argument slots than the native reads, and the making of new string results.
//
// Every native here resolves its receiver and handle arguments with the typed resolve (the
// object must exist, carry a payload and be of the expected value type) and checks the
// argument count before it reads a slot; a failure returns status 3 with the frame untouched.
#pragma once

#include <cstdint>
#include <span>

#include "core/string/RefString.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace interp_natives {

inline constexpr std::uint32_t kBitSetType = 57;
inline constexpr std::uint32_t kPFileNodeType = 70;
inline constexpr std::uint32_t kStateBlobType = 142;
inline constexpr std::uint32_t kDataIDSetType = 172;
inline constexpr std::uint32_t kStringInfoType = 199;
inline constexpr std::uint32_t kStringType = 225;
// The geometry values, the arrays, lists and maps of handles, and the data stamp.
inline constexpr std::uint32_t kFrameType = 72;
inline constexpr std::uint32_t kHeadingType = 76;
inline constexpr std::uint32_t kPositionType = 160;
inline constexpr std::uint32_t kCellLocationType = 161;
inline constexpr std::uint32_t kCellPointType = 162;
inline constexpr std::uint32_t kQuaternionType = 173;
inline constexpr std::uint32_t kHandleArrayType = 176;
inline constexpr std::uint32_t kRayType = 177;
inline constexpr std::uint32_t kColorType = 181;
inline constexpr std::uint32_t kHandleListType = 182;
inline constexpr std::uint32_t kSphereType = 191;
inline constexpr std::uint32_t kDatStampType = 208;
inline constexpr std::uint32_t kVec3Type = 211;
inline constexpr std::uint32_t kObjectMapType = 3261;

// The handler registered for a row: Body runs only when the call passed Slots argument slots.
template <std::uint32_t Slots, NativeHandler Body> NativeStatus Checked(InterpCallContext* context)
{
    return InterpHasArgumentSlots(context, Slots) ? Body(context) : NativeStatus::Error;
}

struct NativeRow {
    NativeId id;
    NativeHandler handler;
    // The leaf form (NativeHandler.h) of a row made by LeafRow; none for the others.
    NativeLeafForm leaf{};
};

// The row of a native that neither runs script code nor suspends: registered as Checked, with
// Body as its leaf form for the call sites that pass Slots argument slots (its result slots are
// the table's result kind).
template <std::uint32_t Slots, NativeHandler Body> constexpr NativeRow LeafRow(NativeId id)
{
    return {id, &Checked<Slots, Body>, {Body, Slots, 0}};
}

// Contributes every row to the engine table and declares the leaf forms of the rows that have
// one, except where the table says the native suspends; the number of rows the table refused.
std::uint32_t ContributeNativeRows(std::span<const NativeRow> rows);

// The text of the string object named by the handle in slot; null unless it is a string.
inline RefWString* ResolveStringArg(InterpCallContext* context, std::uint32_t slot) noexcept
{
    InterpString* s = ResolveArgumentHandleAs<InterpString>(context, slot, kStringType);
    return s != nullptr ? &s->text : nullptr;
}

// A new string object holding text, entered in the reference table; -1 when the string type
// is not registered.
ScriptHandle NewStringObject(const RefWString& text);
// Pushes a new string object; status 3 when it cannot be made.
NativeStatus ReturnNewString(InterpCallContext* context, const RefWString& text);
// A new object of the type holding a copy of value, entered in the table; -1 on failure.
ScriptHandle NewValueObject(std::uint32_t typeId, const void* value);
// Pushes a new object of the type holding a copy of value; status 3 when it cannot be made.
NativeStatus ReturnNewValue(InterpCallContext* context, std::uint32_t typeId, const void* value);

} // namespace interp_natives
