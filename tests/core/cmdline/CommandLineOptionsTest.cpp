/*
 * Runs command lines through a sample parser and checks three things: the values stored in its
 * fields, the error kept by the parser and the text it prints. The sample class registers its
 * options in an override and captures output in strings instead of showing it. The tests then go
 * from option forms and number reading through failures, prefixes and secrets to the registry, the
 * splitting of a whole line and the layout of the usage list. A parse both stores and records, so
 * the tests take a new object for each command line.
 */
#include "core/cmdline/CommandLineOptions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/log/RedactSecrets.h"

namespace {

// A parser with one option of every base type; it captures what it prints.
class SampleOptions : public CommandLineOptions {
public:
    RefString user, create, secret;
    RefWString wide, positional;
    // The starting values differ from what the tests parse, so a field that was not touched can be
    // told from one set to 0: a refused "-speed fast" leaves -1, while "-level abc" stores 0 over
    // the -7.
    std::int32_t level = -7, flag = 0;
    std::uint32_t mask = 0;
    float speed = -1.0f;
    double ratio = -1.0;
    std::uint16_t port = 0;
    bool verbose = false, enabled = false;
    std::uint64_t big = 0;
    bool withDefault = false;
    int reports = 0;
    std::string printed;
    std::string errors;
    int width = 80;

    void RegisterOptions(OptionRegistry& r) override
    {
        // A record holds the kind, the letter, the long name, the help text and the address to
        // store into. A letter of 0 means that the option has only a long name.
        r.AddOption({kOptionString, 'u', "user", "<name>: who", &user});
        r.AddOption({kOptionString, 0, "create", "<name>: create", &create});
        r.AddOption({kOptionWString, 'w', "wide", "wide text", &wide});
        r.AddOption({kOptionInt32, 'l', "level", "level", &level});
        r.AddOption({kOptionUInt32, 0, "mask", "mask", &mask});
        r.AddOption({kOptionFloat, 0, "speed", "speed", &speed});
        r.AddOption({kOptionDouble, 0, "ratio", "ratio", &ratio});
        r.AddOption({kOptionUInt16, 0, "port", "port", &port});
        // A switch takes no parameter; the last value of the record is what it stores, here 42.
        r.AddOption({kOptionSwitchInt, 'f', "flag", "flag", &flag, 42});
        r.AddOption({kOptionSwitchBool, 'v', "verbose", "verbose", &verbose, 1});
        r.AddOption({kOptionBool, 0, "enabled", "enabled", &enabled});
        r.AddOption({kOptionUInt64, 0, "big", "big", &big});
        // Has no address to store into, so it only shows how the next argument is treated.
        r.AddOption({kOptionKindOptional, 0, "maybe", "optional", nullptr});
        OptionRecord ticket{kOptionString, 0, "sampleticket", "ticket", &secret};
        // Marks the value as one that must not appear in printed text or in the error.
        ticket.secret = true;
        r.AddOption(ticket);
        // Adds the option that receives plain arguments. Set withDefault before parsing; without
        // it a plain argument is an error.
        if (withDefault)
            r.AddOption({kOptionWString, 0, "", "positional", &positional});
    }
    void PrintParserText(const RefString& text, int style) override
    {
        // Keeps all text in printed, in order, and the text of style 1 a second time in errors, so
        // a test can check the message alone and also its place before the usage list.
        printed += text.CStr();
        if (style == 1)
            errors += text.CStr();
    }
    void ReportCommandLineError() override { ++reports; }
    int GetOutputWidth() override { return width; }

    bool Parse(std::vector<std::string> args)
    {
        // The first element stands for the program name, which is not parsed as an option. It must
        // go in before the pointers are collected, because inserting moves the strings; args is a
        // copy, so the pointers stay valid through the call.
        args.insert(args.begin(), "qorin");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        return ParseCommandLine(argv.data(), static_cast<int>(argv.size()), true);
    }
};

std::string Narrow(const RefWString& s)
{
    // The result is copied into a std::string before the temporary that owns the characters is
    // destroyed.
    return RefString::FromWideAnsi(s.CStr()).CStr();
}

} // namespace

