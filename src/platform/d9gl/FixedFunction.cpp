/*
 * Turns Direct3D 9 fixed-function state into GLSL source and remembers which value belongs to
 * which state. A vertex layout, which FvfToElements can expand from an FVF code, is reduced by
 * InputsOf to VertexInputs, and MakeFixedFunctionKey joins that with the device state into a key.
 * FixedFunctionCache looks the key up; after a miss, GenerateFixedFunctionGlsl can build both
 * program halves from the key alone, and Insert records the caller's index for them. The key is
 * the sole path from state to text, so state that changes the generated code has to be in it, or
 * two different states would share one program.
 */
#include "platform/d9gl/FixedFunction.h"

#include <bit>

#include "platform/d9shader/ShaderTranslator.h"

namespace platform::d9gl {

// The index limits keep neighbouring ranges apart: COLOR 1 gives 5 + 1 = 6, while COLOR 2 would
// give 7, the slot of TEXCOORD 0, and so returns -1. POSITION and POSITIONT share a slot because a
// layout uses one or the other; the difference travels in VertexInputs::positionT.
int AttributeLocation(BYTE usage, BYTE usageIndex)
{
    switch (usage) {
    case D3DDECLUSAGE_POSITION:
    case D3DDECLUSAGE_POSITIONT: return usageIndex == 0 ? kAttrPosition : -1;
    case D3DDECLUSAGE_BLENDWEIGHT: return usageIndex == 0 ? kAttrBlendWeight : -1;
    case D3DDECLUSAGE_BLENDINDICES: return usageIndex == 0 ? kAttrBlendIndices : -1;
    case D3DDECLUSAGE_NORMAL: return usageIndex == 0 ? kAttrNormal : -1;
    case D3DDECLUSAGE_PSIZE: return usageIndex == 0 ? kAttrPointSize : -1;
    case D3DDECLUSAGE_COLOR: return usageIndex < 2 ? kAttrColor0 + usageIndex : -1;
    case D3DDECLUSAGE_TEXCOORD: return usageIndex < 8 ? kAttrTexCoord0 + usageIndex : -1;
    case D3DDECLUSAGE_TANGENT: return usageIndex == 0 ? kAttrTangent : -1;
    default: return -1;
    }
}

// Walks the format in the fixed order in which FVF vertices lie in memory, so each element's
// offset is the sum of the sizes before it. XYZ, NORMAL and one two-float texture set give offsets
// 0, 12 and 24 and a stride of 32. On false, `elements` may be partly filled and `stride` is
// untouched. No end marker is appended to the list.
bool FvfToElements(DWORD fvf, std::vector<D3DVERTEXELEMENT9>& elements, UINT& stride)
{
    elements.clear();
    WORD offset = 0;
    // Captures by reference: each call records the running offset first and then moves it on, so
    // the calls must stay in memory order.
    auto add = [&](BYTE type, BYTE usage, BYTE index, WORD bytes) {
        elements.push_back(D3DVERTEXELEMENT9{0, offset, type, 0, usage, index});
        offset = static_cast<WORD>(offset + bytes);
    };
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case 0: break;
    case D3DFVF_XYZ: add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12); break;
    case D3DFVF_XYZRHW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0, 16); break;
    case D3DFVF_XYZW: add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0, 16); break;
    default: {
        // The blend formats are two apart, from XYZB1 = 6 to XYZB5 = 14, and XYZRHW = 4 serves as
        // the base of the count. XYZB3 = 10 gives (10 - 4) / 2 = 3 weights, so the offset moves
        // from 12 to 24 and whatever follows still lands on its true bytes.
        if (position < D3DFVF_XYZB1 || position > D3DFVF_XYZB5) return false;
        add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0, 12);
        // Blend weights are carried but not used: vertex blending is not emulated.
        offset = static_cast<WORD>(offset + 4 * ((position - D3DFVF_XYZRHW) / 2));
        break;
    }
    }
    if (fvf & D3DFVF_NORMAL) add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0, 12);
    if (fvf & D3DFVF_PSIZE) add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0, 4);
    if (fvf & D3DFVF_DIFFUSE) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0, 4);
    if (fvf & D3DFVF_SPECULAR) add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1, 4);
    const DWORD sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8) return false;
    for (DWORD i = 0; i < sets; ++i) {
        // Each set has a two-bit size code starting at bit 16, so set 1 is read from bits 18 and
        // 19. Code 0 means two floats and code 3 means one, which is why the tables below do not
        // run in order of size. A format that gives no sizes therefore has two floats per set.
        const DWORD code = (fvf >> (16 + 2 * i)) & 3;
        static constexpr BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                           D3DDECLTYPE_FLOAT1};
        static constexpr WORD kBytes[4] = {8, 12, 16, 4};
        add(kTypes[code], D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), kBytes[code]);
    }
    stride = offset;
    return true;
}

