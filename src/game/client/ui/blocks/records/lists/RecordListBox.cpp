/*
 * Shows the records of one list model of the local player, grouped under headers, and passes a
 * record dropped on it to the game scripts. Added and removed notices go through IsOwnModel, which
 * compares the notice's source and key with the player and m_listKey, and then on to OnRecordAdded
 * or OnRecordRemoved. No separate table of entries is kept: lookups and counts go over the list's
 * own items. Both changes to the list and three further notices end in UpdateInfoBlockEntryStates,
 * which brings the entries' states up to date. The layout's configuration must supply the list
 * key, entry layout and entry element before a record can be listed.
 */
#include "game/client/ui/blocks/records/lists/RecordListBox.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/base/SharedListenerOperations.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockEntries.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// Only an info-block entry may be dropped on the list.
bool AcceptsInfoBlockEntry(const void* dragged, const UIElement& list)
{
    // The predicate's signature is const while the pair check takes mutable elements, hence the
    // casts. The dragged pointer must really be a UIElement, since it arrives untyped.
    return IsBindingSlotPair(static_cast<UIElement*>(const_cast<void*>(dragged)), const_cast<UIElement*>(&list));
}

} // namespace

RecordListBox::RecordListBox(LayoutDesc* layout, const ElementDesc& desc) : GroupedContentList(layout, desc)
{
    SetBoolProperty(uiprop::kDropTarget, true);
    SetDropPredicate(&AcceptsInfoBlockEntry);
    // Every level: the group headers hold no entry and keep their order; the entries go by their
    // order value, then by name.
    SetSortFunction(
        [](const UIElement* a, const UIElement* b) {
            return CompareInfoBlockEntries(InfoBlockEntryOf(const_cast<UIElement*>(a)),
                                           InfoBlockEntryOf(const_cast<UIElement*>(b)));
        },
        0);
    // The login is awaited only when no player is in the world yet. m_waiting records that the
    // subscription exists, so that RecvNotice_LoginFinished knows whether there is one to end.
    if (!HearPlayer()) m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game48::Subscribe(ECM_Game48::kId_100002DA, this);
}

// Does not check for an earlier call, so callers must make sure the player is not heard already:
// the constructor calls it once, and the login handler tests m_heardPlayer first. With no player
// it returns before subscribing anything, which makes a later retry possible.
bool RecordListBox::HearPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    Entity* source = AsNoticeEntity(player);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_100001EF, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000009D, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_10000135, this);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000019C, this);
    m_heardPlayer = player->instanceID;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordListBox: hearing the player's list model\n");
    return true;
}

void RecordListBox::RecvNotice_LoginFinished()
{
    // If the player still cannot be found, the login subscription stays in place and the next
    // login notice tries again.
    if (m_heardPlayer != 0 || !HearPlayer()) return;
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
}

bool RecordListBox::IsOwnModel(Entity* source, const NoticeObject* key) const
{
    // The key's first word names the list model the block belongs to; the checked notice kinds
    // guarantee the key is the key record.
    if (key == nullptr || m_listKey == 0) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || source != AsNoticeEntity(player)) return false;
    // With a list key of 5, a key record whose first word is 5 passes and one with 6 is ignored. A
    // key of 0 means the layout has not named a model, and the test above then refuses everything.
    return static_cast<const ScriptRecord459*>(key)->word1 == m_listKey;
}

void RecordListBox::RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key)
{
    LogNoticeHeard("RecordListBox", *this, "a record of the player's added");
    if (block == nullptr || !IsOwnModel(source, key)) return;
    const InfoBlockRecord record = ReadInfoBlock(*static_cast<const GameInfoBlock*>(block));
    // A record reported again is taken out first, so it has one entry and follows its group:
    // listed under group 2 and then reported with group 3, it ends up under 3 with the new data.
    if (FindEntry(record.id) != nullptr) OnRecordRemoved(record.id);
    const bool listed = OnRecordAdded(record.groupNumber, record, record.name);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RecordListBox 0x%08X: record 0x%08X of group %u %s (%zu entries)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record.id),
                     static_cast<unsigned>(record.groupNumber), listed ? "listed" : "not listed", GetEntryCount());
}

void RecordListBox::RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key)
{
    if (block == nullptr || !IsOwnModel(source, key)) return;
    const DID record = static_cast<const GameInfoBlock*>(block)->dataId1;
    // Looked up before the removal, because afterwards the log could no longer tell a removed
    // record from one that was never listed.
    const bool listed = FindEntry(record) != nullptr;
    OnRecordRemoved(record);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordListBox 0x%08X: record 0x%08X %s (%zu entries)\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record),
                     listed ? "removed" : "not listed, nothing to remove", GetEntryCount());
}

// A record's state changed elsewhere: the entries' states follow it.
void RecordListBox::RecvNotice_100001EF(Entity*, NoticeObject*)
{
    // The notice's arguments are not used: the whole list is refreshed, not just the record that
    // changed.
    UpdateInfoBlockEntryStates(*this);
}
void RecordListBox::RecvNotice_10000135(Entity*, NoticeObject*)
{
    UpdateInfoBlockEntryStates(*this);
}
void RecordListBox::RecvNotice_100002DA()
{
    LogNoticeHeard("RecordListBox", *this, "the records' states changed, its entries follow");
    UpdateInfoBlockEntryStates(*this);
}

