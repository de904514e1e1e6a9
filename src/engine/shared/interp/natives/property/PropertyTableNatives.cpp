// Natives over the property layer's tables rather than over one value: the master property
// table by property id or name (class 121), the enumeration mappers by data id or through
// data-id map 7 (classes 64, 65, 66, 2506), the instance number of a placed object's id
// (class 85), the region property table at a position (class 167), and the two classes whose natives only resolve their string arguments
// (68, 1840).
//
// A mapper or table that is missing answers false and writes nothing; a by-reference result
// keeps its old value word then and only takes the result's tag.
#include "core/string/RefString.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/interp/natives/property/PropertyNativeSupport.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/property/DataIDPropertyTable.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/region/RegionPropertyTable.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace interp_natives {

namespace property_table_natives {

namespace kinds = property_kinds;

// The data-id map and data type under which enumeration mappers are found by key.
constexpr std::uint32_t kMapperMapSelector = 7;

// A lookup that may write its output when it fails, run into a local: the variable then keeps
// its word, as ReadIntoReference expects of its getter.
template <class Lookup> auto KeepOnFailure(Lookup lookup)
{
    return [lookup](std::uint32_t& out) {
        std::uint32_t value = 0;
        if (!lookup(value)) return false;
        out = value;
        return true;
    };
}

// --- Class 121: the master property table ----------------------------------------------------

NativeStatus TypeOfProperty(InterpCallContext* c)
{
    const PropertyID id = InterpArgWord(c, 1);
    return ReadIntoReference<kinds::UInt>(c, 2, [id](std::uint32_t& out) {
        PropertyType type = PropertyType::None;
        if (!MasterProperty::GetPropertyTypeOf(id, type)) return false;
        out = static_cast<std::uint32_t>(type);
        return true;
    });
}

NativeStatus CategoryOfProperty(InterpCallContext* c)
{
    const PropertyID id = InterpArgWord(c, 1);
    return ReadIntoReference<kinds::UInt>(c, 2, [id](std::uint32_t& out) { return MasterProperty::GetPropertyGroupOf(id, out); });
}

NativeStatus PropertyIdOfName(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 1);
    if (name == nullptr) return NativeStatus::Error;
    const RefWString held = *name;
    return ReadIntoReference<kinds::UInt>(
        c, 2, KeepOnFailure([&held](PropertyID& id) { return MasterProperty::GetPropertyID(held.CStr(), id); }));
}

NativeStatus NameOfProperty(InterpCallContext* c)
{
    RefWString* target = ResolveStringArg(c, 2);
    if (target == nullptr) return NativeStatus::Error;
    RefWString name;
    if (!MasterProperty::GetPropertyName(InterpArgWord(c, 1), name)) return ReturnBool(c, false);
    *target = name;
    return ReturnBool(c, true);
}

// --- Classes 64, 65, 2506: a held mapper; class 66: mappers by data id -----------------------

// The holder of "this" takes the mapper that map 7 names for the key in slot 2; whatever it
// held before is released, loaded or not.
template <std::uint32_t TypeId> NativeStatus LoadMappedMapper(InterpCallContext* c)
{
    InterfaceValue* holder = ResolveArgumentHandleAs<InterfaceValue>(c, 1, TypeId);
    if (holder == nullptr) return NativeStatus::Error;
    DBObject* mapper = GetMappedDBObject(InterpArgWord(c, 2), kMapperMapSelector, EnumMapper::kDataType);
    holder->held.Attach(mapper);
    return ReturnBool(c, mapper != nullptr);
}

// 64.5 and 65.5: the reference only takes the kind's tag and the answer is false.
template <std::uint32_t TypeId, class Kind> NativeStatus RetagOnly(InterpCallContext* c)
{
    if (ResolveArgumentHandleAs<InterfaceValue>(c, 1, TypeId) == nullptr) return NativeStatus::Error;
    return ReadIntoReference<Kind>(c, 3, [](typename Kind::Type&) { return false; });
}

// The value of the name in slot 2 in the mapper whose data id is in slot 1.
NativeStatus MapperValueOfName(InterpCallContext* c)
{
    const RefWString* name = ResolveStringArg(c, 2);
    if (name == nullptr) return NativeStatus::Error;
    const RefString narrow = RefString::FromWideAnsi(name->CStr());
    const DID did = InterpArgWord(c, 1);
    return ReadIntoReference<kinds::UInt>(
        c, 3, KeepOnFailure([&](std::uint32_t& value) { return EnumMapper::LookupValueByDID(did, narrow, value); }));
}

NativeStatus MapperNameOfValue(InterpCallContext* c)
{
    RefWString* target = ResolveStringArg(c, 3);
    if (target == nullptr) return NativeStatus::Error;
    RefString name;
    if (!EnumMapper::LookupNameByDID(InterpArgWord(c, 1), InterpArgWord(c, 2), name)) return ReturnBool(c, false);
    *target = RefWString::FromAnsi(name.CStr());
    return ReturnBool(c, true);
}

