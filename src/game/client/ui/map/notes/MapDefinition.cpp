/*
 * Reads a map's placement from a property collection and converts between world positions and the
 * map's pixels. Init, InitAtPixel and ReadGridProperties each clear the object, fill its fields,
 * let PlaceReference build the world position of the origin pixel, and set valid last. WorldToMap
 * and MapToWorld work from that reference, the scale and the origin pixel, and refuse while valid
 * is false. The view constructors at the end flatten two kinds of note into one record.
 */
#include "game/client/ui/map/notes/MapDefinition.h"

#include <cmath>

#include "engine/client/mapnote/MapNote.h"

namespace {

constexpr std::uint16_t kOutdoorMapCell = 0, kIndoorMapCell = 2;

bool OutsideEpsilon(float value)
{
    return std::fabs(value) > MapDefinition::kEpsilon;
}

// An enumeration or a DataID value.
bool EnumOrDataId(const PropertyCollection& properties, PropertyID id, std::uint32_t& out)
{
    // The enumeration is tried first; the unsigned read runs when that fails.
    return properties.GetEnum(id, out) || properties.GetUInt(id, out);
}

} // namespace

MapDefinition::~MapDefinition() = default;

// The three initialisers call this first, so a definition can be reused and a failed read leaves
// valid false instead of keeping the old map usable.
void MapDefinition::Reset()
{
    valid = false;
    gridKey = 0;
    imageId = DataID();
    mapId = DataID();
    name = StringInfo();
    scale = 1.0f;
    pixelSpanSquared = 10.0f;
    reference = Position();
    region = 0;
    blockX = blockY = originX = originY = 0;
    flagA = false;
    owner = nullptr;
    gridValue = 0;
    iconElementId = 0;
    extraA = extraB = 0;
    title = StringInfo();
    gridEntries.clear();
    flagB = false;
    minX = maxX = minY = maxY = 0;
    flagC = flagD = 0;
}

// Expects Reset to have run: a scale within kEpsilon of 0 leaves pixelSpanSquared as it was, which
// is then 10. Otherwise it is the square of the world length of one pixel: at scale 0.5 a pixel
// spans 2 units, so the value is 4.
void MapDefinition::TakeScale(float value)
{
    scale = value;
    if (OutsideEpsilon(scale)) pixelSpanSquared = (1.0f / scale) * (1.0f / scale);
}

bool MapDefinition::ReadProperties(const PropertyCollection& properties)
{
    std::uint32_t image = 0;
    float readScale = 0.0f;
    if (!properties.GetUInt(kImage, image)) return false;
    imageId = DataID{image};
    if (!properties.GetFloat(kScale, readScale)) return false;
    TakeScale(readScale);
    std::uint32_t readRegion = 0;
    // A missing region stays 0, which WorldToMap and BlockExtent take as a sign to use the
    // caller's region.
    if (properties.GetEnum(kRegion, readRegion)) region = static_cast<std::int32_t>(readRegion);
    if (!properties.GetInt(kBlockX, blockX) || !properties.GetInt(kBlockY, blockY) ||
        !properties.GetInt(kOriginX, originX) || !properties.GetInt(kOriginY, originY))
        return false;
    if (!properties.GetBool(kFlagA, flagA)) flagA = false;
    if (!properties.GetBool(kFlagB, flagB)) flagB = false;
    return true;
}

// Call after the region, the blocks and mapId are final, since it copies them. Later changes to
// those fields do not reach the reference.
void MapDefinition::PlaceReference()
{
    reference.region = region;
    // The casts keep the low 8 bits, so block numbers are expected to lie in 0 to 255.
    reference.blockX = static_cast<std::uint8_t>(blockX);
    reference.blockY = static_cast<std::uint8_t>(blockY);
    // Of the three initialisers only Init sets mapId; the other two leave it as Reset made it.
    reference.cell = mapId.IsValid() ? kIndoorMapCell : kOutdoorMapCell;
}

