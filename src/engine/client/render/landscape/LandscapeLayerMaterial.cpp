/*
 * Builds the materials that landscape layers are drawn with, plus an overlay material that spans a
 * 3 × 3 block chunk. For a layer, the terrain description, the flags and the device's texture
 * stages decide the features, the textures are loaded, and then either a fixed-function material
 * is assembled or a permutation key picks a mapped shader material. Both routes end in a new
 * MaterialInstance; on the shader route the layer's own values go into a property set on that
 * instance, not into the mapped material. The overlay route needs a source callback to be
 * registered first. Layer counters, the set of terrain types and that callback are file-wide state
 * used without a lock.
 */
#include "engine/client/render/landscape/LandscapeLayerMaterial.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "core/string/RefString.h"
#include "engine/client/render/core/format/SurfaceFormatNames.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/landscape/DistantLandscapeChunk.h"
#include "engine/client/render/landscape/LandscapeMesh.h"
#include "engine/client/render/landscape/LandscapeServices.h"
#include "engine/client/render/landscape/LandscapeTrace.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "engine/shared/terrain/LandscapeTerrainTypeDesc.h"

namespace {

constexpr std::uint32_t kFormatA8 = 28;
// Alpha test thresholds up to this value count as no alpha test.
constexpr float kLayerTolerance = 0.0002f;
// Direct3D 9 values of the fixed-function stages.
constexpr std::uint32_t kWrap = 1, kClamp = 3, kLinear = 2;
constexpr std::uint32_t kSelectArg1 = 2, kSelectArg2 = 3, kModulate = 4, kModulate2x = 5, kAdd = 7;
constexpr std::uint32_t kArgDiffuse = 0, kArgCurrent = 1, kArgTexture = 2;
// Tags a stage that has no texture object of its own.
constexpr std::uint32_t kStaticShadowSource = 7;
constexpr std::uint32_t kLightMapPassKind = 65;
constexpr double kPi = 3.14159265358979323846;

// Null until a source is set; while it is null, no overlay material is built.
DistantOverlaySource g_overlaySource = nullptr;
LandscapeLayerCounts g_layerCounts;
// The terrain types drawn so far (their descriptions stay with their table for the run).
std::set<const LandscapeTerrainTypeDesc*> g_terrainsDrawn;

// Owns one reference for each non-null pointer and drops it on every return path of
// BuildLayerMaterial. Whoever keeps a texture longer needs a reference of its own. Pass this
// struct by reference, since a copy would release the same textures again.
struct LayerTextures {
    RenderTexture* base = nullptr;
    RenderTexture* detail = nullptr;
    RenderTexture* mask = nullptr;
    ~LayerTextures()
    {
        for (RenderTexture* t : {base, detail, mask})
            if (t != nullptr) t->Release();
    }
};

// Starts a property with its id. The helpers below give it a single value and move it into the
// set, which owns it from then on.
std::unique_ptr<MaterialProperty> NewProperty(std::uint32_t id)
{
    auto property = std::make_unique<MaterialProperty>();
    property->SetId(id);
    return property;
}

void AddTextureProperty(MaterialPropertySet& set, std::uint32_t id, RenderTexture* texture)
{
    auto property = NewProperty(id);
    property->SetTexture(texture);
    set.Add(std::move(property));
}

void AddColourProperty(MaterialPropertySet& set, std::uint32_t id, const Color& colour)
{
    auto property = NewProperty(id);
    property->SetColor(colour);
    set.Add(std::move(property));
}

void AddCurveProperty(MaterialPropertySet& set, std::uint32_t id, float value)
{
    auto property = NewProperty(id);
    property->SetWaveform(Waveform::WaveformConstant(value));
    set.Add(std::move(property));
}

void AddIntegerProperty(MaterialPropertySet& set, std::uint32_t id, std::uint32_t value)
{
    auto property = NewProperty(id);
    property->SetInteger(value);
    set.Add(std::move(property));
}

// The texture is always argument 1 of both operations, so kSelectArg1 takes the texel and
// kSelectArg2 passes on whatever the caller names as second argument. A null texture leaves the
// stage without one, which suits stages that only pass a value through or are fed by sourceKind.
std::unique_ptr<LayerStage> NewStage(RenderTexture* texture, std::uint32_t address, std::uint32_t colourOp,
                                     std::uint32_t colourArg2, std::uint32_t alphaOp, std::uint32_t alphaArg2,
                                     std::uint32_t coordinates)
{
    auto stage = std::make_unique<LayerStage>();
    if (texture != nullptr) stage->SetTextureObject(texture);
    stage->addressU = stage->addressV = address;
    stage->minFilter = stage->magFilter = kLinear;
    stage->colorOp = colourOp;
    stage->colorArg1 = kArgTexture;
    stage->colorArg2 = colourArg2;
    stage->alphaOp = alphaOp;
    stage->alphaArg1 = kArgTexture;
    stage->alphaArg2 = alphaArg2;
    stage->texCoordGen = coordinates;
    return stage;
}

// Scale × rotation × translation in the 2D texture-coordinate convention (translation in
// the third row).
TextureMatrix LayerTextureMatrix(const LandscapeTerrainTypeDesc& terrain)
{
    // The description holds degrees, the trigonometric functions want radians.
    const double theta = static_cast<double>(terrain.m_textureRotation) * kPi / 180.0;
    const float c = static_cast<float>(std::cos(theta)), s = static_cast<float>(std::sin(theta));
    TextureMatrix m = IdentityTextureMatrix();
    m[0] = terrain.m_textureUScale;
    m[5] = terrain.m_textureVScale;
    TextureMatrix rotation = IdentityTextureMatrix();
    rotation[0] = c, rotation[1] = s, rotation[4] = -s, rotation[5] = c;
    MultiplyTextureMatrix(m, rotation);
    TextureMatrix translation = IdentityTextureMatrix();
    // The offset is applied last, so it is neither scaled nor rotated. With both scales 2, a
    // rotation of 90 degrees and offset (0.5, 0), the point (1, 0) becomes (2, 0), then (0, 2),
    // then (0.5, 2).
    translation[8] = terrain.m_textureUOffset;
    translation[9] = terrain.m_textureVOffset;
    MultiplyTextureMatrix(m, translation);
    return m;
}

// The fixed-function route reads only colourA and alphaReference; the other two values reach the
// shader route alone.
struct LayerValues {
    Color colourA;
    Color colourB;
    float floatB = 0.0f;
    float alphaReference = 0.0f;
};

// Assembles one pass with stages in the order light map, base, mask, shadow, and a second pass
// when the light map is a render target. Stage order matters because each stage reads the previous
// result through kArgCurrent. The caller receives a reference and must release it.
Material* BuildFixedFunctionMaterial(LandscapeMesh& mesh, const LandscapeTerrainTypeDesc& terrain,
                                     const LandscapeLayerFlags& flags, const LandscapeLayerFeatures& features,
                                     const LayerTextures& textures, const LayerValues& values)
{
    auto* material = new Material();
    auto pass = std::make_unique<MaterialPass>();
    pass->flagsA = 0x02 | 0x10 | (mesh.IsLightMapBaked() ? 0x1000u : 0u);
    pass->depthFunc = 4;
    pass->depthWrite = true;
    pass->diffuseColor = values.colourA;
    pass->sourceBlend = flags.first ? 2 : 5;
    pass->destBlend = flags.first ? 1 : 6;
    pass->alphaTest = features.alphaTest;
    pass->alphaReference = Waveform::WaveformConstant(values.alphaReference);
    // What the base texture is multiplied by: the light map stage's result when there is such a
    // stage, otherwise the plain diffuse colour.
    const std::uint32_t lit = features.lightMap ? kArgCurrent : kArgDiffuse;
    if (features.lightMap)
        pass->stages.push_back(NewStage(mesh.GetLightMap(), kClamp, kAdd, kArgDiffuse, kSelectArg2, kArgDiffuse, 3));
    const std::uint32_t mode = static_cast<std::uint32_t>(terrain.m_textureProjectionAxis);
    // Doubling the product makes 0.5 the neutral light: light map 0.3 plus diffuse 0.2 gives 0.5,
    // and a texel of 0.8 comes out as 0.8 × 0.5 × 2 = 0.8. Alpha comes from the texture only for
    // layered terrain; otherwise the incoming alpha passes through.
    pass->stages.push_back(NewStage(textures.base, kWrap, kModulate2x, lit, features.layered ? kSelectArg1 : kSelectArg2,
                                    lit, mode == 1 ? 1 : mode == 2 ? 2 : 0));
    // The mask leaves colour alone and scales alpha, so a mask of 0.5 over an alpha of 0.5 gives
    // 0.25.
    if (features.masked)
        pass->stages.push_back(NewStage(textures.mask, kClamp, kSelectArg2, kArgCurrent, kModulate, kArgCurrent, 3));
    // The shadow darkens colour and keeps alpha, so the layer's blending is unaffected.
    if (features.shadow) {
        auto stage = NewStage(nullptr, kClamp, kModulate, kArgCurrent, kSelectArg2, kArgCurrent, 4);
        stage->sourceKind = kStaticShadowSource;
        pass->stages.push_back(std::move(stage));
    }
    auto transform = std::make_unique<TextureMatrixTransform>();
    transform->matrix = LayerTextureMatrix(terrain);
    pass->transforms.push_back(std::move(transform));
    // Copied out now because the pass is moved into the material on the next line, and the light
    // map pass must blend with the same factors.
    const std::uint32_t sourceBlend = pass->sourceBlend, destBlend = pass->destBlend;
    material->passes.push_back(std::move(pass));

    // The extra pass outputs the diffuse colour only. It repeats the alpha test and the mask so
    // that it fades along the same mask as the first pass; without a mask, a textureless stage
    // passes diffuse through.
    if (flags.renderTargetLightMap) {
        auto lightPass = std::make_unique<MaterialPass>();
        lightPass->passKind = kLightMapPassKind;
        lightPass->flagsA = 0x02;
        lightPass->depthFunc = 4;
        lightPass->depthWrite = true;
        lightPass->diffuseColor = Color{values.colourA.r, values.colourA.g, values.colourA.b, 1.0f};
        lightPass->sourceBlend = sourceBlend;
        lightPass->destBlend = destBlend;
        lightPass->alphaTest = features.alphaTest;
        lightPass->alphaReference = Waveform::WaveformConstant(values.alphaReference);
        if (features.masked)
            lightPass->stages.push_back(
                NewStage(textures.mask, kClamp, kSelectArg2, kArgDiffuse, kModulate, kArgDiffuse, 3));
        else
            lightPass->stages.push_back(NewStage(nullptr, 1, kSelectArg2, kArgDiffuse, kSelectArg2, kArgDiffuse, 0));
        material->passes.push_back(std::move(lightPass));
    }
    material->OnLoad();
    return material;
}

} // namespace

