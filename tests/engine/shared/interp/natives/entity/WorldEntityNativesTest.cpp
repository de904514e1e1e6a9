// World natives over the game component and the installed operations: an entity's state
// message and handle maps (class 231), the resolver's questions (class 2144), the forwarded
// operations (classes 2486, 219, 3862, 4073) and the player feedback texts the local player's
// text callback receives (class 2660).
#include "EntityNativeFixture.h"

#include <memory>
#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/creation/WorldEntityFactory.h"
#include "engine/shared/entity/support/EntityTestWorld.h"
#include "engine/shared/interp/InterpDataPackage.h"
#include "engine/shared/interp/InterpScriptCall.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/natives/entity/WorldOperationHooks.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "engine/shared/stringtable/StringInfoVariable.h"

namespace entity_native_test {
namespace {

// The factory builds the player under this ID, and the tests pass it to SetLocalPlayerID when they
// want a local player. SetUp does not do that itself, so each test starts without one.
constexpr InstanceID kPlayerId = 0x5000000000000031ull;

// What the local player's text callback received.
struct Feedback {
    std::uint32_t token;
    // The formatted text variable of the message, or an empty string when the message carries no
    // such variable.
    std::u16string text;
};

// A game component that keeps the script events it is asked to run and the bytes of their
// packages.
class EventKeepingGameComponent final : public GameComponent {
public:
    struct Event {
        std::uint32_t id;
        std::vector<std::uint8_t> bytes;
        // Kept apart from bytes, because a call without a package and a call with an empty package
        // would both leave bytes empty.
        bool hasPackage;
    };
    // Records the request instead of running a script. The bytes are copied out during the call,
    // so the tests can compare them later without holding on to the package pointer.
    void ScheduleScriptEvent(std::uint32_t eventId, InterpDataPackage* data, double) override
    {
        events.push_back({eventId, data != nullptr ? data->GetBytes() : std::vector<std::uint8_t>{}, data != nullptr});
    }
    std::vector<Event> events;
};

// A property source in one of the entity's source slots, over a plain collection.
class CollectionSourceComponent final : public EntityComponentBase, public PropertySource {
public:
    // The type given here decides which slot of the entity the component answers for. The tests
    // make one of type 24 and one of type 26.
    explicit CollectionSourceComponent(std::uint32_t type) : m_type(type) {}
    std::uint32_t GetComponentType() override { return m_type; }
    const GUID* GetClassID() override { return &kNoClass; }
    void Serialize(Archive&) override {}
    // Component and property source are the same object, so whatever a native reaches through the
    // entity lands in the values member that the tests read directly.
    PropertySource* GetPropertySource() override { return this; }
    bool IsWritable() override { return true; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override { return out; }
    bool Has(PropertyID id) override { return values.Contains(id); }
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override { return values.Get(id, out); }
    bool GetAll(PropertyCollection& out) override { return out.Assign(values); }
    bool Set(const PropertyValue& value) override { return values.Set(value); }
    bool SetAll(const PropertyCollection& all) override { return values.Assign(all); }
    std::uint32_t GetKind() override { return 0; }
    bool AddListener(PropertyID, PropertyObserver*, bool) override { return false; }
    bool RemoveListener(PropertyID, PropertyObserver*) override { return false; }
    bool RemoveAllListeners(PropertyObserver*) override { return false; }
    bool GetListenedIDs(PropertyObserver*, Buffer<PropertyID>&) override { return false; }
    bool IsListening(PropertyObserver*, PropertyID) override { return false; }

    // Public so that a test can fill it before a read and look into it after a write, without
    // going through the natives under test.
    PropertyCollection values;

private:
    static constexpr GUID kNoClass{};
    std::uint32_t m_type;
};

// Entities with a game component, found by their InstanceID as the world finds them.
class PlayerFactory final : public WorldEntityFactory {
protected:
    // The Release gives up the reference held since creation. From then on the component lives by
    // its attachment to the entity, so the raw pointer must not be used after that line.
    HRESULT CreateComponents(EntityConstructionRequest& request, std::int32_t) override
    {
        auto* component = new EventKeepingGameComponent();
        request.entity->AttachComponent(component);
        component->Release();
        return S_OK;
    }
    HRESULT RegisterMessageEndpoint(WorldEntity*) override { return S_OK; }
    HRESULT UnregisterMessageEndpoint(WorldEntity*) override { return S_OK; }
};

class WorldEntityNatives : public EntityNativeFixture {
public:
    // The script call backend takes plain functions with no context argument, so Open and CallById
    // find the running fixture through this pointer. It is set before they are installed and
    // cleared only after the old backend is back.
    static inline WorldEntityNatives* current = nullptr;

protected:
    void SetUp() override
    {
        EntityNativeFixture::SetUp();
        current = this;
        // Copied before the three entries are overwritten; TearDown restores this copy, so later
        // tests in the same process do not call into a fixture that is gone.
        savedBackend = GetScriptCallBackend();
        GetScriptCallBackend().open = &Open;
        GetScriptCallBackend().callById = &CallById;
        // Closing frees nothing, because the fixture's vectors own the blocks and contexts until
        // the fixture itself is destroyed.
        GetScriptCallBackend().close = [](RunStatus, InterpCallContext*) {};
        GameComponentServices& services = GameComponentServices::Get();
        // The runtime pointer handed to the component below is really the player entity, so these
        // services must not treat it as a runtime: destroying does nothing and the handle is a
        // fixed number.
        services.destroyRuntime = [](InterpRuntime*) {};
        services.runtimeHandle = [](InterpRuntime*) { return ScriptHandle{77}; };
        factory = new PlayerFactory();
        ASSERT_TRUE(SUCCEEDED(ServiceRegistry::Get()->Register(WorldEntityFactory::ClassId, factory)));
        // The entity gets kPlayerId here, which is what lets GetLocalPlayerEntity find it once a
        // test sets the same ID as the local player. The factory has to be registered before this.
        ASSERT_TRUE(SUCCEEDED(factory->Construct(entitytest::MakeRequest(0x45000001, kPlayerId, 3), nullptr, &player, 1)));
        component = FindGameComponent(player);
        ASSERT_NE(nullptr, component);
        // Without a script description the runtime is not made; give the token directly.
        component->InitScriptRuntimeForTesting(reinterpret_cast<InterpRuntime*>(player));
        playerHandle = BindEngineObject(player);
    }
    // The order matters. Hooks and the resolver may refer to locals of the test body that has just
    // ended, so they go first. Entities are destroyed while the stub services and the stub backend
    // are still installed, since their components hold the false runtime pointer. Only then are
    // the factory, the backend and the services given back.
    void TearDown() override
    {
        SetLocalPlayerID(kInvalidEntityInstanceID);
        PlayerFeedbackHooks::Reset();
        WorldOperationHooks::Reset();
        ResetDataObjectResolverForTesting();
        factory->DestroyAll(1);
        ServiceRegistry::Get()->Unregister(WorldEntityFactory::ClassId, factory);
        factory->Release();
        GetScriptCallBackend() = savedBackend;
        GameComponentServices::Reset();
        current = nullptr;
        EntityNativeFixture::TearDown();
    }

