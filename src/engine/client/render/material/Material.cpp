/*
 * Loads, prepares, copies and edits materials, which are default properties bound to a list of
 * passes. Prepare drops the passes the device cannot run, corrects the bindings, gathers shader
 * constants, creates programs, writes the default values into the passes and derives the flags and
 * lookup table; Resolve then loads textures the stages still lack. Drawing code takes a pass index
 * from the table and turns that pass into a device layer. Bindings and table both name passes by
 * index, so a change to the pass list has to be carried into both.
 */
#include "engine/client/render/material/Material.h"

#include <cstring>
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"
#include "engine/client/render/core/texture/RenderTexture.h"
#include "engine/client/render/material/DefaultMaterialLayers.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/emp/map/EnumMapper.h"

namespace material_detail {

// Smallest archive records, for the count checks.
constexpr std::uint32_t kMinVariantBytes = 12;
// Eight 32-bit words and seven single bytes make 39; the name and the projected flag add at least
// one byte each.
constexpr std::uint32_t kMinStageBytes = 41;
constexpr std::uint32_t kMinTransformBytes = 5;
// Flags, kind, three counts, states, two waveforms' shortest form and three colours.
constexpr std::uint32_t kMinPassBytes = 16;

// Condition bits of flagsB/flagsC and the lookup mask bit each becomes.
constexpr std::uint32_t kConditionMap[7][2] = {{0x4, 0x1},  {0x1, 0x2},     {0x2, 0x4},    {0x10, 0x8},
                                               {0x8, 0x10}, {0x4000, 0x20}, {0x8000, 0x40}};

// Flags 0x4 | 0x8 become 0x1 | 0x10 = 0x11, and flags outside the map are ignored. The seven mask
// bits add up to 0x7F, so the result always fits the 128 columns a pass kind has in the lookup
// table.
std::uint32_t ConditionMaskOf(std::uint32_t flags)
{
    std::uint32_t mask = 0;
    for (const auto& entry : kConditionMap)
        if ((flags & entry[0]) != 0) mask |= entry[1];
    return mask;
}

bool KindIn(std::uint32_t kind, std::uint32_t low, std::uint32_t high)
{
    return kind >= low && kind <= high;
}

// An empty name counts as not found; otherwise unnamed properties would share one entry in the
// constant map.
bool PropertyName(std::uint32_t id, RefString& name)
{
    return EnumMapper::LookupName(Material::kPropertyNameEnum, id, name) && name.Length() != 0;
}

} // namespace material_detail

using namespace material_detail;

// ---- MaterialPass ---------------------------------------------------------------------------

MaterialPass::~MaterialPass()
{
    if (shaderProgram != nullptr) shaderProgram->Release();
}

void MaterialPass::Reset()
{
    flagsA = flagsB = flagsC = passKind = 0;
    variants.clear();
    stages.clear();
    transforms.clear();
    sourceBlend = 2, destBlend = 1, blendOp = 1;
    depthFunc = 4;
    depthWrite = true;
    cullMode = 2;
    alphaTest = false;
    alphaReference = Waveform::WaveformConstant(0.9f);
    diffuseColor = specularColor = dyeColor = Color(1, 1, 1, 1);
    // Serialize neither reads nor writes this colour, so loading a pass leaves it as it was.
    emissiveColor = Color(0, 0, 0, 1);
    specularPower = Waveform::WaveformConstant(0.0f);
    if (shaderProgram != nullptr) shaderProgram->Release();
    shaderProgram = nullptr;
}

MaterialPass* MaterialPass::Clone(bool skipVariants) const
{
    auto* copy = new (std::nothrow) MaterialPass();
    if (copy == nullptr) return nullptr;
    // A partial copy is thrown away whole, so callers get either a complete pass or null.
    if (!CopyTo(skipVariants, *copy)) {
        delete copy;
        return nullptr;
    }
    return copy;
}

