// The query classes whose layout picks the value they show (the element's property 0x10000C28
// names it): the value is formatted by its type into the template's variable VALUE. Two take
// it from the scripts' answer, the light one from the element's own properties.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

enum : PropertyID {
    kQueryShownProperty = 0x10000C28,
    kQueryShowEmpty = 0x10000510,
    kQueryDisplayFilter = 0x10002982,
    kQueryNumbersAsText = 0x100011BF,
    kQueryFloatDecimals = 0x100012C2,
};

// Sets the template's VALUE from the value by its type; nothing for a type it cannot show.
void FormatValueIntoTemplate(const UIElement& element, const PropertyValue& value, StringInfo& templ);
// True without a filter; else only when the element holds the filter's property and it equals
// the value.
bool MatchesDisplayFilter(const UIElement& element, const PropertyValue& value);
// The texts of a list joined pairwise in order, the first unchanged; false for none.
bool JoinQueryTexts(const Buffer<StringInfo>& texts, StringInfo& out);

std::uint32_t RegisterQueryValueDisplays();
