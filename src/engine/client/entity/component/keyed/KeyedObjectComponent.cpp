/*
 * Keeps action objects in a table keyed by two instance ids, with one reference held on each, and
 * saves, restores, attaches and stops them along with their entity. A component serves either one
 * entity or, after MakeShared, several; a shared one ignores entity changes and is not serialized.
 * Calls that may alter the table run over a referenced copy of it. When the use count reaches
 * zero, the objects are stopped and the shared registration is withdrawn, with the destructor
 * covering the case where that never happened.
 */
#include "engine/client/entity/component/keyed/KeyedObjectComponent.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/object/serialize/SerializeObjectByClass.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/client/entity/component/SharedComponentCreation.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Archives carrying this flag are written and read without the keyed objects; see ShouldSerialize.
constexpr std::uint32_t kCompatNoKeyedObjects = 0x4000;
constexpr std::int32_t kReasonStopsHard = 5;
constexpr std::uint32_t kScriptComponentType = 6;

// Running totals over all components. Nothing here lowers them, so they count events and not what
// is alive now.
KeyedObjectComponentCounts g_counts;

// Holds a reference on each object for the length of a walk that may change the table.
std::vector<EntityActionObject*> Referenced(const std::map<KeyedObjectComponent::Key, EntityActionObject*>& objects)
{
    // The list is a snapshot: objects added during the walk are not visited, and removed ones stay
    // alive until ReleaseAll. Each call must be paired with ReleaseAll or the references leak.
    std::vector<EntityActionObject*> list;
    list.reserve(objects.size());
    for (const auto& [key, object] : objects) {
        object->AddRef();
        list.push_back(object);
    }
    return list;
}

void ReleaseAll(std::vector<EntityActionObject*>& list)
{
    for (EntityActionObject* object : list)
        object->Release();
    list.clear();
}

// Passed to the reader as a filter, so that a class id from an archive cannot create an arbitrary
// registered class.
bool IsKeyedObjectClass(REFCLSID classId)
{
    return SerializableClassRegistry::IsRegisteredFor(kKeyedObjectInterfaceId, classId);
}

} // namespace

KeyedObjectComponent::Key KeyedObjectComponent::KeyOf(InstanceID second, InstanceID actionID)
{
    // Each 64-bit id is split with its low word first: a second id of 0x0000000100000002 gives
    // words[0] = 2 and words[1] = 1. The action id fills words 2 and 3 in the same way.
    Key key;
    key.words[0] = static_cast<std::uint32_t>(second);
    key.words[1] = static_cast<std::uint32_t>(second >> 32);
    key.words[2] = static_cast<std::uint32_t>(actionID);
    key.words[3] = static_cast<std::uint32_t>(actionID >> 32);
    return key;
}

// RemoveObject computes the key again from the object, so an object's two ids must not change
// while it is in the table.
KeyedObjectComponent::Key KeyedObjectComponent::KeyOf(const EntityActionObject& object)
{
    return KeyOf(object.GetSecond(), object.GetActionID());
}

KeyedObjectComponent::KeyedObjectComponent()
{
    ++g_counts.made;
}

KeyedObjectComponent::~KeyedObjectComponent()
{
    // OnEntityDestruction may already have unregistered the component. The objects below are only
    // released and not stopped, since stopping belongs to that earlier step.
    if (!m_destroyed) Unregister();
    for (auto& [key, object] : m_objects)
        object->Release();
}

