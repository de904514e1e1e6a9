// The registry of an entity's running actions: keys, sharing, stops and the archive.
#include "engine/client/entity/component/keyed/KeyedObjectComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/object/ServiceRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/client/entity/ClientEntityComponents.h"
#include "engine/shared/entity/creation/EntityComponentClasses.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/UpdateClock.h"
#include "engine/shared/entity/WorldEntity.h"

namespace {

// Checks how an entity's running actions are filed, shared, stopped and stored. Test actions are
// registered with the component, which holds one reference to each, and their StopForOwner calls
// are written to a global list that the tests read afterwards. The storage tests send a component
// through a memory archive and back, which works for action classes that have both a class factory
// and an entry as keyed objects. The shared-instance table and the class registries are global, so
// the fixtures reset them before and after each test.
struct Stop {
    InstanceID action;
    std::uint32_t mode;
};
// Global because an action may be destroyed once the component lets go of it, so the record has to
// live outside the action. The fixture's constructor empties it, which is why tests can count from
// zero.
std::vector<Stop> g_stops;

class RecordingAction : public EntityActionObject {
public:
    // Actions are looked up by second entity and action id together. With the default of 0x20, a
    // test finds its action under that number and misses it under 0x21. The object starts with one
    // reference, which belongs to the test that made it.
    explicit RecordingAction(InstanceID action, InstanceID second = 0x20) : EntityActionObject(action)
    {
        SetEntities(0x10, second);
    }
    void StopForOwner(std::uint32_t mode) override { g_stops.push_back({GetActionID(), mode}); }
};

// An action that can be stored and made again by class id.
class StoredAction final : public RecordingAction, public SerializableObject {
public:
    // {6B1E7C21-0F3A-4C55-9D0E-7A1B2C3D4E5F}
    static constexpr CLSID ClassId = MakeGuid(0x6B1E7C21, 0x0F3A, 0x4C55, 0x9D0E, 0x7A1B2C3D4E5Full);

    // Used by the class factory when an archive is read: the object starts with id 0 and gets its
    // real one from SerializeAction.
    StoredAction() : RecordingAction(0) {}
    explicit StoredAction(InstanceID action) : RecordingAction(action) {}

    // The object has two interface bases, so the cast decides which base address is handed out;
    // returning plain this would give the caller the wrong function table for one of them. The
    // unknown-interface path clears the pointer before returning, and a successful query adds a
    // reference that the caller must release.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (iid == kKeyedObjectInterfaceId) {
            *out = static_cast<EntityActionObject*>(this);
        } else if (iid == SerializableObject::InterfaceId || iid == IID_Base) {
            *out = static_cast<SerializableObject*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        EntityActionObject::AddRef();
        return S_OK;
    }
    // Both bases declare reference counting, but there is one object. Forwarding to
    // EntityActionObject keeps a single count, so a reference taken through one interface can be
    // released through the other.
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(EntityActionObject::AddRef()); }
    std::uint32_t Release() override { return static_cast<std::uint32_t>(EntityActionObject::Release()); }
    const GUID* GetClassID() override { return &ClassId; }
    const GUID* GetActionClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override { SerializeAction(archive); }
    bool CanSerialize(Archive&) override { return true; }
};