bool MapDefinition::Init(DID map, const StringInfo& mapName, const PropertyCollection& properties)
{
    Reset();
    mapId = DataID{map};
    name = mapName;
    if (!ReadProperties(properties)) return false;
    PlaceReference();
    flagC = 1;
    valid = true;
    return true;
}

// A failed read returns before the origin and the caller's two values are stored, but the region
// is already set. The image id stays at its default, and the icon element is fixed instead of
// read.
bool MapDefinition::InitAtPixel(std::int32_t atRegion, std::int32_t atX, std::int32_t atY, std::uint32_t a,
                                std::uint32_t b, const PropertyCollection& properties)
{
    Reset();
    region = atRegion;
    flagA = false;
    float readScale = 0.0f;
    if (!properties.GetInt(kBlockX, blockX) || !properties.GetInt(kBlockY, blockY) ||
        !properties.GetFloat(kScale, readScale))
        return false;
    imageId = DataID();
    originX = atX;
    originY = atY;
    extraA = a;
    extraB = b;
    iconElementId = kPixelIconElement;
    TakeScale(readScale);
    PlaceReference();
    valid = true;
    return true;
}

// A missing required property returns false with valid still false, though the fields read up to
// then keep their values.
bool MapDefinition::ReadGridProperties(const void* gridOwner, const PropertyCollection& properties)
{
    Reset();
    owner = gridOwner;
    if (!ReadProperties(properties)) return false;
    PropertyValue value;
    std::int64_t wide = 0;
    if (properties.Get(kGridValue, value) && value.GetInt64(wide)) gridValue = wide;
    std::uint32_t word = 0;
    if (EnumOrDataId(properties, kGridIcon, word)) iconElementId = word;
    if (!EnumOrDataId(properties, kGridKey, gridKey)) return false;
    std::int32_t size = 0;
    if (properties.GetInt(kGridWidth, size)) extraA = static_cast<std::uint32_t>(size);
    if (properties.GetInt(kGridHeight, size)) extraB = static_cast<std::uint32_t>(size);
    if (!properties.GetStringInfo(kGridTitle, title)) return false;
    PropertyValue entries;
    std::uint32_t count = 0;
    // The entries are optional. An element that cannot be read as a number is skipped, so
    // gridEntries may be shorter than the array and its indexes need not match.
    if (properties.Get(kGridEntries, entries) && entries.GetType() == PropertyType::Array && entries.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            std::uint32_t did = 0;
            if (entries.GetArrayElement(i, entry) && (entry.GetUInt(did) || entry.GetEnum(did)))
                gridEntries.push_back(DataID{did});
        }
    }
    PlaceReference();
    // The grid spans its width and height unless the bounds are given.
    minX = 0;
    // Bounds are inclusive: a width of 10 gives 0 to 9. A width of 0 gives a maximum of -1, so
    // Contains rejects every x unless the properties supply other bounds.
    maxX = static_cast<std::int32_t>(extraA) - 1;
    minY = 0;
    maxY = static_cast<std::int32_t>(extraB) - 1;
    properties.GetInt(kGridMinX, minX);
    properties.GetInt(kGridMaxX, maxX);
    properties.GetInt(kGridMinY, minY);
    properties.GetInt(kGridMaxY, maxY);
    bool on = false;
    // The && binds tighter than the ?:, so the flag is 1 when the property is both present and
    // true, and 0 otherwise.
    flagC = properties.GetBool(kGridFlagC, on) && on ? 1 : 0;
    on = false;
    flagD = properties.GetBool(kGridFlagD, on) && on ? 1 : 0;
    valid = true;
    return true;
}