    // Gives each script call its own stack block with sp and fp at the first value, so the first
    // argument pushed is values[0], the place where CallById looks for the message.
    static InterpCallContext* Open(InterpRuntime*)
    {
        auto& self = *current;
        self.blocks.push_back(std::make_unique<InterpStackBlock>());
        self.contexts.push_back(std::make_unique<InterpCallContext>());
        InterpCallContext* call = self.contexts.back().get();
        call->base = self.blocks.back().get();
        call->sp = call->fp = call->base->values;
        return call;
    }
    static RunStatus CallById(InterpCallContext* call, ScriptCallId id)
    {
        // The value-set scripts of the handle maps run here too; only the text callback counts.
        const ScriptObject* object = ReferenceTable::Instance().Lookup(call->base->values[0].AsInt());
        // Calls with other ids pass through without a record. For this id the first argument is
        // taken to be a StringInfo, so the cast relies on the text callback being given nothing
        // else.
        if (id == 0x00CB0002u && object != nullptr) {
            const auto& text = *static_cast<const StringInfo*>(object->payload);
            const StringInfoVariable* variable = text.FindVariable(0x0E773DA5);
            // The formatted text is copied into a u16string within this expression, because the
            // view points into a temporary that ends with it.
            current->shown.push_back(
                {text.GetToken(), variable != nullptr ? std::u16string(variable->Format(0, 0).GetView()) : u""});
        }
        // Drops the arguments by moving sp back to the first value, so the caller finds the stack
        // of this call empty.
        call->sp = call->base->values;
        return RunStatus::Finished;
    }