// The bytes are copied into a vector because the slice points into the archive, which is gone when
// this function returns. The error state comes back separately, since a failed write may still
// have left some bytes.
std::vector<std::uint8_t> WriteKeyedObject(KeyedObjectComponent& component, bool& failed)
{
    MemoryArchive writer;
    EXPECT_TRUE(writer.InitForWrite());
    component.Serialize(writer);
    failed = writer.IsInError();
    const BufferSlice written = writer.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// Serialize runs in both directions; the archive decides which. True means the reader met no
// error, and says nothing about how many objects were added.
bool ReadKeyedObject(KeyedObjectComponent& component, const std::vector<std::uint8_t>& bytes)
{
    MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    component.Serialize(reader);
    return !reader.IsInError();
}

class KeyedObjects : public ::testing::Test {
protected:
    KeyedObjects()
    {
        g_stops.clear();
        SharedComponentObjects::ResetForTesting();
    }
    ~KeyedObjects() override { SharedComponentObjects::ResetForTesting(); }

    // The creation type decides about sharing: type 2 gives one instance per description, while
    // types 1 and 7 give a new one. Either way the caller receives a reference of its own and must
    // release it, even when the same pointer was handed out before.
    static KeyedObjectComponent* Create(std::int32_t creationType, DID description)
    {
        EntityConstructionRequest request;
        request.creationType = creationType;
        request.dataID = description;
        EntityComponent* out = nullptr;
        EXPECT_EQ(CreateKeyedObjectComponent(request, &out), S_OK);
        return static_cast<KeyedObjectComponent*>(out);
    }
};

TEST_F(KeyedObjects, actionsAreFiledUnderTheirSecondEntityAndActionIdOnce)
{
    KeyedObjectComponent* component = Create(1, 0x0A000001);
    auto* first = new RecordingAction(0x1234'0000'0005ull);
    auto* same = new RecordingAction(0x1234'0000'0005ull);
    EXPECT_TRUE(component->RegisterAction(first));
    EXPECT_FALSE(component->RegisterAction(same)) << "the key is taken: the first stays";
    EXPECT_EQ(component->FindAction(0x20, 0x1234'0000'0005ull), first);
    EXPECT_EQ(component->FindAction(0x21, 0x1234'0000'0005ull), nullptr) << "another second entity";
    // One reference from the test and one from the registry. The refused duplicate gained none, so
    // its single Release at the end destroys it.
    EXPECT_EQ(first->GetRefCount(), 2) << "the registry holds one reference";
    component->UnregisterAction(first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(component->FindAction(0x20, 0x1234'0000'0005ull), nullptr);
    EXPECT_FALSE(component->RemoveObject(first));
    first->Release();
    same->Release();
    component->Release();
}

// Two entities of a sharing creation type and one description use one instance; the last to
// go stops its objects and takes it out of the shared table.
TEST_F(KeyedObjects, aSharedInstanceServesItsDescriptionUntilTheLastEntityGoes)
{
    KeyedObjectComponent* a = Create(2, 0x0A000002);
    KeyedObjectComponent* b = Create(2, 0x0A000002);
    ASSERT_EQ(a, b);
    EXPECT_TRUE(a->IsShared());
    EXPECT_EQ(a->GetUseCount(), 2);
    auto* action = new RecordingAction(7);
    a->AddObject(action);
    // From here the component holds the action alone, so its lifetime depends on the shared
    // instance staying in use.
    action->Release();

    a->OnEntityDestruction(nullptr, 0);
    EXPECT_EQ(a->GetUseCount(), 1);
    EXPECT_TRUE(g_stops.empty()) << "a shared instance is not stopped by one of its entities";
    EXPECT_NE(SharedComponentObjects::Find({34, 0x0A000002}), nullptr);
    // The reason is 5, yet a single normal stop is expected. The additional hard stop for reason 5
    // belongs to private instances, as the next test shows.
    b->OnEntityDestruction(nullptr, 5);
    ASSERT_EQ(g_stops.size(), 1u);
    EXPECT_EQ(g_stops[0].mode, kKeyedStopNormal);
    EXPECT_EQ(SharedComponentObjects::Find({34, 0x0A000002}), nullptr);
    a->Release();
    b->Release();

    // Without a description the instance is shared under the invalid id, and still leaves.
    KeyedObjectComponent* undescribed = Create(2, InvalidDID);
    EXPECT_EQ(SharedComponentObjects::Find({34, InvalidDID}), static_cast<EntityComponent*>(undescribed));
    undescribed->OnEntityDestruction(nullptr, 0);
    EXPECT_EQ(SharedComponentObjects::Find({34, InvalidDID}), nullptr);
    undescribed->Release();

    KeyedObjectComponent* other = Create(7, 0x0A000002);
    EXPECT_FALSE(other->IsShared()) << "creation type 7 gets its own";
    other->Release();
}

// The action gets two calls because the hard stop leaves it registered, and the normal stop that
// follows goes to whatever is still there. The order matters: the mode for reason 5 has to come
// first.
TEST_F(KeyedObjects, aPrivateInstanceGoingForReasonFiveStopsHardThenNormally)
{
    KeyedObjectComponent* component = Create(1, 0x0A000003);
    auto* action = new RecordingAction(9);
    component->AddObject(action);
    action->Release();
    component->OnEntityDestruction(nullptr, 5);
    ASSERT_EQ(g_stops.size(), 2u);
    EXPECT_EQ(g_stops[0].mode, kKeyedStopReason5);
    EXPECT_EQ(g_stops[1].mode, kKeyedStopNormal);
    component->Release();
}

class KeyedArchive : public KeyedObjects {
protected:
    // The factory lets the class be created by id, but nothing files it as a keyed object yet.
    // Tests do that themselves, so that a read before filing can be seen to fail.
    KeyedArchive()
    {
        ServiceRegistry::ResetForTesting();
        SerializableClassRegistry::ResetForTesting();
        RegisterClassFactoryOnce<StoredAction>(StoredAction::ClassId);
    }
    ~KeyedArchive() override
    {
        SerializableClassRegistry::ResetForTesting();
        ServiceRegistry::ResetForTesting();
    }
};

// Stored objects come back under their keys, but only classes filed as keyed objects are made.
TEST_F(KeyedArchive, storedActionsReadBackOnlyAsFiledClasses)
{
    KeyedObjectComponent* component = Create(1, 0x0A000004);
    for (InstanceID id : {11ull, 12ull}) {
        auto* action = new StoredAction(id);
        component->AddObject(action);
        action->Release();
    }
    bool failed = true;
    const auto bytes = WriteKeyedObject(*component, failed);
    ASSERT_FALSE(failed);

    KeyedObjectComponent* restored = Create(1, 0x0A000004);
    // Stored data names the class to create, so a class id is accepted when it has been filed for
    // this interface and not merely because a factory exists. The refusal must leave the component
    // empty, and the same bytes must read correctly after filing.
    EXPECT_FALSE(ReadKeyedObject(*restored, bytes)) << "the class is not filed as a keyed object yet";
    EXPECT_EQ(restored->CountObjects(), 0u);
    SerializableClassRegistry::RegisterFor(kKeyedObjectInterfaceId, StoredAction::ClassId);
    EXPECT_TRUE(ReadKeyedObject(*restored, bytes));
    EXPECT_EQ(restored->CountObjects(), 2u);
    EXPECT_NE(restored->FindAction(0x20, 12), nullptr);
    restored->Release();
    component->Release();
}

// An absent entry and one with the zero class id add nothing and the next entry is still read;
// an object that cannot be stored fails the archive.
TEST_F(KeyedArchive, emptyEntriesAreSkippedAndUnstorableObjectsFail)
{
    SerializableClassRegistry::RegisterFor(kKeyedObjectInterfaceId, StoredAction::ClassId);
    KeyedObjectComponent* one = Create(1, 0x0A000005);
    auto* stored = new StoredAction(21);
    one->AddObject(stored);
    stored->Release();
    bool failed = true;
    const auto single = WriteKeyedObject(*one, failed);
    ASSERT_FALSE(failed);
    // count 3: absent, zero class id, then the stored entry of `single` (after its count).
    std::vector<std::uint8_t> bytes = {3, 0, 0, 0, 0, 1};
    // The hand-made stream starts with the count 3 as four little-endian bytes, then a 0 for the
    // absent entry and a 1 for a present one. These sixteen zeros are that entry's class id. The
    // last entry is copied from a real stream with its four count bytes cut off.
    bytes.insert(bytes.end(), 16, 0);
    bytes.insert(bytes.end(), single.begin() + 4, single.end());
    KeyedObjectComponent* restored = Create(1, 0x0A000005);
    EXPECT_TRUE(ReadKeyedObject(*restored, bytes));
    EXPECT_EQ(restored->CountObjects(), 1u);

    auto* plain = new RecordingAction(22);
    one->AddObject(plain);
    plain->Release();
    // The bytes do not matter here. RecordingAction lacks the serializable interface, and the
    // write must report that as an error rather than drop the action silently.
    WriteKeyedObject(*one, failed);
    EXPECT_TRUE(failed);
    restored->Release();
    one->Release();
}

// A saved entity that carries its registry gets it back, with the stored actions, once the
// component is registered; before, the record is skipped by its length.
TEST_F(KeyedArchive, aSavedEntityGetsItsRegistryBackAfterRegistration)
{
    EntityComponentClasses::ResetForTesting();
    SerializableClassRegistry::RegisterFor(kKeyedObjectInterfaceId, StoredAction::ClassId);
    WorldEntity saved;
    auto* registry = new KeyedObjectComponent();
    auto* action = new StoredAction(31);
    registry->AddObject(action);
    action->Release();
    ASSERT_TRUE(saved.AttachComponent(registry));
    registry->Release();
    MemoryArchive writer;
    ASSERT_TRUE(writer.InitForWrite());
    saved.SerializeComponents(writer);
    ASSERT_FALSE(writer.IsInError());
    const BufferSlice written = writer.GetWrittenSlice();
    // The reader starts after the creation-info part, which this entity has none of.
    const std::vector<std::uint8_t> bytes(written.GetData() + 1, written.GetData() + written.GetLength());
    saved.DetachAllComponents();

    // Makes a new reader per call, because reading moves the archive's position and both entities
    // must start at the same first byte.
    const auto restore = [&bytes](WorldEntity& entity) {
        MemoryArchive reader(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        entity.SerializeComponents(reader);
        return !reader.IsInError();
    };
    WorldEntity before;
    // Success without the component: an entity saved with a part that this program does not know
    // must still load, and the following records must stay aligned.
    EXPECT_TRUE(restore(before));
    EXPECT_EQ(before.GetComponent(KeyedObjectComponent::kComponentType), nullptr);

    RegisterKeyedObjectComponent();
    WorldEntity after;
    EXPECT_TRUE(restore(after));
    auto* restored = dynamic_cast<KeyedObjectComponent*>(after.GetComponent(KeyedObjectComponent::kComponentType));
    ASSERT_NE(restored, nullptr);
    EXPECT_NE(restored->FindAction(0x20, 31), nullptr);
    after.DetachAllComponents();
    // Registration is global and KeyedArchive's destructor does not undo it, so it is taken back
    // here before another test looks up component classes.
    ResetClientComponentCreators();
    EntityComponentClasses::ResetForTesting();
}

TEST_F(KeyedObjects, answersTheHolderAndComponentInterfaces)
{
    KeyedObjectComponent* component = Create(1, 0x0A000006);
    for (const IID& iid : {KeyedObjectComponent::HolderInterfaceId, EntityComponent::InterfaceId,
                           SerializableObject::InterfaceId, IID_Base}) {
        void* out = nullptr;
        ASSERT_EQ(component->QueryInterface(iid, &out), S_OK);
        // Balances the reference that the successful query added. Without it the last Release
        // would not free the component.
        component->Release();
    }
    void* none = nullptr;
    EXPECT_EQ(component->QueryInterface(CLSID{}, &none), E_NOINTERFACE);
    EXPECT_EQ(component->GetComponentType(), 34u);
    component->Release();
}

} // namespace
