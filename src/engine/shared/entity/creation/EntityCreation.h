// The inputs of entity creation that come from outside the factory: the callback of the
// asynchronous forms, the server's object record, and the lookup of a template's properties in
// its landblock's instance data.
//
// The object record belongs to the world manager; the factory reads it only through
// ObjectRecordView (a list of typed elements; element 152 answers the creation-info
// interface). The template lookup is installed by the static world data at start-up; without
// it a template contributes no creation type.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/entity/InstanceID.h"

class PropertyCollection;
class WorldEntity;

// Element type of an object record that carries the object's EntityCreationInfo.
inline constexpr std::uint32_t kObjectRecordCreationInfoElement = 152;

class EntityCreationCallback : public IUnknown {
public:
    // {5B0C7A61-2E4D-4F0A-9C3B-7D1E6A8F2B40}
    static constexpr IID InterfaceId = MakeGuid(0x5B0C7A61, 0x2E4D, 0x4F0A, 0x9C3B, 0x7D1E6A8F2B40ull);
    // entity is null on failure; requestNumber is the number the creation call returned.
    virtual void OnEntityCreated(WorldEntity* entity, std::uint32_t requestNumber, HRESULT result) = 0;

protected:
    ~EntityCreationCallback() = default;
};

// A creation callback object with its own count: it answers the callback interface and the base
// id and deletes itself at the last Release. Callers derive and add OnEntityCreated.
class CountedCreationCallback : public EntityCreationCallback {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid == EntityCreationCallback::InterfaceId || iid == IID_Base) {
            *out = static_cast<EntityCreationCallback*>(this);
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
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~CountedCreationCallback() = default;

private:
    std::atomic<std::uint32_t> m_refs{1};
};

// The server's description of one object: reference-counted elements with their types.
class ObjectRecordView {
public:
    virtual std::uint32_t GetElementCount() const = 0;
    virtual std::uint32_t GetElementType(std::uint32_t index) const = 0;
    // No reference is added; the record keeps the element alive.
    virtual IUnknown* GetElement(std::uint32_t index) const = 0;

protected:
    ~ObjectRecordView() = default;
};

// Copies into out the properties the landblock's instance data gives the template (its
// override entry, else the placed description's properties); false when the template's block
// has no instance data or no entry for it.
using TemplatePropertiesLookup = bool (*)(InstanceID templateID, PropertyCollection& out);
void SetTemplatePropertiesLookup(TemplatePropertiesLookup lookup);
bool HasTemplatePropertiesLookup() noexcept;

// --- The cell objects' creation filter -------------------------------------------------------

// What the cell object layer knows of an object before it creates it.
struct CellObjectCandidate {
    std::uint32_t creationType = 0;
    std::uint32_t definition = 0; // the definition's DataID
};

// The service the cell object layer asks, filed under CLSID_CellObjectFilterService, before it
// creates an object of a cell; the attachments are given by their kinds.
class CellObjectFilter : public IUnknown {
public:
    // {A8E4D531-86C3-49E0-9CCC-F39C7AE97DC0}
    static constexpr IID InterfaceId = MakeGuid(0xA8E4D531, 0x86C3, 0x49E0, 0x9CCC, 0xF39C7AE97DC0ull);
    virtual bool Accept(const CellObjectCandidate& object, const std::uint32_t* attachmentKinds,
                        std::uint32_t attachmentCount) = 0;

protected:
    ~CellObjectFilter() = default;
};

// {4DCA1B9A-8B38-40C1-A899-CAA399900851}
inline constexpr CLSID CLSID_CellObjectFilterService = MakeGuid(0x4DCA1B9A, 0x8B38, 0x40C1, 0xA899, 0xCAA399900851ull);
inline constexpr std::uint32_t kRefusedAttachmentKind = 8;

// The engine's own rule: accept without attachments, refuse when one is of kind 8.
inline bool AcceptCellObjectAttachments(const std::uint32_t* kinds, std::uint32_t count) noexcept
{
    for (std::uint32_t i = 0; i < count; ++i)
        if (kinds[i] == kRefusedAttachmentKind) return false;
    return true;
}
