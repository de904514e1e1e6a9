// StringInfoVariable: the value of one substitution variable of a StringInfo.
//
// Seven kinds: a nested StringInfo and six number kinds (double, signed or unsigned 64-bit,
// each with or without its own number-format options). Each variable formats itself into
// wide text when its owner renders, and reads or writes its own archive record; the kind
// numbers below are stored in archives and must not change.
#pragma once

#include <cstdint>
#include <memory>

#include "core/string/RefString.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

// The compact 32-bit number form of archives (1, 2, 4 or 5 bytes).
void SerializeCompactUInt32(Archive& archive, std::uint32_t& value);

enum StringInfoVariableKind : std::uint16_t {
    kVariableStringInfo = 1,
    kVariableFloat = 2,
    kVariableTaggedFloat = 3,
    kVariableInt = 4,
    kVariableTaggedInt = 5,
    kVariableUInt = 6,
    kVariableTaggedUInt = 7,
};

class StringInfoVariable {
public:
    explicit StringInfoVariable(std::uint16_t kind) : m_kind(kind) {}
    virtual ~StringInfoVariable() = default;
    StringInfoVariable(const StringInfoVariable&) = default;
    StringInfoVariable& operator=(const StringInfoVariable&) = delete;

    virtual void GatherDependencies(StringInfoDependencySink&) const {}
    virtual void GatherTableDependencies(StringInfoDependencySink&, std::uint32_t) const {}
    virtual bool Resolve(bool) const { return true; }
    // Reads or writes the record; depth is the StringInfo nesting level of the owner.
    virtual void Serialize(Archive& archive, int depth);
    virtual RefWString Format(std::uint32_t renderFlags, int depth) const = 0;
    RefWString Format(std::uint32_t renderFlags) const { return Format(renderFlags, 0); }

    std::uint16_t GetKind() const { return m_kind; }
    std::uint32_t GetNameHash() const { return m_nameHash; }
    void SetNameHash(std::uint32_t hash) { m_nameHash = hash; }

    // A new default variable of kind (null outside 1..7).
    static std::unique_ptr<StringInfoVariable> Create(std::uint16_t kind);
    static std::unique_ptr<StringInfoVariable> Clone(const StringInfoVariable* variable);
    static bool Equals(const StringInfoVariable* a, const StringInfoVariable* b);

protected:
    std::uint16_t m_kind;
    std::uint32_t m_nameHash = 0;
};

// Format options of the tagged number kinds: bit 0 groups integer digits, bit 1 drops
// trailing zero fraction digits; radix -1 is the language's default radix.
struct NumberFormatOptions {
    std::uint32_t formatFlags = 1;
    std::int16_t radix = -1;
    void SerializeOptions(Archive& archive);
};

class NestedStringVariable final : public StringInfoVariable {
public:
    NestedStringVariable() : StringInfoVariable(kVariableStringInfo) {}
    void GatherDependencies(StringInfoDependencySink& set) const override { value.GatherDependencies(set); }
    void GatherTableDependencies(StringInfoDependencySink& set, std::uint32_t table) const override
    {
        value.GatherTableDependencies(set, table);
    }
    bool Resolve(bool recurse) const override { return value.Resolve(recurse, false); }
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;

    StringInfo value;
};

class FloatVariable : public StringInfoVariable {
public:
    FloatVariable() : StringInfoVariable(kVariableFloat) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
    double value = 0;
    std::uint16_t decimals = 0;

protected:
    explicit FloatVariable(std::uint16_t kind) : StringInfoVariable(kind) {}
};

class TaggedFloatVariable final : public FloatVariable, public NumberFormatOptions {
public:
    TaggedFloatVariable() : FloatVariable(kVariableTaggedFloat) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
};

class IntVariable : public StringInfoVariable {
public:
    IntVariable() : StringInfoVariable(kVariableInt) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
    std::int64_t value = 0;

protected:
    explicit IntVariable(std::uint16_t kind) : StringInfoVariable(kind) {}
};

class TaggedIntVariable final : public IntVariable, public NumberFormatOptions {
public:
    TaggedIntVariable() : IntVariable(kVariableTaggedInt) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
};

class UIntVariable : public StringInfoVariable {
public:
    UIntVariable() : StringInfoVariable(kVariableUInt) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
    std::uint64_t value = 0;

protected:
    explicit UIntVariable(std::uint16_t kind) : StringInfoVariable(kind) {}
};

class TaggedUIntVariable final : public UIntVariable, public NumberFormatOptions {
public:
    TaggedUIntVariable() : UIntVariable(kVariableTaggedUInt) {}
    void Serialize(Archive& archive, int depth) override;
    RefWString Format(std::uint32_t renderFlags, int depth) const override;
    using StringInfoVariable::Format;
};
