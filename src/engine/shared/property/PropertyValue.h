// PropertyValue: the typed datum of the game's state — entity, account and UI properties,
// database property collections, the defaults of the master table and script arguments.
//
// Two words: a reference on the property's shared PropertyDefinition (which gives the
// identifier and the type) and one payload word. The inline types keep the value in the
// word; the owning types keep a reference on a PropertyPayload that copies share until one
// of them changes it (copy on write: every mutating operation calls MakePayloadUnique
// first). Copying a value is two word copies and at most two counter increments. An
// unbound value has no definition, type 0 and id 0, and every operation on it is a no-op
// answering false. Values belong to one thread (the counts are plain).
//
// Arithmetic on Int and Int64 wraps in two's complement; dividing by 0, and the one quotient
// that does not fit (the most negative number by -1), leave the value unchanged.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"
#include "engine/shared/property/PropertyDefinition.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/PropertyType.h"

class Archive;
class BitSet;
class DataIDSet;
class Position;
class PropertyCollection;
class StringInfo;
class Waveform;
struct Color;
struct Vec3;

class PropertyValue {
public:
    PropertyValue() noexcept = default;
    // Bound to the id's definition with its default; unbound when the master table lacks it.
    explicit PropertyValue(PropertyID id);
    PropertyValue(const PropertyValue& other) noexcept : m_definition(other.m_definition), m_payload(other.m_payload)
    {
        if (m_definition != nullptr) {
            m_definition->AddRef();
            if (m_payload != 0 && IsOwningType(m_definition->type))
                reinterpret_cast<PropertyPayload*>(m_payload)->AddRef();
        }
    }
    PropertyValue(PropertyValue&& other) noexcept
        : m_definition(other.m_definition), m_payload(other.m_payload)
    {
        other.m_definition = nullptr;
        other.m_payload = 0;
    }
    PropertyValue& operator=(const PropertyValue& other) { return Assign(other); }
    PropertyValue& operator=(PropertyValue&& other) noexcept
    {
        if (this != &other) {
            Destroy();
            m_definition = other.m_definition;
            m_payload = other.m_payload;
            other.m_definition = nullptr;
            other.m_payload = 0;
        }
        return *this;
    }
    ~PropertyValue()
    {
        if (m_definition != nullptr) Destroy();
    }

    // --- Words and ownership -------------------------------------------------------------

    PropertyType GetType() const noexcept { return m_definition != nullptr ? m_definition->type : PropertyType::None; }
    PropertyID GetPropertyID() const noexcept { return m_definition != nullptr ? m_definition->propertyID : 0; }
    PropertyDefinition* GetDefinition() const noexcept { return m_definition; }
    bool IsBound() const noexcept { return m_definition != nullptr; }
    PayloadWord GetPayloadWord() const noexcept { return m_payload; }
    // The payload object of an owning value, else null.
    PropertyPayload* GetPayload() const noexcept
    {
        return IsOwningType(GetType()) ? reinterpret_cast<PropertyPayload*>(m_payload) : nullptr;
    }
    // The low 32 bits of an inline value's word.
    std::uint32_t GetWord32() const noexcept { return static_cast<std::uint32_t>(m_payload); }

    // Releases the payload (owning types) and then the definition; both words become 0.
    void Destroy() noexcept;
    // Shares the other's definition and payload. No-op on self.
    PropertyValue& Assign(const PropertyValue& other);
    // Stores a new payload object (a reference is added) for an owning type.
    bool SetPayload(PropertyPayload* payload);
    bool SharePayload(const PropertyValue& other);
    // Stores a word as it is: for inline types the value, for owning types a payload
    // pointer whose reference the value takes over.
    void AdoptPayloadWord(PayloadWord word) noexcept;
    // The payload after copy on write (null for inline types).
    PropertyPayload* MakePayloadUnique();

    // --- Typed access --------------------------------------------------------------------

    bool SetBool(bool value);
    // Inline types only: the word of an Int, UInt32, Enum, ... value.
    bool SetInlineWord(std::uint32_t word);
    bool GetInt(std::int32_t& out) const;
    bool SetInt(std::int32_t value);
    bool GetFloat(float& out) const;
    bool SetFloat(float value);
    // The float of a Float value, an Int converted to float, else 0.
    float GetNumber() const;
    // The members of a Struct value, for reading: the payload may be shared with other copies and
    // with the definition's default, so it is never handed out writable.
    const PropertyCollection* GetSubCollection() const;
    // The members for writing: the payload is made this value's own first, so a change reaches
    // no other copy.
    PropertyCollection* GetWritableSubCollection();
    bool GetMemberIDs(Buffer<std::uint32_t>& out) const;
    bool GetEnumStringInfo(StringInfo& out) const;
    bool GetTypeName(RefString& out) const;
    static bool GetTypeName(PropertyType type, RefString& out);
    static bool GetTypeNameW(PropertyType type, RefWString& out);
    bool GetPropertyName(RefString& out) const;
    bool GetPropertyName(RefWString& out) const;
    bool GetBitNames(Buffer<RefString>& out) const;

