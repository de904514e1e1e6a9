/*
 * Refreshes interface elements from script queries: a location menu, a row of slots, the amounts
 * still missing from wanted items, and requests that may stand for a bundle. Most of the script
 * and database calls go through ScriptQueryServices, which can be exchanged as a whole with
 * SetScriptQueryServices. The location functions share a LocationMenuState:
 * UpdateFromPropertyCollection stores the values and opens the owner, and RefillLocationMenuIfOpen
 * refills the menu while that state is open. Both rely on FillLocationMenuFromScript to query and
 * build the items.
 */
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"

#include "core/string/RefString.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

ScriptQueryServices g_defaultScriptQueryServices;
// Null means the default object above is used. The pointer is not owned here, so services that are
// set must outlive their use or be reset with null.
ScriptQueryServices* g_scriptQueryServices = nullptr;

constexpr UIElementID kTitleChild = 0x100003B0, kSubtitleChild = 0x10001734;
constexpr PropertyID kTitle = 0x10000C26, kSubtitle = 0x10001EAE, kEnumValue = 0x10001EAF, kDataValue = 0x10001EB0;
constexpr PropertyID kItemEntity = 0x10000C27, kItemNumber = 0x10001D9B;
constexpr std::uint32_t kLocationTable = 0x10000017, kLocationToken = 0x0D55023C;
constexpr std::uint32_t kNameVariable = 0x52615, kNumberVariable = 0x50AA9C;

} // namespace

bool ScriptQueryServices::QueryLocations(WorldEntity* entity, ScriptQueryResult& out)
{
    return entity != nullptr && InvokeScript_019D_000F(entity, out);
}

std::uint32_t ScriptQueryServices::LocationValue(WorldEntity* entity)
{
    return entity != nullptr ? InvokeEntityScript_00F8_0027(entity) : 0;
}

void ScriptQueryServices::HandLocationKeys(std::uint32_t enumValue, DID dataId)
{
    InvokeScript_019D_004A(static_cast<std::int32_t>(enumValue), static_cast<std::int32_t>(dataId));
}

bool ScriptQueryServices::QueryEntries(WorldEntity* player, ScriptQueryResult& out)
{
    return player != nullptr && InvokeScript_019D_0055(player, out);
}

std::int32_t ScriptQueryServices::HeldAmount(DID item)
{
    std::int32_t held = 0, other = 0;
    // A script that does not finish counts as holding nothing, so CollectItemChanges then reports
    // the full wanted amount. The second output is required by the call and dropped.
    return InvokeScript_0125_0023(static_cast<std::int32_t>(item), held, other) == RunStatus::Finished ? held : 0;
}

void ScriptQueryServices::ReportProblem(std::uint32_t message)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(message));
}

DID ScriptQueryServices::DescriptionOf(WorldEntity* entity)
{
    return entity != nullptr ? entity->GetDataID() : InvalidDID;
}

bool ScriptQueryServices::LoadObject(DID object, PropertyCollection& out)
{
    DBObjectRef holder;
    if (object == InvalidDID || !GetLinkedDBObject(object, holder)) return false;
    const auto* properties = dynamic_cast<const DBProperties*>(holder.Get());
    if (properties == nullptr) return false;
    // The properties are copied because the holder's reference ends with this function. On any
    // failure above, out is left untouched.
    out = *properties;
    return true;
}

ScriptQueryServices& GetScriptQueryServices()
{
    return g_scriptQueryServices != nullptr ? *g_scriptQueryServices : g_defaultScriptQueryServices;
}

void SetScriptQueryServices(ScriptQueryServices* services)
{
    g_scriptQueryServices = services;
}

