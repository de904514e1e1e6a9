// UIElement_Menu (class 4): a button that opens a pop-up window holding a list box of text
// items. It shows the current item's text in a label of its own, opens the pop-up below (or
// above) itself, keeps it on screen, fits it to the list's content and reports the choice.
// Without a pop-up or list it works as a plain button.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"

class UIElement_ListBox;

namespace menuprop {
enum : PropertyID {
    kPopupLayout = 517,
    kPopupId = 899,
    kListId = 677,
    kInitialItemId = 1543,
    kItemId = 1379,
    kItemLayout = 1770,
    kLabelId = 1228,
    kEmptyLabel = 2089,
    kOpenAbove = 1542,
    kCentre = 1771,
    kCloseOnChoice = 1147,
    kPopupWidth = 196,
};
} // namespace menuprop

namespace menumsg {
enum : std::uint32_t {
    kClosed = 12,
    kOpened = 21,
    kChoice = 28,
};
} // namespace menumsg

class UIElement_Menu : public UIElement_Button {
public:
    static constexpr std::uint32_t kClassNumber = 4;
    static constexpr std::uint32_t kPropertyCategory = 28;
    static constexpr std::uint32_t kContentSizedAnchor = 5;

    UIElement_Menu(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc) {}
    ~UIElement_Menu() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void SetVisible(bool visible) override;
    void OnShownOnScreenChanged(bool shown) override;
    void Initialize() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void SetSize(std::int32_t width, std::int32_t height) override;

    UIElement* InsertItem(const StringInfo& text, std::int32_t index);
    UIElement* AppendItem(const StringInfo& text);
    void ClearItems();
    void SelectItem(UIElement* item, bool notify);
    void ClearSelection();
    std::int32_t GetItemCount() const;
    UIElement* GetItem(std::int32_t index) const;
    std::int32_t GetSelectedIndex() const;
    UIElement* GetSelectedItem() const;
    void Open();
    void Close();
    void Refresh();
    void SelectionChanged(bool notify);
    // The menu was deactivated: an open pop-up closes.
    bool Deactivate();

    bool IsOpen() const { return m_open; }
    UIElement* GetPopup() const { return m_popup; }
    UIElement_ListBox* GetList() const { return m_list; }

private:
    LayoutDesc* LoadLayoutOf(PropertyID property, int line) const;
    UIElement* CreateFrom(PropertyID layoutProperty, PropertyID idProperty, int line, UIElement* parent);
    void KeepOnScreen(std::int32_t x, std::int32_t y);
    void FitPopup();

    UIElement* m_popup = nullptr;
    UIElement_ListBox* m_list = nullptr;
    bool m_open = false;
    std::int32_t m_extraWidth = 0;
    std::int32_t m_extraHeight = 0;
};
