// The entries of the console's two tables: commands in one, variables (bound variables,
// saved values and reflected objects) in the other.
//
// Every entry keeps its name exactly as registered (for listings) and a help text. The kind
// tests (AsCommand, AsBoundVariable, ...) answer the entry itself when it is of that kind,
// else null, so callers never cast blindly. The tables own their entries.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/string/RefString.h"

class ReflectedClass;
class ConsoleCommand;
class ConsoleSimpleCommand;
class ConsoleArgCommand;
class ConsoleVariable;
class ConsoleObject;
class ConsoleValue;
class ConsoleSavedValue;
class ConsoleBoundVariable;

// The value type of a bound variable; the storage is what the registered address points to.
enum class ConsoleValueType : std::uint32_t {
    Hex32 = 1,   // 32-bit integer shown in hexadecimal
    Bool = 2,    // one byte, 0 or 1
    Int32 = 3,
    UInt32 = 4,  // also the type of enumerated variables
    Int16 = 5,
    UInt16 = 6,
    Int8 = 7,
    UInt8 = 8,
    Float = 9,
    Double = 10,
    Vector3 = 11,  // three floats x, y, z
    Color = 12,    // four floats red, green, blue, alpha
    String = 13,   // a RefString
    Waveform = 14, // a Waveform (engine/shared/gametime)
};

// The words after the command name. Its storage always has at least one slot, and an
// unused slot holds the empty text, so args[0] is safe to read even when Count() is 0.
using ConsoleArgumentList = Buffer<RefString>;

using ConsoleSimpleHandler = bool (*)();
using ConsoleArgHandler = bool (*)(const ConsoleArgumentList& args);
// Called with the variable's registered name after every successful set.
using ConsoleChangeCallback = void (*)(const RefString& name);

class ConsoleEntry {
public:
    ConsoleEntry(const RefString& name, const RefString& description) : m_name(name), m_description(description) {}
    virtual ~ConsoleEntry() = default;
    ConsoleEntry(const ConsoleEntry&) = delete;
    ConsoleEntry& operator=(const ConsoleEntry&) = delete;

    const RefString& GetName() const { return m_name; }
    const RefString& GetDescription() const { return m_description; }

    virtual const ConsoleCommand* AsCommand() const { return nullptr; }
    virtual ConsoleCommand* AsCommand() { return nullptr; }
    virtual const ConsoleSimpleCommand* AsSimpleCommand() const { return nullptr; }
    virtual ConsoleSimpleCommand* AsSimpleCommand() { return nullptr; }
    virtual const ConsoleArgCommand* AsArgCommand() const { return nullptr; }
    virtual ConsoleArgCommand* AsArgCommand() { return nullptr; }
    virtual const ConsoleVariable* AsVariable() const { return nullptr; }
    virtual ConsoleVariable* AsVariable() { return nullptr; }
    virtual const ConsoleObject* AsObject() const { return nullptr; }
    virtual ConsoleObject* AsObject() { return nullptr; }
    virtual const ConsoleValue* AsValue() const { return nullptr; }
    virtual ConsoleValue* AsValue() { return nullptr; }
    virtual const ConsoleSavedValue* AsSavedValue() const { return nullptr; }
    virtual ConsoleSavedValue* AsSavedValue() { return nullptr; }
    virtual const ConsoleBoundVariable* AsBoundVariable() const { return nullptr; }
    virtual ConsoleBoundVariable* AsBoundVariable() { return nullptr; }

private:
    RefString m_name;
    RefString m_description;
};

class ConsoleCommand : public ConsoleEntry {
public:
    using ConsoleEntry::ConsoleEntry;
    const ConsoleCommand* AsCommand() const override { return this; }
    ConsoleCommand* AsCommand() override { return this; }
};

class ConsoleSimpleCommand final : public ConsoleCommand {
public:
    ConsoleSimpleCommand(const RefString& name, const RefString& description, ConsoleSimpleHandler handler)
        : ConsoleCommand(name, description), m_handler(handler)
    {
    }
    const ConsoleSimpleCommand* AsSimpleCommand() const override { return this; }
    ConsoleSimpleCommand* AsSimpleCommand() override { return this; }
    ConsoleSimpleHandler GetHandler() const { return m_handler; }

private:
    ConsoleSimpleHandler m_handler;
};

