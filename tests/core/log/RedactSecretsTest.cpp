/*
 * Compares masked command lines, argument vectors and free text with the exact text expected. The
 * command-line tests walk tables through RedactCommandLine and check the whole result, so spacing,
 * option spelling and quotes count as well as the mask. The argument-vector test first extends the
 * secret options through MarkSecretOption, and the free-text test combines masking with a length
 * limit.
 */
#include "core/log/RedactSecrets.h"

#include <gtest/gtest.h>

namespace {

struct RedactCase {
    const char* commandLine;
    const char* expected;
};

} // namespace

TEST(RedactSecrets, theTicketShouldNeverSurviveInAnyOptionForm)
{
    // A separate quoted value is replaced together with its quotes, but when the quotes enclose
    // option and value they stay around the masked result.
    const RedactCase cases[] = {
        {"qorin -glsticketdirect ABC123 -w 1", "qorin -glsticketdirect <redacted> -w 1"},
        {"qorin /glsticketdirect ABC123", "qorin /glsticketdirect <redacted>"},
        {"qorin -GLSTICKETDIRECT ABC123", "qorin -GLSTICKETDIRECT <redacted>"},
        {"qorin --glsticketdirect ABC123", "qorin --glsticketdirect <redacted>"},
        {"qorin -glsticketdirect=ABC123 -x", "qorin -glsticketdirect=<redacted> -x"},
        {"qorin /glsticketdirect:ABC123", "qorin /glsticketdirect:<redacted>"},
        {"qorin -glsticketdirect \"A B C\" -x", "qorin -glsticketdirect <redacted> -x"},
        {"qorin \"-glsticketdirect=A B\" -x", "qorin \"-glsticketdirect=<redacted>\" -x"},
        {"qorin -password hunter2 -glsticketdirect T", "qorin -password <redacted> -glsticketdirect <redacted>"},
        {"qorin  -glsticketdirect\tABC", "qorin  -glsticketdirect\t<redacted>"},
    };
    for (const RedactCase& c : cases)
        EXPECT_EQ(RedactCommandLine(c.commandLine), c.expected) << c.commandLine;
}

TEST(RedactSecrets, otherWordsShouldStayAsTheyAre)
{
    // An option with no value, or followed by another option, masks nothing. The name must match
    // in full and carry an option prefix.
    const RedactCase cases[] = {
        {"qorin -w 1 -h 2 file.txt", "qorin -w 1 -h 2 file.txt"},
        {"qorin -glsticketdirect", "qorin -glsticketdirect"},
        {"qorin -glsticketdirect -w 1", "qorin -glsticketdirect -w 1"},
        {"qorin -glsticket KeyName", "qorin -glsticket KeyName"},
        {"qorin glsticketdirect ABC", "qorin glsticketdirect ABC"},
        {"", ""},
    };
    for (const RedactCase& c : cases)
        EXPECT_EQ(RedactCommandLine(c.commandLine), c.expected) << c.commandLine;
}

TEST(RedactSecrets, markedOptionsAndArgumentVectorsShouldBeRedactedToo)
{
    // Has to run before the marking below, which makes this name secret.
    EXPECT_FALSE(IsSecretOption("apikey"));
    MarkSecretOption("ApiKey");
    MarkSecretOption("apikey");
    EXPECT_TRUE(IsSecretOption("APIKEY"));
    const char* argv[] = {"/opt/qorin/qorin", "-apikey", "s3cret", "-glsticketdirect=T", "-debug", "0"};
    EXPECT_EQ(RedactArguments(6, argv), "/opt/qorin/qorin -apikey <redacted> -glsticketdirect=<redacted> -debug 0");
}

TEST(RedactSecrets, aSecretInFreeTextShouldBeMaskedBeforeTheTextIsCut)
{
    struct Case {
        const char* text;
        const char* secret;
        std::size_t limit;
        const char* expected;
    };
    // The limit counts characters kept before the dots: "abcT1CK3T" becomes "abc<redacted>", whose
    // first 6 characters are "abc<re", and "..." follows.
    const Case cases[] = {
        {"echo T1CK3T and T1CK3T", "T1CK3T", 100, "echo <redacted> and <redacted>"},
        {"nothing here", "T1CK3T", 100, "nothing here"},
        {"no secret set", "", 100, "no secret set"},
        // The cut comes after masking: no leading part of the ticket is left behind.
        {"abcT1CK3T", "T1CK3T", 6, "abc<re..."},
        {"0123456789", "", 4, "0123..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RedactSecretText(c.text, c.secret, c.limit), c.expected) << c.text;
}
