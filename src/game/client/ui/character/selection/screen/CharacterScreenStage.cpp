// The character screen's stage: the scene in the 3D view, the entities the sections put on it,
// the orbit camera around the focused character (zoom between the near and far frames, turned
// about the vertical through the character), its camera flights and the pointer picking.
#include <algorithm>
#include <cmath>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/character/selection/screen/CharacterScreen.h"
#include "game/client/ui/character/selection/screen/CharacterScreenSection.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr PropertyID kStageDidProperty = 977;
constexpr double kStagePi = 3.14159265358979323846;

} // namespace

DID CharacterScreen::GetStage() const
{
    DataID stage;
    if (m_sceneView == nullptr || !m_sceneView->GetDataIDProperty(kStageDidProperty, stage)) return InvalidDID;
    return stage.did;
}

bool CharacterScreen::StageReady()
{
    return GetStage() != InvalidDID && m_ports.Stage().HasScene();
}

bool CharacterScreen::IsOnStage(InstanceID id)
{
    return id != kInvalidEntityInstanceID && StageReady() && m_ports.Stage().HasEntity(id);
}

void CharacterScreen::SetStage(DID stage, std::uint32_t marker)
{
    if (m_sceneView == nullptr) return;
    if (stage != GetStage()) {
        ClearStage();
        SetElementVisible(m_sceneView, true);
        DataID value;
        value.did = stage;
        m_sceneView->SetDataIDProperty(kStageDidProperty, value);
        m_ports.Stage().SetScene(stage);
    }
    m_sceneView->SetEnumProperty(kCameraEntryProperty, kCameraEntry);
    Frame frame;
    if (!StageReady() || !m_ports.Stage().GetMarkerFrame(marker, frame)) return;
    m_nearFrame = frame;
    m_ports.Stage().SetCameraFrame(frame);
    const double now = m_ports.TimerTime();
    m_zoom.SetImmediate(0.0f, now);
    m_yaw.SetImmediate(0.0f, now);
}

void CharacterScreen::SetFarMarker(std::uint32_t marker)
{
    Frame frame;
    if (StageReady() && m_ports.Stage().GetMarkerFrame(marker, frame)) m_farFrame.frame = frame;
    RefreshCameraButtons();
}

void CharacterScreen::SetFocusEntity(InstanceID id)
{
    m_focusEntity = id;
    SetChildElementVisible(m_rootElement, kFocusMarker, id != kInvalidEntityInstanceID);
    Position position;
    if (IsOnStage(id) && m_ports.Stage().GetEntityPosition(id, position)) {
        m_focusPosition.Set(position, m_ports.TimerTime());
        m_farFrame.CopyLocation(position);
    }
    RefreshCameraButtons();
}

void CharacterScreen::AddStageEntity(InstanceID id, std::uint32_t marker)
{
    if (id == kInvalidEntityInstanceID || !StageReady()) return;
    Frame frame;
    if (marker != 0) m_ports.Stage().GetMarkerFrame(marker, frame);
    if (!m_ports.Stage().AddEntity(id, frame)) return;
    m_sceneEntities.push_back(id);
}

void CharacterScreen::RemoveStageEntity(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    if (id == m_focusEntity) SetFocusEntity(kInvalidEntityInstanceID);
    if (!IsOnStage(id)) return;
    m_ports.Stage().RemoveEntity(id);
    m_sceneEntities.erase(std::remove(m_sceneEntities.begin(), m_sceneEntities.end(), id), m_sceneEntities.end());
}

void CharacterScreen::ClearStage()
{
    m_focusEntity = kInvalidEntityInstanceID;
    m_selectedEntity = kInvalidEntityInstanceID;
    if (m_cameraTransition != nullptr) m_cameraTransition->AttachMarker(nullptr);
    for (InstanceID id : m_sceneEntities) m_ports.Stage().RemoveEntity(id);
    m_sceneEntities.clear();
}

