/*
 * Loads, saves and resets the calendar description that drives the game clock. Serialize runs the
 * same sequence of calls in both directions, so the order of those calls is the stored layout. The
 * three lists share one helper that writes a count before the entries and checks that count
 * against the remaining bytes when reading.
 */
#include "engine/shared/gametime/GameTimeDesc.h"

#include <cmath>
#include <cstring>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/gametime/DoubleSerialize.h"

namespace gametime_desc_detail {

void SerializeInt32(Archive& archive, std::int32_t& value)
{
    auto word = static_cast<std::uint32_t>(value);
    // A failed read leaves the caller's value as it was.
    if (archive.SerializeUInt32(word) != nullptr && archive.IsReading()) value = static_cast<std::int32_t>(word);
}

// The count, then the entries; a count whose entries cannot fit in the bytes left fails
// the read before anything is allocated.
template <class T, class Entry>
void SerializeList(Archive& archive, Buffer<T>& list, std::uint32_t entryBytes, Entry&& serializeEntry)
{
    std::uint32_t count = list.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
            serializeEntry(list[i]);
        return;
    }
    list.Clear();
    // The product is taken in 64 bits: 536870912 entries of 8 bytes make 4294967296, which would
    // wrap to 0 in 32 bits and pass the check.
    if (std::uint64_t{count} * entryBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        T entry{};
        serializeEntry(entry);
        // An entry that failed partway is not added, but the entries read before it stay in the
        // list.
        if (archive.IsInError()) break;
        list.Add(entry);
    }
}

} // namespace gametime_desc_detail

void GameTimeDesc::Serialize(Archive& archive)
{
    using namespace gametime_desc_detail;
    SerializeHeader(archive);
    SerializeFloat32(archive, dayLength);
    SerializeInt32(archive, daysPerYear);
    SerializeFloat64LE(archive, epochOffset);
    SerializeInt32(archive, baseYear);
    SerializeFloat32(archive, dusk);
    SerializeFloat32(archive, dawn);
    // The 8 is the stored size of one entry, a 4-byte float plus a 4-byte integer, and must change
    // along with the fields read here.
    SerializeList(archive, periods, 8, [&](DayPeriod& p) {
        SerializeFloat32(archive, p.start);
        SerializeInt32(archive, p.nameToken);
    });
    SerializeList(archive, words, 4, [&](std::uint32_t& w) { archive.SerializeUInt32(w); });
    SerializeList(archive, seasons, 8, [&](Season& s) {
        SerializeInt32(archive, s.startDay);
        SerializeInt32(archive, s.nameToken);
    });
    SerializeInt32(archive, eraToken);
}

void GameTimeDesc::Reset()
{
    // These defaults pass IsUsableCalendar, with a single day per year and empty lists.
    dayLength = 100000.0f;
    daysPerYear = 1;
    epochOffset = 0.0;
    baseYear = 0;
    dusk = 0.75f;
    dawn = 0.25f;
    periods.Clear();
    words.Clear();
    seasons.Clear();
    eraToken = 0;
}

bool GameTimeDesc::IsUsableCalendar() const
{
    // A NaN day length is refused too, since comparing NaN with 0 gives false.
    return dayLength > 0.0f && daysPerYear > 0;
}

bool RegisterGameTimeDescType()
{
    return RegisterTypeCache(new DBTypeCache(&GameTimeDesc::Create, GameTimeDesc::kDataType));
}
