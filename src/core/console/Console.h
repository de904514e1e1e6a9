// Console: the program-wide registry of tunable values and developer commands by name.
//
// Subsystems register variables bound to their own storage ("FlightCamera.MoveSpeedScale"),
// commands with handlers and reflected objects; the built-in commands, the command-line
// executor and the preferences file find them by name. Guarantees:
//   - names are looked up ignoring (ASCII) case; each entry keeps its name as registered;
//   - the first registration of a name wins, later ones are dropped silently, and names
//     containing a space are never registered;
//   - a value read from the preferences file before its variable registers waits as a saved
//     value and is taken over only when the registration asks for it;
//   - the console keeps the last 32,768 printed characters and hands every printed text to
//     its output listeners.
//
// There is one console, created on first use by any operation and destroyed when nothing
// but saved values is left after an unregistration. All operations are static and fetch
// the console anew, so never keep the pointer Get returns. The console belongs to the main
// thread (checked in debug builds); it has no lock.
#pragma once

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "core/console/ConsoleEntry.h"
#include "core/container/HashMap.h"
#include "core/container/StringKeys.h"
#include "core/string/RefString.h"

class ConsoleOutputListener {
public:
    // Called with every printed text in full.
    virtual void OnConsoleOutput(const RefString& text) = 0;

protected:
    ~ConsoleOutputListener() = default;
};

class Console {
public:
    static constexpr std::uint32_t kHistorySize = 32768;

    // The console, created empty on first use.
    static Console* Get();
    // Whether a console exists now (does not create one).
    static bool Exists();
    // Destroys the console whatever it holds (tests only).
    static void ResetForTesting();

    // Output.
    static void Print(const RefString& text);
    // The text, then a line feed of its own (messages that end in one leave an empty line).
    static void PrintLine(const RefString& text);
    static void PrintFormat(const char* format, ...);
    static void AddOutputListener(ConsoleOutputListener* listener);
    static void RemoveOutputListener(ConsoleOutputListener* listener);
    // The history, oldest character first.
    static RefString GetHistory();

    // Variables. valueNames and values are arrays of nameCount elements (values may be
    // null); usePreference takes over a value waiting from the preferences file.
    static void RegisterVariable(void* address, ConsoleValueType valueType, const RefString& name,
                                 const RefString& description, ConsoleChangeCallback changeCallback = nullptr,
                                 std::uint32_t nameCount = 0, const RefString* valueNames = nullptr,
                                 const std::uint32_t* values = nullptr, bool usePreference = false);
    // The same with the raw type code (codes outside 1..14 have no text form).
    static void RegisterVariableCode(void* address, std::uint32_t valueType, const RefString& name,
                                     const RefString& description, ConsoleChangeCallback changeCallback,
                                     std::uint32_t nameCount, const RefString* valueNames,
                                     const std::uint32_t* values, bool usePreference);
    // Typed shorthands; a Bool is stored as one byte holding 0 or 1.
    static void RegisterVariable(bool* address, const RefString& name, const RefString& description,
                                 ConsoleChangeCallback changeCallback = nullptr, bool usePreference = false);
    static void RegisterVariable(std::uint32_t* address, const RefString& name, const RefString& description,
                                 ConsoleChangeCallback changeCallback = nullptr, std::uint32_t nameCount = 0,
                                 const RefString* valueNames = nullptr, const std::uint32_t* values = nullptr,
                                 bool usePreference = false);
    // Registers with usePreference and marks the variable a preference at once.
    static void RegisterPreference(bool* address, const RefString& name, const RefString& description,
                                   ConsoleChangeCallback changeCallback = nullptr);
    static void RegisterPreference(std::uint32_t* address, const RefString& name, const RefString& description,
                                   ConsoleChangeCallback changeCallback = nullptr, std::uint32_t nameCount = 0,
                                   const RefString* valueNames = nullptr, const std::uint32_t* values = nullptr);
    static void RegisterPreference(float* address, const RefString& name, const RefString& description,
                                   ConsoleChangeCallback changeCallback = nullptr);
    // A preference leaves a saved value behind.
    static void UnregisterVariable(const RefString& name);