TEST(CommandLineOptions, shouldStoreShortLongAndSlashForms)
{
    SampleOptions o;
    EXPECT_TRUE(o.Parse({"-user", "alice", "/create", "bob"}));
    EXPECT_STREQ(o.user.CStr(), "alice");
    EXPECT_STREQ(o.create.CStr(), "bob");
    SampleOptions p;
    // "-0x10" is taken as the value of level although it starts with an option prefix: 0x10 is 16,
    // so level is -16. Dashes and the slash can be mixed in one command line.
    EXPECT_TRUE(p.Parse({"-u", "carol", "--level", "-0x10", "/f", "-v"}));
    EXPECT_STREQ(p.user.CStr(), "carol");
    EXPECT_EQ(p.level, -16);
    EXPECT_EQ(p.flag, 42);
    EXPECT_TRUE(p.verbose);
    EXPECT_EQ(p.reports, 0);
    EXPECT_TRUE(p.printed.empty());
}

struct ValueCase {
    std::vector<std::string> args;
    bool ok;
    std::string check; // field=value to compare after the parse
};

TEST(CommandLineOptions, shouldReadNumbersByTheirTypes)
{
    // A leading 0 means octal, so "010" is 8, and 0x means hexadecimal. Signed and unsigned 32-bit
    // values stop at their limits, but a port wraps: 70000 - 65536 = 4464. Reading stops at the
    // first character that doesn't fit, so " 2.25xyz" gives 2.25; "fast" has no number at all, so
    // the parse fails and the field keeps its old value.
    const ValueCase cases[] = {
        {{"-level", "010"}, true, "level=8"},
        {{"-level", "0x7fffffff"}, true, "level=2147483647"},
        {{"-level", "99999999999"}, true, "level=2147483647"}, // 32-bit saturation, as strtol
        {{"-level", "abc"}, true, "level=0"},                  // the strtol family never fails
        {{"-mask", "4294967295"}, true, "mask=4294967295"},
        {{"-mask", "4294967296"}, true, "mask=4294967295"},    // ERANGE saturates at 32 bits
        {{"-mask=0x20"}, true, "mask=32"},
        {{"-speed", "1.5"}, true, "speed=1.5"},
        {{"-speed", " 2.25xyz"}, true, "speed=2.25"},
        {{"-speed", "fast"}, false, "speed=-1"},
        {{"-ratio", "0.125"}, true, "ratio=0.125"},
        {{"-ratio", "."}, false, "ratio=-1"},
        {{"-port", "7304"}, true, "port=7304"},
        {{"-port", "70000"}, true, "port=4464"}, // "%hu" keeps the low 16 bits
        {{"-port", "x"}, false, "port=0"},
        {{"-enabled", "0"}, true, "enabled=0"},
        {{"-enabled", "3"}, true, "enabled=1"},
        {{"-enabled", "yes"}, false, "enabled=0"},
        {{"-big", "0x100000000"}, true, "big=4294967296"},
    };
    for (const ValueCase& c : cases) {
        SampleOptions o;
        EXPECT_EQ(o.Parse(c.args), c.ok) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
        const std::string field = c.check.substr(0, c.check.find('='));
        const std::string want = c.check.substr(c.check.find('=') + 1);
        // Stays empty if the field name of a case is misspelt, so that the comparison below fails
        // instead of passing unnoticed.
        std::string got;
        if (field == "level") got = std::to_string(o.level);
        if (field == "mask") got = std::to_string(o.mask);
        if (field == "speed") got = std::to_string(o.speed);
        if (field == "ratio") got = std::to_string(o.ratio);
        if (field == "port") got = std::to_string(o.port);
        if (field == "enabled") got = std::to_string(o.enabled);
        if (field == "big") got = std::to_string(o.big);
        // std::to_string writes six decimals, so 1.5 comes back as "1.500000"; these two fields
        // are compared as numbers, the others as text.
        if (field == "speed" || field == "ratio")
            EXPECT_DOUBLE_EQ(std::stod(got), std::stod(want)) << c.check;
        else
            EXPECT_EQ(got, want) << c.check;
    }
}

struct ErrorCase {
    std::vector<std::string> args;
    std::string error; // empty: only the usage is printed
};

