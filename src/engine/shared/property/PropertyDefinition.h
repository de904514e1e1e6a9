// PropertyDefinition: the shared record that describes one property — identifier, value
// type, source kind, the enumeration mapper naming its values or bits, optional default,
// minimum and maximum, and flags and small traits other subsystems test.
//
// Definitions are reference counted (plain counts, main thread only): the master table holds
// one reference, and every PropertyValue of the property holds another, so a definition
// outlives the table while values still use it. The default, minimum and maximum are payload
// words of the definition's own type, each present only when its flag is set; for owning
// types the definition holds one reference on each payload object.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class BitSet;
class DataIDSet;

class PropertyDefinition {
public:
    static constexpr std::uint32_t kFlag2 = 0x2;
    static constexpr std::uint32_t kFlag4 = 0x4;
    static constexpr std::uint32_t kFlag8 = 0x8;
    static constexpr std::uint32_t kFlagAbsoluteTime = 0x10;
    static constexpr std::uint32_t kFlagAllMembers = 0x40;
    static constexpr std::uint32_t kFlagDefault = 0x800;
    static constexpr std::uint32_t kFlagMinimum = 0x1000;
    static constexpr std::uint32_t kFlagMaximum = 0x2000;
    static constexpr std::uint32_t kFlagNoDependencies = 0x8000;

    using MemberMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    PropertyDefinition() noexcept = default;
    PropertyDefinition(const PropertyDefinition&) = delete;
    PropertyDefinition& operator=(const PropertyDefinition&) = delete;

    void AddRef() noexcept { ++m_refCount; }
    void Release() noexcept
    {
        if (--m_refCount == 0) delete this;
    }
    std::int32_t GetRefCount() const noexcept { return m_refCount; }

    // Reads or writes the stored record. Reading releases the limits held so far first and
    // refuses (E_FAIL) a type above 22 and a limit of type 0.
    void Serialize(Archive& archive);
    // Copies every field of other (limits shared); no-op on self.
    void Assign(const PropertyDefinition& other);
    // Releases the default, minimum and maximum whose flags are set and clears the words.
    void ReleaseLimits() noexcept;

    bool GetEnumMapperID(DID& out) const;
    bool GetDependencyFlags(std::uint32_t& out) const;
    void CollectDependencies(DataIDSet& set) const;
    bool ParseEnumName(const RefString& text, std::uint32_t& out) const;
    bool GetEnumName(std::uint32_t value, RefString& out) const;
    bool GetBitNames(std::uint32_t bits, Buffer<RefString>& out) const;
    bool GetBitNames64(std::uint64_t bits, Buffer<RefString>& out) const;
    bool GetBitNames(const BitSet& bits, Buffer<RefString>& out) const;
    // The member map, or the shared all-properties map when flag 0x40 is set.
    const MemberMap& GetMemberMap() const;

    // Sets a limit word (taking over one reference of an owning payload) and its flag.
    void SetDefault(PayloadWord word) noexcept { SetLimit(m_default, kFlagDefault, word); }
    void SetMinimum(PayloadWord word) noexcept { SetLimit(m_minimum, kFlagMinimum, word); }
    void SetMaximum(PayloadWord word) noexcept { SetLimit(m_maximum, kFlagMaximum, word); }

    bool HasFlag(std::uint32_t flag) const noexcept { return (flags & flag) != 0; }
    PayloadWord GetDefault() const noexcept { return m_default; }
    PayloadWord GetMinimum() const noexcept { return m_minimum; }
    PayloadWord GetMaximum() const noexcept { return m_maximum; }

    PropertyID propertyID = 0;
    PropertyType type = PropertyType::None;
    std::uint32_t group = 0;
    std::uint32_t sourceKind = 4;
    DID enumMapper = InvalidDID;
    std::uint32_t dependencyFlags = 0;
    std::uint32_t finalWord = 0;
    MemberMap memberMap{23};
    Buffer<PropertyID> memberList;
    std::uint32_t trait1 = 2;
    std::uint32_t trait2 = 2;
    std::uint32_t trait3 = 4;
    std::uint32_t trait4 = 0;
    std::uint32_t flags = 0;
    std::uint32_t runtimeWordA = 0;
    std::uint32_t runtimeWordB = 0xFFFF;
    RefString runtimeName;
    float floatParameter = 1.5f;

private:
    ~PropertyDefinition() { ReleaseLimits(); }
    void SetLimit(PayloadWord& slot, std::uint32_t flag, PayloadWord word) noexcept;
    void ReleaseWord(PayloadWord& word) noexcept;

    std::int32_t m_refCount = 1;
    PayloadWord m_default = 0;
    PayloadWord m_minimum = 0;
    PayloadWord m_maximum = 0;
};

// Reads or writes one payload word of a type (the value layouts of property streams): an
// owning type's payload object is created fresh before a read. Records E_FAIL for tag 0 and
// when definition is null.
void SerializePayloadWord(Archive& archive, PayloadWord& word, const PropertyDefinition* definition,
                          PropertyType type);
// Releases an owning payload word (inline words need nothing) and sets it to 0.
void ReleasePayloadWord(PayloadWord& word, PropertyType type) noexcept;
// Adds a reference to an owning payload word.
void AddRefPayloadWord(PayloadWord word, PropertyType type) noexcept;
