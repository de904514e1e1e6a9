// The house permission natives (class 1980) and the house access record (1981).
#include "engine/shared/interp/containers/InterpList.h"
#include "game/client/records/social/HousePermissions.h"
#include "game/client/scriptnatives/record/NamedGameRecordNatives.h"

namespace game_house_natives {

using interp_natives::Checked;
using interp_natives::NativeRow;

// Gives scripts access to a house's per-group and per-user permission bits, its user names and its
// list of access ids. A call enters through a row of kRows, resolves the object in slot 1, hands
// the remaining slots to that record and turns the outcome into a script value or a plain return.
// When the object does not resolve, the native returns NativeStatus::Error before it touches any
// record. The natives keep no state of their own, so what one stores another sees only through the
// record.
constexpr std::uint32_t kPermissionsType = HousePermissions::kScriptType;
constexpr std::uint32_t kAccessListType = 1981;
// This code goes with InterpWordList and the next one with InterpLongWordList. ReturnNewValue gets
// the code and the address of the list as separate arguments, so a change to one has to be matched
// in the other.
constexpr std::uint32_t kWordListType = 25;
constexpr std::uint32_t kIdListType = 111;

// The default slot is the receiver's; Equals passes 2 to resolve its second operand under the same
// type code. Callers treat null as a failed argument.
HousePermissions* Permissions(InterpCallContext* c, std::uint32_t slot = 1) noexcept
{
    return ResolveArgumentHandleAs<HousePermissions>(c, slot, kPermissionsType);
}

// Runs f on the receiver and returns what it gives, or status 3 without a receiver.
template <class F> NativeStatus WithPermissions(InterpCallContext* c, F f)
{
    HousePermissions* p = Permissions(c);
    if (p == nullptr) return NativeStatus::Error;
    // f takes a reference, so the bodies passed in need no null test of their own.
    return f(*p);
}

NativeStatus SetGroup(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        p.groupPermissions.Set(InterpArgWord(c, 2), InterpArgWord(c, 3));
        return ReturnFromNative(c);
    });
}
// The cast keeps the bit pattern, so with the top bit set the script sees a negative integer:
// 0x80000000 arrives as -2147483648.
NativeStatus GroupBits(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        return ReturnInt(c, static_cast<std::int32_t>(p.GetGroupPermissions(InterpArgWord(c, 2))));
    });
}
// Asks whether the group has an entry, without looking at the bits stored in it.
NativeStatus HasGroup(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) { return ReturnBool(c, p.groupPermissions.Contains(InterpArgWord(c, 2))); });
}
// user (two slots), bits.
NativeStatus SetUser(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        // The 64-bit user id fills slots 2 and 3, which puts the bits in slot 4 rather than 3 as
        // in SetGroup.
        p.userPermissions.Set(InterpArgBits64(c, 2), InterpArgWord(c, 4));
        return ReturnFromNative(c);
    });
}
NativeStatus UserBits(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        return ReturnInt(c, static_cast<std::int32_t>(p.GetUserPermissions(InterpArgBits64(c, 2))));
    });
}
// Looks in userPermissions alone; a name held in userNames plays no part in the answer.
NativeStatus HasUser(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) { return ReturnBool(c, p.userPermissions.Contains(InterpArgBits64(c, 2))); });
}
// user (two slots), StringInfo handle.
NativeStatus SetUserName(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    // The name is resolved only once the receiver has been, so a non-null name also proves p
    // non-null and the single test below covers both.
    const StringInfo* name =
        p != nullptr ? ResolveArgumentHandleAs<StringInfo>(c, 4, interp_natives::kStringInfoType) : nullptr;
    if (name == nullptr) return NativeStatus::Error;
    p->userNames.Set(InterpArgBits64(c, 2), *name);
    return ReturnFromNative(c);
}
NativeStatus UserName(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        const StringInfo name = p.GetUserName(InterpArgBits64(c, 2));
        // name is a local that ends with this lambda, so ReturnNewValue has to be done with the
        // address by the time it returns.
        return interp_natives::ReturnNewValue(c, interp_natives::kStringInfoType, &name);
    });
}
NativeStatus RemoveUser(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        p.RemoveUser(InterpArgBits64(c, 2));
        return ReturnFromNative(c);
    });
}
NativeStatus Clear(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        p.ClearAll();
        return ReturnFromNative(c);
    });
}
NativeStatus Equals(InterpCallContext* c)
{
    HousePermissions* p = Permissions(c);
    // Resolved only after the receiver, so the one null test below stands for both operands.
    const HousePermissions* other = p != nullptr ? Permissions(c, 2) : nullptr;
    if (other == nullptr) return NativeStatus::Error;
    return ReturnBool(c, p->Equals(*other));
}
// Collects the keys of userPermissions in its iteration order. If one PushBack fails the script
// gets an error, not a shortened list.
NativeStatus UserIds(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        InterpLongWordList ids;
        for (const auto& node : p.userPermissions)
            if (!ids.PushBack(node.key)) return NativeStatus::Error;
        return interp_natives::ReturnNewValue(c, kIdListType, &ids);
    });
}
// Works like UserIds, but a group key is a single word, hence the word list and its own type code.
NativeStatus GroupValues(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) {
        InterpWordList groups;
        for (const auto& node : p.groupPermissions)
            if (!groups.PushBack(node.key)) return NativeStatus::Error;
        return interp_natives::ReturnNewValue(c, kWordListType, &groups);
    });
}
NativeStatus Dump(InterpCallContext* c)
{
    return WithPermissions(c, [c](HousePermissions& p) { return interp_natives::ReturnNewString(c, p.Dump()); });
}

