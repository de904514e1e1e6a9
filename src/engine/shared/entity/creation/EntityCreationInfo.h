// EntityCreationInfo: what an entity is created from — the entity description (DataID),
// the entity's InstanceID, the placed object it was made from (template InstanceID), the
// initial property values that override the description, flags and a kind byte.
//
// A reference-counted object (plain count, main thread), created by class id through the
// ServiceRegistry, held by its entity for the entity's whole life, written into entity
// archives and used to name the entity in messages. Its stored form (Serialize) is fixed:
// flags (bit 0x10 never written), InstanceID, template InstanceID, DataID, the initial
// properties, the kind byte.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;
class DataIDSet;

class EntityCreationInfo : public SerializableObject {
public:
    // {BD9D19EB-3902-4D8E-A1B8-508A3BE701B0}
    static constexpr IID InterfaceId = MakeGuid(0xBD9D19EB, 0x3902, 0x4D8E, 0xA1B8, 0x508A3BE701B0ull);
    // {DF455926-22D7-460B-A835-A53A15EAB675}: the class id it is created by.
    static constexpr CLSID ClassId = MakeGuid(0xDF455926, 0x22D7, 0x460B, 0xA835, 0xA53A15EAB675ull);

    static constexpr std::uint32_t kFlagNeverStored = 0x10;
    static constexpr std::uint32_t kDefaultKind = 3;
    static constexpr std::uint32_t kClientOnlyKind = 0x81;

    EntityCreationInfo() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_refCount); }
    std::uint32_t Release() override;
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    bool CanSerialize(Archive&) override { return true; }

    // The stored InstanceID; a new client-side one first when none is stored (the invalid
    // InstanceID once the client counter is exhausted).
    InstanceID AcquireInstanceID();
    // Writing only: the DataID (4 bytes) and the template InstanceID (8 bytes).
    void WriteReference(Archive& archive);
    // "IID 0x%016I64X flags 0x%08X " and the DataID's name or "DID 0x%08X".
    RefString Describe() const;
    // The DataID (flag 16), then every DataID the initial properties reference.
    void CollectDataIDs(DataIDSet& set) const;

    // Property 1150 (enumeration) in the initial properties.
    bool SetCreationType(std::uint32_t type);
    // Properties 280 and 827 as (scale, scale, scale); true only when both were stored.
    bool SetUniformScale(float scale);
    void MarkKind81() noexcept { kind = kClientOnlyKind; }

    std::uint32_t flags = 0;
    DID dataID = InvalidDID;
    PropertyCollection initialProperties;
    InstanceID instanceID = kInvalidEntityInstanceID;
    std::uint32_t kind = kDefaultKind;
    InstanceID templateInstanceID = kInvalidEntityInstanceID;

protected:
    ~EntityCreationInfo() override = default;

private:
    std::int32_t m_refCount = 1;
};

// The display name of a DataID; no name table exists, so every DataID answers the empty
// text and callers fall back to "DID 0x%08X".
RefString GetDataIDName(DID did);

// A new creation info made through the class id {DF455926-22D7-460B-A835-A53A15EAB675} into
// holder, then its DataID and template InstanceID read (or written) as WriteReference does.
void ReadCreationInfoReference(InterfaceHolder<EntityCreationInfo>& holder, Archive& archive);

// Files the creation info's class factory under its class id (the first registration wins).
bool RegisterEntityCreationInfoClass();

// Property ids the entity core reads and writes.
inline constexpr std::uint32_t kPropertyCreationType = 1150;
inline constexpr std::uint32_t kPropertyTemplateDescDID = 1151;
inline constexpr std::uint32_t kPropertyScale = 280;
inline constexpr std::uint32_t kPropertyScale2 = 827;
