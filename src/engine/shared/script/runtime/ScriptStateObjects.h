// Small script objects that travel in messages and saved script state by class id: the
// reference to a node instance by its key, the link between two entities, the entity source,
// reference and filters, and the request objects of ScriptRequestObjects.h. They are read
// back only through SerializeInterface, and only the classes entered here for the
// ScriptStateObject interface can be created from an archive. The class ids are those the
// server uses.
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
class WorldEntity;

// Interfaces two classes each answer.
inline constexpr IID kScriptEntityReferenceInterface = MakeGuid(0x71FB2DF2, 0xBD4A, 0x4A20, 0xB700, 0xB6FD814AC86Eull);
inline constexpr IID kScriptEntityFilterInterface = MakeGuid(0xDCDAF1CB, 0x2298, 0x4218, 0x9A6C, 0xD69EE9B88A73ull);

class ScriptStateObject : public SerializableObject {
public:
    // {6B1F0C52-93D4-4E7A-8C51-2F7E0A9D4B31}: our own id.
    static constexpr IID InterfaceId = MakeGuid(0x6B1F0C52, 0x93D4, 0x4E7A, 0x8C51, 0x2F7E0A9D4B31ull);
    // The interfaces the server names a class by; a class that has its own hides this.
    static constexpr bool IsOwnInterface(REFIID) { return false; }

protected:
    ~ScriptStateObject() override = default;
};

// Shared COM plumbing of the script state classes (plain count, main thread).
template <class Self> class ScriptStateObjectBase : public ScriptStateObject {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base || iid == SerializableObject::InterfaceId || iid == ScriptStateObject::InterfaceId ||
            Self::IsOwnInterface(iid)) {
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
    static constexpr CLSID ClassId = MakeGuid(0x4C55F1DD, 0xAC74, 0x4447, 0xA738, 0x959FC0C7154Eull);
    // The instance reference interface.
    static constexpr IID OwnInterfaceId = MakeGuid(0x7509DAF7, 0x5C8D, 0x4375, 0x933B, 0x753A6F91A318ull);
    static constexpr bool IsOwnInterface(REFIID iid) { return iid == OwnInterfaceId; }
    void Serialize(Archive& archive) override;
    std::uint32_t keyA = 0xFFFFFFFFu;
    std::uint32_t keyB = 0;
};

class ScriptEntityLink final : public ScriptStateObjectBase<ScriptEntityLink> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x6F432612, 0x7C54, 0x4A0E, 0xBEAB, 0x620DB980AF74ull);
    // The entity link interface.
    static constexpr bool IsOwnInterface(REFIID iid)
    {
        return iid == MakeGuid(0x6CBB2135, 0xB22E, 0x4BA7, 0x85B4, 0xEA2C474B7D5Eull);
    }
    void Serialize(Archive& archive) override;
    InstanceID first = kInvalidEntityInstanceID;
    InstanceID second = kInvalidEntityInstanceID;
    std::uint32_t keyA = 0;
    std::uint32_t keyB = 0;
};

// Where a script takes entities from; its operations come with the script targets, so nothing
// of it is archived yet.
class ScriptEntitySource final : public ScriptStateObjectBase<ScriptEntitySource> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x895FFB90, 0x356C, 0x43B3, 0xBAF2, 0x14DDB43911E4ull);
    // The entity reference interface.
    static constexpr bool IsOwnInterface(REFIID iid) { return iid == kScriptEntityReferenceInterface; }
    void Serialize(Archive&) override {}
    std::uint32_t words[2] = {0, 0};
};

// An entity with a value and a pair of words, given when made; the entity pointer does not
// travel, so nothing is archived.
class ScriptEntityRef final : public ScriptStateObjectBase<ScriptEntityRef> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x401CCA68, 0x1D24, 0x4FC3, 0xBBB0, 0xD2EE418E2C8Full);
    // The entity reference interface.
    static constexpr bool IsOwnInterface(REFIID iid) { return iid == kScriptEntityReferenceInterface; }
    ScriptEntityRef() = default;
    ScriptEntityRef(WorldEntity* target, std::uint32_t word, std::uint64_t words)
        : entity(target), value(word), pair(words)
    {
    }
    void Serialize(Archive&) override {}
    WorldEntity* entity = nullptr;
    std::uint32_t value = 0;
    std::uint64_t pair = 0;
};

// Matches entities by creation class, a mask on property 28 and property 895.
class ScriptEntityFlagFilter final : public ScriptStateObjectBase<ScriptEntityFlagFilter> {
public:
    static constexpr CLSID ClassId = MakeGuid(0xF1469228, 0x9068, 0x4951, 0x9683, 0x62A81DCB51AFull);
    // Its own and the entity filter interface.
    static constexpr bool IsOwnInterface(REFIID iid)
    {
        return iid == MakeGuid(0xCB21A28B, 0xE7BD, 0x4FFC, 0x8B73, 0xA7D11CEEF2B0ull) ||
               iid == kScriptEntityFilterInterface;
    }
    // The leading byte, the two match bytes (one byte each, 0 or 1), then the mask.
    void Serialize(Archive& archive) override;
    bool leading = true;
    bool matchCreationClass2 = true;
    bool match895 = true;
    std::uint32_t mask = 0;
};

// Matches entities by lists of included and excluded ids, besides the flag tests.
class ScriptEntityListFilter final : public ScriptStateObjectBase<ScriptEntityListFilter> {
public:
    static constexpr CLSID ClassId = MakeGuid(0x0BA26DD1, 0x2FD3, 0x4C8A, 0x8AD5, 0xA5285A508467ull);
    // The entity filter interface.
    static constexpr bool IsOwnInterface(REFIID iid) { return iid == kScriptEntityFilterInterface; }
    // The two bytes, the mask, then each list (a 32-bit count, then the ids). A count beyond
    // the bytes left records E_FAIL; a list that fails to read is left empty.
    void Serialize(Archive& archive) override;
    bool skipCreationClass1 = false;
    bool match895 = true;
    std::uint32_t mask = 0;
    Buffer<InstanceID> included;
    Buffer<InstanceID> excluded;
};

// The class factories and allow-list entries of every class here and in
// ScriptRequestObjects.h (start-up list).
void RegisterScriptStateClasses();
// How many of those classes an archive may create now.
std::uint32_t CountScriptStateClasses();

// A reference kept as the id word of the object it names (-1 for none): a writing archive
// writes the id the caller gives, a reading one reads it into id; an archive in error does
// neither. The pointer is found from the id once everything is loaded.
void SerializeReferenceId(Archive& archive, std::uint32_t& id);

// An InstanceID as two 32-bit words, the low one first.
void SerializeScriptInstanceId(Archive& archive, InstanceID& id);

using ScriptWordPair = std::pair<std::uint32_t, std::uint32_t>;
void SerializeWordPair(Archive& archive, ScriptWordPair& pair);
class PropertyValue;
// The varuint count, then each value; a count beyond the bytes left records E_FAIL and leaves
// the list unchanged; a value that fails empties a list being read.
void SerializePropertyValueList(Archive& archive, Buffer<PropertyValue>& values);

// The count, then each pair; a count beyond the bytes left records E_FAIL and leaves the
// list unchanged.
void SerializeWordPairs(Archive& archive, Buffer<ScriptWordPair>& pairs);