HouseAccessRecord* AccessList(InterpCallContext* c) noexcept
{
    return ResolveArgumentHandleAs<HouseAccessRecord>(c, 1, kAccessListType);
}

// The result carries kPermissionsType, the code Permissions() resolves, so a script can use it as
// the receiver of the permission natives above.
NativeStatus AccessPermissions(InterpCallContext* c)
{
    HouseAccessRecord* list = AccessList(c);
    if (list == nullptr) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kPermissionsType, &list->permissions);
}
NativeStatus AddAccessId(InterpCallContext* c)
{
    HouseAccessRecord* list = AccessList(c);
    if (list == nullptr) return NativeStatus::Error;
    // The id is passed on as it came; how a repeated id is treated is decided by AddId.
    list->AddId(InterpArgBits64(c, 2));
    return ReturnFromNative(c);
}
NativeStatus CountAccessIds(InterpCallContext* c)
{
    HouseAccessRecord* list = AccessList(c);
    if (list == nullptr) return NativeStatus::Error;
    return ReturnInt(c, static_cast<std::int32_t>(list->ids.Count()));
}
NativeStatus AccessIds(InterpCallContext* c)
{
    HouseAccessRecord* list = AccessList(c);
    if (list == nullptr) return NativeStatus::Error;
    InterpLongWordList ids;
    for (auto* n = list->ids.Head(); n != nullptr; n = n->next)
        if (!ids.PushBack(n->value)) return NativeStatus::Error;
    return interp_natives::ReturnNewValue(c, kIdListType, &ids);
}

// The upper half of an id is the class number and the lower half the native's number: 0x07BC is
// 1980 and 0x07BD is 1981. The Checked argument equals the slots the native uses, with a 64-bit id
// counting as two, so SetUser has 1 + 2 + 1 = 4. Changing a native's arguments means changing its
// count here too.
constexpr NativeRow kRows[] = {
    {0x07BC0001, &Checked<3, &SetGroup>},     {0x07BC0002, &Checked<2, &GroupBits>},
    {0x07BC000A, &Checked<2, &HasGroup>},     {0x07BC0003, &Checked<4, &SetUser>},
    {0x07BC0004, &Checked<3, &UserBits>},     {0x07BC000B, &Checked<3, &HasUser>},
    {0x07BC0006, &Checked<4, &SetUserName>},  {0x07BC0007, &Checked<3, &UserName>},
    {0x07BC000D, &Checked<3, &RemoveUser>},   {0x07BC000F, &Checked<1, &Clear>},
    {0x07BC000E, &Checked<2, &Equals>},       {0x07BC0008, &Checked<1, &UserIds>},
    {0x07BC0009, &Checked<1, &GroupValues>},  {0x07BC0005, &Checked<1, &Dump>},
    {0x07BD0001, &Checked<1, &AccessPermissions>}, {0x07BD0002, &Checked<3, &AddAccessId>},
    {0x07BD0003, &Checked<1, &CountAccessIds>},    {0x07BD0004, &Checked<1, &AccessIds>},
};

} // namespace game_house_natives

// The span does not own the rows; it stays valid because kRows has static storage.
std::span<const interp_natives::NativeRow> GameHouseNativeRows()
{
    return game_house_natives::kRows;
}
