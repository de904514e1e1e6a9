/*
 * Turns a property collection into a map description and converts between world positions and map
 * pixels with the projection it contains. Load has to succeed first: Project, Unproject and
 * HasMoved return false until `loaded` is set, and otherwise hand their work to the projection.
 */
#include "game/client/ui/map/world/MapDescription.h"

#include "core/math/Vec3.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

bool MapDescription::Load(std::uint32_t parentId, const PropertyValue& value)
{
    // `areas` is only ever appended to below, so a repeated load relies on this to start from an
    // empty list.
    Reset();
    const PropertyCollection* properties = value.GetSubCollection();
    if (properties == nullptr) return false;
    if (!projection.Init(InvalidDID, StringInfo(), *properties)) return false;
    parent = parentId;
    // The value may be stored as an enum or as an unsigned integer, so the second form is tried
    // when the first fails.
    if (!properties->GetEnum(kMapElement, mapElement)) properties->GetUInt(kMapElement, mapElement);
    properties->GetUInt(kCategoryLow, categoryLow);
    properties->GetUInt(kCategoryHigh, categoryHigh);
    properties->GetUInt(kInstance, instance);
    properties->GetUInt(kFlags, flags);
    if (!properties->GetEnum(kFilterProperty, filterProperty)) properties->GetUInt(kFilterProperty, filterProperty);
    if (!properties->GetEnum(kRegionId, regionId)) properties->GetUInt(kRegionId, regionId);
    properties->GetStringInfo(kName, name);
    PropertyValue areaList;
    std::uint32_t count = 0;
    // A missing area list does not fail the load. Elements that are neither enum nor unsigned
    // integer are skipped, so positions in `areas` may differ from those in the source list.
    if (properties->Get(kAreas, areaList) && areaList.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            std::uint32_t area = 0;
            if (areaList.GetArrayElement(i, element) && (element.GetEnum(area) || element.GetUInt(area)))
                areas.push_back(area);
        }
    // Set last, so a load refused by the projection never reaches it.
    loaded = true;
    return true;
}

bool MapDescription::Project(const Position& position, std::int32_t& x, std::int32_t& y) const
{
    if (!loaded) return false;
    return projection.WorldToMap(position, Vec3{}, x, y);
}

bool MapDescription::Unproject(std::int32_t x, std::int32_t y, Position& out) const
{
    if (!loaded) return false;
    return projection.MapToWorld(x, y, out);
}

// False also means that nothing is loaded, not only that the move was too small.
bool MapDescription::HasMoved(const Position& from, const Position& to) const
{
    if (!loaded) return false;
    return projection.MovedMoreThanPixel(from, to);
}

void MapDescription::VisibleBlockRange(std::int32_t width, std::int32_t height, std::int32_t& x0, std::int32_t& x1,
                                       std::int32_t& y0, std::int32_t& y1) const
{
    // Negative sizes become 0 before the cast; -1 would otherwise turn into 4294967295.
    projection.BlockExtent(projection.region, static_cast<std::uint32_t>(width < 0 ? 0 : width),
                           static_cast<std::uint32_t>(height < 0 ? 0 : height), x0, x1, y0, y1);
}
