// MapDescription: one map the world map window can show, read from a layout property value: the
// layout element that shows it, its image and projection (the map definition's: origin block and
// pixel, pixels per world unit), its parent map, the areas it covers, its marker category words,
// the instance it belongs to and its flags. Projection maps a world position to image pixels (x
// east, y south); nothing is rotated, clamped or wrapped. A description that did not load
// projects nothing. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/map/notes/MapDefinition.h"

class PropertyValue;

class MapDescription {
public:
    // The description's own properties beside the map definition's image, scale and origin.
    static constexpr PropertyID kMapElement = 0x10000850, kAreas = 0x10000851, kCategoryLow = 0x10000852,
                                kCategoryHigh = 0x10000853, kInstance = 0x10000854, kFlags = 0x10000855,
                                kFilterProperty = 0x10000856, kName = 0x10000857, kRegionId = 0x10000858;
    // The flag bits.
    static constexpr std::uint32_t kHasFog = 1, kNoControls = 2, kCloseOnUp = 4, kNoQuestViews = 8;
    static constexpr std::uint32_t kInvalidId = 0;

    // False (nothing loaded) for a value that is not a collection or lacks the image, scale or origin.
    bool Load(std::uint32_t parent, const PropertyValue& value);
    void Reset() { *this = MapDescription(); }

    bool Project(const Position& position, std::int32_t& x, std::int32_t& y) const;
    bool Unproject(std::int32_t x, std::int32_t y, Position& out) const;
    // The positions differ and their squared distance exceeds the map's movement threshold.
    bool HasMoved(const Position& from, const Position& to) const;
    // The landblocks a map element of that size shows, from the origin block.
    void VisibleBlockRange(std::int32_t width, std::int32_t height, std::int32_t& x0, std::int32_t& x1,
                           std::int32_t& y0, std::int32_t& y1) const;

    bool loaded = false;
    std::uint32_t mapElement = 0;
    std::uint32_t parent = 0;
    std::vector<std::uint32_t> areas;
    std::uint32_t categoryLow = 0, categoryHigh = 0;
    std::uint32_t instance = kInvalidId;
    // The database record an instance's map was read from; its notes stand under it.
    DID record = InvalidDID;
    std::uint32_t flags = 0;
    std::uint32_t filterProperty = 0;
    std::uint32_t regionId = 0;
    StringInfo name;
    MapDefinition projection;

    bool HasFog() const { return (flags & kHasFog) != 0; }
    bool NoControls() const { return (flags & kNoControls) != 0; }
    bool CloseOnUp() const { return (flags & kCloseOnUp) != 0; }
    bool NoQuestViews() const { return (flags & kNoQuestViews) != 0; }
    DID Image() const { return projection.imageId.did; }
    float Scale() const { return projection.scale; }
};
