#include "core/console/ConsoleBuiltinCommands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/console/ConsoleMemberAccess.h"
#include "core/object/ServiceRegistry.h"
#include "core/reflect/ReflectedClass.h"
#include "platform/crt/Utf16.h"

namespace console_builtin_detail {

std::uint32_t g_execDepth = 0;

// The arguments from index first on, joined with single spaces.
RefString JoinArguments(const ConsoleArgumentList& args, std::uint32_t first)
{
    RefString text;
    for (std::uint32_t i = first; i < args.Count(); ++i) {
        if (i > first) text.Append(" ");
        text.AppendString(args[i]);
    }
    return text;
}

std::string LowerAscii(const char* text)
{
    std::string lower(text);
    for (char& c : lower) c = platform::ToLowerAscii(c);
    return lower;
}

const char* AccessWord(std::uint32_t mask)
{
    switch (mask) {
    case 0: return "no access";
    case 1: return "read only";
    case 2: return "write only";
    case 3: return "read/write";
    default: return "unknown access";
    }
}

// The member's value text, or the "<unknown ...>" text when it cannot be shown.
RefString MemberText(void* object, const ReflectedField& field)
{
    RefString text;
    if (!GetConsoleMemberText(object, field, text))
        text = RefString::FromFormat("<unknown, typeid 0x%02X>", field.GetMemberKind());
    return text;
}

// Calls f(field, class-part address) for every member of the object, in walk order.
template <class F> void ForEachMember(const ConsoleObject& entry, F&& f)
{
    const ReflectedClass* cls = entry.GetClass();
    MemberIteratorState state = cls->GetStartState();
    while (!state.IsAtEnd() && !state.Equals(cls->GetEndState())) {
        const ReflectedField* field = state.GetField();
        if (field != nullptr) f(*field, static_cast<char*>(entry.GetObject()) + state.GetOffset());
        state.Next();
    }
}

void PrintSortedLines(const char* heading, bool commands)
{
    Console::Print(heading);
    std::vector<std::string> lines;
    auto collect = [&](const ConsoleEntry& entry) {
        lines.push_back(RefString::FromFormat("%s - %s\n", entry.GetName().CStr(), entry.GetDescription().CStr()).CStr());
    };
    if (commands)
        Console::ForEachCommand(collect);
    else
        Console::ForEachVariable(collect);
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) Console::Print(line.c_str());
    Console::Print("\n");
}

bool ListCommands()
{
    PrintSortedLines("Listing available commands:\n\n", true);
    return true;
}

bool ListObjects()
{
    PrintSortedLines("Listing available objects:\n\n", false);
    return true;
}

bool Help(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) {
        ListCommands();
        ListObjects();
        return true;
    }
    ConsoleEntry* entry = nullptr;
    if (!Console::FindCommand(args[0], entry)) {
        Console::PrintFormat("Can't provide help for unrecognized command: %s\n\n", args[0].CStr());
        return false;
    }
    Console::PrintFormat("         Name: %s\n", entry->GetName().CStr());
    if (!entry->GetDescription().IsEmpty())
        Console::PrintFormat("  Description: %s\n", entry->GetDescription().CStr());
    if (const ConsoleArgCommand* command = entry->AsArgCommand(); command != nullptr && !command->GetUsage().IsEmpty())
        Console::PrintFormat("        Usage: %s\n\n", command->GetUsage().CStr());
    Console::Print("\n");
    return true;
}

bool Search(const ConsoleArgumentList& args, bool commands)
{
    Console::Print("\n");
    if (args.Count() == 0) return false;
    const std::string needle = LowerAscii(args[0].CStr());
    Console::PrintFormat(commands ? "Searching for commands containing \"%s\"...\n"
                                  : "Searching for variables containing \"%s\"...\n",
                         needle.c_str());
    // Collected first: a listener called by Print may change the tables.
    std::vector<RefString> lines;
    auto match = [&](const ConsoleEntry& entry) {
        if (LowerAscii(entry.GetName().CStr()).find(needle) == std::string::npos) return;
        lines.push_back(RefString::FromFormat("%s - %s\n", entry.GetName().CStr(), entry.GetDescription().CStr()));
    };
    if (commands)
        Console::ForEachCommand(match);
    else
        Console::ForEachVariable(match);
    for (const RefString& line : lines) Console::Print(line);
    if (lines.empty()) Console::Print(commands ? "No matching commands found.\n" : "No matching variables found.\n");
    return true;
}

