// What positions need of their neighbours, as narrow interfaces so that the position code
// can be built and tested before those neighbours exist:
//   - the region service: the landcell size and the map projection of a region;
//   - the cell locator: finds the interior cell that contains a point (a service of the
//     physics and placement system, found in the ServiceRegistry);
//   - the place-name lookup of the position parser (the places table);
//   - the localised text record (StringInfo) that receives the map coordinates.
// Each has a default that answers as an empty world would; the client installs the real
// ones at start-up and tests install doubles.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "core/string/RefWString.h"

class Position;

class RegionService {
public:
    virtual ~RegionService() = default;
    // The side of a landcell in world units (20 for every region).
    virtual bool GetLandcellSize(std::int32_t region, float& size) = 0;
    // The region's map projection: the landcell the map is anchored at, the map value there
    // and the scale (map units per world unit). False without a region description.
    virtual bool GetMapProjection(std::int32_t region, std::uint32_t& originLandcellX, std::uint32_t& originLandcellY,
                                  float& valueX, float& valueY, float& scale) = 0;
};

// The installed service (a built-in default: landcell size 20, no map projections). Null
// restores the default; the caller keeps ownership of what it installs.
RegionService& GetRegionService();
void SetRegionService(RegionService* service);
RegionService& GetBuiltInRegionService();

// {175ED29D-B185-480A-AF1A-86B7B1BFF5C4}: the class id the cell locator is registered under.
constexpr CLSID CLSID_CellLocator = MakeGuid(0x175ED29D, 0xB185, 0x480A, 0xAF1A, 0x86B7B1BFF5C4ull);
// {71F22475-5840-4FB5-9BF2-EB3E4B0D2B54}
constexpr IID IID_CellLocator = MakeGuid(0x71F22475, 0x5840, 0x4FB5, 0x9BF2, 0xEB3E4B0D2B54ull);

class CellLocator : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_CellLocator;
    // The interior cell holding the position's point; false when none is found.
    virtual bool FindCell(const Position& position, std::uint16_t& cell) = 0;

protected:
    ~CellLocator() override = default;
};

// The parser's place-name step: fills the position of a known place name.
using PlaceLookupFunction = bool (*)(const RefWString& name, Position& out);
// Null removes the lookup (no name is then known).
void SetPlaceLookup(PlaceLookupFunction lookup);
bool HasPlaceLookup();
bool LookupPlace(const RefWString& name, Position& out);

// The parts of a localised text record the map coordinates fill in.
class MapCoordinateText {
public:
    virtual ~MapCoordinateText() = default;
    virtual void ClearVariables() = 0;
    virtual void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey) = 0;
    virtual void SetFloatVariable(std::uint32_t nameHash, double value, std::int32_t format) = 0;
    virtual void SetTokenVariable(std::uint32_t nameHash, std::uint32_t token) = 0;
};
