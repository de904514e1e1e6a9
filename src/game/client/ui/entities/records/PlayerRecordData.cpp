/*
 * Reads a record's name, tier and masks from its database properties, and serves them through one
 * shared object that SetPlayerRecordData can replace.
 */
#include "game/client/ui/entities/records/PlayerRecordData.h"

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptnatives/GameUtilityNatives.h"

namespace {

PlayerRecordData g_defaultData;
PlayerRecordData* g_data = nullptr;

} // namespace

bool PlayerRecordData::Name(std::uint32_t record, StringInfo& out)
{
    PropertyValue value;
    StringInfo name;
    if (!InqDBObjectProperty(record, kRecordName, value) || !value.GetStringInfo(name)) return false;
    // Written only once both reads have succeeded, so a failure leaves the caller's text alone.
    out = name;
    return true;
}

std::uint32_t PlayerRecordData::Tier(std::uint32_t record)
{
    PropertyValue value;
    std::uint32_t tier = 1;
    if (!InqDBObjectProperty(record, kRecordTier, value) || !value.GetEnum(tier)) return 1;
    return tier;
}

std::uint32_t PlayerRecordData::Mask(std::uint32_t record, PropertyID id)
{
    PropertyValue value;
    std::uint32_t mask = 0;
    if (!InqDBObjectProperty(record, id, value) || !value.GetBitfield32(mask)) return 0;
    return mask;
}

void SetPlayerRecordData(PlayerRecordData* data)
{
    g_data = data;
}

PlayerRecordData& GetPlayerRecordData()
{
    // Passing null to SetPlayerRecordData brings back the default; an installed object is not
    // owned here and must outlive its use.
    return g_data != nullptr ? *g_data : g_defaultData;
}
