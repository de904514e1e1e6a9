/*
 * Stores and loads a raw byte blob through one Serialize that runs in both directions, and
 * registers its type with the database. Reading resets the object first, so an early failure
 * leaves no bytes from an earlier load.
 */
#include "engine/shared/script/run/DBScriptBlob.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBTypeCache.h"

void DBScriptBlob::Reset()
{
    bytes = BufferSlice();
    flag = false;
    storedSize = 0;
}

void DBScriptBlob::Serialize(Archive& archive)
{
    const bool reading = archive.IsReading();
    if (reading) Reset();
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    std::uint32_t length = bytes.GetLength();
    if (archive.SerializeUInt32(length) == nullptr) return;
    // A stored length of 100 with 40 bytes left fails here, before the bytes are fetched.
    if (reading && length > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    if (length != 0) {
        std::uint8_t* stored = archive.GetBytes(length);
        if (stored == nullptr) return;
        if (reading)
            bytes = BufferSlice(stored, length).Clone();
        else
            std::memcpy(stored, bytes.GetData(), length);
    }
    bool set = flag;
    archive.SerializeBool(set);
    if (archive.IsInError()) {
        // The bytes were already taken, so a failed flag must drop them again.
        if (reading) Reset();
        return;
    }
    flag = set;
    storedSize = archive.GetBufferSlice().GetLength();
}

bool RegisterScriptBlobType()
{
    DBTypeCache* cache = new DBTypeCache(&DBScriptBlob::Create, DBScriptBlob::kDataType);
    if (RegisterTypeCache(cache)) return true;
    // A refused cache still belongs to this function.
    delete cache;
    return false;
}
