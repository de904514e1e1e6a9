// The elements of the game's script controls come from the game's mapped layouts (a layout key
// and the element's id in it). The maker is a seam: the program uses the element manager's
// mapped layouts; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIMessage.h"

class UIElement;
class UIElementManager;

// The layout of the game-styled plug-in controls: named by this key in DID map 4, not by the
// element manager's layout map.
inline constexpr std::uint32_t kPluginControlLayoutKey = 0x100000C8, kPluginControlLayoutMap = 4;

using GameControlElementMaker = UIElement* (*)(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id);
// Null puts the default back; answers the maker in use before.
GameControlElementMaker SetGameControlElementMaker(GameControlElementMaker maker);
// A new detached element of the layout; null when none is made.
UIElement* MakeGameControlElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id);
// The same made a top-level element under the manager's root (a game window); null when none
// is made.
UIElement* MakeGameControlRootElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id);
