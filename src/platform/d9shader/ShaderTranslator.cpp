// GLSL 3.30 from decoded Direct3D 9 shaders (see ShaderTranslator.h for the register model).
#include <cstdio>
#include <list>
#include <map>
#include <set>

#include "platform/d9shader/ShaderDisassembler.h"
#include "platform/d9shader/ShaderTranslator.h"

namespace platform::d9shader {

namespace {

// Turns a decoded shader into GLSL text. Translator::Scan first collects the registers and
// constants in use, then Run emits statements for the instructions, and Assemble wraps them in
// declarations, initial values and main. Values travel as strings: Register names an operand,
// Value adds swizzle and modifier, Arithmetic or TextureMatrix builds an expression, and Write
// applies shift, saturation, mask and predicate. Needs noticed on the way are kept in member flags
// and sets, which is why Assemble runs last. Fail keeps the first error message, and
// TranslateShader hands it out.
std::string Hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08xu", v);
    return buf;
}

// The parameter type lets register numbers and counters go straight into the text as plain decimal
// digits, without a sign or a suffix.
std::string Num(std::uint32_t v)
{
    return std::to_string(v);
}

// Component letters for a write mask, for example 0xB gives "xyw" and 0 gives an empty string. The
// returned pointer stays valid because it points into a static table.
const char* Letters(std::uint8_t mask)
{
    static std::string table[16];
    // The initializer of a function-local static runs once, so the 16 strings are filled on the
    // first call and not changed afterwards.
    static const bool filled = [] {
        for (int m = 0; m < 16; ++m)
            for (int k = 0; k < 4; ++k)
                if (m & (1 << k)) table[m] += "xyzw"[k];
        return true;
    }();
    (void)filled;
    return table[mask & 0xF].c_str();
}

// Operator for scalar comparisons, used by Ifc and Breakc. Codes above 6 fall back to equality.
const char* CompareOp(std::uint8_t c)
{
    static const char* const ops[] = {"", ">", "==", ">=", "<", "!=", "<="};
    return c <= 6 ? ops[c] : "==";
}

// Function name for comparing vectors component by component, with the same codes as CompareOp.
// GLSL needs it for Setp because its relational operators do not work on vectors.
const char* CompareVec(std::uint8_t c)
{
    static const char* const ops[] = {"",         "greaterThan", "equal",        "greaterThanEqual",
                                      "lessThan", "notEqual",    "lessThanEqual"};
    return c <= 6 ? ops[c] : "equal";
}

// Translates one shader for one call of TranslateShader. The shader, the options and the result
// are held by reference and must outlive it. Counters and sets are not reset by Run, so another
// shader needs another instance.
class Translator {
public:
    Translator(const DecodedShader& shader, const TranslateOptions& options, TranslatedShader& out)
        : m_shader(shader), m_options(options), m_out(out), m_version(shader.Version()), m_pixel(shader.IsPixel()),
          m_prefix(m_pixel ? "ps_" : "vs_")
    {
    }

    // Walks the instructions once and sends their text to the body that is current: main at first,
    // a function after a Label, and a discarded string after a Ret. Returns false at the first
    // instruction that reports an error.
    bool Run()
    {
        m_out = TranslatedShader{};
        m_out.type = m_shader.type;
        // Scan has to come first because instruction text depends on it: ConstName asks m_defs
        // whether a constant is defined in the shader, and SamplerType needs the declared texture
        // types.
        if (!Scan()) return false;
        std::string* body = &m_main;
        int depth = 1;
        std::size_t n = m_shader.instructions.size();
        for (std::size_t k = 0; k < n; ++k) {
            const Instruction& in = m_shader.instructions[k];
            if (in.opcode == Opcode::Label) {
                const std::uint32_t label = in.sources[0].index;
                // A label opens a GLSL function named after its number, the same name that Call
                // and CallNz print. The prototype is collected separately because calls can come
                // before the function in the text.
                m_functions.push_back("void d3d_l" + Num(label) + "()\n{\n");
                m_prototypes += "void d3d_l" + Num(label) + "();\n";
                body = &m_functions.back();
                m_inFunction = true;
                depth = 1;
                continue;
            }
            if (in.opcode == Opcode::Ret) {
                // Main gets its closing brace from Assemble, so the brace is written here just for
                // functions.
                if (m_inFunction) *body += "}\n";
                // Text that follows a Ret and comes before the next Label belongs to no body. It
                // is still translated, so errors in it count, but it ends up in a string that
                // Assemble does not use.
                body = &m_discard;
                m_inFunction = false;
                continue;
            }
            // The flag sits on the second instruction of a pair, so the loop looks one ahead. Both
            // are translated together and the extra step of k skips the partner.
            if (k + 1 < n && m_shader.instructions[k + 1].coissue && !in.coissue) {
                if (!CoissuePair(in, m_shader.instructions[k + 1], *body, depth)) return false;
                ++k;
                continue;
            }
            if (!Emit(in, *body, depth)) return false;
        }
        // Closes the last function when the stream ends without a Ret.
        if (m_inFunction) m_functions.back() += "}\n";
        Assemble();
        return true;
    }

    const std::string& Error() const { return m_error; }

private:
    // Keeps the first message, which is closest to the cause; later calls made while the error
    // travels up do not replace it. Returning false lets callers write "return Fail(...)".
    bool Fail(const std::string& message)
    {
        if (m_error.empty()) m_error = message;
        return false;
    }

    // Versions 1.x of the pixel shader share several rules: constants are clamped, sampler types
    // come from the options, and r0 is the colour result.
    bool Ps1() const { return m_pixel && m_version < 0x200; }

    // ---- what the shader uses --------------------------------------------------------------

    void Read(const SourceParam& s, int rows = 1)
    {
        if (s.type == RegisterType::Const) {
            // With a relative address the register is not known until the shader runs, so just a
            // flag is set and Declarations marks the whole range. Otherwise rows are marked one by
            // one: c4 with 4 rows marks 4 to 7, and the bound of 256 stops a run that would pass
            // the end.
            if (s.relative.present)
                m_constRelative = true;
            else
                for (int r = 0; r < rows && s.index + static_cast<std::uint32_t>(r) < 256; ++r)
                    m_out.floatConstantsRead.set(s.index + static_cast<std::uint32_t>(r));
        } else if (s.type == RegisterType::Temp) {
            // m_temps is a count, so it is the highest register number seen plus one. Reading r5
            // makes it at least 6, and r0 to r5 are then declared.
            m_temps = std::max(m_temps, s.index + 1);
        } else if (s.type == RegisterType::Input) {
            m_inputsRead.insert(s.index);
            // A relative read can land on another input, so the interface functions also build an
            // array of inputs when this is set.
            if (s.relative.present) m_inputRelative = true;
        } else if (s.type == RegisterType::Address && m_pixel && m_version >= 0x104) {
            // From pixel version 1.4 on, a t# source is the interpolated coordinate itself. Below
            // that it is a register that texture instructions write, and the coordinate reads are
            // found in Scan through the destination.
            m_texcoordsRead.insert(s.index);
        } else if (s.type == RegisterType::ConstInt) {
            m_out.intConstantsRead.set(s.index);
        } else if (s.type == RegisterType::ConstBool) {
            m_out.boolConstantsRead.set(s.index);
        } else if (s.type == RegisterType::MiscType && s.index == 0) {
            // Index 0 is the pixel position, which needs a uniform and a variable. The facing
            // register needs neither, as Register reads gl_FrontFacing directly.
            m_out.usesPixelPosition = true;
        }
        if (s.relative.present && s.relative.type == RegisterType::Loop) m_usesLoop = true;
    }

