// The hot paths of rich text, each beside its plain alternative: the incremental layout after
// appending a line to 5,000 characters against a full relayout; parsing 10 KB of mark-up against
// a plain UTF-16 copy; replacing an element's text with a loaded literal against inserting the
// parsed characters into a store; drawing 2,000 glyphs into a counting target against summing
// their advances.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/client/ui/uitext/TextTestSupport.h"
#include "engine/client/ui/uitext/element/TextDrawTarget.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/client/ui/uitext/element/UITextElementClasses.h"

namespace uitext_bench {

// Words of 4 to 9 letters with a line break every 60 characters or so.
std::u16string Prose(std::size_t length, bool markup)
{
    std::u16string text;
    // A fixed seed makes the text the same on every run and for every benchmark that asks for the
    // same length and kind.
    std::uint32_t seed = 12345;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t word = 4 + (seed >> 16) % 6;
        // The closing test below repeats this condition on an unchanged seed, so an opened tag
        // gets its closing one. Advancing the seed between the two would break the pairing.
        if (markup && (seed >> 8) % 7 == 0) text += u"<b>";
        for (std::size_t i = 0; i < word; ++i) text.push_back(static_cast<char16_t>(u'a' + (seed >> (i + 3)) % 26));
        if (markup && (seed >> 8) % 7 == 0) text += u"</b>";
        text.push_back((seed >> 20) % 10 == 0 ? u'\n' : u' ');
    }
    // The loop stops at or past the length, so the surplus is cut to make the size exact. The cut
    // may fall inside a word or, with mark-up, inside a tag.
    text.resize(length);
    return text;
}

struct Fixture {
    Fixture() : font(texttest::MakeFixedFont()), style(texttest::StyleWith(font)) {}
    ~Fixture() { font->Release(); }
    std::vector<TextChar> Parse(std::u16string_view text) const
    {
        std::vector<TextChar> out;
        bool links = false;
        ParseMarkup(text, style, style, MarkupOptions{}, out, links);
        return out;
    }
    // Declared ahead of style because members are initialised in declaration order and style is
    // made from this font.
    Font* font;
    TextStyle style;
};

void BM_LayoutAfterAppendingALine(benchmark::State& state)
{
    Fixture f;
    const std::vector<TextChar> body = f.Parse(Prose(5000, false));
    const std::vector<TextChar> line = f.Parse(u"one more line of text\n");
    TextStore store;
    store.SetMaxLength(1u << 30);
    store.Insert(0, body);
    // The body is laid out before timing starts, so the first timed Layout has only the appended
    // line as new text.
    store.Layout(300, false, 0.0f, false);
    for (auto _ : state) {
        store.Insert(store.Count(), line);
        benchmark::DoNotOptimize(store.Layout(300, false, 0.0f, false));
        state.PauseTiming();
        // Takes the line off again and settles the layout outside the measured time, so each pass
        // appends to the same laid-out body and the store doesn't grow.
        store.Remove(store.Count() - static_cast<std::uint32_t>(line.size()), store.Count());
        store.Layout(300, false, 0.0f, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LayoutAfterAppendingALine);

void BM_FullRelayout(benchmark::State& state)
{
    Fixture f;
    TextStore store;
    store.SetMaxLength(1u << 30);
    store.Insert(0, f.Parse(Prose(5000, false)));
    // Ends with the same text as the append benchmark, body plus one line, so only the amount of
    // layout work differs.
    store.Insert(store.Count(), f.Parse(u"one more line of text\n"));
    for (auto _ : state) {
        // Drops the previous result; without this the second pass would ask for a layout that is
        // already there.
        store.ResetLayout();
        benchmark::DoNotOptimize(store.Layout(300, false, 0.0f, false));
    }
}
BENCHMARK(BM_FullRelayout);

void BM_ParseMarkup10K(benchmark::State& state)
{
    Fixture f;
    const std::u16string text = Prose(10 * 1024, true);
    for (auto _ : state) benchmark::DoNotOptimize(f.Parse(text));
}
BENCHMARK(BM_ParseMarkup10K);

void BM_PlainCopy10K(benchmark::State& state)
{
    // Copies the same 10,240 units the parser reads, tags included, so both walk equal input.
    const std::u16string text = Prose(10 * 1024, true);
    for (auto _ : state) {
        std::vector<char16_t> copy(text.begin(), text.end());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_PlainCopy10K);

struct ElementWorld {
    ElementWorld()
    {
        // Registration has to come before Build, which is asked for class 16 and whose result is
        // cast to UIElement_Text without a check.
        RegisterTextElementClasses(world.Manager());
        text = static_cast<UIElement_Text*>(world.Build(uitest::MakeDesc(0x100, 16, 0, 0, 300, 100)));
        text->SetFormatFont(0, f.font);
        text->SetFormatFont(1, f.font);
    }
    // Declared before world, so it is destroyed after it: the elements are gone by the time the
    // fixture releases its font.
    Fixture f;
    uitest::UIWorld world;
    UIElement_Text* text = nullptr;
};

void BM_SetTextLiteral(benchmark::State& state)
{
    ElementWorld w;
    StringInfo literal;
    literal.SetLiteral(RefWString(u"Hit points: 125 / 300"), true);
    for (auto _ : state) {
        w.text->SetTextContent(literal);
        benchmark::DoNotOptimize(w.text->GetStore().Count());
    }
}
BENCHMARK(BM_SetTextLiteral);

void BM_StoreInsert(benchmark::State& state)
{
    Fixture f;
    TextStore store;
    for (auto _ : state) {
        // Empties the store so that each insert starts from nothing. Parsing the string is part of
        // the measured time here.
        store.Clear();
        benchmark::DoNotOptimize(store.Insert(0, f.Parse(u"Hit points: 125 / 300")));
    }
}
BENCHMARK(BM_StoreInsert);

void BM_DrawText2000Glyphs(benchmark::State& state)
{
    ElementWorld w;
    std::u16string text = Prose(2000, false);
    // Spaces and line breaks become letters, so the text is one unbroken run of 2,000 characters.
    // The element is then made wide enough to hold that run on a single line.
    for (char16_t& c : text)
        if (c == u'\n' || c == u' ') c = u'x';
    w.text->SetLiteralText(RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())));
    w.text->SetSize(2000 * texttest::kGlyphWidth + 10, 20);
    w.text->LayoutLines();
    // The edges are inclusive, hence one less than the size set above: 2000 glyph widths + 10 ends
    // at + 9, and a height of 20 ends at 19.
    const IntRect rect{0, 0, 2000 * texttest::kGlyphWidth + 9, 19};
    for (auto _ : state) {
        CountingTextTarget target;
        w.text->DrawText(rect, rect, target);
        benchmark::DoNotOptimize(target.glyphs);
    }
}
BENCHMARK(BM_DrawText2000Glyphs);

void BM_SumAdvances2000(benchmark::State& state)
{
    Fixture f;
    std::u16string text = Prose(2000, false);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (char16_t c : text)
            if (const GlyphRecord* g = f.font->FindGlyph(c)) sum += g->width;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumAdvances2000);

} // namespace uitext_bench