    // Typed access by value type: each accessor answers false and changes nothing when the
    // value is of another type. Setters of owning types make a shared payload private first.
    bool GetBool(bool& out) const;
    bool GetUInt(std::uint32_t& out) const;
    bool SetUInt(std::uint32_t value);
    // Enum and PropertyName values.
    bool GetEnum(std::uint32_t& out) const;
    bool SetEnum(std::uint32_t value);
    bool GetBitfield32(std::uint32_t& out) const;
    bool SetBitfield32(std::uint32_t value);
    // The word of a Tristate value.
    bool SetWord(std::uint32_t value);
    bool GetInt64(std::int64_t& out) const;
    bool SetInt64(std::int64_t value);
    bool GetBitfield64(std::uint64_t& out) const;
    bool SetBitfield64(std::uint64_t value);
    bool GetInstanceID(std::uint64_t& out) const;
    bool SetInstanceID(std::uint64_t value);
    bool GetTime(double& out) const;
    bool SetTime(double value);
    bool GetVector4(Color& out) const;
    bool SetVector4(const Color& value);
    bool GetStringInfo(StringInfo& out) const;
    bool SetStringInfo(const StringInfo& value);
    bool GetVector3(Vec3& out) const;
    bool SetVector3(const Vec3& value);
    bool GetPosition(Position& out) const;
    bool SetPosition(const Position& value);
    bool GetWaveform(Waveform& out) const;
    bool SetWaveform(const Waveform& value);
    bool GetBitSet(BitSet& out) const;
    bool SetBitSet(const BitSet& value);
    // The 32-bit word of a HashedName value.
    bool GetNameWord(std::uint32_t& out) const;
    bool SetNameWord(std::uint32_t value);
    bool GetArraySize(std::uint32_t& out) const;
    bool GetArrayElement(std::uint32_t index, PropertyValue& out) const;

    // The text of a String value, stored as 8-bit text in the ANSI code page (GetText,
    // SetText) or in UTF-8. The getters write the empty text for a value of another type and
    // answer whether the value gave a text.
    bool GetText(RefWString& out) const;
    bool SetText(const RefWString& text);
    bool GetTextUtf8(RefWString& out) const;
    bool SetTextUtf8(const RefWString& text);
    void CollectDependencies(DataIDSet& set) const;
    bool Append(const PropertyValue& element);

    // --- Definition traits ---------------------------------------------------------------

    bool IsTrait2Zero() const noexcept { return m_definition != nullptr && m_definition->trait2 == 0; }
    bool IsTrait2One() const noexcept { return m_definition != nullptr && m_definition->trait2 == 1; }
    bool IsTrait3ZeroOrTwo() const noexcept { return Trait3Is(0, 2); }
    bool IsTrait3OneOrThree() const noexcept { return Trait3Is(1, 3); }
    bool IsTrait3ZeroOrOne() const noexcept { return Trait3Is(0, 1); }
    bool IsTrait3SevenOrEight() const noexcept { return Trait3Is(7, 8); }
    bool IsTrait3FiveOrSix() const noexcept { return Trait3Is(5, 6); }
    bool IsTrait3SixOrEight() const noexcept { return Trait3Is(6, 8); }
    bool HasFlag2() const noexcept { return HasDefinitionFlag(PropertyDefinition::kFlag2); }
    bool HasFlag4() const noexcept { return HasDefinitionFlag(PropertyDefinition::kFlag4); }
    bool HasFlag8() const noexcept { return HasDefinitionFlag(PropertyDefinition::kFlag8); }
    bool IsTrait4One() const noexcept { return m_definition != nullptr && m_definition->trait4 == 1; }
    bool GetMinimum(PayloadWord& out) const;
    bool GetMaximum(PayloadWord& out) const;
    std::uint32_t GetGroup() const noexcept { return m_definition != nullptr ? m_definition->group : 0; }
    std::uint32_t GetSourceKind() const noexcept { return m_definition != nullptr ? m_definition->sourceKind : 0; }
    bool GetEnumMapperID(DID& out) const;

    // --- Comparison ----------------------------------------------------------------------

    // Same PropertyID and equal payloads (PropertyValueWrapper::Equals).
    bool Equals(const PropertyValue& other) const;
    // Same type and equal payloads; the ids may differ.
    bool EqualsValue(const PropertyValue& other) const;
    // Payloads compared under this value's type (the caller guarantees the same type).
    bool ValueEquals(const PropertyValue& other) const;
    bool IsNotEqual(const PropertyValue& other) const;
    bool IsGreater(const PropertyValue& other) const;
    bool IsGreaterOrEqual(const PropertyValue& other) const;
    bool IsLess(const PropertyValue& other) const;
    bool IsLessOrEqual(const PropertyValue& other) const;
    bool CompareLess(const PropertyValue& other, bool& less) const;
    bool IsDefault() const;