// Decides what a layer can show. Mask, light map and shadow compete for texture stages in that
// order, while the remaining features depend only on the terrain and on whether this is the first
// layer.
LandscapeLayerFeatures DeriveLandscapeLayerFeatures(const LandscapeTerrainTypeDesc& terrain,
                                                    const LandscapeLayerFlags& flags, std::uint32_t textureStages)
{
    LandscapeLayerFeatures f;
    // One stage is set aside for the base texture. With all three requested, 2 stages leave room
    // for the mask only, 3 add the light map and 4 add the shadow. The count is signed because the
    // mask is taken without a check and can bring it below zero, which must still fail the tests
    // for k > 0.
    std::int32_t k = static_cast<std::int32_t>(textureStages) - 1;
    f.masked = flags.blend && flags.mask != InvalidDID;
    if (f.masked) --k;
    f.lightMap = flags.lightMapAsTexture && k > 0;
    if (f.lightMap) --k;
    f.shadow = flags.staticShadows && k > 0;
    f.layered = !flags.first && terrain.m_useOpacityMask;
    // Never set together with layered; the permutation table has no column for that pair.
    f.secondColour = terrain.m_useSpecular && !f.layered && terrain.m_useGlossSpecular;
    f.alphaTest = !flags.first && terrain.m_alphaTestThreshold > kLayerTolerance;
    return f;
}

