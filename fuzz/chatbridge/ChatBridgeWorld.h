// The property world of the chat bridge's fuzz target: the property test world plus the
// properties a chat participant's blobs and its member record use. Shared by the target and
// its seed writer.
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace chatbridge {

inline void DefineProperties()
{
    const std::pair<PropertyID, PropertyType> rows[] = {{0x354, PropertyType::StringInfo},
                                                        {0x4D2, PropertyType::InstanceID},
                                                        {0x10000DF0, PropertyType::Enum},
                                                        {0x92, PropertyType::UInt32}};
    for (const auto& [id, type] : rows)
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

} // namespace chatbridge
