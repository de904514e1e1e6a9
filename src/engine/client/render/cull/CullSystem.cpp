/*
 * Starts and stops the visibility library and drives each culling run. Initialize hands the
 * library a CullServices for memory and occlusion queries, registers the console options and
 * creates the commander that receives the results. For a view, SetupCullCamera places the camera
 * in its cell and sets its frustum, then ResolveVisibility updates the debug flags and runs the
 * library. One started system exists at a time, published through g_system, which CullCamera and
 * CullProxy consult for options and the query mode. The destructor undoes the startup.
 */
#include "engine/client/render/cull/CullSystem.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/console/Console.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderQuery.h"
#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/cull/VisibilityCommander.h"
#include "engine/client/render/scene/SceneCamera.h"

namespace cullsystem_detail {

bool g_libraryStarted = false;
CullSystem* g_system = nullptr;
DeviceOcclusionQueryFactory g_queryFactory = &MakeRenderOcclusionQuery;

struct OptionRow {
    const char* name;
    const char* help;
};

// In registration order: the two switches, the seventeen DrawDPVS switches, the three
// culling switches and the two sizes.
constexpr OptionRow kOptions[24] = {
    {"CullSystem.DrawDebugGraphics", "Render geometry and buffers for debugging the occlusion system"},
    {"CullSystem.DrawOccluders", "Render dPVS occlude meshes as red wires"},
    {"CullSystem.DrawDPVSMiscLines", "Toggles miscellaneous dPVS lines when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSObjectOBBs", "Toggles dPVS object oriented bounding boxes when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSObjectAABBs",
     "Toggles dPVS object axis aligned bounding boxes when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSVoxels", "Toggles dPVS voxel lines when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSObjectRectangles", "Toggles dPVS object rectangles when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSOccluderSilhouettes",
     "Toggles dPVS occluder silhouette lines when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSVirtualCameraAxes", "Toggles dPVS virtual camera axes when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSPortalRectangles", "Toggles dPVS portal rectangles when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSVisiblePointTracking",
     "Toggles dPVS visible point tracking (VPT) lines when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSTestSilhouettes", "Toggles dPVS test model silhouettes when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSRegionsOfInfluence",
     "Toggles dPVS regions of influence objects when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSObjectTestModels", "Toggles dPVS object test models when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSObjectWriteModels", "Toggles dPVS object write models when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSCoverageBuffer", "Toggles dPVS coverage buffer when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSDepthBuffer", "Toggles dPVS depth buffer when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSFullBlocksBuffer", "Toggles dPVS full blocks buffer when DrawDebugGraphics is enabled."},
    {"CullSystem.DrawDPVSStencilBuffer", "Toggles dPVS stencil buffer when DrawDebugGraphics is enabled."},
    {"CullSystem.UseViewFrustumCulling", "Enables view frustum culling"},
    {"CullSystem.UseLatentQueries", "Enables latent occlusion queries"},
    {"CullSystem.UseOcclusionCulling", "Enables occlusion culling"},
    {"CullSystem.CoverageBufferDivisor", "How many times smaller the occlusion culling coverage buffer will be than "
                                         "the viewport size (in either dimension)"},
    {"CullSystem.MaxCoverageBufferSize", "Maximum size of occlusion culling coverage buffer (in either dimension)"},
};

// The group 0 flags of the first thirteen DrawDPVS switches, in option order; the last four
// give group 1 flags 0x1, 0x2, 0x4 and 0x8.
constexpr std::uint32_t kGroup0Flags[13] = {0x1,  0x1000, 0x2,   0x4,   0x8,   0x10, 0x20,
                                            0x40, 0x80,   0x100, 0x200, 0x400, 0x800};

} // namespace cullsystem_detail

using namespace cullsystem_detail;

// Affects only queries created from now on; those already in the table stay as they are. Null
// restores the render query factory.
void SetDeviceOcclusionQueryFactory(DeviceOcclusionQueryFactory factory)
{
    g_queryFactory = factory != nullptr ? factory : &MakeRenderOcclusionQuery;
}

// ---- CullServices ---------------------------------------------------------------------------

CullServices::~CullServices()
{
    for (DeviceOcclusionQuery*& query : m_queries) {
        delete query;
        query = nullptr;
    }
    m_queries.Clear();
}

// A failed allocation reaches the library as null, not as an exception. Blocks come from the
// global operator new, so they must go back through releaseMemory, which uses the matching delete.
void* CullServices::allocateMemory(std::size_t size)
{
    return ::operator new(size, std::nothrow);
}

void CullServices::releaseMemory(void* pointer)
{
    ::operator delete(pointer);
}