    // Gathers declarations, definitions and register use before any text is written. Declarations
    // and definitions end with "continue", so they do not count as register writes.
    bool Scan()
    {
        for (const Instruction& in : m_shader.instructions) {
            if (in.opcode == Opcode::Dcl) {
                const DestParam& d = in.dest;
                if (d.type == RegisterType::Sampler) {
                    // The declared type later picks the GLSL sampler type and the number of
                    // coordinate components in Sample.
                    m_samplers[d.index] = in.textureType;
                } else if (d.type == RegisterType::Input || (d.type == RegisterType::Address && m_pixel)) {
                    Declared decl{ShaderSemantic{in.usage, in.usageIndex}, d.writeMask};
                    // Below pixel version 3.0 the register itself fixes the meaning, so the
                    // decoded usage is replaced: t2 becomes texture coordinate 2 and v1 becomes
                    // colour 1.
                    if (m_pixel && m_version < 0x300)
                        decl.semantic = d.type == RegisterType::Address
                                            ? ShaderSemantic{kUsageTexcoord, static_cast<std::uint8_t>(d.index)}
                                            : ShaderSemantic{kUsageColor, static_cast<std::uint8_t>(d.index)};
                    (d.type == RegisterType::Input ? m_inputDecls : m_texcoordDecls)[d.index].push_back(decl);
                } else if (d.type == RegisterType::Output) {
                    // A list is kept per register because one output can carry several semantics,
                    // each with its own part of the components.
                    m_outputDecls[d.index].push_back({ShaderSemantic{in.usage, in.usageIndex}, d.writeMask});
                } else if (d.type == RegisterType::MiscType && d.index == 0) {
                    m_out.usesPixelPosition = true;
                }
                continue;
            }
            if (in.opcode == Opcode::Def) {
                // Literals are stored as raw bits. A register found in this map is read from the
                // shader's own variable and not from the uniform array.
                m_defs[in.dest.index] = in.literal;
                continue;
            }
            if (in.opcode == Opcode::DefI) {
                m_defis[in.dest.index] = in.literal;
                continue;
            }
            if (in.opcode == Opcode::DefB) {
                m_defbs[in.dest.index] = in.literal[0];
                continue;
            }
            if (in.hasDest) {
                const DestParam& d = in.dest;
                if (d.type == RegisterType::Temp) m_temps = std::max(m_temps, d.index + 1);
                // Address registers mean different things by stage: a0 in a vertex shader, a
                // texture register in a pixel shader.
                if (d.type == RegisterType::Address && !m_pixel) m_usesA0 = true;
                if (d.type == RegisterType::Address && m_pixel) m_texRegsWritten.insert(d.index);
                if (d.type == RegisterType::Predicate) m_usesP0 = true;
                if (d.type == RegisterType::ColorOut) m_colorsWritten.insert(d.index);
                if (d.type == RegisterType::DepthOut) m_out.writesDepth = true;
                // Collects the outputs written so that VertexInterface can declare those of
                // versions below 3.0, where there is no declaration to go by.
                if (d.type == RegisterType::RastOut || d.type == RegisterType::AttrOut ||
                    d.type == RegisterType::Output)
                    m_outputsWritten.insert({d.type, d.index});
                if (d.relative.present && d.relative.type == RegisterType::Loop) m_usesLoop = true;
                // Below version 1.4 the destination number of these instructions also names the
                // coordinate they read, so that varying must be declared though it does not show
                // up as a source.
                if (in.opcode == Opcode::TexKill && m_pixel && m_version < 0x104 && d.type == RegisterType::Address)
                    m_texcoordsRead.insert(d.index);
                if ((in.opcode == Opcode::Tex || in.opcode == Opcode::TexCoord || TextureMatrixOp(in.opcode)) &&
                    Ps1() && m_version < 0x104)
                    m_texcoordsRead.insert(d.index);
                if (in.opcode == Opcode::TexBem || in.opcode == Opcode::TexBeml || in.opcode == Opcode::Bem)
                    m_out.usesBumpEnvironment = true;
                // Relies on the order of the opcode enumeration for the texture matrix range;
                // TexM3x3 is tested on its own in the next statement.
                if (in.opcode >= Opcode::TexM3x2Pad && in.opcode <= Opcode::TexM3x3VSpec) m_usesTexMatrix = true;
                if (in.opcode == Opcode::TexM3x3) m_usesTexMatrix = true;
            }
            if (in.predicated) m_usesP0 = true;
            if (in.opcode == Opcode::Loop) m_usesLoop = true;
            if (in.opcode == Opcode::Mova) m_usesA0 = true;
            // Number of matrix rows, and so of consecutive registers read from source 1. The last
            // digit of the name gives it: M4x3 reads 3 rows, M3x4 reads 4.
            const int rows = in.opcode == Opcode::M4x4 || in.opcode == Opcode::M3x4   ? 4
                             : in.opcode == Opcode::M4x3 || in.opcode == Opcode::M3x3 ? 3
                             : in.opcode == Opcode::M3x2                              ? 2
                                                                                      : 1;
            for (std::size_t k = 0; k < in.sourceCount; ++k)
                Read(in.sources[k], k == 1 ? rows : 1);
        }
        // There is no colour output register in 1.x; the final r0 is output 0, so that output
        // always exists.
        if (Ps1()) m_colorsWritten.insert(0);
        // The epilogue reads r0 as the colour, so it must be declared even if no instruction
        // mentions it.
        if (m_pixel && m_version < 0x104) m_temps = std::max(m_temps, 1u);
        return true;
    }

    // ps 1.1-1.3 instructions that read texture coordinate `dest` and a texture register.
    static bool TextureMatrixOp(Opcode op)
    {
        switch (op) {
        case Opcode::TexBem:
        case Opcode::TexBeml:
        case Opcode::TexM3x2Pad:
        case Opcode::TexM3x2Tex:
        case Opcode::TexM3x3Pad:
        case Opcode::TexM3x3Tex:
        case Opcode::TexM3x3Spec:
        case Opcode::TexM3x3VSpec:
        case Opcode::TexM3x3:
        case Opcode::TexDp3Tex:
        case Opcode::TexDp3: return true;
        default: return false;
        }
    }

    // The texture register a ps 1.1-1.3 texture instruction reads.
    std::string TexSource(const Instruction& in)
    {
        // Returns an empty string as the failure sign. TextureMatrix tests for that before it
        // builds any text.
        if (in.sourceCount < 1 || in.sources[0].type != RegisterType::Address) {
            Fail("texture instruction needs a texture register");
            return {};
        }
        return "t" + Num(in.sources[0].index);
    }

    // Texture coordinate register `stage` as read by the ps 1.1-1.3 texture instructions.
    static std::string Coord(std::uint32_t stage)
    {
        // A varying and not the t# variable: the interpolated coordinate stays readable after the
        // register of the same number has received a texture result.
        return VaryingName({kUsageTexcoord, static_cast<std::uint8_t>(stage)});
    }

    // Bump-mapped coordinates: stage's coordinate moved by the bump environment matrix.
    std::string Bumped(std::uint32_t stage, const std::string& du, const std::string& dv)
    {
        const std::string m = "ps_bumpEnv[" + Num(stage) + "]";
        // The matrix is packed into one vec4: x and z weigh du and dv for the first coordinate, y
        // and w do so for the second. With (1, 0, 0, 1), coordinate (u, v) becomes (u + du, v +
        // dv).
        return "vec4(" + Coord(stage) + ".x + " + m + ".x * " + du + " + " + m + ".z * " + dv + ", " + Coord(stage) +
               ".y + " + m + ".y * " + du + " + " + m + ".w * " + dv + ", 0.0, 1.0)";
    }

    // ps 1.1-1.3 texture matrix and bump instructions; false with an error when not handled.
    bool TextureMatrix(const Instruction& in, std::string& body, int depth)
    {
        const std::uint32_t stage = in.dest.index;
        const std::string t = TexSource(in);
        if (t.empty()) return false;
        // One row of a matrix product: the stage's coordinate is the row, and the texture register
        // is the vector being transformed.
        const std::string row = "dot(" + Coord(stage) + ".xyz, " + t + ".xyz)";
        static const char* const components[] = {"x", "y", "z"};
        switch (in.opcode) {
        case Opcode::TexM3x2Pad:
        case Opcode::TexM3x3Pad:
            // Two pads at most may come before the closing instruction. The check also keeps the
            // index inside m_matrixStages, which has two entries.
            if (m_matrixRow > 1) return Fail("texture matrix rows out of order");
            // The stage is stored before m_matrixRow is raised in the next statement. TexM3x3VSpec
            // later needs the coordinates of both pads.
            m_matrixStages[m_matrixRow] = stage;
            Line(body, depth, std::string("d3d_texm.") + components[m_matrixRow++] + " = " + row + ";");
            return true;
        case Opcode::TexM3x2Tex:
            // Exactly one pad has to come before it: the pad filled d3d_texm.x, and this
            // instruction adds y and samples at its own stage.
            if (m_matrixRow != 1) return Fail("texm3x2tex without its pad");
            m_matrixRow = 0;
            Line(body, depth, "d3d_texm.y = " + row + ";");
            return Write(in, Sample(stage, "vec4(d3d_texm.xy, 0.0, 1.0)", 0), body, depth);
        case Opcode::TexM3x3Tex:
        case Opcode::TexM3x3Spec:
        case Opcode::TexM3x3VSpec:
        case Opcode::TexM3x3: {
            // With pads at stages 1 and 2 and this instruction at stage 3, rows x and y are
            // already in d3d_texm and z is added here. Resetting the counter lets another matrix
            // sequence follow.
            if (m_matrixRow != 2) return Fail("texm3x3 without its two pads");
            m_matrixRow = 0;
            Line(body, depth, "d3d_texm.z = " + row + ";");
            if (in.opcode == Opcode::TexM3x3) return Write(in, "vec4(d3d_texm, 1.0)", body, depth);
            std::string direction = "vec4(d3d_texm, 1.0)";
            if (in.opcode != Opcode::TexM3x3Tex) {
                std::string eye;
                if (in.opcode == Opcode::TexM3x3Spec) {
                    if (in.sourceCount < 2) return Fail("texm3x3spec needs an eye vector");
                    eye = Value(in.sources[1]);
                    if (eye.empty()) return false;
                    eye += ".xyz";
                } else {
                    // The eye vector is spread over the fourth components of the three
                    // coordinates, taken in the order of the rows.
                    eye = "vec3(" + Coord(m_matrixStages[0]) + ".w, " + Coord(m_matrixStages[1]) + ".w, " +
                          Coord(stage) + ".w)";
                }
                // Reflects the eye vector E about the normal N as 2 * N * dot(N, E) / dot(N, N) -
                // E. The division means that N need not have unit length: N = (0, 0, 2) and E =
                // (0, 0, 1) give (0, 0, 1).
                direction =
                    "vec4(2.0 * d3d_texm * dot(d3d_texm, " + eye + ") / dot(d3d_texm, d3d_texm) - " + eye + ", 1.0)";
            }
            return Write(in, Sample(stage, direction, 0), body, depth);
        }
        // The dot product is the first coordinate and the others are zero, so the texture is read
        // along one axis.
        case Opcode::TexDp3Tex: return Write(in, Sample(stage, "vec4(" + row + ", 0.0, 0.0, 1.0)", 0), body, depth);
        case Opcode::TexDp3: return Write(in, "vec4(" + row + ")", body, depth);
        // The register's alpha and red serve as the two coordinates, hence ".wx"; the next case
        // takes green and blue.
        case Opcode::TexReg2Ar: return Write(in, Sample(stage, "vec4(" + t + ".wx, 0.0, 1.0)", 0), body, depth);
        case Opcode::TexReg2Gb: return Write(in, Sample(stage, "vec4(" + t + ".yz, 0.0, 1.0)", 0), body, depth);
        case Opcode::TexReg2Rgb: return Write(in, Sample(stage, "vec4(" + t + ".xyz, 1.0)", 0), body, depth);
        case Opcode::TexBem:
        case Opcode::TexBeml: {
            std::string value = Sample(stage, Bumped(stage, t + ".x", t + ".y"), 0);
            if (in.opcode == Opcode::TexBeml) {
                const std::string l = "ps_bumpLuminance[" + Num(stage) + "]";
                // Luminance is the register's third component scaled and offset by the stage's
                // pair, then limited to 0 to 1. It multiplies the colour, while the 1.0 in the
                // last place leaves alpha as sampled.
                value = "(" + value + " * vec4(vec3(clamp(" + t + ".z * " + l + ".x + " + l + ".y, 0.0, 1.0)), 1.0))";
            }
            return Write(in, value, body, depth);
        }
        default: return Fail("no translation for this texture instruction");
        }
    }

