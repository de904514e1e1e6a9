/*
 * Replaces the values of secret options in a command line, and a given secret in free text, with a
 * fixed mark. The command-line path splits the text into words, looks option names up in a
 * lock-guarded list, and copies the text through with the values swapped out. Words are kept as
 * offsets into the caller's text, so blanks and untouched words come out byte for byte. An option
 * has to be marked before the line that uses it is redacted.
 */
#include "core/log/RedactSecrets.h"

#include <mutex>
#include <vector>

namespace redact_detail {

// Folds A to Z alone and leaves other bytes as they are, so the result does not depend on the
// locale.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

struct SecretNames {
    // Guards names. It is not recursive, so a function holding it must not call another that takes
    // it.
    std::mutex lock;
    std::vector<std::string> names{"glsticketdirect", "password"};
};

SecretNames& Names()
{
    static SecretNames names;
    return names;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsOptionStart(char c)
{
    return c == '-' || c == '/';
}

// One word of a command line: its extent in the text (quotes included).
struct Word {
    std::size_t begin;
    std::size_t end;
};

std::vector<Word> SplitWords(std::string_view text)
{
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size()) break;
        const std::size_t begin = i;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            // A quote toggles the state anywhere in a word, so -a="b c" stays one word. Without a
            // closing quote the word runs to the end of the text.
            if (text[i] == '"') quoted = !quoted;
            ++i;
        }
        words.push_back({begin, i});
    }
    return words;
}

std::string_view Unquoted(std::string_view word)
{
    if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
    return word;
}

} // namespace redact_detail

void MarkSecretOption(std::string_view name)
{
    auto& names = redact_detail::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    for (const std::string& known : names.names) {
        // Searched here and not through IsSecretOption, which would lock the same mutex again.
        if (redact_detail::EqualsIgnoringCase(known, name)) return;
    }
    names.names.emplace_back(name);
}

bool IsSecretOption(std::string_view name)
{
    auto& names = redact_detail::Names();
    std::lock_guard<std::mutex> guard(names.lock);
    for (const std::string& known : names.names) {
        if (redact_detail::EqualsIgnoringCase(known, name)) return true;
    }
    return false;
}

std::string RedactCommandLine(std::string_view commandLine)
{
    using namespace redact_detail;
    const std::vector<Word> words = SplitWords(commandLine);
    std::string out;
    out.reserve(commandLine.size());
    // Everything before this offset has already been dealt with in out. Replacements must come in
    // ascending order without overlap, which the left-to-right walk gives.
    std::size_t copied = 0;
    // Replaces [begin, end) of the text with the redaction mark.
    auto replace = [&](std::size_t begin, std::size_t end) {
        out.append(commandLine.substr(copied, begin - copied));
        out.append(kRedactedText);
        copied = end;
    };
    for (std::size_t w = 0; w < words.size(); ++w) {
        const std::string_view word = Unquoted(commandLine.substr(words[w].begin, words[w].end - words[w].begin));
        if (word.size() < 2 || !IsOptionStart(word[0])) continue;
        // "--name" is accepted as well as "-name".
        std::string_view body = word.substr(1);
        if (!body.empty() && body[0] == '-') body.remove_prefix(1);
        const std::size_t separator = body.find_first_of("=:");
        if (separator != std::string_view::npos) {
            if (IsSecretOption(body.substr(0, separator)) && separator + 1 < body.size()) {
                // The value inside the word: from after the separator to the word's end
                // (keeping a closing quote).
                const std::size_t valueBegin =
                    static_cast<std::size_t>(body.data() + separator + 1 - commandLine.data());
                std::size_t valueEnd = words[w].end;
                // With quotes around the whole word, as in "-password=a b", the value starts at
                // offset 11 and the word ends at 15. The closing quote at 14 is left out of the
                // replaced range, giving "-password=<redacted>".
                if (valueEnd > valueBegin && commandLine[valueEnd - 1] == '"' && commandLine[words[w].begin] == '"')
                    --valueEnd;
                replace(valueBegin, valueEnd);
            }
            // A word with a separator carries its own value, even an empty one, so the next word
            // is not taken for it.
            continue;
        }
        if (!IsSecretOption(body) || w + 1 >= words.size()) continue;
        const std::string_view next = commandLine.substr(words[w + 1].begin, words[w + 1].end - words[w + 1].begin);
        // A quoted empty word has no first character to test. The blank stands in for it, so the
        // word counts as a value.
        if (!next.empty() && IsOptionStart(Unquoted(next).empty() ? ' ' : Unquoted(next)[0])) continue;
        replace(words[w + 1].begin, words[w + 1].end);
        ++w;
    }
    out.append(commandLine.substr(copied));
    return out;
}

std::string RedactArguments(int argc, const char* const* argv)
{
    std::string joined;
    for (int i = 0; i < argc; ++i) {
        if (argv[i] == nullptr) continue;
        if (!joined.empty()) joined.push_back(' ');
        joined.append(argv[i]);
    }
    return RedactCommandLine(joined);
}

std::string RedactSecretText(std::string_view text, std::string_view secret, std::size_t limit)
{
    std::string out;
    // An empty secret would match without moving the search forward, and the loop below would not
    // end.
    if (secret.empty()) {
        out.assign(text);
    } else {
        std::size_t from = 0;
        for (std::size_t at = text.find(secret); at != std::string_view::npos; at = text.find(secret, from)) {
            out.append(text.substr(from, at - from));
            out.append(kRedactedText);
            // The search resumes after the match, so matches do not overlap: masking "aa" in "aaa"
            // gives "<redacted>a".
            from = at + secret.size();
        }
        out.append(text.substr(from));
    }
    // Cut after masking, so no prefix of the secret is left at the end of a cut text.
    if (out.size() > limit) {
        out.resize(limit);
        out.append("...");
    }
    return out;
}
