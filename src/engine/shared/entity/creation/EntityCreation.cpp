// The factory's creation operations: requests built from creation infos and their description
// chains, from server object records, and entities read from and written to archives.
#include <utility>

#include "core/object/InterfaceHolder.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityCreation.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/creation/EntityDescriptionView.h"
#include "engine/shared/entity/EntityDiagnostics.h"
#include "engine/shared/entity/EntityLimits.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/property/DBProperties.h"

namespace entity_creation_detail {

constexpr const char* kSourceFile = "src/engine/shared/entity/WorldEntityFactory";
// The three data types a description chain may run through: 57 and 69 lead on to a further
// description, 43 ends the walk with success, and FillRequestAt fails on any other type.
constexpr std::uint32_t kTypeDescDataType = 57;
constexpr std::uint32_t kTemplateDataType = 69;
constexpr std::uint32_t kChainRootDataType = 43;

TemplatePropertiesLookup g_templateLookup = nullptr;

// The empty description every walk starts from: no properties, the creation info's DataID as
// its parent.
class StartingDescription final : public EntityDescriptionView {
public:
    explicit StartingDescription(DID parent) : m_parent(parent) {}
    DID GetParentDataID() const override { return m_parent; }
    const PropertyCollection& GetDescriptionProperties() const override { return m_empty; }

private:
    DID m_parent;
    PropertyCollection m_empty;
};

// The reference GetDBObject hands out passes to the caller, who must Release the result. An object
// that exists but is of another class is released here and answered as null, so callers can't tell
// it from a missing one.
template <class T> T* LoadAs(DID did, std::uint32_t dataType)
{
    DBObject* object = GetDBObject(did, dataType);
    if (object == nullptr) return nullptr;
    if (auto* typed = dynamic_cast<T*>(object)) return typed;
    object->Release();
    return nullptr;
}

bool IsCreationInfoClass(REFCLSID classId)
{
    return classId == EntityCreationInfo::ClassId;
}

} // namespace entity_creation_detail

using namespace entity_creation_detail;

void SetTemplatePropertiesLookup(TemplatePropertiesLookup lookup)
{
    g_templateLookup = lookup;
}
bool HasTemplatePropertiesLookup() noexcept { return g_templateLookup != nullptr; }

HRESULT WorldEntityFactory::CreateFromCreationInfo(EntityCreationInfo* info, WorldEntity** out, std::int32_t mode)
{
    if (out != nullptr) *out = nullptr;
    EntityConstructionRequest request;
    const HRESULT result = BuildRequestFromCreationInfo(info, request);
    if (result < 0) {
        // info may be null here, because BuildRequestFromCreationInfo is what rejects it; the
        // message then carries an empty name.
        const RefString name = info != nullptr ? info->Describe() : RefString();
        ReportEntityDiagnostic(
            RefString::FromFormat("Failed WorldEntityFactory: GetWorldEntityCreationInfo for %s", name.CStr()));
        return result;
    }
    return Construct(request, nullptr, out, mode);
}

HRESULT WorldEntityFactory::Create(const EntityConstructionRequest& request, WorldEntity** out, std::int32_t mode)
{
    return Construct(request, nullptr, out, mode);
}

// Construction finishes inside this call. The callback runs before the number is returned, so a
// callback must take the number from its argument and not from what the caller stores afterwards.
// A null callback leaves the result unreported, since only the number is returned.
std::uint32_t WorldEntityFactory::CreateFromCreationInfoAsync(EntityCreationInfo* info,
                                                              EntityCreationCallback* callback, std::int32_t mode)
{
    const std::uint32_t number = ++m_requestCounter;
    WorldEntity* entity = nullptr;
    const HRESULT result = CreateFromCreationInfo(info, &entity, mode);
    if (callback != nullptr) callback->OnEntityCreated(entity, number, result);
    return number;
}

std::uint32_t WorldEntityFactory::CreateFromObjectRecord(const ObjectRecordView& record,
                                                         EntityCreationCallback* callback, std::int32_t mode)
{
    const std::uint32_t number = ++m_requestCounter;
    WorldEntity* entity = nullptr;
    EntityConstructionRequest request;
    HRESULT result = BuildRequestFromObjectRecord(record, request);
    // A record that can't be turned into a request skips construction, yet the callback still
    // hears of it, with a null entity and the build's error. The number comes from the same
    // counter as CreateFromCreationInfoAsync, so the two forms don't share numbers.
    if (result >= 0) result = Create(request, &entity, mode);
    if (callback != nullptr) callback->OnEntityCreated(entity, number, result);
    return number;
}

