// A StringInfoTarget that records what it was given, for checking the localised texts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/util/StringInfoTarget.h"

// Each variable setter overwrites the entry under its name id, so a test sees the last value set
// for an id and can compare it with a Variable built by hand.
class RecordingStringInfo : public StringInfoTarget {
public:
    // One variable as it was set: its kind and value.
    struct Variable {
        Variable() = default;
        // The setters' braced lists rely on this order; left-out fields keep their defaults, so
        // {"token", 7} has table 0, tag 0 and no text.
        Variable(std::string k, std::uint64_t n = 0, std::uint32_t t = 0, std::uint16_t g = 0, std::string x = {})
            : kind(std::move(k)), number(n), table(t), tag(g), text(std::move(x))
        {
        }
        std::string kind; // "uint", "tagged", "token", "narrow", "info"
        std::uint64_t number = 0;
        std::uint32_t table = 0; // "info": the nested text's table
        std::uint16_t tag = 0;
        std::string text;
        friend bool operator==(const Variable&, const Variable&) = default;
    };

    void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey) override
    {
        // The parameter hides the member of the same name, hence this->.
        this->token = token;
        table = tableKey;
    }
    void SetUIntVariable(std::uint32_t nameId, std::uint64_t value) override { variables[nameId] = {"uint", value}; }
    void SetTaggedNumberVariable(std::uint32_t nameId, std::uint64_t value, std::uint16_t tag,
                                 const char16_t* text) override
    {
        // Records whether a text came, not what it said.
        variables[nameId] = {"tagged", value, 0, tag, text == nullptr ? "<null>" : "<text>"};
    }
    void SetTokenVariable(std::uint32_t nameId, std::uint32_t token) override { variables[nameId] = {"token", token}; }
    void SetNarrowStringVariable(std::uint32_t nameId, const char* text) override
    {
        // Builds a std::string from the pointer, so text must not be null.
        variables[nameId] = {"narrow", 0, 0, 0, text};
    }
    void SetVariableStringInfo(std::uint32_t nameId, std::uint32_t tableKey, std::uint32_t token) override
    {
        // The nested token goes into number and the table key into table, the reverse of the
        // parameter order.
        variables[nameId] = {"info", token, tableKey};
    }

    // Gives all bits set when the variable is missing or of another kind, so a stored value of ~0
    // cannot be told from either.
    std::uint64_t UInt(std::uint32_t nameId) const
    {
        const auto it = variables.find(nameId);
        return it != variables.end() && it->second.kind == "uint" ? it->second.number : ~0ull;
    }

    std::uint32_t token = 0;
    std::uint32_t table = 0;
    std::map<std::uint32_t, Variable> variables;
};
