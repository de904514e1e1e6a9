// EnvCell: one indoor cell of a landblock, made from the block's LBICellRecord and the cell
// structure (data type 82) it names: position, links to neighbouring cells, visible-cell
// lists and properties.
//
// Three neighbours are reached through small interfaces until their owners land: the cell
// structure object (its opening count, default properties and triangles), the object service
// that registers cells, and the physics layer's collision host.
#pragma once

#include "engine/shared/property/PropertyType.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/database/DBObject.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/region/LBI.h"

class PropertyValue;
class EnvCell;

// What a cell needs of its structure (data type 82); the structure object derives from this.
class CellStructure : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 82;
    std::uint32_t GetDataType() const override { return kDataType; }
    virtual std::uint32_t GetOpeningCount() const = 0;
    virtual const PropertyCollection& GetDefaultProperties() const = 0;
    // False without a geometry part.
    virtual bool CopyTriangles(std::vector<Vec3>& out) const = 0;

protected:
    using DBObject::DBObject;
};

// The object service's cell registration ({6100A73B-50E5-436E-9E12-A8D6A0546A9D}).
class CellRegistry {
public:
    virtual ~CellRegistry() = default;
    virtual void RegisterCell(const Position& position, EnvCell* cell) = 0;
    virtual void UnregisterCell(const Position& position, EnvCell* cell) = 0;
    // The cell registered at the location, or null.
    virtual EnvCell* FindCell(const CellLocation& location) const = 0;
};
void SetCellRegistry(CellRegistry* registry);
CellRegistry* GetCellRegistry() noexcept;
// The cell object standing at a placed position (region set, block coordinates and cell
// valid), as the installed registry holds it; null for any other position or without one.
EnvCell* FindRegisteredCell(const CellLocation& location);

// The landblock's collision host of the physics layer.
class CellCollisionHost {
public:
    virtual ~CellCollisionHost() = default;
    virtual std::uint16_t GetInstance() const = 0;
    // The cell's bodies name the cell itself as their world object, so what stands on them can
    // read the cell (its surface, property 671).
    virtual void AddCellStructure(CellStructure* structure, const Position& position, EnvCell& cell) = 0;
};

class EnvCell {
public:
    static constexpr std::uint32_t kCellDataProperty = 671;

    EnvCell();
    EnvCell(const EnvCell&) = delete;
    EnvCell& operator=(const EnvCell&) = delete;
    virtual ~EnvCell();

    virtual bool Load(DID structure);
    virtual bool Attach(const LBICellRecordRef& record, CellCollisionHost& host);
    virtual bool LoadStructure(DID structure);
    virtual void SetPosition(const Position& position);
    virtual bool ApplyProperties(const PropertyCollection& values);
    virtual bool ApplyProperty(const PropertyValue& value);
    // The properties a cell answers for: every world property (source kind 3) of the master
    // table, then the cell's own 671, 744, 1359, 102, 1217 and 432. False without the table.
    static bool DeclareProperties(PropertyIDSet& ids);
    // The cell an object pointer of the physics world stands for, while that cell exists; null
    // for any other pointer.
    static const EnvCell* FromWorldObject(const void* object);

    bool AttachRecord(const LBICellRecordRef& record);
    bool HasRecordFlag() const { return record != nullptr && record->linkFlag; }
    bool GetStructureTriangles(std::vector<Vec3>& out) const;

    Position position;
    LBICellRecordRef record;
    CellStructure* structure = nullptr; // one reference
    DID cellDataID = InvalidDID;
    std::uint32_t mode = 0;
    PropertyCollection properties;
};
