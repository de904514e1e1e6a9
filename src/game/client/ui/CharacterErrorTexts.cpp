/*
 * Turns a refusal code into a string-table text and a target screen, then gets that text shown.
 * HandleCharError takes both from LookUpCharError, which reads one constant table by position,
 * lets a server message that resolves replace the table's text, and tries the current screen
 * before it requests another. HandleConnectionLost bypasses the table and uses one token and one
 * screen. Nothing is kept between calls; the screen state is asked from CharErrorScreens each
 * time.
 */
#include "game/client/ui/CharacterErrorTexts.h"

#include "core/string/NameHash.h"

namespace {

struct CharErrorRow {
    // LookUpCharError turns a null into kCharErrorFixedToken, while CharErrorTokenName hands the
    // null on to its caller.
    const char* token; // null: the fixed token
    std::uint32_t screen;
};

// A row's position is its code less kCharErrorFirst: 0x8CDB0001 reads the first row, 0x8CDB0022
// the last. Inserting or removing a row shifts the text of every later code. Too many rows fail to
// compile, but a missing one is zero-filled at the end, with a null token and screen 0.
constexpr CharErrorRow kRows[kCharErrorCount] = {
    {"ID_CHAR_ERROR_ACCOUNT_IN_USE", kScreenLogonFailure},
    {"ID_CHAR_ERROR_ACCOUNT_INVALID", kScreenLogonFailure},
    {"ID_CHAR_ERROR_ACCOUNT_LOGON", kScreenLogonFailure},
    {"ID_CHAR_ERROR_ACCOUNT_SECOND_LOGON", kScreenLogonFailure},
    {"ID_CHAR_ERROR_LOGON_SERVER_FULL", kScreenLogonFailure},
    {"ID_CHAR_ERROR_SERVER_CRASH", kScreenLogonFailure},
    {"ID_CHAR_ERROR_LOGON_SERVER_FULL", kScreenLogonFailure},
    {"ID_CHAR_ERROR_CHARACTER_IS_BOOTED", kScreenLogonFailure},
    {nullptr, kScreenCharErrorFixed},
    {nullptr, kScreenCharErrorFixed},
    {"ID_CHAR_ERROR_DELETE", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_GENERIC", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_STRESS_ACCOUNT", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_CHARACTER_IN_WORLD", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_PLAYER_ACCOUNT_MISSING", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_CHARACTER_NOT_OWNED", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_OLD_CHARACTER", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_CORRUPT_CHARACTER", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_START_SERVER_DOWN", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_COULDNT_PLACE_CHARACTER", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_ENTER_GAME_LOCKED", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_CHARGEN_PENDING", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_NAME_IN_USE", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_NAME_LLEGAL", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_DATABASE_DOWN", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_NOT_AN_ADMIN", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_NO_MORE_SLOTS", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_INTERNAL_ERROR", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_CHARGEN_VERIFICATION_FAILED", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_CHARACTER_GENERATION_FAILED", kScreenCharacterFailure},
    {"ID_CHAR_ERROR_CHARACTER_SESSIONSTART_FAILED", kScreenLogonFailure},
    {"ID_CHAR_ERROR_COULDNT_PATCH", kScreenLogonFailure},
    {"ID_DataPatch_GUNAccountBanned", kScreenLogonFailure},
    {"ID_CHAR_ERROR_ACCOUNT_TIMED_OUT", kScreenLogonFailure},
};

} // namespace

const char* CharErrorTokenName(std::uint32_t code)
{
    // Unsigned difference: codes below the first one wrap far past the end.
    const std::uint32_t index = code - kCharErrorFirst;
    return index < kCharErrorCount ? kRows[index].token : nullptr;
}

CharErrorText LookUpCharError(std::uint32_t code)
{
    const std::uint32_t index = code - kCharErrorFirst;
    // Must come before kRows is read: 0x8CDB0023 gives index 34, one past the last row, and
    // returns token 0 and screen 0.
    if (index >= kCharErrorCount) return {};
    const CharErrorRow& row = kRows[index];
    return {row.token != nullptr ? NameHash(row.token) : kCharErrorFixedToken, row.screen};
}

void HandleCharError(CharErrorScreens& screens, std::uint32_t code, const StringInfo& message)
{
    StringInfo text;
    text.SetTable(kCharErrorTableKey);
    // An unknown code leaves screen 0, which fails both tests below, so nothing is shown even when
    // the server sent a message.
    const CharErrorText found = LookUpCharError(code);
    text.SetToken(found.token);
    // The server's own words, when they say anything, replace ours; the screen stays the code's.
    if (screens.Resolves(message)) text = message;
    // When the current screen cannot show the text, control falls through and the same screen is
    // requested afresh.
    if (found.screen != 0 && found.screen == screens.CurrentScreen() && screens.ShowOnCurrentScreen(text)) return;
    if (found.screen != 0 && screens.Resolves(text)) screens.RequestScreen(found.screen, text);
}

void HandleConnectionLost(CharErrorScreens& screens)
{
    // Runs ahead of the early return, so popups close even when no screen is requested.
    screens.ClosePendingPopups();
    StringInfo text;
    text.SetTokenAndTable(NameHash("ID_NetErr_ConnectionLost"), kCharErrorTableKey);
    // The pending screen counts too, so a refusal already on its way to the logon failure screen
    // keeps its own text.
    if (screens.CurrentScreen() == kScreenLogonFailure || screens.PendingScreen() == kScreenLogonFailure) return;
    screens.RequestScreen(kScreenLogonFailure, text);
}
