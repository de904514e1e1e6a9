/*
 * Keeps a scroll offset into content larger than the element and holds it in step with up to two
 * scroll bars, in both directions. A bar counts as paired when it and the element find each other
 * by id; observing it brings its messages to HandleMessage, which turns them into a new offset. A
 * move from code goes through SetScrollPosition, which clamps it, writes the bars and then calls
 * OnScrolled. A new size or content size goes through UpdateScrollBar, which also tells the bar
 * how much is visible. A bar's value is the offset as a fraction of content less size.
 */
#include "engine/client/ui/uitext/element/UIElement_Scrollable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "engine/client/ui/uitext/element/UITextHost.h"

namespace {
std::uint64_t g_pressFocusCount = 0;

// Layouts are outside data and may give extreme or negative sizes: differences are worked
// out wide and then kept within what an offset holds.
std::int32_t Narrow(std::int64_t value)
{
    // The widest 32-bit size less -10 does not fit 32 bits, so 2147483657 comes back as 2147483647
    // and does not wrap to a negative number.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// How far an offset may scroll: the content less the visible size.
std::int32_t ScrollRange(std::int32_t content, std::int32_t size)
{
    // Negative when the content is the smaller one: 80 in 100 gives -20, which SetScrollPosition
    // raises to 0.
    return Narrow(std::int64_t{content} - size);
}

// The offset at a scroll bar's value (0 to 1) along the range; a value that is not a number
// scrolls to the start.
std::int32_t OffsetAt(std::int32_t range, float value)
{
    if (!(value > 0.0f)) return 0;
    // A float holds whole numbers exactly only up to 16777216, so the product is taken in double.
    // A range of 301 at 0.5 gives 150.5, cut to 150.
    return static_cast<std::int32_t>(static_cast<double>(range) * std::min(value, 1.0f));
}

} // namespace

UIElement_Scrollable::~UIElement_Scrollable()
{
    for (UIElement_ScrollBar*& bar : m_observed)
        ForgetBar(bar);
}

UIElement* UIElement_Scrollable::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement::IsA(classNumber);
}

bool UIElement_Scrollable::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    // The call stands left of && so that this class's category is described even when the base
    // returned false.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

// Looks the bar up anew on each call. The last test asks the bar for this element's id and wants
// this very element back, so of two scrollables with the same id near one bar, just the one the
// bar finds is paired with it.
UIElement_ScrollBar* UIElement_Scrollable::GetScrollBar(bool horizontal) const
{
    const UIElementID id = m_barIds[horizontal ? 0 : 1];
    if (id == 0) return nullptr;
    UIElement* found = FindRelative(id);
    if (found == nullptr || found->IsA(UIElement_ScrollBar::kClassNumber) == nullptr) return nullptr;
    auto* bar = static_cast<UIElement_ScrollBar*>(found->IsA(UIElement_ScrollBar::kClassNumber));
    if (bar->FindRelative(GetElementID()) != this) return nullptr;
    return bar;
}

void UIElement_Scrollable::ForgetBar(UIElement_ScrollBar*& bar)
{
    // A bar destroyed before this element has already left the observed list (the manager
    // destroys pending elements in any order): only a bar still on it may be touched.
    const std::vector<UIElement*>& observed = GetObservedElements();
    if (bar != nullptr && std::find(observed.begin(), observed.end(), static_cast<UIElement*>(bar)) != observed.end())
        bar->RemoveObserver(this);
    bar = nullptr;
}

void UIElement_Scrollable::ObserveBars()
{
    for (int i = 0; i < 2; ++i) {
        UIElement_ScrollBar* bar = GetScrollBar(i == 0);
        if (bar == m_observed[i]) continue;
        // Leaves the slot null, which is the right state when no new bar was found. An unchanged
        // bar was skipped above, so it does not get this element as an observer twice.
        ForgetBar(m_observed[i]);
        if (bar != nullptr) {
            bar->AddObserver(this);
            m_observed[i] = bar;
        }
    }
}

