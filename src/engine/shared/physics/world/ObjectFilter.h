// Object filters: the small objects that decide whether a collision query or a body's
// ignore rules leave a world object out.
//
// Every filter names the world object types it cares about (GetTypeMask) and tests one
// WorldObjectRef (Test: 1 = leave out, 0 = keep). Filters are reference-counted objects of
// the interface model, created by class id through the ServiceRegistry and archived by class
// id (SerializeInterface); RegisterObjectFilterClasses files their factories and enters each
// class as persistable for the ObjectFilter interface only, so an archive can name no other
// class into a filter holder. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/object/InterfaceHolder.h"
#include "core/object/SerializableObject.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/physics/world/WorldObjectRef.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class ObjectFilter : public SerializableObject {
public:
    // {DCDAF1CB-2298-4218-9A6C-D69EE9B88A73}
    static constexpr IID InterfaceId = MakeGuid(0xDCDAF1CB, 0x2298, 0x4218, 0x9A6C, 0xD69EE9B88A73ull);
    virtual std::uint32_t GetTypeMask() = 0;
    // 1 to leave the object out, 0 to let it through.
    virtual std::uint32_t Test(const WorldObjectRef& object) = 0;

protected:
    ~ObjectFilter() override = default;
};

// A filter told which entity it belongs to when attached to a physics object.
class OwnedFilter : public IUnknown {
public:
    // {C9D7B1DB-75E2-4CE7-955C-D5C44B68DA4C}
    static constexpr IID InterfaceId = MakeGuid(0xC9D7B1DB, 0x75E2, 0x4CE7, 0x955C, 0xD5C44B68DA4Cull);
    virtual void SetOwner(WorldEntity* owner) = 0;

protected:
    ~OwnedFilter() override = default;
};

class ListFilterControl : public IUnknown {
public:
    // {8CF841CE-6970-4D20-B18A-EC7AB1FE1401}
    static constexpr IID InterfaceId = MakeGuid(0x8CF841CE, 0x6970, 0x4D20, 0xB18A, 0xEC7AB1FE1401ull);
    virtual void SetTypeMask(std::uint32_t mask) = 0;
    virtual void SetBitMask(std::uint32_t mask) = 0;
    virtual void SetPropertyID(PropertyID id) = 0;
    virtual void AddIgnored(InstanceID id) = 0;
    virtual void RemoveIgnored(InstanceID id) = 0;
    virtual void AddNeverIgnored(InstanceID id) = 0;
    virtual void RemoveNeverIgnored(InstanceID id) = 0;

protected:
    ~ListFilterControl() override = default;
};

class ShadowMonitor;

// Common reference counting and identity of the filter classes.
class FilterObjectBase : public ObjectFilter {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_refCount; }
    std::uint32_t Release() override;
    bool CanSerialize(Archive&) override { return true; }

protected:
    FilterObjectBase() = default;
    ~FilterObjectBase() override = default;

private:
    std::uint32_t m_refCount = 1;
};

// A list of InstanceIDs as stored: a 32-bit count, then 8 bytes per id (low word first). A
// count beyond the bytes left records E_FAIL before anything is allocated.
void SerializeInstanceIDList(Archive& archive, Buffer<InstanceID>& list);

// The creation class of an entity (ClassifyCreationType of its creation type).
std::uint32_t EntityCreationClass(const WorldEntity* entity);
// The entity's property read as an InstanceID (type 7) or a 64-bit field (type 14).
namespace EntityProperties {
bool InqInstanceID(WorldEntity* entity, PropertyID id, InstanceID& out);
bool InqBits64(WorldEntity* entity, PropertyID id, std::uint64_t& out);
} // namespace EntityProperties

