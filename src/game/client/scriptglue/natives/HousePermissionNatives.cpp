// The natives of house permissions (class 1980) and house access records (class 1981): masks
// per group and per player, players' names, the player and group lists, and the access
// record's id list.
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/HousePermissions.h"
#include "game/client/scriptglue/natives/GameRecordNativeSupport.h"
#include "game/client/scriptglue/natives/NamedGameRecordNatives.h"

namespace house_permission_natives {

using game_record_natives::ArgId;
using game_record_natives::Self;
using interp_natives::Checked;
using interp_natives::NativeRow;

// As upper halves of the native ids, 1980 is 0x07BC and 1981 is 0x07BD, so a row's id shows which
// record its handler must resolve.
constexpr std::uint32_t kPermissionsType = 1980;
constexpr std::uint32_t kAccessType = 1981;
// Each list id belongs with one list class: 25 with InterpWordList, 111 with InterpLongWordList.
// ReturnNewList takes the two separately and does not check that they match.
constexpr std::uint32_t kWordListType = 25;
constexpr std::uint32_t kIdListType = 111;

// Null from either helper means the first argument gave no such record, and the natives answer
// Error before using it.
HousePermissions* Permissions(InterpCallContext* c) noexcept { return Self<HousePermissions, kPermissionsType>(c); }
HouseAccessRecord* Access(InterpCallContext* c) noexcept { return Self<HouseAccessRecord, kAccessType>(c); }

NativeStatus SetGroup(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // The group is in slot 2 and its mask in slot 3, one word each.
    p->groupPermissions.Set(InterpArgWord(c, 2), InterpArgWord(c, 3));
    return ReturnFromNative(c);
}

NativeStatus GetGroup(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // Asks the record's getter instead of the table, so the record decides the answer for a group
    // without an entry; HasGroup tells whether there is one. A 32-bit mask with its top bit set
    // reads as negative in the script: 0x80000000 becomes -2147483648.
    return ReturnInt(c, static_cast<std::int32_t>(p->GetGroupPermissions(InterpArgWord(c, 2))));
}

NativeStatus HasGroup(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnBool(c, p->groupPermissions.Contains(InterpArgWord(c, 2)));
}

NativeStatus SetUser(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // The player id fills slots 2 and 3, so the mask is in slot 4, not in slot 3 as in SetGroup.
    p->userPermissions.Set(ArgId(c, 2), InterpArgWord(c, 4));
    return ReturnFromNative(c);
}

NativeStatus GetUser(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(p->GetUserPermissions(ArgId(c, 2))));
}

NativeStatus HasUser(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // Looks only at the masks. SetUserName writes to userNames, so a name alone does not make this
    // true.
    return ReturnBool(c, p->userPermissions.Contains(ArgId(c, 2)));
}

NativeStatus SetUserName(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    const StringInfo* name = game_record_natives::StringInfoArg(c, 4);
    // The name follows the two-slot id, hence slot 4. It is checked together with the record
    // before Set, so a failed call stores nothing.
    if (p == nullptr || name == nullptr) return NativeStatus::Error;
    p->userNames.Set(ArgId(c, 2), *name);
    return ReturnFromNative(c);
}

NativeStatus GetUserName(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    return game_record_natives::ReturnNewStringInfo(c, p->GetUserName(ArgId(c, 2)));
}

NativeStatus RemoveUser(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // A player can have entries in two tables, userPermissions and userNames; which of them go is
    // up to the record's own method.
    p->RemoveUser(ArgId(c, 2));
    return ReturnFromNative(c);
}

NativeStatus ClearAll(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    p->ClearAll();
    return ReturnFromNative(c);
}

NativeStatus Equals(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    const auto* other = ResolveArgumentHandleAs<HousePermissions>(c, 2, kPermissionsType);
    // A second argument that does not resolve to class 1980 ends in Error, not in false, so the
    // script cannot mistake it for a record that differs.
    if (p == nullptr || other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, p->Equals(*other));
}

// A new script list holding the values, in order.
template <class ScriptList, class T>
NativeStatus ReturnNewList(InterpCallContext* c, std::uint32_t typeId, const List<T>& values)
{
    // The list is a local, so its address is good only until this function returns. Empty input is
    // no error: the loop is skipped and the script gets an empty list.
    ScriptList list;
    for (const T& value : values) {
        // A failed push gives up the whole list, so the script never receives a shortened one as
        // if it were complete.
        if (!list.PushBack(value)) return NativeStatus::Error;
    }
    return interp_natives::ReturnNewValue(c, typeId, &list);
}

NativeStatus UserIds(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // Player ids are 64-bit and need the long-word list; the word list that GroupValues uses is
    // for 32-bit values.
    return ReturnNewList<InterpLongWordList>(c, kIdListType, p->UserIds());
}

NativeStatus GroupValues(InterpCallContext* c)
{
    const HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    return ReturnNewList<InterpWordList>(c, kWordListType, p->GroupValues());
}

NativeStatus AccessPermissions(InterpCallContext* c)
{
    const HouseAccessRecord* a = Access(c);
    if (a == nullptr) return NativeStatus::Error;
    // The nested permissions go out under type 1980, so the script can use the 0x07BC natives on
    // the result.
    return interp_natives::ReturnNewValue(c, kPermissionsType, &a->permissions);
}

NativeStatus AddId(InterpCallContext* c)
{
    HouseAccessRecord* a = Access(c);
    if (a == nullptr) return NativeStatus::Error;
    a->AddId(ArgId(c, 2));
    return ReturnFromNative(c);
}

NativeStatus IdCount(InterpCallContext* c)
{
    const HouseAccessRecord* a = Access(c);
    if (a == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(a->ids.Count()));
}

NativeStatus Ids(InterpCallContext* c)
{
    const HouseAccessRecord* a = Access(c);
    if (a == nullptr) return NativeStatus::Error;
    // Reads the same member that IdCount counts, so without a change in between the list's length
    // equals that count.
    return ReturnNewList<InterpLongWordList>(c, kIdListType, a->ids);
}

// Slots read: the record, then 1 for a word or object, 2 for a 64-bit id.
constexpr NativeRow kRows[] = {
    {0x07BC0001, &Checked<3, &SetGroup>},    {0x07BC0002, &Checked<2, &GetGroup>},
    {0x07BC000A, &Checked<2, &HasGroup>},    {0x07BC0003, &Checked<4, &SetUser>},
    {0x07BC0004, &Checked<3, &GetUser>},     {0x07BC000B, &Checked<3, &HasUser>},
    {0x07BC0006, &Checked<4, &SetUserName>}, {0x07BC0007, &Checked<3, &GetUserName>},
    {0x07BC000D, &Checked<3, &RemoveUser>},  {0x07BC000F, &Checked<1, &ClearAll>},
    {0x07BC000E, &Checked<2, &Equals>},      {0x07BC0008, &Checked<1, &UserIds>},
    {0x07BC0009, &Checked<1, &GroupValues>}, {0x07BD0001, &Checked<1, &AccessPermissions>},
    {0x07BD0002, &Checked<3, &AddId>},       {0x07BD0003, &Checked<1, &IdCount>},
    {0x07BD0004, &Checked<1, &Ids>},
};

} // namespace house_permission_natives

// One table serves both record classes. It has static storage, so the span remains valid after the
// call.
std::span<const interp_natives::NativeRow> GameHousePermissionNativeRows()
{
    return house_permission_natives::kRows;
}
