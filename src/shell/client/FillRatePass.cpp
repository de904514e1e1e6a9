/*
 * Draws one material over the full screen as a strip of four corners. Prepare binds the material,
 * builds the corners and saves the scene's world and view matrices before setting identity ones;
 * Draw may then run repeatedly; Finish puts the matrices back and lets go of the material.
 * Installing hands a raw pointer to the measurement, while the unique_ptr here keeps ownership.
 */
#include "shell/client/FillRatePass.h"

#include "core/time/Clock.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/material/BoundMaterialInstance.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/scene/DebugDraw.h"
#include "engine/client/render/scene/SceneTransforms.h"
#include "engine/shared/database/DBAccess.h"

namespace fillratepass_detail {

constexpr std::uint32_t kMaterialMap = 15;
constexpr std::uint32_t kTriangleStrip = 5;
// Must describe Vertex in order: 12 bytes of position, 4 of colour and two 8-byte coordinate
// pairs, 32 in all.
constexpr std::uint32_t kXyzDiffuseTex2 = 0x002 | 0x040 | 0x200;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::array<float, 4> kTint{1.0f, 1.0f, 1.0f, 1.0f};

std::unique_ptr<FillRatePass> g_installed;

} // namespace fillratepass_detail

FillRatePass::FillRatePass() = default;

FillRatePass::~FillRatePass()
{
    Finish();
}

bool FillRatePass::Prepare()
{
    // A second Prepare without Finish would otherwise save the identity matrices as the scene's
    // own.
    Finish();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    m_material.reset(BindMaterialObject(
        GetMappedDBObject(kBenchmarkMaterialKey, fillratepass_detail::kMaterialMap, Material::kDataType)));
    if (m_material == nullptr) return false;
    m_instance = m_material->GetInstance();
    m_layers = m_material->GetLayers();
    if (m_layers.empty()) return false;

    // Half a texel of the material's first texture keeps its texels on the target's pixels.
    ScreenQuad quad;
    SurfacePort* level = nullptr;
    if (!m_layers[0].stages.empty() && m_layers[0].stages[0].texture != nullptr)
        level = m_layers[0].stages[0].texture->GetSurfaceLevel(0);
    if (level != nullptr) {
        quad.texture = m_layers[0].stages[0].texture;
        quad.textureWidth = level->GetWidth();
        quad.textureHeight = level->GetHeight();
        // The level is needed only for its size, so it is released once that is read.
        level->Release();
    }
    quad.mapToScreenshotTile = false;
    std::array<ScreenQuadVertex, 4> corners;
    ComputeScreenQuadVertices(quad, device->IsRenderTargetVFlipped(), device->GetHalfPixel(), corners);
    for (std::size_t i = 0; i < 4; ++i) {
        const ScreenQuadVertex& c = corners[i];
        m_quad[i] = {c.x, c.y, c.z, fillratepass_detail::kWhite, c.u0, c.v0, c.u1, c.v1};
    }

    const SceneTransformState& transforms = GetSceneTransformState();
    m_world = transforms.currentWorld;
    m_view = transforms.currentView;
    m_transformsSet = true;
    // Read once, so each Draw of this run shows the material at the same time.
    m_time = GetCurrentTimeSeconds();
    SetDeviceWorldMatrix(IdentityRenderMatrix());
    SetDeviceViewMatrix(IdentityRenderMatrix());
    return true;
}

void FillRatePass::Draw()
{
    RenderDevice* device = GetCurrentRenderDevice();
    // Layers are empty before Prepare, after Finish and after a failed Prepare, so Draw does
    // nothing then.
    if (device == nullptr || m_layers.empty()) return;
    device->DrawMaterialFromMemory(fillratepass_detail::kTriangleStrip, 2, m_quad.data(),
                                   fillratepass_detail::kXyzDiffuseTex2, sizeof(Vertex), m_instance, m_layers,
                                   fillratepass_detail::kTint, m_time);
}

void FillRatePass::Finish()
{
    if (m_transformsSet) {
        SetDeviceWorldMatrix(m_world);
        SetDeviceViewMatrix(m_view);
        m_transformsSet = false;
    }
    m_layers.clear();
    // m_instance came from m_material, so it is cleared before that is destroyed.
    m_instance = nullptr;
    m_material.reset();
}

void InstallFillRatePass()
{
    if (fillratepass_detail::g_installed == nullptr)
        fillratepass_detail::g_installed = std::make_unique<FillRatePass>();
    SetFullScreenPass(fillratepass_detail::g_installed.get());
}

void RemoveFillRatePass()
{
    // The pass is unhooked before it is destroyed, and another pass installed meanwhile stays.
    if (GetFullScreenPass() == fillratepass_detail::g_installed.get()) SetFullScreenPass(nullptr);
    fillratepass_detail::g_installed.reset();
}
