// The test classes of the binding glue: T.Thing (constructible, every conversion the thunks
// know as a getter and setter pair), T.Special derived from it, T.Other unrelated, and T.Faulty
// whose factory fails after allocating. Shared by the tests, the benchmark and the fuzz target.
#pragma once

#include <cstdint>

#include "core/math/IntPair.h"
#include "core/string/RefString.h"
#include "plugin/bindings/glue/ConstructibleClass.h"
#include "plugin/bindings/glue/MemberCallThunk.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/ScriptState.h"

namespace gluetest {

// Keys far from the class table's own.
inline constexpr std::uint32_t kThingKey = 0x7E100001;
// DefineTestClasses ties this key to kThingKey through RegisterClassBase. The numbers themselves
// express no relation.
inline constexpr std::uint32_t kSpecialKey = 0x7E100002;
inline constexpr std::uint32_t kOtherKey = 0x7E100003;
// No native reports this key: the faulty factory allocates an OtherNative, whose GetClassKey
// returns kOtherKey.
inline constexpr std::uint32_t kFaultyKey = 0x7E100004;
inline constexpr std::uint32_t kEmptyKey = 0x7E100005;

// Natives alive now (all test classes).
inline int g_live = 0;

// The constructor raises g_live and the destructor lowers it, so a test can compare the count
// before and after to see whether an object was left behind. A SpecialNative is counted once,
// because it inherits this constructor and runs this destructor.
class ThingNative : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = kThingKey;
    explicit ThingNative(const LuaRef& object, std::uint32_t argCount = 0) : LuaObject(object), args(argCount) { ++g_live; }
    ~ThingNative() override { --g_live; }
    // Virtual, and overridden in SpecialNative, so a call through a LuaObject pointer gives the
    // key of the object's real class.
    std::uint32_t GetClassKey() const override { return kThingKey; }

    // The accessors differ on purpose of coverage in how a value travels: RefString by value,
    // RefWString by const reference, ThingNative by pointer. BindMemberFunction is instantiated
    // from these signatures, so changing one changes which conversion is exercised.
    std::int32_t GetInt() const { return intValue; }
    void SetInt(std::int32_t v) { intValue = v; }
    std::uint32_t GetUnsigned() const { return unsignedValue; }
    void SetUnsigned(std::uint32_t v) { unsignedValue = v; }
    float GetFloat() const { return floatValue; }
    void SetFloat(float v) { floatValue = v; }
    // Has no setter, so script reads the initial 0.5 unless native code writes the public field.
    double GetDouble() const { return doubleValue; }
    bool GetBool() const { return boolValue; }
    void SetBool(bool v) { boolValue = v; }
    RefString GetBytes() const { return bytes; }
    void SetBytes(RefString v) { bytes = v; }
    const RefWString& GetText() const { return text; }
    void SetText(const RefWString& v) { text = v; }
    Float3 GetRotation() const { return rotation; }
    void SetRotation(Float3 v) { rotation = v; }
    // Computed from intValue and not stored: after SetInt(7) it returns the pair 7 and -7.
    IntPair GetPair() const { return IntPair(intValue, -intValue); }
    // Null until SetPeer is called, which gives the thunks a null object pointer to convert.
    ThingNative* GetPeer() const { return peer; }
    void SetPeer(ThingNative* v) { peer = v; }
    LuaRef GetRef() const { return ref; }
    void SetRef(LuaRef v) { ref = v; }
    std::uint32_t GetArgCount() const { return args; }
    // Takes three different types in one call, so arguments converted in the wrong order or from
    // the wrong position show up in the fields. It shares its fields with the single setters:
    // after SetThree(5, true, w), GetInt returns 5 and GetPair returns 5 and -5.
    void SetThree(std::int32_t i, bool b, const RefWString& w)
    {
        intValue = i;
        boolValue = b;
        text = w;
    }

    std::int32_t intValue = 0;
    std::uint32_t unsignedValue = 0;
    float floatValue = 0.0f;
    // 0.5 is exact in binary floating point, so a test can compare it without a tolerance.
    double doubleValue = 0.5;
    bool boolValue = false;
    RefString bytes;
    RefWString text;
    Float3 rotation;
    ThingNative* peer = nullptr; // borrowed: tests keep the peer's script object alive
    LuaRef ref;
    // The one number here without an initializer; a new constructor has to set it.
    std::uint32_t args;
};

