/*
 * Shows a value as a partly revealed image, as one frame out of an array, or as a fill parameter
 * on its surface, in whichever of these modes Initialize finds switched on. ApplyProperty is the
 * centre: a new target is either copied to the value property or approached by an animation that
 * writes that property on each update. A new value is stored in m_value, drawn by RefreshModes and
 * then reported by message. Resizing redraws through the same RefreshModes.
 */
#include "engine/client/ui/uicontrol/UIElement_Meter.h"

#include <cmath>
#include <cstdio>

#include "core/file/DebugTrace.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace {

constexpr std::uint32_t kUIElementIDEnumKey = 56;
// Values no further apart than this count as equal, both for the change message and for reaching
// the target.
constexpr float kTolerance = 0.0002f;
constexpr std::uint32_t kFrameUpdate = 7;
constexpr std::uint32_t kDefaultFrameDrawMode = 2;

// Cuts towards zero and saturates, since converting a float outside the int32 range is undefined.
// The negated comparison also catches NaN, which gives INT32_MAX. The limit is the largest float
// below 2 to the power 31.
std::int32_t Truncate(float value)
{
    if (!(std::fabs(value) < 2147483520.0f)) return value < 0.0f ? INT32_MIN : INT32_MAX;
    return static_cast<std::int32_t>(value);
}

// The last two fields hold a width and a height here, not edges; PlaceFill reads right and bottom
// that way.
IntRect Box(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    return IntRect{x, y, width, height};
}

} // namespace

UIElement* UIElement_Meter::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_Meter(layout, desc);
}

UIElement_Meter::~UIElement_Meter() = default;

UIElement* UIElement_Meter::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_Meter::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

// Used in the trace messages. An id without a name is written in hex, so 0x1234 becomes
// 0x00001234, which fits the buffer with its terminator.
RefString UIElement_Meter::NameForMessages() const
{
    RefString name;
    if (EnumMapper::LookupName(kUIElementIDEnumKey, GetElementID(), name) && !name.IsEmpty()) return name;
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", GetElementID());
    return RefString(text);
}

// The base runs first, then the three modes are read. They are independent flags, so several can
// be on together. The children are made only in fill mode.
void UIElement_Meter::Initialize()
{
    UIElement::Initialize();
    m_fillMode = IsPropertyTrue(meterprop::kFillMode);
    m_frameMode = IsPropertyTrue(meterprop::kFrameMode);
    m_surfaceMode = IsPropertyTrue(meterprop::kSurfaceMode);
    if (m_fillMode) CreateChildren();
    if (m_surfaceMode) {
        SetFlags1(kF1KeepSurfaceHidden, true);
        SetSurfaceMode(true);
    }
}

// Checks direction, image and draw mode before it makes anything; if one is missing it is traced
// and no child exists, which PlaceFill accepts. A repeated call with children present returns at
// once.
void UIElement_Meter::CreateChildren()
{
    if (m_fillChild != nullptr || m_imageChild != nullptr) return;
    std::uint32_t direction = 0;
    if (!GetEnumProperty(meterprop::kDirection, direction) || direction == 0) {
        DebugTrace("UIElement_Meter::CreateChildren: error on element '%s', you need to set a value for "
                   "UICore_Meter_child_direction in the UIL",
                   NameForMessages().CStr());
        return;
    }
    DataID image;
    if (!GetDataIDProperty(meterprop::kImage, image) || !image.IsValid()) {
        DebugTrace("UIElement_Meter::CreateChildren: error on element '%s', you need to set a value for "
                   "UICore_Meter_child_image in the UIL",
                   NameForMessages().CStr());
        return;
    }
    std::uint32_t drawMode = 0;
    if (!GetEnumProperty(meterprop::kImageDrawMode, drawMode) || drawMode == 0) {
        DebugTrace("UIElement_Meter::CreateChildren: error on element '%s', you need to set a value for "
                   "UICore_Meter_child_drawmode in the UIL",
                   NameForMessages().CStr());
        return;
    }
    m_direction = direction;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    ElementDesc desc;
    desc.type = UIElement_Type14::kClassNumber;
    desc.width = GetWidth();
    desc.height = GetHeight();
    desc.elementId = kFillChildId;
    m_fillChild = manager->InstantiateElement(this, GetLayout(), desc);
    if (m_fillChild == nullptr) return;
    m_fillChild->SetBoolProperty(meterprop::kNoHitTest, true);
    desc.elementId = kImageChildId;
    // The image goes inside the fill child, so its position counts from that child's corner.
    // ComputeFill depends on this nesting. The same description is reused with only the id
    // changed.
    m_imageChild = manager->InstantiateElement(m_fillChild, GetLayout(), desc);
    if (m_imageChild == nullptr) return;
    m_imageChild->SetImageSource(image.did, drawMode);
    m_imageChild->SetBoolProperty(meterprop::kNoHitTest, true);
    PlaceFill();
}

