// The two read-only stores behind an entity's instance properties: LBIPropertySource (what the
// landblock placement data gives this instance) and ClassPropertySource (the class description
// and its ancestors, over two default collections; shared by every entity of the class).
//
// Both refuse writes (IsWritable false; Set, Remove and SetAll answer false) and archive
// nothing. Class stores are cached for the life of the process once loaded; a failed load is
// not cached, so the next request retries. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/PropertySource.h"
#include "engine/shared/property/PropertyCollection.h"

class DBObject;
class WorldEntity;

// The common behaviour of both stores: a collection (or none) answering reads.
class ReadOnlyPropertyStore : public PropertyStoreInterface {
public:
    bool IsWritable() override { return false; }
    void SerializeProperties(Archive&) override {}
    RefString& Describe(RefString& out) override;
    bool Has(PropertyID id) override;
    bool Remove(PropertyID) override { return false; }
    bool Inq(PropertyID id, PropertyValue& out) override;
    bool GetAll(PropertyCollection& out) override;
    bool Set(const PropertyValue&) override { return false; }
    bool SetAll(const PropertyCollection&) override { return false; }
    std::uint32_t GetKind() override { return kPropertySourceEntity; }

    std::uint32_t AddRef() noexcept { return ++m_refCount; }
    std::uint32_t Release() noexcept;

protected:
    ReadOnlyPropertyStore() = default;
    virtual ~ReadOnlyPropertyStore() = default;
    virtual const PropertyCollection* Collection() const = 0;

private:
    std::uint32_t m_refCount = 1;
};

class LBIPropertySource final : public ReadOnlyPropertyStore {
public:
    LBIPropertySource() = default;
    // A store over an entry already at hand (a placement entry built in code).
    explicit LBIPropertySource(const PropertyCollection& entry) : m_properties(entry), m_found(true) {}
    // Loads the placement data (data type 46) of the DataID and keeps the entry of the
    // InstanceID (the per-instance overrides first, then the placed descriptions).
    bool Load(WorldEntity* owner, DID placementDID, InstanceID id);

protected:
    ~LBIPropertySource() override;
    const PropertyCollection* Collection() const override { return m_found ? &m_properties : nullptr; }

private:
    WorldEntity* m_owner = nullptr;
    PropertyCollection m_properties;
    bool m_found = false;
};

class ClassPropertySource final : public ReadOnlyPropertyStore {
public:
    explicit ClassPropertySource(DID classDID) : m_classDID(classDID) {}
    // A store over values already resolved (a class built in code).
    ClassPropertySource(DID classDID, const PropertyCollection& values) : m_classDID(classDID), m_properties(values) {}
    bool Load();
    // The world's per-class overrides first (when the process mode allows them), then the
    // class collection.
    bool Inq(PropertyID id, PropertyValue& out) override;
    DID GetClassDID() const noexcept { return m_classDID; }

protected:
    ~ClassPropertySource() override = default;
    const PropertyCollection* Collection() const override { return &m_properties; }

private:
    DID m_classDID;
    PropertyCollection m_properties;
};

// The class store of a DataID with one reference for the caller, or null (wrong data type,
// default collections missing).
ClassPropertySource* GetClassPropertySource(DID classDID);
void ResetClassPropertySourcesForTesting();

// Reads the world's class override list (property 2753: bags with the class in 2752 and the
// values in 2751). Installed by the world property source; without it no overrides apply.
using ClassOverrideReader = bool (*)(DID classDID, PropertyID id, PropertyValue& out);
void SetClassOverrideReader(ClassOverrideReader reader);
bool HasClassOverrideReader() noexcept;
// Whether the process mode lets world overrides apply (ProcessModeWord bit 0x40000000).
void SetClassOverridesEnabled(bool enabled);
