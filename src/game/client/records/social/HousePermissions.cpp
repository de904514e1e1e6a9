/*
 * Keeps house permissions as bit masks by group and by user, with user names in a separate table
 * under the same kind of id, and compares, prints and saves them. Lookups answer an empty value
 * for an unknown key instead of failing. HouseAccessRecord adds a list of ids and saves it ahead
 * of the permissions. Both saved forms stop at the first error, which stays in the archive for the
 * caller.
 */
#include "game/client/records/social/HousePermissions.h"

#include <string>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "game/client/records/containers/ValueListForm.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

namespace house_permissions_detail {

// An 8-byte id and the value's fewest saved bytes.
template <class Table, class ValueSerializer>
void SerializeUserTable(Archive& archive, Table& table, ValueSerializer&& serializeValue, std::uint32_t minValueBytes)
{
    // Reading replaces the table, so entries from before the load must not mix with the loaded
    // ones.
    if (archive.IsReading()) table.Clear();
    // The last argument is the smallest size of a whole entry, key included: 12 bytes for a mask,
    // 9 for a name. It must follow any change to the entry's form.
    SerializePrimeIndexedMap(
        archive, table, [](Archive& a, typename Table::NodeType& node) { SerializeUInt64Field(a, node.key); },
        serializeValue, 8 + minValueBytes);
}

template <class Table> bool SameEntries(const Table& mine, const Table& theirs)
{
    // Shows only that each of my entries is in the other table; Equals compares the counts first,
    // which rules out extra entries on the other side.
    for (auto it = mine.Begin(); it != mine.End(); ++it) {
        const auto* value = theirs.FindValue(it->key);
        if (value == nullptr || !(*value == it->value)) return false;
    }
    return true;
}

std::u16string WidenHouseText(const std::string& text)
{
    std::u16string wide;
    platform::MultiByteToWide(1252, text, wide);
    return wide;
}

// "(name) " per set bit that the permission enumeration names.
std::u16string PermissionNames(std::uint32_t bits)
{
    std::u16string out;
    for (std::uint32_t bit = 0; bit < 32; ++bit) {
        if (((bits >> bit) & 1u) == 0) continue;
        StringInfo name;
        // Enumeration values start at 1, so bit 0 is looked up as 1: a mask of 5 asks for the
        // names of 1 and 3.
        if (!EnumMapper::LookupStringInfoByDID(HousePermissions::kPermissionNames, bit + 1, name)) continue;
        RefWString text;
        name.GetDebugText(text, false);
        out += u"(";
        out.append(text.CStr(), text.Length());
        out += u") ";
    }
    return out;
}

} // namespace house_permissions_detail

using namespace house_permissions_detail;

std::uint32_t HousePermissions::GetGroupPermissions(std::uint32_t group) const
{
    // The mask starts at 0, so a group without an entry looks the same as one stored with no
    // permissions.
    std::uint32_t mask = 0;
    groupPermissions.Get(group, mask);
    return mask;
}

std::uint32_t HousePermissions::GetUserPermissions(InstanceID user) const
{
    std::uint32_t mask = 0;
    userPermissions.Get(user, mask);
    return mask;
}

StringInfo HousePermissions::GetUserName(InstanceID user) const
{
    const StringInfo* name = userNames.FindValue(user);
    return name != nullptr ? *name : StringInfo();
}

List<InstanceID> HousePermissions::UserIds() const
{
    List<InstanceID> ids;
    // Only the permission table is walked, so a user who has just a name is not listed.
    for (auto it = userPermissions.Begin(); it != userPermissions.End(); ++it) ids.PushBack(it->key);
    return ids;
}

List<std::uint32_t> HousePermissions::GroupValues() const
{
    List<std::uint32_t> groups;
    for (auto it = groupPermissions.Begin(); it != groupPermissions.End(); ++it) groups.PushBack(it->key);
    return groups;
}

void HousePermissions::RemoveUser(InstanceID user)
{
    // Remove hands the unlinked node to the caller, who must delete it. Deleting null does
    // nothing, which covers a user present in only one of the tables.
    delete userPermissions.Remove(user);
    delete userNames.Remove(user);
}

bool HousePermissions::Equals(const HousePermissions& other) const
{
    if (this == &other) return true;
    if (groupPermissions.Count() != other.groupPermissions.Count() ||
        userPermissions.Count() != other.userPermissions.Count() || userNames.Count() != other.userNames.Count())
        return false;
    return SameEntries(groupPermissions, other.groupPermissions) &&
           SameEntries(userPermissions, other.userPermissions) && SameEntries(userNames, other.userNames);
}

void HousePermissions::ClearAll()
{
    groupPermissions.Clear();
    userPermissions.Clear();
    userNames.Clear();
}

RefWString HousePermissions::Dump() const
{
    std::u16string text = u"----- HOUSE PERMISSIONS -----\n\n";
    for (auto it = groupPermissions.Begin(); it != groupPermissions.End(); ++it) {
        RefString name;
        // A group the enumeration does not name is printed as its decimal number.
        const std::string group = EnumMapper::LookupNameByDID(kGroupNames, it->key, name)
                                      ? std::string(name.CStr(), name.Length())
                                      : platform::MsFormatToString("%lu", it->key);
        text += u"GROUP: " + WidenHouseText(group) + u" Permissions: " + PermissionNames(it->value) + u"\n";
    }
    text += u"\n";
    for (auto it = userPermissions.Begin(); it != userPermissions.End(); ++it) {
        // The id prints as four 16-bit groups from the highest down: 0x0123456789ABCDEF becomes
        // 0123:4567:89AB:CDEF.
        const auto high = static_cast<std::uint32_t>(it->key >> 32), low = static_cast<std::uint32_t>(it->key);
        text += u"USER: " +
                WidenHouseText(platform::MsFormatToString("%04X:%04X:%04X:%04X", high >> 16, high & 0xFFFFu, low >> 16,
                                                          low & 0xFFFFu)) +
                u" Permissions: " + PermissionNames(it->value) + u"\n";
    }
    text += u"\n";
    return RefWString(text.c_str());
}

void HousePermissions::Serialize(Archive& archive)
{
    SerializeWordHashTable(archive, groupPermissions);
    // After an error the position in the data cannot be relied on, so the later tables are not
    // touched; when reading, they keep their old entries.
    if (archive.IsInError()) return;
    SerializeUserTable(
        archive, userPermissions,
        [](Archive& a, UserMaskTable::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
    if (archive.IsInError()) return;
    // A StringInfo takes at least a byte.
    SerializeUserTable(
        archive, userNames,
        [](Archive& a, UserNameTable::NodeType& node) {
            // The outcome of this call is taken from the archive's error state, which tells the
            // map form whether the entry succeeded.
            node.value.Serialize(a);
            return !a.IsInError();
        },
        1);
}

void HouseAccessRecord::AddId(InstanceID id)
{
    // A linear search keeps the ids unique and in the order they were first added.
    for (const InstanceID listed : ids)
        if (listed == id) return;
    ids.PushBack(id);
}

void HouseAccessRecord::ClearAll()
{
    permissions.ClearAll();
    ids.Clear();
}

bool HouseAccessRecord::HasEntries() const
{
    // User names are left out of the test, so a record holding nothing but names counts as having
    // no entries.
    return !ids.IsEmpty() || !permissions.groupPermissions.IsEmpty() || !permissions.userPermissions.IsEmpty();
}

void HouseAccessRecord::Serialize(Archive& archive)
{
    SerializeValueList(archive, ids);
    if (!archive.IsInError()) permissions.Serialize(archive);
}
