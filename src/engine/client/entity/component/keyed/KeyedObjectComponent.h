// KeyedObjectComponent: entity component type 34, the registry of an entity's running action
// objects. Each object is filed under the 16-byte key it carries itself (its second entity's
// InstanceID, then its action id), and the component holds one reference on each.
//
// Entities of the creation types that get no instance of their own share one component per
// description (the shared table under type 34); a shared instance has no single owner and
// counts its entities, stopping its objects and leaving the table with the last one. A
// private instance stops its objects when its entity goes (mode 2 for reason 5, else 0), and
// again with mode 0 as its count of entities reaches zero.
//
// The archive holds the object count, then per object a presence byte, its 16-byte class id
// and its own form. An object that cannot be written by class id fails the archive (E_FAIL); a
// read entry that is absent or has the zero class id adds nothing. A read object is made by
// class id through the service registry and asked for kKeyedObjectInterfaceId, which hands out
// its EntityActionObject with one reference. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/shared/cell/action/EntityActionMessages.h"
#include "engine/shared/entity/EntityComponent.h"

class EntityConstructionRequest;

// {DD537EA5-FEB6-426B-B797-FFDCE16A0399}: an object made by class id hands out its action
// object under this id (an EntityActionObject* with one reference).
inline constexpr IID kKeyedObjectInterfaceId = MakeGuid(0xDD537EA5, 0xFEB6, 0x426B, 0xB797, 0xFFDCE16A0399ull);

// The stop modes the component hands its objects.
inline constexpr std::uint32_t kKeyedStopNormal = 0;
inline constexpr std::uint32_t kKeyedStopReason5 = 2;

class KeyedObjectComponent final : public EntityComponent, public ActionObjectRegistry {
public:
    // {BA6AFF4E-31BF-441F-8CF1-FDA28430C2FD}
    static constexpr CLSID ClassId = MakeGuid(0xBA6AFF4E, 0x31BF, 0x441F, 0x8CF1, 0xFDA28430C2FDull);
    // {57ECB9F3-6D94-4120-81C0-3CF54F345CF9}: the holder (this class).
    static constexpr IID HolderInterfaceId = MakeGuid(0x57ECB9F3, 0x6D94, 0x4120, 0x81C0, 0x3CF54F345CF9ull);
    static constexpr std::uint32_t kComponentType = 34;

    struct Key {
        std::uint32_t words[4] = {0, 0, 0, 0};
        // Words 0 and 1 first, then 3 and 2.
        bool operator<(const Key& o) const
        {
            return std::tie(words[0], words[1], words[3], words[2]) <
                   std::tie(o.words[0], o.words[1], o.words[3], o.words[2]);
        }
    };
    static Key KeyOf(const EntityActionObject& object);
    static Key KeyOf(InstanceID second, InstanceID actionID);

    KeyedObjectComponent();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool ShouldSerialize(Archive& archive) override;
    void OnEntityConstruction(HRESULT& result, WorldEntity* entity, const EntityConstructionRequest& request) override;
    void OnEntityDestruction(WorldEntity* entity, std::int32_t reason) override;
    void SetEntity(WorldEntity* entity) override;
    void ClearEntity(WorldEntity* entity) override;
    std::uint32_t GetComponentType() override { return kComponentType; }

    // The holder: keeps a reference and files the object unless its key is taken (false, the
    // first stays); takes it out and releases it; the object under a key, without a reference.
    bool AddObject(EntityActionObject* object);
    bool RemoveObject(EntityActionObject* object);
    EntityActionObject* FindObject(const Key& key) const;
    std::size_t CountObjects() const noexcept { return m_objects.size(); }

    // ActionObjectRegistry
    EntityActionObject* FindAction(InstanceID second, InstanceID actionID) override;
    bool RegisterAction(EntityActionObject* object) override { return AddObject(object); }
    void UnregisterAction(EntityActionObject* object) override { RemoveObject(object); }

    // Shared instances: filed under the description, one more entity, and the registry's leave.
    void MakeShared(std::uint32_t descriptionId) noexcept;
    void AddSharer() noexcept { ++m_useCount; }
    bool IsShared() const noexcept { return m_shared; }
    std::int32_t GetUseCount() const noexcept { return m_useCount; }
    WorldEntity* GetEntity() const noexcept { return m_entity; }

private:
    ~KeyedObjectComponent() override;
    void StopAll(std::uint32_t mode);
    void Unregister();

    std::uint32_t m_refCount = 1;
    WorldEntity* m_entity = nullptr;
    bool m_shared = false;
    bool m_destroyed = false;
    std::int32_t m_useCount = 1;
    // Not the invalid data id: an entity without a description still shares under it, and its
    // instance must leave the shared table.
    static constexpr std::uint32_t kNotFiled = 0xFFFFFFFFu;
    std::uint32_t m_sharedDescriptionId = kNotFiled;
    std::map<Key, EntityActionObject*> m_objects;
};

// The creator of type 34: a private instance for the creation types that get their own, else
// the instance the entity's description shares.
HRESULT CreateKeyedObjectComponent(EntityConstructionRequest& request, EntityComponent** out);
// Files the class factory and installs the creator in the client's component sequence.
void RegisterKeyedObjectComponent();

// What the components of this process have done: instances made (those shared per
// description among them) and actions filed.
struct KeyedObjectComponentCounts {
    std::uint64_t made = 0;
    std::uint64_t shared = 0;
    std::uint64_t actionsKept = 0;
};
KeyedObjectComponentCounts GetKeyedObjectComponentCounts() noexcept;
