/*
 * Lists records under a numeric key, where the layout's configuration decides which keys can be
 * shown and by which element. ApplyProperty fills the key table, and two notices about the local
 * player then add or remove entries through AddRecord and RemoveRecord. A record whose key is not
 * configured at that moment is dropped, not kept for later. Group headers come from the base
 * class, while this class keeps its own key-to-entry table, which has to match the rows in the
 * tree.
 */
#include "game/client/ui/blocks/records/lists/KeyedRecordList.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/services/element/SortableListComparisons.h"

namespace {

bool ReadEnum(const PropertyCollection& from, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return from.Get(id, value) && value.GetEnum(out);
}

// Accepts the id stored either as an enumeration or as an unsigned number. On failure the output
// keeps its old value, which ReadConfig uses for its optional settings.
bool ReadDataId(const PropertyCollection& from, PropertyID id, DID& out)
{
    PropertyValue value;
    std::uint32_t word = 0;
    if (!from.Get(id, value) || !(value.GetEnum(word) || value.GetUInt(word))) return false;
    out = word;
    return true;
}

} // namespace

KeyedRecordList::KeyedRecordList(LayoutDesc* layout, const ElementDesc& desc) : GroupedContentList(layout, desc)
{
    // Like the other sortable lists it waits for the login from the start.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetSortFunction(CompareElementsBySortText, 0);
    m_playerRecords.Hear(this, "KeyedRecordList");
}

void KeyedRecordList::RecvNotice_LoginFinished()
{
    // Repeats the constructor's call, since the local player may not have existed when the list
    // was made.
    m_playerRecords.Hear(this, "KeyedRecordList");
}

void KeyedRecordList::RecvNotice_1000009D(Entity* source, NoticeObject* block, NoticeObject* key)
{
    // Notices about other entities are ignored. The casts below rely on this notice carrying
    // exactly these two object types.
    if (block == nullptr || key == nullptr || !m_playerRecords.IsPlayers(source)) return;
    const InfoBlockRecord record = ReadInfoBlock(*static_cast<const GameInfoBlock*>(block));
    const std::uint32_t held = static_cast<const ScriptRecord459*>(key)->word1;
    // The key picks the entry's layout, while the record's own group number picks the header it
    // goes under. The result is not checked: the log line follows for a refused record too, with
    // an unchanged count.
    AddRecord(held, record.groupNumber, record, record.name);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "KeyedRecordList: key %u heard added (%zu listed), heard by 0x%08X\n", held,
                     GetEntryCount(), static_cast<unsigned>(GetElementID()));
}

void KeyedRecordList::RecvNotice_1000019C(Entity* source, NoticeObject* block, NoticeObject* key)
{
    if (block == nullptr || key == nullptr || !m_playerRecords.IsPlayers(source)) return;
    const std::uint32_t held = static_cast<const ScriptRecord459*>(key)->word1;
    // An unlisted key is filtered out here because RemoveRecord would still run its clean-up for
    // it.
    if (FindEntry(held) != nullptr) RemoveRecord(held);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "KeyedRecordList: key %u heard removed (%zu listed), heard by 0x%08X\n", held,
                     GetEntryCount(), static_cast<unsigned>(GetElementID()));
}

KeyedRecordList::~KeyedRecordList()
{
    DetachAll();
}

UIElement* KeyedRecordList::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return GroupedContentList::IsA(id);
}

void KeyedRecordList::ApplyProperty(const PropertyValue& value)
{
    GroupedContentList::ApplyProperty(value);
    if (value.GetPropertyID() != kConfig) return;
    if (const PropertyCollection* config = value.GetSubCollection()) ReadConfig(*config);
}

void KeyedRecordList::UpdateChildren()
{
    GroupedContentList::UpdateChildren();
    // Child updates can repeat without doubling the subscriptions, since BindPageButtons unbinds
    // before it binds.
    BindSiblingPageButtons(kForwardButton, kBackwardButton);
}

// Adds to what is already known: the key table is not cleared, so a second configuration extends
// the first, and a key given twice takes the later layout. An entry needs a key, a valid layout
// and a nonzero element, or it is skipped as a whole.
void KeyedRecordList::ReadConfig(const PropertyCollection& config)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (config.Get(kEntries, list) && list.GetType() == PropertyType::Array && list.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry;
            const PropertyCollection* record = list.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
            std::uint32_t key = 0, element = 0;
            DID layout = InvalidDID;
            if (record == nullptr || !ReadEnum(*record, kEntryKey, key) || !ReadDataId(*record, kEntryLayout, layout) ||
                layout == InvalidDID || !ReadEnum(*record, kEntryElement, element) || element == 0)
                continue;
            m_layouts[key] = {layout, element};
        }
    ReadDataId(config, kHeaderLayout, m_headerLayout);
    ReadEnum(config, kHeaderElement, m_headerElement);
    ReadDataId(config, kDefaultLayout, m_defaultLayout);
    ReadEnum(config, kDefaultElement, m_defaultElement);
}

// The group number is ignored, so each group gets a header of the same layout.
UIElement* KeyedRecordList::CreateHeader(std::uint32_t)
{
    return GetRecordPanelServices().MakeLayoutElement(m_headerLayout, m_headerElement);
}

UIElement* KeyedRecordList::FindEntry(std::uint32_t key) const
{
    for (const auto& [entryKey, entry] : m_entries)
        if (entryKey == key) return entry;
    return nullptr;
}

bool KeyedRecordList::AddRecord(std::uint32_t key, std::uint32_t group, const InfoBlockRecord& record,
                                const StringInfo& text)
{
    const auto layout = m_layouts.find(key);
    // Refusing a key that is already listed keeps keys unique, which lets RemoveRecord stop at its
    // first match.
    if (layout == m_layouts.end() || FindEntry(key) != nullptr) return false;
    UIElement* header = HeaderFor(group);
    UIElement* entry = GetRecordPanelServices().MakeLayoutElement(layout->second.first, layout->second.second);
    // A header just made for this group stays in the list without entries until the next CleanUp.
    if (entry == nullptr) return false;
    GiveRecord(entry, record, kEntryText, text);
    // The entry is noted only after it has been placed; InsertEntry destroys a rejected one, and
    // the table would otherwise keep a pointer to it.
    if (!InsertEntry(entry, header)) return false;
    m_entries.emplace_back(key, entry);
    return true;
}

void KeyedRecordList::RemoveRecord(std::uint32_t key)
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first != key) continue;
        UIElement* entry = m_entries[i].second;
        // The last element fills the gap, so the table's order changes: removing key 4 from 4, 7,
        // 9 leaves 9, 7. That is harmless because lookups go by key and the tree keeps the row
        // order.
        m_entries[i] = m_entries.back();
        m_entries.pop_back();
        if (RemoveItem(entry) != nullptr) entry->DestroyLater();
        break;
    }
    // Must come after the entry has left the tree, as CleanUp drops a header only once it has no
    // descendants.
    CleanUp();
}
