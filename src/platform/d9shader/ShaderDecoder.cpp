// Decoding and validation of shader token streams (see ShaderCode.h for the guarantees).
#include <algorithm>
#include <map>
#include <set>

#include "platform/d9shader/ShaderCode.h"

namespace platform::d9shader {

namespace {

// Versions are compared as major << 8 | minor, so 0x104 is 1.4. kNone as the minimum marks an
// opcode that the shader kind lacks; kAny as the maximum lies above every version that
// KnownVersion accepts.
constexpr std::uint16_t kNone = 0;
constexpr std::uint16_t kAny = 0xFFFF;

// How the parameters of an instruction are laid out.
enum class Shape : std::uint8_t { Plain, Dcl, Def, DefB, ByVersion };

// One row of the opcode table. Both ends of a version range are included. In ByVersion rows the
// source count is only a placeholder, which Decoder::Instruction replaces once the version is
// known. Dcl, Def and DefB rows have parameter readers of their own that do not consult the
// counts.
struct OpInfo {
    Opcode opcode;
    const char* name;
    Shape shape;
    std::uint8_t dests;
    std::uint8_t sources;
    std::uint16_t vsMin, vsMax, psMin, psMax;
};

// clang-format off
constexpr OpInfo kOps[] = {
    {Opcode::Nop, "nop", Shape::Plain, 0, 0, 0x101, kAny, 0x101, kAny},
    {Opcode::Mov, "mov", Shape::Plain, 1, 1, 0x101, kAny, 0x101, kAny},
    {Opcode::Add, "add", Shape::Plain, 1, 2, 0x101, kAny, 0x101, kAny},
    {Opcode::Sub, "sub", Shape::Plain, 1, 2, 0x101, kAny, 0x101, kAny},
    {Opcode::Mad, "mad", Shape::Plain, 1, 3, 0x101, kAny, 0x101, kAny},
    {Opcode::Mul, "mul", Shape::Plain, 1, 2, 0x101, kAny, 0x101, kAny},
    {Opcode::Rcp, "rcp", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Rsq, "rsq", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Dp3, "dp3", Shape::Plain, 1, 2, 0x101, kAny, 0x101, kAny},
    {Opcode::Dp4, "dp4", Shape::Plain, 1, 2, 0x101, kAny, 0x101, kAny},
    {Opcode::Min, "min", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::Max, "max", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::Slt, "slt", Shape::Plain, 1, 2, 0x101, kAny, kNone, kNone},
    {Opcode::Sge, "sge", Shape::Plain, 1, 2, 0x101, kAny, kNone, kNone},
    {Opcode::Exp, "exp", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Log, "log", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Lit, "lit", Shape::Plain, 1, 1, 0x101, kAny, kNone, kNone},
    {Opcode::Dst, "dst", Shape::Plain, 1, 2, 0x101, kAny, kNone, kNone},
    {Opcode::Lrp, "lrp", Shape::Plain, 1, 3, 0x200, kAny, 0x101, kAny},
    {Opcode::Frc, "frc", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::M4x4, "m4x4", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::M4x3, "m4x3", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::M3x4, "m3x4", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::M3x3, "m3x3", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::M3x2, "m3x2", Shape::Plain, 1, 2, 0x101, kAny, 0x200, kAny},
    {Opcode::Call, "call", Shape::Plain, 0, 1, 0x200, kAny, 0x201, kAny},
    {Opcode::CallNz, "callnz", Shape::Plain, 0, 2, 0x200, kAny, 0x201, kAny},
    {Opcode::Loop, "loop", Shape::Plain, 0, 2, 0x200, kAny, 0x300, kAny},
    {Opcode::Ret, "ret", Shape::Plain, 0, 0, 0x200, kAny, 0x201, kAny},
    {Opcode::EndLoop, "endloop", Shape::Plain, 0, 0, 0x200, kAny, 0x300, kAny},
    {Opcode::Label, "label", Shape::Plain, 0, 1, 0x200, kAny, 0x201, kAny},
    {Opcode::Dcl, "dcl", Shape::Dcl, 1, 0, 0x101, kAny, 0x200, kAny},
    {Opcode::Pow, "pow", Shape::Plain, 1, 2, 0x200, kAny, 0x200, kAny},
    {Opcode::Crs, "crs", Shape::Plain, 1, 2, 0x200, kAny, 0x200, kAny},
    {Opcode::Sgn, "sgn", Shape::ByVersion, 1, 1, 0x200, kAny, kNone, kNone},
    {Opcode::Abs, "abs", Shape::Plain, 1, 1, 0x200, kAny, 0x200, kAny},
    {Opcode::Nrm, "nrm", Shape::Plain, 1, 1, 0x200, kAny, 0x200, kAny},
    {Opcode::SinCos, "sincos", Shape::ByVersion, 1, 1, 0x200, kAny, 0x200, kAny},
    {Opcode::Rep, "rep", Shape::Plain, 0, 1, 0x200, kAny, 0x201, kAny},
    {Opcode::EndRep, "endrep", Shape::Plain, 0, 0, 0x200, kAny, 0x201, kAny},
    {Opcode::If, "if", Shape::Plain, 0, 1, 0x200, kAny, 0x201, kAny},
    {Opcode::Ifc, "if", Shape::Plain, 0, 2, 0x201, kAny, 0x201, kAny},
    {Opcode::Else, "else", Shape::Plain, 0, 0, 0x200, kAny, 0x201, kAny},
    {Opcode::EndIf, "endif", Shape::Plain, 0, 0, 0x200, kAny, 0x201, kAny},
    {Opcode::Break, "break", Shape::Plain, 0, 0, 0x201, kAny, 0x201, kAny},
    {Opcode::Breakc, "break", Shape::Plain, 0, 2, 0x201, kAny, 0x201, kAny},
    {Opcode::Mova, "mova", Shape::Plain, 1, 1, 0x200, kAny, kNone, kNone},
    {Opcode::DefB, "defb", Shape::DefB, 1, 0, 0x200, kAny, 0x200, kAny},
    {Opcode::DefI, "defi", Shape::Def, 1, 0, 0x200, kAny, 0x200, kAny},
    {Opcode::TexCoord, "texcoord", Shape::ByVersion, 1, 0, kNone, kNone, 0x101, 0x104},
    {Opcode::TexKill, "texkill", Shape::Plain, 1, 0, kNone, kNone, 0x101, kAny},
    {Opcode::Tex, "tex", Shape::ByVersion, 1, 0, kNone, kNone, 0x101, kAny},
    {Opcode::TexBem, "texbem", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexBeml, "texbeml", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexReg2Ar, "texreg2ar", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexReg2Gb, "texreg2gb", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x2Pad, "texm3x2pad", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x2Tex, "texm3x2tex", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x3Pad, "texm3x3pad", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x3Tex, "texm3x3tex", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x3Spec, "texm3x3spec", Shape::Plain, 1, 2, kNone, kNone, 0x101, 0x103},
    {Opcode::TexM3x3VSpec, "texm3x3vspec", Shape::Plain, 1, 1, kNone, kNone, 0x101, 0x103},
    {Opcode::Expp, "expp", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Logp, "logp", Shape::Plain, 1, 1, 0x101, kAny, 0x200, kAny},
    {Opcode::Cnd, "cnd", Shape::Plain, 1, 3, kNone, kNone, 0x101, 0x104},
    {Opcode::Def, "def", Shape::Def, 1, 0, 0x101, kAny, 0x101, kAny},
    {Opcode::TexReg2Rgb, "texreg2rgb", Shape::Plain, 1, 1, kNone, kNone, 0x102, 0x103},
    {Opcode::TexDp3Tex, "texdp3tex", Shape::Plain, 1, 1, kNone, kNone, 0x102, 0x103},
    {Opcode::TexM3x2Depth, "texm3x2depth", Shape::Plain, 1, 1, kNone, kNone, 0x103, 0x103},
    {Opcode::TexDp3, "texdp3", Shape::Plain, 1, 1, kNone, kNone, 0x102, 0x103},
    {Opcode::TexM3x3, "texm3x3", Shape::Plain, 1, 1, kNone, kNone, 0x102, 0x103},
    {Opcode::TexDepth, "texdepth", Shape::Plain, 1, 0, kNone, kNone, 0x104, 0x104},
    {Opcode::Cmp, "cmp", Shape::Plain, 1, 3, kNone, kNone, 0x102, kAny},
    {Opcode::Bem, "bem", Shape::Plain, 1, 2, kNone, kNone, 0x104, 0x104},
    {Opcode::Dp2Add, "dp2add", Shape::Plain, 1, 3, kNone, kNone, 0x200, kAny},
    {Opcode::Dsx, "dsx", Shape::Plain, 1, 1, kNone, kNone, 0x201, kAny},
    {Opcode::Dsy, "dsy", Shape::Plain, 1, 1, kNone, kNone, 0x201, kAny},
    {Opcode::TexLdd, "texldd", Shape::Plain, 1, 4, kNone, kNone, 0x201, kAny},
    {Opcode::Setp, "setp", Shape::Plain, 1, 2, 0x201, kAny, 0x201, kAny},
    {Opcode::TexLdl, "texldl", Shape::Plain, 1, 2, 0x300, kAny, 0x300, kAny},
    {Opcode::Breakp, "break", Shape::Plain, 0, 1, 0x201, kAny, 0x201, kAny},
    {Opcode::Phase, "phase", Shape::Plain, 0, 0, kNone, kNone, 0x104, 0x104},
};
// clang-format on

const OpInfo* FindOp(std::uint16_t opcode)
{
    // Reserved0 has no row, so it is refused as unknown. Comment and End have none either: Run
    // handles both before it looks up an opcode.
    for (const OpInfo& info : kOps)
        if (static_cast<std::uint16_t>(info.opcode) == opcode) return &info;
    return nullptr;
}

bool Allowed(const OpInfo& info, ShaderType type, std::uint32_t version)
{
    const std::uint16_t lo = type == ShaderType::Vertex ? info.vsMin : info.psMin;
    const std::uint16_t hi = type == ShaderType::Vertex ? info.vsMax : info.psMax;
    // Example: texm3x2depth has 0x103 at both ends, so it passes in pixel shader 1.3 alone.
    return lo != kNone && version >= lo && version <= hi;
}

// The versions are listed one by one because many table rows have no upper bound and would accept,
// say, version 4.0.
bool KnownVersion(ShaderType type, std::uint32_t version)
{
    if (type == ShaderType::Vertex) return version == 0x101 || version == 0x200 || version == 0x201 || version == 0x300;
    return (version >= 0x101 && version <= 0x104) || version == 0x200 || version == 0x201 || version == 0x300;
}

// Works in two passes. Run reads the tokens into the caller's DecodedShader and checks each
// parameter as it is read; Structure then checks what needs the whole instruction list. The tokens
// and the shader are referred to, not copied, so both must outlive the decoder. An object serves
// one run, since the first error stays in it.
class Decoder {
public:
    Decoder(std::span<const std::uint32_t> tokens, DecodedShader& shader) : m_tokens(tokens), m_shader(shader) {}

