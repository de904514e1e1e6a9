/*
 * Archives, clones, compares and formats the values substituted into a StringInfo's text: nested
 * StringInfos, doubles and 64-bit integers, the numbers either plain or tagged with a radix and
 * format flags. Create makes an object for a kind number, and its Serialize then reads or writes
 * it, one body serving both directions with base fields first. Clone and Equals choose the class
 * to cast to from m_kind, so m_kind must match the object's real class. Nested values recurse into
 * StringInfo and carry a depth along.
 */
#include "engine/shared/stringtable/StringInfoVariable.h"

#include <cstring>

#include "core/serialize/Archive.h"
#include "engine/shared/stringtable/NumberFormat.h"

namespace stringinfovariable_detail {

bool IsCompact(const Archive& archive) { return (archive.GetFlags() & Archive::kFlagCompact) != 0; }

// Stores the low byte first on any host: 0x1234 becomes 34 12. If GetBytes returns null, value
// keeps its old content.
void SerializeU16(Archive& archive, std::uint16_t& value)
{
    std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        p[0] = static_cast<std::uint8_t>(value);
        p[1] = static_cast<std::uint8_t>(value >> 8);
    } else {
        value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
}

void SerializeU64(Archive& archive, std::uint64_t& value)
{
    std::uint32_t low = static_cast<std::uint32_t>(value);
    std::uint32_t high = static_cast<std::uint32_t>(value >> 32);
    archive.SerializeUInt32(low);
    archive.SerializeUInt32(high);
    // The halves are joined only after both were read, so a failure between them cannot leave
    // value half replaced.
    if (archive.IsReading() && !archive.IsInError()) value = (std::uint64_t{high} << 32) | low;
}

// 64-bit values that fit take the compact 32-bit form behind a bool byte.
void SerializeCompact64(Archive& archive, std::uint64_t& value, bool fits)
{
    if (!IsCompact(archive)) {
        SerializeU64(archive, value);
        return;
    }
    // The fits argument matters only for writing; on a read the bool from the archive replaces it
    // and picks the branch.
    bool small = fits;
    archive.SerializeBool(small);
    if (archive.IsInError()) return;
    if (small) {
        std::uint32_t low = static_cast<std::uint32_t>(value);
        SerializeCompactUInt32(archive, low);
        // This widens with zeros, so a negative number would come back positive; IntVariable
        // therefore never passes fits for one.
        if (archive.IsReading() && !archive.IsInError()) value = low;
    } else {
        SerializeU64(archive, value);
    }
}


} // namespace stringinfovariable_detail

using namespace stringinfovariable_detail;

// The top bits of the first byte tell the reader the length: 0 means one byte, 10 two bytes, 110
// four, and 111 a full 32-bit value after the marker. For example, 0x1234 is written as 92 34, and
// the reader computes (0x12 << 8) | 0x34.
void SerializeCompactUInt32(Archive& archive, std::uint32_t& value)
{
    if (archive.IsWriting()) {
        if (value <= 0x7F) {
            if (std::uint8_t* p = archive.GetBytes(1)) p[0] = static_cast<std::uint8_t>(value);
        } else if (value <= 0x3FFF) {
            if (std::uint8_t* p = archive.GetBytes(2)) {
                p[0] = static_cast<std::uint8_t>(0x80 | (value >> 8));
                p[1] = static_cast<std::uint8_t>(value);
            }
        } else if (value <= 0x1FFFFFFF) {
            if (std::uint8_t* p = archive.GetBytes(4)) {
                // The last two bytes are swapped, low byte before the one above it: 0x12345678
                // becomes D2 34 78 56. The reader's shifts mirror this order, so change both
                // together.
                p[0] = static_cast<std::uint8_t>(0xC0 | (value >> 24));
                p[1] = static_cast<std::uint8_t>(value >> 16);
                p[2] = static_cast<std::uint8_t>(value);
                p[3] = static_cast<std::uint8_t>(value >> 8);
            }
        } else if (std::uint8_t* p = archive.GetBytes(1)) {
            p[0] = 0xE0;
            archive.SerializeUInt32(value);
        }
        return;
    }
    const std::uint8_t* p = archive.GetBytes(1);
    if (p == nullptr) return;
    const std::uint32_t first = p[0];
    if (first < 0x80) {
        value = first;
    } else if ((first & 0x40) == 0) {
        const std::uint8_t* q = archive.GetBytes(1);
        if (q != nullptr) value = ((first & 0x3F) << 8) | q[0];
    } else if ((first & 0x20) == 0) {
        const std::uint8_t* q = archive.GetBytes(3);
        if (q != nullptr) value = ((first & 0x1F) << 24) | (std::uint32_t{q[0]} << 16) | q[1] | (std::uint32_t{q[2]} << 8);
    } else {
        archive.SerializeUInt32(value);
    }
}

