/*
 * Carries out the bank panel's requests by passing them to the engine: the element manager, the
 * enumeration mapper, the property database, notices and game scripts. The class has no fields, so
 * the player, the managers and the data objects are looked up again on each call and no stale
 * pointer is kept between calls. Lookups that find nothing come back as null, false, an invalid id
 * or a default, which lets the panel run without a player or data. The filter state goes onto the
 * local player as properties, and the storage scripts take the caller's ids and targets, with
 * group and quantity turned into signed integers.
 */
#include "game/client/ui/items/storage/BankRepositoryServices.h"

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"

namespace {

constexpr std::uint32_t kLayoutKey = 0x100000BE, kGroupsKey = 0x100000CD, kGroupsSelector = 7, kGroupsType = 77,
                        kCategories = 0x1000003A, kNameLengthKey = 0x100000FD, kNameLengthSelector = 10;
constexpr PropertyID kOtherOwner = 0x100038A6, kFilterCategory = 0x10002E17, kFilterGroup = 0x10003AB9,
                     kFilterSearch = 0x10003AA8, kFilterOwner = 0x100032F6, kKept = 0x10001222,
                     kNameLength = 0x10003B37;

// The value is created for its property id first, then fill writes it, and it reaches the player
// only when fill reports success. A refused value therefore leaves the stored property as it was.
// The player is passed on unchecked, so callers test it for null first.
template <class Fill> void SetPlayerProperty(WorldEntity* player, PropertyID id, Fill fill)
{
    PropertyValue value(id);
    if (fill(value)) EntityProperties::Set(player, value);
}

} // namespace

UIElement* ProgramBankRepositoryServices::CreateFromLayout(UIElement* parent, std::uint32_t layoutId)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(parent, kLayoutKey, layoutId) : nullptr;
}

// Appends to out without clearing it, so a caller that reuses a vector must empty it first. A
// missing object, or one that is no EnumMapper, adds nothing.
void ProgramBankRepositoryServices::GroupIds(std::vector<std::uint32_t>& out)
{
    DBObject* object = GetMappedDBObject(kGroupsKey, kGroupsSelector, kGroupsType);
    auto* mapper = object != nullptr ? dynamic_cast<EnumMapper*>(object) : nullptr;
    if (mapper == nullptr) return;
    for (EnumMapper::NameIterator it = mapper->NameBegin(); !(it == mapper->NameEnd()); EnumMapper::IteratorNext(it))
        out.push_back(it.Value());
}

bool ProgramBankRepositoryServices::CategoryName(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(kCategories, category, out);
}

bool ProgramBankRepositoryServices::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

InstanceID ProgramBankRepositoryServices::LocalPlayerId()
{
    // Starting from the invalid id makes that the answer when the lookup writes nothing.
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return id;
}

InstanceID ProgramBankRepositoryServices::LocalPlayerOtherId()
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    std::uint64_t id = kInvalidEntityInstanceID;
    // With no player or no such property, the invalid id set above is what comes back.
    if (player != nullptr && EntityProperties::Inq(player, kOtherOwner, value)) value.GetInstanceID(id);
    return id;
}

// The four writes are independent: if one value is refused, the others are still stored. Without a
// local player nothing is kept.
void ProgramBankRepositoryServices::StoreFilter(const BankFilterState& state)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SetPlayerProperty(player, kFilterCategory, [&](PropertyValue& v) { return v.SetEnum(state.category); });
    SetPlayerProperty(player, kFilterGroup, [&](PropertyValue& v) { return v.SetEnum(state.group); });
    SetPlayerProperty(player, kFilterSearch, [&](PropertyValue& v) {
        StringInfo text;
        // What the user typed is wrapped as a literal, because the property holds a StringInfo,
        // which can also refer to a string table.
        text.SetLiteral(state.search, false);
        return v.SetStringInfo(text);
    });
    SetPlayerProperty(player, kFilterOwner, [&](PropertyValue& v) { return v.SetInstanceID(state.owner); });
}

bool ProgramBankRepositoryServices::IsSplitModifierDown()
{
    return CInputManager::Get().IsLeftControlDown();
}

bool ProgramBankRepositoryServices::OpenQuantityDialog(InstanceID item, std::uint32_t& request)
{
    QuantityDialogs* dialogs = GetQuantityDialogs();
    // False covers both a missing dialog owner and a prompt that did not open. In the first case
    // request is left untouched.
    return dialogs != nullptr && dialogs->PromptStackSplit(item, request);
}

