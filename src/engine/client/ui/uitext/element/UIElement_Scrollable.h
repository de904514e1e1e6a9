// UIElement_Scrollable (class 3): the abstract base of elements whose content may be larger than
// they are. It keeps a scroll offset and a content size and pairs, by element id, with up to two
// scroll bars that live anywhere near it in the tree; a bar that does not find the element back
// is ignored. Concrete classes say how far one step scrolls and what follows a scroll.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

class UIElement_ScrollBar;

// Numbers the text element classes share.
namespace uitextconst {
inline constexpr std::uint32_t kFrameUpdate = 7;     // the per-frame update request
inline constexpr std::uint32_t kSecondaryPress = 51; // the second pointer action that presses
inline constexpr std::uint32_t kHoverInputMap = 2;   // the input map of the hovered element
} // namespace uitextconst

namespace scrollmsg {
enum : std::uint32_t {
    kContentSize = 1,
    kRepeat = 41,
    kLineForward = 51,
    kValueChanged = 52,
    kPageForward = 58,
    kLineBack = 62,
    kPageBack = 34,
};
} // namespace scrollmsg

class UIElement_Scrollable : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 3;
    static constexpr std::uint32_t kPropertyCategory = 39;
    enum : PropertyID {
        kHorizontalBar = 1306,
        kVerticalBar = 439,
        kNotifyContentSize = 1823,
        kClampScroll = 368,
        kFollowBar = 1377,
    };

    ~UIElement_Scrollable() override;

    int HandleMessage(UIMessage& message) override;
    // Over the process: presses that activated a window and gave its element the keyboard focus.
    static std::uint64_t GetPressFocusCount();
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    bool ComputeMouseEnabled() const override;

    // After the offset changed.
    virtual void OnScrolled() = 0;
    // Pixels of one step (a line or a page) along an axis; negative backwards.
    virtual std::int32_t GetScrollStep(bool horizontal, bool forward, bool page) = 0;

    void SetScrollPosition(std::int32_t x, std::int32_t y, bool clamped = false);
    void ScrollBy(bool forward);
    void SetContentSize(std::int32_t width, std::int32_t height);
    UIElement_ScrollBar* GetScrollBar(bool horizontal) const;
    void UpdateScrollBar(bool horizontal);
    void SyncScrollBar(bool horizontal);

    std::int32_t GetScrollX() const { return m_scrollX; }
    std::int32_t GetScrollY() const { return m_scrollY; }
    std::int32_t GetContentWidth() const { return m_contentWidth; }
    std::int32_t GetContentHeight() const { return m_contentHeight; }

protected:
    UIElement_Scrollable(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

private:
    void ObserveBars();
    void ForgetBar(UIElement_ScrollBar*& bar);

    UIElementID m_barIds[2] = {0, 0}; // horizontal, vertical
    UIElement_ScrollBar* m_observed[2] = {nullptr, nullptr};
    std::int32_t m_scrollX = 0, m_scrollY = 0;
    std::int32_t m_contentWidth = 0, m_contentHeight = 0;
    std::uint32_t m_notify = 0;
};
