/*
 * Edits, searches, splits, joins and indents UTF-16 script text. The functions keep no shared
 * state: they read through views, build the result in a local string and turn it into a RefWString
 * last. That order matters wherever the target is also the source, because assigning it earlier
 * could leave the view pointing at released text.
 */
#include "game/client/text/TextUtilities.h"

#include <string>
#include <string_view>

#include "engine/shared/interp/natives/text/ScriptText.h"
#include "platform/crt/Utf16.h"

namespace game_text {

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

RefWString Wide(std::u16string_view text)
{
    return RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
}

// count copies of piece, or false when they would not fit.
bool Repeated(std::u16string_view piece, std::uint32_t count, std::size_t extra, std::u16string& out)
{
    // Computed in 64 bits because a piece of 2 characters repeated 0x80000000 times would wrap to
    // 0 in 32. The extra is the length of the text the copies will be joined to, so the limit
    // covers the final result.
    const std::uint64_t total = std::uint64_t{piece.size()} * count + extra;
    if (total >= 0x7FFFFFFFu) return false;
    out.reserve(static_cast<std::size_t>(total));
    for (std::uint32_t i = 0; i < count; ++i)
        out.append(piece);
    return true;
}

} // namespace

bool NormalizeNameText(const RefWString& in, RefWString& out)
{
    const std::u16string_view text = in.GetView();
    constexpr std::u16string_view kTrimmed = u" \n\r\t\f";
    const std::size_t first = text.find_first_not_of(kTrimmed);
    std::u16string spaced;
    if (first != std::u16string_view::npos) {
        const std::size_t last = text.find_last_not_of(kTrimmed);
        // Of a run of spaces and tabs only the first character stays, so a tab followed by a space
        // leaves the tab. Line breaks inside the text are kept and end a run.
        for (std::size_t i = first; i <= last; ++i)
            if (!(IsBlank(text[i]) && i > first && IsBlank(text[i - 1]))) spaced.push_back(text[i]);
    }
    // Covers trimming and collapsing; the loop below adds changes of case, so the result is true
    // when either altered the text.
    bool changed = spaced != text;
    bool seenLetter = false;
    for (char16_t& c : spaced) {
        // Characters that are not letters do not use up the capital: "  4jOHN   smith " becomes
        // "4John smith".
        if (!platform::IsAlphaW(c)) continue;
        const char16_t cased = seenLetter ? platform::ToLowerW(c) : platform::ToUpperW(c);
        seenLetter = true;
        if (cased != c) changed = true;
        c = cased;
    }
    out = Wide(spaced);
    return changed;
}

bool AppendRepeated(RefWString& target, std::uint32_t count, const RefWString& piece)
{
    if (count == 0 || piece.IsEmpty()) return true;
    std::u16string text(target.GetView());
    std::u16string copies;
    // The copies are built apart from the target, so a refusal for length leaves the target as it
    // was.
    if (!Repeated(piece.GetView(), count, text.size(), copies)) return false;
    target = Wide(text + copies);
    return true;
}

bool PrependRepeated(RefWString& target, std::uint32_t count, const RefWString& piece)
{
    if (count == 0 || piece.IsEmpty()) return true;
    std::u16string text;
    if (!Repeated(piece.GetView(), count, target.Length(), text)) return false;
    // Fits the space already reserved, as the target's length was passed as the extra.
    text.append(target.GetView());
    target = Wide(text);
    return true;
}

std::int32_t FindText(const RefWString& text, const RefWString& pattern, bool caseSensitive)
{
    if (caseSensitive) return script_text::FindText(text, pattern);
    RefWString lowText = text, lowPattern = pattern;
    // Lowers local copies, leaving the caller's texts alone. A failed conversion answers -1, the
    // same as no match.
    if (lowText.ToLower() == nullptr || lowPattern.ToLower() == nullptr) return -1;
    return script_text::FindText(lowText, lowPattern);
}

