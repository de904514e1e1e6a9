/*
 * Keeps yaw and zoom as damped values and turns them into a camera frame through
 * ComputeCameraFrame, between the home point at zoom 0 and the zoom point at 1. Dragging, the
 * rotate buttons and the wheel change the targets, and UpdatePreview then carries the camera
 * towards them. The zoom buttons instead hand a flight to the mover, and until it ends
 * UpdatePreview leaves the camera alone.
 */
#include "game/client/ui/character/selection/CharacterPreviewCamera.h"

#include <cmath>

#include "engine/shared/geometry/Matrix4.h"

namespace {

// The zoom-button thresholds: a target this close to an end counts as that end.
constexpr float kZoomEnd = 0.0002f;

} // namespace

// The clock must be callable, since nearly every operation reads it and an empty std::function
// throws when called.
CharacterPreviewCamera::CharacterPreviewCamera(PreviewView& view, std::unique_ptr<PreviewCameraMover> mover,
                                               std::function<double()> clock)
    : m_view(view), m_mover(std::move(mover)), m_clock(std::move(clock))
{
}

// Without a target or a shown entity the home frame is returned as it is, with yaw and zoom
// ignored.
Frame CharacterPreviewCamera::ComputeCameraFrame(float yawDegrees, float zoom) const
{
    if (m_previewTarget == kInvalidEntityInstanceID || !m_view.HasShownEntity()) return m_homeCamera;
    Frame base;
    base.Lerp(m_homeCamera, m_zoomCamera, zoom);
    const double t = static_cast<double>(yawDegrees) * static_cast<double>(3.1415927f) / 180.0;
    const float c = static_cast<float>(std::cos(t)), s = static_cast<float>(std::sin(t));
    Matrix4 turn;
    turn.SetRow(0, Vec3{c, s, 0.0f}, 0.0f);
    turn.SetRow(1, Vec3{-s, c, 0.0f}, 0.0f);
    Frame result;
    // The turn is multiplied in after the base frame, so the camera circles the scene's axis
    // instead of spinning in place. At 90 degrees the two rows are (0, 1, 0) and (-1, 0, 0).
    result.SetFromMatrix(base.ToMatrix() * turn);
    return result;
}

void CharacterPreviewCamera::ApplyCamera(float yawDegrees, float zoom)
{
    m_view.SetCameraFrame(ComputeCameraFrame(yawDegrees, zoom));
}

// The scene must be set before SetHomeCamera, which looks its entry up in the view's current
// scene.
void CharacterPreviewCamera::SetPreviewScene(DID scene, std::uint32_t homeEntry)
{
    if (m_view.GetSceneDID() != scene) {
        m_view.SetVisible(true);
        m_view.SetSceneDID(scene);
    }
    m_view.SetCameraEntry(PreviewView::kCameraEntry);
    SetHomeCamera(homeEntry);
}

void CharacterPreviewCamera::SetHomeCamera(std::uint32_t entry)
{
    Frame frame;
    // An unknown entry changes nothing: the old home, zoom and yaw all stay.
    if (!m_view.GetSceneEntryFrame(entry, frame)) return;
    m_view.SetCameraFrame(frame);
    m_homeCamera = frame;
    // Set at once, so the camera doesn't glide from the previous angle or zoom.
    m_zoom.SetImmediate(0.0f, Now());
    m_yaw.SetImmediate(0.0f, Now());
}

void CharacterPreviewCamera::SetZoomCamera(std::uint32_t entry)
{
    Frame frame;
    if (m_view.GetSceneEntryFrame(entry, frame)) m_zoomCamera = frame;
    UpdateZoomButtons();
}

void CharacterPreviewCamera::SetPreviewTarget(InstanceID id)
{
    m_previewTarget = id;
    Position position;
    if (id != kInvalidEntityInstanceID && m_view.HasShownEntity() && m_view.GetShownEntityPosition(position)) {
        // Starts the smoother at the entity's present position, so it isn't drawn in from the last
        // target's place.
        m_targetSmoother.Set(position, Now());
        m_targetPosition = position;
    }
    UpdateZoomButtons();
}

void CharacterPreviewCamera::SetYawTarget(float yawDegrees)
{
    const double now = Now();
    m_yaw.SetTarget(yawDegrees, now);
    ApplyCamera(m_yaw.ValueAt(now), m_zoom.ValueAt(now));
}

void CharacterPreviewCamera::Smooth(float halfLife)
{
    m_targetSmoother.halfLife = halfLife;
    m_yaw.halfLife = halfLife;
}

