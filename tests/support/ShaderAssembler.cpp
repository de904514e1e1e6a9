/*
 * Turns shader text into 32-bit tokens in one pass over the lines. The first line with content
 * must give the version, because the shader type and version decide how mnemonics resolve and
 * whether lengths and relative address tokens are written. Each later line goes through Statement,
 * which splits it into mnemonic, suffixes and operands, gathers operand tokens through Dest and
 * Source, and emits the instruction token last, since its length field needs their count. The
 * first failure stops the pass and empties the token list, so a caller gets either tokens or an
 * error.
 */
#include "support/ShaderAssembler.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/d9shader/ShaderCode.h"

namespace testsupport {

using namespace platform::d9shader;

namespace {

// Also drops the carriage return that getline leaves on text with CRLF line ends. Text made only
// of blanks gives an empty string, which Run then skips.
std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Keeps empty pieces and returns at least one, so Statement can read parts[0] without a check.
// "a,,b" gives three pieces; an empty register operand is later refused by ParseRegister.
std::vector<std::string> Split(const std::string& s, char c)
{
    std::vector<std::string> parts;
    std::string current;
    for (char ch : s) {
        if (ch == c) {
            parts.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    parts.push_back(current);
    return parts;
}

// The token layout splits the register type in two: its low three bits go to bits 28-30 and the
// next two to bits 11-12. Type 10 (binary 01010) gives 0x20000000 | 0x800.
std::uint32_t TypeBits(RegisterType type)
{
    const auto t = static_cast<std::uint32_t>(type);
    return (t & 7) << 28 | (t & 0x18) << 8;
}

// Position and colour letters share the same numbers, so they can be mixed in one mask or swizzle.
// Callers must test for -1 before they shift by the result.
int ComponentOf(char c)
{
    switch (c) {
    case 'x':
    case 'r': return 0;
    case 'y':
    case 'g': return 1;
    case 'z':
    case 'b': return 2;
    case 'w':
    case 'a': return 3;
    default: return -1;
    }
}

// One operand's register as ParseRegister fills it in. The defaults matter: a plain "a0" inside
// brackets changes neither relative field, so it means component x of the address register.
struct Register {
    RegisterType type = RegisterType::Temp;
    std::uint32_t index = 0;
    bool relative = false;
    RegisterType relativeType = RegisterType::Address;
    int relativeComponent = 0;
};

// One object serves one shader, because the output, version and line count build up during Run and
// are not reset.
class Assembler {
public:
    AssembledShader Run(const std::string& text, const std::vector<std::uint8_t>& ctab)
    {
        std::istringstream lines(text);
        std::string line;
        bool haveVersion = false;
        while (std::getline(lines, line)) {
            // Counted before blank and comment lines are skipped, so error messages match the line
            // numbers of the source text.
            ++m_line;
            const std::size_t comment = line.find("//");
            if (comment != std::string::npos) line.resize(comment);
            line = Trim(line);
            if (line.empty()) continue;
            if (!haveVersion) {
                if (!Version(line)) break;
                haveVersion = true;
                if (!ctab.empty()) {
                    // Rounds the table up to whole tokens. The comment's length also counts its
                    // tag word: a 30-byte table takes 8 words, so the token is 0x0009FFFE.
                    const std::uint32_t words = static_cast<std::uint32_t>((ctab.size() + 3) / 4);
                    m_out.tokens.push_back(0xFFFEu | (words + 1) << 16);
                    m_out.tokens.push_back(0x42415443u);
                    // The position is taken before the resize, which zeroes the new words; bytes
                    // past the end of the table in the last word therefore stay zero.
                    const std::size_t at = m_out.tokens.size();
                    m_out.tokens.resize(at + words, 0);
                    std::memcpy(m_out.tokens.data() + at, ctab.data(), ctab.size());
                }
                continue;
            }
            if (!Statement(line)) break;
        }
        // Reached when the text holds nothing but blank or comment lines; a bad first line has
        // already set its own error.
        if (m_out.error.empty() && !haveVersion) Fail("no version");
        if (m_out.error.empty()) m_out.tokens.push_back(kEndToken);
        // Drops what was emitted before the failing line, so a partial shader is not returned.
        if (!m_out.error.empty()) m_out.tokens.clear();
        return m_out;
    }

private:
    // Keeps only the first message. The constant false result lets parsing code write "return
    // Fail(...)" and pass the failure up to Run.
    bool Fail(const std::string& message)
    {
        if (m_out.error.empty()) m_out.error = "line " + std::to_string(m_line) + ": " + message;
        return false;
    }

    bool Pixel() const { return m_type == ShaderType::Pixel; }

    // Must succeed before any Statement call, since Lookup, Relative and the length field read
    // m_type and m_version.
    bool Version(const std::string& line)
    {
        // The size test comes first so that the fixed positions 3, 4 and 5 below exist.
        if (line.size() != 6 || (line.compare(0, 3, "vs_") != 0 && line.compare(0, 3, "ps_") != 0) || line[4] != '_')
            return Fail("bad version " + line);
        m_type = line[0] == 'p' ? ShaderType::Pixel : ShaderType::Vertex;
        const unsigned major = static_cast<unsigned>(line[3] - '0');
        // A minor version of "x" is stored as 1, so "ps_2_x" gives 0x201 and "vs_2_0" gives 0x200.
        const unsigned minor = line[5] == 'x' ? 1u : static_cast<unsigned>(line[5] - '0');
        m_version = major << 8 | minor;
        m_out.tokens.push_back((Pixel() ? kPixelVersionTag : kVertexVersionTag) | m_version);
        return true;
    }

    // Expects the text without mask, swizzle or modifier, which Dest and Source have already cut
    // off. Brackets are resolved first, then whole names, then a letter prefix with a number.
    bool ParseRegister(std::string text, Register& reg)
    {
        text = Trim(text);
        const std::size_t open = text.find('[');
        std::uint32_t offset = 0;
        if (open != std::string::npos) {
            const std::size_t close = text.find(']', open);
            if (close == std::string::npos) return Fail("missing ]");
            std::string inside = text.substr(open + 1, close - open - 1);
            // The bracket is replaced by "0" so that the rest parses as a plain register. "c[a0.x
            // + 5]" becomes "c0" with offset 5, and the index ends up as 5.
            text = text.substr(0, open) + "0" + text.substr(close + 1);
            reg.relative = true;
            const std::size_t plus = inside.find('+');
            if (plus != std::string::npos) {
                offset = static_cast<std::uint32_t>(std::strtoul(Trim(inside.substr(plus + 1)).c_str(), nullptr, 10));
                inside = inside.substr(0, plus);
            }
            inside = Trim(inside);
            if (inside == "aL") {
                // The component stays 0 here, as the loop register is written without one.
                reg.relativeType = RegisterType::Loop;
            } else if (inside.compare(0, 3, "a0.") == 0 && inside.size() == 4 && ComponentOf(inside[3]) >= 0) {
                reg.relativeComponent = ComponentOf(inside[3]);
            } else if (inside != "a0") {
                return Fail("bad relative address " + inside);
            }
        }
        static const std::map<std::string, std::pair<RegisterType, std::uint32_t>> named = {
            {"oPos", {RegisterType::RastOut, 0}},  {"oFog", {RegisterType::RastOut, 1}},
            {"oPts", {RegisterType::RastOut, 2}},  {"oDepth", {RegisterType::DepthOut, 0}},
            {"vPos", {RegisterType::MiscType, 0}}, {"vFace", {RegisterType::MiscType, 1}},
            {"aL", {RegisterType::Loop, 0}}};
        // Whole names are tried first because they carry no number and the prefix path below would
        // refuse them.
        if (auto it = named.find(text); it != named.end()) {
            reg.type = it->second.first;
            reg.index = it->second.second;
            return true;
        }
        std::size_t digits = 0;
        while (digits < text.size() && !std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        const std::string prefix = text.substr(0, digits);
        const std::string number = text.substr(digits);
        // The prefix ends at the first digit, so "oC1" splits into "oC" and "1". Anything but
        // digits after that point is an error, which also catches a leftover suffix.
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
            return Fail("bad register " + text);
        reg.index = static_cast<std::uint32_t>(std::strtoul(number.c_str(), nullptr, 10)) + offset;
        // "a" and "t" map to one register type, as do "oT" and "o"; the token doesn't record which
        // spelling was used.
        static const std::map<std::string, RegisterType> prefixes = {
            {"r", RegisterType::Temp},      {"v", RegisterType::Input},    {"c", RegisterType::Const},
            {"a", RegisterType::Address},   {"t", RegisterType::Address},  {"oD", RegisterType::AttrOut},
            {"oT", RegisterType::Output},   {"o", RegisterType::Output},   {"i", RegisterType::ConstInt},
            {"oC", RegisterType::ColorOut}, {"s", RegisterType::Sampler},  {"b", RegisterType::ConstBool},
            {"l", RegisterType::Label},     {"p", RegisterType::Predicate}};
        const auto it = prefixes.find(prefix);
        if (it == prefixes.end()) return Fail("bad register " + text);
        reg.type = it->second;
        return true;
    }

    // Queues the extra token that names the address register. Before version 2.0 there is no such
    // token, and only bit 13 of the register token marks relative use. The caller clears m_pending
    // first and appends it after its own token.
    std::uint32_t Relative(const Register& reg)
    {
        if (!reg.relative || m_version < 0x200) return 0;
        // Multiplying by 0x55 repeats the two-bit component in all four swizzle slots: component 2
        // (z) gives 0xAA.
        m_pending.push_back(0x80000000u | TypeBits(reg.relativeType) |
                            static_cast<std::uint32_t>(reg.relativeComponent * 0x55) << 16);
        return 0;
    }

    // Appends the destination token, followed by its relative address token if there is one.
    // Without a write mask all four components are written.
    bool Dest(const std::string& text, std::uint32_t modifiers, int shift)
    {
        std::string body = Trim(text);
        std::uint32_t mask = 0xF;
        const std::size_t dot = body.rfind('.');
        // A dot with "]" after it belongs to the address, as in "c[a0.x]", and is not a mask.
        if (dot != std::string::npos && body.find(']', dot) == std::string::npos) {
            mask = 0;
            for (char c : body.substr(dot + 1)) {
                const int k = ComponentOf(c);
                if (k < 0) return Fail("bad write mask");
                // One bit per component, in any order: ".xz" gives 1 | 4 = 5.
                mask |= 1u << k;
            }
            body = body.substr(0, dot);
        }
        Register reg;
        if (!ParseRegister(body, reg)) return false;
        m_pending.clear();
        // The shift is a signed four-bit field, so "_d2" (-1) is stored as 0xF and "_x4" as 2.
        m_tokens.push_back(0x80000000u | TypeBits(reg.type) | reg.index | (reg.relative ? 1u << 13 : 0) | mask << 16 |
                           modifiers << 20 | (static_cast<std::uint32_t>(shift) & 0xF) << 24);
        Relative(reg);
        m_tokens.insert(m_tokens.end(), m_pending.begin(), m_pending.end());
        return true;
    }

    // Peels the operand from the outside in: the prefix, then the swizzle, then the modifier
    // suffix, leaving a bare register. In "-r0_bx2.x" the swizzle has to go before the suffix can
    // be recognised.
    bool Source(const std::string& text)
    {
        std::string body = Trim(text);
        SourceModifier modifier = SourceModifier::None;
        bool negate = false;
        // Register names start with a letter, so a leading "1" together with a minus can only be
        // the complement form "1-r0".
        if (body.compare(0, 1, "1") == 0 && body.find('-') != std::string::npos) {
            modifier = SourceModifier::Comp;
            body = Trim(body.substr(body.find('-') + 1));
        } else if (!body.empty() && body[0] == '-') {
            negate = true;
            body = Trim(body.substr(1));
        } else if (!body.empty() && body[0] == '!') {
            modifier = SourceModifier::Not;
            body = Trim(body.substr(1));
        }
        // 0xE4 is the identity swizzle x, y, z, w, two bits each with x lowest.
        std::uint32_t swizzle = 0xE4;
        const std::size_t dot = body.rfind('.');
        if (dot != std::string::npos && body.find(']', dot) == std::string::npos) {
            const std::string letters = body.substr(dot + 1);
            if (letters.empty() || letters.size() > 4) return Fail("bad swizzle");
            swizzle = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                // A short swizzle repeats its last letter: ".xy" reads as x, y, y, y and gives
                // 0x54.
                const int c = ComponentOf(letters[std::min(k, letters.size() - 1)]);
                if (c < 0) return Fail("bad swizzle");
                swizzle |= static_cast<std::uint32_t>(c) << (2 * k);
            }
            body = body.substr(0, dot);
        }
        const std::size_t underscore = body.rfind('_');
        if (underscore != std::string::npos && body.find(']', underscore) == std::string::npos) {
            const std::string suffix = body.substr(underscore + 1);
            body = body.substr(0, underscore);
            // Negation and suffix share one modifier field, so each pair has its own value. "dz"
            // and "dw" have no negated form here, and a minus in front of them ends in the error
            // below.
            if (suffix == "bias")
                modifier = negate ? SourceModifier::BiasNeg : SourceModifier::Bias;
            else if (suffix == "bx2")
                modifier = negate ? SourceModifier::SignNeg : SourceModifier::Sign;
            else if (suffix == "x2")
                modifier = negate ? SourceModifier::X2Neg : SourceModifier::X2;
            else if (suffix == "abs")
                modifier = negate ? SourceModifier::AbsNeg : SourceModifier::Abs;
            else if (suffix == "dz" && !negate)
                modifier = SourceModifier::Dz;
            else if (suffix == "dw" && !negate)
                modifier = SourceModifier::Dw;
            else
                return Fail("bad source modifier " + suffix);
            // The sign is already part of the combined modifier; left set, it would make the next
            // step overwrite that with a plain Neg.
            negate = false;
        }
        if (negate) modifier = SourceModifier::Neg;
        Register reg;
        if (!ParseRegister(body, reg)) return false;
        m_pending.clear();
        m_tokens.push_back(0x80000000u | TypeBits(reg.type) | reg.index | (reg.relative ? 1u << 13 : 0) |
                           swizzle << 16 | static_cast<std::uint32_t>(modifier) << 24);
        Relative(reg);
        m_tokens.insert(m_tokens.end(), m_pending.begin(), m_pending.end());
        return true;
    }

    // Finds the opcode by comparing against OpcodeName for the current shader type and version, so
    // a mnemonic is accepted only where that function lists it.
    bool Lookup(const std::string& name, Opcode& opcode)
    {
        for (unsigned code = 0; code <= 96; ++code) {
            const char* n = OpcodeName(static_cast<Opcode>(code), m_type, m_version);
            // These three are left to Statement, which picks them from a comparison suffix or from
            // the name "breakp". Without the exclusion a bare mnemonic could resolve to one of
            // them.
            if (n && name == n && code != static_cast<unsigned>(Opcode::Ifc) &&
                code != static_cast<unsigned>(Opcode::Breakc) && code != static_cast<unsigned>(Opcode::Breakp)) {
                opcode = static_cast<Opcode>(code);
                return true;
            }
        }
        if (name == "phase") {
            opcode = Opcode::Phase;
            return true;
        }
        return false;
    }

    // Encodes one trimmed line that isn't empty. Operand tokens gather in m_tokens, and the output
    // grows only once the whole line has parsed.
    bool Statement(std::string line)
    {
        m_tokens.clear();
        std::uint32_t flags = 0;
        // A leading "+" sets bit 30, which pairs the instruction with the one before it.
        if (line[0] == '+') {
            flags |= 1u << 30;
            line = Trim(line.substr(1));
        }
        std::string predicate;
        if (line[0] == '(') {
            const std::size_t close = line.find(')');
            if (close == std::string::npos) return Fail("missing )");
            // Only the text is kept here, because its token must come after the destination.
            // "(!p0.x) add r0, r1, r2" leaves "!p0.x" for Source.
            predicate = line.substr(1, close - 1);
            line = Trim(line.substr(close + 1));
            flags |= 1u << 28;
        }
        const std::size_t space = line.find(' ');
        const std::string mnemonic = line.substr(0, space);
        const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
        std::vector<std::string> operands;
        if (!Trim(rest).empty()) operands = Split(rest, ',');
        // Suffixes may come in any order: "mul_x2_sat" gives base "mul" and the parts "x2" and
        // "sat".
        std::vector<std::string> parts = Split(mnemonic, '_');
        const std::string base = parts[0];
        parts.erase(parts.begin());

        Opcode opcode = Opcode::Nop;
        std::uint32_t controls = 0;
        std::uint32_t modifiers = 0;
        int shift = 0;
        std::uint32_t usage = 0, usageIndex = 0, textureType = 0;
        // The numbers go into the instruction token's control field from bit 16, for "if_gt" and
        // "setp_gt" alike.
        static const std::map<std::string, std::uint32_t> comparisons = {{"gt", 1}, {"eq", 2}, {"ge", 3},
                                                                         {"lt", 4}, {"ne", 5}, {"le", 6}};
        static const std::map<std::string, int> shifts = {{"x2", 1},  {"x4", 2},  {"x8", 3},
                                                          {"d2", -1}, {"d4", -2}, {"d8", -3}};
        for (const std::string& part : parts) {
            if (part == "sat")
                modifiers |= kModSaturate;
            else if (part == "pp")
                modifiers |= kModPartialPrecision;
            else if (part == "centroid")
                modifiers |= kModCentroid;
            else if (shifts.count(part))
                shift = shifts.at(part);
            else if (comparisons.count(part))
                controls = comparisons.at(part);
            else if (base == "dcl" && (part == "2d" || part == "cube" || part == "volume"))
                textureType = part == "2d" ? 2 : part == "cube" ? 3 : 4;
            else if (base == "dcl") {
                // Splits trailing digits off as the usage index: "texcoord3" becomes usage
                // "texcoord" with index 3.
                std::size_t d = part.size();
                while (d > 0 && std::isdigit(static_cast<unsigned char>(part[d - 1])))
                    --d;
                const std::string usageName = part.substr(0, d);
                bool found = false;
                static const char* const names[] = {
                    "position", "blendweight", "blendindices", "normal", "psize", "texcoord", "tangent",
                    "binormal", "tessfactor",  "positiont",    "color",  "fog",   "depth",    "sample"};
                // The position in names is the usage number written to the token, so the order of
                // that list must not change.
                for (std::uint32_t u = 0; u < 14; ++u)
                    if (usageName == names[u]) {
                        usage = u;
                        found = true;
                    }
                if (!found) return Fail("bad dcl usage " + part);
                if (d < part.size())
                    usageIndex = static_cast<std::uint32_t>(std::strtoul(part.c_str() + d, nullptr, 10));
            } else
                return Fail("bad suffix " + part);
        }
        // Comparison forms have opcodes of their own, so they are settled before the general
        // lookup. The "texldp" and "texldb" spellings share one opcode and differ only in the
        // control field.
        if (base == "if" && controls)
            opcode = Opcode::Ifc;
        else if (base == "break" && controls)
            opcode = Opcode::Breakc;
        else if (base == "breakp")
            opcode = Opcode::Breakp;
        else if (base == "texldp" || base == "texldb") {
            opcode = Opcode::Tex;
            controls = base == "texldp" ? kTexLdProject : kTexLdBias;
        } else if (!Lookup(base, opcode))
            return Fail("unknown instruction " + base);

        if (flags & (1u << 28)) {
            // The predicate follows the destination; sources come after it.
        }
        if (opcode == Opcode::Dcl) {
            if (operands.size() != 1) return Fail("dcl takes one register");
            // The usage token comes before the register. "dcl_texcoord3 v0" gives 0x80030005, and
            // "dcl_2d s0" gives 0x90000000.
            m_tokens.push_back(0x80000000u | usage | usageIndex << 16 | textureType << 27);
            if (!Dest(operands[0], modifiers, shift)) return false;
        } else if (opcode == Opcode::Def || opcode == Opcode::DefI || opcode == Opcode::DefB) {
            const std::size_t values = opcode == Opcode::DefB ? 1 : 4;
            if (operands.size() != values + 1) return Fail("wrong number of values");
            if (!Dest(operands[0], 0, 0)) return false;
            // Values are written as raw words without the parameter bit that register tokens
            // carry.
            for (std::size_t k = 1; k <= values; ++k) {
                const std::string v = Trim(operands[k]);
                std::uint32_t bits = 0;
                if (opcode == Opcode::DefB) {
                    bits = v == "true" ? 1 : 0;
                } else if (opcode == Opcode::DefI) {
                    bits = static_cast<std::uint32_t>(std::strtol(v.c_str(), nullptr, 10));
                } else if (v.compare(0, 2, "0x") == 0) {
                    // A hexadecimal value in a float constant is taken as its bit pattern, not as
                    // a number: 0x3F800000 stands for 1.0.
                    bits = static_cast<std::uint32_t>(std::strtoul(v.c_str(), nullptr, 16));
                } else {
                    const float f = std::strtof(v.c_str(), nullptr);
                    std::memcpy(&bits, &f, 4);
                }
                m_tokens.push_back(bits);
            }
        } else {
            const bool hasDest = DestCount(opcode) > 0;
            std::size_t k = 0;
            if (hasDest) {
                if (operands.empty()) return Fail("missing destination");
                if (!Dest(operands[k++], modifiers, shift)) return false;
            }
            // The predicate is encoded like a source, so it accepts "!" and a swizzle. Its place
            // between destination and sources is part of the token order.
            if (flags & (1u << 28))
                if (!Source(predicate)) return false;
            for (; k < operands.size(); ++k)
                if (!Source(operands[k])) return false;
        }
        // Counts the operand tokens without the instruction token itself: "add r0, r1, r2" gives
        // 3. Below version 2.0 the field stays zero.
        const std::uint32_t length = m_version >= 0x200 ? static_cast<std::uint32_t>(m_tokens.size()) : 0;
        // The length has four bits. A length of 16 would spill into bit 28, the predicate flag.
        if (length > 15) return Fail("instruction too long");
        m_out.tokens.push_back(static_cast<std::uint32_t>(opcode) | controls << 16 | length << 24 | flags);
        m_out.tokens.insert(m_out.tokens.end(), m_tokens.begin(), m_tokens.end());
        return true;
    }

    // Tells Statement whether the first operand goes through Dest or Source. An opcode not listed
    // counts as having a destination, so a new one without a destination must be added here.
    static int DestCount(Opcode op)
    {
        switch (op) {
        case Opcode::Nop:
        case Opcode::Call:
        case Opcode::CallNz:
        case Opcode::Loop:
        case Opcode::Ret:
        case Opcode::EndLoop:
        case Opcode::Label:
        case Opcode::Rep:
        case Opcode::EndRep:
        case Opcode::If:
        case Opcode::Ifc:
        case Opcode::Else:
        case Opcode::EndIf:
        case Opcode::Break:
        case Opcode::Breakc:
        case Opcode::Breakp:
        case Opcode::Phase: return 0;
        default: return 1;
        }
    }

    AssembledShader m_out;
    // Operand tokens of the current line, cleared at the start of each Statement.
    std::vector<std::uint32_t> m_tokens;
    // Relative address token of the operand being encoded, held back until the register token is
    // in place.
    std::vector<std::uint32_t> m_pending;
    ShaderType m_type = ShaderType::Vertex;
    std::uint32_t m_version = 0;
    int m_line = 0;
};

} // namespace

AssembledShader AssembleShader(const std::string& text, const std::vector<std::uint8_t>& ctab)
{
    return Assembler().Run(text, ctab);
}

// Uses EXPECT_TRUE because the ASSERT macros need a function that returns void; a test therefore
// carries on after a failure, with an empty vector.
std::vector<std::uint32_t> Asm(const std::string& text, const std::vector<std::uint8_t>& ctab)
{
    AssembledShader shader = AssembleShader(text, ctab);
    EXPECT_TRUE(shader.ok()) << shader.error << "\n" << text;
    return shader.tokens;
}

} // namespace testsupport
