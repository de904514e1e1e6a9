#include "core/pfile/PFileValue.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "core/object/GuidText.h"
#include "core/serialize/Archive.h"
#include "core/string/text/TextUtil.h"
#include "platform/crt/Numbers.h"

// Every kind class must fit the room a node keeps for its value.
static_assert(sizeof(TextValue) <= kPFileValueStorage && alignof(TextValue) <= kPFileValueAlign);
static_assert(sizeof(UInt32Value) <= kPFileValueStorage && sizeof(Int32Value) <= kPFileValueStorage);
static_assert(sizeof(DoubleValue) <= kPFileValueStorage && sizeof(FloatValue) <= kPFileValueStorage);
static_assert(sizeof(UInt16Value) <= kPFileValueStorage && sizeof(Hex64Value) <= kPFileValueStorage);
static_assert(sizeof(BoolValue) <= kPFileValueStorage && sizeof(Hex32Value) <= kPFileValueStorage);
static_assert(sizeof(BlobValue) <= kPFileValueStorage && alignof(BlobValue) <= kPFileValueAlign);
static_assert(sizeof(UInt64Value) <= kPFileValueStorage && sizeof(Int64Value) <= kPFileValueStorage);
static_assert(sizeof(HexUInt64Value) <= kPFileValueStorage && sizeof(GuidValue) <= kPFileValueStorage);
static_assert(sizeof(ShortTextValue) <= kPFileValueStorage && sizeof(NoValue) <= kPFileValueStorage);

namespace pfile_value_detail {

// The whole-text rule: something was read, nothing is left over, no range error.
bool ReadWholly(const char* text, const char* end)
{
    return end != text && *end == '\0' && errno != ERANGE;
}

bool ParseUInt32Whole(const char* text, std::uint32_t& out)
{
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const std::uint32_t value = platform::StrToUL32(text, &end, 0);
    if (!ReadWholly(text, end)) return false;
    out = value;
    return true;
}

bool ParseInt32Whole(const char* text, std::int32_t& out)
{
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const std::int32_t value = platform::StrToL32(text, &end, 0);
    if (!ReadWholly(text, end)) return false;
    out = value;
    return true;
}

bool ParseUInt64Whole(const char* text, std::uint64_t& out)
{
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const std::uint64_t value = platform::StrToUI64(text, &end, 0);
    if (!ReadWholly(text, end)) return false;
    out = value;
    return true;
}

bool ParseInt64Whole(const char* text, std::int64_t& out)
{
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const std::int64_t value = platform::StrToI64(text, &end, 0);
    if (!ReadWholly(text, end)) return false;
    out = value;
    return true;
}

bool ParseDoubleWhole(const char* text, double& out)
{
    if (*text == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const double value = platform::StrToD(text, &end);
    if (!ReadWholly(text, end)) return false;
    out = value;
    return true;
}

// Narrowing that saturates to infinity as the hardware does, without the undefined
// behaviour of converting an out-of-range double.
float ToFloat(double value)
{
    if (value > FLT_MAX) return HUGE_VALF;
    if (value < -FLT_MAX) return -HUGE_VALF;
    return static_cast<float>(value);
}

bool EqualsNoCaseAscii(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char ca = *a;
        char cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
        if (ca == '\0') return true;
    }
}

template <class T> void SerializeLittleEndian(Archive& archive, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::uint8_t* p = archive.GetBytes(sizeof(T));
    if (p == nullptr) return;
    if constexpr (sizeof(T) == 1) {
        if (archive.IsWriting())
            std::memcpy(p, &value, 1);
        else
            std::memcpy(&value, p, 1);
    } else {
        using Word = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                        std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
        static_assert(sizeof(Word) == sizeof(T));
        if (archive.IsWriting()) {
            Word word = std::bit_cast<Word>(value);
            for (std::size_t i = 0; i < sizeof(T); ++i)
                p[i] = static_cast<std::uint8_t>(word >> (8 * i));
        } else {
            Word word = 0;
            for (std::size_t i = 0; i < sizeof(T); ++i)
                word = static_cast<Word>(word | (Word{p[i]} << (8 * i)));
            value = std::bit_cast<T>(word);
        }
    }
}

} // namespace pfile_value_detail

using namespace pfile_value_detail;

bool PFileValue::AssignFrom(const PFileValue& other)
{
    if (other.GetType() == kPFileShortText) return ParseChars(static_cast<const ShortTextValue&>(other).CStr());
    return ParseText(other.ToText());
}

