// CommandLineOptions: the base class of every command-line interface of the program.
//
// A derived class declares its options in RegisterOptions (one OptionRecord each: value
// type, parameter kind, short letter, long name, help text, target, constant); the base turns
// an argument vector or a command-line text into option assignments, reports the first
// failure with a fixed message, and prints a word-wrapped usage list with console colours.
//
// Grammar: an option starts with one of the prefix characters ("-/" as constructed); a doubled
// prefix marks the long form. "-x value", "-name value", and for type codes with bit 3 also
// "-name=value". Long names match ignoring case, letters exactly. Arguments that are not
// options go to the default option (empty name, no letter) when there is one.
//
// Guarantees: the parse stops at the first failure and returns false after printing the
// message, the option list and calling the report hook; values applied before the failure stay
// applied. Numbers are read independently of the process locale, and the 32-bit integer
// types have 32-bit range behaviour. Values of options marked secret never appear in a
// message this class prints.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string/RefString.h"

// Type codes handled by the base (the kind: 1 switch, 2 parameter, 3 optional parameter;
// bit 3, beside the kind: the name=value form is allowed, so 0x2A is a parameter too).
enum : std::uint32_t {
    kOptionKindMask = 0x07,
    kOptionKindSwitch = 1,
    kOptionKindParameter = 2,
    kOptionKindOptional = 3,
    kOptionAllowsEquals = 0x08,

    kOptionSwitchInt = 0x11,    // int32 := constant
    kOptionInt32 = 0x22,        // int32 := strtol(text, base 0)
    kOptionUInt32 = 0x2A,       // uint32 := strtoul(text, base 0), name=value allowed
    kOptionString = 0x32,       // RefString (ANSI code page)
    kOptionWString = 0x3A,      // RefWString, name=value allowed
    kOptionFloat = 0x42,        // float, "%f"
    kOptionDouble = 0x52,       // double, "%lf"
    kOptionUInt16 = 0x62,       // uint16, "%hu"
    kOptionSwitchBool = 0x71,   // bool := constant != 0
    kOptionBool = 0x82,         // bool := "%d" != 0
    kOptionUInt64 = 0x92,       // uint64 := strtoull(text, base 0)
};

struct OptionRecord {
    std::uint32_t typeCode = 0;
    char letter = 0;
    RefString name;
    RefString help;
    void* target = nullptr;
    std::int32_t constant = 0;
    std::int32_t reserved = 0;
    // The value is a secret (a session ticket): it is never printed. Marking a record also
    // marks its name and letter for the program's redaction helper.
    bool secret = false;

    std::uint32_t Kind() const { return typeCode & kOptionKindMask; }
};

// The options of one parse or usage print, in registration order.
class OptionRegistry {
public:
    // False when the letter is already registered or the long name is (ignoring case).
    bool AddOption(const OptionRecord& record);
    // Record index or -1.
    int FindByLetter(char16_t letter) const;
    // Matches the first n units of text (n = -1: the whole text) against the long names,
    // ignoring case. Record index or -1.
    int FindByName(const char16_t* text, int n = -1) const;

    const OptionRecord& operator[](int index) const { return m_records[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(m_records.size()); }

private:
    std::vector<OptionRecord> m_records;
    std::vector<RefWString> m_wideNames; // the long name as UTF-16, per record
    std::vector<bool> m_named;           // whether the record is in the name map
};

// Splits a command-line text at spaces; double quotes toggle quoting and are removed. False
// when the text ends inside quotes.
bool SplitCommandLine(const char16_t* text, std::vector<RefWString>& arguments);

class CommandLineOptions {
public:
    CommandLineOptions();
    virtual ~CommandLineOptions();
    CommandLineOptions(const CommandLineOptions&) = delete;
    CommandLineOptions& operator=(const CommandLineOptions&) = delete;

    virtual void PrintUsage();
    virtual bool ParseArgumentList(const std::vector<RefWString>& arguments, bool skipFirst);
    virtual bool ParseArgumentList(const std::vector<RefString>& arguments, bool skipFirst);
    virtual bool ParseArguments(const char16_t* const* arguments, int count, bool skipFirst);
    // The process's argument vector. Linux hands it over as UTF-8.
    virtual bool ParseCommandLine(const char* const* arguments, int count, bool skipFirst);
    virtual bool ParseCommandLineText(const char16_t* text, bool skipFirst);
    virtual bool ParseCommandLineText(const char* text, bool skipFirst);

    const RefString& GetError() const { return m_error; }
    // The last parse stopped at a request for the option list ("-?") rather than at a bad argument.
    bool IsHelpRequest() const { return m_helpRequested; }
    const RefString& GetPrefixes() const { return m_prefixes; }
    void SetPrefixes(const RefString& prefixes) { m_prefixes = prefixes; }

    virtual void PrintOptionList(const OptionRegistry& registry);
    virtual void SetError(const RefString& message);
    // Styles: 0 plain, 1 error (bold), 2 letter and 3 name (underlined), 4 help.
    virtual void PrintParserText(const RefString& text, int style);
    virtual int PrintWrapped(const RefString& text, int indent, int column, int style);
    virtual void PrintOptionLine(const OptionRecord& record);
    virtual void ReportCommandLineError() {}
    // Negative: unlimited.
    virtual int GetOutputWidth() { return 80; }
    virtual void RegisterOptions(OptionRegistry& registry) = 0;
    virtual bool ApplyOption(const OptionRecord& record, const RefWString& value);
    virtual bool OnUnrecognizedArgument(const RefWString& argument, const RefWString& name);
    virtual bool OnStrayArgument(const RefWString& argument);
    virtual bool ValidateOptions() { return true; }
    virtual bool IsOptionArgument(RefWString& argument, bool valueExpected);

protected:
    // The argument as typed with the value of a secret option masked.
    static RefWString RedactedArgument(const RefWString& argument);

    RefString m_error;
    RefString m_prefixes;
    const char16_t* const* m_arguments = nullptr;
    int m_argumentCount = 0;
    int m_currentIndex = 0;
    bool m_helpRequested = false;
};
