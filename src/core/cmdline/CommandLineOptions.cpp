/*
 * Turns an argument vector or a command-line text into writes through the target pointers of
 * registered options, and prints the usage list. The parse entry points widen or split their input
 * and end in ParseArguments, which fills a fresh OptionRegistry through RegisterOptions and walks
 * the arguments once. IsOptionArgument classifies an argument, the registry finds its record, and
 * ApplyOption converts and stores the value. A failure leaves its text in m_error, which is
 * printed after the loop. Usage output runs from PrintOptionList through PrintOptionLine and
 * PrintWrapped to PrintParserText, with the current column handed from call to call.
 */
#include "core/cmdline/CommandLineOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/crash/CrashReporter.h"
#include "core/file/ConsoleColour.h"
#include "core/log/RedactSecrets.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace cmdline_detail {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Stops at the terminator too, since NUL is not a blank.
const char* SkipBlanks(const char* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

// "%f"/"%lf": exactly one field scanned, independent of the process locale.
bool ScanDouble(const char* text, double& value)
{
    const char* start = SkipBlanks(text);
    char* end = nullptr;
    value = platform::StrToD(start, &end);
    // Success means that the end pointer moved past start; text after the number is not checked.
    // value is written even on failure, so callers scan into a local.
    return end != nullptr && end != start;
}

// "%d"/"%hu": an optionally signed run of decimal digits (at least one).
bool ScanDecimal(const char* text, long long& value)
{
    const char* p = SkipBlanks(text);
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    // A sign must be followed directly by a digit: "-" and "- 5" both fail here, with value
    // untouched.
    if (*p < '0' || *p > '9')
        return false;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Clamping after each digit keeps v at 2^32 or below, so v * 10 + 9 cannot overflow 64
        // bits however long the digit run is.
        if (v > 0xFFFFFFFFull)
            v = 0xFFFFFFFFull + 1; // saturate: the value only matters modulo its width below
        ++p;
    }
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

RefString ToAnsi(const RefWString& text)
{
    return RefString::FromWideAnsi(text.CStr());
}

int LengthOf(const char16_t* text)
{
    return static_cast<int>(platform::WcsLen(text));
}

} // namespace cmdline_detail

using namespace cmdline_detail;

// ---------------------------------------------------------------- OptionRegistry

bool OptionRegistry::AddOption(const OptionRecord& record)
{
    // The cast keeps a letter above 0x7F from being sign-extended where char is signed: 0xE9 must
    // become 0x00E9, not 0xFFE9. FindByLetter casts the same way.
    if (record.letter != 0 && FindByLetter(static_cast<unsigned char>(record.letter)) >= 0)
        return false;
    RefWString wide = RefWString::FromAnsi(record.name.CStr());
    // A record with only a letter is kept out of name lookup. One with neither letter nor name
    // stays in it under the empty name: that is the default option, and a second one is refused as
    // a duplicate.
    const bool named = !record.name.IsEmpty() || record.letter == 0;
    if (named && FindByName(wide.CStr()) >= 0)
        return false;
    // The three vectors share one index, so they must grow together, and only after both duplicate
    // checks have passed.
    m_records.push_back(record);
    m_wideNames.push_back(wide);
    m_named.push_back(named);
    if (record.secret) {
        MarkSecretOption(record.name.CStr());
        if (record.letter != 0)
            MarkSecretOption(std::string_view(&record.letter, 1));
    }
    return true;
}

int OptionRegistry::FindByLetter(char16_t letter) const
{
    // Records without a letter store 0, so looking up 0 would otherwise match the first of them.
    if (letter == 0)
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (static_cast<unsigned char>(m_records[i].letter) == letter)
            return i;
    return -1;
}

