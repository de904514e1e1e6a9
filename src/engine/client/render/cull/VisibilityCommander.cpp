/*
 * Receives the occlusion library's callbacks while a view is resolved and turns them into proxy
 * stamps, draw lists and device calls. Each callback enters through command, which sends
 * visible-instance reports straight to the proxy and the rest to the switch in OnCommand. A
 * query-begin command resets the portal depth and debug lines, view-parameter commands refresh the
 * matrices and scissor, and visible occluders wait in three lists until a flush draws and empties
 * them. Occlusion queries are begun, ended, drawn and read back through the same switch.
 * Everything device-related passes through one replaceable global port, so results depend on which
 * port is installed.
 */
#include "engine/client/render/cull/VisibilityCommander.h"

#include <vector>

#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/CullSystem.h"
#include "engine/client/render/scene/SceneObject.h"

namespace visibilitycommander_detail {

CullRenderPort g_defaultPort;
CullRenderPort* g_port = &g_defaultPort;
// The 16-bit indices of the query geometry, reused from query to query.
std::vector<std::uint16_t> g_queryIndices;

// Undoes ToLibraryMatrix: rows become columns, and indices 1 and 2 trade places on both. For
// example, the library's vertical translation at m[1][3] lands in out.m[3][2], the engine's Z
// translation.
Matrix4 ToEngineMatrix(const viskit::Matrix4x4& library)
{
    static constexpr int kSwap[4] = {0, 2, 1, 3};
    Matrix4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[kSwap[c]][kSwap[r]] = library.m[r][c];
    return out;
}

// Takes the object from the instance the library is reporting on at this moment, so it must be
// called inside a callback. Null comes back both for an instance without a proxy and for a proxy
// without an owner.
SceneObject* OwnerOf(const viskit::Commander& commander)
{
    auto* proxy = static_cast<CullProxy*>(commander.getInstance()->getUserPointer());
    return proxy != nullptr ? proxy->GetOwner() : nullptr;
}

} // namespace visibilitycommander_detail

using namespace visibilitycommander_detail;

// The port is borrowed, so it must stay alive until another is set. Null brings back the default
// port, which lets GetCullRenderPort dereference the pointer without a test.
void SetCullRenderPort(CullRenderPort* port)
{
    g_port = port != nullptr ? port : &g_defaultPort;
}

CullRenderPort& GetCullRenderPort()
{
    return *g_port;
}

// The comparison is made in 64 bits before narrowing: 0x80000000 gives 0x7FFFFFFF, where a plain
// cast would turn it negative.
std::int32_t ClampPixelCount(std::uint64_t pixels)
{
    return pixels > 0x7FFFFFFFull ? 0x7FFFFFFF : static_cast<std::int32_t>(pixels);
}

VisibilityCommander::VisibilityCommander(CullServices* servicesObject) : services(servicesObject) {}

VisibilityCommander::~VisibilityCommander()
{
    owner = nullptr;
    // The commander owns one reference on each drawable. The scene objects in the draw lists are
    // plain pointers and are not released.
    for (CullDebugDrawable*& drawable : debugDrawables) {
        if (drawable != nullptr) drawable->Release();
        drawable = nullptr;
    }
    for (bool& on : debugSwitches) on = false;
    worldLines.Clear();
    screenLines.Clear();
}

// Draws what the last query gathered without emptying it; the lines stay until the next
// QueryBegin, so a second call draws them again.
void VisibilityCommander::DrawDebugGeometry()
{
    CullRenderPort& port = GetCullRenderPort();
    if (!worldLines.IsEmpty()) {
        port.SetWorldIdentity();
        for (const DebugLine& line : worldLines) port.DrawLine(line.start, line.end, line.colour);
    }
    if (!screenLines.IsEmpty()) {
        // Screen lines are already in projected coordinates, so all three transforms become
        // identity for them. The saved set goes back before the drawables below, which need the
        // real view.
        Matrix4 saved[3];
        port.GetTransforms(saved);
        const Matrix4 identity[3] = {Matrix4::Identity(), Matrix4::Identity(), Matrix4::Identity()};
        port.SetTransforms(identity);
        for (const DebugLine& line : screenLines) port.DrawLine(line.start, line.end, line.colour);
        port.SetTransforms(saved);
    }
    for (int i = 0; i < 3; ++i)
        if (debugSwitches[i] && debugDrawables[i] != nullptr) debugDrawables[i]->Draw();
}

// The library reports every visible instance of every view, each frame: that report goes
// straight to its proxy, without the switch over every command.
void VisibilityCommander::command(Command code)
{
    if (code == InstanceVisible) {
        MarkInstanceVisible();
        return;
    }
    OnCommand(static_cast<std::int32_t>(code));
}

