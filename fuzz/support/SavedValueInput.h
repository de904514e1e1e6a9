// One script value of a saved interpreter image as a fuzz input: a 16-bit type id, then the
// bytes that type's Serialize reads. The value is made as the image reader makes it (with
// Create unless the type starts empty), read, and destroyed. Unknown type ids are ignored.
// Header-only, so it adds no link dependency to the fuzz support library; the target links
// the interpreter that owns the TypeRegistry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/TypeRegistry.h"

namespace fuzzsupport {

inline void ReadOneSavedValue(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 0xFFFFFFFFu) return;
    const std::uint32_t typeId = data[0] | (std::uint32_t{data[1]} << 8);
    const ValueTypeDescriptor* d = TypeRegistry::Get(typeId);
    if (d == nullptr) return;
    MemoryArchive archive(BufferSlice(size > 2 ? data + 2 : nullptr, static_cast<std::uint32_t>(size - 2)));
    void* payload = d->createOnLoad == 0 && d->Create != nullptr ? d->Create() : nullptr;
    d->Serialize(&payload, archive);
    d->Destroy(payload);
}

} // namespace fuzzsupport