    bool Run(ShaderType expected)
    {
        if (m_tokens.empty()) return Fail("empty stream");
        // A longer blob is cut rather than refused at once: it can still pass when its end token
        // lies within the first 262144 tokens, and otherwise fails as truncated.
        if (m_tokens.size() > kMaxShaderTokens) m_tokens = m_tokens.first(kMaxShaderTokens);
        const std::uint32_t version = m_tokens[0];
        const std::uint32_t tag = version & 0xFFFF0000u;
        if (tag != kVertexVersionTag && tag != kPixelVersionTag) return Fail("no version token");
        // Example: 0xFFFE0300 gives a vertex shader with major 3 and minor 0, hence m_version
        // 0x300.
        m_shader.type = tag == kVertexVersionTag ? ShaderType::Vertex : ShaderType::Pixel;
        m_shader.major = static_cast<std::uint8_t>(version >> 8);
        m_shader.minor = static_cast<std::uint8_t>(version);
        m_version = m_shader.Version();
        if (m_shader.type != expected) return Fail("wrong shader type for the create call");
        if (!KnownVersion(m_shader.type, m_version)) return Fail("unknown shader version");
        // The caller may hand in a shader that was used before, and the loop below only appends.
        m_shader.instructions.clear();
        m_shader.comments.clear();
        std::size_t i = 1;
        for (;;) {
            if (i >= m_tokens.size()) return Fail("truncated stream: no end token");
            const std::uint32_t token = m_tokens[i];
            // Compared as a whole token. 0x0001FFFF, for instance, is no end token: it goes on to
            // Instruction, where opcode 65535 has no row and fails.
            if (token == kEndToken) {
                m_shader.tokenCount = i + 1;
                break;
            }
            if ((token & 0xFFFFu) == static_cast<std::uint32_t>(Opcode::Comment)) {
                if (token & 0x80000000u) return Fail("bad comment token");
                const std::size_t length = token >> 16 & 0x7FFFu;
                // i is below the size here, so the subtraction cannot wrap. Example: 0x0003FFFE at
                // index 5 covers tokens 6 to 8, and the walk goes on at 9.
                if (length > m_tokens.size() - i - 1) return Fail("comment longer than the stream");
                m_shader.comments.push_back({i + 1, length});
                i += 1 + length;
                continue;
            }
            // Moves i past the instruction and its parameters when it succeeds.
            if (!Instruction(i)) return false;
        }
        return Structure();
    }

