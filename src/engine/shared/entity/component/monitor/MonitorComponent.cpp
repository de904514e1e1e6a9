/*
 * Builds an entity's monitors from its properties and keeps a record of each, so that they can be
 * moved, suspended, rebuilt, saved and removed. Property events lead to BuildMonitors, which files
 * monitors with the service and names the component itself as their listener; their events return
 * through EnterMonitor and LeaveMonitor to the contact table. The flag m_built tells whether the
 * entry list has been dealt with, and a record's handle separates monitors built from entries from
 * those without a handle. Construction turns the property hooks on and destruction turns them off
 * before anything is removed.
 */
#include "engine/shared/entity/component/monitor/MonitorComponent.h"

#include <algorithm>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/monitor/MonitorMessages.h"
#include "engine/shared/entity/property/ComponentPropertyHooks.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/property/PropertyAccessors.h"
#include "engine/shared/property/PropertyPayload.h"

namespace {

constexpr PropertyID kMonitorEntries = 42;
constexpr PropertyID kMonitorsSuspended = 1619;
constexpr PropertyID kMonitorSkipFlag = 895;
constexpr PropertyID kEntityBits = 28;
constexpr PropertyID kEntityScale = 1532;
constexpr std::uint32_t kPropertySourceType = 24;

// A member of an entry; absent -> false.
bool EntryMember(const PropertyValue& entry, PropertyID id, PropertyValue& out)
{
    const PropertyPayload* payload = entry.GetPayload();
    // A member that exists but holds no value counts as absent, so the caller's default applies.
    return payload != nullptr && payload->GetMember(id, out) && out.GetType() != PropertyType::None;
}

// An optional bool member: absent keeps the default, any other type refuses the entry.
bool OptionalBool(const PropertyValue& entry, PropertyID id, bool& value)
{
    PropertyValue member;
    if (!EntryMember(entry, id, member)) return true;
    return member.GetType() == PropertyType::Bool && member.GetBool(value);
}

// False means only that the member is there and is not a vector. Absence is reported through
// present, with the value left as it was.
bool OptionalVector(const PropertyValue& entry, PropertyID id, Vec3& value, bool& present)
{
    PropertyValue member;
    present = EntryMember(entry, id, member);
    return !present || member.GetVector3(value);
}

// Null when the entity is missing, has no component of the source type, or that component offers
// no source.
PropertySource* EntityPropertySourceOf(WorldEntity* entity)
{
    EntityComponent* component = entity != nullptr ? entity->GetComponent(kPropertySourceType) : nullptr;
    return component != nullptr ? component->GetPropertySource() : nullptr;
}

// A missing property, one of another type and a plain false all give false, so callers cannot tell
// them apart.
bool EntityBool(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    bool flag = false;
    return EntityProperties::InqObject(entity, id, value) && value.GetBool(flag) && flag;
}

// Writes 1 or 0, but reads any nonzero byte as true. A failed read leaves the flag unchanged.
bool SerializeFlagByte(Archive& archive, bool& flag)
{
    std::uint8_t byte = flag ? 1 : 0;
    if (!SerializeByteField(archive, byte)) return false;
    if (archive.IsReading()) flag = byte != 0;
    return true;
}

PropertyObserver* MonitorHookObserver(EntityComponent* component)
{
    // The downcast is unchecked, so this function may be registered for MonitorComponent's type
    // alone. Going through the full class lets the compiler adjust the pointer to the
    // PropertyObserver base.
    return static_cast<MonitorComponent*>(component);
}

} // namespace