TEST(CommandLineOptions, shouldFailWithTheFixedMessages)
{
    const ErrorCase cases[] = {
        {{"-nosuch"}, "Unrecognized argument -nosuch"},
        {{"--create=bob"}, "Unrecognized argument --create=bob"}, // no name=value for this type
        {{"stray"}, "Don't know what to do with stray"},
        {{"-verbose=1"}, "No parameter 'verbose' was given a parameter"},
        {{"-user"}, "Argument -user requires parameter"},
        {{"-user", ""}, "Argument -user requires parameter"},
        // Bit 3 (name=value allowed) does not change the kind: these still need a value.
        {{"-mask"}, "Argument -mask requires parameter"},
        {{"-w", ""}, "Argument -w requires parameter"},
        {{"--wide"}, "Argument --wide requires parameter"},
        {{"/?"}, ""},
        {{"-?help"}, ""},
    };
    for (const ErrorCase& c : cases) {
        SampleOptions o;
        EXPECT_FALSE(o.Parse(c.args)) << c.args[0];
        EXPECT_EQ(o.GetError().CStr(), c.error) << c.args[0];
        // Equality shows that the message was printed once as an error, and that the blank line
        // after it came in another style.
        EXPECT_EQ(o.errors, c.error) << c.args[0];
        // A request for help also counts as one report, although it has no message.
        EXPECT_EQ(o.reports, 1);
        // Only the question mark asks for the list; the other failures are the user's errors.
        EXPECT_EQ(o.IsHelpRequest(), c.args[0].find('?') != std::string::npos) << c.args[0];
        // The usage list follows every failure.
        EXPECT_NE(o.printed.find("--verbose"), std::string::npos) << c.args[0];
        // Without a message the output starts with the usage list, so there is no message and
        // blank line to look for.
        if (!c.error.empty()) {
            EXPECT_EQ(o.printed.substr(0, c.error.size() + 2), c.error + "\n\n");
        }
    }
}

TEST(CommandLineOptions, shouldKeepValuesAppliedBeforeAFailure)
{
    SampleOptions o;
    // Arguments are applied from left to right as they are read. The parse stops at -nosuch, so
    // user is already set and -create is never reached; nothing is rolled back.
    EXPECT_FALSE(o.Parse({"-user", "alice", "-nosuch", "-create", "bob"}));
    EXPECT_STREQ(o.user.CStr(), "alice");
    EXPECT_TRUE(o.create.IsEmpty());
}

TEST(CommandLineOptions, shouldMatchLongNamesIgnoringCaseButLettersExactly)
{
    SampleOptions o;
    EXPECT_TRUE(o.Parse({"-USER", "a", "-Verbose"}));
    EXPECT_STREQ(o.user.CStr(), "a");
    EXPECT_TRUE(o.verbose);
    SampleOptions p;
    EXPECT_FALSE(p.Parse({"-U", "a"}));
    EXPECT_STREQ(p.GetError().CStr(), "Unrecognized argument -U");
}

TEST(CommandLineOptions, shouldAcceptNameValueOnlyWhereAllowed)
{
    SampleOptions o;
    // Only the first equals sign separates name and value, so "-w=x=y" stores "x=y". Both
    // arguments write the same field, and the later one wins.
    EXPECT_TRUE(o.Parse({"--wide=hello world", "-w=x=y"}));
    EXPECT_EQ(Narrow(o.wide), "x=y");
}

TEST(CommandLineOptions, shouldRepeatOptionsWithTheLastValueWinning)
{
    SampleOptions o;
    EXPECT_TRUE(o.Parse({"-user", "a", "-user", "b"}));
    EXPECT_STREQ(o.user.CStr(), "b");
}

TEST(CommandLineOptions, shouldGivePlainArgumentsToTheDefaultOption)
{
    SampleOptions o;
    o.withDefault = true;
    // The plain argument goes to the default option and does not end the options: -v after it is
    // still read as a switch.
    EXPECT_TRUE(o.Parse({"", "first", "", "-v"}));
    EXPECT_EQ(Narrow(o.positional), "first");
}

TEST(CommandLineOptions, shouldLetAnOptionalParameterMeetTheNextOption)
{
    SampleOptions o;
    // With an optional parameter, an argument that looks like an option is left to be parsed by
    // itself, so -user still gets its value. At the end of the line the parameter may simply be
    // missing.
    EXPECT_TRUE(o.Parse({"-maybe", "-user", "a"}));
    EXPECT_STREQ(o.user.CStr(), "a");
    SampleOptions p;
    EXPECT_TRUE(p.Parse({"-maybe"}));
    // A required parameter takes an option-like argument as its value.
    SampleOptions q;
    EXPECT_TRUE(q.Parse({"-user", "-v"}));
    EXPECT_STREQ(q.user.CStr(), "-v");
    EXPECT_FALSE(q.verbose);
}

TEST(CommandLineOptions, shouldTreatEveryArgumentAsAnOptionWithASpacePrefix)
{
    SampleOptions o;
    o.SetPrefixes("");
    // A bare word is looked up as an option name here, and the word after it becomes its value.
    EXPECT_TRUE(o.Parse({"user", "name"}));
    EXPECT_STREQ(o.user.CStr(), "name");
}

