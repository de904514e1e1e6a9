// Class 48's array queries on an entity with children: ids stored low word first, the array
// emptied first, and status 3 for a receiver or array that does not resolve.
#include "EntityNativeFixture.h"

#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"

namespace entity_native_test {
namespace {

// A game component: the children that carry one count.
class CountingHost final : public EntityComponentBase, public ScriptCallHost {
public:
    // This type is what makes the entity carrying it a counted child; the silent child differs
    // only in lacking such a component.
    std::uint32_t GetComponentType() override { return kGameComponentType; }
    const GUID* GetClassID() override { return nullptr; }
    void Serialize(Archive&) override {}
    // No runtime here and a null handle below: the host takes part in the count without having any
    // script to run.
    InterpRuntime* GetScriptRuntime() override { return nullptr; }
    ScriptHandle GetScriptHandle() override { return kNullScriptHandle; }
    void EndScriptCall(RunStatus, InterpCallContext*) override {}
};

// One parent with two children, of which only counted has a game component. Queries that return
// one child and queries that return both can thus be told apart.
class EntityContainerNatives : public EntityNativeFixture {
protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        parent.instanceID = 0x0300000000000001ull;
        // The two halves differ, 0x03000002 above and 0x00000002 below, so ids stored in the wrong
        // word order would read back as 0x0000000203000002 and fail the comparison.
        counted.instanceID = 0x0300000200000002ull;
        silent.instanceID = 0x0300000000000003ull;
        for (WorldEntity* e : {&parent, &counted, &silent}) {
            auto* h = new HierarchyComponent();
            e->AttachComponent(h);
            h->Release();
        }
        auto* host = new CountingHost();
        counted.AttachComponent(host);
        host->Release();
        // Both children are attached in the same mode, so when a query leaves out the silent one,
        // the mode cannot be the reason.
        ASSERT_TRUE(AttachChild(&parent, &counted, kAttachModeAlternateA, nullptr));
        ASSERT_TRUE(AttachChild(&parent, &silent, kAttachModeAlternateA, nullptr));
        parentHandle = BindEngineObject(&parent);
    }
    void TearDown() override
    {
        // Detaches the children while the hierarchy components are still there; the component
        // lookup may give null, hence the guard.
        if (HierarchyComponent* h = GetHierarchyComponent(&parent)) h->DetachAllChildren();
        for (WorldEntity* e : {&parent, &counted, &silent}) e->DetachAllComponents();
        EntityNativeFixture::TearDown();
    }
    // Makes an id array that already holds 99, so a native that appends without emptying the array
    // first fails the comparison.
    ScriptHandle StaleIds()
    {
        const ScriptHandle array = NewEmpty(104);
        Payload<LongWordBuffer>(array).values.Add(99);
        return array;
    }
    // Copies the ids into a plain vector, so that whole lists can be compared in order with one
    // check.
    std::vector<std::uint64_t> IdsIn(ScriptHandle array)
    {
        const auto& values = Payload<LongWordBuffer>(array).values;
        return std::vector<std::uint64_t>(values.begin(), values.end());
    }

