// UICommandRegistry: the program-wide table of the elements that stand ready for a UI command
// (a page registers its element while it is open and takes it out when it closes). An element
// is registered under a command at most once; a second registration only updates its flag. The
// most recent registration of a command answers Find. Elements are not owned: whoever registers
// an element unregisters it before the element goes. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

class UIElement;

class UICommandRegistry {
public:
    static void Register(std::uint32_t command, UIElement* element, bool flag);
    // Nothing for an element that is not registered under the command.
    static void Unregister(std::uint32_t command, UIElement* element, bool flag);
    // The element registered last under the command, null when none is.
    static UIElement* Find(std::uint32_t command);
    static bool IsRegistered(std::uint32_t command, const UIElement* element);
    // The flag the element was registered with; false when it is not registered.
    static bool GetFlag(std::uint32_t command, const UIElement* element);
    static std::size_t Count(std::uint32_t command);
    static void ResetForTesting();
};
