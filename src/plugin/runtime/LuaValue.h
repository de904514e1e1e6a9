// The script value vocabulary of the plug-in runtime. Native code never keeps raw Lua stack
// slots: it holds script data as a LuaRef (a reference in one state's registry), a LuaValue (a
// plain datum held natively, or a registry reference, or a native closure) or, for the length of
// one expression, a LuaTableField proxy for one field of a table.
//
// Guarantees: every operation leaves the Lua stack as it found it (queries push, read and pop);
// a reference is only ever pushed onto its own state, any other state receives nil; copies never
// share a registry reference. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"

struct lua_State;
typedef int (*lua_CFunction)(lua_State*);

class LuaStack;
class LuaTableField;
class LuaTableIterator;
class LuaValue;
class LuaValueArray;
struct NativeClosure;

inline constexpr int kLuaNoRef = -2;

class LuaRef {
public:
    LuaRef() noexcept = default;
    LuaRef(const LuaRef& other);
    LuaRef(LuaRef&& other) noexcept;
    LuaRef& operator=(const LuaRef& other);
    LuaRef& operator=(LuaRef&& other) noexcept;
    ~LuaRef() { Release(); }

    // A new reference to the value at stack index i of L (empty for a null L).
    static LuaRef FromStack(lua_State* L, int i);
    // The process-wide empty reference {null, no ref}.
    static const LuaRef& Empty();

    void Release();
    void ReleaseRef() { Release(); }
    // Replaces the value with a new empty table (nothing without a state).
    void AssignNewTable();

    void Push(lua_State* L) const;
    void PushSelf() const { Push(m_state); }

    lua_State* GetState() const noexcept { return m_state; }
    int GetRefNumber() const noexcept { return m_ref; }
    bool IsEmpty() const noexcept { return m_state == nullptr || m_ref == kLuaNoRef; }

    int GetType() const;
    bool IsNil() const;
    bool IsTable() const;
    bool IsFunction() const;
    bool IsTableOrUserdata() const;
    bool Equals(const LuaRef& other) const;

    bool ToBoolean() const;
    double ToNumber() const;
    const void* ToPointer() const;
    RefString ToString() const;

    LuaRef GetMetatable() const;
    bool SetMetatable(const LuaRef& table) const;

    // Creating access: a value that is neither table nor userdata becomes a new empty table.
    LuaTableField operator[](const LuaValue& key);
    // Checking access: raises "Attempt to index a non table object." on such a value.
    LuaTableField Index(const LuaValue& key) const;
    // As operator[], but reads do not consult metatables (writes still do).
    LuaTableField RawField(const LuaValue& key);

    LuaTableIterator Begin() const;

    // A protected call with up to three arguments; errors go to the state's handlers and give
    // an empty array. The stack is left as it was on every path.
    LuaValueArray Call(int results) const;
    LuaValueArray Call(const LuaValue& a1, int results) const;
    LuaValueArray Call(const LuaValue& a1, const LuaValue& a2, int results) const;
    LuaValueArray Call(const LuaValue& a1, const LuaValue& a2, const LuaValue& a3, int results) const;
    LuaValueArray CallWith(const LuaValue* args, int count, int results) const;

private:
    lua_State* m_state = nullptr;
    int m_ref = kLuaNoRef;
};

class LuaValue {
public:
    enum : std::uint8_t {
        kNil = 0,
        kBoolean = 1,
        kLightUserdata = 2,
        kNumber = 3,
        kString = 4,
        kCFunction = 6,
        kReference = 'l',
        kNativeClosure = 'n',
    };

    LuaValue() noexcept { m_payload.pointer = nullptr; }
    explicit LuaValue(bool value) noexcept : m_tag(kBoolean) { m_payload.boolean = value; }
    explicit LuaValue(double value) noexcept : m_tag(kNumber) { m_payload.number = value; }
    explicit LuaValue(lua_CFunction function) noexcept : m_tag(kCFunction) { m_payload.function = function; }
    explicit LuaValue(const char* text);
    explicit LuaValue(const RefString& text);
    explicit LuaValue(const LuaRef& ref);
    explicit LuaValue(const NativeClosure& closure);
    static LuaValue LightUserdata(void* pointer) noexcept;
    static LuaValue FromStack(const LuaStack& stack, int i);
    static LuaValue FromState(lua_State* L, int i);

    LuaValue(const LuaValue& other) : LuaValue() { *this = other; }
    LuaValue(LuaValue&& other) noexcept;
    LuaValue& operator=(const LuaValue& other);
    LuaValue& operator=(LuaValue&& other) noexcept;
    ~LuaValue() { ReleasePayload(); }

    void Push(lua_State* L) const;

