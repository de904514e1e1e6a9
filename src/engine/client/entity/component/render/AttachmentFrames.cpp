#include "engine/client/entity/component/render/AttachmentFrames.h"

#include <cstring>

#include "engine/client/entity/component/render/RenderComponent.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

Matrix4 FromFloats(const float (&values)[16])
{
    Matrix4 matrix;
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
        if (!model.GetHoldingLocationFrame(binding.value, &record, &bone)) return Matrix4();
        return TransformMatrix(record.transform) * (overrideMatrix != nullptr ? *overrideMatrix : FromFloats(bone));
    }
    case AttachmentBinding::kBoneType: {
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

} // namespace

bool ComputeBindingPosition(const RenderComponent& carrier, const Position& carrierPosition,
                            const RenderComponent* attached, const AttachmentBinding& binding,
                            const Matrix4* overrideMatrix, Matrix4* scaleOut, Position& out)
{
    WorldEntity* carrierEntity = carrier.GetEntity();
    ModelComponentRef model(carrierEntity);
    if (!model) return false;
    Frame bound;
    bound.SetFromMatrix(BindingMatrix(*model.Get(), carrierEntity, binding, overrideMatrix));
    if (binding.translationOnly) bound.rotation = Quaternion::Identity();
    Frame composed;
    composed.Compose(bound, binding.offset, Vec3{1.0f, 1.0f, 1.0f});
    if (scaleOut != nullptr) {
        *scaleOut = composed.ToMatrix();
        const Vec3 scale = attached != nullptr ? attached->GetFinalScale() : Vec3{1.0f, 1.0f, 1.0f};
        const float axes[3] = {scale.x, scale.y, scale.z};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                scaleOut->m[row][column] *= axes[row];
    }
    out = carrierPosition;
    out.frame.Compose(carrierPosition.frame, composed, carrier.GetFinalScale());
    out.frame.rotation.Normalize();
    return true;
}

bool IsEntityShown(WorldEntity* entity)
{
    bool shown = true;
    for (PropertyID id : {PropertyID{580}, PropertyID{1679}}) {
        PropertyValue value;
        bool on = false;
        if (EntityProperties::Inq(entity, id, value) && value.GetBool(on)) shown = on;
    }
    return shown;
}