HRESULT EntityMonitorFilter::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == ObjectFilter::InterfaceId || iid == SerializableObject::InterfaceId || iid == IUnknown::InterfaceId) {
        *out = static_cast<ObjectFilter*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t EntityMonitorFilter::Release()
{
    const std::uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
}

void EntityMonitorFilter::Serialize(Archive& archive)
{
    std::uint8_t classOnly = entityClassOnly ? 1 : 0;
    std::uint8_t skip = skipFlagged ? 1 : 0;
    if (!SerializeByteField(archive, classOnly) || !SerializeByteField(archive, skip)) return;
    archive.SerializeUInt32(mask);
    // The two flags are taken over only if the mask after them was read too.
    if (archive.IsReading() && !archive.IsInError()) {
        entityClassOnly = classOnly != 0;
        skipFlagged = skip != 0;
    }
}

// Answers 0 for an object that gets past every test and 1 for one that is stopped, so an object
// whose entity cannot be found gives 1. The cheap class test comes before the property lookups.
std::uint32_t EntityMonitorFilter::Test(const WorldObjectRef& object)
{
    WorldEntity* entity = object.GetEntity();
    if (entity == nullptr) return 1;
    if (entityClassOnly && EntityCreationClass(entity) != 1) return 1;
    if (mask != 0) {
        PropertyValue bits;
        std::uint32_t word = 0;
        // One shared bit stops the object: with mask 6, bits of 4 give 1, while bits of 1 pass on
        // to the next test. An entity without the bits property passes as well.
        if (EntityProperties::InqObject(entity, kEntityBits, bits) && bits.GetBitfield32(word) &&
            (word & mask) != 0)
            return 1;
    }
    if (!skipFlagged) return 0;
    return EntityBool(entity, kMonitorSkipFlag) ? 1 : 0;
}

MonitorComponent::~MonitorComponent() = default;

HRESULT MonitorComponent::QueryInterface(REFIID iid, void** out)
{
    // Adds the listener interface to those of the base class. Anything else, a null output pointer
    // included, is left to the base.
    if (out != nullptr && iid == MonitorListener::InterfaceId) {
        *out = static_cast<MonitorListener*>(this);
        AddRef();
        return S_OK;
    }
    return EntityComponentBase::QueryInterface(iid, out);
}

bool MonitorComponent::ShouldSerialize(Archive& archive)
{
    // The component is written only to archives that carry this flag bit.
    return (archive.GetFlags() & 0x1000) != 0;
}

HRESULT MonitorComponent::MoveListener::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == AttachmentListener::InterfaceId || iid == IUnknown::InterfaceId) {
        *out = static_cast<AttachmentListener*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Concerns how the entity itself is seen by monitors. Moving the monitors that the entity owns is
// the work of OnEntityMoved.
void MonitorComponent::OnPlaceChanged()
{
    if (MonitorSystem* system = MonitorSystem::GetService()) system->ReevaluateVisibility(GetEntity());
}

void MonitorComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest&)
{
    if (auto* physics = entity != nullptr ? GetPhysicsComponent(entity) : nullptr) {
        physics->AddAttachment(&m_moveListener, nullptr);
        // Remembers that the listener was attached, so destruction detaches it only in that case.
        // An entity without physics is no failure; the result is S_OK either way.
        m_following = true;
    }
    if (PropertySource* source = EntityPropertySourceOf(entity)) source->EnableHooks(kComponentType);
    result = S_OK;
}

void MonitorComponent::OnEntityDestruction(WorldEntity* entity, std::int32_t reason)
{
    // The hooks go first, so that a property change during teardown cannot reach RebuildMonitors
    // and file monitors again.
    if (PropertySource* source = EntityPropertySourceOf(entity)) source->DisableHooks(kComponentType);
    // Reason 5 leaves the monitors and their records in place; for other reasons all go, with or
    // without a handle.
    if (reason != 5) RemoveAll(false);
    if (auto* physics = m_following && entity != nullptr ? GetPhysicsComponent(entity) : nullptr)
        physics->RemoveAttachmentByValue(&m_moveListener);
    m_following = false;
}

bool MonitorComponent::CollectPropertyIDs(PropertyIDSet& ids)
{
    ids.Add(kMonitorEntries);
    ids.Add(kMonitorsSuspended);
    return true;
}

void MonitorComponent::RemoveAll(bool onlyWithHandle)
{
    MonitorSystem* system = MonitorSystem::GetService();
    // Works on a copy because RemoveMonitorRecord changes m_records inside the loop. Removal runs
    // from the newest entry to the oldest.
    const std::vector<Record> records = m_records;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (onlyWithHandle && it->handle == 0) continue;
        if (system != nullptr) system->RemoveMonitor(GetEntity(), it->id);
        // The record goes even when there is no service to remove the monitor from, so the
        // component's list is cleared either way.
        RemoveMonitorRecord(it->id.guid);
    }
}

