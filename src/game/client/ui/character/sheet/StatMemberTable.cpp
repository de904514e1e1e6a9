/*
 * Holds the constant table that makes one stat display class act as many: each row ties a class id
 * to a behaviour and its data. FindStatMember hands out pointers into this table, which stay valid
 * for the whole run.
 */
#include "game/client/ui/character/sheet/StatMemberTable.h"

namespace {

// The rows refer to these arrays through spans, which own nothing, so the arrays need static
// lifetime.
constexpr PropertyID kModifierLinesWatched[] = {0x10004108, 0x10001041, 0x1000168D, 0x10001683};
constexpr PropertyID kGate11FWatched[] = {0x1000173A, 0x10006077, 0x10006078};
constexpr PropertyID kGate121Watched[] = {0x10001738};
constexpr PropertyID kGate120Watched[] = {0x10001739};
constexpr PropertyID kScaledModifierWatched[] = {0x1000418B, 0x100030FA, 0x100030FB, 0x100030FD, 0x100030F8};
constexpr PropertyID kFixedModifierWatched[] = {0x10004160, 0x100030FC, 0x100030F9, 0x10003198, 0x10003196};

using B = StatBehaviour;

// Values are positional and follow the field order of StatMember. Row 0x1000011F, for example, has
// the gate 0x1000173A, the fraction script 0x0100001C and the parts script 0x01000023. Each gated
// row also lists its gate among the watched properties, so that a change of the gate is noticed.
constexpr StatMember kMembers[] = {
    {0x10000179, B::Plain, false, false, false, 0, 0, 0, 0, 0, 0, {}},
    {0x1000016D, B::Scaled, false, true, false, 0x00BCCDF4, 0, 0, 0x0100003A, 0, 0, {}},
    {0x1000017B, B::Scaled, false, false, false, 0x03C83FF4, 0, 0, 0x0100003E, 0, 0, {}},
    {0x10000178, B::Scaled, false, true, true, 0x0F1D7D64, 0, 0, 0x0100003B, 0, 0, {}},
    {0x100001E3, B::StepPercent, false, false, false, 0x05F833D0, 0, 0, 0x0D8E0016, 0, 0, {}},
    {0x1000017A, B::Combined, false, false, false, 0, 0, 0, 0, 0, 0, {}},
    {0x10000122, B::Breakdown, true, false, false, 0, 0, 0, 0, 0, 0, {}},
    {0x10000123, B::ModifierLines, true, false, false, 0, 0, 0, 0, 0, 0, kModifierLinesWatched},
    {0x1000011F, B::Gated, true, false, false, 0, 0x06A0A355, 0x1000173A, 0, 0x0100001C, 0x01000023, kGate11FWatched},
    {0x10000121, B::Gated, true, false, false, 0, 0x06BAED69, 0x10001738, 0, 0x0100001B, 0x01000022, kGate121Watched},
    {0x10000120, B::Gated, true, false, false, 0, 0x06A5516B, 0x10001739, 0, 0x0100001A, 0x01000021, kGate120Watched},
    {0x100001B6, B::Fraction, true, false, false, 0x0C06FAE0, 0, 0, 0, 0x0100005A, 0, {}},
    {0x100001BA, B::ScaledModifier, true, false, false, 0x056B11B2, 0, 0, 0, 0, 0, kScaledModifierWatched},
    {0x100001B9, B::FixedModifier, true, false, false, 0x0F5B1D02, 0, 0, 0, 0, 0, kFixedModifierWatched},
};

} // namespace

std::span<const StatMember> StatMembers()
{
    return kMembers;
}

const StatMember* FindStatMember(std::uint32_t classId)
{
    // The first match wins, so a second row with the same class id would never be found.
    for (const StatMember& member : kMembers)
        if (member.classId == classId) return &member;
    return nullptr;
}
