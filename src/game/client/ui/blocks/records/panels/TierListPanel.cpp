/*
 * Lists the tiers of a set of keys for the local player, one row for each tier from 2 up. Notices
 * add and remove keys, and a change of the watched player property or of a key's tiers leads to
 * the same full rebuild, which clears the list and creates every row again. Rows therefore hold no
 * state of their own: the key list, the show-all setting and the player decide them. The children
 * must be found before a rebuild can show anything, but keys that arrive earlier are kept and
 * listed once the player is watched.
 */
#include "game/client/ui/blocks/records/panels/TierListPanel.h"

#include <algorithm>
#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/log/RecordScriptServices.h"

namespace {

// False when the record does not load or lacks the property. The record is loaded on each call, as
// nothing is cached here.
bool RecordValue(std::uint32_t key, PropertyID id, PropertyValue& out)
{
    PropertyCollection properties;
    return GetRecordScriptServices().LoadRecord(key, properties) && properties.Get(id, out);
}

// A child that is not a text element is skipped.
void ShowText(UIElement* element, const StringInfo& text)
{
    if (UIElement_Text* shown = AsTextElement(element)) shown->SetTextContent(text);
}

StringInfo Literal(const std::u16string& text)
{
    StringInfo out;
    out.SetLiteral(RefWString(text.c_str()), false);
    return out;
}

} // namespace

TierListPanel::~TierListPanel()
{
    Unbind();
    DetachAll();
}

// The player is looked up by id, not held by pointer, so one that has already gone is skipped.
// Clearing the id lets WatchPlayer bind again, even to the same player.
void TierListPanel::Unbind()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId))
        EntityProperties::RemoveListener(player, kRebuildProperty, this);
    m_playerId = kInvalidEntityInstanceID;
}

void TierListPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    UIElement* list = FindElementNamedByProperty(this, kListId);
    m_list = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    UIElement* companion = FindElementNamedByProperty(this, kCompanionId);
    m_companion = companion != nullptr ? companion->IsA(kCompanionClass) : nullptr;
    bool showAll = false;
    m_showAll = GetBoolProperty(kShowAll, showAll) && showAll;
    // The flag keeps a repeated update of the children from subscribing to the key notices twice.
    if (!m_hearingKeys) {
        ECM_Game02::Subscribe(ECM_Game02::kId_10000198, this);
        ECM_Game48::Subscribe(ECM_Game48::kId_100002C5, this);
        m_hearingKeys = true;
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TierListPanel: hearing the game's key notices\n");
    }
    // The list and the show-all setting are read above because WatchPlayer may rebuild at once.
    // Before login there is no player, so the login notice makes the call later.
    if (GetLocalPlayerEntity() != nullptr)
        WatchPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void TierListPanel::RecvNotice_10000198(std::int32_t key, std::int32_t held)
{
    if (held != 0)
        AddKey(static_cast<std::uint32_t>(key));
    else
        RemoveKey(static_cast<std::uint32_t>(key));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TierListPanel: key %d %s (%zu keys), heard by 0x%08X\n", key,
                     held != 0 ? "held" : "let go", m_keys.size(), static_cast<unsigned>(GetElementID()));
}

void TierListPanel::RecvNotice_100002C5(std::int32_t key, std::int32_t flag)
{
    OnKeyNotice(static_cast<std::uint32_t>(key), flag != 0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TierListPanel: the tiers of key %d change (flag %d), heard by 0x%08X\n", key,
                     flag, static_cast<unsigned>(GetElementID()));
}

void TierListPanel::RecvNotice_LoginFinished()
{
    WatchPlayer();
}

void TierListPanel::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // A player already being watched is left alone, so a repeated call neither adds a second
    // listener nor rebuilds.
    if (player == nullptr || player->instanceID == m_playerId) return;
    Unbind();
    m_playerId = player->instanceID;
    SubscribeToPlayerPresence(*this, player);
    EntityProperties::AddListener(player, kRebuildProperty, this, false);
    Rebuild();
}

void TierListPanel::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetEntityByInstanceID(m_playerId);
    // Only the watched player's own notice ends the binding. The comparison needs the stored id,
    // so it has to come before Unbind clears it.
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    Unbind();
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
}

void TierListPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (newValue.GetPropertyID() == kRebuildProperty) Rebuild();
}

void TierListPanel::AddKey(std::uint32_t key)
{
    // Keys stay unique and in order of arrival, which is also the order of their rows; a repeated
    // key causes no rebuild.
    if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) return;
    m_keys.push_back(key);
    Rebuild();
}

