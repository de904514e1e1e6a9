/*
 * Keeps a position from 0 to 1 in the value property and shows it as a thumb between two optional
 * arrow buttons. Changes to the value meet in ApplyProperty, which snaps and clamps it and then
 * calls Layout to place the thumb and the track pieces. Dragging sets the value itself, while
 * arrows, wheel and track presses either select a step or send line and page messages for the
 * receiver to act on. m_bits mirrors the boolean properties, and m_track, filled by Layout, is
 * what the pointer arithmetic measures against. Frame updates attach arrows that were not found at
 * first and drive the animated value.
 */
#include "engine/client/ui/uitext/element/UIElement_ScrollBar.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"

namespace {

// Differences up to this size count as none, so rounding in a snapped value does not make
// ApplyProperty write it again.
constexpr float kEpsilon = 0.0002f;

// Child ids of the pieces on either side of the thumb: the first pair is used by a horizontal bar,
// the second by a vertical one.
enum TrackPart : UIElementID { kTrackBefore = 29, kTrackAfter = 32, kTrackAbove = 3, kTrackBelow = 9 };

bool HeldAction(std::uintptr_t action)
{
    return action == uiaction::kSelect || action == uitextconst::kSecondaryPress;
}

} // namespace

UIElement_ScrollBar::~UIElement_ScrollBar()
{
    // Each flag stands for one request of its own, so each is given back separately; the button's
    // destructor does the same for the repeat.
    if (m_animationRequested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
    if (m_arrowsRequested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
}

UIElement* UIElement_ScrollBar::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new (std::nothrow) UIElement_ScrollBar(layout, desc);
}

UIElement* UIElement_ScrollBar::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : UIElement_Button::IsA(classNumber);
}

bool UIElement_ScrollBar::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement_Button::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

void UIElement_ScrollBar::Initialize()
{
    UIElement_Button::Initialize();
    // Auto-repeat lets a press held on the track keep paging. A slider jumps to the pointer
    // instead and does without it.
    if (!IsPropertyTrue(barprop::kSlider)) EnableAutoRepeatWithDefaults();
}

float UIElement_ScrollBar::GetValue() const
{
    float value = 0.0f;
    GetFloatProperty(barprop::kValue, value);
    return value;
}

// Stores the value, then tells listeners. The message carries the value in thousandths, cut to a
// whole number (0.25 gives 250), and the step as 32 bits, so the -1 of an unstepped bar must be
// read back as a signed 32-bit number. Code that writes the property directly sends no such
// message.
void UIElement_ScrollBar::SetValue(float value, std::int32_t step)
{
    SetFloatProperty(barprop::kValue, value);
    SendMessage(scrollmsg::kValueChanged, static_cast<std::uintptr_t>(static_cast<std::int64_t>(value * 1000.0f)),
                static_cast<std::uintptr_t>(static_cast<std::uint32_t>(step)));
}

// Centred steps split the range into equal cells: with 5 steps, 0.5 gives 2, and 1.0 gives 5, one
// past the last, which StepToValue and SelectStep clamp. Otherwise the steps are points from end
// to end and the nearest one wins: 0.6 * 4 + 0.5 is 2.9, so step 2. Returns -1 when the step count
// is not positive.
std::int32_t UIElement_ScrollBar::ValueToStep(float x) const
{
    std::int32_t steps = 1;
    GetIntProperty(barprop::kSteps, steps);
    if (steps <= 0) return -1;
    if (IsPropertyTrue(barprop::kCentredSteps)) return static_cast<std::int32_t>(x * static_cast<float>(steps));
    if (steps < 2) return 0;
    return static_cast<std::int32_t>(x * static_cast<float>(steps - 1) + 0.5f);
}

// The inverse of ValueToStep, with the step clamped to the range. Step 1 of 5 is 0.3 when centred,
// the middle of its cell, and 0.25 otherwise. A negative result means there are no steps; a lone
// step sits at 0.5.
float UIElement_ScrollBar::StepToValue(std::int32_t i) const
{
    std::int32_t steps = 0;
    if (!GetIntProperty(barprop::kSteps, steps) || steps <= 0) return -1.0f;
    i = std::clamp(i, 0, steps - 1);
    if (IsPropertyTrue(barprop::kCentredSteps)) return (static_cast<float>(i) + 0.5f) / static_cast<float>(steps);
    if (steps < 2) return 0.5f;
    return static_cast<float>(i) / static_cast<float>(steps - 1);
}