VertexInputs InputsOf(const std::vector<D3DVERTEXELEMENT9>& elements)
{
    VertexInputs in;
    for (const D3DVERTEXELEMENT9& e : elements) {
        // Indexed by D3DDECLTYPE: FLOAT2 is 1 and gives 2 components, D3DCOLOR is 4 and gives 4.
        // The count later decides how the vertex program fills up a texture coordinate.
        static constexpr std::uint8_t kDims[] = {1, 2, 3, 4, 4, 4, 2, 4, 4};
        const std::uint8_t dims = e.Type < sizeof kDims ? kDims[e.Type] : 4;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITIONT: in.positionT = true; break;
        case D3DDECLUSAGE_NORMAL: in.normal = true; break;
        case D3DDECLUSAGE_PSIZE: in.pointSize = true; break;
        case D3DDECLUSAGE_COLOR:
            if (e.UsageIndex == 0) in.color0 = true;
            if (e.UsageIndex == 1) in.color1 = true;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8) in.texCoordDims[e.UsageIndex] = dims;
            break;
        default: break;
        }
    }
    return in;
}

// Equal keys hash alike only because every byte is defined: the struct consists of single bytes,
// so the compiler adds no padding, and the `pad` members are zeroed with the rest by
// `FixedFunctionKey key{}`. A wider member could bring in unset padding, which would upset both
// this hash and the memcmp in operator==.
std::uint64_t HashKey(const FixedFunctionKey& key)
{
    // FNV-1a over 32-bit words, then a final mix: the key is small and hashed once per change.
    std::uint32_t words[sizeof key / 4];
    // Copying into an array of words avoids reading the byte struct through a pointer of another
    // type. The size divides evenly by four, as the header asserts, so no tail bytes are left out.
    std::memcpy(words, &key, sizeof key);
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t w : words)
        h = (h ^ w) * 0x100000001b3ull;
    // The cache takes its slot from the low bits, and multiplication carries changes only upwards;
    // the shifts bring the high bits back down so that they count too.
    h ^= h >> 31;
    h *= 0x7fb5d329728ea185ull;
    return h ^ (h >> 27);
}

