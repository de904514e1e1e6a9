// Turns an entity of the world into a rectangle on the screen for an overhead label: the
// projection with distance scaling and anchor smoothing, the viewer distance fade and the
// line-of-sight test. Sizes given to the projection are pixels of a 1024 x 768 (4:3) screen.
// UI thread only; the projection allocates nothing.
#pragma once

#include <cstdint>

#include "game/client/ui/overhead/OverheadScene.h"
#include "game/client/ui/overhead/OverheadSettings.h"

class OverheadLabel;
class UIElement;

struct OverheadProjection {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    float depth = 0.0f;
    float cameraDistance = 0.0f;
};

struct OverheadLabelSize {
    float offsetX = 0.0f, offsetY = 0.0f, width = 0.0f, height = 0.0f;
    float nearScale = 1.0f, farScale = 1.0f;
};

bool ProjectOverheadLabel(OverheadScene& scene, OverheadLabel& label, InstanceID entity, std::int32_t anchorMode,
                          bool mustBeOnScreen, const OverheadLabelSize& size, const OverheadSettings& settings,
                          OverheadProjection& out);

// The label's own surface drawn at the projected depth while useDepth is set, so that what
// stands in front of the entity covers its label; only the label's own surface, as a shared
// ancestor's would take every label to one depth. Nothing without a surface object.
void GiveSurfaceDepth(const UIElement& element, bool useDepth, float depth);
// The element's surface (its own, else its nearest ancestor's) turned in the screen's plane.
void TurnSurface(const UIElement& element, float degrees);

// The fade of labels with the viewer's distance; one for the process.
class ViewerFade {
public:
    static ViewerFade& Instance();
    void SetViewerPosition(const OverheadViewerSpot& spot);
    void SetRadii(float indoor, float outdoor);
    // False beyond the outer radius; else the distance factor and the alpha.
    bool Get(OverheadScene& scene, InstanceID entity, float& distanceFactor, float& alpha) const;
    // Back to its start-up state.
    void Reset();

    float OuterRadiusSquared() const { return m_outerSquared; }
    float InnerRadiusSquared() const { return m_innerSquared; }

private:
    void Recompute();

    OverheadViewerSpot m_viewer;
    bool m_hasViewer = false;
    float m_indoor = 1.0f, m_outdoor = 1.0f;
    float m_outerSquared = 1.0f, m_innerSquared = 1.0f;
};

// True when the target is in sight or still within the hold time since last seen; lastSeen
// becomes now when it is seen. A null (invalid) target is never in sight.
bool TestLineOfSight(OverheadScene& scene, InstanceID target, InstanceID localPlayer, double now, double& lastSeen,
                     bool fromCamera, const OverheadSettings& settings);
