/*
 * Checks how character error codes map to a text token and a target screen, and what the two
 * handlers then do with them. HandleCharError shows the text in place when the target is the
 * current screen and requests the target otherwise, and HandleConnectionLost asks for the logon
 * screen. A fake set of screens supplies the current and pending screen and records what was
 * shown, requested and closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/string/NameHash.h"
#include "game/client/ui/CharacterErrorTexts.h"

namespace charerror_test {

// A flow whose texts resolve when they carry a token or literal text.
class FakeScreens : public CharErrorScreens {
public:
    std::uint32_t CurrentScreen() const override { return current; }
    std::uint32_t PendingScreen() const override { return pending; }
    // Returning false stands for a current screen with no object to show the text on, which makes
    // the handler fall back to a request.
    bool ShowOnCurrentScreen(const StringInfo& text) override
    {
        if (!hasScreenObject) return false;
        shown.push_back(text.GetToken());
        return true;
    }
    // Storing the screen as pending lets a later handler call see that it was already asked for.
    void RequestScreen(std::uint32_t screen, const StringInfo& text) override
    {
        pending = screen;
        requestedTokens.push_back(text.GetToken());
        ++requests;
    }
    void ClosePendingPopups() override { ++popupsClosed; }
    // A default StringInfo fails this test, so the handler falls back to the text of the table.
    bool Resolves(const StringInfo& text) const override { return text.GetToken() != 0 || text.IsLiteral(); }

    std::uint32_t current = 0, pending = 0;
    bool hasScreenObject = true;
    std::vector<std::uint32_t> shown, requestedTokens;
    int requests = 0, popupsClosed = 0;
};

} // namespace charerror_test

using namespace charerror_test;

TEST(CharacterErrorTexts, everyCodeOfTheTableHasItsTokenAndScreenAndOthersHaveNone)
{
    struct Case {
        std::uint32_t code;
        const char* name;
        std::uint32_t screen;
    };
    // The expected token is the hash of the name exactly as spelt here. Different codes may share
    // a token, as 0x8CDB0005 and 0x8CDB0007 do.
    const Case cases[] = {
        {0x8CDB0001, "ID_CHAR_ERROR_ACCOUNT_IN_USE", kScreenLogonFailure},
        {0x8CDB0005, "ID_CHAR_ERROR_LOGON_SERVER_FULL", kScreenLogonFailure},
        {0x8CDB0007, "ID_CHAR_ERROR_LOGON_SERVER_FULL", kScreenLogonFailure},
        {0x8CDB000B, "ID_CHAR_ERROR_DELETE", kScreenCharacterFailure},
        {0x8CDB0018, "ID_CHAR_ERROR_NAME_LLEGAL", kScreenCharacterFailure},
        {0x8CDB001E, "ID_CHAR_ERROR_CHARACTER_GENERATION_FAILED", kScreenCharacterFailure},
        {0x8CDB001F, "ID_CHAR_ERROR_CHARACTER_SESSIONSTART_FAILED", kScreenLogonFailure},
        {0x8CDB0021, "ID_DataPatch_GUNAccountBanned", kScreenLogonFailure},
        {0x8CDB0022, "ID_CHAR_ERROR_ACCOUNT_TIMED_OUT", kScreenLogonFailure},
    };
    for (const Case& c : cases) {
        const CharErrorText found = LookUpCharError(c.code);
        EXPECT_EQ(found.token, NameHash(c.name)) << std::hex << c.code;
        EXPECT_EQ(found.screen, c.screen) << std::hex << c.code;
    }
    // These two codes carry a fixed token instead of a hashed name, so there is no name to return.
    for (std::uint32_t code : {0x8CDB0009u, 0x8CDB000Au}) {
        EXPECT_EQ(LookUpCharError(code).token, kCharErrorFixedToken);
        EXPECT_EQ(LookUpCharError(code).screen, kScreenCharErrorFixed);
        EXPECT_EQ(CharErrorTokenName(code), nullptr);
    }
    int inTable = 0;
    for (std::uint32_t code = 0x8CDB0000; code <= 0x8CDB0030; ++code)
        inTable += LookUpCharError(code).screen != 0;
    // 34 is also the number of codes from 0x8CDB0001 to 0x8CDB0022. The codes just outside that
    // range are checked below as absent.
    EXPECT_EQ(inTable, 34);
    // The last value differs from 0x8CDB0001 only in its top bit, so a lookup that ignored the
    // high bits would fail here.
    for (std::uint32_t code : {0u, 0x8CDB0000u, 0x8CDB0023u, 0xFFFFFFFFu, 0x0CDB0001u}) {
        EXPECT_EQ(LookUpCharError(code).token, 0u) << std::hex << code;
        EXPECT_EQ(LookUpCharError(code).screen, 0u) << std::hex << code;
    }
}

TEST(CharacterErrorTexts, aCodeOutsideTheTableRequestsAndShowsNothingEvenWithAServerMessage)
{
    FakeScreens screens;
    screens.current = kScreenCharacterFailure;
    // The server text is usable, but the target screen comes only from the table, and neither code
    // has one.
    StringInfo server(0x1234);
    HandleCharError(screens, 0x8CDB0023, server);
    HandleCharError(screens, 0, server);
    EXPECT_EQ(screens.requests, 0);
    EXPECT_TRUE(screens.shown.empty());
}

TEST(CharacterErrorTexts, aServerMessageReplacesTheTextButNeverTheTargetScreen)
{
    FakeScreens screens;
    screens.current = kScreenLogonFailure;
    HandleCharError(screens, 0x8CDB0009, StringInfo(0x4242));
    EXPECT_EQ(screens.pending, kScreenCharErrorFixed);
    ASSERT_EQ(screens.requestedTokens.size(), 1u);
    EXPECT_EQ(screens.requestedTokens[0], 0x4242u);

    // With no server text the token of the table is used. The earlier request is still pending,
    // and this one replaces it.
    HandleCharError(screens, 0x8CDB000C, StringInfo());
    EXPECT_EQ(screens.pending, kScreenCharacterFailure);
    EXPECT_EQ(screens.requestedTokens.back(), NameHash("ID_CHAR_ERROR_ENTER_GAME_GENERIC"));
}

TEST(CharacterErrorTexts, anErrorForTheCurrentScreenIsShownInPlaceOrRequestedWithoutAScreenObject)
{
    FakeScreens screens;
    screens.current = kScreenCharacterFailure;
    HandleCharError(screens, 0x8CDB0017, StringInfo());
    EXPECT_EQ(screens.requests, 0);
    ASSERT_EQ(screens.shown.size(), 1u);
    EXPECT_EQ(screens.shown[0], NameHash("ID_CHAR_ERROR_NAME_IN_USE"));

    // The same error now finds no screen object, so it goes through a request although its target
    // is already current.
    screens.hasScreenObject = false;
    HandleCharError(screens, 0x8CDB0017, StringInfo());
    EXPECT_EQ(screens.requests, 1);
}

TEST(CharacterErrorTexts, connectionLossRequestsTheLogonScreenOnceButAlwaysClosesPopups)
{
    FakeScreens screens;
    screens.current = kScreenCharacterFailure;
    HandleConnectionLost(screens);
    EXPECT_EQ(screens.pending, kScreenLogonFailure);
    EXPECT_EQ(screens.requestedTokens.back(), NameHash("ID_NetErr_ConnectionLost"));
    HandleConnectionLost(screens); // already requested
    // Clearing the pending screen leaves the current screen as the only reason not to ask again.
    // Three calls thus give one request but close the popups three times.
    screens.pending = 0;
    screens.current = kScreenLogonFailure;
    HandleConnectionLost(screens); // already current
    EXPECT_EQ(screens.requests, 1);
    EXPECT_EQ(screens.popupsClosed, 3);
}
