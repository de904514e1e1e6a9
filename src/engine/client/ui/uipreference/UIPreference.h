// UI preferences: what the options window needs to show one console variable as an option.
//
// An item names its console variable, its value type, the string table and the label and
// help tokens of its text, and its range, choices and default. The value itself always stays
// in the console variable: the item reads and writes it through the console by name, and a
// get succeeds only while a variable of that name and type exists. One process-wide registry
// keeps the items by name. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"

// Each typed accessor here refuses by default: it returns false and leaves its reference arguments
// as they were. A derived class overrides just the group for its own type, so code holding a base
// pointer may call any accessor and learn from the result whether the item supports it. Read an
// output argument only after a true result.
class UIPreferenceItem {
public:
    // Initialize and RegisterUIPreference take the type as a plain 32-bit number, so the compiler
    // does not stop a value outside 1 to 5 from being passed.
    enum ValueType : std::uint32_t { kString = 1, kEnum = 2, kFloat = 3, kBool = 4, kInt = 5 };

    // Virtual so that an item of any derived type can be destroyed through a base pointer.
    virtual ~UIPreferenceItem() = default;
    virtual bool GetBool(bool&) const { return false; }
    virtual bool SetBool(bool) { return false; }
    virtual bool GetInt(std::int32_t&) const { return false; }
    virtual bool SetInt(std::int32_t) { return false; }
    virtual bool GetIntRange(std::int32_t&, std::int32_t&) const { return false; }
    virtual bool SetIntRange(std::int32_t, std::int32_t) { return false; }
    virtual bool GetEnum(std::int32_t&) const { return false; }
    virtual bool SetEnum(std::int32_t) { return false; }
    virtual bool GetChoices(std::vector<std::uint32_t>&) const { return false; }
    virtual bool AddChoices(const std::vector<std::uint32_t>&) { return false; }
    virtual bool GetConsoleChoices(std::vector<std::uint32_t>&) const { return false; }
    virtual bool GetFloat(float&) const { return false; }
    virtual bool SetFloat(float) { return false; }
    virtual bool GetFloatRange(float&, float&) const { return false; }
    virtual bool SetFloatRange(float, float) { return false; }
    virtual bool GetString(RefString&) const { return false; }
    virtual bool SetString(const RefString&) { return false; }
    virtual bool GetDefaultBool(bool&) const { return false; }
    virtual bool SetDefaultBool(bool) { return false; }
    virtual bool GetDefaultInt(std::int32_t&) const { return false; }
    virtual bool SetDefaultInt(std::int32_t) { return false; }
    virtual bool GetDefaultEnum(std::int32_t&) const { return false; }
    virtual bool SetDefaultEnum(std::int32_t) { return false; }
    virtual bool GetDefaultFloat(float&) const { return false; }
    virtual bool SetDefaultFloat(float) { return false; }
    virtual bool GetDefaultString(RefString&) const { return false; }
    virtual bool SetDefaultString(const RefString&) { return false; }

    // Fails unless a console variable of that name exists (of any type).
    bool Initialize(const RefString& name, std::uint32_t valueType, std::uint32_t stringTable, std::uint32_t label,
                    std::uint32_t help);

    // The reference points into the item, so copy the name if it must outlive the item.
    const RefString& GetName() const { return m_name; }
    // Reads 0 on an item that was constructed but not initialized, and 0 is none of the ValueType
    // values.
    std::uint32_t GetValueType() const { return m_valueType; }
    std::uint32_t GetStringTable() const { return m_stringTable; }
    std::uint32_t GetLabelToken() const { return m_label; }
    std::uint32_t GetHelpToken() const { return m_help; }

private:
    RefString m_name;
    std::uint32_t m_valueType = 0;
    std::uint32_t m_stringTable = 0;
    std::uint32_t m_label = 0;
    std::uint32_t m_help = 0;
};

// Overrides the string accessors only, so range and choice calls on a string item still end in the
// refusing base versions.
class UIPreferenceString final : public UIPreferenceItem {
public:
    bool GetString(RefString& out) const override;
    bool SetString(const RefString& value) override;
    bool GetDefaultString(RefString& out) const override;
    bool SetDefaultString(const RefString& value) override;

private:
    // The default is held in the item itself, apart from the current value.
    RefString m_default;
};