    const std::string& Error() const { return m_error; }

private:
    // Keeps the first message, the one closest to the cause, and returns false so that a check can
    // report and leave in one statement.
    bool Fail(const std::string& message)
    {
        if (m_error.empty()) m_error = message;
        return false;
    }

    // From major version 2 on, an instruction token carries its length, a relative address takes a
    // token of its own and co-issue is refused.
    bool Modern() const { return m_shader.major >= 2; }

    // Parameter and literal tokens are all read through here, which keeps the walk inside the
    // span. pos moves only when a token was there.
    bool Next(std::size_t& pos, std::uint32_t& token)
    {
        if (pos >= m_tokens.size()) return Fail("truncated stream");
        token = m_tokens[pos++];
        return true;
    }

    static RegisterType TypeOf(std::uint32_t token)
    {
        // The five-bit type is split in the token: bits 28 to 30 hold its low three bits, bits 11
        // and 12 its high two. Example: a sampler (10, binary 01010) has 2 in bits 28 to 30 and
        // bit 11 set.
        return static_cast<RegisterType>((token >> 28 & 7) | (token >> 8 & 0x18));
    }

    // A limit of 0 means that the version has no such register file, so even index 0 fails. Type
    // numbers without an enumerator also get 0 from RegisterLimit and are refused here, which lets
    // TypeOf cast unchecked.
    bool Register(RegisterType type, std::uint32_t index)
    {
        const std::uint32_t limit = RegisterLimit(m_shader.type, m_version, type);
        if (index >= limit) return Fail("register index out of range");
        return true;
    }

