// The form in which kit objects (skeletons, reference frames, animations) travel inside
// database objects: a 32-bit byte count, then the kit's own bytes. A count beyond the bytes
// left records E_FAIL before anything is allocated.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/serialize/Archive.h"

inline void SerializeKitObject(Archive& archive, std::vector<std::uint8_t>& bytes)
{
    std::uint32_t length = static_cast<std::uint32_t>(bytes.size());
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (archive.IsReading()) {
        bytes.clear();
        if (length > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    if (length == 0) return;
    std::uint8_t* p = archive.GetBytes(length);
    if (p == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(p, bytes.data(), length);
    else
        bytes.assign(p, p + length);
}
