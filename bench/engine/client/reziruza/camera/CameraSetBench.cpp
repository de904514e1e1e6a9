// One camera step of the camera set (live third-person controller, placement against a
// collision double that answers at once) against the controller's GetView alone.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/client/reziruza/camera/CameraSet.h"
#include "engine/client/reziruza/camera/ThirdPersonCameraController.h"

namespace {

// Shared by both benchmarks and never reset: whichever runs second carries on from the time the
// first one reached.
double g_now = 100.0;
double FixedClock()
{
    return g_now;
}

Position CameraAt(float x, float y, float z)
{
    Position p;
    p.SetOutside(1, 100, 100, 0);
    p.SetOffset({x, y, z});
    return p;
}

struct Target : CameraTargetResolver {
    Position where = CameraAt(96.0f, 96.0f, 10.0f);
    bool ResolveTarget(const CameraTargetInfo&, const Vec3&, bool, Position& out, Vec3& offset) override
    {
        out = where;
        offset = {0.0f, 0.0f, 1.5f};
        return true;
    }
};

struct InstantWorld : CameraPlacementWorld {
    CameraInstanceID CreateCameraEntity(DID) override { return 1; }
    bool FindCameraEntity(CameraInstanceID id) override { return id == 1; }
    void DestroyCameraEntity(CameraInstanceID) override {}
    bool QuerySegment(CameraInstanceID, const Position&, const Position&, Position&, float&) override { return false; }
    // Reports a move that ends at nine tenths of what was asked: a displacement of 10 along x
    // lands 9 from the start.
    bool MoveCamera(CameraInstanceID, const Position& start, const Vec3& displacement, Position& out) override
    {
        out = start;
        out.SetOffset(start.GetOffset() + displacement * 0.9f);
        return true;
    }
};

struct Descriptions : CameraDescriptionSource {
    DBCameraState* state = new DBCameraState();
    Descriptions()
    {
        state->cameraEntity = 0x70000C01;
        state->SetController(new ThirdPersonCameraController());
    }
    ~Descriptions() override { state->Release(); }
    // Each call adds a reference for the caller to release. The one held since construction is
    // dropped only in the destructor, so the same state can be served again.
    DBCameraState* Load(DID) override
    {
        state->AddRef();
        return state;
    }
};

void BM_CameraSetUpdateThirdPersonPlaced(benchmark::State& state)
{
    SetCameraClock(&FixedClock);
    Target target;
    SetCameraTargetResolver(&target);
    Descriptions descriptions;
    InstantWorld world;
    {
        // The inner scope destroys the set before the resolver is cleared, and while the target,
        // the descriptions and the world still exist.
        CameraSet set(&descriptions, &world);
        CameraStateParams params;
        params.camera = 1;
        set.PushCamera(params);
        for (auto _ : state) {
            g_now += 1.0 / 60.0;
            // The target slides from x = 96 towards 106 and jumps back every 10 seconds: a clock
            // of 107.5 gives 103.5. The set therefore follows a moving target.
            target.where.GetOffset().x = 96.0f + static_cast<float>(std::fmod(g_now, 10.0));
            set.Update(1.0f / 60.0f, nullptr);
            benchmark::DoNotOptimize(set.GetPosition().GetOffset().x);
        }
    }
    // The resolver is a local of this function, so the global setting must be cleared before
    // returning or it would dangle.
    SetCameraTargetResolver(nullptr);
}
BENCHMARK(BM_CameraSetUpdateThirdPersonPlaced);

void BM_ThirdPersonGetViewAlone(benchmark::State& state)
{
    SetCameraClock(&FixedClock);
    Target target;
    SetCameraTargetResolver(&target);
    ThirdPersonCameraController controller;
    CameraStateParams params;
    // One update outside the loop prepares the controller, so the loop times GetView without it.
    controller.Update(params, CameraAt(96, 90, 10), 0.0f, true);
    for (auto _ : state) {
        g_now += 1.0 / 60.0;
        CameraView view;
        controller.GetView(params, view);
        benchmark::DoNotOptimize(view.cameraOffset.x);
    }
    SetCameraTargetResolver(nullptr);
}
BENCHMARK(BM_ThirdPersonGetViewAlone);

} // namespace
