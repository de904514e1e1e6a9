/*
 * Puts a decal volume into the scene and forwards position, bounds and drawing to it. Create ties
 * the object to its volume, Initialize copies the bounds, and attaching gives the volume a pointer
 * back that detaching clears. UpdateFade sets the view's fade, which Draw then passes on together
 * with the lights that reach the decal.
 */
#include "engine/client/render/scene/objects/DecalSceneObject.h"

#include <algorithm>

#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

DecalSceneObject::DecalSceneObject()
{
    SetKind(KindDecal);
    KeepRouteAnswers(); // the plain answers, which never change
}

DecalSceneObject::~DecalSceneObject()
{
    // The volume is let go, not deleted; the object just borrows it.
    volume = nullptr;
}

DecalSceneObject* DecalSceneObject::Create(DecalVolumePort* decalVolume, std::uint32_t objectFlags)
{
    if (decalVolume == nullptr) return nullptr;
    auto* object = new DecalSceneObject();
    object->SetFlags(objectFlags);
    object->volume = decalVolume;
    object->owner = decalVolume;
    return static_cast<DecalSceneObject*>(FinishSceneObjectFactory(object));
}

bool DecalSceneObject::Initialize()
{
    if (volume == nullptr) return false;
    bounds = volume->Bounds();
    return InitializeBoundedObject(*this, bounds);
}

void DecalSceneObject::AttachToScene(Scene* newScene, bool attachFlag)
{
    SceneObject::AttachToScene(newScene, attachFlag);
    if (volume != nullptr) volume->SetSceneObject(this);
}

void DecalSceneObject::DetachFromScene()
{
    // Undoes AttachToScene in reverse: the volume drops its pointer before the base class leaves
    // the scene.
    if (volume != nullptr) volume->SetSceneObject(nullptr);
    SceneObject::DetachFromScene();
}

void DecalSceneObject::GetPosition(Position& out) const
{
    if (volume != nullptr) out = volume->GetPosition();
}

const Position* DecalSceneObject::GetPositionPointer() const
{
    return volume != nullptr ? &volume->GetPosition() : nullptr;
}

void DecalSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    UpdateOwnerTransform(*this, volume, renderOrigin);
}

void DecalSceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    const float radius = volume != nullptr ? volume->Radius() : 0.0f;
    // A radius of 5 with a lodScale of 2 gives a fade distance of 10, or 8 if maxFadeDistance is
    // 8.
    UpdateViewFade(std::min(radius * settings.lodScale, settings.maxFadeDistance));
}

void DecalSceneObject::Draw(std::uint32_t, std::uint32_t)
{
    if (volume == nullptr) return;
    const SceneObjectView& view = views[GetSceneCullStamps().viewIndex & 3u];
    if (!volume->IsLit()) {
        volume->Draw(view.fade, ViewDistance(GetSceneCullStamps().viewIndex & 3u), nullptr);
        return;
    }
    // One list shared by all decals and refilled by the next lit one, so its contents hold just
    // for this draw.
    static Buffer<LightSourcePort*> lightList;
    lightList.Clear();
    for (SceneObject* light : lights) {
        // The kind test is what makes the cast of owner below valid.
        if (light != nullptr && light->kind == KindLight && light->owner != nullptr)
            lightList.Add(static_cast<LightSourcePort*>(light->owner));
    }
    const double now = GetSceneFadeSettings().gameTime;
    if (now >= nextColourRefresh) {
        SampleSceneAmbient(*this, colour);
        nextColourRefresh = now + 20.0;
    }
    volume->Draw(view.fade, ViewDistance(GetSceneCullStamps().viewIndex & 3u), &lightList);
}

void DecalSceneObject::OnNeighbourChange(SceneObject& other)
{
    if (reprojectPending || volume == nullptr) return;
    if (!other.IsEnabled() || !volume->ProjectsOnto(other.kind) || !other.PassesDecalTests()) return;
    reprojectPending = true;
}
