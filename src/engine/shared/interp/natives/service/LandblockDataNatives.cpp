// Natives of class 103 over a landblock's placement data (its LBI): the placed descriptions
// and positions of objects by InstanceID, the block's cell ids, and the ids of its placed
// objects, all or those whose property matches a value. The arrays are in/out: the block's
// answers are appended to what the script's array held. A block without placement data
// answers false and leaves the script's containers and objects as they were.
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/interp/containers/ValueSequences.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/interp/natives/service/WorldServiceNatives.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/EntityDescSet.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"

namespace interp_natives {

namespace landblock_data_natives {

inline constexpr std::uint32_t kEntityDescType = 61;
inline constexpr std::uint32_t kLongWordArrayType = 104;

// A location held by a position or a bare cell location.
const CellLocation* LocationArg(InterpCallContext* c, std::uint32_t slot)
{
    if (const Position* position = ResolveArgumentHandleAs<Position>(c, slot, kPositionType)) return position;
    return ResolveArgumentHandleAs<CellLocation>(c, slot, kCellLocationType);
}

// Runs the block query of the location, appending to the script's array.
template <class Query>
NativeStatus FillPlacedIds(InterpCallContext* c, const CellLocation* where, std::uint32_t arraySlot, Query query)
{
    LongWordBuffer* array = ResolveArgumentHandleAs<LongWordBuffer>(c, arraySlot, kLongWordArrayType);
    if (where == nullptr || array == nullptr) return NativeStatus::Error;
    return ReturnBool(c, query(*where, array->values));
}

// Slot 1 the region, slot 2 the block (x in the high byte, y in the low byte): the block's
// cell ids into the word array of slot 3.
NativeStatus BlockCellIds(InterpCallContext* c)
{
    WordBuffer* array = ResolveArgumentHandleAs<WordBuffer>(c, 3, kWordArrayType);
    if (array == nullptr) return NativeStatus::Error;
    const std::uint32_t block = InterpArgWord(c, 2);
    Position where;
    if (!where.SetOutside(static_cast<std::int32_t>(InterpArgWord(c, 1)), static_cast<std::int32_t>((block >> 8) & 0xFF),
                          static_cast<std::int32_t>(block & 0xFF), 0))
        return ReturnBool(c, false);
    LBI* data = GetLBIOfLocation(where);
    if (data == nullptr) return ReturnBool(c, false);
    for (const std::uint16_t cell : data->cellIds) array->values.Add(cell);
    data->Release();
    return ReturnBool(c, true);
}

NativeStatus PlacedDescription(InterpCallContext* c)
{
    EntityDesc* target = ResolveArgumentHandleAs<EntityDesc>(c, 3, kEntityDescType);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, FindEntityDescByInstanceID(InterpArgBits64(c, 1), *target));
}

NativeStatus PlacedPosition(InterpCallContext* c)
{
    Position* target = ResolveArgumentHandleAs<Position>(c, 3, kPositionType);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, FindEntityDescPosition(InterpArgBits64(c, 1), *target));
}

NativeStatus AllPlacedIds(InterpCallContext* c)
{
    return FillPlacedIds(c, LocationArg(c, 1), 2, [](const CellLocation& where, Buffer<InstanceID>& ids) {
        return QueryBlockEntitySet(where, ids);
    });
}

NativeStatus PlacedIdsWithValue(InterpCallContext* c)
{
    const PropertyValue* value = ResolvePropertyValueArg(c, 2);
    if (value == nullptr) return NativeStatus::Error;
    return FillPlacedIds(c, LocationArg(c, 1), 3, [value](const CellLocation& where, Buffer<InstanceID>& ids) {
        return QueryBlockEntitySetWith(where, *value, ids);
    });
}

// The property of slot 2 with the number of slot 3, in whichever word type the property has.
NativeStatus PlacedIdsWithNumber(InterpCallContext* c)
{
    PropertyValue value(InterpArgWord(c, 2));
    const std::uint32_t number = InterpArgWord(c, 3);
    const bool made = value.SetInt(static_cast<std::int32_t>(number)) || value.SetUInt(number) || value.SetEnum(number) ||
                      value.SetBitfield32(number) || value.SetBool(number != 0);
    const CellLocation* where = LocationArg(c, 1);
    if (!made) {
        if (where == nullptr || ResolveArgumentHandleAs<LongWordBuffer>(c, 4, kLongWordArrayType) == nullptr)
            return NativeStatus::Error;
        return ReturnBool(c, false);
    }
    return FillPlacedIds(c, where, 4, [&value](const CellLocation& location, Buffer<InstanceID>& ids) {
        return QueryBlockEntitySetWith(location, value, ids);
    });
}

constexpr NativeRow kLandblockDataRows[] = {
    {0x00670001, &Checked<3, &BlockCellIds>},
    {0x00670002, &Checked<3, &PlacedDescription>},
    {0x00670003, &Checked<3, &PlacedPosition>},
    {0x00670004, &Checked<2, &AllPlacedIds>},
    {0x00670005, &Checked<3, &PlacedIdsWithValue>},
    {0x00670008, &Checked<4, &PlacedIdsWithNumber>},
};

} // namespace landblock_data_natives

std::vector<NativeRow> LandblockDataNativeRows()
{
    return {std::begin(landblock_data_natives::kLandblockDataRows), std::end(landblock_data_natives::kLandblockDataRows)};
}

} // namespace interp_natives
