/*
 * Stores entity descriptions, reads and writes them in a compact form, and resolves their
 * properties through parent objects in the database. Reading ends by rebuilding mergedProperties
 * from the listed property sets and the description's own properties, and lookups start from that
 * merged collection. When a value is not there, TYPE and the parent's data type decide whether the
 * search goes on to another description or a template. The recursive walks pass a depth along,
 * starting at 0, and hold each loaded parent just for the length of the step.
 */
#include "engine/shared/entity/desc/EntityDesc.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/entity/creation/EntityCreationInfo.h"
#include "engine/shared/entity/EntityPropertyValues.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/DBProperties.h"

namespace entity_desc_detail {

constexpr std::uint32_t kTemplateType = kTemplateDescDataType;
constexpr std::uint32_t kLeafType = kTypeLeafDataType;
// Frames and legacy scales that differ from the neutral value by no more than this are treated as
// neutral. An origin off by 0.0001 on one axis is therefore not stored.
constexpr float kTolerance = 0.0002f;

// One loaded database object of type T, released when the holder goes.
template <class T> class Loaded {
public:
    Loaded(DID did, std::uint32_t type)
    {
        if (did == InvalidDID) return;
        m_object = GetDBObject(did, type);
        // An object of the wrong class leaves m_typed null, so the holder tests false, while
        // m_object is kept so that the destructor can still release it.
        m_typed = dynamic_cast<T*>(m_object);
    }
    explicit Loaded(const DataID& id) : Loaded(id.did, id.dataType) {}
    ~Loaded()
    {
        if (m_object != nullptr) m_object->Release();
    }
    // Two holders of one object would release the same reference twice.
    Loaded(const Loaded&) = delete;
    Loaded& operator=(const Loaded&) = delete;
    T* operator->() const noexcept { return m_typed; }
    T* Get() const noexcept { return m_typed; }
    explicit operator bool() const noexcept { return m_typed != nullptr; }

private:
    DBObject* m_object = nullptr;
    T* m_typed = nullptr;
};

std::uint32_t TypeOf(DID did)
{
    return DescDataTypeOf(did);
}

// The DID of a template's own description (property 1151 of its property object).
DID TemplateDescDID(const PropertyCollection& properties)
{
    std::uint32_t did = InvalidDID;
    return properties.GetUInt(kPropertyTemplateDescDID, did) ? did : InvalidDID;
}

// Decides whether a frame is worth storing; both origin and rotation must be near neutral.
bool IsIdentity(const Frame& frame)
{
    return frame.origin.ApproxEquals(Vec3{}, kTolerance) && Quaternion::ApproxEqual(frame.rotation, Quaternion{});
}

bool EncodesCellLocation(InstanceID id)
{
    return IsPlacedObjectInstanceID(id);
}

} // namespace entity_desc_detail

using namespace entity_desc_detail;

// The 0 given for an invalid DID matches none of the parent types compared below, so chain walks
// end there without a separate test.
std::uint32_t DescDataTypeOf(DID did)
{
    return did == InvalidDID ? 0 : DataTypeRegistry::GetTypeOfDID(did);
}

// Group A inherits through parent descriptions and does not take values from a template parent.
// TYPE 6 does the reverse, and the remaining types may look up single properties through either
// kind of parent.
bool IsDescTypeGroupA(std::uint32_t type) noexcept
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 7:
    case 9:
    case 19:
    case 21:
    case 23:
    case 31:
        return true;
    default:
        return false;
    }
}

// --- Auxiliary records -------------------------------------------------------------------------

