/*
 * Serializes a monitor record in both directions through one word routine, so reads and writes
 * share the same field order, with the two reports after the words. A write stops at the first
 * failure, while a read replaces the record only once everything has arrived.
 */
#include "engine/shared/interp/natives/entity/VolumeMonitorRecord.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

bool SerializeVolumeMonitorWords(Archive& archive, VolumeMonitorRecord& r)
{
    if (archive.SerializeUInt32(r.firstWord) == nullptr) return false;
    for (std::uint32_t& w : r.objectWords)
        if (archive.SerializeUInt32(w) == nullptr) return false;
    for (std::uint32_t& w : r.secondPair)
        if (archive.SerializeUInt32(w) == nullptr) return false;
    for (std::uint32_t& w : r.words)
        if (archive.SerializeUInt32(w) == nullptr) return false;
    if (!SerializeFloatField(archive, r.real) || archive.SerializeUInt32(r.referenceWord) == nullptr) return false;
    // The id passes through a local, so r.id is assigned only after its field succeeded.
    std::uint64_t id = r.id;
    if (!SerializeUInt64Field(archive, id)) return false;
    r.id = id;
    return true;
}

} // namespace

void VolumeMonitorRecord::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        if (SerializeVolumeMonitorWords(archive, *this)) {
            first.Serialize(archive);
            // Only the archive's error state tells whether the first report failed.
            if (!archive.IsInError()) second.Serialize(archive);
        }
        return;
    }
    // Read into a fresh record so that bad bytes leave this one whole.
    VolumeMonitorRecord read;
    if (!SerializeVolumeMonitorWords(archive, read)) return;
    read.first.Serialize(archive);
    if (archive.IsInError()) return;
    read.second.Serialize(archive);
    if (archive.IsInError()) return;
    *this = std::move(read);
}
