/*
 * Keeps an entity's named texture compositors and puts their output, as well as scripted material
 * edits, on mesh parts as property overrides. SetLayer and SetColor only store values; Recompose
 * turns them into the request's selection and refreshes it, after which ApplyOutputs hands the
 * textures to the parts. In the script path, MarkDirty selects an instance and Apply rebuilds it
 * from the node lists. The setters do not mark an instance dirty, so a direct change needs a
 * recompose to take effect.
 */
#include "engine/client/entity/component/model/ModelTextureCompositors.h"

#include <algorithm>
#include <cstdio>

#include "core/log/Diagnostic.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/material/MaterialProperty.h"
#include "engine/client/render/mesh/RenderMesh.h"
#include "engine/shared/database/DBAccess.h"

namespace {

// The names of compositors (enumeration map 72) and layers (67) are not loaded here.
const char* EnumName(std::uint32_t) noexcept
{
    return "<Unknown>";
}

// `format` must contain exactly one %s, which receives the name; text beyond 255 characters is cut
// off.
void Report(const char* format, std::uint32_t name)
{
    char text[256];
    std::snprintf(text, sizeof text, format, EnumName(name));
    ReportDataError(text);
}

} // namespace

HRESULT TextureCompositorTable::Add(std::uint32_t name, DID data, std::int32_t targetA, std::uint32_t targetB)
{
    // Tested before loading, so a duplicate name takes no reference and leaves the existing
    // instance alone.
    if (m_instances.count(name) != 0) {
        Report("Texture compositor with name '%s' is already assigned to entity!", name);
        return E_FAIL;
    }
    auto* compositor = data != InvalidDID ? GetDBObjectAs<ImageCompositor>(data) : nullptr;
    if (compositor == nullptr) return E_FAIL;
    auto instance = std::make_unique<Instance>();
    // The instance keeps the reference gained by loading; Remove gives it back.
    instance->data = compositor;
    instance->targetA = targetA;
    instance->targetB = targetB;
    instance->request = std::make_unique<CompositorRequest>(compositor, static_cast<std::uint32_t>(targetA), targetB);
    // One slot per level, matched by index with Levels().
    instance->overrides.resize(compositor->Levels().size());
    m_instances[name] = std::move(instance);
    return S_OK;
}

bool TextureCompositorTable::Remove(std::uint32_t name)
{
    const auto found = m_instances.find(name);
    if (found == m_instances.end()) return false;
    Instance& instance = *found->second;
    // The request was built on the compositor, so it goes before the reference is released.
    // Erasing comes last because `instance` refers into the map entry.
    instance.request.reset();
    instance.data->Release();
    m_instances.erase(found);
    return true;
}

void TextureCompositorTable::Clear()
{
    // Remove erases the entry it is given, so the loop takes the first one afresh each time
    // instead of holding an iterator.
    while (!m_instances.empty())
        Remove(m_instances.begin()->first);
}

TextureCompositorTable::Instance* TextureCompositorTable::Find(std::uint32_t name)
{
    const auto found = m_instances.find(name);
    return found != m_instances.end() ? found->second.get() : nullptr;
}

TextureCompositorTable::Instance* TextureCompositorTable::MarkDirty(std::uint32_t name)
{
    Instance* instance = Find(name);
    if (instance != nullptr) instance->dirty = true;
    return instance;
}

void TextureCompositorTable::SetLayer(std::uint32_t name, std::uint32_t layer, std::uint32_t word, float value)
{
    Instance* instance = Find(name);
    if (instance == nullptr) {
        Report("Tried to modify a texture compositor layer, but the specified texture compositor name '%s' did not "
               "exist on the entity!",
               name);
        return;
    }
    const std::vector<ImageCompositorLevel>& levels = instance->data->Levels();
    // Searches from the end, so the last level with a repeated id wins: for ids 5, 7, 5, layer 5
    // changes index 2.
    for (std::size_t i = levels.size(); i-- > 0;) {
        if (levels[i].id != layer) continue;
        instance->overrides.resize(levels.size());
        // A `word` of 0 amounts to no override, because Recompose then uses the level's fallback.
        instance->overrides[i] = {word, value};
        return;
    }
    Report("Tried to modify a texture compositor layer, but the specified layer name '%s' did not exist in the image "
           "compositor data!",
           layer);
}

void TextureCompositorTable::SetColor(std::uint32_t name, std::uint32_t key, const TintColour& value)
{
    Instance* instance = Find(name);
    if (instance == nullptr) {
        Report("Tried to modify a texture compositor color, but the specified texture compositor name '%s' did not "
               "exist on the entity!",
               name);
        return;
    }
    instance->colours[key] = value;
}

