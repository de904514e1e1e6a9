/*
 * Chooses the class of a new text link from its class and type numbers, trying the game's own
 * classes before the built-in handler.
 */
#include "game/client/ui/blocks/services/link/GameTextTagHandler.h"

#include <new>

#include "game/client/ui/blocks/services/link/gmDataTextLink.h"
#include "game/client/ui/blocks/services/link/gmItemInstanceTextLink.h"
#include "game/client/ui/blocks/services/link/gmItemTextLink.h"

TextLink* CreateGameTextLink(std::uint32_t linkClass, std::uint32_t linkType)
{
    // Both numbers must match: a game link class with a different type falls through to the
    // built-in handler. Failed allocation gives null, not an exception.
    if (linkClass == gmDataTextLink::kLinkClass && linkType == gmDataTextLink::kLinkType)
        return new (std::nothrow) gmDataTextLink();
    if (linkClass == gmItemTextLink::kLinkClass && linkType == gmItemTextLink::kLinkType)
        return new (std::nothrow) gmItemTextLink();
    if (linkClass == gmItemInstanceTextLink::kLinkClass && linkType == gmItemInstanceTextLink::kLinkType)
        return new (std::nothrow) gmItemInstanceTextLink();
    return BuiltInTextTagHandler().CreateLink(linkClass, linkType);
}

GameTextTagHandler& GetGameTextTagHandler()
{
    // Built on the first call and shared by later ones, so the reference stays valid until program
    // exit.
    static GameTextTagHandler s_handler;
    return s_handler;
}