// The flag also leaves out the stage names, not just the shader variants. Material::CopyTo sets it
// for runtime copies, which therefore hold no shader code to build a program from.
bool MaterialPass::CopyTo(bool skipVariants, MaterialPass& target) const
{
    if (&target == this) return true;
    target.stages.clear();
    target.transforms.clear();
    target.flagsA = flagsA, target.flagsB = flagsB, target.flagsC = flagsC, target.passKind = passKind;
    target.variants.clear();
    if (!skipVariants) target.variants = variants;
    target.sourceBlend = sourceBlend, target.destBlend = destBlend, target.blendOp = blendOp;
    target.depthFunc = depthFunc, target.depthWrite = depthWrite, target.cullMode = cullMode;
    target.alphaTest = alphaTest;
    target.alphaReference.Assign(alphaReference);
    target.diffuseColor = diffuseColor, target.specularColor = specularColor;
    target.emissiveColor = emissiveColor, target.dyeColor = dyeColor;
    target.specularPower.Assign(specularPower);
    bool ok = true;
    for (const auto& stage : stages) {
        LayerStage* copy = stage != nullptr ? stage->Clone(skipVariants) : nullptr;
        if (stage != nullptr && copy == nullptr) ok = false;
        // A failed clone still adds its null entry, so the later stages keep the positions that
        // bindings refer to.
        target.stages.emplace_back(copy);
    }
    for (const auto& transform : transforms) {
        TextureTransform* copy = transform != nullptr ? transform->Clone() : nullptr;
        if (transform != nullptr && copy == nullptr) ok = false;
        target.transforms.emplace_back(copy);
    }
    // The program is not shared: whatever the target had was made for its former contents, and it
    // gets a new one only through CreateShaderProgram.
    if (target.shaderProgram != nullptr) target.shaderProgram->Release();
    target.shaderProgram = nullptr;
    return ok;
}

bool MaterialPass::CreateShaderProgram(const MaterialConstantNames& names)
{
    // A pass without shader variants needs no program, which counts as success.
    if (variants.empty()) return true;
    MaterialDevice& device = GetMaterialDevice();
    const std::uint32_t limit = device.ShaderLevelLimit();
    if (limit == 0xFFFFFF) return false;
    const ShaderVariant* chosen = nullptr;
    // Takes the highest level within the limit, and the later variant on a tie. With levels 2, 3,
    // 3, 4 and a limit of 3 the third one wins.
    for (const ShaderVariant& variant : variants)
        if (variant.shaderLevel <= limit && (chosen == nullptr || variant.shaderLevel >= chosen->shaderLevel))
            chosen = &variant;
    if (chosen == nullptr) return false;
    MaterialShaderProgram* program = device.CreateShaderProgram();
    if (program == nullptr) return false;
    if (shaderProgram != nullptr) shaderProgram->Release();
    // Stored before Init runs, so the pass owns the program even when Init fails and false is
    // returned.
    shaderProgram = program;
    return program->Init(*chosen, *this, names);
}

bool MaterialPass::ResolveTextures()
{
    bool ok = true;
    // Goes on after a failure so that one missing texture does not keep the other stages from
    // loading.
    for (auto& stage : stages)
        if (stage != nullptr && stage->textureId != InvalidDID && !stage->SetTexture(stage->textureId)) ok = false;
    return ok;
}

void MaterialPass::UnloadTextures()
{
    for (auto& stage : stages)
        if (stage != nullptr) stage->UnloadTexture();
}

