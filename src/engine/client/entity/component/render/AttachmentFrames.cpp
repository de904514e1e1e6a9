/*
 * Works out where things attached to a model sit, and answers related questions about its bounds
 * and visibility. One route starts at a binding: AttachToParent finds the carrier, and
 * ComputeBindingPosition composes BindingMatrix, the binding's offset and the carrier's position.
 * The other starts at an attachment point: ComputeAttachmentMatrix gives a matrix in model space,
 * which ComputeAttachmentPosition multiplies by the scaled render matrix. Matrices hold their
 * translation in row 3 and apply left to right, so the local matrix stands on the left of its
 * parent's.
 */
#include "engine/client/entity/component/render/AttachmentFrames.h"

#include <cstring>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityHierarchyAccess.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

Matrix4 FromFloats(const float (&values)[16])
{
    Matrix4 matrix;
    // The parameter is a reference to an array, so sizeof covers all 16 floats; a plain pointer
    // parameter would copy only a pointer's size.
    std::memcpy(matrix.m, values, sizeof values);
    return matrix;
}

Matrix4 TransformMatrix(const SkeletonTransform& transform)
{
    Frame frame;
    frame.origin = transform.translation;
    frame.rotation = transform.rotation;
    return frame.ToMatrix();
}

// The model's matrix for the binding (identity when the model has none).
Matrix4 BindingMatrix(CModelComponent& model, WorldEntity* carrierEntity, const AttachmentBinding& binding,
                      const Matrix4* overrideMatrix)
{
    switch (binding.kind) {
    case AttachmentBinding::kHoldingLocation: {
        if (binding.value == AttachmentBinding::kNoHoldingLocation) return Matrix4();
        SkeletonTransformA record;
        float bone[16];
        // The location must be found even when an override is given, since the override replaces
        // only the bone part and the location's own transform is still needed.
        if (!model.GetHoldingLocationFrame(binding.value, &record, &bone)) return Matrix4();
        return TransformMatrix(record.transform) * (overrideMatrix != nullptr ? *overrideMatrix : FromFloats(bone));
    }
    case AttachmentBinding::kBoneType: {
        // Here the override replaces the bone entirely, so the model is not asked.
        if (overrideMatrix != nullptr) return *overrideMatrix;
        float bone[16];
        return model.GetBoneFrame(binding.value, bone) ? FromFloats(bone) : Matrix4();
    }
    case AttachmentBinding::kBoneIndex: {
        if (overrideMatrix != nullptr) return *overrideMatrix;
        AnimationComponentRef animation(carrierEntity);
        const BoneMatrix* bone = animation ? animation->GetBoneMatrix(binding.value) : nullptr;
        if (bone == nullptr) return Matrix4();
        Matrix4 matrix;
        std::memcpy(matrix.m, bone->m, sizeof matrix.m);
        return matrix;
    }
    default: return Matrix4();
    }
}

BoundingBox Scaled(const BoundingBox& box, const Vec3& scale)
{
    return BoundingBox(Vec3{box.min.x * scale.x, box.min.y * scale.y, box.min.z * scale.z},
                       Vec3{box.max.x * scale.x, box.max.y * scale.y, box.max.z * scale.z});
}

void ScaleRows(Matrix4& matrix, const Vec3& scale)
{
    const float axes[3] = {scale.x, scale.y, scale.z};
    // Only the three axis rows are scaled. Row 3 is left out so that scaling does not move the
    // origin.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            matrix.m[row][column] *= axes[row];
}

} // namespace

Matrix4 GetRenderMatrix(const RenderComponent& render, bool withScale)
{
    Matrix4 matrix = render.GetPosition().frame.ToMatrix();
    if (withScale) ScaleRows(matrix, render.GetFinalScale());
    return matrix;
}

bool GetModelBox(const RenderComponent& render, BoundingBox& out)
{
    ModelComponentRef model(render.GetEntity());
    if (!model) return false;
    // The visible bounds are brought up to date before they are read; GetModelBoxDirect uses the
    // static bounds and skips this.
    model->RefreshBounds();
    out = Scaled(model->GetVisibleBounds(), render.GetFinalScale());
    return true;
}

bool GetModelBoxDirect(const RenderComponent& render, BoundingBox& out)
{
    ModelComponentRef model(render.GetEntity());
    if (!model) return false;
    out = Scaled(model->GetStaticBounds(), render.GetFinalScale());
    return true;
}

// Unlike the two calls above, this gives the box without the final scale, as a pointer to the
// model's own data; null means no model.
const BoundingBox* GetModelBoxStored(const RenderComponent& render)
{
    ModelComponentRef model(render.GetEntity());
    return model ? &model->GetStaticBounds() : nullptr;
}

