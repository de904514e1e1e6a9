/*
 * Holds the changes that appearance tables contribute and passes them from one set to another.
 * ApplyTo picks what moves: parts alone in part mode, the other lists in any other mode, each
 * record going through the target's matching Add method. Those methods settle conflicts by
 * priority, selector, id or key, so the order of application affects the result. Serialize and
 * Assign fill the lists directly, without these rules.
 */
#include "engine/shared/objdesc/appearance/AppearanceChangeSet.h"

#include <algorithm>

#include "core/math/FloatSerialize.h"
#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "engine/shared/database/DataIDSet.h"

namespace appearance_change_set_detail {

// Record sizes used to check a stored count against the bytes left. A material override is five
// 4-byte fields, so 20; with 40 bytes left, a count of 3 cannot be genuine. A part varies in size,
// so its figure is only a minimum.
constexpr std::uint32_t kMaterialOverrideBytes = 20;
constexpr std::uint32_t kModifierValueBytes = 4;
constexpr std::uint32_t kMeshOverrideBytes = 12;
constexpr std::uint32_t kMinStoredPartBytes = 4;
constexpr std::uint32_t kPartDependencyFlag = 16;
constexpr std::uint32_t kMeshDependencyFlag = 8;

void SerializeMaterialOverride(Archive& archive, MaterialOverride& record)
{
    // The material comes before the material property in the stream.
    SerializeFloat32(archive, record.priority);
    archive.SerializeUInt32(record.material);
    archive.SerializeUInt32(record.materialProperty);
    archive.SerializeUInt32(record.meshSelector);
    archive.SerializeUInt32(record.batchSelector);
}

void SerializeModifierValue(Archive& archive, ModifierValue& record)
{
    SerializeFloat32(archive, record.value);
}

void SerializeMeshOverride(Archive& archive, MeshOverride& record)
{
    // The selector comes before the mesh in the stream.
    SerializeFloat32(archive, record.priority);
    archive.SerializeUInt32(record.partSelector);
    archive.SerializeUInt32(record.mesh);
}

void SerializePart(Archive& archive, VisualPart& part)
{
    part.Serialize(archive);
}

void AddId(DataIDSet& set, std::uint32_t id, std::uint32_t flag)
{
    // An id of 0 names nothing and must not become a dependency.
    if (id != 0) set.Add(DataID(id, 0), flag);
}

} // namespace appearance_change_set_detail

using namespace appearance_change_set_detail;

void AppearanceChangeSet::Reset()
{
    threshold = kNoThreshold;
    materialOverrides.clear();
    modifierValues.clear();
    meshOverrides.clear();
    parts.clear();
    layers.clear();
}

void AppearanceChangeSet::Assign(const AppearanceChangeSet& other)
{
    if (&other == this) return;
    Reset();
    // Only a threshold from 0 to 1 is taken over: 0.5 is copied, while 1.5 or NaN leaves the
    // kNoThreshold set by Reset.
    if (other.threshold >= 0.0f && other.threshold <= 1.0f) threshold = other.threshold;
    materialOverrides = other.materialOverrides;
    modifierValues = other.modifierValues;
    meshOverrides = other.meshOverrides;
    // Copied parts arrive without links, as VisualPart's copy leaves them out, so none points into
    // the other set.
    parts = other.parts;
    layers = other.layers;
}

void AppearanceChangeSet::Serialize(Archive& archive)
{
    SerializeFloat32(archive, threshold);
    // Checked after each section, because after a failed read the next count would come from the
    // wrong place; later lists then keep their old content.
    if (archive.IsInError()) return;
    SerializeCountedList(archive, materialOverrides, kMaterialOverrideBytes, SerializeMaterialOverride);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, modifierValues, kModifierValueBytes, SerializeModifierValue);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, meshOverrides, kMeshOverrideBytes, SerializeMeshOverride);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, parts, kMinStoredPartBytes, SerializePart);
    if (archive.IsInError()) return;
    SerializeCountedList(archive, layers, kVisualLayerBytes, SerializeVisualLayer);
}