// Finds the vector from the reference to the position on the ground plane, scales it and adds it
// to the origin pixel. On failure x and y are left alone.
bool MapDefinition::WorldToMap(const Position& position, const Vec3& offset, std::int32_t& x, std::int32_t& y) const
{
    if (!valid) return false;
    Position from = reference;
    if (from.region == 0) from.region = position.region;
    // The reference has to sit in the same kind of place as the position for the two to be
    // compared, so its cell follows the position's when they differ.
    if (position.cell != from.cell) from.cell = position.cell == 0 ? kOutdoorMapCell : kIndoorMapCell;
    Position to;
    to.region = position.region;
    to.blockX = position.blockX;
    to.blockY = position.blockY;
    to.cell = CellOutside;
    to.instance = 0;
    to.SetOffset(position.GetOffset());
    // The offset is applied in world units before scaling. Normalize follows because the sum may
    // run past the edge of the block.
    if (OutsideEpsilon(offset.x) || OutsideEpsilon(offset.y) || OutsideEpsilon(offset.z)) {
        to.SetOffset(to.GetOffset() + offset);
        if (to.cell != CellUnresolved) to.Normalize(false);
    }
    Vec3 local = to.GetOffset();
    local.z = 0.0f;
    to.SetOffset(local);
    const Vec3 d = from.VectorTo(to);
    // Truncation pulls both sides towards the origin pixel. With scale 0.5 and originX 100, 7
    // units east gives 3.5, cut to 3, so x is 103; 7 units west gives 97. The y line subtracts
    // because north is up on the map.
    x = static_cast<std::int32_t>(std::trunc(scale * d.x)) + originX;
    y = originY - static_cast<std::int32_t>(std::trunc(scale * d.y));
    return true;
}

// The inverse of WorldToMap without its truncated fraction: with scale 0.5 and originX 100, pixel
// 103 gives 6 units east, where 7 may have gone in. The height comes out as 0.
bool MapDefinition::MapToWorld(std::int32_t x, std::int32_t y, Position& out) const
{
    if (!valid || scale == 0.0f) return false;
    out.CopyLocation(reference);
    out.frame = reference.frame;
    out.SetOffset(Vec3(static_cast<float>(x - originX) / scale, static_cast<float>(originY - y) / scale, 0.0f));
    return true;
}

void MapDefinition::BlockExtent(std::int32_t atRegion, std::uint32_t width, std::uint32_t height, std::int32_t& firstX,
                                std::int32_t& endX, std::int32_t& firstY, std::int32_t& endY) const
{
    Position corner = reference;
    if (corner.region == 0) corner.region = atRegion;
    // A scale near 0 counts as one pixel per unit here, which keeps the divisions below finite.
    const float s = OutsideEpsilon(scale) ? scale : 1.0f;
    Vec3 local = corner.GetOffset();
    local.x = static_cast<float>(width) / s;
    local.y = static_cast<float>(height) / s;
    corner.SetOffset(local);
    // Normalize carries the long offset over into the block numbers, which are then read as the
    // far end. The end blocks are the ones the far corner falls in.
    corner.Normalize(false);
    firstX = blockX;
    endX = corner.blockX;
    firstY = blockY;
    endY = corner.blockY;
}

// Compares squared lengths, which needs no square root. The test is strict: at scale 0.5 the limit
// is 4, so a move of exactly 2 units does not count.
bool MapDefinition::MovedMoreThanPixel(const Position& a, const Position& b) const
{
    if (a == b) return false;
    const Vec3 d = a.VectorTo(b);
    return d.x * d.x + d.y * d.y + d.z * d.z > pixelSpanSquared;
}

// ---- MapNoteView --------------------------------------------------------------------------------

void MapNoteView::CopyBase(const CMapNoteBase& note)
{
    position = note.position;
    entity = DataID{note.entity};
    map = DataID{note.area};
}

// The properties stay empty for a row, so EvaluateIconConditions finds no conditional entries in
// such a view.
MapNoteView::MapNoteView(const CMapNoteRow& row)
{
    CopyBase(row);
    type = row.kind;
    description = row.description;
    noteValue = row.icon;
    rangeMin = row.minimum;
    rangeMax = row.maximum;
    condition = row.extra;
}

// The type, range and condition keep their defaults here; what sets this kind of note apart
// travels in its properties.
MapNoteView::MapNoteView(const MapNoteWithProperties& note)
{
    CopyBase(note);
    properties = note.properties;
}
