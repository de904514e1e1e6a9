/*
 * Looks up, compares and saves permission masks per group and per user, beside a separate table of
 * user names. The two user tables share their keys but are filled independently, so a user can
 * have a mask without a name or the reverse. The same Serialize code reads and writes, which makes
 * the order of its steps the saved format: an access record puts its id list first, then groups,
 * user masks and names.
 */
#include "game/client/records/HousePermissions.h"

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/ValueListForm.h"

namespace house_permissions_detail {

// An 8-byte id and the value's fewest saved bytes.
template <class Table, class ValueSerializer>
void SerializeUserTable(Archive& archive, Table& table, ValueSerializer&& serializeValue, std::uint32_t minValueBytes)
{
    // Entries held before a read would otherwise mix with the loaded ones.
    if (archive.IsReading()) table.Clear();
    // The smallest entry is the 8 key bytes plus the value: 12 bytes for a mask, 9 for a name.
    SerializePrimeIndexedMap(
        archive, table, [](Archive& a, typename Table::NodeType& node) { SerializeUInt64Field(a, node.key); },
        serializeValue, 8 + minValueBytes);
}

// Checks one direction only: {1: 5} against {1: 5, 2: 7} gives true, because extra entries in
// theirs go unseen. The caller has to compare the counts first; keys being unique, equal counts
// then make the match mutual.
template <class Table> bool SameEntries(const Table& mine, const Table& theirs)
{
    for (auto it = mine.Begin(); it != mine.End(); ++it) {
        const auto* value = theirs.FindValue(it->key);
        if (value == nullptr || !(*value == it->value)) return false;
    }
    return true;
}

} // namespace house_permissions_detail

using namespace house_permissions_detail;

std::uint32_t HousePermissions::GetGroupPermissions(std::uint32_t group) const
{
    // A group without an entry and a group stored with mask 0 both give 0; the result does not
    // tell them apart.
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

// Lists the users that have a mask, in table order rather than sorted; a user with only a name is
// left out.
List<InstanceID> HousePermissions::UserIds() const
{
    List<InstanceID> ids;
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
    // Remove unlinks the node and leaves it to the caller to free. Deleting null does nothing, so
    // the user may be in one table, both or neither.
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

void HousePermissions::Serialize(Archive& archive)
{
    SerializeWordHashTable(archive, groupPermissions);
    // Stopping here on a failed read leaves the later tables with their old content, so the record
    // can end up half replaced.
    if (archive.IsInError()) return;
    SerializeUserTable(
        archive, userPermissions,
        [](Archive& a, UserMaskTable::NodeType& node) { return a.SerializeUInt32(node.value) != nullptr; }, 4);
    if (archive.IsInError()) return;
    // A StringInfo takes at least a byte.
    SerializeUserTable(
        archive, userNames,
        [](Archive& a, UserNameTable::NodeType& node) {
            node.value.Serialize(a);
            return !a.IsInError();
        },
        1);
}

void HouseAccessRecord::AddId(InstanceID id)
{
    for (const InstanceID listed : ids)
        if (listed == id) return;
    ids.PushBack(id);
}

void HouseAccessRecord::ClearAll()
{
    permissions.ClearAll();
    ids.Clear();
}

// User names do not count: a record holding nothing but names has no entries. A stored mask of 0
// does count.
bool HouseAccessRecord::HasEntries() const
{
    return !ids.IsEmpty() || !permissions.groupPermissions.IsEmpty() || !permissions.userPermissions.IsEmpty();
}

void HouseAccessRecord::Serialize(Archive& archive)
{
    SerializeValueList(archive, ids);
    if (!archive.IsInError()) permissions.Serialize(archive);
}
