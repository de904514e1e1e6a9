/*
 * Keeps a point light's scene object in step with the source it reads from. Create stores the
 * source before Initialize runs, because Initialize sizes the bounds and the culling sphere from
 * it. UpdateTransform then compares the source's position and range with the last values seen and
 * refreshes bounds and matrix on a change, while PrepareToDraw passes on the shared lighting
 * values and DrawCorona decides whether the flare shows. Attaching links source and description
 * back to this object; detaching undoes both while the source pointer is still held.
 */
#include "engine/client/render/scene/objects/LightSceneObject.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/cull/CullProxy.h"
#include "engine/client/render/scene/SceneLight.h"
#include "engine/client/render/scene/objects/SceneObjectKinds.h"

namespace {

constexpr float kLightMoveTolerance = 0.0002f;

// The position within the block is left out: UpdateTransform compares that per axis with a
// tolerance, while any difference found here counts as a move.
bool SameCellLocation(const CellLocation& a, const CellLocation& b)
{
    return a.cell == b.cell && a.blockX == b.blockX && a.blockY == b.blockY && a.instance == b.instance;
}

} // namespace

SceneLightingValues& GetSceneLightingValues()
{
    static SceneLightingValues values;
    return values;
}

LightSceneObject::LightSceneObject()
{
    SetKind(KindLight);
    // It hands the frame's lighting values to its source each frame.
    preparesEachFrame = true;
    lastLocation.blockX = kNoBlock;
    lastLocation.blockY = kNoBlock;
    lastLocation.cell = CellInvalid;
}

void LightSceneObject::ForgetDescriptionLink()
{
    SceneLightDescription* description = GetLightDescription();
    // Another object may have attached to the same description since, and its link must survive.
    if (description != nullptr && description->sceneObject == this) description->sceneObject = nullptr;
}

LightSceneObject::~LightSceneObject()
{
    light = nullptr;
    shadowObjects.Clear();
    shadowedCasters.Clear();
}

LightSceneObject* LightSceneObject::Create(LightSourcePort* source, std::uint32_t objectFlags)
{
    if (source == nullptr || source->Type() != 2) return nullptr;
    auto* object = new LightSceneObject();
    object->SetFlags(objectFlags);
    object->light = source;
    object->owner = source;
    return static_cast<LightSceneObject*>(FinishSceneObjectFactory(object));
}

bool LightSceneObject::Initialize()
{
    // A repeated Initialize gives up the old proxy first, or its reference would be lost when the
    // new one is stored.
    if (firstProxy != nullptr) {
        firstProxy->Release();
        firstProxy = nullptr;
    }
    if (light == nullptr) return false;
    reach = light->GetEffectiveRange();
    reachSquared = reach * reach;
    const float r = light->Range();
    bounds = BoundingBox(Vec3{-r, -r, -r}, Vec3{r, r, r});
    MarkMoved();
    MarkProxyMatrixDirty();
    // A light exempt from culling succeeds without a proxy; for the others a failed proxy fails
    // the whole call. The sphere's radius is the effective range, while the box above uses the
    // plain range.
    if ((flags & FlagCullExempt) == 0) {
        CullProxy* proxy = nullptr;
        if (CullProxy::CreateSphere(Vec3{}, reach, this, proxy) < 0 || proxy == nullptr) return false;
        proxy->lightFlag = true;
        firstProxy = proxy;
        boundsChanged = true;
        MarkCellLinksChanged();
    }
    return true;
}

void LightSceneObject::AttachToScene(Scene* newScene, bool)
{
    scene = newScene;
    MarkMoved();
    if (firstProxy != nullptr) firstProxy->SetProperty0(!hidden);
    if (secondProxy != nullptr) secondProxy->SetProperty0(!hidden);
    if (light != nullptr) light->SetSceneObject(this);
    if (SceneLightDescription* description = GetLightDescription()) description->sceneObject = this;
    shadowObjects.Clear();
    shadowedCasters.Clear();
}

void LightSceneObject::DetachFromScene()
{
    if (light != nullptr) light->SetSceneObject(nullptr);
    ForgetDescriptionLink();
    if (firstProxy != nullptr) firstProxy->SetProperty0(false);
    if (secondProxy != nullptr) secondProxy->SetProperty0(false);
    scene = nullptr;
    shadowObjects.Clear();
    shadowedCasters.Clear();
}