    // --- Operators (the other's payload combined under this value's type) ------------------

    void Add(const PropertyValue& other);
    void Subtract(const PropertyValue& other);
    void Multiply(const PropertyValue& other);
    void Divide(const PropertyValue& other);
    void BitAnd(const PropertyValue& other);
    void BitOr(const PropertyValue& other);
    void BitXor(const PropertyValue& other);
    void SetBits(const PropertyValue& other);
    void ClearBits(const PropertyValue& other);
    void Complement();
    bool HasAllBits(const PropertyValue& other) const;

    // --- Binding ------------------------------------------------------------------------

    bool InitForProperty(PropertyID id);
    bool InitForPropertyName(const RefString& name);
    bool SetDefinition(PropertyDefinition* definition);
    bool ResetToDefault();
    PayloadWord GetDefaultPayload() const;
    bool GetMinimumValue(PropertyValue& out) const;
    bool GetMaximumValue(PropertyValue& out) const;

    // --- Text ---------------------------------------------------------------------------

    bool GetValueText(RefString& out, bool shortForm) const;
    bool ToLine(RefString& out) const;
    bool ToWideLine(RefWString& out) const;
    bool Describe(RefWString& out) const;
    bool SetValueFromString(const char* text, RefString* error = nullptr);
    bool SetValueFromWideString(const char16_t* text, RefWString* error = nullptr);

    // --- Stored forms -------------------------------------------------------------------

    // Reads or writes the value in the archive's mode (plain, compact 0x800, checkpoint
    // 0x4000). False when the archive is in error after the header or a checkpoint value
    // was skipped; a value read with false must be discarded.
    bool Serialize(Archive& archive);

private:
    bool Trait3Is(std::uint32_t a, std::uint32_t b) const noexcept
    {
        return m_definition != nullptr && (m_definition->trait3 == a || m_definition->trait3 == b);
    }
    bool HasDefinitionFlag(std::uint32_t flag) const noexcept
    {
        return m_definition != nullptr && (m_definition->flags & flag) != 0;
    }
    void ReleasePayload() noexcept;
    template <class T> bool GetPayloadAs(PropertyType type, bool (PropertyPayload::*get)(T&) const, T& out) const;
    template <class T, class Arg> bool SetPayloadAs(PropertyType type, bool (PropertyPayload::*set)(Arg), T value);
    bool GetInlineAs(PropertyType type, std::uint32_t& out) const noexcept;
    bool SetInlineAs(PropertyType type, std::uint32_t value) noexcept;
    bool GetNarrowText(RefWString& out, std::uint16_t codePage) const;
    bool SetNarrowText(const RefWString& text, std::uint16_t codePage);
    template <class IntOp, class FloatOp, class PayloadOp>
    void Arithmetic(const PropertyValue& other, IntOp intOp, FloatOp floatOp, PayloadOp payloadOp);
    template <class BitsOp, class BoolOp, class PayloadOp>
    void BitOperation(const PropertyValue& other, BitsOp bitsOp, BoolOp boolOp, PayloadOp payloadOp);

    PropertyDefinition* m_definition = nullptr;
    PayloadWord m_payload = 0;
};

// Payload comparison under a type (the rule every equality and ordering uses).
bool PayloadWordsEqual(PropertyType type, PayloadWord a, PayloadWord b);

// The text view of a value: prints a payload word under a definition in the short or the
// long form, and parses text into a payload word (copy on write for owning payloads). A
// failed parse leaves the word unchanged and writes its message into error when given.
class PropertyValueWrapper {
public:
    static bool FormatPayload(PayloadWord word, const PropertyDefinition* definition, RefString& out, bool shortForm);
    static bool SetValueFromString(PayloadWord& word, const PropertyDefinition* definition, const char* text,
                                   RefString* error);
    static bool SetValueFromWideString(PayloadWord& word, const PropertyDefinition* definition,
                                       const char16_t* text, RefWString* error);
    static bool Equals(const PropertyValue& a, const PropertyValue& b) { return a.Equals(b); }
    static bool GetValueText(const PropertyValue& value, RefString& out, bool shortForm)
    {
        return value.GetValueText(out, shortForm);
    }
};

// The listener interface of the property system (see PropertyObserverRegistry).
class PropertyObserver {
public:
    virtual ~PropertyObserver() = default;
    virtual void OnPropertyAdded(void* owner, const PropertyValue& value) = 0;
    virtual void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) = 0;
    virtual void OnPropertyRemoved(void* owner, const PropertyValue& value) = 0;
};
