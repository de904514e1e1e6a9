/*
 * These tests check the text of the support page request: its address, its query string and the
 * form body with the ticket. Values start from one plain set, and the tests then change single
 * fields and compare the exact output, so the order of the keys and the way of escaping are part
 * of what is fixed here.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/client/ui/frontend/SupportPageRequest.h"

namespace supportpage_test {

// Leaves ticket, bug address, character report and version unset, so a test shows the effect of
// just the fields it adds.
SupportPageValues Plain()
{
    SupportPageValues values;
    values.supportUrl = "https://support.example.org/help";
    values.gameType = "a b";
    values.characterName = "Ann";
    values.language = "english-uk";
    return values;
}

} // namespace supportpage_test

using namespace supportpage_test;

TEST(SupportPageRequest, theQueryShouldEscapeEachValueItsOwnWayAndSendEveryKey)
{
    SupportPageRequest request;
    // Three rules meet in one query. The game type "a b" has its space escaped, the character name
    // is escaped letter by letter ("Ann" becomes %41%6e%6e), and the language goes out unchanged.
    // Shard and Account are empty but their keys are still sent.
    ASSERT_TRUE(BuildSupportPageRequest(Plain(), false, request));
    EXPECT_EQ(request.url, "https://support.example.org/help?GameType=a%20b&Shard=&Account=&CharacterName=%41%6e%6e"
                           "&Lang=english-uk");
    EXPECT_TRUE(request.body.empty());
    ASSERT_TRUE(BuildSupportPageRequest(Plain(), true, request));
    EXPECT_NE(request.url.find("&PageId=3"), std::string::npos);
    SupportPageValues high = Plain();
    // Bytes outside ASCII are replaced one by one, so this two-byte character gives two question
    // marks.
    high.gameType = "x\xC3\xA9";
    ASSERT_TRUE(BuildSupportPageRequest(high, false, request));
    EXPECT_NE(request.url.find("?GameType=x??&"), std::string::npos) << request.url;
}

TEST(SupportPageRequest, theBugReportShouldCarryTheCharacterOnlyWithAPlayerAndEscapeTheBugAddress)
{
    SupportPageValues values = Plain();
    EXPECT_EQ(BuildBugReportQuery(values), "");
    values.bugUrl = "https://bugs.example.org/?a=1&Account=evil";
    // Escaping & and = keeps the whole address inside the BUGURL value; otherwise its own
    // "&Account=" would be read as another key of the query.
    EXPECT_EQ(BuildBugReportQuery(values), "&BUGURL=https%3a%2f%2fbugs%2eexample%2eorg%2f%3fa%3d1%26Account%3devil");
    values.bugUrl.clear();
    // The spaces of the location become underscores and are then escaped, giving r1%5flx10%5fly20.
    // Class and race are escaped letter by letter, and the level stays a plain number.
    values.report = SupportCharacterReport{"Elf", "Mage", "r1 lx10 ly20", 1};
    values.compatibilityVersion = "1.2";
    EXPECT_EQ(BuildBugReportQuery(values),
              "&CHARLOC=r1%5flx10%5fly20&CHARCLASS=%4d%61%67%65&CHARRACE=%45%6c%66&CHARLEVEL=1&BUILDVERSION=1%2e2");
}

TEST(SupportPageRequest, theTicketShouldGoOnlyToAnHttpsAddressAndEscaped)
{
    SupportPageValues values = Plain();
    values.ticket = "t0k&n=";
    SupportPageRequest request;
    ASSERT_TRUE(BuildSupportPageRequest(values, false, request));
    EXPECT_EQ(request.body, "GLSAuth=t0k%26n%3d");
    // With http the request still succeeds but carries no ticket. The same request object is
    // reused, so this also shows that an earlier body does not linger.
    values.supportUrl = "http://support.example.org/help";
    ASSERT_TRUE(BuildSupportPageRequest(values, false, request));
    EXPECT_TRUE(request.body.empty());
    // Other schemes and an empty address fail outright, so no page is opened for them.
    values.supportUrl = "file:///tmp/page.html";
    EXPECT_FALSE(BuildSupportPageRequest(values, false, request));
    values.supportUrl.clear();
    EXPECT_FALSE(BuildSupportPageRequest(values, false, request));
}
