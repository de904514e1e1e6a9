/*
 * Registers a type cache for each data type in a fixed table and keeps the creation functions
 * those caches are built with. Creation functions handed in at run time sit in one mutex-guarded
 * table and take precedence over the built-in ones. Registration reads that table as it runs, so
 * factories and the special cache maker should be set before it. The stored layout of script
 * modules is handled here too.
 */
#include "engine/client/datfile/CLCacheTypes.h"

#include <mutex>

#include "core/serialize/Archive.h"
#include "engine/client/mapnote/MapNote.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/DIDSelectionTable.h"
#include "engine/shared/database/DIDSubstitutionTable.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/environment/EnvironmentTable.h"

// Fewer values than kCLCacheTypeCount would still compile, with the rest filled with 0 and
// registered as type 0, so the list and the count must change together.
const std::uint32_t kCLCacheTypes[kCLCacheTypeCount] = {
    1,  2,  5,  8,  10, 11, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 31, 32,
    33, 34, 36, 37, 38, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 53, 54, 56, 57, 58, 59, 60, 61,
    62, 63, 64, 65, 67, 68, 69, 70, 71, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 86, 88, 98, 99, 100};

namespace clcachetypes_detail {

// Data types index the table directly, so this must stay above the highest type in use, now 100.
constexpr std::uint32_t kFactorySlots = 128;

struct FactoryTable {
    std::mutex lock;
    DBObjectFactory factories[kFactorySlots] = {};
    TypeCacheMaker maker = nullptr;
};

// Built on first call, so static initialisers in other sources can hand in factories whatever
// their order.
FactoryTable& Table()
{
    static FactoryTable table;
    return table;
}

DBObjectFactory BuiltInFactory(std::uint32_t dataType)
{
    switch (dataType) {
    case ScriptModuleData::kDataType: return &ScriptModuleData::Create;
    case CellTreeData::kDataType: return &CellTreeData::Create;
    case MapNoteList::kDataType: return &MapNoteList::Create;
    case MapNoteRowList::kDataType: return &MapNoteRowList::Create;
    case DIDMap::kDataType: return &DIDMap::Create;
    case EnumMapper::kDataType: return &EnumMapper::Create;
    case 19: return &DIDSelectionTable::Create;
    case 22: return &EnvironmentTable::Create;
    case 88: return &DIDSubstitutionTable::Create;
    default: return nullptr;
    }
}

} // namespace clcachetypes_detail

// The layout is two 16-byte stamps, the link DID, the format value and then the module data, which
// therefore starts at byte 40. The link DID comes first on disk although it is declared last.
void ScriptModuleData::Serialize(Archive& archive)
{
    DatStamp* stamps[2] = {&firstHeader, &secondHeader};
    for (DatStamp* stamp : stamps) {
        if (std::uint8_t* p = archive.GetBytes(16)) {
            if (archive.IsWriting()) stamp->Store(p);
            else stamp->Load(p);
        }
    }
    std::uint32_t* words[2] = {&linkDID, &formatValue};
    for (std::uint32_t* word : words) {
        if (std::uint8_t* p = archive.GetBytes(4)) {
            if (archive.IsWriting()) serialize_detail::StoreLE32(p, *word);
            else *word = serialize_detail::LoadLE32(p);
        }
    }
    moduleData.Serialize(archive);
    SetSize(archive.GetBufferSlice().GetLength());
}

void ScriptModuleData::CollectDependencies(DataIDSet& set)
{
    if (linkDID != InvalidDID) set.Add(DataID::Raw(linkDID, kDataType), 0);
}

// A type of 128 or more is ignored without notice. Passing null brings the built-in factory back,
// because the lookup falls through on null.
void SetCLCacheTypeFactory(std::uint32_t dataType, DBObjectFactory factory)
{
    auto& table = clcachetypes_detail::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (dataType < clcachetypes_detail::kFactorySlots) table.factories[dataType] = factory;
}

DBObjectFactory GetCLCacheTypeFactory(std::uint32_t dataType)
{
    auto& table = clcachetypes_detail::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    DBObjectFactory factory = dataType < clcachetypes_detail::kFactorySlots ? table.factories[dataType] : nullptr;
    return factory != nullptr ? factory : clcachetypes_detail::BuiltInFactory(dataType);
}

void SetCLCacheTypeCacheMaker(TypeCacheMaker maker)
{
    auto& table = clcachetypes_detail::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    table.maker = maker;
}

void ResetCLCacheTypeFactories()
{
    auto& table = clcachetypes_detail::Table();
    std::lock_guard<std::mutex> guard(table.lock);
    for (auto& factory : table.factories) factory = nullptr;
    table.maker = nullptr;
}

void RegisterCLCacheTypeCaches()
{
    // The maker is copied in its own scope so that the lock is released before the loop.
    // GetCLCacheTypeFactory takes the same non-recursive mutex and would deadlock otherwise.
    TypeCacheMaker maker = nullptr;
    {
        auto& table = clcachetypes_detail::Table();
        std::lock_guard<std::mutex> guard(table.lock);
        maker = table.maker;
    }
    for (std::uint32_t type : kCLCacheTypes) {
        if (GetTypeCacheOf(type) != nullptr) continue;
        DBObjectFactory factory = GetCLCacheTypeFactory(type);
        // The factory may be null here; the cache is registered all the same.
        DBTypeCache* cache = type == 5 && maker != nullptr ? maker(factory, type) : new DBTypeCache(factory, type);
        // A cache the registry refuses still belongs to this function, so it is deleted.
        if (cache != nullptr && !RegisterTypeCache(cache)) delete cache;
    }
}
