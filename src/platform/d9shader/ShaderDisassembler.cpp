// Assembly listing of decoded shaders.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/d9shader/ShaderDisassembler.h"

namespace platform::d9shader {

namespace {

// Writes a decoded shader as an assembly listing, one text line per instruction. DisassembleTokens
// decodes raw tokens first and passes the result to Disassemble, which runs a Lister over it.
// Lister appends to a single string: Run writes the version line, Line picks the layout for an
// instruction, and Dest and Source spell the operands from a register name, an optional relative
// address, modifiers and a mask or swizzle. The usage table is indexed directly by the usage code
// and also feeds UsageName, so the GLSL varying names depend on its spelling and order.
const char* const kUsageNames[] = {"position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
                                   "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};

// Codes index the table directly, so 1 gives "_gt" and 6 gives "_le". Code 0 and codes above 6 add
// nothing to the mnemonic.
const char* ComparisonSuffix(std::uint8_t c)
{
    static const char* const names[] = {"", "_gt", "_eq", "_ge", "_lt", "_ne", "_le"};
    return c <= 6 ? names[c] : "";
}

// Holds the state of one listing. The shader is kept by reference and must outlive the object, and
// m_out only grows, so an instance is meant for a single Run.
class Lister {
public:
    explicit Lister(const DecodedShader& shader) : m_shader(shader), m_version(shader.Version()) {}

    std::string Run()
    {
        m_out = "    ";
        m_out += m_shader.IsPixel() ? "ps_" : "vs_";
        m_out += std::to_string(m_shader.major) + "_";
        // Version 2.1 is spelled "2_x"; other versions print the minor number, so 3.0 becomes
        // "3_0".
        m_out += m_shader.major == 2 && m_shader.minor == 1 ? "x" : std::to_string(m_shader.minor);
        m_out += '\n';
        for (const Instruction& in : m_shader.instructions) {
            m_out += "    ";
            Line(in);
            m_out += '\n';
        }
        return m_out;
    }

private:
    bool Pixel() const { return m_shader.IsPixel(); }

    std::string RegisterName(RegisterType type, std::uint32_t index) const
    {
        const std::string n = std::to_string(index);
        switch (type) {
        case RegisterType::Temp: return "r" + n;
        case RegisterType::Input: return "v" + n;
        case RegisterType::Const: return "c" + n;
        // The same register type means a texture register in a pixel shader and the address
        // register in a vertex shader, so the shader kind has to pick the letter.
        case RegisterType::Address: return Pixel() ? "t" + n : "a" + n;
        case RegisterType::RastOut: return index == 0 ? "oPos" : index == 1 ? "oFog" : "oPts";
        case RegisterType::AttrOut: return "oD" + n;
        // Output registers are o# from version 3.0 on and oT# before it.
        case RegisterType::Output: return m_version >= 0x300 ? "o" + n : "oT" + n;
        case RegisterType::ConstInt: return "i" + n;
        case RegisterType::ColorOut: return "oC" + n;
        case RegisterType::DepthOut: return "oDepth";
        case RegisterType::Sampler: return "s" + n;
        case RegisterType::ConstBool: return "b" + n;
        case RegisterType::Loop: return "aL";
        case RegisterType::MiscType: return index == 0 ? "vPos" : "vFace";
        case RegisterType::Label: return "l" + n;
        case RegisterType::Predicate: return "p" + n;
        default: return "?" + n;
        }
    }

    // Puts a relative index in brackets after the bare register letters. Type Const with index 5
    // and component 0 of a0 gives "c[a0.x + 5]"; with index 0 the sum is dropped and it reads
    // "c[a0.x]".
    std::string Addressed(RegisterType type, std::uint32_t index, const RelativeAddress& relative) const
    {
        if (!relative.present) return RegisterName(type, index);
        std::string base = RegisterName(type, 0);
        // RegisterName is asked for number 0 and its trailing digits are cut off, which leaves the
        // prefix, for example "c0" to "c". The real index goes inside the brackets.
        while (!base.empty() && base.back() >= '0' && base.back() <= '9')
            base.pop_back();
        std::string address =
            relative.type == RegisterType::Loop ? std::string("aL") : std::string("a0.") + "xyzw"[relative.component];
        if (index) address += " + " + std::to_string(index);
        return base + "[" + address + "]";
    }

    // Bit 0 is x and bit 3 is w. A full mask prints nothing; 0x5 prints ".xz".
    static std::string Mask(std::uint8_t mask)
    {
        if (mask == 0xF) return {};
        std::string s = ".";
        for (int k = 0; k < 4; ++k)
            if (mask & (1 << k)) s += "xyzw"[k];
        return s;
    }

    // Two bits select each component, lowest pair first, so 0xE4 is the identity xyzw and prints
    // nothing.
    static std::string Swizzle(std::uint8_t swizzle)
    {
        if (swizzle == 0xE4) return {};
        char c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = "xyzw"[swizzle >> (2 * k) & 3];
        // Repeats at the end are dropped down to one letter, as a short swizzle repeats its last
        // component. 0x54 decodes to x, y, y, y and prints ".xy"; 0xFF prints ".w".
        int n = 4;
        while (n > 1 && c[n - 1] == c[n - 2])
            --n;
        return "." + std::string(c, static_cast<std::size_t>(n));
    }

    std::string Dest(const DestParam& d) const { return Addressed(d.type, d.index, d.relative) + Mask(d.writeMask); }

    // Modifier suffixes go between the register and its swizzle, as in "-r0_bias.x", while
    // negation, "1 - " and "!" go in front.
    std::string Source(const SourceParam& s) const
    {
        std::string reg = Addressed(s.type, s.index, s.relative);
        const std::string swz = Swizzle(s.swizzle);
        switch (s.modifier) {
        case SourceModifier::None: return reg + swz;
        case SourceModifier::Neg: return "-" + reg + swz;
        case SourceModifier::Bias: return reg + "_bias" + swz;
        case SourceModifier::BiasNeg: return "-" + reg + "_bias" + swz;
        case SourceModifier::Sign: return reg + "_bx2" + swz;
        case SourceModifier::SignNeg: return "-" + reg + "_bx2" + swz;
        case SourceModifier::Comp: return "1 - " + reg + swz;
        case SourceModifier::X2: return reg + "_x2" + swz;
        case SourceModifier::X2Neg: return "-" + reg + "_x2" + swz;
        case SourceModifier::Dz: return reg + "_dz" + swz;
        case SourceModifier::Dw: return reg + "_dw" + swz;
        case SourceModifier::Abs: return reg + "_abs" + swz;
        case SourceModifier::AbsNeg: return "-" + reg + "_abs" + swz;
        case SourceModifier::Not: return "!" + reg + swz;
        }
        return reg + swz;
    }

    // Builds the suffixes that follow the mnemonic in a fixed order: shift, saturate, partial
    // precision, centroid. Shift 1 with saturate gives "_x2_sat". Shifts outside -3 to 3 are
    // printed as a plain number.
    static std::string ResultSuffix(const DestParam& d)
    {
        std::string s;
        switch (d.shift) {
        case 1: s += "_x2"; break;
        case 2: s += "_x4"; break;
        case 3: s += "_x8"; break;
        case -1: s += "_d2"; break;
        case -2: s += "_d4"; break;
        case -3: s += "_d8"; break;
        default:
            if (d.shift) s += "_shift" + std::to_string(d.shift);
            break;
        }
        if (d.modifiers & kModSaturate) s += "_sat";
        if (d.modifiers & kModPartialPrecision) s += "_pp";
        if (d.modifiers & kModCentroid) s += "_centroid";
        return s;
    }

    // Nine significant digits are enough to bring any finite 32-bit float back unchanged, so
    // 0x3F800000 can print as "1". Infinities, NaNs and negative zero are written as raw bits in
    // hex, because decimal text could lose their exact pattern.
    static std::string Float(std::uint32_t bits)
    {
        float f;
        std::memcpy(&f, &bits, 4);
        char buf[32];
        if (!std::isfinite(f) || (f == 0.0f && (bits >> 31)))
            std::snprintf(buf, sizeof buf, "0x%08x", bits);
        else
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
        return buf;
    }

    // Declarations and constant definitions have layouts of their own and return early; the rest
    // share the form of mnemonic, result suffix, destination and sources.
    void Line(const Instruction& in)
    {
        if (in.coissue) m_out += "+";
        if (in.predicated) m_out += "(" + Source(in.predicate) + ") ";
        if (in.opcode == Opcode::Dcl) {
            m_out += "dcl";
            // Samplers name their texture type, with "_2d" for whatever is neither cube nor
            // volume. Other registers name their usage, except MiscType registers and pixel shader
            // declarations below 3.0 with usage 0, which stay a plain "dcl".
            if (in.dest.type == RegisterType::Sampler) {
                m_out += in.textureType == TextureType::Cube     ? "_cube"
                         : in.textureType == TextureType::Volume ? "_volume"
                                                                 : "_2d";
            } else if (in.dest.type != RegisterType::MiscType && (!Pixel() || m_version >= 0x300 || in.usage)) {
                m_out += std::string("_") + (in.usage < 14 ? kUsageNames[in.usage] : "usage");
                if (in.usageIndex) m_out += std::to_string(in.usageIndex);
            }
            m_out += ResultSuffix(in.dest) + " " + Dest(in.dest);
            return;
        }
        if (in.opcode == Opcode::Def || in.opcode == Opcode::DefI || in.opcode == Opcode::DefB) {
            m_out += std::string(OpcodeName(in.opcode, m_shader.type, m_version)) + " " + Dest(in.dest);
            // The four literals are stored as raw 32-bit words and are read as floats for Def and
            // as signed integers for DefI; DefB looks at the first word alone.
            if (in.opcode == Opcode::Def)
                for (int k = 0; k < 4; ++k)
                    m_out += ", " + Float(in.literal[static_cast<std::size_t>(k)]);
            else if (in.opcode == Opcode::DefI)
                for (int k = 0; k < 4; ++k)
                    m_out += ", " + std::to_string(static_cast<std::int32_t>(in.literal[static_cast<std::size_t>(k)]));
            else
                m_out += in.literal[0] ? ", true" : ", false";
            return;
        }
        std::string name = OpcodeName(in.opcode, m_shader.type, m_version);
        // These three keep their comparison in the controls field, so the operator becomes part of
        // the mnemonic.
        if (in.opcode == Opcode::Ifc || in.opcode == Opcode::Breakc || in.opcode == Opcode::Setp)
            name += ComparisonSuffix(in.controls);
        // From version 2.0 on, the controls field selects the projected ("p") or biased ("b") form
        // of the texture load.
        if (in.opcode == Opcode::Tex && m_version >= 0x200)
            name += in.controls == kTexLdProject ? "p" : in.controls == kTexLdBias ? "b" : "";
        if (in.opcode == Opcode::Breakp) name = "breakp";
        m_out += name;
        if (in.hasDest) m_out += ResultSuffix(in.dest);
        bool first = true;
        // The first operand follows the mnemonic after a space and later ones after a comma,
        // whether or not the instruction has a destination.
        auto operand = [&](const std::string& text) {
            m_out += first ? " " : ", ";
            m_out += text;
            first = false;
        };
        if (in.hasDest) operand(Dest(in.dest));
        for (std::size_t k = 0; k < in.sourceCount; ++k)
            operand(Source(in.sources[k]));
    }

    const DecodedShader& m_shader;
    std::uint32_t m_version;
    std::string m_out;
};

} // namespace

// Returns nullptr above 13, which VaryingName relies on to fall back to a numbered name. The limit
// has to match the length of the table, here and in Lister::Line.
const char* UsageName(std::uint8_t usage)
{
    return usage < 14 ? kUsageNames[usage] : nullptr;
}

std::string Disassemble(const DecodedShader& shader)
{
    return Lister(shader).Run();
}

bool DisassembleTokens(std::span<const std::uint32_t> tokens, std::string& text, std::string* error)
{
    // Cleared before any check, so a failed call leaves an empty listing and not the previous one.
    text.clear();
    if (tokens.empty()) {
        if (error) *error = "empty stream";
        return false;
    }
    // The upper 16 bits of the first token tell the kind. Anything but the pixel tag is passed on
    // as a vertex shader, and DecodeShader decides whether the stream is valid.
    const ShaderType type = (tokens[0] & 0xFFFF0000u) == kPixelVersionTag ? ShaderType::Pixel : ShaderType::Vertex;
    DecodedShader shader;
    if (!DecodeShader(tokens, type, shader, error)) return false;
    text = Disassemble(shader);
    return true;
}

} // namespace platform::d9shader