    bool Relative(std::size_t& pos, std::uint32_t token, RegisterType type, RelativeAddress& relative)
    {
        // Bit 13 marks relative addressing. Without it no further token belongs to the parameter,
        // and relative.present stays false.
        if (!(token & (1u << 13))) return true;
        const bool vs = m_shader.type == ShaderType::Vertex;
        // Constants may be indexed in every vertex shader version but in pixel shaders only from
        // 3.0; inputs and outputs only from 3.0; other files not at all.
        const bool allowed = type == RegisterType::Const                                   ? vs || m_version >= 0x300
                             : type == RegisterType::Input || type == RegisterType::Output ? m_version >= 0x300
                                                                                           : false;
        if (!allowed) return Fail("relative addressing not allowed here");
        relative.present = true;
        // Returns without reading a token: in 1.1 code the next one already belongs to the next
        // parameter or instruction.
        if (!Modern()) { // vertex shader 1.1: a0.x implied
            relative.type = RegisterType::Address;
            relative.component = 0;
            return true;
        }
        std::uint32_t address = 0;
        if (!Next(pos, address)) return false;
        if (!(address & 0x80000000u)) return Fail("bad relative address token");
        relative.type = TypeOf(address);
        // Keeps the first component of the address token's swizzle: 0x55 in bits 16 to 23 gives 1,
        // that is y.
        relative.component = static_cast<std::uint8_t>(address >> 16 & 3);
        // The address type is accepted for vertex shaders only, because the same number means t#
        // in pixel shaders. Whether the version has aL at all is left to the Register call below.
        if (relative.type != RegisterType::Loop && !(relative.type == RegisterType::Address && vs))
            return Fail("relative address register must be a0 or aL");
        return Register(relative.type, address & 0x7FFu);
    }

    bool Dest(std::size_t& pos, DestParam& dest)
    {
        std::uint32_t token = 0;
        if (!Next(pos, token)) return false;
        if (!(token & 0x80000000u)) return Fail("bad destination token");
        dest.type = TypeOf(token);
        dest.index = token & 0x7FFu;
        dest.writeMask = static_cast<std::uint8_t>(token >> 16 & 0xF);
        dest.modifiers = static_cast<std::uint8_t>(token >> 20 & 0xF);
        const int shift = static_cast<int>(token >> 24 & 0xF);
        // The shift is a signed four-bit number: 1 doubles the result, while 15 becomes -1 and
        // halves it.
        dest.shift = static_cast<std::int8_t>(shift >= 8 ? shift - 16 : shift);
        // The address token follows its parameter directly, so it must be read before the next
        // parameter.
        if (!Relative(pos, token, dest.type, dest.relative)) return false;
        return Register(dest.type, dest.index);
    }