    // Commands.
    static void RegisterSimpleCommand(ConsoleSimpleHandler handler, const RefString& name,
                                      const RefString& description);
    static void RegisterCommand(ConsoleArgHandler handler, const RefString& name, const RefString& description,
                                const RefString& usage);
    static void UnregisterCommand(const RefString& name);

    // Reflected objects (in the variable table).
    static void RegisterObject(void* object, const ReflectedClass* classDescription, const RefString& name,
                               const RefString& description);
    static void UnregisterObject(const RefString& name);

    // Lookups; the out entry is null when the name is not registered.
    static bool FindVariable(const RefString& name, ConsoleEntry*& entry);
    static bool FindCommand(const RefString& name, ConsoleEntry*& entry);

    // A value from the preferences file: set on a registered value (making a bound
    // variable a preference), else kept as a saved value.
    static void ApplyPreference(const RefString& name, const RefString& text);
    static bool GetVariableText(const RefString& name, bool requirePreference, RefString& text);

    // Typed access to preferences by name (no text involved). valueType 0 accepts any type.
    static bool IsPreference(const RefString& name, std::uint32_t valueType);
    static bool FindPreference(const RefString& name, ConsoleEntry*& entry);
    static bool SetVariable(const RefString& name, bool value);
    static bool SetVariable(const RefString& name, std::int32_t value);
    static bool SetVariable(const RefString& name, std::uint32_t value);
    static bool SetVariable(const RefString& name, float value);
    static bool SetVariable(const RefString& name, const RefString& value);
    static bool GetVariable(const RefString& name, bool& value);
    static bool GetVariable(const RefString& name, std::int32_t& value);
    static bool GetVariable(const RefString& name, std::uint32_t& value);
    static bool GetVariable(const RefString& name, float& value);
    static bool GetVariable(const RefString& name, RefString& value);
    static bool GetVariableValues(const RefString& name, std::vector<std::uint32_t>& values);
    static bool GetVariableValueNames(const RefString& name, std::vector<RefString>& names);

    // Command lines.
    static void ExecuteCommand(const RefString& line);
    // Splits at white space; a word starting with a double quote runs to the next one.
    static bool SplitCommandLine(const RefString& line, ConsoleArgumentList& words);

    // Walks (callers of the built-in commands). The callback sees every entry in table order.
    template <class F> static void ForEachCommand(F&& f)
    {
        for (auto& node : Get()->m_commands) f(*node.value);
    }
    template <class F> static void ForEachVariable(F&& f)
    {
        for (auto& node : Get()->m_variables) f(*node.value);
    }
    // The variable table's entries sorted by key (lower-cased name, byte order).
    static std::vector<ConsoleEntry*> SortedVariables();

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

private:
    using Table = HashMap<HashMapNode<RefString, ConsoleEntry*>>;

    Console();
    ~Console();

    // The entry of name in table, or null.
    static ConsoleEntry* Lookup(const Table& table, const RefString& name);
    // Links entry under the lower-cased copy of its name; false when the key is taken.
    static bool InsertEntry(Table& table, ConsoleEntry* entry);
    // Unlinks the entry of name and hands it back (null when absent).
    static ConsoleEntry* RemoveEntry(Table& table, const RefString& name);
    // Destroys the console when nothing but saved values is left.
    static void DisposeIfUnused();
    static ConsoleBoundVariable* FindTypedPreference(const RefString& name, ConsoleValueType valueType);
    static void CheckThread();

    std::array<char, kHistorySize> m_history{};
    std::uint32_t m_readIndex = 0;
    std::uint32_t m_writeIndex = 0;
    std::uint32_t m_historyCount = 0;
    Table m_commands;
    Table m_variables;
    std::vector<ConsoleOutputListener*> m_listeners;

    static Console* s_instance;
};