void EntityDescAuxRecord::Serialize(Archive& archive)
{
    archive.SerializeBool(flag);
    for (std::uint32_t& word : words) archive.SerializeUInt32(word);
    // The target map may hold entries from earlier use, which would otherwise mix with the stored
    // ones.
    if (archive.IsReading()) map.Clear();
    SerializeHashMapPrimeIndexed(
        archive, map, [](Archive& a, Map::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
    SerializeByteField(archive, byte);
}

void SerializeAuxRecords(Archive& archive, std::vector<EntityDescAuxRecord>& records)
{
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // The smallest record is 15 bytes (bool, three words, empty map, byte).
        if (count > archive.GetBytesLeft() / 15) {
            archive.SetError(E_FAIL);
            return;
        }
        // Clearing before resizing gives fresh records, with byte 3 and an empty map, instead of
        // reusing old ones.
        records.clear();
        records.resize(count);
    }
    for (auto& record : records) {
        if (archive.IsInError()) return;
        record.Serialize(archive);
    }
}

// --- Object ------------------------------------------------------------------------------------

EntityDesc& EntityDesc::Assign(const EntityDesc& other)
{
    // Needed because auxRecords is cleared before it is copied; assigning an object to itself
    // would lose its records.
    if (this == &other) return *this;
    // Only the description's own members are copied. The DID belongs to the DBObject base and
    // stays that of the target.
    TYPE = other.TYPE;
    RTIID = other.RTIID;
    PDID = other.PDID;
    label = other.label;
    frame = other.frame;
    mergedProperties = other.mergedProperties;
    ownProperties = other.ownProperties;
    propertySets = other.propertySets;
    extraWord = other.extraWord;
    WBID = other.WBID;
    runTimeTexts[0] = other.runTimeTexts[0];
    runTimeTexts[1] = other.runTimeTexts[1];
    flagA = other.flagA;
    flagB = other.flagB;
    auxRecords.clear();
    for (const auto& record : other.auxRecords) {
        auxRecords.emplace_back();
        auto& copy = auxRecords.back();
        copy.flag = record.flag;
        for (int i = 0; i < 3; ++i) copy.words[i] = record.words[i];
        copy.byte = record.byte;
        copy.map = record.map;
    }
    auxMap = other.auxMap;
    return *this;
}

bool EntityDesc::CopyTo(DBObject& target) const
{
    auto* desc = dynamic_cast<EntityDesc*>(&target);
    if (desc == nullptr) return false;
    desc->Assign(*this);
    return true;
}

// Returns every member to its default, so that afterwards ComputePresenceFlags can set no bit but
// the header one, which depends on the DID.
void EntityDesc::Reset()
{
    TYPE = 0;
    RTIID = kInvalidEntityInstanceID;
    PDID = InvalidDID;
    label = RefString();
    frame = Frame();
    mergedProperties.Clear();
    ownProperties.Clear();
    propertySets.Clear();
    extraWord = 0;
    WBID = kInvalidEntityInstanceID;
    runTimeTexts[0] = RefString();
    runTimeTexts[1] = RefString();
    flagA = false;
    flagB = false;
    auxRecords.clear();
    auxMap.Clear();
}

// Works out which parts differ from their defaults. A description without a DID that has TYPE 7
// and a valid PDID, and is otherwise default, gives 0x002 | 0x008 = 0x00A. The legacy scale bit is
// never set here, and WBID, the runtime texts, flagB and the auxiliary data have no bit, so they
// are not stored.
std::uint32_t EntityDesc::ComputePresenceFlags() const
{
    std::uint32_t flags = 0;
    if (GetDID() != InvalidDID) flags |= kHasHeader;
    if (TYPE != 0) flags |= kHasType;
    if (RTIID != kInvalidEntityInstanceID) flags |= kHasRTIID;
    if (PDID != InvalidDID) flags |= kHasPDID;
    if (!IsIdentity(frame)) flags |= kHasFrame;
    if (!ownProperties.IsEmpty()) flags |= kHasOwnProperties;
    if (!propertySets.IsEmpty()) flags |= kHasPropertySets;
    if (extraWord != 0) flags |= kHasExtraWord;
    if (!label.IsEmpty()) flags |= kHasLabel;
    if (flagA) flags |= kFlagA;
    return flags;
}

void EntityDesc::Serialize(Archive& archive)
{
    std::uint32_t flags = archive.IsWriting() ? ComputePresenceFlags() : 0;
    if (archive.SerializeUInt32(flags) == nullptr) return;
    // This flag has no data of its own; its bit in the presence word is the stored value.
    if (archive.IsReading()) flagA = (flags & kFlagA) != 0;
    // The order of these steps is the stored format and differs from the bit order: own properties
    // (0x080) and property sets (0x200) come before the extra word (0x040). A part whose bit is
    // clear keeps its current value on reading, so a reused object needs a Reset first.
    if ((flags & kHasHeader) != 0) SerializeHeader(archive);
    if ((flags & kHasType) != 0) archive.SerializeUInt32(TYPE);
    if ((flags & kHasRTIID) != 0) SerializeUInt64Field(archive, RTIID);
    if ((flags & kHasPDID) != 0) archive.SerializeUInt32(PDID);
    if ((flags & kHasFrame) != 0) frame.Serialize(archive);
    Vec3 legacyScale{1.0f, 1.0f, 1.0f};
    if ((flags & kHasLegacyScale) != 0 && archive.IsReading()) legacyScale.Serialize(archive);
    if ((flags & kHasOwnProperties) != 0) ownProperties.Serialize(archive);
    if ((flags & kHasPropertySets) != 0) {
        std::uint32_t count = propertySets.Count();
        WriteVarUInt(count, archive);
        if (archive.IsReading()) {
            propertySets.Clear();
            // Each set takes 4 bytes, so 12 bytes left allow at most 3. After an error the Resize
            // is skipped, and the loop below has nothing to run over.
            if (!archive.IsInError() && count > archive.GetBytesLeft() / 4) archive.SetError(E_FAIL);
            if (!archive.IsInError()) propertySets.Resize(count, false);
        }
        for (std::uint32_t i = 0; i < propertySets.Count() && !archive.IsInError(); ++i)
            archive.SerializeUInt32(propertySets[i]);
        if (archive.IsReading() && archive.IsInError()) propertySets.Clear();
    }
    if ((flags & kHasExtraWord) != 0) archive.SerializeUInt32(extraWord);
    if ((flags & kHasLabel) != 0) archive.SerializeString(label);
    if (archive.IsWriting()) return;

    // An older scale becomes two ordinary scale properties. This must happen before the rebuild,
    // or the merged properties would miss it; a scale near 1 adds nothing.
    if ((flags & kHasLegacyScale) != 0 && !archive.IsInError() &&
        !legacyScale.ApproxEquals(Vec3{1.0f, 1.0f, 1.0f}, kTolerance)) {
        SetVector3Property(ownProperties, kPropertyScale, legacyScale);
        SetVector3Property(ownProperties, kPropertyScale2, legacyScale);
    }
    // Loads each listed property set from the database, so reading a description can trigger
    // further loads.
    RebuildMergedProperties();
}

// Names the direct parent, the listed sets and whatever the own properties refer to; the parent's
// own chain is not walked here.
void EntityDesc::CollectDependencies(DataIDSet& set)
{
    set.Add(DataID(PDID, 0), 8);
    ownProperties.CollectDependencies(set);
    for (std::uint32_t did : propertySets) set.Add(DataID(did, 0), 8);
}

RefString& EntityDesc::GetLabel(RefString& out) const
{
    out = label;
    return out;
}

RefString& EntityDesc::GetRunTimeText(RefString& out) const
{
    out = runTimeTexts[0];
    return out;
}

bool EntityDesc::GetParentName(RefString& out) const
{
    if (PDID == InvalidDID) return false;
    out = RefString();
    return !out.IsEmpty();
}

RefString& EntityDesc::GetDebugString(RefString& out) const
{
    out = RefString();
    AppendDebugString(out, 0);
    return out;
}

void EntityDesc::AppendDebugString(RefString& out, std::uint32_t depth) const
{
    out.AppendFormat("[WBID:0x%016I64X][RTIID:0x%016I64X][DID:0x%08X][PDID:0x%08X][TYPE:0x%08x]", WBID, RTIID,
                     GetDID(), PDID, TYPE);
    if (EncodesCellLocation(WBID)) {
        Position position;
        // Unpacks the location from the id: 4 bits of region from bit 52, 8 bits each of block x
        // and y from bits 44 and 36, and 12 bits of instance from bit 24. The pattern
        // 0x001A9B4012000000 gives region 1, blocks 0xA9 and 0xB4, and instance 0x012.
        position.region = static_cast<std::int32_t>((WBID >> 52) & 0xF);
        position.blockX = static_cast<std::uint8_t>(WBID >> 44);
        position.blockY = static_cast<std::uint8_t>(WBID >> 36);
        position.instance = static_cast<std::uint16_t>((WBID >> 24) & 0xFFF);
        position.cell = CellOutside;
        position.frame = frame;
        RefString text;
        position.ToString(text);
        out.AppendFormat("[POS:%s]", text.CStr());
    }
    // Each parent's text is nested in the child's; the depth test ends the nesting when
    // descriptions refer back to each other.
    if (TypeOf(PDID) == kDataType && depth + 1 < kMaxDescChainDepth) {
        Loaded<EntityDesc> parent(PDID, kDataType);
        if (parent) {
            RefString nested;
            parent->AppendDebugString(nested, depth + 1);
            out.AppendFormat("[Parent:[%s]]", nested.CStr());
        }
    }
}

// --- Property resolution -------------------------------------------------------------------------

bool EntityDesc::RebuildMergedProperties()
{
    // A set that cannot be loaded makes the result false, but the remaining sets are still merged,
    // so the collection is as full as the data allows.
    bool ok = true;
    mergedProperties.Clear();
    for (std::uint32_t did : propertySets) {
        Loaded<DBProperties> set(did, DBProperties::kDataType);
        if (!set) {
            ok = false;
            continue;
        }
        if (!mergedProperties.CopyValuesFrom(*set.Get(), true)) ok = false;
    }
    // Own properties go in last so that they take precedence over values from the sets.
    if (!mergedProperties.CopyValuesFrom(ownProperties, true)) ok = false;
    return ok;
}

bool EntityDesc::SetOwnProperties(const PropertyCollection& properties)
{
    ownProperties = properties;
    // Lookups read the merged collection, so without this they would go on answering with the old
    // properties.
    RebuildMergedProperties();
    return true;
}

bool EntityDesc::GetProperty(std::uint32_t id, PropertyValue& out) const
{
    return GetPropertyAt(id, out, 0);
}

// Returns the nearest value: this description first, then its parent. A TYPE 7 description
// continues into a parent of data type 57 but stops at a template of type 69, while TYPE 6 does
// the opposite.
bool EntityDesc::GetPropertyAt(std::uint32_t id, PropertyValue& out, std::uint32_t depth) const
{
    if (mergedProperties.Get(id, out)) return true;
    if (PDID == InvalidDID || depth + 1 >= kMaxDescChainDepth) return false;
    const std::uint32_t parentType = TypeOf(PDID);
    const bool followDesc = parentType == kDataType && TYPE != 6;
    const bool followTemplate = parentType == kTemplateType && !IsDescTypeGroupA(TYPE);
    if (followDesc) {
        Loaded<EntityDesc> parent(PDID, kDataType);
        return parent && parent->GetPropertyAt(id, out, depth + 1);
    }
    if (!followTemplate) return false;
    // The template is loaded just to make sure it exists; its values come from a separate property
    // object.
    Loaded<DBObject> templateObject(PDID, kTemplateType);
    if (!templateObject) return false;
    Loaded<DBProperties> properties(ResolvePropertyObjectDID(DataID(PDID, kTemplateType)));
    if (!properties) return false;
    if (properties->Get(id, out)) return true;
    // The template's property object is asked before the template's own description, so its values
    // win.
    Loaded<EntityDesc> templateDesc(TemplateDescDID(*properties.Get()), kDataType);
    return templateDesc && templateDesc->GetPropertyAt(id, out, depth + 1);
}

bool EntityDesc::CollectInheritedProperties(PropertyCollection& out) const
{
    return CollectInheritedAt(out, 0);
}

// Gathers everything above this description, farthest ancestor first, so that nearer values are
// copied over farther ones. When it answers false, out may already hold some of the values.
bool EntityDesc::CollectInheritedAt(PropertyCollection& out, std::uint32_t depth) const
{
    // Having no parent is a success with nothing to add.
    if (PDID == InvalidDID) return true;
    if (depth + 1 >= kMaxDescChainDepth) return false;
    const std::uint32_t parentType = TypeOf(PDID);
    if (IsDescTypeGroupA(TYPE)) {
        // An object of the leaf type ends the chain normally; any other parent that is not a
        // description is an error for this group.
        if (parentType == kLeafType) return true;
        if (parentType != kDataType) return false;
        Loaded<EntityDesc> parent(PDID, kDataType);
        if (!parent || !parent->CollectInheritedAt(out, depth + 1)) return false;
        // The recursion has already added what the parent inherits, so only its merged properties
        // are still needed.
        return out.CopyValuesFrom(parent->mergedProperties, true);
    }
    // Types outside group A and 6 collect nothing here, although GetPropertyAt may still find
    // single values through their parent.
    if (TYPE != 6) return true;
    if (parentType != kTemplateType) return false;
    Loaded<DBObject> templateObject(PDID, kTemplateType);
    if (!templateObject) return false;
    Loaded<DBProperties> properties(ResolvePropertyObjectDID(DataID(PDID, kTemplateType)));
    if (!properties) return false;
    Loaded<EntityDesc> templateDesc(TemplateDescDID(*properties.Get()), kDataType);
    // A template without a loadable description is accepted, but one whose collection fails makes
    // the whole call fail.
    if (templateDesc && !templateDesc->CollectPropertiesAt(out, depth + 1)) return false;
    return out.CopyValuesFrom(*properties.Get(), true);
}

bool EntityDesc::CollectProperties(PropertyCollection& out) const
{
    return CollectPropertiesAt(out, 0);
}

bool EntityDesc::CollectPropertiesAt(PropertyCollection& out, std::uint32_t depth) const
{
    const bool inherited = CollectInheritedAt(out, depth);
    // The description's values are added even when inheriting failed, and they come last so that
    // they override the inherited ones.
    const bool own = out.CopyValuesFrom(mergedProperties, true);
    return inherited && own;
}

Vec3 EntityDesc::GetScale() const
{
    PropertyValue value;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    if (GetProperty(kPropertyScale, value) && GetVector3Value(value, scale)) return scale;
    // A missing property, or one that does not convert to a vector, counts as no scaling.
    return Vec3{1.0f, 1.0f, 1.0f};
}

void EntityDesc::SetScale(const Vec3& scale)
{
    // Both scale properties are kept equal, as when a legacy scale is read. Writing to the merged
    // collection as well makes the change visible at once without loading the sets again.
    SetVector3Property(ownProperties, kPropertyScale, scale);
    SetVector3Property(ownProperties, kPropertyScale2, scale);
    SetVector3Property(mergedProperties, kPropertyScale, scale);
    SetVector3Property(mergedProperties, kPropertyScale2, scale);
}

DID EntityDesc::GetRootDID() const
{
    return GetRootDIDAt(0);
}

// Follows PDID until it names an object of the leaf type and returns that DID. Each description on
// the way must have TYPE 7: if this one's parent is a TYPE 7 description whose PDID is a leaf, the
// parent's PDID is the answer.
DID EntityDesc::GetRootDIDAt(std::uint32_t depth) const
{
    if (TYPE != 7) return InvalidDID;
    const std::uint32_t parentType = TypeOf(PDID);
    if (parentType == kLeafType) return PDID;
    if (parentType != kDataType || depth + 1 >= kMaxDescChainDepth) return InvalidDID;
    Loaded<EntityDesc> parent(PDID, kDataType);
    return parent ? parent->GetRootDIDAt(depth + 1) : InvalidDID;
}

void SerializeEntityDescArray(Archive& archive, std::vector<EntityDesc>& descs)
{
    std::uint32_t count = static_cast<std::uint32_t>(descs.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Every description takes at least its presence word.
        if (count > archive.GetBytesLeft() / 4) {
            archive.SetError(E_FAIL);
            return;
        }
        descs.resize(count);
    }
    for (auto& desc : descs) {
        desc.Serialize(archive);
        // The vector keeps its full size after an error, with the elements after the failing one
        // unread; callers must check the archive before using it.
        if (archive.IsInError()) return;
    }
}

bool PropertyHolderHasValue(const PropertyCollection& holder, std::uint32_t id, const PropertyValue& value)
{
    // An absent id gives false, whatever value is asked for.
    const PropertyValue* held = holder.Find(id);
    return held != nullptr && held->Equals(value);
}

bool RegisterEntityDescType()
{
    return RegisterDefaultTypeCache<EntityDesc>();
}
