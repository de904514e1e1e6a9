/*
 * Converts a script call's origin between its fields, the interpreter's 32-byte call id and an
 * archive record. FromCallId and ToCallId mirror each other through the two word helpers, with
 * kind at offset 0, the reserved word at 4, the owner id at 8 and the unique id at 16, so a change
 * of layout has to be made in both.
 */
#include "engine/shared/entity/component/game/ScriptCallOrigin.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

// Builds the word from single bytes, lowest first, so neither the host's byte order nor alignment
// matters: 78 56 34 12 gives 0x12345678.
std::uint32_t OriginWord(const std::uint8_t* p) noexcept
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

void PutOriginWord(std::uint8_t* p, std::uint32_t v) noexcept
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

std::uint32_t ScriptCallOrigin::FirstWord() const noexcept
{
    return OriginWord(uniqueId.data());
}

ScriptCallOrigin ScriptCallOrigin::FromCallId(const InterpCallId& id) noexcept
{
    ScriptCallOrigin origin;
    const std::uint8_t* b = id.bytes.data();
    origin.kind = OriginWord(b);
    origin.reserved = OriginWord(b + 4);
    origin.ownerId = std::uint64_t{OriginWord(b + 8)} | (std::uint64_t{OriginWord(b + 12)} << 32);
    std::memcpy(origin.uniqueId.data(), b + 16, 16);
    return origin;
}

InterpCallId ScriptCallOrigin::ToCallId() const noexcept
{
    InterpCallId id;
    std::uint8_t* b = id.bytes.data();
    PutOriginWord(b, kind);
    PutOriginWord(b + 4, reserved);
    PutOriginWord(b + 8, static_cast<std::uint32_t>(ownerId));
    PutOriginWord(b + 12, static_cast<std::uint32_t>(ownerId >> 32));
    std::memcpy(b + 16, uniqueId.data(), 16);
    return id;
}

void ScriptCallOrigin::Serialize(Archive& archive)
{
    // Just the low byte of kind travels, so a kind above 255 would not survive the trip.
    std::uint8_t kindByte = static_cast<std::uint8_t>(kind);
    if (!SerializeByteField(archive, kindByte)) return;
    std::uint32_t low = static_cast<std::uint32_t>(ownerId);
    std::uint32_t high = static_cast<std::uint32_t>(ownerId >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    // The GUID layout is little-endian word by word, which is the byte order kept here.
    std::uint8_t* bytes = archive.GetBytes(16);
    // Reading has filled locals alone up to here, so an early return leaves the origin unchanged.
    if (bytes == nullptr) return;
    if (archive.IsWriting()) {
        std::memcpy(bytes, uniqueId.data(), 16);
        return;
    }
    std::memcpy(uniqueId.data(), bytes, 16);
    kind = kindByte;
    ownerId = (std::uint64_t{high} << 32) | low;
}

ScriptCallOrigin GetCallOrigin(const InterpCallContext* context) noexcept
{
    if (context == nullptr || context->base == nullptr) return {};
    return ScriptCallOrigin::FromCallId(context->base->callId);
}