PFileValue* CreatePFileValue(void* memory, std::uint32_t kind)
{
    if (memory == nullptr) return nullptr;
    switch (kind) {
    case kPFileText: return new (memory) TextValue();
    case kPFileUInt32: return new (memory) UInt32Value();
    case kPFileInt32: return new (memory) Int32Value();
    case kPFileDouble: return new (memory) DoubleValue();
    case kPFileFloat: return new (memory) FloatValue();
    case kPFileUInt16: return new (memory) UInt16Value();
    case kPFileHex64: return new (memory) Hex64Value();
    case kPFileBool: return new (memory) BoolValue();
    case kPFileHex32: return new (memory) Hex32Value();
    case kPFileBlob: return new (memory) BlobValue();
    case kPFileUInt64: return new (memory) UInt64Value();
    case kPFileInt64: return new (memory) Int64Value();
    case kPFileHexUInt64: return new (memory) HexUInt64Value();
    case kPFileGuid: return new (memory) GuidValue();
    case kPFileShortText: return new (memory) ShortTextValue();
    case kPFileNone: return new (memory) NoValue();
    default: return nullptr;
    }
}

// ---- 0: text ---------------------------------------------------------------------------

PFileValue* TextValue::Clone(void* memory) const
{
    return memory != nullptr ? new (memory) TextValue(*this) : nullptr;
}

bool TextValue::Equals(const PFileValue& other) const
{
    if (other.GetType() == kPFileShortText) return other.Equals(*this);
    return other.GetType() == kKind && m_text == static_cast<const TextValue&>(other).m_text;
}

bool TextValue::ParseText(const RefString& text)
{
    m_text = text;
    return true;
}

bool TextValue::ParseChars(const char* text)
{
    return m_text.Assign(text);
}

void TextValue::Serialize(Archive& archive)
{
    archive.SerializeString(m_text);
}

// ---- 1, 2, 8: 32-bit integers ----------------------------------------------------------

bool UInt32Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const UInt32Value&>(other).m_value;
}
bool UInt32Value::ParseChars(const char* text)
{
    return ParseUInt32Whole(text, m_value);
}
RefString UInt32Value::ToText() const
{
    return RefString::FromFormat("%lu", m_value);
}
void UInt32Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool Int32Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const Int32Value&>(other).m_value;
}
bool Int32Value::ParseChars(const char* text)
{
    return ParseInt32Whole(text, m_value);
}
RefString Int32Value::ToText() const
{
    return RefString::FromFormat("%ld", m_value);
}
void Int32Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool Hex32Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const Hex32Value&>(other).m_value;
}
bool Hex32Value::ParseChars(const char* text)
{
    return ParseUInt32Whole(text, m_value);
}
RefString Hex32Value::ToText() const
{
    return RefString::FromFormat("0x%08x", m_value);
}
void Hex32Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

// ---- 3, 4: floating point --------------------------------------------------------------

bool DoubleValue::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind &&
           std::fabs(m_value - static_cast<const DoubleValue&>(other).m_value) <= kTolerance;
}
bool DoubleValue::ParseChars(const char* text)
{
    return ParseDoubleWhole(text, m_value);
}
RefString DoubleValue::ToText() const
{
    return RefString::FromFormat("%.16g", m_value);
}
void DoubleValue::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool FloatValue::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && std::fabs(m_value - static_cast<const FloatValue&>(other).m_value) <= kTolerance;
}
bool FloatValue::ParseChars(const char* text)
{
    double value = 0.0;
    if (!ParseDoubleWhole(text, value)) return false;
    m_value = ToFloat(value);
    return true;
}
RefString FloatValue::ToText() const
{
    return RefString::FromFormat("%.8g", static_cast<double>(m_value));
}
void FloatValue::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

// ---- 5: 16-bit ---------------------------------------------------------------------------

bool UInt16Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const UInt16Value&>(other).m_value;
}
bool UInt16Value::ParseChars(const char* text)
{
    std::uint32_t value = 0;
    if (!ParseUInt32Whole(text, value) || value > 0xFFFF) return false;
    m_value = static_cast<std::uint16_t>(value);
    return true;
}
RefString UInt16Value::ToText() const
{
    return RefString::FromFormat("0x%04hX", static_cast<unsigned>(m_value));
}
void UInt16Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

// ---- 6, 11, 12, 13: 64-bit integers ------------------------------------------------------

bool Hex64Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const Hex64Value&>(other).m_value;
}
bool Hex64Value::ParseChars(const char* text)
{
    return ParseUInt64Whole(text, m_value);
}
RefString Hex64Value::ToText() const
{
    return RefString::FromFormat("0x%016I64X", m_value);
}
void Hex64Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool UInt64Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const UInt64Value&>(other).m_value;
}
bool UInt64Value::ParseChars(const char* text)
{
    return ParseUInt64Whole(text, m_value);
}
RefString UInt64Value::ToText() const
{
    return RefString::FromFormat("%I64u", m_value);
}
void UInt64Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool Int64Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const Int64Value&>(other).m_value;
}
bool Int64Value::ParseChars(const char* text)
{
    return ParseInt64Whole(text, m_value);
}
RefString Int64Value::ToText() const
{
    return RefString::FromFormat("%I64d", m_value);
}
void Int64Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

