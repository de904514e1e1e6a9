#include "game/client/records/HousePermissions.h"

#include <string>

#include "engine/shared/emp/map/EnumMapper.h"
#include "platform/crt/CodePage.h"
#include "platform/crt/Format.h"

std::uint32_t HousePermissions::GroupBits(std::uint32_t group) const
{
    const std::uint32_t* bits = groups.FindValue(group);
    return bits != nullptr ? *bits : 0;
}

std::uint32_t HousePermissions::UserBits(InstanceID user) const
{
    const std::uint32_t* bits = users.FindValue(user);
    return bits != nullptr ? *bits : 0;
}

StringInfo HousePermissions::UserName(InstanceID user) const
{
    const StringInfo* name = names.FindValue(user);
    return name != nullptr ? *name : StringInfo();
}

void HousePermissions::RemoveUser(InstanceID user)
{
    users.RemoveAndDelete(user);
    names.RemoveAndDelete(user);
}

void HousePermissions::Clear()
{
    groups.Clear();
    users.Clear();
    names.Clear();
}

namespace {

template <class Table> bool SameEntries(const Table& a, const Table& b)
{
    if (a.Count() != b.Count()) return false;
    for (const auto& node : a) {
        const auto* other = b.FindValue(node.key);
        if (other == nullptr || !(*other == node.value)) return false;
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
        if (!EnumMapper::LookupStringInfoByDID(HousePermissions::kPermissionNames, bit + 1, name)) continue;
        RefWString text;
        name.GetDebugText(text, false);
        out += u"(";
        out.append(text.CStr(), text.Length());
        out += u") ";
    }
    return out;
}

} // namespace

bool HousePermissions::Equals(const HousePermissions& other) const
{
    if (this == &other) return true;
    return SameEntries(groups, other.groups) && SameEntries(users, other.users) && SameEntries(names, other.names);
}

RefWString HousePermissions::Dump() const
{
    std::u16string text = u"----- HOUSE PERMISSIONS -----\n\n";
    for (const auto& node : groups) {
        RefString name;
        const std::string group = EnumMapper::LookupNameByDID(kGroupNames, node.key, name)
                                      ? std::string(name.CStr(), name.Length())
                                      : platform::MsFormatToString("%lu", node.key);
        text += u"GROUP: " + WidenHouseText(group) + u" Permissions: " + PermissionNames(node.value) + u"\n";
    }
    text += u"\n";
    for (const auto& node : users) {
        const auto high = static_cast<std::uint32_t>(node.key >> 32), low = static_cast<std::uint32_t>(node.key);
        text += u"USER: " +
                WidenHouseText(platform::MsFormatToString("%04X:%04X:%04X:%04X", high >> 16, high & 0xFFFFu, low >> 16,
                                                          low & 0xFFFFu)) +
                u" Permissions: " + PermissionNames(node.value) + u"\n";
    }
    text += u"\n";
    return RefWString(text.c_str());
}

bool HouseAccessList::AddId(InstanceID id)
{
    for (auto* n = ids.Head(); n != nullptr; n = n->next)
        if (n->value == id) return false;
    return ids.PushBack(id);
}
