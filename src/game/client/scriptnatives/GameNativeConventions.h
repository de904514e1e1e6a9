// What every game native shares beyond the engine's calling convention (NativeHandler.h):
// the argument kinds, the in-out reference variables, and the record id natives of every
// record that derives from GameDataRecord.
//
// Argument kinds, in slot order (slot 1 nearest the frame pointer; a method's receiver first):
//   int, bool, float, text (a handle of a string object), handle:T   one slot
//   id (64-bit word), double, time                                  two slots, high half first
//   ref T                                                           two slots, index first
// A native resolves its receiver and every handle argument with the typed resolve before it
// reads anything else; the first that does not resolve fails the call with status 3 and the
// frame untouched. Every other outcome is reported through the result.
//
// Record id natives: one getter and one setter handler serve every class listed in
// kGameRecordIdGetters / kGameRecordIdSetters. The receiver's value type picks how its id is
// reached; a type nobody registered with RegisterGameRecordIdType is refused like a handle
// that does not resolve (status 3), so a script cannot make the native write into a record of
// another layout.
#pragma once

#include <cstdint>
#include <span>

#include "engine/shared/interp/NativeHandler.h"
#include "game/client/records/GameDataRecord.h"

namespace game_natives {

// The result of an in-out reference variable: the variable takes the word and the tag
// whether or not the operation succeeded.
inline void WriteReferenceOutput(InterpValue* variable, std::uint32_t word, InterpTag tag) noexcept
{
    *variable = InterpValue::Make(word, tag);
}

// The object a reference variable holds; null when the variable does not exist or its handle
// does not resolve.
inline void* ResolveReferenceObject(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpGetRefArgObject(context, slot);
}

// A 64-bit word from two slots, high half first.
inline std::uint64_t ArgId(InterpCallContext* context, std::uint32_t slot) noexcept
{
    return InterpArgBits64(context, slot);
}

} // namespace game_natives

// How the id of a record of one value type is reached from the object's payload.
using GameRecordIdWord = std::uint32_t* (*)(void* payload);

// The usual accessor: the payload is a T that derives from GameDataRecord.
template <class T> std::uint32_t* GameDataRecordIdWord(void* payload)
{
    return &static_cast<GameDataRecord&>(*static_cast<T*>(payload)).IdWord();
}
// For record classes that keep the id in a member of their own.
template <class T, std::uint32_t T::*Member> std::uint32_t* GameRecordIdMember(void* payload)
{
    return &(static_cast<T*>(payload)->*Member);
}

// Registers (or replaces) the accessor of a value type; false when the table is full.
bool RegisterGameRecordIdType(std::uint32_t typeId, GameRecordIdWord idWord);
// The accessor of a value type, or null.
GameRecordIdWord FindGameRecordIdType(std::uint32_t typeId);
// Registers the record classes of the game layer that carry an id (the built-in rows).
void RegisterBuiltInGameRecordIdTypes();
// Tests.
void ResetGameRecordIdTypesForTesting();

// The natives' ids.
inline constexpr NativeId kGameRecordIdGetters[] = {0x078F0001, 0x01880001, 0x07AF0001, 0x07B00004,
                                                   0x08EB0001, 0x01210001, 0x01220001, 0x01B90001,
                                                   0x07A80001, 0x0A440002, 0x01BC0001, 0x017B0001};
inline constexpr NativeId kGameRecordIdSetters[] = {0x078F0002, 0x01880002, 0x07AF0002, 0x07B00005, 0x08EB0002,
                                                   0x01210002, 0x01220002, 0x08700009, 0x01B90002, 0x07A80002,
                                                   0x01BC0002, 0x017B0002, 0x01CA000F, 0x0E600002};

// The two handlers: receiver only, result the id (tag Int); receiver and an int, no result.
NativeStatus GameDataRecordGetID(InterpCallContext* context);
NativeStatus GameDataRecordSetID(InterpCallContext* context);

// Contributes the id natives and the static utility natives (classes 399, 416, 425, 426,
// 451 and 1884) to the game native table, and registers the built-in record id types; the
// number of rows the table refused. Belongs in the start-up list before the interpreter starts.
std::uint32_t RegisterGameConventionNatives();
