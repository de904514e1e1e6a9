// LuaLabel: the native of the script class Label, a scrollable control whose element is a text
// element (class 16). Almost every method forwards to that element: the text (UTF-8 at the script
// boundary, wide inside, positions counted in 16-bit text units and given 1-based to scripts),
// its selection, markup, single-line and selectable switches, the text and outline colours. The
// label itself keeps the font it accepted, the font style (low four bits) and the text alignment,
// which reaches the element when the element is made. Without element every getter answers its
// empty value and every setter of an element property does nothing.
//
// TextBox, CheckBox and Button derive from it. Resizing a label raises no "SizeChanged": the four
// text insets are reset instead. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefWString.h"
#include "plugin/bindings/ui/lists/LuaScrollableControl.h"
#include "plugin/runtime/NativeTextCharge.h"

class LuaColor;
class UIElement_Text;

class LuaLabel : public LuaScrollableControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kLabel;
    static constexpr std::uint32_t kTextElementClass = 16;
    static constexpr std::uint32_t kFontDataType = 76;
    static constexpr std::int32_t kTopLeft = 1, kMiddleLeft = 4, kMiddleCenter = 5;
    static constexpr std::int32_t kOutlineStyle = 8;

    LuaLabel(const LuaRef& scriptObject, const LuaValueArray& args);
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }

    void DescribeElement(ElementDesc& desc) override;
    void CreateElement() override;
    bool IsOwnElement(const UIElement* element) const override;
    void OnSizeChanged() override;
    // The control's text element, or null: its own element seen as one; controls whose element
    // holds the text in a child answer that child.
    virtual UIElement_Text* GetTextElement() const;
    virtual void OnFontChanged() {}
    virtual void OnFontStyleChanged() {}

    // --- Script methods ------------------------------------------------------------------------
    bool IsMultiline() const;
    void SetMultiline(bool multiline);
    bool IsSelectable() const;
    void SetSelectable(bool selectable);
    // A new Color object each call (nil while Color is not registered).
    LuaRef GetForeColor() const;
    // Raises "Invalid color object." for anything but a Color.
    void SetForeColor(LuaColor* color);
    std::uint32_t GetFont() const { return m_font; }
    void SetFont(std::uint32_t font);
    std::int32_t GetFontStyle() const { return m_fontStyle; }
    void SetFontStyle(std::int32_t style);
    LuaRef GetOutlineColor() const;
    void SetOutlineColor(LuaColor* color);
    std::int32_t GetTextAlignment() const { return m_textAlignment; }
    void SetTextAlignment(std::int32_t alignment);
    bool IsMarkupEnabled() const;
    void SetMarkupEnabled(bool enabled);
    RefWString GetText() const;
    std::int32_t GetTextLength() const;
    RefWString GetSelectedText() const;
    void SetSelectedText(RefWString text);
    virtual void SetText(RefWString text);
    void InsertText(RefWString text);
    void AppendText(RefWString text);
    std::int32_t GetSelectionStart() const;
    void SetSelectionStart(std::int32_t start);
    std::int32_t GetSelectionLength() const;
    void SetSelectionLength(std::int32_t length);
    void SetSelection(std::int32_t start, std::int32_t length);
    void SelectAll();
    void DeselectAll();

protected:
    // Sets the alignment a derived class starts with (before its element exists).
    void SetInitialTextAlignment(std::int32_t alignment) { m_textAlignment = alignment; }
    // The text element's horizontal and vertical codes from the stored alignment; a value past 9
    // (negative ones too) becomes 0 first. Nothing without text element.
    void ApplyTextAlignment();
    // The four text insets to 0.
    void ResetTextInsets();

private:
    // Counts the text the label would hold against its state's limits (false when refused). The
    // element takes text in a queue it lays out later, so an addition counts on top of what was
    // counted before, never on what the element shows yet.
    bool ChargeText(std::uint64_t length);

    NativeTextCharge m_textCharge;
    std::uint32_t m_font = 0;
    std::int32_t m_textAlignment = kTopLeft;
    std::int32_t m_fontStyle = 0;
};

// The construction traits of Label: the script's arguments are not read.
struct LabelClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kLabel;
    using Native = LuaLabel;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