    bool Source(std::size_t& pos, SourceParam& source)
    {
        std::uint32_t token = 0;
        if (!Next(pos, token)) return false;
        if (!(token & 0x80000000u)) return Fail("bad source token");
        source.type = TypeOf(token);
        source.index = token & 0x7FFu;
        // The cast keeps bits 16 to 23. 0xE4 there is the plain order: read in pairs from the low
        // bits, it gives 0, 1, 2, 3 for x, y, z, w.
        source.swizzle = static_cast<std::uint8_t>(token >> 16);
        const std::uint32_t modifier = token >> 24 & 0xF;
        // Four bits can hold 14 and 15, which have no enumerator, so the range is checked before
        // the cast.
        if (modifier > static_cast<std::uint32_t>(SourceModifier::Not)) return Fail("unknown source modifier");
        source.modifier = static_cast<SourceModifier>(modifier);
        if (!Relative(pos, token, source.type, source.relative)) return false;
        return Register(source.type, source.index);
    }

    // Decodes the instruction at i. Parameters are read through a separate position, so i still
    // marks the start when the length is checked, and it moves only on success.
    bool Instruction(std::size_t& i)
    {
        const std::uint32_t token = m_tokens[i];
        const std::uint16_t code = static_cast<std::uint16_t>(token);
        const OpInfo* info = FindOp(code);
        if (!info) return Fail("unknown opcode " + std::to_string(code));
        if (!Allowed(*info, m_shader.type, m_version)) return Fail(std::string(info->name) + " not allowed here");
        // Bit 31 marks parameter tokens. A stray one can pass the opcode lookup: 0x800F0000, r0
        // with a full mask, has the low half of a nop, and only this bit tells them apart.
        if (token & 0x80000000u) return Fail("bad instruction token");
        // The type needs its namespace because this method's name hides it. The entry is appended
        // before its parameters are checked, so a failure leaves a partial one, which DecodeShader
        // clears away.
        d9shader::Instruction& in = m_shader.instructions.emplace_back();
        in.opcode = info->opcode;
        in.tokenOffset = i;
        in.controls = static_cast<std::uint8_t>(token >> 16);
        in.predicated = (token & (1u << 28)) != 0;
        in.coissue = (token & (1u << 30)) != 0;
        if (in.coissue && (m_shader.type != ShaderType::Pixel || Modern())) return Fail("co-issue outside ps 1.x");
        std::size_t pos = i + 1;
        unsigned dests = info->dests;
        unsigned sources = info->sources;
        if (info->shape == Shape::ByVersion) {
            // sgn and sincos take two further sources before 3.0. tex has no source up to 1.3,
            // where the destination's number also names the texture stage; 1.4 adds the
            // coordinates and 2.0 the sampler.
            if (in.opcode == Opcode::Sgn || in.opcode == Opcode::SinCos)
                sources = m_version >= 0x300 ? 1 : 3;
            else if (in.opcode == Opcode::Tex)
                sources = m_version < 0x104 ? 0 : m_version == 0x104 ? 1 : 2;
            else if (in.opcode == Opcode::TexCoord)
                sources = m_version == 0x104 ? 1 : 0;
        }
        // The control bits mean different things per opcode. For these three they are a
        // Comparison, so 0 and 7 fail and later code can cast the value.
        if (in.opcode == Opcode::Ifc || in.opcode == Opcode::Breakc || in.opcode == Opcode::Setp) {
            if (in.controls < 1 || in.controls > 6) return Fail("bad comparison");
        } else if (in.opcode == Opcode::Tex && m_version >= 0x200) {
            // Projection (1) and bias (2) are separate forms of texld; both bits together, 3, are
            // refused.
            if (in.controls > kTexLdBias) return Fail("bad texld form");
        } else if (in.controls != 0 && Modern()) {
            return Fail("unexpected instruction controls");
        }
        if (info->shape == Shape::Dcl) {
            std::uint32_t dcl = 0;
            if (!Next(pos, dcl)) return false;
            if (!(dcl & 0x80000000u)) return Fail("bad dcl token");
            // Example: 0x80010005 is usage 5 with index 1, the second texture coordinate set;
            // 0x90000000 carries texture type 2, a 2D sampler.
            in.usage = static_cast<std::uint8_t>(dcl & 0x1F);
            in.usageIndex = static_cast<std::uint8_t>(dcl >> 16 & 0xF);
            in.textureType = static_cast<TextureType>(dcl >> 27 & 0xF);
            in.hasDest = true;
            if (!Dest(pos, in.dest)) return false;
            const RegisterType t = in.dest.type;
            // Only samplers need a texture type. Among the other files, the address type may be
            // declared in pixel shaders alone, where it is t#; a0 in a vertex shader takes no
            // declaration.
            if (t == RegisterType::Sampler) {
                if (in.textureType != TextureType::Tex2D && in.textureType != TextureType::Cube &&
                    in.textureType != TextureType::Volume)
                    return Fail("bad sampler type");
            } else if (t != RegisterType::Input && t != RegisterType::Output && t != RegisterType::MiscType &&
                       !(t == RegisterType::Address && m_shader.type == ShaderType::Pixel)) {
                return Fail("dcl of a register that takes no declaration");
            }
            // The field could hold 31, but Direct3D's declaration usages end at 13.
            if (in.usage > 13) return Fail("bad dcl usage");
        } else if (info->shape == Shape::Def || info->shape == Shape::DefB) {
            in.hasDest = true;
            if (!Dest(pos, in.dest)) return false;
            const RegisterType want = in.opcode == Opcode::Def    ? RegisterType::Const
                                      : in.opcode == Opcode::DefI ? RegisterType::ConstInt
                                                                  : RegisterType::ConstBool;
            // A literal belongs to one fixed constant, so a relative destination makes no sense
            // here.
            if (in.dest.type != want || in.dest.relative.present) return Fail("bad def register");
            const unsigned count = info->shape == Shape::Def ? 4 : 1;
            // Literals are taken as they are, without the test of bit 31 that other parameters
            // get: a float may have any bits, and -1.0 is 0xBF800000. def and defi carry four of
            // them, defb one.
            for (unsigned k = 0; k < count; ++k)
                if (!Next(pos, in.literal[k])) return false;
        } else {
            // texkill reads its register, yet the byte code stores it as a destination; hasDest
            // alone therefore does not prove a write.
            if (dests) {
                in.hasDest = true;
                if (!Dest(pos, in.dest)) return false;
            }
            // The predicate sits between the destination and the sources, so this order of reads
            // matters. Its register file has size 1 from 2.1 on and 0 before, so Source refuses
            // both p1 and predication in older versions.
            if (in.predicated) {
                if (!Source(pos, in.predicate)) return false;
                if (in.predicate.type != RegisterType::Predicate) return Fail("predicate must be p0");
            }
            // At most four, for texldd, which is the size of the sources array.
            in.sourceCount = static_cast<std::uint8_t>(sources);
            for (unsigned k = 0; k < sources; ++k)
                if (!Source(pos, in.sources[k])) return false;
        }
        if (in.predicated && in.opcode == Opcode::Dcl) return Fail("predicated declaration");
        if (Modern()) {
            // The length counts the tokens after the instruction token. Example: add with a
            // destination and two sources at index 10 ends with pos 14, and 14 - 10 - 1 matches a
            // declared 3. StreamLength steps by this same field, so a wrong one would put the two
            // walks out of step.
            const std::size_t declared = token >> 24 & 0xF;
            if (declared != pos - i - 1) return Fail("instruction length does not match its parameters");
        }
        i = pos;
        return true;
    }