// Fields are filled only where they can affect the generated code and otherwise stay zero.
// Irrelevant state, such as material sources while lighting is off, then does not split one
// program into several keys.
FixedFunctionKey MakeFixedFunctionKey(const NullDeviceState& state, const VertexInputs& inputs,
                                      const std::uint8_t textureKinds[8], D3DPRIMITIVETYPE primitive, bool pixelShader)
{
    // The braces zero the whole key, including `pad` and any stages the loop below does not reach.
    FixedFunctionKey key{};
    const auto& rs = state.renderStates;
    key.positionT = inputs.positionT;
    key.hasNormal = inputs.normal;
    key.hasColor0 = inputs.color0;
    key.hasColor1 = inputs.color1;
    key.hasPointSize = inputs.pointSize;
    // Pre-transformed vertices are already in screen space and have no camera-space position or
    // normal to light, so the render state is overridden for them.
    key.lighting = rs[D3DRS_LIGHTING] && !inputs.positionT;
    if (key.lighting) {
        // Enabled lights are packed to the front: with lights 0 and 3 on, their types go to
        // entries 0 and 1. The shader reads uLight*[0] and uLight*[1] for them, so the light
        // uniforms must be uploaded in this packed order. Enabled lights after the eighth are
        // dropped.
        std::size_t n = 0;
        for (std::size_t i = 0; i < state.lights.size() && n < 8; ++i)
            if (state.lightEnabled[i]) key.lightTypes[n++] = static_cast<std::uint8_t>(state.lights[i].Type);
        key.colorVertex = rs[D3DRS_COLORVERTEX] != 0;
        key.diffuseSource = static_cast<std::uint8_t>(rs[D3DRS_DIFFUSEMATERIALSOURCE] & 3);
        key.ambientSource = static_cast<std::uint8_t>(rs[D3DRS_AMBIENTMATERIALSOURCE] & 3);
        key.specularSource = static_cast<std::uint8_t>(rs[D3DRS_SPECULARMATERIALSOURCE] & 3);
        key.emissiveSource = static_cast<std::uint8_t>(rs[D3DRS_EMISSIVEMATERIALSOURCE] & 3);
        key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
        key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
    }
    key.specularEnable = rs[D3DRS_SPECULARENABLE] != 0;
    if (rs[D3DRS_FOGENABLE]) {
        // Table fog wins when both modes are set; the vertex mode is used only when the table mode
        // is D3DFOG_NONE.
        const DWORD table = rs[D3DRS_FOGTABLEMODE], vertex = rs[D3DRS_FOGVERTEXMODE];
        key.fogTable = table != D3DFOG_NONE;
        key.fogMode = static_cast<std::uint8_t>(table != D3DFOG_NONE ? table : vertex);
        // Pre-transformed vertices without table fog take their fog from the specular alpha.
        if (!key.fogTable && inputs.positionT) key.fogMode = 0xFF;
        if (key.fogMode == D3DFOG_NONE) key.fogMode = 0;
        key.rangeFog = rs[D3DRS_RANGEFOGENABLE] != 0;
    }
    // The shader tests clip planes against world-space positions, which pre-transformed vertices
    // do not have, so their mask stays 0.
    if (!inputs.positionT) key.clipPlanes = static_cast<std::uint8_t>(rs[D3DRS_CLIPPLANEENABLE] & 0xF);
    key.points = primitive == D3DPT_POINTLIST;
    // Sprite and scale flags are recorded for point lists only, so toggling them while drawing
    // triangles does not produce new keys.
    if (key.points) {
        key.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
        key.pointScale = rs[D3DRS_POINTSCALEENABLE] != 0 && !inputs.positionT;
    }
    key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? static_cast<std::uint8_t>(rs[D3DRS_ALPHAFUNC]) : 0;
    key.pixelShader = pixelShader;
    for (int s = 0; s < 8; ++s) {
        const auto& st = state.stageStates[static_cast<std::size_t>(s)];
        FixedFunctionKey::Stage& k = key.stages[s];
        k.colorOp = static_cast<std::uint8_t>(st[D3DTSS_COLOROP]);
        // Overriding the operation also keeps the loop from stopping at a disabled stage, so
        // coordinates are generated for all eight stages a pixel shader might read.
        if (pixelShader) k.colorOp = D3DTOP_SELECTARG1; // stage operations are the shader's
        // Zero and D3DTOP_DISABLE both end the chain. Stages after the break keep colorOp 0, which
        // the generator treats as disabled as well, so leftover settings in them do not affect the
        // key.
        if (k.colorOp == D3DTOP_DISABLE || k.colorOp == 0) {
            k.colorOp = D3DTOP_DISABLE;
            break; // later stages are off too
        }
        k.colorArg0 = static_cast<std::uint8_t>(st[D3DTSS_COLORARG0]);
        k.colorArg1 = static_cast<std::uint8_t>(st[D3DTSS_COLORARG1]);
        k.colorArg2 = static_cast<std::uint8_t>(st[D3DTSS_COLORARG2]);
        k.alphaOp = static_cast<std::uint8_t>(st[D3DTSS_ALPHAOP]);
        k.alphaArg0 = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG0]);
        k.alphaArg1 = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG1]);
        k.alphaArg2 = static_cast<std::uint8_t>(st[D3DTSS_ALPHAARG2]);
        k.resultTemp = (st[D3DTSS_RESULTARG] & D3DTA_SELECTMASK) == D3DTA_TEMP;
        const DWORD index = st[D3DTSS_TEXCOORDINDEX];
        // The state packs two values: the coordinate set in the low bits and the generation mode
        // from bit 16. D3DTSS_TCI_CAMERASPACEPOSITION | 1 is 0x20001, giving texCoordIndex 1 and
        // texGen 2.
        k.texCoordIndex = static_cast<std::uint8_t>(index & 7);
        k.texGen = static_cast<std::uint8_t>((index >> 16) & 0xF);
        k.texCoordDims = inputs.texCoordDims[k.texCoordIndex];
        // The low byte holds the component count and D3DTTFF_PROJECTED is the bit above it: COUNT3
        // with PROJECTED is 259, giving transformCount 3 and projected 1.
        const DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
        if (!inputs.positionT) k.transformCount = static_cast<std::uint8_t>(flags & 0xFF);
        k.projected = (flags & D3DTTFF_PROJECTED) != 0;
        k.textureKind = textureKinds[s];
        // This must follow the argument copies above, since it inspects them. Other operations
        // that read the missing texture keep their form and see the opaque white the fragment half
        // puts in its place.
        if (!k.textureKind) {
            // A stage without a texture that only selects the texture passes its second argument on.
            if (k.colorOp == D3DTOP_SELECTARG1 && (k.colorArg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
                k.colorOp = D3DTOP_SELECTARG2;
            if (k.alphaOp == D3DTOP_SELECTARG1 && (k.alphaArg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
                k.alphaOp = D3DTOP_SELECTARG2;
        }
    }
    return key;
}

namespace {

// Indexed by D3DCMPFUNC, which starts at 1 (NEVER), so entry 0 is only filler. GREATEREQUAL is 7
// and gives ">=".
const char* kCompare[] = {"false", "false", "<", "==", "<=", ">", "!=", ">=", "true"};

// Builds the GLSL for one stage argument out of variable names that the fragment half declares, so
// names here and there must change together. The complement is taken before the component
// selection: a complemented texture argument in stage 1 becomes "(1.0 - tex1).rgb" as a colour and
// "(1.0 - tex1).a" as alpha.
std::string ArgExpr(std::uint8_t arg, int stage, bool alpha)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE: base = "diffuse"; break;
    case D3DTA_CURRENT: base = "current"; break;
    case D3DTA_TEXTURE: base = "tex" + std::to_string(stage); break;
    case D3DTA_TFACTOR: base = "uTFactor"; break;
    case D3DTA_SPECULAR: base = "specular"; break;
    case D3DTA_TEMP: base = "temp"; break;
    case D3DTA_CONSTANT: base = "uConstant[" + std::to_string(stage) + "]"; break;
    default: base = "current"; break;
    }
    if (arg & D3DTA_COMPLEMENT) base = "(1.0 - " + base + ")";
    if (alpha) return base + ".a";
    return base + ((arg & D3DTA_ALPHAREPLICATE) ? ".aaa" : ".rgb");
}

// One stage operation; `alpha` picks the one-component (alpha) form.
std::string OpExpr(std::uint8_t op, const std::uint8_t args[3], int stage, bool alpha)
{
    const std::string a0 = ArgExpr(args[0], stage, alpha), a1 = ArgExpr(args[1], stage, alpha),
                      a2 = ArgExpr(args[2], stage, alpha);
    // Some colour operations mix in the alpha of their first argument, so that form is needed even
    // when `alpha` is false.
    const std::string a1Alpha = ArgExpr(args[1], stage, true);
    // Every active stage declares its texN variable, with or without a texture, so this name is
    // valid in each operation that uses it.
    const std::string texAlpha = "tex" + std::to_string(stage) + ".a";
    // Expressions come back without outer parentheses or clamping; the caller assigns each one
    // whole to a variable and clamps afterwards. The colour form must be a vec3 and the alpha form
    // a float.
    switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return a1 + " * " + a2;
    case D3DTOP_MODULATE2X: return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X: return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD: return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
    case D3DTOP_ADDSIGNED2X: return "2.0 * (" + a1 + " + " + a2 + " - 0.5)";
    case D3DTOP_SUBTRACT: return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH: return a1 + " + " + a2 + " * (1.0 - " + a1 + ")";
    case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + texAlpha + ")";
    case D3DTOP_BLENDFACTORALPHA: return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM: return a1 + " + " + a2 + " * (1.0 - " + texAlpha + ")";
    case D3DTOP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return alpha ? a1 : a1 + " + " + a1Alpha + " * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return alpha ? a1 : a1 + " * " + a2 + " + " + a1Alpha;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return alpha ? a1 : "(1.0 - " + a1Alpha + ") * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return alpha ? a1 : "(1.0 - " + a1 + ") * " + a2 + " + " + a1Alpha;
    // Each argument is moved from 0..1 to -0.5..0.5, and the factor 4 makes up for the two
    // halvings: 1.0 against 1.0 in one channel gives 4 * 0.25 = 1. The alpha returned here is
    // unused when this is the colour operation, because the caller then copies the dot product
    // into alpha.
    case D3DTOP_DOTPRODUCT3:
        if (alpha) return a1;
        return "vec3(clamp(4.0 * dot(" + a1 + " - 0.5, " + a2 + " - 0.5), 0.0, 1.0))";
    case D3DTOP_MULTIPLYADD: return a0 + " + " + a1 + " * " + a2;
    // Argument 0 is the weight: 1 yields argument 1 and 0 yields argument 2.
    case D3DTOP_LERP: return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default: return a1; // premodulate and bump mapping need shaders: the first argument passes
    }
}

