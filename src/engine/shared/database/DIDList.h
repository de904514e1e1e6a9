// The stored form of a list of data ids that several database objects share: the count as a
// variable-length integer, then each id as 4 bytes. Reading refuses (E_FAIL, list empty) a
// count that the bytes left cannot hold, and empties the list again on a short read.
#pragma once

#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DataID.h"

// False when the archive is in error afterwards.
inline bool SerializeDIDList(Archive& archive, std::vector<DID>& ids)
{
    const bool reading = archive.IsReading();
    std::uint32_t count = static_cast<std::uint32_t>(ids.size());
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return false;
    if (reading) {
        if (count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            ids.clear();
            return false;
        }
        ids.assign(count, InvalidDID);
    }
    for (DID& id : ids)
        archive.SerializeUInt32(id);
    if (archive.IsInError()) {
        if (reading) ids.clear();
        return false;
    }
    return true;
}