class EntityFilter : public FilterObjectBase {
public:
    // {081B343C-1D69-41E4-A172-990B9882FAF9}
    static constexpr CLSID ClassId = MakeGuid(0x081B343C, 0x1D69, 0x41E4, 0xA172, 0x990B9882FAF9ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t GetTypeMask() override { return typeMask; }
    std::uint32_t Test(const WorldObjectRef& object) override;

    void PresetNoClass2();
    void PresetNoClass1();
    void PresetGameEntities();
    void PresetStaticAndClass2();

    std::uint32_t typeMask = 0xFFFFFFFFu;
    Buffer<InstanceID> onlyList;
    Buffer<InstanceID> class1OnlyList;
    Buffer<InstanceID> class2OnlyList;
    Buffer<InstanceID> neverList;
    bool dropClass2 = false;
    bool dropClass1 = false;
    bool needGameComponent = false;
    bool onlyClass2 = false;
};

// Entity bodies whose property meets a condition, then the entity-filter rules.
class PropertyConditionFilter : public EntityFilter {
public:
    void Serialize(Archive& archive) override;
    std::uint32_t Test(const WorldObjectRef& object) override;
    virtual void SetPropertyID(PropertyID id) { propertyID = id; }
    virtual bool CheckProperty(WorldEntity* entity) = 0;

    bool skip895 = false;
    PropertyID propertyID = 0;

protected:
    virtual void SerializeCondition(Archive& archive) = 0;
};

class PropertyEqualsFilter final : public PropertyConditionFilter {
public:
    // {3E29FA91-8A42-45CD-B24A-AB477484A4F1}
    static constexpr CLSID ClassId = MakeGuid(0x3E29FA91, 0x8A42, 0x45CD, 0xB24A, 0xAB477484A4F1ull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;
    PropertyValue value;

private:
    void SerializeCondition(Archive& archive) override;
};

class PropertyBits64Filter final : public PropertyConditionFilter {
public:
    // {08A200B2-0604-4E1F-AD45-8AAD7618A34C}
    static constexpr CLSID ClassId = MakeGuid(0x08A200B2, 0x0604, 0x4E1F, 0xAD45, 0x8AAD7618A34Cull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;
    std::uint64_t mask = 0;

private:
    void SerializeCondition(Archive& archive) override;
};

class PropertyBitsFilter final : public PropertyConditionFilter {
public:
    // {DF862EBD-424F-4600-B422-5981C02151A1}
    static constexpr CLSID ClassId = MakeGuid(0xDF862EBD, 0x424F, 0x4600, 0xB422, 0x5981C02151A1ull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;
    std::uint32_t mask = 0;

private:
    void SerializeCondition(Archive& archive) override;
};

class PropertyEnumFilter final : public PropertyConditionFilter {
public:
    // {8FF91A24-93CF-4C2A-A61F-69BDCDBC17E6}
    static constexpr CLSID ClassId = MakeGuid(0x8FF91A24, 0x93CF, 0x4C2A, 0xA61F, 0x69BDCDBC17E6ull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;
    std::uint32_t enumValue = 0;

private:
    void SerializeCondition(Archive& archive) override;
};

class PropertyInstanceIDFilter final : public PropertyConditionFilter {
public:
    // {43F73DEF-0551-42C4-A473-574EC820FEED}
    static constexpr CLSID ClassId = MakeGuid(0x43F73DEF, 0x0551, 0x42C4, 0xA473, 0x574EC820FEEDull);
    const GUID* GetClassID() override { return &ClassId; }
    bool CheckProperty(WorldEntity* entity) override;
    InstanceID id = kInvalidEntityInstanceID;

private:
    void SerializeCondition(Archive& archive) override;
};

class AcceptAllFilter final : public FilterObjectBase {
public:
    // {85854C41-0EF4-47EA-B976-56E0DB53AFAD}
    static constexpr CLSID ClassId = MakeGuid(0x85854C41, 0x0EF4, 0x47EA, 0xB976, 0x56E0DB53AFADull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return 0xFFFFFFFFu; }
    std::uint32_t Test(const WorldObjectRef&) override { return 0; }
};

class InvertFilter final : public FilterObjectBase {
public:
    // {D76B5A7E-1F1F-424B-AC72-FFCBF76ECF09}
    static constexpr CLSID ClassId = MakeGuid(0xD76B5A7E, 0x1F1F, 0x424B, 0xAC72, 0xFFCBF76ECF09ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t GetTypeMask() override { return inner ? inner->GetTypeMask() : 0; }
    std::uint32_t Test(const WorldObjectRef& object) override;
    InterfaceHolder<ObjectFilter> inner;
};

class MonitorFilter final : public FilterObjectBase {
public:
    // {537AB8FC-AE01-4F48-BECD-0A17362AC77E}
    static constexpr CLSID ClassId = MakeGuid(0x537AB8FC, 0xAE01, 0x4F48, 0xBECD, 0x0A17362AC77Eull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t GetTypeMask() override { return kWotMonitor | (includeStatic ? kWotStaticMask : 0u); }
    // For monitor references the pointer is the monitor's ShadowMonitor.
    std::uint32_t Test(const WorldObjectRef& object) override;
    bool acceptStates1And3 = false;
    bool includeStatic = false;
};

class SolidEntityFilter final : public FilterObjectBase {
public:
    // {73A72040-03EE-454F-B51E-8D705065F219}
    static constexpr CLSID ClassId = MakeGuid(0x73A72040, 0x03EE, 0x454F, 0xB51E, 0x8D705065F219ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return 0xFFFFFFFFu; }
    std::uint32_t Test(const WorldObjectRef& object) override;
};

class ListFilter final : public FilterObjectBase, public OwnedFilter, public ListFilterControl {
public:
    // {6C471638-4808-4AF3-A379-237BEB15AD8A}
    static constexpr CLSID ClassId = MakeGuid(0x6C471638, 0x4808, 0x4AF3, 0xA379, 0x237BEB15AD8Aull);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return FilterObjectBase::AddRef(); }
    std::uint32_t Release() override { return FilterObjectBase::Release(); }
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive& archive) override;
    std::uint32_t GetTypeMask() override { return typeMask; }
    std::uint32_t Test(const WorldObjectRef& object) override;

