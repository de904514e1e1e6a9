// A fake clock, a hand-placed target and descriptions kept in memory for the camera tests.
#pragma once

#include <map>
#include <set>
#include <vector>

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
    // Per-target settings (FindEntitySettings) and a ground the rays hit: z at or below
    // groundZ gives groundNormal, unless a point's x is at or beyond wallX.
    std::map<CameraInstanceID, CameraEntitySettings> settings;
    float groundZ = 0.0f;
    Vec3 groundNormal{0.0f, 0.0f, 1.0f};
    Vec3 steepNormal{0.0f, 0.0f, 1.0f};
    float steepFromX = 1e9f;
    bool FindEntitySettings(CameraInstanceID id, std::uint32_t, CameraEntitySettings& out) override
    {
        auto it = settings.find(id);
        if (it == settings.end()) return false;
        out = it->second;
        return true;
    }
    bool CastDown(const Position& from, float length, Vec3& normal) override
    {
        const Vec3& o = from.GetOffset();
        if (o.z < groundZ || o.z - groundZ > length) return false;
        normal = o.x >= steepFromX ? steepNormal : groundNormal;
        return true;
    }
    bool ResolveTarget(const CameraTargetInfo&, const Vec3&, bool, Position& out, Vec3& offset) override
    {
        if (!known) return false;
        out = where;
        offset = lookAt;
        return true;
    }
};

inline constexpr DID kCameraEntityDID = 0x70000C01;

// The camera entities a placement world makes: counted, each a plain move (the tests' walls
// and planes override Segment and Move).
struct TestPlacementWorld : CameraPlacementWorld {
    CameraInstanceID next = 1;
    std::set<CameraInstanceID> live;
    std::vector<DID> made;
    int destroyed = 0;
    bool canCreate = true;
    CameraInstanceID CreateCameraEntity(DID description) override
    {
        made.push_back(description);
        if (!canCreate) return 0;
        live.insert(next);
        return next++;
    }
    bool FindCameraEntity(CameraInstanceID id) override { return live.count(id) != 0; }
    void DestroyCameraEntity(CameraInstanceID id) override
    {
        live.erase(id);
        ++destroyed;
    }
    bool QuerySegment(CameraInstanceID, const Position& start, const Position& end, Position& hit,
                      float& distance) override
    {
        return Segment(start, end, hit, distance);
    }
    bool MoveCamera(CameraInstanceID, const Position& start, const Vec3& displacement, Position& out) override
    {
        return Move(start, displacement, out);
    }
    virtual bool Segment(const Position&, const Position&, Position&, float&) { return false; }
    virtual bool Move(const Position& start, const Vec3& displacement, Position& out)
    {
        out = start;
        out.SetOffset(start.GetOffset() + displacement);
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
        // A camera placed with physics needs its camera entity's description.
        if (usePhysics) state->cameraEntity = kCameraEntityDID;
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
inline Position CameraSpotAt(float x, float y, float z)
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
        target.where = CameraSpotAt(96.0f, 96.0f, 10.0f);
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
