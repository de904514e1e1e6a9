/*
 * Keeps an unsigned range, a value and two step sizes, and mirrors them to a UI element as a thumb
 * size and position. Value changes from script and from the element's messages both go through
 * SetValue, which clamps, raises the event and then writes the position. Once the bar is bound,
 * the setters for range, value and steps refuse and the messages no longer move the value. The
 * fields hold the state whether or not an element exists. Event handlers can run script in the
 * middle of a method, so elements are fetched again afterwards.
 */
#include "plugin/bindings/ui/lists/LuaScrollBar.h"

#include <cmath>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"
#include "plugin/bindings/ui/ControlEvents.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

// The element's messages a free scroll bar turns into value changes.
constexpr std::uint32_t kPageDown = 34, kLineDown = 62, kLineUp = 51, kPageUp = 58, kThumbMoved = 52;
constexpr std::uint32_t kHighest = 0xFFFFFFFFu;

// The part of the range a quotient over it stands for; 0 for an empty range, which has no
// parts (a thumb of any size would divide by zero).
float OverRange(std::uint32_t numerator, std::uint32_t minimum, std::uint32_t maximum)
{
    const std::uint32_t range = maximum - minimum;
    if (range == 0) return 0.0f;
    // Both sides become floats before the division; as integers, a step of 10 over a range of 100
    // would give 0 instead of 0.1.
    return static_cast<float>(numerator) / static_cast<float>(range);
}

} // namespace

// InitializeElement runs after the constructor has returned, because a virtual call made while the
// base is being constructed would not reach overrides such as DescribeElement.
LuaObject* ScrollBarClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* bar = new LuaScrollBar(object, args);
    bar->InitializeElement();
    return bar;
}

LuaScrollBar::LuaScrollBar(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaControl(scriptObject, args, false)
{
}

LuaScrollBar::~LuaScrollBar()
{
    m_thumbButton.Release();
    m_incrementButton.Release();
    m_decrementButton.Release();
}

void LuaScrollBar::DescribeElement(ElementDesc& desc)
{
    LuaControl::DescribeElement(desc);
    desc.type = kElementClass;
    desc.fallbackType = kElementClass;
}

void LuaScrollBar::CreateElement()
{
    // The base goes first, since both updates do nothing without an element. With the default
    // fields they write a size of 10 / 100 = 0.1 and a position of 0.
    LuaControl::CreateElement();
    UpdateThumbSize();
    UpdateThumbPosition();
}

UIElement_ScrollBar* LuaScrollBar::GetScrollBarElement() const
{
    UIElement* element = GetElement();
    UIElement* bar = element != nullptr ? element->IsA(UIElement_ScrollBar::kClassNumber) : nullptr;
    return static_cast<UIElement_ScrollBar*>(bar);
}

bool LuaScrollBar::RefusedWhileBound(const char* method) const
{
    if (!m_bound) return false;
    if (GetWeakSelf().HasEntry()) {
        if (ScriptState* state = GetScriptState())
            state->RaiseErrorText(
                RefString::FromFormat("%s: Invalid operation while the scroll bar is bound.", method));
    }
    return true;
}

void LuaScrollBar::OnOrientationChanged()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::OrientationChanged)));
}

void LuaScrollBar::OnValueChanged()
{
    if (!GetWeakSelf().HasEntry()) return;
    FireEvent(GetControlEventName(ControlEvent(PluginEvent::ValueChanged)));
}

// An orientation of 0 is horizontal and any other number is not. The field is stored before the
// event, so a handler that asks for the orientation gets the new one.
void LuaScrollBar::SetOrientation(std::int32_t orientation)
{
    if (orientation == m_orientation) return;
    m_orientation = orientation;
    if (UIElement* element = GetElement()) element->SetBoolProperty(kHorizontalProperty, orientation == 0);
    OnOrientationChanged();
}

std::uint32_t LuaScrollBar::GetMinimum() const
{
    return RefusedWhileBound("GetMinimum") ? 0 : m_minimum;
}

std::uint32_t LuaScrollBar::GetMaximum() const
{
    return RefusedWhileBound("GetMaximum") ? 0 : m_maximum;
}

std::uint32_t LuaScrollBar::GetValue() const
{
    return RefusedWhileBound("GetValue") ? 0 : m_value;
}

std::uint32_t LuaScrollBar::GetLargeChange() const
{
    return RefusedWhileBound("GetLargeChange") ? 0 : m_largeChange;
}

void LuaScrollBar::SetMinimum(std::uint32_t minimum)
{
    if (RefusedWhileBound("SetMinimum") || minimum == m_minimum) return;
    m_minimum = minimum;
    // Pulls the other end along so that the range does not stay inverted. With 0 to 100 and a
    // value of 20, SetMinimum(150) makes the maximum 150 and then the value 150. The nested
    // SetMaximum finds both ends equal, so it does not call back.
    if (minimum > m_maximum) SetMaximum(minimum);
    if (m_value < m_minimum) SetValue(m_minimum);
    UpdateThumbSize();
}

void LuaScrollBar::SetMaximum(std::uint32_t maximum)
{
    if (RefusedWhileBound("SetMaximum") || maximum == m_maximum) return;
    m_maximum = maximum;
    if (maximum < m_minimum) SetMinimum(maximum);
    if (m_value > m_maximum) SetValue(m_maximum);
    UpdateThumbSize();
}

