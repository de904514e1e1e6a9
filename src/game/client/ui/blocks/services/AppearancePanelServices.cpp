/*
 * Gives appearance panels one replaceable object through which they reach the game scripts, the
 * model preview and the character panel. Callers fetch it with GetAppearancePanelServices;
 * SetAppearancePanelServices swaps in another implementation, and a built-in default serves until
 * then. Most methods forward to a single script or helper, adding a fallback where there is no
 * player. The free function at the end decides which item elements pass the item filter, using the
 * element's properties and, where it names one, the live entity.
 */
#include "game/client/ui/blocks/services/AppearancePanelServices.h"

#include "core/container/Buffer.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/previews/ModelPreviewPanel.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/services/CharacterInstancePanel.h"

namespace {

AppearancePanelServices g_defaultAppearanceServices;
AppearancePanelServices* g_appearanceServices = &g_defaultAppearanceServices;

constexpr PropertyID kItemKind = 0x10000320, kItemCount = 0x10000507, kItemEntity = 0x100013BF,
                     kItemObject = 0x10000C1E, kItemFlags = 0x10000F82;
constexpr std::uint32_t kWearableBit = 0x20000000, kButtonsGate = 34;
// The mode limit's query word, as the mode commands ask it.
constexpr std::int32_t kSetLimitQuery = 2;

} // namespace

bool AppearancePanelServices::ButtonsEnabled()
{
    return InvokeScript_0BD6_0006(kButtonsGate);
}

// The script runs even without a player and then gets the invalid instance id.
std::int32_t AppearancePanelServices::ButtonCount(const WorldEntity* player)
{
    return static_cast<std::int32_t>(
        InvokeScript_0C2D_0023(RefWString(), player != nullptr ? player->instanceID : kInvalidEntityInstanceID));
}

void AppearancePanelServices::DropItem(const WorldEntity* player, InstanceID item)
{
    InvokeEntityScript_092E_0005(player, item, 0, 0);
}

void AppearancePanelServices::OpenPlayerPanel(UIElement* root, InstanceID entity, const StringInfo& text)
{
    OpenCharacterInstancePanel(root, entity, text);
}

bool AppearancePanelServices::GetSetCount(std::int32_t& count, std::int32_t& statTree)
{
    // The count carries the query word 2 into the script and the answer back out, so whatever the
    // caller had in it is lost. Both values are meaningful only when the result is true, that is,
    // when the script ran to its finish.
    count = kSetLimitQuery;
    statTree = 0;
    return InvokeScript_0819_0067(count, statTree) == RunStatus::Finished;
}

std::int32_t AppearancePanelServices::CurrentSet(const WorldEntity* player)
{
    // Without a player no script runs and the answer is 0.
    return player != nullptr ? static_cast<std::int32_t>(InvokeEntityScript_0819_0011(player)) : 0;
}

void AppearancePanelServices::MakeCurrent(const WorldEntity* player, std::int32_t set)
{
    if (player != nullptr) InvokeEntityScript_0819_0010(player, set);
}

bool AppearancePanelServices::SetItemList(const WorldEntity* player, std::int32_t set, std::vector<PropertyValue>& items)
{
    // Cleared before the checks, so a false result always leaves the caller with an empty list and
    // never with items from an earlier set.
    items.clear();
    Buffer<PropertyValue> list;
    if (player == nullptr || !InvokeEntityScript_0819_0021(player, set, list)) return false;
    items.assign(list.begin(), list.end());
    return true;
}

std::uint32_t AppearancePanelServices::SlotWord(WorldEntity* item)
{
    return ModelPreviewPanel::EntityKind(item);
}

std::uint32_t AppearancePanelServices::SlotBitOfObject(DID object)
{
    // The invalid instance id means no particular entity is given, so the mask is asked for by the
    // object id alone.
    return ModelPreviewPanel::ItemSlotMask(kInvalidEntityInstanceID, object);
}

void AppearancePanelServices::RunMessage(std::int32_t message)
{
    InvokeScript_010C_0001(message);
}

AppearanceModelView* AppearancePanelServices::ViewOf(UIElement* child)
{
    // Null when the child is null or is not an appearance view.
    return dynamic_cast<AppearanceModelView*>(child);
}

void SetAppearancePanelServices(AppearancePanelServices* services)
{
    // Null brings back the default, so the pointer is never null and the getter can return a
    // reference. The object is not owned: it must outlive its use here or be replaced first.
    g_appearanceServices = services != nullptr ? services : &g_defaultAppearanceServices;
}

AppearancePanelServices& GetAppearancePanelServices()
{
    return *g_appearanceServices;
}

bool AppearanceItemFilterAccepts(UIElement* item)
{
    std::uint32_t kind = 0;
    std::int32_t count = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    // Only kind 2 passes, and the count property must be absent: an item that has one is refused
    // whatever its value, even 0.
    if (item == nullptr || player == nullptr || !item->GetEnumProperty(kItemKind, kind) || kind != 2 ||
        item->GetIntProperty(kItemCount, count))
        return false;
    std::uint64_t id = kInvalidEntityInstanceID;
    // An item that names no entity is judged by its object id alone; the parent and flag checks
    // below do not apply to it.
    if (!item->GetInstanceIDProperty(kItemEntity, id) || id == kInvalidEntityInstanceID) {
        DataID object;
        return item->GetDataIDProperty(kItemObject, object) && object.did != InvalidDID;
    }
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    // The entity must still be live and must not have the local player as its direct parent.
    if (entity == nullptr || GetParentEntityID(entity) == player->instanceID) return false;
    PropertyValue flags;
    std::uint32_t bits = 0;
    // An entity without the flags property is refused. Flags of 0x20000001 pass because the masked
    // bit is set; 0x00000001 does not.
    return EntityProperties::Inq(entity, kItemFlags, flags) && flags.GetBitfield32(bits) && (bits & kWearableBit) != 0;
}
