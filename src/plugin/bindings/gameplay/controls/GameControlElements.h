// The elements of the game's script controls come from the game's mapped layouts (a layout key
// and the element's id in it). The maker is a seam: the program uses the element manager's
// mapped layouts; tests install their own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIMessage.h"

class UIElement;
class UIElementManager;

using GameControlElementMaker = UIElement* (*)(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id);
// Null puts the default back; answers the maker in use before.
GameControlElementMaker SetGameControlElementMaker(GameControlElementMaker maker);
// A new detached element of the layout; null when none is made.
UIElement* MakeGameControlElement(UIElementManager& manager, std::uint32_t layoutKey, UIElementID id);