namespace {

// The culling's occlusion query as the render device's query resource. The query kinds are the
// render queries' (0: occlusion); the result is the device's pixel count.
class RenderOcclusionQuery final : public DeviceOcclusionQuery {
public:
    void SetType(std::uint32_t type) override { m_query.SetType(type); }
    void Begin() override { m_query.Begin(); }
    void End() override { m_query.End(); }
    std::int32_t GetResult(std::uint64_t& pixels, bool wait) override
    {
        // GetData also fills flag and lost, but both are dropped here: the caller sees only the
        // pixel count and the return value.
        bool flag = false, lost = false;
        return m_query.GetData(pixels, flag, lost, wait);
    }

private:
    RenderQuery m_query;
};

} // namespace

DeviceOcclusionQuery* MakeRenderOcclusionQuery()
{
    return new (std::nothrow) RenderOcclusionQuery();
}

// Puts a new query at the library's index, growing the table as needed. The query is made and the
// table grown before the slot is touched, so a failure leaves any earlier query at that index in
// place.
bool CullServices::createQuery(std::int32_t index)
{
    if (index < 0 || g_queryFactory == nullptr) return false;
    DeviceOcclusionQuery* query = g_queryFactory();
    if (query == nullptr) return false;
    query->SetType(0);
    const auto slot = static_cast<std::uint32_t>(index);
    if (m_queries.Count() <= slot) {
        const std::uint32_t before = m_queries.Count();
        if (!m_queries.SetCount(slot + 1)) {
            delete query;
            return false;
        }
        // Growing can skip slots, and these must hold null for GetQuery and the deletes to work.
        // With two entries and index 5, slots 2 to 5 are nulled and the query then goes into slot
        // 5.
        for (std::uint32_t i = before; i <= slot; ++i) m_queries[i] = nullptr;
    }
    delete m_queries[slot];
    m_queries[slot] = query;
    return true;
}

// The slot is emptied but the table does not shrink, so other indices keep their meaning.
// Releasing the same index twice does nothing the second time.
void CullServices::releaseQuery(std::int32_t index)
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_queries.Count()) return;
    delete m_queries[static_cast<std::uint32_t>(index)];
    m_queries[static_cast<std::uint32_t>(index)] = nullptr;
}

// The table keeps ownership. The pointer is good until createQuery replaces that index,
// releaseQuery empties it or the services are destroyed.
DeviceOcclusionQuery* CullServices::GetQuery(std::int32_t index) const
{
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_queries.Count()) return nullptr;
    return m_queries[static_cast<std::uint32_t>(index)];
}

// ---- CullSystem -----------------------------------------------------------------------------

bool IsCullLibraryStarted()
{
    return g_libraryStarted;
}

CullSystem* CullSystem::Get()
{
    return g_system;
}

HRESULT CullSystem::Create(CullSystem*& out)
{
    return FinishCreation(new (std::nothrow) CullSystem(), [](CullSystem& system) { return system.Initialize(); },
                          out);
}

bool CullSystem::Initialize()
{
    // The library is global, so a second system fails here. It leaves before m_startedLibrary is
    // set, and its destructor therefore does not shut down the running one.
    if (g_libraryStarted) return false;
    m_services = new (std::nothrow) CullServices();
    if (m_services == nullptr) return false;
    // Must be settled before init, which takes the query mode. InitOccluderBox and SetView read
    // the same flag later, so it has to agree with what the library was told.
    if (GetGraphicsCoreType() == 6) hardwareQueries = false;
    viskit::Library::init(viskit::Library::RowMajor,
                          hardwareQueries ? viskit::Library::HardwareQueries : viskit::Library::Software, m_services);
    RegisterOptions();
    // A failed allocation does not return at once. The startup state is still recorded below, so
    // that the destructor knows it has a library to shut down, and the failure is reported at the
    // end.
    m_commander = new (std::nothrow) VisibilityCommander(m_services);
    if (m_commander != nullptr) m_commander->owner = this;
    visibilityStamp = 0;
    // The stamps start again: the reports may speak for them only if no proxy holds one of
    // the last culling's.
    if (CullProxy::LiveCount() == 0) GetSceneVisibleReports().Restart();
    portalViewSelector = false;
    g_libraryStarted = true;
    m_startedLibrary = true;
    g_system = this;
    InstallVisibilityCellFactory();
    return m_commander != nullptr;
}

CullSystem::~CullSystem()
{
    // The commander was built on m_services, so it goes before them.
    delete m_commander;
    m_commander = nullptr;
    if (m_startedLibrary) {
        UnregisterOptions();
        // The library was given m_services for its memory and queries, so they are deleted only
        // after exit.
        viskit::Library::exit();
        delete m_services;
        m_services = nullptr;
        g_libraryStarted = false;
        SetVisibilityCellFactory(nullptr);
    }
    delete m_services;
    if (g_system == this) g_system = nullptr;
}