NativeStatus MapperStringInfoOfValue(InterpCallContext* c)
{
    StringInfo* target = ResolveArgumentHandleAs<StringInfo>(c, 3, kStringInfoType);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, EnumMapper::LookupStringInfoByDID(InterpArgWord(c, 1), InterpArgWord(c, 2), *target));
}

// --- Class 167: place-bound properties ------------------------------------------------------

// The value that the region property table of the position's region gives for the property
// in slot 1 at that position, into the value in slot 3.
NativeStatus RegionPropertyAt(InterpCallContext* c)
{
    const Position* position = ResolveArgumentHandleAs<Position>(c, 2, kPositionType);
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (position == nullptr || target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, GetRegionPropertyAt(InterpArgWord(c, 1), *position, *target));
}

// --- Class 2004: property values kept per data id ---------------------------------------------

bool LookupDataIDProperty(DID did, PropertyID id, PropertyValue& out)
{
    const DataIDPropertyTable* table = DataIDPropertyTable::Get();
    return table != nullptr && table->Lookup(did, id, out);
}

NativeStatus DefaultDataIDProperty(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 2);
    if (target == nullptr) return NativeStatus::Error;
    return ReturnBool(c, LookupDataIDProperty(DataIDPropertyTable::kDefaultDataID, InterpArgWord(c, 1), *target));
}

// The key in slot 1 names the data id through map 7; a key naming nothing answers false.
NativeStatus MappedDataIDProperty(InterpCallContext* c)
{
    PropertyValue* target = ResolvePropertyValueArg(c, 3);
    if (target == nullptr) return NativeStatus::Error;
    DID did = InvalidDID;
    if (!TryLookupMappedDID(kMapperMapSelector, InterpArgWord(c, 1), did) || did == InvalidDID) return ReturnBool(c, false);
    return ReturnBool(c, LookupDataIDProperty(did, InterpArgWord(c, 2), *target));
}

// --- Class 85: instance numbers; classes 68 and 1840: resolving only -------------------------

// The number is a 16-bit argument; numbers above 4095 and ids of other kinds are refused and
// leave the variable's id as it was.
NativeStatus SetInstanceNumber(InterpCallContext* c)
{
    const auto number = static_cast<std::uint16_t>(InterpArgWord(c, 1));
    return ReadIntoReference<kinds::Bits64>(c, 2, [number](std::uint64_t& id) { return SetInstanceOfInstanceID(number, id); });
}

template <std::uint32_t Strings> NativeStatus ResolveStringsOnly(InterpCallContext* c)
{
    for (std::uint32_t slot = 1; slot <= Strings; ++slot)
        if (ResolveStringArg(c, slot) == nullptr) return NativeStatus::Error;
    return ReturnFromNative(c);
}

constexpr std::uint32_t kTypeNamesA = 64;
constexpr std::uint32_t kTypeNamesB = 65;
constexpr std::uint32_t kTypeNamesC = 2506;

constexpr NativeRow kPropertyTableRows[] = {
    {0x00790001, &Checked<3, &TypeOfProperty>},
    {0x00790002, &Checked<3, &PropertyIdOfName>},
    {0x00790003, &Checked<2, &NameOfProperty>},
    {0x00790004, &Checked<3, &CategoryOfProperty>},
    {0x00400004, &Checked<2, &LoadMappedMapper<kTypeNamesA>>},
    {0x00410004, &Checked<2, &LoadMappedMapper<kTypeNamesB>>},
    {0x09CA0004, &Checked<2, &LoadMappedMapper<kTypeNamesC>>},
    {0x00400005, &Checked<4, &RetagOnly<kTypeNamesA, kinds::UInt>>},
    {0x00410005, &Checked<4, &RetagOnly<kTypeNamesB, kinds::Bits64>>},
    {0x00400006, &Checked<4, &MapperValueOfName>},
    {0x00420001, &Checked<3, &MapperNameOfValue>},
    {0x00420003, &Checked<4, &MapperValueOfName>},
    {0x00420006, &Checked<3, &MapperStringInfoOfValue>},
    {0x00550002, &Checked<3, &SetInstanceNumber>},
    {0x00A70001, &Checked<3, &RegionPropertyAt>},
    {0x07D40001, &Checked<2, &DefaultDataIDProperty>},
    {0x07D40002, &Checked<3, &MappedDataIDProperty>},
    {0x00440001, &Checked<2, &ResolveStringsOnly<2>>},
    {0x07300002, &Checked<1, &ResolveStringsOnly<1>>},
};

} // namespace property_table_natives

std::span<const NativeRow> PropertyTableNativeRows() { return property_table_natives::kPropertyTableRows; }

} // namespace interp_natives
