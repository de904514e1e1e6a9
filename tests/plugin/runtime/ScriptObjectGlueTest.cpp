/*
 * Checks how a native object is handed to Lua as a table and how the two sides share its lifetime.
 * The fixture registers three class tables and owns one reference to a GlueObject;
 * PushNativeObject creates the table, which holds a further reference through its
 * "__implementation" block until the collector finalizes that block. Tests then drop globals and
 * LuaRefs and run a collection to see when the reference comes back. The rest covers resolving a
 * table to its native by class key, pinning, rejected self values and events fired at the script
 * object.
 */
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaTestHarness.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/runtime/ScriptEvents.h"

namespace scriptobjectgluetest {

// A made-up chain Derived -> Base and an unrelated class, far from the table's keys.
constexpr std::uint32_t kBase = 0x7E100001;
// Becomes a child of kBase only through RegisterClassBase in SetUp; the numbers themselves express
// no relation.
constexpr std::uint32_t kDerived = 0x7E100002;
constexpr std::uint32_t kUnrelated = 0x7E100003;

struct BaseClass {
    static constexpr std::uint32_t kKey = kBase;
};
struct DerivedClass {
    static constexpr std::uint32_t kKey = kDerived;
};
struct UnrelatedClass {
    static constexpr std::uint32_t kKey = kUnrelated;
};

// Starts with one reference, held by whoever created it. Its counters let tests observe attach,
// detach and destruction from outside.
struct GlueObject final : LuaObject {
    explicit GlueObject(int* deleted) : m_deleted(deleted) {}
    // Counts through a pointer because the object itself is gone when a test checks the result.
    ~GlueObject() override { ++*m_deleted; }
    // Reports the base class even for an object pushed as kDerived, so the derived tests depend on
    // the key given to PushNativeObject.
    std::uint32_t GetClassKey() const override { return kBase; }
    void OnScriptObjectCreated() override { ++attached; }
    void OnScriptObjectReleased() override { ++detached; }
    int attached = 0;
    int detached = 0;

    // The number GlueGetCount hands to Lua, which the script checks as c:GetCount() == 7.
    int value = 7;

private:
    int* m_deleted;
};

// The base class with its native named, as a method's self is resolved.
struct TypedBaseClass {
    static constexpr std::uint32_t kKey = kBase;
    using Native = GlueObject;
};

// GetSelfImplementation raises a Lua error when the first argument is not a matching object, so
// the lines after it run only with a usable self. The return value 1 is the number of results
// pushed.
std::int32_t GlueGetCount(CallFrame* frame)
{
    GlueObject* self = GetSelfImplementation<TypedBaseClass>(frame);
    lua_pushnumber(frame->GetLuaState(), self->value);
    return 1;
}

} // namespace scriptobjectgluetest

using namespace scriptobjectgluetest;

class ScriptObjectGlueTest : public plugintest::LuaStateTest {
protected:
    // The base SetUp has to come first because it provides the state used below. Each class gets
    // its own table with GetValue = 42, so a lookup that reaches a class table is easy to
    // recognise.
    void SetUp() override
    {
        LuaStateTest::SetUp();
        RegisterClassBase(kDerived, kBase);
        // kBase must precede kDerived: registering the derived class looks up the base table,
        // which has to exist by then.
        for (std::uint32_t key : {kBase, kDerived, kUnrelated}) {
            LuaRef table = state->NewTable();
            table[LuaValue("GetValue")].SetValue(LuaValue(42.0));
            RegisterClassTable(key, table, key == kDerived ? FindClassTable(state, kBase) : LuaRef());
        }
        object = new GlueObject(&deleted);
    }
    void TearDown() override
    {
        // Null when a test has already given up the fixture's reference; releasing again would
        // take a reference the fixture no longer owns.
        if (object != nullptr) object->Release();
        // Runs pending finalizers while the state and the deleted counter still exist.
        lua_gc(L, LUA_GCCOLLECT, 0);
        LuaStateTest::TearDown();
    }
    // Storing a value as a global keeps it reachable, so a script object survives Collect() until
    // the script sets that global to nil.
    void SetGlobal(const char* name, const LuaRef& value) { state->GetGlobals()[LuaValue(name)].SetRef(value); }
    void Collect() { lua_gc(L, LUA_GCCOLLECT, 0); }

    int deleted = 0;
    GlueObject* object = nullptr;
};

