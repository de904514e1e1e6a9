// PFileValue: the typed value every property-file node carries, one class per kind.
//
// A value lives inside its node's storage (kPFileValueStorage bytes), so every kind class
// fits that room and is constructed in place by CreatePFileValue or Clone. The kind number
// is part of the binary tree form, so the numbers below never change.
// Guarantees:
//   - ParseText either sets the value from the whole text or returns false and leaves the
//     value as it was (numbers refuse trailing characters, empty texts and range errors;
//     numbers are read and printed with "." whatever the process locale);
//   - AssignFrom parses a short text's characters directly and converts any other value
//     through its text form;
//   - Serialize reads and writes the kind's stream form through the archive; a read that
//     fails records E_FAIL in the archive and keeps the old contents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "core/serialize/SharedBuffer.h"
#include "core/string/RefString.h"
#include "platform/base/Guid.h"

class Archive;

// The kind numbers of the binary form.
enum PFileValueKind : std::uint32_t {
    kPFileText = 0,
    kPFileUInt32 = 1,
    kPFileInt32 = 2,
    kPFileDouble = 3,
    kPFileFloat = 4,
    kPFileUInt16 = 5,
    kPFileHex64 = 6,
    kPFileBool = 7,
    kPFileHex32 = 8,
    kPFileBlob = 9,
    kPFileUnused10 = 10, // no class: CreatePFileValue gives null
    kPFileUInt64 = 11,
    kPFileInt64 = 12,
    kPFileHexUInt64 = 13,
    kPFileGuid = 14,
    kPFileShortText = 15,
    kPFileNone = 255,
};

// Room (and alignment) a node keeps for its value.
inline constexpr std::size_t kPFileValueStorage = 24;
inline constexpr std::size_t kPFileValueAlign = alignof(void*);

class PFileValue {
public:
    virtual ~PFileValue() = default;

    virtual std::uint32_t GetType() const = 0;
    // Constructs a copy of this value in memory (kPFileValueStorage bytes); null memory
    // gives null.
    virtual PFileValue* Clone(void* memory) const = 0;
    // False when the kinds differ (texts and short texts compare with each other).
    virtual bool Equals(const PFileValue& other) const = 0;
    virtual bool ParseText(const RefString& text) { return ParseChars(text.CStr()); }
    // A short text's characters are parsed directly; other values pass their ToText.
    virtual bool AssignFrom(const PFileValue& other);
    virtual RefString ToText() const = 0;
    virtual void Serialize(Archive& archive) = 0;

    // ParseText of a zero-terminated text (never null).
    virtual bool ParseChars(const char* text) = 0;

protected:
    PFileValue() = default;
    PFileValue(const PFileValue&) = default;
    PFileValue& operator=(const PFileValue&) = default;
};

// Constructs the value of a kind in memory: kind 0 the empty text, kind 9 an empty blob,
// kind 15 an empty short text, numbers zero, kind 255 no value. Kind 10, any number not in
// the table, and null memory give null.
PFileValue* CreatePFileValue(void* memory, std::uint32_t kind);

// ---- Kind classes ----------------------------------------------------------------------

// Stores a plain value and gives Clone; the kind classes add their text forms.
template <class Derived, class T, std::uint32_t Kind> class PFileScalarValue : public PFileValue {
public:
    using ValueType = T;
    static constexpr std::uint32_t kKind = Kind;

    PFileScalarValue() = default;
    explicit PFileScalarValue(T value) : m_value(value) {}

    std::uint32_t GetType() const override { return Kind; }
    PFileValue* Clone(void* memory) const override
    {
        return memory != nullptr ? new (memory) Derived(static_cast<const Derived&>(*this)) : nullptr;
    }
    T Get() const { return m_value; }
    void Set(T value) { m_value = value; }

protected:
    T m_value{};
};

class TextValue final : public PFileValue {
public:
    static constexpr std::uint32_t kKind = kPFileText;
    TextValue() = default;
    explicit TextValue(const RefString& text) : m_text(text) {}

