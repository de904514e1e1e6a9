/*
 * Follows one entity at a time and runs an ask-then-act exchange on the selected entry. SetEntity
 * is the one place that changes m_entity, and it parks ids that are not live yet in
 * m_pendingEntity until a notice announces them. A click on the act button goes to AskActOnEntry,
 * which notes the dialog id, the entity and the entry. The answer notice leads to ActOnEntry,
 * which compares these with the present state and then clears them.
 */
#include "game/client/ui/elements31/entity/EntityPanel.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/elements31/BagMembers.h"
#include "game/client/ui/elements31/ElementLinks.h"
#include "game/client/ui/elements31/EntityWindowScripts.h"
#include "game/client/ui/elements31/records/PlayerRecordPanel.h"
#include "game/client/ui/shared/entity/EntityQueries.h"

namespace {

constexpr std::uint32_t kPanelMsgCurrentChanged = 60, kPanelMsgClick = 53;

} // namespace

EntityPanel::EntityPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

EntityPanel::~EntityPanel()
{
    DetachAll();
}

UIElement_ListBox* EntityPanel::GetEntriesList() const
{
    return AsClass<UIElement_ListBox>(FindDescendant(kEntriesListId), UIElement_ListBox::kClassNumber);
}

UIElement_ListBox* EntityPanel::GetItemsList() const
{
    return AsClass<UIElement_ListBox>(FindDescendant(kItemsListId), UIElement_ListBox::kClassNumber);
}

PlayerRecordPanel* EntityPanel::GetRecordPanel() const
{
    return AsClass<PlayerRecordPanel>(FindDescendant(kRecordPanelId), PlayerRecordPanel::kClassId);
}

UIElement* EntityPanel::GetCurrentEntry() const
{
    UIElement_ListBox* list = GetEntriesList();
    return list != nullptr ? list->GetCurrentItem() : nullptr;
}

void EntityPanel::UpdateChildren()
{
    UIElement::UpdateChildren();
    BindChildren();
    ECM_Client::Subscribe(kId_00000015, this);
}

void EntityPanel::BindChildren()
{
    // Without all four the panel never enters a mode on its own.
    m_bound = GetEntriesList() != nullptr && GetItemsList() != nullptr && FindDescendant(kEntityFrameId) != nullptr &&
              FindDescendant(kNoEntityFrameId) != nullptr;
    if (!m_bound) return;
    if (PlayerRecordPanel* records = GetRecordPanel()) {
        // The kind may be read before or after the record panel exists. ApplyProperty hands it
        // over when the panel is already there, and this call covers the other order.
        records->SetContextValue(static_cast<std::uint32_t>(m_kind));
        ShowKindPages();
        SetEntity(kInvalidEntityInstanceID);
    }
}

void EntityPanel::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() != kKindProperty || !value.GetInt(m_kind)) return;
    if (PlayerRecordPanel* records = GetRecordPanel()) {
        records->SetContextValue(static_cast<std::uint32_t>(m_kind));
        ShowKindPages();
    }
}

// Shows the page listed for m_kind and hides the other listed ones. With pages for kinds 1, 2 and
// 3 and m_kind 2, all three are hidden in the loop and the page for 2 is shown after it. If no
// entry matches, all the pages found stay hidden; if several match, the last one wins.
void EntityPanel::ShowKindPages()
{
    PropertyValue pages;
    std::uint32_t count = 0;
    if (!GetProperty(kKindPages, pages) || !pages.GetArraySize(count)) return;
    UIElement* chosen = nullptr;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        std::int32_t kind = 0;
        if (!pages.GetArrayElement(i, bag) || !ReadMemberInt(bag, kPageKind, kind)) continue;
        std::uint32_t id = 0;
        if (!ReadMemberEnum(bag, kPageElement, id)) return; // a broken entry ends the pass, nothing shown
        UIElement* page = FindDescendant(id);
        if (page == nullptr) continue;
        page->SetVisible(false);
        if (kind == m_kind) chosen = page;
    }
    // Showing waits until the loop is over, because an element listed under two kinds could
    // otherwise be hidden again by a later entry.
    if (chosen != nullptr) chosen->SetVisible(true);
}

void EntityPanel::StopWatchingEntity()
{
    if (m_entity == kInvalidEntityInstanceID) return;
    // An entity that is no longer live has nothing left to stop listening to.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_entity)) StopListening(AsNoticeEntity(entity));
}

void EntityPanel::SetEntity(InstanceID id)
{
    if (id == m_entity) return;
    if (id != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(id) == nullptr) {
        // Waits in its present mode until the entity becomes available.
        m_pendingEntity = id;
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
        return;
    }
    m_pendingEntity = kInvalidEntityInstanceID;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    // This reads the old id from m_entity, so it has to run before the new one is stored.
    StopWatchingEntity();
    m_entity = id;
    if (m_entity == kInvalidEntityInstanceID)
        ShowNoEntity();
    else
        EnterEntityMode();
}