void UIElement_ScrollBar::SelectStep(std::int32_t i, bool)
{
    const float value = StepToValue(i);
    // Without a positive step count nothing changes, and the clamp below never sees an upper bound
    // under 0.
    if (value < 0.0f) return;
    std::int32_t steps = 1;
    GetIntProperty(barprop::kSteps, steps);
    i = std::clamp(i, 0, steps - 1);
    // Stored before the value: applying the value runs Layout, which on a stepped bar lacking a
    // step would store one and announce the value itself.
    SetIntProperty(barprop::kStep, i);
    SetValue(value, i);
}

// A bar without a stored step does not move its own value here; it asks for a line of scrolling
// and leaves the rest to the receiver.
void UIElement_ScrollBar::StepBy(std::int32_t delta)
{
    std::int32_t step = 0;
    if (GetIntProperty(barprop::kStep, step))
        SelectStep(step + delta, true);
    else
        SendMessage(delta < 1 ? scrollmsg::kLineBack : scrollmsg::kLineForward, 0, 0);
}

bool UIElement_ScrollBar::Wheel(std::uint32_t action)
{
    if (action != uiaction::kWheelA && action != uiaction::kWheelB) return false;
    // Returning false lets the message travel on, so something else may use the wheel.
    if (IsHorizontal() && !IsPropertyTrue(barprop::kWheelHorizontal)) return false;
    if ((m_bits & kSteppedBit) != 0) {
        std::int32_t delta = action == uiaction::kWheelA ? 1 : -1;
        // On a horizontal stepped bar the wheel runs the other way: kWheelA adds a step to a
        // vertical bar and takes one from a horizontal bar.
        if (IsHorizontal()) delta = -delta;
        StepBy(delta);
    } else {
        SendMessage(action == uiaction::kWheelA ? scrollmsg::kLineForward : scrollmsg::kLineBack, 0, 0);
    }
    return true;
}

UIElement_Button* UIElement_ScrollBar::FindArrow(PropertyID which) const
{
    // Any property other than kForwardArrow is taken as the back arrow.
    const UIElementID id = which == barprop::kForwardArrow ? m_forwardArrow : m_backArrow;
    if (id == 0) return nullptr;
    UIElement* found = FindRelative(id);
    if (found == nullptr || found->IsA(UIElement_Button::kClassNumber) == nullptr) return nullptr;
    // The lookup has to work both ways: a button that does not find this bar under the bar's id is
    // not taken as its arrow.
    if (found->FindRelative(GetElementID()) != this) return nullptr;
    return static_cast<UIElement_Button*>(found->IsA(UIElement_Button::kClassNumber));
}

