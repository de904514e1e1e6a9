// The list form of the game records: a List of 32-bit or 64-bit values saved as a 32-bit count
// and then every value (4 or 8 bytes, little-endian) from head to tail. Reading empties the
// list first, refuses (E_FAIL, nothing read) a count whose values cannot fit in the bytes left,
// and appends each value read, stopping at the first archive error.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/container/List.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

template <class T> void SerializeValueList(Archive& archive, List<T>& list)
{
    static_assert(std::is_integral_v<T> && (sizeof(T) == 4 || sizeof(T) == 8), "words or 64-bit values");
    const auto moveValue = [&archive](T& value) {
        if constexpr (sizeof(T) == 4) {
            std::uint32_t word = static_cast<std::uint32_t>(value);
            if (archive.SerializeUInt32(word) == nullptr) return false;
            value = static_cast<T>(word);
            return true;
        } else {
            std::uint64_t wide = static_cast<std::uint64_t>(value);
            if (!SerializeUInt64Field(archive, wide)) return false;
            value = static_cast<T>(wide);
            return true;
        }
    };
    std::uint32_t count = list.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (T& value : list) {
            if (!moveValue(value)) return;
        }
        return;
    }
    list.Clear();
    if (std::uint64_t{count} * sizeof(T) > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        T value{};
        if (!moveValue(value)) return;
        if (!list.PushBack(value)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
}
