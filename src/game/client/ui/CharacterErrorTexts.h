// What the game UI flow shows when the logon or character server refuses an account or a
// character, or the connection is lost: the result code picks a string-table token and the screen
// that can show it; the flow either shows the text on the screen already current or asks for the
// target screen with the text as its argument.
#pragma once

#include <cstdint>

#include "engine/shared/stringtable/StringInfo.h"

inline constexpr std::uint32_t kCharErrorTableKey = 0x1000002D;
inline constexpr std::uint32_t kCharErrorFixedToken = 0x018AB4A2;
inline constexpr std::uint32_t kScreenLogonFailure = 0x10000004;
inline constexpr std::uint32_t kScreenCharacterFailure = 0x10000005;
inline constexpr std::uint32_t kScreenCharErrorFixed = 0x1000000F;
inline constexpr std::uint32_t kCharErrorFirst = 0x8CDB0001;
inline constexpr std::uint32_t kCharErrorCount = 34;

struct CharErrorText {
    std::uint32_t token = 0;  // 0: no text
    std::uint32_t screen = 0; // 0: no target screen
};

// The token name of a code inside the table (null for the two fixed-token codes and outside it).
const char* CharErrorTokenName(std::uint32_t code);
// Token and target screen of a result code; codes outside the table give neither.
CharErrorText LookUpCharError(std::uint32_t code);

// The part of the screen flow the two handlers use.
class CharErrorScreens {
public:
    virtual ~CharErrorScreens() = default;
    virtual std::uint32_t CurrentScreen() const = 0;
    virtual std::uint32_t PendingScreen() const = 0;
    // False when there is no current screen object to show it.
    virtual bool ShowOnCurrentScreen(const StringInfo& text) = 0;
    virtual void RequestScreen(std::uint32_t screen, const StringInfo& text) = 0;
    virtual void ClosePendingPopups() = 0;
    virtual bool Resolves(const StringInfo& text) const = 0;
};

// Session notice 0x1D: a refusal with its result code and the server's message (possibly empty).
void HandleCharError(CharErrorScreens& screens, std::uint32_t code, const StringInfo& message);
// Session notice 0x11: the connection to the server is lost.
void HandleConnectionLost(CharErrorScreens& screens);