// Puts the ThingNative part of a SpecialNative away from its start, so a thunk that did not
// adjust the object pointer would read the wrong fields.
class SpecialMixin {
public:
    // The virtual functions matter to the layout. Common C++ ABIs put the first polymorphic base
    // at offset zero, so this class takes the front and ThingNative follows it. Without them
    // ThingNative, which is polymorphic itself, could move to the front and the offset would
    // vanish.
    virtual ~SpecialMixin() = default;
    virtual std::int32_t Tag() const { return tag; }
    // IsSpecial compares against the same 99, so the two must change together.
    std::int32_t tag = 99;
};

// The order of the bases is what creates the offset: SpecialMixin has to stay first. Converting a
// SpecialNative pointer to ThingNative or LuaObject therefore changes the address, and casting
// back must undo that.
class SpecialNative final : public SpecialMixin, public ThingNative {
public:
    static constexpr std::uint32_t kScriptClassKey = kSpecialKey;
    using ThingNative::ThingNative;
    std::uint32_t GetClassKey() const override { return kSpecialKey; }
    // Reads a field of the mixin, so it answers true only if the object pointer was brought back
    // to the start of the whole object.
    bool IsSpecial() const { return tag == 99; }
};

// Shares only LuaObject with ThingNative, and its key is given no base, which makes it the wrong
// object to hand to a Thing method.
class OtherNative final : public LuaObject {
public:
    static constexpr std::uint32_t kScriptClassKey = kOtherKey;
    explicit OtherNative(const LuaRef& object) : LuaObject(object) { ++g_live; }
    ~OtherNative() override { --g_live; }
    std::uint32_t GetClassKey() const override { return kOtherKey; }
};

// A description passed as a template argument to RegisterConstructor, which needs the key and the
// factory.
struct ThingClass {
    static constexpr std::uint32_t kKey = kThingKey;
    using Native = ThingNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
    {
        // Only the number of arguments is kept, for GetArgCount to report; their values are
        // ignored.
        return new ThingNative(object, args.GetCount());
    }
};
struct SpecialClass {
    static constexpr std::uint32_t kKey = kSpecialKey;
    using Native = SpecialNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
    {
        // The implicit conversion to LuaObject moves the pointer past the mixin. Passing it on
        // through a void pointer would lose that adjustment.
        return new SpecialNative(object, args.GetCount());
    }
};
struct OtherClass {
    static constexpr std::uint32_t kKey = kOtherKey;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&) { return new OtherNative(object); }
};
// Allocates, then fails: the error is raised once the block owns the object.
struct FaultyClass {
    static constexpr std::uint32_t kKey = kFaultyKey;
    // Unlike the other factories it takes a third parameter, a string reference through which it
    // reports the failure.
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray&, RefString& error)
    {
        // This raises g_live, so the count returns to its old value only if the object is
        // destroyed after the failure.
        auto* native = new OtherNative(object);
        error = RefString("the faulty factory failed");
        // The caller gets a non-null object and an error text together, so a null check alone
        // would not detect this failure.
        return native;
    }
};

// Makes no object at all, as a factory out of memory does.
struct EmptyClass {
    static constexpr std::uint32_t kKey = kEmptyKey;
    // Leaves g_live alone and has no error parameter, so the null pointer is the only sign of
    // failure.
    static LuaObject* CreateNativeObject(const LuaRef&, const LuaValueArray&) { return nullptr; }
};

inline std::int32_t DoubleIt(std::int32_t v) { return v * 2; }
// Takes the state and the whole argument array instead of converted values. The -1 cannot be
// mistaken for a count, so the result also tells whether a state was passed.
inline std::int32_t CountArguments(ScriptState* state, LuaValueArray args)
{
    return state != nullptr ? static_cast<std::int32_t>(args.GetCount()) : -1;
}
inline RefWStringList ListTwo()
{
    RefWStringList list;
    // The second character lies outside ASCII: the text is two UTF-16 units but three bytes in
    // UTF-8, so a conversion that merely narrowed each unit would be noticed.
    list.PushBack(RefWString(u"a\u00e9"));
    list.PushBack(RefWString(u"b"));
    return list;
}

