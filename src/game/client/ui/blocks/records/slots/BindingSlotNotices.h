// The fourteen notices of game notice family 14 that a binding slot hears, in the family's
// order, with what each does to the slot. One table, read by the slot's handlers and its tests.
#pragma once

#include <array>
#include <cstdint>

enum class BindingSlotOperation : std::uint8_t {
    None,
    Lock,          // refuse drops, queue selections
    EntryUpdate,   // the bound entry's state, state list and range
    Unlock,        // accept drops, send a queued selection
    RefreshState,  // the alternate slot asks the bound entry's visual state
    RefreshIfBound,
    KeyNotice,     // a key and two indices: refresh, or commit the bound entry
    RememberLast,  // the bound id becomes the last id
    KeyClear,      // a key and two indices: refresh, or clear the bound entry
};

// Where the slot hears a notice: not at all, from every source (subscribed when it is made),
// from the local player, or from the local player only while the slot is an alternate one.
enum class BindingSlotSource : std::uint8_t { NotHeard, Global, Player, AlternatePlayer };

struct BindingSlotNotice {
    std::uint32_t notice;
    std::uint8_t operation; // 1 .. 14, the family's order
    BindingSlotOperation effect;
    BindingSlotSource source;
};

inline constexpr std::array<BindingSlotNotice, 14> kBindingSlotNotices = {{
    {0x1000004C, 1, BindingSlotOperation::None, BindingSlotSource::NotHeard},
    {0x100002E5, 2, BindingSlotOperation::Lock, BindingSlotSource::Global},
    {0x100001EF, 3, BindingSlotOperation::EntryUpdate, BindingSlotSource::AlternatePlayer},
    {0x100002E6, 4, BindingSlotOperation::Unlock, BindingSlotSource::Global},
    {0x100000BB, 5, BindingSlotOperation::None, BindingSlotSource::NotHeard},
    {0x10000196, 6, BindingSlotOperation::RefreshState, BindingSlotSource::Global},
    {0x100004CA, 7, BindingSlotOperation::None, BindingSlotSource::NotHeard},
    {0x100002C0, 8, BindingSlotOperation::RefreshIfBound, BindingSlotSource::Player},
    {0x1000009D, 9, BindingSlotOperation::KeyNotice, BindingSlotSource::Player},
    {0x10000207, 10, BindingSlotOperation::RememberLast, BindingSlotSource::Global},
    {0x10000215, 11, BindingSlotOperation::RefreshState, BindingSlotSource::Global},
    {0x10000135, 12, BindingSlotOperation::RefreshIfBound, BindingSlotSource::AlternatePlayer},
    {0x1000019C, 13, BindingSlotOperation::KeyClear, BindingSlotSource::Player},
    {0x1000020B, 14, BindingSlotOperation::EntryUpdate, BindingSlotSource::Player},
}};

// The effect of a notice; None for a notice outside the table.
constexpr BindingSlotOperation BindingSlotEffectOf(std::uint32_t notice)
{
    for (const BindingSlotNotice& row : kBindingSlotNotices)
        if (row.notice == notice) return row.effect;
    return BindingSlotOperation::None;
}
