/*
 * Puts together the support page's address and form body from values already gathered.
 * BuildSupportPageRequest checks the address, appends the general query and then
 * BuildBugReportQuery's part, whose pairs each begin with "&" because they follow "?GameType=".
 */
#include "game/client/ui/frontend/SupportPageRequest.h"

#include "core/util/TextEscapes.h"
#include "platform/shellopen/ShellOpen.h"

namespace {

std::string Escaped(const std::string& text)
{
    return UrlEscape(RefString(text.c_str())).CStr();
}

std::string Encoded(const std::string& text)
{
    return PercentEncodeAllBytes(RefString(text.c_str())).CStr();
}

} // namespace

std::string BuildBugReportQuery(const SupportPageValues& values)
{
    std::string query;
    if (!values.bugUrl.empty()) query += "&BUGURL=" + Escaped(values.bugUrl);
    // Without a report the bug address alone may be sent; the build version goes out only together
    // with the character's data.
    if (!values.report.has_value()) return query;
    const SupportCharacterReport& report = *values.report;
    std::string position = report.position;
    // Spaces are replaced before escaping, so "a b" reaches Escaped as "a_b".
    for (char& c : position)
        if (c == ' ') c = '_';
    query += "&CHARLOC=" + Escaped(position);
    query += "&CHARCLASS=" + Encoded(report.className);
    query += "&CHARRACE=" + Encoded(report.race);
    query += "&CHARLEVEL=" + std::to_string(report.level);
    query += "&BUILDVERSION=" + Escaped(values.compatibilityVersion);
    return query;
}

bool BuildSupportPageRequest(const SupportPageValues& values, bool pageFlag, SupportPageRequest& out)
{
    // A refusal leaves out untouched.
    if (values.supportUrl.empty() || !platform::IsExternalWebAddress(values.supportUrl)) return false;
    out.url = values.supportUrl;
    out.url += "?GameType=" + Escaped(values.gameType);
    out.url += "&Shard=" + Encoded(values.shard);
    out.url += "&Account=" + Encoded(values.account);
    out.url += "&CharacterName=" + Encoded(values.characterName);
    out.url += "&Lang=" + values.language;
    out.url += BuildBugReportQuery(values);
    if (pageFlag) out.url += "&PageId=3";
    // The caller's object may hold an earlier body, which must not go out when no ticket is added
    // below.
    out.body.clear();
    // The ticket is a secret: only an encrypted request carries it, escaped into the form.
    if (values.ticket.has_value() && platform::IsSecureWebAddress(values.supportUrl))
        out.body = "GLSAuth=" + Escaped(*values.ticket);
    return true;
}