    // One semantic carried by a register and the components it covers. Several can share a
    // register, which is why the declaration maps hold vectors of these.
    struct Declared {
        ShaderSemantic semantic;
        std::uint8_t mask = 0xF;
    };

    // ---- operands ------------------------------------------------------------------------------

    std::string Index(const RelativeAddress& rel, std::uint32_t base) const
    {
        const std::string address =
            rel.type == RegisterType::Loop ? std::string("aL") : std::string("a0.") + "xyzw"[rel.component];
        return base ? "(" + address + " + " + Num(base) + ")" : address;
    }

    // Chooses between three sources: the lookup function for a relative address, the shader's own
    // variable for a defined constant, and the uniform array for the rest. An index outside the
    // array gives an empty name, which Value turns into an error.
    std::string ConstName(const SourceParam& s, std::uint32_t offset)
    {
        const std::uint32_t index = s.index + offset;
        std::string name;
        if (s.relative.present) {
            m_constRelative = true;
            name = m_prefix + "cread(" + Index(s.relative, index) + ")";
        } else if (m_defs.count(index)) {
            name = m_prefix + "def" + Num(index);
        } else {
            if (index >= ConstCount()) return {};
            name = m_prefix + "c[" + Num(index) + "]";
        }
        // Pixel shaders 1.x work with constants from -1 to 1, so a uniform of 3.0 is read as 1.0.
        if (Ps1()) name = "clamp(" + name + ", -1.0, 1.0)";
        return name;
    }

    // Size of the uniform array, taken from the register limit of this stage and version. The
    // declaration, the range check and the lookup function share it, so they stay in step.
    std::uint32_t ConstCount() const { return RegisterLimit(m_shader.type, m_version, RegisterType::Const); }

    // The vec4 a source register names (before swizzle and modifier), or empty when it cannot
    // be read as a value.
    std::string Register(const SourceParam& s, std::uint32_t offset = 0)
    {
        const std::uint32_t index = s.index + offset;
        switch (s.type) {
        case RegisterType::Temp: return "r" + Num(index);
        case RegisterType::Const: return ConstName(s, offset);
        case RegisterType::Input:
            // GLSL inputs are separate variables, so a relative read goes through an array that
            // the interface code fills. The index is clamped to the last register to stay within
            // it.
            if (s.relative.present)
                return m_prefix + "vin[clamp(" + Index(s.relative, index) + ", 0, " +
                       Num(RegisterLimit(m_shader.type, m_version, RegisterType::Input) - 1) + ")]";
            // Pixel inputs are copied into plain v# variables first, whereas vertex attributes are
            // read directly under their vs_v# names.
            return (m_pixel ? "v" : "vs_v") + Num(index);
        case RegisterType::Address:
            if (!m_pixel) return {};
            // Below 1.4 the value comes from the t# variable that an earlier texture instruction
            // wrote; later versions read the interpolated coordinate.
            if (Ps1() && m_version < 0x104) return "t" + Num(index);
            return VaryingName({kUsageTexcoord, static_cast<std::uint8_t>(index)});
        case RegisterType::MiscType:
            if (index == 0) return "d3d_vPos";
            // The facing register is read by its sign, so front faces give 1.0 and back faces
            // -1.0, spread over a vec4 like the other registers.
            return "vec4(gl_FrontFacing ? 1.0 : -1.0)";
        case RegisterType::ConstInt: return "vec4(" + IntConst(index) + ")";
        default: return {};
        }
    }

    // Uses the value defined in the shader when there is one, else the uniform array. Loop counts
    // and ordinary reads go through here, so they agree.
    std::string IntConst(std::uint32_t index) const
    {
        return m_defis.count(index) ? m_prefix + "defi" + Num(index) : m_prefix + "i[" + Num(index) + "]";
    }

    std::string BoolConst(std::uint32_t index) const
    {
        return m_defbs.count(index) ? m_prefix + "defb" + Num(index) : m_prefix + "b[" + Num(index) + "]";
    }

    // Writes all four letters even when they repeat, since operands must stay vec4: ".x" would be
    // a single float in GLSL, ".xxxx" is not.
    static std::string Swizzle(std::uint8_t swizzle)
    {
        if (swizzle == 0xE4) return {};
        std::string s = ".";
        for (int k = 0; k < 4; ++k)
            s += "xyzw"[swizzle >> (2 * k) & 3];
        return s;
    }

    // A source as a vec4 expression; empty (and an error) when it cannot be read.
    std::string Value(const SourceParam& s, std::uint32_t offset = 0)
    {
        const std::string reg = Register(s, offset);
        if (reg.empty()) {
            Fail("register cannot be read as a value");
            return {};
        }
        // The parentheses let callers put a component, an operator or a minus sign next to the
        // text without changing how it groups.
        const std::string e = "(" + reg + Swizzle(s.swizzle) + ")";
        switch (s.modifier) {
        case SourceModifier::None: return e;
        case SourceModifier::Neg: return "(-" + e + ")";
        case SourceModifier::Bias: return "(" + e + " - 0.5)";
        case SourceModifier::BiasNeg: return "(0.5 - " + e + ")";
        // Expands a range of 0 to 1 into -1 to 1: 0.5 becomes 0.0 and 1.0 stays 1.0.
        case SourceModifier::Sign: return "(2.0 * " + e + " - 1.0)";
        case SourceModifier::SignNeg: return "(1.0 - 2.0 * " + e + ")";
        case SourceModifier::Comp: return "(1.0 - " + e + ")";
        case SourceModifier::X2: return "(2.0 * " + e + ")";
        case SourceModifier::X2Neg: return "(-2.0 * " + e + ")";
        // Divides the swizzled value by its own third component, so the divisor follows the
        // swizzle too. Dw does the same with the fourth.
        case SourceModifier::Dz: return "(" + e + " / " + e + ".z)";
        case SourceModifier::Dw: return "(" + e + " / " + e + ".w)";
        case SourceModifier::Abs: return "abs(" + e + ")";
        case SourceModifier::AbsNeg: return "(-abs(" + e + "))";
        // Logical negation has no meaning for a number and leaves the switch to be reported.
        // Condition and Predicate handle it for boolean registers.
        case SourceModifier::Not: break;
        }
        Fail("modifier not allowed on a value");
        return {};
    }

    // Scalar operations read the last component of the swizzled source (a replicate swizzle
    // in every shader that the compilers write).
    std::string Scalar(const SourceParam& s)
    {
        const std::string v = Value(s);
        return v.empty() ? v : v + ".w";
    }

