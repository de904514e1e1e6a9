/*
 * Treats the companion word as raw bits that are read as a float for comparison and stored
 * unchanged.
 */
#include "engine/shared/database/DataIDPair.h"

#include <cmath>
#include <cstring>

#include "core/serialize/Archive.h"

float DataIDPair::GetCompanionFloat() const noexcept
{
    float value;
    std::memcpy(&value, &companion, sizeof(value));
    return value;
}

bool DataIDPair::operator==(const DataIDPair& other) const noexcept
{
    // A NaN companion makes a pair unequal even to itself.
    return did == other.did && std::fabs(GetCompanionFloat() - other.GetCompanionFloat()) <= 0.0002f;
}

void DataIDPair::Serialize(Archive& archive)
{
    archive.SerializeUInt32(did);
    archive.SerializeUInt32(companion);
}
