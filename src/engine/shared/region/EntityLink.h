// Entity links: a link joins two placed entities (by RTIID) with a type, a name and
// properties; links of type 9 form the paths moving entities walk. A link whose far end lies
// in another landblock carries an EntityLinkKey, resolved at run time through that block's
// key map (the LBI's id table).
//
// The key travels by the archive's "LDVT" version: 2 and later the optional four-word form,
// 1 a text ("R1BX2BY3_R1BX2BY4_7_Name") parsed on reading, 0 nothing. Writing below
// version 2 records E_FAIL after the key (the older forms cannot carry it faithfully).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;

struct EntityLinkKey {
    static constexpr std::uint32_t kLinkKeyEnumeration = 13;

    std::uint32_t id = 0;
    DID fromBlock = InvalidDID;
    DID toBlock = InvalidDID;
    std::uint32_t enumValue = 0;

    // The enumeration value does not take part.
    bool operator==(const EntityLinkKey& o) const noexcept
    {
        return id == o.id && fromBlock == o.fromBlock && toBlock == o.toBlock;
    }
    // The text form; false when it does not parse, keeping the values set so far.
    bool Parse(const RefString& text);
    void Serialize(Archive& archive);
};

// Hash traits for maps keyed by EntityLinkKey (the first three words, as equality).
struct EntityLinkKeyTraits {
    static std::uint32_t Hash(const EntityLinkKey& key) noexcept
    {
        return key.id ^ (key.fromBlock * 0x9E3779B1u) ^ (key.toBlock * 0x85EBCA77u);
    }
    static bool Equal(const EntityLinkKey& a, const EntityLinkKey& b) noexcept { return a == b; }
};

class EntityLink {
public:
    static constexpr std::uint32_t kVersionTag = 0x4C445654; // "LDVT"
    static constexpr std::uint32_t kPathLinkType = 9;

    EntityLink() = default;
    EntityLink(const EntityLink& other) { Assign(other); }
    EntityLink& operator=(const EntityLink& other) { return Assign(other); }
    virtual ~EntityLink() = default;

    EntityLink& Assign(const EntityLink& other);
    void Serialize(Archive& archive);
    // Fills the missing end (from when from is invalid, else to) from the key's landblock.
    bool ResolveKey();

    std::uint64_t linkId = 0;
    RefString name;
    InstanceID from = kInvalidEntityInstanceID;
    InstanceID to = kInvalidEntityInstanceID;
    std::uint32_t type = 0;
    PropertyCollection properties;
    std::uint8_t flag = 0;
    std::uint32_t words[2] = {0, 0};
    std::unique_ptr<EntityLinkKey> key;
};

// 32-bit count (checked against the bytes left), then each link; stops at the first error.
void SerializeEntityLinkArray(Archive& archive, std::vector<EntityLink>& links);
