/*
 * Gives entities a soft dark decal on the ground in place of a real shadow. SubmitBlobShadows
 * derives one colour from the ambient light, walks the objects and hands each unparented entity to
 * BuildBlobShadow, which rejects it or fills a decal from its attachment point, matrix and bounds.
 * Accepted decals go straight to the scene render services; without a blob texture or a decal
 * manager nothing is done.
 */
#include <algorithm>

#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scenerender/SceneRender.h"

namespace sceneblobshadows_detail {

// The model's ground attachment point: the blob sits just below it.
constexpr std::uint32_t kGroundAttachment = 3;
constexpr float kBlobDrop = 0.625f;
constexpr float kBlobMaximumSize = 3.0f;

float BlobClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// How far the blob of an entity is drawn: its draw radius scaled like the other shadows.
float BlobShadowDistance(const EntityModelPort& model)
{
    const SceneFadeSettings& fades = GetSceneFadeSettings();
    return std::min(model.DrawRadius() * fades.lodScale * fades.shadowScale, fades.maxFadeDistance);
}

bool BuildBlobShadow(const EntitySceneObject& entity, const std::array<float, 4>& colour, BlobShadowDecal& out)
{
    const EntityModelPort* model = entity.model;
    if (model == nullptr) return false;
    // The mask keeps the index within four per-view entries.
    const std::uint32_t v = GetSceneRenderFrame().viewIndex & 3u;
    const SceneObjectView& view = entity.views[v];
    if (entity.hidden || !view.visible || !(view.fade > 0.1f)) return false;
    // With fades off the distance counts as 0, so any positive draw distance passes.
    const float viewDistance = GetSceneFadeSettings().fadesOff ? 0.0f : entity.SmoothedDistance(v);
    if (!(BlobShadowDistance(*model) > viewDistance)) return false;
    Vec3 ground;
    if (!model->AttachmentPoint(kGroundAttachment, ground)) return false;

    out.projection = {0.0f, 0.0f, -1.0f};
    Vec3 forward = entity.drawMatrix.Row(1);
    // Flattened so that the decal lies level when the entity leans. An entity facing straight up
    // or down gets zero forward and side vectors.
    forward.z = 0.0f;
    const float length = forward.Length();
    out.forward = length > 1e-6f ? forward / length : Vec3{};
    out.side = out.projection.Cross(out.forward);
    out.position = entity.drawMatrix.TransformPointProjective(ground);
    out.position.z -= kBlobDrop;

    Vec3 scale{1.0f, 1.0f, 1.0f};
    // Without a description the local bounds are used at unit scale.
    BoundingBox box = entity.GetLocalBounds();
    if (entity.description != nullptr) {
        scale = entity.description->scale;
        box = entity.description->bounds;
    }
    const Vec3 size = (box.max - box.min).Times(scale);
    out.width = out.length = BlobShadowSize(size.x, size.y);
    out.depth = 2.5f;
    out.colour = colour;
    out.alpha = colour[3] * view.fade;
    out.serialNumber = entity.serialNumber;
    out.factor = 1.25f;
    return true;
}

} // namespace sceneblobshadows_detail

using namespace sceneblobshadows_detail;

std::array<float, 4> BlobShadowColour(const std::array<float, 4>& ambient)
{
    // The darker the ambient light, the stronger the blob: ambient 0.4 in all channels gives
    // colour 0.06 and alpha 1.8 * 0.333 + 0.2, about 0.8.
    const float r = 1.0f - ambient[0], g = 1.0f - ambient[1], b = 1.0f - ambient[2];
    return {BlobClamp01(r * 0.1f), BlobClamp01(g * 0.1f), BlobClamp01(b * 0.1f),
            BlobClamp01((r + g + b) * 0.333f + 0.2f)};
}

float BlobShadowSize(float sizeX, float sizeY)
{
    // Three quarters of the mean side: 2 by 4 gives 2.25, and the cap of 3 is reached at a mean of
    // 4.
    return std::min((sizeX + sizeY) * 0.5f * 0.75f, kBlobMaximumSize);
}

void SubmitBlobShadows(const Buffer<SceneObject*>& objects)
{
    SceneRenderServices& services = GetSceneRenderServices();
    if (!services.HasBlobShadowTexture() || !services.HasDecalManager()) return;
    const std::array<float, 4> colour = BlobShadowColour(ActiveSceneRenderParams().ambientColour);
    // One decal can be reused because BuildBlobShadow writes to it only after its last rejection
    // test.
    BlobShadowDecal decal;
    for (SceneObject* object : objects) {
        if (object == nullptr || object->kind != SceneObject::KindEntity || object->parent != nullptr) continue;
        const auto* entity = dynamic_cast<const EntitySceneObject*>(object);
        if (entity != nullptr && BuildBlobShadow(*entity, colour, decal))
            services.SubmitBlobShadow(decal);
    }
}
