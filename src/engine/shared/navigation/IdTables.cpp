/*
 * Moves two id tables through an archive, with one routine per table serving both directions: each
 * field goes through the same call whether it is written or read, so the field order is the stored
 * format. Reading checks counts against the bytes left before sizing containers. The name table
 * rebuilds its reverse map through Add, while the pair table is filled in place.
 */
#include "engine/shared/navigation/IdTables.h"

#include <algorithm>

#include "core/serialize/Archive.h"
#include "platform/base/Result.h"

void IdNameTable::Add(std::uint32_t id, const RefString& name)
{
    // Each map is guarded on its own, so they need not mirror each other: Add(7, "a") then Add(8,
    // "a") names both ids "a", but "a" still finds 7.
    if (!namesById.Contains(id)) namesById.Insert(id, name);
    if (!idsByName.Contains(name)) idsByName.Insert(name, id);
}

void IdNameTable::Serialize(Archive& archive)
{
    if (archive.IsReading()) {
        namesById.Clear();
        idsByName.Clear();
    }
    SerializeHeader(archive);
    std::uint32_t count = namesById.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (auto& node : namesById) {
            std::uint32_t id = node.key;
            RefString name = node.value;
            archive.SerializeUInt32(id);
            archive.SerializeString(name);
        }
        return;
    }
    // Four bytes cover the id alone, so this is a lower bound per entry. The product is 64-bit
    // because a count of 0x40000000 times 4 would wrap to 0 in 32 bits.
    if (static_cast<std::uint64_t>(count) * 4 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    namesById.Rehash(PrimeBucketCountFor(count));
    idsByName.Rehash(PrimeBucketCountFor(count));
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t id = 0;
        RefString name;
        if (archive.SerializeUInt32(id) == nullptr || archive.SerializeString(name) == nullptr) return;
        Add(id, name);
    }
}

void IdPairTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    // Sorts the live table, so writing reorders it; pairs with equal first keep their relative
    // order. Reading does not sort.
    if (archive.IsWriting())
        std::stable_sort(pairs.begin(), pairs.end(), [](const IdPair& a, const IdPair& b) { return a.first < b.first; });
    std::uint32_t count = pairs.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Both counts are checked against what the pairs need before the buffer grows: a forged
    // count must not allocate gigabytes.
    if (archive.IsReading() && static_cast<std::uint64_t>(count) * 8 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsReading()) pairs.Resize(count, true);
    // When reading, this second count decides the final size: 3 followed by 2 leaves two pairs.
    std::uint32_t stored = pairs.Count();
    if (archive.SerializeUInt32(stored) == nullptr) return;
    if (archive.IsReading()) {
        if (static_cast<std::uint64_t>(stored) * 8 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        pairs.Resize(stored, true);
    }
    for (IdPair& pair : pairs) {
        if (archive.SerializeUInt32(pair.first) == nullptr || archive.SerializeUInt32(pair.second) == nullptr) return;
    }
}
