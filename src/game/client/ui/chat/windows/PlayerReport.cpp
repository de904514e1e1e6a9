/*
 * Turns a player report into a support ticket whose description quotes the chat lines that mention
 * the reported name. SubmitPlayerReport drives the work and reaches the ticket service, the
 * category names and the local player through PlayerReportPorts, which GamePlayerReportPorts
 * implements with the running game's data. The text helpers keep no state and call no port.
 */
#include "game/client/ui/chat/windows/PlayerReport.h"

#include "core/string/RefString.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "platform/crt/Utf16.h"
#include "shell/web/SupportTicketService.h"

namespace {

constexpr std::uint32_t kCategoryEnum = 0x100000E2, kRaceEnum = 0x1000006D, kClassEnum = 0x1000006C;
constexpr PropertyID kRaceProperty = 0x100000FC, kClassProperty = 0x10001089, kLevelProperty = 0x10001011;

// Gives an empty string when the mapper has no text for the value, so a missing race or class text
// leaves that ticket field blank and does not stop the report.
std::string EnumText(std::uint32_t mapper, std::uint32_t value)
{
    StringInfo text;
    if (!EnumMapper::LookupStringInfo(mapper, value, text)) return {};
    const RefWString rendered = text.GetText(false);
    return platform::Utf16ToUtf8Lossy(std::u16string_view(rendered.CStr(), rendered.Length()));
}

} // namespace

bool IsPlayerNameChar(char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
    if (c == u'\'' || c == u'-') return true;
    // Below 0xC0 only the characters accepted above belong to a name; space, underscore and the
    // rest end a word.
    if (c < 0xC0) return false;
    // Beyond ASCII: letters, except the two Latin-1 operators and the punctuation blocks.
    if (c == 0xD7 || c == 0xF7) return false;
    if ((c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F)) return false;
    return true;
}

bool ContainsNameAsWord(std::u16string_view text, std::u16string_view name)
{
    // An empty name must stop here: find would match it at every position, and unrelated lines
    // could enter the report.
    if (name.empty() || name.size() > text.size()) return false;
    // A rejected hit moves the search on by one character, so overlapping hits are tried too. With
    // "Ann" in "Annie met Ann", the hit at 0 fails on the following 'i'; the next, at 10, ends at
    // 13, the text's size, and is accepted. Case must match.
    for (std::size_t at = text.find(name); at != std::u16string_view::npos; at = text.find(name, at + 1)) {
        const bool startsWord = at == 0 || !IsPlayerNameChar(text[at - 1]);
        const std::size_t end = at + name.size();
        const bool endsWord = end == text.size() || !IsPlayerNameChar(text[end]);
        if (startsWord && endsWord) return true;
    }
    return false;
}

std::u16string BuildReportDescription(const std::u16string* categoryName, const std::vector<std::u16string>& lines,
                                      std::u16string_view name)
{
    std::u16string description =
        categoryName != nullptr ? *categoryName + u" Report: " : std::u16string(u"Undefined Report: ");
    // Walks from the last line to the first and adds no separator, so any break between quoted
    // lines has to be in the lines themselves.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (!it->empty() && ContainsNameAsWord(*it, name)) description += *it;
    return description;
}

bool SubmitPlayerReport(PlayerReportPorts& ports, std::int32_t kind, std::u16string_view name,
                        const std::vector<std::u16string>* lines)
{
    SupportTicketService* service = ports.GetTicketService();
    if (service == nullptr) return false;
    std::u16string category;
    // An unknown kind does not stop the report: the null category selects the "Undefined Report: "
    // prefix, while requestType still carries the raw number.
    const bool named = ports.LookupCategoryName(kind, category);
    const std::u16string description =
        BuildReportDescription(named ? &category : nullptr, lines != nullptr ? *lines : std::vector<std::u16string>{}, name);
    ReportingCharacter character;
    // Without a character nothing is filed, and the caller gets false just as it does without a
    // service.
    if (!ports.GetReportingCharacter(character)) return false;
    NewTicketRequest request;
    request.requestType = kind;
    request.characterRace = RefString(character.race.c_str());
    request.characterClass = RefString(character.characterClass.c_str());
    request.characterLevel = character.level;
    request.characterLocation = RefString(character.location.c_str());
    request.reportee = RefString(platform::Utf16ToUtf8Lossy(name).c_str());
    request.description = RefWString(description.c_str());
    ports.FileTicket(*service, request);
    return true;
}

SupportTicketService* GamePlayerReportPorts::GetTicketService() { return SupportTicketService::GetRegistered(); }

bool GamePlayerReportPorts::LookupCategoryName(std::int32_t kind, std::u16string& out)
{
    RefString name;
    // An entry with an empty name counts as missing; out is then left unchanged.
    if (!EnumMapper::LookupName(kCategoryEnum, static_cast<std::uint32_t>(kind), name) || name.IsEmpty()) return false;
    const RefWString wide = RefWString::FromAnsi(name.CStr());
    out.assign(wide.CStr(), wide.Length());
    return true;
}

bool GamePlayerReportPorts::GetReportingCharacter(ReportingCharacter& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    out.race = EnumText(kRaceEnum, ReadEntityEnum(player, kRaceProperty, 0));
    out.characterClass = EnumText(kClassEnum, ReadEntityEnum(player, kClassProperty, 0));
    out.level = ReadEntityInt(player, kLevelProperty, 0);
    RefString where;
    GetEntityPosition(player).ToString(where);
    out.location = where.CStr();
    return true;
}

void GamePlayerReportPorts::FileTicket(SupportTicketService& service, const NewTicketRequest& request)
{
    service.NewTicket(request);
}