void UIElement_ScrollBar::Layout()
{
    // Lets several properties change without a layout for each; ApplyProperty runs Layout when the
    // suspension ends.
    if ((m_bits & kSuspendedBit) != 0) return;
    // Until it is found: properties may lay the bar out before its children are built.
    if (m_thumb == nullptr) m_thumb = FindChild(kThumbId);
    const float value = GetValue();
    std::int32_t step = 0;
    // The step is stored first: the value's own application lays the bar out again. A step the
    // property table cannot hold leaves the bar laid out as it stands, not asked again forever.
    if ((m_bits & kSteppedBit) != 0 && !GetIntProperty(barprop::kStep, step) &&
        SetIntProperty(barprop::kStep, ValueToStep(value))) {
        SetValue(value, ValueToStep(value));
        return;
    }
    const bool horizontal = IsHorizontal();
    // The track starts as the whole bar and loses the length of each arrow found. A 200 wide bar
    // with two 16 wide arrows gets 16 to 184, a length of 168.
    m_track = SurfaceRect{0, 0, GetWidth(), GetHeight()};
    if (UIElement_Button* back = FindArrow(barprop::kBackArrow)) {
        if (horizontal)
            m_track.left = back->GetWidth();
        else
            m_track.top = back->GetHeight();
    }
    if (UIElement_Button* forward = FindArrow(barprop::kForwardArrow)) {
        if (horizontal)
            m_track.right = GetWidth() - forward->GetWidth();
        else
            m_track.bottom = GetHeight() - forward->GetHeight();
    }
    const std::int32_t start = horizontal ? m_track.left : m_track.top;
    const std::int32_t length = horizontal ? m_track.right - m_track.left : m_track.bottom - m_track.top;
    // Without a thumb the two track pieces meet at the start of the track.
    std::int32_t centre = start;
    if (m_thumb != nullptr) {
        std::int32_t thumbLength = horizontal ? m_thumb->GetWidth() : m_thumb->GetHeight();
        if ((m_bits & kSizedThumbBit) != 0) {
            float fraction = 1.0f;
            GetFloatProperty(barprop::kVisibleFraction, fraction);
            std::int32_t minimum = 0;
            GetIntProperty(barprop::kMinThumb, minimum);
            // The visible share of the track, rounded, but at least the minimum: a quarter of 168
            // gives a thumb 42 long.
            thumbLength = std::max(static_cast<std::int32_t>(static_cast<float>(length) * fraction + 0.5f), minimum);
            if (horizontal)
                m_thumb->SetSize(thumbLength, m_thumb->GetHeight());
            else
                m_thumb->SetSize(m_thumb->GetWidth(), thumbLength);
        }
        // With centred steps the value marks the middle of the thumb. Otherwise it spreads over
        // the track less the thumb, so both ends stay inside: for the 42 long thumb, 0.5 gives 16
        // + 63 = 79 and 1.0 gives 142, where the thumb ends at 184.
        std::int32_t position = 0;
        if (IsPropertyTrue(barprop::kCentredSteps))
            position = start + static_cast<std::int32_t>(value * static_cast<float>(length)) - thumbLength / 2;
        else
            position = start + static_cast<std::int32_t>(value * static_cast<float>(length - thumbLength));
        // Only the coordinate along the bar is replaced; the one across it is kept.
        const IntRect rect = m_thumb->GetLayoutRect();
        if (horizontal)
            m_thumb->SetPosition(position, rect.top);
        else
            m_thumb->SetPosition(rect.left, position);
        centre = position + thumbLength / 2;
        m_thumb->SetVisible((m_bits & kFitsBit) == 0);
    }
    const bool fits = (m_bits & kFitsBit) != 0;
    // The pieces cover the whole bar from edge to edge, the ends under the arrows included, and
    // meet at the thumb's middle. The length is held at 0 or more, since the thumb's middle can
    // lie past the end of a very short bar.
    auto part = [&](UIElementID id, std::int32_t from, std::int32_t to) {
        UIElement* piece = FindChild(id);
        if (piece == nullptr) return;
        piece->SetVisible(!fits);
        if (horizontal) {
            piece->SetPosition(from, 0);
            piece->SetSize(std::max(to - from, 0), GetHeight());
        } else {
            piece->SetPosition(0, from);
            piece->SetSize(GetWidth(), std::max(to - from, 0));
        }
    };
    if (horizontal) {
        part(kTrackBefore, 0, centre);
        part(kTrackAfter, centre, GetWidth());
    } else {
        part(kTrackAbove, 0, centre);
        part(kTrackBelow, centre, GetHeight());
    }
    SetVisible(!((m_bits & kFitsBit) != 0 && (m_bits & kHideWhenFitsBit) != 0));
    // SetState also writes the disabled property, so a bar whose content fits is really disabled,
    // not just drawn that way, and is enabled again when the content no longer fits.
    if ((m_bits & kStateWhenFitsBit) != 0) UIElement_Button::SetState(fits ? kDisabled : kNormal);
}

