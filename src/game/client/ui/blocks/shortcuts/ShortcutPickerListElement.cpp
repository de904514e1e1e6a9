/*
 * Feeds the shortcut list from the local player's record notice and reports picked entries to the
 * owner. The notice handler copies the script records and hands them to OnRecordNotice, which
 * replaces the stored records, lets UpdateRecords drop stale entries and then calls Rebuild. That
 * order matters: UpdateRecords compares the shown ids with the new records, and Rebuild adds only
 * ids that are not shown.
 */
#include "game/client/ui/blocks/shortcuts/ShortcutPickerListElement.h"

#include <unordered_set>
#include <utility>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"

namespace {

constexpr std::uint32_t kPickerSelectionChanged = 60;

void SubscribeToPlayerRecords(ECM_Game13& listener)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, &listener))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ShortcutPickerListElement: hearing the player's records\n");
}

} // namespace

ShortcutPickerListElement::ShortcutPickerListElement(LayoutDesc* layout, const ElementDesc& desc)
    : GamePanel_1A2(layout, desc)
{
    // If there is no local player yet, this does nothing and the login notice subscribes later.
    SubscribeToPlayerRecords(*this);
}

void ShortcutPickerListElement::RecvNotice_LoginFinished()
{
    SubscribeToPlayerRecords(*this);
}

void ShortcutPickerListElement::RecvNotice_10000172(Entity* source, std::uint32_t kind, NoticeObjectList* records)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || source != AsNoticeEntity(player)) return;
    std::vector<ShortcutActionRecord> taken;
    // A null list counts as an empty one, which for kind 1 removes all entries.
    if (const auto* list = reinterpret_cast<const Buffer<ScriptRecord455>*>(records))
        for (std::uint32_t i = 0; i < list->Count(); ++i) {
            const ScriptRecord455& record = (*list)[i];
            taken.push_back(
                ShortcutActionRecord{record.dataId1, record.text1, record.text2, record.dataId2, record.dataId3});
        }
    OnRecordNotice(kind, std::move(taken));
}

int ShortcutPickerListElement::HandleMessage(UIMessage& message)
{
    // param2 is read as an element pointer below, so the message is taken only from this very list
    // and only when param2 is not zero.
    if (message.type == kPickerSelectionChanged && m_list != nullptr && message.target != nullptr &&
        message.target->IsA(UIElement_TreeView::kClassNumber) == m_list && message.param2 != 0) {
        // The list's selection message carries the index first and the chosen element second.
        auto* item = reinterpret_cast<UIElement*>(message.param2);
        // Selecting a header row reports nothing, since it is not a slot entry.
        if (UIElement* entry = item->IsA(ShortcutSlotElement::kClassId); entry != nullptr && m_owner != nullptr)
            m_owner->OnShortcutPicked(EntryActionId(entry));
    }
    return GamePanel_1A2::HandleMessage(message);
}

void ShortcutPickerListElement::Rebuild()
{
    // The selection is read before the base rebuild. On the first call m_list is still null, so
    // nothing counts as selected and the loop below picks the first entry. Entries that stay are
    // not made again, so an existing selection needs no restoring.
    ShortcutSlotElement* selected = GetSelectedEntry();
    const std::uint32_t id = selected != nullptr ? EntryActionId(selected) : InvalidDID;
    GamePanel_1A2::Rebuild();
    if (m_list == nullptr) return;
    if (selected == nullptr) m_list->SetBoolProperty(kSelectOnRebuild, true);
    if (id == InvalidDID) {
        // The first entry, past the header it sits under.
        for (std::int32_t i = 0; i < m_list->GetItemCount(); ++i)
            if (UIElement* item = m_list->GetItem(i); item != nullptr && item->IsA(ShortcutSlotElement::kClassId)) {
                m_list->SetCurrentItem(item, false);
                break;
            }
    }
}

void ShortcutPickerListElement::OnRecordNotice(std::uint32_t kind, std::vector<ShortcutActionRecord> records)
{
    // Notices of other kinds leave the records and the list untouched.
    if (kind != 1) return;
    SetRecords(std::move(records));
    UpdateRecords();
    Rebuild();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ShortcutPickerListElement 0x%08X: the player's records heard, %zu of them, the list rebuilt with %d items\n",
                     static_cast<unsigned>(GetElementID()), GetRecords().size(),
                     m_list != nullptr ? m_list->GetItemCount() : 0);
}

// With ids 1, 2 and 3 shown and new records 2, 3 and 4 of the filter kind, 2 and 3 stay, 1 is
// forgotten, and 4 is left for Rebuild to add. A record that is still present but no longer of the
// filter kind loses its entry too.
void ShortcutPickerListElement::UpdateRecords()
{
    std::unordered_set<std::uint32_t> stay;
    for (const ShortcutActionRecord& record : GetRecords())
        if (record.kind == GetFilterKind() && ShownIds().count(record.id) != 0) stay.insert(record.id);
    std::vector<std::uint32_t> gone;
    for (std::uint32_t id : ShownIds())
        if (stay.count(id) == 0) gone.push_back(id);
    for (std::uint32_t id : gone) ForgetEntry(id);
    // ForgetEntry does not touch the shown set, so the removed ids leave it here.
    ShownIds() = std::move(stay);
}
