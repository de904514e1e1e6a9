/*
 * Ties a handed-over particle system to a scene object, so that the scene can cull it, ask for its
 * bounds and give it lights. Create makes the entry and its object together, and RemoveFromScene
 * ends both. Draw puts nothing on the screen: it stores the lights for the particle passes of the
 * same frame.
 */
#include "engine/client/render/particle/ParticleSceneEntry.h"

#include "engine/client/render/particle/ParticleSystem.h"
#include "engine/client/render/scene/Scene.h"
#include "engine/client/render/scene/SceneObject.h"

ParticleHandleSceneEntry* ParticleHandleSceneEntry::Create(Scene* scene, ParticleSystemHandle& handle,
                                                           std::uint32_t extraFlags)
{
    if (scene == nullptr || !Scene::IsLiveScene(scene)) return nullptr;
    auto* entry = new ParticleHandleSceneEntry(scene, handle);
    const bool lit = handle.system != nullptr && handle.system->UsesLighting();
    // The scene's particle factory reads the owner back as the port.
    entry->object = scene->CreateObject(static_cast<ParticleSystemPort*>(entry), SceneObject::KindParticle,
                                        (lit ? 0u : 2u) | extraFlags, 0, 0, 0, false);
    if (entry->object == nullptr) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void ParticleHandleSceneEntry::MarkDirty()
{
    if (object != nullptr) object->RequeueDeferredUpdate();
}

void ParticleHandleSceneEntry::RemoveFromScene()
{
    // A scene that is no longer live is not touched; the object pointer is then just dropped.
    if (object != nullptr && Scene::IsLiveScene(m_scene)) m_scene->RemoveObject(object);
    object = nullptr;
    // The entry frees itself, so the caller must not use it after this call.
    delete this;
}

bool ParticleHandleSceneEntry::IsVisibleInCurrentView() const
{
    if (object == nullptr) return false;
    const SceneCullStamps& stamps = GetSceneCullStamps();
    // The mask keeps the view slot within 0 to 3, so view 5 uses slot 1. Equal stamps mean the
    // object was handled in the current culling round.
    return object->views[stamps.viewIndex & 3u].lastHandledStamp == stamps.visibility;
}

bool ParticleHandleSceneEntry::GetBounds(BoundingBox& out) const
{
    ParticleSystem* system = m_handle.system;
    if (system == nullptr || !system->HasValidBoundingBox()) return false;
    const float* box = system->GetBoundingBox();
    if (box == nullptr) return false;
    // Six floats: the minimum corner, then the maximum.
    out = BoundingBox(Vec3{box[0], box[1], box[2]}, Vec3{box[3], box[4], box[5]});
    return true;
}

bool ParticleHandleSceneEntry::AsksLights() const
{
    return m_handle.system != nullptr && m_handle.system->UsesLighting();
}

void ParticleHandleSceneEntry::Draw(std::uint32_t frame, float fade, const Buffer<LightSourcePort*>* lights)
{
    (void)frame, (void)fade;
    ParticleSystem* system = m_handle.system;
    if (system == nullptr) return;
    std::vector<const LightSourcePort*> near;
    if (lights != nullptr)
        for (std::uint32_t i = 0; i < lights->Count(); ++i)
            near.push_back((*lights)[i]);
    // The particle passes of this device frame read them.
    system->SetNearbyLights(near, DeviceFrameCounter());
}
