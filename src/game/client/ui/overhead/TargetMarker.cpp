/*
 * Places one UI element over the current target each frame, or at the screen edge when the
 * projected place falls outside. Property notices switch the marker on or off through ReadOptions,
 * and a target change starts a new label, which carries the sight times between frames. Update
 * then resolves the entity to mark, refreshes the sight state at intervals, projects the label,
 * clamps the result to the viewport and derives rotation and draw order from whether the clamp
 * moved it.
 */
#include "game/client/ui/overhead/TargetMarker.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr PropertyID kMarkerFixedAnchorProperty = 0x10001006, kMarkerAnchorEntityProperty = 0x10005F18,
                     kMarkerChatBubbleProperty = 0x10004FA4;
constexpr float kMarkerRadiansToDegrees = 57.295776f;

std::vector<PropertyID> MarkerPlayerProperties()
{
    return {TargetMarker::kOptionsProperty, TargetMarker::kInCombatProperty, TargetMarker::kSightFromCameraProperty};
}

} // namespace

TargetMarker::TargetMarker(OverheadDisplayServices& services, UIElement* element)
    : m_services(services), m_element(element)
{
    m_settings.Load(kSettingsKey);
    if (m_element != nullptr) {
        m_onScreenDrawOrder = m_element->GetDrawOrder();
        m_width = m_element->GetWidth();
        m_height = m_element->GetHeight();
        m_element->SetVisible(false);
    }
}

// The watch was registered with this object's pointer, so it has to end before the object does.
TargetMarker::~TargetMarker()
{
    OnLocalPlayerGone();
}

// Only one watched id is remembered, so a different player first ends the old watch; otherwise it
// could no longer be stopped. The options are read at once rather than at the first property
// change.
void TargetMarker::OnLocalPlayerAppeared()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return;
    if (m_player != kInvalidEntityInstanceID && m_player != player) OnLocalPlayerGone();
    m_player = player;
    m_services.WatchProperties(this, player, MarkerPlayerProperties());
    ReadOptions();
}

// Stops the watch on the remembered id, which need not be the current local player any more.
// Clearing it makes a second call do nothing, so the destructor can call this at any time.
void TargetMarker::OnLocalPlayerGone()
{
    if (m_player == kInvalidEntityInstanceID) return;
    m_services.StopWatchingProperties(this, m_player, MarkerPlayerProperties());
    m_player = kInvalidEntityInstanceID;
}

void TargetMarker::OnTargetChanged(InstanceID target)
{
    m_target = target;
    // A fresh label drops the previous target's sight times, so the hold time of one target cannot
    // carry over to the next.
    m_label = OverheadLabel{};
    m_label.AttachElement(m_element);
    m_label.SetEntity(target);
    const bool fixed = target != kInvalidEntityInstanceID && m_services.IsLive(target) &&
                       m_services.Bool(target, kMarkerFixedAnchorProperty, false);
    // The anchor property is read only here; a later change to it takes effect at the next target
    // change. An invalid or dead target gets mode 2.
    m_label.anchorMode = fixed ? 0 : 2;
}

void TargetMarker::OnPropertyChanged(InstanceID, PropertyID property)
{
    if (property == kOptionsProperty || property == kInCombatProperty) ReadOptions();
    else if (property == kSightFromCameraProperty) m_label.sightCheckPending = true;
}

// Options 0x200000 switch the marker on, 0x600000 make it follow the in-combat property, and
// 0x400000 alone leaves it off. Options that cannot be read count as 0, which is off as well.
void TargetMarker::ReadOptions()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID) return;
    std::uint32_t options = 0;
    if (!m_services.PlayerOptions(options)) options = 0;
    m_enabled = (options & kMarkerOn) != 0;
    if ((options & (kMarkerOn | kInCombatOnly)) == (kMarkerOn | kInCombatOnly))
        m_enabled = m_services.Bool(player, kInCombatProperty, false);
    if (m_element != nullptr) m_element->SetVisible(m_enabled);
}

// The named entity is looked up on each call and must itself be live, else the marker falls back
// to the target. Update tests sight to, and projects, the entity returned here, not m_target.
InstanceID TargetMarker::GetTarget()
{
    if (m_target == kInvalidEntityInstanceID || !m_services.IsLive(m_target)) return kInvalidEntityInstanceID;
    const InstanceID named = m_services.Instance(m_target, kMarkerAnchorEntityProperty);
    return named != kInvalidEntityInstanceID && m_services.IsLive(named) ? named : m_target;
}

