/*
 * Archives links between entities and resolves the end a link does not yet know. A link's optional
 * key names two landblocks and an id; it arrives as words or as text depending on the archive's
 * version. ResolveKey later picks the landblock of the missing end, loads its LBI and looks the
 * key up there. Keys are owned by their link, so copying a link copies its key too.
 */
#include "engine/shared/region/EntityLink.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionSerialize.h"

using namespace region_detail;

namespace entity_link_detail {

std::vector<std::string> SplitTokens(const char* text)
{
    std::vector<std::string> tokens;
    std::string current;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '_') {
            // Empty pieces are dropped, so "A__B_" gives just A and B.
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current.push_back(*p);
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

bool BlockDIDFromToken(const std::string& token, DID& out)
{
    int region = 0, x = 0, y = 0;
    if (std::sscanf(token.c_str(), "R%dBX%dBY%d", &region, &x, &y) != 3) return false;
    // Checked before the casts below, which would otherwise turn a block x of 256 into 0.
    if (region < 0 || region > 15 || x < 0 || x > 255 || y < 0 || y > 255) return false;
    CellLocation location;
    location.region = region;
    location.blockX = static_cast<std::uint8_t>(x);
    location.blockY = static_cast<std::uint8_t>(y);
    location.cell = CellOutside;
    return WorldCell::MakeCellDataID(LBI::kDataType, location, out);
}

} // namespace entity_link_detail

bool EntityLinkKey::Parse(const RefString& text)
{
    *this = EntityLinkKey();
    const std::vector<std::string> tokens = entity_link_detail::SplitTokens(text.CStr());
    // "R1BX2BY3_R1BX2BY4_7_Name" gives region 1 block (2, 3) as fromBlock, block (2, 4) as
    // toBlock, id 7 and the value of Name. The fourth part is optional and leaves enumValue at 0
    // when absent.
    if (tokens.size() < 3) return false;
    if (!entity_link_detail::BlockDIDFromToken(tokens[0], fromBlock)) return false;
    if (!entity_link_detail::BlockDIDFromToken(tokens[1], toBlock)) return false;
    id = static_cast<std::uint32_t>(std::strtoul(tokens[2].c_str(), nullptr, 10));
    if (tokens.size() >= 4) {
        std::uint32_t value = 0;
        // When the name is unknown, both blocks and the id are already set, and those are the
        // fields that equality and the hash use.
        if (!EnumMapper::LookupValue(kLinkKeyEnumeration, RefString(tokens[3].c_str()), value)) return false;
        enumValue = value;
    }
    return true;
}

void EntityLinkKey::Serialize(Archive& archive)
{
    archive.SerializeUInt32(id);
    archive.SerializeUInt32(fromBlock);
    archive.SerializeUInt32(toBlock);
    archive.SerializeUInt32(enumValue);
}

EntityLink& EntityLink::Assign(const EntityLink& other)
{
    if (this == &other) return *this;
    linkId = other.linkId;
    name = other.name;
    from = other.from;
    to = other.to;
    type = other.type;
    properties.Clear();
    properties.Assign(other.properties);
    // The flag and the two words are copied between links but do not travel through Serialize.
    flag = other.flag;
    words[0] = other.words[0];
    words[1] = other.words[1];
    // A fresh key is made, so that changing or destroying one link leaves the other's key alone.
    key.reset(other.key != nullptr ? new EntityLinkKey(*other.key) : nullptr);
    return *this;
}

void EntityLink::Serialize(Archive& archive)
{
    archive.SerializeString(name);
    SerializeUInt64Field(archive, linkId);
    SerializeUInt64Field(archive, from);
    SerializeUInt64Field(archive, to);
    archive.SerializeUInt32(type);
    properties.Serialize(archive);
    if (archive.IsInError()) return;
    const std::uint32_t v = archive.QueryContext(kVersionTag);
    // Writing uses the four-word form at any version; a version of 0 or 1 is then reported as an
    // error below.
    if (archive.IsWriting() || v >= 2) {
        bool present = key != nullptr;
        if (!SerializePresence(archive, present)) return;
        if (archive.IsReading()) {
            // Dropped even when the archive holds no key, so a reused link does not keep an old
            // one.
            key.reset();
            if (present) {
                key.reset(new (std::nothrow) EntityLinkKey());
                if (key == nullptr) {
                    archive.SetError(E_FAIL);
                    return;
                }
            }
        }
        if (key != nullptr) key->Serialize(archive);
        if (archive.IsWriting() && v <= 1) archive.SetError(E_FAIL);
        return;
    }
    // Reading version 0 takes neither branch and leaves key as it was.
    if (v == 1) {
        RefString text;
        if (archive.SerializeString(text) == nullptr) return;
        key.reset();
        if (!text.IsEmpty()) {
            key.reset(new (std::nothrow) EntityLinkKey());
            if (key == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            key->Parse(text); // an unparsable key stays with the values set so far
        }
    }
}

bool EntityLink::ResolveKey()
{
    if (key == nullptr) return false;
    // An invalid from is filled first; otherwise the key's toBlock is searched and to is
    // overwritten, even if it was already valid.
    const bool resolveFrom = from == kInvalidEntityInstanceID;
    const DID block = resolveFrom ? key->fromBlock : key->toBlock;
    LBI* holder = GetDBObjectAs<LBI>(block);
    if (holder == nullptr) return false;
    InstanceID found = kInvalidEntityInstanceID;
    const bool present = holder->idTable.Get(*key, found);
    holder->Release();
    if (!present) return false;
    (resolveFrom ? from : to) = found;
    // The table may hold the key with an invalid id, which is stored but still counts as
    // unresolved.
    return found != kInvalidEntityInstanceID;
}

void SerializeEntityLinkArray(Archive& archive, std::vector<EntityLink>& links)
{
    std::uint32_t count = static_cast<std::uint32_t>(links.size());
    archive.SerializeUInt32(count);
    // A link takes at least its name length, three ids, its type and its property count.
    if (!CountFits(archive, count, 29)) return;
    // Resized only after the count has passed the check, so a damaged count cannot ask for a huge
    // array.
    if (archive.IsReading()) links.resize(count);
    for (EntityLink& link : links) {
        link.Serialize(archive);
        if (archive.IsInError()) return;
    }
}