TEST_F(ScriptObjectGlueTest, pushingTwiceIntoOneStateGivesTheSameTableAndOneReference)
{
    const LuaRef first = PushNativeObject<BaseClass>(state, object);
    ASSERT_TRUE(first.IsTable());
    // One reference belongs to the fixture and one to the new script object.
    EXPECT_EQ(object->GetRefCount(), 2);
    // Asking with another class key does not make a second table: while a script object lives, it
    // is returned as it is, and the count stays at 2.
    const LuaRef second = PushNativeObject<BaseClass>(state, object, kDerived);
    EXPECT_TRUE(second.Equals(first));
    EXPECT_EQ(object->GetRefCount(), 2);
    EXPECT_EQ(object->attached, 1);
    SetGlobal("o", first);
    // GetValue is not stored in the object's own table but found through the metatable's
    // "__index". The metatable of the implementation block shows up as false and setmetatable on
    // the object fails, so a script cannot swap either. The field "mine" is set to recognise this
    // table on the next push.
    EXPECT_EQ(Run("assert(o.GetValue == 42) local mt = getmetatable(o)\n"
                  "assert(type(mt) == 'table' and rawget(mt, '__index').GetValue == 42)\n"
                  "assert(getmetatable(o.__implementation) == false)\n"
                  "assert(not pcall(setmetatable, o, {})) o.mine = 7"),
              "");
    EXPECT_TRUE(PushNativeObject<BaseClass>(state, object).Index(LuaValue("mine")).GetRef().ToNumber() == 7.0);
}

TEST_F(ScriptObjectGlueTest, failedPushesGiveNothingAndLeaveTheCountAlone)
{
    EXPECT_TRUE(PushNativeObject<BaseClass>(nullptr, object).IsEmpty());
    EXPECT_TRUE(PushNativeObject<BaseClass>(state, nullptr).IsEmpty());
    // No class table is registered under this key, so there is nothing to build the script object
    // from.
    EXPECT_TRUE(PushNativeObject<BaseClass>(state, object, 0x7E1000FF).IsEmpty());
    // Had a failed push taken a reference before giving up, the count would now be above 1.
    EXPECT_EQ(object->GetRefCount(), 1);

    // A live script object of another state.
    ScriptState* other = engine.CreateState();
    {
        // Class tables belong to one state, so the second state needs its own before a push can
        // succeed there. The inner scope drops this LuaRef before the state is released.
        LuaRef otherBase = other->NewTable();
        RegisterClassTable(kBase, otherBase, LuaRef());
    }
    LuaRef mine = PushNativeObject<BaseClass>(state, object);
    // An object has at most one live script object, so a push into a second state is refused while
    // the first state's table lives.
    EXPECT_TRUE(PushNativeObject<BaseClass>(other, object).IsEmpty());
    // With the handle gone and a collection run, the finalizer returns the reference and the
    // object is free to move to the other state.
    mine.Release();
    Collect();
    EXPECT_EQ(object->GetRefCount(), 1);
    LuaRef theirs = PushNativeObject<BaseClass>(other, object);
    EXPECT_TRUE(theirs.IsTable());
    // Dropped before its state is released, so that no handle outlives the state it points into.
    // Closing the state then finalizes the block and brings the count back to 1.
    theirs.Release();
    other->Release();
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST_F(ScriptObjectGlueTest, aCollectedScriptObjectIsReplacedByANewTableAndReleasesItsReference)
{
    SetGlobal("o", PushNativeObject<BaseClass>(state, object));
    // Collected outside the chunk, whose registers would still hold the table.
    EXPECT_EQ(Run("o.mine = 1 o = nil"), "");
    // Taken just before the collection so that the check counts only the detach it causes.
    const int detachedBefore = object->detached;
    Collect();
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->detached, detachedBefore + 1);
    SetGlobal("o", PushNativeObject<BaseClass>(state, object));
    // The field written to the first table is missing, which shows that this is a new table and
    // not the old one revived.
    EXPECT_EQ(Run("assert(o.mine == nil) o = nil"), "");
    // Now the script object holds the last reference. It is already garbage, but the native lives
    // until the finalizer runs, hence deleted is 0 before Collect() and 1 after it.
    object->Release();
    // Keeps TearDown from releasing the reference a second time.
    object = nullptr;
    EXPECT_EQ(deleted, 0);
    Collect();
    EXPECT_EQ(deleted, 1);
}

TEST_F(ScriptObjectGlueTest, aPinnedObjectSurvivesCollectionUntilTheLastUnpin)
{
    object->PinScriptObject(); // no script object yet: only counts
    EXPECT_FALSE(object->HoldsScriptObject());
    SetGlobal("o", PushNativeObject<BaseClass>(state, object));
    // The earlier pin takes effect as soon as a script object exists. The next pin raises the
    // count to 2.
    EXPECT_TRUE(object->HoldsScriptObject());
    object->PinScriptObject();
    EXPECT_EQ(Run("o.mine = 3 o = nil"), "");
    Collect();
    // Two pins minus one leaves one, so the table must survive the next collection although no
    // global refers to it.
    object->UnpinScriptObject();
    Collect();
    // Reading back 3 proves that the original table survived; a replacement would have no "mine"
    // field.
    EXPECT_EQ(PushNativeObject<BaseClass>(state, object).Index(LuaValue("mine")).GetRef().ToNumber(), 3.0);
    object->UnpinScriptObject();
    object->UnpinScriptObject(); // more unpins than pins do nothing
    // The count is unsigned, so a surplus unpin must stop at 0 and not wrap round to a huge
    // number.
    EXPECT_EQ(object->GetPinCount(), 0u);
    Collect();
    EXPECT_TRUE(object->GetScriptObject().IsEmpty());
    EXPECT_EQ(object->GetRefCount(), 1);
}

