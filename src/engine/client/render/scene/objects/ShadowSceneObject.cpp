#include "engine/client/render/scene/objects/ShadowSceneObject.h"

#include <algorithm>

ShadowSceneObject::ShadowSceneObject()
{
    kind = KindShadow;
}

ShadowSceneObject::~ShadowSceneObject()
{
    if (receiver != nullptr) {
        receiver->Release();
        receiver = nullptr;
    }
}

void ShadowSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    if (!transformDirty) return;
    ApplyTransform(position.frame.ToMatrix(), renderOrigin.BlockDisplacement(position));
}

void ShadowSceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    UpdateViewFade(std::min(fadeDistance * settings.lodScale * settings.shadowScale, settings.maxFadeDistance));
}
