/*
 * Turns one chat window's tabs into nested property records and back. Reading walks the saved
 * array to the window whose stored index matches and checks each member's type before taking its
 * value, so a malformed part is skipped instead of failing the whole read. Writing works from the
 * inside out: tab records are appended to a list, which then goes into the window's record.
 */
#include "game/client/ui/chat/ChatWindowLayout.h"

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"

namespace chatui {

namespace {

const PropertyCollection* RecordMembers(const PropertyValue& value)
{
    return value.GetType() == PropertyType::Struct ? value.GetSubCollection() : nullptr;
}

bool MemberOfType(const PropertyCollection& members, PropertyID id, PropertyType type, PropertyValue& out)
{
    return members.Get(id, out) && out.GetType() == type;
}

ChatTabRecord ReadTabRecord(const PropertyCollection& members)
{
    ChatTabRecord tab;
    PropertyValue value;
    if (MemberOfType(members, kChatTabName, PropertyType::StringInfo, value)) value.GetStringInfo(tab.name);
    // Read into a local, so a failed read leaves the tab's filter at its default.
    std::uint64_t filter = 0;
    if (MemberOfType(members, kChatTabFilter, PropertyType::Bitfield64, value) && value.GetBitfield64(filter))
        tab.filter = filter;
    return tab;
}

// The members of a new record value of its own: a bound value starts out sharing its default.
PropertyCollection* NewRecord(PropertyID id, PropertyValue& record)
{
    record = PropertyValue(id);
    if (record.GetType() != PropertyType::Struct) return nullptr;
    return record.GetWritableSubCollection();
}

} // namespace

bool ReadChatWindowLayout(const PropertyValue& layout, std::int32_t windowIndex, std::vector<ChatTabRecord>& tabs)
{
    std::uint32_t windows = 0;
    if (layout.GetType() != PropertyType::Array || !layout.GetArraySize(windows)) return false;
    for (std::uint32_t w = 0; w < windows; ++w) {
        PropertyValue window;
        if (!layout.GetArrayElement(w, window)) continue;
        const PropertyCollection* members = RecordMembers(window);
        if (members == nullptr) continue;
        PropertyValue value;
        std::int32_t index = -1;
        // A record without a readable index is passed over, even when the index asked for is -1,
        // the starting value above.
        if (!MemberOfType(*members, kChatWindowIndex, PropertyType::Int, value) || !value.GetInt(index) ||
            index != windowIndex)
            continue;
        // Cleared only once a window matches: on false the caller's tabs stay as they were, while
        // a match without a tab list gives true and no tabs.
        tabs.clear();
        PropertyValue list;
        std::uint32_t count = 0;
        if (!MemberOfType(*members, kChatTabRecords, PropertyType::Array, list) || !list.GetArraySize(count))
            return true;
        for (std::uint32_t t = 0; t < count; ++t) {
            PropertyValue record;
            if (!list.GetArrayElement(t, record)) continue;
            if (const PropertyCollection* tabMembers = RecordMembers(record)) tabs.push_back(ReadTabRecord(*tabMembers));
        }
        return true;
    }
    return false;
}

bool WriteChatTabRecord(const ChatTabRecord& tab, PropertyValue& record)
{
    PropertyCollection* members = NewRecord(kChatTabRecord, record);
    if (members == nullptr) return false;
    PropertyValue name(kChatTabName);
    PropertyValue filter(kChatTabFilter);
    // Both values must be ready before either goes in, so a failure here never leaves a
    // half-filled tab record.
    if (!name.SetStringInfo(tab.name) || !filter.SetBitfield64(tab.filter)) return false;
    members->Set(name);
    members->Set(filter);
    return true;
}

bool WriteChatWindowRecord(std::int32_t windowIndex, const std::vector<ChatTabRecord>& tabs, PropertyValue& record)
{
    PropertyCollection* members = NewRecord(kChatWindowRecord, record);
    if (members == nullptr) return false;
    PropertyValue index(kChatWindowIndex);
    if (index.SetInt(windowIndex)) members->Set(index);
    PropertyValue list(kChatTabRecords);
    // Counts the tabs that got in: if one of three fails, this ends at 2 and the result is true.
    // With none, the record still gets its empty list, but the result is false.
    std::uint32_t written = 0;
    for (const ChatTabRecord& tab : tabs) {
        PropertyValue tabRecord;
        if (WriteChatTabRecord(tab, tabRecord) && list.Append(tabRecord)) ++written;
    }
    members->Set(list);
    return written > 0;
}

} // namespace chatui
