// The spacing grid natives (class 4078) and the static point scattering.
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/random/Random.h"
#include "game/client/records/map/PlacementGrid.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_placement_natives {

using interp_natives::Checked;
using interp_natives::kHandleArrayType;
using interp_natives::kVec3Type;
using interp_natives::NativeRow;

constexpr std::uint32_t kGridType = 4078;

// The receiver for the natives that work on a grid object. Scatter is static and does not use it,
// so its arguments begin at slot 1.
PlacementGrid* Grid(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<PlacementGrid>(c, 1, kGridType);
}

NativeStatus ResetGrid(InterpCallContext* c)
{
    PlacementGrid* grid = Grid(c);
    if (grid == nullptr) return NativeStatus::Error;
    // Sizes the grid refuses leave it empty: every later point simply has no cell.
    grid->Reset(InterpArgFloat(c, 2), InterpArgFloat(c, 3), InterpArgFloat(c, 4));
    return ReturnFromNative(c);
}

// The grid's answer goes back to the script as a bool; false is a normal result, while an
// unresolved grid or point is an error.
NativeStatus StorePoint(InterpCallContext* c)
{
    PlacementGrid* grid = Grid(c);
    const Vec3* point = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (grid == nullptr || point == nullptr) return NativeStatus::Error;
    return ReturnBool(c, grid->Store(*point));
}

NativeStatus HasNeighbour(InterpCallContext* c)
{
    PlacementGrid* grid = Grid(c);
    const Vec3* point = ResolveArgumentHandleAs<Vec3>(c, 2, kVec3Type);
    if (grid == nullptr || point == nullptr) return NativeStatus::Error;
    // The distance is passed on as the script gave it, with no range check here.
    return ReturnBool(c, grid->HasNeighbour(*point, InterpArgFloat(c, 3)));
}

// Column and row are signed and unchecked here. The script gets a new vector whatever the grid
// answers, so it cannot tell a missing cell from the return status.
NativeStatus CellPoint(InterpCallContext* c)
{
    PlacementGrid* grid = Grid(c);
    if (grid == nullptr) return NativeStatus::Error;
    const Vec3 point = grid->CellPoint(InterpArgInt(c, 2), InterpArgInt(c, 3));
    return interp_natives::ReturnNewValue(c, kVec3Type, &point);
}

// count, width, depth, minimum, maximum, attempts, then the reference to the array variable.
NativeStatus Scatter(InterpCallContext* c)
{
    // The variable holds a handle to the array, so two steps are needed: the reference gives the
    // variable, and its value is looked up as an object. The reference starts at slot 7 and takes
    // two slots, hence the 8 in the row.
    const InterpValue* variable = ResolveArgumentReference(c, 7);
    const ScriptObject* object = variable != nullptr ? ReferenceTable::Instance().Lookup(variable->AsInt()) : nullptr;
    // The payload is cast without a further check below, so the type id must be tested here first.
    if (object == nullptr || object->typeId != kHandleArrayType || object->payload == nullptr)
        return NativeStatus::Error;
    auto& array = *static_cast<HandleBuffer*>(object->payload);

    std::vector<Vec3> points;
    // Vectors already in the array go in as starting points. Handles that are null or name another
    // type are left out, and so are missing from the array written back: five handles with one
    // null give four starting points.
    for (const ScriptHandle handle : array.values) {
        const ScriptObject* p = ReferenceTable::Instance().Lookup(handle);
        if (p != nullptr && p->typeId == kVec3Type && p->payload != nullptr)
            points.push_back(*static_cast<const Vec3*>(p->payload));
    }
    ScatterSettings settings;
    settings.count = InterpArgInt(c, 1);
    settings.width = InterpArgFloat(c, 2);
    settings.depth = InterpArgFloat(c, 3);
    settings.minDistance = InterpArgFloat(c, 4);
    settings.maxDistance = InterpArgFloat(c, 5);
    settings.attempts = InterpArgInt(c, 6);
    // Settings that build no grid leave the array as it was.
    if (!ScatterPoints(settings, ProcessRandom(), points)) return ReturnFromNative(c);

    // The new handles are collected apart from the array, so a failure in the loop below returns
    // an error with the script's array unchanged.
    Buffer<ScriptHandle> handles;
    if (!handles.Resize(static_cast<std::uint32_t>(points.size()))) return NativeStatus::Error;
    for (std::uint32_t i = 0; i < handles.Count(); ++i) {
        // Each point gets a new object, including those that came from the array. Handles the
        // script kept to the old vectors no longer refer to the array's elements.
        handles[i] = interp_natives::NewValueObject(kVec3Type, &points[i]);
        if (handles[i] == kNullScriptHandle) return NativeStatus::Error;
    }
    // The only write to the script's array, made once all handles exist.
    array.values = std::move(handles);
    return ReturnFromNative(c);
}

// The upper half of each number, 0x0FEE, is the class id 4078, and Scatter is listed under it
// although it has no receiver.
constexpr NativeRow kRows[] = {
    {0x0FEE0002, &Checked<4, &ResetGrid>},
    {0x0FEE0003, &Checked<3, &CellPoint>},
    {0x0FEE0004, &Checked<2, &StorePoint>},
    {0x0FEE0005, &Checked<3, &HasNeighbour>},
    {0x0FEE0006, &Checked<8, &Scatter>},
};

} // namespace game_placement_natives

std::span<const interp_natives::NativeRow> GamePlacementNativeRows()
{
    return game_placement_natives::kRows;
}