// Rebuilds the menu and state.entries together from one query. A missing menu or a failed query
// returns false with the old items still in place; a query that yields no usable location returns
// false with the menu already emptied.
bool FillLocationMenuFromScript(UIElement* owner, LocationMenuState& state, WorldEntity* entity)
{
    if (owner == nullptr || entity == nullptr) return false;
    UIElement* child = owner->FindDescendant(kLocationMenuChild);
    auto* menu = child != nullptr ? dynamic_cast<UIElement_Menu*>(child->IsA(UIElement_Menu::kClassNumber)) : nullptr;
    if (menu == nullptr) return false;
    ScriptQueryServices& services = GetScriptQueryServices();
    ScriptQueryResult result;
    if (!services.QueryLocations(entity, result)) return false;
    menu->ClearItems();
    state.entries.clear();
    state.scriptValue = services.LocationValue(entity);
    for (auto it = result.Begin(); it != result.End(); ++it) {
        const InstanceID id = it->key;
        // The entity itself is no choice in its own menu. A result holding the entity and two
        // others gives two items; one holding just the entity gives none, and the function returns
        // false.
        if (id == entity->instanceID) continue;
        const NamedLocation location = it->value;
        StringInfo text;
        text.SetTokenAndTable(kLocationToken, kLocationTable);
        text.SetVariableStringInfo(kNameVariable, location.name);
        text.SetUIntVariable(kNumberVariable, location.word1);
        UIElement* item = menu->AppendItem(text);
        if (item == nullptr) continue;
        item->SetInstanceIDProperty(kItemEntity, id);
        item->SetIntProperty(kItemNumber, static_cast<std::int32_t>(location.word1));
        // Written after the item is known to exist, so the map names exactly the locations that
        // the menu shows.
        state.entries[id] = location.word1;
    }
    if (menu->GetItemCount() < 1) return false;
    menu->SelectItem(menu->GetItem(0), false);
    // The popup takes the draw order of the window that holds the menu, so the two are drawn at
    // the same level.
    if (UIElement* popup = menu->GetPopup())
        if (UIElement* top = menu->FindTopLevelAncestor()) popup->SetDrawOrder(top->GetDrawOrder());
    return true;
}

bool UpdateFromPropertyCollection(UIElement& owner, LocationMenuState& state, WorldEntity* entity,
                                  const PropertyCollection& values)
{
    // Starting from an empty collection keeps values of an earlier call from showing through where
    // the new one has none.
    state.properties = PropertyCollection();
    state.properties.CopyValuesFrom(values, true);
    PropertyValue value;
    StringInfo text;
    // The texts are the children's content: a text element's SetText would set its tooltip.
    if (state.properties.Get(kTitle, value) && value.GetStringInfo(text))
        if (UIElement* title = owner.FindDescendant(kTitleChild))
            if (auto* content = static_cast<UIElement_Text*>(title->IsA(UIElement_Text::kClassNumber)))
                content->SetTextContent(text);
    RefWString shown;
    // The resolved string is not used further; fetching it tests that the subtitle has a text, and
    // otherwise the child keeps what it shows.
    if (state.properties.Get(kSubtitle, value) && value.GetStringInfo(text) && text.GetText(shown, false))
        if (UIElement* subtitle = owner.FindDescendant(kSubtitleChild)) {
            if (auto* content = static_cast<UIElement_Text*>(subtitle->IsA(UIElement_Text::kClassNumber)))
                content->SetTextContent(text);
            else
                subtitle->SetText(text);
        }
    // Reset first, so that a collection without these members does not leave the previous pair to
    // be handed to the scripts.
    state.enumValue = 0;
    state.dataId = InvalidDID;
    std::uint32_t word = 0;
    if (state.properties.Get(kEnumValue, value) && value.GetEnum(word)) state.enumValue = word;
    if (state.properties.Get(kDataValue, value) && value.GetUInt(word)) state.dataId = word;
    state.entries.clear();
    // The keys are handed over before the fill below makes its query. If both are at their
    // defaults there is nothing to hand over and the call is skipped.
    if (state.enumValue != 0 || state.dataId != InvalidDID)
        GetScriptQueryServices().HandLocationKeys(state.enumValue, state.dataId);
    // When the menu cannot be filled, the open flag and the owner's visibility stay as they were,
    // although the texts and keys above have already been taken over.
    if (!FillLocationMenuFromScript(&owner, state, entity)) return false;
    state.open = true;
    owner.SetVisible(true);
    return true;
}

bool RefillLocationMenuIfOpen(UIElement& owner, LocationMenuState& state, WorldEntity* entity)
{
    // True means that the menu was open and could not be refilled, not that the refill worked. For
    // a closed menu the result is false and no query is made.
    return state.open && !FillLocationMenuFromScript(&owner, state, entity);
}

std::size_t FillListFromScriptQuery(std::span<UIElement* const> slots)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return 0;
    // Hiding comes before the query, so a failed one leaves the whole row hidden. Without a player
    // the function has already returned and the slots keep their state.
    for (UIElement* slot : slots)
        if (slot != nullptr) slot->SetVisible(false);
    ScriptQueryResult result;
    if (!GetScriptQueryServices().QueryEntries(player, result) || result.owner == kInvalidEntityInstanceID) return 0;
    std::size_t shown = 0, index = 0;
    // A layout may leave a slot of the array out; the entry goes to the next present slot.
    // Read literally ("show slot i when present"), one absent slot would hold the index and hide
    // every later slot.
    for (auto it = result.Begin(); it != result.End(); ++it) {
        while (index < slots.size() && slots[index] == nullptr) ++index;
        // Entries beyond the last slot are dropped: with slots A, none, B and three entries, A and
        // B are shown and the result is 2.
        if (index == slots.size()) break;
        slots[index++]->SetVisible(true);
        ++shown;
    }
    return shown;
}

