/*
 * Ties a lens flare to the current render device: it projects points, turns sizes in -1..1 units
 * into pixel quads and reports how many pixels of a measuring quad were seen. The query calls go
 * in the order CreateQuery, BeginQuery, a DrawQuad without colour writes, EndQuery, then PollQuery
 * until an answer comes. The query is the only state kept here. The device is looked up afresh
 * whenever it is needed, and without one the screen sizes are zero and no quad is drawn.
 */
#include "engine/client/render/flare/SceneLensFlarePort.h"

#include "core/time/Clock.h"
#include "engine/client/render/core/MaterialPorts.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderQuery.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"

namespace {

constexpr std::uint32_t kOcclusionQuery = 0;
constexpr std::uint32_t kTriangleStrip = 5;
// Pre-transformed position, diffuse colour, one texture pair.
constexpr std::uint32_t kScreenVertexFormat = 0x4 | 0x40 | 0x100;

// The members must stay in the order the vertex format asks for: position with reciprocal w,
// colour, texture pair. 16 + 4 + 8 bytes make the 28 that DrawQuad passes as the stride.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(ScreenVertex) == 28);

} // namespace

SceneLensFlarePort::~SceneLensFlarePort()
{
    delete m_query;
}

double SceneLensFlarePort::Now() const
{
    return FrameTimeSeconds.load();
}

bool SceneLensFlarePort::QueriesEnabled() const
{
    RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr && device->SupportsQuery(kOcclusionQuery);
}

bool SceneLensFlarePort::Project(const Vec3& point, float& x, float& y, float& depth)
{
    Vec3 out;
    const bool onScreen = WorldToScreen(point, out, true, 0.0f);
    // The outputs are written even when the point is off the screen, so the return value has to be
    // tested before they are used.
    x = out.x;
    y = out.y;
    depth = out.z;
    return onScreen;
}

float SceneLensFlarePort::ScreenWidth() const
{
    const RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? static_cast<float>(device->GetScreenWidth()) : 0.0f;
}

float SceneLensFlarePort::ScreenHeight() const
{
    const RenderDevice* device = GetCurrentRenderDevice();
    return device != nullptr ? static_cast<float>(device->GetScreenHeight()) : 0.0f;
}

float SceneLensFlarePort::AspectRatio() const
{
    const float h = ScreenHeight();
    // The height is zero without a device; the ratio is then 1 instead of a division by zero.
    return h > 0.0f ? ScreenWidth() / h : 1.0f;
}

RenderTexture* SceneLensFlarePort::LoadTexture(DID id)
{
    return GetDBObjectAs<RenderTexture>(id);
}

MaterialLayer SceneLensFlarePort::MakeQuadLayer(TexturePort* texture, bool depthTest)
{
    constexpr std::uint32_t kBlendSourceAlpha = 5, kBlendOne = 2;
    constexpr std::uint32_t kCompareLessEqual = 4, kCompareAlways = 8;
    constexpr std::uint32_t kCullNone = 1;
    constexpr std::uint32_t kOpSelectFirst = 2, kOpModulate = 4;
    constexpr std::uint32_t kArgDiffuse = 0, kArgTexture = 2;
    MaterialLayer layer;
    layer.sourceBlend = kBlendSourceAlpha;
    // The quad adds its colour times its alpha to the screen: 0.5 at alpha 0.4 over 0.3 gives 0.2
    // + 0.3 = 0.5.
    layer.destinationBlend = kBlendOne;
    layer.depthFunction = depthTest ? kCompareLessEqual : kCompareAlways;
    layer.depthWrite = 0;
    layer.cullMode = kCullNone;
    MaterialStage stage;
    stage.addressU = stage.addressV = 3; // clamp: the flare's edge must not wrap
    if (texture != nullptr) {
        stage.texture = texture;
        stage.colourOp = stage.alphaOp = kOpModulate;
        stage.colourArg1 = stage.alphaArg1 = kArgTexture;
        stage.colourArg2 = stage.alphaArg2 = kArgDiffuse;
    } else {
        stage.colourOp = stage.alphaOp = kOpSelectFirst;
        stage.colourArg1 = stage.alphaArg1 = kArgDiffuse;
    }
    layer.stages.push_back(stage);
    return layer;
}

void SceneLensFlarePort::DrawQuad(float x, float y, float depth, float halfWidth, float halfHeight,
                                  const std::array<float, 4>& colour, RenderTexture* texture, bool depthTest,
                                  bool colourWrites)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    const float w = ScreenWidth(), h = ScreenHeight();
    // Maps -1..1 to pixels and flips y, because pixel rows count downwards: on an 800 by 600
    // screen the point (0.5, 0.5) lands at (600, 150).
    const float cx = (x * 0.5f + 0.5f) * w, cy = (0.5f - y * 0.5f) * h;
    // Half sizes are in the same -1..1 units as the screen point.
    const float hx = halfWidth * w * 0.5f, hy = halfHeight * h * 0.5f;
    const std::uint32_t c = device->PackColor(colour[0], colour[1], colour[2], colour[3]);
    // Strip order is top left, top right, bottom left, bottom right, so the two triangles share
    // the diagonal. The reciprocal w is 1 because the corners are already in screen space.
    const ScreenVertex quad[4] = {
        {cx - hx, cy - hy, depth, 1.0f, c, 0.0f, 0.0f},
        {cx + hx, cy - hy, depth, 1.0f, c, 1.0f, 0.0f},
        {cx - hx, cy + hy, depth, 1.0f, c, 0.0f, 1.0f},
        {cx + hx, cy + hy, depth, 1.0f, c, 1.0f, 1.0f},
    };
    // A device that cannot take the layer still draws the quad: the measuring quad's pixel
    // count must come back whatever the blend state.
    device->ApplyMaterialPass(nullptr, MakeQuadLayer(texture, depthTest), {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f},
                              false, Now());
    // With colour masked off, the quad still passes through the depth test and is counted by an
    // open query, but nothing shows. Afterwards the mask is set to all four channels, not to
    // whatever it was before.
    if (!colourWrites) device->SetColorWriteMask(0);
    device->DrawFromMemory(kTriangleStrip, 2, quad, kScreenVertexFormat, sizeof(ScreenVertex));
    if (!colourWrites) device->SetColorWriteMask(0xF);
}

bool SceneLensFlarePort::CreateQuery()
{
    // One query object serves the port for its whole life. If it has no handle it is still kept,
    // and later calls test the same object again.
    if (m_query == nullptr) {
        m_query = new RenderQuery();
        m_query->SetType(kOcclusionQuery);
    }
    return m_query->GetHandle() != nullptr;
}

void SceneLensFlarePort::BeginQuery()
{
    if (m_query != nullptr) m_query->Begin();
}

void SceneLensFlarePort::EndQuery()
{
    if (m_query != nullptr) m_query->End();
}

LensFlareRenderPort::QueryAnswer SceneLensFlarePort::PollQuery(std::uint64_t& visiblePixels)
{
    if (m_query == nullptr) return QueryAnswer::Failed;
    bool flag = false, lost = false;
    const std::int32_t code = m_query->GetData(visiblePixels, flag, lost, false);
    // A lost query is reported first, whatever the code says. Otherwise 0 means the count is in, 1
    // means ask again later, and any other code is a failure.
    if (lost) return QueryAnswer::Lost;
    if (code == 0) return QueryAnswer::Ready;
    return code == 1 ? QueryAnswer::NotReady : QueryAnswer::Failed;
}
