// Rich text from outside (string tables, chat, other players): the first byte holds the options
// (bit 0 mark-up on, bits 1-7 the layout width in glyphs), the rest is the UTF-16 little-endian
// text. It is parsed with links through the built-in tag handler and fixed names, inserted into
// a store of at most 4,096 characters, laid out twice (the second incrementally after an append),
// and every link it made is printed and parsed back.
#include <cstdint>
#include <string>

#include "engine/client/ui/uitext/richtext/TextStore.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "tests/engine/client/ui/uitext/TextTestSupport.h"

extern "C" int QORIN_FUZZ_ENTRY(richtext)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t options = input.Byte();
    const auto rest = input.Rest();
    std::u16string text;
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2)
        text.push_back(static_cast<char16_t>(rest[i] | rest[i + 1] << 8));

    static Font* font = texttest::MakeFixedFont();
    texttest::LinkScope links;
    const TextStyle style = texttest::StyleWith(font);
    MarkupOptions markup;
    markup.markup = (options & 1) != 0;
    markup.listIndent = 7;
    std::vector<TextChar> chars;
    bool hasLinks = false;
    ParseMarkup(text, style, style, markup, chars, hasLinks);

    TextStore store;
    store.SetMaxLength(4096);
    store.SetTrimOldest((options & 2) != 0);
    store.Insert(0, chars);
    const std::int32_t width = (options >> 1) * texttest::kGlyphWidth;
    store.Layout(width, false, 0.25f, false);
    store.Insert(store.Count(), chars);
    store.Layout(width, false, 0.25f, false);
    for (std::uint32_t line = 0; line < store.LineCount(); ++line)
        store.CharAtX(line, width / 2, true);
    const RefWString raw = store.GetTextRange(0, store.Count(), TextStore::kRaw, nullptr);
    (void)raw;
    for (std::uint32_t i = 0; i < store.Count(); ++i) {
        const TextChar* c = store.CharAt(i);
        RefWString tag;
        if (c->link && c->link->FormatStartTag(tag)) {
            TextLink* again = BuiltInTextTagHandler().ParseLink(std::u16string_view(tag.CStr(), tag.Length()));
            if (again != nullptr) again->Release();
        }
    }
    store.Remove(store.Count() / 3, store.Count() / 2);
    store.Layout(width, true, 0.0f, true);
    return 0;
}