UIElement* RecordListBox::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return GroupedContentList::IsA(id);
}

void RecordListBox::ApplyProperty(const PropertyValue& value)
{
    GroupedContentList::ApplyProperty(value);
    if (value.GetPropertyID() != kConfig) return;
    const PropertyCollection* config = value.GetSubCollection();
    if (config == nullptr) return;
    PropertyValue member;
    std::uint32_t word = 0;
    // Each field is set when its own read succeeds, so a collection that lacks a member keeps the
    // earlier value.
    if (config->Get(kListKey, member) && member.GetEnum(word)) m_listKey = word;
    if (config->Get(kEntryLayout, member) && (member.GetUInt(word) || member.GetEnum(word))) m_entryLayout = word;
    if (config->Get(kEntryElement, member) && member.GetEnum(word)) m_entryElement = word;
}

UIElement* RecordListBox::CreateHeader(std::uint32_t group)
{
    UIElement* header = GetRecordPanelServices().MakeMappedElement(kHeaderLayoutKey, kHeaderElement);
    if (header == nullptr) return nullptr;
    // This number is what OnRecordAdded searches for with FindListItemByOrder; without it the
    // header would not be found for the group's next record.
    header->SetEnumProperty(kGroupOrder, group);
    StringInfo name;
    // A group without a name in the table still gets its header, just without a text set here.
    if (EnumMapper::LookupStringInfo(kGroupNames, group, name)) SetElementText(header, name);
    return header;
}

bool RecordListBox::OnRecordAdded(std::uint32_t group, const InfoBlockRecord& record, const StringInfo& text)
{
    // Checked before the header is sought, so a list without a configured entry leaves no empty
    // header behind.
    if (m_entryLayout == InvalidDID || m_entryElement == 0) return false;
    // A group's header carries the group as its order value.
    UIElement* header = FindListItemByOrder(*this, group);
    if (header == nullptr) header = HeaderFor(group);
    UIElement* entry = GetRecordPanelServices().MakeLayoutElement(m_entryLayout, m_entryElement);
    if (entry == nullptr) return false;
    GiveRecord(entry, record, kEntryText, text);
    const bool placed = InsertEntry(entry, header);
    // The new entry needs its state as well, so the refresh comes after the insertion.
    UpdateInfoBlockEntryStates(*this);
    return placed;
}

UIElement* RecordListBox::FindEntry(DID record) const
{
    return FindInfoBlockEntry(*this, record);
}

std::size_t RecordListBox::GetEntryCount() const
{
    std::size_t count = 0;
    // Headers are items too but hold no info-block entry, so they are passed over: two headers
    // with five entries make seven items and a count of 5.
    for (std::int32_t i = 0; i < GetItemCount(); ++i)
        if (InfoBlockEntryOf(GetItem(i)) != nullptr) ++count;
    return count;
}

void RecordListBox::OnRecordRemoved(DID record)
{
    // The entry is destroyed only if it was found and the list released it. The clean-up and the
    // state refresh below run in either case, so calling this for an unlisted record is allowed.
    if (UIElement* entry = FindEntry(record); entry != nullptr && RemoveItem(entry) != nullptr) entry->DestroyLater();
    CleanUp();
    UpdateInfoBlockEntryStates(*this);
}

UIElement* RecordListBox::EntryOfMessage(const UIMessage& message)
{
    // A drop carries the input router's record: what counts is the element dragged onto the list
    // itself, not the copy the drag's source gets when the drag ends.
    if (UIDropRecord::Of(message) != nullptr) return UIDropRecord::DroppedOn(message);
    // A message aimed at the list itself names no entry, which the caller sees as null.
    return message.target != this ? message.target : nullptr;
}

int RecordListBox::HandleMessage(UIMessage& message)
{
    if (message.type == kUseMessage && m_listKey != 0) {
        UIElement* entry = EntryOfMessage(message);
        // IsA yields null for anything that is not an info-block slot, so such an element skips
        // the script call and the message goes to the base.
        UIElement* row = entry != nullptr ? entry->IsA(InfoBlockSlotElement::kClassId) : nullptr;
        std::uint32_t record = InvalidDID;
        PropertyValue value;
        if (row != nullptr && row->GetProperty(kEntryRecord, value) && (value.GetUInt(record) || value.GetEnum(record))) {
            // The landed call takes the record only; the list's key rides with it once it carries two.
            const bool player = GetLocalPlayerEntity() != nullptr;
            // The test for a player comes first and short-circuits, so the scripts are not called
            // without one.
            const bool taken = player && InvokeScript_0126_0001(static_cast<std::int32_t>(record));
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "RecordListBox 0x%08X: record 0x%08X of entry 0x%08X %s\n",
                             static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record),
                             static_cast<unsigned>(row->GetElementID()),
                             !player ? "dropped with no player, kept"
                             : taken ? "dropped, handed to the scripts (they took it)"
                                     : "dropped, handed to the scripts (they refused it)");
            // Once a record has been read the message counts as handled, even if the scripts
            // refused it or there was no player; the base does not see it.
            return static_cast<int>(kHandled);
        }
    }
    return GroupedContentList::HandleMessage(message);
}
