// What the character preview reaches of the selection panel's 3D view (a model preview element
// with its scene) and of the panel's buttons, and the camera mover that flies the view camera.
// The owners of those elements implement these; every operation answers false at the first
// missing link (no scene, no camera entry, no camera, no shown entity).
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/position/Position.h"

class PreviewView {
public:
    // The scene entry that is the view's camera.
    static constexpr std::uint32_t kCameraEntry = 0x10000008;

    virtual ~PreviewView() = default;
    virtual bool SetCameraFrame(const Frame& frame) = 0;
    virtual bool GetCameraFrame(Frame& out) = 0;
    virtual bool GetSceneEntryFrame(std::uint32_t entry, Frame& out) = 0;
    // The view's scene (DataID property 977), its visibility and its camera entry (property 762).
    virtual DID GetSceneDID() = 0;
    virtual void SetSceneDID(DID scene) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetCameraEntry(std::uint32_t entry) = 0;
    // The entity the view shows.
    virtual bool HasShownEntity() = 0;
    virtual bool GetShownEntityPosition(Position& out) = 0;
    virtual bool PlaceShownEntity(const Position& position) = 0;
    virtual void ClearShownEntity() = 0;
    // A button of the panel's root element.
    virtual void SetButtonDisabled(std::uint32_t button, bool disabled) = 0;
};

// Flies a camera from its present frame to another over a short time.
class PreviewCameraMover {
public:
    virtual ~PreviewCameraMover() = default;
    // The view camera the flights move; false detaches it.
    virtual void SetCamera(bool attached) = 0;
    virtual void MoveTo(const Frame& from, const Frame& to) = 0;
    virtual void Update() = 0;
    virtual bool IsMoving() const = 0;
};
