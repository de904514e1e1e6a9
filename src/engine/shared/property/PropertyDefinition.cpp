#include "engine/shared/property/PropertyDefinition.h"

#include "core/container/BitSet.h"
#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"

void ReleasePayloadWord(PayloadWord& word, PropertyType type) noexcept
{
    if (IsOwningType(type) && word != 0) reinterpret_cast<PropertyPayload*>(word)->Release();
    word = 0;
}

void AddRefPayloadWord(PayloadWord word, PropertyType type) noexcept
{
    if (IsOwningType(type) && word != 0) reinterpret_cast<PropertyPayload*>(word)->AddRef();
}

void PropertyDefinition::ReleaseWord(PayloadWord& word) noexcept
{
    ReleasePayloadWord(word, type);
}

void PropertyDefinition::SetLimit(PayloadWord& slot, std::uint32_t flag, PayloadWord word) noexcept
{
    if ((flags & flag) != 0) ReleaseWord(slot);
    slot = word;
    flags |= flag;
}

void PropertyDefinition::ReleaseLimits() noexcept
{
    if ((flags & kFlagDefault) != 0) ReleaseWord(m_default);
    if ((flags & kFlagMinimum) != 0) ReleaseWord(m_minimum);
    if ((flags & kFlagMaximum) != 0) ReleaseWord(m_maximum);
    m_default = m_minimum = m_maximum = 0;
}

