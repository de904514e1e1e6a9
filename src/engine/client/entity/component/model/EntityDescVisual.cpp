/*
 * Turns an entity description into a list of private mesh copies that look as the entity should,
 * without building a model component. Construction follows the description's parents to a visual
 * id and gathers the appearance entries; CollectMeshes then loads that visual, copies its part
 * meshes, and applies the entries to the copies, meshes first and materials second. A failed load
 * gives fewer parts, or none, and no error is reported. Every mesh slot in the list holds one
 * reference, which Clear gives back.
 */
#include "engine/client/entity/component/model/EntityDescVisual.h"

#include "engine/client/entity/AppearanceEntryList.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/client/render/material/Material.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLimits.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/entity/desc/SkeletonDesc.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

constexpr std::uint32_t kModelDescType = 7;
constexpr std::uint32_t kAppearanceProperty = 1731;
constexpr std::uint32_t kMoreAppearanceProperty = 1359;
constexpr std::uint32_t kEveryPart = 2;
// The part copies own their materials, so a material change never reaches the cached mesh.
constexpr std::uint32_t kCopyMaterials = 1;

// Both 0 and InvalidDID count as no id here.
bool Valid(DID id) noexcept
{
    return id != 0 && id != InvalidDID;
}

RenderMesh* CopyMesh(DID id)
{
    if (!Valid(id)) return nullptr;
    RenderMesh* source = GetDBObjectAs<RenderMesh>(id);
    if (source == nullptr) return nullptr;
    // The clone carries its own reference, so the loaded source is released whether or not cloning
    // worked.
    RenderMesh* copy = source->Clone(kCopyMaterials, nullptr, 0);
    source->Release();
    return copy;
}

// Walks up the parent chain. With a description whose PDID names a second description, and that
// one's PDID a visual, depth 0 loads the parent and depth 1 returns the visual's id without
// loading it. Each level must have the model type, and the depth limit also ends a chain that
// loops back on itself.
DID ModelOf(const EntityDesc& desc, std::uint32_t depth)
{
    if (desc.TYPE != kModelDescType || depth >= kMaxDescChainDepth) return InvalidDID;
    const std::uint32_t baseType = DescDataTypeOf(desc.PDID);
    if (baseType == VisualDesc::kDataType) return desc.PDID;
    if (baseType != EntityDesc::kDataType) return InvalidDID;
    auto* parent = GetDBObjectAs<EntityDesc>(desc.PDID);
    if (parent == nullptr) return InvalidDID;
    const DID model = ModelOf(*parent, depth + 1);
    parent->Release();
    return model;
}

void AddEntries(const EntityDesc& desc, std::uint32_t property, std::vector<EntityDescVisual::Entry>& out)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!desc.GetProperty(property, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        AppearanceElement members;
        if (!list.GetArrayElement(i, element) || !ReadAppearanceElement(element, members)) continue;
        // An entry with no usable id or a zero value is dropped, while its weight is passed on
        // unchecked.
        if (!members.hasDataID || !Valid(members.dataID) || !members.hasValue || members.value == 0) continue;
        out.push_back({members.dataID, members.value, members.weight});
    }
}

// One fresh copy serves all matching slots. Selector 2 matches every slot, even a null one; any
// other selector matches on category and skips null slots.
void ReplaceMeshes(const MeshOverride& change, VisualPartList& parts)
{
    if (!Valid(change.mesh)) return;
    RenderMesh* shared = nullptr;
    for (RenderMesh*& part : parts.Parts()) {
        if (change.partSelector != kEveryPart &&
            (part == nullptr || part->category != static_cast<std::int32_t>(change.partSelector)))
            continue;
        // The copy is made at the first match, so a change that matches nothing loads nothing, and
        // a failed load leaves the parts as they were.
        if (shared == nullptr && (shared = CopyMesh(change.mesh)) == nullptr) return;
        shared->AddRef();
        if (part != nullptr) part->Release();
        part = shared;
    }
    // Drops the reference from CopyMesh; each filled slot has added its own.
    if (shared != nullptr) shared->Release();
}