void TierListPanel::RemoveKey(std::uint32_t key)
{
    const auto it = std::find(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end()) return;
    m_keys.erase(it);
    Rebuild();
}

void TierListPanel::OnKeyNotice(std::uint32_t key, bool flag)
{
    // A set flag rebuilds whatever the key is; otherwise only a key in the list matters.
    if (flag || std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end()) Rebuild();
}

void TierListPanel::Rebuild()
{
    if (m_list == nullptr) return;
    // Cleared before the player is checked, so without a player the list ends up empty rather than
    // out of date.
    m_list->ClearItems();
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    RecordPanelServices& services = GetRecordPanelServices();
    for (const std::uint32_t key : m_keys) {
        const std::int32_t reached = services.ReachedTier(player, key);
        const std::int32_t highest = services.HighestTier(key);
        // Show-all lists the tiers still to reach too (they show as missing).
        const std::int32_t last = m_showAll ? highest : reached;
        // With reached 3 and highest 5, show-all lists tiers 2 to 5, with 2 and 3 owned and 4 and
        // 5 missing; without it only 2 and 3 appear. A key at tier 1 gets no row unless show-all
        // is on.
        for (std::int32_t tier = 2; tier <= last; ++tier) CreateEntry(key, tier, reached >= tier);
    }
}

UIElement* TierListPanel::CreateEntry(std::uint32_t key, std::int32_t tier, bool owned)
{
    StringInfo name;
    // The name is fetched before an item is added, so a tier without a name leaves no blank row
    // behind.
    if (m_list == nullptr || !GetRecordPanelServices().TierName(key, tier, name)) return nullptr;
    UIElement* item = GetRecordPanelServices().AddTemplateItem(*m_list);
    UIElement* entry = item != nullptr ? item->IsA(kEntryClass) : nullptr;
    if (entry == nullptr) return nullptr;
    FillEntry(*entry, key, tier, owned, name);
    return entry;
}

// Reads the key's enum value from its record, then searches the player's icon table for the row
// with the same value. InvalidDID means that some step failed or no row matched.
DID TierListPanel::IconFor(std::uint32_t key) const
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue keyValue, table;
    std::uint32_t wanted = 0, count = 0;
    if (player == nullptr || !RecordValue(key, kRecordKeyValue, keyValue) || !keyValue.GetEnum(wanted) ||
        !EntityProperties::Inq(player, kIconTable, table) || table.GetType() != PropertyType::Array ||
        !table.GetArraySize(count))
        return InvalidDID;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, entryKey, icon;
        std::uint32_t word = 0, did = InvalidDID;
        const PropertyCollection* fields = table.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
        // A row that cannot be read is passed over and does not end the search.
        if (fields == nullptr || !fields->Get(kIconTableKey, entryKey) || !entryKey.GetEnum(word) || word != wanted)
            continue;
        // The first matching row decides: if its icon cannot be read the answer is InvalidDID, and
        // later rows are not tried.
        return fields->Get(kIconValue, icon) && icon.GetUInt(did) ? did : InvalidDID;
    }
    return InvalidDID;
}

void TierListPanel::FillEntry(UIElement& entry, std::uint32_t key, std::int32_t tier, bool owned,
                              const StringInfo& name)
{
    const DID icon = IconFor(key);
    // The tier number belongs to the icon, so a key without an icon shows neither.
    if (icon != InvalidDID) {
        if (UIElement* image = entry.FindDescendant(kIconChild)) image->SetImageSource(icon, kIconDrawMode);
        // The tier as a number: a single digit character would turn tier 10 into ':'.
        const std::string digits = std::to_string(tier);
        ShowText(entry.FindDescendant(kTierChild), Literal(std::u16string(digits.begin(), digits.end())));
    }
    ShowText(entry.FindDescendant(kNameChild), name);
    StringInfo tooltip;
    tooltip.SetTokenAndTable(owned ? kOwnedToken : kMissingToken, kTooltipTable);
    tooltip.SetIntVariable(kTierVariable, tier);
    PropertyValue recordName;
    StringInfo recordText;
    // When the record has no name, the tooltip is still built, with an empty StringInfo as its
    // name variable.
    if (RecordValue(key, kRecordName, recordName)) recordName.GetStringInfo(recordText);
    tooltip.SetVariableStringInfo(kNameVariable, recordText);
    // The tooltip is set and switched on only if its text resolves, so a failed one is never
    // offered; the row itself still gets its name and state.
    const bool resolves = tooltip.Resolve(false, false);
    if (resolves) entry.SetText(tooltip);
    entry.SetBoolProperty(uiprop::kShowsTooltip, resolves);
    entry.SetState(owned ? kOwnedState : kMissingState);
}
