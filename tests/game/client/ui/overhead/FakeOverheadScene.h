// A scene of one box at the origin of every entity, projected to a point the test chooses, at a
// distance the test chooses, with a sight result the test chooses.
#pragma once

#include <map>

#include "game/client/ui/overhead/OverheadScene.h"

namespace overheadtest {

// The results are plain fields, so a test can change the scene between two frames. The counters
// projections and sightTests show how often the handler asked, which is how its throttling is
// tested.
class FakeOverheadScene : public OverheadScene {
public:
    bool HasValidPosition(InstanceID) override { return validPosition; }
    bool EntityBox(InstanceID, bool, Vec3& min, Vec3& max) override
    {
        min = boxMin;
        max = boxMax;
        return hasBox;
    }
    // Keeps the last point asked for and gives back the chosen screen point. The outputs are
    // filled even when onScreen is false, since an off-screen target still needs a direction. The
    // depth is fixed at 5, a value the surface test expects.
    bool Project(InstanceID, const Vec3& point, float, float& x, float& y, float& depth) override
    {
        ++projections;
        lastProjected = point;
        x = screenX;
        y = screenY;
        depth = 5.0f;
        return onScreen;
    }
    OverheadViewport Viewport() override { return viewport; }
    // Without a manager the call returns false, though out has been written.
    bool OverheadLabelScale(float& out) override
    {
        out = managerScale;
        return hasManager;
    }
    float CameraDistance(InstanceID) override { return distance; }
    bool ViewerOffset(const OverheadViewerSpot&, InstanceID id, Vec3& out) override
    {
        const auto it = offsets.find(id);
        // An entity without its own offset gets defaultOffset, one unit along y.
        out = it != offsets.end() ? it->second : defaultOffset;
        return true;
    }
    OverheadSightResult CastSight(InstanceID, InstanceID, bool) override
    {
        ++sightTests;
        return sight;
    }

    bool validPosition = true;
    bool hasBox = true;
    Vec3 boxMin{-0.5f, -0.5f, 0.0f};
    Vec3 boxMax{0.5f, 0.5f, 2.0f};
    float screenX = 0.0f, screenY = 0.0f;
    bool onScreen = true;
    OverheadViewport viewport;
    bool hasManager = false;
    float managerScale = 1.0f;
    float distance = 4.0f;
    std::map<InstanceID, Vec3> offsets;
    Vec3 defaultOffset{0.0f, 1.0f, 0.0f};
    OverheadSightResult sight = OverheadSightResult::kClear;
    int projections = 0;
    int sightTests = 0;
    Vec3 lastProjected;
};

} // namespace overheadtest