// Steps from the present yaw, not the target: a second click while the yaw has reached -5 on its
// way to -20 aims at -25, not -40.
void CharacterPreviewCamera::RotateLeft()
{
    Smooth(kButtonHalfLife);
    SetYawTarget(m_yaw.ValueAt(Now()) - kRotateStep);
}

void CharacterPreviewCamera::RotateRight()
{
    Smooth(kButtonHalfLife);
    SetYawTarget(m_yaw.ValueAt(Now()) + kRotateStep);
}

// The first call only anchors the drag, and EndDrag must come before a new anchor can be taken.
// From yaw 10, moving x from 200 to 260 gives 60 * -0.5 + 10 = -20.
void CharacterPreviewCamera::DragRotate(std::int32_t pointerX, std::int32_t pointerY)
{
    if (!m_dragging) {
        m_dragStartX = pointerX;
        m_dragStartY = pointerY;
        m_dragStartYaw = m_yaw.ValueAt(Now());
        m_dragging = true;
        return;
    }
    Smooth(0.0f);
    SetYawTarget(static_cast<float>(pointerX - m_dragStartX) * kDragDegreesPerPixel + m_dragStartYaw);
}

void CharacterPreviewCamera::WheelZoom(std::int32_t code)
{
    // Steps from the target, so quick notches add up: 0, 0.15, 0.30. From 0.9 a step in gives
    // 1.05, which is cut to 1.
    float target = m_zoom.target;
    if (code == kWheelIn)
        target += kWheelStep;
    else if (code == kWheelOut)
        target -= kWheelStep;
    else
        return;
    if (target < 0.0f) target = 0.0f;
    if (target > 1.0f) target = 1.0f;
    const double now = Now();
    m_zoom.halfLife = kWheelHalfLife;
    m_zoom.SetTarget(target, now);
    ApplyCamera(m_yaw.ValueAt(now), m_zoom.ValueAt(now));
    UpdateZoomButtons();
}

void CharacterPreviewCamera::ZoomIn()
{
    AnimateZoomTo(1.0f);
    UpdateZoomButtons();
}

void CharacterPreviewCamera::ZoomOut()
{
    AnimateZoomTo(0.0f);
    UpdateZoomButtons();
}

void CharacterPreviewCamera::AnimateZoomTo(float zoom)
{
    Frame present;
    if (m_mover == nullptr || !m_view.GetCameraFrame(present)) return;
    m_mover->SetCamera(true);
    const double now = Now();
    m_mover->MoveTo(present, ComputeCameraFrame(m_yaw.ValueAt(now), zoom));
    // Zoom jumps to its end value while the mover flies, so the buttons already show the new state
    // and ApplyCamera later continues from where the flight ends.
    m_zoom.SetImmediate(zoom, now);
    m_cameraMoving = true;
}

// Returns false only when a target is set but the view shows no entity.
bool CharacterPreviewCamera::UpdatePreview()
{
    if (m_mover != nullptr) m_mover->Update();
    const double now = Now();
    if (m_previewTarget != kInvalidEntityInstanceID) {
        if (!m_view.HasShownEntity()) return false;
        m_view.PlaceShownEntity(m_targetSmoother.ValueAt(now));
    }
    if (m_cameraMoving) {
        // ApplyCamera is skipped during a flight, as it would overwrite the mover's frame.
        if (m_mover != nullptr && m_mover->IsMoving()) return true;
        m_cameraMoving = false;
        UpdateZoomButtons();
        return true;
    }
    if (m_previewTarget == kInvalidEntityInstanceID) return true;
    ApplyCamera(m_yaw.ValueAt(now), m_zoom.ValueAt(now));
    return true;
}

// Tests the target, not the present zoom, so a button switches off as soon as its end is chosen. A
// target of 0.9999 counts as fully in, being 0.0001 from the end.
void CharacterPreviewCamera::UpdateZoomButtons()
{
    const float t = m_zoom.target;
    m_view.SetButtonDisabled(kZoomInButton, 1.0f - t <= kZoomEnd);
    m_view.SetButtonDisabled(kZoomOutButton, t <= kZoomEnd);
    m_view.SetButtonDisabled(kRotateLeftButton, m_cameraMoving);
    m_view.SetButtonDisabled(kRotateRightButton, m_cameraMoving);
}

void CharacterPreviewCamera::ClearPreview()
{
    SetPreviewTarget(kInvalidEntityInstanceID);
    m_view.ClearShownEntity();
    if (m_mover != nullptr) m_mover->SetCamera(false);
}