std::map<DID, PropertyCollection>& CollectItemChanges(const UIElement_ListBox& list, std::map<DID, PropertyCollection>& out)
{
    out.clear();
    ScriptQueryServices& services = GetScriptQueryServices();
    for (std::int32_t i = 0; i < list.GetItemCount(); ++i) {
        UIElement* item = list.GetItem(i);
        const auto* row = dynamic_cast<const WantedItemRow*>(item);
        // Other elements in the list are passed over, and so are rows in any state but 7 or 19.
        if (row == nullptr || (item->GetState() != 7 && item->GetState() != 19)) continue;
        DID object = InvalidDID;
        std::int32_t wanted = 0;
        std::uint32_t first = 0, second = 0;
        if (!row->GetWantedItem(object, wanted, first, second)) continue;
        const std::int32_t held = services.HeldAmount(object);
        // Only a shortfall is reported: wanting 5 and holding 2 gives a difference of 3, while
        // holding 5 or more gives no entry.
        if (wanted <= held) continue;
        PropertyCollection change;
        PropertyValue difference(kWantedDifference), a(kWantedFirst), b(kWantedSecond);
        difference.SetInt(wanted - held);
        a.SetUInt(first);
        b.SetEnum(second);
        change.Set(difference);
        change.Set(a);
        change.Set(b);
        // The map is keyed by object, so when two rows want the same one, the later row's change
        // replaces the earlier.
        out[object] = change;
    }
    return out;
}

void HandleAttachMessage(UIElement& panel, const UIMessage& message, AttachMessageTarget& target)
{
    if (message.type == kAttachSelect) {
        if (message.targetId == kShowPartnerButton) {
            target.ShowPartner();
        } else if (message.targetId == kHidePanelButton) {
            panel.SetVisible(false);
            if (UIElement* partner = target.GetPartner()) partner->SetVisible(false);
        }
    } else if (message.type == kAttachEntry) {
        std::int32_t value = 0;
        // The value is applied only if the target can find one for the message; the 0 it starts
        // with is never passed on by default.
        if (target.FindEntryValue(message, value)) target.ApplyEntryValue(value, 0, true, target.EntryFloat(value));
    }
}

// Offers either the object itself or, for a bundle, its contents. A plain object is offered once
// with its instance. A bundle must be marked as allowed, and then its entries are offered one by
// one while the bundle itself is not. An object that cannot be loaded and a bundle that is not
// allowed are reported as a problem.
void RequestItemAction(bool suppressed, InstanceID instance, DID object, const PropertyValue& value,
                       const OfferEntry& offer)
{
    if (suppressed || !offer) return;
    ScriptQueryServices& services = GetScriptQueryServices();
    // An instance alone is enough: its object is taken from the live entity. If that entity is
    // gone the object stays invalid, LoadObject fails and the problem is reported.
    if (instance != kInvalidEntityInstanceID && object == InvalidDID)
        if (WorldEntity* entity = GetLiveEntityByInstanceID(instance)) object = services.DescriptionOf(entity);
    PropertyCollection loaded;
    if (!services.LoadObject(object, loaded)) {
        services.ReportProblem(kRequestProblem);
        return;
    }
    PropertyValue field;
    std::uint32_t objectKind = 0;
    if (!loaded.Get(kObjectKind, field) || !field.GetEnum(objectKind) || objectKind != kBundleKind) {
        offer(instance, object, value);
        return;
    }
    bool allowed = false;
    if (!loaded.Get(kBundleAllowed, field) || !field.GetBool(allowed) || !allowed) {
        services.ReportProblem(kRequestProblem);
        return;
    }
    PropertyValue entries;
    std::uint32_t count = 0;
    // A bundle without a readable entry array ends here without an offer or a report.
    if (!loaded.Get(kBundleEntries, entries) || !entries.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t id = 0;
        // Entries of another type and invalid ids are skipped without stopping the loop, so an
        // array of a valid, an invalid and a valid id makes two offers. They carry no instance,
        // and an entry that is a bundle itself is not opened further.
        if (entries.GetArrayElement(i, entry) && entry.GetType() == PropertyType::UInt32 && entry.GetUInt(id) && id != InvalidDID)
            offer(kInvalidEntityInstanceID, id, value);
    }
}
