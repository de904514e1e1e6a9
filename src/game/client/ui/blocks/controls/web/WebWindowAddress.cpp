/*
 * Builds an address in two stages: a Make function picks a string table text and binds each part
 * to a variable id, and RenderAddress later turns the result into 8-bit text. Free text passes
 * through EncodeAddressValue on its way in, while the base address is bound as it is, because
 * escaping would also change its own separators.
 */
#include "game/client/ui/blocks/controls/web/WebWindowAddress.h"

#include "core/util/TextEscapes.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"

namespace webwindow {

RefString RequestText(const void* scriptText)
{
    if (scriptText == nullptr) return RefString();
    return RefString::FromWideAnsi(static_cast<const InterpString*>(scriptText)->text.CStr());
}

RefString EncodeAddressValue(const RefString& text)
{
    return UrlEscape(text);
}

StringInfo MakeSurveyAddress(const RefString& baseAddress, const SurveyRequest& request, std::uint64_t characterId,
                             std::uint32_t surveyNumberVariable)
{
    StringInfo address;
    address.SetTokenAndTable(kSurveyToken, kAddressTable);
    RefString number;
    number.AppendFormat("%lu", static_cast<unsigned long>(request.number));
    RefString character;
    // The 64-bit format is needed because unsigned long has 32 bits on Windows: an id of
    // 4294967296 would print as 0 through the format used for the number above.
    character.AppendFormat("%I64u", static_cast<unsigned long long>(characterId));
    address.SetNarrowStringVariable(kBaseVariable, baseAddress);
    address.SetNarrowStringVariable(surveyNumberVariable, number);
    // Position decides the variable: texts[0] goes under 0x08A89441 and texts[4] under 0x08A89445,
    // so the order of the request's array must match the id table.
    for (std::size_t i = 0; i < request.texts.size(); ++i)
        address.SetNarrowStringVariable(kSurveyTextVariables[i], EncodeAddressValue(request.texts[i]));
    address.SetNarrowStringVariable(kCharacterVariable, character);
    return address;
}

StringInfo MakePageAddress(const RefString& baseAddress, const PageRequest& request, const PageContext& context)
{
    StringInfo address;
    address.SetTokenAndTable(kPageToken, kAddressTable);
    RefString player;
    player.AppendFormat("%I64u", static_cast<unsigned long long>(context.playerId));
    address.SetNarrowStringVariable(kBaseVariable, baseAddress);
    for (std::size_t i = 0; i < request.texts.size(); ++i)
        address.SetNarrowStringVariable(kPageTextVariables[i], EncodeAddressValue(request.texts[i]));
    address.SetNarrowStringVariable(kVersionVariable, EncodeAddressValue(context.version));
    address.SetNarrowStringVariable(kCharacterVariable, EncodeAddressValue(player));
    address.SetNarrowStringVariable(kNameTextVariable, EncodeAddressValue(context.nameText));
    address.SetNarrowStringVariable(kAccountVariable, EncodeAddressValue(context.accountText));
    address.SetUIntVariable(kNumberVariable, request.number);
    return address;
}

RefString RenderAddress(const StringInfo& address)
{
    RefWString text;
    // A failed render gives up the whole address, so a half-filled text is never returned.
    if (address.Render(text, 0, false) != kRenderOk) return RefString();
    return RefString::FromWideAnsi(text.CStr());
}

} // namespace webwindow
