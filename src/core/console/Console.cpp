/*
 * Keeps the console's commands and variables in two hash tables keyed by the lower-cased name, and
 * sends printed text to a ring buffer and to listeners. The tables own their entries on the heap;
 * the variable table mixes bound variables, objects and saved values. A saved value holds the text
 * of a preference whose variable is not registered, and registering that name replaces it and can
 * take the text over. The single instance is created by Get on first use and deleted again by
 * DisposeIfUnused after an unregistration leaves nothing but saved values. Typed access works only
 * on bound variables marked as preferences.
 */
#include "core/console/Console.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstring>
#include <string>

#include "core/string/NameHash.h"
#include "platform/crt/Utf16.h"

Console* Console::s_instance = nullptr;

namespace console_detail {

// Set when Get creates the instance: the thread that first asks for the console becomes its owner,
// and a later instance may get another one.
std::thread::id g_consoleThread;

bool HasSpace(const RefString& name) { return std::strchr(name.CStr(), ' ') != nullptr; }

// Builds the table key as a separate string, so the entry keeps its name in the original case. The
// folding is ASCII only and must match the one in Lookup, or stored entries could not be found.
RefString LowerCopy(const RefString& name)
{
    RefString key = RefString::FromChars(name.CStr(), name.Length());
    // The buffer is written in place below, which needs a copy that nobody shares; if that fails,
    // the name comes back with its case unchanged.
    if (!key.MakeUnique()) return key;
    char* text = key.GetBuffer();
    for (std::uint32_t i = 0; i < key.Length(); ++i) text[i] = platform::ToLowerAscii(text[i]);
    key.SetLengthWord(key.Length() + 1);
    return key;
}

} // namespace console_detail

Console::Console() = default;

Console::~Console()
{
    // Saved values first, then every command, then the remaining variables.
    for (auto it = m_variables.Begin(); !it.IsEnd();) {
        if (it->value->AsSavedValue() != nullptr) {
            // Erase also moves the iterator on, so Next runs only for nodes that stay. The node
            // does not own its value, so both are deleted.
            auto* node = m_variables.Erase(it);
            delete node->value;
            delete node;
        } else {
            it.Next();
        }
    }
    for (auto it = m_commands.Begin(); !it.IsEnd();) {
        auto* node = m_commands.Erase(it);
        delete node->value;
        delete node;
    }
    for (auto it = m_variables.Begin(); !it.IsEnd();) {
        auto* node = m_variables.Erase(it);
        delete node->value;
        delete node;
    }
}

void Console::CheckThread()
{
    // An assert, so with NDEBUG defined nothing is checked.
    assert(std::this_thread::get_id() == console_detail::g_consoleThread && "the console belongs to the main thread");
}

Console* Console::Get()
{
    // After a disposal this starts again with an empty console. Do not keep the returned pointer
    // across an unregister call, which may delete the instance.
    if (s_instance == nullptr) {
        s_instance = new Console();
        console_detail::g_consoleThread = std::this_thread::get_id();
    }
    CheckThread();
    return s_instance;
}

bool Console::Exists() { return s_instance != nullptr; }

void Console::ResetForTesting()
{
    delete s_instance;
    s_instance = nullptr;
}

// ---- Tables ----------------------------------------------------------------------------------

ConsoleEntry* Console::Lookup(const Table& table, const RefString& name)
{
    // The key is the lower-cased name; it is built on the stack so that a lookup never
    // allocates (game code asks for variables every frame).
    const std::uint32_t length = name.Length();
    // Holds names of up to 127 characters plus the terminator; a longer one uses the string
    // instead.
    char small[128];
    std::string large;
    char* key = small;
    if (length >= sizeof(small)) {
        large.resize(length + 1);
        key = large.data();
    }
    const char* text = name.CStr();
    for (std::uint32_t i = 0; i < length; ++i) key[i] = platform::ToLowerAscii(text[i]);
    key[length] = '\0';
    // Comparing length and bytes rejects a different name with the same hash. NameHash has to be
    // the hash the table uses for its own keys.
    auto* node = table.FindNodeHashed(NameHash(key), [&](const Table::NodeType& candidate) {
        return candidate.key.Length() == length && std::memcmp(candidate.key.CStr(), key, length) == 0;
    });
    return node != nullptr ? node->value : nullptr;
}