void MonitorComponent::BuildMonitors(const PropertyValue& entries)
{
    // Set before any check, so a value that is not an array, or a missing service, also counts as
    // dealt with. OnPropertyAdded then does not try again until RebuildMonitors clears the flag.
    m_built = true;
    if (entries.GetType() != PropertyType::Array) return;
    WorldEntity* entity = GetEntity();
    MonitorSystem* system = MonitorSystem::GetService();
    if (entity == nullptr || system == nullptr) return;
    std::uint32_t count = 0;
    entries.GetArraySize(count);
    // A malformed entry is skipped by itself, and the entries after it are still built.
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!entries.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Struct) continue;
        bool client = false;
        bool server = false;
        // An entry marked for the client is skipped where client monitors are not accepted, and
        // the next line does the same for the server. An entry with neither mark is built on both
        // sides.
        if (!OptionalBool(entry, 117, client) || (client && !AcceptsClientMonitors())) continue;
        if (!OptionalBool(entry, 2130, server) || (server && !AcceptsServerMonitors())) continue;
        PropertyValue member;
        std::uint32_t handle = 0;
        // The handle is required and may be an enumeration value or a property name; any other
        // type skips the entry.
        if (!EntryMember(entry, 1314, member)) continue;
        if (member.GetType() == PropertyType::Enum)
            member.GetEnum(handle);
        else if (member.GetType() == PropertyType::PropertyName)
            handle = static_cast<std::uint32_t>(member.GetPayloadWord());
        else
            continue;
        Vec3 a;
        Vec3 b;
        if (!EntryMember(entry, 1071, member) || member.GetType() != PropertyType::Vector3 || !member.GetVector3(a))
            continue;
        if (!EntryMember(entry, 40, member) || !member.GetVector3(b)) continue;
        Vec3 offset;
        bool hasOffset = false;
        if (!OptionalVector(entry, 1313, offset, hasOffset)) continue;
        if (hasOffset) {
            a = a + offset;
            b = b + offset;
        }
        // The two corners may come in any order. Corners (3, 0, 5) and (1, 2, 0) give the minimum
        // (1, 0, 0) and the maximum (3, 2, 5).
        MonitorBox box{Vec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                       Vec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))};
        bool scaled = false;
        if (!OptionalBool(entry, 1692, scaled)) continue;
        // Scaling comes after the offset and is measured from the origin, so the offset grows too:
        // x from 1 to 3 with offset 1 becomes 2 to 4, and scale 2 makes it 4 to 8. An entity
        // without a scale property keeps the size as given.
        if (scaled) {
            Vec3 scale(1.0f, 1.0f, 1.0f);
            PropertyValue scaleValue;
            if (EntityProperties::InqObject(entity, kEntityScale, scaleValue))
                scaleValue.GetVector3(scale);
            box.minimum = Vec3(box.minimum.x * scale.x, box.minimum.y * scale.y, box.minimum.z * scale.z);
            box.maximum = Vec3(box.maximum.x * scale.x, box.maximum.y * scale.y, box.maximum.z * scale.z);
        }
        bool flag848 = false;
        if (!OptionalBool(entry, 848, flag848)) continue;
        // Stays 0 when the entry does not name it, and then no forwarder is added below. A value
        // of another type refuses the entry.
        std::uint32_t lent = 0;
        if (EntryMember(entry, 1232, member) && (member.GetType() != PropertyType::UInt32 || !member.GetUInt(lent)))
            continue;
        // An entry that names none of these gets a filter that tests the class and the skip flag
        // but no mask bits.
        bool classOnly = true;
        bool skipFlagged = true;
        std::uint32_t mask = 0;
        if (!OptionalBool(entry, 1070, classOnly) || !OptionalBool(entry, 1775, skipFlagged)) continue;
        if (EntryMember(entry, 2814, member) && !member.GetBitfield32(mask)) continue;

        MonitorDesc desc;
        auto* filter = new EntityMonitorFilter(classOnly, skipFlagged, mask);
        desc.filter = filter;
        // The description holds its own reference by now, so the creation reference is given back.
        filter->Release();
        desc.listener = static_cast<MonitorListener*>(this);
        desc.SetBox(box);
        desc.followOwner = true;
        desc.monitorKey = handle;
        MonitorID id;
        // A monitor the service does not accept leaves no record, so the records match what was
        // really filed.
        if (system->AddMonitor(entity, desc, id) != MonitorSystem::kDone) continue;
        AddMonitorRecord(Record{id, handle, true});
        if (lent != 0) {
            auto* forwarder = new MonitorEventForwarder(entity->instanceID, lent);
            m_contacts.AddMonitorListener(handle, forwarder, false);
            // The contact table keeps the forwarder; only the local creation reference ends here.
            forwarder->Release();
        }
    }
}