void TargetMarker::UpdateVisualState(InstanceID target, double now)
{
    // A last test time of 0 means not tested yet, and a pending check skips the wait. With the
    // default interval, a test at 10.0 is followed by the next from 10.5 on.
    if (!(now - m_label.lastSightTest >= m_settings.sightCheckInterval || m_label.lastSightTest == 0.0 ||
          m_label.sightCheckPending))
        return;
    m_label.lastSightTest = now;
    m_label.sightCheckPending = false;
    const InstanceID player = m_services.LocalPlayer();
    m_label.visible = TestLineOfSight(m_services.Scene(), target, player, now, m_label.lastSeen, false, m_settings);
    // The property only picks the pair of states; the sight test above is run the same way for
    // both.
    const bool alternate = m_services.Bool(player, kSightFromCameraProperty, false);
    const std::uint32_t state = alternate ? (m_label.visible ? kSeenAltState : kUnseenAltState)
                                          : (m_label.visible ? kSeenState : kUnseenState);
    m_visualState = state;
    if (m_element != nullptr) m_element->SetState(state);
}

void TargetMarker::Update(const UIElement* targetPlate)
{
    // A disabled marker needs no hiding here, as ReadOptions hid the element when it cleared the
    // flag.
    if (!m_enabled || m_element == nullptr) return;
    const InstanceID target = GetTarget();
    // Shown again each frame, because a failed projection or a chat bubble further down may have
    // hidden it in the last one.
    m_element->SetVisible(target != kInvalidEntityInstanceID);
    if (target == kInvalidEntityInstanceID) return;
    UpdateVisualState(target, m_services.FrameTime());

    OverheadScene& scene = m_services.Scene();
    OverheadLabelSize size;
    size.offsetY = kOffsetY;
    // The size kept from construction. The element's current size is already a projected one, and
    // feeding it back would scale it again every frame.
    size.width = static_cast<float>(m_width);
    size.height = static_cast<float>(m_height);
    size.nearScale = kNearScale;
    size.farScale = kFarScale;
    OverheadProjection at;
    // A target behind the camera is still placed, so it can be pointed at from the edge.
    if (!ProjectOverheadLabel(scene, m_label, target, m_label.anchorMode, false, size, m_settings, at))
        m_element->SetVisible(false);
    float x = at.x, y = at.y;
    if (targetPlate != nullptr && targetPlate->IsVisible())
        y = std::min(y, static_cast<float>(targetPlate->GetLayoutRect().top) - at.height);

    const OverheadViewport view = scene.Viewport();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the marker is wider than the view. In a 1024 wide view a marker 100 wide at x
    // 1000 is moved to 924 and so counts as at the edge.
    const float cx = std::clamp(x, view.left, std::max(view.left, view.width - at.width));
    // Up to three quarters of the marker may stand above the view before it counts as off screen:
    // 48 pixels for a height of 64.
    const float top = view.top - 0.75f * at.height;
    const float cy = std::clamp(y, top, std::max(top, view.height - at.height));
    if (std::fabs(cx - x) <= 0.0002f && std::fabs(cy - y) <= 0.0002f) {
        m_atEdge = false;
        m_rotation = 0.0f;
        m_element->SetDrawOrder(m_onScreenDrawOrder);
        // A chat bubble over the target says enough.
        if (m_services.Bool(target, kMarkerChatBubbleProperty, false)) m_element->SetVisible(false);
    } else {
        m_atEdge = true;
        const float centreX = (view.width - at.width - view.left) / 2.0f;
        const float centreY = (view.height - at.height - view.top) / 2.0f;
        const float dx = centreX - cx, dy = cy - centreY;
        const float length = std::sqrt(dx * dx + dy * dy);
        // The angle is 0 straight below the centre, 90 at the right and -90 at the left. With a
        // 1024 x 768 view and a 64 x 64 marker the centre is (480, 352), so a marker at (960, 352)
        // has dx -480 and dy 0, giving 90. The length test avoids dividing by zero at the centre
        // itself.
        m_rotation = length > 0.000001f ? std::atan2(-dx / length, dy / length) * kMarkerRadiansToDegrees : 0.0f;
        m_element->SetDrawOrder(kEdgeDrawOrder);
    }
    m_element->SetPosition(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy));
    m_element->SetSize(static_cast<std::int32_t>(at.width), static_cast<std::int32_t>(at.height));
    TurnSurface(*m_element, m_rotation);
}