HRESULT WorldEntityFactory::BuildRequestFromObjectRecord(const ObjectRecordView& record,
                                                         EntityConstructionRequest& request)
{
    const std::uint32_t count = record.GetElementCount();
    // All elements are filed before the creation info is looked up, and
    // BuildRequestFromCreationInfo leaves request.elements alone, so they reach Construct with the
    // request. If two elements have type 152, the later one supplies the creation info.
    for (std::uint32_t i = 0; i < count; ++i)
        request.SetElement(record.GetElementType(i), record.GetElement(i));
    IUnknown** element = request.elements.FindValue(kObjectRecordCreationInfoElement);
    if (element == nullptr || *element == nullptr) return E_UNEXPECTED;
    void* raw = nullptr;
    if ((*element)->QueryInterface(EntityCreationInfo::InterfaceId, &raw) < 0 || raw == nullptr) return E_UNEXPECTED;
    InterfaceHolder<EntityCreationInfo> info;
    // QueryInterface already added a reference; Attach takes that one over, and the holder gives
    // it back on every path out.
    info.Attach(static_cast<EntityCreationInfo*>(raw));
    return BuildRequestFromCreationInfo(info.Get(), request);
}

HRESULT WorldEntityFactory::BuildRequestFromCreationInfo(EntityCreationInfo* info, EntityConstructionRequest& request)
{
    if (info == nullptr) return E_FAIL;
    // This may write a new InstanceID into info itself. A later attempt with the same info then
    // reuses that id, even when this build fails further down.
    const InstanceID id = info->AcquireInstanceID();
    if (id == kInvalidEntityInstanceID || info->dataID == InvalidDID) return E_FAIL;

    request.creationInfo = info;
    request.instanceID = id;
    // The info's own properties go in before the chain is walked. MergeProperties never
    // overwrites, so this order is what makes them win over every description. Plain assignment
    // also leaves request.creationType untouched, so the chain can still set it.
    request.initialProperties = info->initialProperties;
    request.dataID = info->dataID;

    // The result is kept rather than returned at once: the creation type is still settled and
    // checked below, and a failed chain is reported at the end.
    const HRESULT chainResult = FillRequestFromDescription(StartingDescription(info->dataID), request);

    std::uint32_t type = 0;
    // Precedence for the creation type: property 1150 of the info first, then the template's
    // instance data, then what the chain found. With 7 in the info and 8 from the chain, the
    // request ends with 7.
    if (info->initialProperties.GetEnum(kPropertyCreationType, type)) {
        request.creationType = static_cast<std::int32_t>(type);
    } else if (info->templateInstanceID != 0 && g_templateLookup != nullptr) {
        // A template whose landblock has no instance data leaves the type the chain set.
        PropertyCollection templateProperties;
        if (g_templateLookup(info->templateInstanceID, templateProperties) &&
            templateProperties.GetEnum(kPropertyCreationType, type))
            request.creationType = static_cast<std::int32_t>(type);
    }

    const auto creationType = static_cast<std::uint32_t>(request.creationType);
    // This applies only when the info's DataID is itself a data type 69 template. A type that
    // isn't allowed is reported and replaced: 2 is of sharing class 3 and becomes 6, while 3, or 0
    // when nothing set a type, is of class 2 and becomes 8. Only request.creationType changes;
    // property 1150 in the request's initial properties keeps its value.
    if (DataTypeRegistry::GetTypeOfDID(info->dataID) == kTemplateDataType &&
        !IsCreationTypeAllowedForWC(creationType)) {
        RefString name = GetDataIDName(info->dataID);
        if (name.IsEmpty()) name = RefString::FromFormat("DID 0x%08X", static_cast<unsigned>(info->dataID));
        RefString typeName;
        GetEntityCreationTypeName(creationType, typeName);
        ReportEntityDiagnostic(RefString::FromFormat(
            "An entity used in a .wc file must be either UniqueDynamicMobile, UniqueDynamicImmobile, or "
            "UniqueClientOnlyImmobile.  '%s' has creation type '%s'.",
            name.CStr(), typeName.CStr()));
        request.creationType = ClassifyCreationType(creationType) == 3 ? kCreationTypeUniqueClientOnlyImmobile
                                                                       : kCreationTypeUniqueDynamicImmobile;
    }

    if (chainResult < 0) {
        ReportEntityDiagnostic(RefString::FromFormat(
            "Failed WorldEntityFactory: BuildCreationInfoFromEntityDesc_ for %s", info->Describe().CStr()));
    }
    return chainResult;
}

HRESULT WorldEntityFactory::FillRequestFromDescription(const EntityDescriptionView& description,
                                                       EntityConstructionRequest& request)
{
    return FillRequestAt(description, request, 0);
}

