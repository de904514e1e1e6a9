/*
 * Decides, for each world object a collision query meets, whether to leave it out (1) or keep it
 * (0), and moves the filters' settings to and from archives. The property filters share one path:
 * a gate on object type and entity, then the subclass's CheckProperty, then the general
 * EntityFilter rules. Serialize runs the same field order for reading and writing, so reordering
 * the calls changes the stored layout. Filters are created with one reference and delete
 * themselves when the last is released. RegisterObjectFilterClasses has to run before archives can
 * create these classes by id.
 */
#include "engine/shared/physics/monitor/ShadowMonitor.h"
#include "engine/shared/physics/world/ObjectFilter.h"

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/serialize/SerializeInterface.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityCreationTypes.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/PropertyAccessors.h"

namespace objectfilter_detail {

constexpr PropertyID kPropertyIgnoreBits = 28;
constexpr PropertyID kPropertyNotSolid = 894;
constexpr PropertyID kPropertyFilterExempt = 895;
constexpr PropertyID kPropertySolidity = 1150;
constexpr PropertyID kPropertyTakesOverlaps = 1529;

// A missing property and one of another type both read as false, so callers cannot tell "absent"
// from "set to false".
bool ReadBool(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    if (!EntityProperties::InqObject(entity, id, value) || value.GetType() != PropertyType::Bool)
        return false;
    return value.GetWord32() != 0;
}

bool Contains(const Buffer<InstanceID>& list, InstanceID id)
{
    for (const InstanceID& entry : list)
        if (entry == id) return true;
    return false;
}

// Removes the first match; the last element takes its place.
void RemoveSwapLast(Buffer<InstanceID>& list, InstanceID id)
{
    // The order of the list is not kept, which is fine because the lists are only searched for
    // membership. Stopping at the first match is enough where ids were added through AddUnique.
    // With a single element, it is assigned to itself and the count drops to 0. An id that is not
    // found changes nothing.
    for (std::uint32_t i = 0; i < list.Count(); ++i) {
        if (list[i] == id) {
            list[i] = list.Last();
            list.SetCount(list.Count() - 1);
            return;
        }
    }
}

void SerializeFlag(Archive& archive, bool& flag)
{
    archive.SerializeBool(flag);
}

} // namespace objectfilter_detail

using namespace objectfilter_detail;

