/*
 * Serializes the two messages in either direction: one routine both writes and reads, as the
 * archive's mode decides, and both share SerializeU64 for their ids.
 */
#include "shell/report/LogonMessages.h"

#include "core/serialize/Archive.h"

namespace logon_message_detail {

// Low word first: 0x0000000100000002 travels as 2, then 1. A failed read leaves value unchanged.
void SerializeU64(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    if (archive.IsReading() && !archive.IsInError()) value = (std::uint64_t{high} << 32) | low;
}

} // namespace logon_message_detail

void RemoteCommandMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    std::uint32_t count = static_cast<std::uint32_t>(arguments.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Every argument takes at least its length byte.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // Sized first, so that the loop below serves reading and writing alike.
        arguments.assign(count, RefString());
    }
    for (RefString& argument : arguments)
        if (archive.SerializeString(argument) == nullptr) return;
    logon_message_detail::SerializeU64(archive, serverId);
}

void SteamUserIdMessage::Serialize(Archive& archive)
{
    NetMessage::Serialize(archive);
    logon_message_detail::SerializeU64(archive, id);
}