bool ComputeAttachmentMatrix(const RenderComponent& render, const AttachmentPoint& point, Matrix4& out)
{
    WorldEntity* entity = render.GetEntity();
    ModelComponentRef model(entity);
    const SkeletonDesc* setup = model ? model->GetPhysicsData() : nullptr;
    // A model without skeleton data fails for every kind of point, even one that names no bone.
    if (setup == nullptr) return false;
    Matrix4 matrix;
    matrix.SetRow(3, point.offset, 1.0f);
    std::int32_t bone = -1;
    // The sources are tried in fixed order and the first one set wins: bone type, holding
    // location, box centre. With none set, the plain offset is used.
    if (point.boneType.has_value()) {
        std::uint32_t index = 0;
        if (!setup->FindBoneIndex(*point.boneType, index)) return false;
        bone = static_cast<std::int32_t>(index);
    } else if (point.holdingLocation.has_value()) {
        const SkeletonTransformA* location = setup->FindTransformA(*point.holdingLocation);
        if (location == nullptr) return false;
        matrix = TransformMatrix(location->transform);
        // The offset is added to the location's translation as it stands, so the location's
        // rotation does not turn it.
        matrix.SetRow(3, point.offset + location->transform.translation, 1.0f);
        bone = location->last;
    } else if (point.useBoxCentre) {
        BoundingBox box;
        if (GetModelBoxDirect(render, box)) matrix.SetRow(3, point.offset + (box.min + box.max) * 0.5f, 1.0f);
    }
    // This is the result when no bone applies: a negative index, no animation, or an index beyond
    // the bone count. The call still succeeds then.
    out = matrix;
    AnimationComponentRef animation(entity);
    if (bone >= 0 && animation && animation->GetBoneCount() != 0) {
        const BoneMatrix* bones = animation->GetModelMatrices();
        if (bones != nullptr && static_cast<std::uint32_t>(bone) < animation->GetBoneCount()) {
            Matrix4 boneMatrix;
            std::memcpy(boneMatrix.m, bones[bone].m, sizeof boneMatrix.m);
            out = matrix * boneMatrix;
        }
    }
    // Done after the bone is applied, so the point follows the bone's movement but keeps the
    // model's axes.
    if (point.translationOnly) {
        const Vec3 translation = out.Row(3);
        out = Matrix4();
        out.SetRow(3, translation, 1.0f);
    }
    return true;
}

bool ComputeAttachmentPosition(const RenderComponent& render, const AttachmentPoint& point, Position& out)
{
    Matrix4 local;
    if (!ComputeAttachmentMatrix(render, point, local)) return false;
    const Matrix4 world = local * GetRenderMatrix(render, true);
    // Copied whole first, so that everything in the position other than the frame carries over.
    out = render.GetPosition();
    out.frame.SetFromMatrix(world);
    return true;
}

bool AttachToParent(RenderComponent& child, const AttachmentBinding& binding, Matrix4* scaleOut)
{
    RenderComponent* carrier = GetRenderComponent(GetParentEntity(child.GetEntity()));
    if (carrier == nullptr) return false;
    Position placed;
    // Only a successful result is pushed, so on failure the child's render position is left as it
    // was.
    if (!ComputeBindingPosition(*carrier, carrier->GetPosition(), &child, binding, nullptr, scaleOut, placed))
        return false;
    child.PushRenderPosition(placed);
    return true;
}

CellLocation GetCellLocationOfEntity(WorldEntity* entity)
{
    CellLocation location;
    location.CopyLocation(GetEntityPosition(entity));
    return location;
}

bool ComputeBindingPosition(const RenderComponent& carrier, const Position& carrierPosition,
                            const RenderComponent* attached, const AttachmentBinding& binding,
                            const Matrix4* overrideMatrix, Matrix4* scaleOut, Position& out)
{
    WorldEntity* carrierEntity = carrier.GetEntity();
    ModelComponentRef model(carrierEntity);
    if (!model) return false;
    Frame bound;
    bound.SetFromMatrix(BindingMatrix(*model.Get(), carrierEntity, binding, overrideMatrix));
    // Dropped before the offset is composed, so the bone's rotation does not turn the offset
    // either.
    if (binding.translationOnly) bound.rotation = Quaternion::Identity();
    Frame composed;
    composed.Compose(bound, binding.offset, Vec3{1.0f, 1.0f, 1.0f});
    // Gives the placement relative to the carrier, with the attached component's scale on its
    // axes; the carrier's scale enters only the position below. Without an attached component the
    // scale is 1.
    if (scaleOut != nullptr) {
        *scaleOut = composed.ToMatrix();
        ScaleRows(*scaleOut, attached != nullptr ? attached->GetFinalScale() : Vec3{1.0f, 1.0f, 1.0f});
    }
    out = carrierPosition;
    out.frame.Compose(carrierPosition.frame, composed, carrier.GetFinalScale());
    // Keeps the composed rotation at unit length, as rounding in the products can make it drift.
    out.frame.rotation.Normalize();
    return true;
}

bool IsEntityShown(WorldEntity* entity)
{
    bool shown = true;
    // The later property wins when both are present: false from 580 and true from 1679 give true.
    // One that is absent or does not read as a bool changes nothing, so an entity with neither is
    // shown.
    for (PropertyID id : {PropertyID{580}, PropertyID{1679}}) {
        PropertyValue value;
        bool on = false;
        if (EntityProperties::Inq(entity, id, value) && value.GetBool(on)) shown = on;
    }
    return shown;
}
