// The script blob object (data type 86): raw bytes a script keeps in the database, with a flag,
// and the size of the stored data it was read from. Reading checks the byte count against the
// bytes left before anything is allocated; a damaged blob keeps nothing.
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBObject.h"

inline constexpr std::uint32_t kScriptBlobDataType = 86;

class DBScriptBlob : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kScriptBlobDataType;

    explicit DBScriptBlob(DID did = InvalidDID) noexcept : DBObject(did) {}
    static DBObject* Create() { return new DBScriptBlob(); }

    // The header, the bytes (a 32-bit length, then the bytes), the flag (one byte, 0 or 1);
    // then, both ways, the stored size becomes the length of the archive's data window.
    void Serialize(Archive& archive) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DBScriptBlob(); }

    BufferSlice bytes;
    bool flag = false;
    std::uint32_t storedSize = 0;
};

bool RegisterScriptBlobType();
