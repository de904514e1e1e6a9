/*
 * Builds a small property system in code, writes it out as stored bytes and serves those bytes
 * through a test cache. The PropertyTestWorld constructor drives this: it sets up the cache and
 * type caches, then fills the store from StandardFiles, which serializes the table made by
 * BuildMasterTable. That table serves only as the source of the bytes and is released at once, so
 * tests work on one that has been read back from the store. The value helpers at the end bind
 * through that loaded table and need a live world.
 */
#include "PropertyTestWorld.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"

namespace proptest {

// The caller receives the single reference. Default, limits, members and flags are left for
// BuildMasterTable to set before it adds the record to the table.
PropertyDefinition* MakeDefinition(PropertyID id, PropertyType type, DID mapper, std::uint32_t group)
{
    auto* d = new PropertyDefinition();
    d->propertyID = id;
    d->type = type;
    d->enumMapper = mapper;
    d->group = group;
    return d;
}

MasterProperty* BuildMasterTable()
{
    auto* table = new MasterProperty(kMasterTableDID);
    struct Entry {
        PropertyID id;
        PropertyType type;
        const char* name;
        DID mapper;
        std::uint32_t group;
    };
    // A mapper of 0 means the property has no enumeration names. Flags, Mask64 and Bits share one
    // mapper, so the three bit types print the same names. Groups 1 to 3 are the keys of the group
    // names written in StandardFiles.
    const Entry specs[] = {
        {kName, PropertyType::String, "Name", 0, 1},
        {kCount, PropertyType::Int, "Count", 0, 1},
        {kSpeed, PropertyType::Float, "Speed", 0, 2},
        {kFlags, PropertyType::Bitfield32, "Flags", kBitsMapperDID, 2},
        {kMode, PropertyType::Enum, "Mode", kModeMapperDID, 3},
        {kTarget, PropertyType::PropertyName, "Target", 0, 3},
        {kVisible, PropertyType::Bool, "Visible", 0, 0},
        {kState, PropertyType::Tristate, "State", 0, 0},
        {kOwner, PropertyType::InstanceID, "Owner", 0, 0},
        {kBig, PropertyType::Int64, "Big", 0, 0},
        {kFile, PropertyType::UInt32, "File", 0, 0},
        {kTint, PropertyType::Color, "Tint", 0, 0},
        {kWhere, PropertyType::Position, "Where", 0, 0},
        {kOffset, PropertyType::Vector3, "Offset", 0, 0},
        {kStamp, PropertyType::TimeStamp, "Stamp", 0, 0},
        {kList, PropertyType::Array, "List", 0, 0},
        {kRecord, PropertyType::Struct, "Record", 0, 0},
        {kLabel, PropertyType::StringInfo, "Label", 0, 0},
        {kMask64, PropertyType::Bitfield64, "Mask64", kBitsMapperDID, 0},
        {kBits, PropertyType::BitSet, "Bits", kBitsMapperDID, 0},
        {kTag, PropertyType::HashedName, "Tag", 0, 0},
        {kWave, PropertyType::Waveform, "Wave", 0, 0},
        {kHealth, PropertyType::Int, "Health", 0, 1},
        {kMotto, PropertyType::String, "Motto", 0, 0},
        {kAbsStamp, PropertyType::TimeStamp, "AbsStamp", 0, 0},
        {kSmall, PropertyType::Int, "Small", 0, 0},
        {kMid, PropertyType::Int, "Mid", 0, 0},
    };
    for (const Entry& s : specs) {
        PropertyDefinition* d = MakeDefinition(s.id, s.type, s.mapper, s.group);
        if (s.id == kHealth) {
            d->SetDefault(100);
            d->SetMinimum(0);
            d->SetMaximum(1000);
        } else if (s.id == kMotto) {
            PropertyPayload* text = CreatePropertyPayload(PropertyType::String);
            text->SetString(RefString("hello"));
            // The default is a single word. For a String it carries the payload pointer, hence the
            // cast, while kHealth above passes the number 100 itself.
            d->SetDefault(reinterpret_cast<PayloadWord>(text));
        } else if (s.id == kRecord) {
            // The order of these two calls is the definition order in which a struct lists its
            // members.
            d->memberList.Add(kCount);
            d->memberList.Add(kName);
        } else if (s.id == kAbsStamp) {
            d->flags |= PropertyDefinition::kFlagAbsoluteTime;
        }
        table->AddDefinition(d);
        table->Names().SetName(s.id, RefString(s.name));
    }
    return table;
}

Bytes WriteMasterTable(MasterProperty& table)
{
    return dbtest::WriteObject(table);
}

Bytes WriteDBProperties(DID did, const PropertyCollection& values, std::uint32_t dataType)
{
    // Data type 41 selects the alternative class; any other number gives plain DBProperties.
    DBProperties* object = dataType == 41 ? new DBPropertiesAlt(did) : new DBProperties(did);
    object->Assign(values);
    Bytes bytes = dbtest::WriteObject(*object);
    object->Release();
    return bytes;
}

std::vector<std::pair<DID, Bytes>> StandardFiles(MasterProperty& table)
{
    std::vector<std::pair<DID, Bytes>> files;
    dbtest::DIDMapContent master;
    // Lookups take two steps: selector 15 leads to kMap15, whose kMappedKey entry then names the
    // master table. Selector 7 leads in the same way to the type and group names.
    master.dids1 = {{15, kMap15}, {7, kMap7}, {10, kMap10}};
    files.emplace_back(kMasterDIDMap, dbtest::WriteDIDMap(kMasterDIDMap, master));
    files.emplace_back(kMap10, dbtest::WriteDIDMap(kMap10, dbtest::DIDMapContent{}));
    dbtest::DIDMapContent map15;
    map15.dids1 = {{MasterProperty::kMappedKey, kMasterTableDID}};
    files.emplace_back(kMap15, dbtest::WriteDIDMap(kMap15, map15));
    dbtest::DIDMapContent map7;
    map7.dids1 = {{MasterProperty::kTypeNameMapperKey, kTypeNamesDID}, {MasterProperty::kGroupNameMapperKey, kGroupNamesDID}};
    files.emplace_back(kMap7, dbtest::WriteDIDMap(kMap7, map7));
    const char* typeNames[] = {"None",   "String",     "HashedName", "Waveform",   "TimeStamp", "Tristate",
                               "Vector3", "InstanceID", "Enum",      "Float",      "PropertyName", "Struct",
                               "Array",  "StringInfo", "Bitfield64", "Int",        "Color",     "Position",
                               "Bitfield32", "Int64",  "UInt32",     "Bool",       "BitSet"};
    dbtest::EnumMapperContent types;
    // The array index is the type tag, so "None" only holds place 0 and is not written. Tag 15,
    // for example, gets "Int". A new type needs its name at the matching index.
    for (std::uint32_t tag = 1; tag <= kMaxPropertyType; ++tag) types.names.emplace_back(tag, typeNames[tag]);
    files.emplace_back(kTypeNamesDID, dbtest::WriteEnumMapper(kTypeNamesDID, types));
    dbtest::EnumMapperContent groups;
    // Alpha and ALPHA differ only in case, and beta has the lowest key although it sorts last by
    // name.
    groups.names = {{1, "beta"}, {2, "Alpha"}, {3, "ALPHA"}};
    files.emplace_back(kGroupNamesDID, dbtest::WriteEnumMapper(kGroupNamesDID, groups));
    dbtest::EnumMapperContent bits;
    // Keys start at 1, so key 1 names bit 0.
    bits.names = {{1, "Red"}, {2, "Green"}, {3, "Blue"}};
    files.emplace_back(kBitsMapperDID, dbtest::WriteEnumMapper(kBitsMapperDID, bits));
    dbtest::EnumMapperContent modes;
    modes.names = {{1, "Walk"}, {2, "Run"}};
    // Only Walk has a display text; Run has just its name.
    modes.texts = {{1, u"Walking"}};
    files.emplace_back(kModeMapperDID, dbtest::WriteEnumMapper(kModeMapperDID, modes));
    files.emplace_back(kMasterTableDID, WriteMasterTable(table));
    return files;
}

// Pairs each factory with the data type number of the objects it creates; 69, for instance, is
// what PropertyObjectStub::GetDataType returns.
void RegisterPropertyTypeCaches()
{
    RegisterTypeCache(new DBTypeCache(&MasterProperty::Create, 37));
    RegisterTypeCache(new DBTypeCache(&DBProperties::Create, 50));
    RegisterTypeCache(new DBTypeCache(&DBPropertiesAlt::Create, 41));
    RegisterTypeCache(new DBTypeCache(&PropertyObjectStub::Create, 69));
    RegisterTypeCache(new DBTypeCache(&DIDMap::Create, 73));
    RegisterTypeCache(new DBTypeCache(&EnumMapper::Create, 77));
}

PropertyTestWorld::PropertyTestWorld()
{
    dbtest::EnsureEngineRegistry();
    // Drops a table left by an earlier user of the global, so that the next MasterProperty::Get
    // loads from this world's store.
    MasterProperty::ResetGlobal();
    m_cache = new dbtest::TestDBCache(store);
    RegisterPropertyTypeCaches();
    m_cache->SetMasterDIDMap(kMasterDIDMap);
    MasterProperty* table = BuildMasterTable();
    for (const auto& [did, bytes] : StandardFiles(*table)) store.Put(did, bytes);
    // Released only after the loop, because StandardFiles reads the table while writing it. The
    // stored bytes no longer depend on it.
    table->Release();
}

// Teardown runs from user to provider: first the global table that came through the cache, then
// the cached objects, then the type caches, and the cache itself last.
PropertyTestWorld::~PropertyTestWorld()
{
    MasterProperty::ResetGlobal();
    m_cache->ReleaseAll();
    m_cache->ReleaseTypeCaches();
    m_cache->Release();
}

PropertyValue Value(PropertyID id)
{
    return PropertyValue(id);
}

PropertyValue IntValue(PropertyID id, std::int32_t v)
{
    PropertyValue value(id);
    value.SetInt(v);
    return value;
}

// The word is passed on as given, which lets tests build values outside the named range, such as
// Tristate 7 or Mode 9.
PropertyValue InlineValue(PropertyID id, std::uint32_t word)
{
    PropertyValue value(id);
    value.SetInlineWord(word);
    return value;
}

PropertyValue TextProperty(PropertyID id, const char* text)
{
    PropertyValue value(id);
    // With no payload to write to, the text is dropped and the value comes back as it was bound.
    if (PropertyPayload* payload = value.MakePayloadUnique()) payload->SetString(RefString(text));
    return value;
}

} // namespace proptest