std::string Index(const char* name, int i)
{
    return std::string(name) + "[" + std::to_string(i) + "]";
}

} // namespace

// Must stay in step with the generator: on the combined path P and N are plain zeros, so code that
// starts to read either one needs its key field tested here.
bool UsesCombinedTransform(const FixedFunctionKey& key)
{
    if (key.positionT || key.lighting || key.clipPlanes || (key.points && key.pointScale)) return false;
    // Table fog is worked out per fragment from depth, and the 0xFF mode reads a vertex colour, so
    // neither needs a camera-space position.
    if (key.fogMode && key.fogMode != 0xFF && !key.fogTable) return false;
    for (const FixedFunctionKey::Stage& stage : key.stages)
        if (stage.texGen) return false;
    return true;
}

// Writes both halves as text, with key fields choosing which lines appear, so the shaders hold no
// branches on state. The vertex half sets P, N, color0 and color1 first because lighting, fog,
// coordinates and point size all read them.
GlslPair GenerateFixedFunctionGlsl(const FixedFunctionKey& key, bool vertexShader)
{
    using d9shader::VaryingName;
    const std::string diffuseName = VaryingName({d9shader::kUsageColor, 0});
    const std::string specularName = VaryingName({d9shader::kUsageColor, 1});
    const std::string fogName = VaryingName({d9shader::kUsageFog, 0});
    auto texName = [](int set) { return VaryingName({d9shader::kUsageTexcoord, static_cast<std::uint8_t>(set)}); };
    const bool combined = UsesCombinedTransform(key);
    std::string vs = "#version 330 core\n";
    // The inputs carry no layout qualifiers, so the linker is free to number them. To match
    // AttributeLocation, the names have to be bound to the slots before the program is linked.
    vs += "in vec4 aPosition;\nin vec3 aNormal;\nin float aPointSize;\nin vec4 aColor0;\nin vec4 aColor1;\n";
    for (int i = 0; i < 8; ++i)
        vs += "in vec4 aTexCoord" + std::to_string(i) + ";\n";
    // The uniform block is the same for every key. A driver may drop the uniforms a program does
    // not use, so a location lookup of -1 is normal here.
    vs += "uniform mat4 uWorld;\nuniform mat4 uWorldView;\nuniform mat4 uWorldViewProj;\nuniform mat4 uProj;\n"
          "uniform mat4 uNormalMatrix;\n"
          "uniform vec4 uViewport;\nuniform vec4 uHalfPixel;\nuniform mat4 uTexMatrix[8];\n"
          "uniform vec4 uMatDiffuse;\nuniform vec4 uMatAmbient;\nuniform vec4 uMatSpecular;\nuniform vec4 "
          "uMatEmissive;\nuniform float uMatPower;\nuniform vec4 uGlobalAmbient;\n"
          "uniform vec4 uLightDiffuse[8];\nuniform vec4 uLightSpecular[8];\nuniform vec4 uLightAmbient[8];\n"
          "uniform vec4 uLightPosition[8];\nuniform vec4 uLightDirection[8];\nuniform vec4 uLightAtten[8];\nuniform "
          "vec4 uLightSpot[8];\n"
          "uniform vec4 uFog;\nuniform vec4 uClipPlanes[4];\nuniform vec4 uPoint;\nuniform vec4 uPointScale;\n";
    vs += "out vec4 " + diffuseName + ";\nout vec4 " + specularName + ";\nout vec4 " + fogName + ";\n";
    for (int i = 0; i < 8; ++i)
        vs += "out vec4 " + texName(i) + ";\n";
    vs += "void main() {\n";
    // Absent colours default to opaque white for diffuse, which leaves a modulated texture
    // unchanged, and to zero for specular, which adds nothing.
    vs += std::string("  vec4 color0 = ") + (key.hasColor0 ? "aColor0" : "vec4(1.0)") + ";\n";
    vs += std::string("  vec4 color1 = ") + (key.hasColor1 ? "aColor1" : "vec4(0.0)") + ";\n";
    // In a 640 pixel wide viewport at x = 0, x = 320 maps to 320 / 640 * 2 - 1 = 0, the centre; y
    // is flipped because screen rows run downwards. Multiplying by w cancels the later perspective
    // divide while keeping interpolation perspective-correct.
    if (key.positionT) {
        // Screen-space positions: back to clip space with w = 1 / rhw.
        vs += "  float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
              "  vec2 ndc = vec2((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,\n"
              "                  1.0 - (aPosition.y - uViewport.y) / uViewport.w * 2.0);\n"
              "  gl_Position = vec4(ndc * w, aPosition.z * w, w);\n"
              "  vec3 P = vec3(0.0);\n  vec3 N = vec3(0.0, 0.0, 1.0);\n";
    } else if (combined) {
        // The half-pixel shift is skipped further down for this path, so the uploaded
        // uWorldViewProj must already contain it.
        vs += "  gl_Position = uWorldViewProj * vec4(aPosition.xyz, 1.0);\n  vec3 P = vec3(0.0);\n  vec3 N = "
              "vec3(0.0);\n";
    } else {
        vs += "  vec4 pos = vec4(aPosition.xyz, 1.0);\n  vec4 camera = uWorldView * pos;\n"
              "  vec3 P = camera.xyz;\n  gl_Position = uProj * camera;\n";
        // A missing normal becomes zero, so every light's diffuse and specular terms vanish and
        // only ambient and emissive remain. That zero is also why normalisation below requires
        // hasNormal: normalising a zero vector is undefined.
        vs += std::string("  vec3 N = ") + (key.hasNormal ? "(uNormalMatrix * vec4(aNormal, 0.0)).xyz" : "vec3(0.0)") +
              ";\n";
        if (key.normalizeNormals && key.hasNormal) vs += "  N = normalize(N);\n";
        // The planes are dotted with world-space positions, so they must be uploaded in world
        // space. A negative distance is clipped, and each gl_ClipDistance entry works only while
        // its GL_CLIP_DISTANCE switch is enabled.
        if (key.clipPlanes) {
            vs += "  vec4 worldPos = uWorld * pos;\n";
            for (int i = 0; i < 4; ++i)
                if (key.clipPlanes & (1 << i))
                    vs += "  gl_ClipDistance[" + std::to_string(i) + "] = dot(" + Index("uClipPlanes", i) +
                          ", worldPos);\n";
        }
    }
    // Direct3D samples pixels at their integer corners, OpenGL at their centres.
    if (!combined) vs += "  gl_Position.xy += uHalfPixel.xy * gl_Position.w;\n";
    if (key.lighting) {
        // A vertex colour is used only if colour-vertex mode is on, the source names it and the
        // layout really has it; otherwise the material uniform stands in. A source of COLOR2 with
        // no second colour thus falls back to the material.
        auto source = [&](std::uint8_t src, const char* material) {
            if (!key.colorVertex) return std::string(material);
            if (src == D3DMCS_COLOR1 && key.hasColor0) return std::string("color0");
            if (src == D3DMCS_COLOR2 && key.hasColor1) return std::string("color1");
            return std::string(material);
        };
        vs += "  vec4 matDiffuse = " + source(key.diffuseSource, "uMatDiffuse") + ";\n";
        vs += "  vec4 matAmbient = " + source(key.ambientSource, "uMatAmbient") + ";\n";
        vs += "  vec4 matSpecular = " + source(key.specularSource, "uMatSpecular") + ";\n";
        vs += "  vec4 matEmissive = " + source(key.emissiveSource, "uMatEmissive") + ";\n";
        vs += "  vec3 ambient = uGlobalAmbient.rgb;\n  vec3 diffuseSum = vec3(0.0);\n  vec3 specularSum = vec3(0.0);\n";
        // The camera sits at the origin of camera space looking along +z, so -P points from the
        // vertex to the eye. The constant is the cheaper form for a viewer at infinity.
        vs += std::string("  vec3 V = ") + (key.localViewer ? "normalize(-P)" : "vec3(0.0, 0.0, -1.0)") + ";\n";
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t type = key.lightTypes[i];
            if (type == 0) continue;
            const std::string n = std::to_string(i);
            vs += "  {\n";
            if (type == D3DLIGHT_DIRECTIONAL) {
                // Used as uploaded, without normalising, so the direction must have unit length
                // and be in camera space like N.
                vs += "    vec3 L = -uLightDirection[" + n + "].xyz;\n    float atten = 1.0;\n";
            } else {
                // The w of the position holds the range, beyond which the light contributes
                // nothing. Attenuation factors (1, 0.5, 0) at distance 2 give 1 / (1 + 0.5 * 2) =
                // 0.5. The 1e-6 floors prevent division by zero for a light at the vertex or with
                // all factors zero.
                vs += "    vec3 toLight = uLightPosition[" + n + "].xyz - P;\n    float d = length(toLight);\n"
                      "    vec3 L = toLight / max(d, 1e-6);\n"
                      "    float atten = d > uLightPosition[" + n + "].w ? 0.0 : 1.0 / max(uLightAtten[" + n +
                      "].x + uLightAtten[" + n + "].y * d + uLightAtten[" + n + "].z * d * d, 1e-6);\n";
                // Full strength lies inside the inner cone and none outside the outer one. With
                // cosines 0.9 and 0.7 and falloff 1, rho = 0.8 gives (0.8 - 0.7) / 0.2 = 0.5.
                if (type == D3DLIGHT_SPOT)
                    // uLightSpot: cos(theta / 2), cos(phi / 2), falloff.
                    vs += "    float rho = dot(uLightDirection[" + n + "].xyz, -L);\n"
                          "    vec4 spot = uLightSpot[" + n + "];\n"
                          "    atten *= rho > spot.x ? 1.0 : rho <= spot.y ? 0.0 : "
                          "pow(clamp((rho - spot.y) / max(spot.x - spot.y, 1e-6), 0.0, 1.0), spot.z);\n";
            }
            // A light's ambient part is attenuated but does not depend on the surface's angle to
            // the light.
            vs += "    float nl = max(dot(N, L), 0.0);\n"
                  "    ambient += uLightAmbient[" + n + "].rgb * atten;\n"
                  "    diffuseSum += uLightDiffuse[" + n + "].rgb * nl * atten;\n";
            if (key.specularEnable)
                vs += "    if (nl > 0.0) specularSum += uLightSpecular[" + n +
                      "].rgb * pow(max(dot(N, normalize(L + V)), 0.0), uMatPower) * atten;\n";
            vs += "  }\n";
        }
        // Lighting affects rgb only: alpha comes straight from the diffuse source, and the second
        // colour's alpha is passed along in the specular varying.
        vs += "  " + diffuseName +
              " = vec4(clamp(matEmissive.rgb + matAmbient.rgb * ambient + matDiffuse.rgb * diffuseSum, "
              "0.0, 1.0), matDiffuse.a);\n"
              "  " +
              specularName + " = vec4(clamp(matSpecular.rgb * specularSum, 0.0, 1.0), color1.a);\n";
    } else {
        vs += "  " + diffuseName + " = color0;\n  " + specularName + " = color1;\n";
    }
    // Fog factor: 1 = no fog.
    if (key.fogMode == 0xFF) {
        vs += "  float fogFactor = color1.a;\n";
    } else if (key.fogMode && !key.fogTable) {
        vs += std::string("  float fogDistance = ") + (key.rangeFog ? "length(P)" : "abs(P.z)") + ";\n";
        // uFog holds start, end and density in x, y and z. Linear fog from 10 to 50 at distance 20
        // gives (50 - 20) / (50 - 10) = 0.75, so three quarters of the colour is kept.
        if (key.fogMode == D3DFOG_LINEAR)
            vs += "  float fogFactor = clamp((uFog.y - fogDistance) / (uFog.y - uFog.x), 0.0, 1.0);\n";
        else if (key.fogMode == D3DFOG_EXP)
            vs += "  float fogFactor = clamp(exp(-uFog.z * fogDistance), 0.0, 1.0);\n";
        else
            vs += "  float fogFactor = clamp(exp(-(uFog.z * fogDistance) * (uFog.z * fogDistance)), 0.0, 1.0);\n";
    } else {
        vs += "  float fogFactor = 1.0;\n";
    }
    vs += "  " + fogName + " = vec4(fogFactor);\n";
    // Coordinates are written by stage, not by set: if stage 1 selects set 0, aTexCoord0 goes out
    // in varying 1. Disabled stages still write zeros, since a fragment half reading an unwritten
    // varying would get undefined values.
    for (int s = 0; s < 8; ++s) {
        const FixedFunctionKey::Stage& st = key.stages[s];
        const std::string out = texName(s);
        if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0) {
            vs += "  " + out + " = vec4(0.0);\n";
            continue;
        }
        std::string tc;
        switch (st.texGen) {
        case D3DTSS_TCI_CAMERASPACENORMAL >> 16: tc = "vec4(N, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACEPOSITION >> 16: tc = "vec4(P, 1.0)"; break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16: tc = "vec4(reflect(normalize(P), N), 1.0)"; break;
        case D3DTSS_TCI_SPHEREMAP >> 16:
            tc = "vec4(reflect(normalize(P), N).xy / (2.0 * length(reflect(normalize(P), N) + vec3(0.0, 0.0, 1.0))) + "
                 "0.5, 0.0, 1.0)";
            break;
        default: {
            const std::string a = "aTexCoord" + std::to_string(st.texCoordIndex);
            // Short coordinates are filled up so that a 1 follows the last real component: (0.25,
            // 0.5) becomes (0.25, 0.5, 1, 0). The third column of the texture matrix then acts as
            // the translation of a two-component coordinate.
            switch (st.texCoordDims) {
            case 1: tc = "vec4(" + a + ".x, 1.0, 0.0, 0.0)"; break;
            case 2: tc = "vec4(" + a + ".xy, 1.0, 0.0)"; break;
            case 3: tc = "vec4(" + a + ".xyz, 1.0)"; break;
            case 4: tc = a; break;
            default: tc = "vec4(0.0, 0.0, 0.0, 1.0)"; break;
            }
        }
        }
        if (st.transformCount) tc = Index("uTexMatrix", s) + " * " + tc;
        vs += "  " + out + " = " + tc + ";\n";
    }
    if (key.points) {
        vs += std::string("  float size = ") + (key.hasPointSize ? "aPointSize" : "uPoint.x") + ";\n";
        // Scales by distance from the camera, hence the need for P. With uPointScale = (0, 0, 1,
        // 600), size 0.5 and distance 10, the result is 600 * 0.5 / sqrt(100) = 30 pixels, before
        // the clamp.
        if (key.pointScale)
            vs += "  float de = length(P);\n"
                  "  size = uPointScale.w * size / sqrt(max(uPointScale.x + uPointScale.y * de + uPointScale.z * de * de, "
                  "1e-6));\n";
        // OpenGL heeds gl_PointSize only while GL_PROGRAM_POINT_SIZE is enabled.
        vs += "  gl_PointSize = clamp(size, uPoint.y, uPoint.z);\n";
    }
    vs += "}\n";

    std::string fs = "#version 330 core\n";
    fs += "in vec4 " + diffuseName + ";\nin vec4 " + specularName + ";\nin vec4 " + fogName + ";\n";
    for (int i = 0; i < 8; ++i)
        fs += "in vec4 " + texName(i) + ";\n";
    fs += "uniform vec4 uTFactor;\nuniform vec4 uConstant[8];\nuniform float uAlphaRef;\nuniform vec4 "
          "uFogColor;\nuniform vec4 uFog;\n";
    // Samplers exist only for stages with a texture, and their type must agree with the texture
    // call chosen in the stage loop below.
    for (int s = 0; s < 8; ++s)
        if (key.stages[s].textureKind)
            fs += std::string("uniform ") + (key.stages[s].textureKind == 2 ? "samplerCube" : "sampler2D") +
                  " uSampler" + std::to_string(s) + ";\n";
    // `current` starts as the diffuse colour, so a first stage that reads CURRENT gets diffuse,
    // and with no active stage the diffuse colour is the result.
    fs += "out vec4 fragColor;\nvoid main() {\n  vec4 diffuse = " + diffuseName +
          ";\n  vec4 specular = " + specularName +
          ";\n"
          "  vec4 current = diffuse;\n  vec4 temp = vec4(0.0);\n";
    for (int s = 0; s < 8; ++s) {
        const FixedFunctionKey::Stage& st = key.stages[s];
        if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0) break;
        const std::string n = std::to_string(s);
        // The fixed-function vertex half has already placed each stage's coordinates in that
        // stage's varying, while a vertex shader writes by set. For stage 1 with index 0, the
        // former reads varying 1 and the latter varying 0.
        std::string coord = texName(vertexShader ? st.texCoordIndex : s);
        // Point coordinates run upwards against our top-down rows.
        if (key.pointSprite) coord = "vec4(gl_PointCoord.x, 1.0 - gl_PointCoord.y, 0.0, 1.0)";
        if (st.textureKind == 1)
            fs += "  vec4 tex" + n + " = " +
                  (st.projected ? "textureProj(uSampler" + n + ", " + coord + ".xyw)"
                                : "texture(uSampler" + n + ", " + coord + ".xy)") +
                  ";\n";
        else if (st.textureKind == 2)
            fs += "  vec4 tex" + n + " = texture(uSampler" + n + ", " + coord + ".xyz);\n";
        else
            fs += "  vec4 tex" + n + " = vec4(1.0);\n";
        // A stage that writes `temp` leaves `current` as it was for the next stage.
        const std::string target = st.resultTemp ? "temp" : "current";
        const std::uint8_t colourArgs[3] = {st.colorArg0, st.colorArg1, st.colorArg2};
        const std::uint8_t alphaArgs[3] = {st.alphaArg0, st.alphaArg1, st.alphaArg2};
        const std::string colour = OpExpr(st.colorOp, colourArgs, s, false);
        // With its alpha operation off, a stage passes on the alpha of `current`. In the emitted
        // block c and a are both computed before the target is assigned, so the alpha expression
        // still sees the previous stage's values. The braces let every stage reuse those two
        // names.
        const std::string alphaValue =
            st.alphaOp == D3DTOP_DISABLE || st.alphaOp == 0 ? "current.a" : OpExpr(st.alphaOp, alphaArgs, s, true);
        if (st.colorOp == D3DTOP_DOTPRODUCT3) {
            // The dot product goes to every channel, alpha included.
            fs += "  { vec3 c = " + colour + "; " + target + " = clamp(vec4(c, c.r), 0.0, 1.0); }\n";
        } else {
            fs += "  { vec3 c = " + colour + "; float a = " + alphaValue + "; " + target +
                  " = clamp(vec4(c, a), 0.0, 1.0); }\n";
        }
    }
    fs += "  vec4 color = current;\n";
    // Specular is added after all stages and before fog, so fog covers the highlights too.
    if (key.specularEnable) fs += "  color.rgb = clamp(color.rgb + specular.rgb, 0.0, 1.0);\n";
    // Table fog uses window depth, so its start and end are compared with values from 0 to 1, not
    // with camera distances. Both fog forms blend rgb only and leave alpha untouched for the test
    // that follows.
    if (key.fogMode && key.fogTable) {
        fs += "  float depth = gl_FragCoord.z;\n";
        if (key.fogMode == D3DFOG_LINEAR)
            fs += "  float fog = clamp((uFog.y - depth) / (uFog.y - uFog.x), 0.0, 1.0);\n";
        else if (key.fogMode == D3DFOG_EXP)
            fs += "  float fog = clamp(exp(-uFog.z * depth), 0.0, 1.0);\n";
        else
            fs += "  float fog = clamp(exp(-(uFog.z * depth) * (uFog.z * depth)), 0.0, 1.0);\n";
        fs += "  color.rgb = mix(uFogColor.rgb, color.rgb, fog);\n";
    } else if (key.fogMode) {
        fs += "  color.rgb = mix(uFogColor.rgb, color.rgb, " + fogName + ".x);\n";
    }
    // Functions above ALWAYS end here too, which keeps the kCompare lookup below within its table.
    // That comparison rounds alpha to a whole number, 0.5 becoming floor(128.0) = 128, so
    // uAlphaRef must be on the 0 to 255 scale.
    if (key.alphaFunc == D3DCMP_NEVER || key.alphaFunc > D3DCMP_ALWAYS) {
        fs += "  discard;\n";
    } else if (key.alphaFunc && key.alphaFunc != D3DCMP_ALWAYS) {
        // Compared at 8 bits, as the reference value is.
        fs += std::string("  if (!(floor(color.a * 255.0 + 0.5) ") + kCompare[key.alphaFunc] + " uAlphaRef)) discard;\n";
    }
    fs += "  fragColor = color;\n}\n";
    return GlslPair{std::move(vs), std::move(fs)};
}