TEST_F(ScriptObjectGlueTest, implementationsResolveForTheirClassAndItsBasesOnly)
{
    auto* derived = new GlueObject(&deleted);
    const LuaRef asDerived = PushNativeObject<BaseClass>(state, derived, kDerived);
    // From here the script object is the only owner, and asDerived keeps it reachable, so the
    // derived pointer stays valid for the comparisons below.
    derived->Release();
    // Resolving walks from the object's class towards its bases: kDerived satisfies a request for
    // kBase, but below an object pushed as kBase does not satisfy one for kDerived.
    EXPECT_EQ(GetNativeImplementation<BaseClass>(asDerived), derived);
    EXPECT_EQ(GetNativeImplementation<DerivedClass>(asDerived), derived);
    const LuaRef asBase = PushNativeObject<BaseClass>(state, object);
    EXPECT_EQ(GetNativeImplementation<DerivedClass>(asBase), nullptr);
    EXPECT_EQ(GetNativeImplementation<UnrelatedClass>(asBase), nullptr);
    SetGlobal("o", asBase);
    // The first entry carries the genuine metatable but a foreign userdata, so a check of the
    // metatable alone would accept it. The others have a number, a string or nothing as
    // implementation, and the last is not a table.
    ASSERT_EQ(Run("forged = {setmetatable({__implementation = newproxy(true)}, getmetatable(o)),\n"
                  "  {__implementation = 5}, {__implementation = 'x'}, {}, 5}"),
              "");
    const LuaRef forged = Global("forged");
    for (double i = 1; i <= 5; ++i)
        EXPECT_EQ(GetNativeImplementation<BaseClass>(forged.Index(LuaValue(i)).GetRef()), nullptr) << i;
    EXPECT_EQ(Run("o = nil forged = nil"), "");
}

TEST_F(ScriptObjectGlueTest, resolvingFollowsAnInheritedImplementationAndRefusesEveryOtherValue)
{
    const LuaRef pushed = PushNativeObject<BaseClass>(state, object);
    SetGlobal("o", pushed);
    // With a Native type named in the class, the result is already a GlueObject pointer and needs
    // no cast.
    GlueObject* typed = GetNativeImplementation<TypedBaseClass>(pushed);
    EXPECT_EQ(typed, object);
    // Entry 2 is the genuine implementation block, refused because it is passed bare and not
    // inside a table. Entry 7 has a script object where the block should be, so resolving must not
    // follow a second level.
    ASSERT_EQ(Run("values = {setmetatable({}, {__index = o}), o.__implementation, function() end,\n"
                  "  coroutine.create(function() end), true, {__implementation = {}}, {__implementation = o}}"),
              "");
    const LuaRef values = Global("values");
    // Only the table that inherits the implementation through "__index" resolves.
    EXPECT_EQ(GetNativeImplementation<BaseClass>(values.Index(LuaValue(1.0)).GetRef()), object);
    for (double i = 2; i <= 7; ++i)
        EXPECT_EQ(GetNativeImplementation<BaseClass>(values.Index(LuaValue(i)).GetRef()), nullptr) << i;
    EXPECT_EQ(GetNativeImplementation<BaseClass>(LuaRef()), nullptr);
    // A light userdata carries the right address but no proof of its type, so it has to be refused
    // as well.
    lua_pushlightuserdata(L, object);
    const LuaRef light = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(GetNativeImplementation<BaseClass>(light), nullptr);
    EXPECT_EQ(Run("o = nil values = nil"), "");
}

TEST_F(ScriptObjectGlueTest, aMethodCalledOnAnythingButItsObjectRaisesAnInvalidMemberCall)
{
    // Adding the method to the class table after registration is enough, because objects look up
    // methods there at the time of the call.
    FindClassTable(state, kBase).Index(LuaValue("GetCount")).SetValue(LuaValue(NativeClosure(&GlueGetCount)));
    SetGlobal("c", PushNativeObject<BaseClass>(state, object));
    // The self values are a table with the right metatable but a blank proxy, an empty table, a
    // number, a string and finally no argument. The message is searched as plain text, so its
    // exact spelling matters and the dot matches only a dot. IsA is not set by the fixture and has
    // to come from the class glue.
    EXPECT_EQ(Run("assert(c:GetCount() == 7) assert(c.IsA and c:IsA(getmetatable(c).__index))\n"
                  "local t = setmetatable({__implementation = newproxy()}, getmetatable(c))\n"
                  "for _, self in ipairs({t, {}, 5, 'x'}) do\n"
                  "  local ok, e = pcall(c.GetCount, self)\n"
                  "  assert(not ok and e:find('Invaild member function call.', 1, true), tostring(e))\n"
                  "end\n"
                  "local ok, e = pcall(c.GetCount) assert(not ok and e:find('Invaild member function call.', 1, true))\n"
                  "c = nil"),
              "");
}

