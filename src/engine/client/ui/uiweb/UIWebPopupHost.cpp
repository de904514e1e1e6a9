/*
 * Keeps one host pointer for the whole process: acquiring fills it through the service registry,
 * getting lends it out, and releasing drops the reference, after which the host can be acquired
 * again.
 */
#include "engine/client/ui/uiweb/UIWebPopupHost.h"

#include "core/object/ServiceRegistry.h"

namespace {

IWebPopupHost* g_popupHost = nullptr;

} // namespace

bool AcquireWebPopupHost()
{
    if (g_popupHost != nullptr) return true;
    ServiceRegistry* registry = ServiceRegistry::Get();
    if (registry == nullptr) return false;
    void* made = nullptr;
    if (FAILED(registry->CreateInstance(CLSID_WebPopupHost, IWebPopupHost::InterfaceId, nullptr, &made)) ||
        made == nullptr)
        return false;
    g_popupHost = static_cast<IWebPopupHost*>(static_cast<IUnknown*>(made));
    return true;
}

IWebPopupHost* GetWebPopupHost()
{
    return g_popupHost;
}

void ReleaseWebPopupHost()
{
    if (g_popupHost == nullptr) return;
    IWebPopupHost* host = g_popupHost;
    // Cleared before Release, so code run by the release already finds no host.
    g_popupHost = nullptr;
    host->Release();
}
