// Messages as the network layer hands them to the message factory: decoded from a body at
// creation, and packed again, for the targets that check a message writes what it read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "net/message/MessageFactory.h"

namespace fuzzsupport {

// The bytes an object's Serialize writes (whatever the archive got before an error).
template <class Serializable>
std::vector<std::uint8_t> WrittenBytes(Serializable& object, bool* failed = nullptr)
{
    MemoryArchive writer;
    writer.InitForWrite();
    object.Serialize(writer);
    if (failed != nullptr) *failed = writer.IsInError();
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// The message's written bytes (whatever the archive got before an error).
inline std::vector<std::uint8_t> PackMessage(NetMessage& message, bool* failed = nullptr)
{
    return WrittenBytes(message, failed);
}

// A new message of the type decoded from the bytes (one reference), or null when the factory
// has no class for the type or the body does not decode.
inline NetMessage* DecodeMessage(std::uint32_t typeId, const std::uint8_t* bytes, std::size_t size)
{
    NetMessage* message = nullptr;
    MessageFactory::Instance().Create(typeId, BufferSlice(bytes, static_cast<std::uint32_t>(size)),
                                      MessageFactory::kCreateDecode | MessageFactory::kCreateCopyBytes, &message);
    return message;
}

} // namespace fuzzsupport