void CharacterScreen::SetHighlightedEntity(InstanceID id)
{
    if (id == m_highlightedEntity) return;
    if (m_highlightedEntity != kInvalidEntityInstanceID && m_highlightedEntity != m_selectedEntity)
        m_ports.Stage().SetEntityEnum(m_highlightedEntity, kHighlightProperty, kHighlightOff);
    if (id != kInvalidEntityInstanceID && id != m_selectedEntity)
        m_ports.Stage().SetEntityEnum(id, kHighlightProperty, kHighlightOn);
    m_highlightedEntity = id;
}

void CharacterScreen::SelectEntity(InstanceID id)
{
    if (std::find(m_hoverKeys.begin(), m_hoverKeys.end(), id) == m_hoverKeys.end() || !IsOnStage(id)) return;
    CharacterScreenSection* section = GetActiveSection();
    if (section == nullptr) return;
    if (m_selectedEntity != kInvalidEntityInstanceID) section->OnEntityUnselected(m_selectedEntity);
    m_selectedEntity = id;
    section->OnEntitySelected(id);
}

void CharacterScreen::StartCameraTransition(float zoomTarget)
{
    if (!StageReady() || !m_ports.Stage().HasCamera() || m_cameraTransition == nullptr) return;
    m_cameraTransition->AttachMarker(&m_ports.Stage());
    const double timer = m_ports.TimerTime();
    const Frame end = ComputeCameraFrame(m_yaw.ValueAt(timer), zoomTarget);
    m_cameraTransition->Start(end, m_ports.ClockTime());
    m_zoom.SetImmediate(zoomTarget, timer);
    m_transitionRunning = true;
}

Frame CharacterScreen::ComputeCameraFrame(float yaw, float zoom)
{
    if (!IsOnStage(m_focusEntity)) return m_nearFrame;
    Frame camera;
    camera.Lerp(m_nearFrame, m_farFrame.frame, zoom);
    const Vec3 focus = m_focusPosition.ValueAt(m_ports.TimerTime()).frame.origin;
    const double half = static_cast<double>(yaw) * kStagePi / 180.0 * 0.5;
    const Quaternion turn(static_cast<float>(std::cos(half)), 0.0f, 0.0f, static_cast<float>(std::sin(half)));
    const Vec3 offset = turn.Rotate(camera.origin - focus);
    Frame result;
    result.origin = Vec3{focus.x + offset.x, focus.y + offset.y, camera.origin.z};
    result.rotation = turn * camera.rotation;
    return result;
}

void CharacterScreen::ApplyCamera(float yaw, float zoom)
{
    if (StageReady()) m_ports.Stage().SetCameraFrame(ComputeCameraFrame(yaw, zoom));
}

void CharacterScreen::RefreshCameraButtons()
{
    const float zoom = m_zoom.target;
    SetChildElementDisabled(m_rootElement, kZoomInButton, 1.0f - zoom <= kZoomEnd);
    SetChildElementDisabled(m_rootElement, kZoomOutButton, zoom <= kZoomEnd);
    SetChildElementDisabled(m_rootElement, kRotateLeftButton, m_transitionRunning);
    SetChildElementDisabled(m_rootElement, kRotateRightButton, m_transitionRunning);
}

void CharacterScreen::SetYawTarget(float angle)
{
    const double now = m_ports.TimerTime();
    m_yaw.SetTarget(angle, now);
    ApplyCamera(m_yaw.ValueAt(now), m_zoom.ValueAt(now));
}

void CharacterScreen::Rotate(float degrees)
{
    m_focusPosition.halfLife = kButtonHalfLife;
    m_yaw.halfLife = kButtonHalfLife;
    SetYawTarget(m_yaw.ValueAt(m_ports.TimerTime()) + degrees);
}

void CharacterScreen::DragRotate(std::int32_t x)
{
    if (!m_dragging) {
        m_dragStartX = x;
        m_dragStartYaw = m_yaw.ValueAt(m_ports.TimerTime());
        m_dragging = true;
        return;
    }
    m_focusPosition.halfLife = 0.0f;
    m_yaw.halfLife = 0.0f;
    SetYawTarget(m_dragStartYaw + static_cast<float>(x - m_dragStartX) * kDragDegreesPerPixel);
}

