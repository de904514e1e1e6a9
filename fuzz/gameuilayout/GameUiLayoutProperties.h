// The property definitions game UI layouts carry beside the UI's own: the query bindings and
// inputs of the query elements and the element animator's animation data.
#pragma once

#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/UIElementAnimator.h"

namespace gameuilayoutfuzz {

inline constexpr PropertyID kBag = 0x7601;   // Struct: an animation or keyframe bag
inline constexpr PropertyID kInput = 0x7001; // Int of the query request group
inline constexpr std::uint32_t kRequestGroup = 0x1000006F;
// The item slot's own value bag (data id, value array with the quantity).
inline constexpr PropertyID kItemSlotBag = 0x100010EF;
inline constexpr PropertyID kItemSlotQuantity = 0x10000E7B;

inline void AddGameUILayoutProperties()
{
    MasterProperty* table = MasterProperty::Get();
    struct Def {
        PropertyID id;
        PropertyType type;
        std::uint32_t group;
    };
    for (const Def& d :
         {Def{kAnimationList, PropertyType::Array, 0}, Def{kAnimationKeyframes, PropertyType::Array, 0},
          Def{kBag, PropertyType::Struct, 0}, Def{kAnimationID, PropertyType::Enum, 0},
          Def{kAnimationElement, PropertyType::Enum, 0}, Def{kAnimationStartElement, PropertyType::Enum, 0},
          Def{kKeyframeDuration, PropertyType::Float, 0}, Def{kKeyframeTargetElement, PropertyType::Enum, 0},
          Def{0x10000421, PropertyType::UInt32, 0}, Def{0x10000C2A, PropertyType::InstanceID, 0},
          Def{0x10002896, PropertyType::UInt32, 0}, Def{0x10002897, PropertyType::InstanceID, 0},
          Def{0x10005D73, PropertyType::Enum, 0}, Def{0x10000330, PropertyType::Bool, 0},
          Def{0x100012C5, PropertyType::Array, 0}, Def{kInput, PropertyType::Int, kRequestGroup},
          Def{kItemSlotBag, PropertyType::Struct, 0}, Def{kItemSlotQuantity, PropertyType::Int, 0}})
        table->AddDefinition(proptest::MakeDefinition(d.id, d.type, InvalidDID, d.group));
}

} // namespace gameuilayoutfuzz