void UIElement_ScrollBar::AttachArrows()
{
    // Cleared before the search, so an arrow that is missing is not looked for each frame; setting
    // its property again starts a new attempt.
    SetBit(kArrowsPendingBit, false);
    for (PropertyID which : {barprop::kForwardArrow, barprop::kBackArrow}) {
        const UIElementID id = which == barprop::kForwardArrow ? m_forwardArrow : m_backArrow;
        if (id == 0 || GetParent() == nullptr) continue;
        // Searched from the parent, since an arrow may be built beside the bar and not inside it.
        UIElement* found = GetParent()->FindDescendant(id);
        if (found == nullptr || found->IsA(UIElement_Button::kClassNumber) == nullptr) continue;
        auto* arrow = static_cast<UIElement_Button*>(found->IsA(UIElement_Button::kClassNumber));
        if (arrow->GetParent() != this) {
            // Taken out of its old parent first, so it is never listed under two. From then on its
            // position is relative to the bar.
            if (arrow->GetParent() != nullptr) arrow->GetParent()->RemoveChild(arrow);
            AddChild(arrow);
        }
        if (which == barprop::kForwardArrow)
            arrow->SetPosition(GetWidth() - arrow->GetWidth(), GetHeight() - arrow->GetHeight());
        else
            arrow->SetPosition(0, 0);
        arrow->EnableAutoRepeatWithDefaults();
    }
    // The track has to shrink to make room for arrows that have just arrived.
    Layout();
}

void UIElement_ScrollBar::SetSize(std::int32_t width, std::int32_t height)
{
    // The base comes first because Layout reads the new width and height.
    UIElement_Button::SetSize(width, height);
    Layout();
}

// Uses the track from the last Layout. With a track of 16 to 184, local x 58 gives 42 / 168 =
// 0.25; points beyond the ends clamp to 0 or 1, and an empty track gives 0.
float UIElement_ScrollBar::ValueAtPointer(std::int32_t screenX, std::int32_t screenY) const
{
    std::int32_t lx = 0, ly = 0;
    ScreenToLocal(screenX, screenY, lx, ly);
    const bool horizontal = IsHorizontal();
    const std::int32_t start = horizontal ? m_track.left : m_track.top;
    const std::int32_t length = horizontal ? m_track.right - m_track.left : m_track.bottom - m_track.top;
    if (length <= 0) return 0.0f;
    return std::clamp(static_cast<float>((horizontal ? lx : ly) - start) / static_cast<float>(length), 0.0f, 1.0f);
}

bool UIElement_ScrollBar::OnThumbOrSlider(const UIMessage& message) const
{
    // On a slider a press anywhere on the bar starts a drag; on a scroll bar only one on the thumb
    // does.
    if ((m_bits & kSliderBit) != 0)
        return message.target == this || (message.target != nullptr && message.target == m_thumb);
    return m_thumb != nullptr && message.target == m_thumb;
}

