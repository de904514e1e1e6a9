/*
 * Chooses between two table strings by whether a maximum is given, fills in the numbers and then
 * records both.
 */
#include "game/client/ui/blocks/text/PlainTextHolder.h"

#include "engine/shared/stringtable/StringInfo.h"

PlainTextHolder::~PlainTextHolder() = default;

void PlainTextHolder::SetAmount(std::uint32_t amount, std::uint32_t maximum)
{
    StringInfo text;
    // SetAmount(5, 0) takes kAmountToken and fills in the 5 alone.
    text.SetTokenAndTable(maximum != 0 ? kOfMaximumToken : kAmountToken, kTable);
    if (maximum != 0) text.SetUIntVariable(kMaximumVariable, maximum);
    text.SetUIntVariable(kAmountVariable, amount);
    SetTextContent(text);
    m_words[0] = amount;
    m_words[1] = maximum;
}
