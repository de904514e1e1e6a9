// Names the game UI keeps by key (a name given to a thing once and shown wherever it appears).
// One registry serves the program; none exists until it is installed, and a caller without one
// says so rather than showing nothing. An owner that knows names of its own (the quick-slot key
// map knows the key text of each shortcut index) answers them after the names set here. Main
// thread only.
#pragma once

#include <cstdint>
#include <map>

#include "core/string/RefString.h"

class NameRegistry {
public:
    virtual ~NameRegistry() = default;
    // The installed registry, null when there is none.
    static NameRegistry* Get();
    // Installs the registry (null removes it); the caller keeps it alive while installed.
    static void Install(NameRegistry* registry);
    // Removes the registry only when it is the installed one.
    static void Uninstall(const NameRegistry* registry);

    void SetName(std::uint32_t key, const RefWString& name) { m_names[key] = name; }
    void RemoveName(std::uint32_t key) { m_names.erase(key); }
    // False when the registry holds no name for the key.
    virtual bool FindName(std::uint32_t key, RefWString& name) const;

private:
    std::map<std::uint32_t, RefWString> m_names;
};
