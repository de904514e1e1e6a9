/*
 * Draws UI viewports, rectangles of the screen that show a scene, and keeps the ordered registry
 * of UI render objects. A viewport with target index -1 renders its scene straight into its
 * rectangle; one with index 0 or 1 first renders through RenderToTexture, and its later Render
 * call only draws the kept texture as a quad. Scene targets and post effects are reached through
 * replaceable ports. Registry order is drawing order, and each entry holds one reference to its
 * object. The world view rectangle is what the visible docked objects leave free.
 */
#include "engine/client/render/ui/object/UIViewportObject.h"

#include <algorithm>
#include <new>

#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/shared/database/DBAccess.h"

namespace uiviewport_detail {

constexpr const char* kSource = "src/engine/client/render/ui/object/UIViewportObject";
constexpr std::uint32_t kBackdropType = 54;
constexpr std::uint32_t kTextureType = 10;

UIViewportScenePorts g_defaultPorts;
UIViewportScenePorts* g_ports = nullptr;

// A function-local static is built on first call, so registration does not depend on the
// initialisation order of other globals.
std::vector<UIRenderObject*>& Registry()
{
    static std::vector<UIRenderObject*> registry;
    return registry;
}

// An invalid id means "none" and gives null without an error; only a valid id that fails to load
// is recorded, with `line` telling the call sites apart.
DBObject* LookUp(DID id, std::uint32_t type, std::int32_t line)
{
    if (id == InvalidDID) return nullptr;
    DBObject* object = GetDBObject(id, type);
    if (object == nullptr) DataErrorRecord error(id, kSource, line);
    return object;
}

// Saves the device viewport and restores it when it goes.
class ViewportGuard {
public:
    explicit ViewportGuard(RenderDevice& device) : m_device(device), m_saved(device.GetViewport()) {}
    // Runs on every exit path, so the early returns in the drawing functions still put the
    // viewport back.
    ~ViewportGuard() { m_device.SetViewportRect(m_saved, false); }
    ViewportGuard(const ViewportGuard&) = delete;
    ViewportGuard& operator=(const ViewportGuard&) = delete;

private:
    RenderDevice& m_device;
    RenderRect m_saved;
};

void SetWholeScreen(RenderDevice& device)
{
    device.SetViewport(0, 0, device.GetScreenWidth(), device.GetScreenHeight(), false);
}

} // namespace uiviewport_detail

using namespace uiviewport_detail;

UIViewportScenePorts& GetUIViewportScenePorts()
{
    return g_ports != nullptr ? *g_ports : g_defaultPorts;
}

// The ports are not owned: they must outlive their use here. Null goes back to the defaults.
void SetUIViewportScenePorts(UIViewportScenePorts* ports)
{
    g_ports = ports;
}

UIViewportObject::~UIViewportObject()
{
    if (m_scene != nullptr) m_scene->Release();
    ReleasePostTexture();
    if (m_backdrop != nullptr) m_backdrop->Release();
    ReleaseLastTexture();
}

void UIViewportObject::ReleaseLastTexture()
{
    if (m_lastTexture != nullptr) m_lastTexture->Release();
    m_lastTexture = nullptr;
}

// Takes over the caller's reference, as no AddRef is made here; the destructor or the next call
// releases it.
void UIViewportObject::SetUIScene(UIScene* scene)
{
    if (m_scene != nullptr) m_scene->Release();
    m_scene = scene;
}

// The new material is looked up before the old one is released, so setting the same id again does
// not drop the last reference in between. An invalid or failing id leaves no backdrop.
void UIViewportObject::SetBackdropMaterial(DID id)
{
    DBObject* material = LookUp(id, kBackdropType, 107);
    if (m_backdrop != nullptr) m_backdrop->Release();
    m_backdrop = material;
}

void UIViewportObject::SetPostTexture(DID id)
{
    DBObject* texture = LookUp(id, kTextureType, 133);
    // The new use is counted before the old texture is let go, which matters when both are the
    // same texture.
    TextureKeepAlive::AddUse(dynamic_cast<TexturePort*>(texture));
    ReleasePostTexture();
    m_postTexture = texture;
}

// An archive texture the viewport lets go of stays loaded until it has been idle a while.
void UIViewportObject::ReleasePostTexture()
{
    if (m_postTexture == nullptr) return;
    if (auto* port = dynamic_cast<TexturePort*>(m_postTexture)) TextureKeepAlive::ReleaseReference(port);
    else m_postTexture->Release();
    m_postTexture = nullptr;
}