void UIElement_Scrollable::SetScrollPosition(std::int32_t x, std::int32_t y, bool clamped)
{
    bool clamp = true;
    GetBoolProperty(kClampScroll, clamp);
    if (!clamped && clamp) {
        const IntRect rect = GetRect();
        // The rect's edges are inclusive: 0 to 99 is 100 pixels.
        const std::int32_t width = Narrow(std::int64_t{rect.right} - rect.left + 1);
        const std::int32_t height = Narrow(std::int64_t{rect.bottom} - rect.top + 1);
        // The max with 0 comes last so that it wins over a negative range. Content of 500 in 200
        // turns 400 into 300; content of 80 in 100 turns it into 0.
        x = std::max(std::min(x, ScrollRange(m_contentWidth, width)), 0);
        y = std::max(std::min(y, ScrollRange(m_contentHeight, height)), 0);
    }
    if (x == m_scrollX && y == m_scrollY) return;
    m_scrollX = x;
    m_scrollY = y;
    SyncScrollBar(true);
    SyncScrollBar(false);
    OnScrolled();
}

void UIElement_Scrollable::ScrollBy(bool forward)
{
    // The step already carries its sign, so it is added in both directions.
    SetScrollPosition(m_scrollX, m_scrollY + GetScrollStep(false, forward, true));
}

void UIElement_Scrollable::SetContentSize(std::int32_t width, std::int32_t height)
{
    if (width == m_contentWidth && height == m_contentHeight) return;
    const std::int32_t oldWidth = m_contentWidth, oldHeight = m_contentHeight;
    m_contentWidth = width;
    m_contentHeight = height;
    UpdateScrollBar(true);
    UpdateScrollBar(false);
    // The old sizes pass through 32 unsigned bits so that a negative one is not sign-extended into
    // a wider parameter: -1 arrives as 0xFFFFFFFF.
    if ((m_notify & 1) != 0)
        SendMessage(scrollmsg::kContentSize, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(oldWidth)),
                    static_cast<std::uintptr_t>(static_cast<std::uint32_t>(oldHeight)));
}

void UIElement_Scrollable::UpdateScrollBar(bool horizontal)
{
    std::int32_t content = horizontal ? m_contentWidth : m_contentHeight;
    const std::int32_t size = horizontal ? GetWidth() : GetHeight();
    std::int32_t& offset = horizontal ? m_scrollX : m_scrollY;
    const bool fits = size >= content;
    if (fits) {
        content = size;
        offset = 0;
    } else if (offset > ScrollRange(content, size)) {
        offset = ScrollRange(content, size);
    }
    UIElement_ScrollBar* bar = GetScrollBar(horizontal);
    if (bar == nullptr) return;
    // A size of 200 over content of 800 gives 0.25. Content of 0 counts as wholly visible, which
    // avoids dividing by zero.
    const float fraction = content == 0 ? 1.0f : std::min(1.0f, static_cast<float>(size) / static_cast<float>(content));
    bar->SetBoolProperty(barprop::kSuspend, true);
    bar->SetBoolProperty(barprop::kHorizontal, horizontal);
    bar->SetBoolProperty(barprop::kFits, fits);
    bar->SetFloatProperty(barprop::kVisibleFraction, fraction);
    bar->SetBoolProperty(barprop::kSuspend, false);
    // Without kFollowBar the offset rules and the bar is written from it. With it the bar's value
    // rules: at 0.5, a range growing from 300 to 600 moves the offset from 150 to 300.
    if (!bar->IsPropertyTrue(kFollowBar)) {
        SyncScrollBar(horizontal);
        return;
    }
    float value = 0.0f;
    if (!fits) bar->GetFloatProperty(barprop::kValue, value);
    bar->SetFloatProperty(barprop::kValue, value);
    offset = OffsetAt(ScrollRange(content, size), value);
    OnScrolled();
}

void UIElement_Scrollable::SyncScrollBar(bool horizontal)
{
    UIElement_ScrollBar* bar = GetScrollBar(horizontal);
    if (bar == nullptr) return;
    const std::int32_t range =
        horizontal ? ScrollRange(m_contentWidth, GetWidth()) : ScrollRange(m_contentHeight, GetHeight());
    const std::int32_t offset = horizontal ? m_scrollX : m_scrollY;
    // The range is a whole number, so 0 is the one range this test catches, and it would otherwise
    // be divided by. An offset of 75 in 300 gives 0.25.
    const float value =
        std::fabs(static_cast<float>(range)) <= 0.0002f ? 0.0f : static_cast<float>(offset) / static_cast<float>(range);
    bar->SetBoolProperty(barprop::kSuspend, true);
    bar->SetFloatProperty(barprop::kValue, value);
    bar->SetBoolProperty(barprop::kHorizontal, horizontal);
    bar->SetBoolProperty(barprop::kSuspend, false);
    bar->Layout();
}

