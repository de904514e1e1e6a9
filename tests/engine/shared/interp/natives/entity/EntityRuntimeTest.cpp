// The game component's runtime from a real interpreter: an entity built by code gets the
// script object its script description saved, bound to the entity; a restored entity gets an
// empty runtime whose self object is the entity; a description of another class gives none.
#include "EntityNativeFixture.h"

#include <map>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/string/NameHash.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/interp/InterpEngineServices.h"
#include "engine/shared/interp/SavedState.h"

namespace entity_native_test {
namespace {

// Feeds saved script objects to the interpreter from a map and checks what CreateGameComponent
// makes of them. A test saves a live object to bytes, files those bytes under a description DID
// and then creates a component for the fixture's entity with that DID. The interpreter looks the
// description up through the services installed in SetUp, which must therefore stay installed
// until the components are gone. The component's script handle leads back to the object, whose
// payload and slots show what was loaded.
class ScriptDescriptions final : public InterpEngineServices {
public:
    std::uint32_t TypeOfDID(std::uint32_t did) override { return DataTypeRegistry::GetTypeOfDID(did); }
    std::uint32_t BaseDIDOfType(std::uint32_t type) override { return DataTypeRegistry::GetBaseDID(type); }
    // The slice handed out points into the vector held by the map, so an entry must not be
    // replaced or erased while its bytes are being read. An unknown DID returns false and leaves
    // out untouched.
    bool GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out) override
    {
        const auto it = objects.find(did);
        if (it == objects.end()) return false;
        out.classIndex = it->second.first;
        out.savedState = BufferSlice(it->second.second.data(), static_cast<std::uint32_t>(it->second.second.size()));
        return true;
    }
    void* GetEntityByInstanceID(std::uint64_t) override { return nullptr; }
    ScriptHandle GetScriptHandle(void*) override { return kNullScriptHandle; }
    std::uint64_t GetInstanceID(void*) override { return 0; }
    std::uint32_t GetScriptDataDID(void*) override { return 0; }
    void ReleaseBinding(void*) override {}

