/*
 * Masks words in the plain parts of a text and puts the markup back unchanged. ApplyTabooFilter
 * decides whether to filter at all, ApplyTabooFilterToText renders the text and stores the result,
 * and ApplyTabooFilterToShownText does the work by splitting off one piece at a time. Each plain
 * run goes to the installed filter function, which by default masks under the mode word current at
 * that moment.
 */
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/namefilter/NameFilterSystem.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

constexpr std::uint32_t kReplacementToken = 0x03BBDD94;
constexpr std::uint32_t kReplacementTable = 0x1000004D;

bool MaskWithNameFilter(const RefWString& run, RefWString& out, std::uint32_t context, const RefWString& replacement)
{
    return NameFilterSystem::MaskTabooText(run, out, static_cast<std::uint32_t>(GetGameUIMode()), context,
                                           replacement);
}

// Never null, because SetPlainRunFilter turns null into the default; the filtering loop calls it
// unchecked.
PlainRunFilter g_filter = &MaskWithNameFilter;

RefWString ToRef(std::u16string_view view)
{
    return RefWString::FromChars(view.data(), static_cast<std::uint32_t>(view.size()));
}

} // namespace

// "Hi <a>map</a> yo" splits into "Hi ", "<a>map</a>" and " yo". The parts are views into text, so
// its characters must outlive the split.
MarkupSplit SplitAtMarkup(std::u16string_view text)
{
    MarkupSplit split{text, {}, {}};
    const std::size_t p = text.find(u'<');
    if (p == std::u16string_view::npos) return split;
    split.before = text.substr(0, p);
    // Handled before the search for ">", which would otherwise take the escape's own bracket for
    // the end of an opening tag. "a<<>b" gives the run "a<<>" and the rest "b".
    if (text.substr(p, 3) == u"<<>") {
        split.before = text.substr(0, p + 3);
        split.rest = text.substr(p + 3);
        return split;
    }
    const std::size_t q = text.find(u'>', p);
    // A missing first ">" is carried into r, so the one test below covers both unfinished cases,
    // such as "a <b" and "a <b> c".
    const std::size_t r = q == std::u16string_view::npos ? q : text.find(u'>', q + 1);
    if (r == std::u16string_view::npos) {
        split.before = text;
        return split;
    }
    split.element = text.substr(p, r - p + 1);
    split.rest = text.substr(r + 1);
    return split;
}

void SplitAtMarkup(const RefWString* text, RefWString* before, RefWString* element, RefWString* rest)
{
    if (text == nullptr) return;
    const MarkupSplit split = SplitAtMarkup(text->GetView());
    // Written on every call, even when the run is empty. The other two are written only when
    // non-empty, so a caller reusing its strings must clear them first.
    if (before != nullptr) *before = ToRef(split.before);
    if (element != nullptr && !split.element.empty()) *element = ToRef(split.element);
    if (rest != nullptr && !split.rest.empty()) *rest = ToRef(split.rest);
}

void SetPlainRunFilter(PlainRunFilter filter)
{
    g_filter = filter != nullptr ? filter : &MaskWithNameFilter;
}

bool ApplyTabooFilterToShownText(std::uint32_t context, std::u16string_view shown, RefWString& result)
{
    StringInfo replacementText;
    replacementText.SetTokenAndTable(kReplacementToken, kReplacementTable);
    const RefWString replacement = replacementText.GetText(false);
    std::u16string_view remaining = shown;
    // Emptied before shown is read, so shown must not be a view of result itself.
    result = RefWString();
    bool changed = false;
    while (!remaining.empty()) {
        const MarkupSplit split = SplitAtMarkup(remaining);
        if (!split.before.empty()) {
            const RefWString run = ToRef(split.before);
            // Preset to the run, so a filter that leaves its output alone keeps the words instead
            // of dropping them.
            RefWString filtered = run;
            if (g_filter(run, filtered, context, replacement)) changed = true;
            result.AppendString(filtered);
        }
        if (!split.element.empty())
            result.Append(split.element.data(), static_cast<std::uint32_t>(split.element.size()));
        remaining = split.rest;
    }
    return changed;
}

bool ApplyTabooFilterToText(std::uint32_t context, StringInfo* text)
{
    if (text == nullptr) return false;
    const RefWString rendered = text->GetText(false);
    RefWString result;
    const bool changed = ApplyTabooFilterToShownText(context, rendered.GetView(), result);
    // Done even when nothing changed, so a token text loses its token and variables here.
    text->SetLiteral(result, false);
    return changed;
}

void ApplyTabooFilter(std::uint32_t context, StringInfo* text)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && IsTabooFilterEnabled(player)) ApplyTabooFilterToText(context, text);
}
