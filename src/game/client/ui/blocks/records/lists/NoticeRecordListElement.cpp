/*
 * Fills a grouped list from the local player's record notices, keeping the records whose kind
 * matches the one its layout names. An added notice is unpacked into a NoticedRecord for
 * OnRecordAdded, which builds an entry under the group's header. A removed notice goes to
 * OnRecordRemoved, which finds the entry through the slot stored beside it in m_entries. That
 * vector has to stay in step with the list's items, so both methods change the two together. Kind
 * and entry layout come from ApplyProperty; until it has read them the list stands at kind 0 with
 * no layout.
 */
#include "game/client/ui/blocks/records/lists/NoticeRecordListElement.h"

#include "core/string/RefString.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"

NoticeRecordListElement::NoticeRecordListElement(LayoutDesc* layout, const ElementDesc& desc)
    : GroupedContentList(layout, desc)
{
    // Like the other sortable lists it waits for the login from the start; a list made with the
    // player in the world hears the player at once.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // The second argument is the sort level: level 1 compares item texts, level 2 the string
    // property 0x10003B32, which is the kEntryText that OnRecordAdded hands to GiveRecord.
    SetSortFunction(CompareItemText, 1);
    SetSortFunction(CompareItemStringProperty3B32, 2);
    m_playerRecords.Hear(this, "NoticeRecordList");
}

void NoticeRecordListElement::RecvNotice_LoginFinished()
{
    // Hear compares instance ids, so a login that finds the player already heard in the
    // constructor adds no second subscription, while a player with another id is subscribed
    // afresh.
    m_playerRecords.Hear(this, "NoticeRecordList");
}

void NoticeRecordListElement::RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key)
{
    if (block == nullptr || key == nullptr || !m_playerRecords.IsPlayers(source)) return;
    const auto* model = static_cast<const ScriptRecord459*>(key);
    NoticedRecord added;
    added.kind = model->word1;
    added.category = model->word2;
    added.record = ReadInfoBlock(*static_cast<const GameInfoBlock*>(block));
    added.group = added.record.groupNumber;
    added.text = added.record.name;
    // A record listed again keeps one entry.
    if (added.kind == m_kind) OnRecordRemoved(added.kind, added.record.id);
    // Records of another kind are refused inside OnRecordAdded, yet the log line below is still
    // written for them, with the count unchanged.
    OnRecordAdded(added);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeRecordList: record %u of kind %u heard added (%zu listed), heard by 0x%08X\n",
                     added.record.id, added.kind, GetEntryCount(), static_cast<unsigned>(GetElementID()));
}

void NoticeRecordListElement::RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key)
{
    if (block == nullptr || key == nullptr || !m_playerRecords.IsPlayers(source)) return;
    const std::uint32_t kind = static_cast<const ScriptRecord459*>(key)->word1;
    const DID id = static_cast<const GameInfoBlock*>(block)->dataId1;
    OnRecordRemoved(kind, id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "NoticeRecordList: record %u of kind %u heard removed (%zu listed), heard by 0x%08X\n",
                     id, kind, GetEntryCount(), static_cast<unsigned>(GetElementID()));
}

NoticeRecordListElement::~NoticeRecordListElement()
{
    DetachAll();
}

UIElement* NoticeRecordListElement::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return GroupedContentList::IsA(id);
}

int NoticeRecordListElement::HandleMessage(UIMessage& message)
{
    if (message.type == kPressMessage) {
        if (message.targetId == kForwardId)
            Page(true);
        else if (message.targetId == kBackwardId)
            Page(false);
    }
    // A page press is passed on to the base as well, so its own handling of the message still
    // runs.
    return GroupedContentList::HandleMessage(message);
}

void NoticeRecordListElement::UpdateChildren()
{
    GroupedContentList::UpdateChildren();
    BindSiblingPageButtons(kForwardButton, kBackwardButton);
}

void NoticeRecordListElement::ApplyProperty(const PropertyValue& value)
{
    GroupedContentList::ApplyProperty(value);
    if (value.GetPropertyID() != kConfig) return;
    const PropertyCollection* config = value.GetSubCollection();
    if (config == nullptr) return;
    PropertyValue member;
    std::uint32_t word = 0;
    if (config->Get(kRecordKind, member) && member.GetEnum(word)) m_kind = word;
    // The layout id may be stored as a plain number or as an enum, so both reads are tried. As
    // with the other members, a missing or unreadable value leaves the field as it was.
    if (config->Get(kEntryLayout, member) && (member.GetUInt(word) || member.GetEnum(word))) m_entryLayout = word;
    if (config->Get(kEntryElement, member) && member.GetEnum(word)) m_entryElement = word;
}

UIElement* NoticeRecordListElement::CreateHeader(std::uint32_t group)
{
    UIElement* header = GetRecordPanelServices().MakeMappedElement(kHeaderLayout, kHeaderElement);
    if (header == nullptr) return nullptr;
    StringInfo name;
    // A text header shows the name; any other keeps it as its own text.
    if (EnumMapper::LookupStringInfo(kGroupNames, group, name)) ShowElementText(header, name);
    return header;
}

bool NoticeRecordListElement::OnRecordAdded(const NoticedRecord& added)
{
    if (added.kind != m_kind) return false;
    UIElement* header = HeaderFor(added.group);
    UIElement* entry = GetRecordPanelServices().MakeLayoutElement(m_entryLayout, m_entryElement);
    if (entry == nullptr) return false;
    // The slot is what later identifies the entry: OnRecordRemoved compares its record id with the
    // one in the notice.
    InfoBlockSlotElement* slot = GiveRecord(entry, added.record, kEntryText, added.text);
    // The tooltip: the record's text and its category's name.
    RefWString text, category;
    StringInfo categoryName, tooltip;
    added.text.GetText(text, false);
    std::u16string joined(text.GetView());
    // Category names share the table of the group names. A record "Ring" in a category named
    // "Jewels" gets the tooltip "Ring", a line break, then "Jewels"; with no name found, the
    // tooltip is "Ring" alone.
    if (EnumMapper::LookupStringInfo(kGroupNames, added.category, categoryName) && categoryName.GetText(category, false)) {
        joined += u'\n';
        joined += category.GetView();
    }
    tooltip.SetLiteral(RefWString(joined.c_str()), false);
    entry->SetText(tooltip);
    entry->SetFlags2(kF2Tooltip, true);
    // An entry is noted and the sound played after the list has taken it, so GetEntryCount never
    // includes one that was not placed.
    if (!InsertEntry(entry, header)) return false;
    m_entries.emplace_back(slot, entry);
    PlayKeyedUISound(kAddSoundKey);
    return true;
}

void NoticeRecordListElement::OnRecordRemoved(std::uint32_t kind, DID key)
{
    if (kind == m_kind)
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            InfoBlockSlotElement* slot = m_entries[i].first;
            if (slot == nullptr || slot->GetRecordId() != key) continue;
            UIElement* entry = m_entries[i].second;
            // The last pair fills the gap, which avoids shifting the rest: removing A from A, B, C
            // leaves C, B. The vector's order carries no meaning, as the list sorts its own items.
            // The loop must stop afterwards, because index i now holds a different pair.
            m_entries[i] = m_entries.back();
            m_entries.pop_back();
            // The entry is destroyed once the list has given it up, and by a deferred call, not on
            // the spot.
            if (RemoveItem(entry) != nullptr) entry->DestroyLater();
            break;
        }
    CleanUp();
}
