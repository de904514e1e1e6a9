/*
 * Free functions that pass a panel's request on to another subsystem. Several look their target up
 * at call time, so a missing one gives a quiet no-op or a default answer instead of a crash. Two
 * values stay here between calls, the world name and the tip dialog opener, and each setter
 * replaces its value whole.
 */
#include "game/client/ui/blocks/services/GameUIHooks.h"

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/client/ui/uiweb/UIWebCore.h"
#include "engine/shared/entity/creation/EntityLifecycleObserver.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

RefString g_worldName;
TipDialogOpener g_tipDialogOpener = nullptr;

} // namespace

void SetTipDialogOpener(TipDialogOpener opener)
{
    g_tipDialogOpener = opener;
}
bool HasTipDialogOpener() noexcept { return g_tipDialogOpener != nullptr; }

std::uint32_t ShowTipDialogWithoutProperties(const StringInfo& text, std::uint32_t tipIndex)
{
    if (g_tipDialogOpener == nullptr) return 0;
    // The opener takes this by non-const reference, so it needs a named object; it is destroyed on
    // return, so an opener must not keep its address.
    PropertyCollection request;
    return g_tipDialogOpener(text, tipIndex, request);
}

void EnableWebViewUpdates()
{
    if (UIWebCore* core = GetWebCore()) core->SetActive(true);
}

void DisableWebViewUpdates()
{
    if (UIWebCore* core = GetWebCore()) core->SetActive(false);
}

bool IsGameUIScreenInactive()
{
    UIScreenManager* screens = GetUIScreenManager();
    if (screens == nullptr) return true;
    UIMainFramework* screen = screens->GetCurrentScreen();
    return screen == nullptr || !screen->IsShown();
}

void RunChatCommand(const RefWString& text)
{
    chat::ChatCommandRegistry::ProcessInput(text, StringInfo(), StringInfo());
}

void SetCurrentWorldName(const RefString& name)
{
    g_worldName = name;
}

RefString& GetCurrentWorldName(RefString& out)
{
    out = g_worldName;
    return out;
}

bool CallEntityScript0124(WorldEntity* entity)
{
    return InvokeEntityScript_0124_0003(entity);
}

std::int32_t DecrementValue(std::int32_t value)
{
    // Subtracting as unsigned avoids signed overflow, which is undefined: 0 gives -1, and
    // -2147483648 wraps to 2147483647.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) - 1u);
}

void ServiceToggleRequests(std::uintptr_t value)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->ServiceUpdateRequests(6, value);
}

void ElementGate::Init(ElementGate& gate, UIElement* element, bool flag, UIElementID id)
{
    gate.element = element;
    gate.id = id;
    gate.enabled = flag;
}

HRESULT QueryTwoInterfaces(IUnknown* object, REFIID iid, void** out)
{
    // An unknown id returns before out is touched, so the caller's pointer keeps its old value. A
    // null out makes the call a pure query that takes no reference.
    if (iid != EntityLifecycleObserver::InterfaceId && iid != IID_Base) return E_NOINTERFACE;
    if (out != nullptr) {
        if (object != nullptr) object->AddRef();
        *out = object;
    }
    return S_OK;
}
