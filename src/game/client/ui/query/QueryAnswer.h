// Reading a query answer: the members of the property bag the scripts answer with, each present
// only when it has the type asked for, and the element's text template the classes fill.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;
class UIElement_Text;

// Members of a text answer, and the template the text goes into.
enum : PropertyID {
    kQueryAnswerState = 0x10000BCA,
    kQueryAnswerText = 0x10000BCB,
    kQueryTextTemplate = 0x10000511,
};

// Null when the answer is no bag or lacks the member.
const PropertyValue* FindQueryMember(const PropertyValue& answer, PropertyID id);
// True only for a present bool member that is true.
bool IsQueryMemberTrue(const PropertyValue& answer, PropertyID id);
// Whether the member is a bool, and its value.
bool GetQueryMemberBool(const PropertyValue& answer, PropertyID id, bool& out);
// Typed members; `present` tells whether the member has the type, the answer is 0 otherwise.
std::int32_t GetQueryMemberInt(const PropertyValue& answer, PropertyID id, bool* present = nullptr);
float GetQueryMemberFloat(const PropertyValue& answer, PropertyID id, bool* present = nullptr);
// The state member (an enumeration), 0 when absent.
StateID GetQueryMemberState(const PropertyValue& answer, bool* present = nullptr);
// The text member; absent, an empty literal, which shows as nothing wherever it is put.
bool GetQueryMemberText(const PropertyValue& answer, StringInfo& out);

// The element as a text element, or null.
UIElement_Text* AsQueryText(UIElement& element);
// The element's text template; false without one.
bool GetQueryTemplate(const UIElement_Text& text, StringInfo& out);
// A fixed text: token of the string table under the mapped key.
StringInfo MakeQueryFixedText(std::uint32_t token, std::uint32_t tableKey);
// One class's display in a table of displays, and their registration; answers the count.
struct QueryDisplayRow {
    std::uint32_t classId;
    void (*show)(UIElement& element, PropertyID resultId, const PropertyValue& result);
};
std::uint32_t RegisterQueryDisplayRows(const QueryDisplayRow* rows, std::uint32_t count);
template <std::uint32_t N> std::uint32_t RegisterQueryDisplayRows(const QueryDisplayRow (&rows)[N])
{
    return RegisterQueryDisplayRows(rows, N);
}

// Halves away from zero: 7.5 gives 8, -7.5 gives -8.
std::int32_t RoundQueryNumber(double value);
// 1 decimal for a value with a positive fractional part, else 0.
std::uint16_t QueryPrecisionByFraction(double value);
