// WebViewElement (class 12): a web page inside the UI. It owns one offscreen view of the web
// core, navigates through a queue of requests (one per frame; a body or headers go through the
// core's pending table), forwards pointer and keyboard input while it has the focus, turns the
// view's notifications into element state and UI messages, and lets pages call the game through
// the script object "MorvaneGameClientCallbacks" (client notice 193). It pauses while hidden.
//
// Pages are remote content: their calls may carry any argument shapes, so arguments convert
// with a depth limit. With the null back end no page ever calls.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "engine/client/cinputmap/ActionEvent.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/client/ui/uiweb/UIWebCore.h"

class UIElement_Menu;
class UIElementManager;

namespace webprop {
enum : PropertyID {
    kCreateView = 2831,
    kPopupLayout = 517,
    kPopupId = 899,
    kZoomAllowed = 2719,
    kZoomStep = 2718,
    kPopupsToHost = 2735,
    kCursorPointer = 2670,
    kCursorHand = 2668,
    kCursorIBeam = 2665,
    kCursorWait = 2666,
    // The converted arguments of a page call and their element kinds.
    kCallArguments = 2667,
    kCallBool = 2662,
    kCallInt = 2664,
    kCallFloat = 2663,
    kCallString = 2669,
};
} // namespace webprop

namespace webmsg {
enum : std::uint32_t {
    kTitleChanged = 74,
    kFrameLoaded = 75,
    kTargetURLChanged = 76,
    kDocumentReady = 77,
    kUnloadPage = 80,
};
} // namespace webmsg

// The Windows virtual-key code of a DirectInput key code; 0 for codes without one.
std::int32_t DirectInputToVirtualKey(std::uint32_t dik);

// The key event a raw keyboard event gives the page; false for keys the page never sees (Escape).
bool MakePageKeyEvent(std::uint32_t dik, bool pressed, std::uint32_t modifiers, platform::web::WebKeyboardEvent& out);

// A page call's arguments as array property 2667: booleans, integers, doubles (as floats),
// strings and arrays (recursively, at most kMaxPageCallDepth deep). An object, or an array
// nested deeper, ends the conversion; what was converted before stays. False when the value
// cannot be made (no property definitions).
inline constexpr int kMaxPageCallDepth = 32;
bool ConvertPageCallArguments(const platform::web::JSArray& args, PropertyValue& out);

class WebViewElement : public UIElement,
                       public platform::web::ViewListener,
                       public platform::web::LoadListener,
                       public platform::web::MenuListener,
                       public platform::web::JSMethodHandler,
                       public InputListener,
                       public UITextCharacterSink {
public:
    static constexpr std::uint32_t kClassNumber = 12;
    static constexpr std::uint32_t kPropertyCategory = 8;
    static constexpr char kScriptObject[] = "MorvaneGameClientCallbacks";
    static constexpr char kUnloadMethod[] = "MorvaneOnUnloadPage";
    static constexpr std::uint32_t kPausedParentFlag = 0x80000;

    WebViewElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~WebViewElement() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    // --- Element ------------------------------------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    void Initialize() override;
    bool DescribeProperties(PropertyCollection& out) override;
    void SetSize(std::int32_t width, std::int32_t height) override;
    void OnShownOnScreenChanged(bool shown) override;
    // The element's images, then the page's pixels from the view's surface.
    void DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                     UIDrawContext* context) override;

    // --- Own operations -------------------------------------------------------------------------
    virtual WebViewElement* AsWebView() { return this; }
    virtual UIElement* AsOther() { return nullptr; }
    virtual void QueueRequest(const WebRequest& request);
    virtual void LoadURL(const std::u16string& url);
    virtual void LoadAsset(const std::string& path);
    virtual void Stop();
    virtual bool CanGoBack() const;
    virtual void GoBack();
    virtual bool CanGoForward() const;
    virtual void GoForward();
    virtual void Reload(bool ignoreCache);
    virtual void RegisterJavaScriptMethod(const std::string& name);
    virtual const std::string& GetTargetURL() const { return m_targetURL; }
    virtual const std::string& GetTitle() const { return m_title; }
    virtual const std::string& GetURL() const { return m_url; }
    virtual void Zoom(bool in);
    virtual void ShowPageTooltip(const std::string& text);
    virtual void HidePageTooltip();

    // Gives the element a view (made here or elsewhere); an earlier view goes.
    void Attach(platform::web::WebView* view);
    void DestroyView();
    platform::web::WebView* GetView() const { return m_view; }
    // The element whose page is calling the game, while its call's notice is raised (null
    // otherwise): listeners of the notice answer only their own page.
    static const WebViewElement* GetCallingView();
    std::size_t GetQueuedCount() const { return m_queue.size(); }
    bool IsPaused() const { return m_paused; }
    // How many areas of the page were copied into the draw target so far.
    std::uint32_t GetPageAreasDrawn() const { return m_pagesDrawn; }
    bool IsPopupOpen() const { return m_popupOpen; }
    UIElement_Menu* GetPopupMenu() const { return m_popup; }

    // --- Library notifications -------------------------------------------------------------------
    void OnChangeTitle(platform::web::WebView&, const std::string& title) override;
    void OnChangeTargetURL(platform::web::WebView&, const std::string& url) override;
    void OnChangeTooltip(platform::web::WebView&, const std::string& text) override;
    void OnChangeCursor(platform::web::WebView&, platform::web::Cursor cursor) override;
    void OnShowCreatedWebView(platform::web::WebView&, platform::web::WebView* created, const std::string& opener,
                              const std::string& target, const platform::web::WebRect& rect) override;
    void OnFinishLoadingFrame(platform::web::WebView&, std::int64_t frame, bool main, const std::string& url) override;
    void OnDocumentReady(platform::web::WebView&, const std::string& url) override;
    void OnShowPopupMenu(platform::web::WebView&, const platform::web::WebPopupMenuInfo& info) override;
    void OnMethodCall(platform::web::WebView&, std::uint32_t objectId, const std::string& method,
                      const platform::web::JSArray& args) override;
    platform::web::JSValue OnMethodCallWithReturnValue(platform::web::WebView&, std::uint32_t objectId,
                                                       const std::string& method,
                                                       const platform::web::JSArray& args) override;

    // --- Keyboard (raw listener while focused) ---------------------------------------------------------
    bool OnCapture(const ActionEvent& event, ActionEvent& out) override;
    void OnTextCharacter(char16_t character) override;

private:
    void SendNextRequest();
    void ClosePopup(bool cancelled);
    void SetFocused(bool focused);
    bool IsParentPaused() const;

    platform::web::WebView* m_view = nullptr;
    std::uint32_t m_scriptObject = 0;
    bool m_shown = false;
    bool m_paused = false;
    std::uint32_t m_pagesDrawn = 0;
    bool m_focused = false;
    std::string m_targetURL, m_title, m_url;
    UIElement_Menu* m_popup = nullptr;
    bool m_popupOpen = false;
    std::list<WebRequest> m_queue;
    DataID m_cursorArt;
};

void RegisterWebElementClasses(UIElementManager& manager);
