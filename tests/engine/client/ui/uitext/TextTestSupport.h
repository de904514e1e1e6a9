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

#include <vector>

#include "engine/client/ui/uitext/element/UITextHost.h"

namespace texttest {

// A host with a settable clock, modifier keys and clipboard; records input maps, listeners and
// fired UI actions.
class FakeTextHost final : public UITextHost {
public:
    FakeTextHost() { SetUITextHost(this); }
    ~FakeTextHost() override { SetUITextHost(nullptr); }
    double Now() const override { return now; }
    bool HasInputManager() const override { return true; }
    double CaretBlinkTime() const override { return 0.5; }
    void SetTextInputMode(bool on) override { textInput = on; }
    void AddCharacterListener(UITextCharacterSink& sink) override { listener = &sink; }
    void RemoveCharacterListener(UITextCharacterSink& sink) override
    {
        if (listener == &sink) listener = nullptr;
    }
    void ActivateInputMap(std::uint32_t map, const void*, std::int32_t priority) override
    {
        maps.push_back(map);
        priorities.push_back(priority);
    }
    void DeactivateInputMap(std::uint32_t map, const void*) override { maps.push_back(1000 + map); }
    bool IsShiftDown() const override { return shift; }
    bool IsControlDown() const override { return false; }
    bool IsWindowsKeyDown() const override { return windowsKey; }
    bool FireUIAction(std::uint32_t action) override
    {
        fired.push_back(action);
        return action == uiAction;
    }
    bool SetClipboardText(const RefWString& text) override
    {
        clipboard = std::u16string(text.CStr(), text.Length());
        return true;
    }
    bool GetClipboardText(RefWString& text) override
    {
        text = RefWString::FromChars(clipboard.data(), static_cast<std::uint32_t>(clipboard.size()));
        return true;
    }

    double now = 100.0;
    bool shift = false;
    bool windowsKey = false;
    bool textInput = false;
    UITextCharacterSink* listener = nullptr;
    std::vector<std::uint32_t> maps;
    std::vector<std::int32_t> priorities;
    std::vector<std::uint32_t> fired;
    std::uint32_t uiAction = 0; // the one action the fake key map takes
    std::u16string clipboard;
};

} // namespace texttest
