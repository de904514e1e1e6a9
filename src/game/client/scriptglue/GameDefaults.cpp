/*
 * Holds three process-wide default words that stay 0 until Set runs, and passes the mail flags on
 * to MailMessage.
 */
#include "game/client/scriptglue/GameDefaults.h"

#include "game/client/records/social/MailMessage.h"

std::uint64_t GameDefaults::s_invalidInstanceID = 0;
std::uint32_t GameDefaults::s_defaultDataID = 0;
std::uint32_t GameDefaults::s_newMailFlags = 0;

void GameDefaults::Set(std::uint64_t invalidInstanceID, std::uint32_t defaultDataID,
                       std::uint32_t newMailFlags) noexcept
{
    s_invalidInstanceID = invalidInstanceID;
    s_defaultDataID = defaultDataID;
    s_newMailFlags = newMailFlags;
    // MailMessage is told in the same call, so its flags and NewMailFlags() change together; Reset
    // comes through here too and hands it 0.
    MailMessage::SetNewFlags(newMailFlags);
}
