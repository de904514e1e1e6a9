// ParticleHandleSceneEntry: the scene entry of a handed-over particle system. Once its owner
// lets go of a system that still shows particles, the die-out list keeps it, and this entry
// registers a particle scene object for it so the scene culls it like any other object; the
// particle passes still do the drawing. The entry is freed when its handle leaves the scene.
#pragma once

#include "engine/client/render/particle/ParticleSystemHandle.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"

class SceneObject;

class ParticleHandleSceneEntry final : public ParticleSceneNode, public ParticleSystemPort {
public:
    // Registers a particle object (flag 2 for an unlit system, with the extra flags) for the
    // handle in a live scene; null when the scene is not live or makes no object.
    static ParticleHandleSceneEntry* Create(Scene* scene, ParticleSystemHandle& handle, std::uint32_t extraFlags = 0);

    Scene* GetScene() const override { return m_scene; }
    void SetTransform(const float* matrix) override { (void)matrix; }
    void MarkDirty() override;
    // Takes the object out of its scene (while the scene lives) and frees the entry.
    void RemoveFromScene() override;
    // Whether the scene's culling handled the object in the view being drawn.
    bool IsVisibleInCurrentView() const override;

    bool GetBounds(BoundingBox& out) const override;
    const Position& GetPosition() const override { return m_handle.current; }
    Matrix4 GetTransform() const override { return m_handle.current.frame.ToMatrix(); }
    // A lit system asks the scene for the lights near it and keeps them for the frame's
    // particle passes.
    bool AsksLights() const override;
    void Draw(std::uint32_t frame, float fade, const Buffer<LightSourcePort*>* lights) override;

    SceneObject* object = nullptr;

private:
    ParticleHandleSceneEntry(Scene* scene, ParticleSystemHandle& handle) : m_scene(scene), m_handle(handle) {}
    ~ParticleHandleSceneEntry() override = default;

    Scene* m_scene;
    ParticleSystemHandle& m_handle;
};
