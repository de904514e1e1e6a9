#include "game/client/records/plain/ScriptStateRecords.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/Compression.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

bool CalendarTime::SetFromTime(std::int64_t secondsSince1970)
{
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    if (localtime_r(&when, &parts) == nullptr) return false;
    seconds = parts.tm_sec;
    minutes = parts.tm_min;
    hours = parts.tm_hour;
    dayOfMonth = parts.tm_mday;
    month = parts.tm_mon;
    yearsSince1900 = parts.tm_year;
    dayOfWeek = parts.tm_wday;
    dayOfYear = parts.tm_yday;
    daylightSaving = parts.tm_isdst > 0;
    return true;
}

void CalendarTime::Serialize(Archive& archive)
{
    for (std::int32_t* field : {&seconds, &minutes, &hours, &dayOfMonth, &month, &yearsSince1900, &dayOfWeek, &dayOfYear}) {
        auto word = static_cast<std::uint32_t>(*field);
        if (archive.SerializeUInt32(word) == nullptr) return;
        *field = static_cast<std::int32_t>(word);
    }
    archive.SerializeBool(daylightSaving);
}

void TimedTable::Serialize(Archive& archive)
{
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    if (!SerializeDoubleField(archive, time)) return;
    SerializeWordHashTable(archive, table);
}

void ScriptRecord459::Serialize(Archive& archive)
{
    for (std::uint32_t* field : {&word1, &word2, &word3}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    archive.SerializeUInt32(word4);
}

void RecordGroup::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(recordID) == nullptr) return;
    name.Serialize(archive);
    if (archive.IsInError()) return;
    text2.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeBuffer(archive, records);
}

void AuctionListing::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, owner)) return;
    properties.Serialize(archive);
    if (!archive.IsInError()) attachment.Serialize(archive);
}

void ScriptTextEntry::Set(std::uint32_t newId, StringInfo newText, std::uint32_t newValue)
{
    id = newId;
    text = std::move(newText);
    secondText = StringInfo();
    value = newValue;
}

void ScriptTextEntry::Set(std::uint32_t newId, StringInfo newText, StringInfo newSecondText, std::uint32_t newValue)
{
    id = newId;
    text = std::move(newText);
    secondText = std::move(newSecondText);
    value = newValue;
}

void ScriptTextEntry::Serialize(Archive& archive)
{
    archive.SerializeUInt32(id);
    if (!archive.IsInError()) text.Serialize(archive);
    if (!archive.IsInError()) secondText.Serialize(archive);
    archive.SerializeUInt32(value);
}

void DiscoveredMapNotes::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        const BufferSlice packed =
            CompressToSlice(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), -1, 0);
        std::uint32_t length = packed.GetLength();
        if (length == 0) {
            archive.SetError(E_FAIL);
            return;
        }
        if (archive.SerializeUInt32(length) == nullptr) return;
        if (std::uint8_t* out = archive.GetBytes(length)) std::memcpy(out, packed.GetData(), length);
        return;
    }
    std::uint32_t length = 0;
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint8_t* block = archive.GetBytes(length);
    if (block == nullptr) return;
    Clear();
    // The declared size is checked before anything is unpacked: a damaged header cannot ask
    // for more than the set holds.
    if (length < 8) return;
    const std::uint32_t declared = serialize_detail::LoadLE32(block + 4);
    if (declared == 0 || declared > bytes.size()) return;
    const BufferSlice unpacked = DecompressToSlice(BufferSlice(block, length), nullptr);
    if (unpacked.GetLength() == 0 || unpacked.GetLength() > bytes.size()) return;
    std::memcpy(bytes.data(), unpacked.GetData(), unpacked.GetLength());
}