bool SearchCommands(const ConsoleArgumentList& args) { return Search(args, true); }
bool SearchVariables(const ConsoleArgumentList& args) { return Search(args, false); }

bool Dump(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) return false;
    ConsoleEntry* entry = nullptr;
    if (!Console::FindVariable(args[0], entry)) {
        Console::PrintFormat("Unrecognized object: %s\n\n", args[0].CStr());
        return false;
    }
    if (const ConsoleValue* value = entry->AsValue()) {
        RefString text;
        value->GetValueText(text);
        Console::PrintFormat("%s == %s\n\n", entry->GetName().CStr(), text.CStr());
    }
    const ConsoleObject* object = entry->AsObject();
    if (object == nullptr) return true;

    bool result = true;
    if (args.Count() < 2) {
        Console::PrintFormat("Dumping object: %s\n     C++ class: %s\n\n", object->GetName().CStr(),
                             object->GetClass()->GetName().CStr());
        ForEachMember(*object, [](const ReflectedField& field, void* part) {
            Console::PrintFormat("%24s: %-32s [%s]\n", field.GetName().CStr(), MemberText(part, field).CStr(),
                                 AccessWord(field.GetAccessMask()));
        });
    } else {
        bool matched = false;
        ForEachMember(*object, [&](const ReflectedField& field, void* part) {
            if (platform::StrICmp(field.GetName().CStr(), args[1].CStr()) != 0) return;
            matched = true;
            Console::PrintFormat("%s.%s == %s\n", object->GetName().CStr(), field.GetName().CStr(),
                                 MemberText(part, field).CStr());
        });
        if (!matched) {
            Console::Print("\nThe specified member variable does not exist within this object.\n");
            result = false;
        }
    }
    Console::Print("\n");
    return result;
}

bool Set(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) return false;
    if (args.Count() == 1) return Dump(args);
    ConsoleEntry* entry = nullptr;
    if (!Console::FindVariable(args[0], entry)) {
        Console::PrintFormat("Unrecognized object: %s\n\n", args[0].CStr());
        return false;
    }
    if (ConsoleValue* value = entry->AsValue()) {
        if (!value->SetValueText(JoinArguments(args, 1))) {
            Console::Print("Error setting variable.  Make sure your value is appropriate for this variable's type.\n");
            return false;
        }
        RefString text;
        value->GetValueText(text);
        Console::PrintFormat("%s = %s\n\n", entry->GetName().CStr(), text.CStr());
        return true;
    }
    const ConsoleObject* object = entry->AsObject();
    if (object == nullptr) return true;
    if (args.Count() == 2) return Dump(args);

    const RefString text = JoinArguments(args, 2);
    bool result = true;
    bool matched = false;
    ForEachMember(*object, [&](const ReflectedField& field, void* part) {
        if (platform::StrICmp(field.GetName().CStr(), args[1].CStr()) != 0) return;
        matched = true;
        const std::uint32_t access = field.GetAccessMask();
        if (access != 2 && access != 3) {
            Console::Print("Error setting member variable.  The value is flagged with \"Read Only\" access.\n");
            result = false;
            return;
        }
        if (!SetConsoleMemberText(part, field, text)) {
            Console::Print(
                "Error setting member variable.  Make sure your value is appropriate for the member's type.\n");
            result = false;
            return;
        }
        Console::PrintFormat("%s.%s = %s\n", object->GetName().CStr(), field.GetName().CStr(),
                             MemberText(part, field).CStr());
    });
    if (!matched) {
        Console::Print("The specified member variable does not exist within this object.\n");
        result = false;
    }
    Console::Print("\n");
    return result;
}

