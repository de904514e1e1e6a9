// UIElement_TabControl (class 8): pairs tab buttons with page elements by element id, shows the
// page of the chosen tab, hides the others and marks the chosen button. The pairs come from an
// array property of the layout; buttons and pages are the control's descendants.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/system/UIElement.h"

namespace tabprop {
enum : PropertyID {
    kEntries = 1609,
    kEntry = 33,
    kButton = 592,
    kPage = 673,
    kSelectedAtStart = 1767,
};
} // namespace tabprop

class UIElement_TabControl : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 8;
    static constexpr std::uint32_t kPropertyCategory = 70;
    static constexpr std::uint32_t kMsgTabChanged = 55;
    static constexpr StateID kSelectedState = 7, kNormalState = 11, kDisabledState = 18;

    UIElement_TabControl(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~UIElement_TabControl() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;

    void SelectTab(UIElementID page, UIElementID button);
    bool SelectTabByButton(UIElementID button);
    bool GetTabButton(UIElementID page, UIElementID& button) const;
    void RebuildTabs();

    UIElementID GetCurrentPage() const { return m_currentPage; }
    UIElementID GetCurrentButton() const { return m_currentButton; }
    std::size_t GetPairCount() const { return m_pagesByButton.size(); }

private:
    void Clear();

    std::unordered_map<UIElementID, UIElementID> m_pagesByButton;
    std::unordered_map<UIElementID, UIElementID> m_buttonsByPage;
    UIElementID m_currentPage = 0;
    UIElementID m_currentButton = 0;
};
