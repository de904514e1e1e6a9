/*
 * Fills, searches and saves the state that scripts keep: local calendar times, a countdown with
 * counters, lists of records, listings, text entries and a set of discovered map notes. Most
 * Serialize methods use one sequence of calls for both directions. The note set has separate paths
 * for writing and reading, because it is stored as a compressed block behind its length.
 */
#include "game/client/records/plain/ScriptStateRecords.h"

#include <string>

#include "core/time/Clock.h"
#include "engine/shared/property/MasterProperty.h"
#include "platform/crt/Format.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "core/serialize/Archive.h"
#include "core/serialize/Compression.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

// The fields keep the ranges of std::tm: January is month 0, the year 2000 is 100, Sunday is day 0
// of the week and the first day of the year is 0.
bool CalendarTime::SetFromTime(std::int64_t secondsSince1970)
{
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    // The conversion goes into a local first, so a time that cannot be converted leaves all fields
    // as they were.
    if (localtime_r(&when, &parts) == nullptr) return false;
    seconds = parts.tm_sec;
    minutes = parts.tm_min;
    hours = parts.tm_hour;
    dayOfMonth = parts.tm_mday;
    month = parts.tm_mon;
    yearsSince1900 = parts.tm_year;
    dayOfWeek = parts.tm_wday;
    dayOfYear = parts.tm_yday;
    // tm_isdst is negative when the state is unknown, and that counts as no daylight saving.
    daylightSaving = parts.tm_isdst > 0;
    return true;
}

void CalendarTime::Serialize(Archive& archive)
{
    for (std::int32_t* field : {&seconds, &minutes, &hours, &dayOfMonth, &month, &yearsSince1900, &dayOfWeek, &dayOfYear}) {
        // The round trip through an unsigned word keeps the bits, so -1 is saved as 0xFFFFFFFF and
        // comes back as -1.
        auto word = static_cast<std::uint32_t>(*field);
        if (archive.SerializeUInt32(word) == nullptr) return;
        *field = static_cast<std::int32_t>(word);
    }
    archive.SerializeBool(daylightSaving);
}

void ScorePad::StartCountdown(float seconds)
{
    // Stores the end point on the clock, not the time left: started at 100 with 30 seconds, the
    // deadline is 130. Starting again replaces it.
    deadline = GetCurrentTimeSeconds() + seconds;
}

std::uint32_t ScorePad::GetCounter(std::uint32_t key) const
{
    // The result of Get is not looked at, so this 0 is the answer for a key for which it stores
    // nothing.
    std::uint32_t value = 0;
    counters.Get(key, value);
    return value;
}

void ScorePad::Serialize(Archive& archive)
{
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    // The saved value is the absolute deadline, so it only means something against the clock that
    // set it.
    if (!SerializeDoubleField(archive, deadline)) return;
    SerializeWordHashTable(archive, counters);
}

void ScriptRecord459::Serialize(Archive& archive)
{
    for (std::uint32_t* field : {&word1, &word2, &word3}) {
        if (archive.SerializeUInt32(*field) == nullptr) return;
    }
    if (archive.SerializeBool(flag) == nullptr || archive.IsInError()) return;
    archive.SerializeUInt32(word4);
}

// Searches from the front, so the first of several entries with the same id is returned. The
// pointer leads into the list itself and must not be kept across changes to the entries.
const ScriptRecord1935* RecordListHolder::FindEntry(std::uint32_t recordId) const noexcept
{
    for (std::uint32_t i = 0; i < entries.Count(); ++i) {
        if (entries[i].GetID() == recordId) return &entries[i];
    }
    return nullptr;
}

void RecordListHolder::Reset()
{
    word = 0;
    title = StringInfo();
    subtitle = StringInfo();
    entries.Resize(0);
}

void RecordListHolder::Serialize(Archive& archive)
{
    if (archive.SerializeUInt32(word) == nullptr) return;
    title.Serialize(archive);
    if (archive.IsInError()) return;
    subtitle.Serialize(archive);
    if (archive.IsInError()) return;
    SerializeBuffer(archive, entries);
}

void AuctionListing::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, owner)) return;
    properties.Serialize(archive);
    // The attachment follows properties of varying length, so its start is only known when those
    // went through without an error.
    if (!archive.IsInError()) attachment.Serialize(archive);
}

// Clears the second text, so an entry that is filled again keeps nothing from its earlier use.
void ScriptTextEntry::Set(std::uint32_t newId, StringInfo newText, std::uint32_t newValue)
{
    id = newId;
    text = std::move(newText);
    secondText = StringInfo();
    value = newValue;
}

// The texts are taken by value, so a caller may pass a copy of this entry's own texts: they are
// complete before any member changes.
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

RefWString DiscoveredMapNotes::GetDebugText() const
{
    std::string text = "***** Discovered Map Notes *****\n\n";
    // Starts at 1, so bit 0 never appears in the text even when it is set.
    for (std::uint32_t index = 1; index < kBitCount; ++index) {
        if (!IsDiscovered(index)) continue;
        RefString name;
        // The bit's index is also the enumeration value used for the lookup. The result is not
        // checked, so a discovered note gets its line either way.
        MasterProperty::GetEnumValueName(kNoteNames, index, name);
        text += platform::MsFormatToString("%i: %s\n", static_cast<int>(index), name.CStr());
    }
    return RefWString::FromAnsi(text.c_str());
}

void DiscoveredMapNotes::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        const BufferSlice packed =
            CompressToSlice(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())), -1, 0);
        std::uint32_t length = packed.GetLength();
        // An empty result counts as failed compression. Saving it as a block of length 0 would
        // read back as a set without notes, so the error is recorded instead.
        if (length == 0) {
            archive.SetError(E_FAIL);
            return;
        }
        if (archive.SerializeUInt32(length) == nullptr) return;
        // GetBytes gives the place in the archive to write to; when it gives none, nothing is
        // copied.
        if (std::uint8_t* out = archive.GetBytes(length)) std::memcpy(out, packed.GetData(), length);
        return;
    }
    std::uint32_t length = 0;
    if (archive.SerializeUInt32(length) == nullptr) return;
    // The length comes from the data, so it is compared with what is left before that many bytes
    // are requested.
    if (length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    const std::uint8_t* block = archive.GetBytes(length);
    if (block == nullptr) return;
    // The set is cleared only once the block is at hand. A failure above keeps the old notes,
    // while each return below leaves the cleared set and records no error.
    Clear();
    // The declared size is checked before anything is unpacked: a damaged header cannot ask
    // for more than the set holds.
    if (length < 8) return;
    // The unpacked size is the little-endian word in bytes 4 to 7 of the block, which is why a
    // block needs at least 8 bytes.
    const std::uint32_t declared = serialize_detail::LoadLE32(block + 4);
    if (declared == 0 || declared > bytes.size()) return;
    const BufferSlice unpacked = DecompressToSlice(BufferSlice(block, length), nullptr);
    // The real length is checked again, apart from the declared one, because it is the one the
    // copy below uses.
    if (unpacked.GetLength() == 0 || unpacked.GetLength() > bytes.size()) return;
    // A result shorter than the set fills only its front; the bytes behind it stay as Clear left
    // them.
    std::memcpy(bytes.data(), unpacked.GetData(), unpacked.GetLength());
}
