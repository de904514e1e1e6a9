// The object types the client data-file cache registers, and the registration itself.
//
// RegisterCLCacheTypeCaches gives each of the 72 data types the client loads a DBTypeCache
// with the type's creation function (data types 6, 7 and 89 get none). The classes of most
// of these types belong to the subsystems that use them: they hand their creation function
// in beforehand with SetCLCacheTypeFactory; a type whose class has not been handed in still
// gets its type cache, whose loads fail until a factory is given. Data type 5 may receive a
// type cache of the render device's own making (SetCLCacheTypeCacheMaker).
//
// ScriptModuleData (data type 1) is the stored form of a script-interpreter module: two
// DatStamp header records, a link DID, a format value and the module bytes, with no DID
// header. The class of data type 24 is held here only as far as the cache needs it (creation
// and type); its contents belong to the world-cell layer, which replaces the factory with its
// own class. Data types 45 and 68 are the map-note lists (MapNoteList, MapNoteRowList).
#pragma once

#include <cstdint>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/datfile/DatFormat.h"

class ScriptModuleData final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 1;

    ScriptModuleData() noexcept : DBObject(InvalidDID) {}

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override {}
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new ScriptModuleData(); }
    static DBObject* Create() { return new ScriptModuleData(); }

    DatStamp firstHeader;
    DatStamp secondHeader;
    std::uint32_t formatValue = 0;
    BufferSlice moduleData;
    DID linkDID = InvalidDID;
};

// Data type 24: the cell tree object; the tree and its word are the world-cell layer's.
class CellTreeData final : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 24;
    CellTreeData() noexcept : DBObject(InvalidDID) {}
    void Serialize(Archive& archive) override { SerializeHeader(archive); }
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new CellTreeData(); }
    static DBObject* Create() { return new CellTreeData(); }
};

inline constexpr std::uint32_t kCLCacheTypeCount = 72;
extern const std::uint32_t kCLCacheTypes[kCLCacheTypeCount];

// The creation function registration uses for a data type (replaces an earlier one).
void SetCLCacheTypeFactory(std::uint32_t dataType, DBObjectFactory factory);
DBObjectFactory GetCLCacheTypeFactory(std::uint32_t dataType);
// Makes the type cache of data type 5 (the render device's); null restores the plain one.
using TypeCacheMaker = DBTypeCache* (*)(DBObjectFactory factory, std::uint32_t dataType);
void SetCLCacheTypeCacheMaker(TypeCacheMaker maker);
// Tests: forget every factory and maker handed in.
void ResetCLCacheTypeFactories();

// Registers the 72 type caches (a type already registered keeps its cache).
void RegisterCLCacheTypeCaches();