int OptionRegistry::FindByName(const char16_t* text, int n) const
{
    const int length = n < 0 ? LengthOf(text) : n;
    for (int i = 0; i < Count(); ++i) {
        // Without this skip, the empty text used to find the default option would match a record
        // that merely has no long name.
        if (!m_named[i])
            continue;
        const RefWString& name = m_wideNames[i];
        // Equal length is required first, so a prefix does not count: "vol" does not find
        // "volume".
        if (static_cast<int>(name.Length()) == length &&
            platform::WcsNICmp(name.CStr(), text, static_cast<std::size_t>(length)) == 0)
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------- SplitCommandLine

bool SplitCommandLine(const char16_t* text, std::vector<RefWString>& arguments)
{
    // Only the space character separates; a tab stays part of the argument, and there is no escape
    // for a quote. The text -name "two words" "" gives two arguments, -name and two words, because
    // an empty quoted pair adds nothing. Results are appended to arguments, and a null text adds
    // none and returns true.
    std::u16string current;
    bool quoted = false;
    bool any = false;
    for (const char16_t* p = text; p != nullptr && *p != 0; ++p) {
        if (*p == u'"') {
            quoted = !quoted;
        } else if (*p == u' ' && !quoted) {
            if (any && !current.empty())
                arguments.emplace_back(current.c_str());
            current.clear();
            any = false;
        } else {
            current.push_back(*p);
            any = true;
        }
    }
    // The last argument has no space after it to trigger the append in the loop. It is added even
    // when a quote is still open, so a false result can come with a partly filled list.
    if (any && !current.empty())
        arguments.emplace_back(current.c_str());
    return !quoted;
}

// ---------------------------------------------------------------- CommandLineOptions

CommandLineOptions::CommandLineOptions() : m_prefixes("-/") {}

CommandLineOptions::~CommandLineOptions() = default;

void CommandLineOptions::PrintUsage()
{
    // RegisterOptions runs again for a usage print, so an override must tolerate repeated calls on
    // the same object.
    OptionRegistry registry;
    RegisterOptions(registry);
    PrintOptionList(registry);
    ReportCommandLineError();
}

bool CommandLineOptions::ParseArgumentList(const std::vector<RefWString>& arguments, bool skipFirst)
{
    std::vector<const char16_t*> vector;
    vector.reserve(arguments.size() + 1);
    // The pointers borrow the strings in arguments, which must stay unchanged while the parse
    // runs.
    for (const RefWString& argument : arguments)
        vector.push_back(argument.CStr());
    // Ends the vector with a null pointer as argv does; the count passed on leaves it out.
    vector.push_back(nullptr);
    return ParseArguments(vector.data(), static_cast<int>(arguments.size()), skipFirst);
}

bool CommandLineOptions::ParseArgumentList(const std::vector<RefString>& arguments, bool skipFirst)
{
    std::vector<RefWString> wide;
    wide.reserve(arguments.size());
    for (const RefString& argument : arguments)
        wide.push_back(RefWString::FromAnsi(argument.CStr()));
    return ParseArgumentList(wide, skipFirst);
}

bool CommandLineOptions::ParseCommandLine(const char* const* arguments, int count, bool skipFirst)
{
    std::vector<RefWString> wide;
    // A null entry becomes an empty argument instead of being dropped, so later arguments keep
    // their index and skipFirst still skips the right one.
    for (int i = 0; i < count; ++i)
        wide.emplace_back(platform::Utf8ToUtf16Lossy(arguments[i] ? arguments[i] : "").c_str());
    return ParseArgumentList(wide, skipFirst);
}

bool CommandLineOptions::ParseCommandLineText(const char16_t* text, bool skipFirst)
{
    std::vector<RefWString> arguments;
    if (!SplitCommandLine(text, arguments)) {
        SetError("Unmatched quote");
        return false;
    }
    return ParseArgumentList(arguments, skipFirst);
}

bool CommandLineOptions::ParseCommandLineText(const char* text, bool skipFirst)
{
    // The temporary wide string lives until the end of the full expression, so its pointer stays
    // valid for the whole nested call.
    return ParseCommandLineText(RefWString::FromAnsi(text).CStr(), skipFirst);
}

void CommandLineOptions::SetError(const RefString& message)
{
    m_error = message;
}

bool CommandLineOptions::IsOptionArgument(RefWString& argument, bool valueExpected)
{
    if (argument.IsEmpty())
        return false;
    // A prefix character wins even when a value is expected, so "-5" after an option is reported
    // as an option here; ParseArguments then decides by the pending option's kind.
    for (std::uint32_t i = 0; i < m_prefixes.Length(); ++i)
        if (argument[0] == static_cast<unsigned char>(m_prefixes[i]))
            return true;
    // An empty prefix set, or one containing a space, allows bare option names. With the prefixes
    // "- ", the argument volume=3 is rewritten to start with a space, so that ParseArguments can
    // strip one prefix character as usual. While a value is expected the argument is left as
    // typed.
    const bool spacePrefix = std::strchr(m_prefixes.CStr(), ' ') != nullptr;
    if (valueExpected || (!m_prefixes.IsEmpty() && !spacePrefix))
        return false;
    RefWString rewritten(u" ");
    rewritten.AppendString(argument);
    argument = rewritten;
    return true;
}

RefWString CommandLineOptions::RedactedArgument(const RefWString& argument)
{
    // Masking depends on the names and letters that AddOption marked, so the registry has to be
    // filled before a message is built.
    const std::string text = platform::Utf16ToUtf8Lossy(argument.GetView());
    const std::string redacted = RedactCommandLine(text);
    return RefWString(platform::Utf8ToUtf16Lossy(redacted).c_str());
}

bool CommandLineOptions::OnUnrecognizedArgument(const RefWString& argument, const RefWString&)
{
    // An override that returns true makes the parser step over the argument and go on; false ends
    // the parse.
    SetError(RefString::FromFormat("Unrecognized argument %ls", RedactedArgument(argument).CStr()));
    return false;
}

bool CommandLineOptions::OnStrayArgument(const RefWString& argument)
{
    SetError(RefString::FromFormat("Don't know what to do with %ls", RedactedArgument(argument).CStr()));
    return false;
}

bool CommandLineOptions::ApplyOption(const OptionRecord& record, const RefWString& value)
{
    // A record without a target is accepted and stores nothing, which leaves room for an override
    // to act on it.
    if (record.target != nullptr) {
        const RefString narrow = ToAnsi(value);
        const char* text = narrow.CStr();
        switch (record.typeCode) {
        case kOptionSwitchInt:
            *static_cast<std::int32_t*>(record.target) = record.constant;
            break;
        // The StrTo conversions get no end pointer, so these integer cases cannot report a
        // failure; only the cases built on ScanDouble and ScanDecimal return false.
        case kOptionInt32:
            *static_cast<std::int32_t*>(record.target) = platform::StrToL32(text, nullptr, 0);
            break;
        case kOptionUInt32:
            *static_cast<std::uint32_t*>(record.target) = platform::StrToUL32(text, nullptr, 0);
            break;
        case kOptionString:
            *static_cast<RefString*>(record.target) = narrow;
            break;
        case kOptionWString:
            *static_cast<RefWString*>(record.target) = value;
            break;
        case kOptionFloat: {
            // Scanning into a local leaves the target unchanged when the text is no number.
            double d = 0.0;
            if (!ScanDouble(text, d))
                return false;
            *static_cast<float*>(record.target) = static_cast<float>(d);
            break;
        }
        case kOptionDouble: {
            double d = 0.0;
            if (!ScanDouble(text, d))
                return false;
            *static_cast<double*>(record.target) = d;
            break;
        }
        case kOptionUInt16: {
            long long v = 0;
            // Only the low 16 bits are kept: "70000" stores 4464 and "-1" stores 65535.
            if (!ScanDecimal(text, v))
                return false;
            *static_cast<std::uint16_t*>(record.target) = static_cast<std::uint16_t>(static_cast<unsigned long long>(v));
            break;
        }
        case kOptionSwitchBool:
            *static_cast<bool*>(record.target) = record.constant != 0;
            break;
        case kOptionBool: {
            long long v = 0;
            // Needs digits: "2" gives true and "0" gives false, while the word "true" fails the
            // option.
            if (!ScanDecimal(text, v))
                return false;
            *static_cast<bool*>(record.target) = static_cast<std::int32_t>(static_cast<std::uint32_t>(v)) != 0;
            break;
        }
        case kOptionUInt64:
            errno = 0;
            *static_cast<std::uint64_t*>(record.target) = platform::StrToUI64(text, nullptr, 0);
            break;
        // An unknown type code leaves the target alone and still counts as applied, so a derived
        // class can handle its own codes.
        default:
            break;
        }
    }
    // Checked after the store and outside the target test, so it works for a record of whatever
    // type, with or without a target.
    if (record.name == RefString("break"))
        BreakIntoDebugger();
    return true;
}

bool CommandLineOptions::ParseArguments(const char16_t* const* arguments, int count, bool skipFirst)
{
    OptionRegistry registry;
    RegisterOptions(registry);
    // Gives the record with neither letter nor name, or -1 when none was registered.
    const int defaultOption = registry.FindByName(u"");
    // An override called from the loop can read these members to see the position. m_arguments
    // borrows the caller's array and means nothing once that array is gone.
    m_arguments = arguments;
    m_argumentCount = count;
    m_currentIndex = skipFirst ? 1 : 0;
    m_helpRequested = false;
    bool ok = true;
    // Index of the option still waiting for its value, or -1. It carries the state from one
    // argument to the next.
    int pending = -1;
    RefWString pendingTyped; // the pending option as typed
    const RefWString empty;

    // Applies value to the pending option (step 7 of the grammar).
    auto applyPending = [&](const RefWString& value) {
        const OptionRecord& record = registry[pending];
        // An empty value reaches this point from an empty argument or from the extra pass after
        // the last one. An optional parameter accepts it; a required one fails.
        if (record.Kind() == kOptionKindParameter && value.IsEmpty()) {
            SetError(RefString::FromFormat("Argument %ls requires parameter", pendingTyped.CStr()));
            ok = false;
        } else {
            ok = ApplyOption(record, value) && ok;
        }
        pending = -1;
    };

    // Runs one step past the last argument with an empty string, so an option still waiting is
    // settled. With the single argument -port, pass 0 sets pending and pass 1 reports the missing
    // parameter.
    while (ok && m_currentIndex <= m_argumentCount) {
        RefWString argument = m_currentIndex < m_argumentCount ? RefWString(m_arguments[m_currentIndex]) : empty;
        // Copied before IsOptionArgument may put a space in front, so messages show what was
        // typed.
        const RefWString typed = argument;
        const bool isOption = IsOptionArgument(argument, pending >= 0);

        if (pending >= 0 && isOption) {
            if (registry[pending].Kind() == kOptionKindOptional) {
                ok = ApplyOption(registry[pending], empty) && ok;
                pending = -1;
                // The index is not advanced, and pending is already -1, so the next pass reads
                // this argument as an option of its own. In "-log -port 80" with an optional log,
                // log gets an empty value and -port is then parsed normally.
                continue; // the same argument once more
            }
            // A required parameter takes the argument although it looks like an option, so
            // "-offset -5" stores -5.
            applyPending(argument);
        } else if (isOption) {
            const char16_t* p = argument.CStr();
            const char16_t prefix = *p++;
            bool longForm = false;
            // The same character must be doubled: "--x" is the long form, while "-/x" is looked up
            // as the name "/x".
            if (*p == prefix && prefix != 0) {
                longForm = true;
                ++p;
            }
            const int restLength = LengthOf(p);
            int found = -1;
            bool handled = false;
            const char16_t* equals = nullptr;
            for (const char16_t* q = p; *q != 0; ++q)
                if (*q == u'=') {
                    // Only the first equals sign splits: "-path=a=b" has the name path and the
                    // value a=b.
                    equals = q;
                    break;
                }
            if (equals != nullptr) {
                const int nameLength = static_cast<int>(equals - p);
                int candidate = -1;
                // One character after a single prefix is tried as a letter first and then as a
                // name; the long form goes straight to the names.
                if (!longForm && nameLength == 1)
                    candidate = registry.FindByLetter(p[0]);
                if (candidate < 0)
                    candidate = registry.FindByName(p, nameLength);
                if (candidate >= 0) {
                    const OptionRecord& record = registry[candidate];
                    if (record.Kind() == kOptionKindSwitch) {
                        // Names the option from its record and leaves the typed value out of the
                        // message.
                        SetError(RefString::FromFormat("No parameter '%hs' was given a parameter", record.name.CStr()));
                        ok = false;
                        // A record that takes a parameter but does not allow the equals form stays
                        // unhandled. The whole text, equals sign included, is then looked up as a
                        // name.
                        handled = true;
                    } else if ((record.typeCode & kOptionAllowsEquals) != 0) {
                        ok = ApplyOption(record, RefWString(equals + 1)) && ok;
                        handled = true;
                    }
                }
            }
            if (!handled) {
                if (!longForm && restLength == 1)
                    found = registry.FindByLetter(p[0]);
                if (found < 0)
                    found = registry.FindByName(p);
                if (found < 0) {
                    // Tested only after both lookups failed, so a derived class can register '?'
                    // itself. Clearing the error makes the failure path print the option list
                    // without a message.
                    if (*p == u'?') {
                        SetError(RefString());
                        m_helpRequested = true;
                        ok = false;
                    } else {
                        ok = OnUnrecognizedArgument(typed, RefWString(p));
                    }
                } else if (registry[found].Kind() == kOptionKindSwitch) {
                    ok = ApplyOption(registry[found], empty);
                } else {
                    pending = found;
                    pendingTyped = typed;
                }
            }
        } else if (pending >= 0) {
            // An argument without a prefix is the value of the waiting option.
            applyPending(argument);
        } else if (!argument.IsEmpty()) {
            if (defaultOption >= 0)
                ok = ApplyOption(registry[defaultOption], argument);
            else
                ok = OnStrayArgument(argument);
        }
        ++m_currentIndex;
    }

    // ValidateOptions runs only after the whole list was accepted, and its refusal takes the same
    // reporting path as a parse error.
    if (ok && ValidateOptions())
        return true;
    if (!m_error.IsEmpty()) {
        PrintParserText(m_error, 1);
        PrintParserText("\n\n", 0);
    }
    PrintOptionList(registry);
    ReportCommandLineError();
    return false;
}

// ---------------------------------------------------------------- usage output

void CommandLineOptions::PrintParserText(const RefString& text, int style)
{
    if (text.IsEmpty())
        return;
    switch (style) {
    case 1:
        // The text is passed as an argument and not as the format, so a percent sign in it prints
        // as it is. The closing reset keeps the style from running into later output.
        PrintColouredFormat("%s%s%s", "\x1b[0m\x1b[1m", text.CStr(), "\x1b[0m");
        break;
    case 2:
    case 3:
        PrintColouredFormat("%s%s%s", "\x1b[4m", text.CStr(), "\x1b[0m");
        break;
    default:
        std::fputs(text.CStr(), stdout);
        break;
    }
}

// column is where the cursor stands on entry, and the return value is where it ends, so calls can
// be chained on one line. indent must not be negative.
int CommandLineOptions::PrintWrapped(const RefString& text, int indent, int column, int style)
{
    const int width = GetOutputWidth();
    const char* p = text.CStr();
    const RefString indentText = RefString::FromChars(std::string(static_cast<std::size_t>(indent), ' ').c_str(),
                                                      static_cast<std::uint32_t>(indent));
    auto newLine = [&]() {
        PrintParserText("\n", style);
        PrintParserText(indentText, style);
        column = indent;
    };
    while (*p != 0) {
        if (*p == '\n') {
            newLine();
            ++p;
        } else if (*p == ' ' || *p == '\t') {
            // Blanks at the right edge are dropped, so they cannot cause a line break by
            // themselves.
            if (width < 0 || column < width - 1) {
                const char c[2] = {*p, 0};
                PrintParserText(c, style);
                ++column;
            }
            ++p;
        } else {
            const char* start = p;
            while (*p != 0 && *p != ' ' && *p != '\t' && *p != '\n')
                ++p;
            const int length = static_cast<int>(p - start);
            // The last column stays free: at width 80 and column 75, a word of 4 still fits and
            // one of 5 wraps. A word longer than a line is not split and runs past the edge. A
            // negative width turns wrapping off.
            if (width >= 0 && column + length >= width)
                newLine();
            PrintParserText(RefString::FromChars(start, static_cast<std::uint32_t>(length)), style);
            column += length;
        }
    }
    return column;
}

void CommandLineOptions::PrintOptionLine(const OptionRecord& record)
{
    const char c = m_prefixes.IsEmpty() ? ' ' : m_prefixes[0];
    // Equals the 20 columns of padding plus the ": " below, so wrapped help lines start under the
    // first one.
    const int indent = 22;
    int column = 0;
    if (record.letter != 0)
        column = PrintWrapped(RefString::FromFormat("%c%c", c, record.letter), indent, column, 2);
    else
        column = PrintWrapped("  ", indent, column, 0);
    const bool both = record.letter != 0 && !record.name.IsEmpty();
    column = PrintWrapped(both ? ", " : "  ", indent, column, 0);
    if (!record.name.IsEmpty())
        column = PrintWrapped(RefString::FromFormat("%c%c%s", c, c, record.name.CStr()), indent, column, 3);
    // The padding goes out directly: PrintWrapped would drop blanks near the right edge.
    RefString padding;
    // For letter v and name volume, "-v, --volume" takes 12 columns, 8 blanks fill up to 20, and
    // the help starts at 22. A longer name gets no blanks, and its help starts further right.
    while (column + static_cast<int>(padding.Length()) < 20)
        padding.Append(" ");
    padding.Append(": ");
    PrintParserText(padding, 0);
    column += static_cast<int>(padding.Length());
    PrintWrapped(record.help, indent, column, 4);
    PrintParserText("\n", 0);
}

void CommandLineOptions::PrintOptionList(const OptionRegistry& registry)
{
    std::vector<int> order;
    for (int i = 0; i < registry.Count(); ++i)
        order.push_back(i);
    // Sorts indices, so the registry itself stays as it is. Letter-only options have empty names
    // and come first; the stable sort keeps them in registration order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return platform::StrICmp(registry[a].name.CStr(), registry[b].name.CStr()) < 0;
    });
    for (int index : order)
        PrintOptionLine(registry[index]);
}
