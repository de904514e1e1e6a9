/*
 * Sorts creation types through fixed switches, where unlisted values fall into a default group,
 * and looks their names up in a map object that must first be set by SetCreationTypeMapDID.
 */
#include "engine/shared/entity/creation/EntityCreationTypes.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace entity_creation_types_detail {
DID g_mapDID = InvalidDID;
}

std::uint32_t ClassifyCreationType(std::uint32_t type) noexcept
{
    switch (type) {
    case 7:
    case 8:
        return 1;
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return 3;
    default:
        return 2;
    }
}

std::uint32_t GetCreationTypeGroup(std::uint32_t type) noexcept
{
    switch (type) {
    case 1:
    case 7:
        return 3;
    case 2:
    case 4:
        return 2;
    default:
        return 1;
    }
}

bool IsAllowedTemplateCreationType(std::uint32_t type) noexcept
{
    switch (type) {
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
        return true;
    default:
        return false;
    }
}

std::uint32_t AdjustTemplateCreationType(std::uint32_t type) noexcept
{
    // 5 isn't allowed and is of class 3, so it becomes 6; 3 is of class 2 and becomes 8. The
    // second test catches 9, which is allowed but shared, and turns it into 8.
    if (!IsAllowedTemplateCreationType(type))
        type = ClassifyCreationType(type) == 3 ? kCreationTypeUniqueClientOnlyImmobile : kCreationTypeUniqueDynamicImmobile;
    if (ClassifyCreationType(type) == 2) type = kCreationTypeUniqueDynamicImmobile;
    return type;
}

void SetCreationTypeMapDID(DID did)
{
    entity_creation_types_detail::g_mapDID = did;
}

RefString& GetEntityCreationTypeName(std::uint32_t type, RefString& out)
{
    DBObject* object = GetDBObject(entity_creation_types_detail::g_mapDID, EnumMapper::kDataType);
    if (object == nullptr) {
        out.Assign("<unknown>");
        return out;
    }
    auto* mapper = dynamic_cast<EnumMapper*>(object);
    // An object of the wrong class, an unknown value and an empty name all fall back to the
    // number: 7 gives 0x00000007.
    if (mapper == nullptr || !mapper->GetName(type, out) || out.IsEmpty()) out.Format("0x%08X", type);
    object->Release();
    return out;
}