void MaterialPass::Serialize(Archive& archive, std::uint32_t version)
{
    // Versions below 2 can be read but not written, so the old-format branch further down only
    // ever runs while reading.
    if (archive.IsWriting() && version < 2) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.SerializeUInt32(flagsA) == nullptr || archive.SerializeUInt32(flagsB) == nullptr ||
        archive.SerializeUInt32(flagsC) == nullptr || archive.SerializeUInt32(passKind) == nullptr)
        return;

    std::uint32_t count = static_cast<std::uint32_t>(variants.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Checked before anything is allocated, so a damaged count cannot ask for a huge array:
        // with 120 bytes left, at most 10 variants are accepted.
        if (count > archive.GetBytesLeft() / kMinVariantBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        variants.assign(count, ShaderVariant{});
    }
    for (ShaderVariant& variant : variants) {
        if (archive.SerializeUInt32(variant.shaderLevel) == nullptr) return;
        variant.codeBlob1.Serialize(archive);
        variant.codeBlob2.Serialize(archive);
        // Depends on flagsA having been read already; with the flag clear the archive holds no
        // third blob, and reading one would shift everything behind it.
        if ((flagsA & kThirdBlob) != 0) variant.codeBlob3.Serialize(archive);
        if (archive.IsInError()) return;
        if (version < 2) {
            std::uint32_t legacy = 0;
            WriteVarUInt(legacy, archive);
            if (archive.IsInError()) return;
            // Old variants end in a counted list of 32-bit words that is skipped. Limiting the
            // count by the bytes left also keeps the multiplication by 4 from overflowing.
            if (legacy > archive.GetBytesLeft() / 4) {
                archive.SetError(E_FAIL);
                return;
            }
            if (archive.GetBytes(legacy * 4) == nullptr && legacy != 0) return;
        }
    }

    count = static_cast<std::uint32_t>(stages.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft() / kMinStageBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        stages.clear();
        for (std::uint32_t i = 0; i < count; ++i)
            stages.push_back(std::make_unique<LayerStage>());
    }
    for (auto& stage : stages) {
        // While writing, the count already includes null stages, so a default stage takes the
        // empty place and the number of records matches.
        if (stage == nullptr) stage = std::make_unique<LayerStage>();
        stage->Serialize(archive);
        if (archive.IsInError()) return;
    }

    count = static_cast<std::uint32_t>(transforms.size());
    // Null transforms are left out of the count because the write loop below skips them.
    if (archive.IsWriting()) {
        count = 0;
        for (const auto& transform : transforms)
            if (transform != nullptr) ++count;
    }
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        if (count > archive.GetBytesLeft() / kMinTransformBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        transforms.clear();
        transforms.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            // The kind byte is looked at in place to choose the class, since an object has to
            // exist before its own Serialize can read the record.
            const std::uint8_t* kindByte = archive.GetBytesAt(archive.GetCursor(), 1);
            if (kindByte == nullptr) return;
            TextureTransform* transform = CreateTextureTransform(*kindByte);
            // An unknown kind ends this pass: the rest keeps its defaults.
            if (transform == nullptr) return;
            transforms[i].reset(transform);
            transform->Serialize(archive);
            if (archive.IsInError()) return;
        }
    } else {
        for (auto& transform : transforms)
            if (transform != nullptr) transform->Serialize(archive);
    }

    if (!SerializeWidenedByte(archive, sourceBlend) || !SerializeWidenedByte(archive, destBlend) ||
        !SerializeWidenedByte(archive, blendOp) || !SerializeWidenedByte(archive, depthFunc) ||
        archive.SerializeBool(depthWrite) == nullptr || !SerializeWidenedByte(archive, cullMode) ||
        archive.SerializeBool(alphaTest) == nullptr)
        return;
    // No error checks are needed after these last fields: Material::Serialize tests the archive
    // after each pass.
    alphaReference.Serialize(archive);
    diffuseColor.Serialize(archive);
    specularColor.Serialize(archive);
    specularPower.Serialize(archive);
    dyeColor.Serialize(archive);
}

void MaterialPass::ToDeviceLayer(MaterialLayer& layer) const
{
    layer.flags = flagsA;
    layer.sourceBlend = sourceBlend;
    layer.destinationBlend = destBlend;
    layer.blendOperation = blendOp;
    layer.depthFunction = depthFunc;
    layer.depthWrite = depthWrite ? 1 : 0;
    layer.cullMode = cullMode;
    layer.alphaTest = alphaTest ? 1 : 0;
    // The waveform is copied into the function, so later edits to the pass do not reach a layer
    // already handed out.
    layer.alpha = [wave = alphaReference](double time) mutable { return wave.ValueAt(time); };
    layer.diffuse = {diffuseColor.r, diffuseColor.g, diffuseColor.b, diffuseColor.a};
    layer.specular = {specularColor.r, specularColor.g, specularColor.b, specularColor.a};
    layer.extra = {emissiveColor.r, emissiveColor.g, emissiveColor.b, emissiveColor.a};
    layer.specularPower = [wave = specularPower](double time) mutable { return wave.ValueAt(time); };
    layer.dye = {dyeColor.r, dyeColor.g, dyeColor.b, dyeColor.a};
    layer.stages.clear();
    for (const auto& stage : stages) {
        // A null stage still yields a default entry, so stage numbers in the layer match those in
        // the pass.
        MaterialStage out;
        if (stage != nullptr) {
            out.addressU = stage->addressU, out.addressV = stage->addressV;
            out.minFilter = stage->minFilter, out.magFilter = stage->magFilter, out.mipFilter = stage->mipFilter;
            out.maxAnisotropy = stage->maxAnisotropy;
            out.colourOp = stage->colorOp, out.colourArg1 = stage->colorArg1, out.colourArg2 = stage->colorArg2;
            out.alphaOp = stage->alphaOp, out.alphaArg1 = stage->alphaArg1, out.alphaArg2 = stage->alphaArg2;
            out.texCoordWord = stage->texCoordGen;
            out.projected = stage->projected;
            out.textureKind = stage->sourceKind;
            out.texture = GetMaterialDevice().TextureForStage(*stage);
            // Library cores bind whole sampler objects: the stage's, rebuilt when stale.
            const std::uint32_t kind = GetMaterialDevice().CoreKind();
            if (kind == 2 || kind == 3 || kind == 5 || kind == 6) {
                MaterialSamplerState* sampler = nullptr;
                if (SUCCEEDED(stage->GetSamplerState(sampler)) && sampler != nullptr) {
                    out.coreSampler = sampler->coreSampler;
                    // Gives back the reference GetSamplerState added. The stage's own reference
                    // keeps the sampler object alive until the stage rebuilds or drops it.
                    sampler->Release();
                }
            }
        }
        layer.stages.push_back(out);
    }
    layer.textureTransforms.clear();
    layer.textureAnimations.clear();
    for (const auto& transform : transforms) {
        if (transform == nullptr) continue;
        MaterialTransform out;
        // The stage number travels with the transform, so skipping null transforms does not pair
        // the rest with the wrong stages.
        out.index = transform->GetStageIndex();
        TextureTransform* source = transform.get();
        // Unlike the waveforms, the transform is captured as a bare pointer, so the layer must not
        // be applied after the pass has lost or replaced its transforms.
        out.apply = [source](RenderMatrix& m, double time) { source->Apply(m, false, time); };
        layer.textureAnimations.push_back(std::move(out));
    }
}