    // Gives a single bool for flow control from a boolean constant or from one predicate
    // component. An empty result means that an error has been recorded.
    std::string Condition(const SourceParam& s)
    {
        if (s.type == RegisterType::ConstBool) {
            const std::string b = BoolConst(s.index);
            return s.modifier == SourceModifier::Not ? "!" + b : b;
        }
        if (s.type == RegisterType::Predicate) {
            // A condition needs one component, so just the lowest two bits of the swizzle are
            // used: 0x55 tests p0.y.
            const std::string p = std::string("p0.") + "xyzw"[s.swizzle & 3];
            return s.modifier == SourceModifier::Not ? "!" + p : p;
        }
        Fail("condition must be b# or p0");
        return {};
    }

    // Selects the predicate components that match the write mask, so that the result has as many
    // components as the value it guards. Mask 0x3 gives "(p0).xy".
    std::string Predicate(const SourceParam& s, std::uint8_t mask) const
    {
        std::string p = "p0" + Swizzle(s.swizzle);
        if (s.modifier == SourceModifier::Not) p = "not(" + p + ")";
        return "(" + p + ")." + Letters(mask);
    }

    // ---- destinations ---------------------------------------------------------------------------

    std::string DestName(const DestParam& d) const
    {
        const std::string n = Num(d.index);
        switch (d.type) {
        case RegisterType::Temp: return "r" + n;
        case RegisterType::Address: return m_pixel ? (m_version < 0x104 ? "t" + n : std::string()) : "a0";
        case RegisterType::RastOut: return d.index == 0 ? "oPos" : d.index == 1 ? "oFog" : "oPts";
        case RegisterType::AttrOut: return "oD" + n;
        case RegisterType::Output:
            if (m_version >= 0x300)
                return d.relative.present ? "o[clamp(" + Index(d.relative, d.index) + ", 0, 11)]" : "o[" + n + "]";
            return "oT" + n;
        case RegisterType::ColorOut: return "oC" + n;
        case RegisterType::DepthOut: return "oDepth";
        case RegisterType::Predicate: return "p0";
        default: return {};
        }
    }

    // Common end of the instructions that store a result. The value has to be a vec4 expression,
    // because the write mask is applied to both sides, as in "r0.xz = (value).xz;".
    bool Write(const Instruction& in, std::string value, std::string& body, int depth)
    {
        const DestParam& d = in.dest;
        const std::string name = DestName(d);
        // An empty value comes from a failed operand, in which case the message already recorded
        // is kept.
        if (name.empty() || value.empty()) return Fail(m_error.empty() ? "register cannot be written" : m_error);
        // Nothing is stored, and an empty mask would leave "r0." in the text, which is not valid
        // GLSL.
        if (d.writeMask == 0) return true;
        if (d.shift) {
            // The shift is a power of two: 2 multiplies by 4 and -1 by 0.5.
            const float factor =
                d.shift > 0 ? static_cast<float>(1 << d.shift) : 1.0f / static_cast<float>(1 << -d.shift);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(factor));
            // The shift comes before saturation, so 0.8 with shift 1 is 1.6 and then clamps to
            // 1.0. A whole factor prints as "2", so ".0" is added to make it a float literal.
            value = "(" + value + " * " + buf + (std::string(buf).find('.') == std::string::npos ? ".0" : "") + ")";
        }
        if (d.modifiers & kModSaturate) value = "clamp(" + value + ", 0.0, 1.0)";
        const std::string mask = Letters(d.writeMask);
        std::string target = name + "." + mask;
        if (d.type == RegisterType::Address && !m_pixel) {
            // The address register holds integers. Mova rounds to the nearest, so 1.7 becomes 2,
            // while other instructions round down and give 1.
            value = in.opcode == Opcode::Mova ? "ivec4(floor(" + value + " + 0.5))" : "ivec4(floor(" + value + "))";
        }
        std::string line;
        if (in.predicated)
            line = target + " = mix(" + target + ", (" + value + ")." + mask + ", " +
                   Predicate(in.predicate, d.writeMask) + ");";
        else
            line = target + " = (" + value + ")." + mask + ";";
        if (d.type == RegisterType::Address && !m_pixel && in.predicated)
            line =
                "if (any(" + Predicate(in.predicate, d.writeMask) + ")) " + target + " = (" + value + ")." + mask + ";";
        Line(body, depth, line);
        return true;
    }

    static void Line(std::string& body, int depth, const std::string& text)
    {
        body.append(static_cast<std::size_t>(depth) * 4, ' ');
        body += text;
        body += '\n';
    }

    // ---- texture sampling ---------------------------------------------------------------------------

    TextureType SamplerType(std::uint32_t stage) const
    {
        if (Ps1()) return m_options.samplerTypes[stage & 15];
        auto it = m_samplers.find(stage);
        return it == m_samplers.end() ? TextureType::Unknown : it->second;
    }

    std::string SamplerName(std::uint32_t stage) { return m_prefix + "s" + Num(stage); }

    // Builds a texture call. Form 0 is a plain read, 1 divides by w, 2 uses w as bias, 3 uses w as
    // the level and 4 takes explicit gradients from dx and dy.
    std::string Sample(std::uint32_t stage, const std::string& c, int form, const std::string& dx = {},
                       const std::string& dy = {})
    {
        const TextureType type = SamplerType(stage);
        if (type == TextureType::Unknown) {
            Fail("texture read from an undeclared sampler");
            return {};
        }
        // Records the stage for Assemble, which declares the uniform. Samplers that are declared
        // but not read therefore do not appear in the GLSL.
        m_samplersUsed.insert(stage);
        const std::string s = SamplerName(stage);
        // The component count has to match the GLSL sampler: two for sampler2D, three for cube and
        // volume textures.
        const std::string coord = type == TextureType::Tex2D ? c + ".xy" : c + ".xyz";
        switch (form) {
        case 1: // projected
            // A cube texture is addressed by direction, and dividing by a positive w does not
            // change a direction, so the division is left out.
            if (type == TextureType::Cube) return "texture(" + s + ", " + coord + ")";
            return "texture(" + s + ", " + coord + " / " + c + ".w)";
        case 2: return "texture(" + s + ", " + coord + ", " + c + ".w)";
        case 3: return "textureLod(" + s + ", " + coord + ", " + c + ".w)";
        case 4: {
            const std::string g = type == TextureType::Tex2D ? ".xy" : ".xyz";
            return "textureGrad(" + s + ", " + coord + ", " + dx + g + ", " + dy + g + ")";
        }
        default: return "texture(" + s + ", " + coord + ")";
        }
    }

    // ---- instructions ---------------------------------------------------------------------------------