HRESULT KeyedObjectComponent::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    // The result goes out as an untyped pointer, so the caller must read it as exactly the type
    // stored: the component class for the holder id, EntityComponent for the three base ids.
    // Success adds a reference that the caller has to release.
    if (iid == HolderInterfaceId) {
        *out = this;
    } else if (iid == EntityComponent::InterfaceId || iid == SerializableObject::InterfaceId || iid == IID_Base) {
        *out = static_cast<EntityComponent*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t KeyedObjectComponent::Release()
{
    // The count is copied to a local because the member no longer exists after the delete.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool KeyedObjectComponent::ShouldSerialize(Archive& archive)
{
    return !m_shared && (archive.GetFlags() & kCompatNoKeyedObjects) == 0;
}

// The layout is a count, then for each entry a presence flag, the class id and the object's own
// data. Reading and writing must stay in step, as no entry stores its length and a reader could
// not skip one it misread.
void KeyedObjectComponent::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    if (archive.IsWriting()) {
        std::uint32_t count = static_cast<std::uint32_t>(m_objects.size());
        archive.SerializeUInt32(count);
        for (const auto& [key, object] : m_objects) {
            if (archive.IsInError()) return;
            const GUID* classId = object->GetActionClassID();
            if (classId == nullptr) {
                // An object nobody could make again by class id cannot be written.
                bool present = false;
                archive.SerializeBool(present);
                archive.SetError(E_FAIL);
                return;
            }
            bool present = true;
            archive.SerializeBool(present);
            GUID id = *classId;
            SerializeGuidRecord(archive, id);
            object->SerializeObject(archive);
        }
        return;
    }
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // The stored count only limits the loop; no memory is reserved from it, and an archive error
    // ends the loop early.
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        bool present = false;
        archive.SerializeBool(present);
        if (archive.IsInError()) return;
        // An absent entry has nothing after its flag, so reading goes on directly with the next
        // one.
        if (!present) continue;
        GUID classId{};
        if (!SerializeGuidRecord(archive, classId) || archive.IsInError()) return;
        if (classId.IsNull()) continue;
        // Only classes filed as keyed objects are made from the stored id.
        InterfaceHolder<SerializableObject> made = ReadSerializableByClass(archive, classId, &IsKeyedObjectClass);
        if (!made || archive.IsInError()) return;
        EntityActionObject* object = nullptr;
        if (made->QueryInterface(kKeyedObjectInterfaceId, reinterpret_cast<void**>(&object)) < 0 || object == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        // QueryInterface gave this method a reference and AddObject takes another for the table,
        // so the release below gives back only the first. If the key is already present, the
        // object is not added and the earlier one stays.
        AddObject(object);
        object->Release();
    }
}

void KeyedObjectComponent::OnEntityConstruction(HRESULT& result, WorldEntity* entity,
                                                const EntityConstructionRequest& request)
{
    result = S_OK;
    if (!m_shared) m_entity = entity;
    // Objects are attached to the script component only in construction mode 3. In other modes the
    // entity is still recorded, and a missing script component is no failure: the result stays
    // S_OK.
    if (request.constructionMode != 3 || m_shared || entity == nullptr) return;
    std::vector<EntityActionObject*> list = Referenced(m_objects);
    if (EntityComponent* script = entity->GetComponent(kScriptComponentType))
        for (EntityActionObject* object : list)
            object->AttachToScript(script);
    ReleaseAll(list);
}

void KeyedObjectComponent::OnEntityDestruction(WorldEntity*, std::int32_t reason)
{
    // An unshared component stops with its entity, in a mode that depends on the reason. A shared
    // one keeps running while others use it: with a use count of 3, the first two destructions
    // stop nothing and the third stops everything.
    if (!m_shared) StopAll(reason == kReasonStopsHard ? kKeyedStopReason5 : kKeyedStopNormal);
    if (--m_useCount == 0) {
        // For an unshared component this is a second pass, which reaches whatever is still in the
        // table after the first.
        StopAll(kKeyedStopNormal);
        Unregister();
    }
}

void KeyedObjectComponent::SetEntity(WorldEntity* entity)
{
    // A shared component has no single owner, so it does not record one.
    if (!m_shared) m_entity = entity;
}

void KeyedObjectComponent::ClearEntity(WorldEntity*)
{
    if (!m_shared) m_entity = nullptr;
}

void KeyedObjectComponent::StopAll(std::uint32_t mode)
{
    // StopForOwner may lead to objects being removed, which would invalidate an iterator over the
    // map itself.
    std::vector<EntityActionObject*> list = Referenced(m_objects);
    for (EntityActionObject* object : list)
        object->StopForOwner(mode);
    ReleaseAll(list);
}

void KeyedObjectComponent::MakeShared(std::uint32_t descriptionId) noexcept
{
    m_shared = true;
    // The id is kept so that Unregister can find the registry entry again; this method does not
    // file the component itself.
    m_sharedDescriptionId = descriptionId;
    ++g_counts.shared;
}

void KeyedObjectComponent::Unregister()
{
    if (m_shared && m_sharedDescriptionId != kNotFiled) {
        SharedComponentObjects::Unregister({kComponentType, m_sharedDescriptionId},
                                           static_cast<EntityComponent*>(this));
        // Clearing the id makes a second call harmless, and the flag below tells the destructor
        // that the work is done.
        m_sharedDescriptionId = kNotFiled;
    }
    m_destroyed = true;
}

bool KeyedObjectComponent::AddObject(EntityActionObject* object)
{
    if (object == nullptr) return false;
    // emplace leaves an existing entry untouched. The reference is taken only after a real
    // insertion, so a refused duplicate keeps its count unchanged.
    const auto [it, inserted] = m_objects.emplace(KeyOf(*object), object);
    if (!inserted) return false;
    object->AddRef();
    ++g_counts.actionsKept;
    return true;
}

bool KeyedObjectComponent::RemoveObject(EntityActionObject* object)
{
    if (object == nullptr) return false;
    const auto it = m_objects.find(KeyOf(*object));
    if (it == m_objects.end()) return false;
    // The lookup is by key, so the stored object may be a different one from the argument, and it
    // is the stored one whose reference must be dropped. It leaves the map first, so that code run
    // by its final release no longer finds it there.
    EntityActionObject* held = it->second;
    m_objects.erase(it);
    held->Release();
    return true;
}

// The returned pointer is borrowed: no reference is added, so a caller who keeps it must add one.
EntityActionObject* KeyedObjectComponent::FindObject(const Key& key) const
{
    const auto it = m_objects.find(key);
    return it != m_objects.end() ? it->second : nullptr;
}

EntityActionObject* KeyedObjectComponent::FindAction(InstanceID second, InstanceID actionID)
{
    return FindObject(KeyOf(second, actionID));
}

HRESULT CreateKeyedObjectComponent(EntityConstructionRequest& request, EntityComponent** out)
{
    return CreateOwnOrSharedComponent<KeyedObjectComponent, &KeyedObjectComponent::AddSharer>(request, out);
}

// Registers the class in three places: the class factory, the classes a saved entity may contain,
// and the creator for this component type, which decides between an own and a shared component.
void RegisterKeyedObjectComponent()
{
    RegisterClassFactoryOnce<KeyedObjectComponent>(KeyedObjectComponent::ClassId);
    // A saved entity may carry its registry of stored actions.
    EntityComponentClasses::Register(KeyedObjectComponent::ClassId);
    SetClientComponentCreator(KeyedObjectComponent::kComponentType, &CreateKeyedObjectComponent);
}

KeyedObjectComponentCounts GetKeyedObjectComponentCounts() noexcept
{
    return g_counts;
}
