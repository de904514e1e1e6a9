/*
 * Gives a shadow its bounds, placement and fade, with separate paths for one that carries cached
 * volume geometry and one that does not. Without a volume, the transform comes from the position's
 * own frame.
 */
#include "engine/client/render/scene/objects/ShadowSceneObject.h"

#include <algorithm>

#include "engine/client/render/scene/objects/SceneObjectKinds.h"

ShadowSceneObject::ShadowSceneObject()
{
    SetKind(KindShadow);
}

ShadowSceneObject::~ShadowSceneObject()
{
    if (receiver != nullptr) {
        receiver->Release();
        receiver = nullptr;
    }
}

bool ShadowSceneObject::Initialize()
{
    if (!HasVolume()) return true;
    // The volume builder writes its vertices in the device's (x, z, y) order.
    bounds.Reset();
    // Swaps the last two floats back: stored (1, 5, 2) becomes the point (1, 2, 5).
    for (std::size_t i = 0; i + 2 < volumeVertices.size(); i += 3)
        bounds.AddPoint({volumeVertices[i], volumeVertices[i + 2], volumeVertices[i + 1]});
    return RefreshBoxProxy(*this, bounds);
}

void ShadowSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    if (!transformDirty) return;
    ApplyTransform(HasVolume() ? localFrame : position.frame.ToMatrix(), renderOrigin.BlockDisplacement(position));
}

void ShadowSceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    // The cap applies after both scales, so no scale can push the fade beyond the maximum.
    UpdateViewFade(std::min(fadeDistance * settings.lodScale * settings.shadowScale, settings.maxFadeDistance));
}
