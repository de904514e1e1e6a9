/*
 * Breaks a time into local calendar fields and moves small state records through an archive. Field
 * order in each Serialize is the saved layout, and a failure ends the method before the next field
 * is touched.
 */
#include "game/client/records/ScriptStateRecords.h"

#include <ctime>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"

bool LocalTime::FromSeconds(std::int64_t secondsSince1970)
{
    const std::time_t when = static_cast<std::time_t>(secondsSince1970);
    std::tm parts{};
    // localtime_r fills the caller's own buffer, not a shared one. The members are assigned only
    // after it succeeds, so a failure keeps the old time whole.
    if (localtime_r(&when, &parts) == nullptr) return false;
    seconds = parts.tm_sec;
    minutes = parts.tm_min;
    hours = parts.tm_hour;
    dayOfMonth = parts.tm_mday;
    // The C library counts months from 0 and years from 1900: March 2024 is held as 2 and 124.
    month = parts.tm_mon;
    yearsSince1900 = parts.tm_year;
    dayOfWeek = parts.tm_wday;
    dayOfYear = parts.tm_yday;
    // tm_isdst is negative when the state is unknown; that becomes false here.
    daylightSaving = parts.tm_isdst > 0;
    return true;
}

void LocalTime::Serialize(Archive& archive)
{
    for (std::int32_t* field : {&seconds, &minutes, &hours, &dayOfMonth, &month, &yearsSince1900, &dayOfWeek, &dayOfYear}) {
        // The archive takes unsigned words, so each signed field travels through a copy: -1 goes
        // out as 0xFFFFFFFF and comes back as -1. Without the copy back, a read would be lost.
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

void WordFlagRecord::Serialize(Archive& archive)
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

void InstancePropertyRecord::Serialize(Archive& archive)
{
    if (!SerializeUInt64Field(archive, owner)) return;
    properties.Serialize(archive);
    // The attachment has no marker of its own here, so it is not tried once the properties have
    // failed.
    if (!archive.IsInError()) attachment.Serialize(archive);
}