    // Runs the native and gives what the player saw.
    std::vector<Feedback> Shown(NativeId id, const Slots& args)
    {
        // Cleared on each use, so the returned list holds only what this one native caused. The
        // native must leave no result on the stack.
        shown.clear();
        EXPECT_TRUE(Returned(Call(id, args), 0)) << std::hex << id;
        return shown;
    }

    PlayerFactory* factory = nullptr;
    WorldEntity* player = nullptr;
    GameComponent* component = nullptr;
    ScriptHandle playerHandle = kNullScriptHandle;
    ScriptCallBackend savedBackend;
    // Held by unique_ptr so that a block keeps its address when the vector grows; every context
    // points into its block through base, sp and fp.
    std::vector<std::unique_ptr<InterpStackBlock>> blocks;
    std::vector<std::unique_ptr<InterpCallContext>> contexts;
    std::vector<Feedback> shown;
};

// Runs the same native without and with a local player. Without one it still returns normally and
// simply shows nothing, so a script cannot tell the difference by status.
TEST_F(WorldEntityNatives, feedbackReachesTheLocalPlayerOnlyWhenThereIsOne)
{
    const ScriptHandle name = NewString(u"Blue Lantern");
    EXPECT_TRUE(Shown(0x0A640007, {Handle(name)}).empty()) << "no local player";
    SetLocalPlayerID(kPlayerId);
    // Makes sure the ID leads back to the entity built in SetUp; otherwise an empty list below
    // could mean a failed lookup rather than a silent native.
    ASSERT_EQ(player, GetLocalPlayerEntity());
    const std::vector<Feedback> seen = Shown(0x0A640007, {Handle(name)});
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x00BC9634u, seen[0].token);
    EXPECT_EQ(u"Blue Lantern", seen[0].text);
    EXPECT_EQ(u"I have no name!", Shown(0x0A640007, {Handle(playerHandle)}).at(0).text) << "an entity's name";
    EXPECT_EQ(NativeStatus::Error, Call(0x0A640007, {Handle(kNullScriptHandle)}));
    EXPECT_TRUE(FrameUntouched());
}

// The hook's answer picks the first token, while the follow-up of 0x0A640006 does not depend on
// it. With true that native shows 0x0582F324 then 0x08B61394; with false it shows 0x00959634 then
// the same 0x08B61394.
TEST_F(WorldEntityNatives, theObjectTestChoosesTheTokenAndTheFollowUpComesSecond)
{
    SetLocalPlayerID(kPlayerId);
    const ScriptHandle name = NewString(u"x");
    struct Case {
        bool prefersFirst;
        NativeId id;
        std::vector<std::uint32_t> tokens;
    };
    const Case cases[] = {
        {true, 0x0A640001, {0x052A7C34}},  {false, 0x0A640001, {0x09496AD4}},
        {true, 0x0A640006, {0x0582F324, 0x08B61394}}, {false, 0x0A640006, {0x00959634, 0x08B61394}},
    };
    for (const Case& k : cases) {
        // The hook stays installed after the loop and is still there for the last check. It refers
        // to an element of cases, which lives as long as the test body.
        PlayerFeedbackHooks::Get().prefersFirstText = [&](const ScriptObject& o) {
            // 225 is the type id of the string objects that NewString makes, so this proves the
            // native passes on the very kind of object it was given.
            EXPECT_EQ(225u, o.typeId);
            return k.prefersFirst;
        };
        // Filled in the order of arrival, so comparing whole vectors checks both the count of
        // messages and their order.
        std::vector<std::uint32_t> tokens;
        for (const Feedback& f : Shown(k.id, {Handle(name)})) tokens.push_back(f.token);
        EXPECT_EQ(k.tokens, tokens) << std::hex << k.id << " " << k.prefersFirst;
    }
    // With this hook set, the text comes from the hook and not from the string: the object holds
    // "x" but the player reads the hook's words.
    PlayerFeedbackHooks::Get().objectText = [](const ScriptObject&) { return RefWString(u"from the game"); };
    EXPECT_EQ(u"from the game", Shown(0x0A640001, {Handle(name)}).at(0).text);
}

// With no registry hook, 0x0A640003 and 0x0A640005 each show a token of their own for the empty
// case. With two entries 0x0A640004 shows a single message whose text joins them, "a" and "b"
// becoming "a, b".
TEST_F(WorldEntityNatives, registryListingsNameTheirEntriesOrSayTheyAreEmpty)
{
    SetLocalPlayerID(kPlayerId);
    EXPECT_EQ(0x0EEEF0C7u, Shown(0x0A640003, {}).at(0).token);
    PlayerFeedbackHooks::Get().secondRegistry = [] { return std::vector<RefWString>{RefWString(u"a"), RefWString(u"b")}; };
    const std::vector<Feedback> seen = Shown(0x0A640004, {});
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x03275812u, seen[0].token);
    EXPECT_EQ(u"a, b", seen[0].text);
    EXPECT_EQ(0x0BACE904u, Shown(0x0A640005, {}).at(0).token);
}

// Each native reads one value set: 0x00E7000D the set stored under 1, and 0x00E70010 the set
// stored under 2. Key 5 exists only in the first and key 6 only in the second, so a native looking
// in the wrong set would fail two cases.
TEST_F(WorldEntityNatives, handleMapsAnswerThroughTheReferenceAndFalseWhenAbsent)
{
    InterpKeyValueMap first;
    // The handles 123 and 456 are bare numbers with no object made for them in this test; the
    // natives are expected to hand back the stored number as it is.
    first.Set(5, 123, 0);
    component->ReplaceValueSet(1, &first);
    InterpKeyValueMap second;
    second.Set(6, 456, 0);
    component->ReplaceValueSet(2, &second);

    struct Case {
        NativeId id;
        std::uint32_t key;
        bool found;
        ScriptHandle handle;
    };
    const Case cases[] = {{0x00E7000D, 5, true, 123}, {0x00E7000D, 6, false, -9}, {0x00E70010, 6, true, 456},
                          {0x00E70010, 5, false, -9}};
    for (const Case& k : cases) {
        // The variable is preset to -9 before each call, so a failed lookup that wrote null or
        // anything else into it would show. On absence the answer is 0 and the -9 must survive.
        Local(0) = InterpValue::MakeHandle(-9);
        ASSERT_TRUE(Returned(Call(k.id, Slots{Handle(playerHandle), Word(k.key)} + Ref(0)), 1));
        EXPECT_EQ(k.found ? 1 : 0, Result().AsInt()) << std::hex << k.id << " " << k.key;
        EXPECT_EQ(k.handle, Local(0).AsInt());
    }
    // A handle that resolves to something other than an entity is an error here, whereas an absent
    // key is only a false answer.
    EXPECT_EQ(NativeStatus::Error, Call(0x00E7000D, Slots{Handle(NewString(u"x")), Word(5)} + Ref(0)))
        << "no entity behind the handle";
    component->ReplaceValueSet(1, nullptr);
    component->ReplaceValueSet(2, nullptr);
}

// The answer tells whether an entity was found, not whether a message went out. It stays 1 when
// the sender returns false and when no sender is installed; a string object gives 0 and a null
// handle is an error.
TEST_F(WorldEntityNatives, theStateMessageGoesForAnEntityAndAMissingEntityIsFalse)
{
    std::vector<WorldEntity*> sentFor;
    // Captured by reference, so changing it later changes what the installed hook returns.
    bool sends = true;
    WorldOperationHooks::Get().sendEntityState = [&](WorldEntity* e) {
        sentFor.push_back(e);
        return sends;
    };
    ASSERT_TRUE(Returned(Call(0x00E70009, {Handle(playerHandle)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    ASSERT_TRUE(Returned(Call(0x00E70009, {Handle(NewString(u"not an entity"))}), 1));
    EXPECT_EQ(0, Result().AsInt());
    // One entry after two calls: the sender was not asked for the object that is no entity.
    EXPECT_EQ(std::vector<WorldEntity*>{player}, sentFor);
    EXPECT_EQ(NativeStatus::Error, Call(0x00E70009, {Handle(kNullScriptHandle)}));
    // A sender that holds the report back still had the entity: the answer stays true.
    sends = false;
    ASSERT_TRUE(Returned(Call(0x00E70009, {Handle(playerHandle)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2u, sentFor.size());
    WorldOperationHooks::Get().sendEntityState = nullptr;
    ASSERT_TRUE(Returned(Call(0x00E70009, {Handle(playerHandle)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ(2u, sentFor.size());
}

// 169.9 gives the entity's own source (slot 24) a collection or a value, 169.10 reads what its
// place source (slot 26) has into a value or a collection; without the component, or for an
// object made from a data id, both are false.
TEST_F(WorldEntityNatives, theOwnAndPlaceSourcesAreReachedThroughTheirSlots)
{
    // This one object plays two parts. For 169.9 it supplies the property and the number 9; for
    // 169.10 its property says what to read, and its number is overwritten.
    const ScriptHandle value = NewValue(interp_natives::kPropertyValueType, proptest::IntValue(proptest::kCount, 9));
    ASSERT_TRUE(Returned(Call(0x00A90009, {Handle(playerHandle), Handle(value)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "no entity source yet";
    ASSERT_TRUE(Returned(Call(0x00A9000A, {Handle(playerHandle), Handle(value)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "no place source yet";

    // Attached only after both natives have answered false, so the change to true can come only
    // from the new sources.
    auto* own = new CollectionSourceComponent(24);
    auto* place = new CollectionSourceComponent(26);
    player->AttachComponent(own);
    player->AttachComponent(place);
    ASSERT_TRUE(Returned(Call(0x00A90009, {Handle(playerHandle), Handle(value)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    std::int32_t stored = 0;
    PropertyValue read;
    EXPECT_TRUE(own->values.Get(proptest::kCount, read) && read.GetInt(stored) && stored == 9);

    // The second form of 169.9: a whole collection. It replaces what the source held, since SetAll
    // assigns over values, so only the new property is looked for.
    PropertyCollection several;
    several.Set(proptest::IntValue(proptest::kHealth, 40));
    const ScriptHandle collection = NewValue(interp_natives::kPropertyCollectionType, several);
    ASSERT_TRUE(Returned(Call(0x00A90009, {Handle(playerHandle), Handle(collection)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_TRUE(own->values.Contains(proptest::kHealth));

    // The place source gets 31 while the value object still holds 9, so reading 31 proves that the
    // number came from slot 26 and was not just left over.
    place->values.Set(proptest::IntValue(proptest::kCount, 31));
    ASSERT_TRUE(Returned(Call(0x00A9000A, {Handle(playerHandle), Handle(value)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_TRUE(Payload<PropertyValue>(value).GetInt(stored) && stored == 31) << "read into the value";
    // Starts empty, so finding the property in it afterwards means the native filled it from the
    // place source.
    const ScriptHandle everything = NewValue(interp_natives::kPropertyCollectionType, PropertyCollection());
    ASSERT_TRUE(Returned(Call(0x00A9000A, {Handle(playerHandle), Handle(everything)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_TRUE(Payload<PropertyCollection>(everything).Contains(proptest::kCount));
    const ScriptHandle unbound = NewValue(interp_natives::kPropertyValueType, PropertyValue());
    ASSERT_TRUE(Returned(Call(0x00A9000A, {Handle(playerHandle), Handle(unbound)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "a value bound to no property names nothing to read";

    // A second script object over the same player, marked as made from a data id. Both sources are
    // attached by now, so the false answers must be due to the flag.
    const ScriptHandle fromData = MakeScriptObject(1, player);
    ReferenceTable::Instance().Lookup(fromData)->flags |= ReferenceTable::kFlagFromDataId;
    for (const NativeId id : {0x00A90009u, 0x00A9000Au}) {
        ASSERT_TRUE(Returned(Call(id, {Handle(fromData), Handle(value)}), 1)) << std::hex << id;
        EXPECT_EQ(0, Result().AsInt()) << std::hex << id;
        EXPECT_EQ(NativeStatus::Error, Call(id, {Handle(kNullScriptHandle), Handle(value)})) << std::hex << id;
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x00A9000A, {Handle(playerHandle), Handle(NewString(u"x"))}));
    // Gives up the references held since creation. The entity keeps the components attached until
    // TearDown destroys it.
    own->Release();
    place->Release();
}

// 169.68: the game component runs the script event with the blob's bytes as its package; an
// object made from a data id has no component and nothing runs.
TEST_F(WorldEntityNatives, theGameComponentRunsTheScriptEventWithTheBlobsBytes)
{
    // The cast holds because PlayerFactory gives its entities no other kind of game component.
    auto& events = static_cast<EventKeepingGameComponent*>(component)->events;
    auto* blob = new ScriptStateBlob();
    std::uint32_t word = 0xA1B2C3D4u;
    // The number is written as four bytes with the lowest first, so 0xA1B2C3D4 is expected in the
    // package as D4, C3, B2, A1.
    blob->GetArchive().SerializeUInt32(word);
    const ScriptHandle blobHandle = ReferenceTable::Instance().Add(InterpWrapObject(142, blob));
    ASSERT_TRUE(Returned(Call(0x00A90044, {Handle(playerHandle), Word(0x006B0033), Handle(blobHandle)}), 0));
    // A null blob is allowed: the event still runs, with a null package, which is why hasPackage
    // and not the byte count is checked for it.
    ASSERT_TRUE(Returned(Call(0x00A90044, {Handle(playerHandle), Word(0x006B0034), Handle(kNullScriptHandle)}), 0));
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(0x006B0033u, events[0].id);
    EXPECT_TRUE(events[0].hasPackage);
    EXPECT_EQ((std::vector<std::uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}), events[0].bytes);
    EXPECT_EQ(0x006B0034u, events[1].id);
    EXPECT_FALSE(events[1].hasPackage);

    const ScriptHandle fromData = MakeScriptObject(1, player);
    ReferenceTable::Instance().Lookup(fromData)->flags |= ReferenceTable::kFlagFromDataId;
    // Returns normally although nothing runs. The final count of 2 covers this call and the
    // failing one after it, as neither may add an event.
    ASSERT_TRUE(Returned(Call(0x00A90044, {Handle(fromData), Word(5), Handle(kNullScriptHandle)}), 0));
    EXPECT_EQ(NativeStatus::Error, Call(0x00A90044, {Handle(playerHandle), Word(5), Handle(NewString(u"x"))}))
        << "a package that is no blob";
    EXPECT_EQ(2u, events.size());
}

// Packs both inputs into one number, so a single comparison shows which question was asked and
// about which type. A string object of type 225 gives 325 for question value 0 and 725 for
// question value 4.
class CountingResolver final : public DataObjectResolver {
public:
    std::uint32_t Ask(Question question, const ScriptObject& object) override
    {
        return 100 * (static_cast<std::uint32_t>(question) + 1) + object.typeId;
    }
};

TEST_F(WorldEntityNatives, theResolverIsInstalledOnceAndAnswersEachQuestion)
{
    const ScriptHandle object = NewString(u"x");
    ASSERT_TRUE(Returned(Call(0x08600002, {Handle(object)}), 1));
    EXPECT_EQ(0, Result().AsInt()) << "no resolver yet";
    // Both live on the test's stack; the reset in TearDown removes the installed pointer before
    // another test runs.
    CountingResolver resolver, later;
    EXPECT_TRUE(InstallDataObjectResolver(&resolver));
    EXPECT_FALSE(InstallDataObjectResolver(&later)) << "a second installation is ignored";
    EXPECT_EQ(&resolver, GetDataObjectResolver());
    // Listed in the order of the question values 0 to 4, as the expected number in the loop is
    // worked out from the index alone. A native put in the wrong place would be off by a multiple
    // of 100.
    const NativeId ids[] = {0x08600002, 0x08600003, 0x08600005, 0x08600007, 0x08600009};
    for (std::uint32_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(Returned(Call(ids[i], {Handle(object)}), 1));
        EXPECT_EQ(static_cast<std::int32_t>(100 * (i + 1) + 225), Result().AsInt());
    }
    EXPECT_EQ(NativeStatus::Error, Call(0x08600009, {Handle(kNullScriptHandle)}));
}

// Goes through the natives twice. With no hooks installed they still take their arguments and
// return normally, the one with an answer giving 0; with hooks installed the log shows what
// reached each one.
TEST_F(WorldEntityNatives, forwardedOperationsGetTheirArgumentsAndDoNothingUninstalled)
{
    const ScriptHandle object = NewString(u"x");
    for (const auto& [id, args] : std::vector<std::pair<NativeId, Slots>>{
             {0x09B60001, {Int(4), Handle(object)}}, {0x00DB0001, {Int(4), Handle(object)}},
             {0x0F160001, {Handle(object)}}, {0x0FE90001, {}}})
        EXPECT_TRUE(Returned(Call(id, args), 0)) << std::hex << id;
    ASSERT_TRUE(Returned(Call(0x0F160002, {Handle(object)}), 1));
    EXPECT_EQ(0, Result().AsInt());

    std::vector<std::string> log;
    auto& hooks = WorldOperationHooks::Get();
    // Adds the number and the type id so that one entry proves both arrived: -5 and 225 give "game
    // 220". It also shows that the negative number survives the trip.
    hooks.gameObjectOperation = [&](std::int32_t v, const ScriptObject& o) { log.push_back("game " + std::to_string(v + o.typeId)); };
    // Takes a pointer where the other object hooks take a reference, because this operation alone
    // accepts a null handle and passes on null.
    hooks.objectValueOperation = [&](std::int32_t v, const ScriptObject* o) {
        log.push_back("219 " + std::to_string(v) + (o != nullptr ? " object" : " none"));
    };
    hooks.worldManagerFirst = [&](const ScriptObject&) { log.push_back("first"); };
    // Writes nothing to the log; its effect is visible in the native's answer, which turns from 0
    // to 1.
    hooks.worldManagerSecond = [&](const ScriptObject&) { return true; };
    hooks.renderDeviceOperation = [&] { log.push_back("device"); };
    ASSERT_TRUE(Returned(Call(0x09B60001, {Int(-5), Handle(object)}), 0));
    ASSERT_TRUE(Returned(Call(0x00DB0001, {Int(7), Handle(object)}), 0));
    ASSERT_TRUE(Returned(Call(0x00DB0001, {Int(8), Handle(kNullScriptHandle)}), 0)) << "the object is optional";
    ASSERT_TRUE(Returned(Call(0x0F160001, {Handle(object)}), 0));
    ASSERT_TRUE(Returned(Call(0x0FE90001, {}), 0));
    ASSERT_TRUE(Returned(Call(0x0F160002, {Handle(object)}), 1));
    EXPECT_EQ(1, Result().AsInt());
    EXPECT_EQ((std::vector<std::string>{"game 220", "219 7 object", "219 8 none", "first", "device"}), log);
    // Comes after the log was compared, and the native must fail on the null handle, since its
    // hook takes a reference and could not be given an absent object.
    EXPECT_EQ(NativeStatus::Error, Call(0x09B60001, {Int(1), Handle(kNullScriptHandle)})) << "a required object";
}

} // namespace
} // namespace entity_native_test
