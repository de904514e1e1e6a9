#include <vector>

#include "core/string/text/TextUtil.h"
#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"

namespace {

// "#" and hexadecimal digits, or a C number; 32 bits at most, the whole text consumed.
bool ParseColourValue(std::u16string_view text, std::uint32_t& out)
{
    std::uint64_t value = 0;
    if (!text.empty() && text[0] == u'#') {
        std::u16string_view digits = text.substr(1);
        if (digits.empty()) return false;
        for (char16_t c : digits) {
            unsigned d = 99;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            if (d > 15 || value > 0x0FFFFFFFu) return false;
            value = value * 16 + d;
        }
    } else if (!ParseUnsignedNumber(text, UINT32_MAX, value)) {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

// Longer spans between '<' and '>' are text, never a tag.
constexpr std::size_t kMaxTagLength = 4096;

class Parser {
public:
    Parser(const TextStyle& f0, const TextStyle& f1, const MarkupOptions& o, std::vector<TextChar>& out_, bool& links)
        : format0(f0), format1(f1), options(o), out(out_), hasLinks(links)
    {
    }

    const TextStyle& format0;
    const TextStyle& format1;
    const MarkupOptions& options;
    std::vector<TextChar>& out;
    bool& hasLinks;

    TextStyle current{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> colours;
    std::uint32_t pendingFlags = 0;
    std::int32_t pendingIndent = 0;
    bool pendingIndented = false;
    TextLinkRef link;
    bool emitted = false;
    bool lastWasBreak = false;

    // Built in place: the parser runs over every text the UI shows.
    void Emit(char16_t code, const RefWString* tag = nullptr)
    {
        TextChar& c = out.emplace_back();
        TextStyle& style = c.style;
        if (link) {
            style.font = format1.font;
            style.flags = format1.flags;
            FloatColour colour;
            if (link->LinkColour(colour))
                style.SetColour(colour);
            else
                style.SetColours(format1.topColour, current.bottomColour);
            c.link = link;
        } else {
            style.font = format0.font;
            style.flags = current.flags;
            style.SetColours(current.topColour, current.bottomColour);
        }
        style.flags |= pendingFlags;
        if (pendingIndented) {
            style.flags |= TextStyle::kIndented;
            style.indent = pendingIndent;
        }
        c.code = code;
        if (tag != nullptr) c.tag = *tag;
        c.MeasureGlyph();
        pendingFlags = 0;
        pendingIndented = false;
        pendingIndent = 0;
        emitted = true;
        lastWasBreak = code == u'\n';
    }

    // Holders take no room and are not drawn.
    void Holder(std::u16string_view tag)
    {
        out.push_back(TextChar::Make(TextStyle(), 0, nullptr,
                                     RefWString::FromChars(tag.data(), static_cast<std::uint32_t>(tag.size()))));
    }

    // True when a line break stood in for the tag's holder.
    bool ParagraphBreak(std::u16string_view tag)
    {
        const bool inList = (current.flags & TextStyle::kListItem) != 0;
        bool broke = false;
        if (!(inList && (!emitted || lastWasBreak))) {
            const RefWString text = RefWString::FromChars(tag.data(), static_cast<std::uint32_t>(tag.size()));
            Emit(u'\n', &text);
            broke = true;
        }
        pendingFlags |= TextStyle::kParagraph;
        return broke;
    }

    // A format tag: false when it is not one (then it shows as text).
    bool FormatTag(std::u16string_view tag)
    {
        std::u16string_view inner = tag.substr(1, tag.size() - 2);
        const bool closing = !inner.empty() && inner[0] == u'/';
        if (closing) inner.remove_prefix(1);
        auto flag = [&](std::uint32_t bit) {
            current.flags = closing ? current.flags & ~bit : current.flags | bit;
            return true;
        };
        bool broke = false;
        if (EqualsAsciiNoCase(inner, u"b"))
            flag(TextStyle::kBold);
        else if (EqualsAsciiNoCase(inner, u"i"))
            flag(TextStyle::kItalic);
        else if (EqualsAsciiNoCase(inner, u"u"))
            flag(TextStyle::kUnderline);
        else if (EqualsAsciiNoCase(inner, u"p"))
            broke = !closing && ParagraphBreak(tag);
        else if (EqualsAsciiNoCase(inner, u"li")) {
            flag(TextStyle::kListItem);
            if (!closing) {
                broke = ParagraphBreak(tag);
                pendingIndented = true;
                pendingIndent = options.listIndent;
            }
        } else if (closing && EqualsAsciiNoCase(inner, u"rgb")) {
            if (colours.empty()) return false;
            current.SetColours(colours.back().first, colours.back().second);
            colours.pop_back();
            if (colours.empty()) current.flags &= ~TextStyle::kColourTag;
        } else if (!closing && inner.size() > 4 && EqualsAsciiNoCase(inner.substr(0, 4), u"rgb=")) {
            std::uint32_t value = 0;
            if (!ParseColourValue(inner.substr(4), value)) return false;
            colours.emplace_back(current.topColour, current.bottomColour);
            current.SetColour(0xFF000000u | value);
            current.flags |= TextStyle::kColourTag;
        } else {
            return false;
        }
        if (!broke) Holder(tag);
        return true;
    }

    void Run(std::u16string_view text)
    {
        current.SetColours(format0.topColour, format0.bottomColour);
        current.flags = format0.flags;
        TextTagHandler* handler = GetTextTagHandler();
        // Text from other players may hold any number of '<' and '>': the next of each is found
        // once and kept until it is passed, and a tag is the span from a '<' to the next '>'
        // with no other '<' inside (and not longer than a tag can be), so every character is
        // looked at a bounded number of times and a line costs time linear in its length.
        std::size_t nextOpen = 0;
        std::size_t nextClose = 0;
        auto next = [&](std::size_t& cached, char16_t wanted, std::size_t from) {
            if (cached < from) cached = text.find(wanted, from);
            return cached;
        };
        std::size_t i = 0;
        while (i < text.size()) {
            const char16_t c = text[i];
            if (c != u'<') {
                Emit(c);
                ++i;
                continue;
            }
            const std::size_t close = next(nextClose, u'>', i + 1);
            if (close == std::u16string_view::npos) {
                Emit(c);
                ++i;
                continue;
            }
            const std::u16string_view tag = text.substr(i, close - i + 1);
            if (tag == u"<<>") {
                // The shown "<" keeps its markup, so the raw text gives it back escaped.
                const RefWString escaped(u"<<>");
                Emit(u'<', &escaped);
                i = close + 1;
                continue;
            }
            if (next(nextOpen, u'<', i + 1) < close || tag.size() > kMaxTagLength) {
                Emit(c);
                ++i;
                continue;
            }
            if (link) {
                link = TextLinkRef();
                Holder(tag);
                i = close + 1;
                continue;
            }
            if (handler != nullptr) {
                if (TextLink* made = handler->ParseLink(tag)) {
                    link = TextLinkRef::Adopt(made);
                    if (made->WantsHoverNotices()) hasLinks = true;
                    Holder(tag);
                    i = close + 1;
                    continue;
                }
            }
            if (options.markup && FormatTag(tag)) {
                i = close + 1;
                continue;
            }
            // Not special: the '<' is an ordinary character and the rest follows as text.
            Emit(c);
            ++i;
        }
    }
};

} // namespace

void ParseMarkup(std::u16string_view text, const TextStyle& format0, const TextStyle& format1,
                 const MarkupOptions& options, std::vector<TextChar>& out, bool& hasLinks)
{
    hasLinks = false;
    out.reserve(out.size() + text.size());
    Parser parser(format0, format1, options, out, hasLinks);
    parser.Run(text);
}
