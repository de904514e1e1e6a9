/*
 * Reads typed members out of the bag a script answers with, and holds small helpers that the
 * display classes share. The typed reads go through FindQueryMember, so an answer that is no bag,
 * a missing member and a member its getter refuses end alike: a zero, false or empty result and,
 * where the caller asked, a present flag of false. Nothing is kept between calls, so members can
 * be read in any order.
 */
#include "game/client/ui/query/QueryAnswer.h"

#include <cmath>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/GameUIQueryElement.h"

const PropertyValue* FindQueryMember(const PropertyValue& answer, PropertyID id)
{
    const PropertyCollection* members = answer.GetSubCollection();
    return members == nullptr ? nullptr : members->Find(id);
}

bool GetQueryMemberBool(const PropertyValue& answer, PropertyID id, bool& out)
{
    const PropertyValue* member = FindQueryMember(answer, id);
    return member != nullptr && member->GetBool(out);
}

bool IsQueryMemberTrue(const PropertyValue& answer, PropertyID id)
{
    bool on = false;
    return GetQueryMemberBool(answer, id, on) && on;
}

std::int32_t GetQueryMemberInt(const PropertyValue& answer, PropertyID id, bool* present)
{
    std::int32_t value = 0;
    const PropertyValue* member = FindQueryMember(answer, id);
    const bool found = member != nullptr && member->GetInt(value);
    if (present != nullptr) *present = found;
    // Whatever a refused GetInt may have left in value is not passed on; the caller gets 0.
    return found ? value : 0;
}

float GetQueryMemberFloat(const PropertyValue& answer, PropertyID id, bool* present)
{
    float value = 0;
    const PropertyValue* member = FindQueryMember(answer, id);
    // The type is compared before the read, so a number of another type counts as absent here,
    // while the integer reader above leaves that decision to GetInt.
    const bool found = member != nullptr && member->GetType() == PropertyType::Float && member->GetFloat(value);
    if (present != nullptr) *present = found;
    return found ? value : 0.0f;
}

StateID GetQueryMemberState(const PropertyValue& answer, bool* present)
{
    std::uint32_t state = 0;
    const PropertyValue* member = FindQueryMember(answer, kQueryAnswerState);
    const bool found = member != nullptr && member->GetEnum(state);
    if (present != nullptr) *present = found;
    return found ? state : 0;
}

bool GetQueryMemberText(const PropertyValue& answer, StringInfo& out)
{
    const PropertyValue* member = FindQueryMember(answer, kQueryAnswerText);
    if (member != nullptr && member->GetStringInfo(out)) return true;
    // Written on failure too, so a caller that reuses one StringInfo for several items does not
    // show the text of the item before.
    out = StringInfo();
    out.SetLiteral(RefWString(), false);
    return false;
}

UIElement_Text* AsQueryText(UIElement& element)
{
    return dynamic_cast<UIElement_Text*>(&element);
}

bool GetQueryTemplate(const UIElement_Text& text, StringInfo& out)
{
    return text.GetStringInfoProperty(kQueryTextTemplate, out);
}

StringInfo MakeQueryFixedText(std::uint32_t token, std::uint32_t tableKey)
{
    StringInfo text;
    text.SetTokenAndTable(token, tableKey);
    return text;
}

std::int32_t RoundQueryNumber(double value)
{
    // The cast cuts toward zero, so the half is first added away from zero: 2.4 becomes 2.9 and
    // gives 2, -2.6 becomes -3.1 and gives -3. The sum must fit 32 signed bits, since the cast is
    // undefined beyond them.
    return static_cast<std::int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

std::uint16_t QueryPrecisionByFraction(double value)
{
    // trunc cuts toward zero and the difference keeps the sign: 2.5 leaves 0.5 and gets 1, while
    // 3.0 leaves 0 and -2.5 leaves -0.5, and both get 0.
    return value - std::trunc(value) > 0 ? 1 : 0;
}

std::uint32_t RegisterQueryDisplayRows(const QueryDisplayRow* rows, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i) RegisterQueryDisplay(rows[i].classId, rows[i].show);
    return count;
}
