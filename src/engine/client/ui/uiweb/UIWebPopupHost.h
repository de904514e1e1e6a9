// The web popup host: the game UI's service that takes the windows pages open. It is made
// through the service registry's class factory when the client starts and held until the
// client releases it; without it pages' windows load in the view that opened them.
#pragma once

#include <string>

#include "core/object/Interface.h"
#include "platform/web/WebLibrary.h"

// {27101449-7A00-4B0D-8750-392E061BA37B}
constexpr CLSID CLSID_WebPopupHost = MakeGuid(0x27101449, 0x7A00, 0x4B0D, 0x8750, 0x392E061BA37Bull);

// The host answers only IID_Base, with this interface.
class IWebPopupHost : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_Base;
    // Takes the new view (shown at the rectangle, the target URL as text); false when the
    // host refuses it, and the opener then loads the target itself.
    virtual bool ShowCreatedWebView(platform::web::WebView* view, const platform::web::WebRect& rect,
                                    const std::u16string& targetUrl) = 0;

protected:
    ~IWebPopupHost() override = default;
};

// Creates the host through the registry and keeps it; true when one exists afterwards.
bool AcquireWebPopupHost();
// Null when the game registered none.
IWebPopupHost* GetWebPopupHost();
void ReleaseWebPopupHost();