HRESULT WorldEntityFactory::FillRequestAt(const EntityDescriptionView& description, EntityConstructionRequest& request,
                                          std::uint32_t depth)
{
    // Each level descends at most once, so the depth bounds the whole walk; a cycle in the
    // data ends here instead of recursing for ever.
    if (depth >= kMaxDescChainDepth) return E_FAIL;
    // Merging happens on the way down, before the parent is visited, so the description nearest
    // the entity wins. If a description sets property 280 and its parent sets it too, the parent's
    // value is ignored. A failure further along leaves the properties merged so far in the
    // request.
    request.MergeProperties(description.GetDescriptionProperties());

    const DID parent = description.GetParentDataID();
    switch (DataTypeRegistry::GetTypeOfDID(parent)) {
    case kChainRootDataType: return S_OK;
    case kTypeDescDataType: return FillFromTypeDescription(parent, request, depth + 1);
    case kTemplateDataType: {
        DBObject* templateObject = GetDBObject(parent, kTemplateDataType);
        if (templateObject == nullptr) {
            DataErrorRecord record(parent, kSourceFile, __LINE__);
            return E_FAIL;
        }
        // This load only proves that the template exists. Its properties are read from a separate
        // object, found through ResolvePropertyObjectDID, so the reference can go at once.
        templateObject->Release();
        auto* properties = LoadAs<DBProperties>(ResolvePropertyObjectDID(DataID(parent, kTemplateDataType)).did,
                                                DBProperties::kDataType);
        if (properties == nullptr) {
            DataErrorRecord record(parent, kSourceFile, __LINE__);
            return E_FAIL;
        }
        request.MergeProperties(*properties);
        std::uint32_t typeDID = InvalidDID;
        // Must be read before properties is released. Without property 1151 the DID stays invalid.
        if (!properties->GetUInt(kPropertyTemplateDescDID, typeDID)) typeDID = InvalidDID;
        properties->Release();
        // A template has to lead to a data type 57 description; one that names another template
        // directly fails here.
        if (DataTypeRegistry::GetTypeOfDID(typeDID) != kTypeDescDataType) return E_FAIL;
        return FillFromTypeDescription(typeDID, request, depth + 1);
    }
    default: return E_FAIL;
    }
}

// The depth arrives already raised by FillRequestAt and is passed back unchanged, so one round
// through both methods counts as one level.
HRESULT WorldEntityFactory::FillFromTypeDescription(DID did, EntityConstructionRequest& request, std::uint32_t depth)
{
    DBObject* next = GetDBObject(did, kTypeDescDataType);
    const auto* view = dynamic_cast<const EntityDescriptionView*>(next);
    // One test covers both a missing object and one of the wrong class, since dynamic_cast of null
    // gives null. Only the second has a reference to return.
    if (view == nullptr) {
        if (next != nullptr) next->Release();
        DataErrorRecord record(did, kSourceFile, __LINE__);
        return E_FAIL;
    }
    const HRESULT result = FillRequestAt(*view, request, depth);
    // view points into next, so the reference is held until the recursion returns. During a deep
    // walk every type description on the path stays loaded.
    next->Release();
    return result;
}

// The archive holds a presence flag, the creation info's class id and the creation info, in that
// order; Construct then continues reading from the same position. The order is the stored format
// and can't change without breaking existing archives.
HRESULT WorldEntityFactory::ReadEntity(Archive& archive, InstanceID, WorldEntity** out, std::uint32_t)
{
    if (out != nullptr) *out = nullptr;
    // Containers read their children through here; a record nesting deeper than any real
    // container would otherwise exhaust the stack.
    if (m_readDepth >= kMaxContainerNesting) {
        archive.SetError(E_FAIL);
        return E_FAIL;
    }
    const std::int32_t mode = archive.HasFlag4000() ? kRestoredCompatArchive : kRestoredArchive;

    bool present = false;
    // An entity stored as absent also ends in E_FAIL, but without an error set on the archive
    // here, so a caller can tell it from a broken stream only by asking the archive.
    if (archive.SerializeBool(present) == nullptr || !present) return E_FAIL;
    GUID classId{};
    if (!SerializeGuidRecord(archive, classId) || classId == GUID{}) return E_FAIL;
    InterfaceHolder<SerializableObject> object = ReadSerializableByClass(archive, classId, IsCreationInfoClass);
    if (!object || archive.IsInError()) return E_FAIL;
    InterfaceHolder<EntityCreationInfo> info;
    if (FAILED(info.QueryFrom(object)) || !info) return E_FAIL;
    // Serialize takes the flags as they were stored, so bit 0x10 is dropped here for compat
    // archives: 0x13 becomes 0x03.
    if (archive.HasFlag4000()) info->flags &= ~EntityCreationInfo::kFlagNeverStored;

    EntityConstructionRequest request;
    const HRESULT built = BuildRequestFromCreationInfo(info.Get(), request);
    if (built < 0) return built;
    // The count rises only around Construct, where nested reads come back into ReadEntity. The
    // early returns above therefore need no matching decrement, and none may be added between
    // these two steps.
    ++m_readDepth;
    const HRESULT result = Construct(request, &archive, out, mode);
    --m_readDepth;
    return result;
}

HRESULT WorldEntityFactory::SerializeEntity(Archive& archive, WorldEntity* entity)
{
    if (entity == nullptr) return E_POINTER;
    // An archive that arrives already in error gets nothing more written to it, but the failure is
    // still reported for this entity.
    if (!archive.IsInError()) entity->SerializeComponents(archive);
    if (archive.IsInError()) {
        ReportSerializationFailure(entity, archive);
        return E_FAIL;
    }
    return S_OK;
}

void WorldEntityFactory::ReportSerializationFailure(WorldEntity* entity, Archive& archive)
{
    ReportEntityDiagnostic(RefString::FromFormat("Failed to serialize %s entity %s",
                                                 archive.IsWriting() ? "out of" : "into",
                                                 entity != nullptr ? entity->Describe().CStr() : ""));
}
