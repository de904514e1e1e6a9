// The property world of scripts delivered at run time: the master table of the property test
// world plus the members of the delivery and of the tree nodes' property form, and the node
// and target types a delivery may name. Shared by the fuzz target and its seed writer.
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/script/node/control/ScriptFlowNodes.h"
#include "engine/shared/script/node/ScriptNode.h"
#include "engine/shared/script/node/effects/ScriptParticleNode.h"
#include "engine/shared/script/node/effects/ScriptSoundNodes.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/target/ScriptTargetTypes.h"

namespace deliveredscripts {

// Any structure element of the arrays.
inline constexpr PropertyID kElement = 0x20000001;

inline void Define(PropertyID id, PropertyType type)
{
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

inline void DefineProperties()
{
    for (PropertyID id : {1386u, 682u, 603u, 1641u, 1497u, 142u, 1096u, 45u, 316u})
        Define(id, PropertyType::Enum);
    for (PropertyID id : {1079u, 768u, 854u, 2807u, 1072u, 792u, 1624u, 210u, kElement})
        Define(id, PropertyType::Struct);
    for (PropertyID id : {1465u, 1463u, 1464u, 126u, 683u, 544u, 708u})
        Define(id, PropertyType::Array);
    for (PropertyID id : {627u, 931u, 141u})
        Define(id, PropertyType::Float);
    Define(1568, PropertyType::Bool);
    for (PropertyID id : {237u, 133u, 1561u})
        Define(id, PropertyType::String);
    RegisterScriptFlowNodeTypes();
    RegisterScriptSoundNodeTypes();
    RegisterScriptParticleNodeTypes();
    RegisterScriptNodeTypes();
    RegisterScriptTargetClasses();
}

} // namespace deliveredscripts