// ---- Material -------------------------------------------------------------------------------

Material::~Material()
{
    Clear();
}

void Material::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    defaultProperties.Serialize(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(passes.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // With 160 bytes left, more than 10 passes are refused before the current ones are
        // cleared.
        if (count > archive.GetBytesLeft() / kMinPassBytes) {
            archive.SetError(E_FAIL);
            return;
        }
        passes.clear();
        for (std::uint32_t i = 0; i < count; ++i)
            passes.push_back(std::make_unique<MaterialPass>());
    }
    const std::uint32_t version = archive.QueryContext(kFormatKey);
    for (auto& pass : passes) {
        if (pass == nullptr) pass = std::make_unique<MaterialPass>();
        pass->Serialize(archive, version);
        if (archive.IsInError()) return;
    }
}

void Material::CollectDependencies(DataIDSet& set)
{
    DID names = InvalidDID;
    // The name table is a dependency because Prepare and SetShaderConstant find constants by the
    // property names it supplies.
    LookupMappedDID(names, kPropertyNameEnum, 7);
    if (names != InvalidDID) set.Add(DataID::Raw(names, EnumMapper::kDataType), 16);
    defaultProperties.CollectDependencies(set);
    for (const auto& pass : passes) {
        if (pass == nullptr) continue;
        for (const auto& stage : pass->stages)
            if (stage != nullptr && stage->textureId != InvalidDID)
                set.Add(DataID::Raw(stage->textureId, RenderTexture::kDataType), 16);
    }
}

bool Material::Activate()
{
    // The result is kept aside so that Resolve runs even when loading failed; both have to succeed
    // for true.
    const bool loaded = OnLoad();
    return Resolve() && loaded;
}

bool Material::OnLoad()
{
    // Without render data no programs are made. The flags are still derived, but the lookup table
    // stays filled with 0xFF, so no pass can be found.
    if (!GetMaterialDevice().RenderDataLoaded()) {
        UpdateAnalysis();
        return true;
    }
    return Prepare();
}

