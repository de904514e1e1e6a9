// Translation of decoded Direct3D 9 shaders to GLSL 3.30, and what a runtime needs to bind the
// result. No OpenGL here: the caller compiles the text and binds by the names reported.
//
// Register semantics kept from Direct3D 9:
//  - float, integer and boolean constants are the uniform arrays `<vs|ps>_c`, `_i`, `_b`
//    (vertex and pixel constants are separate, as on Direct3D); `def`/`defi`/`defb` shadow
//    their registers with values set at the start of main, also under relative addressing;
//    out-of-range relative reads give zero; pixel shader 1.x constants read clamped to [-1, 1].
//  - vertex inputs are attributes at location = input register, reported with their
//    (usage, index) so that a vertex declaration binds by semantic.
//  - values pass between the stages in `vec4` varyings named by semantic (`d3d_texcoord0`,
//    `d3d_color1`, ...). A vertex shader writes the varyings named in `linkedInputs` that it
//    does not write itself with zero, so any vertex/pixel pair links.
//  - the vertex epilogue maps depth from [0, w] to [-w, w] (unless the runtime keeps
//    Direct3D's depth range in clip space: `depthZeroToOne`), applies the optional position
//    fix-up `gl_Position.xy = xy * d3d_posFixup.xy + d3d_posFixup.zw * w` (y flip and the
//    half-pixel offset) and writes gl_ClipDistance[n] = dot(position, d3d_clipPlane[n]) for
//    each enabled user clip plane.
//  - the pixel epilogue applies the optional alpha test to oC0 against `d3d_alphaRef`.
// Anything the translator cannot express makes TranslateShader return false, so a create call
// refuses the shader instead of handing bad text to the GL compiler.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/d9shader/ShaderCode.h"

namespace platform::d9shader {

// Declaration usages that the translator itself refers to.
constexpr std::uint8_t kUsagePosition = 0;
constexpr std::uint8_t kUsagePointSize = 4;
constexpr std::uint8_t kUsageTexcoord = 5;
constexpr std::uint8_t kUsageColor = 10;
constexpr std::uint8_t kUsageFog = 11;
constexpr std::uint8_t kUsageDepth = 12;

struct ShaderSemantic {
    std::uint8_t usage = 0;
    std::uint8_t index = 0;
    friend bool operator==(const ShaderSemantic&, const ShaderSemantic&) = default;
};

struct TranslateOptions {
    bool positionFixup = false;  // vertex: apply the d3d_posFixup uniform
    bool depthZeroToOne = false; // vertex: clip space keeps Direct3D's depth range (no [-w, w] remap)
    std::uint8_t clipPlanes = 0; // vertex: bit n enables user clip plane n (0..5)
    std::uint8_t alphaFunc = 0;  // pixel: 0 off, else a D3DCMP value (1 never .. 8 always)
    // Pixel shader 1.x carries no sampler declarations: the bound textures' types.
    std::array<TextureType, 16> samplerTypes = [] {
        std::array<TextureType, 16> t{};
        t.fill(TextureType::Tex2D);
        return t;
    }();
    std::vector<ShaderSemantic> linkedInputs; // vertex: what the paired pixel shader reads
};

struct ShaderInput {
    ShaderSemantic semantic;
    std::uint32_t reg = 0; // input register
    std::string name;      // attribute or varying name
};

struct ShaderSampler {
    std::uint32_t stage = 0;
    TextureType type = TextureType::Tex2D;
    std::string name;
};

struct TranslatedShader {
    ShaderType type = ShaderType::Vertex;
    std::string glsl;
    std::vector<ShaderInput> inputs;     // vertex: attributes (location = reg); pixel: varyings read
    std::vector<ShaderSemantic> outputs; // vertex: varyings written; pixel: colour targets (usage color)
    std::vector<ShaderSampler> samplers;
    std::string floatConstants; // uniform array names
    std::string intConstants;
    std::string boolConstants;
    std::uint32_t floatConstantCount = 0; // declared array sizes
    std::bitset<256> floatConstantsRead;  // registers read directly (all of them under relative addressing)
    std::bitset<16> intConstantsRead;
    std::bitset<16> boolConstantsRead;
    bool writesDepth = false;
    // ps 1.x bump mapping: set ps_bumpEnv[stage] = (m00, m01, m10, m11) and
    // ps_bumpLuminance[stage] = (scale, offset) from the texture stage states.
    bool usesBumpEnvironment = false;
    bool usesPositionFixup = false;
    bool usesPixelPosition = false; // vPos: set d3d_vPosFixup = (y scale, y offset)
};

// Names of the varying carrying a semantic ("d3d_texcoord0").
std::string VaryingName(ShaderSemantic semantic);

bool TranslateShader(const DecodedShader& shader, const TranslateOptions& options, TranslatedShader& out,
                     std::string* error = nullptr);

} // namespace platform::d9shader
