/*
 * Reads the owner's id out of a wait record's raw bytes and copies the record unchanged to or from
 * an archive.
 */
#include "engine/shared/entity/ScriptWaitRecord.h"

#include <cstring>

#include "core/serialize/Archive.h"

InstanceID ScriptWaitRecord::GetOwner() const
{
    InstanceID owner = 0;
    // Byte 0 ends up lowest: bytes 1, 2 and then zeros give 0x201.
    for (int i = 7; i >= 0; --i)
        owner = (owner << 8) | bytes[static_cast<std::size_t>(i)];
    return owner;
}

void ScriptWaitRecord::Serialize(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(static_cast<std::uint32_t>(bytes.size()));
    if (p == nullptr) return;
    if (archive.IsWriting())
        std::memcpy(p, bytes.data(), bytes.size());
    else
        std::memcpy(bytes.data(), p, bytes.size());
}