// Maps feature bits to a material key: layered 1, second colour 2, detail 4, mask 8, light map 16,
// and the projection mode times 32. BuildLayerMaterial composes its index the same way, so both
// must change together. Combinations without a material stay 0. The table is built on the first
// call and kept.
const std::array<std::uint32_t, 256>& GetLandscapePermutationTable()
{
    static const std::array<std::uint32_t, 256> table = [] {
        // Rows: mode 1 to 3 × (light map, mask) 00, 01, 10, 11; columns (detail, second
        // colour, layered): 000, 001, 010, 100, 101, 110.
        static const std::uint32_t keys[3][4][6] = {
            {{81, 93, 146, 92, 23, 33}, {19, 160, 49, 152, 119, 5}, {273, 306, 284, 295, 266, 279},
             {340, 328, 343, 331, 327, 334}},
            {{121, 51, 52, 38, 61, 138}, {18, 89, 13, 118, 128, 135}, {302, 277, 265, 301, 274, 272},
             {339, 337, 333, 330, 342, 332}},
            {{148, 24, 62, 147, 94, 54}, {37, 145, 72, 113, 100, 32}, {307, 282, 296, 293, 289, 287},
             {336, 338, 335, 329, 341, 344}}};
        // Bit patterns of the six columns; 3 and 7, which pair layered with second colour, are
        // left out.
        static const std::uint32_t columnBits[6] = {0, 1, 2, 4, 5, 6};
        std::array<std::uint32_t, 256> built{};
        for (std::uint32_t mode = 1; mode <= 3; ++mode)
            for (std::uint32_t row = 0; row < 4; ++row) {
                // For example, mode 2 with mask, detail and layered is row 1, column 4: index 5 +
                // 8 + 64 = 77 holds key 128.
                const std::uint32_t lightMap = row >> 1, mask = row & 1;
                for (std::uint32_t column = 0; column < 6; ++column)
                    built[columnBits[column] | mask * 8 | lightMap * 16 | mode * 32] = keys[mode - 1][row][column];
            }
        return built;
    }();
    return table;
}

