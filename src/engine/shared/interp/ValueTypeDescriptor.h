// ValueTypeDescriptor: what the interpreter knows about one value type, and the adapters that
// build a descriptor from a payload class in one line.
//
// A value type is a numbered kind of payload held by a ScriptObject. Its descriptor gives the
// payload size, three flags and twelve callbacks; a null callback means "not supported" and
// every user skips it. The descriptor is registered by value in the TypeRegistry, which keeps
// its own copy.
//
// Flags: `boxed` (the payload is always a separate heap object made by Create or Clone and
// ended by Destroy), `abstract` (set only with `boxed`, on types that are never created, only
// wrapped), `createOnLoad` (a default value of the type starts as an entry without payload;
// reading an image makes the payload in Serialize, and Create runs only when a native asks
// for a new object explicitly).
//
// The adapter families:
//   - MakeByValueDescriptor<T>:        payload held by value, made and copied by T's constructors;
//   - MakeRefCountedDescriptor<T>:     `boxed` engine objects with an intrusive count;
//   - MakeComObjectDescriptor<T>:      `boxed`+`createOnLoad` COM-like objects saved by class id;
//   - MakeAbstractInterfaceDescriptor<T>: `boxed`+`abstract`+`createOnLoad`, obtained by wrapping.
// What a payload class provides is found by its member functions (see each family).
#pragma once

#include <concepts>
#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/serialize/Archive.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "platform/base/Result.h"

// Called once with every handle a value holds.
class ReferenceVisitor {
public:
    virtual void Visit(ScriptHandle handle) = 0;

protected:
    ~ReferenceVisitor() = default;
};

// The old-handle to new-handle map that reading an image builds; RemapReferences replaces each
// held handle through it. -1 stays -1; a handle the map does not know becomes -1.
class ReferenceHandleMap {
public:
    explicit ReferenceHandleMap(std::uint32_t requestedSize = 23) : m_map(requestedSize) {}

    bool Add(ScriptHandle oldHandle, ScriptHandle newHandle) { return m_map.Set(oldHandle, newHandle); }
    ScriptHandle Map(ScriptHandle oldHandle) const noexcept
    {
        if (oldHandle == kNullScriptHandle) {
            return kNullScriptHandle;
        }
        const ScriptHandle* mapped = m_map.FindValue(oldHandle);
        return mapped != nullptr ? *mapped : kNullScriptHandle;
    }
    std::uint32_t Count() const noexcept { return m_map.Count(); }

private:
    HashTable<HashMapNode<ScriptHandle, ScriptHandle>> m_map;
};

struct ValueTypeDescriptor {
    using CreateFn = void* (*)();
    using CloneFn = void* (*)(const void* source);
    using DestroyFn = void (*)(void* payload);
    using ConstructAtFn = void* (*)(void* storage);
    using CopyConstructAtFn = void (*)(const void* source, void* destination);
    using DestructAtFn = void (*)(void* payload);
    using HashFn = std::uint32_t (*)(const void* payload, std::uint32_t bucketCount);
    using EqualsFn = bool (*)(const void* a, const void* b);
    using SerializedSizeFn = std::uint32_t (*)(const void* payload);
    using ForEachReferenceFn = void (*)(const void* payload, ReferenceVisitor& visitor);
    using RemapReferencesFn = void (*)(void* payload, const ReferenceHandleMap& map);
    using SerializeFn = bool (*)(void** payload, Archive& archive);

    std::uint32_t typeId = 0;
    std::int32_t size = 0;
    std::uint8_t boxed = 0;
    std::uint8_t abstract = 0;
    std::uint8_t createOnLoad = 0;

    CreateFn Create = nullptr;
    CloneFn Clone = nullptr;
    DestroyFn Destroy = nullptr;
    ConstructAtFn ConstructAt = nullptr;
    CopyConstructAtFn CopyConstructAt = nullptr;
    DestructAtFn DestructAt = nullptr;
    HashFn Hash = nullptr;
    EqualsFn Equals = nullptr;
    SerializedSizeFn SerializedSize = nullptr;
    ForEachReferenceFn ForEachReference = nullptr;
    RemapReferencesFn RemapReferences = nullptr;
    SerializeFn Serialize = nullptr;

    bool IsBoxed() const noexcept { return boxed != 0 || abstract != 0; }
};

