/*
 * Keeps triples in the order they were added and saves them behind a count; uniqueness is tested
 * only in AddUnique, so Append can store a key pair twice.
 */
#include "game/client/records/plain/KeyedTripleList.h"

#include "core/serialize/Archive.h"

bool KeyedTripleList::Append(std::uint32_t keyA, std::uint32_t keyB, std::uint32_t value)
{
    return m_entries.Add(KeyedTriple{keyA, keyB, value});
}

// Scans the whole list and ignores the value: after (1, 2, 5), adding (1, 2, 9) returns false and
// the 5 stays. False can also mean that Append failed.
bool KeyedTripleList::AddUnique(std::uint32_t keyA, std::uint32_t keyB, std::uint32_t value)
{
    for (const KeyedTriple& entry : m_entries)
        if (entry.keyA == keyA && entry.keyB == keyB) return false;
    return Append(keyA, keyB, value);
}

void KeyedTripleList::Serialize(Archive& archive)
{
    std::uint32_t count = m_entries.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Every entry takes 12 bytes; the count alone must not decide how much is reserved.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        // The list must have its new length before the shared loop below, which fills the entries
        // in place.
        if (!m_entries.Resize(count, true)) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
    }
    for (KeyedTriple& entry : m_entries) {
        archive.SerializeUInt32(entry.keyA);
        archive.SerializeUInt32(entry.keyB);
        archive.SerializeUInt32(entry.value);
        if (archive.GetError() < 0) return;
    }
}
