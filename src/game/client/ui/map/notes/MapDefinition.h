// MapDefinition: one map a map panel shows, read from the map's properties, and the conversions
// between world positions and the map's pixels. The map's origin pixel (originX, originY) is the
// world position `reference`; x grows east and y grows south at `scale` pixels per world unit.
// Conversions fail until an Init succeeds; a scale of 0 makes MapToWorld fail.
// MapNoteView is the per-note record the map panels keep for each note they show. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

class CMapNoteBase;
class CMapNoteRow;
class MapNoteWithProperties;

class MapDefinition {
public:
    // Properties of a map.
    static constexpr PropertyID kImage = 0x5E2, kScale = 0x2CD, kRegion = 0x405, kBlockX = 0xF9, kBlockY = 0x150,
                                kOriginX = 0x1E0, kOriginY = 0x229, kFlagA = 0x404, kFlagB = 0x1000299A;
    static constexpr std::uint32_t kPixelIconElement = 0x1000087B, kDefaultIconElement = 0x1000011D;
    // Scales and offsets this close to 0 count as 0.
    static constexpr float kEpsilon = 0.0002f;

    MapDefinition() { Reset(); }
    virtual ~MapDefinition();

    virtual void Reset();
    // The image and scale, the origin block and pixel (all required), the region and flags
    // (optional). False at the first required one missing; what was read before stays.
    bool ReadProperties(const PropertyCollection& properties);
    bool Init(DID mapId, const StringInfo& name, const PropertyCollection& properties);
    // A map placed by its origin pixel: the region, origin and two caller values are given, the
    // blocks and scale read.
    bool InitAtPixel(std::int32_t region, std::int32_t originX, std::int32_t originY, std::uint32_t extraA,
                     std::uint32_t extraB, const PropertyCollection& properties);
    // A map of a grid panel: the map's own properties, then the grid key (0x100013C3) and title
    // (0x10000070), both required; the grid size, bounds, entries and flags when present.
    static constexpr PropertyID kGridValue = 0x10000240, kGridIcon = 0x10001801, kGridKey = 0x100013C3,
                                kGridWidth = 0x1000014C, kGridHeight = 0x100014B6, kGridTitle = 0x10000070,
                                kGridEntries = 0x10000F1C, kGridMinX = 0x10002BD6, kGridMaxX = 0x10002BD4,
                                kGridMinY = 0x10002BD7, kGridMaxY = 0x10002BD5, kGridFlagC = 0x10002BF2,
                                kGridFlagD = 0x10003C67;
    bool ReadGridProperties(const void* gridOwner, const PropertyCollection& properties);

    bool WorldToMap(const Position& position, const Vec3& offset, std::int32_t& x, std::int32_t& y) const;
    bool MapToWorld(std::int32_t x, std::int32_t y, Position& out) const;
    // The blocks the reference block and a width by height pixel area from it span.
    void BlockExtent(std::int32_t region, std::uint32_t width, std::uint32_t height, std::int32_t& firstX,
                     std::int32_t& endX, std::int32_t& firstY, std::int32_t& endY) const;
    // True when B lies more than one pixel's span from A.
    bool MovedMoreThanPixel(const Position& a, const Position& b) const;
    bool Contains(std::int32_t x, std::int32_t y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
    std::uint32_t GetIconElementId() const { return iconElementId != 0 ? iconElementId : kDefaultIconElement; }

    bool valid = false;
    std::uint32_t gridKey = 0;
    DataID imageId;
    DataID mapId;
    StringInfo name;
    float scale = 1.0f;
    float pixelSpanSquared = 10.0f;
    Position reference;
    std::int32_t region = 0;
    std::int32_t blockX = 0, blockY = 0;
    std::int32_t originX = 0, originY = 0;
    bool flagA = false;
    const void* owner = nullptr;
    std::int64_t gridValue = 0;
    std::uint32_t iconElementId = 0;
    std::uint32_t extraA = 0, extraB = 0;
    StringInfo title;
    std::vector<DataID> gridEntries;
    bool flagB = false;
    std::int32_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    std::uint8_t flagC = 0, flagD = 0;

private:
    void PlaceReference();
    void TakeScale(float value);
};

struct MapNoteView {
    MapNoteView() = default;
    explicit MapNoteView(const CMapNoteBase& note) { CopyBase(note); }
    explicit MapNoteView(const CMapNoteRow& row);
    explicit MapNoteView(const MapNoteWithProperties& note);

    Position position;
    DataID entity;
    DataID map;
    std::uint64_t type = 0;
    StringInfo description;
    std::uint32_t noteValue = InvalidDID;
    float rangeMin = 0.0f, rangeMax = 0.0f;
    std::uint32_t condition = 0;
    PropertyCollection properties;

private:
    void CopyBase(const CMapNoteBase& note);
};

// Removes the first occurrence of the pointer by moving the last one into its place; answers the
// new count, or the count unchanged when the pointer is absent.
template <class T> std::size_t RemoveIconPointer(std::vector<T*>& array, const T* pointer)
{
    for (std::size_t i = 0; i < array.size(); ++i) {
        if (array[i] != pointer) continue;
        array[i] = array.back();
        array.back() = nullptr;
        array.pop_back();
        return array.size();
    }
    return array.size();
}
