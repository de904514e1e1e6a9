/*
 * Answers two questions about entity data: which creation type a description has, and where its
 * chain of parent types ends. For the second, ResolveTypeDID first turns a template DID into a
 * type DID, then WalkTypeChain climbs parent links and feeds both Find functions. GetCreationType
 * is the base for IsDynamic, the .wc validation and the per-DID cache.
 */
#include "engine/shared/entity/desc/EntityTypeHelpers.h"

#include <unordered_map>

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyType.h"

namespace entity_type_helpers_detail {


std::unordered_map<DID, std::uint32_t>& CachedTypes()
{
    static std::unordered_map<DID, std::uint32_t> types;
    return types;
}

// Walks from the resolved type DID through type-57 parents; the DID of type 43 it ends at and
// the last type-57 DID before it (both invalid when the walk ends anywhere else).
void WalkTypeChain(DID start, DID& root, DID& last)
{
    // Both outputs start invalid, so the early return below needs no cleanup.
    root = InvalidDID;
    last = InvalidDID;
    DID current = EntityTypeHelpers::ResolveTypeDID(start);
    DID previous = InvalidDID;
    // Example: start resolves to A (type 57), whose parent B (57) has parent C (43). Two rounds
    // run, leaving current at C and previous at B, so root is C and last is B.
    for (std::uint32_t depth = 0; depth < kMaxDescChainDepth && DescDataTypeOf(current) == EntityDesc::kDataType; ++depth) {
        DBObject* object = GetDBObject(current, EntityDesc::kDataType);
        auto* desc = dynamic_cast<EntityDesc*>(object);
        // The parent is copied out before Release, since the object may not outlive it; afterwards
        // desc is only compared with null.
        const DID parent = desc != nullptr ? desc->PDID : InvalidDID;
        if (object != nullptr) object->Release();
        if (desc == nullptr) return;
        previous = current;
        current = parent;
    }
    // Also catches a walk cut off by the depth limit: current is then still of type 57 and the
    // outputs stay invalid.
    if (DescDataTypeOf(current) == kTypeLeafDataType) {
        root = current;
        last = previous;
    }
}

} // namespace entity_type_helpers_detail

using namespace entity_type_helpers_detail;

namespace EntityTypeHelpers {

std::uint32_t GetCreationType(const EntityDesc& desc)
{
    switch (desc.TYPE) {
    case 0:
    case 6:
    case 7:
    case 19:
    case 23:
    case 31:
        break;
    default:
        return 0;
    }
    PropertyValue value;
    std::uint32_t type = 0;
    // A property that is missing or not an enumeration leaves type at 0, and the template
    // adjustment below still runs on that 0.
    if (desc.GetProperty(kPropertyCreationType, value) && value.GetType() == PropertyType::Enum)
        type = value.GetWord32();
    if (DescDataTypeOf(desc.GetSourceDID()) == kTemplateDescDataType) type = AdjustTemplateCreationType(type);
    return type;
}

bool IsDynamic(const EntityDesc& desc)
{
    return ClassifyCreationType(GetCreationType(desc)) == 1;
}

DID ResolveTypeDID(DID did)
{
    const std::uint32_t type = DescDataTypeOf(did);
    if (type == EntityDesc::kDataType) return did;
    if (type != kTemplateDescDataType) return InvalidDID;
    DBObject* templateObject = GetDBObject(did, kTemplateDescDataType);
    if (templateObject == nullptr) {
        DataErrorRecord record(did, "src/engine/shared/entity/EntityTypeHelpers", __LINE__);
        return InvalidDID;
    }
    // This load only proves that the template exists; the value wanted lies in its property
    // object.
    templateObject->Release();
    const DataID propertiesID = ResolvePropertyObjectDID(DataID(did, kTemplateDescDataType));
    DBObject* object = GetDBObject(propertiesID);
    auto* properties = dynamic_cast<DBProperties*>(object);
    std::uint32_t result = InvalidDID;
    if (properties == nullptr || !properties->GetUInt(kPropertyTemplateDescDID, result)) result = InvalidDID;
    if (object != nullptr) object->Release();
    return result;
}

DID FindRootTypeDID(DID did)
{
    // ResolveTypeDID answers invalid for type 43, so without this shortcut a root DID would not
    // find itself.
    if (DescDataTypeOf(did) == kTypeLeafDataType) return did;
    DID root = InvalidDID;
    DID last = InvalidDID;
    WalkTypeChain(did, root, last);
    return root;
}

// A DID that is already of type 43 has no type-57 DID before it and gives the invalid DID.
DID FindLastTypeDID(DID did)
{
    DID root = InvalidDID;
    DID last = InvalidDID;
    WalkTypeChain(did, root, last);
    return last;
}

} // namespace EntityTypeHelpers

bool ValidateWCEntityDescription(const EntityDesc& desc, RefString& error)
{
    if (desc.GetSourceDID() == InvalidDID) {
        error.Assign("Entity does not have a valid DataID. Could the source file not be loaded?");
        return false;
    }
    const std::uint32_t type = EntityTypeHelpers::GetCreationType(desc);
    // Zero covers both an unsupported TYPE and a missing creation type property.
    if (type == 0) {
        error.Assign("Entity does not have a valid creation type (e.g., SharedStaticImmobile, UniqueDynamicMobile).");
        return false;
    }
    if (desc.TYPE == 6 && ClassifyCreationType(type) == 2) {
        RefString name;
        GetEntityCreationTypeName(type, name);
        error.Format(".wc entities must be marked as Dynamic or ClientSideOnly; this one is marked as %s!", name.CStr());
        return false;
    }
    return true;
}

std::uint32_t GetCachedCreationType(DID did)
{
    auto& types = CachedTypes();
    const auto found = types.find(did);
    if (found != types.end()) return found->second;
    const EntityDesc desc(0, did);
    const std::uint32_t type = EntityTypeHelpers::GetCreationType(desc);
    // A result of 0 is remembered too, so later data changes go unseen until the cache is cleared.
    types.emplace(did, type);
    return type;
}

void ResetCachedCreationTypesForTesting()
{
    CachedTypes().clear();
}

bool IsEntityDescDID(DID did)
{
    return DescDataTypeOf(did) == kTemplateDescDataType;
}
