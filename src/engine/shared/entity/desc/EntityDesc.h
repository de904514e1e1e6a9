// EntityDesc: the entity description database object (data type 57) — what kind of
// description it is (TYPE), which description it derives from (PDID), where the entity
// stands (WBID and frame), and which properties it carries (its own, and those of a list of
// property-collection objects merged under them).
//
// Stored form: a presence word, then only the parts whose bit is set (a default description
// is the four bytes 0). Reading checks every count against the bytes left; an error while
// reading the property-set list empties the list, and the merged properties are rebuilt
// after every read.
//
// Property resolution follows the parent chain by TYPE group (GetProperty,
// CollectInheritedProperties, CollectProperties, GetRootDID). Parent chains come from data:
// every walk (and the nesting of the debug text) stops after kMaxDescChainDepth links, so
// a cyclic chain answers false or the invalid DID instead of looping.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/entity/creation/EntityDescriptionView.h"
#include "engine/shared/entity/EntityLimits.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

class Archive;
class DataIDSet;

// Data types met on description chains: templates with their own property object, and the
// objects a type chain ends at.
inline constexpr std::uint32_t kTemplateDescDataType = 69;
inline constexpr std::uint32_t kTypeLeafDataType = 43;

// The data type of a DID (0 for the invalid DID or one outside every range).
std::uint32_t DescDataTypeOf(DID did);

// A record the description carries for its users; archived only inside arrays of records.
struct EntityDescAuxRecord {
    using Map = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    EntityDescAuxRecord() : map(23) {}
    void Serialize(Archive& archive);

    bool flag = false;
    std::uint32_t words[3] = {};
    std::uint8_t byte = 3;
    Map map;
};

// 32-bit count (checked against the bytes left), then the records.
void SerializeAuxRecords(Archive& archive, std::vector<EntityDescAuxRecord>& records);

class EntityDesc : public DBObject, public EntityDescriptionView {
public:
    static constexpr std::uint32_t kDataType = 57;

    // Presence word bits.
    enum : std::uint32_t {
        kHasHeader = 0x001,
        kHasType = 0x002,
        kHasRTIID = 0x004,
        kHasPDID = 0x008,
        kHasFrame = 0x010,
        kHasLegacyScale = 0x020,
        kHasExtraWord = 0x040,
        kHasOwnProperties = 0x080,
        kHasLabel = 0x100,
        kHasPropertySets = 0x200,
        kFlagA = 0x400,
    };

    EntityDesc() = default;
    EntityDesc(std::uint32_t type, DID parent) : TYPE(type), PDID(parent) {}
    EntityDesc(const EntityDesc& other) : DBObject() { Assign(other); }
    EntityDesc& operator=(const EntityDesc& other) { return Assign(other); }
    EntityDesc& Assign(const EntityDesc& other);
    ~EntityDesc() override = default;

    // --- DBObject ----------------------------------------------------------------------------
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    bool CopyTo(DBObject& target) const override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new EntityDesc(); }
    static DBObject* Create() { return new EntityDesc(); }

    std::uint32_t ComputePresenceFlags() const;
    RefString& GetLabel(RefString& out) const;
    RefString& GetRunTimeText(RefString& out) const;
    DID GetSourceDID() const noexcept { return GetDID() != InvalidDID ? GetDID() : PDID; }
    bool GetParentName(RefString& out) const;
    RefString& GetDebugString(RefString& out) const;

    // --- Property resolution ------------------------------------------------------------------
    bool RebuildMergedProperties();
    bool SetOwnProperties(const PropertyCollection& properties);
    bool GetProperty(std::uint32_t id, PropertyValue& out) const;
    bool CollectInheritedProperties(PropertyCollection& out) const;
    bool CollectProperties(PropertyCollection& out) const;
    Vec3 GetScale() const;
    void SetScale(const Vec3& scale);
    DID GetRootDID() const;
    bool IsWorldBuilderDesc() const noexcept { return TYPE == 6; }

    // --- EntityDescriptionView ---------------------------------------------------------------
    DID GetParentDataID() const override { return PDID; }
    const PropertyCollection& GetDescriptionProperties() const override { return mergedProperties; }

    std::uint32_t TYPE = 0;
    InstanceID RTIID = kInvalidEntityInstanceID;
    DID PDID = InvalidDID;
    RefString label;
    Frame frame;
    PropertyCollection mergedProperties;
    Buffer<std::uint32_t> propertySets;
    PropertyCollection ownProperties;
    std::uint32_t extraWord = 0;
    InstanceID WBID = kInvalidEntityInstanceID;
    RefString runTimeTexts[2];
    bool flagA = false;
    bool flagB = false;
    std::vector<EntityDescAuxRecord> auxRecords;
    EntityDescAuxRecord::Map auxMap{23};

private:
    bool GetPropertyAt(std::uint32_t id, PropertyValue& out, std::uint32_t depth) const;
    bool CollectInheritedAt(PropertyCollection& out, std::uint32_t depth) const;
    bool CollectPropertiesAt(PropertyCollection& out, std::uint32_t depth) const;
    DID GetRootDIDAt(std::uint32_t depth) const;
    void AppendDebugString(RefString& out, std::uint32_t depth) const;
};

// Placement lists' arrays of descriptions: a 32-bit count (checked against the bytes left
// before the array is resized), then each description; the loop stops at the first element
// that leaves the archive in error.
void SerializeEntityDescArray(Archive& archive, std::vector<EntityDesc>& descs);

// The parent-rule groups of TYPE: A (1, 2, 3, 5, 7, 9, 19, 21, 23, 31), 6, and C (the rest).
bool IsDescTypeGroupA(std::uint32_t type) noexcept;

// True when the collection holds id and the stored value equals value.
bool PropertyHolderHasValue(const PropertyCollection& holder, std::uint32_t id, const PropertyValue& value);

// Files the data-type-57 object cache (the first registration wins).
bool RegisterEntityDescType();
