/*
 * Answers the body weather's questions about one entity by reading its components at the time of
 * each call. Bind comes first: it stores the entity, the water source and a copy of the drawn
 * position, which the water and limb queries then share. Pose, scale and scene object are fetched
 * again for each question, so a component that has gone missing gives an empty or false answer.
 */
#include "engine/client/reziruza/worldrender/EntityWeatherBody.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/entity/component/render/AttachmentFrames.h"
#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/reziruza/worldrender/WorldLandscapeGrid.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// Elements 12 to 14 are the matrix's translation. Scale is applied before the turn because it
// belongs to the model's own axes; with uneven scale the other order would give another point. The
// entity's position is not added, so joints are relative to its origin.
Vec3 JointOf(const BoneMatrix& bone, const Quaternion& turn, const Vec3& scale)
{
    return turn.Rotate(Vec3(bone.m[12] * scale.x, bone.m[13] * scale.y, bone.m[14] * scale.z));
}

// The entity's drawn scene object, when it is an entity object still in its scene.
const EntitySceneObject* DrawnObjectOf(WorldEntity* entity)
{
    RenderComponent* render = GetRenderComponent(entity);
    RenderObjectLink* link = render != nullptr ? render->GetRenderObject() : nullptr;
    const SceneObject* object = link != nullptr ? link->SceneObjectOf() : nullptr;
    // The kind check is what makes the downcast below valid.
    if (object == nullptr || object->kind != SceneObject::KindEntity) return nullptr;
    return static_cast<const EntitySceneObject*>(object);
}

} // namespace

void CollectWeatherLimbs(const SkeletonDesc& setup, const BoneMatrix* model, std::uint32_t bones,
                         const std::vector<std::uint8_t>& enabled, const Quaternion& turn, const Vec3& scale,
                         std::vector<WeatherBodySegment>& out)
{
    out.clear();
    if (model == nullptr) return;
    for (std::uint32_t bone = 0; bone < bones; ++bone) {
        if (bone >= enabled.size() || enabled[bone] == 0) continue;
        const std::int32_t parent = setup.GetParentIndex(bone);
        // A root has a negative parent, and the upper bound keeps model[parent] inside the pose.
        // With three enabled bones whose parents are -1, 0 and 1, the result is the segments 0 to
        // 1 and 1 to 2. The parent's own enabled entry is not consulted.
        if (parent < 0 || static_cast<std::uint32_t>(parent) >= bones) continue;
        out.push_back({JointOf(model[parent], turn, scale), JointOf(model[bone], turn, scale)});
    }
}

bool EntityWeatherBody::Bind(WorldEntity* entity, LandscapeWorldQueries* water)
{
    // Cleared before the checks, so a failed Bind does not leave the previous entity bound.
    m_entity = nullptr;
    m_water = nullptr;
    RenderComponent* render = GetRenderComponent(entity);
    if (render == nullptr || !ModelComponentRef(entity)) return false;
    m_entity = entity;
    m_water = water;
    m_position = render->GetPosition();
    return true;
}

bool EntityWeatherBody::GetWaterHeight(float& height)
{
    Vec3 normal;
    float distance = 0.0f;
    // The order matters: pointers are tested before use, and water is only looked up at a valid
    // location. On false, height is left as the caller had it.
    if (m_entity == nullptr || m_water == nullptr || !m_position.IsLocationValid() ||
        !m_water->FindWater(m_position, normal, distance))
        return false;
    // A normal pointing up with distance -12 and one pointing down with distance 12 both give
    // height 12.
    height = normal.z > 0.0f ? -distance : distance;
    return true;
}

bool EntityWeatherBody::SuppressesRipples()
{
    PropertyValue value;
    bool on = false;
    // The property must exist, convert to a bool and be true; failing any of these, ripples stay
    // on.
    return m_entity != nullptr && EntityProperties::Inq(m_entity, PropertyID{kNoRipplesProperty}, value) &&
           value.GetBool(on) && on;
}

void EntityWeatherBody::GetBoneSegments(std::vector<WeatherBodySegment>& out)
{
    out.clear();
    AnimationComponentRef animation(m_entity);
    ModelComponentRef model(m_entity);
    RenderComponent* render = GetRenderComponent(m_entity);
    if (!animation || !model || render == nullptr) return;
    const SkeletonDesc* setup = animation->GetSetup();
    if (setup == nullptr) return;
    // The turn comes from the position copied by Bind, while the scale is read from the render
    // component now.
    CollectWeatherLimbs(*setup, animation->GetModelMatrices(), animation->GetBoneCount(), model->GetBoneUsage(),
                        m_position.frame.rotation, render->GetFinalScale(), out);
    // An empty result does not use up the single log line. Bind leaves the flag alone, so binding
    // another entity does not log again.
    if (m_reported || out.empty()) return;
    m_reported = true;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldRender: the body weather falls on %zu limbs of entity 0x%016llx (%u bones)\n", out.size(),
                     static_cast<unsigned long long>(m_entity->instanceID), animation->GetBoneCount());
}

bool EntityWeatherBody::UpdatesThisFrame()
{
    const EntitySceneObject* object = DrawnObjectOf(m_entity);
    if (object == nullptr) return false;
    if (object->holdAnimation) return true;
    const SceneCullStamps& stamps = GetSceneCullStamps();
    // The mask keeps the view slot within 0 to 3, so view index 5 reads slot 1. The stamp must
    // equal the current visibility stamp; an older one means the object was not handled for this
    // view.
    return object->views[stamps.viewIndex & 3u].lastHandledStamp == stamps.visibility && object->NeedsDrawing();
}

void EntityWeatherBody::UpdateAttachments()
{
    RenderComponent* render = GetRenderComponent(m_entity);
    EffectsComponentRef effects(m_entity);
    if (render != nullptr && effects) effects->UpdateTransforms(*render);
}
