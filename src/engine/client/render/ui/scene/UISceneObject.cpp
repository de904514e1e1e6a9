/*
 * Gives scene objects their identity, placement and timed movement, and ties lights, cameras and
 * entities to the ports the world creates for them. Init copies the description entry into the
 * object and then applies its properties to the port. Lights and cameras tolerate a missing port,
 * while an entity without one fails to initialise.
 */
#include "engine/client/render/ui/scene/UISceneObject.h"

#include "engine/shared/entity/desc/EntityDesc.h"

// Each object starts with a local id, which AttachEntity later replaces with the entity's own.
UISceneObject::UISceneObject() : m_instanceId(GetUISceneWorld().NewLocalInstanceID()) {}

UISceneObject::~UISceneObject() = default;

bool UISceneObject::Init(const EntityDesc& entry)
{
    SetRole(GetUISceneWorld().RoleOfName(entry.label));
    SetFrame(entry.frame);
    SetKind(static_cast<std::int32_t>(entry.TYPE));
    SetName(entry.label);
    return true;
}

void UISceneObject::MoveTo(const Frame& target, double duration)
{
    if (duration == 0.0) {
        SetFrame(target);
        return;
    }
    // Starts from the current frame, so a move begun during another continues from where the
    // object is now.
    m_start = m_frame;
    m_target = target;
    m_startTime = GetUISceneWorld().Now();
    m_duration = duration;
    m_animating = true;
}

bool UISceneObject::SetProperty(const PropertyValue&)
{
    return false;
}

void UISceneObject::Update()
{
    if (!m_animating) return;
    // MoveTo keeps a zero duration out of this division. A move started at 10 with duration 4
    // gives t = 0.25 at time 11.
    const auto t = static_cast<float>((GetUISceneWorld().Now() - m_startTime) / m_duration);
    // At exactly 1 the frame is still interpolated; the first update past it sets the target
    // itself and ends the move.
    if (t > 1.0f) {
        SetFrame(m_target);
        m_animating = false;
        return;
    }
    Frame between;
    between.Lerp(m_start, m_target, t);
    SetFrame(between);
}

// --- lights ---

UISceneLight::UISceneLight() : m_light(GetUISceneWorld().CreateLight())
{
    SetKind(kKindLight);
}

bool UISceneLight::Init(const EntityDesc& entry)
{
    UISceneObject::Init(entry);
    if (m_light != nullptr) m_light->ApplyProperties(entry.ownProperties);
    return true;
}

void UISceneLight::SetFrame(const Frame& frame)
{
    UISceneObject::SetFrame(frame);
    if (m_light != nullptr) m_light->SetPosition(frame.origin);
}

bool UISceneLight::SetProperty(const PropertyValue& value)
{
    return m_light != nullptr && m_light->SetProperty(value);
}

// --- cameras ---

UISceneCamera::UISceneCamera() : m_camera(GetUISceneWorld().CreateCamera())
{
    SetKind(kKindCamera);
}

bool UISceneCamera::Init(const EntityDesc& entry)
{
    UISceneObject::Init(entry);
    if (m_camera != nullptr) m_camera->ApplyProperties(entry.ownProperties);
    return true;
}

void UISceneCamera::SetFrame(const Frame& frame)
{
    UISceneObject::SetFrame(frame);
    if (m_camera != nullptr) m_camera->SetTransform(frame);
}

bool UISceneCamera::SetProperty(const PropertyValue& value)
{
    return m_camera != nullptr && m_camera->SetProperty(value);
}

// --- entities ---

UISceneEntity::~UISceneEntity()
{
    // Destroys whatever entity is still attached, including one taken over by AttachEntity;
    // DetachEntity beforehand prevents that.
    if (m_entity != nullptr) GetUISceneWorld().DestroyEntity(m_entity);
    m_entity = nullptr;
}

bool UISceneEntity::Init(const EntityDesc& entry)
{
    UISceneObject::Init(entry);
    // The entity is created under this object's local id, so a lookup by instance id finds the
    // object for it.
    m_entity = GetUISceneWorld().CreateEntity(entry.PDID, entry.ownProperties, GetInstanceID());
    if (m_entity == nullptr) return false;
    m_entity->PlaceAt(entry.frame);
    m_entity->SetFlag(64);
    return true;
}

bool UISceneEntity::SetProperty(const PropertyValue& value)
{
    return m_entity != nullptr && m_entity->SetProperty(value);
}

bool UISceneEntity::AttachEntity(UIEntityPort* entity, const Frame& frame)
{
    if (entity == nullptr) return false;
    m_entity = entity;
    SetKind(kKindEntity);
    // Has to be set before AddObject, which starts the entity watch with this id.
    SetInstanceID(entity->GetInstanceID());
    SetFrame(frame);
    entity->PlaceAt(frame);
    entity->SetFlag(64);
    return true;
}

// Hands the entity to the caller, who is then responsible for it.
UIEntityPort* UISceneEntity::DetachEntity()
{
    UIEntityPort* entity = m_entity;
    m_entity = nullptr;
    return entity;
}
