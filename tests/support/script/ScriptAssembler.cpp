/*
 * Collects instruction words, labels and tables, and turns them into the bytes of a script image
 * only when ImageBytes runs. Jumps and switches leave a zero placeholder and a fixup, so a label
 * may be bound after the jump that names it. The fixups patch a copy of the code, which lets the
 * assembler emit more and write again later. Each section is built in its own buffer first,
 * because its header carries the length. Load keeps the bytes in a member, so another Load
 * replaces the ones an earlier image may refer to.
 */
#include "support/script/ScriptAssembler.h"

#include <cstring>
#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/ScriptImage.h"

namespace testsupport {

namespace {

// Byte buffer whose fixed-width writes put the low byte first: U32(0x11223344) appends 44 33 22
// 11.
class Out {
public:
    void U8(std::uint32_t v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(std::uint32_t v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v);
        U16(v >> 16);
    }
    // The top bits of the first byte give the length: 0x12 is the single byte 12, 0x1234 becomes
    // 92 34, and 0x12345 becomes C0 01 45 23. The four-byte form has room for 30 bits, so v must
    // stay below 0x40000000 or it runs into the marker bits.
    void VarU(std::uint32_t v)
    {
        if (v < 0x80) {
            U8(v);
        } else if (v < 0x4000) {
            U8(0x80 | (v >> 8));
            U8(v & 0xFF);
        } else {
            U8(0xC0 | (v >> 24));
            U8((v >> 16) & 0xFF);
            // Only this low half is written low byte first; the bytes before it go from high to
            // low.
            U16(v & 0xFFFF);
        }
    }
    void Raw(const std::vector<std::uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    std::vector<std::uint8_t> bytes;
};

// The length counts the content alone, not the three header words before it.
void Section(Out& image, std::uint32_t type, const Out& content)
{
    image.U32(0xFEDC1234);
    image.U32(type);
    image.U32(static_cast<std::uint32_t>(content.bytes.size()));
    image.Raw(content.bytes);
}

} // namespace

// Packs the opcode into bits 0-7, the tag into 8-15 and the immediate into 16-31, so PushInt's
// Op(1, 0, 2) gives 0x00000201.
ScriptAssembler& ScriptAssembler::Op(std::uint8_t opcode, std::uint16_t immediate, std::uint8_t tag)
{
    m_code.push_back(std::uint32_t{opcode} | (std::uint32_t{tag} << 8) | (std::uint32_t{immediate} << 16));
    return *this;
}

ScriptAssembler& ScriptAssembler::Word(std::uint32_t word)
{
    m_code.push_back(word);
    return *this;
}

ScriptAssembler& ScriptAssembler::PushFloat(float v)
{
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return Op(1, 0, 3).Word(w);
}

// The high half comes first in the code: -2 is written as 0xFFFFFFFF, then 0xFFFFFFFE.
ScriptAssembler& ScriptAssembler::PushInt64(std::int64_t v)
{
    const auto bits = static_cast<std::uint64_t>(v);
    return Op(2, 0, 130).Word(static_cast<std::uint32_t>(bits >> 32)).Word(static_cast<std::uint32_t>(bits));
}

ScriptAssembler& ScriptAssembler::PushDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return Op(2, 0, 131).Word(static_cast<std::uint32_t>(bits >> 32)).Word(static_cast<std::uint32_t>(bits));
}

ScriptAssembler::Label ScriptAssembler::NewLabel()
{
    m_labels.push_back(-1);
    return Label{static_cast<std::uint32_t>(m_labels.size() - 1)};
}

// Binds to the offset of the next word emitted. Fixups are resolved at writing time, so binding a
// label again moves every jump that names it.
void ScriptAssembler::Bind(Label label)
{
    m_labels.at(label.id) = Here();
}

// Meaningful only once the label is bound; before that the -1 mark comes back as 0xFFFFFFFF.
std::uint32_t ScriptAssembler::OffsetOf(Label label) const
{
    return static_cast<std::uint32_t>(m_labels.at(label.id));
}

// The word index is taken before Op and the base after it. A jump at word 2 thus has base 12: a
// label at 20 gives the immediate 8, one at 4 gives -8, stored as 0xFFF8.
ScriptAssembler& ScriptAssembler::Jump(std::uint8_t opcode, Label target)
{
    const std::size_t at = m_code.size();
    Op(opcode);
    m_fixups.push_back({Fixup::Immediate, at, Here(), target.id});
    return *this;
}

// Layout after the instruction word: default offset, case count, then a key and an offset for each
// case. With two cases from offset 0 that is seven words, so all three offsets count from 28.
ScriptAssembler& ScriptAssembler::Switch32(std::uint8_t opcode, Label defaultTarget,
                                           const std::vector<std::pair<std::int32_t, Label>>& cases)
{
    Op(opcode);
    const std::size_t defaultAt = m_code.size();
    Word(0).Word(static_cast<std::uint32_t>(cases.size()));
    std::vector<std::size_t> offsets;
    for (const auto& [value, label] : cases) {
        Word(static_cast<std::uint32_t>(value));
        offsets.push_back(m_code.size());
        Word(0);
    }
    const std::uint32_t end = Here();
    m_fixups.push_back({Fixup::Word, defaultAt, end, defaultTarget.id});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        m_fixups.push_back({Fixup::Word, offsets[i], end, cases[i].second.id});
    }
    return *this;
}