int UIElement_ScrollBar::HandleMessage(UIMessage& message)
{
    switch (message.type) {
    // The hover input map is active only while the pointer is over the bar itself, so each
    // activation here is matched when the hover ends.
    case uimsg::kHovered:
        if (message.target == this) {
            if (message.param1 != 0)
                GetUITextHost().ActivateInputMap(uitextconst::kHoverInputMap, this, 0);
            else
                GetUITextHost().DeactivateInputMap(uitextconst::kHoverInputMap, this);
        }
        break;
    case uimsg::kInputDown:
        if (OnThumbOrSlider(message) && HeldAction(message.param1)) {
            // A slider jumps to the pointer before m_dragValue is read, so the value to fall back
            // to is the one at the press point, not the one before the press.
            if ((m_bits & kSliderBit) != 0)
                SetFloatProperty(barprop::kValue, ValueAtPointer(message.screenX, message.screenY));
            m_dragX = message.screenX;
            m_dragY = message.screenY;
            m_dragValue = GetValue();
            m_dragging = true;
        }
        break;
    case uimsg::kPointerMove:
        if (m_dragging) {
            std::int32_t lx = 0, ly = 0;
            ScreenToLocal(message.screenX, message.screenY, lx, ly);
            const bool horizontal = IsHorizontal();
            const std::int32_t across = horizontal ? ly : lx;
            const std::int32_t thickness = horizontal ? GetHeight() : GetWidth();
            // The drag holds while the pointer stays within kDragCorridor of the bar, measured
            // across it; how far it runs along the bar does not matter.
            const bool inside = across >= -kDragCorridor && across <= thickness + kDragCorridor;
            if (inside) {
                float value = 0.0f;
                if ((m_bits & kSliderBit) != 0) {
                    value = ValueAtPointer(message.screenX, message.screenY);
                } else {
                    const std::int32_t length =
                        horizontal ? m_track.right - m_track.left : m_track.bottom - m_track.top;
                    const std::int32_t moved = horizontal ? message.screenX - m_dragX : message.screenY - m_dragY;
                    // Measured from the press point and not from the last move, so rounding does
                    // not add up: 84 pixels on a track of 168 add 0.5 to the starting value.
                    value = m_dragValue + (length > 0 ? static_cast<float>(moved) / static_cast<float>(length) : 0.0f);
                }
                value = std::clamp(value, 0.0f, 1.0f);
                if ((m_bits & kSteppedBit) != 0)
                    SelectStep(ValueToStep(value), true);
                else
                    SetValue(value, -1);
            } else if (GetValue() != m_dragValue) {
                SetValue(m_dragValue, (m_bits & kSteppedBit) != 0 ? ValueToStep(m_dragValue) : -1);
            }
            return kUIHandledStop;
        }
        break;
    case uimsg::kInputUp:
        if (m_dragging && HeldAction(message.param1)) m_dragging = false;
        break;
    case scrollmsg::kRepeat:
        // A held arrow repeats its message, and each one moves the bar by a step or asks for a
        // line.
        if (message.target != nullptr && message.target != this && message.targetId == m_forwardArrow) {
            StepBy(1);
            return kUIHandledStop;
        }
        if (message.target != nullptr && message.target != this && message.targetId == m_backArrow) {
            StepBy(-1);
            return kUIHandledStop;
        }
        // A press held on the track pages toward the pointer. Once the thumb has come under it
        // neither test below holds, and the paging stops by itself.
        if (message.target == this && m_thumb != nullptr && !m_dragging) {
            std::int32_t lx = 0, ly = 0;
            ScreenToLocal(message.screenX, message.screenY, lx, ly);
            const IntRect thumb = m_thumb->GetLayoutRect();
            const std::int32_t at = IsHorizontal() ? lx : ly;
            const std::int32_t from = IsHorizontal() ? thumb.left : thumb.top;
            const std::int32_t to = IsHorizontal() ? thumb.right : thumb.bottom;
            if (at > to)
                SendMessage(scrollmsg::kPageForward, 0, 0);
            else if (at < from)
                SendMessage(scrollmsg::kPageBack, 0, 0);
        }
        break;
    case uimsg::kPointerAction:
        if (message.target == this && Wheel(static_cast<std::uint32_t>(message.param1))) return kUIHandledStop;
        break;
    default: break;
    }
    // Messages not stopped above still reach the button, hover and drag presses among them.
    return UIElement_Button::HandleMessage(message);
}

void UIElement_ScrollBar::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement_Button::OnUpdateRequest(kind, argument);
    if (kind != uitextconst::kFrameUpdate) return;
    // By the first frame update the neighbours have had time to be built. One attempt is made and
    // the request is given back whether or not the arrows were found.
    if ((m_bits & kArrowsPendingBit) != 0) {
        AttachArrows();
        if (m_arrowsRequested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
        m_arrowsRequested = false;
    }
    if ((m_bits & kAnimatingBit) != 0) {
        const double now = GetUITextHost().Now();
        // The two times differ because a duration near 0 never starts an animation. Halfway from
        // 0.2 to 0.8, t is 0.5 and the value 0.5.
        double t = (now - m_animationStart) / (m_animationEnd - m_animationStart);
        if (t >= 1.0) {
            // A frame past the end would overshoot, so t is held at 1 and the last value written
            // is the target.
            t = 1.0;
            SetBit(kAnimatingBit, false);
            if (m_animationRequested) RemoveUpdateRequest(uitextconst::kFrameUpdate);
            m_animationRequested = false;
        }
        // Written as a property, so it is snapped and laid out like any other value but sends no
        // kValueChanged.
        SetFloatProperty(barprop::kValue, m_animationFrom + (m_animationTo - m_animationFrom) * static_cast<float>(t));
    }
}