HRESULT FilterObjectBase::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base || iid == SerializableObject::InterfaceId || iid == ObjectFilter::InterfaceId) {
        *out = static_cast<ObjectFilter*>(this);
        // The pointer handed out carries its own reference, which the caller must release.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t FilterObjectBase::Release()
{
    // The new count is copied to a local because the member no longer exists once the object has
    // deleted itself.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

void SerializeInstanceIDList(Archive& archive, Buffer<InstanceID>& list)
{
    std::uint32_t count = list.Count();
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Dividing the bytes left, rather than multiplying the count, avoids 32-bit overflow with
        // a huge count. With 20 bytes left, 20 / 8 = 2, so a count of 2 goes on and a count of 3
        // fails.
        if (count > archive.GetBytesLeft() / 8) {
            archive.SetError(E_FAIL);
            return;
        }
        // Ids are read into a separate buffer and moved over only when the whole read succeeds, so
        // a failed read leaves the caller's list as it was.
        Buffer<InstanceID> read;
        if (!read.SetCount(count)) {
            archive.SetError(E_FAIL);
            return;
        }
        for (InstanceID& id : read)
            SerializeUInt64Field(archive, id);
        if (!archive.IsInError()) list = std::move(read);
        return;
    }
    for (InstanceID& id : list)
        SerializeUInt64Field(archive, id);
}

std::uint32_t EntityCreationClass(const WorldEntity* entity)
{
    return ClassifyCreationType(static_cast<std::uint32_t>(entity->creationType));
}

bool EntityProperties::InqInstanceID(WorldEntity* entity, PropertyID id, InstanceID& out)
{
    PropertyValue value;
    // On a missing property or another type, out is left untouched; the caller's initial value
    // stays in place.
    if (!EntityProperties::InqObject(entity, id, value) || value.GetType() != PropertyType::InstanceID)
        return false;
    return value.GetInstanceID(out);
}

bool EntityProperties::InqBits64(WorldEntity* entity, PropertyID id, std::uint64_t& out)
{
    PropertyValue value;
    if (!EntityProperties::InqObject(entity, id, value) || value.GetType() != PropertyType::Bitfield64)
        return false;
    return value.GetBitfield64(out);
}

// --- EntityFilter -----------------------------------------------------------------------------

std::uint32_t EntityFilter::Test(const WorldObjectRef& object)
{
    WorldEntity* entity = object.GetEntity();
    const std::uint32_t entityClass = entity != nullptr ? EntityCreationClass(entity) : 0;
    if (object.instanceID != kInvalidEntityInstanceID) {
        if (Contains(neverList, object.instanceID)) return 1;
        if (!onlyList.IsEmpty() && !Contains(onlyList, object.instanceID)) return 1;
        if (entity != nullptr) {
            if (entityClass == 2 && !class2OnlyList.IsEmpty() && !Contains(class2OnlyList, object.instanceID)) return 1;
            if (entityClass == 1 && !class1OnlyList.IsEmpty() && !Contains(class1OnlyList, object.instanceID)) return 1;
        }
    }
    // A reference with no entity passes this check, unlike the three flags below, so onlyClass2
    // keeps non-entity objects together with class 2 entities.
    if (onlyClass2 && entity != nullptr && entityClass != 2) return 1;
    if (dropClass2 || dropClass1 || needGameComponent) {
        // The null test must come first: the later GetComponent call relies on it. As a result,
        // any of these three flags also leaves out objects that have no entity.
        if (entity == nullptr || (dropClass2 && entityClass == 2) || (dropClass1 && entityClass == 1) ||
            (needGameComponent && entity->GetComponent(kComponentGame) == nullptr))
            return 1;
    }
    return 0;
}

void EntityFilter::Serialize(Archive& archive)
{
    archive.SerializeUInt32(typeMask);
    SerializeInstanceIDList(archive, onlyList);
    SerializeInstanceIDList(archive, class1OnlyList);
    SerializeInstanceIDList(archive, class2OnlyList);
    SerializeInstanceIDList(archive, neverList);
    SerializeFlag(archive, dropClass2);
    SerializeFlag(archive, dropClass1);
    SerializeFlag(archive, needGameComponent);
    SerializeFlag(archive, onlyClass2);
}

// Each preset assigns all four flags and the type mask, so nothing lingers from an earlier preset.
// The id lists are not touched and keep applying.
void EntityFilter::PresetNoClass2()
{
    dropClass2 = true, dropClass1 = false, needGameComponent = false, onlyClass2 = false;
    typeMask = kWotSolidEntityMask;
}

void EntityFilter::PresetNoClass1()
{
    dropClass2 = false, dropClass1 = true, needGameComponent = false, onlyClass2 = false;
    typeMask = kWotSolidEntityMask;
}

void EntityFilter::PresetGameEntities()
{
    dropClass2 = false, dropClass1 = false, needGameComponent = true, onlyClass2 = false;
    typeMask = kWotSolidEntityMask;
}

void EntityFilter::PresetStaticAndClass2()
{
    dropClass2 = false, dropClass1 = false, needGameComponent = false, onlyClass2 = true;
    typeMask = kWotStaticMask;
}

// --- Property conditions ----------------------------------------------------------------------

std::uint32_t PropertyConditionFilter::Test(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0) return 1;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 1;
    if (!skip895 && ReadBool(entity, kPropertyFilterExempt)) return 1;
    return CheckProperty(entity) ? EntityFilter::Test(object) : 1;
}

void PropertyConditionFilter::Serialize(Archive& archive)
{
    EntityFilter::Serialize(archive);
    archive.SerializeUInt32(propertyID);
    // The flag travels as one byte through a local, and is copied back only when reading; any
    // nonzero byte counts as true.
    std::uint8_t flag = skip895 ? 1 : 0;
    SerializeByteField(archive, flag);
    if (archive.IsReading()) skip895 = flag != 0;
    SerializeCondition(archive);
}

bool PropertyEqualsFilter::CheckProperty(WorldEntity* entity)
{
    // The property to look up comes from the stored value itself, not from the inherited
    // propertyID. An id of 0 matches nothing here, whereas in the other property filters a
    // propertyID of 0 lets every entity through to the EntityFilter rules.
    const PropertyID id = value.GetPropertyID();
    if (id == 0) return false;
    PropertyValue current;
    if (!EntityProperties::InqObject(entity, id, current)) return false;
    return current.Equals(value);
}