void LuaScrollBar::SetValue(std::uint32_t value)
{
    if (RefusedWhileBound("SetValue") || value == m_value) return;
    m_value = value;
    if (m_value > m_maximum) m_value = m_maximum;
    if (m_value < m_minimum) m_value = m_minimum;
    // Raised for every value that differed, even when clamping gives the old one back.
    OnValueChanged();
    // Uses m_value as it stands after the event, so if a handler set another value, the element
    // ends up with that one.
    UpdateThumbPosition();
}

void LuaScrollBar::SetLargeChange(std::uint32_t change)
{
    if (RefusedWhileBound("SetLargeChange") || change == m_largeChange) return;
    m_largeChange = change;
    // The floor on the next line comes last and wins over this cap. With a range of 0 to 100 and a
    // small change of 1, a request for 500 becomes 100 and a request for 0 becomes 1.
    if (m_largeChange > m_maximum - m_minimum) m_largeChange = m_maximum - m_minimum;
    if (m_largeChange < m_smallChange) m_largeChange = m_smallChange;
}

void LuaScrollBar::SetSmallChange(std::uint32_t change)
{
    if (RefusedWhileBound("SetSmallChange") || change == m_smallChange) return;
    m_smallChange = change;
    if (m_smallChange > m_largeChange) m_smallChange = m_largeChange;
}

void LuaScrollBar::UpdateThumbSize()
{
    if (UIElement* element = GetElement())
        element->SetFloatProperty(kThumbSizeProperty, OverRange(m_largeChange, m_minimum, m_maximum));
}

void LuaScrollBar::UpdateThumbPosition()
{
    if (UIElement* element = GetElement())
        element->SetFloatProperty(kThumbPositionProperty, OverRange(m_value - m_minimum, m_minimum, m_maximum));
}

void LuaScrollBar::SetButton(Button which, const LuaRef& button)
{
    if (!GetWeakSelf().HasEntry()) return;
    LuaRef& field = which == Button::Decrement   ? m_decrementButton
                    : which == Button::Increment ? m_incrementButton
                                                 : m_thumbButton;
    LuaControl* old = GetNativeImplementation<ControlClass>(field);
    LuaControl* added = GetNativeImplementation<ControlClass>(button);
    // The old button is held by the field until it is replaced: keep it while it is let go (its
    // leaving its parent, and the new one's joining this bar, can raise).
    const HeldControl held(old);
    if (old != nullptr) {
        // The old id goes back before the new button's id is read. If a button with id 7 is set as
        // the thumb twice, it returns to 7 first and 7 is saved again; otherwise 22 would be saved
        // as its own id.
        if (which == Button::Thumb) {
            if (UIElement* element = old->GetElement()) element->SetElementID(m_savedThumbId);
            m_savedThumbId = 0;
        }
        if (old->GetParentControl() != nullptr) old->SetParent(nullptr);
    }
    field = button;
    if (added != nullptr) {
        if (which == Button::Thumb) {
            UIElement* element = added->GetElement();
            m_savedThumbId = element != nullptr ? element->GetElementID() : 0;
            if (element != nullptr) element->SetElementID(kThumbId);
        }
        added->SetParent(this);
    }
    // These two buttons are passed to the element by their ids; 0 is written for no control or for
    // a control without an element.
    if (which != Button::Thumb) {
        const UIElement* element = added != nullptr ? added->GetElement() : nullptr;
        if (UIElement* own = GetElement())
            own->SetEnumProperty(which == Button::Decrement ? kDecrementProperty : kIncrementProperty,
                                 element != nullptr ? element->GetElementID() : 0);
    }
    if (UIElement_ScrollBar* bar = GetScrollBarElement()) bar->Layout();
}

void LuaScrollBar::Step(bool up, std::uint32_t amount)
{
    // The sum stops at 0 or at the highest 32-bit number instead of wrapping, so SetValue clamps
    // to the right end: with a value of 5 and a minimum of 3, a step of 10 down gives 0 and then
    // 3.
    std::uint32_t value = 0;
    if (up)
        value = amount > kHighest - m_value ? kHighest : m_value + amount;
    else
        value = amount > m_value ? 0 : m_value - amount;
    UIElement_ScrollBar* bar = GetScrollBarElement();
    // The property is true for the length of SetValue, event included. HandleMessage has checked
    // that the element exists before it calls Step.
    bar->SetBoolProperty(kUserStepProperty, true);
    SetValue(value);
    // The value's event may have let the element go.
    if ((bar = GetScrollBarElement()) == nullptr) return;
    bar->SetBoolProperty(kUserStepProperty, false);
    bar->Layout();
}

int LuaScrollBar::HandleMessage(UIMessage& message)
{
    if (IsOwnElement(message.target) && !m_bound && GetScrollBarElement() != nullptr) {
        switch (message.type) {
        case kThumbMoved: {
            float position = 0.0f;
            GetElement()->GetFloatProperty(kThumbPositionProperty, position);
            // The position is a fraction of the range: 0.257 over 0 to 100 gives 25.7, cut to 25,
            // which is then added to the minimum.
            const float product = std::trunc(position * static_cast<float>(m_maximum - m_minimum));
            // The product's low 32 bits; a value beyond 64 bits (or not a number) counts as 0.
            std::uint32_t offset = 0;
            if (product >= -9223372036854775808.0f && product < 9223372036854775808.0f)
                offset = static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(product)));
            SetValue(m_minimum + offset);
            break;
        }
        case kPageDown: Step(false, m_largeChange); break;
        case kLineDown: Step(false, m_smallChange); break;
        case kLineUp: Step(true, m_smallChange); break;
        case kPageUp: Step(true, m_largeChange); break;
        default: break;
        }
    }
    return LuaControl::HandleMessage(message);
}