// The value and its default are signed while the choices are unsigned 32-bit numbers, so mind the
// conversion when comparing one with the other.
class UIPreferenceEnum final : public UIPreferenceItem {
public:
    bool GetEnum(std::int32_t& out) const override;
    bool SetEnum(std::int32_t value) override;
    bool GetChoices(std::vector<std::uint32_t>& out) const override;
    bool AddChoices(const std::vector<std::uint32_t>& choices) override;
    // No other item class overrides this, so asking a bool, int, float or string item for console
    // choices gives false.
    bool GetConsoleChoices(std::vector<std::uint32_t>& out) const override;
    bool GetDefaultEnum(std::int32_t& out) const override;
    bool SetDefaultEnum(std::int32_t value) override;

private:
    // Starts at -1 where the int item starts at 0, which keeps the initial state distinct from a
    // default of 0.
    std::int32_t m_default = -1;
    // Empty at first. The class declares a call to add choices and none to remove them.
    std::vector<std::uint32_t> m_choices;
};

// An item of this type has a range from construction on, even if SetFloatRange is never called.
class UIPreferenceFloat final : public UIPreferenceItem {
public:
    bool GetFloat(float& out) const override;
    bool SetFloat(float value) override;
    bool GetFloatRange(float& minimum, float& maximum) const override;
    bool SetFloatRange(float minimum, float maximum) override;
    bool GetDefaultFloat(float& out) const override;
    bool SetDefaultFloat(float value) override;

private:
    float m_default = 0.0f;
    // The initial limits are 0 and 1, so a caller that scales by maximum minus minimum divides by
    // 1 and not by 0: a value of 0.25 sits a quarter of the way along.
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
};

// Has neither range nor choices, so those calls keep the refusing base behaviour.
class UIPreferenceBool final : public UIPreferenceItem {
public:
    bool GetBool(bool& out) const override;
    bool SetBool(bool value) override;
    bool GetDefaultBool(bool& out) const override;
    bool SetDefaultBool(bool value) override;

private:
    bool m_default = false;
};

// Uses the integer range pair; the float range calls on an int item return false.
class UIPreferenceInt final : public UIPreferenceItem {
public:
    bool GetInt(std::int32_t& out) const override;
    bool SetInt(std::int32_t value) override;
    bool GetIntRange(std::int32_t& minimum, std::int32_t& maximum) const override;
    bool SetIntRange(std::int32_t minimum, std::int32_t maximum) override;
    bool GetDefaultInt(std::int32_t& out) const override;
    bool SetDefaultInt(std::int32_t value) override;

private:
    std::int32_t m_default = 0;
    // The initial limits 0 and 1 leave room for just two whole numbers, so an option with more
    // steps needs SetIntRange first.
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 1;
};

// Takes the same five values as Initialize, which fails without a console variable of that name,
// so check the result before relying on the item.
bool RegisterUIPreference(const RefString& name, std::uint32_t valueType, std::uint32_t stringTable,
                          std::uint32_t label, std::uint32_t help);
// Nothing in this interface keeps a pointer from FindUIPreference valid past this call, so look
// the item up again instead of storing the pointer.
bool UnregisterUIPreference(const RefString& name);
// Null when no preference has the name.
UIPreferenceItem* FindUIPreference(const RefString& name);
std::size_t GetUIPreferenceCount();
bool GetUIPreferenceInfo(const RefString& name, std::uint32_t& stringTable, std::uint32_t& label, std::uint32_t& help);
// The functions from here on spare the caller the lookup and work by name. Their single bool does
// not tell why a call failed.
bool SetUIPreferenceFloatRange(const RefString& name, float minimum, float maximum);
bool SetUIPreferenceIntRange(const RefString& name, std::int32_t minimum, std::int32_t maximum);
bool GetUIPreferenceFloatRange(const RefString& name, float& minimum, float& maximum);
bool GetUIPreferenceIntRange(const RefString& name, std::int32_t& minimum, std::int32_t& maximum);
bool AddUIPreferenceChoices(const RefString& name, const std::vector<std::uint32_t>& choices);
bool GetUIPreferenceChoices(const RefString& name, std::vector<std::uint32_t>& choices);
bool GetUIPreferenceConsoleChoices(const RefString& name, std::vector<std::uint32_t>& choices);
// The by-name setters and getters cover bool, int, enum and float. String values and the defaults
// are reached through the item that FindUIPreference returns.
bool SetUIPreferenceBool(const RefString& name, bool value);
bool SetUIPreferenceInt(const RefString& name, std::int32_t value);
bool SetUIPreferenceEnum(const RefString& name, std::int32_t value);
bool SetUIPreferenceFloat(const RefString& name, float value);
bool GetUIPreferenceBool(const RefString& name, bool& value);
bool GetUIPreferenceInt(const RefString& name, std::int32_t& value);
bool GetUIPreferenceEnum(const RefString& name, std::int32_t& value);
bool GetUIPreferenceFloat(const RefString& name, float& value);
