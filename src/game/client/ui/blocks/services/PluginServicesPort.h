// PluginServicesPort: what the game asks of the plug-in runtime, which sits above it. The
// runtime installs its port when its manager starts and removes it at teardown; until then the
// game hears that no plug-in is loaded and that no element is suppressed.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"

class PluginServicesPort {
public:
    virtual ~PluginServicesPort() = default;
    // The names of the loaded plug-ins, as the game shows them.
    virtual RefWString GetLoadedPluginsText() = 0;
    // Whether plug-ins have switched off the built-in game-UI element.
    virtual bool IsElementSuppressed(std::uint32_t element) = 0;

    // The installed port (null removes it); the game's reads below go through it.
    static void Install(PluginServicesPort* port);
    static PluginServicesPort* GetInstalled();
    static RefWString LoadedPluginsText();
    static bool ElementSuppressed(std::uint32_t element);
};
