#include "plugin/runtime/manager/EntityPropertyNumber.h"

#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyType.h"

bool SetEntityPropertyNumber(WorldEntity* entity, PropertyID id, std::uint32_t number)
{
    if (entity == nullptr) return false;
    PropertyValue value(id);
    bool set = false;
    switch (value.GetType()) {
    case PropertyType::Enum:
    case PropertyType::PropertyName:
        set = value.SetEnum(number);
        break;
    case PropertyType::Bitfield32:
        set = value.SetBitfield32(number);
        break;
    default:
        // Object-typed values (tag 2) would take the number through their payload's setter,
        // which the payload interface does not offer: nothing is set, as for any other type.
        return false;
    }
    return set && EntityProperties::Set(entity, value, 0);
}
