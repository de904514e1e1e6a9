// The texture compositors and material edits of a model component. Compositors are named
// instances of image compositor data (data type 38) whose level choices and tint colours
// script nodes override while they run; material edits (EditMaterial nodes) set one material
// property on every part, the node with the greater order first. Both are applied by the
// model's instance rebuild. Names in the messages come from enumeration maps this client does
// not load: they read "<Unknown>".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/math/Color.h"
#include "engine/client/render/compositor/ImageCompositor.h"
#include "platform/base/Result.h"

class RenderMesh;
class RenderTexture;
class Surface;

struct CompositorColorNode {
    std::uint32_t compositor = 0;
    std::uint32_t key = 0;
    TintColour value{1.0f, 1.0f, 1.0f, 1.0f};
};

struct CompositorLayerNode {
    std::uint32_t compositor = 0;
    std::uint32_t layer = 0;
    std::uint32_t word = 0;
    float value = 1.0f;
};

// The property id a compositor's output texture is set under (the first texture id).
inline constexpr std::uint32_t kCompositorTextureProperty = 3000;

struct MaterialEditNode {
    std::int32_t order = 0;
    std::uint32_t property = 0; // the material property id; its range gives the value kind
    std::int32_t targetA = 0;   // which meshes (2: every mesh)
    std::uint32_t targetB = 0;  // which materials (2: every material)
    float number = 0.0f;        // kind 1000
    Color colour;               // kind 2000
    DID texture = InvalidDID;   // kind 3000
    std::uint32_t integer = 0;  // kind 4000
};

class TextureCompositorTable {
public:
    struct Instance {
        ImageCompositor* data = nullptr; // one reference
        std::int32_t targetA = 0;
        std::uint32_t targetB = 0;
        bool dirty = true;
        // Per level of the data: the chosen layer and its weight (layer 0: no override).
        std::vector<CompositorSelection::Pair> overrides;
        std::map<std::uint32_t, TintColour> colours;
        // Equal selections of every model share one composed image through the scene
        // renderer's cache; without the cache there is no texture and the parts keep their own.
        std::unique_ptr<CompositorRequest> request;
        RenderTexture* Texture() const { return request != nullptr ? request->GetTexture() : nullptr; }
        std::uint32_t compositions = 0;
    };

    TextureCompositorTable() = default;
    ~TextureCompositorTable() { Clear(); }
    TextureCompositorTable(const TextureCompositorTable&) = delete;
    TextureCompositorTable& operator=(const TextureCompositorTable&) = delete;

    HRESULT Add(std::uint32_t name, DID data, std::int32_t targetA, std::uint32_t targetB);
    // False when absent.
    bool Remove(std::uint32_t name);
    Instance* Find(std::uint32_t name);
    Instance* MarkDirty(std::uint32_t name);
    void SetLayer(std::uint32_t name, std::uint32_t layer, std::uint32_t word, float value);
    void SetColor(std::uint32_t name, std::uint32_t key, const TintColour& value);
    void RecomposeAll();
    // Dirty instances take the nodes of their own name, then recompose.
    void Apply(const std::vector<CompositorColorNode>& colours, const std::vector<CompositorLayerNode>& layers);
    // Every instance with an output texture puts it, as a one-property texture set, on every
    // part's materials under its two target words. The number of instances applied.
    std::uint32_t ApplyOutputs(const std::vector<RenderMesh*>& parts) const;
    bool Empty() const noexcept { return m_instances.empty(); }
    std::size_t Count() const noexcept { return m_instances.size(); }
    void Clear();

private:
    static void Recompose(Instance& instance);
    std::map<std::uint32_t, std::unique_ptr<Instance>> m_instances;
};

// The texture as a one-property set (under the compositor texture id) on every part's
// materials selected by the two target words.
void ApplyTextureToParts(RenderTexture* texture, std::int32_t targetA, std::uint32_t targetB,
                         const std::vector<RenderMesh*>& parts);

// The node's property value as a one-property set applied to every part (greater order first);
// a property 0 or one of no supported kind is reported and skipped. The number of nodes applied.
std::uint32_t ApplyMaterialEdits(std::vector<MaterialEditNode> nodes, const std::vector<RenderMesh*>& parts);
