// The selected character's live preview on the selection panel: the view follows the previewed
// entity, its camera is placed between the scene's home and zoom camera points and turned about
// the scene's vertical axis; rotate buttons and dragging turn, zoom buttons and the wheel zoom.
// The camera is recomputed on every update; with nothing previewed it stays on the home point.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/gametime/DampedValues.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"
#include "game/client/ui/character/selection/PreviewView.h"

class CharacterPreviewCamera {
public:
    static constexpr std::uint32_t kZoomInButton = 0x10002C8D, kZoomOutButton = 0x10002C8E,
                                   kRotateLeftButton = 0x10000494, kRotateRightButton = 0x10000495;
    static constexpr std::int32_t kWheelIn = 130, kWheelOut = 16;
    static constexpr float kRotateStep = 20.0f, kButtonHalfLife = 0.15f, kWheelStep = 0.15f, kWheelHalfLife = 0.1f,
                           kDragDegreesPerPixel = -0.5f;

    // `view` outlives the camera; the mover may be null (zoom flights then do nothing).
    CharacterPreviewCamera(PreviewView& view, std::unique_ptr<PreviewCameraMover> mover, std::function<double()> clock);

    Frame ComputeCameraFrame(float yawDegrees, float zoom) const;
    void ApplyCamera(float yawDegrees, float zoom);
    void SetPreviewScene(DID scene, std::uint32_t homeEntry);
    void SetHomeCamera(std::uint32_t entry);
    void SetZoomCamera(std::uint32_t entry);
    void SetPreviewTarget(InstanceID id);
    void SetYawTarget(float yawDegrees);
    void RotateLeft();
    void RotateRight();
    void DragRotate(std::int32_t pointerX, std::int32_t pointerY);
    void EndDrag() { m_dragging = false; }
    void WheelZoom(std::int32_t code);
    void ZoomIn();
    void ZoomOut();
    void AnimateZoomTo(float zoom);
    bool UpdatePreview();
    void UpdateZoomButtons();
    // The preview ends: no target, no shown entity, no camera for the mover.
    void ClearPreview();

    InstanceID GetPreviewTarget() const { return m_previewTarget; }
    float GetYawTarget() const { return m_yaw.target; }
    float GetZoomTarget() const { return m_zoom.target; }
    float GetYawHalfLife() const { return m_yaw.halfLife; }
    bool IsCameraMoving() const { return m_cameraMoving; }
    bool IsDragging() const { return m_dragging; }
    const Frame& GetHomeCamera() const { return m_homeCamera; }

private:
    double Now() const { return m_clock(); }
    void Smooth(float halfLife);

    PreviewView& m_view;
    std::unique_ptr<PreviewCameraMover> m_mover;
    std::function<double()> m_clock;
    InstanceID m_previewTarget = kInvalidEntityInstanceID;
    TimedPosition m_targetSmoother;
    DampedFloat m_yaw;
    bool m_dragging = false;
    std::int32_t m_dragStartX = 0, m_dragStartY = 0;
    float m_dragStartYaw = 0.0f;
    Frame m_homeCamera;
    Frame m_zoomCamera;
    DampedFloat m_zoom;
    Position m_targetPosition;
    bool m_cameraMoving = false;
};