bool Material::Prepare()
{
    MaterialDevice& device = GetMaterialDevice();
    MaterialPropertySet initial;
    // Keeps the original pass numbers while the live bindings are shifted. If passes 1 and 2 go, a
    // binding to pass 3 moves to 2 and then to 1; comparing the shifted 2 with pass 2 would
    // wrongly delete it.
    defaultProperties.CopyTo(initial);

    // Passes the device cannot run: bindings to them go, bindings behind them move up.
    const std::uint32_t mask = MaterialCapabilityMask(device.CoreKind(), device.ShaderLevel());
    for (std::uint32_t i = 0; i < passes.size(); ++i) {
        MaterialPass* pass = passes[i].get();
        if (pass == nullptr) continue;
        // A pass runs only when the device has every capability bit named in flagsB and none of
        // those in flagsC. A pass that names none is treated as needing 0x200.
        std::uint32_t required = pass->flagsB & MaterialPass::kCapabilityMask;
        if (required == 0) required = 0x200;
        const bool unsupported = (mask & required) == 0 || (required & ~mask) != 0 ||
                                 (mask & pass->flagsC & MaterialPass::kCapabilityMask) != 0 ||
                                 (pass->flagsA & MaterialPass::kUnsupported) != 0;
        if (!unsupported) continue;
        for (std::size_t p = 0; p < defaultProperties.properties.size() && p < initial.properties.size(); ++p) {
            MaterialProperty* live = defaultProperties.properties[p].get();
            MaterialProperty* first = initial.properties[p].get();
            if (live == nullptr || first == nullptr) continue;
            for (std::size_t b = 0; b < first->bindings.size() && b < live->bindings.size();) {
                if (first->bindings[b].passIndex == i) {
                    // Both lists lose the same entry to stay parallel, and b does not advance
                    // because the next binding has slid into its place.
                    first->bindings.erase(first->bindings.begin() + static_cast<std::ptrdiff_t>(b));
                    live->bindings.erase(live->bindings.begin() + static_cast<std::ptrdiff_t>(b));
                    continue;
                }
                if (first->bindings[b].passIndex > i) --live->bindings[b].passIndex;
                ++b;
            }
        }
        pass->flagsA |= MaterialPass::kUnsupported;
    }
    // Removal waits until the bindings are corrected, since that loop counts in original
    // positions. Going from the back keeps the indices still to be visited valid.
    for (std::uint32_t i = static_cast<std::uint32_t>(passes.size()); i-- > 0;)
        if (passes[i] != nullptr && (passes[i]->flagsA & MaterialPass::kUnsupported) != 0) RemovePass(i);

    constantNames.clear();
    shaderConstants.clear();
    for (const auto& property : defaultProperties.properties) {
        if (property == nullptr || !property->isShaderConstant) continue;
        RefString name;
        if (!PropertyName(property->id, name)) continue;
        MaterialConstantValue value;
        if (property->GetValueKind() == MaterialProperty::kWaveform && property->GetWaveform() != nullptr) {
            value.type = 3;
            value.wave.Assign(*property->GetWaveform());
        } else if (property->GetValueKind() == MaterialProperty::kColor) {
            value.type = 16;
            value.colour = property->GetColor();
        }
        // The map holds the constant's position in shaderConstants, so it is set just before the
        // push. A property that is neither waveform nor colour still takes a slot, with the
        // default type, and a repeated name points to the latest slot.
        constantNames[std::string(name.CStr())] = static_cast<std::uint32_t>(shaderConstants.size());
        shaderConstants.push_back(value);
    }

    // The steps below use every pass without a null test, so a gap in the list ends the
    // preparation here.
    for (const auto& pass : passes)
        if (pass == nullptr) return false;

    bool ok = true;
    // Needs the finished name map, which each program receives in Init. A failure is remembered
    // while the other passes still get their programs.
    for (const auto& pass : passes)
        if (!pass->CreateShaderProgram(constantNames)) ok = false;

    // Each default serves as both value and definition. This has to follow the removal of passes,
    // because the bindings now hold the new indices.
    for (const auto& property : defaultProperties.properties)
        if (property != nullptr) WriteThroughBindings(*property, *property);

    // Runs last because the defaults just written can change the diffuse alpha and specular power
    // it reads, and because the table must hold the final pass indices.
    UpdateAnalysis();
    return ok;
}

bool Material::Resolve()
{
    // Without render data there is nothing to load, and that counts as success.
    if (!GetMaterialDevice().RenderDataLoaded()) return true;
    bool ok = true;
    for (const auto& pass : passes) {
        if (pass == nullptr) return false;
        if (!pass->ResolveTextures()) ok = false;
    }
    return ok;
}

bool Material::Unload()
{
    const bool active = GetMaterialDevice().RenderDataLoaded();
    for (const auto& pass : passes) {
        if (pass == nullptr) return false;
        if (active) pass->UnloadTextures();
    }
    return true;
}

bool Material::CopyTo(DBObject& target) const
{
    auto* material = dynamic_cast<Material*>(&target);
    return material != nullptr && CopyTo(*material);
}