namespace interp_detail {

// Optional capabilities of a payload class.
template <class T> concept HasValueHash = requires(const T& t) {
    { t.ValueHash() } -> std::convertible_to<std::uint32_t>;
    { t == t } -> std::convertible_to<bool>;
};
template <class T> concept HasSerializedSize = requires(const T& t) {
    { t.SerializedSize() } -> std::convertible_to<std::uint32_t>;
};
template <class T> concept HasForEachReference = requires(const T& t, ReferenceVisitor& v) { t.ForEachReference(v); };
template <class T> concept HasRemapReferences = requires(T& t, const ReferenceHandleMap& m) { t.RemapReferences(m); };
template <class T> concept HasOwnSerialize = requires(T& t, Archive& a) { t.Serialize(a); };
template <class T> concept HasPayloadSerialize = requires(T** p, Archive& a) {
    { T::SerializePayload(p, a) } -> std::convertible_to<bool>;
};

template <class T> void* CreateValue() { return new (std::nothrow) T(); }
template <class T> void* CloneValue(const void* source)
{
    return source != nullptr ? new (std::nothrow) T(*static_cast<const T*>(source)) : nullptr;
}
template <class T> void DestroyValue(void* payload) { delete static_cast<T*>(payload); }
template <class T> void* ConstructValueAt(void* storage) { return new (storage) T(); }
template <class T> void CopyConstructValueAt(const void* source, void* destination)
{
    if (destination != nullptr) {
        new (destination) T(*static_cast<const T*>(source));
    }
}
template <class T> void DestructValueAt(void* payload) { static_cast<T*>(payload)->~T(); }
template <class T> std::uint32_t HashValue(const void* payload, std::uint32_t bucketCount)
{
    return bucketCount != 0 ? static_cast<const T*>(payload)->ValueHash() % bucketCount : 0;
}
template <class T> bool EqualValues(const void* a, const void* b)
{
    return *static_cast<const T*>(a) == *static_cast<const T*>(b);
}
template <class T> std::uint32_t SerializedSizeOf(const void* payload)
{
    return static_cast<const T*>(payload)->SerializedSize();
}
template <class T> void ForEachReferenceOf(const void* payload, ReferenceVisitor& visitor)
{
    static_cast<const T*>(payload)->ForEachReference(visitor);
}
template <class T> void RemapReferencesOf(void* payload, const ReferenceHandleMap& map)
{
    static_cast<T*>(payload)->RemapReferences(map);
}

// By-value payloads write and read themselves: T::Serialize(Archive&).
template <class T> bool SerializeValue(void** payload, Archive& archive)
{
    if (payload == nullptr || *payload == nullptr) {
        archive.SetError(E_FAIL);
        return false;
    }
    static_cast<T*>(*payload)->Serialize(archive);
    return !archive.IsInError();
}

// Boxed payloads own the pointer: T::SerializePayload(T**, Archive&) may create it while reading.
template <class T> bool SerializeBoxed(void** payload, Archive& archive)
{
    if (payload == nullptr) {
        archive.SetError(E_FAIL);
        return false;
    }
    T* typed = static_cast<T*>(*payload);
    const bool ok = T::SerializePayload(&typed, archive);
    *payload = typed;
    return ok && !archive.IsInError();
}

template <class T> void ReleaseObject(void* payload)
{
    if (payload != nullptr) {
        static_cast<T*>(payload)->Release();
    }
}

template <class T> void AddOptionalCallbacks(ValueTypeDescriptor& d)
{
    if constexpr (HasSerializedSize<T>) {
        d.SerializedSize = &SerializedSizeOf<T>;
    }
    if constexpr (HasForEachReference<T>) {
        d.ForEachReference = &ForEachReferenceOf<T>;
    }
    if constexpr (HasRemapReferences<T>) {
        d.RemapReferences = &RemapReferencesOf<T>;
    }
}

} // namespace interp_detail

// Payload held by value: constructors make and copy it; T::Serialize(Archive&) saves it.
// Hashable types (those that can key a container) give `std::uint32_t ValueHash() const` and
// `operator==`; containers give SerializedSize, ForEachReference and RemapReferences.
template <class T> ValueTypeDescriptor MakeByValueDescriptor(std::uint32_t typeId)
{
    static_assert(interp_detail::HasOwnSerialize<T>, "a by-value payload serialises itself");
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.Create = &interp_detail::CreateValue<T>;
    d.Clone = &interp_detail::CloneValue<T>;
    d.Destroy = &interp_detail::DestroyValue<T>;
    d.ConstructAt = &interp_detail::ConstructValueAt<T>;
    d.CopyConstructAt = &interp_detail::CopyConstructValueAt<T>;
    d.DestructAt = &interp_detail::DestructValueAt<T>;
    if constexpr (interp_detail::HasValueHash<T>) {
        d.Hash = &interp_detail::HashValue<T>;
        d.Equals = &interp_detail::EqualValues<T>;
    }
    d.Serialize = &interp_detail::SerializeValue<T>;
    interp_detail::AddOptionalCallbacks<T>(d);
    return d;
}

// `boxed` engine objects with an intrusive count (created with one reference, ended by
// Release); T::SerializePayload(T**, Archive&) saves them.
template <class T> ValueTypeDescriptor MakeRefCountedDescriptor(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.boxed = 1;
    d.Create = &interp_detail::CreateValue<T>;
    d.Destroy = &interp_detail::ReleaseObject<T>;
    d.Serialize = &interp_detail::SerializeBoxed<T>;
    return d;
}

// COM-like engine objects, `boxed`+`createOnLoad`: Create makes one with a count of 1,
// Destroy releases, T::SerializePayload saves by class id and creates the object when reading.
template <class T> ValueTypeDescriptor MakeComObjectDescriptor(std::uint32_t typeId)
{
    ValueTypeDescriptor d = MakeRefCountedDescriptor<T>(typeId);
    d.createOnLoad = 1;
    return d;
}

// COM-like interfaces, `boxed`+`abstract`+`createOnLoad`: never created, only wrapped.
template <class T> ValueTypeDescriptor MakeAbstractInterfaceDescriptor(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.boxed = 1;
    d.abstract = 1;
    d.createOnLoad = 1;
    d.Destroy = &interp_detail::ReleaseObject<T>;
    d.Serialize = &interp_detail::SerializeBoxed<T>;
    return d;
}
