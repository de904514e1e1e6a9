/*
 * Gives the physics component shape sources built over the description tree of a model object.
 * Both lookups, by entity and by data id, end in SourceOver, which gets the tree from the model
 * object and wraps it in a reference-counted source. The tree itself comes from the builder
 * registered at installation, which turns the object's shape lists into a collision record and
 * then into descriptions. A source holds its own reference on the tree, and actual shapes are made
 * only when it is asked for one at a given scale.
 */
#include "engine/shared/entity/access/DescriptionShapeResolver.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/model/ModelComponent.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/physics/kit/KitWorldServices.h"

namespace {

// A shape source over one description tree: the physics component asks it for its shape at
// the entity's scale.
class DescriptionShapeSource final : public ShapeSource {
public:
    explicit DescriptionShapeSource(InterfaceHolder<ShapeDescription> description)
        : m_description(std::move(description))
    {
    }

    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        // Only a null out leaves nothing written; for an unknown interface the pointer is set to
        // null and no reference is added.
        if (out == nullptr) return E_POINTER;
        if (iid == IID_Base || iid == ShapeSource::InterfaceId) {
            *out = static_cast<ShapeSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The count is a plain integer, not an atomic one, so references must be taken and dropped on
    // one thread.
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --m_references;
        if (left == 0) delete this;
        return left;
    }
    KitShape* MakeShape(const Vec3& scale) override
    {
        // The scale is applied when the shape is built, so one source can serve requests at
        // different scales without changing the description.
        return m_description ? KitBackedShape::Adopt(m_description->BuildShape(scale)) : nullptr;
    }

private:
    // Private, so that the object can only be destroyed by the last Release and cannot be placed
    // on the stack.
    ~DescriptionShapeSource() override = default;
    InterfaceHolder<ShapeDescription> m_description;
    // Starts at 1 for the creator, who has to release it after handing the object on.
    std::uint32_t m_references = 1;
};

IUnknown* BuildDescriptionTree(const SkeletonDesc& physicsData)
{
    return BuildShapeDescriptionTree(CollisionShapesOf(physicsData));
}

InterfaceHolder<ShapeSource> SourceOver(SkeletonDesc* physicsData)
{
    InterfaceHolder<ShapeSource> out;
    // An object without shapes ends here, before its tree is requested, and gives an empty source.
    if (physicsData == nullptr || !physicsData->HasShapes()) return out;
    IUnknown* tree = physicsData->GetResource();
    InterfaceHolder<ShapeDescription> description(tree);
    // The holder was built first and has its own reference, so the one that came with GetResource
    // can be given back. Releasing before that could destroy the tree.
    if (tree != nullptr) tree->Release();
    if (!description) return out;
    auto* source = new DescriptionShapeSource(std::move(description));
    out = source; // the holder's reference
    // Gives back the creation reference. The count goes from 1 to 2 on the assignment and to 1
    // here, leaving out as the sole owner.
    source->Release();
    return out;
}

// Has static storage because the physics side is given its address and not a copy.
DescriptionShapeResolver g_resolver;

} // namespace

CollisionShapeRecord CollisionShapesOf(const SkeletonDesc& physicsData)
{
    CollisionShapeRecord record;
    record.meshDataId = physicsData.dependencyDID;
    for (const SkeletonSizePairRecord& capsule : physicsData.sizePairs)
        record.capsules.push_back({capsule.vector, capsule.first, capsule.second});
    for (const SkeletonSizeRecord& sphere : physicsData.sizes)
        record.spheres.push_back({sphere.vector, sphere.size});
    // A box is stored as its half extents, then its frame's translation and rotation.
    for (const SkeletonTransform& box : physicsData.frames)
        record.boxes.push_back({box.translation, box.scale, box.rotation});
    return record;
}

InterfaceHolder<ShapeSource> DescriptionShapeResolver::GetDescriptionShapeSource(WorldEntity* entity)
{
    auto* model = entity != nullptr
                      ? dynamic_cast<ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType))
                      : nullptr;
    // The tree is cached on the shared model object; building it does not change the shapes.
    return SourceOver(model != nullptr ? const_cast<SkeletonDesc*>(model->GetPhysicsData()) : nullptr);
}

InterfaceHolder<ShapeSource> DescriptionShapeResolver::GetDataShapeSource(std::uint32_t dataID)
{
    if (dataID == InvalidDID) return {};
    SkeletonDesc* physicsData = GetDBObjectAs<SkeletonDesc>(dataID);
    InterfaceHolder<ShapeSource> out = SourceOver(physicsData);
    // The object may go once the source exists, since the source refers to the description and not
    // to the model object. The release also runs when the source came out empty.
    if (physicsData != nullptr) physicsData->Release();
    return out;
}

void InstallDescriptionShapeResolver()
{
    // The builder must be in place before a source is requested, because SourceOver depends on the
    // tree it makes; it is therefore set ahead of the resolver.
    SkeletonDesc::SetResourceBuilder(&BuildDescriptionTree);
    SetShapeSourceResolver(&g_resolver);
}