    // Block nesting, loop depth, labels and subroutine calls.
    bool Structure()
    {
        enum class Block : std::uint8_t { If, Else, Loop, Rep };
        std::vector<Block> stack;
        unsigned loops = 0;
        bool inMain = true;
        bool afterRet = false;
        int current = -1; // label being defined (-1: main)
        std::set<std::uint32_t> labels;
        std::map<int, std::set<std::uint32_t>> calls;
        for (const d9shader::Instruction& in : m_shader.instructions) {
            // After a ret only a label may follow, so every instruction belongs either to the main
            // program or to a labelled subroutine.
            if (afterRet && in.opcode != Opcode::Label) return Fail("code after ret outside a label");
            switch (in.opcode) {
            case Opcode::If:
            case Opcode::Ifc: stack.push_back(Block::If); break;
            case Opcode::Else:
                if (stack.empty() || stack.back() != Block::If) return Fail("else without if");
                // Changing the entry on top makes a second else for the same if fail the test
                // above, while endif accepts either kind.
                stack.back() = Block::Else;
                break;
            case Opcode::EndIf:
                if (stack.empty() || (stack.back() != Block::If && stack.back() != Block::Else))
                    return Fail("endif without if");
                stack.pop_back();
                break;
            case Opcode::Loop:
            case Opcode::Rep:
                stack.push_back(in.opcode == Opcode::Loop ? Block::Loop : Block::Rep);
                // loop and rep share one count, so four may be open at once in any mix and the
                // fifth fails. if blocks between them do not count here, only towards the limit on
                // the stack.
                if (++loops > 4) return Fail("loops nested too deeply");
                break;
            case Opcode::EndLoop:
            case Opcode::EndRep:
                // The kinds must match: endrep cannot close a loop, nor endloop a rep.
                if (stack.empty() || stack.back() != (in.opcode == Opcode::EndLoop ? Block::Loop : Block::Rep))
                    return Fail("unbalanced loop");
                stack.pop_back();
                --loops;
                break;
            case Opcode::Break:
            case Opcode::Breakc:
            case Opcode::Breakp:
                // Tests the count and not the top of the stack, since a break may stand in an if
                // inside the loop.
                if (loops == 0) return Fail("break outside a loop");
                break;
            case Opcode::Label:
                if (!stack.empty()) return Fail("label inside a block");
                // Source accepts any register file the version has, so the kind of register is
                // checked here and again for calls.
                if (in.sources[0].type != RegisterType::Label) return Fail("label needs l#");
                if (!labels.insert(in.sources[0].index).second) return Fail("label defined twice");
                // Calls found from here on are recorded as made by this label.
                current = static_cast<int>(in.sources[0].index);
                inMain = false;
                afterRet = false;
                break;
            case Opcode::Ret:
                if (!stack.empty()) return Fail("ret inside a block");
                afterRet = true;
                break;
            case Opcode::Call:
            case Opcode::CallNz:
                if (in.sources[0].type != RegisterType::Label) return Fail("call needs l#");
                // Records an edge of the call graph. The target may be defined further on, so
                // whether it exists is checked after the loop.
                calls[current].insert(in.sources[0].index);
                break;
            default: break;
            }
            if (stack.size() > 28) return Fail("blocks nested too deeply");
        }
        (void)inMain;
        if (!stack.empty()) return Fail("unclosed block");
        for (const auto& [from, targets] : calls)
            for (std::uint32_t target : targets)
                if (!labels.count(target)) return Fail("call of an undefined label");
        // A call graph with a cycle cannot become GLSL (no recursion there).
        std::map<int, int> state; // 1 visiting, 2 done
        // Depth-first walk from the main program (-1) with an explicit stack. The flag marks an
        // entry that closes its node after everything the node calls has been handled; a state of
        // 0 means not yet seen.
        std::vector<std::pair<int, bool>> work{{-1, false}};
        while (!work.empty()) {
            auto [node, leaving] = work.back();
            work.pop_back();
            if (leaving) {
                state[node] = 2;
                continue;
            }
            // A label can be queued twice. When main calls l0 and l1, and l1 calls l0, l1 is
            // popped first and queues l0 again; the older entry later finds l0 done.
            if (state[node] == 2) continue;
            state[node] = 1;
            work.push_back({node, true});
            for (std::uint32_t target : calls[node]) {
                const int t = static_cast<int>(target);
                // State 1 means that the target is still open on the path from main to this node,
                // so the call closes a cycle. A label that calls itself fails here at once.
                if (state[t] == 1) return Fail("recursive call");
                if (state[t] == 0) work.push_back({t, false});
            }
        }
        return true;
    }

