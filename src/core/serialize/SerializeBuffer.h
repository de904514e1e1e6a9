// The stored form of a Buffer (Buffer::Serialize): a 32-bit element count, then each element
// in its own form.
//
// Reading compares the count with the bytes left (times the fewest bytes an element takes)
// before the buffer is resized, so a damaged count fails cleanly with E_FAIL instead of
// allocating. Elements are 32-bit words, 8- and 16-bit words, 8-bit and wide strings, or
// any type with a Serialize(Archive&) member; such a record may state the fewest bytes it is
// stored in as `kMinSavedBytes`, so a count is bounded more tightly than by one byte each.
#pragma once

#include <cstdint>
#include <type_traits>

#include "core/container/Buffer.h"
#include "core/serialize/Archive.h"
#include "core/string/RefString.h"

namespace serialize_detail {

template <class T> constexpr std::uint32_t MinElementBytes()
{
    if constexpr (std::is_integral_v<T>)
        return sizeof(T);
    else if constexpr (requires { T::kMinSavedBytes; })
        return T::kMinSavedBytes;
    else
        return 1; // strings take at least their length byte; other records at least a byte
}

template <class T> inline void SerializeElement(Archive& archive, T& value)
{
    if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
        std::uint32_t word = static_cast<std::uint32_t>(value);
        archive.SerializeUInt32(word);
        value = static_cast<T>(word);
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 2) {
        if (std::uint8_t* p = archive.GetBytes(2)) {
            if (archive.IsWriting())
                StoreLE16(p, static_cast<std::uint16_t>(value));
            else
                value = static_cast<T>(LoadLE16(p));
        }
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 1) {
        if (std::uint8_t* p = archive.GetBytes(1)) {
            if (archive.IsWriting())
                p[0] = static_cast<std::uint8_t>(value);
            else
                value = static_cast<T>(p[0]);
        }
    } else if constexpr (std::is_same_v<T, RefString>) {
        archive.SerializeString(value);
    } else if constexpr (std::is_same_v<T, RefWString>) {
        archive.SerializeWString(value);
    } else {
        value.Serialize(archive);
    }
}

} // namespace serialize_detail

template <class T> void SerializeBuffer(Archive& archive, Buffer<T>& buffer)
{
    std::uint32_t count = buffer.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (std::uint64_t{count} * serialize_detail::MinElementBytes<T>() > archive.GetBytesLeft() ||
            !buffer.Resize(count, true)) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
        serialize_detail::SerializeElement(archive, buffer[i]);
}
