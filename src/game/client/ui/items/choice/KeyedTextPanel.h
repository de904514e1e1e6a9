// KeyedTextPanel (0x10000010): a panel of three fixed text children and four texts kept by key
// (7, 4, 5 and 8). Its users fill them: the first two show a text that resolves or the "unknown"
// text of the general table, and the keyed texts show what a map holds for their key or nothing.
// A missing child leaves its place (and its key) null. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

class StringInfo;

class KeyedTextPanel : public UIElement_Type14 {
public:
    static constexpr std::uint32_t kClassId = 0x10000010;
    static constexpr UIElementID kTextChildren[3] = {0x100001A3, 0x100001A5, 0x100001A7};
    static constexpr std::pair<std::uint32_t, UIElementID> kKeyedChildren[4] = {
        {7, 0x100001AA}, {4, 0x100001AB}, {5, 0x100001AC}, {8, 0x10000E29}};
    static constexpr std::uint32_t kUnknownTable = 0x10000065, kUnknownToken = 0x0B27C445;

    KeyedTextPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

    void UpdateChildren() override;

    void SetFirstText(const StringInfo& text) { SetResolvedText(m_texts[0], text); }
    void SetSecondText(const StringInfo& text) { SetResolvedText(m_texts[1], text); }
    // Each keyed text shows the map's text for its key, or is emptied.
    void FillKeyedTexts(const std::map<std::uint32_t, StringInfo>& texts);

    UIElement* GetText(std::size_t index) const { return index < m_texts.size() ? m_texts[index] : nullptr; }
    const std::map<std::uint32_t, UIElement*>& GetTextsByKey() const { return m_textsByKey; }

private:
    static void SetResolvedText(UIElement* child, const StringInfo& text);
public:
    // A text child shows a text as its content.
    static void ShowText(UIElement* child, const StringInfo& text);

private:

    std::array<UIElement*, 3> m_texts{};
    std::map<std::uint32_t, UIElement*> m_textsByKey;
};
