// Small entry points through which game panels reach other parts of the client: the web
// views' per-frame update, whether the current screen is active, slash commands, the current
// world name, two game scripts, the update requests of kind 6, an element gate record and the
// interface answers of a static callback object. Main thread only.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/client/ui/uielement/system/UIElement.h"

class PropertyCollection;
class StringInfo;
class WorldEntity;

// Nothing without the web-view system.
void EnableWebViewUpdates();
void DisableWebViewUpdates();
// True without a screen manager, without a current screen or while it is not shown.
bool IsGameUIScreenInactive();
// The text to the chat command processor; its reply is discarded.
void RunChatCommand(const RefWString& text);
// The name the client's connect step stores; empty before it.
void SetCurrentWorldName(const RefString& name);
RefString& GetCurrentWorldName(RefString& out);
// The tip dialog's opener (the game dialogs install it; null removes it): fills the request and
// shows the dialog, answering its request number.
using TipDialogOpener = std::uint32_t (*)(const StringInfo& text, std::uint32_t tipIndex, PropertyCollection& request);
void SetTipDialogOpener(TipDialogOpener opener);
bool HasTipDialogOpener() noexcept;
// The tip dialog with an empty request of its own, which lives only for the call; 0 while no
// opener is installed.
std::uint32_t ShowTipDialogWithoutProperties(const StringInfo& text, std::uint32_t tipIndex);
bool CallEntityScript0124(WorldEntity* entity);
std::int32_t DecrementValue(std::int32_t value);
// Every element holding an update request of kind 6 hears (6, value).
void ServiceToggleRequests(std::uintptr_t value);

struct ElementGate {
    UIElement* element = nullptr;
    UIElementID id = 0;
    bool enabled = false;
    static void Init(ElementGate& gate, UIElement* element, bool flag, UIElementID id);
};

// Answers {DF94E917-7970-4997-92E5-2C16B7D10314} and the base interface with the object itself
// (a reference when out is given); E_NOINTERFACE for any other id.
HRESULT QueryTwoInterfaces(IUnknown* object, REFIID iid, void** out);