// Gives the fill box in the meter's coordinates and the image box in the fill's. With W 100, H 40,
// f 0.25 and o 0, kUp puts the fill at y 30 with height 10 and the image at y -30, so the picture
// stays still while more of it is uncovered. Sliding keeps both boxes at full size and moves the
// fill instead: kRight puts it at x -75. An unknown direction shows everything.
UIElement_Meter::FillPlacement UIElement_Meter::ComputeFill(std::uint32_t direction, bool slide, float f,
                                                            std::int32_t W, std::int32_t H, std::int32_t o)
{
    const std::int32_t h = Truncate(static_cast<float>(H) * f), w = Truncate(static_cast<float>(W) * f);
    if (slide) {
        switch (direction) {
        case kUp: return {Box(0, Truncate(static_cast<float>(H) * (1.0f - f)), W, H), Box(0, 0, W, H)};
        case kDown: return {Box(0, Truncate(-static_cast<float>(H) * (1.0f - f)), W, H), Box(0, 0, W, H)};
        case kLeft: return {Box(Truncate(static_cast<float>(W) * (1.0f - f)), 0, W, H), Box(0, 0, W, H)};
        case kRight: return {Box(Truncate(-static_cast<float>(W) * (1.0f - f)), 0, W, H), Box(0, 0, W, H)};
        default: return {Box(0, 0, W, H), Box(0, 0, W, H)};
        }
    }
    switch (direction) {
    case kUp: return {Box(0, H - h, W, h), Box(0, h + o - H, W - o, H)};
    // In this direction the offset moves the near edge: with h 25 and o 4 the fill starts at 4 and
    // is 21 high.
    case kDown: return {Box(0, o, W, h - o), Box(0, 0, W, h - o)};
    case kLeft: return {Box(W - w, 0, w, H), Box(w + o - W, 0, W - o, H)};
    case kRight: return {Box(o, 0, w - o, H), Box(0, 0, w - o, H)};
    default: return {Box(0, 0, W, H), Box(0, 0, W, H)};
    }
}

// Does nothing until both children exist, so RefreshModes may call it at any time. A missing
// offset property leaves 0.
void UIElement_Meter::PlaceFill()
{
    if (m_fillChild == nullptr || m_imageChild == nullptr) return;
    std::int32_t offset = 0;
    GetIntProperty(meterprop::kOffset, offset);
    const FillPlacement place =
        ComputeFill(m_direction, IsPropertyTrue(meterprop::kSlide), m_value, GetWidth(), GetHeight(), offset);
    m_fillChild->SetSize(place.fill.right, place.fill.bottom);
    m_fillChild->SetPosition(place.fill.left, place.fill.top);
    m_imageChild->SetSize(place.image.right, place.image.bottom);
    m_imageChild->SetPosition(place.image.left, place.image.top);
}

void UIElement_Meter::UpdateFrame()
{
    float value = 0.0f;
    GetFloatProperty(meterprop::kValue, value);
    PropertyValue frames;
    std::uint32_t count = 0;
    if (!GetProperty(meterprop::kFrames, frames) || !frames.GetArraySize(count) || count == 0) {
        ClearImage();
        DebugTrace("UIElement_Meter::UpdateFrame: you have a frame meter, '%s', without any frames",
                   NameForMessages().CStr());
        return;
    }
    std::uint32_t drawMode = kDefaultFrameDrawMode;
    GetEnumProperty(meterprop::kFrameDrawMode, drawMode);
    // Rounds to the nearest frame over count - 1 steps. With 5 frames, 0.9 gives 4.1 and so frame
    // 4, while 0.5 gives 2.5 and so frame 2.
    const std::int32_t index = Truncate(value * static_cast<float>(count - 1) + 0.5f);
    if (index == m_currentFrame) return;
    // Stored before the lookup, so a frame that cannot be shown is traced once and not again while
    // the index stays the same.
    m_currentFrame = index;
    PropertyValue frame;
    std::uint32_t did = 0;
    // The sign is tested before the cast, which would turn a negative index into a huge one.
    if (index >= 0 && frames.GetArrayElement(static_cast<std::uint32_t>(index), frame) && frame.GetUInt(did) &&
        DataID(did).IsValid()) {
        SetImageWithMode(did, drawMode);
        return;
    }
    DebugTrace("UIElement_Meter::UpdateFrame: unable to show frame %d for element: '%s'", index,
               NameForMessages().CStr());
    ClearImage();
}