inline void InstallThingMethods(const LuaRef& t)
{
    // Must be a compile-time constant, because it is a template argument of each member binding
    // below.
    constexpr std::uint32_t K = kThingKey;
    InstallMethod(t, "GetInt", BindMemberFunction<K, &ThingNative::GetInt>());
    InstallMethod(t, "SetInt", BindMemberFunction<K, &ThingNative::SetInt>());
    InstallMethod(t, "GetUnsigned", BindMemberFunction<K, &ThingNative::GetUnsigned>());
    InstallMethod(t, "SetUnsigned", BindMemberFunction<K, &ThingNative::SetUnsigned>());
    InstallMethod(t, "GetFloat", BindMemberFunction<K, &ThingNative::GetFloat>());
    InstallMethod(t, "SetFloat", BindMemberFunction<K, &ThingNative::SetFloat>());
    InstallMethod(t, "GetDouble", BindMemberFunction<K, &ThingNative::GetDouble>());
    InstallMethod(t, "GetBool", BindMemberFunction<K, &ThingNative::GetBool>());
    InstallMethod(t, "SetBool", BindMemberFunction<K, &ThingNative::SetBool>());
    InstallMethod(t, "GetBytes", BindMemberFunction<K, &ThingNative::GetBytes>());
    InstallMethod(t, "SetBytes", BindMemberFunction<K, &ThingNative::SetBytes>());
    InstallMethod(t, "GetText", BindMemberFunction<K, &ThingNative::GetText>());
    InstallMethod(t, "SetText", BindMemberFunction<K, &ThingNative::SetText>());
    InstallMethod(t, "GetRotation", BindMemberFunction<K, &ThingNative::GetRotation>());
    InstallMethod(t, "SetRotation", BindMemberFunction<K, &ThingNative::SetRotation>());
    InstallMethod(t, "GetPair", BindMemberFunction<K, &ThingNative::GetPair>());
    InstallMethod(t, "GetPeer", BindMemberFunction<K, &ThingNative::GetPeer>());
    InstallMethod(t, "SetPeer", BindMemberFunction<K, &ThingNative::SetPeer>());
    InstallMethod(t, "GetRef", BindMemberFunction<K, &ThingNative::GetRef>());
    InstallMethod(t, "SetRef", BindMemberFunction<K, &ThingNative::SetRef>());
    InstallMethod(t, "GetArgCount", BindMemberFunction<K, &ThingNative::GetArgCount>());
    InstallMethod(t, "SetThree", BindMemberFunction<K, &ThingNative::SetThree>());
    // Free functions are bound without a class key, as they have no object to check.
    InstallMethod(t, "DoubleIt", BindStaticFunction<&DoubleIt>());
    InstallMethod(t, "CountArguments", BindStaticFunction<&CountArguments>());
    InstallMethod(t, "ListTwo", BindStaticFunction<&ListTwo>());
}

// Defines the global T with the four classes in state.
inline void DefineTestClasses(ScriptState* state)
{
    RegisterClassBase(kSpecialKey, kThingKey);
    const LuaRef t = state->NewTable();
    // T is published while still empty. Lua tables are shared by reference, so the classes stored
    // in t below appear in the global as well.
    state->GetGlobals().Index(LuaValue("T")).SetRef(t);
    // Kept in a variable because the table is needed again as the base of Special.
    LuaRef thing = state->NewTable();
    InstallThingMethods(thing);
    t.Index(LuaValue("Thing")).SetRef(RegisterConstructor<ThingClass>(thing, LuaRef()));
    LuaRef special = state->NewTable();
    InstallMethod(special, "IsSpecial", BindMemberFunction<kSpecialKey, &SpecialNative::IsSpecial>());
    // Passes the Thing table as the base, where the unrelated classes pass an empty LuaRef. The
    // special table itself holds only IsSpecial.
    t.Index(LuaValue("Special")).SetRef(RegisterConstructor<SpecialClass>(special, thing));
    t.Index(LuaValue("Other")).SetRef(RegisterConstructor<OtherClass>(state->NewTable(), LuaRef()));
    t.Index(LuaValue("Faulty")).SetRef(RegisterConstructor<FaultyClass>(state->NewTable(), LuaRef()));
    t.Index(LuaValue("Empty")).SetRef(RegisterConstructor<EmptyClass>(state->NewTable(), LuaRef()));
}

} // namespace gluetest