    // Keyed by description DID; the pair holds the class index and the bytes of the saved object.
    std::map<std::uint32_t, std::pair<std::int32_t, std::vector<std::uint8_t>>> objects;
};

class EntityRuntime : public EntityNativeFixture {
protected:
    void RegisterMoreBeforeStart() override
    {
        EntityNativeFixture::RegisterMoreBeforeStart();
        // Class 224 derives from the runtime base class 223; class 2 does not.
        const std::uint32_t init = as.Here();
        // All three classes share this one piece of code as their init, whose offset was taken
        // just before it was emitted.
        as.Enter(0, 1).Op(69).Op(17);
        as.SetClass(2, {2, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        as.SetClass(223, {223, {}, {}, {init}, {}});
        as.SetClass(224, {224, {InterpValue::MakeInt(0)}, {}, {init}, {}});
        // The chain is indexed by class and holds the parent, with -1 for none. It needs 225
        // entries for index 224 to exist.
        std::vector<std::int32_t> chain(225, -1);
        chain[224] = 223;
        as.SetChain(chain);
        as.SetMemberTable(1, 224, {{NameHash("x"), 0, 2}});
        as.SetMemberTable(1, 2, {{NameHash("x"), 0, 2}});
    }
    // The base fixture comes first, because the tests save and create script objects only on a
    // running interpreter.
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        InterpSetEngineServices(&descriptions);
        GameComponentServices::Reset();
        entity.instanceID = 0x8100000000000051ull;
    }
    // Components go first, while the services and the interpreter still exist. The services
    // pointer is cleared next, since it points at a member of this fixture.
    void TearDown() override
    {
        entity.DetachAllComponents();
        InterpSetEngineServices(nullptr);
        EntityNativeFixture::TearDown();
    }
    // Builds a live object of the class, puts x into its first slot and returns the saved graph as
    // bytes. The class needs at least one slot, so 224 and 2 will do.
    static std::vector<std::uint8_t> Saved(std::uint32_t classIndex, std::int32_t x)
    {
        const ScriptHandle object = MakeScriptObject(classIndex, nullptr);
        ReferenceTable::Instance().Lookup(object)->slots[0] = InterpValue::MakeInt(x);
        MemoryArchive archive;
        archive.InitForWrite(BufferSlice());
        archive.SetFlags(Archive::kFlag2000);
        SetScriptStateVersion(archive, kScriptStateVersion);
        EXPECT_TRUE(SaveObjectGraph(object, archive));
        const BufferSlice written = archive.GetWrittenSlice();
        // The bytes are copied out because the slice only views the archive, which ends with this
        // function.
        return {written.GetData(), written.GetData() + written.GetLength()};
    }
    HRESULT Create(DID did, std::int32_t mode, GameComponent** out)
    {
        EntityConstructionRequest request;
        request.entity = &entity;
        request.dataID = did;
        request.constructionMode = mode;
        return CreateGameComponent(request, out);
    }
    // DIDs are counted up from the base of type 69, so the registry can map them back to that
    // type.
    static DID Description(std::uint32_t n) { return DataTypeRegistry::GetBaseDID(69) + n; }

    ScriptDescriptions descriptions;
    WorldEntity entity;
};

TEST_F(EntityRuntime, anEntityBuiltByCodeRunsTheScriptObjectItsDescriptionSaved)
{
    descriptions.objects[Description(1)] = {224, Saved(224, 7)};
    GameComponent* component = nullptr;
    ASSERT_EQ(S_OK, Create(Description(1), kConstructedByCode, &component));
    entity.AttachComponent(component);
    // The entity keeps its own reference from the attach, so the component stays usable after the
    // creator's reference is dropped.
    component->Release();
    const ScriptObject* self = ReferenceTable::Instance().Lookup(component->GetScriptHandle());
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(224, InterpClassIdOfHandle(component->GetScriptHandle()));
    // The slot's default in class 224 is 0, so a 7 can only have come from the saved bytes.
    EXPECT_EQ(7, self->slots[0].AsInt()) << "the description's saved member";
    EXPECT_EQ(&entity, self->payload);
    EXPECT_NE(0u, self->flags & ReferenceTable::kFlagRuntime);

    // An opened call must be closed again; in between it reports the entity and its id as the
    // context of the script.
    InterpCallContext* call = InterpOpenCall(component->GetScriptRuntime());
    ASSERT_NE(nullptr, call);
    EXPECT_EQ(&entity, GetCallEntity(call));
    EXPECT_EQ(entity.instanceID, GetCallEntityInstanceID(call));
    InterpCloseCall(RunStatus::Finished, call);
}

TEST_F(EntityRuntime, aRestoredEntityGetsAnEmptyRuntimeAndOtherClassesNone)
{
    GameComponent* component = nullptr;
    // No entry exists for this description, yet creation succeeds, whereas the same gap fails
    // below when the entity is constructed by code.
    ASSERT_EQ(S_OK, Create(Description(2), kRestoredArchive, &component)) << "restored: nothing is loaded";
    EXPECT_EQ(0, descriptions.objects.count(Description(2)));
    const ScriptObject* self = ReferenceTable::Instance().Lookup(component->GetScriptHandle());
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(&entity, self->payload);
    // This component was never attached, so the release gives up the test's reference and self
    // must not be read afterwards.
    component->Release();

    descriptions.objects[Description(3)] = {2, Saved(2, 1)};
    // A pointer that is neither null nor valid shows that a failed creation really writes null to
    // the out parameter.
    component = reinterpret_cast<GameComponent*>(1);
    EXPECT_EQ(E_FAIL, Create(Description(3), kConstructedByCode, &component)) << "class 2 is no runtime class";
    EXPECT_EQ(nullptr, component);
    EXPECT_EQ(E_FAIL, Create(Description(4), kConstructedByCode, &component)) << "no such description";
}

} // namespace
} // namespace entity_native_test