// The slot count must be a power of two, because Find and Insert use size - 1 as a bit mask; 64
// gives the mask 63.
FixedFunctionCache::FixedFunctionCache() : m_slots(64)
{
    // The vector's own initialisation leaves value 0, which is a valid index and would make every
    // slot look occupied.
    for (Slot& s : m_slots)
        s.value = -1;
    std::memset(&m_lastKey, 0xFF, sizeof m_lastKey);
}

int FixedFunctionCache::Find(const FixedFunctionKey& key)
{
    // The m_lastValue test comes first, so the remembered key counts only after a successful
    // lookup.
    if (m_lastValue >= 0 && key == m_lastKey) return m_lastValue;
    const std::uint64_t hash = HashKey(key);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = m_slots[i];
        // An empty slot ends the probe, because Insert would have used it for this key. The loop
        // relies on such a slot existing, which Insert ensures by keeping the table at most half
        // full.
        if (s.value < 0) return -1;
        // Comparing hashes first avoids most full key comparisons; the key still has to match, as
        // different keys can share a hash.
        if (s.hash == hash && s.key == key) {
            m_lastKey = key;
            m_lastValue = s.value;
            return s.value;
        }
    }
}

// Stores or replaces the value for a key. The value must not be negative, since a negative one
// marks a slot as empty.
void FixedFunctionCache::Insert(const FixedFunctionKey& key, int value)
{
    // With 64 slots, 32 keys fit; the next call finds 33 * 2 = 66 > 64 and grows first. Growing
    // has to come before the mask is computed, as it changes the slot count.
    if ((m_count + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t hash = HashKey(key);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& s = m_slots[i];
        if (s.value < 0) {
            s = Slot{key, hash, value};
            ++m_count;
            return;
        }
        if (s.hash == hash && s.key == key) {
            s.value = value;
            return;
        }
    }
}

// Doubles the table and inserts everything again, because the wider mask moves keys to other
// slots. The inner Insert calls cannot grow it again: the old entries fill at most a quarter of
// the new table.
void FixedFunctionCache::Grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    // After the swap `old` holds the previous entries and m_slots the new, larger table, which
    // must be marked empty before anything is inserted.
    old.swap(m_slots);
    for (Slot& s : m_slots)
        s.value = -1;
    // Reset because each Insert below counts its key again.
    m_count = 0;
    m_lastValue = -1;
    for (const Slot& s : old)
        if (s.value >= 0) Insert(s.key, s.value);
}

} // namespace platform::d9gl
