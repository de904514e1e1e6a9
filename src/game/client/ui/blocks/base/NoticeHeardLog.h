// One log line when an element hears a notice that changes what it shows, naming the element, so
// a window that shows stale data can be traced to the element that missed (or never subscribed
// to) the notice meant for it.
#pragma once

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"

inline void LogNoticeHeard(const char* className, const UIElement& element, const char* what)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "%s 0x%08X: %s\n", className, element.GetElementID(), what);
}
