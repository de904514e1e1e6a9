// UI scene objects: the members of a UIScene — an entity, a light or a camera — each with a
// role, a placement frame that can glide to a new frame over time, a client-local instance
// id and its payload. The owning scene creates and destroys them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/string/RefString.h"
#include "engine/client/render/ui/scene/UISceneWorld.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/geometry/Frame.h"

class EntityDesc;
class UIScene;
class UISceneEntity;
class UISceneLight;
class UISceneCamera;

class UISceneObject {
public:
    // The kind values are plain labels stored in m_kind; the typed accessors such as AsEntity do
    // not consult them.
    static constexpr std::int32_t kKindEntity = 7;
    static constexpr std::int32_t kKindLight = 9;
    static constexpr std::int32_t kKindCamera = 27;

    UISceneObject();
    // Virtual, so deleting through a base pointer also runs the subclass destructor and frees the
    // payload it holds.
    virtual ~UISceneObject();
    UISceneObject(const UISceneObject&) = delete;
    UISceneObject& operator=(const UISceneObject&) = delete;

    virtual bool Init(const EntityDesc& entry);
    virtual void SetOwner(UIScene* owner) { m_owner = owner; }
    virtual void SetRole(std::int32_t role) { m_role = role; }
    virtual void SetKind(std::int32_t kind) { m_kind = kind; }
    // The base version only stores the frame and leaves m_animating and the start and target
    // frames as they are.
    virtual void SetFrame(const Frame& frame) { m_frame = frame; }
    virtual void MoveTo(const Frame& target, double duration);
    virtual void SetInstanceID(InstanceID id) { m_instanceId = id; }
    virtual void SetName(const RefString& name) { m_name = name; }
    virtual bool SetProperty(const PropertyValue& value);
    virtual void Update();
    // These three act as checked downcasts: a subclass overrides just its own, so null means the
    // object is of another type, whatever SetKind has stored.
    virtual UISceneEntity* AsEntity() { return nullptr; }
    virtual UISceneLight* AsLight() { return nullptr; }
    virtual UISceneCamera* AsCamera() { return nullptr; }

    UIScene* GetOwner() const { return m_owner; }
    std::int32_t GetRole() const { return m_role; }
    std::int32_t GetKind() const { return m_kind; }
    const Frame& GetFrame() const { return m_frame; }
    bool IsAnimating() const { return m_animating; }
    InstanceID GetInstanceID() const { return m_instanceId; }
    const RefString& GetName() const { return m_name; }

private:
    UIScene* m_owner = nullptr;
    std::int32_t m_role = 0;
    std::int32_t m_kind = 0;
    Frame m_frame;
    Frame m_start, m_target;
    double m_startTime = 0.0, m_duration = 0.0;
    bool m_animating = false;
    InstanceID m_instanceId = kInvalidEntityInstanceID;
    RefString m_name;
};

class UISceneLight final : public UISceneObject {
public:
    UISceneLight();
    bool Init(const EntityDesc& entry) override;
    void SetFrame(const Frame& frame) override;
    bool SetProperty(const PropertyValue& value) override;
    UISceneLight* AsLight() override { return this; }
    // The pointer is borrowed: m_light keeps ownership, and the result is null while no light is
    // held, as when CreateLight returns null.
    UILightPort* GetLight() const { return m_light.get(); }

private:
    std::unique_ptr<UILightPort> m_light;
};

class UISceneCamera final : public UISceneObject {
public:
    UISceneCamera();
    bool Init(const EntityDesc& entry) override;
    void SetFrame(const Frame& frame) override;
    bool SetProperty(const PropertyValue& value) override;
    UISceneCamera* AsCamera() override { return this; }
    UICameraPort* GetCamera() const { return m_camera.get(); }

private:
    std::unique_ptr<UICameraPort> m_camera;
};

class UISceneEntity final : public UISceneObject {
public:
    // A virtual call made in a constructor cannot reach a more derived class; here the base
    // SetKind runs and stores 7.
    UISceneEntity() { SetKind(kKindEntity); }
    ~UISceneEntity() override;
    bool Init(const EntityDesc& entry) override;
    bool SetProperty(const PropertyValue& value) override;
    UISceneEntity* AsEntity() override { return this; }
    bool AttachEntity(UIEntityPort* entity, const Frame& frame);
    // Clears the payload without handing the entity back (the entity service is removing it).
    UIEntityPort* DetachEntity();
    UIEntityPort* GetEntity() const { return m_entity; }

private:
    // Unlike the light and camera ports, this is a raw pointer with no automatic cleanup. The port
    // goes back through UISceneWorld::DestroyEntity, or through ForgetEntity when the entity
    // service is destroying the entity itself.
    UIEntityPort* m_entity = nullptr;
};
