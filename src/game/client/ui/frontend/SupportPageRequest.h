// The in-game support page's request: the support address with the query that names the game
// type, shard, account, character and language (and, for bug reports, the bug address and the
// character's location, class, race, level and the build's compatibility version), and the
// form body that carries the account's ticket. The ticket goes only to an https address: over
// plain http, or to an address that is not a web address at all, no body is sent. Every value
// that comes from outside is escaped, the bug address too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/string/RefString.h"

struct SupportCharacterReport {
    std::string race;      // UTF-8
    std::string className; // UTF-8
    std::string position;  // the compact position text
    std::int32_t level = 1;
};

struct SupportPageValues {
    std::string supportUrl;
    std::string gameType;
    std::string shard;         // UTF-8
    std::string account;       // UTF-8
    std::string characterName; // UTF-8
    std::string language;
    std::string bugUrl;
    std::optional<SupportCharacterReport> report; // none without a local player
    std::string compatibilityVersion;
    std::optional<std::string> ticket; // none when it could not be read
};

struct SupportPageRequest {
    std::string url;
    std::string body; // empty: a plain GET
};

// The bug-report part of the query.
std::string BuildBugReportQuery(const SupportPageValues& values);
// False without a support address, or when it is not an http or https address.
bool BuildSupportPageRequest(const SupportPageValues& values, bool pageFlag, SupportPageRequest& out);
