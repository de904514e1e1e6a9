// VisibilityCommander: what the occlusion library reports to while it resolves a view.
//
// It keeps the view matrices and scissor rectangle, stamps the cull proxies of visible
// instances, sorts visible scene objects into three draw lists and draws them at each flush,
// runs the device occlusion queries the library asks for, and draws the debug lines it
// gathered. The device and the scene render reach it through CullRenderPort (the scene
// render installs its own; the default draws nothing). Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/render/cull/VisibilityCell.h"

class CullServices;
class CullSystem;
class SceneObject;

struct DebugLine {
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float colour[4] = {1, 1, 1, 1};
};

// What the command callback and the debug drawing ask of the device and the scene render.
class CullRenderPort {
public:
    virtual ~CullRenderPort() = default;
    // Graphics core type (1 built-in Direct3D 9).
    virtual int GetCoreType() { return 1; }
    // Scissor in device pixels; null switches it off.
    virtual void SetScissor(const std::int32_t* rect) { (void)rect; }
    virtual void GetViewportOrigin(std::int32_t& x, std::int32_t& y)
    {
        x = 0;
        y = 0;
    }
    virtual void BeginOccluderDrawing(std::uint32_t mode, std::uint32_t argument) { (void)mode, (void)argument; }
    virtual void EndCullingDrawing() {}
    virtual void BeginQueryGeometryDrawing() {}
    // An indexed triangle list (primitive 4) of three-float vertices (format 2).
    virtual void DrawQueryGeometry(const float* vertices, std::uint32_t vertexCount, const std::uint16_t* indices,
                                   std::uint32_t triangleCount)
    {
        (void)vertices, (void)vertexCount, (void)indices, (void)triangleCount;
    }
    virtual void SetWorldIdentity() {}
    // World, view and projection: read, and set back.
    virtual void GetTransforms(Matrix4 (&out)[3]) { out[0] = out[1] = out[2] = Matrix4::Identity(); }
    virtual void SetTransforms(const Matrix4 (&in)[3]) { (void)in; }
    virtual void DrawLine(const float* start, const float* end, const float* colour)
    {
        (void)start, (void)end, (void)colour;
    }
    // The scene render's frame parameters.
    virtual bool LandscapeLightingWithShadows() { return false; }
    virtual bool OverlaysWanted() { return false; }
    virtual bool SplitOpaque() { return false; }
    // The landscape block's second-mode query for a landscape object.
    virtual bool LandscapeSecondMode(SceneObject& object)
    {
        (void)object;
        return false;
    }
    virtual std::uint32_t ChooseObjectLights(SceneObject& object, bool flaggedSwitch)
    {
        (void)object, (void)flaggedSwitch;
        return 0;
    }
};
void SetCullRenderPort(CullRenderPort* port);
CullRenderPort& GetCullRenderPort();

// A counted debug drawable of the commander.
class CullDebugDrawable {
public:
    virtual ~CullDebugDrawable() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void Draw() = 0;
};

class VisibilityCommander final : public viskit::Commander {
public:
    explicit VisibilityCommander(CullServices* services);
    ~VisibilityCommander() override;

    void command(Command code) override;
    void OnCommand(std::int32_t code);
    void DrawDebugGeometry();

    CullSystem* owner = nullptr;
    CullServices* services = nullptr;
    std::int32_t cellDepth = 0;
    std::int32_t scissor[4] = {0, 0, 0, 0};
    Matrix4 cellToCamera;
    Matrix4 cameraToWorld;
    std::int32_t nestingDepth = 0;
    bool debugSwitches[3] = {false, false, false};
    CullDebugDrawable* debugDrawables[3] = {nullptr, nullptr, nullptr};
    Buffer<DebugLine> worldLines;
    Buffer<DebugLine> screenLines;
    Buffer<SceneObject*> secondVisible;
    Buffer<SceneObject*> visible;
    Buffer<SceneObject*> queryBatch;
    viskit::Commander::OcclusionQuery* currentQuery = nullptr;
    bool queryDrawingBegun = false;
    bool landscapeSwitch = false;
    bool flaggedObjectSwitch = false;

private:
    void MarkInstanceVisible();
    void SortVisible(SceneObject& object);
    void FlushLists();
    void ReadQueryResult();
    void DrawQueryGeometry();
};

// Pixel counts reach the library as 32-bit values: larger counts are held at 0x7FFFFFFF.
std::int32_t ClampPixelCount(std::uint64_t pixels);
