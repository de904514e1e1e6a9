// Direct3D 9 shader byte code: the token layout, the decoded form of a shader and the decoder
// that validates a token stream taken from outside data.
//
// DecodeShader reads at most the number of tokens it is given, never past them, and accepts a
// stream only when every instruction is known for its shader version, every register number
// lies inside the register file of that version, every comment fits, flow-control blocks
// nest and close properly (with a depth limit), called labels exist and do not recurse, and
// the end token is present. Everything downstream (the disassembler, the GLSL translator)
// works on a DecodedShader and may rely on those guarantees.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::d9shader {

enum class ShaderType : std::uint8_t { Vertex, Pixel };

// Version tokens: 0xFFFE0000 | major << 8 | minor for vertex shaders, 0xFFFF.... for pixel
// shaders. Minor 1 of major 2 is the "2_x" profile.
constexpr std::uint32_t kVertexVersionTag = 0xFFFE0000u;
constexpr std::uint32_t kPixelVersionTag = 0xFFFF0000u;
constexpr std::uint32_t kEndToken = 0x0000FFFFu;
// Streams longer than this are refused whatever size the caller claims.
constexpr std::size_t kMaxShaderTokens = 1u << 18;

constexpr std::uint32_t VertexVersion(unsigned major, unsigned minor)
{
    return kVertexVersionTag | major << 8 | minor;
}
constexpr std::uint32_t PixelVersion(unsigned major, unsigned minor)
{
    return kPixelVersionTag | major << 8 | minor;
}

// clang-format off
enum class Opcode : std::uint16_t {
    Nop = 0, Mov, Add, Sub, Mad, Mul, Rcp, Rsq, Dp3, Dp4, Min, Max, Slt, Sge, Exp, Log, Lit, Dst, Lrp, Frc,
    M4x4, M4x3, M3x4, M3x3, M3x2, Call, CallNz, Loop, Ret, EndLoop, Label, Dcl, Pow, Crs, Sgn, Abs, Nrm,
    SinCos, Rep, EndRep, If, Ifc, Else, EndIf, Break, Breakc, Mova, DefB, DefI,
    TexCoord = 64, TexKill, Tex, TexBem, TexBeml, TexReg2Ar, TexReg2Gb, TexM3x2Pad, TexM3x2Tex, TexM3x3Pad,
    TexM3x3Tex, Reserved0, TexM3x3Spec, TexM3x3VSpec, Expp, Logp, Cnd, Def, TexReg2Rgb, TexDp3Tex, TexM3x2Depth,
    TexDp3, TexM3x3, TexDepth, Cmp, Bem, Dp2Add, Dsx, Dsy, TexLdd, Setp, TexLdl, Breakp,
    Phase = 0xFFFD, Comment = 0xFFFE, End = 0xFFFF,
};

enum class RegisterType : std::uint8_t {
    Temp = 0, Input = 1, Const = 2, Address = 3, // Address is the texture register t# in pixel shaders
    RastOut = 4, AttrOut = 5, Output = 6,         // Output is oT# before vertex shader 3.0, o# from it
    ConstInt = 7, ColorOut = 8, DepthOut = 9, Sampler = 10, Const2 = 11, Const3 = 12, Const4 = 13,
    ConstBool = 14, Loop = 15, TempFloat16 = 16, MiscType = 17, Label = 18, Predicate = 19,
};

enum class SourceModifier : std::uint8_t {
    None = 0, Neg, Bias, BiasNeg, Sign, SignNeg, Comp, X2, X2Neg, Dz, Dw, Abs, AbsNeg, Not,
};

// clang-format on

enum class TextureType : std::uint8_t { Unknown = 0, Tex2D = 2, Cube = 3, Volume = 4 };

// Comparison of ifc, breakc and setp (the instruction's control bits).
enum class Comparison : std::uint8_t { Gt = 1, Eq, Ge, Lt, Ne, Le };

constexpr std::uint8_t kModSaturate = 1;
constexpr std::uint8_t kModPartialPrecision = 2;
constexpr std::uint8_t kModCentroid = 4;

// texld's control bits.
constexpr std::uint8_t kTexLdProject = 1;
constexpr std::uint8_t kTexLdBias = 2;

// Relative addressing of a parameter: the register (a0 or aL) and the component used.
struct RelativeAddress {
    bool present = false;
    RegisterType type = RegisterType::Address;
    std::uint8_t component = 0; // 0..3
};

struct DestParam {
    RegisterType type = RegisterType::Temp;
    std::uint32_t index = 0;
    std::uint8_t writeMask = 0xF; // bit 0 = x
    std::uint8_t modifiers = 0;   // kMod... bits
    std::int8_t shift = 0;        // result scaled by 2^shift (ps 1.x)
    RelativeAddress relative;
};

struct SourceParam {
    RegisterType type = RegisterType::Temp;
    std::uint32_t index = 0;
    std::uint8_t swizzle = 0xE4; // two bits per component, x in the low bits
    SourceModifier modifier = SourceModifier::None;
    RelativeAddress relative;
};

struct Instruction {
    Opcode opcode = Opcode::Nop;
    std::uint8_t controls = 0; // comparison or texld form
    bool predicated = false;
    bool coissue = false;
    bool hasDest = false;
    std::uint8_t sourceCount = 0;
    DestParam dest;
    SourceParam predicate;
    std::array<SourceParam, 4> sources{};
    // dcl
    std::uint8_t usage = 0;
    std::uint8_t usageIndex = 0;
    TextureType textureType = TextureType::Unknown;
    // def / defi / defb: the literal tokens
    std::array<std::uint32_t, 4> literal{};
    std::size_t tokenOffset = 0; // where the instruction token sits in the stream
};

struct CommentBlock {
    std::size_t offset = 0; // token index of the first token after the comment token
    std::size_t tokens = 0;
};

struct DecodedShader {
    ShaderType type = ShaderType::Vertex;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::vector<Instruction> instructions;
    std::vector<CommentBlock> comments;
    std::size_t tokenCount = 0; // tokens up to and including the end token

    std::uint32_t Version() const { return static_cast<std::uint32_t>(major) << 8 | minor; }
    bool IsPixel() const { return type == ShaderType::Pixel; }
};

// Register file size of `type` for a shader version (0 when the version has no such file).
std::uint32_t RegisterLimit(ShaderType shader, std::uint32_t version, RegisterType type);

// Instruction name as the listing writes it (before form suffixes), or nullptr when unknown.
const char* OpcodeName(Opcode opcode, ShaderType shader, std::uint32_t version);

// Decodes and validates `tokens` (the whole blob; the stream must end inside it). `expected`
// is the kind the create call asks for. On failure `error` says what is wrong. Create calls
// that are given no size pass kMaxShaderTokens: the walk stops at the end token.
bool DecodeShader(std::span<const std::uint32_t> tokens, ShaderType expected, DecodedShader& shader,
                  std::string* error = nullptr);

// Tokens up to and including the end token by a light walk that skips comments and def
// literals (no validation), 0 when no end token is found. For hashing a blob before decoding.
std::size_t StreamLength(std::span<const std::uint32_t> tokens);

} // namespace platform::d9shader
