// The addresses of the game's web page and quest survey windows. The base address comes from the
// application's settings; every other part (server strings, the player's values, the client's
// version) is URL-encoded before it joins the address, so no value can add a field or end the
// address early. The address is a text of string table 0x10000065 whose variables carry the
// parts; rendering it gives the 8-bit address the web view navigates to.
#pragma once

#include <array>
#include <cstdint>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace webwindow {

inline constexpr std::uint32_t kAddressTable = 0x10000065;
inline constexpr std::uint32_t kSurveyToken = 0x016BE6BC;
inline constexpr std::uint32_t kPageToken = 0x0806BD9C;
inline constexpr std::uint32_t kBaseVariable = 0x0667AA2C;
inline constexpr std::uint32_t kCharacterVariable = 0x07C66D94;
// The survey's five strings, in order.
inline constexpr std::uint32_t kSurveyTextVariables[5] = {0x08A89441, 0x08A89442, 0x08A89443, 0x08A89444,
                                                          0x08A89445};
// The page's four strings, in order, then its other parts.
inline constexpr std::uint32_t kPageTextVariables[4] = {0x0C672265, 0x0C676105, 0x06684143, 0x07C67173};
inline constexpr std::uint32_t kVersionVariable = 0x0EDE9EAE;
inline constexpr std::uint32_t kNameTextVariable = 0x066973D5;
inline constexpr std::uint32_t kAccountVariable = 0x0519BE63;
inline constexpr std::uint32_t kNumberVariable = 0x0670ED5C;

// What the server sends with a survey request.
struct SurveyRequest {
    std::uint32_t number = 0;
    std::array<RefString, 5> texts;
};

// What a script sends to open a web page.
struct PageRequest {
    std::array<RefString, 4> texts;
    std::uint32_t number = 0;
};

// The local values a web page's address carries besides the request.
struct PageContext {
    RefString version;
    std::uint64_t playerId = 0;
    RefString nameText; // the player's text property 0x466
    RefString accountText;
};

// The text a request notice's object carries: the requests come from the game scripts, whose
// texts are wide (InterpString), so the object is read as one and given in the ANSI code page,
// as the address's other values are; empty for none.
RefString RequestText(const void* scriptText);

// One value as it may join an address: 8-bit text in the ANSI code page, URL-encoded.
RefString EncodeAddressValue(const RefString& text);

// The survey address before rendering: the base, the request's number under surveyNumberVariable
// (the "SURVEYID" id), its five strings encoded, and the character id.
StringInfo MakeSurveyAddress(const RefString& baseAddress, const SurveyRequest& request, std::uint64_t characterId,
                             std::uint32_t surveyNumberVariable);
StringInfo MakePageAddress(const RefString& baseAddress, const PageRequest& request, const PageContext& context);

// The rendered address as 8-bit text; empty when the text does not render.
RefString RenderAddress(const StringInfo& address);

} // namespace webwindow