// Same scheme as Switch32 with three words per case; the key's low half comes first, the reverse
// of PushInt64.
ScriptAssembler& ScriptAssembler::Switch64(std::uint8_t opcode, Label defaultTarget,
                                           const std::vector<std::pair<std::int64_t, Label>>& cases)
{
    Op(opcode);
    const std::size_t defaultAt = m_code.size();
    Word(0).Word(static_cast<std::uint32_t>(cases.size()));
    std::vector<std::size_t> offsets;
    for (const auto& [value, label] : cases) {
        const auto bits = static_cast<std::uint64_t>(value);
        Word(static_cast<std::uint32_t>(bits)).Word(static_cast<std::uint32_t>(bits >> 32));
        offsets.push_back(m_code.size());
        Word(0);
    }
    const std::uint32_t end = Here();
    m_fixups.push_back({Fixup::Word, defaultAt, end, defaultTarget.id});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        m_fixups.push_back({Fixup::Word, offsets[i], end, cases[i].second.id});
    }
    return *this;
}

// Giving index 2 to an empty table makes three records, with 0 and 1 marked absent.
void ScriptAssembler::SetClass(std::uint32_t index, const ClassSpec& spec)
{
    if (m_classes.size() <= index) {
        m_classes.resize(index + 1);
    }
    // A second record for one index would silently drop the first one's functions.
    EXPECT_FALSE(m_classes[index].first) << "class " << index << " is given twice";
    m_classes[index] = {true, spec};
}

