// ChatAddress: how the chat service names a participant, a channel or a script object, in
// the natives' requests and in the chat messages on the wire.
//
// Wire form: an empty address (kind 0 and the invalid id) is one uint32 0, whatever its text;
// any other is {scheme uint32 (24, never 0), kind uint32, id uint64, text}. Reading a leading
// 0 leaves the address as it was. A short read records E_FAIL in the archive.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;

struct ChatAddress {
    enum Kind : std::uint32_t { kNone = 0, kNumeric = 1, kName = 2, kFromObject = 3 };
    static constexpr std::uint32_t kScheme = 24;

    static ChatAddress Numeric(std::uint32_t number) { return {kNumeric, number, RefWString()}; }
    static ChatAddress Named(const RefWString& text) { return {kName, kInvalidEntityInstanceID, text}; }
    static ChatAddress FromObject(const RefWString& text) { return {kFromObject, kInvalidEntityInstanceID, text}; }

    bool IsEmpty() const noexcept { return kind == kNone && id == kInvalidEntityInstanceID; }
    void SetName(const RefWString& name) { text = name; }
    void Serialize(Archive& archive);

    std::uint32_t kind = kNone;
    // Kind 1: the number in the low word, the high word 0; otherwise the invalid id.
    InstanceID id = kInvalidEntityInstanceID;
    RefWString text;
    std::uint32_t size = kScheme;
};