// The compact form stores only the name hash, so whoever reads it must already have created an
// object of the right kind. The full form puts the two-byte kind first.
void StringInfoVariable::Serialize(Archive& archive, int)
{
    if (!IsCompact(archive)) {
        // The record repeats the kind it was created as; a record of another kind would be
        // read, copied and compared as the wrong class, so it is refused.
        std::uint16_t kind = m_kind;
        SerializeU16(archive, kind);
        if (archive.IsReading() && !archive.IsInError() && kind != m_kind) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    archive.SerializeUInt32(m_nameHash);
}

// Both archive forms use the same three bytes here: one for the format flags, so only their low
// eight bits are carried, then the radix as a 16-bit pattern, where -1 travels as FF FF.
void NumberFormatOptions::SerializeOptions(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(1);
    if (p != nullptr) {
        if (archive.IsWriting()) *p = static_cast<std::uint8_t>(formatFlags);
        else formatFlags = *p;
    }
    std::uint16_t r = static_cast<std::uint16_t>(radix);
    SerializeU16(archive, r);
    if (archive.IsReading() && !archive.IsInError()) radix = static_cast<std::int16_t>(r);
}

// An unknown kind yields null, which callers must check before use. A new kind needs a case here
// and in Clone and Equals.
std::unique_ptr<StringInfoVariable> StringInfoVariable::Create(std::uint16_t kind)
{
    switch (kind) {
    case kVariableStringInfo: return std::make_unique<NestedStringVariable>();
    case kVariableFloat: return std::make_unique<FloatVariable>();
    case kVariableTaggedFloat: return std::make_unique<TaggedFloatVariable>();
    case kVariableInt: return std::make_unique<IntVariable>();
    case kVariableTaggedInt: return std::make_unique<TaggedIntVariable>();
    case kVariableUInt: return std::make_unique<UIntVariable>();
    case kVariableTaggedUInt: return std::make_unique<TaggedUIntVariable>();
    default: return nullptr;
    }
}

// Copying through the concrete class keeps the tagged fields, which a copy through a plain base
// would slice off. Null or an unknown kind gives null.
std::unique_ptr<StringInfoVariable> StringInfoVariable::Clone(const StringInfoVariable* variable)
{
    if (variable == nullptr) return nullptr;
    switch (variable->m_kind) {
    case kVariableStringInfo: return std::make_unique<NestedStringVariable>(*static_cast<const NestedStringVariable*>(variable));
    case kVariableFloat: return std::make_unique<FloatVariable>(*static_cast<const FloatVariable*>(variable));
    case kVariableTaggedFloat: return std::make_unique<TaggedFloatVariable>(*static_cast<const TaggedFloatVariable*>(variable));
    case kVariableInt: return std::make_unique<IntVariable>(*static_cast<const IntVariable*>(variable));
    case kVariableTaggedInt: return std::make_unique<TaggedIntVariable>(*static_cast<const TaggedIntVariable*>(variable));
    case kVariableUInt: return std::make_unique<UIntVariable>(*static_cast<const UIntVariable*>(variable));
    case kVariableTaggedUInt: return std::make_unique<TaggedUIntVariable>(*static_cast<const TaggedUIntVariable*>(variable));
    default: return nullptr;
    }
}

// Null equals nothing, not even another null, and kinds must match exactly: an Int of 5 differs
// from a UInt of 5. Tagged kinds compare the plain value first, then flags and radix.
bool StringInfoVariable::Equals(const StringInfoVariable* a, const StringInfoVariable* b)
{
    if (a == nullptr || b == nullptr || a->m_kind != b->m_kind || a->m_nameHash != b->m_nameHash) return false;
    switch (a->m_kind) {
    case kVariableStringInfo:
        return static_cast<const NestedStringVariable*>(a)->value == static_cast<const NestedStringVariable*>(b)->value;
    case kVariableFloat:
    case kVariableTaggedFloat: {
        const auto* x = static_cast<const FloatVariable*>(a);
        const auto* y = static_cast<const FloatVariable*>(b);
        // Values compare as doubles, not as bits: 0.0 equals -0.0, while a variable holding NaN
        // does not equal its own clone.
        if (!(x->value == y->value) || x->decimals != y->decimals) return false;
        if (a->m_kind == kVariableFloat) return true;
        const auto* ox = static_cast<const TaggedFloatVariable*>(a);
        const auto* oy = static_cast<const TaggedFloatVariable*>(b);
        return ox->formatFlags == oy->formatFlags && ox->radix == oy->radix;
    }
    case kVariableInt:
    case kVariableTaggedInt: {
        if (static_cast<const IntVariable*>(a)->value != static_cast<const IntVariable*>(b)->value) return false;
        if (a->m_kind == kVariableInt) return true;
        const auto* ox = static_cast<const TaggedIntVariable*>(a);
        const auto* oy = static_cast<const TaggedIntVariable*>(b);
        return ox->formatFlags == oy->formatFlags && ox->radix == oy->radix;
    }
    case kVariableUInt:
    case kVariableTaggedUInt: {
        if (static_cast<const UIntVariable*>(a)->value != static_cast<const UIntVariable*>(b)->value) return false;
        if (a->m_kind == kVariableUInt) return true;
        const auto* ox = static_cast<const TaggedUIntVariable*>(a);
        const auto* oy = static_cast<const TaggedUIntVariable*>(b);
        return ox->formatFlags == oy->formatFlags && ox->radix == oy->radix;
    }
    default: return false;
    }
}

void NestedStringVariable::Serialize(Archive& archive, int depth)
{
    StringInfoVariable::Serialize(archive, depth);
    // Adding one for each level is what lets the nesting limit stop a deeply nested archive.
    if (!archive.IsInError()) value.SerializeAtDepth(archive, depth + 1);
}

// A failed inner render does not reach the caller as an error: the result is whatever
// RenderAtDepth left in out. Depth is handed on unchanged, so it must already count this level.
RefWString NestedStringVariable::Format(std::uint32_t renderFlags, int depth) const
{
    RefWString out;
    if (value.RenderAtDepth(out, renderFlags, true, depth) != kRenderOk) {
        RefString diagnostic = RefString::FromFormat(
            "Error: While rendering a StringInfo, could not render one of the inner variables: a StringInfo with "
            "table ID 0x%08X and token 0x%08x\n",
            value.GetTable(), value.GetToken());
        (void)diagnostic; // the diagnostic sink discards it
    }
    return out;
}

void FloatVariable::Serialize(Archive& archive, int depth)
{
    StringInfoVariable::Serialize(archive, depth);
    // The double travels as its raw eight bytes, even in a compact archive, so reading restores it
    // bit for bit.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    SerializeU64(archive, bits);
    if (archive.IsReading() && !archive.IsInError()) std::memcpy(&value, &bits, 8);
    SerializeU16(archive, decimals);
}

// Gives the same result as a tagged float with radix -1 and format flags 1.
RefWString FloatVariable::Format(std::uint32_t, int) const { return FormatFloat(value, decimals, 0xFFFF, 1); }

void TaggedFloatVariable::Serialize(Archive& archive, int depth)
{
    FloatVariable::Serialize(archive, depth);
    SerializeOptions(archive);
}

RefWString TaggedFloatVariable::Format(std::uint32_t, int) const
{
    return FormatFloat(value, decimals, static_cast<std::uint16_t>(radix), formatFlags);
}

void IntVariable::Serialize(Archive& archive, int depth)
{
    StringInfoVariable::Serialize(archive, depth);
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    // Only 0 to 0x7FFFFFFE take the short form. In a compact archive 5 is the bool and then the
    // byte 05, while -1 and 0x7FFFFFFF are the bool and then eight bytes.
    SerializeCompact64(archive, bits, value >= 0 && value <= 0x7FFFFFFE);
    // Needs no error check: after a write or a failed read, bits still holds the original value.
    value = static_cast<std::int64_t>(bits);
}

RefWString IntVariable::Format(std::uint32_t, int) const
{
    // The bits are passed unsigned, so the true argument is what separates -1 from the largest
    // UInt, which passes false.
    return FormatInteger(static_cast<std::uint64_t>(value), true, 0xFFFF, 1);
}

void TaggedIntVariable::Serialize(Archive& archive, int depth)
{
    IntVariable::Serialize(archive, depth);
    SerializeOptions(archive);
}

RefWString TaggedIntVariable::Format(std::uint32_t, int) const
{
    return FormatInteger(static_cast<std::uint64_t>(value), true, static_cast<std::uint16_t>(radix), formatFlags);
}

void UIntVariable::Serialize(Archive& archive, int depth)
{
    StringInfoVariable::Serialize(archive, depth);
    // The short form ends at 0xFFFFFFFE; 0xFFFFFFFF itself is written as eight bytes.
    SerializeCompact64(archive, value, (value >> 32) == 0 && static_cast<std::uint32_t>(value) < 0xFFFFFFFFu);
}

RefWString UIntVariable::Format(std::uint32_t, int) const { return FormatInteger(value, false, 0xFFFF, 1); }

// The options come after everything UIntVariable writes, and reading depends on that same order.
void TaggedUIntVariable::Serialize(Archive& archive, int depth)
{
    UIntVariable::Serialize(archive, depth);
    SerializeOptions(archive);
}

RefWString TaggedUIntVariable::Format(std::uint32_t, int) const
{
    return FormatInteger(value, false, static_cast<std::uint16_t>(radix), formatFlags);
}