std::vector<std::uint8_t> ScriptAssembler::ImageBytes() const
{
    std::vector<std::uint32_t> code = m_code;
    for (const Fixup& f : m_fixups) {
        const std::int64_t target = m_labels.at(f.label);
        if (target < 0) {
            ADD_FAILURE() << "a jump names a label that was never bound";
            // The failure does not stop the test: the placeholder stays zero and the loop goes on,
            // so each unbound fixup is reported.
            continue;
        }
        const std::int64_t delta = target - std::int64_t{f.base};
        if (f.kind == Fixup::Immediate) {
            // Keeps the opcode and tag in the low half. Only 16 bits of the distance fit, so the
            // target must lie within -32768 to 32767 bytes of the base.
            code[f.at] = (code[f.at] & 0xFFFFu) | (static_cast<std::uint32_t>(delta & 0xFFFF) << 16);
        } else {
            code[f.at] = static_cast<std::uint32_t>(delta);
        }
    }

    Out image;
    image.U32(0x1A015342);
    image.U32(38);
    image.U32(0);

    Out codeSection;
    codeSection.U32(static_cast<std::uint32_t>(code.size() * 4));
    for (const std::uint32_t w : code) {
        codeSection.U32(w);
    }
    Section(image, 1, codeSection);

    Out strings;
    strings.U32(static_cast<std::uint32_t>(m_strings.size()));
    for (const std::u16string& s : m_strings) {
        strings.VarU(static_cast<std::uint32_t>(s.size()));
        for (const char16_t c : s) {
            strings.U16(c);
        }
    }
    strings.U32(0); // no integer lists
    Section(image, 2, strings);

    if (!m_classes.empty()) {
        Out records;
        records.VarU(static_cast<std::uint32_t>(m_classes.size()));
        for (const auto& [present, spec] : m_classes) {
            // An absent class still takes one byte, which keeps later records at their indices.
            records.U8(present ? 1 : 0);
            if (!present) {
                continue;
            }
            records.U16(static_cast<std::uint16_t>(spec.id));
            records.U16(static_cast<std::uint32_t>(spec.defaults.size()));
            records.U32(static_cast<std::uint32_t>(spec.defaults.size() * 8));
            for (const InterpValue& v : spec.defaults) {
                records.U32(v.value);
                records.U32(v.tag);
            }
            records.VarU(static_cast<std::uint32_t>(spec.handleMembers.size()));
            for (const std::uint16_t m : spec.handleMembers) {
                records.U16(m);
            }
            records.VarU(static_cast<std::uint32_t>(spec.methods.size()));
            for (const std::uint32_t m : spec.methods) {
                records.U32(m);
            }
            records.VarU(static_cast<std::uint32_t>(spec.exports.size()));
            for (const std::int16_t e : spec.exports) {
                records.U16(static_cast<std::uint16_t>(e));
            }
        }
        Section(image, 16, records);
    }

    if (!m_dataClasses.empty()) {
        Out set;
        // The count shares its word with a 5 in the top byte: three classes give 0x05000003.
        set.U32(static_cast<std::uint32_t>(m_dataClasses.size()) | (5u << 24));
        for (const std::uint32_t c : m_dataClasses) {
            set.U32(c);
        }
        Section(image, 32, set);
    }

    // Keyed maps: prime index 0, then the entries.
    if (!m_typed.empty()) {
        Out map;
        map.U8(0);
        map.VarU(static_cast<std::uint32_t>(m_typed.size()));
        for (const auto& [classId, triples] : m_typed) {
            map.U32(classId);
            map.U32(static_cast<std::uint32_t>(triples.size()));
            for (const TypedSpec& t : triples) {
                map.U16(t.index);
                map.U8(t.tag);
                map.U16(t.classIndex);
            }
        }
        Section(image, 128, map);
    }
    for (int which = 0; which < 2; ++which) {
        if (m_memberTables[which].empty()) {
            continue;
        }
        // A map inside a map: each class entry holds its own zero byte and variable-length count,
        // where the typed members above use a plain 32-bit count.
        Out map;
        map.U8(0);
        map.VarU(static_cast<std::uint32_t>(m_memberTables[which].size()));
        for (const auto& [classId, members] : m_memberTables[which]) {
            map.U32(classId);
            map.U8(0);
            map.VarU(static_cast<std::uint32_t>(members.size()));
            for (const MemberSpec& m : members) {
                map.U32(m.nameId);
                map.U16(m.index);
                map.U8(m.tag);
            }
        }
        Section(image, which == 0 ? 256 : 512, map);
    }

    if (!m_chain.empty()) {
        Out chain;
        chain.U32(static_cast<std::uint32_t>(m_chain.size()));
        for (const std::int32_t c : m_chain) {
            chain.U32(static_cast<std::uint32_t>(c));
        }
        Section(image, 1024, chain);
    }

    image.U32(0x1A015342);
    return image.bytes;
}

bool ScriptAssembler::Load(ScriptImage& image) const
{
    m_loaded = ImageBytes();
    MemoryArchive archive(BufferSlice(m_loaded.data(), static_cast<std::uint32_t>(m_loaded.size())));
    image.Read(archive);
    return !archive.IsInError();
}

} // namespace testsupport