TEST(CommandLineOptions, shouldRefuseDuplicateLettersAndNames)
{
    OptionRegistry r;
    int a = 0;
    EXPECT_TRUE(r.AddOption({kOptionInt32, 'a', "alpha", "", &a}));
    EXPECT_FALSE(r.AddOption({kOptionInt32, 'a', "other", "", &a}));
    // Refused for its name, which matches "alpha" when case is ignored. The refused record leaves
    // nothing behind, so the letter b is still free for the next one.
    EXPECT_FALSE(r.AddOption({kOptionInt32, 'b', "ALPHA", "", &a}));
    EXPECT_TRUE(r.AddOption({kOptionInt32, 'b', "beta", "", &a}));
    EXPECT_EQ(r.Count(), 2);
    // Only the first 5 characters count, so "Alpha" is found at index 0. The result is an index in
    // the order of adding, and -1 means not found.
    EXPECT_EQ(r.FindByName(u"Alphabet", 5), 0);
    EXPECT_EQ(r.FindByLetter(u'b'), 1);
    EXPECT_EQ(r.FindByLetter(u'B'), -1);
}

TEST(CommandLineOptions, shouldNeverPrintASecretValue)
{
    SampleOptions o;
    // This kind of option does not take name=value, so the parse fails, and such an error normally
    // quotes the whole argument, as for --create=bob. For a secret option the value must be
    // replaced before the text is stored or printed.
    EXPECT_FALSE(o.Parse({"-sampleticket=TOPSECRET"}));
    EXPECT_EQ(o.printed.find("TOPSECRET"), std::string::npos);
    EXPECT_NE(o.GetError().GetView().find("<redacted>"), std::string::npos);
    EXPECT_TRUE(IsSecretOption("sampleticket"));
}

TEST(SplitCommandLine, shouldHonourQuotes)
{
    // Quotes group text without ending a piece, so a"b c"d becomes the single piece "ab cd". An
    // empty pair of quotes yields no piece, and a tab does not separate. An unmatched quote
    // returns false but still delivers the piece read so far.
    struct Case {
        const char16_t* text;
        bool ok;
        std::vector<std::string> pieces;
    } cases[] = {
        {u"a b  c", true, {"a", "b", "c"}},
        {u"-user \"John Smith\" x", true, {"-user", "John Smith", "x"}},
        {u"a\"b c\"d", true, {"ab cd"}},
        {u"\"\" x", true, {"x"}},
        {u"\"open", false, {"open"}},
        {u"a\tb", true, {"a\tb"}},
    };
    for (const Case& c : cases) {
        std::vector<RefWString> out;
        EXPECT_EQ(SplitCommandLine(c.text, out), c.ok);
        std::vector<std::string> got;
        for (const RefWString& w : out)
            got.push_back(Narrow(w));
        EXPECT_EQ(got, c.pieces);
    }
}

TEST(CommandLineOptions, shouldReportAnUnmatchedQuoteWithoutUsage)
{
    SampleOptions o;
    // The split fails before any option is looked at, so user is not set from the open quote and
    // the message can only be read through GetError.
    EXPECT_FALSE(o.ParseCommandLineText("qorin -user \"ab", true));
    EXPECT_STREQ(o.GetError().CStr(), "Unmatched quote");
    EXPECT_TRUE(o.printed.empty());
    SampleOptions p;
    EXPECT_TRUE(p.ParseCommandLineText("qorin -user \"a b\"", true));
    EXPECT_STREQ(p.user.CStr(), "a b");
}

TEST(CommandLineOptions, shouldPrintSortedWrappedUsageLines)
{
    class Two : public SampleOptions {
    public:
        // Replaces the base registration instead of adding to it, so the usage list holds just
        // these two options. They are added in reverse order to show the sorting.
        void RegisterOptions(OptionRegistry& r) override
        {
            r.AddOption({kOptionString, 0, "zeta", "last", nullptr});
            r.AddOption({kOptionString, 'a', "Alpha",
                         "first option with a help text long enough to wrap onto a second line here", nullptr});
        }
    } o;
    // The help text starts at column 22. The first line is 57 characters long with its last blank,
    // and "enough" would take it to 63. The second is 56 long, and "here" would bring it to
    // exactly 60, which already counts as too wide.
    o.width = 60;
    o.PrintUsage();
    // A word that would reach the width starts a new line indented by 22; blanks before it stay.
    EXPECT_EQ(o.printed, "-a, --Alpha         : first option with a help text long \n"
                         "                      enough to wrap onto a second line \n"
                         "                      here\n"
                         "    --zeta          : last\n");
    // Printing the usage makes a report by itself, even when no parse has failed.
    EXPECT_EQ(o.reports, 1);
}