void VisibilityCommander::MarkInstanceVisible()
{
    auto* proxy = static_cast<CullProxy*>(getInstance()->getUserPointer());
    if (proxy == nullptr || owner == nullptr) return;
    // An instance counts only when being inside a counted portal agrees with the owner's selector.
    // With cellDepth 1 and the selector false, the report is dropped and the proxy keeps its old
    // stamp.
    if ((cellDepth != 0) != owner->portalViewSelector) return;
    // The owner's flags matter only while queries are drawn: otherwise its object is not
    // loaded here, for every visible instance of every frame.
    if (owner->queryDrawingActive) {
        const SceneObject* object = proxy->GetOwner();
        if (object != nullptr && (object->flags & SceneObject::FlagQueryBatch) != 0) return;
    }
    proxy->MarkVisible(owner->visibilityStamp);
}

void VisibilityCommander::OnCommand(std::int32_t code)
{
    CullRenderPort& port = GetCullRenderPort();
    switch (code) {
    case QueryBegin: {
        cellDepth = 0;
        nestingDepth = 0;
        for (std::int32_t& value : scissor) value = 0;
        for (bool& on : debugSwitches) on = false;
        worldLines.SetCount(0);
        screenLines.SetCount(0);
        // Only core type 1 asks the port for the two switches; types 2, 5, 6 and 7 turn both on,
        // and any other type leaves them as they were. SortVisible reads them for the rest of the
        // query.
        const int core = port.GetCoreType();
        if (core == 1) {
            landscapeSwitch = port.LandscapeLightingWithShadows();
            flaggedObjectSwitch = port.OverlaysWanted();
        } else if (core == 2 || core == 5 || core == 6 || core == 7) {
            landscapeSwitch = flaggedObjectSwitch = true;
        }
        break;
    }
    case QueryEnd:
        port.SetScissor(nullptr);
        break;
    case PortalEnter:
        // Physical portals and the second portal of a pair carry a null user pointer, so passing
        // them does not change the depth. PortalExit makes the same test, which keeps the two
        // counts balanced.
        if (getInstance()->getUserPointer() != nullptr) ++cellDepth;
        break;
    case PortalExit:
        if (getInstance()->getUserPointer() != nullptr) --cellDepth;
        break;
    case ViewParameters: {
        viskit::Matrix4x4 matrix;
        getViewer()->getCellToCameraMatrix(matrix);
        cellToCamera = ToEngineMatrix(matrix);
        getViewer()->getCameraToWorldMatrix(matrix);
        cameraToWorld = ToEngineMatrix(matrix);
        std::int32_t rect[4];
        getViewer()->getScissor(rect[0], rect[1], rect[2], rect[3]);
        // The library's rectangle is relative to the viewport, while the port wants device pixels,
        // so both corners move by the origin. With origin (100, 50), the rectangle 0, 0, 640, 480
        // becomes 100, 50, 740, 530.
        std::int32_t x = 0, y = 0;
        port.GetViewportOrigin(x, y);
        scissor[0] = rect[0] + x;
        scissor[1] = rect[1] + y;
        scissor[2] = rect[2] + x;
        scissor[3] = rect[3] + y;
        port.SetScissor(scissor);
        break;
    }
    case InstanceVisible:
        MarkInstanceVisible();
        break;
    case InstanceReport: {
        SceneObject* object = OwnerOf(*this);
        if (object == nullptr) break;
        // A mark on the root object counts for its parts too, but has effect only while the port
        // splits opaque drawing.
        const bool marked = object->IsOwnerMarked() || (object->root != nullptr && object->root->IsOwnerMarked());
        object->PrepareToDraw(port.SplitOpaque() && marked);
        break;
    }
    case RecursionBegin:
        ++nestingDepth;
        break;
    case RecursionEnd:
        --nestingDepth;
        break;
    case OcclusionQueryBegin:
    case OcclusionQueryEnd: {
        const viskit::Commander::OcclusionQuery* query = getOcclusionQuery();
        DeviceOcclusionQuery* device = services != nullptr ? services->GetQuery(query->getIndex()) : nullptr;
        // A query without a device object is passed over here; ReadQueryResult later reports it to
        // the library as failed.
        if (device != nullptr) {
            if (code == OcclusionQueryBegin)
                device->Begin();
            else
                device->End();
        }
        break;
    }
    case OcclusionQueryResult:
        ReadQueryResult();
        break;
    case OcclusionQueryDraw:
        DrawQueryGeometry();
        break;
    case OccluderVisible: {
        SceneObject* object = OwnerOf(*this);
        // Occluders are only sorted here, so that FlushLists can draw each list under a single
        // state set-up.
        if (object != nullptr && object->NeedsDrawing()) SortVisible(*object);
        break;
    }
    case Flush:
        FlushLists();
        break;
    case QueryBatchBegin:
        queryDrawingBegun = false;
        break;
    case QueryBatchEnd:
        port.EndCullingDrawing();
        break;
    default:
        break;
    }
}

