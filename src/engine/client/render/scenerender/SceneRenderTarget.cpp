/*
 * Builds, drops and rebuilds one set of off-screen surfaces. Create and Restore both go through
 * CreateResources, while Release and the destructor both go through ReleaseResources, so the
 * surface pointers and m_available are changed in those two places. The pending users are separate
 * state: releasing the surfaces leaves that list as it is, and DropFinished prunes it.
 */
#include "engine/client/render/scenerender/SceneRenderTarget.h"

#include <algorithm>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/scenerender/SceneOffscreenDevice.h"

HRESULT SceneRenderTarget::Create(SceneRenderTarget*& out)
{
    out = nullptr;
    auto* target = new SceneRenderTarget();
    // A failure partway leaves some surfaces made; deleting the target drops those through the
    // destructor, and out stays null.
    if (!target->CreateResources()) {
        delete target;
        return E_FAIL;
    }
    out = target;
    return S_OK;
}

SceneRenderTarget::SceneRenderTarget()
{
    restore = true;
}

SceneRenderTarget::~SceneRenderTarget()
{
    ReleaseResources();
}

void SceneRenderTarget::ReleaseResources()
{
    for (TexturePort*& texture : m_colour) ReleaseOffscreen(texture);
    ReleaseOffscreen(m_colourDepth);
    for (::Surface*& surface : m_depth) ReleaseOffscreen(surface);
    m_available = false;
}

bool SceneRenderTarget::CreateResources()
{
    // Releasing first lets this run again on a filled object without overwriting pointers it still
    // holds.
    ReleaseResources();
    restore = true;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    const OffscreenDeviceFacts facts = ReadOffscreenDeviceFacts(*device);
    m_available = facts.renderTargets;
    if (!m_available) return true;
    for (TexturePort*& texture : m_colour) {
        texture = MakeOffscreenTexture(*device, 256, 256, 1, facts.renderTargetFormat, OffscreenUsage::kColourTarget);
        if (texture == nullptr) return false;
    }
    m_colourDepth = MakeDepthSurface(*device, 256, 256);
    if (m_colourDepth == nullptr) return false;
    for (std::size_t i = 0; i < kDepthEdges.size(); ++i) {
        m_depth[i] = MakeDepthSurface(*device, kDepthEdges[i], kDepthEdges[i]);
        if (m_depth[i] == nullptr) return false;
    }
    return true;
}

void SceneRenderTarget::DropFinished()
{
    bool any = false;
    // Finished entries are nulled during the walk and erased in one pass after it. CheckFinished
    // must not add a pending user, since a growing vector would invalidate the loop's iterators.
    // The users themselves are not deleted.
    for (SceneRenderTargetUser*& user : m_pending) {
        if (user == nullptr) continue;
        bool finished = false;
        user->CheckFinished(finished);
        if (finished) {
            user = nullptr;
            any = true;
        }
    }
    if (any) m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), nullptr), m_pending.end());
}

bool SceneRenderTarget::Release(bool force, bool keepData)
{
    GraphicsResource::Release(force, keepData);
    ReleaseResources();
    return true;
}

bool SceneRenderTarget::Restore(std::uint32_t ignored)
{
    if (!GraphicsResource::Restore(ignored)) return false;
    const bool made = CreateResources();
    // When making the surfaces fails, contentsLost keeps its value.
    if (made) contentsLost = false;
    return made;
}

::Surface* SceneRenderTarget::GetDepthSurface(std::uint32_t edge) const
{
    // Only an exact edge matches, and both arrays share the index: 256 gives m_depth[4], 200 gives
    // null.
    for (std::size_t i = 0; i < kDepthEdges.size(); ++i)
        if (kDepthEdges[i] == edge) return m_depth[i];
    return nullptr;
}