void ProgramBankRepositoryServices::CloseQuantityDialog(std::uint32_t request)
{
    ECM_Game15::SendNotice_100000B3(reinterpret_cast<NoticeObject*>(&request));
}

void ProgramBankRepositoryServices::AnnounceShown(std::uint32_t kind)
{
    ECM_Game15::SendNotice_100003D5(kind);
}

bool ProgramBankRepositoryServices::IsKeptFromDestruction(DID data)
{
    bool kept = false;
    // Both the query and its value must be true, so an item whose data lacks the property counts
    // as destroyable.
    return InqDBPropertyBool(data, kKept, kept) && kept;
}

void ProgramBankRepositoryServices::ShowContextMenu(const BankContextMenu& menu)
{
    ContextMenu out;
    out.title = menu.title;
    out.owner = menu.context;
    for (const BankMenuEntry& entry : menu.entries) {
        ContextMenuItem item;
        item.kind = ContextMenuItem::kAction;
        item.label = entry.label;
        item.commandId = entry.command;
        // The menu item's data is cut to 32 bits, so an entry should carry an id or a small
        // number. On a 64-bit build 0x100000005 would arrive as 5.
        item.data = static_cast<std::uint32_t>(entry.data);
        out.AddItem(item);
    }
    ::ShowContextMenu(out);
}

bool ProgramBankRepositoryServices::ShowConfirmation(UIMessageHandlerBase* host, const PropertyCollection& properties,
                                                     std::uint32_t& request)
{
    if (host == nullptr) return false;
    request = ShowUIDialog(host, properties);
    // Request number 0 means that no dialog opened. The number is written to request either way,
    // so callers go by the returned bool.
    return request != 0;
}

std::int32_t ProgramBankRepositoryServices::GroupNameLength()
{
    DID object = InvalidDID;
    LookupMappedDID(object, kNameLengthKey, kNameLengthSelector);
    // The default is set before the query, and an invalid object id skips the query, so an
    // unmapped object yields 20.
    std::int32_t length = 20;
    if (object != InvalidDID) InqDBPropertyInt(object, kNameLength, length);
    return length;
}

void ProgramBankRepositoryServices::RequestContents(InstanceID repository, const EntityTarget& container)
{
    InvokeScript_0A02_0020(repository, container);
}

void ProgramBankRepositoryServices::Withdraw(InstanceID item, InstanceID repository, const EntityTarget& container,
                                             InstanceID player)
{
    InvokeScript_0A02_0006(item, repository, container, player, 0x40000000, 0);
}

void ProgramBankRepositoryServices::MoveToGroup(InstanceID item, InstanceID repository, const EntityTarget& container,
                                                std::uint32_t group)
{
    // The script takes a signed group. A value such as 9999 passes unchanged, while one above
    // 0x7FFFFFFF would arrive negative.
    InvokeScript_0A02_0019(item, repository, container, static_cast<std::int32_t>(group));
}

void ProgramBankRepositoryServices::Deposit(InstanceID item, InstanceID repository, const EntityTarget& container,
                                            std::uint32_t group, std::uint32_t quantity)
{
    InvokeScript_0A02_0003(item, repository, container, static_cast<std::int32_t>(group),
                           static_cast<std::int32_t>(quantity));
}

void ProgramBankRepositoryServices::Transfer(InstanceID item, InstanceID repository, const EntityTarget& source,
                                             const EntityTarget& container, std::uint32_t group, std::uint32_t quantity)
{
    // Source and container have the same type, so the compiler would not notice them swapped: the
    // source comes first.
    InvokeScript_0A02_0017(item, repository, source, container, static_cast<std::int32_t>(group),
                           static_cast<std::int32_t>(quantity));
}

void ProgramBankRepositoryServices::Destroy(InstanceID item, InstanceID repository, const EntityTarget& container)
{
    InvokeScript_0A02_0029(item, repository, container);
}

void ProgramBankRepositoryServices::RenameGroup(const EntityTarget& container, std::uint32_t group,
                                                const RefWString& name)
{
    // No repository id goes along here; the container alone says where the group is.
    InvokeScript_0C23_0002(container, static_cast<std::int32_t>(group), name);
}
