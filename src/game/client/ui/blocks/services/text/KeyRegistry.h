// Which shortcut index an input action uses: the quick-slot key map answers it once it has read
// its table, and elements that label their entries with the key ask it when a key binding
// changes. None exists until one is installed; without one no action maps to an index. Main
// thread only.
#pragma once

#include <cstdint>

class KeyRegistry {
public:
    virtual ~KeyRegistry() = default;
    // False when the action is not mapped.
    virtual bool FindShortcutIndex(std::uint32_t action, std::int32_t& index) const = 0;

    // The installed registry, null when there is none.
    static KeyRegistry* Get();
    // Installs the registry (null removes it); the caller keeps it alive while installed.
    static void Install(KeyRegistry* registry);
    // Removes the registry only when it is the installed one.
    static void Uninstall(const KeyRegistry* registry);
};