class ConsoleArgCommand final : public ConsoleCommand {
public:
    ConsoleArgCommand(const RefString& name, const RefString& description, const RefString& usage,
                      ConsoleArgHandler handler)
        : ConsoleCommand(name, description), m_usage(usage), m_handler(handler)
    {
    }
    const ConsoleArgCommand* AsArgCommand() const override { return this; }
    ConsoleArgCommand* AsArgCommand() override { return this; }
    const RefString& GetUsage() const { return m_usage; }
    ConsoleArgHandler GetHandler() const { return m_handler; }

private:
    RefString m_usage;
    ConsoleArgHandler m_handler;
};

class ConsoleVariable : public ConsoleEntry {
public:
    using ConsoleEntry::ConsoleEntry;
    const ConsoleVariable* AsVariable() const override { return this; }
    ConsoleVariable* AsVariable() override { return this; }
};

// A live object whose members "Dump" and "Set" show and change through its class description.
class ConsoleObject final : public ConsoleVariable {
public:
    ConsoleObject(const RefString& name, const RefString& description, void* object, const ReflectedClass* cls)
        : ConsoleVariable(name, description), m_object(object), m_class(cls)
    {
    }
    const ConsoleObject* AsObject() const override { return this; }
    ConsoleObject* AsObject() override { return this; }
    void* GetObject() const { return m_object; }
    const ReflectedClass* GetClass() const { return m_class; }

private:
    void* m_object;
    const ReflectedClass* m_class;
};

// An entry with a value text: a bound variable or a saved value.
class ConsoleValue : public ConsoleVariable {
public:
    using ConsoleVariable::ConsoleVariable;
    const ConsoleValue* AsValue() const override { return this; }
    ConsoleValue* AsValue() override { return this; }

    virtual bool IsPreference() const = 0;
    // Writes the value's text; leaves out as it was when the value has no text form.
    virtual void GetValueText(RefString& out) const = 0;
    virtual bool SetValueText(const RefString& text) = 0;
};

// A preference value waiting for its variable (read from the preferences file, or left
// behind by an unregistered preference).
class ConsoleSavedValue final : public ConsoleValue {
public:
    ConsoleSavedValue(const RefString& name, const RefString& description, const RefString& text)
        : ConsoleValue(name, description), m_text(text)
    {
    }
    const ConsoleSavedValue* AsSavedValue() const override { return this; }
    ConsoleSavedValue* AsSavedValue() override { return this; }
    bool IsPreference() const override { return true; }
    void GetValueText(RefString& out) const override { out = m_text; }
    bool SetValueText(const RefString& text) override
    {
        m_text = text;
        return true;
    }

private:
    RefString m_text;
};

// A variable bound to storage of the program's own. The typed text forms live in
// ConsoleValueText.cpp.
class ConsoleBoundVariable final : public ConsoleValue {
public:
    ConsoleBoundVariable(const RefString& name, const RefString& description, void* address, std::uint32_t valueType,
                         ConsoleChangeCallback callback);

    const ConsoleBoundVariable* AsBoundVariable() const override { return this; }
    ConsoleBoundVariable* AsBoundVariable() override { return this; }
    bool IsPreference() const override { return m_preference; }
    void GetValueText(RefString& out) const override;
    bool SetValueText(const RefString& text) override;

    void SetPreference() { m_preference = true; }
    void* GetAddress() const { return m_address; }
    std::uint32_t GetValueType() const { return m_valueType; }
    ConsoleChangeCallback GetCallback() const { return m_callback; }
    const std::vector<RefString>& GetValueNames() const { return m_valueNames; }
    const std::vector<std::uint32_t>& GetValues() const { return m_values; }
    void SetValueNames(std::uint32_t count, const RefString* names, const std::uint32_t* values);

    // Runs the change callback, if any, with a copy of the name.
    void NotifyChanged() const;

private:
    // The number a value name or number text selects, as a decimal text.
    RefString MapValueName(const RefString& text) const;

    void* m_address;
    std::uint32_t m_valueType;
    ConsoleChangeCallback m_callback;
    std::vector<RefString> m_valueNames;
    std::vector<std::uint32_t> m_values;
    bool m_preference = false;
};