    void SetOwner(WorldEntity* owner) override;
    void SetTypeMask(std::uint32_t mask) override { typeMask = mask; }
    void SetBitMask(std::uint32_t mask) override { bitMask = mask; }
    void SetPropertyID(PropertyID id) override { propertyID = id; }
    void AddIgnored(InstanceID id) override { ignored.AddUnique(id); }
    void RemoveIgnored(InstanceID id) override;
    void AddNeverIgnored(InstanceID id) override { neverIgnored.AddUnique(id); }
    void RemoveNeverIgnored(InstanceID id) override;

    std::uint32_t typeMask = 0x1001B;
    Buffer<InstanceID> ignored;
    Buffer<InstanceID> neverIgnored;
    std::uint32_t bitMask = 0;
    PropertyID propertyID = 105;
};

// Overlap queries on a body keep only solid entities that say they take part in overlaps:
// the entity's property 1529 must be a boolean set to true.
class EntityOverlapFilter final : public FilterObjectBase {
public:
    // {4C1342D3-C119-485F-807C-95E8F104D543}
    static constexpr CLSID ClassId = MakeGuid(0x4C1342D3, 0xC119, 0x485F, 0x807C, 0x95E8F104D543ull);
    const GUID* GetClassID() override { return &ClassId; }
    void Serialize(Archive&) override {}
    std::uint32_t GetTypeMask() override { return kWotSolidEntityMask; }
    std::uint32_t Test(const WorldObjectRef& object) override;
};

// Files the factories of every concrete filter class and enters them as persistable for the
// ObjectFilter interface.
void RegisterObjectFilterClasses();
// A new ListFilter reading the property (one reference for the caller).
ListFilter* NewListFilter(PropertyID propertyID);