void PropertyEqualsFilter::SerializeCondition(Archive& archive)
{
    if (!value.Serialize(archive) && archive.IsReading()) {
        // A failed read may not leave a partial value behind, so it is reset, and the archive is
        // put in error if it was not already, which lets the caller notice.
        value = PropertyValue();
        if (!archive.IsInError()) archive.SetError(E_FAIL);
    }
}

bool PropertyBits64Filter::CheckProperty(WorldEntity* entity)
{
    if (propertyID == 0) return true;
    std::uint64_t bits = 0;
    // One shared bit is enough. With mask 6, a property value of 4 matches (4 & 6 = 4) and 9 does
    // not (9 & 6 = 0). A mask of 0 matches nothing once a property is set.
    return EntityProperties::InqBits64(entity, propertyID, bits) && (bits & mask) != 0;
}

void PropertyBits64Filter::SerializeCondition(Archive& archive)
{
    SerializeUInt64Field(archive, mask);
}

bool PropertyBitsFilter::CheckProperty(WorldEntity* entity)
{
    if (propertyID == 0) return true;
    std::uint32_t bits = 0;
    return GetBitfield32Property(entity, propertyID, bits) && (bits & mask) != 0;
}

void PropertyBitsFilter::SerializeCondition(Archive& archive)
{
    archive.SerializeUInt32(mask);
}

bool PropertyEnumFilter::CheckProperty(WorldEntity* entity)
{
    if (propertyID == 0) return true;
    std::uint32_t current = 0;
    // An entity without a readable value fails the condition, even when enumValue is 0, because
    // the lookup result is tested first.
    return GetIntPropertyEnum(entity, propertyID, current) && current == enumValue;
}

void PropertyEnumFilter::SerializeCondition(Archive& archive)
{
    archive.SerializeUInt32(enumValue);
}

bool PropertyInstanceIDFilter::CheckProperty(WorldEntity* entity)
{
    if (propertyID == 0) return true;
    InstanceID current = kInvalidEntityInstanceID;
    return EntityProperties::InqInstanceID(entity, propertyID, current) && current == id;
}

void PropertyInstanceIDFilter::SerializeCondition(Archive& archive)
{
    SerializeUInt64Field(archive, id);
}

// --- Composites and special filters ----------------------------------------------------------

std::uint32_t InvertFilter::Test(const WorldObjectRef& object)
{
    // With no inner filter every object is kept, and GetTypeMask returns 0. Otherwise an inner 0
    // becomes 1 and any nonzero result becomes 0.
    if (!inner) return 0;
    return inner->Test(object) == 0 ? 1 : 0;
}

void InvertFilter::Serialize(Archive& archive)
{
    SerializeInterface(archive, inner);
}

std::uint32_t MonitorFilter::Test(const WorldObjectRef& object)
{
    // Static objects have to be accepted before the monitor test, which would leave out anything
    // lacking the monitor type bit.
    if (includeStatic && (object.type & (kWotLandscape | kWotCeiling | kWotImmobileEntity | kWotCellEntity)) != 0)
        return 0;
    if ((object.type & kWotMonitor) == 0 || object.object == nullptr) return 1;
    // The cast is valid only because the type bit was checked above; for other types the pointer
    // refers to something else.
    const std::uint32_t state = static_cast<const ShadowMonitor*>(object.object)->GetMonitorState();
    if (state == 2) return 0;
    if (acceptStates1And3 && (state == 1 || state == 3)) return 0;
    return 1;
}

void MonitorFilter::Serialize(Archive& archive)
{
    SerializeFlag(archive, acceptStates1And3);
    SerializeFlag(archive, includeStatic);
}

// Landscape, ceiling and cell objects are kept without looking at an entity. Anything else must
// have an entity with a physics component that has a shape, must not have property 894 set to
// true, and must have a readable property 1150.
std::uint32_t SolidEntityFilter::Test(const WorldObjectRef& object)
{
    if ((object.type & (kWotLandscape | kWotCeiling | kWotCellEntity)) != 0) return 0;
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 1;
    auto* component = static_cast<PhysicsComponent*>(entity->GetComponent(kComponentPhysics));
    if (component == nullptr || component->HasNoShape()) return 1;
    if (ReadBool(entity, kPropertyNotSolid)) return 1;
    PropertyValue solidity;
    std::uint32_t value = 0;
    if (!EntityProperties::InqFromFirstSource(entity, kPropertySolidity, solidity) || !solidity.GetEnum(value))
        return 1;
    // Values 1, 2, 4 and 7 are left out and every other value is kept: 3 gives classOne true and
    // returns 0, while 4 gives false and returns 1.
    const bool classOne = !(value == 1 || value == 7 || value == 2 || value == 4);
    return classOne ? 0 : 1;
}

