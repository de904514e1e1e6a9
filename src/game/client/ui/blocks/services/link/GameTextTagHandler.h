// The game's text-link parser: the game's own link classes by (link class, type), every other
// pair from the framework's built-in classes. The program installs it as the process-wide tag
// handler. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/richtext/TextLink.h"

inline constexpr std::uint32_t kGameTextLinkClassCount = 3;

// A new link (one reference, the caller's) or null.
TextLink* CreateGameTextLink(std::uint32_t linkClass, std::uint32_t linkType);

class GameTextTagHandler final : public TextTagHandler {
public:
    TextLink* CreateLink(std::uint32_t type, std::uint32_t format) override
    {
        return CreateGameTextLink(type, format);
    }
};

GameTextTagHandler& GetGameTextTagHandler();
