// SceneRenderTarget: the shared off-screen surfaces of the scene renderer — two 256 × 256
// colour targets with their depth surface and seven square depth surfaces from 16 to 1024
// pixels (the imposter capture draws against the 1024 one). Everything is made at creation,
// dropped when the device is lost and made again when it is reset; a device without render
// targets gets none of it and that is still a success.
//
// Pending users are objects that hold on to the surfaces until they report themselves
// finished; DropFinished, at the start of every frame, lets go of the finished ones.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/render/core/GraphicsResource.h"
#include "platform/base/Result.h"

class Surface;
class TexturePort;

class SceneRenderTargetUser {
public:
    virtual ~SceneRenderTargetUser() = default;
    virtual void CheckFinished(bool& finished) = 0;
};

class SceneRenderTarget final : public GraphicsResource {
public:
    static constexpr std::array<std::uint32_t, 7> kDepthEdges{16, 32, 64, 128, 256, 512, 1024};

    // S_OK and the new object, or E_FAIL and null when its resources cannot be made.
    static HRESULT Create(SceneRenderTarget*& out);
    SceneRenderTarget();
    ~SceneRenderTarget() override;

    bool CreateResources();
    void ReleaseResources();
    void AddPendingUser(SceneRenderTargetUser* user) { m_pending.push_back(user); }
    void DropFinished();

    // Device loss drops the surfaces; the reset makes them again.
    bool Release(bool force, bool keepData) override;
    bool Restore(std::uint32_t ignored) override;

    bool IsAvailable() const { return m_available; }
    TexturePort* GetColourTarget(std::size_t i) const { return m_colour[i]; }
    ::Surface* GetColourDepth() const { return m_colourDepth; }
    // The square depth surface of an edge from kDepthEdges, or null.
    ::Surface* GetDepthSurface(std::uint32_t edge) const;
    const std::vector<SceneRenderTargetUser*>& PendingUsers() const { return m_pending; }
    // A pass drew into the colour target of the index (0 or 1; any other is ignored); the set
    // counts the uses of each.
    void NotifyTargetUsed(std::int32_t index)
    {
        if (index >= 0 && static_cast<std::size_t>(index) < m_uses.size()) ++m_uses[static_cast<std::size_t>(index)];
    }
    std::uint64_t GetTargetUses(std::size_t i) const { return i < m_uses.size() ? m_uses[i] : 0; }

private:
    bool m_available = false;
    std::array<TexturePort*, 2> m_colour{};
    ::Surface* m_colourDepth = nullptr;
    std::array<::Surface*, 7> m_depth{};
    std::vector<SceneRenderTargetUser*> m_pending;
    std::array<std::uint64_t, 2> m_uses{};
};