// The collector clears the weak entry before the old block's finalizer runs; an object pushed
// again in between keeps its new script object when the old finalizer comes.
TEST_F(ScriptObjectGlueTest, anOldFinalizerLeavesTheNewScriptObjectAttached)
{
    LuaRef first = PushNativeObject<BaseClass>(state, object);
    // Holding only the block lets the table be collected while the block and its reference remain,
    // which reproduces the gap between clearing and finalizing.
    const LuaRef oldBlock = first.Index(LuaValue("__implementation")).GetRef();
    first.Release();
    Collect();
    EXPECT_TRUE(object->GetScriptObject().IsEmpty());
    const LuaRef second = PushNativeObject<BaseClass>(state, object);
    // The fixture, the old block and the new script object hold one reference each.
    EXPECT_EQ(object->GetRefCount(), 3);
    const int detachedBefore = object->detached;
    // Calls the finalizer by hand with the old block on the stack, as the collector would pass it.
    oldBlock.PushSelf();
    ReleaseScriptObject<kBase>(L);
    ReleaseScriptObject<kBase>(L); // a second run releases nothing
    lua_pop(L, 1);
    EXPECT_EQ(object->GetRefCount(), 2);
    // The object was not detached, because the block being released no longer belongs to its
    // current script object.
    EXPECT_EQ(object->detached, detachedBefore);
    EXPECT_TRUE(object->GetScriptObject().Equals(second));
}

// Events on a native's script object: the handler is looked up through the class table too, a
// failing handler is reported once and still counts, and nothing fires once the object is gone.
TEST_F(ScriptObjectGlueTest, eventsReachTheLiveScriptObjectOnly)
{
    SetGlobal("o", PushNativeObject<BaseClass>(state, object));
    SetGlobal("Base", FindClassTable(state, kBase));
    EXPECT_EQ(object->GetScriptState(), state);
    // Load sits on the class table and is found by inheritance, while Fail and Pair sit on the
    // object. Pair is a list of two handlers sharing one argument table. Strings holds no function
    // at all.
    ASSERT_EQ(Run("calls = {}\n"
                  "function Base.Load(self, args) calls[#calls + 1] = (self == o) and type(args) end\n"
                  "o.Fail = function() error('handler failed') end\n"
                  "o.Pair = {function(self, a) calls[#calls + 1] = 'f' a.seen = true end,\n"
                  "          function(self, a) calls[#calls + 1] = a.seen and 'g' or 'g?' end}\n"
                  "o.Strings = {'a', 1}"),
              "");
    object->FireEvent(RefString("Load"));
    // True means that a handler was found and called, not that it succeeded.
    EXPECT_TRUE(FireScriptEvent(RefString("Fail"), object->GetWeakSelf(), object->NewEventArgs()));
    EXPECT_EQ(stateHandler.errors.size(), 1u);
    EXPECT_NE(stateHandler.errors.front().find("handler failed"), std::string::npos);
    EXPECT_TRUE(FireScriptEvent(RefString("Pair"), object->GetWeakSelf(), object->NewEventArgs()));
    EXPECT_FALSE(FireScriptEvent(RefString("Strings"), object->GetWeakSelf(), object->NewEventArgs()));
    EXPECT_FALSE(FireScriptEvent(RefString("Missing"), object->GetWeakSelf(), object->NewEventArgs()));
    // One entry comes from Load and two from Pair. Both orders of the pair are accepted: "fg" if f
    // ran first and g saw its mark, "g?f" if g ran first.
    EXPECT_EQ(Run("assert(calls[1] == 'table' and #calls == 3) local seen = calls[2] .. calls[3]\n"
                  "assert(seen == 'fg' or seen == 'g?f')"),
              "");

    EXPECT_EQ(Run("o = nil Base.Load = nil"), "");
    Collect();
    EXPECT_EQ(object->GetScriptState(), nullptr);
    EXPECT_TRUE(object->NewEventArgs().IsEmpty());
    EXPECT_FALSE(FireScriptEvent(RefString("Load"), object->GetWeakSelf(), LuaRef()));
    // Firing on an object without a script object must simply return.
    object->FireEvent(RefString("Load"));
}
