// Writing a record into a fresh archive and reading it back from bytes, for the record tests.
#pragma once

#include <cstdint>

#include "support/Bytes.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SharedBuffer.h"

namespace records_test {

using testsupport::Bytes;
using testsupport::HexBytes;

// An empty StringInfo: state, token, table, strings present, three empty strings, an empty
// variable table of 23 buckets (prime index 1, count 0).
inline constexpr const char* kEmptyText = " 00 00000000 00000000 01 00 00 00 01 00 ";

template <class Record> Bytes WriteRecord(Record& record)
{
    MemoryArchive archive;
    archive.InitForWrite();
    record.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    const std::uint8_t* p = slice.GetData();
    return p != nullptr ? Bytes(p, p + slice.GetLength()) : Bytes();
}

// The archive's error after reading the whole of bytes into record (S_OK when clean).
template <class Record> HRESULT ReadRecord(const Bytes& bytes, Record& record, std::uint32_t* bytesLeft = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone());
    record.Serialize(archive);
    if (bytesLeft != nullptr) *bytesLeft = archive.GetBytesLeft();
    return archive.IsInError() ? archive.GetError() : S_OK;
}

inline Bytes Hex(std::string_view hex) { return HexBytes(hex); }

inline Bytes Join(std::initializer_list<std::string_view> parts)
{
    std::string all;
    for (std::string_view part : parts) {
        all += part;
        all += ' ';
    }
    return HexBytes(all);
}

} // namespace records_test