void LightSceneObject::GetPosition(Position& out) const
{
    if (light != nullptr) out = light->GetPosition();
}

const Position* LightSceneObject::GetPositionPointer() const
{
    return light != nullptr ? &light->GetPosition() : nullptr;
}

void LightSceneObject::UpdateTransform(const CellLocation& renderOrigin)
{
    // The source tells nothing when it moves: a light follows it every frame, unless it was
    // placed to keep still.
    keepsMoving = light != nullptr && !(keepStill && placed);
    if (light == nullptr) return;
    // The first update of a still light leaves keepsMoving true, as placed is set only further
    // down; later calls turn it off. A dirty transform still goes on, so the matrix can be
    // rebuilt.
    if (keepStill && placed && !transformDirty) {
        keepsMoving = false;
        return;
    }
    const Position& position = light->GetPosition();
    const Vec3& p = position.frame.origin;
    // Measured from the last accepted position, so slow drift adds up: with steps of 0.0001 the
    // first goes unnoticed, but by the third the light is 0.0003 away and counts as moved.
    const bool moved = !placed || std::fabs(p.x - lastPosition.x) > kLightMoveTolerance ||
                       std::fabs(p.y - lastPosition.y) > kLightMoveTolerance ||
                       std::fabs(p.z - lastPosition.z) > kLightMoveTolerance ||
                       !SameCellLocation(position, lastLocation) || light->Range() != lastRange;
    if (moved) {
        for (SceneObject* child : children) {
            if (child != nullptr) child->MarkSubtreeDirty();
        }
        lastPosition = p;
        lastLocation.cell = position.cell;
        lastLocation.blockX = position.blockX;
        lastLocation.blockY = position.blockY;
        lastLocation.instance = position.instance;
        lastRange = light->Range();
        placed = true;
        MarkMoved();
        const float r = lastRange;
        bounds = BoundingBox(Vec3{-r, -r, -r}, Vec3{r, r, r});
    }
    if (!transformDirty) return;
    Matrix4 world = Matrix4::Identity();
    world.m[3][0] = p.x;
    world.m[3][1] = p.y;
    world.m[3][2] = p.z;
    ApplyTransform(world, renderOrigin.BlockDisplacement(position));
}

void LightSceneObject::UpdateTransformForced(const CellLocation& renderOrigin)
{
    UpdateTransform(renderOrigin);
    forcedUpdate = true;
}

void LightSceneObject::UpdateFade()
{
    const SceneFadeSettings& settings = GetSceneFadeSettings();
    const float d = light != nullptr ? light->FadeDistance() : 0.0f;
    // The scaled distance is capped: 50 at a scale of 2 gives 100, cut to 80 if that is the
    // maximum. Without a source it is 0.
    UpdateViewFade(std::min(d * settings.lodScale, settings.maxFadeDistance));
}

void LightSceneObject::PrepareToDraw(bool)
{
    SetWillDraw(true);
    if (light != nullptr && light->IsActive()) {
        const SceneLightingValues& values = GetSceneLightingValues();
        light->SetLighting(values.ambient, values.lighting);
    }
}

float LightSceneObject::CoronaStrength(const Vec3& camera, const Vec3& at)
{
    const Vec3 offset = at - camera;
    const float q = offset.Dot(offset);
    // The squares are compared, 324 being 18 units, so far cameras need no root. At 13.5 units the
    // result is (13.5 - 9) / 9 = 0.5, and nearer than 9 the clamp holds it at 0.
    if (q < 324.0f) return std::clamp((std::sqrt(q) - 9.0f) / 9.0f, 0.0f, 1.0f);
    return 1.0f;
}

void LightSceneObject::DrawCorona(const Vec3& camera)
{
    if (light == nullptr) return;
    const Vec3 at = worldBounds.Center();
    const bool culled = culledStamp == GetSceneCullStamps().drawFrame;
    if (light->Type() == 2 && light->HasCorona() && !culled) {
        const float strength = CoronaStrength(camera, at);
        if (strength > kLightMoveTolerance) {
            // A flare whose set-up fails is dropped again.
            if (!light->DrawCorona(at, strength)) light->DropCorona();
            return;
        }
    }
    // Reached when the light is culled, has no corona or is seen from so near that its strength is
    // about 0; a flare from an earlier frame must not stay on.
    light->DropCorona();
}