// Does nothing while a monitor with a handle still stands, which keeps a repeated resume from
// filing the entries twice. Records with handle 0 do not count.
void MonitorComponent::RebuildMonitors()
{
    if (std::any_of(m_records.begin(), m_records.end(), [](const Record& r) { return r.handle != 0; })) return;
    // Cleared before the lookup, so if the entity has no entry list now, one added later is built
    // by OnPropertyAdded.
    m_built = false;
    PropertyValue entries;
    if (GetEntity() != nullptr && EntityProperties::InqObject(GetEntity(), kMonitorEntries, entries))
        BuildMonitors(entries);
}

void MonitorComponent::SuspendMonitors()
{
    // Covers a suspension that arrives before the entry list. Marking the list as built makes
    // OnPropertyAdded pass over it; when the suspension ends, RebuildMonitors clears the mark and
    // builds the monitors.
    if (!m_built) {
        m_built = true;
        return;
    }
    // Only monitors with a handle go, since those can be rebuilt from the entries. m_built stays
    // true while they are suspended.
    RemoveAll(true);
}

void MonitorComponent::OnEntityMoved(const Position& position)
{
    MonitorSystem* system = MonitorSystem::GetService();
    if (system == nullptr) return;
    // The copy keeps the loop valid should the records change during a service call.
    const std::vector<Record> records = m_records;
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (it->followsEntity) system->MoveMonitor(GetEntity(), it->id, position);
}

void MonitorComponent::OnPropertyAdded(void*, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    bool flag = false;
    if (id == kMonitorEntries && !m_built) BuildMonitors(value);
    // EntityMonitorFilter reads this flag from the object it tests, so a change to it can alter
    // which monitors see this entity. The service is asked to test the entity again, whatever the
    // new value is.
    if (id == kMonitorSkipFlag)
        if (MonitorSystem* system = MonitorSystem::GetService()) system->ReevaluateObject(GetEntity());
    // A suspension value that is not a bool is ignored, leaving the monitors as they are.
    if (id == kMonitorsSuspended && value.GetType() == PropertyType::Bool && value.GetBool(flag)) {
        if (flag)
            SuspendMonitors();
        else
            RebuildMonitors();
    }
}

void MonitorComponent::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    const PropertyID id = newValue.GetPropertyID();
    bool flag = false;
    if (id == kMonitorSkipFlag)
        if (MonitorSystem* system = MonitorSystem::GetService()) system->ReevaluateObject(GetEntity());
    if (id == kMonitorsSuspended && newValue.GetType() == PropertyType::Bool && newValue.GetBool(flag)) {
        if (flag)
            SuspendMonitors();
        else
            RebuildMonitors();
    }
}

void MonitorComponent::OnPropertyRemoved(void*, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    // Removing the suspension property has the same effect as setting it to false.
    if (id == kMonitorEntries || id == kMonitorsSuspended) RebuildMonitors();
    if (id == kMonitorSkipFlag)
        if (MonitorSystem* system = MonitorSystem::GetService()) system->ReevaluateObject(GetEntity());
}

// Takes the events of monitors whose listener is this component. They carry no callback, reason 0
// and a number from the component's own counter, unlike events from ForwardingListener, which
// enter the contact table directly. A monitor without a record is reported with handle 0.
void MonitorComponent::OnMonitorReport(bool entered, const MonitorID& monitor, const WorldObjectRef& object)
{
    std::uint32_t handle = 0;
    for (const Record& record : m_records)
        if (record.id.guid == monitor.guid) handle = record.handle;
    m_contacts.OnMonitorEvent(entered, monitor, handle, nullptr, 0, object, ++m_sequence);
}

// The reason is dropped here; OnMonitorReport passes 0 in its place.
void MonitorComponent::EnterMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    OnMonitorReport(true, monitor, object);
}

