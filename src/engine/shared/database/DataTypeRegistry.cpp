/*
 * Holds the compile-time table of the engine's data types and answers two questions from it: which
 * type a DID belongs to, and how objects of a type are handled. DID lookups search a sorted
 * constant copy of the ranges. Descriptor lookups go through a map that RegisterTypes fills and,
 * for type numbers below 128, through a table of pointers into that map. InstallDataTypeRegistry
 * ties these together and has to succeed before descriptor queries for such types return more than
 * defaults. The installed registry, the map and the pointer table are unsynchronized globals, so
 * installation must finish before other threads read them.
 */
#include "engine/shared/database/DataTypeRegistry.h"

#include <new>

namespace {

// One row of the table below. Rows are initialized by position, so reordering the fields silently
// shifts values of the same integer type into the wrong column.
struct EngineTypeRow {
    std::uint32_t type;
    DID first;
    DID last;
    std::uint32_t kind;
    std::uint32_t flags;
    std::uint32_t keptCount;
    std::uint32_t maxIdleCount;
    std::uint32_t maxIdleBytes;
    double maxIdleAge;
    std::uint32_t reserved[4];
};

// The engine's data types. trimInterval 2 s, idleAge 30 s and recycle 0 for every row.
constexpr EngineTypeRow kEngineTypes[] = {
    {1, 0x0E010000, 0x0E01FFFF, 3, 0x073, 8, 256, 0xA00000, -1, {1, 1, 0, 0}},
    {2, 0x35000000, 0x35FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {5, 0x41000000, 0x41FFFFFF, 9, 0xA53, 128, 512, 0x400000, 180, {1, 1, 1, 1}},
    {6, 0x0E100010, 0x0E100030, 3, 0x063, 32, 64, 0xA00000, 180, {1, 1, 1, 1}},
    {7, InvalidDID, InvalidDID, 3, 0x041, 32, 64, 0xA00000, 180, {1, 1, 0, 0}},
    {8, 0x0D000000, 0x0DFFFFFF, 3, 0x059, 0, 8, 0x800000, 180, {1, 1, 1, 0}},
    {10, 0x40000000, 0x40FFFFFF, 3, 0x853, 64, 128, 0xA00000, 180, {1, 1, 1, 1}},
    {11, 0x04000000, 0x04FFFFFF, 3, 0x073, 64, 256, 0xA00000, 180, {17, 1, 1, 1}},
    {13, 0x08000000, 0x08FFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {14, 0x66000000, 0x66FFFFFF, 3, 0x073, 128, 512, 0x200000, 180, {1, 1, 1, 1}},
    {15, 0x05000000, 0x05FFFFFF, 4, 0x073, 128, 384, 0x500000, 180, {20, 1, 1, 1}},
    {17, 0x80000000, 0x800FFFFF, 3, 0x074, 32, 128, 0x200000, 180, {15, 1, 1, 1}},
    {18, 0x2A000000, 0x2AFFFFFF, 3, 0x073, 256, 1024, 0xA00000, 180, {1, 1, 1, 1}},
    {19, 0x14000000, 0x14FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {20, 0x0E200000, 0x0E20001F, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {21, 0x0C000000, 0x0CFFFFFF, 1, 0x073, 2048, 4096, 0xA00000, 180, {2, 1, 1, 1}},
    {22, 0x17000000, 0x17FFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {30, 1, 1, 1}},
    {23, 0x16000000, 0x16FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {24, 0x0E100001, 0x0E100001, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {25, 0x0E000004, 0x0E000004, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {26, 0x46000000, 0x46FFFFFF, 3, 0x073, 32, 64, 0xA00000, 180, {4, 1, 0, 0}},
    {28, 0x12000000, 0x12FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {29, 0x0E000002, 0x0E000002, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {30, 0x39000000, 0x39FFFFFF, 3, 0x073, 128, 256, 0xA00000, 180, {1, 1, 1, 1}},
    {31, 0x30000000, 0x30FFFFFF, 3, 0x853, 256, 1024, 0xA00000, 180, {1, 1, 1, 1}},
    {32, 0x25000000, 0x26FFFFFF, 3, 0x079, 128, 512, 0xA00000, 180, {1, 1, 1, 1}},
    {33, 0x18000000, 0x18FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {34, 0x0EBADA55, 0x0EBADA55, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {36, 0x51000000, 0x51FFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {2, 1, 1, 1}},
    {37, 0x34000000, 0x34FFFFFF, 1, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {38, 0x33000000, 0x33FFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {1, 1, 1, 0}},
    {40, 0x22000000, 0x22FFFFFF, 3, 0x059, 32, 64, 0xA00000, 180, {9, 1, 1, 1}},
    {41, 0x80400000, 0x804FFFFF, 3, 0x075, 32, 64, 0xA00000, 180, {1, 1, 1, 1}},
    {42, 0x07000000, 0x07FFFFFF, 1, 0x073, 128, 256, 0xA00000, 180, {2, 1, 1, 1}},
    {43, 0x1F000000, 0x1FFFFFFF, 3, 0x073, 64, 512, 0xA00000, 180, {1, 1, 1, 1}},
    {44, 0x1D000000, 0x1DFFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {45, 0x0E400000, 0x0E4FFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {46, 0x80200000, 0x802FFFFF, 3, 0x075, 36, 128, 0x200000, 180, {15, 1, 1, 1}},
    {47, 0x80100000, 0x801FFFFF, 10, 0x474, 64, 128, 0x100000, 180, {1, 1, 1, 1}},
    {48, 0x27000000, 0x27FFFFFF, 3, 0x055, 8, 16, 0x200000, 180, {23, 1, 1, 0}},
    {49, 0x24000000, 0x24FFFFFF, 3, 0x073, 32, 64, 0xA00000, 180, {13, 1, 1, 1}},
    {50, 0x78000000, 0x7FFFFFFF, 1, 0x073, 384, 1024, 0xA00000, 180, {2, 1, 1, 1}},
    {53, 0x19000000, 0x19FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {54, 0x31000000, 0x31FFFFFF, 3, 0x053, 256, 1024, 0xA00000, 180, {1, 1, 1, 1}},
    {56, 0x06000000, 0x06FFFFFF, 2, 0x853, 128, 512, 0x400000, 360, {1, 1, 1, 1}},
    {57, 0x47000000, 0x47FFFFFF, 1, 0x073, 64, 512, 0xA00000, 180, {1, 1, 1, 1}},
    {58, 0x1A000000, 0x1AFFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {36, 1, 1, 1}},
    {59, 0x32000000, 0x32FFFFFF, 3, 0x053, 32, 64, 0xA00000, -1, {1, 1, 1, 0}},
    {60, 0x02000000, 0x02FFFFFF, 3, 0x073, 16, 64, 0xA00000, 180, {1, 1, 1, 1}},
    {61, 0x0E100003, 0x0E100003, 3, 0x052, 32, 64, 0xA00000, -1, {1, 0, 0, 0}},
    {62, 0x56000000, 0x56FFFFFF, 1, 0x073, 32, 64, 0xA00000, -1, {2, 1, 1, 1}},
    {63, 0x15000000, 0x15FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {64, 0x0A000000, 0x0AFFFFFF, 7, 0xC53, 128, 256, 0xF00000, 180, {1, 1, 1, 1}},
    {65, 0x80500000, 0x805FFFFF, 3, 0x055, 64, 128, 0x200000, 180, {37, 1, 1, 1}},
    {67, 0x21000000, 0x21FFFFFF, 3, 0x053, 4, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {68, 0x0E000006, 0x0E00FFFF, 3, 0x053, 32, 64, 0xA00000, -1, {11, 1, 1, 1}},
    {69, 0x70000000, 0x77FFFFFF, 1, 0x073, 128, 1024, 0xA00000, 180, {5, 1, 1, 1}},
    {70, 0x58000000, 0x58000001, 3, 0x079, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {71, 0x53000000, 0x53FFFFFF, 3, 0x073, 32, 64, 0xA00000, 180, {1, 1, 0, 0}},
    {73, 0x28000000, 0x28FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {2, 1, 1, 1}},
    {74, 0x11000000, 0x11FFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {75, 0x0E000003, 0x0E000003, 3, 0x072, 32, 64, 0xA00000, 180, {1, 1, 0, 0}},
    {76, 0x42000000, 0x42000FFF, 3, 0x053, 32, 64, 0x200000, 180, {1, 1, 1, 1}},
    {77, 0x23000000, 0x23FFFFFF, 3, 0x073, 64, 128, 0xA00000, -1, {1, 1, 1, 1}},
    {78, 0x20000000, 0x20FFFFFF, 3, 0x873, 64, 512, 0xA00000, 180, {1, 1, 1, 1}},
    {79, 0x0F000000, 0x0FFFFFFF, 3, 0x073, 32, 64, 0xA00000, -1, {24, 1, 1, 1}},
    {80, 0x43001000, 0x43FFFFFF, 1, 0x073, 32, 64, 0xA00000, -1, {1, 1, 1, 1}},
    {81, 0x2B000000, 0x2BFFFFFF, 3, 0x053, 32, 128, 0xA00000, 180, {32, 1, 0, 0}},
    {82, 0x01000000, 0x01FFFFFF, 3, 0x073, 64, 512, 0x200000, 120, {1, 1, 1, 1}},
    {86, 0x44000000, 0x44FFFFFF, 3, 0x073, 128, 256, 0xA00000, 180, {21, 1, 1, 1}},
    {88, 0x0E100009, 0x0E100009, 3, 0x052, 32, 64, 0xA00000, -1, {1, 1, 0, 0}},
    {89, InvalidDID, InvalidDID, 3, 0x041, 32, 64, 0xA00000, 180, {1, 1, 0, 0}},
    {98, 0x2D000000, 0x2D0FFFFF, 3, 0x053, 32, 128, 0xA00000, 180, {44, 1, 1, 1}},
    {99, 0x80600000, 0x806FFFFF, 13, 0x075, 4, 16, 0xA00000, 60, {8, 1, 1, 1}},
    {100, 0x90000000, 0x9FFFFFFF, 13, 0x074, 4, 16, 0xA00000, 60, {8, 1, 1, 1}},
};

// Both ends are inclusive, so a single-id range such as 0x0E000004 has first equal to last.
struct DidRange {
    DID first;
    DID last;
    std::uint32_t type;
};

// Every range, sorted by first DID: a halving search over it is the balanced tree of
// unsigned comparisons the DID-to-type map calls for.
constexpr std::size_t kRangeCount = sizeof(kEngineTypes) / sizeof(kEngineTypes[0]) - 2;

// Copies the rows that have a range and orders them by first DID, all during compilation. The 2
// subtracted in kRangeCount stands for the rows without a range, types 7 and 89. One more such row
// without adjusting it leaves a zero entry at the end, which the overlap assertion rejects; one
// fewer writes past the array, which constant evaluation rejects.
constexpr auto MakeSortedRanges()
{
    struct Table {
        DidRange ranges[kRangeCount];
    } table{};
    std::size_t n = 0;
    for (const EngineTypeRow& row : kEngineTypes) {
        if (row.first == InvalidDID) continue;
        table.ranges[n++] = DidRange{row.first, row.last, row.type};
    }
    // Insertion sort: each entry sinks until its left neighbour is not larger. The fourth row,
    // 0x0E100010, passes 0x41000000 and 0x35000000 and stops behind 0x0E010000.
    for (std::size_t i = 1; i < n; ++i) {
        for (std::size_t j = i; j > 0 && table.ranges[j].first < table.ranges[j - 1].first; --j) {
            const DidRange t = table.ranges[j];
            table.ranges[j] = table.ranges[j - 1];
            table.ranges[j - 1] = t;
        }
    }
    return table;
}

constexpr auto kSortedRanges = MakeSortedRanges();

// Comparing neighbours is enough because the ranges are sorted. The test uses <= since ends are
// inclusive: 0x77FFFFFF followed by 0x78000000 passes, while a shared DID would fail the build.
constexpr bool RangesDoNotOverlap()
{
    for (std::size_t i = 1; i < kRangeCount; ++i)
        if (kSortedRanges.ranges[i].first <= kSortedRanges.ranges[i - 1].last) return false;
    return true;
}
static_assert(RangesDoNotOverlap(), "data type ranges overlap");

// Owned from installation until DestroyDataTypeRegistry deletes it.
DataTypeRegistry* g_installedRegistry = nullptr;
// Borrowed pointers to descriptors inside the map's nodes, indexed by type number. A null slot
// means the default descriptor.
const DataTypeDescriptor* g_directTable[128] = {};

DataTypeDescriptorMap* g_descriptorMap = nullptr;

// Gives lookups something to refer to when a type is unknown, so callers never have to test for
// null.
const DataTypeDescriptor& DefaultDescriptor()
{
    static const DataTypeDescriptor descriptor;
    return descriptor;
}

} // namespace

// The members are listed by hand here and in the assignment below. A field added to the descriptor
// must be added to both, or registration, which assigns the descriptor into its node, drops its
// value.
DataTypeDescriptor::DataTypeDescriptor(const DataTypeDescriptor& other)
    : firstDID(other.firstDID), lastDID(other.lastDID), names(other.names), dataFileKind(other.dataFileKind),
      name(other.name), flags(other.flags), cachePolicy(other.cachePolicy)
{
    for (int i = 0; i < 4; ++i) reserved[i] = other.reserved[i];
}

DataTypeDescriptor& DataTypeDescriptor::operator=(const DataTypeDescriptor& other)
{
    if (this != &other) {
        firstDID = other.firstDID;
        lastDID = other.lastDID;
        names = other.names;
        for (int i = 0; i < 4; ++i) reserved[i] = other.reserved[i];
        dataFileKind = other.dataFileKind;
        name = other.name;
        flags = other.flags;
        cachePolicy = other.cachePolicy;
    }
    return *this;
}

DataID::DataID(DID id, std::uint32_t type) noexcept : dataType(type), did(id)
{
    // Type 0 asks for a lookup: 0x01000005 gets type 82. The type stays 0 when no registry is
    // installed or no range matches. A nonzero type is taken as given, without a check against the
    // DID's range.
    if (type == 0 && id != InvalidDID) dataType = DataTypeRegistry::GetTypeOfDID(id);
}

DataTypeDescriptorMap& GetDataTypeDescriptorMap()
{
    // Built on first use and kept for the whole run: readers may hold descriptors.
    if (g_descriptorMap == nullptr) g_descriptorMap = new DataTypeDescriptorMap(128);
    return *g_descriptorMap;
}

bool RegisterDataTypeDescriptor(DataTypeDescriptorMap& map, std::uint32_t type, const DataTypeDescriptor& descriptor)
{
    // Checking first means a refused duplicate allocates nothing and leaves the registered
    // descriptor untouched. The false result is the same for a duplicate and for a failed node
    // allocation.
    if (map.Contains(type)) return false;
    auto* node = new (std::nothrow) DataTypeDescriptorNode();
    if (node == nullptr) return false;
    node->key = type;
    node->descriptor = descriptor;
    map.InsertNode(node);
    return true;
}

const DataTypeDescriptor& GetDataTypeDescriptor(std::uint32_t type) noexcept
{
    // Small numbers are answered by the direct table alone, with no fallback to the map. A type
    // below 128 that is registered after installation therefore still gets the default descriptor,
    // while type 200 would be found in the map at once.
    if (type < 128) {
        const DataTypeDescriptor* d = g_directTable[type];
        return d != nullptr ? *d : DefaultDescriptor();
    }
    if (g_descriptorMap == nullptr) return DefaultDescriptor();
    const DataTypeDescriptorNode* node = g_descriptorMap->FindNode(type);
    return node != nullptr ? node->descriptor : DefaultDescriptor();
}

bool InstallDataTypeRegistry(DataTypeRegistry* registry)
{
    // A refused registry is not stored, so it remains the caller's to delete.
    if (registry == nullptr || g_installedRegistry != nullptr) return false;
    // Set before RegisterTypes runs, so DID lookups made during registration already reach the new
    // registry.
    g_installedRegistry = registry;
    const bool ok = registry->RegisterTypes();
    // After a failed registration the direct table is left as it was, even though the registry
    // itself keeps answering DID queries.
    if (ok) {
        DataTypeDescriptorMap& map = GetDataTypeDescriptorMap();
        for (auto it = map.Begin(); it != map.End(); ++it) {
            // The slot points into the map's node rather than at a copy, so it is valid only as
            // long as that node exists.
            if (it->key < 128) g_directTable[it->key] = &it->descriptor;
        }
    }
    return ok;
}

// Only the registry object goes away. The map and the direct table stay, so descriptor queries
// keep their answers while GetTypeOfDID returns 0. Types registered before also win over those of
// a registry installed later.
bool DestroyDataTypeRegistry()
{
    delete g_installedRegistry;
    g_installedRegistry = nullptr;
    return true;
}

DataTypeRegistry* GetInstalledDataTypeRegistry() noexcept { return g_installedRegistry; }

void ResetDataTypeRegistryForTesting()
{
    DestroyDataTypeRegistry();
    // The slots point into the map's nodes, so they are emptied before the map is cleared. The map
    // object itself is kept for the next registration.
    for (auto& slot : g_directTable) slot = nullptr;
    if (g_descriptorMap != nullptr) {
        g_descriptorMap->Clear();
    }
}

std::uint32_t DataTypeRegistry::GetTypeOfDID(DID did) noexcept
{
    return g_installedRegistry != nullptr ? g_installedRegistry->TypeOfDID(did) : 0;
}

// Yields InvalidDID for an unknown type and also for types 7 and 89, which are registered without
// a range.
DID DataTypeRegistry::GetBaseDID(std::uint32_t type) noexcept { return GetDataTypeDescriptor(type).firstDID; }
DID DataTypeRegistry::GetLastDID(std::uint32_t type) noexcept { return GetDataTypeDescriptor(type).lastDID; }
std::uint8_t DataTypeRegistry::GetDataFileKind(std::uint32_t type) noexcept
{
    // Only the low byte of the kind is returned; the kinds in the engine table, at most 13, fit
    // unchanged.
    return static_cast<std::uint8_t>(GetDataTypeDescriptor(type).dataFileKind & 0xFF);
}
bool DataTypeRegistry::IsGlobalDataType(std::uint32_t type) noexcept
{
    // Every engine row with a range sets exactly one of the global, region and language bits.
    // Flags 0x073 include 0x002 and are global, 0x074 include 0x004 and are region, 0x059 include
    // 0x008 and are language. Types 7 and 89, with 0x041, answer false to all three.
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagGlobal) != 0;
}
bool DataTypeRegistry::IsRegionDataType(std::uint32_t type) noexcept
{
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagRegion) != 0;
}
bool DataTypeRegistry::IsLanguageDataType(std::uint32_t type) noexcept
{
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagLanguage) != 0;
}
bool DataTypeRegistry::HasHeaderWord(std::uint32_t type) noexcept
{
    // In the engine table only type 5 has this bit: 0xA53 contains 0x200.
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagHeaderWord) != 0;
}
bool DataTypeRegistry::AllowsSubstitute(std::uint32_t type) noexcept
{
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagSubstitute) != 0;
}
bool DataTypeRegistry::BuildsOnRead(std::uint32_t type) noexcept
{
    // Set for types 47 (0x474) and 64 (0xC53), both of which contain 0x400.
    return (GetDataTypeDescriptor(type).flags & DataTypeDescriptor::kFlagBuildOnRead) != 0;
}
const DataTypeCachePolicy& DataTypeRegistry::GetCachePolicy(std::uint32_t type) noexcept
{
    // The reference points into the descriptor, and an unknown type yields the default policy with
    // 16 for both counts.
    return GetDataTypeDescriptor(type).cachePolicy;
}

bool EngineDataTypeRegistry::RegisterTypes()
{
    DataTypeDescriptorMap& map = GetDataTypeDescriptorMap();
    for (const EngineTypeRow& row : kEngineTypes) {
        // A fresh descriptor per row keeps values from leaking between rows. Its names and name
        // stay empty, since the table has no text.
        DataTypeDescriptor d;
        d.firstDID = row.first;
        d.lastDID = row.last;
        for (int i = 0; i < 4; ++i) d.reserved[i] = row.reserved[i];
        d.dataFileKind = row.kind;
        d.flags = row.flags;
        d.cachePolicy.recycle = 0;
        d.cachePolicy.keptCount = row.keptCount;
        d.cachePolicy.maxIdleCount = row.maxIdleCount;
        d.cachePolicy.maxIdleBytes = row.maxIdleBytes;
        d.cachePolicy.trimInterval = 2.0;
        d.cachePolicy.idleAge = 30.0;
        d.cachePolicy.maxIdleAge = row.maxIdleAge;
        RegisterDataTypeDescriptor(map, row.type, d); // a refused duplicate keeps the first
    }
    // Refused rows do not count as failure, so registering over an already filled map also
    // succeeds.
    return true;
}

// Searches the constant ranges by halving, so it works without an installed registry. For example,
// 0x26000000 lies within 0x25000000 to 0x26FFFFFF and gives type 32, while 0x0E000005 falls in the
// gap between types 25 and 68 and gives 0.
std::uint32_t EngineDataTypeRegistry::EngineTypeOfDID(DID did) noexcept
{
    std::size_t low = 0;
    std::size_t high = kRangeCount;
    // The candidates are the half-open span from low to high. Each miss excludes mid itself, so
    // the span shrinks every round and the loop ends.
    while (low < high) {
        const std::size_t mid = (low + high) / 2;
        const DidRange& r = kSortedRanges.ranges[mid];
        if (did < r.first) {
            high = mid;
        } else if (did > r.last) {
            low = mid + 1;
        } else {
            return r.type;
        }
    }
    return 0;
}

std::uint32_t EngineDataTypeRegistry::TypeOfDID(DID did) const { return EngineTypeOfDID(did); }
