/*
 * Ties a cell to its structure, position and properties, and keeps track of which cells are alive.
 * Attach builds a cell from a landblock record, registers it and adds its structure to the
 * collision host; Load builds one from a structure alone and registers nothing. The mode each of
 * them sets tells the destructor whether to unregister. Constructor and destructor maintain a
 * locked set of live cells, which FromWorldObject consults.
 */
#include "engine/shared/region/EnvCell.h"

#include <mutex>
#include <unordered_set>

#include "engine/shared/property/MasterProperty.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyValue.h"

namespace env_cell_detail {
CellRegistry* g_cellRegistry = nullptr;
} // namespace env_cell_detail

void SetCellRegistry(CellRegistry* registry)
{
    env_cell_detail::g_cellRegistry = registry;
}

CellRegistry* GetCellRegistry() noexcept
{
    return env_cell_detail::g_cellRegistry;
}

EnvCell* FindRegisteredCell(const CellLocation& location)
{
    if (env_cell_detail::g_cellRegistry == nullptr || !location.IsLocationValid()) return nullptr;
    return env_cell_detail::g_cellRegistry->FindCell(location);
}

namespace {

// The cells alive now, so a world object's pointer is read as a cell only when it is one. The
// physics world's contacts may be read away from the thread that makes the cells.
std::mutex g_liveCellsLock;
// Callers hold g_liveCellsLock while they use the returned set.
std::unordered_set<const EnvCell*>& LiveCells()
{
    static std::unordered_set<const EnvCell*> cells;
    return cells;
}

} // namespace

EnvCell::EnvCell()
{
    const std::lock_guard<std::mutex> lock(g_liveCellsLock);
    LiveCells().insert(this);
}

const EnvCell* EnvCell::FromWorldObject(const void* object)
{
    // The pointer is only compared as an address and not followed, so an object of another kind
    // can be passed in.
    const auto* cell = static_cast<const EnvCell*>(object);
    const std::lock_guard<std::mutex> lock(g_liveCellsLock);
    return object != nullptr && LiveCells().count(cell) != 0 ? cell : nullptr;
}

EnvCell::~EnvCell()
{
    {
        // The inner scope frees the lock before the structure is released and the registry is
        // called, so neither runs while holding it.
        const std::lock_guard<std::mutex> lock(g_liveCellsLock);
        LiveCells().erase(this);
    }
    if (structure != nullptr) structure->Release();
    if (mode == 1 && env_cell_detail::g_cellRegistry != nullptr)
        env_cell_detail::g_cellRegistry->UnregisterCell(position, this);
}

bool EnvCell::LoadStructure(DID did)
{
    DBObject* object = GetDBObject(did, CellStructure::kDataType);
    // Another class may serve data type 82 (the client's render descriptions do): only a
    // structure object can answer the structure's questions.
    auto* loaded = dynamic_cast<CellStructure*>(object);
    if (loaded == nullptr && object != nullptr) object->Release();
    // The new structure is fetched before the old one is released, so reloading the same id does
    // not drop its last reference in between. A failed load still releases the old one and leaves
    // structure null.
    if (structure != nullptr) structure->Release();
    structure = loaded;
    return structure != nullptr;
}

void EnvCell::SetPosition(const Position& p)
{
    position.CopyLocation(p);
    position.frame = p.frame;
}

bool EnvCell::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() != kCellDataProperty || value.GetType() != PropertyType::UInt32) return false;
    cellDataID = value.GetWord32();
    return true;
}

bool EnvCell::ApplyProperties(const PropertyCollection& values)
{
    bool ok = true;
    for (auto it = values.GetMap().Begin(); it != values.GetMap().End(); ++it) {
        const PropertyValue& value = it->value;
        const std::uint32_t kind = value.GetSourceKind();
        // ApplyProperty is called before ok is tested, so one refused value does not stop the
        // later ones. A selected value other than a UInt32 cell data property makes the result
        // false.
        if (kind == 81 || kind == 34 || value.GetPropertyID() == kCellDataProperty) ok = ApplyProperty(value) && ok;
    }
    return ok;
}

bool EnvCell::AttachRecord(const LBICellRecordRef& r)
{
    record = r;
    if (r == nullptr) return false;
    SetPosition(r->position);
    if (!LoadStructure(r->structureDataID)) return false;
    // A structure whose openings do not match the record's links does not fit it.
    if (r->links.size() != structure->GetOpeningCount()) return false;
    // Defaults go in first and the record's values over them: a key in both ends with the record's
    // value, a key in one keeps its own.
    properties.Assign(structure->GetDefaultProperties());
    for (auto it = r->properties.GetMap().Begin(); it != r->properties.GetMap().End(); ++it)
        properties.Set(it->key, it->value);
    ApplyProperties(properties);
    return true;
}

bool EnvCell::Attach(const LBICellRecordRef& r, CellCollisionHost& host)
{
    mode = 1;
    if (!AttachRecord(r)) return false;
    // Must follow AttachRecord, which sets the position, and precede RegisterCell, because the
    // destructor unregisters with this same position.
    position.instance = host.GetInstance();
    if (env_cell_detail::g_cellRegistry != nullptr) env_cell_detail::g_cellRegistry->RegisterCell(position, this);
    if (structure != nullptr) host.AddCellStructure(structure, position, *this);
    return true;
}

bool EnvCell::Load(DID did)
{
    mode = 2;
    // There is no landblock record here, so the cell gets its own with one link per opening: three
    // openings give indices 0, 1 and 2, each with cellID 0xFFFF.
    record = std::make_shared<LBICellRecord>();
    if (!LoadStructure(did)) return false;
    CellLinkList::Resize(record->links, structure->GetOpeningCount());
    for (std::uint32_t j = 0; j < record->links.size(); ++j) {
        record->links[j].index = static_cast<std::int32_t>(j);
        record->links[j].cellID = 0xFFFF;
    }
    return true;
}

bool EnvCell::GetStructureTriangles(std::vector<Vec3>& out) const
{
    if (structure == nullptr) return false;
    structure->CopyTriangles(out); // a structure without geometry leaves the list empty
    return true;
}

bool EnvCell::DeclareProperties(PropertyIDSet& ids)
{
    MasterProperty* table = MasterProperty::Get();
    if (table == nullptr || !table->CollectSourceKind(3, ids)) return false;
    // Stops at the first id that cannot be added; ids added before that stay in the set.
    for (PropertyID id : {671u, 744u, 1359u, 102u, 1217u, 432u})
        if (!ids.Add(id)) return false;
    return true;
}
