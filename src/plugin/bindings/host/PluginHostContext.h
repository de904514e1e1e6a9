// PluginHostContext: what the host services of the plug-in API (plug-in data, the shell, the
// engine's log) need of the plug-in manager that runs them: the plug-ins folder, the names the
// data folders are made of, the clock, the per-frame update requests and the host's output.
// The manager installs itself; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class UIElementObserver;

class PluginHostContext {
public:
    virtual ~PluginHostContext() = default;
    virtual RefString GetPluginsFolder() const = 0;
    // The account, server and local character names; empty when unknown.
    virtual RefWString GetDataAccountName() const = 0;
    virtual RefWString GetDataServerName() const = 0;
    virtual RefWString GetDataCharacterName() const = 0;
    // Seconds since 1970 (the 32-bit calendar clock).
    virtual std::uint32_t GetCalendarTime() const = 0;
    // Requests (or drops) the UI element manager's update kind 7 for the observer.
    virtual void SetPeriodicUpdate(UIElementObserver* observer, bool on) = 0;
    // A line a plug-in writes to the shell: shown to the player as plug-in output (not as an
    // error text) and written to "Script.log", both only while there is a player.
    virtual void WriteMessage(const RefString& text) = 0;

    static void Install(PluginHostContext* context) noexcept;
    // Clears the installed context only when it is this one.
    static void Uninstall(PluginHostContext* context) noexcept;
    static PluginHostContext* Get() noexcept;
};
