// Makes the in-game root's controllers of this family by their class names: the vendor and
// trader windows and the seven item notice windows. Null for any other name.
#pragma once

#include <memory>
#include <string_view>

class UIMessageHandler;
class UIMessageHandlerBase;

std::unique_ptr<UIMessageHandler> CreateVendorPanel(std::string_view className, UIMessageHandlerBase* host);