// The query batch takes precedence over the second mode, and the second mode over the plain list.
// Objects of other kinds enter no list and are not drawn by the flush.
void VisibilityCommander::SortVisible(SceneObject& object)
{
    const bool toQueryBatch = owner != nullptr && owner->queryDrawingActive &&
                            (object.flags & SceneObject::FlagQueryBatch) != 0;
    if (object.kind == SceneObject::KindEntity || object.kind == SceneObject::KindCell) {
        if (toQueryBatch)
            queryBatch.Add(&object);
        else if ((object.flags & SceneObject::FlagSecondOccluderMode) != 0 && flaggedObjectSwitch)
            secondVisible.Add(&object);
        else
            visible.Add(&object);
    } else if (object.kind == SceneObject::KindLandscape || object.kind == SceneObject::KindLandscapeOwned) {
        if (toQueryBatch)
            queryBatch.Add(&object);
        else if (landscapeSwitch && GetCullRenderPort().LandscapeSecondMode(object))
            secondVisible.Add(&object);
        else
            visible.Add(&object);
    }
}

void VisibilityCommander::FlushLists()
{
    CullRenderPort& port = GetCullRenderPort();
    // The drawing below replaces the device state set for query geometry, so the next
    // DrawQueryGeometry has to set it up again.
    queryDrawingBegun = false;
    if (!visible.IsEmpty()) {
        port.BeginOccluderDrawing(0, 1);
        for (SceneObject* object : visible) object->DrawOccluder();
        // Emptied straight after drawing, since the next flush of the same view would otherwise
        // draw these objects again.
        visible.SetCount(0);
    }
    if (!secondVisible.IsEmpty()) {
        port.BeginOccluderDrawing(1, 1);
        for (SceneObject* object : secondVisible) object->DrawOccluder();
        secondVisible.SetCount(0);
    }
    if (!queryBatch.IsEmpty()) {
        // These objects are drawn with their full lighting instead of as occluders, so the culling
        // state must end first.
        port.EndCullingDrawing();
        for (SceneObject* object : queryBatch) {
            // Lights and the key shadow flag are cleared before the choice, so nothing from an
            // earlier draw carries over into it.
            object->lights.SetCount(0);
            object->keyShadowCaster = false;
            const std::uint32_t lighting = port.ChooseObjectLights(*object, flaggedObjectSwitch);
            object->Draw(lighting, 0);
        }
        queryBatch.SetCount(0);
    }
}

void VisibilityCommander::ReadQueryResult()
{
    viskit::Commander::OcclusionQuery* query = getOcclusionQuery();
    DeviceOcclusionQuery* device = services != nullptr ? services->GetQuery(query->getIndex()) : nullptr;
    if (device == nullptr) {
        query->setResult(false, 0);
        return;
    }
    std::uint64_t pixels = 0;
    // An answer of 0 means the count is ready and 1 means it is still pending. Without the wait
    // flag there is one attempt, and a pending answer goes to the library as a failed result; any
    // other answer ends the loop at once.
    std::int32_t answer = device->GetResult(pixels, query->getWaitForResult());
    // Bounded: a device that never answers must not hang the frame.
    for (int tries = 0; answer == 1 && query->getWaitForResult() && tries < 100000; ++tries)
        answer = device->GetResult(pixels, true);
    query->setResult(answer == 0, ClampPixelCount(pixels));
}

void VisibilityCommander::DrawQueryGeometry()
{
    CullRenderPort& port = GetCullRenderPort();
    // The state is set up once for a run of queries; QueryBatchBegin and FlushLists clear the flag
    // to force it again.
    if (!queryDrawingBegun) {
        port.BeginQueryGeometryDrawing();
        queryDrawingBegun = true;
    }
    viskit::Commander::OcclusionQuery* query = getOcclusionQuery();
    currentQuery = query;
    const std::int32_t triangles = query->getTriangleCount();
    if (triangles <= 0) return;
    // The port takes 16-bit indices, so vertex indices must not exceed 65535. Two triangles fill
    // six entries, and the vector keeps its capacity for later queries.
    g_queryIndices.resize(static_cast<std::size_t>(triangles) * 3);
    const viskit::Vector3i* source = query->getTriangles();
    for (std::int32_t t = 0; t < triangles; ++t) {
        g_queryIndices[t * 3] = static_cast<std::uint16_t>(source[t].i & 0xFFFF);
        g_queryIndices[t * 3 + 1] = static_cast<std::uint16_t>(source[t].j & 0xFFFF);
        g_queryIndices[t * 3 + 2] = static_cast<std::uint16_t>(source[t].k & 0xFFFF);
    }
    // Vertices are three packed floats each.
    static_assert(sizeof(viskit::Vector3) == 3 * sizeof(float));
    port.DrawQueryGeometry(reinterpret_cast<const float*>(query->getVertices()),
                           static_cast<std::uint32_t>(query->getVertexCount()),
                           g_queryIndices.data(), static_cast<std::uint32_t>(triangles));
}
