/*
 * Reads and writes through the same routines, with the archive's direction choosing the path. The
 * two list functions share SerializeVarCountedList and differ only in the element routine and the
 * smallest element size they pass.
 */
#include "game/client/chat/ChatWire.h"

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"

void SerializeChatText(Archive& archive, RefWString& text)
{
    archive.SerializeWString(text);
}

void SerializeChatBytes(Archive& archive, BufferSlice& bytes)
{
    if (archive.IsWriting()) {
        bytes.Serialize(archive);
        return;
    }
    BufferSlice fresh;
    fresh.Serialize(archive);
    if (!archive.IsInError()) bytes = std::move(fresh);
}

namespace {

template <class T, class Element>
void SerializeVarCountedList(Archive& archive, std::vector<T>& list, std::uint32_t minElementBytes, Element&& element)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        for (T& value : list) {
            element(value);
            if (archive.IsInError()) return;
        }
        return;
    }
    // The product is taken in 64 bits: a count of 0x40000001 with 4-byte elements gives
    // 0x100000004, which would wrap to 4 in 32 bits and pass.
    if (std::uint64_t{count} * minElementBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    // Elements are read into a separate vector, so the caller's list never holds a half-read
    // result.
    std::vector<T> read(count);
    for (T& value : read) {
        element(value);
        if (archive.IsInError()) {
            list.clear();
            return;
        }
    }
    list = std::move(read);
}

} // namespace

void SerializeChatTextList(Archive& archive, std::vector<RefWString>& list)
{
    // The minimum is 1 because even an empty text takes a byte for its own count.
    SerializeVarCountedList(archive, list, 1, [&](RefWString& text) { archive.SerializeWString(text); });
}

void SerializeChatNumberList(Archive& archive, std::vector<std::uint32_t>& list)
{
    SerializeVarCountedList(archive, list, 4, [&](std::uint32_t& value) { archive.SerializeUInt32(value); });
}

bool SerializeChatListCount(Archive& archive, std::uint32_t& count, std::uint32_t minEntryBytes)
{
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading() && std::uint64_t{count} * minEntryBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}