// The switches follow the row order of kOptions: 0 and 1 the general ones, 2 to 18 drawDPVS[0] to
// [16], then 19 and 20. A new row has to be placed in both lists at the same index. The console
// receives addresses inside m_options, which is why the destructor unregisters them while the
// object still exists.
void CullSystem::RegisterOptions()
{
    bool* switches[21] = {&m_options.drawDebugGraphics, &m_options.drawOccluders};
    for (int i = 0; i < 17; ++i) switches[2 + i] = &m_options.drawDPVS[i];
    switches[19] = &m_options.useViewFrustumCulling;
    switches[20] = &m_options.useLatentQueries;
    for (int i = 0; i < 21; ++i) Console::RegisterVariable(switches[i], kOptions[i].name, kOptions[i].help);
    Console::RegisterVariable(&m_options.useOcclusionCulling, kOptions[21].name, kOptions[21].help);
    Console::RegisterVariable(&m_options.coverageBufferDivisor, kOptions[22].name, kOptions[22].help);
    Console::RegisterVariable(&m_options.maxCoverageBufferSize, kOptions[23].name, kOptions[23].help);
}

void CullSystem::UnregisterOptions()
{
    for (const OptionRow& row : kOptions) Console::UnregisterVariable(row.name);
}

// The drawDPVS switches count only while drawDebugGraphics is on. For example, drawDPVS[1] gives
// 0x1000 in group 0 and drawDPVS[15] gives 1 << 2, or 0x4, in group 1.
void CullSystem::ComputeDebugFlags(std::uint32_t& group0, std::uint32_t& group1) const
{
    group0 = group1 = 0;
    if (m_options.drawDebugGraphics) {
        for (int i = 0; i < 13; ++i)
            if (m_options.drawDPVS[i]) group0 |= kGroup0Flags[i];
        for (int i = 0; i < 4; ++i)
            if (m_options.drawDPVS[13 + i]) group1 |= 1u << i;
    }
    // Works without drawDebugGraphics. 0x810 is 0x800 with 0x10, the same bits that the object
    // write model and occluder silhouette switches set.
    if (m_options.drawOccluders) group0 |= 0x810;
}

// The debug flags are brought up to date before the camera is checked, so a changed switch reaches
// the library even on a call without a camera.
void CullSystem::ResolveVisibility(CullCamera* camera, bool selector, std::uint8_t mode)
{
    if (m_commander == nullptr) return;
    resolutionMode = mode;
    std::uint32_t flags[2];
    ComputeDebugFlags(flags[0], flags[1]);
    for (int group = 0; group < 2; ++group) {
        if (flags[group] == lastDebugFlags[group]) continue;
        // The old bits are cleared before the new ones are set. Going from 0x11 to 0x10 leaves
        // 0x10; the other way round, the clear would also remove the bit that both share.
        viskit::Library::clearFlags(group, lastDebugFlags[group]);
        viskit::Library::setFlags(group, flags[group]);
        lastDebugFlags[group] = flags[group];
    }
    if (camera == nullptr || camera->GetLibraryCamera() == nullptr) return;
    // The commander holds this system as its owner, so the selector and the mode are stored before
    // the library starts calling it.
    portalViewSelector = selector;
    camera->GetLibraryCamera()->resolveVisibility(m_commander, 1, 0.0f);
    // Advanced only after a completed run, so the first run works under stamp 0 and a call that
    // returns early uses up no stamp.
    ++visibilityStamp;
}

// Turns a scene camera into the cell, matrix and frustum that CullCamera expects. An outdoor
// camera looks up key 0, any other the key of its own cell.
void SetupCullCamera(CullCamera& cull, Scene& scene, const SceneCamera& camera, float aspect,
                     std::uint32_t viewportWidth, std::uint32_t viewportHeight, bool outdoorCamera,
                     bool reflectionView)
{
    const std::uint64_t key = outdoorCamera ? 0 : MakeCellKey(camera.cellLocation);
    VisibilityCellPort* port = scene.FindCell(key);
    VisibilityCell* cell = port != nullptr ? port->GetVisibilityCell() : nullptr;
    Matrix4 cameraToCell = camera.transform;
    if (cell != nullptr) {
        cull.SetCell(cell);
        // Takes the camera from world space into the cell's space, as SetTransform does for
        // objects, so both meet in the same coordinates. If no cell was found, the world transform
        // is passed as it stands.
        cameraToCell = camera.transform * cell->GetWorldToCell();
    }
    cull.SetCameraToCell(cameraToCell);
    float width = 0.0f;
    float height = 0.0f;
    if (camera.orthographic) {
        width = camera.boxWidth;
        height = camera.boxHeight;
    } else {
        // The field of view is vertical and in degrees. At 90 degrees with a near distance of 0.1
        // the height is 2 * 1 * 0.1 = 0.2, and an aspect of 1.5 makes the width 0.3. The absolute
        // value keeps the extent from going negative.
        height = 2.0f * std::fabs(std::tan(camera.fieldOfView * (3.1415927f / 180.0f) / 2.0f) * camera.nearDistance);
        width = aspect * height;
    }
    // A reflection view asks for no occlusion, so SetView leaves out the OcclusionCulling flag and
    // turns queryDrawingActive off, whatever the options say.
    cull.SetView(viewportWidth, viewportHeight, width, height, camera.nearDistance, camera.farDistance,
                 camera.orthographic, !reflectionView);
}
