// What UI scenes use of the rest of the client, as one narrow interface: the entity service
// (entities created from descriptions, destroyed, watched), light sources, scene cameras,
// the render scene, the scene renderer, the role enumeration and the client clock. The
// owners install a UISceneWorld at start-up; the default creates nothing, so scenes load
// empty and render nothing. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/string/RefString.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/property/PropertyValue.h"

class PropertyCollection;
class UIScene;

// An entity shown in a UI scene (the world entity of the entity layer).
class UIEntityPort {
public:
    virtual ~UIEntityPort() = default;
    virtual InstanceID GetInstanceID() const = 0;
    // Places the entity at a position with the default cell location and the frame.
    virtual void PlaceAt(const Frame& frame) = 0;
    virtual void SetFlag(std::uint32_t flag) = 0;
    virtual bool SetProperty(const PropertyValue& value) = 0;
    // The render object the render scene holds for the entity, or null.
    virtual void* GetRenderObject() = 0;
};

// A light source of the client entity components.
class UILightPort {
public:
    virtual ~UILightPort() = default;
    virtual void ApplyProperties(const PropertyCollection& properties) = 0;
    virtual void SetPosition(const Vec3& origin) = 0;
    virtual bool SetProperty(const PropertyValue& value) = 0;
};

// A scene camera.
class UICameraPort {
public:
    virtual ~UICameraPort() = default;
    virtual void ApplyProperties(const PropertyCollection& properties) = 0;
    // The default cell location and the frame's matrix.
    virtual void SetTransform(const Frame& frame) = 0;
    virtual bool SetProperty(const PropertyValue& value) = 0;
};

// Scene kinds of render-scene members.
enum UIRenderSceneKind : std::uint32_t { kRenderSceneEntity = 1, kRenderSceneLight = 4 };

// The render scene a UI scene fills.
class UIRenderScenePort {
public:
    virtual ~UIRenderScenePort() = default;
    virtual void AddObject(void* object, std::uint32_t kind, std::uint32_t flags) = 0;
    virtual void RemoveObject(void* object) = 0;
    // The members matching the query and mode, as (kind, instance id) pairs.
    virtual void Gather(const std::array<std::uint32_t, 4>& query, std::uint8_t mode,
                        std::vector<std::pair<std::uint32_t, InstanceID>>& out) = 0;
};

// What a UI scene asks the scene renderer to do (the fields the scene render frame reads).
struct UISceneRenderParams {
    float drawDistanceScale = 10.0f;
    bool clearColour = false;
    bool clearDepthStencil = true;
    std::array<float, 4> clearColourValue{0, 0, 0, 1};
    const void* skyMaterial = nullptr;
    std::array<float, 4> ambientUpper{};
    std::array<float, 4> ambientLower{};
    float rimLight = 0.0f;
    float deshade = 0.0f;
    bool outdoorOnly = true;
    bool shadows = false;
    std::array<float, 4> shadowColour{};
    bool fog = false;
    std::array<float, 4> fogColour{};
    float fogStart = 0.0f, fogEnd = 0.0f;
    bool full = false;
    bool fade = false;
    float fadeValue = 0.0f;
    float fadeScale = 0.0f;
    float postValue = 0.0f;
    bool particles = false;
    bool landscapeLayer = false;
    // The light passes shadow their objects ("Render.MultiPassLighting" on a device of hardware
    // class 2 or higher); flag-0x200 objects are then kept out of the key light's shadows.
    bool shadowPasses = false;
    bool excludeFlag200FromKeyShadows = false;
    // The marked objects are drawn before the shadowed passes; a scene drawn over what is
    // already on the target then starts from transparent black.
    bool markedFirst = false;
};

class UISceneWorld {
public:
    virtual ~UISceneWorld() = default;
    virtual UIEntityPort* CreateEntity(DID description, const PropertyCollection& properties, InstanceID id)
    {
        (void)description, (void)properties, (void)id;
        return nullptr;
    }
    // Hands the entity back to the entity service (destroy with flag 1).
    virtual void DestroyEntity(UIEntityPort* entity) { delete entity; }
    // Frees a port whose entity the entity service is destroying itself (not handed back).
    virtual void ForgetEntity(UIEntityPort* entity) { delete entity; }
    virtual void WatchEntity(UIScene& scene, InstanceID id, bool watch) { (void)scene, (void)id, (void)watch; }
    virtual UILightPort* CreateLight() { return nullptr; }
    virtual UICameraPort* CreateCamera() { return nullptr; }
    virtual UIRenderScenePort* CreateRenderScene() { return nullptr; }
    // The value of a role name in the role enumeration; 0 when it has none.
    virtual std::int32_t RoleOfName(const RefString& name)
    {
        (void)name;
        return 0;
    }
    virtual InstanceID NewLocalInstanceID();
    virtual double Now() { return 0.0; }
    // Makes the camera current and draws the render scene; calls scene.AfterDrawing.
    virtual void RenderScene(UIRenderScenePort& renderScene, UICameraPort& camera, const UISceneRenderParams& params,
                             UIScene& scene)
    {
        (void)renderScene, (void)camera, (void)params, (void)scene;
    }
    // Whether the device and options allow shadows in a UI scene.
    virtual bool ShadowsAvailable() { return false; }
    // Whether the world manager lets multi-pass shadows be drawn.
    virtual bool WorldShadowsAllowed() { return false; }
    // Brackets one UI scene render: the scene renderer's state for a (full or simple) UI
    // scene, then the world's state back.
    virtual void BeginSceneRender(bool full) { (void)full; }
    virtual void EndSceneRender() {}
};

// The installed world (never null; the defaults when none is installed).
UISceneWorld& GetUISceneWorld();
void SetUISceneWorld(UISceneWorld* world);