bool Material::CopyTo(Material& target) const
{
    if (&target == this) return true;
    bool ok = true;
    // The target's own flag decides the depth of the copy: a runtime copy gets passes and
    // constants but no properties, constant names, shader variants or lookup table, and relies on
    // the source material for those.
    if (!target.isRuntimeCopy) {
        if (!defaultProperties.CopyTo(target.defaultProperties)) ok = false;
        target.constantNames = constantNames;
    }
    target.shaderConstants = shaderConstants;
    target.passes.clear();
    for (const auto& pass : passes) {
        MaterialPass* copy = pass != nullptr ? pass->Clone(target.isRuntimeCopy) : nullptr;
        if (pass != nullptr && copy == nullptr) ok = false;
        target.passes.emplace_back(copy);
    }
    target.analysisFlags = analysisFlags;
    target.minimumAlpha = minimumAlpha;
    target.option4007 = option4007;
    if (!target.isRuntimeCopy && passLookup != nullptr) {
        target.passLookup = std::make_unique<std::uint8_t[]>(kLookupBytes);
        std::memcpy(target.passLookup.get(), passLookup.get(), kLookupBytes);
    }
    return ok;
}

void Material::Clear()
{
    // Has to come before the passes are cleared, because it walks them to release their textures
    // and samplers.
    Unload();
    passes.clear();
    defaultProperties.Reset();
    constantNames.clear();
    shaderConstants.clear();
    passLookup.reset();
}

void Material::Reset()
{
    Clear();
    // Clear leaves this flag and the derived values alone, so a material that is to be used afresh
    // needs Reset.
    isRuntimeCopy = false;
    option4007 = 0;
    analysisFlags = 0;
    minimumAlpha = 1.0f;
}

// Neither bindings nor lookup table are adjusted here; Prepare does both around its calls. An
// index past the end is ignored.
void Material::RemovePass(std::uint32_t index)
{
    if (index < passes.size()) passes.erase(passes.begin() + index);
}

void Material::UpdateAnalysis()
{
    analysisFlags = 0x1;
    minimumAlpha = 1.0f;
    const bool shaderLevel2 = GetMaterialDevice().ShaderLevel() >= 2;
    // Collected over all passes first, since the combined flags may draw on different ones. Passes
    // of kinds 1 and 30 with no other flags give 0x1 | 0x2 | 0x4 | 0x8 | 0x10 = 0x1F.
    bool shaderLit = false, multiPass = false, kind29to44 = false, kind62to64 = false, kind63or64 = false,
         kind4or5 = false;
    for (const auto& pass : passes) {
        if (pass == nullptr) continue;
        // Stands before the kind 66 test, so those passes still lower the minimum alpha although
        // they set no flags.
        if (pass->diffuseColor.a < minimumAlpha) minimumAlpha = pass->diffuseColor.a;
        const std::uint32_t kind = pass->passKind;
        if (kind == 66) continue;
        if ((pass->flagsA & 0x82) != 0 || kind == 1 || kind == 2) analysisFlags |= 0x2;
        if (kind == 1 || kind == 2 || kind == 4 || kind == 5 || KindIn(kind, 29, 44) || KindIn(kind, 62, 64))
            shaderLit = true;
        if (kind == 1 || kind == 2) multiPass = true;
        if (KindIn(kind, 29, 44)) kind29to44 = true;
        if (KindIn(kind, 62, 64)) kind62to64 = true;
        if (kind == 63 || kind == 64) kind63or64 = true;
        if (kind == 4 || kind == 5) kind4or5 = true;
        if (kind == 7 || kind == 8) analysisFlags |= 0x100;
        if ((pass->flagsB & 0x8) != 0) analysisFlags |= 0x200;
        if ((pass->flagsB & 0x3) != 0) analysisFlags |= 0x400;
        if ((pass->flagsA & 0x100) != 0) analysisFlags |= 0x800;
        // Looks at the waveform's base only, not at its value over time. GetLayerSetVariantKey
        // turns this flag into key bit 8.
        if (pass->specularPower.base > 0.1f && shaderLevel2) analysisFlags |= 0x1000;
        if ((pass->flagsB & 0x1) != 0) analysisFlags |= 0x2000;
        if ((pass->flagsB & 0x8000) != 0) analysisFlags |= 0x4000;
        if ((pass->flagsA & 0x2000) != 0) analysisFlags |= 0x8000;
        if ((pass->flagsA & 0x4000) != 0) analysisFlags |= 0x10000;
    }
    if (shaderLit) analysisFlags |= 0x4;
    if (multiPass) analysisFlags |= 0x8;
    if (multiPass && kind29to44) analysisFlags |= 0x10;
    if (shaderLit && kind62to64) analysisFlags |= 0x20;
    if (shaderLit && kind63or64) analysisFlags |= 0x40;
    if (multiPass && kind4or5) analysisFlags |= 0x80;

    // Lookups for a runtime copy go through the table of the material it was copied from, so none
    // is built here.
    if (isRuntimeCopy) return;
    passLookup = std::make_unique<std::uint8_t[]>(kLookupBytes);
    std::memset(passLookup.get(), 0xFF, kLookupBytes);
    if (!GetMaterialDevice().RenderDataLoaded()) return;
    // Stops short of index 255, which as 0xFF marks an empty slot.
    for (std::uint32_t i = 0; i < passes.size() && i < 255; ++i) {
        const MaterialPass* pass = passes[i].get();
        if (pass == nullptr || pass->passKind >= kPassKinds) continue;
        const std::uint32_t required = ConditionMaskOf(pass->flagsB);
        const std::uint32_t excluded = ConditionMaskOf(pass->flagsC);
        for (std::uint32_t m = 0; m < 128; ++m) {
            // The pass is entered under each condition mask that has all its required bits and
            // none of its excluded ones. Requiring 0x1 and excluding 0x2 leaves five free bits, so
            // 32 of the 128 masks.
            if ((m & required) != required || (m & excluded) != 0) continue;
            // Three bytes per mask and 128 masks per kind: kind 2 with mask 5 starts at byte (256
            // + 5) × 3 = 783.
            std::uint8_t* slots = passLookup.get() + (pass->passKind * 128 + m) * 3;
            // Slots fill in pass order, so earlier passes come first and a fourth match for the
            // same kind and mask is left out.
            for (int k = 0; k < 3; ++k)
                if (slots[k] == 0xFF) {
                    slots[k] = static_cast<std::uint8_t>(i);
                    break;
                }
        }
    }
}

