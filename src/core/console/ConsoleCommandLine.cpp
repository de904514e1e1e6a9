// Splitting and running console command lines.
#include <cstring>

#include "core/console/Console.h"

namespace console_line_detail {

bool IsLineSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f'; }

// An empty range adds nothing, so a pair of quotes with nothing between them leaves no word and
// cannot stand for an empty argument.
void AppendWord(ConsoleArgumentList& words, const char* begin, const char* end)
{
    if (end > begin) words.Add(RefString::FromChars(begin, static_cast<std::uint32_t>(end - begin)));
}

} // namespace console_line_detail

// Appends to words without clearing it; the result says whether this call added anything. A quote
// only groups when it opens a word: Set x "a b" gives Set, x and a b, while a"b c" gives a"b and
// c", because an ordinary word runs to the next space whatever it holds. Text straight after a
// closing quote starts a new word.
bool Console::SplitCommandLine(const RefString& line, ConsoleArgumentList& words)
{
    using console_line_detail::AppendWord;
    using console_line_detail::IsLineSpace;
    const std::uint32_t before = words.Count();
    const char* p = line.CStr();
    const char* const end = p + line.Length();
    while (p < end) {
        if (IsLineSpace(*p)) {
            ++p;
            continue;
        }
        if (*p == '"') {
            // The search is bounded by end, so a quoted word may contain any white space, line
            // breaks included.
            const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<std::size_t>(end - p - 1)));
            if (close == nullptr) {
                // An unclosed quote is dropped; the rest splits as ordinary words.
                ++p;
                continue;
            }
            AppendWord(words, p + 1, close);
            p = close + 1;
            continue;
        }
        const char* start = p;
        while (p < end && !IsLineSpace(*p)) ++p;
        AppendWord(words, start, p);
    }
    return words.Count() > before;
}

void Console::ExecuteCommand(const RefString& line)
{
    const char* begin = line.CStr();
    const char* end = begin + line.Length();
    while (begin < end && *begin == ' ') ++begin;
    while (end > begin && end[-1] == ' ') --end;
    const RefString trimmed = RefString::FromChars(begin, static_cast<std::uint32_t>(end - begin));

    ConsoleArgumentList words;
    // A blank line ends here without a message. Past this point words[0] exists.
    if (!SplitCommandLine(trimmed, words)) return;
    const RefString name = words[0];
    ConsoleArgumentList args;
    // The storage always has a slot, so a handler reading args[0] reads an empty text.
    args.SetCapacity(words.Count() > 1 ? words.Count() - 1 : 1);
    for (std::uint32_t i = 1; i < words.Count(); ++i) args.Add(words[i]);

    // The name goes to the lookup as typed; entry belongs to the table and may be gone once a
    // handler has run.
    ConsoleEntry* entry = Lookup(Get()->m_commands, name);
    if (entry == nullptr) {
        PrintFormat("Unrecognized command: %s\n\n", name.CStr());
        return;
    }
    // The handler may unregister its own command (or empty the console): keep what the
    // failure block prints.
    const RefString registeredName = entry->GetName();
    const RefString description = entry->GetDescription();
    RefString usage;
    bool succeeded = true;
    if (ConsoleSimpleCommand* simple = entry->AsSimpleCommand()) {
        succeeded = simple->GetHandler()();
    } else if (ConsoleArgCommand* withArgs = entry->AsArgCommand()) {
        // Copied before the handler runs, since withArgs must not be touched afterwards.
        usage = withArgs->GetUsage();
        succeeded = withArgs->GetHandler()(args);
    }
    if (succeeded) return;
    Print("Command failed.\n\n");
    PrintFormat("         Name: %s\n", registeredName.CStr());
    if (!description.IsEmpty()) PrintFormat("  Description: %s\n", description.CStr());
    if (!usage.IsEmpty()) PrintFormat("        Usage: %s\n", usage.CStr());
    Print("\n");
}