void PropertyDefinition::Serialize(Archive& archive)
{
    if (archive.IsReading()) ReleaseLimits();
    std::uint32_t typeWord = static_cast<std::uint32_t>(type);
    archive.SerializeUInt32(propertyID);
    archive.SerializeUInt32(typeWord);
    archive.SerializeUInt32(group);
    archive.SerializeUInt32(sourceKind);
    archive.SerializeUInt32(enumMapper);
    archive.SerializeUInt32(dependencyFlags);
    archive.SerializeUInt32(flags);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        if (typeWord > kMaxPropertyType) {
            archive.SetError(E_FAIL);
            type = PropertyType::None;
            flags &= ~(kFlagDefault | kFlagMinimum | kFlagMaximum);
            return;
        }
        type = static_cast<PropertyType>(typeWord);
    }
    // A limit whose read fails is dropped with its flag, so the record never names a word
    // it does not hold.
    const std::uint32_t limitFlags[3] = {kFlagDefault, kFlagMinimum, kFlagMaximum};
    PayloadWord* limitWords[3] = {&m_default, &m_minimum, &m_maximum};
    for (int i = 0; i < 3; ++i) {
        if ((flags & limitFlags[i]) == 0) continue;
        SerializePayloadWord(archive, *limitWords[i], this, type);
        if (archive.IsReading() && archive.IsInError()) {
            for (int j = i; j < 3; ++j) {
                if (j == i) ReleaseWord(*limitWords[j]);
                *limitWords[j] = 0;
                flags &= ~limitFlags[j];
            }
            return;
        }
    }
    SerializeFloat32(archive, floatParameter);
    std::uint32_t* traits[4] = {&trait1, &trait2, &trait3, &trait4};
    for (std::uint32_t* trait : traits) {
        std::uint8_t* p = archive.GetBytes(1);
        if (p == nullptr) return;
        if (archive.IsWriting())
            *p = static_cast<std::uint8_t>(*trait);
        else
            *trait = *p;
    }
    SerializeHashMapPrimeIndexed(
        archive, memberMap,
        [](Archive& a, MemberMap::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
    SerializeBuffer(archive, memberList);
    archive.SerializeUInt32(finalWord);
}

void PropertyDefinition::Assign(const PropertyDefinition& other)
{
    if (this == &other) return;
    ReleaseLimits();
    propertyID = other.propertyID;
    type = other.type;
    group = other.group;
    sourceKind = other.sourceKind;
    enumMapper = other.enumMapper;
    dependencyFlags = other.dependencyFlags;
    flags = other.flags;
    if ((flags & kFlagDefault) != 0) AddRefPayloadWord(m_default = other.m_default, type);
    if ((flags & kFlagMinimum) != 0) AddRefPayloadWord(m_minimum = other.m_minimum, type);
    if ((flags & kFlagMaximum) != 0) AddRefPayloadWord(m_maximum = other.m_maximum, type);
    memberMap.Assign(other.memberMap);
    memberList = other.memberList;
    runtimeName = other.runtimeName;
    trait1 = other.trait1;
    trait2 = other.trait2;
    trait3 = other.trait3;
    trait4 = other.trait4;
    runtimeWordA = other.runtimeWordA;
    runtimeWordB = other.runtimeWordB;
    floatParameter = other.floatParameter;
    finalWord = other.finalWord;
}

bool PropertyDefinition::GetEnumMapperID(DID& out) const
{
    if (!IsEnumNamedType(type)) return false;
    out = enumMapper;
    return true;
}

bool PropertyDefinition::GetDependencyFlags(std::uint32_t& out) const
{
    if (type != PropertyType::UInt32) return false;
    out = dependencyFlags;
    return true;
}

void PropertyDefinition::CollectDependencies(DataIDSet& set) const
{
    if (IsEnumNamedType(type)) {
        set.Add(DataID(enumMapper, 0), dependencyFlags);
    } else if (type == PropertyType::UInt32 && (flags & kFlagDefault) != 0 &&
               static_cast<DID>(m_default) != InvalidDID) {
        set.Add(DataID(static_cast<DID>(m_default), 0), dependencyFlags);
    }
}

bool PropertyDefinition::ParseEnumName(const RefString& text, std::uint32_t& out) const
{
    if (type == PropertyType::Enum) return EnumMapper::LookupValueByDID(enumMapper, text, out);
    if (type == PropertyType::PropertyName) return MasterProperty::GetPropertyID(text, out);
    return false;
}

bool PropertyDefinition::GetEnumName(std::uint32_t value, RefString& out) const
{
    if (type == PropertyType::Enum) return EnumMapper::LookupNameByDID(enumMapper, value, out);
    if (type == PropertyType::PropertyName) return MasterProperty::GetPropertyName(value, out);
    return false;
}

namespace property_definition_detail {

// Bit n is named by enumeration value n + 1; unnamed set bits are left out.
template <class TestBit>
bool CollectBitNames(const PropertyDefinition& definition, std::uint32_t bitCount, TestBit test,
                     Buffer<RefString>& out)
{
    if (!IsEnumNamedType(definition.type) || definition.enumMapper == InvalidDID) return false;
    EnumMapper* mapper = GetDBObjectAs<EnumMapper>(definition.enumMapper);
    if (mapper == nullptr) return false;
    out.Clear();
    RefString name;
    for (std::uint32_t bit = 0; bit < bitCount; ++bit) {
        if (test(bit) && mapper->GetName(bit + 1, name)) out.Add(name);
    }
    mapper->Release();
    return true;
}

} // namespace property_definition_detail

bool PropertyDefinition::GetBitNames(std::uint32_t bits, Buffer<RefString>& out) const
{
    return property_definition_detail::CollectBitNames(
        *this, 32, [bits](std::uint32_t b) { return ((bits >> b) & 1u) != 0; }, out);
}

bool PropertyDefinition::GetBitNames64(std::uint64_t bits, Buffer<RefString>& out) const
{
    return property_definition_detail::CollectBitNames(
        *this, 64, [bits](std::uint32_t b) { return ((bits >> b) & 1u) != 0; }, out);
}

bool PropertyDefinition::GetBitNames(const BitSet& bits, Buffer<RefString>& out) const
{
    return property_definition_detail::CollectBitNames(
        *this, bits.BitCount(), [&bits](std::uint32_t b) { return bits.Test(b); }, out);
}

const PropertyDefinition::MemberMap& PropertyDefinition::GetMemberMap() const
{
    if ((flags & kFlagAllMembers) != 0) return MasterProperty::GetAllPropertiesMap();
    return memberMap;
}