    // Value of an arithmetic instruction; false when `in` is not one.
    bool Arithmetic(const Instruction& in, std::string& v, bool& handled)
    {
        // Two results are kept apart: handled tells whether the opcode belongs here, and the
        // return value is false when an operand failed. Emit goes on to its own switch when
        // handled is false and the return value is true.
        handled = true;
        auto V = [&](int k) { return Value(in.sources[static_cast<std::size_t>(k)]); };
        // Scalar operands yield one float, so these results are wrapped in vec4(...) to spread
        // them over the components that Write masks.
        auto S = [&](int k) { return Scalar(in.sources[static_cast<std::size_t>(k)]); };
        switch (in.opcode) {
        case Opcode::Mov:
        case Opcode::Mova: v = V(0); break;
        case Opcode::Add: v = "(" + V(0) + " + " + V(1) + ")"; break;
        case Opcode::Sub: v = "(" + V(0) + " - " + V(1) + ")"; break;
        case Opcode::Mul: v = "(" + V(0) + " * " + V(1) + ")"; break;
        case Opcode::Mad: v = "(" + V(0) + " * " + V(1) + " + " + V(2) + ")"; break;
        case Opcode::Rcp: v = "vec4(1.0 / " + S(0) + ")"; break;
        // The absolute value keeps negative input defined, so -4 gives 0.5. Log and Pow treat
        // their operand in the same way.
        case Opcode::Rsq: v = "vec4(inversesqrt(abs(" + S(0) + ")))"; break;
        case Opcode::Dp3: v = "vec4(dot(" + V(0) + ".xyz, " + V(1) + ".xyz))"; break;
        case Opcode::Dp4: v = "vec4(dot(" + V(0) + ", " + V(1) + "))"; break;
        case Opcode::Min: v = "min(" + V(0) + ", " + V(1) + ")"; break;
        case Opcode::Max: v = "max(" + V(0) + ", " + V(1) + ")"; break;
        // The comparison gives a bvec4, and the vec4 constructor turns true into 1.0 and false
        // into 0.0.
        case Opcode::Slt: v = "vec4(lessThan(" + V(0) + ", " + V(1) + "))"; break;
        case Opcode::Sge: v = "vec4(greaterThanEqual(" + V(0) + ", " + V(1) + "))"; break;
        case Opcode::Exp: v = "vec4(exp2(" + S(0) + "))"; break;
        case Opcode::Log: v = "vec4(log2(abs(" + S(0) + ")))"; break;
        case Opcode::Expp:
            // Below version 2.0 the result has four different components, which needs a helper
            // function; the flag makes Assemble add it. Later versions give one value in all
            // components.
            m_needExpp |= m_version < 0x200;
            v = m_version < 0x200 ? "d3d_expp(" + S(0) + ")" : "vec4(exp2(" + S(0) + "))";
            break;
        case Opcode::Logp:
            m_needLogp |= m_version < 0x200;
            v = m_version < 0x200 ? "d3d_logp(" + S(0) + ")" : "vec4(log2(abs(" + S(0) + ")))";
            break;
        case Opcode::Lit:
            m_needLit = true;
            v = "d3d_lit(" + V(0) + ")";
            break;
        case Opcode::Dst: {
            const std::string a = V(0), b = V(1);
            // Distance vector: the second component is the product of both y values, z comes from
            // the first source and w from the second.
            v = "vec4(1.0, " + a + ".y * " + b + ".y, " + a + ".z, " + b + ".w)";
            break;
        }
        // GLSL's mix takes the end points in the opposite order: factor 0 selects source 2 and
        // factor 1 selects source 1.
        case Opcode::Lrp: v = "mix(" + V(2) + ", " + V(1) + ", " + V(0) + ")"; break;
        case Opcode::Frc: v = "fract(" + V(0) + ")"; break;
        case Opcode::M4x4:
        case Opcode::M4x3:
        case Opcode::M3x4:
        case Opcode::M3x3:
        case Opcode::M3x2: {
            const bool four = in.opcode == Opcode::M4x4 || in.opcode == Opcode::M4x3;
            const int rows = in.opcode == Opcode::M4x4 || in.opcode == Opcode::M3x4   ? 4
                             : in.opcode == Opcode::M4x3 || in.opcode == Opcode::M3x3 ? 3
                                                                                      : 2;
            const std::string a = V(0);
            v = "vec4(";
            for (int r = 0; r < 4; ++r) {
                if (r) v += ", ";
                if (r >= rows) {
                    v += "0.0";
                    continue;
                }
                // Row r is the register r places after source 1, so M4x4 with c4 reads c4, c5, c6
                // and c7. Components past the last row are set to 0.0.
                const std::string row = Value(in.sources[1], static_cast<std::uint32_t>(r));
                if (row.empty()) return false;
                v += four ? "dot(" + a + ", " + row + ")" : "dot(" + a + ".xyz, " + row + ".xyz)";
            }
            v += ")";
            break;
        }
        case Opcode::Pow: v = "vec4(pow(abs(" + S(0) + "), " + S(1) + "))"; break;
        case Opcode::Crs: v = "vec4(cross(" + V(0) + ".xyz, " + V(1) + ".xyz), 0.0)"; break;
        case Opcode::Sgn: v = "sign(" + V(0) + ")"; break;
        case Opcode::Abs: v = "abs(" + V(0) + ")"; break;
        case Opcode::Nrm: {
            const std::string a = V(0);
            // The length is taken from x, y and z, but the scale applies to all four components:
            // (0, 3, 4, 10) becomes (0, 0.6, 0.8, 2).
            v = "(" + a + " * inversesqrt(dot(" + a + ".xyz, " + a + ".xyz)))";
            break;
        }
        case Opcode::SinCos: {
            const std::string a = S(0);
            // Cosine goes to x and sine to y, so the destination mask decides which of them is
            // stored.
            v = "vec4(cos(" + a + "), sin(" + a + "), 0.0, 0.0)";
            break;
        }
        // Each component takes source 1 where source 0 is at least zero and source 2 elsewhere, so
        // a zero picks source 1. Cnd compares with 0.5 and is strict, so exactly 0.5 picks source
        // 2.
        case Opcode::Cmp: v = "mix(" + V(2) + ", " + V(1) + ", greaterThanEqual(" + V(0) + ", vec4(0.0)))"; break;
        case Opcode::Cnd: v = "mix(" + V(2) + ", " + V(1) + ", greaterThan(" + V(0) + ", vec4(0.5)))"; break;
        case Opcode::Dp2Add: v = "vec4(dot(" + V(0) + ".xy, " + V(1) + ".xy) + " + S(2) + ")"; break;
        case Opcode::Dsx: v = "dFdx(" + V(0) + ")"; break;
        case Opcode::Dsy: v = "dFdy(" + V(0) + ")"; break;
        default: handled = false; return true;
        }
        // The lambdas return empty strings on failure, and the text around them hides this. The
        // stored error is what shows that v is unusable.
        return m_error.empty();
    }

    // Co-issued instructions read their sources at the same time. Both results go into temporaries
    // before either is written, so if the first writes r0.xyz, the second still sees the old r0.
    bool CoissuePair(const Instruction& a, const Instruction& b, std::string& body, int depth)
    {
        std::string va, vb;
        bool ha = false, hb = false;
        if (!Arithmetic(a, va, ha) || !Arithmetic(b, vb, hb)) return false;
        if (!ha || !hb) return Fail("co-issued instruction is not arithmetic");
        // The braces give the temporaries their own scope, so the same two names can be used for
        // the next pair.
        Line(body, depth, "{");
        Line(body, depth + 1, "vec4 d3d_co0 = " + va + ";");
        Line(body, depth + 1, "vec4 d3d_co1 = " + vb + ";");
        if (!Write(a, "d3d_co0", body, depth + 1) || !Write(b, "d3d_co1", body, depth + 1)) return false;
        Line(body, depth, "}");
        return true;
    }

