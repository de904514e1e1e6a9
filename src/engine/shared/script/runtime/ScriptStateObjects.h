// Small script objects that travel in messages and saved script state by class id: the
// reference to a node instance by its key and the link between two entities. They are read
// back only through SerializeInterface, and only the classes entered here for the
// ScriptStateObject interface can be created from an archive.
//
// Also the archive forms of two records the message and port readers share: a pair of
// 32-bit words and a counted list of such pairs.
#pragma once

#include <cstdint>
#include <utility>

#include "core/container/Buffer.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"

class Archive;

class ScriptStateObject : public SerializableObject {
public:
    // {6B1F0C52-93D4-4E7A-8C51-2F7E0A9D4B31}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x6B1F0C52, 0x93D4, 0x4E7A, 0x8C51, 0x2F7E0A9D4B31ull);

protected:
    ~ScriptStateObject() override = default;
};

// Shared COM plumbing of the script state classes (plain count, main thread).
template <class Self> class ScriptStateObjectBase : public ScriptStateObject {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base || iid == SerializableObject::InterfaceId || iid == ScriptStateObject::InterfaceId) {
            *out = static_cast<ScriptStateObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++m_refs; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_refs;
        if (left == 0) delete static_cast<Self*>(this);
        return left;
    }
    const GUID* GetClassID() override { return &Self::ClassId; }
    bool CanSerialize(Archive&) override { return true; }

protected:
    virtual ~ScriptStateObjectBase() = default;

private:
    std::uint32_t m_refs = 1;
};

// A node instance named by its key; the unset key is {0xFFFFFFFF, 0}.
class ScriptInstanceRef final : public ScriptStateObjectBase<ScriptInstanceRef> {
public:
    // {A3E61D07-5B2C-4F18-9E4D-71C0B8F2A615}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0xA3E61D07, 0x5B2C, 0x4F18, 0x9E4D, 0x71C0B8F2A615ull);
    void Serialize(Archive& archive) override;
    std::uint32_t keyA = 0xFFFFFFFFu;
    std::uint32_t keyB = 0;
};

class ScriptEntityLink final : public ScriptStateObjectBase<ScriptEntityLink> {
public:
    // {4D92B7E8-0C61-4A3F-B5D2-9E8F17C40A76}: our own id.
    static constexpr CLSID ClassId = MakeGuid(0x4D92B7E8, 0x0C61, 0x4A3F, 0xB5D2, 0x9E8F17C40A76ull);
    void Serialize(Archive& archive) override;
    InstanceID first = kInvalidEntityInstanceID;
    InstanceID second = kInvalidEntityInstanceID;
    std::uint32_t keyA = 0;
    std::uint32_t keyB = 0;
};

// The class factories and allow-list entries (start-up list).
void RegisterScriptStateClasses();

using ScriptWordPair = std::pair<std::uint32_t, std::uint32_t>;
void SerializeWordPair(Archive& archive, ScriptWordPair& pair);
class PropertyValue;
// The varuint count, then each value; a count beyond the bytes left records E_FAIL and leaves
// the list unchanged; a value that fails empties a list being read.
void SerializePropertyValueList(Archive& archive, Buffer<PropertyValue>& values);

// The count, then each pair; a count beyond the bytes left records E_FAIL and leaves the
// list unchanged.
void SerializeWordPairs(Archive& archive, Buffer<ScriptWordPair>& pairs);