// Any argument out of range gives 0xFF, the same answer as an empty slot, so callers need only one
// test.
std::uint8_t Material::LookupPass(std::uint32_t slot, std::uint32_t passKind, std::uint32_t conditionMask) const
{
    if (passLookup == nullptr || slot >= 3 || passKind >= kPassKinds || conditionMask >= 128) return 0xFF;
    return passLookup[(passKind * 128 + conditionMask) * 3 + slot];
}

std::uint32_t Material::DrawConditionMask(bool keepBit0x10) const
{
    MaterialDevice& device = GetMaterialDevice();
    std::uint32_t mask = GetLayerSetVariantKey(*this) | device.GlobalConditionBits();
    if (!device.SpecularLighting()) mask &= ~0x8u;
    if (!keepBit0x10) mask &= ~0x10u;
    // Global bits above 0x40 are cut off, so the mask always fits the 128 columns LookupPass
    // accepts.
    return mask & 0x7Fu;
}

bool Material::AreTexturesReady(std::uint32_t passKind, const Material* lookupOwner) const
{
    if (lookupOwner == nullptr) return false;
    MaterialDevice& device = GetMaterialDevice();
    const std::uint32_t mask = DrawConditionMask();
    bool ready = true;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint8_t index = lookupOwner->LookupPass(k, passKind, mask);
        // Slots are filled from the front, so the first empty one means there are no more passes,
        // and what was found so far is the answer.
        if (index == 0xFF || index >= passes.size()) return ready;
        // The index comes from the owner's table but the pass from this material, so its own
        // textures and alpha are the ones tested.
        const MaterialPass* pass = passes[index].get();
        if (pass == nullptr) return ready;
        // A fully transparent pass without the flag ends the search, so neither its textures nor
        // those of later slots hold the draw back.
        if (pass->diffuseColor.a == 0.0f && (pass->flagsA & MaterialPass::kReadyWhenTransparent) == 0) return ready;
        for (std::size_t s = pass->stages.size(); s-- > 0;) {
            const LayerStage* stage = pass->stages[s].get();
            if (stage == nullptr) continue;
            // Only source kinds 0, 4 and those above 12 are tested for a texture; kinds 1 to 3 and
            // 5 to 12 are passed over.
            if (stage->sourceKind != 0 && stage->sourceKind != 4 && stage->sourceKind <= 12) continue;
            RenderTexture* texture = device.TextureForStage(*stage);
            // The loop continues after a texture that is not ready, so the device is asked about
            // the remaining ones in the same call.
            if (texture != nullptr && !device.IsTextureReady(texture)) ready = false;
        }
    }
    return ready;
}