void ChangeMaterials(const MaterialOverride& change, VisualPartList& parts)
{
    // Either id is enough; one that is absent or fails to load is passed on as null.
    if (!Valid(change.material) && !Valid(change.materialProperty)) return;
    Material* material = Valid(change.material) ? GetDBObjectAs<Material>(change.material) : nullptr;
    MaterialPropertySet* properties =
        Valid(change.materialProperty) ? GetDBObjectAs<MaterialPropertySet>(change.materialProperty) : nullptr;
    if (material != nullptr || properties != nullptr) {
        // A part that takes the change recomputes its own bounds.
        for (RenderMesh* part : parts.Parts())
            if (part != nullptr)
                (void)part->OverrideMaterials(static_cast<std::int32_t>(change.meshSelector), change.batchSelector,
                                              material, properties);
    }
    if (material != nullptr) material->Release();
    if (properties != nullptr) properties->Release();
}

} // namespace

void VisualPartList::Clear()
{
    // A mesh shared by several slots is released once for each of them.
    for (RenderMesh* mesh : m_parts)
        if (mesh != nullptr) mesh->Release();
    m_parts.clear();
}

DID EntityDescVisual::FindModelID(const EntityDesc& desc)
{
    return ModelOf(desc, 0);
}

EntityDescVisual::EntityDescVisual(const EntityDesc& desc) : m_model(FindModelID(desc))
{
    AddEntries(desc, kAppearanceProperty, m_entries);
    AddEntries(desc, kMoreAppearanceProperty, m_entries);
}

void EntityDescVisual::CollectMeshes(VisualPartList& parts) const
{
    // Clearing first means every early return leaves an empty list.
    parts.Clear();
    if (!Valid(m_model)) return;
    auto* model = GetDBObjectAs<VisualDesc>(m_model);
    if (model == nullptr) return;
    // The model's setup (its top part) is what its mesh list belongs to: without it, no parts.
    VisualDesc listed;
    DBObject* setup = nullptr;
    if (model->FlattenAndResolve(listed) && listed.topPart != nullptr && Valid(listed.topPart->model))
        setup = GetDBObject(listed.topPart->model, SkeletonDesc::kDataType);
    if (setup == nullptr) {
        model->Release();
        return;
    }
    // The setup is loaded only to prove that it can be, so its reference goes back at once.
    setup->Release();
    std::vector<DID> meshes;
    CModelComponent::CollectPartMeshes(listed, meshes);
    // A mesh that fails to load leaves no gap: if the second of three fails, the list holds two
    // parts.
    for (DID mesh : meshes)
        if (RenderMesh* copy = CopyMesh(mesh)) parts.Adopt(copy);
    if (!m_entries.empty() && !parts.Parts().empty()) {
        // The entries go into a copy, so the loaded visual stays unchanged for its other users.
        VisualDesc changed(*model);
        for (const Entry& entry : m_entries)
            changed.SetSlotValue(VisualPart::kRootPartID, entry.appearance, entry.enumValue, entry.weight);
        VisualDesc resolved;
        AppearanceChangeSet changes;
        // The entries go under the root part; the whole object's changes are the top part's.
        if (changed.FlattenAndResolve(resolved) && resolved.GetTopPartID() != VisualPart::kNoPart &&
            resolved.GetTopPartID() != VisualPart::kRootPartID &&
            resolved.CollectAppearance(resolved.GetTopPartID(), changes)) {
            // Meshes must be replaced before materials change, or a replacement would discard the
            // material changes made to the mesh it displaces.
            for (const MeshOverride& change : changes.meshOverrides)
                ReplaceMeshes(change, parts);
            for (const MaterialOverride& change : changes.materialOverrides)
                ChangeMaterials(change, parts);
        }
    }
    model->Release();
}