// --- ListFilter --------------------------------------------------------------------------------

HRESULT ListFilter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == OwnedFilter::InterfaceId) {
        *out = static_cast<OwnedFilter*>(this);
    } else if (iid == ListFilterControl::InterfaceId) {
        *out = static_cast<ListFilterControl*>(this);
    } else {
        return FilterObjectBase::QueryInterface(iid, out);
    }
    AddRef();
    return S_OK;
}

std::uint32_t ListFilter::Test(const WorldObjectRef& object)
{
    if ((object.type & kWotSolidEntityMask) == 0) return 0;
    PhysicsComponent* component = object.GetComponent();
    if (component == nullptr || component->HasNoShape()) return 1;
    WorldEntity* owner = component->GetEntity();
    if (owner == nullptr) return 0;
    // Precedence is ignored, then neverIgnored, then the bit test. An id in both lists is
    // therefore left out, and one in neverIgnored alone is kept even if its property 28 shares
    // bits with bitMask.
    if (Contains(ignored, owner->instanceID)) return 1;
    if (Contains(neverIgnored, owner->instanceID)) return 0;
    std::uint32_t bits = 0;
    if (GetBitfield32Property(owner, kPropertyIgnoreBits, bits) && (bits & bitMask) != 0) return 1;
    return 0;
}

// The owner's bits are copied once and the pointer is not kept, so later changes to the owner's
// property have no effect until this is called again. SetPropertyID must come before this call to
// influence which property is read. With a null owner or an unreadable property, the previous
// bitMask stays.
void ListFilter::SetOwner(WorldEntity* owner)
{
    std::uint32_t bits = 0;
    if (owner != nullptr && GetBitfield32Property(owner, propertyID, bits)) bitMask = bits;
}

void ListFilter::RemoveIgnored(InstanceID id)
{
    RemoveSwapLast(ignored, id);
}

void ListFilter::RemoveNeverIgnored(InstanceID id)
{
    RemoveSwapLast(neverIgnored, id);
}

void ListFilter::Serialize(Archive& archive)
{
    SerializeInstanceIDList(archive, ignored);
    SerializeInstanceIDList(archive, neverIgnored);
    archive.SerializeUInt32(bitMask);
    archive.SerializeUInt32(propertyID);
}

ListFilter* NewListFilter(PropertyID propertyID)
{
    auto* filter = new ListFilter();
    filter->propertyID = propertyID;
    return filter;
}

std::uint32_t EntityOverlapFilter::Test(const WorldObjectRef& object)
{
    WorldEntity* entity = object.GetEntity();
    // The conditional applies to the whole && expression: a missing entity, or one whose property
    // is absent or false, gives 1.
    return entity != nullptr && ReadBool(entity, kPropertyTakesOverlaps) ? 0 : 1;
}

namespace objectfilter_detail {
template <class T> void RegisterFilterClass()
{
    RegisterClassFactoryOnce<T>(T::ClassId);
    SerializableClassRegistry::RegisterFor(ObjectFilter::InterfaceId, T::ClassId);
}
} // namespace objectfilter_detail

void RegisterObjectFilterClasses()
{
    RegisterFilterClass<EntityFilter>();
    RegisterFilterClass<PropertyEqualsFilter>();
    RegisterFilterClass<PropertyBits64Filter>();
    RegisterFilterClass<PropertyBitsFilter>();
    RegisterFilterClass<PropertyEnumFilter>();
    RegisterFilterClass<PropertyInstanceIDFilter>();
    RegisterFilterClass<AcceptAllFilter>();
    RegisterFilterClass<InvertFilter>();
    RegisterFilterClass<MonitorFilter>();
    RegisterFilterClass<SolidEntityFilter>();
    RegisterFilterClass<ListFilter>();
    RegisterFilterClass<EntityOverlapFilter>();
}
