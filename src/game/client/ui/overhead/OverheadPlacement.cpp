/*
 * Turns an entity's head point into a screen rectangle for its label, and decides how far the
 * label fades and whether it is in sight. Projection first updates the anchor kept in the label,
 * then maps it to the viewport and scales the size by resolution, user scale and camera distance.
 * Viewer fade and line of sight are separate tests; the fade keeps its viewer and radii in one
 * shared instance, while the sight test keeps its memory in the caller's lastSeen.
 */
#include "game/client/ui/overhead/OverheadPlacement.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/ui/object/UISurfaceObject.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "game/client/ui/overhead/OverheadLabel.h"

namespace {

constexpr float kScreenMargin = 0.2f;
constexpr float kReferenceWidth = 1024.0f, kReferenceHeight = 768.0f, kReferenceAspect = 1.3333334f;
constexpr float kTooClose = 0.0002f;

bool HeadPoint(OverheadScene& scene, InstanceID entity, bool headBox, const OverheadSettings& settings, Vec3& out)
{
    Vec3 min, max;
    if (!scene.EntityBox(entity, headBox, min, max)) return false;
    // Centre of the box in x and y, its top in z, raised by the configured offset.
    out = Vec3{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, max.z + settings.headHeightOffset};
    return true;
}

float Length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

void GiveSurfaceDepth(const UIElement& element, bool useDepth, float depth)
{
    const UISurface* surface = element.GetUISurface();
    UIRenderObject* object = surface != nullptr ? surface->GetRenderObject() : nullptr;
    if (UISurfaceObject* quad = object != nullptr ? object->AsSurfaceObject() : nullptr) quad->SetDepth(useDepth, depth);
}

void TurnSurface(const UIElement& element, float degrees)
{
    const UISurface* surface = element.GetDrawingSurface();
    if (UIRenderObject* object = surface != nullptr ? surface->GetRenderObject() : nullptr)
        object->SetRotation(0.0f, 0.0f, degrees);
}

// On false, out is left untouched, but the label's anchor and history may already have moved on,
// since they are updated before the projection is tested.
bool ProjectOverheadLabel(OverheadScene& scene, OverheadLabel& label, InstanceID entity, std::int32_t anchorMode,
                          bool mustBeOnScreen, const OverheadLabelSize& size, const OverheadSettings& settings,
                          OverheadProjection& out)
{
    if (!scene.HasValidPosition(entity)) return false;
    Vec3 point;
    switch (anchorMode) {
    case 0:
    case 1:
        if (!HeadPoint(scene, entity, anchorMode == 1, settings, point)) return false;
        label.anchor = point;
        break;
    case 2: {
        if (!HeadPoint(scene, entity, true, settings, point)) return false;
        // Read before the push, because afterwards the count is never zero. The first point
        // becomes the anchor directly, so a new label does not glide in from the old anchor.
        const bool wasEmpty = label.HistoryCount() == 0;
        label.PushHistory(point);
        if (wasEmpty) {
            label.anchor = point;
            break;
        }
        // The mean already includes the point just pushed. The anchor covers only the
        // smoothingFactor share of the way to it, which damps animation jitter.
        const Vec3 toMean = label.HistoryMean() - label.anchor;
        const float distance = Length(toMean);
        const float step = distance * settings.smoothingFactor;
        // A step this large means a jump rather than a walk: the old points are dropped, or they
        // would drag the label across the world.
        if (step > settings.smoothingSnapStep) {
            label.ClearHistory();
            label.AppendHistory(point);
            label.anchor = point;
        } else if (step > settings.smoothingMinimumStep) {
            // Steps at or below the minimum leave the anchor still. Dividing by distance turns the
            // step length back into a fraction of toMean.
            label.anchor = label.anchor + toMean * (step / distance);
        }
        break;
    }
    case 3: {
        if (!HeadPoint(scene, entity, true, settings, point)) return false;
        const bool wasEmpty = label.HistoryCount() == 0;
        label.PushHistory(point);
        if (wasEmpty) {
            label.anchor = point;
            break;
        }
        const Vec3 mean = label.HistoryMean();
        const Vec3 d = mean - label.anchor;
        // This mode goes to the mean in one move, but only past a threshold; comparing squares
        // spares the root.
        if (d.x * d.x + d.y * d.y + d.z * d.z > settings.averagingMinimumSquaredMove) label.anchor = mean;
        break;
    }
    default:
        return false;
    }

    float nx = 0.0f, ny = 0.0f, depth = 0.0f;
    // Project is called in either case, as it fills nx, ny and depth; its failure counts only when
    // the label must be on screen.
    if (!scene.Project(entity, label.anchor, kScreenMargin, nx, ny, depth) && mustBeOnScreen) return false;
    const OverheadViewport viewport = scene.Viewport();
    // Maps -1..1 to pixels, with y flipped because screen y grows downwards. In a 1600x900
    // viewport at (0, 0), (0.5, 0.5) gives (1200, 225).
    float x = viewport.left + (nx + 1.0f) * 0.5f * viewport.width;
    float y = viewport.top + (1.0f - ny) * 0.5f * viewport.height;
    // Sizes are given for a 1024x768 screen. The aspect term keeps proportions on wider ones: at
    // 1920x1080 a 100x100 size becomes about 141x141, not 188x141.
    float width = viewport.width * size.width / kReferenceWidth * (kReferenceAspect / viewport.aspect);
    float height = viewport.height * size.height / kReferenceHeight;
    float managerScale = 1.0f;
    if (scene.OverheadLabelScale(managerScale)) {
        // A manager scale of 1 leaves the size alone, 0 gives a quarter, and 2 or more stops at
        // 1.75.
        const float k = std::clamp(managerScale * 0.75f + 0.25f, 0.25f, 1.75f);
        width *= k;
        height *= k;
    }
    const float distance = scene.CameraDistance(entity);
    const float range = settings.farDistance - settings.nearDistance;
    // With equal near and far distances there is no range to divide by, so the scale switches at
    // nearDistance.
    const float t = range != 0.0f ? std::clamp((distance - settings.nearDistance) / range, 0.0f, 1.0f)
                                  : (distance > settings.nearDistance ? 1.0f : 0.0f);
    // Squaring makes labels shrink quickly at first. Halfway, f is 0.25, so scales of 1 near and
    // 0.5 far give 0.625.
    const float f = (1.0f - t) * (1.0f - t);
    const float scale = f * size.nearScale + (1.0f - f) * size.farScale;
    width *= scale;
    height *= scale;
    // The projected point is the label's bottom centre, so this must follow all scaling of width
    // and height. The offsets follow the distance scale but not the manager scale.
    y -= height;
    x = x - width / 2.0f + scale * size.offsetX;
    y += scale * size.offsetY;
    out = OverheadProjection{x, y, width, height, depth, distance};
    return true;
}

ViewerFade& ViewerFade::Instance()
{
    static ViewerFade fade;
    return fade;
}

void ViewerFade::SetViewerPosition(const OverheadViewerSpot& spot)
{
    // The m_hasViewer test lets the first position through even when it equals the default spot,
    // so the radii are always computed once.
    if (m_hasViewer && spot == m_viewer) return;
    m_viewer = spot;
    m_hasViewer = true;
    Recompute();
}

void ViewerFade::SetRadii(float indoor, float outdoor)
{
    m_indoor = indoor;
    m_outdoor = outdoor;
    // Without a viewer the radii are only stored; the first SetViewerPosition applies them.
    if (m_hasViewer) Recompute();
}

void ViewerFade::Recompute()
{
    const float radius = m_viewer.valid && m_viewer.outdoors ? m_outdoor : m_indoor;
    m_outerSquared = radius * radius;
    // The fade band is the outermost 2 units. A radius of 10 gives squares of 100 and 64; below 2
    // the band reaches the centre.
    const float inner = std::max(radius - 2.0f, 0.0f);
    m_innerSquared = inner * inner;
}

bool ViewerFade::Get(OverheadScene& scene, InstanceID entity, float& distanceFactor, float& alpha) const
{
    Vec3 offset;
    if (!scene.ViewerOffset(m_viewer, entity, offset)) return false;
    // Height is ignored, so the fade range is an upright cylinder.
    const float d2 = offset.x * offset.x + offset.y * offset.y;
    // Written as a negation so that a NaN distance is rejected too.
    if (!(d2 <= m_outerSquared)) return false;
    distanceFactor = m_outerSquared > 0.0f ? 1.0f - d2 / m_outerSquared : 0.0f;
    const float band = m_outerSquared - m_innerSquared;
    // Blends over squared distances: with squares 100 and 64, a d2 of 82 gives an alpha of 0.5 and
    // a distanceFactor of 0.18.
    const float t = band > 0.0f ? std::clamp((d2 - m_innerSquared) / band, 0.0f, 1.0f) : (d2 > m_innerSquared ? 1.0f : 0.0f);
    alpha = 1.0f - t;
    return true;
}

void ViewerFade::Reset()
{
    *this = ViewerFade{};
}

bool TestLineOfSight(OverheadScene& scene, InstanceID target, InstanceID localPlayer, double now, double& lastSeen,
                     bool fromCamera, const OverheadSettings& settings)
{
    if (target == kInvalidEntityInstanceID) return false;
    // Keeps a label up through brief blocking. With a holdTime of 0.5 and lastSeen 10.0, a blocked
    // target still passes at 10.3 but not at 10.5.
    const bool grace = settings.holdTime > now - lastSeen;
    if (!fromCamera) {
        if (localPlayer == kInvalidEntityInstanceID) return grace;
        if (localPlayer == target) {
            lastSeen = now;
            return true;
        }
    }
    switch (scene.CastSight(localPlayer, target, fromCamera)) {
    case OverheadSightResult::kTooClose:
    case OverheadSightResult::kClear:
        // Only a clear result renews the hold; blocked or invalid ones leave lastSeen alone, so
        // the grace runs out.
        lastSeen = now;
        return true;
    case OverheadSightResult::kBlocked:
    case OverheadSightResult::kInvalidPositions:
        break;
    }
    return grace;
}
