// Numbers in a notice's object slots: some notices (two of the item count notices among them)
// carry numbers in slots the notice table types as objects. The raiser puts the numbers there,
// so they are read from (and, in tests, written into) the slot's own bits.
#pragma once

#include <cstdint>

#include "engine/shared/notice/NoticeArguments.h"

inline std::uint32_t NumberInObjectSlot(const NoticeObject* slot)
{
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(slot));
}

inline NoticeObject* ObjectSlotOfNumber(std::uint32_t number)
{
    return reinterpret_cast<NoticeObject*>(static_cast<std::uintptr_t>(number));
}
