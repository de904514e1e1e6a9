// A fake clock, a hand-placed target and descriptions kept in memory for the camera tests.
#pragma once

#include <map>

#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

namespace cameratest {

inline double g_now = 100.0;
inline double Clock()
{
    return g_now;
}

struct FixedTarget : CameraTargetResolver {
    Position where;
    Vec3 lookAt{0.0f, 0.0f, 1.5f};
    bool known = true;
    bool ResolveTarget(const CameraTargetInfo&, const Vec3&, bool, Position& out, Vec3& offset) override
    {
        if (!known) return false;
        out = where;
        offset = lookAt;
        return true;
    }
};

struct Descriptions : CameraDescriptionSource {
    std::map<DID, DBCameraState*> states;
    ~Descriptions() override
    {
        for (auto& [did, state] : states)
            state->Release();
    }
    DBCameraState* Add(DID did, CameraController* controller, bool usePhysics = false)
    {
        auto* state = new DBCameraState();
        state->usePhysics = usePhysics;
        state->SetController(controller);
        states[did] = state;
        return state;
    }
    DBCameraState* Load(DID did) override
    {
        auto it = states.find(did);
        if (it == states.end()) return nullptr;
        it->second->AddRef();
        return it->second;
    }
};

// An outdoor position in one block.
inline Position At(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 100, 100, 0);
    p.SetOffset({x, y, z});
    return p;
}

struct Fixture {
    Fixture()
    {
        g_now = 100.0;
        SetCameraClock(&Clock);
        target.where = At(96.0f, 96.0f, 10.0f);
        SetCameraTargetResolver(&target);
    }
    ~Fixture()
    {
        SetCameraTargetResolver(nullptr);
        SetCameraClock(nullptr);
    }
    FixedTarget target;
    Descriptions descriptions;
};

} // namespace cameratest
