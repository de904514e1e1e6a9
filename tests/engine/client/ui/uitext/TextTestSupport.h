// Fixtures of the text tests: a font of fixed metrics (every glyph 6 pixels wide, lines 10
// pixels high with the baseline at 8) and a fixed table of link type and format names.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/client/render/font/Font.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"
#include "engine/client/ui/uitext/richtext/TextStore.h"

class Surface;

namespace texttest {

constexpr std::int32_t kGlyphWidth = 6;
constexpr std::int32_t kLineHeight = 10;
constexpr std::int32_t kBaseline = 8;

// One reference (the caller's).
Font* MakeFixedFont();

// Names: "Item" 1, "Player" 2 (types); "Inst" 1, "InstStr" 2, "Data" 3, "InstData" 4, "InstEnum" 5
// (formats); "Red" 7 (a value for format 5).
class FixedLinkNames final : public TextLinkNames {
public:
    bool ValueOfName(std::u16string_view name, std::uint32_t& value) const override;
    bool NameOfValue(std::uint32_t value, RefWString& name) const override;
};

// Installs the names and the built-in tag handler for a test's lifetime.
class LinkScope {
public:
    LinkScope();
    ~LinkScope();

private:
    FixedLinkNames m_names;
};

TextStyle StyleWith(Font* font, std::uint32_t colour = 0xFFFFFFFF);
std::u16string Plain(const RefWString& text);

} // namespace texttest