void CharacterScreen::WheelZoom(std::int32_t code)
{
    float target = m_zoom.target;
    if (code == kWheelIn)
        target += kWheelStep;
    else if (code == kWheelOut)
        target -= kWheelStep;
    else
        return;
    target = std::clamp(target, 0.0f, 1.0f);
    const double now = m_ports.TimerTime();
    m_zoom.halfLife = kWheelHalfLife;
    m_zoom.SetTarget(target, now);
    ApplyCamera(m_yaw.ValueAt(now), target);
    RefreshCameraButtons();
}

int CharacterScreen::HandleStageMessage(UIMessage& message, bool& stop)
{
    stop = false;
    const UIElementID source = message.targetId;
    switch (message.type) {
    case kActivated:
        if (source == kZoomInButton || source == kZoomOutButton) {
            StartCameraTransition(source == kZoomInButton ? 1.0f : 0.0f);
            RefreshCameraButtons();
        }
        break;
    case kPressed:
        if (source == kRotateLeftButton) Rotate(-kRotateStep);
        if (source == kRotateRightButton) Rotate(kRotateStep);
        break;
    case kButtonUp:
        if (m_sceneView == nullptr) {
            stop = true;
            return 0;
        }
        if (source != kSceneView) break;
        if (static_cast<std::int32_t>(message.param1) == kSecondaryClick) {
            if (CharacterScreenSection* section = GetActiveSection()) section->OnSecondaryClick();
        } else if (static_cast<std::int32_t>(message.param1) == kPrimaryClick && !m_pickPending) {
            std::int32_t x = 0, y = 0;
            m_ports.GetPointer(x, y);
            m_pickPending = true;
            m_ports.Stage().StartPick(x, y, kPickMode);
        }
        break;
    case kDragMove:
        if (source == kSceneView && m_focusEntity != kInvalidEntityInstanceID) DragRotate(message.screenX);
        break;
    case kReleased:
        if (source == kSceneView && m_focusEntity != kInvalidEntityInstanceID) m_dragging = false;
        break;
    case kWheel:
        if (source == kSceneView && m_focusEntity != kInvalidEntityInstanceID)
            WheelZoom(static_cast<std::int32_t>(message.param1));
        break;
    default:
        break;
    }
    return 0;
}

void CharacterScreen::UpdateStage()
{
    CharacterStageView& stage = m_ports.Stage();
    if (StageReady()) {
        if (m_pickPending) {
            if (!stage.IsPicking()) {
                m_pickPending = false;
                const std::vector<InstanceID> picked = stage.GetPicked();
                if (!picked.empty()) SelectEntity(picked.front());
            }
        } else if (!stage.IsPicking()) {
            const std::vector<InstanceID> picked = stage.GetPicked();
            const bool hover = !picked.empty() &&
                               std::find(m_hoverKeys.begin(), m_hoverKeys.end(), picked.front()) != m_hoverKeys.end();
            SetHighlightedEntity(hover ? picked.front() : kInvalidEntityInstanceID);
            stage.ClearPicked();
            std::int32_t x = 0, y = 0;
            m_ports.GetPointer(x, y);
            stage.StartPick(x, y, kPickMode);
        }
    }
    if (m_cameraTransition->GetMarker() != nullptr && m_cameraTransition->IsActive())
        m_cameraTransition->Update(m_ports.ClockTime());
    const double timer = m_ports.TimerTime();
    if (IsOnStage(m_focusEntity)) stage.SetEntityPosition(m_focusEntity, m_focusPosition.ValueAt(timer));
    if (m_transitionRunning && !m_cameraTransition->IsActive()) {
        if (CharacterScreenSection* section = GetActiveSection()) section->OnCameraTransitionDone();
        m_transitionRunning = false;
        RefreshCameraButtons();
    } else if (!m_transitionRunning && m_focusEntity != kInvalidEntityInstanceID) {
        ApplyCamera(m_yaw.ValueAt(timer), m_zoom.ValueAt(timer));
    }
}