// A scene set directly wins over the one found by id. Both render paths still require a valid
// m_sceneId before they ask for it.
UIScene* UIViewportObject::Scene()
{
    return m_scene != nullptr ? m_scene : FindUIScene(m_sceneId);
}

void UIViewportObject::Render(bool full)
{
    if (m_sceneId == InvalidDID) return;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    ViewportGuard guard(*device);
    // Negative values are clamped before the cast because converting a negative float to an
    // unsigned integer is undefined in C++. The size is not reduced to match: x = -10 with width
    // 100 covers 0 to 100.
    const std::uint32_t x = static_cast<std::uint32_t>(std::max(0.0f, GetX()));
    const std::uint32_t y = static_cast<std::uint32_t>(std::max(0.0f, GetY()));
    const auto width = static_cast<std::uint32_t>(std::max(0.0f, GetWidth()));
    const auto height = static_cast<std::uint32_t>(std::max(0.0f, GetHeight()));
    device->SetViewport(x, y, width, height, false);
    if (m_targetIndex == -1) {
        if (UIScene* scene = Scene()) {
            UISceneRenderArgs args = m_args;
            args.full = full;
            args.backdropMaterial = m_backdrop;
            args.clear = false;
            args.clearColour = {0, 0, 0, 1};
            scene->Render(args);
        }
        return;
    }
    UIViewportScenePorts& ports = GetUIViewportScenePorts();
    if (m_lastTexture != nullptr && !ports.IsTextureLost(m_lastTexture)) {
        // The scene fills only the top-left part of a target that may be larger, so the quad
        // samples just that fraction: 800 texels used of 1024 give a scale of 0.78125.
        const float uScale =
            m_lastWidth != 0 ? static_cast<float>(m_textureWidth) / static_cast<float>(m_lastWidth) : 1;
        const float vScale =
            m_lastHeight != 0 ? static_cast<float>(m_textureHeight) / static_cast<float>(m_lastHeight) : 1;
        // Point sampling is enough when texels and pixels match one to one; any other size is
        // stretched.
        const bool point = width == m_textureWidth && height == m_textureHeight;
        ports.DrawScreenQuad(m_lastTexture, uScale, vScale, m_postTexture != nullptr, point);
    }
}

// The previous result is dropped first, so after any failure Render finds no texture and draws
// nothing rather than an old image. For texture viewports this has to run before Render.
bool UIViewportObject::RenderToTexture()
{
    ReleaseLastTexture();
    UIViewportScenePorts& ports = GetUIViewportScenePorts();
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr || !ports.SceneTargetsReady()) return false;
    if (m_postTexture != nullptr && !ports.SupportsPostTexture()) return false;
    UIScene* scene = m_sceneId != InvalidDID ? Scene() : nullptr;
    if (scene == nullptr || (m_targetIndex != 0 && m_targetIndex != 1)) return false;
    std::uint32_t targetWidth = 0, targetHeight = 0;
    TexturePort* target = ports.GetSceneTarget(m_targetIndex, targetWidth, targetHeight);
    if (target == nullptr || !ports.HasSharedDepthTarget()) return false;
    // A larger target will do, since only the part in use is drawn and later sampled; a smaller
    // one would cut the image off.
    if (targetWidth < m_textureWidth || targetHeight < m_textureHeight) return false;
    if (!ports.BindSceneTarget(m_targetIndex)) return false;
    ports.BeginDebugPrimitiveFrame();
    device->SetViewport(0, 0, m_textureWidth, m_textureHeight, false);
    UISceneRenderArgs args = m_args;
    args.full = false;
    args.backdropMaterial = m_backdrop;
    args.clear = true;
    scene->Render(args);
    if (m_postTexture != nullptr) ports.DrawPostTexture(m_postTexture);
    ports.ResolveSceneTarget(m_targetIndex);
    ports.NotifySceneTargetUsed(m_targetIndex);
    // This reference keeps the target alive until ReleaseLastTexture, between this call and the
    // Render calls that show it.
    target->AddRef();
    m_lastTexture = target;
    m_lastWidth = targetWidth;
    m_lastHeight = targetHeight;
    return true;
}

// --- registry ---

const std::vector<UIRenderObject*>& GetRegisteredUIRenderObjects()
{
    return Registry();
}

// Inserts right after `after`, or at the front when that is null or not registered. Duplicates are
// not checked: a second registration adds another entry and reference, and Unregister removes only
// the first match.
void RegisterUIRenderObject(UIRenderObject* object, UIRenderObject* after)
{
    if (object == nullptr) return;
    auto& registry = Registry();
    auto at = registry.begin();
    if (after != nullptr) {
        auto found = std::find(registry.begin(), registry.end(), after);
        if (found != registry.end()) at = found + 1;
    }
    try {
        // The insert comes before AddRef, so running out of memory leaves the object unregistered
        // with its count unchanged.
        registry.insert(at, object);
    } catch (const std::bad_alloc&) {
        return;
    }
    object->AddRef();
}