void AppearanceChangeSet::CollectDependencies(DataIDSet& set) const
{
    // Only fields that name database objects are reported; selectors, priorities and modifier
    // values are not ids.
    for (const MaterialOverride& record : materialOverrides) {
        AddId(set, record.materialProperty, kMeshDependencyFlag);
        AddId(set, record.material, kMeshDependencyFlag);
    }
    for (const MeshOverride& record : meshOverrides)
        AddId(set, record.mesh, kMeshDependencyFlag);
    for (const VisualPart& part : parts) {
        AddId(set, part.model, kPartDependencyFlag);
        for (const VisualSlot& slot : part.slots)
            AddId(set, slot.tableId, kPartDependencyFlag);
    }
    for (const VisualLayer& layer : layers)
        AddId(set, layer.image, kMeshDependencyFlag);
}

bool AppearanceChangeSet::ApplyTo(AppearanceChangeSet& target, std::uint32_t mode, float modifierValue) const
{
    // The two modes never overlap, so a caller wanting both parts and changes must apply twice.
    // The threshold is not passed on in either mode.
    if (mode == kPartMode) {
        for (const VisualPart& part : parts)
            if (!target.AddPart(part)) return false;
        return true;
    }
    for (const MaterialOverride& record : materialOverrides)
        if (!target.AddMaterialOverride(record)) return false;
    // Taken by value so that kFromCaller can be replaced without altering this set, which may be
    // applied again with another modifierValue.
    for (ModifierValue record : modifierValues) {
        if (record.value == ModifierValue::kFromCaller) record.value = modifierValue;
        if (!target.AddModifierValue(record)) return false;
    }
    for (const MeshOverride& record : meshOverrides)
        if (!target.AddMeshOverride(record)) return false;
    for (const VisualLayer& layer : layers)
        if (!target.AddLayer(layer)) return false;
    return true;
}

bool AppearanceChangeSet::AddMaterialOverride(const MaterialOverride& record)
{
    // Keeps ascending priority, with equal ones in order of arrival: adding 2 to 1, 2, 3 puts it
    // just before the 3.
    auto before = std::find_if(materialOverrides.begin(), materialOverrides.end(),
                               [&](const MaterialOverride& r) { return r.priority > record.priority; });
    materialOverrides.insert(before, record);
    return true;
}

bool AppearanceChangeSet::AddModifierValue(const ModifierValue& record)
{
    // Adding keeps a single value, the latest, in the front entry.
    if (modifierValues.empty())
        modifierValues.push_back(record);
    else
        modifierValues.front().value = record.value;
    return true;
}

bool AppearanceChangeSet::AddMeshOverride(const MeshOverride& record)
{
    // One record per partSelector, and the newcomer wins a tie: against a stored priority of 2, a
    // 1 is dropped and a 2 replaces it. A dropped record still answers true, so ApplyTo carries
    // on.
    for (MeshOverride& existing : meshOverrides) {
        if (existing.partSelector != record.partSelector) continue;
        if (record.priority >= existing.priority) existing = record;
        return true;
    }
    meshOverrides.push_back(record);
    return true;
}

bool AppearanceChangeSet::AddPart(const VisualPart& part)
{
    for (VisualPart& existing : parts) {
        if (existing.id != part.id) continue;
        // The later part replaces the earlier one whole; slots are not merged.
        existing = part;
        existing.parentLink = nullptr;
        existing.childLinks.clear();
        return true;
    }
    parts.push_back(part);
    return true;
}

bool AppearanceChangeSet::AddLayer(const VisualLayer& layer)
{
    // A layer replaces another only if the key matches and both agree on having an image and
    // having a colour. Key 5 with only an image and key 5 with only a colour therefore stand side
    // by side.
    const bool hasImage = layer.image != 0;
    const bool hasColour = !IsUnsetColour(layer.colour);
    auto same = std::find_if(layers.begin(), layers.end(), [&](const VisualLayer& l) {
        return l.key == layer.key && (l.image != 0) == hasImage && !IsUnsetColour(l.colour) == hasColour;
    });
    // Erased before the duplicate test, as otherwise adding an identical layer again would answer
    // false and stop ApplyTo. The replacement goes to the end of the list, not to the old
    // position.
    if (same != layers.end()) layers.erase(same);
    if (std::any_of(layers.begin(), layers.end(), [&](const VisualLayer& l) { return LayersEqual(l, layer); }))
        return false;
    layers.push_back(layer);
    return true;
}