bool Toggle(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) return false;
    ConsoleEntry* entry = nullptr;
    if (!Console::FindVariable(args[0], entry)) {
        Console::PrintFormat("Unrecognized object: %s\n\n", args[0].CStr());
        return false;
    }
    ConsoleBoundVariable* variable = entry->AsBoundVariable();
    if (variable == nullptr) return false;
    if (variable->GetValueType() != static_cast<std::uint32_t>(ConsoleValueType::Bool)) {
        Console::Print("The variable's data type is not supported by this function.\n");
        return false;
    }
    auto* byte = static_cast<std::uint8_t*>(variable->GetAddress());
    *byte = *byte == 0 ? 1 : 0;
    variable->NotifyChanged();
    RefString text;
    variable->GetValueText(text);
    Console::PrintFormat("%s = %s\n\n", variable->GetName().CStr(), text.CStr());
    return true;
}

bool Exec(const ConsoleArgumentList& args)
{
    if (args.Count() == 0) return false;
    if (g_execDepth >= ConsoleBuiltinCommands::kMaxExecDepth) {
        Console::PrintFormat("Too many nested command files; not executing [%s]\n\n", args[0].CStr());
        return false;
    }
    std::FILE* file = std::fopen(args[0].CStr(), "r");
    if (file == nullptr) {
        Console::PrintFormat("File not found [%s]\n\n", args[0].CStr());
        return false;
    }
    Console::PrintFormat("Executing [%s]...\n", args[0].CStr());
    ++g_execDepth;
    char line[8192];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        std::size_t length = std::strlen(line);
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        Console::ExecuteCommand(RefString::FromChars(line, static_cast<std::uint32_t>(length)));
    }
    --g_execDepth;
    std::fclose(file);
    return true;
}

bool PrintCommand(const ConsoleArgumentList& args)
{
    RefString text = JoinArguments(args, 0);
    text.Append("\n");
    Console::Print(text);
    return true;
}

} // namespace console_builtin_detail

ConsoleBuiltinCommands::ConsoleBuiltinCommands()
{
    using namespace console_builtin_detail;
    Console::RegisterSimpleCommand(&ListCommands, "ListCommands",
                                   "Displays a list of each command with a brief description");
    Console::RegisterSimpleCommand(&ListObjects, "ListObjects",
                                   "Displays a list of each object with a brief description");
    Console::RegisterCommand(&Help, "Help", "Displays description and usage information for commands and variables",
                             "Help [command name]  (if you omit the command name, a list of available commands will "
                             "be provided.)");
    Console::RegisterCommand(&Dump, "Dump", "Displays information about an object", "Dump <object name>");
    Console::RegisterCommand(&Set, "Set", "Sets the contents of an object", "Set <object name> [component name] <data>");
    Console::RegisterCommand(&Toggle, "Toggle", "Toggles the contents of a boolean variable", "Toggle <object name>");
    Console::RegisterCommand(&Exec, "Exec", "Executes each line of text in a file as individual console commands",
                             "Exec <file name>");
    Console::RegisterCommand(
        &PrintCommand, "Print",
        "Prints the specified string to the console window.  Passing no arguments will print a blank line.",
        "Print [text]");
    Console::RegisterCommand(
        &SearchCommands, "SearchCommands",
        "Searches for commands that contain a substring and lists them in the console window.",
        "SearchCommands [substring]");
    Console::RegisterCommand(
        &SearchVariables, "SearchVariables",
        "Searches for variables that contain a substring and lists them in the console window.",
        "SearchVariables [substring]");
    Console::Print("Console initialized.\n\n");
}

ConsoleBuiltinCommands::~ConsoleBuiltinCommands()
{
    static const char* const kNames[] = {"Print", "Exec",         "Toggle",          "Set",           "Dump",
                                         "Help",  "ListObjects", "ListCommands", "SearchVariables", "SearchCommands"};
    for (const char* name : kNames) Console::UnregisterCommand(name);
}

HRESULT ConsoleBuiltinCommands::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == IID_Base) {
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

std::uint32_t ConsoleBuiltinCommands::AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

std::uint32_t ConsoleBuiltinCommands::Release()
{
    const std::uint32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) delete this;
    return count;
}

HRESULT RegisterConsoleBuiltinCommands()
{
    ServiceRegistry* registry = ServiceRegistry::Get();
    auto* service = new ConsoleBuiltinCommands();
    const HRESULT result = registry != nullptr ? registry->Register(CLSID_ConsoleBuiltinCommands, service) : E_FAIL;
    service->Release();
    return result;
}