HRESULT Material::ApplyProperty(const MaterialProperty& value, const Material* definitions)
{
    // The value comes from the caller but the bindings from the owner's definition. A runtime copy
    // has to name its owner here, because CopyTo gives it no properties to search.
    const Material* owner = definitions != nullptr ? definitions : this;
    const MaterialProperty* definition = owner->defaultProperties.FindById(value.id);
    if (definition == nullptr) return E_FAIL;
    WriteThroughBindings(value, *definition);
    if (value.isShaderConstant) SetShaderConstant(value);
    return S_OK;
}

// Changes only constants that Prepare has set up: an unknown name is ignored, and a value that is
// neither waveform nor colour leaves the constant as it was.
void Material::SetShaderConstant(const MaterialProperty& value)
{
    RefString name;
    if (!PropertyName(value.id, name)) return;
    const auto found = constantNames.find(std::string(name.CStr()));
    if (found == constantNames.end() || found->second >= shaderConstants.size()) return;
    MaterialConstantValue& constant = shaderConstants[found->second];
    if (value.GetValueKind() == MaterialProperty::kWaveform && value.GetWaveform() != nullptr) {
        constant.type = 3;
        constant.wave.Assign(*value.GetWaveform());
    } else if (value.GetValueKind() == MaterialProperty::kColor) {
        constant.type = 16;
        constant.colour = value.GetColor();
    }
}

void Material::WriteThroughBindings(const MaterialProperty& value, const MaterialProperty& definition)
{
    // Kept on the material itself, so it takes effect even when the property has no bindings; only
    // the low byte is stored.
    if (value.id == 4007) option4007 = static_cast<std::uint8_t>(value.FirstWord());
    const std::uint32_t v = value.FirstWord();
    const Waveform* wave = value.GetWaveform();
    const Color colour = value.GetColor();
    for (const PropertyBinding& binding : definition.bindings) {
        if (binding.passIndex >= passes.size() || passes[binding.passIndex] == nullptr) continue;
        MaterialPass& pass = *passes[binding.passIndex];
        // The same binding index selects the stage and the transform, and either may be missing;
        // the cases below skip what is not there.
        LayerStage* stage = binding.stageIndex < pass.stages.size() ? pass.stages[binding.stageIndex].get() : nullptr;
        TextureTransform* transform =
            binding.stageIndex < pass.transforms.size() ? pass.transforms[binding.stageIndex].get() : nullptr;
        // A property without a waveform leaves the target's curve untouched.
        auto assignWave = [&](Waveform& target) {
            if (wave != nullptr) target.Assign(*wave);
        };
        auto assignTransformWave = [&](std::uint32_t n) {
            Waveform* target = transform != nullptr ? transform->GetWaveform(n) : nullptr;
            if (target != nullptr) assignWave(*target);
        };
        switch (binding.kind) {
        case 0: pass.diffuseColor = colour; break;
        case 1: pass.specularColor = colour; break;
        case 2: assignWave(pass.specularPower); break;
        case 3: pass.dyeColor = colour; break;
        case 4: pass.cullMode = v != 0 ? 1 : 2; break;
        case 5: pass.depthFunc = v != 0 ? 4 : 8; break;
        case 6: pass.depthWrite = v != 0; break;
        case 7: pass.alphaTest = v != 0; break;
        case 8: assignWave(pass.alphaReference); break;
        case 9:
            if (stage == nullptr) break;
            // An id is loaded through the device, whereas a texture object is used directly; a
            // value of another kind leaves the stage's texture in place.
            if (value.GetValueKind() == MaterialProperty::kTextureId)
                stage->SetTexture(v);
            else if (value.GetValueKind() == MaterialProperty::kTextureObject)
                stage->SetTextureObject(value.GetTextureObject());
            break;
        case 10:
        case 11: {
            if (stage == nullptr) break;
            std::uint32_t& address = binding.kind == 10 ? stage->addressU : stage->addressV;
            const std::uint32_t mode = v != 0 ? 1 : 3;
            // The sampler is marked stale only on a real change, so writing the same value again
            // causes no rebuild.
            if (address != mode) {
                address = mode;
                stage->samplerChanged = true;
            }
            break;
        }
        // Several binding kinds share a waveform number. The transform decides what lies behind
        // it, and when it returns null nothing is written.
        case 32:
        case 34:
        case 35:
        case 42: assignTransformWave(1); break;
        case 33:
        case 36:
        case 43: assignTransformWave(2); break;
        case 37: assignTransformWave(4); break;
        case 38: assignTransformWave(7); break;
        case 39: assignTransformWave(5); break;
        case 40: assignTransformWave(3); break;
        case 41: assignTransformWave(6); break;
        default: break;
        }
    }
}