void UIElement_ScrollBar::ApplyProperty(const PropertyValue& value)
{
    UIElement_Button::ApplyProperty(value);
    bool on = false;
    float real = 0.0f;
    std::int32_t number = 0;
    // A value that is not a boolean leaves on false and so clears the bit. The bits Layout reads
    // show at its next run, as most cases here do not call it.
    auto bit = [&](std::uint32_t which) {
        value.GetBool(on);
        SetBit(which, on);
    };
    switch (value.GetPropertyID()) {
    case barprop::kHorizontal: bit(kHorizontalBit); break;
    case barprop::kSizedThumb: bit(kSizedThumbBit); break;
    case barprop::kFits: bit(kFitsBit); break;
    case barprop::kHideWhenFits: bit(kHideWhenFitsBit); break;
    case barprop::kAnimated: bit(kAnimatedBit); break;
    case barprop::kSlider: bit(kSliderBit); break;
    case barprop::kStateWhenFits: bit(kStateWhenFitsBit); break;
    case barprop::kStepped: bit(kSteppedBit); break;
    case barprop::kSteps:
        // A positive step count makes the bar stepped; a count of 0 does not undo that, only
        // kStepped does.
        if (value.GetInt(number) && number > 0) SetBit(kSteppedBit, true);
        break;
    case barprop::kSuspend:
        bit(kSuspendedBit);
        // The variable still holds what bit() read, so this runs just when the suspension is
        // lifted.
        if (!on) Layout();
        break;
    case barprop::kValue:
        if (value.GetFloat(real)) {
            float snapped = real;
            // With 5 uncentred steps, 0.3 maps to step 1 and so to 0.25. That is written back, and
            // this case runs again with a value that now agrees with itself and goes on to Layout.
            // The -1 of a bar without steps is clamped to 0.
            if ((m_bits & kSteppedBit) != 0) snapped = StepToValue(ValueToStep(real));
            snapped = std::clamp(snapped, 0.0f, 1.0f);
            if (std::fabs(snapped - real) > kEpsilon)
                SetFloatProperty(barprop::kValue, snapped);
            else
                Layout();
        }
        break;
    case barprop::kTarget:
        if (value.GetFloat(real)) {
            if ((m_bits & kAnimatedBit) == 0) {
                // Without animation the target is simply the new value, with the same snapping.
                SetFloatProperty(barprop::kValue, real);
                break;
            }
            float duration = 0.0f;
            GetFloatProperty(barprop::kDuration, duration);
            // OnUpdateRequest divides by the duration, so one near 0 must not get through.
            if (std::fabs(duration) <= kEpsilon) break;
            // A target set during an animation starts from where the bar stands now, and the
            // request already made is used again.
            m_animationFrom = GetValue();
            m_animationTo = real;
            m_animationStart = GetUITextHost().Now();
            m_animationEnd = m_animationStart + duration;
            SetBit(kAnimatingBit, true);
            if (!m_animationRequested) AddUpdateRequest(uitextconst::kFrameUpdate);
            m_animationRequested = true;
        }
        break;
    case barprop::kRepeatIntervalCopy:
        // Passed on to the button's own property, which is the one the repeat reads.
        if (value.GetFloat(real)) SetFloatProperty(buttonprop::kRepeatInterval, real);
        break;
    case barprop::kRepeatDelayCopy:
        if (value.GetFloat(real)) SetFloatProperty(buttonprop::kRepeatDelay, real);
        break;
    case barprop::kForwardArrow:
    case barprop::kBackArrow: {
        std::uint32_t word = 0;
        // The id may be held as an enum or as a plain integer.
        if (!value.GetEnum(word)) {
            value.GetInt(number);
            word = static_cast<std::uint32_t>(number);
        }
        (value.GetPropertyID() == barprop::kForwardArrow ? m_forwardArrow : m_backArrow) = word;
        // FindArrow reads the member just stored, so the id has to be in place first. An arrow not
        // found yet is left to AttachArrows on a frame update.
        if (UIElement_Button* arrow = FindArrow(value.GetPropertyID())) {
            arrow->EnableAutoRepeatWithDefaults();
        } else {
            SetBit(kArrowsPendingBit, true);
            if (!m_arrowsRequested) AddUpdateRequest(uitextconst::kFrameUpdate);
            m_arrowsRequested = true;
        }
        break;
    }
    default: break;
    }
}