// Checks the stored surface's format before asking for the device texture. On success the caller
// owns the reference in out; on any failure out is null. Only a wrong format is traced, a surface
// that does not load fails silently.
bool LoadTerrainMask(DID mask, RenderTexture*& out)
{
    out = nullptr;
    LandscapeServices& services = GetLandscapeServices();
    Surface* surface = services.LoadSurface(mask);
    if (surface == nullptr) return false;
    const std::uint32_t format = surface->GetFormat();
    surface->Release();
    if (format != kFormatA8) {
        RefString text;
        text.Format("ERROR: Terrain mask surface [0x%08X] is in the wrong format!  These images must be saved in 'A8' "
                    "format.  This image is currently saved in format [%s]!",
                    mask, GetSurfaceFormatName(format).CStr());
        LandscapeTrace(text.CStr());
        return false;
    }
    out = services.LoadDeviceTexture(mask);
    return out != nullptr;
}

// Returns true with a new instance that the caller must release, or false with out null. The layer
// counters have already advanced by the time the shader route can fail.
bool BuildLayerMaterial(LandscapeMesh& mesh, const LandscapeTerrainTypeDesc& terrain, const LandscapeLayerFlags& flags,
                        MaterialInstance*& out)
{
    out = nullptr;
    LandscapeServices& services = GetLandscapeServices();
    const LandscapeDeviceCaps caps = services.GetDeviceCaps();
    const LandscapeOptions options = services.GetOptions();
    LandscapeLayerFeatures features = DeriveLandscapeLayerFeatures(terrain, flags, caps.textureStages);

    LayerTextures textures;
    textures.base = services.LoadTexture(terrain.m_diffuseTexture);
    bool detail = false;
    // These conditions are stricter than those of the shader route below, so a detail texture is
    // never loaded for a fixed-function material.
    if (terrain.m_normalTexture != InvalidDID && options.multiPassLighting && options.lightingQuality >= 2 &&
        caps.shaderClass >= 3 && flags.allowDetail) {
        textures.detail = services.LoadTexture(terrain.m_normalTexture);
        detail = textures.detail != nullptr;
    }
    if (features.masked && LoadTerrainMask(flags.mask, textures.mask)) {
        // The mesh's list outlives this call, while the reference in textures is dropped on
        // return, so the list needs one of its own.
        textures.mask->AddRef();
        mesh.MaskSurfaces().push_back(textures.mask);
    } else if (features.masked) {
        ++g_layerCounts.masksRefused;
    }
    ++g_layerCounts.layers;
    if (textures.mask != nullptr) ++g_layerCounts.masked;
    // Keyed by address, so a type used by many layers counts once.
    g_terrainsDrawn.insert(&terrain);

    LayerValues values;
    values.colourA = Color{terrain.m_diffuseColorScale.r, terrain.m_diffuseColorScale.g,
                           terrain.m_diffuseColorScale.b, 1.0f};
    values.colourB = terrain.m_useSpecular ? terrain.m_specularColorScale : Color{1.0f, 1.0f, 1.0f, 1.0f};
    values.floatB = terrain.m_useSpecular ? terrain.m_specularPower : 0.0f;
    values.alphaReference = features.alphaTest ? terrain.m_alphaTestThreshold : 0.0f;

    // A device without fixed-function support always takes the shader route; any other needs
    // multi-pass lighting, sufficient quality, shader class 3 and the layer's permission together.
    const bool shaderRoute = !caps.fixedFunction || (options.multiPassLighting && options.lightingQuality >= 1 &&
                                                     caps.shaderClass >= 3 && flags.allowDetail);
    if (!shaderRoute) {
        Material* material = BuildFixedFunctionMaterial(mesh, terrain, flags, features, textures, values);
        out = new MaterialInstance();
        out->SetMaterial(material);
        material->Release();
        return true;
    }

    const std::uint32_t mode = static_cast<std::uint32_t>(terrain.m_textureProjectionAxis);
    const std::uint32_t index = (features.layered ? 1u : 0u) | (features.secondColour ? 2u : 0u) |
                                (detail ? 4u : 0u) | (features.masked ? 8u : 0u) | (features.lightMap ? 16u : 0u) |
                                ((mode & 3u) * 32u);
    // The mode is tested unmasked because the index keeps only its low two bits: mode 5 would
    // otherwise pass as mode 1. Mode 0 has no entries, so it yields key 0 and the build fails,
    // whereas the fixed-function route accepts it.
    const std::uint32_t key = mode <= 3 ? GetLandscapePermutationTable()[index] : 0;
    if (key == 0) return false;
    Material* material = services.LoadMappedMaterial(key);
    if (material == nullptr) return false;
    out = new MaterialInstance();
    out->SetMaterial(material);
    // The instance holds the material from here on, so the reference gained by loading is given
    // back.
    material->Release();
    auto* set = new MaterialPropertySet();
    if (textures.base != nullptr) AddTextureProperty(*set, 3000, textures.base);
    if (detail) AddTextureProperty(*set, 3011, textures.detail);
    if (textures.mask != nullptr) AddTextureProperty(*set, 3020, textures.mask);
    if (features.lightMap && mesh.GetLightMap() != nullptr) AddTextureProperty(*set, 3019, mesh.GetLightMap());
    if (features.shadow)
        if (RenderTexture* shadow = services.GetStaticShadowTexture()) AddTextureProperty(*set, 3001, shadow);
    AddColourProperty(*set, 2000, values.colourA);
    AddColourProperty(*set, 2001, values.colourB);
    AddCurveProperty(*set, 1000, values.floatB);
    AddIntegerProperty(*set, 4004, features.alphaTest ? 1 : 0);
    AddCurveProperty(*set, 1043, values.alphaReference);
    AddCurveProperty(*set, 1017, terrain.m_textureUOffset);
    AddCurveProperty(*set, 1018, terrain.m_textureVOffset);
    AddCurveProperty(*set, 1001, terrain.m_textureUScale);
    AddCurveProperty(*set, 1002, terrain.m_textureVScale);
    // Passed on in degrees, unlike the fixed-function route, which converts the angle and bakes
    // scale, rotation and offset into one matrix.
    AddCurveProperty(*set, 1033, terrain.m_textureRotation);
    // The current number of sets is the index, so this set goes after those already present. The
    // local reference is then released.
    out->AddPropertySet(static_cast<std::uint32_t>(out->propertySets.size()), set);
    set->Release();
    return true;
}