void UIElement_Meter::RefreshModes()
{
    if (m_fillMode) PlaceFill();
    if (m_frameMode) UpdateFrame();
    // The surface takes the empty share, not the filled one: a value of 0.25 passes 0.75.
    if (m_surfaceMode)
        if (UISurface* surface = GetUISurface()) surface->SetFillParameter(1.0f - m_value);
}

void UIElement_Meter::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case meterprop::kTarget: {
        float target = 0.0f;
        if (!value.GetFloat(target)) break;
        if (IsPropertyTrue(meterprop::kAnimate)) {
            // StartAnimation returns early while an animation runs, so the old one has to stop
            // first. The new one then starts from the value reached so far.
            StopAnimation();
            StartAnimation();
        } else {
            SetFloatProperty(meterprop::kValue, target);
        }
        break;
    }
    case meterprop::kValue: {
        float shown = 0.0f;
        if (!value.GetFloat(shown)) break;
        // Compared before m_value is overwritten. A step of 0.0001 is still stored and drawn but
        // sends no change message.
        const bool changed = std::fabs(shown - m_value) > kTolerance;
        // The modes read the stored value.
        m_value = shown;
        RefreshModes();
        if (changed && m_notify) SendMessage(kMsgValueChanged, 0, 0);
        // Depends neither on m_notify nor on a change: it is sent whenever a value is applied that
        // lies within tolerance of the target.
        if (HasReachedTarget()) SendMessage(kMsgReachedTarget, 0, 0);
        break;
    }
    case meterprop::kImage:
    case meterprop::kImageDrawMode:
        // Either property can change alone, so both are read back and passed on together.
        if (m_imageChild != nullptr) {
            DataID image;
            std::uint32_t drawMode = 0;
            GetDataIDProperty(meterprop::kImage, image);
            GetEnumProperty(meterprop::kImageDrawMode, drawMode);
            m_imageChild->SetImageSource(image.did, drawMode);
        }
        break;
    case meterprop::kNotify: {
        bool on = false;
        value.GetBool(on);
        m_notify = on;
        break;
    }
    default: break;
    }
}

bool UIElement_Meter::HasReachedTarget() const
{
    float value = 0.0f, target = 0.0f;
    GetFloatProperty(meterprop::kValue, value);
    GetFloatProperty(meterprop::kTarget, target);
    return std::fabs(value - target) <= kTolerance;
}

void UIElement_Meter::SetSize(std::int32_t width, std::int32_t height)
{
    UIElement::SetSize(width, height);
    // The fill boxes are worked out from the meter's size and have to be placed anew.
    RefreshModes();
}

void UIElement_Meter::RemoveChild(UIElement* child)
{
    UIElement::RemoveChild(child);
    // The image lies inside the fill child and goes with it, so both pointers are cleared and
    // PlaceFill stops using them.
    if (child != nullptr && child == m_fillChild) {
        m_fillChild = nullptr;
        m_imageChild = nullptr;
    }
}

void UIElement_Meter::StartAnimation()
{
    if (m_animating) return;
    float duration = 0.0f;
    GetFloatProperty(meterprop::kDuration, duration);
    // A zero duration starts nothing. A negative one passes, and the first update then goes
    // straight to the target because the span is not positive.
    if (duration == 0.0f) return;
    GetFloatProperty(meterprop::kValue, m_animationFrom);
    GetFloatProperty(meterprop::kTarget, m_animationTo);
    m_animationStart = GetUITextHost().Now();
    m_animationEnd = m_animationStart + static_cast<double>(duration);
    m_animating = true;
    AddUpdateRequest(kFrameUpdate);
}

void UIElement_Meter::StopAnimation()
{
    if (!m_animating) return;
    m_animating = false;
    RemoveUpdateRequest(kFrameUpdate);
}

void UIElement_Meter::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    if (kind != kFrameUpdate || !m_animating) return;
    const double span = m_animationEnd - m_animationStart;
    // From 0.2 to 0.8 between times 10 and 12, time 11 gives t 0.5 and a value of 0.5. Times stay
    // double; only the fraction becomes a float.
    double t = span > 0.0 ? (GetUITextHost().Now() - m_animationStart) / span : 1.0;
    if (t >= 1.0) {
        // Stops before the last value is written: that write can send the reached-target message,
        // and a listener that sets a new target in answer starts an animation which a later stop
        // would end.
        StopAnimation();
        t = 1.0;
    }
    SetFloatProperty(meterprop::kValue, m_animationFrom + (m_animationTo - m_animationFrom) * static_cast<float>(t));
}