    std::uint8_t GetTag() const noexcept { return m_tag; }
    int GetType() const;
    LuaRef ToRef() const;
    double ToNumber() const;
    bool ToBoolean() const;
    RefString ToString() const;
    void* GetPointer() const noexcept { return m_tag == kLightUserdata ? m_payload.pointer : nullptr; }
    const NativeClosure* GetClosure() const noexcept
    {
        return m_tag == kNativeClosure ? m_payload.closure : nullptr;
    }
    void ReleasePayload();

private:
    std::uint8_t m_tag = kNil;
    union {
        bool boolean;
        void* pointer;
        double number;
        lua_CFunction function;
        NativeClosure* closure;
        struct {
            lua_State* state;
            int ref;
        } reference;
    } m_payload;
    RefString m_text;
};

// Argument and result lists: the Buffer growth rule (at least 4, then powers of two up to
// 16,384, then multiples of 16,384).
class LuaValueArray {
public:
    LuaValueArray() = default;
    LuaValueArray(const LuaValueArray& other) { *this = other; }
    LuaValueArray(LuaValueArray&&) noexcept = default;
    LuaValueArray& operator=(const LuaValueArray& other);
    LuaValueArray& operator=(LuaValueArray&&) noexcept = default;

    bool Reserve(std::uint32_t n);
    void Append(const LuaValue& value);
    void Clear();
    std::uint32_t GetCount() const noexcept { return m_count; }
    std::uint32_t GetCapacity() const noexcept { return static_cast<std::uint32_t>(m_items.size()); }
    const LuaValue& operator[](std::uint32_t i) const { return m_items[i]; }
    LuaValue& operator[](std::uint32_t i) { return m_items[i]; }
    const LuaValue* Data() const noexcept { return m_items.data(); }

private:
    std::vector<LuaValue> m_items;
    std::uint32_t m_count = 0;
};

class LuaTableField {
public:
    LuaTableField(lua_State* L, int tableRef, const LuaValue& key, bool ownsRef);
    LuaTableField(const LuaTableField&) = delete;
    LuaTableField& operator=(const LuaTableField&) = delete;
    LuaTableField(LuaTableField&& other) noexcept;
    ~LuaTableField();

    void SetRaw(bool raw) noexcept { m_raw = raw; }

    void Push(lua_State* L) const;
    LuaRef GetRef() const;
    bool ToBoolean() const;
    void SetBoolean(bool value) const;
    void SetInt(std::int32_t value) const;
    void SetUInt(std::uint32_t value) const;
    void SetNumber(double value) const;
    void SetString(const char* value) const;
    void SetValue(const LuaValue& value) const;
    void SetRef(const LuaRef& value) const;
    void SetField(const LuaTableField& other) const;
    // Stores the text up to its first zero byte.
    const LuaTableField& operator=(const RefString& text) const
    {
        SetString(text.CStr());
        return *this;
    }

    LuaTableField operator[](const LuaValue& key) const;
    LuaTableField Index(const LuaValue& key) const;
    // The script object block behind the object held in this field (its "__implementation"
    // userdata), or null; raises on a value that is neither table nor userdata.
    void* GetImplementation() const;

private:
    template <class PushFn> void Set(PushFn push) const;
    LuaTableField Nested(const LuaValue& key, bool checking) const;

    lua_State* m_state;
    int m_tableRef;
    LuaValue m_key;
    bool m_raw = false;
    bool m_ownsRef;
};

class LuaTableIterator {
public:
    LuaTableIterator() = default;
    explicit LuaTableIterator(const LuaRef& table);
    static LuaTableIterator End();

    void Next();
    bool operator!=(const LuaTableIterator& other) const;
    bool AtEnd() const noexcept { return m_atEnd; }

    LuaRef key;
    LuaRef value;

private:
    lua_State* m_state = nullptr;
    LuaRef m_table;
    std::uint32_t m_step = 0;
    bool m_atEnd = true;
};

struct LuaRefPair {
    LuaRef first;
    LuaRef second;
    void Release()
    {
        second.Release();
        first.Release();
    }
};

// Reads of a script peer table (element 1 is the script object).
bool HasScriptPeer(const LuaRef& peer);
LuaRef GetScriptPeer(const LuaRef& peer);
LuaRef LuaRefFromPeer(const LuaRef& peer);
LuaValue LuaValueFromPeer(const LuaRef& peer);

// Restores the stack top of a state when it goes out of scope, on every path out.
class LuaStackGuard {
public:
    explicit LuaStackGuard(lua_State* L);
    ~LuaStackGuard();
    LuaStackGuard(const LuaStackGuard&) = delete;
    LuaStackGuard& operator=(const LuaStackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};