std::int32_t FindText(const RefWString& text, const RefWString& needle, std::uint32_t start, bool backwards)
{
    const std::u16string_view all = text.GetView();
    // A start equal to the length is allowed, and an empty needle matches there.
    if (start > all.size()) return -1;
    // Backwards, start is the last position where a match may begin: "abc" in "abcabc" from 4
    // gives 3, while forwards from 4 gives -1.
    const std::size_t at = backwards ? all.rfind(needle.GetView(), start) : all.find(needle.GetView(), start);
    return at == std::u16string_view::npos ? -1 : static_cast<std::int32_t>(at);
}

void SplitText(const RefWString& text, const RefWString& separators, Buffer<RefWString>& out)
{
    out.Clear();
    const std::u16string_view all = text.GetView(), set = separators.GetView();
    std::size_t start = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Each character of separators splits on its own; they are not matched as one string. With
        // no separators the whole text becomes one piece.
        if (set.find(all[i]) == std::u16string_view::npos) continue;
        out.Add(Wide(all.substr(start, i - start)));
        start = i + 1;
    }
    // An empty piece between separators is kept but one at the end is dropped: "a,,b," gives "a",
    // "" and "b". Joining the pieces again therefore loses a final separator.
    if (start < all.size()) out.Add(Wide(all.substr(start)));
}

RefWString JoinTexts(const Buffer<RefWString>& texts, const RefWString& separator)
{
    std::u16string joined;
    for (std::uint32_t i = 0; i < texts.Count(); ++i) {
        if (i > 0) joined.append(separator.GetView());
        joined.append(texts[i].GetView());
    }
    return Wide(joined);
}

RefWString JoinTextList(const Buffer<RefWString>& pieces, const RefWString& separator)
{
    return JoinTexts(pieces, separator);
}

void IndentLines(RefWString& text, const RefWString& prefix)
{
    const std::u16string_view all = text.GetView();
    if (all.empty()) return;
    std::u16string out;
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t feed = all.find(u'\n', start);
        out.append(prefix.GetView());
        if (feed == std::u16string_view::npos) {
            out.append(all.substr(start));
            // A last line without a line feed gains one: "a\nb" with prefix "- " becomes "- a\n-
            // b\n". Text already ending in a feed gets no additional line.
            out.push_back(u'\n');
            break;
        }
        out.append(all.substr(start, feed + 1 - start));
        start = feed + 1;
    }
    text = Wide(out);
}

RefWString IndentText(const RefWString& text, std::int32_t level, std::int32_t width)
{
    RefWString copy = text;
    // Returns before IndentLines, so with a zero level or width no closing line feed is added
    // either.
    if (level == 0 || width == 0) return copy;
    // "%.*s" over 32 spaces: a negative product prints them all, as the format does.
    const std::int64_t product = std::int64_t{level} * width;
    // Level 3 and width 4 give 12 spaces. The product is taken in 64 bits, so large arguments
    // cannot overflow before they are capped.
    const std::int64_t n = product < 0 || product > kMaxIndent ? kMaxIndent : product;
    IndentLines(copy, Wide(std::u16string(static_cast<std::size_t>(n), u' ')));
    return copy;
}

RefWString StripMarkup(const RefWString& text)
{
    const std::u16string_view all = text.GetView();
    if (all.empty()) return text;
    std::u16string out;
    out.reserve(all.size());
    bool inMarkup = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char16_t c = all[i];
        if (inMarkup) {
            if (c == u'>') inMarkup = false;
            continue;
        }
        if (c != u'<') {
            out.push_back(c);
        } else if (all.size() - i >= 3 && all[i + 1] == u'<' && all[i + 2] == u'>') {
            out.push_back(u'<');
            i += 2;
        } else {
            // Everything up to the next greater-than sign is dropped; if none follows, the rest of
            // the text goes. A greater-than sign outside markup is kept as ordinary text.
            inMarkup = true;
        }
    }
    return Wide(out);
}

} // namespace game_text
