/*
 * Stores the map with each weight passed through an integer.
 */
#include "engine/shared/objdesc/appearance/AppearanceMapRecord.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"

void AppearanceMapRecord::Serialize(Archive& archive)
{
    SerializeHashMapPrimeIndexed(
        archive, modifiers,
        [](Archive& a, Map::NodeType& node) {
            std::uint32_t weightBits = 0;
            // The archive sees the weight's exact bit pattern, with no float conversion; when
            // writing, the copy back below leaves the weight as it was.
            std::memcpy(&weightBits, &node.value.weight, sizeof weightBits);
            if (a.SerializeUInt32(node.value.key) == nullptr || a.SerializeUInt32(weightBits) == nullptr) return false;
            std::memcpy(&node.value.weight, &weightBits, sizeof weightBits);
            return true;
        },
        8);
}
