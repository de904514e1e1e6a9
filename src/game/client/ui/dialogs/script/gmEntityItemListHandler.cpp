/*
 * Shows the items of one watched entity and lets the player use one of them. A notice from the
 * player names the entity, StartWatching listens to its item array and departure, and property
 * changes pass through OnItems to RebuildList. m_entries mirrors the list rows, and m_selected is
 * an index into it that also decides whether the use button works. Hiding the window goes through
 * SetState, which ends the watch.
 */
#include "game/client/ui/dialogs/script/gmEntityItemListHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

gmEntityItemListHandler::gmEntityItemListHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmEntityItemListHandler", kLayoutKey, kRoot, kCloseButton)
{
    if (UIElement* list = Child(kItemList)) m_list = dynamic_cast<UIElement_ListBox*>(list);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    BindPlayer();
    UpdateUseButton();
}

gmEntityItemListHandler::~gmEntityItemListHandler()
{
    StopWatching();
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    // m_player is only compared with the current player's pointer, and the unsubscribe runs only
    // if they match, so a player entity that is gone or replaced is not touched.
    if (m_player != nullptr && GetLocalPlayerEntity() != nullptr &&
        AsNoticeEntity(GetLocalPlayerEntity()) == m_player)
        ECM_Game73::UnsubscribeFromSource(m_player, ECM_Game73::kId_100004DB, this);
}

void gmEntityItemListHandler::BindPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The constructor and the login notice both call this; comparing with m_player keeps the same
    // player from being subscribed twice.
    if (player != nullptr && AsNoticeEntity(player) != m_player) {
        m_player = AsNoticeEntity(player);
        ECM_Game73::SubscribeToSource(m_player, ECM_Game73::kId_100004DB, this);
    }
}

void gmEntityItemListHandler::RecvNotice_100004DB(Entity*, std::uint32_t low, std::uint32_t high)
{
    // The id arrives in two halves: high 0x1 and low 0x2 give 0x0000000100000002. Widening comes
    // before the shift, since shifting a 32-bit value by 32 is undefined.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    // Must run before m_watched is overwritten, because StopWatching finds the old entity through
    // that id.
    StopWatching();
    if (GetLiveEntityByInstanceID(id) == nullptr) return;
    m_watched = id;
    StartWatching();
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityItemListHandler::Open: %u items of 0x%016llX\n",
                     static_cast<unsigned>(m_entries.size()), static_cast<unsigned long long>(id));
}

void gmEntityItemListHandler::StartWatching()
{
    m_watchedEntity = GetLiveEntityByInstanceID(m_watched);
    if (m_watchedEntity == nullptr) return;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(m_watchedEntity), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(m_watchedEntity, kItems, this, true);
}

void gmEntityItemListHandler::StopWatching()
{
    if (m_watched != kInvalidEntityInstanceID) {
        // The entity is looked up again by id and the stored pointer only compared, so nothing is
        // called on an entity that no longer exists.
        if (WorldEntity* entity = GetLiveEntityByInstanceID(m_watched); entity != nullptr && entity == m_watchedEntity) {
            ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
            EntityProperties::RemoveAllListeners(entity, this);
        }
    }
    m_watched = kInvalidEntityInstanceID;
    m_watchedEntity = nullptr;
}

void gmEntityItemListHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (m_watchedEntity == nullptr || source != AsNoticeEntity(m_watchedEntity)) return;
    SetState(false);
    StopWatching();
}

void gmEntityItemListHandler::OnItems(void* owner, const PropertyValue& value)
{
    // Drops values from any owner other than the entity now being watched.
    if (m_watchedEntity == nullptr || owner != static_cast<void*>(m_watchedEntity)) return;
    RebuildList(value);
}

void gmEntityItemListHandler::RebuildList(const PropertyValue& value)
{
    if (m_list != nullptr) m_list->ClearItems();
    m_entries.clear();
    // The index refers to the entries just cleared, so a rebuild loses the selection and disables
    // the use button until a new one is made.
    m_selected = -1;
    UpdateUseButton();
    std::uint32_t count = 0;
    // Anything but a readable array leaves the list empty, since the old rows are already gone.
    if (value.GetType() != PropertyType::Array || !value.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element, data, quantity;
        // Skipped elements leave no gap, so entry indices can differ from array indices: struct,
        // int, struct gives entries 0 and 1, the latter from array index 2.
        if (!value.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyPayload* bag = element.GetPayload();
        Entry entry;
        // A missing or wrongly typed member keeps the default 0 from Entry, and the entry is still
        // added.
        if (bag != nullptr && bag->GetMember(kItemData, data) && data.GetType() == PropertyType::UInt32) data.GetUInt(entry.item);
        if (bag != nullptr && bag->GetMember(kItemQuantity, quantity) && quantity.GetType() == PropertyType::Int)
            quantity.GetInt(entry.quantity);
        if (m_list != nullptr) {
            entry.slot = m_list->CreateItemFromTemplateAt(0, nullptr);
            // If the row is not an ItemSlotElement it is left unfilled, but its entry is kept and
            // can still be selected.
            if (auto* slot = dynamic_cast<ItemSlotElement*>(entry.slot)) {
                PropertyValue extra;
                if (ScriptPanelScripts::Get().ItemExtra(m_watched, entry.item, extra)) slot->SetExtraValue(extra);
                slot->SetDataId(entry.item);
                slot->SetQuantity(entry.quantity);
            }
        }
        m_entries.push_back(entry);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmEntityItemListHandler: %zu items of 0x%016llX listed\n",
                     m_entries.size(), static_cast<unsigned long long>(m_watched));
}

void gmEntityItemListHandler::UpdateUseButton()
{
    m_useDisabled = m_selected < 0;
    SetElementDisabled(Child(kUseButton), m_useDisabled);
}

void gmEntityItemListHandler::Select(std::int32_t entry)
{
    // With three entries, 2 is accepted while 3 and -2 both become -1. The sign is tested first
    // because a negative number would turn huge in the cast.
    m_selected = entry >= 0 && static_cast<std::size_t>(entry) < m_entries.size() ? entry : -1;
    UpdateUseButton();
}

void gmEntityItemListHandler::UseSelected()
{
    if (m_selected < 0) return;
    const Entry& entry = m_entries[static_cast<std::size_t>(m_selected)];
    ScriptPanelScripts::Get().UseItem(m_watched, entry.item, static_cast<std::uint32_t>(entry.quantity));
    // Hiding comes last, since it ends the watch and resets m_watched, which UseItem takes as an
    // argument.
    SetState(false);
}

void gmEntityItemListHandler::SetState(bool shown)
{
    ScriptPanelHandler::SetState(shown);
    UpdateUseButton();
    // Asks the base for the resulting state instead of relying on the argument, so the watch ends
    // whenever the window is in fact not shown.
    if (!IsShown()) StopWatching();
}

int gmEntityItemListHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && message.targetId == kUseButton) {
        UseSelected();
        return 2;
    }
    if (message.type == kSelectionChanged && message.targetId == kItemList && m_list != nullptr) {
        std::int32_t found = -1;
        // Rows are matched to entries by element pointer. The null test keeps an entry without a
        // row from matching when the list has no current item; no match selects -1.
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].slot != nullptr && m_entries[i].slot == m_list->GetCurrentItem()) found = static_cast<std::int32_t>(i);
        Select(found);
        return 2;
    }
    return ScriptPanelHandler::HandleMessage(message);
}
