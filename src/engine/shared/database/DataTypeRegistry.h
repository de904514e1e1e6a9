// DataTypeRegistry: the process-wide authority on data types.
//
// Maps a DID to its data type number (TypeOfDID, unsigned comparisons only) and holds one
// DataTypeDescriptor per type: DID range, data-file kind and sub-kind, loading flags and the
// cache policy the database cache applies to idle objects of the type. Exactly one registry
// is installed per process during start-up; afterwards it and the descriptors are only
// read, so any thread may consult them. A type without a descriptor answers the default
// descriptor (no range, no data file, no flags, default cache policy).
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

struct DataTypeCachePolicy {
    std::uint8_t recycle = 0;
    std::uint32_t keptCount = 16;
    std::uint32_t maxIdleCount = 16;
    std::uint32_t maxIdleBytes = 0xFFFFFFFFu; // compared unsigned: -1 never trims
    double trimInterval = 0.0;                // seconds; -1 disables
    double idleAge = 0.0;                     // seconds; -1 disables
    double maxIdleAge = 0.0;                  // seconds; -1 disables
};

struct DataTypeDescriptor {
    // Flag bits of `flags`.
    static constexpr std::uint32_t kFlagGlobal = 1u << 1;
    static constexpr std::uint32_t kFlagRegion = 1u << 2;
    static constexpr std::uint32_t kFlagLanguage = 1u << 3;
    static constexpr std::uint32_t kFlagHeaderWord = 1u << 9;
    static constexpr std::uint32_t kFlagBuildOnRead = 1u << 10;
    static constexpr std::uint32_t kFlagSubstitute = 1u << 11;

    DID firstDID = InvalidDID;
    DID lastDID = InvalidDID;
    Buffer<RefString> names;
    std::uint32_t reserved[4] = {0, 0, 0, 0};
    std::uint32_t dataFileKind = 0;
    RefString name;
    std::uint32_t flags = 0; // 12 one-bit fields, bit 0 first
    DataTypeCachePolicy cachePolicy;

    DataTypeDescriptor() = default;
    DataTypeDescriptor(const DataTypeDescriptor& other);
    DataTypeDescriptor& operator=(const DataTypeDescriptor& other);
};

// The process-wide descriptor map, keyed by data type number.
struct DataTypeDescriptorNode {
    std::uint32_t key = 0;
    DataTypeDescriptorNode* next = nullptr;
    DataTypeDescriptor descriptor;
};
using DataTypeDescriptorMap = HashMap<DataTypeDescriptorNode>;

class DataTypeRegistry {
public:
    virtual ~DataTypeRegistry() = default;
    // Registers every descriptor of the registry's table; false aborts the installation.
    virtual bool RegisterTypes() = 0;
    virtual std::uint32_t ReservedQuery(std::uint32_t) { return 0; }
    // 0 when the DID lies in no range.
    virtual std::uint32_t TypeOfDID(DID did) const = 0;
    virtual bool ReservedCheck1(std::uint32_t, std::uint32_t) { return false; }
    virtual bool ReservedCheck2(std::uint32_t, std::uint32_t) { return false; }

    // TypeOfDID of the installed registry; 0 without one.
    static std::uint32_t GetTypeOfDID(DID did) noexcept;
    static DID GetBaseDID(std::uint32_t type) noexcept;
    static DID GetLastDID(std::uint32_t type) noexcept;
    static std::uint8_t GetDataFileKind(std::uint32_t type) noexcept;
    static bool IsGlobalDataType(std::uint32_t type) noexcept;
    static bool IsRegionDataType(std::uint32_t type) noexcept;
    static bool IsLanguageDataType(std::uint32_t type) noexcept;
    static bool HasHeaderWord(std::uint32_t type) noexcept;
    static bool AllowsSubstitute(std::uint32_t type) noexcept;
    static bool BuildsOnRead(std::uint32_t type) noexcept;
    static const DataTypeCachePolicy& GetCachePolicy(std::uint32_t type) noexcept;
};

// The engine's own table of types and ranges.
class EngineDataTypeRegistry : public DataTypeRegistry {
public:
    bool RegisterTypes() override;
    std::uint32_t TypeOfDID(DID did) const override;
    // The range map itself, for callers (and forwarding registries) that need no object.
    static std::uint32_t EngineTypeOfDID(DID did) noexcept;
};

// Refuses null and a second installation (false, nothing changed). Otherwise installs,
// runs RegisterTypes and fills the direct table; answers RegisterTypes' result (the
// registry stays installed even when that is false). Takes ownership.
bool InstallDataTypeRegistry(DataTypeRegistry* registry);
// Deletes the installed registry (if any); true.
bool DestroyDataTypeRegistry();
DataTypeRegistry* GetInstalledDataTypeRegistry() noexcept;

// Inserts a copy; false (first registration wins) when the type is already present.
bool RegisterDataTypeDescriptor(DataTypeDescriptorMap& map, std::uint32_t type, const DataTypeDescriptor& descriptor);
// The process-wide descriptor map that RegisterTypes fills.
DataTypeDescriptorMap& GetDataTypeDescriptorMap();
const DataTypeDescriptor& GetDataTypeDescriptor(std::uint32_t type) noexcept;

// Tests only: uninstalls and forgets every registered descriptor.
void ResetDataTypeRegistryForTesting();