// The table owns the entry only when this returns true; on false the caller still owns it and must
// delete it.
bool Console::InsertEntry(Table& table, ConsoleEntry* entry)
{
    RefString key = console_detail::LowerCopy(entry->GetName());
    // A taken key is refused, so an existing entry is not replaced or leaked. Callers that want to
    // replace one remove it first.
    if (table.Contains(key)) return false;
    return table.Insert(key, entry);
}

// Hands the entry back to the caller, who must delete it. An unknown name gives null, which makes
// deleting the result directly harmless.
ConsoleEntry* Console::RemoveEntry(Table& table, const RefString& name)
{
    auto* node = table.Remove(console_detail::LowerCopy(name));
    if (node == nullptr) return nullptr;
    ConsoleEntry* entry = node->value;
    delete node;
    return entry;
}

void Console::DisposeIfUnused()
{
    // Reads the pointer directly, because Get would create the very console that is to be disposed
    // of.
    Console* console = s_instance;
    if (console == nullptr || !console->m_commands.IsEmpty()) return;
    // Saved values do not keep the console alive. Once no command, bound variable or object is
    // left, it goes together with its history, its listener list and the saved texts.
    for (const auto& node : console->m_variables)
        if (node.value->AsSavedValue() == nullptr) return;
    delete console;
    s_instance = nullptr;
}

bool Console::FindVariable(const RefString& name, ConsoleEntry*& entry)
{
    // The entry is borrowed and dies when its name is unregistered or replaced. It may be an
    // object or a saved value, so callers have to check the kind.
    entry = Lookup(Get()->m_variables, name);
    return entry != nullptr;
}

bool Console::FindCommand(const RefString& name, ConsoleEntry*& entry)
{
    entry = Lookup(Get()->m_commands, name);
    return entry != nullptr;
}

std::vector<ConsoleEntry*> Console::SortedVariables()
{
    std::vector<std::pair<RefString, ConsoleEntry*>> pairs;
    for (auto& node : Get()->m_variables) pairs.emplace_back(node.key, node.value);
    // The table has no useful order of its own. The keys are lower case already, so a plain strcmp
    // sorts without regard to the case of the names.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.first.CStr(), b.first.CStr()) < 0; });
    std::vector<ConsoleEntry*> entries;
    entries.reserve(pairs.size());
    for (auto& pair : pairs) entries.push_back(pair.second);
    return entries;
}

// ---- Output ----------------------------------------------------------------------------------

void Console::Print(const RefString& text)
{
    Console* console = Get();
    const char* chars = text.CStr();
    for (std::uint32_t i = 0, n = text.Length(); i < n; ++i) {
        // When the buffer is full, the oldest character makes room. If kHistorySize were 4,
        // printing "abcde" would drop the a, move the read index to 1 and put the e in slot 0, so
        // the history reads "bcde".
        if (console->m_historyCount == kHistorySize) {
            console->m_history[console->m_readIndex] = '\0';
            console->m_readIndex = (console->m_readIndex + 1) % kHistorySize;
            --console->m_historyCount;
        }
        console->m_history[console->m_writeIndex] = chars[i];
        console->m_writeIndex = (console->m_writeIndex + 1) % kHistorySize;
        ++console->m_historyCount;
    }
    // A listener may add or remove listeners; walk a copy.
    const std::vector<ConsoleOutputListener*> listeners = console->m_listeners;
    // A listener removed during this walk is still in the copy and gets this text, so it must stay
    // alive until Print returns.
    for (ConsoleOutputListener* listener : listeners) listener->OnConsoleOutput(text);
}

void Console::PrintLine(const RefString& text)
{
    // Listeners are called twice for a line, first with the text and then with the newline alone.
    Print(text);
    Print(RefString("\n"));
}

void Console::PrintFormat(const char* format, ...)
{
    RefString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    Print(text);
}

