/*
 * Ties a particle system to a scene object, which takes its box, position and visibility from the
 * system. PrepareToDraw must run before Draw in a frame: it settles the fade and whether to draw
 * at all, and Draw only reads those results. The system pointer is borrowed, and the destructor
 * drops it without deleting the system.
 */
#include "engine/client/render/scene/objects/ParticleSceneObject.h"

#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

std::uint32_t& SceneParticleFrameCounter()
{
    static std::uint32_t counter = 0;
    return counter;
}

ParticleSceneObject::ParticleSceneObject()
{
    SetKind(KindParticle);
    KeepRouteAnswers(); // the plain answers, which never change
    // Its system's visibility and its parent's fade change without a word to the object.
    preparesEachFrame = true;
}

ParticleSceneObject::~ParticleSceneObject()
{
    system = nullptr;
}

ParticleSceneObject* ParticleSceneObject::Create(ParticleSystemPort* particleSystem, std::uint32_t objectFlags)
{
    if (particleSystem == nullptr) return nullptr;
    auto* object = new ParticleSceneObject();
    object->SetFlags(objectFlags | 0x800u);
    object->system = particleSystem;
    object->owner = particleSystem;
    return static_cast<ParticleSceneObject*>(FinishSceneObjectFactory(object));
}

bool ParticleSceneObject::Initialize()
{
    if (system == nullptr) return false;
    if (!system->GetBounds(bounds)) bounds = BoundingBox(Vec3{-2.5f, -2.5f, -2.5f}, Vec3{2.5f, 2.5f, 2.5f});
    return InitializeBoundedObject(*this, bounds);
}

void ParticleSceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    SceneObject::AttachToScene(newScene, attachFlag);
    if (system != nullptr) system->Attach(this);
}

void ParticleSceneObject::DetachFromScene()
{
    // The system is told while the object is still in its scene; attaching runs the other way
    // round, scene first.
    if (system != nullptr) system->Detach(this);
    SceneObject::DetachFromScene();
}

void ParticleSceneObject::GetPosition(Position& out) const
{
    if (system != nullptr) out = system->GetPosition();
}

const Position* ParticleSceneObject::GetPositionPointer() const
{
    return system != nullptr ? &system->GetPosition() : nullptr;
}

void ParticleSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    UpdateOwnerTransform(*this, system, renderOrigin);
}

void ParticleSceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    forcedUpdate = true;
    UpdateTransform(renderOrigin);
}

void ParticleSceneObject::PrepareToDraw(bool)
{
    opacity = 1.0f;
    const SceneCullStamps& stamps = GetSceneCullStamps();
    // The parent's fade counts only if this view handled the parent under the current visibility
    // stamp; otherwise it could be stale, and opacity stays 1. The mask selects one of four view
    // slots, so index 5 reads slot 1.
    if (parent != nullptr && system != nullptr && system->InheritsParentFade() &&
        parent->views[stamps.viewIndex & 3u].lastHandledStamp == stamps.visibility) {
        opacity = parent->GetOpacity();
        if (parent->kind == KindEntity) opacity = parent->alpha;
    }
    fade = opacity;
    SetWillDraw(system != nullptr && system->IsVisible());
}

void ParticleSceneObject::Draw(std::uint32_t, std::uint32_t)
{
    if (!willDraw || system == nullptr) return;
    // One buffer serves all particle draws and is refilled by each, so its contents hold only
    // until the next draw.
    static Buffer<LightSourcePort*> lightList;
    lightList.Clear();
    const bool withLights = system->AsksLights();
    if (withLights) {
        for (SceneObject* light : lights) {
            // The cast relies on LightSceneObject::Create, which stores a LightSourcePort as the
            // owner.
            if (light != nullptr && light->kind == KindLight && light->owner != nullptr)
                lightList.Add(static_cast<LightSourcePort*>(light->owner));
        }
    }
    // A null list means the system asked for no lights, an empty one that none were found. A fade
    // of 0.5 and an own fade of 0.8 draw at 0.4.
    system->Draw(SceneParticleFrameCounter(), fade * system->OwnFade(), withLights ? &lightList : nullptr);
}