bool HexUInt64Value::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const HexUInt64Value&>(other).m_value;
}
bool HexUInt64Value::ParseChars(const char* text)
{
    return ParseUInt64Whole(text, m_value);
}
RefString HexUInt64Value::ToText() const
{
    return RefString::FromFormat("0x%016I64x", m_value);
}
void HexUInt64Value::Serialize(Archive& archive)
{
    SerializeLittleEndian(archive, m_value);
}

// ---- 7: bool -----------------------------------------------------------------------------

bool BoolValue::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const BoolValue&>(other).m_value;
}
bool BoolValue::ParseChars(const char* text)
{
    if (EqualsNoCaseAscii(text, "true") || std::strcmp(text, "1") == 0) {
        m_value = true;
        return true;
    }
    if (EqualsNoCaseAscii(text, "false") || std::strcmp(text, "0") == 0) {
        m_value = false;
        return true;
    }
    return false;
}
RefString BoolValue::ToText() const
{
    return RefString(m_value ? "true" : "false");
}
void BoolValue::Serialize(Archive& archive)
{
    archive.SerializeBool(m_value);
}

// ---- 9: blob -----------------------------------------------------------------------------

PFileValue* BlobValue::Clone(void* memory) const
{
    return memory != nullptr ? new (memory) BlobValue(*this) : nullptr;
}
bool BlobValue::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_bytes.Equals(static_cast<const BlobValue&>(other).m_bytes);
}
bool BlobValue::ParseChars(const char* text)
{
    RefString digits(text);
    RemoveNewlines(digits);
    // Text that is not hexadecimal gives an empty blob; the parse still succeeds.
    m_bytes = HexDecodeString(digits);
    return true;
}
RefString BlobValue::ToText() const
{
    RefString text = HexEncode(m_bytes);
    WrapLines(text, kLineWidth);
    return text;
}
void BlobValue::Serialize(Archive& archive)
{
    if (archive.IsWriting()) {
        m_bytes.Serialize(archive);
        return;
    }
    // Read into a fresh slice: a clone of this value may share the block.
    BufferSlice bytes;
    bytes.Serialize(archive);
    if (!archive.IsInError()) m_bytes = bytes;
}

// ---- 14: GUID ----------------------------------------------------------------------------

bool GuidValue::Equals(const PFileValue& other) const
{
    return other.GetType() == kKind && m_value == static_cast<const GuidValue&>(other).m_value;
}
bool GuidValue::ParseChars(const char* text)
{
    GUID guid;
    if (!ParseGuid(&guid, text)) return false;
    m_value = guid;
    return true;
}
RefString GuidValue::ToText() const
{
    return FormatGuid(m_value);
}
void GuidValue::Serialize(Archive& archive)
{
    std::uint8_t* p = archive.GetBytes(16);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        const std::array<std::uint8_t, 16> bytes = m_value.ToBytes();
        std::memcpy(p, bytes.data(), bytes.size());
    } else {
        m_value = GUID::FromBytes(p);
    }
}

// ---- 15: short text ----------------------------------------------------------------------

PFileValue* ShortTextValue::Clone(void* memory) const
{
    return memory != nullptr ? new (memory) ShortTextValue(*this) : nullptr;
}
bool ShortTextValue::Equals(const PFileValue& other) const
{
    if (other.GetType() == kKind) return std::strcmp(m_chars, static_cast<const ShortTextValue&>(other).m_chars) == 0;
    if (other.GetType() == kPFileText)
        return std::strcmp(m_chars, static_cast<const TextValue&>(other).Get().CStr()) == 0;
    return false;
}
bool ShortTextValue::ParseChars(const char*)
{
    return false;
}
bool ShortTextValue::Set(const char* text, std::uint32_t length)
{
    if (length > kMaxLength) return false;
    if (length != 0) std::memcpy(m_chars, text, length);
    m_chars[length] = '\0';
    return true;
}
void ShortTextValue::Serialize(Archive& archive)
{
    std::uint8_t* lengthByte = archive.GetBytes(1);
    if (lengthByte == nullptr) return;
    if (archive.IsWriting()) {
        const std::uint32_t length = static_cast<std::uint32_t>(std::strlen(m_chars));
        *lengthByte = static_cast<std::uint8_t>(length);
        if (length == 0) return;
        if (std::uint8_t* p = archive.GetBytes(length)) std::memcpy(p, m_chars, length);
        return;
    }
    const std::uint32_t length = *lengthByte;
    if (length > kMaxLength) {
        archive.SetError(E_FAIL);
        return;
    }
    if (length == 0) {
        m_chars[0] = '\0';
        return;
    }
    if (const std::uint8_t* p = archive.GetBytes(length)) Set(reinterpret_cast<const char*>(p), length);
}

// ---- 255: no value -----------------------------------------------------------------------

PFileValue* NoValue::Clone(void* memory) const
{
    return memory != nullptr ? new (memory) NoValue() : nullptr;
}