void UnregisterUIRenderObject(UIRenderObject* object)
{
    auto& registry = Registry();
    auto found = std::find(registry.begin(), registry.end(), object);
    if (found == registry.end()) return;
    registry.erase(found);
    object->Release();
}

void ReleaseAllUIRenderObjects()
{
    std::vector<UIRenderObject*> objects;
    // Emptying the registry first means that a destructor which calls back into it cannot disturb
    // the loop.
    objects.swap(Registry());
    for (UIRenderObject* object : objects)
        object->Release();
}

// Draws only when the front entry is a visible viewport that renders directly; false tells the
// caller that nothing was drawn.
bool RenderFrontViewportFullScreen()
{
    const auto& registry = Registry();
    if (registry.empty()) return false;
    UIViewportObject* viewport = registry.front()->AsViewportObject();
    if (viewport == nullptr || !viewport->IsVisible() || viewport->GetTargetIndex() != -1) return false;
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return false;
    ViewportGuard guard(*device);
    SetWholeScreen(*device);
    viewport->Render(true);
    return true;
}

// skipFirst leaves out the front entry, the one RenderFrontViewportFullScreen draws. With an empty
// registry the loop does not run either way.
void RenderUIRenderObjects(bool skipFirst)
{
    RenderDevice* device = GetCurrentRenderDevice();
    if (device == nullptr) return;
    ViewportGuard guard(*device);
    SetWholeScreen(*device);
    // A copy: an object's drawing may change the registry.
    const std::vector<UIRenderObject*> objects = Registry();
    for (std::size_t i = skipFirst ? 1 : 0; i < objects.size(); ++i)
        if (objects[i]->IsVisible()) objects[i]->Render();
}

void CollectTextureViewports(std::vector<UIViewportObject*>& out)
{
    for (UIRenderObject* object : Registry()) {
        UIViewportObject* viewport = object->AsViewportObject();
        if (viewport != nullptr && viewport->IsVisible() && viewport->GetTargetIndex() != -1) out.push_back(viewport);
    }
}

// Each docked object pushes its edge inward and the furthest push wins. On an 800x600 screen, a
// left dock at x 0 of width 100 and a bottom dock at y 500 give x 100, y 0, width 700, height 500.
void ComputeWorldViewRect(std::int32_t screenWidth, std::int32_t screenHeight, std::int32_t& x, std::int32_t& y,
                          std::int32_t& width, std::int32_t& height)
{
    // a and b are the last column and row inside the rectangle, hence the -1 here and the +1 in
    // the final sizes.
    std::int32_t a = screenWidth - 1, b = screenHeight - 1, y0 = 0, x0 = 0;
    for (UIRenderObject* object : Registry()) {
        if (!object->IsVisible()) continue;
        const auto ox = static_cast<std::int32_t>(object->GetX());
        const auto oy = static_cast<std::int32_t>(object->GetY());
        switch (object->GetDockSide()) {
        case kDockBottom: b = std::min(b, oy - 1); break;
        case kDockTop: y0 = std::max(y0, oy + static_cast<std::int32_t>(object->GetHeight())); break;
        case kDockRight: a = std::min(a, ox - 1); break;
        case kDockLeft: x0 = std::max(x0, ox + static_cast<std::int32_t>(object->GetWidth())); break;
        default: break;
        }
    }
    // Together with the max below, this keeps the result at least 2 by 2 even when docks cover the
    // whole screen.
    x0 = std::min(x0, screenWidth - 2);
    y0 = std::min(y0, screenHeight - 2);
    x = x0;
    y = y0;
    width = std::max(a, x0 + 1) - x0 + 1;
    height = std::max(b, y0 + 1) - y0 + 1;
}

// Without a device the screen counts as 0 by 0, and the limits then give a 2 by 2 rectangle at -2,
// -2.
void GetWorldViewRect(std::int32_t& x, std::int32_t& y, std::int32_t& width, std::int32_t& height)
{
    RenderDevice* device = GetCurrentRenderDevice();
    const auto w = device != nullptr ? static_cast<std::int32_t>(device->GetScreenWidth()) : 0;
    const auto h = device != nullptr ? static_cast<std::int32_t>(device->GetScreenHeight()) : 0;
    ComputeWorldViewRect(w, h, x, y, width, height);
}