int UIElement_Scrollable::HandleMessage(UIMessage& message)
{
    for (int i = 0; i < 2; ++i) {
        UIElement_ScrollBar* bar = m_observed[i];
        if (bar == nullptr || message.target != bar || message.targetId != bar->GetElementID()) continue;
        const bool horizontal = i == 0;
        std::int32_t x = m_scrollX, y = m_scrollY;
        std::int32_t& along = horizontal ? x : y;
        switch (message.type) {
        case scrollmsg::kLineForward: along += GetScrollStep(horizontal, true, false); break;
        case scrollmsg::kLineBack: along += GetScrollStep(horizontal, false, false); break;
        case scrollmsg::kPageForward: along += GetScrollStep(horizontal, true, true); break;
        case scrollmsg::kPageBack: along += GetScrollStep(horizontal, false, true); break;
        // The bar already holds the new value, so the offset is written directly.
        // SetScrollPosition would write the value back into the bar that has just reported it.
        case scrollmsg::kValueChanged: {
            float value = 0.0f;
            bar->GetFloatProperty(barprop::kValue, value);
            const std::int32_t range =
                horizontal ? ScrollRange(m_contentWidth, GetWidth()) : ScrollRange(m_contentHeight, GetHeight());
            (horizontal ? m_scrollX : m_scrollY) = OffsetAt(range, value);
            OnScrolled();
            return UIElement::HandleMessage(message);
        }
        default: return UIElement::HandleMessage(message);
        }
        SetScrollPosition(x, y);
        return UIElement::HandleMessage(message);
    }
    if (message.type == uimsg::kPointerAction &&
        (message.param1 == uiaction::kWheelA || message.param1 == uiaction::kWheelB)) {
        UIElement_ScrollBar* bar = GetScrollBar(false);
        // The vertical bar gets the wheel from here when the pointer is outside the bar. If the
        // bar does not use it, the message goes on below.
        if (bar != nullptr && bar->IsVisible() && bar->GetState() != 18 && (bar->GetFlags2() & kF2PointerInside) == 0 &&
            bar->Wheel(static_cast<std::uint32_t>(message.param1)))
            return kUIHandledStop;
    }
    if (message.type == uimsg::kInputDown && message.target == this && GetUITextHost().TakePressFocus(*this))
        ++g_pressFocusCount;
    if (message.type == uimsg::kHovered && message.target != nullptr &&
        (message.target == this || message.target->IsDescendantOf(this))) {
        if (message.param1 != 0)
            GetUITextHost().ActivateInputMap(uitextconst::kHoverInputMap, message.target, 0);
        else
            GetUITextHost().DeactivateInputMap(uitextconst::kHoverInputMap, message.target);
    }
    return UIElement::HandleMessage(message);
}

std::uint64_t UIElement_Scrollable::GetPressFocusCount()
{
    return g_pressFocusCount;
}

void UIElement_Scrollable::UpdateChildren()
{
    UIElement::UpdateChildren();
    ObserveBars();
    UpdateScrollBar(true);
    UpdateScrollBar(false);
}

void UIElement_Scrollable::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    const PropertyID id = value.GetPropertyID();
    if (id == kHorizontalBar || id == kVerticalBar) {
        // An id may come as an enum, an unsigned or a signed number. Zero, the starting value,
        // means no bar.
        std::int32_t number = 0;
        std::uint32_t word = 0;
        if (value.GetEnum(word) || value.GetUInt(word))
            number = static_cast<std::int32_t>(word);
        else
            value.GetInt(number);
        m_barIds[id == kHorizontalBar ? 0 : 1] = static_cast<UIElementID>(number);
        ObserveBars();
        UpdateScrollBar(id == kHorizontalBar);
    } else if (id == kNotifyContentSize) {
        bool on = false;
        value.GetBool(on);
        m_notify = on ? (m_notify | 1) : (m_notify & ~1u);
    }
}

void UIElement_Scrollable::SetSize(std::int32_t width, std::int32_t height)
{
    const std::int32_t oldWidth = GetWidth(), oldHeight = GetHeight();
    UIElement::SetSize(width, height);
    if (GetWidth() == oldWidth && GetHeight() == oldHeight) return;
    UpdateScrollBar(true);
    UpdateScrollBar(false);
    // UpdateScrollBar has already pulled back an offset past the new end, so this moves just one
    // that is still out of range, such as a negative one.
    SetScrollPosition(m_scrollX, m_scrollY);
}

bool UIElement_Scrollable::ComputeMouseEnabled() const
{
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    if (GetScrollBar(true) != nullptr || GetScrollBar(false) != nullptr) return true;
    return UIElement::ComputeMouseEnabled();
}