    std::span<const std::uint32_t> m_tokens;
    DecodedShader& m_shader;
    // Major << 8 | minor, the form that the opcode table and RegisterLimit compare.
    std::uint32_t m_version = 0;
    std::string m_error;
};

} // namespace

// Returns a count, so the highest valid index is one less. The shader kind is split first because
// type numbers are shared: 3 is a0 in a vertex shader and t# in a pixel shader.
std::uint32_t RegisterLimit(ShaderType shader, std::uint32_t version, RegisterType type)
{
    const bool sm3 = version >= 0x300;
    const bool sm2 = version >= 0x200;
    if (shader == ShaderType::Vertex) {
        switch (type) {
        case RegisterType::Temp: return sm3 || version == 0x201 ? 32 : 12;
        case RegisterType::Input: return 16;
        case RegisterType::Const: return 256;
        case RegisterType::Address: return 1;
        // Position, fog and point size. In 3.0 these and the colour outputs give way to the
        // declared o# registers, so both files shrink to 0 while Output grows from 8 to 12.
        case RegisterType::RastOut: return sm3 ? 0 : 3;
        case RegisterType::AttrOut: return sm3 ? 0 : 2;
        case RegisterType::Output: return sm3 ? 12 : 8;
        case RegisterType::ConstInt:
        case RegisterType::ConstBool: return sm2 ? 16 : 0;
        case RegisterType::Loop: return sm2 ? 1 : 0;
        case RegisterType::Sampler: return sm3 ? 4 : 0;
        // The index field has 11 bits, so 2048 admits every label number that can be encoded.
        case RegisterType::Label: return sm2 ? 2048 : 0;
        case RegisterType::Predicate: return version >= 0x201 ? 1 : 0;
        default: return 0;
        }
    }
    switch (type) {
    // Read left to right: 32 for 3.0 and 2.1, 12 for 2.0, 6 for 1.4 and 2 for 1.1 to 1.3.
    case RegisterType::Temp: return sm3 || version == 0x201 ? 32 : sm2 ? 12 : version == 0x104 ? 6 : 2;
    case RegisterType::Input: return sm3 ? 10 : 2;
    case RegisterType::Const: return sm3 ? 224 : sm2 ? 32 : 8;
    // 3.0 has no t# file; texture coordinates arrive there through the declared inputs, which grow
    // to ten.
    case RegisterType::Address: return sm3 ? 0 : sm2 ? 8 : version == 0x104 ? 6 : 4; // t#
    // 1.x code has no colour output register, since its result is what r0 holds at the end.
    case RegisterType::ColorOut: return sm2 ? 4 : 0;
    case RegisterType::DepthOut: return sm2 ? 1 : 0;
    case RegisterType::Sampler: return sm2 ? 16 : 0;
    case RegisterType::ConstInt:
    case RegisterType::ConstBool: return sm2 ? 16 : 0;
    case RegisterType::Loop: return sm3 ? 1 : 0;
    case RegisterType::MiscType: return sm3 ? 2 : 0;
    case RegisterType::Label: return version >= 0x201 ? 2048 : 0;
    case RegisterType::Predicate: return version >= 0x201 ? 1 : 0;
    default: return 0;
    }
}

const char* OpcodeName(Opcode opcode, ShaderType shader, std::uint32_t version)
{
    // One opcode number goes by different names depending on the version, so these two are settled
    // before the table is asked.
    if (opcode == Opcode::Tex) return shader == ShaderType::Pixel && version < 0x104 ? "tex" : "texld";
    if (opcode == Opcode::TexCoord) return version == 0x104 ? "texcrd" : "texcoord";
    const OpInfo* info = FindOp(static_cast<std::uint16_t>(opcode));
    return info ? info->name : nullptr;
}

bool DecodeShader(std::span<const std::uint32_t> tokens, ShaderType expected, DecodedShader& shader, std::string* error)
{
    Decoder decoder(tokens, shader);
    if (decoder.Run(expected)) return true;
    if (error) *error = decoder.Error();
    // Leaves no partly decoded instruction list behind; the version fields and comments found so
    // far stay as they were read.
    shader.instructions.clear();
    return false;
}

std::size_t StreamLength(std::span<const std::uint32_t> tokens)
{
    if (tokens.empty()) return 0;
    // The version token is not checked here, so a length says nothing about validity.
    const bool modern = (tokens[0] >> 8 & 0xFF) >= 2;
    const std::size_t n = std::min(tokens.size(), kMaxShaderTokens);
    // From version 2 on the walk jumps by each instruction's declared length. 1.x instructions
    // carry none, so their parameters are passed one at a time, told by bit 31. def needs its jump
    // of 6 (instruction, destination, four literals) because a literal 0x0000FFFF would read as
    // the end token. A jump past n ends the loop and gives 0.
    for (std::size_t i = 1; i < n;) {
        const std::uint32_t t = tokens[i];
        if (t == kEndToken) return i + 1;
        if ((t & 0x8000FFFFu) == static_cast<std::uint32_t>(Opcode::Comment))
            i += 1 + (t >> 16 & 0x7FFF);
        else if (t & 0x80000000u)
            ++i; // a parameter of shader model 1 code
        else if (modern)
            i += 1 + (t >> 24 & 0xF);
        else
            i += (t & 0xFFFF) == static_cast<std::uint32_t>(Opcode::Def) ? 6 : 1; // literals may look like anything
    }
    return 0;
}

} // namespace platform::d9shader