    // Writes one instruction that is not part of a pair. The depth is passed by reference because
    // block instructions change the indentation for those that follow.
    bool Emit(const Instruction& in, std::string& body, int& depth)
    {
        std::string v;
        bool handled = false;
        // Arithmetic is tried first; what it does not recognise falls through to the cases below.
        if (!Arithmetic(in, v, handled)) return false;
        if (handled) return Write(in, v, body, depth);
        // Predication is applied where a register is written; other instructions under a
        // predicate (flow control, setp, texkill) have no translation.
        if (in.predicated && in.opcode != Opcode::Tex && in.opcode != Opcode::TexLdl && in.opcode != Opcode::TexLdd)
            return Fail("predicated instruction without a register write");
        if (TextureMatrixOp(in.opcode) || in.opcode == Opcode::TexReg2Ar || in.opcode == Opcode::TexReg2Gb ||
            in.opcode == Opcode::TexReg2Rgb)
            return TextureMatrix(in, body, depth);
        const auto& src = in.sources;
        switch (in.opcode) {
        case Opcode::Nop:
        case Opcode::Dcl:
        case Opcode::Def:
        case Opcode::DefI:
        case Opcode::DefB:
        case Opcode::Phase: return true;
        case Opcode::Setp: {
            const std::string a = Value(src[0]), b = Value(src[1]);
            if (a.empty() || b.empty()) return false;
            const std::string mask = Letters(in.dest.writeMask);
            Line(body, depth, "p0." + mask + " = " + CompareVec(in.controls) + "(" + a + ", " + b + ")." + mask + ";");
            return true;
        }
        case Opcode::If: {
            const std::string c = Condition(src[0]);
            if (c.empty()) return false;
            // Written at the current depth and then raised, so the body is indented one step
            // further. EndIf lowers it again before writing its brace.
            Line(body, depth++, "if (" + c + ") {");
            return true;
        }
        case Opcode::Ifc: {
            const std::string a = Scalar(src[0]), b = Scalar(src[1]);
            if (a.empty() || b.empty()) return false;
            Line(body, depth++, "if (" + a + " " + CompareOp(in.controls) + " " + b + ") {");
            return true;
        }
        // The body sits one level deeper than its braces, so this line goes one step back and the
        // depth itself stays as it is.
        case Opcode::Else: Line(body, depth - 1, "} else {"); return true;
        case Opcode::EndIf:
        case Opcode::EndRep: Line(body, --depth, "}"); return true;
        case Opcode::EndLoop:
            Line(body, --depth, "}");
            // Undoes what Loop opened: the first brace ends the for statement, then aL gets back
            // the value of the enclosing loop, and the last brace ends the scope of the saved
            // copy. A break leaves just the for statement, so the restore still runs.
            Line(body, depth, "aL = d3d_aLsave" + Num(static_cast<std::uint32_t>(--m_loopDepth)) + ";");
            Line(body, --depth, "}");
            return true;
        case Opcode::Rep: {
            if (src[0].type != RegisterType::ConstInt) return Fail("rep needs i#");
            const std::string n = "d3d_n" + Num(m_counter++);
            // The counter name is numbered by m_counter, so nested loops do not share one. The
            // iteration count is limited to 255.
            Line(body, depth++,
                 "for (int " + n + " = 0; " + n + " < min(" + IntConst(src[0].index) + ".x, 255); ++" + n + ") {");
            return true;
        }
        case Opcode::Loop: {
            if (src[0].type != RegisterType::Loop || src[1].type != RegisterType::ConstInt)
                return Fail("loop needs aL and i#");
            // The nesting level names the saved copy and the loop parameters; EndLoop lowers the
            // same counter to find the matching name.
            const std::string k = Num(static_cast<std::uint32_t>(m_loopDepth++));
            const std::string n = "d3d_n" + Num(m_counter++);
            const std::string l = "d3d_loop" + k;
            Line(body, depth++, "{");
            Line(body, depth, "int d3d_aLsave" + k + " = aL;");
            // The integer constant holds the count in x, the start in y and the step in z. With
            // (3, 2, 4) the body runs three times with aL at 2, 6 and 10.
            Line(body, depth, "ivec4 " + l + " = " + IntConst(src[1].index) + ";");
            Line(body, depth, "aL = " + l + ".y;");
            Line(body, depth++,
                 "for (int " + n + " = 0; " + n + " < min(" + l + ".x, 255); ++" + n + ", aL += " + l + ".z) {");
            return true;
        }
        case Opcode::Break: Line(body, depth, "break;"); return true;
        case Opcode::Breakc: {
            const std::string a = Scalar(src[0]), b = Scalar(src[1]);
            if (a.empty() || b.empty()) return false;
            Line(body, depth, "if (" + a + " " + CompareOp(in.controls) + " " + b + ") break;");
            return true;
        }
        case Opcode::Breakp: {
            const std::string c = Condition(src[0]);
            if (c.empty()) return false;
            Line(body, depth, "if (" + c + ") break;");
            return true;
        }
        case Opcode::Call: Line(body, depth, "d3d_l" + Num(src[0].index) + "();"); return true;
        case Opcode::CallNz: {
            const std::string c = Condition(src[1]);
            if (c.empty()) return false;
            Line(body, depth, "if (" + c + ") d3d_l" + Num(src[0].index) + "();");
            return true;
        }
        case Opcode::TexKill: {
            std::string reg;
            std::string components = ".xyz";
            // Below 1.4 the register number stands for the interpolated coordinate. From 1.4 on
            // the register itself is tested, and from 2.0 on the write mask selects the
            // components.
            if (m_version < 0x104) {
                reg = VaryingName({kUsageTexcoord, static_cast<std::uint8_t>(in.dest.index)});
            } else {
                // The tested register is stored as the destination, so it is copied into a source
                // operand to reuse the naming in Register.
                SourceParam s;
                s.type = in.dest.type;
                s.index = in.dest.index;
                reg = Register(s);
                if (m_version >= 0x200) components = std::string(".") + Letters(in.dest.writeMask);
            }
            if (reg.empty() || components == ".") return Fail("bad texkill register");
            const std::size_t n = components.size() - 1;
            // any and lessThan need vectors, so a single component is compared directly with 0.0.
            // The count is the length of the text without its dot.
            const std::string zero = n == 1 ? "0.0" : "vec" + std::to_string(n) + "(0.0)";
            Line(body, depth,
                 n == 1 ? "if (" + reg + components + " < 0.0) discard;"
                        : "if (any(lessThan(" + reg + components + ", " + zero + "))) discard;");
            return true;
        }
        case Opcode::Bem: {
            // The red and green of src0 moved by the bump matrix of the destination's stage.
            const std::string a = Value(src[0]), b = Value(src[1]);
            if (a.empty() || b.empty()) return false;
            const std::string m = "ps_bumpEnv[" + Num(in.dest.index) + "]";
            return Write(in,
                         "vec4(" + a + ".x + " + m + ".x * " + b + ".x + " + m + ".z * " + b + ".y, " + a + ".y + " +
                             m + ".y * " + b + ".x + " + m + ".w * " + b + ".y, 0.0, 0.0)",
                         body, depth);
        }
        case Opcode::TexCoord:
            // Below 1.4 the instruction turns the interpolated coordinate into a colour limited to
            // 0 to 1 with alpha 1.0. Version 1.4 copies its source operand without that limit.
            if (m_version < 0x104) {
                const std::string t = VaryingName({kUsageTexcoord, static_cast<std::uint8_t>(in.dest.index)});
                return Write(in, "clamp(vec4(" + t + ".xyz, 1.0), 0.0, 1.0)", body, depth);
            }
            return Write(in, Value(src[0]), body, depth);
        case Opcode::Tex: {
            // The operands moved between versions: up to 1.3 the destination number gives both
            // coordinate and sampler, in 1.4 the coordinate is a source and the sampler is still
            // the destination number, and from 2.0 on the sampler is the second source.
            if (m_version < 0x104) {
                const std::string t = VaryingName({kUsageTexcoord, static_cast<std::uint8_t>(in.dest.index)});
                return Write(in, Sample(in.dest.index, "(" + t + ")", 0), body, depth);
            }
            if (m_version == 0x104) return Write(in, Sample(in.dest.index, Value(src[0]), 0), body, depth);
            if (src[1].type != RegisterType::Sampler) return Fail("texld needs s#");
            const int form = in.controls == kTexLdProject ? 1 : in.controls == kTexLdBias ? 2 : 0;
            const std::string c = Value(src[0]);
            if (c.empty()) return false;
            // The swizzle on the sampler operand rearranges the components of the fetched texel,
            // before the destination mask is applied.
            return Write(in, "(" + Sample(src[1].index, c, form) + Swizzle(src[1].swizzle) + ")", body, depth);
        }
        case Opcode::TexLdl: {
            if (src[1].type != RegisterType::Sampler) return Fail("texldl needs s#");
            const std::string c = Value(src[0]);
            if (c.empty()) return false;
            return Write(in, "(" + Sample(src[1].index, c, 3) + Swizzle(src[1].swizzle) + ")", body, depth);
        }
        case Opcode::TexLdd: {
            if (src[1].type != RegisterType::Sampler) return Fail("texldd needs s#");
            // The sampler is source 1, so the two gradients are sources 2 and 3.
            const std::string c = Value(src[0]), dx = Value(src[2]), dy = Value(src[3]);
            if (c.empty() || dx.empty() || dy.empty()) return false;
            return Write(in, "(" + Sample(src[1].index, c, 4, dx, dy) + Swizzle(src[1].swizzle) + ")", body, depth);
        }
        default: {
            const char* name = OpcodeName(in.opcode, m_shader.type, m_version);
            return Fail(std::string("no translation for ") + (name ? name : "instruction"));
        }
        }
    }

    // ---- the program text ------------------------------------------------------------------------------

    void Declarations(std::string& g, std::string& init)
    {
        const std::string p = m_prefix;
        m_out.floatConstants = p + "c";
        m_out.intConstants = p + "i";
        m_out.boolConstants = p + "b";
        m_out.floatConstantCount = ConstCount();
        // A relative read may reach any register, so the whole set is reported as read.
        if (m_constRelative) m_out.floatConstantsRead.set();
        g += "uniform vec4 " + p + "c[" + Num(ConstCount()) + "];\n";
        if (m_out.intConstantsRead.any()) g += "uniform ivec4 " + p + "i[16];\n";
        if (m_out.boolConstantsRead.any()) g += "uniform bool " + p + "b[16];\n";
        for (const auto& [index, value] : m_defs) {
            g += "vec4 " + p + "def" + Num(index) + ";\n";
            // The bits are passed as unsigned integers, so the shader gets exactly the stored
            // float, with no rounding through decimal text.
            init += "    " + p + "def" + Num(index) + " = uintBitsToFloat(uvec4(" + Hex(value[0]) + ", " +
                    Hex(value[1]) + ", " + Hex(value[2]) + ", " + Hex(value[3]) + "));\n";
        }
        for (const auto& [index, value] : m_defis) {
            g += "ivec4 " + p + "defi" + Num(index) + ";\n";
            init += "    " + p + "defi" + Num(index) + " = ivec4(";
            for (int k = 0; k < 4; ++k)
                init += (k ? ", " : "") + std::to_string(static_cast<std::int32_t>(value[static_cast<std::size_t>(k)]));
            init += ");\n";
        }
        for (const auto& [index, value] : m_defbs) {
            g += "bool " + p + "defb" + Num(index) + ";\n";
            init += "    " + p + "defb" + Num(index) + (value ? " = true;\n" : " = false;\n");
        }
        if (m_constRelative) {
            g += "vec4 " + p + "cread(int n)\n{\n";
            // Defined constants are tested first, so a relative read finds the same value as a
            // direct one would through ConstName.
            for (const auto& [index, value] : m_defs)
                g += "    if (n == " + Num(index) + ") return " + p + "def" + Num(index) + ";\n";
            // An index outside the uniform array reads as zero.
            const std::string value = "(n >= 0 && n < " + Num(ConstCount()) + ") ? " + p + "c[clamp(n, 0, " +
                                      Num(ConstCount() - 1) + ")] : vec4(0.0)";
            g += "    return " + value + ";\n}\n";
        }
        for (std::uint32_t r = 0; r < m_temps; ++r) {
            g += "vec4 r" + Num(r) + ";\n";
            // Starting at zero gives a register a known value when it is read before any
            // instruction writes it.
            init += "    r" + Num(r) + " = vec4(0.0);\n";
        }
        if (m_usesA0) {
            g += "ivec4 a0;\n";
            init += "    a0 = ivec4(0);\n";
        }
        if (m_usesLoop) {
            g += "int aL;\n";
            init += "    aL = 0;\n";
        }
        if (m_usesP0) {
            g += "bvec4 p0;\n";
            init += "    p0 = bvec4(false);\n";
        }
    }

