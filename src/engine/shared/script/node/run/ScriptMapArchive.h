// The head of the hash-map archive form the script maps share: one byte, the index in the
// prime table of the map's bucket count, then the entry count (WriteVarUInt). The entries
// follow, each in its map's own form.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"

namespace scriptnode {

// Writes the head of a map of `count` entries, or reads it into `count`. A read refuses an
// index past the prime table, a table of 50,000 buckets or more in a compact archive, and a
// count the bytes left cannot hold at `leastEntryBytes` each (E_FAIL on the archive). False
// when the archive is in error afterwards.
inline bool SerializeScriptMapHead(Archive& archive, std::uint32_t& count, std::uint32_t leastEntryBytes)
{
    std::uint8_t* index = archive.GetBytes(1);
    if (index == nullptr) return false;
    if (archive.IsWriting()) {
        *index = static_cast<std::uint8_t>(PrimeTableIndexFor(count));
        WriteVarUInt(count, archive);
        return !archive.IsInError();
    }
    if (*index >= kPrimeTableSize) {
        archive.SetError(E_FAIL);
        return false;
    }
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    const bool compact = (archive.GetFlags() & Archive::kFlagCompact) != 0;
    if ((compact && PrimeTable[*index] >= 50000) || std::uint64_t{count} * leastEntryBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return false;
    }
    return true;
}

// The groups of a node's running ports by port index, in the map form: each entry the index (4
// bytes) and the group's instance-list record. A read replaces the map only when it succeeds.
inline void SerializeGroupsByIndex(Archive& archive, std::map<std::int32_t, ScriptNodeGroup>& groups)
{
    std::uint32_t count = static_cast<std::uint32_t>(groups.size());
    // Each entry is its index and at least a group's flags, reason and list presence.
    if (!SerializeScriptMapHead(archive, count, 4 + 7)) return;
    if (archive.IsWriting()) {
        for (auto& [index, group] : groups) {
            auto key = static_cast<std::uint32_t>(index);
            archive.SerializeUInt32(key);
            group.SerializeRecord(archive);
        }
        return;
    }
    std::map<std::int32_t, ScriptNodeGroup> read;
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        std::uint32_t key = 0;
        if (archive.SerializeUInt32(key) == nullptr) return;
        read[static_cast<std::int32_t>(key)].SerializeRecord(archive);
    }
    if (!archive.IsInError()) groups = std::move(read);
}

} // namespace scriptnode
