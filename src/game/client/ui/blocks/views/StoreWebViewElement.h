// StoreWebViewElement (0x1000016B): the in-game store window's body around its web page. It
// registers the eight names the page may call and forwards their calls (only its own page's,
// only while the page exists); it wires back, home, reload and forward; it offers an address bar
// only in manual navigation mode; and from the moment its page is bound it keeps the page's store
// session alive, at most every 5 seconds and only while the scripts still want it, stopping by
// itself when they no longer do or the clock goes backwards. Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WebViewElement;

// What the store view asks of the program; tests install their own.
class StoreWebViewServices {
public:
    virtual ~StoreWebViewServices() = default;
    virtual bool StoreMayShow();                                    // store script 0x09E7000C
    virtual bool LocalAccount();                                    // the local account check
    virtual void NavigateHome();                                    // store script 0x09E80007
    // A page call of a registered name, with its argument array (already acted on by the web
    // layer's callback handler).
    virtual void DispatchCallback(const RefString& name, const PropertyValue& arguments);
    // The client's shared web text: nothing in the client writes one, so it is empty.
    virtual RefWString SharedWebText() { return RefWString(); }
    virtual bool KeepAliveWanted(const RefWString& text);           // script 0x07B9000D
    virtual void SendKeepAlive();                                   // client message 0x3000001C
    virtual double Now();                                           // the game clock, seconds
    virtual void PrintToPlayer(const RefWString& text);            // the player's system channel 4

    static StoreWebViewServices& Get();
    static void Set(StoreWebViewServices* services);
};

class StoreWebViewElement : public UIElement_Type14, public PropertyObserver, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x1000016B;
    static constexpr UIElementID kWebView = 0x10001FDF, kAddressBar = 0x10001FEC, kClose = 0x10001FE3;
    static constexpr UIElementID kBack = 0x10003D4B, kHome = 0x10003D4C, kReload = 0x10003D4E, kForward = 0x10003D4F;
    static constexpr PropertyID kHomeProperty = 0x1000393D, kManualProperty = 0x100062D8, kArguments = 0xA6B;
    static constexpr std::uint32_t kKeepAliveKind = 7;
    static constexpr double kKeepAliveEvery = 5.0;
    static constexpr const char* kCallbackNames[] = {"OpenDressingRoom", "ExaminInChat", "ExaminePinned", "Examine",
                                                     "StopExamine",      "browserClose", "NavigateHome",
                                                     "TryOnMountAppearanceTrait"};

    StoreWebViewElement(LayoutDesc* layout, const ElementDesc& desc);
    ~StoreWebViewElement() override;

    UIElement* IsA(std::uint32_t id) override;
    void Initialize() override;
    void SetVisible(bool visible) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void RecvNotice_000000C1(RefString name, PropertyValue* arguments) override;

    bool IsManualNavigation() const;
    void NavigateTo(const RefWString& address);
    // The store session is kept alive from now on (the first message after 5 seconds).
    void StartKeepAlive();
    bool IsKeepingAlive() const { return m_keepAlive; }
    double GetLastKeepAlive() const { return m_lastKeepAlive; }
    WebViewElement* GetWebView() const;

private:
    void StopKeepAlive();
    void OnHomeProperty();

    double m_lastKeepAlive = -1.0;
    bool m_keepAlive = false;
    bool m_subscribed = false;
};