    // Puts the parts in the order that GLSL needs: version line, globals, interface, samplers,
    // helper functions, prototypes, functions and main. It runs after the instructions because
    // they fill m_samplersUsed and the helper flags.
    void Assemble()
    {
        std::string g = "#version 330\n";
        std::string init;
        std::string epilogue;
        Declarations(g, init);
        if (m_pixel)
            PixelInterface(g, init, epilogue);
        else
            VertexInterface(g, init, epilogue);
        for (std::uint32_t stage : m_samplersUsed) {
            // Not Unknown here, because Sample turns such stages away before it adds them to the
            // set. That makes sampler2D the right choice for the remaining type.
            const TextureType type = SamplerType(stage);
            const char* glsl = type == TextureType::Cube     ? "samplerCube"
                               : type == TextureType::Volume ? "sampler3D"
                                                             : "sampler2D";
            g += std::string("uniform ") + glsl + " " + SamplerName(stage) + ";\n";
            m_out.samplers.push_back({stage, type, SamplerName(stage)});
        }
        // The diffuse term is x limited from below by zero; the specular term is y raised to w,
        // and zero unless both x and y are positive. Input (0.5, 0.5, 0, 2) gives (1, 0.5, 0.25,
        // 1).
        if (m_needLit)
            g += "vec4 d3d_lit(vec4 s)\n{\n    float d = max(s.x, 0.0);\n"
                 "    float p = s.x > 0.0 && s.y > 0.0 ? pow(s.y, clamp(s.w, -128.0, 128.0)) : 0.0;\n"
                 "    return vec4(1.0, d, p, 1.0);\n}\n";
        // For x = 2.5 this gives 4 from the whole part, 0.5 as the fraction, about 5.657 as the
        // full result, and 1.
        if (m_needExpp) g += "vec4 d3d_expp(float x)\n{\n    return vec4(exp2(floor(x)), fract(x), exp2(x), 1.0);\n}\n";
        // Splits the logarithm: for 10 the exponent is 3, the mantissa 10 / 8 = 1.25 and the full
        // result about 3.32.
        if (m_needLogp)
            g += "vec4 d3d_logp(float x)\n{\n    float a = abs(x);\n    float e = floor(log2(a));\n"
                 "    return vec4(e, a / exp2(e), log2(a), 1.0);\n}\n";
        g += m_prototypes;
        for (const std::string& f : m_functions)
            g += f;
        // The epilogue copies registers to the real outputs, so it has to follow the shader's own
        // statements, as the initial values have to come before them.
        g += "void main()\n{\n" + init + m_main + epilogue + "}\n";
        m_out.glsl = std::move(g);
    }

    // Declares attributes and varyings and writes the copies from output registers to GLSL
    // outputs. Shaders from 3.0 on go by their output declarations, older ones by the registers
    // that Scan saw written.
    void VertexInterface(std::string& g, std::string& init, std::string& epilogue)
    {
        // Attributes: one per declared input register, located at the register number.
        std::map<std::uint32_t, ShaderSemantic> inputs;
        for (const auto& [reg, decls] : m_inputDecls)
            inputs[reg] = decls.front().semantic;
        for (std::uint32_t reg : m_inputsRead)
            if (!inputs.count(reg)) inputs[reg] = ShaderSemantic{0xFF, 0};
        for (const auto& [reg, semantic] : inputs) {
            // The location equals the register number, which lets the caller bind vertex data by
            // the register reported in m_out.inputs.
            g += "layout(location = " + Num(reg) + ") in vec4 vs_v" + Num(reg) + ";\n";
            m_out.inputs.push_back({semantic, reg, "vs_v" + Num(reg)});
        }
        if (m_inputRelative) {
            init += "    vec4 vs_vin[16];\n";
            for (std::uint32_t r = 0; r < 16; ++r)
                init += "    vs_vin[" + Num(r) +
                        "] = " + (inputs.count(r) ? "vs_v" + Num(r) : std::string("vec4(0.0)")) + ";\n";
        }
        // Outputs gathered as (semantic -> expression).
        std::vector<std::pair<ShaderSemantic, std::string>> varyings;
        std::string position = "vec4(0.0, 0.0, 0.0, 1.0)";
        std::string pointSize;
        if (m_version >= 0x300) {
            g += "vec4 o[12];\n";
            init += "    for (int k = 0; k < 12; ++k) o[k] = vec4(0.0);\n";
            for (const auto& [reg, decls] : m_outputDecls)
                for (const Declared& d : decls) {
                    // The whole register goes to each semantic it carries. The pixel side picks
                    // the components by its own declaration masks.
                    const std::string value = "o[" + Num(reg) + "]";
                    if (d.semantic == ShaderSemantic{kUsagePosition, 0})
                        position = value;
                    else if (d.semantic == ShaderSemantic{kUsagePointSize, 0})
                        pointSize = value + ".x";
                    else
                        varyings.push_back({d.semantic, value});
                }
        } else {
            for (const auto& [type, index] : m_outputsWritten) {
                DestParam param;
                // A parameter is built just to reuse DestName, so the variable declared here has
                // the name that Write used in the body.
                param.type = type;
                param.index = index;
                const std::string name = DestName(param);
                g += "vec4 " + name + ";\n";
                init += "    " + name + " = vec4(0.0);\n";
                const auto i8 = static_cast<std::uint8_t>(index);
                if (type == RegisterType::RastOut) {
                    if (index == 0) position = name;
                    // Fog is a single value, so the first component is spread over the varying.
                    if (index == 1) varyings.push_back({{kUsageFog, 0}, "vec4(" + name + ".x)"});
                    if (index == 2) pointSize = name + ".x";
                } else if (type == RegisterType::AttrOut) {
                    // Colours from the oD# registers are limited to 0 to 1 before they are
                    // interpolated.
                    varyings.push_back({{kUsageColor, i8}, "clamp(" + name + ", 0.0, 1.0)"});
                } else {
                    varyings.push_back({{kUsageTexcoord, i8}, name});
                }
            }
        }
        // The pixel shader may read varyings that this shader does not write. They are added with
        // the value zero so that each linked input has a matching output.
        for (const ShaderSemantic& wanted : m_options.linkedInputs) {
            bool present = false;
            for (const auto& v : varyings)
                present |= v.first == wanted;
            if (!present) varyings.push_back({wanted, "vec4(0.0)"});
        }
        std::set<std::string> declared;
        for (const auto& [semantic, value] : varyings) {
            const std::string name = VaryingName(semantic);
            // A semantic can occur more than once in the list, but GLSL allows one declaration per
            // name; the set also keeps m_out.outputs free of repeats.
            if (declared.insert(name).second) {
                g += "out vec4 " + name + ";\n";
                m_out.outputs.push_back(semantic);
            }
            epilogue += "    " + name + " = " + value + ";\n";
        }
        epilogue += "    gl_Position = " + position + ";\n";
        if (!pointSize.empty()) epilogue += "    gl_PointSize = " + pointSize + ";\n";
        // Six planes, one bit each: a mask of 0x5 writes distances 0 and 2. The distances use
        // gl_Position as the shader produced it, so this must stay before the position and depth
        // adjustments below.
        if (m_options.clipPlanes & 0x3F) {
            g += "uniform vec4 d3d_clipPlane[6];\n";
            for (int k = 0; k < 6; ++k)
                if (m_options.clipPlanes & (1 << k))
                    epilogue += "    gl_ClipDistance[" + std::to_string(k) + "] = dot(gl_Position, d3d_clipPlane[" +
                                std::to_string(k) + "]);\n";
        }
        if (m_options.positionFixup) {
            g += "uniform vec4 d3d_posFixup;\n";
            // The offset is multiplied by w so that it is a constant shift once the perspective
            // division has been done.
            epilogue += "    gl_Position.xy = gl_Position.xy * d3d_posFixup.xy + d3d_posFixup.zw * gl_Position.w;\n";
            m_out.usesPositionFixup = true;
        }
        // Maps depth from the range 0 to w into -w to w, which OpenGL expects by default. With w =
        // 1, a depth of 0 becomes -1 and 1 stays 1. It is skipped when the options say that depth
        // already runs from zero to one.
        if (!m_options.depthZeroToOne) epilogue += "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n";
    }

