// The rows of the social window's list pages come from mapped layouts (one layout key a page).
// They are made here, through one replaceable maker, so a test without the data's layouts can
// hand the pages rows of its own. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIMessage.h"

class UIElement;

using SocialListRowMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID id);

// A new row without a parent, from the layout the key maps to; null when there is none.
UIElement* MakeSocialListRow(std::uint32_t layoutKey, UIElementID id);
// Null restores the mapped layouts.
void SetSocialListRowMaker(SocialListRowMaker maker);
