// DIDSubstitutionTable: the database object (data type 88, one object 0x0E100009) that names
// a substitute DID for objects whose own bytes are missing, for types that allow it.
//
// Stored after the DID header: pair count (4 bytes), the count again (4 bytes), then count
// pairs {DID, substitute} (4 + 4 bytes, little-endian), sorted by DID. Reading checks both
// counts agree and fit the bytes left before anything is reserved.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/database/DBObject.h"

class DIDSubstitutionTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 88;
    static constexpr DID kDID = 0x0E100009;

    struct Pair {
        DID did = InvalidDID;
        DID substitute = InvalidDID;
    };

    DIDSubstitutionTable() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void Reset() override { m_pairs.Clear(); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new DIDSubstitutionTable(); }
    static DBObject* Create() { return new DIDSubstitutionTable(); }

    // The substitute of a DID, InvalidDID when it has none.
    DID Lookup(DID did) const noexcept;
    // Adds or replaces, keeping the pairs sorted.
    bool Set(DID did, DID substitute);
    std::uint32_t Count() const noexcept { return m_pairs.Count(); }

private:
    Buffer<Pair> m_pairs;
};