void MonitorComponent::LeaveMonitor(const MonitorID& monitor, const WorldObjectRef& object, std::uint32_t)
{
    OnMonitorReport(false, monitor, object);
}

// Appends handles, not monitor ids, and does not clear the output. The result tells whether this
// call added something.
bool MonitorComponent::ListMonitorIds(std::vector<std::uint32_t>& out) const
{
    bool any = false;
    for (const Record& record : m_records) {
        if (record.handle == 0) continue;
        out.push_back(record.handle);
        any = true;
    }
    return any;
}

void MonitorComponent::AddMonitorRecord(const Record& record)
{
    // A monitor is recorded once. A second record with the same id is ignored, even if its handle
    // differs, and the index is left alone.
    for (const Record& r : m_records)
        if (r.id.guid == record.id.guid) return;
    m_records.push_back(record);
    m_contacts.IndexMonitor(record.handle, record.id);
}

void MonitorComponent::RemoveMonitorRecord(const GUID& monitor)
{
    for (std::size_t i = m_records.size(); i-- > 0;) {
        if (m_records[i].id.guid != monitor) continue;
        if (m_records[i].handle != 0) m_contacts.UnindexMonitor(m_records[i].handle);
        // The last record fills the gap, so removal does not shift the others but does not keep
        // their order: removing A from A, B, C leaves C, B. Code that removes while looping must
        // therefore use a copy, as RemoveAll does.
        m_records[i] = m_records.back();
        m_records.pop_back();
        return;
    }
}

// The order of the calls is the saved format and serves both directions, so a step added or moved
// changes what older data means.
void MonitorComponent::Serialize(Archive& archive)
{
    archive.SerializeUInt32(m_savedWord);
    // Contacts are purged only before writing; a load keeps what it reads.
    if (archive.IsWriting()) m_contacts.PurgeContacts();
    m_contacts.SerializeTimeline(archive);
    SerializeFlagByte(archive, m_built);
    // No save-state object is kept.
    std::uint8_t saveState = 0;
    if (!SerializeByteField(archive, saveState)) return;
    // A nonzero byte would announce data this code does not read, so the load fails here instead
    // of going on out of step.
    if (saveState != 0) {
        archive.SetError(E_FAIL);
        return;
    }
    std::uint32_t count = static_cast<std::uint32_t>(m_records.size());
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // A record takes more than one byte, so a count above the bytes left cannot be right.
        // Checking first keeps a damaged count, say 1000000 with 200 bytes left, from causing a
        // huge allocation.
        if (count > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        m_records.assign(count, Record{});
    }
    // Reading has already sized the list, so one loop serves both directions. It stops at the
    // first error.
    for (Record& record : m_records) {
        record.id.Serialize(archive);
        archive.SerializeUInt32(record.handle);
        SerializeFlagByte(archive, record.followsEntity);
        if (archive.IsInError()) return;
    }
    // Listeners are attached by the running program and are not saved.
    std::uint8_t listeners = 0;
    if (!SerializeByteField(archive, listeners)) return;
    if (listeners != 0) {
        archive.SetError(E_FAIL);
        return;
    }
    m_contacts.SerializeContacts(archive);
    m_contacts.SerializeIndex(archive);
    // Written as 0. The value read back is not checked, unlike the two zero bytes above.
    std::uint8_t registerAtOnce = 0;
    SerializeByteField(archive, registerAtOnce);
}

void RegisterMonitorComponentClass()
{
    // The component's class id creates a ClientMonitorComponent, so loading a component by that id
    // yields the client kind.
    RegisterClassFactoryOnce<ClientMonitorComponent>(MonitorComponent::ClassId);
    RegisterClassFactoryOnce<EntityMonitorFilter>(EntityMonitorFilter::ClassId);
    SerializableClassRegistry::RegisterFor(ObjectFilter::InterfaceId, EntityMonitorFilter::ClassId);
    // The array is static, so it outlives this call. The count passed below must match its length.
    static const PropertyID ids[] = {kMonitorEntries, kMonitorsSuspended, kMonitorSkipFlag};
    RegisterComponentPropertyHooks(MonitorComponent::kComponentType, ids, 3, &MonitorHookObserver);
}
