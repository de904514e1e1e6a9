/*
 * Registers a WorldRender whose working part is a landscape block grid: Initialize and Shutdown
 * set it up and clear it, and GetLandscape hands it out. The streaming, frame, drawing and picking
 * calls do nothing. Its life is governed by the reference count alone.
 */
#include "engine/client/reziruza/LandscapeWorldRender.h"

#include <atomic>

#include "core/object/ClassFactory.h"
#include "engine/client/ccell/LandscapeBlockGrid.h"
#include "engine/client/reziruza/WorldManagerPorts.h"

namespace {

class LandscapeWorldRender final : public WorldRender {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (out == nullptr) return E_POINTER;
        if (iid != InterfaceId && iid != IID_Base) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        *out = static_cast<WorldRender*>(this);
        return S_OK;
    }
    // fetch_add returns the count before the change, hence the + 1: the first call gives 2.
    std::uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    std::uint32_t Release() override
    {
        // Kept in a local because m_references is gone once the object has deleted itself.
        const std::uint32_t left = m_references.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return left;
    }
    bool Initialize() override { return m_landscape.Init(); }
    void Shutdown() override { m_landscape.Clear(); }
    void UpdateStreaming(const Position&) override {}
    void UpdateFrame(bool, const Position&, bool, int) override {}
    void PreRender(const WorldSceneView&, const WorldFrameDescription&) override {}
    void Render(const WorldSceneView&, const WorldFrameDescription&) override {}
    void OnDisplayModeChanged() override {}
    const void* GetSoundEnvironment() override { return nullptr; }
    void Reset(int) override {}
    float GetFarClipDistance(bool indoors) override { return indoors ? 480.0f : 960.0f; }
    void AddPickRequest(PickResultReceiver*) override {}
    void RemovePickRequest(PickResultReceiver*) override {}
    void UseFullViewport() override {}
    // No reference is added; the grid lives inside this object, so the pointer is good only while
    // the renderer is held.
    LandscapeBlockGrid* GetLandscape() override { return &m_landscape; }

private:
    // Private, so outside code cannot delete the object past its count.
    ~LandscapeWorldRender() override = default;
    // Starts at 1: the creator holds the first reference and must release it.
    std::atomic<std::uint32_t> m_references{1};
    LandscapeBlockGrid m_landscape;
};

} // namespace

void RegisterLandscapeWorldRender()
{
    RegisterClassFactoryOnce<LandscapeWorldRender>(CLSID_WorldRender);
}