void EntityPanel::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id arrives as two 32-bit halves: low 5 and high 1 give 0x100000005. The cast comes first
    // because shifting a 32-bit value by 32 is undefined.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    // SetEntity checks again that the entity is live, and goes on waiting if it is not.
    if (m_pendingEntity != kInvalidEntityInstanceID && id == m_pendingEntity) SetEntity(id);
}

void EntityPanel::ShowNoEntity()
{
    if (m_entity != kInvalidEntityInstanceID) return;
    if (UIElement_ListBox* entries = GetEntriesList()) entries->ClearItems();
    if (UIElement* frame = FindDescendant(kNoEntityFrameId)) frame->SetVisible(true);
    if (UIElement* frame = FindDescendant(kEntityFrameId)) frame->SetVisible(false);
    // With no current row KeyOf answers InvalidDID, so the remembered entry is dropped too.
    m_selectedEntry = KeyOf(GetCurrentEntry()).entry;
}

void EntityPanel::EnterEntityMode()
{
    if (m_entity == kInvalidEntityInstanceID) return;
    if (UIElement_ListBox* items = GetItemsList()) items->ClearItems();
    if (UIElement* frame = FindDescendant(kNoEntityFrameId)) frame->SetVisible(false);
    if (UIElement* frame = FindDescendant(kEntityFrameId)) frame->SetVisible(true);
}

int EntityPanel::HandleMessage(UIMessage& message)
{
    UIElement* from = message.target;
    if (message.type == kPanelMsgCurrentChanged && from != nullptr && from == GetEntriesList()) {
        m_selectedEntry = KeyOf(GetCurrentEntry()).entry;
        return 2; // the entries list's selection stops here
    }
    // The click still goes on to the base class after the question has been asked.
    if (message.type == kPanelMsgClick && from != nullptr && from->GetElementID() == kActButtonId) AskActOnEntry();
    return UIElement::HandleMessage(message);
}

// A null row gives the default key, which has no entry id and both flags false. The flags are part
// of the key so that rows without an entry id can still be told apart.
EntityPanel::EntryKey EntityPanel::KeyOf(const UIElement* row)
{
    EntryKey key;
    if (row == nullptr) return key;
    DataID entry;
    if (row->GetDataIDProperty(kRowEntry, entry)) key.entry = entry.did;
    key.special = row->IsPropertyTrue(kRowSpecial);
    key.other = row->IsPropertyTrue(kRowOther);
    return key;
}

// Needs an unlocked player, a row that is not blocked, and enough points on the entity to cover
// the row's cost. Equal is enough: 3 points pay a cost of 3 but not of 4. A row without a cost is
// free.
bool EntityPanel::CanAct(UIElement* row) const
{
    if (ReadEntityBool(GetLocalPlayerEntity(), kPlayerLocked, false) || row == nullptr ||
        row->IsPropertyTrue(kRowBlocked))
        return false;
    std::int32_t cost = 0;
    row->GetIntProperty(kRowCost, cost);
    const std::int32_t points = ReadEntityInt(GetLiveEntityByInstanceID(m_entity), kAvailablePoints, 0);
    return points >= cost;
}

void EntityPanel::AskActOnEntry()
{
    UIElement* row = GetCurrentEntry();
    if (!CanAct(row)) return;
    StringInfo text;
    text.SetTokenAndTable(kConfirmToken, kTexts);
    // A second question overwrites the first, whose late answer then no longer matches
    // m_pendingDialog.
    m_pendingDialog = GetEntityWindowScripts().ShowConfirmDialog(text);
    m_askedEntity = m_entity;
    m_askedEntry = KeyOf(row);
}

void EntityPanel::RecvNotice_00000015(std::uint32_t request, std::uint32_t confirmed)
{
    // Zero means that no dialog is pending, so an answer carrying 0 must be refused before the
    // comparison; it would otherwise match the idle state.
    if (GetLocalPlayerEntity() == nullptr || request == 0 || request != m_pendingDialog) return;
    ActOnEntry(confirmed != 0);
}

void EntityPanel::ActOnEntry(bool confirmed)
{
    UIElement* row = GetCurrentEntry();
    // Only on the entry and entity the player was asked about, still current.
    if (confirmed && CanAct(row) && m_entity == m_askedEntity && KeyOf(row) == m_askedEntry) {
        EntityWindowScripts& scripts = GetEntityWindowScripts();
        DataID entry;
        bool flag = false;
        // The first of these properties that the row has decides the action, in this order. A row
        // that carries the special flag as false therefore does nothing, even if it also has an
        // entry id.
        if (row->GetBoolProperty(kRowSpecial, flag)) {
            if (flag) scripts.ActOnEntitySpecial(m_entity);
        } else if (row->GetDataIDProperty(kRowEntry, entry)) {
            if (entry.did != InvalidDID) scripts.ActOnEntityEntry(m_entity, entry.did);
        } else if (row->GetBoolProperty(kRowOther, flag)) {
            if (flag) scripts.ActOnEntityOther(m_entity);
        }
    }
    // Cleared after a refusal as well as after an action, so the same answer cannot act twice.
    m_pendingDialog = 0;
    m_askedEntity = kInvalidEntityInstanceID;
    m_askedEntry = {};
}
