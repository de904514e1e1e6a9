/*
 * Finds an entry's first non-zero word and moves the whole entry to or from an archive, with one
 * helper handling the words and flags in both directions.
 */
#include "engine/shared/interp/natives/entity/EntityDescEntry.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"

namespace {

bool SerializeEntryWords(Archive& archive, EntityDescEntry& e)
{
    // This order is the stored layout; changing it makes existing data read wrongly.
    for (std::uint32_t* w : {&e.wordPair[0], &e.wordPair[1], &e.secondWord, &e.word, &e.flagWord})
        if (archive.SerializeUInt32(*w) == nullptr) return false;
    return SerializeByteField(archive, e.firstFlag) && SerializeByteField(archive, e.secondFlag);
}

} // namespace

std::uint32_t EntityDescEntry::FirstNonZeroWord() const noexcept
{
    // flagWord takes no part: a pair of 0 and 7 gives 7, but an entry with only flagWord set gives
    // 0.
    for (const std::uint32_t w : {wordPair[0], wordPair[1], secondWord, word})
        if (w != 0) return w;
    return 0;
}

void EntityDescEntry::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        if (!SerializeEntryWords(archive, *this)) return;
        subRecord.Serialize(archive);
        if (!archive.IsInError()) table.Serialize(archive);
        return;
    }
    // Read into a fresh entry so that bad bytes leave this one whole.
    EntityDescEntry read;
    if (!SerializeEntryWords(archive, read)) return;
    read.subRecord.Serialize(archive);
    if (archive.IsInError()) return;
    read.table.Serialize(archive);
    if (archive.IsInError()) return;
    *this = std::move(read);
}
