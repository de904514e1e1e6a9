// Test-side fixtures of the property system: a synthetic master property table built in
// code, writers of its stored form and of DBProperties objects, and a database cache over an
// in-memory store that serves the table, its enumeration mappers and the DID maps that name
// them. Every test that needs properties (this unit's and its users') builds on these.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/database/support/MemoryFileStore.h"

namespace proptest {

using dbtest::Bytes;

// DIDs of the synthetic world.
inline constexpr DID kMasterDIDMap = 0x28000000;
inline constexpr DID kMap15 = 0x2800000F;
inline constexpr DID kMap7 = 0x28000007;
inline constexpr DID kMap18 = 0x28000018;
// The configuration objects' map (selector 10): empty, for a test to put its own before first use.
inline constexpr DID kMap10 = 0x2800000A;
inline constexpr DID kMasterTableDID = 0x34000001;
inline constexpr DID kTypeNamesDID = 0x23000075;
inline constexpr DID kGroupNamesDID = 0x23000104;
inline constexpr DID kBitsMapperDID = 0x23000010;
inline constexpr DID kModeMapperDID = 0x23000011;

// Property ids of the synthetic table.
enum : PropertyID {
    kName = 0x10000001,   // String
    kCount = 0x10000002,  // Int
    kSpeed = 0x10000003,  // Float
    kFlags = 0x10000004,  // Bitfield32 (Red, Green, Blue)
    kMode = 0x10000005,   // Enum (Walk 1, Run 2)
    kTarget = 0x10000006, // PropertyName
    kVisible = 0x10000007, // Bool
    kState = 0x10000008,  // Tristate
    kOwner = 0x10000009,  // InstanceID
    kBig = 0x1000000A,    // Int64
    kFile = 0x1000000B,   // UInt32
    kTint = 0x1000000C,   // Color
    kWhere = 0x1000000D,  // Position
    kOffset = 0x1000000E, // Vector3
    kStamp = 0x1000000F,  // TimeStamp
    kList = 0x10000010,   // Array
    kRecord = 0x10000011, // Struct, members Count and Name
    kLabel = 0x10000012,  // StringInfo
    kMask64 = 0x10000013, // Bitfield64 (Red, Green, Blue)
    kBits = 0x10000014,   // BitSet (Red, Green, Blue)
    kTag = 0x10000015,    // HashedName
    kWave = 0x10000016,   // Waveform
    kHealth = 0x10000017, // Int, default 100, minimum 0, maximum 1000
    kMotto = 0x10000018,  // String, default "hello"
    kAbsStamp = 0x10000019, // TimeStamp stored absolute (flag 0x10)
    kSmall = 0x80,        // Int with a small id
    kMid = 0x4000,        // Int just past the two-byte compact ids
};

// A definition record (count 1).
PropertyDefinition* MakeDefinition(PropertyID id, PropertyType type, DID mapper = InvalidDID, std::uint32_t group = 0);

// The synthetic table (count 1), with DID kMasterTableDID.
MasterProperty* BuildMasterTable();

// Stored forms.
Bytes WriteMasterTable(MasterProperty& table);
Bytes WriteDBProperties(DID did, const PropertyCollection& values, std::uint32_t dataType = 50);

// Every stored object of the synthetic world, DID and bytes: the DID maps (selector 15 key 117
// names the table, selector 7 keys 75 and 104 the type and group names), the mappers and
// the table.
std::vector<std::pair<DID, Bytes>> StandardFiles(MasterProperty& table);

// A stand-in for the script interpreter's property objects (data type 69): only a header.
class PropertyObjectStub final : public DBObject {
public:
    explicit PropertyObjectStub(DID did = InvalidDID) noexcept : DBObject(did) {}
    void Serialize(Archive& archive) override { SerializeHeader(archive); }
    std::uint32_t GetDataType() const override { return 69; }
    DBObject* CreateNew() const override { return new PropertyObjectStub(); }
    static DBObject* Create() { return new PropertyObjectStub(); }
};

// A database cache over an in-memory store holding the standard files, with the type caches
// of the property system registered. The master table is loaded from the store on first use
// (MasterProperty::Get). Destroying the world releases the global table and the cache.
class PropertyTestWorld {
public:
    PropertyTestWorld();
    ~PropertyTestWorld();
    PropertyTestWorld(const PropertyTestWorld&) = delete;
    PropertyTestWorld& operator=(const PropertyTestWorld&) = delete;

    dbtest::MemoryFileStore store;

private:
    dbtest::TestDBCache* m_cache = nullptr;
};

// Registers the type caches of the property system's objects (37, 50, 41, 69, 73, 77).
void RegisterPropertyTypeCaches();

// A value of the synthetic table bound to id (its default).
PropertyValue Value(PropertyID id);
PropertyValue IntValue(PropertyID id, std::int32_t v);
// An inline-typed value holding word.
PropertyValue InlineValue(PropertyID id, std::uint32_t word);
// A String value holding text.
PropertyValue TextProperty(PropertyID id, const char* text);

} // namespace proptest
