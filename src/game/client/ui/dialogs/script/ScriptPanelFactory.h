// The gameplay root's rows whose controllers live here, made by their class names.
#pragma once

#include <memory>
#include <string_view>

#include "engine/client/ui/uiframework/UIMainFramework.h"

// Null for a name that is not one of these panels.
std::unique_ptr<UIMessageHandler> CreateScriptPanel(std::string_view className, UIMessageHandlerBase* host);