void NoteLandscapeBlockHeights(float lowest, float highest)
{
    // Zero in both fields means nothing has been noted yet. The first block then replaces the
    // zeros instead of being compared with them: 12 to 40 is stored as 12 to 40, not as 0 to 40.
    const bool first = g_layerCounts.lowest == 0.0f && g_layerCounts.highest == 0.0f;
    g_layerCounts.lowest = first ? lowest : std::min(g_layerCounts.lowest, lowest);
    g_layerCounts.highest = first ? highest : std::max(g_layerCounts.highest, highest);
}

LandscapeLayerCounts GetLandscapeLayerCounts()
{
    // Works on a copy; the number of terrain types is taken from the set at the time of the call
    // and is not stored back.
    LandscapeLayerCounts counts = g_layerCounts;
    counts.terrainTypes = static_cast<std::uint32_t>(g_terrainsDrawn.size());
    return counts;
}

// Replaces any earlier source; passing null turns overlays off.
void SetDistantOverlaySource(DistantOverlaySource source)
{
    g_overlaySource = source;
}

bool HasDistantOverlaySource()
{
    return g_overlaySource != nullptr;
}

// Has the registered source fill a new instance, then adds coordinates that stretch one texture
// over the whole chunk. Returns null when there is no source or the source declines; otherwise the
// caller owns the instance.
MaterialInstance* BuildDistantOverlayMaterial(const CellLocation& location, DistantLandscapeChunk& chunk,
                                              float blockWorldX, float blockWorldY)
{
    if (g_overlaySource == nullptr) return nullptr;
    auto* instance = new MaterialInstance();
    if (!g_overlaySource(chunk, *instance)) {
        instance->Release();
        return nullptr;
    }
    // Rounds down to the chunk's first block: block 100 has remainder 1, so its chunk starts at
    // 99.
    const float originX = static_cast<float>(location.blockX - location.blockX % 3);
    const float originY = static_cast<float>(location.blockY - location.blockY % 3);
    // Shifts a world coordinate to a distance from the chunk's edge. For block 100 placed at world
    // 1000, du is 160 - 1000 = -840, so x = 1080, the middle of that block, lies 240 units into
    // the chunk, which is 0.5 after division by 480.
    const float du = (static_cast<float>(location.blockX) - originX) * 160.0f - blockWorldX;
    const float dv = (static_cast<float>(location.blockY) - originY) * 160.0f - blockWorldY;
    // The chunk material's own scales of the second coordinate set (1 when it has none).
    const auto ownScale = [&](std::uint32_t id) {
        const Material* material = instance->material;
        const MaterialProperty* property = material != nullptr ? material->defaultProperties.FindById(id) : nullptr;
        const Waveform* wave = property != nullptr ? property->GetWaveform() : nullptr;
        // The curve is sampled once at 0 and stored below as a constant, so a varying scale is
        // frozen at that value.
        return wave != nullptr ? Waveform(*wave).ValueAt(0.0) : 1.0f;
    };
    constexpr float kChunkUnits = 480.0f;
    auto* set = new MaterialPropertySet();
    // The same ids carry the terrain's scales and offsets in BuildLayerMaterial. The second
    // coordinate is negated in both scale and offset, so it runs against the world axis.
    AddCurveProperty(*set, 1001, 1.0f / kChunkUnits);
    AddCurveProperty(*set, 1002, -1.0f / kChunkUnits);
    AddCurveProperty(*set, 1017, du / kChunkUnits);
    AddCurveProperty(*set, 1018, -dv / kChunkUnits);
    AddIntegerProperty(*set, 4006, 1);
    // The source must have filled the instance before this point, since ownScale reads its
    // material. An own scale of 4 becomes 4 / 480, which repeats the texture four times across the
    // chunk.
    AddCurveProperty(*set, 1003, ownScale(1003) / kChunkUnits);
    AddCurveProperty(*set, 1004, ownScale(1004) * -1.0f / kChunkUnits);
    AddCurveProperty(*set, 1019, du / kChunkUnits);
    AddCurveProperty(*set, 1020, -dv / kChunkUnits);
    instance->AddPropertySet(static_cast<std::uint32_t>(instance->propertySets.size()), set);
    set->Release();
    return instance;
}
