/*
 * Stores a tree of entries, choices and overrides, and resolves keys through it to one DID.
 * Serialize is the same walk for reading and writing: SerializeCount sizes each list, then a loop
 * fills or emits its elements in place. Failure shows in the archive's error state, which the
 * loops test before each element. Select and CollectDependencies walk the same tree without
 * changing it.
 */
#include "engine/shared/database/DIDSelectionTable.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DataIDSet.h"

namespace selection_detail {

// A count read from the stream: refused (E_FAIL) when fewer bytes are left than the count.
template <class Vector> bool SerializeCount(Archive& archive, Vector& list)
{
    std::uint32_t count = static_cast<std::uint32_t>(list.size());
    if (archive.SerializeUInt32(count) == nullptr) return false;
    if (archive.IsReading()) {
        // Each element takes at least one byte, so a larger count must be false: 1000 elements
        // cannot come from 12 bytes. Without this test a damaged count could ask resize for
        // gigabytes.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return false;
        }
        // Clearing first makes resize build fresh default elements instead of keeping old ones.
        list.clear();
        list.resize(count);
    }
    return true;
}

void SerializeFloat(Archive& archive, float& value)
{
    std::uint32_t bits = 0;
    // The float travels as its bit pattern, so it round-trips exactly; a failed read leaves value
    // as it was.
    std::memcpy(&bits, &value, 4);
    if (archive.SerializeUInt32(bits) != nullptr && archive.IsReading()) std::memcpy(&value, &bits, 4);
}

void SerializeOverrides(Archive& archive, std::vector<DIDOverride>& list)
{
    if (!SerializeCount(archive, list)) return;
    for (DIDOverride& o : list) {
        if (archive.IsInError()) return;
        archive.SerializeUInt32(o.key);
        archive.SerializeUInt32(o.did);
    }
}

} // namespace selection_detail

using namespace selection_detail;

void DIDSelectionTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    archive.SerializeUInt32(wordA);
    archive.SerializeUInt32(wordB);
    if (archive.IsInError() || !SerializeCount(archive, entries)) return;
    for (DIDSelectionEntry& entry : entries) {
        if (archive.IsInError()) return;
        archive.SerializeUInt32(entry.key);
        archive.SerializeString(entry.name);
        if (!SerializeCount(archive, entry.choices)) return;
        for (DIDChoice& choice : entry.choices) {
            if (archive.IsInError()) return;
            archive.SerializeUInt32(choice.key);
            archive.SerializeUInt32(choice.defaultDID);
            SerializeFloat(archive, choice.weight);
            archive.SerializeBool(choice.flag);
            SerializeOverrides(archive, choice.overridesA);
            SerializeOverrides(archive, choice.overridesB);
        }
    }
}

void DIDSelectionTable::CollectDependencies(DataIDSet& set)
{
    for (const DIDSelectionEntry& entry : entries) {
        for (const DIDChoice& choice : entry.choices) {
            // Add refuses InvalidDID, so a choice without a default adds nothing here.
            set.Add(DataID(choice.defaultDID, 0), 0);
            for (const DIDOverride& o : choice.overridesA) set.Add(DataID(o.did, 0), 0);
            for (const DIDOverride& o : choice.overridesB) set.Add(DataID(o.did, 0), 0);
        }
    }
}

void DIDSelectionTable::Reset()
{
    wordA = wordB = 0;
    entries.clear();
}

bool DIDSelectionTable::Select(std::uint32_t entryKey, std::uint32_t choiceKey, std::uint32_t keyA, bool useB,
                               std::uint32_t keyB, DID& outDID, bool& outFlag, float& outWeight) const
{
    for (const DIDSelectionEntry& entry : entries) {
        if (entry.key != entryKey) continue;
        for (const DIDChoice& choice : entry.choices) {
            if (choice.key != choiceKey) continue;
            DID did = choice.defaultDID;
            bool overridden = false;
            // An override from list B beats one from list A, which beats the default. With default
            // 5, A {1: 6} and B {2: 7}, keyA 1 and keyB 2 give 7; with useB false, or keyB 3, they
            // give 6.
            if (useB) {
                for (const DIDOverride& o : choice.overridesB) {
                    if (o.key == keyB) {
                        did = o.did;
                        overridden = true;
                        break;
                    }
                }
            }
            if (!overridden) {
                for (const DIDOverride& o : choice.overridesA) {
                    if (o.key == keyA) {
                        did = o.did;
                        break;
                    }
                }
            }
            outDID = did;
            outFlag = choice.flag;
            outWeight = choice.weight;
            return true;
        }
        // The first entry with the key decides; a later entry with the same key is not tried.
        return false;
    }
    return false;
}
