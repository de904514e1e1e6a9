// Two lookup tables of the data archives: IdNameTable (data type 75) maps 32-bit ids to
// names and back; IdPairTable (data type 88) is a list of id pairs sorted by the first.
//
// Both read outside data: a count the remaining bytes cannot hold is an archive error
// (E_FAIL) before anything grows, and reading stops at the first error keeping what was
// read. Duplicate ids or names keep their first value.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"

class Archive;

class IdNameTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 75;
    static constexpr std::uint32_t kInitialBuckets = 50000;
    using NamesById = HashTable<HashMapNode<std::uint32_t, RefString>>;
    using IdsByName = HashTable<HashMapNode<RefString, std::uint32_t>>;

    IdNameTable() : namesById(kInitialBuckets), idsByName(kInitialBuckets) {}
    static IdNameTable* Create() { return new IdNameTable(); }

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return Create(); }

    // The first value wins for a repeated id or name.
    void Add(std::uint32_t id, const RefString& name);
    const RefString* FindName(std::uint32_t id) const { return namesById.FindValue(id); }
    const std::uint32_t* FindId(const RefString& name) const { return idsByName.FindValue(name); }

    NamesById namesById;
    IdsByName idsByName;

protected:
    ~IdNameTable() override = default;
};

struct IdPair {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
};

class IdPairTable : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 88;

    IdPairTable() { pairs.SetCapacity(50000); }
    static IdPairTable* Create() { return new IdPairTable(); }

    void Serialize(Archive& archive) override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return Create(); }

    Buffer<IdPair> pairs;

protected:
    ~IdPairTable() override = default;
};
