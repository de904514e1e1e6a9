// The saved chat layout, a property of the local player (0x1000078D): an array of window
// records (0x1000096C the window index, 0x10000213 the tab records in strip order), each tab
// record (0x10000CE6) holding the tab's name (0x10000BEA) and its 64-bit channel filter
// (0x10002762). The layout comes from the server, so the reader skips what is not a record and
// takes a missing name as empty and a missing filter as 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/chat/ChatCommandWords.h"

class PropertyValue;

namespace chatui {

inline constexpr PropertyID kSavedChatLayout = 0x1000078D;
inline constexpr PropertyID kChatWindowRecord = 0x100005C4;
inline constexpr PropertyID kChatWindowIndex = 0x1000096C;
inline constexpr PropertyID kChatTabRecords = 0x10000213;
inline constexpr PropertyID kChatTabRecord = 0x10000CE6;
inline constexpr PropertyID kChatTabName = 0x10000BEA;
inline constexpr PropertyID kChatTabFilter = 0x10002762;
// Added to every restored tab's filter.
inline constexpr ChatChannelMask kRestoredTabBit = 0x800000;

struct ChatTabRecord {
    StringInfo name;
    ChatChannelMask filter = 0;
};

// The tab records of the first window record whose index is `windowIndex`, as stored; false
// when no record matches (or the layout is no array).
bool ReadChatWindowLayout(const PropertyValue& layout, std::int32_t windowIndex, std::vector<ChatTabRecord>& tabs);

// One window's record (0x100005C4); true when it holds at least one tab record.
bool WriteChatWindowRecord(std::int32_t windowIndex, const std::vector<ChatTabRecord>& tabs, PropertyValue& record);

// A tab record (0x10000CE6) of its own.
bool WriteChatTabRecord(const ChatTabRecord& tab, PropertyValue& record);

} // namespace chatui