    WorldEntity parent, counted, silent;
    ScriptHandle parentHandle = kNullScriptHandle;
};

using IdList = std::vector<std::uint64_t>;

TEST_F(EntityContainerNatives, idQueriesFillTheArray)
{
    const IdList onlyCounted{counted.instanceID};
    struct Case {
        NativeId id;
        Slots middle; // arguments between the receiver and the array
        // The first three natives only fill the array; for the others the result is checked too,
        // and must be 1 exactly when ids are expected.
        bool hasResult;
        IdList expected;
    };
    const Case cases[] = {
        {0x00300004, {}, false, onlyCounted},
        {0x00300005, {}, false, onlyCounted},
        {0x00300006, {}, false, onlyCounted}, // attached in mode 256
        {0x00300014, {Word(0xFFFFFFFFu)}, true, {}}, // no key has a bit set here
        {0x0030001E, {Word(0)}, true, onlyCounted},
        {0x0030001A, {Word(1), Word(0), Word(5)}, true, {}},
    };
    for (const Case& k : cases) {
        // Each case gets its own stale array, so the ids left by one query cannot pass for the
        // result of the next.
        const ScriptHandle array = StaleIds();
        ASSERT_EQ(NativeStatus::Done, Call(k.id, Slots{Handle(parentHandle)} + k.middle + Slots{Handle(array)}))
            << std::hex << k.id;
        EXPECT_EQ(k.expected, IdsIn(array)) << std::hex << k.id;
        if (k.hasResult) {
            EXPECT_EQ(k.expected.empty() ? 0u : 1u, Result().value) << std::hex << k.id;
        }
    }
    // The key index holds every child under its key, counting or not.
    const ScriptHandle array = StaleIds();
    // Key 0 gives two ids here, while 0x0030001E with the same word gave only the counted child.
    ASSERT_EQ(NativeStatus::Done, Call(0x0030001C, {Handle(parentHandle), Word(0), Handle(array)}));
    EXPECT_EQ(2u, IdsIn(array).size());
    EXPECT_EQ(1u, Result().value);
}

TEST_F(EntityContainerNatives, keyQueriesFillTheWordArray)
{
    const ScriptHandle words = NewEmpty(17);
    Payload<WordBuffer>(words).values.Add(5);
    // The mask has all bits set, but the one key in use is 0, and 0 masked with anything is 0.
    // Nothing matches, and the leftover 5 must be gone all the same.
    ASSERT_EQ(NativeStatus::Done, Call(0x00300015, {Handle(parentHandle), Word(0xFFFFFFFFu), Handle(words)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(0u, Payload<WordBuffer>(words).values.Count());

    // With two leftovers and one key found, an array that was not emptied would hold three words;
    // exactly one is expected.
    Payload<WordBuffer>(words).values.Add(0);
    Payload<WordBuffer>(words).values.Add(7);
    ASSERT_EQ(NativeStatus::Done, Call(0x0030001B, {Handle(parentHandle), Handle(words)}));
    EXPECT_EQ(1u, Result().value);
    ASSERT_EQ(1u, Payload<WordBuffer>(words).values.Count());
    EXPECT_EQ(0u, Payload<WordBuffer>(words).values[0]) << "the key the counted child has";
}

// Each case spoils a receiver or an array, by a handle that resolves to nothing or by an object of
// another type. The id natives refuse the word array, and the key natives refuse the id array.
TEST_F(EntityContainerNatives, unresolvedReceiverOrArrayIsAnError)
{
    const ScriptHandle words = NewEmpty(17);
    const ScriptHandle ids = NewEmpty(104);
    struct Case {
        NativeId id;
        Slots slots;
    };
    const Case cases[] = {
        {0x00300004, {Handle(-1), Handle(ids)}},
        {0x00300005, {Handle(parentHandle), Handle(words)}},
        {0x00300014, {Handle(parentHandle), Word(1), Handle(-1)}},
        {0x00300015, {Handle(parentHandle), Word(1), Handle(ids)}},
        {0x0030001A, {Handle(ids), Word(1), Word(0), Word(1), Handle(ids)}},
        {0x0030001B, {Handle(parentHandle), Handle(ids)}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(NativeStatus::Error, Call(k.id, k.slots)) << std::hex << k.id;
        // A refused call must leave the script frame as it was, with no arguments taken off and no
        // result put on.
        EXPECT_TRUE(FrameUntouched()) << std::hex << k.id;
    }
}

TEST_F(EntityContainerNatives, instancesOfATemplateFromTheEntityService)
{
    constexpr InstanceID kTemplate = 0x0500000000000042ull;
    const Slots templateId = Int64(static_cast<std::int64_t>(kTemplate));
    // No entity service: false and an emptied array.
    ScriptHandle array = StaleIds();
    ASSERT_EQ(NativeStatus::Done, Call(0x004A0001, templateId + Slots{Handle(array)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_TRUE(IdsIn(array).empty());

    auto* factory = new entitytest::FakeFactory();
    // From here on the native finds a service to ask; the call above ran before this registration
    // and answered 0.
    ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory);
    WorldEntity* made = nullptr;
    // The request's last argument ties the new instance to the template, and that is the id the
    // query searches by.
    ASSERT_EQ(S_OK, factory->Construct(entitytest::MakeRequest(0x47000001, 0x0300000000000010ull, 3, kTemplate), nullptr,
                                       &made, 1));
    array = StaleIds();
    ASSERT_EQ(NativeStatus::Done, Call(0x004A0001, templateId + Slots{Handle(array)}));
    EXPECT_EQ(1u, Result().value);
    EXPECT_EQ((IdList{0x0300000000000010ull}), IdsIn(array));
    // The template id differs only in its last digit, 0x43 instead of 0x42, so the existing
    // instance must not match.
    ASSERT_EQ(NativeStatus::Done, Call(0x004A0001, Int64(0x0500000000000043) + Slots{Handle(array)}));
    EXPECT_EQ(0u, Result().value);
    EXPECT_EQ(NativeStatus::Error, Call(0x004A0001, templateId + Slots{Handle(NewEmpty(17))}));

    // The instance is destroyed while the factory is still registered. The registry then lets go
    // of the factory, and the test's own reference from new is released last.
    factory->DestroyAll(1);
    ServiceRegistry::Get()->Unregister(WorldEntityFactory::ClassId);
    factory->Release();
}

} // namespace
} // namespace entity_native_test