    std::uint32_t GetType() const override { return kKind; }
    PFileValue* Clone(void* memory) const override;
    bool Equals(const PFileValue& other) const override;
    bool ParseText(const RefString& text) override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override { return m_text; }
    void Serialize(Archive& archive) override;

    const RefString& Get() const { return m_text; }
    void Set(const RefString& text) { m_text = text; }

private:
    RefString m_text;
};

class UInt32Value final : public PFileScalarValue<UInt32Value, std::uint32_t, kPFileUInt32> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class Int32Value final : public PFileScalarValue<Int32Value, std::int32_t, kPFileInt32> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class DoubleValue final : public PFileScalarValue<DoubleValue, double, kPFileDouble> {
public:
    using PFileScalarValue::PFileScalarValue;
    // Values this close count as equal.
    static constexpr double kTolerance = 3.999999797903004e-8;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class FloatValue final : public PFileScalarValue<FloatValue, float, kPFileFloat> {
public:
    using PFileScalarValue::PFileScalarValue;
    static constexpr float kTolerance = 0.0002f;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class UInt16Value final : public PFileScalarValue<UInt16Value, std::uint16_t, kPFileUInt16> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class Hex64Value final : public PFileScalarValue<Hex64Value, std::uint64_t, kPFileHex64> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class BoolValue final : public PFileScalarValue<BoolValue, bool, kPFileBool> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class Hex32Value final : public PFileScalarValue<Hex32Value, std::uint32_t, kPFileHex32> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class BlobValue final : public PFileValue {
public:
    static constexpr std::uint32_t kKind = kPFileBlob;
    // Characters per line of the text form.
    static constexpr std::uint32_t kLineWidth = 100;
    BlobValue() = default;
    explicit BlobValue(const BufferSlice& bytes) : m_bytes(bytes) {}

    std::uint32_t GetType() const override { return kKind; }
    PFileValue* Clone(void* memory) const override;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;

    const BufferSlice& Get() const { return m_bytes; }
    void Set(const BufferSlice& bytes) { m_bytes = bytes; }

private:
    BufferSlice m_bytes;
};

class UInt64Value final : public PFileScalarValue<UInt64Value, std::uint64_t, kPFileUInt64> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class Int64Value final : public PFileScalarValue<Int64Value, std::int64_t, kPFileInt64> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class HexUInt64Value final : public PFileScalarValue<HexUInt64Value, std::uint64_t, kPFileHexUInt64> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

class GuidValue final : public PFileScalarValue<GuidValue, GUID, kPFileGuid> {
public:
    using PFileScalarValue::PFileScalarValue;
    bool Equals(const PFileValue& other) const override;
    bool ParseChars(const char* text) override;
    RefString ToText() const override;
    void Serialize(Archive& archive) override;
};

// Up to 15 characters held inside the value. Its stream form equals that of a text of the
// same length, so it is written as kind 0 and chosen again by the reader.
class ShortTextValue final : public PFileValue {
public:
    static constexpr std::uint32_t kKind = kPFileShortText;
    static constexpr std::uint32_t kMaxLength = 15;
    ShortTextValue() { std::memset(m_chars, 0, sizeof(m_chars)); }

    std::uint32_t GetType() const override { return kKind; }
    PFileValue* Clone(void* memory) const override;
    bool Equals(const PFileValue& other) const override;
    // Short texts are never parsed: false.
    bool ParseChars(const char* text) override;
    RefString ToText() const override { return RefString(m_chars); }
    void Serialize(Archive& archive) override;

    const char* CStr() const { return m_chars; }
    // False (unchanged) for a text longer than 15 characters.
    bool Set(const char* text, std::uint32_t length);

private:
    char m_chars[kMaxLength + 1];
};

class NoValue final : public PFileValue {
public:
    static constexpr std::uint32_t kKind = kPFileNone;
    std::uint32_t GetType() const override { return kKind; }
    PFileValue* Clone(void* memory) const override;
    bool Equals(const PFileValue& other) const override { return other.GetType() == kKind; }
    bool ParseChars(const char*) override { return true; }
    RefString ToText() const override { return RefString(); }
    void Serialize(Archive&) override {}
};
