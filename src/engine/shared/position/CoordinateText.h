// The map coordinate texts of a world position as localised string records: the two texts
// Position::FormatMapCoordinates fills (north-south, then east-west) go into StringInfo records.
// PositionToCoordinateText answers false, and leaves both records as they were only cleared of
// variables, for a position whose map coordinates cannot be computed.
#pragma once

#include <cstdint>

#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"
#include "engine/shared/stringtable/StringInfo.h"

class StringInfoMapText final : public MapCoordinateText {
public:
    explicit StringInfoMapText(StringInfo& info) : m_info(info) {}
    void ClearVariables() override { m_info.ClearVariables(); }
    void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey) override { m_info.SetTokenAndTable(token, tableKey); }
    void SetFloatVariable(std::uint32_t nameHash, double value, std::int32_t format) override
    {
        m_info.SetFloatVariable(nameHash, value, static_cast<std::uint16_t>(format));
    }
    void SetTokenVariable(std::uint32_t nameHash, std::uint32_t token) override
    {
        m_info.SetTokenVariable(nameHash, token);
    }

private:
    StringInfo& m_info;
};

inline bool PositionToCoordinateText(const Position& position, StringInfo& first, StringInfo& second)
{
    StringInfoMapText northSouth(first);
    StringInfoMapText eastWest(second);
    return Position::FormatMapCoordinates(position, northSouth, eastWest);
}
