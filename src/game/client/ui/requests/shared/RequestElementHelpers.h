// Small element steps the request, record finder and mask panels share: a child of one class,
// the pointer flag, a button's face, the masks a list property pairs with element ids, and the
// reason texts of string table 0x10000090, and whether a player's record the scripts tell about
// is one a request is waiting for. Main thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/NoticeArguments.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace requestui {

inline constexpr std::uint32_t kReasonTable = 0x10000090;
// The mask groups the request panels treat separately.
inline constexpr std::uint32_t kGroup1 = 0x80F, kGroup2 = 0xF0, kGroup3 = 0x700;
// Visual states of rows and buttons.
inline constexpr StateID kStateSelected = 7, kStateNormal = 11, kStateGreyed = 18, kStateSelectedGreyed = 19;

// The descendant with that id when it answers the class, else null.
UIElement* FindDescendantAs(const UIElement* root, UIElementID id, std::uint32_t classNumber);
template <class T> T* FindDescendantOf(const UIElement* root, UIElementID id)
{
    return static_cast<T*>(FindDescendantAs(root, id, T::kClassNumber));
}
// The first direct child answering the class.
UIElement* FirstChildOfClass(const UIElement* parent, std::uint32_t classNumber);

// Whether the element takes the pointer (bit 0x80 of its second flag word).
void SetPointerFlag(UIElement* element, bool on);

// A text of the reason table.
StringInfo ReasonText(std::uint32_t token);

// The id word (0x92) of the player's record (value type 414 or 433) a notice hands over; the
// game's default id word when it has none, as the scripts read it. The request scripts take a
// record by that word.
std::int32_t NoticeRecordWord(const NoticeObject* record);
// Whether the request scripts take the notice's record as the end of the request that was sent
// (false without a record, or when the scripts cannot answer).
bool RequestAnswersRecord(const NoticeObject* record);

// "disabled", "enabled" or "missing", for the log lines that say what a request button shows.
const char* ButtonStateName(UIElement* button);
// The line a request panel logs as it takes a told record: the record's word, whether a sent
// request ended, and what its button shows now.
void LogRecordTaken(const char* panel, std::uint32_t elementId, const NoticeObject* record, bool wasSent,
                    UIElement* button);

// Element id and mask pairs from a list property of bags (key: an enumeration, value: a 32-bit
// flags value); entries of another type, or missing either member, are skipped. An id listed
// twice keeps its last mask. False when the property is not a list or gives no pair.
using MaskPairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
bool ReadMaskPairs(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty, MaskPairs& out);

// The flags value (type 18) of an element property; false when absent or of another type.
bool GetFlagsProperty(const UIElement* element, PropertyID id, std::uint32_t& out);
bool SetFlagsProperty(UIElement* element, PropertyID id, std::uint32_t value);

// Highlight steps of a row or button: 11 or 0 becomes 7 and 18 becomes 19; and back.
StateID HighlightedState(StateID state);
StateID UnhighlightedState(StateID state);

} // namespace requestui
