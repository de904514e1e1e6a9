/*
 * Maps each command to a list of elements in order of registration, and answers every query from
 * that one table. Register and Unregister keep two rules that the queries build on: an element
 * appears at most once per command, and a command without elements has no entry.
 */
#include "game/client/ui/blocks/services/element/UICommandRegistry.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct CommandRegistration {
    UIElement* element = nullptr;
    bool flag = false;
};

// The table is built on first use, so a registration made during static initialisation already
// finds it.
std::map<std::uint32_t, std::vector<CommandRegistration>>& Registrations()
{
    static std::map<std::uint32_t, std::vector<CommandRegistration>> table;
    return table;
}

// The pointer leads into the command's vector: use it before the next registration or removal,
// which may move the entries.
CommandRegistration* FindRegistration(std::uint32_t command, const UIElement* element)
{
    auto found = Registrations().find(command);
    if (found == Registrations().end()) return nullptr;
    for (CommandRegistration& entry : found->second)
        if (entry.element == element) return &entry;
    return nullptr;
}

} // namespace

void UICommandRegistry::Register(std::uint32_t command, UIElement* element, bool flag)
{
    if (element == nullptr) return;
    if (CommandRegistration* entry = FindRegistration(command, element)) {
        // Only the flag changes. The entry keeps its place, so registering A, B and then A again
        // still leaves B as Find's answer.
        entry->flag = flag;
        return;
    }
    Registrations()[command].push_back({element, flag});
}

void UICommandRegistry::Unregister(std::uint32_t command, UIElement* element, bool)
{
    auto found = Registrations().find(command);
    if (found == Registrations().end()) return;
    std::vector<CommandRegistration>& entries = found->second;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [element](const CommandRegistration& entry) { return entry.element == element; }),
                  entries.end());
    if (entries.empty()) Registrations().erase(found);
}

UIElement* UICommandRegistry::Find(std::uint32_t command)
{
    auto found = Registrations().find(command);
    // After A and B register, B answers; once B is unregistered, A answers again.
    return found != Registrations().end() && !found->second.empty() ? found->second.back().element : nullptr;
}

bool UICommandRegistry::IsRegistered(std::uint32_t command, const UIElement* element)
{
    return FindRegistration(command, element) != nullptr;
}

bool UICommandRegistry::GetFlag(std::uint32_t command, const UIElement* element)
{
    const CommandRegistration* entry = FindRegistration(command, element);
    return entry != nullptr && entry->flag;
}

std::size_t UICommandRegistry::Count(std::uint32_t command)
{
    auto found = Registrations().find(command);
    return found != Registrations().end() ? found->second.size() : 0;
}

void UICommandRegistry::ResetForTesting()
{
    Registrations().clear();
}
