// The node label texts of the cell, particle and entity kinds.
#include "engine/client/render/scene/objects/CellSceneObject.h"
#include "engine/client/render/scene/objects/EntitySceneObject.h"
#include "engine/client/render/scene/objects/ParticleSceneObject.h"

namespace sceneobjectlabels_detail {

// The values are the indices callers pass to GetKindName as plain numbers, so renumbering changes
// which label they get; an index not handled by a kind goes to the base class.
enum LabelIndex : std::uint32_t { FileName = 1, InstanceId = 2, DataId = 3, DebugProperty = 4, DrawStatistics = 5 };

// The entity's string property the labels show when no debug property is chosen.
constexpr std::uint32_t kDebugStringProperty = 518;

// An id of 0 leaves the text untouched and answers false, so the callers fall through to the base
// label; 0x1A gives "0x0000001A".
bool LabelDataId(std::uint32_t id, RefString& text)
{
    if (id == 0) return false;
    text.Format("0x%08X", id);
    return true;
}

void LabelNameOrUnknown(const RefString& name, RefString& text)
{
    text = name.IsEmpty() ? RefString("<unknown>") : name;
}

bool IsUniqueCreationType(std::uint32_t type)
{
    return type == 1 || type == 4 || (type >= 6 && type <= 9);
}

} // namespace sceneobjectlabels_detail

using namespace sceneobjectlabels_detail;

bool CellSceneObject::GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const
{
    if (index == FileName) {
        // Keeps a text the caller already filled in, where the particle and entity kinds overwrite
        // it with their own name.
        if (text.IsEmpty()) text = "<unknown>";
        return true;
    }
    if (index == DataId && cell != nullptr && LabelDataId(cell->DataId(), text)) return true;
    return SceneObject::GetKindName(index, text, colour);
}

bool ParticleSceneObject::GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const
{
    if (system != nullptr) {
        if (index == FileName) {
            LabelNameOrUnknown(system->Name(), text);
            return true;
        }
        if (index == DataId && LabelDataId(system->DataId(), text)) return true;
    }
    return SceneObject::GetKindName(index, text, colour);
}

bool EntitySceneObject::GetKindName(std::uint32_t index, RefString& text, std::uint32_t& colour) const
{
    if (component == nullptr) return SceneObject::GetKindName(index, text, colour);
    // A case that breaks has found no text and ends at the base class; one that returns has set
    // the label.
    switch (index) {
    case FileName: LabelNameOrUnknown(component->FileName(), text); return true;
    case InstanceId:
        if (component->InstanceIdText(text)) return true;
        break;
    case DataId:
        if (LabelDataId(component->DescriptionDataId(), text)) return true;
        break;
    case DebugProperty: {
        const EntityDrawSettings& settings = GetEntityDrawSettings();
        if (settings.debugPropertyId != 0) {
            // A chosen property the entity lacks shows its name in angle brackets and still counts
            // as answered, so property 518 is tried only when none is chosen.
            if (!component->PropertyText(settings.debugPropertyId, text))
                text.Format("<%s>", settings.debugPropertyName.IsEmpty() ? "" : settings.debugPropertyName.CStr());
            return true;
        }
        if (component->PropertyText(kDebugStringProperty, text)) return true;
        break;
    }
    case DrawStatistics: {
        std::uint32_t vertices = 0, triangles = 0, batches = 0;
        CountGeometry(-1, vertices, triangles, batches);
        const bool unique = IsUniqueCreationType(component->CreationType());
        text.Format(unique ? "Tris[%d] Batches[%d] !UNIQUE!" : "Tris[%d] Batches[%d]", static_cast<int>(triangles),
                    static_cast<int>(batches));
        // Either count alone can raise the tier, and the limits are exclusive: 800 triangles in 3
        // batches take the first colour, 5000 in 2 the second, 1000 in 1 the last. The unique
        // colour shows only in that last tier, while the text carries the mark in all three.
        if (triangles > 5000 || batches > 2)
            colour = 0xFFFF0000u;
        else if (triangles > 1000 || batches > 1)
            colour = 0xFFFFFF00u;
        else
            colour = unique ? 0xFFFF00FFu : 0x7FFFFFFFu;
        return true;
    }
    default: break;
    }
    return SceneObject::GetKindName(index, text, colour);
}