void TextureCompositorTable::Recompose(Instance& instance)
{
    CompositorSelection selection;
    const std::vector<ImageCompositorLevel>& levels = instance.data->Levels();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // A level without an override uses its first layer at weight 1. A level with no layers
        // still adds a pair, with id 0, so that pairs and levels stay aligned by index.
        const bool overridden = i < instance.overrides.size() && instance.overrides[i].layerId != 0;
        const std::uint32_t fallback = levels[i].layers.empty() ? 0 : levels[i].layers.front().id;
        selection.pairs.push_back(overridden ? instance.overrides[i] : CompositorSelection::Pair{fallback, 1.0f});
    }
    // Copied rather than moved: the instance keeps its colours for the next recompose.
    selection.tints = instance.colours;
    instance.request->selection = std::move(selection);
    instance.request->dirty = true;
    instance.request->Refresh();
    ++instance.compositions;
    instance.dirty = false;
}

// Ignores the dirty marks and keeps the stored overrides and colours, whereas Apply replaces them.
void TextureCompositorTable::RecomposeAll()
{
    for (auto& entry : m_instances)
        Recompose(*entry.second);
}

void TextureCompositorTable::Apply(const std::vector<CompositorColorNode>& colours,
                                   const std::vector<CompositorLayerNode>& layers)
{
    for (auto& [name, instance] : m_instances) {
        if (!instance->dirty) continue;
        // Starts from nothing, so a setting absent from the lists is dropped. With both lists
        // empty, a marked instance returns to its fallback layers without tints.
        instance->overrides.assign(instance->data->Levels().size(), CompositorSelection::Pair{0, 0.0f});
        instance->colours.clear();
        for (const CompositorColorNode& node : colours)
            if (node.compositor == name) SetColor(name, node.key, node.value);
        for (const CompositorLayerNode& node : layers)
            if (node.compositor == name) SetLayer(name, node.layer, node.word, node.value);
        Recompose(*instance);
    }
}

void ApplyTextureToParts(RenderTexture* texture, std::int32_t targetA, std::uint32_t targetB,
                         const std::vector<RenderMesh*>& parts)
{
    auto property = std::make_unique<MaterialProperty>();
    property->SetId(kCompositorTextureProperty);
    property->SetTexture(texture);
    // All parts are given the same set; the release at the end drops only the reference held here.
    auto* set = new MaterialPropertySet();
    set->Add(std::move(property));
    for (auto it = parts.rbegin(); it != parts.rend(); ++it)
        if (*it != nullptr) (*it)->OverrideMaterials(targetA, targetB, nullptr, set);
    set->Release();
}

std::uint32_t TextureCompositorTable::ApplyOutputs(const std::vector<RenderMesh*>& parts) const
{
    // Counts instances that have a texture, not the parts reached, so an empty part list does not
    // lower it.
    std::uint32_t applied = 0;
    for (const auto& [name, instance] : m_instances) {
        RenderTexture* texture = instance->Texture();
        if (texture == nullptr) continue;
        ApplyTextureToParts(texture, instance->targetA, instance->targetB, parts);
        ++applied;
    }
    return applied;
}

std::uint32_t ApplyMaterialEdits(std::vector<MaterialEditNode> nodes, const std::vector<RenderMesh*>& parts)
{
    // Higher orders run first and equal ones keep their list order: 1, 3, 3 runs as 3, 3, 1.
    // `nodes` is taken by value so the caller's list is not reordered.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const MaterialEditNode& a, const MaterialEditNode& b) { return a.order > b.order; });
    std::uint32_t applied = 0;
    for (const MaterialEditNode& node : nodes) {
        if (node.property == 0) {
            ReportDataError("EditMaterial script has invalid material property.");
            continue;
        }
        // Ids from 5000 on are not looked up; they get kNone and end in the default branch below.
        const std::uint32_t kind = node.property < 5000 ? MaterialProperty::ValueKindOfId(node.property)
                                                        : static_cast<std::uint32_t>(MaterialProperty::kNone);
        auto property = std::make_unique<MaterialProperty>();
        property->SetId(node.property);
        switch (kind) {
        case MaterialProperty::kWaveform: property->SetWaveform(Waveform::WaveformConstant(node.number)); break;
        case MaterialProperty::kColor: property->SetColor(node.colour); break;
        case MaterialProperty::kTextureId: property->SetTextureDataID(node.texture); break;
        case MaterialProperty::kInteger: property->SetInteger(node.integer); break;
        // This `continue` belongs to the outer loop: the node is skipped uncounted, and its
        // property is freed by the unique_ptr.
        default: ReportDataError("Unsupported or unrecognized data type for EditMaterial script node."); continue;
        }
        auto* set = new MaterialPropertySet();
        set->Add(std::move(property));
        for (auto it = parts.rbegin(); it != parts.rend(); ++it)
            if (*it != nullptr) (*it)->OverrideMaterials(node.targetA, node.targetB, nullptr, set);
        set->Release();
        ++applied;
    }
    return applied;
}