    // Declares the varyings and colour outputs of a pixel shader, copies the varyings into v#
    // registers at the start, and adds the alpha test and output copies at the end.
    void PixelInterface(std::string& g, std::string& init, std::string& epilogue)
    {
        // Varyings: declared registers (2.0 and later) or the ones read (1.x).
        std::map<std::string, ShaderSemantic> varyings;
        auto addVarying = [&](ShaderSemantic semantic, std::uint32_t reg) {
            const std::string name = VaryingName(semantic);
            // The name is the key, so two registers with the same semantic share one varying, and
            // m_out.inputs lists it with the first register that asked for it.
            if (varyings.emplace(name, semantic).second) m_out.inputs.push_back({semantic, reg, name});
        };
        const std::uint32_t inputCount = RegisterLimit(m_shader.type, m_version, RegisterType::Input);
        for (std::uint32_t reg = 0; reg < inputCount; ++reg) {
            const auto it = m_inputDecls.find(reg);
            // With relative reads the register is unknown here, so the declared inputs count as
            // read as well.
            const bool read = m_inputsRead.count(reg) > 0 || (m_inputRelative && it != m_inputDecls.end());
            if (!read && it == m_inputDecls.end()) continue;
            g += "vec4 v" + Num(reg) + ";\n";
            if (it == m_inputDecls.end()) {
                // From 3.0 on a register has no meaning without a declaration, so it reads as
                // zero. In earlier versions v# is always the colour of that number.
                if (m_version >= 0x300) {
                    init += "    v" + Num(reg) + " = vec4(0.0);\n";
                    continue;
                }
                const ShaderSemantic color{kUsageColor, static_cast<std::uint8_t>(reg)};
                addVarying(color, reg);
                init += "    v" + Num(reg) + " = " + VaryingName(color) + ";\n";
                continue;
            }
            // Cleared first, then filled by component masks: v1 may take xy from one varying and
            // zw from another, and components that no declaration covers stay zero.
            init += "    v" + Num(reg) + " = vec4(0.0);\n";
            for (const Declared& d : it->second) {
                addVarying(d.semantic, reg);
                init += "    v" + Num(reg) + "." + Letters(d.mask) + " = " + VaryingName(d.semantic) + "." +
                        Letters(d.mask) + ";\n";
            }
        }
        if (m_inputRelative) {
            init += "    vec4 ps_vin[10];\n";
            // Fills the array that Register indexes for relative reads; inputs that have no v#
            // variable are zero.
            for (std::uint32_t r = 0; r < 10; ++r)
                init += "    ps_vin[" + Num(r) + "] = " +
                        (m_inputDecls.count(r) || m_inputsRead.count(r) ? "v" + Num(r) : std::string("vec4(0.0)")) +
                        ";\n";
        }
        // A coordinate may be known from a read, from a declaration or from both; the set merges
        // them into one varying per register.
        std::set<std::uint32_t> texcoords = m_texcoordsRead;
        for (const auto& [reg, decls] : m_texcoordDecls)
            texcoords.insert(reg);
        for (std::uint32_t reg : texcoords)
            addVarying({kUsageTexcoord, static_cast<std::uint8_t>(reg)}, reg);
        for (const auto& [name, semantic] : varyings)
            g += "in vec4 " + name + ";\n";
        // These versions use t0 to t3 as writable registers beside the interpolated coordinates,
        // so all four are declared and start at zero.
        if (Ps1() && m_version < 0x104) {
            for (std::uint32_t t = 0; t < 4; ++t) {
                g += "vec4 t" + Num(t) + ";\n";
                init += "    t" + Num(t) + " = vec4(0.0);\n";
            }
        }
        if (m_out.usesBumpEnvironment) g += "uniform vec4 ps_bumpEnv[6];\nuniform vec2 ps_bumpLuminance[6];\n";
        if (m_usesTexMatrix) {
            g += "vec3 d3d_texm;\n";
            init += "    d3d_texm = vec3(0.0);\n";
        }
        if (m_out.usesPixelPosition) {
            g += "uniform vec2 d3d_vPosFixup;\nvec4 d3d_vPos;\n";
            // gl_FragCoord lies at pixel centres, so 0.5 is taken off x to get whole pixel
            // numbers. The uniform scales and shifts y, which lets the caller flip the vertical
            // direction.
            init += "    d3d_vPos = vec4(gl_FragCoord.x - 0.5, gl_FragCoord.y * d3d_vPosFixup.x + d3d_vPosFixup.y, "
                    "0.0, 0.0);\n";
        }
        for (std::uint32_t c : m_colorsWritten) {
            if (!Ps1()) {
                g += "vec4 oC" + Num(c) + ";\n";
                init += "    oC" + Num(c) + " = vec4(0.0);\n";
            }
            // Instructions write to the private oC# variable and the epilogue copies it to the
            // real output. Shaders 1.x have no such variable, as their colour is r0.
            g += "layout(location = " + Num(c) + ") out vec4 ps_oC" + Num(c) + ";\n";
            m_out.outputs.push_back({kUsageColor, static_cast<std::uint8_t>(c)});
        }
        if (m_out.writesDepth) {
            g += "vec4 oDepth;\n";
            // Starts with the depth of the fragment, because once gl_FragDepth is written anywhere
            // it has to be written on every path. A path that leaves oDepth alone thus keeps the
            // normal depth.
            init += "    oDepth = vec4(gl_FragCoord.z);\n";
            m_out.outputs.push_back({kUsageDepth, 0});
        }
        const std::string color0 = Ps1() ? "r0" : "oC0";
        // Functions 1 to 7 can reject a pixel and become a test in the shader; other values add no
        // code. The test needs colour output 0, whose alpha it compares.
        if (m_options.alphaFunc >= 1 && m_options.alphaFunc < 8 && m_colorsWritten.count(0)) {
            g += "uniform float d3d_alphaRef;\n";
            static const char* const ops[] = {"", "false", "<", "==", "<=", ">", "!=", ">="};
            // The condition is the one for keeping the pixel, so it is negated for the discard.
            // Function 5 gives "if (!(oC0.a > d3d_alphaRef)) discard;".
            const std::string pass = m_options.alphaFunc == 1
                                         ? std::string("false")
                                         : color0 + ".a " + ops[m_options.alphaFunc] + " d3d_alphaRef";
            epilogue += "    if (!(" + pass + ")) discard;\n";
        }
        for (std::uint32_t c : m_colorsWritten)
            epilogue += "    ps_oC" + Num(c) + " = " + (Ps1() ? std::string("r0") : "oC" + Num(c)) + ";\n";
        if (m_out.writesDepth) epilogue += "    gl_FragDepth = oDepth.x;\n";
    }

    const DecodedShader& m_shader;
    const TranslateOptions& m_options;
    TranslatedShader& m_out;
    // Taken once from the shader, with the major number in the high byte: 0x104 is 1.4 and 0x300
    // is 3.0.
    std::uint32_t m_version;
    bool m_pixel;
    std::string m_prefix;
    std::string m_error;

    std::map<std::uint32_t, TextureType> m_samplers;
    // Keyed by register number. An entry is created together with its first declaration, so the
    // vectors are not empty and front() can be used.
    std::map<std::uint32_t, std::vector<Declared>> m_inputDecls, m_texcoordDecls, m_outputDecls;
    std::map<std::uint32_t, std::array<std::uint32_t, 4>> m_defs, m_defis;
    std::map<std::uint32_t, std::uint32_t> m_defbs;
    std::set<std::uint32_t> m_inputsRead, m_texcoordsRead, m_texRegsWritten, m_colorsWritten, m_samplersUsed,
        m_ps1Samplers;
    std::set<std::pair<RegisterType, std::uint32_t>> m_outputsWritten;
    // Number of r# variables to declare, not the highest index.
    std::uint32_t m_temps = 0;
    bool m_usesA0 = false, m_usesLoop = false, m_usesP0 = false;
    // Set when a read uses a relative address. They make the interface code add the lookup
    // function for constants and the array for inputs.
    bool m_constRelative = false, m_inputRelative = false;
    bool m_needLit = false, m_needExpp = false, m_needLogp = false;
    // Open Loop blocks. Loop and EndLoop must change it in pairs, since it names the variable that
    // holds the saved aL.
    int m_loopDepth = 0;
    int m_matrixRow = 0;                           // texm3x# rows seen so far
    std::array<std::uint32_t, 2> m_matrixStages{}; // their stages
    bool m_usesTexMatrix = false;
    // Grows over the whole shader and is not reset per function, so loop counter names do not
    // repeat.
    std::uint32_t m_counter = 0;
    bool m_inFunction = false;
    std::string m_main, m_prototypes, m_discard;
    std::list<std::string> m_functions; // stable addresses while bodies grow
};

} // namespace

// Both stages get their varying names from here, which is what makes outputs and inputs match when
// the program is linked. Usage 5 with index 3 gives "d3d_texcoord3"; an unknown usage 20 with
// index 0 gives "d3d_usage200".
std::string VaryingName(ShaderSemantic semantic)
{
    const char* usage = UsageName(semantic.usage);
    return std::string("d3d_") + (usage ? usage : "usage" + std::to_string(semantic.usage)) +
           std::to_string(semantic.index);
}

// On failure the GLSL text is cleared and the first error is copied out if the caller wants it.
// The other fields of the result may already hold what the scan found, so they should not be used
// then.
bool TranslateShader(const DecodedShader& shader, const TranslateOptions& options, TranslatedShader& out,
                     std::string* error)
{
    Translator translator(shader, options, out);
    if (translator.Run()) return true;
    if (error) *error = translator.Error();
    out.glsl.clear();
    return false;
}

} // namespace platform::d9shader