void Console::AddOutputListener(ConsoleOutputListener* listener)
{
    // The pointer is borrowed. A listener added twice receives each text twice.
    if (listener != nullptr) Get()->m_listeners.push_back(listener);
}

void Console::RemoveOutputListener(ConsoleOutputListener* listener)
{
    // Does not go through Get, so removing a listener after the console is gone does not create a
    // new one.
    if (s_instance == nullptr) return;
    auto& listeners = s_instance->m_listeners;
    // Drops all registrations of this listener at once, including repeated ones.
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

RefString Console::GetHistory()
{
    Console* console = Get();
    std::string text;
    text.reserve(console->m_historyCount);
    // Walks from the oldest character to the newest, wrapping at the end of the array.
    for (std::uint32_t i = 0; i < console->m_historyCount; ++i)
        text.push_back(console->m_history[(console->m_readIndex + i) % kHistorySize]);
    return RefString::FromChars(text.c_str(), static_cast<std::uint32_t>(text.size()));
}

// ---- Variables -------------------------------------------------------------------------------

void Console::RegisterVariable(void* address, ConsoleValueType valueType, const RefString& name,
                               const RefString& description, ConsoleChangeCallback changeCallback,
                               std::uint32_t nameCount, const RefString* valueNames, const std::uint32_t* values,
                               bool usePreference)
{
    // The overloads for single types end here as well, so the checks and the takeover of saved
    // values exist once, in RegisterVariableCode.
    RegisterVariableCode(address, static_cast<std::uint32_t>(valueType), name, description, changeCallback,
                         nameCount, valueNames, values, usePreference);
}

void Console::RegisterVariableCode(void* address, std::uint32_t valueType, const RefString& name,
                                   const RefString& description, ConsoleChangeCallback changeCallback,
                                   std::uint32_t nameCount, const RefString* valueNames, const std::uint32_t* values,
                                   bool usePreference)
{
    // Bad input is refused silently; a caller that needs to know must look the name up afterwards.
    if (console_detail::HasSpace(name) || address == nullptr || valueType == 0 ||
        (nameCount != 0 && valueNames == nullptr))
        return;
    Console* console = Get();
    ConsoleEntry* existing = Lookup(console->m_variables, name);
    // The first registration wins: a bound variable or an object under this name stays, and the
    // new request is ignored. Only a saved value gives way.
    if (existing != nullptr && existing->AsSavedValue() == nullptr) return;

    auto* variable = new ConsoleBoundVariable(name, description, address, valueType, changeCallback);
    variable->SetValueNames(nameCount, valueNames, values);

    bool takeText = false;
    RefString text;
    if (existing != nullptr) {
        // With usePreference false, the saved text is discarded along with its entry. The mark is
        // set only when a saved value existed, which is why RegisterPreference marks the variable
        // again afterwards.
        if (usePreference) {
            variable->SetPreference();
            // The text must be copied out before the saved value is deleted below. If
            // ApplyPreference stored "7" for volume, registering Volume finds that entry through
            // the lower-cased key and carries the "7" over.
            existing->AsSavedValue()->GetValueText(text);
            takeText = true;
        }
        // InsertEntry refuses a taken key, so the old entry has to go first. Its name stays valid
        // during the removal, because the entry is deleted only after RemoveEntry returns.
        delete RemoveEntry(console->m_variables, existing->GetName());
    }
    if (!InsertEntry(console->m_variables, variable)) {
        delete variable;
        return;
    }
    // Applied last, so a variable that could not be inserted is deleted without receiving the
    // text.
    if (takeText) variable->SetValueText(text);
}

void Console::RegisterVariable(bool* address, const RefString& name, const RefString& description,
                               ConsoleChangeCallback changeCallback, bool usePreference)
{
    RegisterVariable(address, ConsoleValueType::Bool, name, description, changeCallback, 0, nullptr, nullptr,
                     usePreference);
}

void Console::RegisterVariable(std::uint32_t* address, const RefString& name, const RefString& description,
                               ConsoleChangeCallback changeCallback, std::uint32_t nameCount,
                               const RefString* valueNames, const std::uint32_t* values, bool usePreference)
{
    RegisterVariable(address, ConsoleValueType::UInt32, name, description, changeCallback, nameCount, valueNames,
                     values, usePreference);
}

namespace console_detail {

// Covers the case without a saved value, in which RegisterVariableCode leaves the variable
// unmarked. Entries that are not bound variables are skipped.
void MarkPreference(const RefString& name)
{
    ConsoleEntry* entry = nullptr;
    if (Console::FindVariable(name, entry) && entry->AsBoundVariable() != nullptr)
        entry->AsBoundVariable()->SetPreference();
}

} // namespace console_detail

void Console::RegisterPreference(bool* address, const RefString& name, const RefString& description,
                                 ConsoleChangeCallback changeCallback)
{
    RegisterVariable(address, ConsoleValueType::Bool, name, description, changeCallback, 0, nullptr, nullptr, true);
    console_detail::MarkPreference(name);
}

void Console::RegisterPreference(std::uint32_t* address, const RefString& name, const RefString& description,
                                 ConsoleChangeCallback changeCallback, std::uint32_t nameCount,
                                 const RefString* valueNames, const std::uint32_t* values)
{
    RegisterVariable(address, ConsoleValueType::UInt32, name, description, changeCallback, nameCount, valueNames,
                     values, true);
    console_detail::MarkPreference(name);
}

void Console::RegisterPreference(float* address, const RefString& name, const RefString& description,
                                 ConsoleChangeCallback changeCallback)
{
    RegisterVariable(address, ConsoleValueType::Float, name, description, changeCallback, 0, nullptr, nullptr, true);
    console_detail::MarkPreference(name);
}

void Console::UnregisterVariable(const RefString& name)
{
    Console* console = Get();
    ConsoleEntry* entry = Lookup(console->m_variables, name);
    if (entry != nullptr) {
        ConsoleBoundVariable* variable = entry->AsBoundVariable();
        // An object or a saved value under this name is left alone; UnregisterObject handles
        // objects.
        if (variable == nullptr) return;
        ConsoleSavedValue* saved = nullptr;
        // The text of a preference is taken while the variable still exists and outlives it as a
        // saved value, ready for the next registration of the name. An ordinary variable leaves
        // nothing behind.
        if (variable->IsPreference()) {
            RefString text;
            variable->GetValueText(text);
            saved = new ConsoleSavedValue(variable->GetName(), variable->GetDescription(), text);
        }
        // Remove first, then insert: both entries use the same key, and InsertEntry would refuse
        // the second.
        delete RemoveEntry(console->m_variables, name);
        if (saved != nullptr && !InsertEntry(console->m_variables, saved)) delete saved;
    }
    // May delete the whole console, including the value just saved, when nothing else is
    // registered.
    DisposeIfUnused();
}

// ---- Commands --------------------------------------------------------------------------------

void Console::RegisterSimpleCommand(ConsoleSimpleHandler handler, const RefString& name,
                                    const RefString& description)
{
    if (console_detail::HasSpace(name) || handler == nullptr) return;
    Console* console = Get();
    // Only the command table is searched, so a command and a variable may share a name.
    if (Lookup(console->m_commands, name) != nullptr) return;
    auto* command = new ConsoleSimpleCommand(name, description, handler);
    if (!InsertEntry(console->m_commands, command)) delete command;
}

// Shares the table with the simple commands, so one name cannot hold both kinds; the earlier
// registration stays.
void Console::RegisterCommand(ConsoleArgHandler handler, const RefString& name, const RefString& description,
                              const RefString& usage)
{
    if (console_detail::HasSpace(name) || handler == nullptr) return;
    Console* console = Get();
    if (Lookup(console->m_commands, name) != nullptr) return;
    auto* command = new ConsoleArgCommand(name, description, usage, handler);
    if (!InsertEntry(console->m_commands, command)) delete command;
}

void Console::UnregisterCommand(const RefString& name)
{
    // An unknown name deletes null, which does nothing. If no console existed, Get creates one
    // here and the next line disposes of it again.
    delete RemoveEntry(Get()->m_commands, name);
    DisposeIfUnused();
}

// ---- Objects ---------------------------------------------------------------------------------

void Console::RegisterObject(void* object, const ReflectedClass* classDescription, const RefString& name,
                             const RefString& description)
{
    // Only the class description is required; a null object pointer is accepted.
    if (console_detail::HasSpace(name) || classDescription == nullptr) return;
    Console* console = Get();
    // Unlike RegisterVariableCode, this gives way to a saved value too: whatever holds the name
    // blocks the object.
    if (Lookup(console->m_variables, name) != nullptr) return;
    auto* entry = new ConsoleObject(name, description, object, classDescription);
    if (!InsertEntry(console->m_variables, entry)) delete entry;
}

void Console::UnregisterObject(const RefString& name)
{
    Console* console = Get();
    ConsoleEntry* entry = Lookup(console->m_variables, name);
    if (entry != nullptr) {
        // Another kind of entry under this name is kept.
        if (entry->AsObject() == nullptr) return;
        delete RemoveEntry(console->m_variables, name);
    }
    DisposeIfUnused();
}

// ---- Preferences and typed access ------------------------------------------------------------

void Console::ApplyPreference(const RefString& name, const RefString& text)
{
    Console* console = Get();
    ConsoleEntry* entry = Lookup(console->m_variables, name);
    // A registered variable takes the text at once and becomes a preference; a saved value just
    // has its text replaced.
    if (entry != nullptr && entry->AsValue() != nullptr) {
        if (ConsoleBoundVariable* variable = entry->AsBoundVariable()) variable->SetPreference();
        entry->AsValue()->SetValueText(text);
        return;
    }
    // Not registered yet, so the text waits here until RegisterVariableCode picks it up. If the
    // name belongs to an entry without a value, the insert fails and the text is dropped. There is
    // no DisposeIfUnused call, as it would discard a saved text that stands alone.
    auto* saved = new ConsoleSavedValue(name, RefString(), text);
    if (!InsertEntry(console->m_variables, saved)) delete saved;
}

bool Console::GetVariableText(const RefString& name, bool requirePreference, RefString& text)
{
    ConsoleEntry* entry = Lookup(Get()->m_variables, name);
    ConsoleValue* value = entry != nullptr ? entry->AsValue() : nullptr;
    // On false, text keeps what it held before.
    if (value == nullptr || (requirePreference && !value->IsPreference())) return false;
    value->GetValueText(text);
    return true;
}

bool Console::IsPreference(const RefString& name, std::uint32_t valueType)
{
    ConsoleEntry* entry = Lookup(Get()->m_variables, name);
    ConsoleBoundVariable* variable = entry != nullptr ? entry->AsBoundVariable() : nullptr;
    // Type 0 accepts every type; it cannot be a real one, since RegisterVariableCode refuses it. A
    // saved value gives false, because it is not a bound variable.
    return variable != nullptr && variable->IsPreference() &&
           (valueType == 0 || variable->GetValueType() == valueType);
}

bool Console::FindPreference(const RefString& name, ConsoleEntry*& entry)
{
    entry = Lookup(Get()->m_variables, name);
    if (entry == nullptr || entry->AsValue() == nullptr || !entry->AsValue()->IsPreference()) {
        // Cleared so that a caller who ignores the result does not go on with an entry that is no
        // preference.
        entry = nullptr;
        return false;
    }
    return true;
}

// The gate for the typed getters and setters. They cast the bound address without a check of their
// own, so the type must match exactly: a UInt32 variable is not found as Int32. Variables that are
// not preferences give null as well.
ConsoleBoundVariable* Console::FindTypedPreference(const RefString& name, ConsoleValueType valueType)
{
    ConsoleEntry* entry = Lookup(Get()->m_variables, name);
    ConsoleBoundVariable* variable = entry != nullptr ? entry->AsBoundVariable() : nullptr;
    if (variable == nullptr || !variable->IsPreference() ||
        variable->GetValueType() != static_cast<std::uint32_t>(valueType))
        return nullptr;
    return variable;
}

namespace console_detail {

// Relies on FindTypedPreference having matched T to the variable's type, and on the bound storage
// still being there. A null variable means the lookup failed, and the caller gets false.
template <class T> bool SetTyped(ConsoleBoundVariable* variable, const T& value)
{
    if (variable == nullptr) return false;
    *static_cast<T*>(variable->GetAddress()) = value;
    // Runs after the store, so a change callback reads the new value. There is no comparison with
    // the old one, so setting an equal value notifies too.
    variable->NotifyChanged();
    return true;
}

template <class T> bool GetTyped(const ConsoleBoundVariable* variable, T& value)
{
    if (variable == nullptr) return false;
    // Copies straight from the bound address, so changes the program made directly are seen. When
    // the lookup failed, value stays as it was.
    value = *static_cast<const T*>(variable->GetAddress());
    return true;
}

} // namespace console_detail

bool Console::SetVariable(const RefString& name, bool value)
{
    // Written as one byte of 0 or 1, which makes T an unsigned byte in SetTyped.
    const std::uint8_t byte = value ? 1 : 0;
    return console_detail::SetTyped(FindTypedPreference(name, ConsoleValueType::Bool), byte);
}

bool Console::SetVariable(const RefString& name, std::int32_t value)
{
    return console_detail::SetTyped(FindTypedPreference(name, ConsoleValueType::Int32), value);
}

bool Console::SetVariable(const RefString& name, std::uint32_t value)
{
    return console_detail::SetTyped(FindTypedPreference(name, ConsoleValueType::UInt32), value);
}

bool Console::SetVariable(const RefString& name, float value)
{
    return console_detail::SetTyped(FindTypedPreference(name, ConsoleValueType::Float), value);
}

bool Console::SetVariable(const RefString& name, const RefString& value)
{
    // The bound address must hold a RefString, because the value is assigned through that type and
    // not copied as raw characters.
    return console_detail::SetTyped(FindTypedPreference(name, ConsoleValueType::String), value);
}

bool Console::GetVariable(const RefString& name, bool& value)
{
    std::uint8_t byte = 0;
    if (!console_detail::GetTyped(FindTypedPreference(name, ConsoleValueType::Bool), byte)) return false;
    // A nonzero byte counts as true. The caller's value changes only on success, because the byte
    // is read into a local first.
    value = byte != 0;
    return true;
}

bool Console::GetVariable(const RefString& name, std::int32_t& value)
{
    return console_detail::GetTyped(FindTypedPreference(name, ConsoleValueType::Int32), value);
}

bool Console::GetVariable(const RefString& name, std::uint32_t& value)
{
    return console_detail::GetTyped(FindTypedPreference(name, ConsoleValueType::UInt32), value);
}

bool Console::GetVariable(const RefString& name, float& value)
{
    return console_detail::GetTyped(FindTypedPreference(name, ConsoleValueType::Float), value);
}

bool Console::GetVariable(const RefString& name, RefString& value)
{
    return console_detail::GetTyped(FindTypedPreference(name, ConsoleValueType::String), value);
}

bool Console::GetVariableValues(const RefString& name, std::vector<std::uint32_t>& values)
{
    const ConsoleBoundVariable* variable = FindTypedPreference(name, ConsoleValueType::UInt32);
    if (variable == nullptr) return false;
    // Appends, so what values already held stays in front. The result is true even when the
    // variable has no listed values.
    values.insert(values.end(), variable->GetValues().begin(), variable->GetValues().end());
    return true;
}

bool Console::GetVariableValueNames(const RefString& name, std::vector<RefString>& names)
{
    const ConsoleBoundVariable* variable = FindTypedPreference(name, ConsoleValueType::UInt32);
    if (variable == nullptr) return false;
    // Appends in the same way as GetVariableValues, and likewise finds only preferences of type
    // UInt32.
    names.insert(names.end(), variable->GetValueNames().begin(), variable->GetValueNames().end());
    return true;
}
