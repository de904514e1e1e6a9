/*
 * Puts a web view inside a UI element: the library paints the page into a surface, the element
 * copies that surface to the screen and passes mouse and keyboard input back. Navigations wait in
 * a queue and leave one per frame update, with bodies and headers handed to the web core just
 * before the load. Library notifications update stored state and go out as element messages, while
 * script calls become property values for the client services. Input, update and teardown paths
 * check the web core as well as the view, because the core can go first and take its views with
 * it.
 */
#include "engine/client/ui/uiweb/WebViewElement.h"

#include <algorithm>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputNames.h"
#include "engine/client/cinputmap/KeyMap.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/client/ui/uiinput/UIWindowStack.h"
#include "engine/shared/property/PropertyPayload.h"
#include "platform/crt/Utf16.h"

namespace web = platform::web;

namespace {

constexpr std::uint32_t kFrameUpdate = 7, kScreenUpdate = 5;
constexpr std::uint32_t kKeyboardListenerKinds = 0x23;
constexpr std::uint32_t kFocusedInputMaps[] = {2, 8};
constexpr std::uint32_t kMsgPopupClosed = 12, kMsgPopupChoice = 28;
constexpr std::uint32_t kDikEscape = 0x01;
constexpr std::uint32_t kActionMiddle = 164, kActionRight = 76;
constexpr std::int32_t kWheelStep = 40;
constexpr char kLoadingPageName[] = "awesomium_loading.html";
constexpr char kUnloadScript[] =
    "window.onbeforeunload = function(e) { MorvaneGameClientCallbacks.MorvaneOnUnloadPage(); }";

// Several key codes can share a virtual key, as 0x1C and 0x9C both give 13, so the table can be
// searched only from dik to vk.
struct KeyPair {
    std::uint8_t dik;
    std::uint8_t vk;
};

// DirectInput key codes and the Windows virtual keys pages expect.
constexpr KeyPair kKeyTable[] = {
    {0x01, 27},  {0x02, 49},  {0x03, 50},  {0x04, 51},  {0x05, 52},  {0x06, 53},  {0x07, 54},  {0x08, 55},  {0x09, 56},
    {0x0A, 57},  {0x0B, 48},  {0x0C, 109}, {0x0D, 187}, {0x0E, 8},   {0x0F, 9},   {0x10, 'Q'}, {0x11, 'W'}, {0x12, 'E'},
    {0x13, 'R'}, {0x14, 'T'}, {0x15, 'Y'}, {0x16, 'U'}, {0x17, 'I'}, {0x18, 'O'}, {0x19, 'P'}, {0x1A, 219}, {0x1B, 221},
    {0x1C, 13},  {0x1D, 162}, {0x1E, 'A'}, {0x1F, 'S'}, {0x20, 'D'}, {0x21, 'F'}, {0x22, 'G'}, {0x23, 'H'}, {0x24, 'J'},
    {0x25, 'K'}, {0x26, 'L'}, {0x27, 186}, {0x28, 222}, {0x29, 192}, {0x2A, 160}, {0x2B, 220}, {0x2C, 'Z'}, {0x2D, 'X'},
    {0x2E, 'C'}, {0x2F, 'V'}, {0x30, 'B'}, {0x31, 'N'}, {0x32, 'M'}, {0x33, 188}, {0x34, 190}, {0x35, 191}, {0x36, 161},
    {0x37, 106}, {0x38, 164}, {0x39, 32},  {0x3A, 20},  {0x3B, 112}, {0x3C, 113}, {0x3D, 114}, {0x3E, 115}, {0x3F, 116},
    {0x40, 117}, {0x41, 118}, {0x42, 119}, {0x43, 120}, {0x44, 121}, {0x45, 144}, {0x46, 145}, {0x47, 103}, {0x48, 104},
    {0x49, 105}, {0x4A, 109}, {0x4B, 100}, {0x4C, 101}, {0x4D, 102}, {0x4E, 107}, {0x4F, 97},  {0x50, 98},  {0x51, 99},
    {0x52, 96},  {0x53, 110}, {0x56, 226}, {0x57, 122}, {0x58, 123}, {0x64, 124}, {0x65, 125}, {0x66, 126}, {0x70, 21},
    {0x79, 28},  {0x7B, 29},  {0x92, 186}, {0x94, 25},  {0x9C, 13},  {0x9D, 163}, {0xB3, 188}, {0xB5, 111}, {0xB8, 165},
    {0xC5, 19},  {0xC7, 36},  {0xC8, 38},  {0xC9, 33},  {0xCB, 37},  {0xCD, 39},  {0xCF, 35},  {0xD0, 40},  {0xD1, 34},
    {0xD2, 45},  {0xD3, 46},  {0xDB, 91},  {0xDC, 92},  {0xDD, 93},
};

// The loop ends at a difference or at the end of the shorter text; both must have ended to be
// equal, so "ab" does not match "abc".
bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (platform::ToLowerAscii(a[i]) != platform::ToLowerAscii(b[i])) return false;
    return i == a.size() && b[i] == '\0';
}

// Appends the arguments in order and returns false at the first one it cannot take. What was
// appended before stays in out, so [1, object, 2] leaves just 1.
bool ConvertInto(const web::JSArray& args, PropertyValue& out, int depth)
{
    for (const web::JSValue& arg : args) {
        PropertyValue element;
        if (arg.IsBoolean()) {
            element = PropertyValue(webprop::kCallBool);
            element.SetBool(arg.ToBoolean());
        } else if (arg.IsInteger()) {
            element = PropertyValue(webprop::kCallInt);
            element.SetInt(arg.ToInteger());
        } else if (arg.IsDouble()) {
            element = PropertyValue(webprop::kCallFloat);
            // Narrowing to single precision can round: 16777217.0 becomes 16777216.
            element.SetFloat(static_cast<float>(arg.ToDouble()));
        } else if (arg.IsString()) {
            element = PropertyValue(webprop::kCallString);
            element.SetText(RefWString(platform::Utf8ToUtf16Lossy(arg.ToString()).c_str()));
        } else if (arg.IsArray()) {
            // Pages choose the nesting: a fixed depth keeps the stack bounded.
            if (depth + 1 >= kMaxPageCallDepth) return false;
            element = PropertyValue(webprop::kCallArguments);
            const bool complete = ConvertInto(arg.ToArray(), element, depth + 1);
            // A nested array is appended even when it was cut short, and only then does the stop
            // pass outward: [5, [1, object], 2] becomes [5, [1]].
            out.Append(element);
            if (!complete) return false;
            continue;
        } else {
            // An object (or anything else) ends the conversion.
            return false;
        }
        out.Append(element);
    }
    return true;
}

} // namespace

// Searches the table from the start; 0x1E gives 'A' (65). A key without an entry gives 0, and
// MakePageKeyEvent still builds an event for it with that code.
std::int32_t DirectInputToVirtualKey(std::uint32_t dik)
{
    for (const KeyPair& pair : kKeyTable)
        if (pair.dik == dik) return pair.vk;
    return 0;
}

bool MakePageKeyEvent(std::uint32_t dik, bool pressed, std::uint32_t modifiers, web::WebKeyboardEvent& out)
{
    // Escape stays with the game: it closes windows.
    if (dik == kDikEscape) return false;
    // Starts from a fresh event so nothing from an earlier use remains. Text stays unset here,
    // because typed characters travel separately through OnTextCharacter.
    out = web::WebKeyboardEvent();
    out.type = pressed ? web::WebKeyboardEvent::kKeyDown : web::WebKeyboardEvent::kKeyUp;
    out.nativeKeyCode = static_cast<std::int32_t>(dik);
    out.virtualKeyCode = DirectInputToVirtualKey(dik);
    out.modifiers = modifiers;
    return true;
}

// The element whose page call is being delivered.
static const WebViewElement* g_callingView = nullptr;

// False only when the argument array cannot be bound. A conversion that stops early still returns
// true, so the receiver can see fewer arguments than the page passed.
bool ConvertPageCallArguments(const web::JSArray& args, PropertyValue& out)
{
    out = PropertyValue(webprop::kCallArguments);
    if (!out.IsBound()) return false;
    ConvertInto(args, out, 0);
    return true;
}

UIElement* WebViewElement::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new WebViewElement(layout, desc);
}

WebViewElement::~WebViewElement()
{
    // The view goes first, so SetFocused finds m_view null and skips Unfocus, yet still removes
    // the input maps and listeners that refer to this element.
    DestroyView();
    SetFocused(false);
    m_queue.clear();
}

// Answers only for this class's own number and does not ask the base class.
UIElement* WebViewElement::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool WebViewElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    // The category call stands left of && so that it runs even when the base reported failure.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

void WebViewElement::Initialize()
{
    UIElement::Initialize();
    // Absent means yes (the table's default does not count).
    bool create = true;
    if (const PropertyValue* held = FindPropertyValue(webprop::kCreateView)) held->GetBool(create);
    if (!create || !GetUIWebServices().IsClientProcess()) return;
    UIWebCore* core = EnsureWebCore();
    if (core == nullptr) return;
    web::WebView* view =
        core->GetLibrary()->CreateWebView(GetWidth(), GetHeight(), core->GetSession(), web::WebView::Type::kOffscreen);
    // Each early return leaves the element without a view, a state the other methods accept by
    // doing nothing with the page.
    if (view == nullptr) return;
    view->SetTransparent(true);
    // Must come before LoadAsset, which does nothing while m_view is null. It also puts the
    // listeners in place before the first load can notify them.
    Attach(view);
    LoadAsset(kLoadingPageName);
    Invalidate();
}

// Takes over the view: any view held before is destroyed, and this one is destroyed by DestroyView
// later. Passing null only drops the old view.
void WebViewElement::Attach(web::WebView* view)
{
    DestroyView();
    if (view == nullptr) return;
    m_view = view;
    // Registered ahead of Resize, since the library may ask for a surface from then on and the
    // lookup ties that surface to this element.
    RegisterWebViewElement(view, this);
    view->set_view_listener(this);
    view->set_load_listener(this);
    view->set_menu_listener(this);
    view->set_js_method_handler(this);
    m_scriptObject = view->CreateGlobalJavascriptObject(kScriptObject);
    view->SetCustomMethod(m_scriptObject, kUnloadMethod, false);
    view->Resize(GetWidth(), GetHeight());
    // The frame request drives repainting, pausing and the navigation queue; the screen request
    // only resumes rendering. DestroyView has to remove both.
    AddUpdateRequest(kFrameUpdate);
    AddUpdateRequest(kScreenUpdate);
}

void WebViewElement::DestroyView()
{
    if (m_view == nullptr) return;
    RemoveUpdateRequest(kScreenUpdate);
    RemoveUpdateRequest(kFrameUpdate);
    web::WebView* view = m_view;
    // Cleared before the calls below, so anything they set off in this element finds no view
    // instead of one being torn down.
    m_view = nullptr;
    UnregisterWebViewElement(view);
    // The core may be gone already at shutdown; its views went with it.
    if (GetWebCore() == nullptr) return;
    view->Stop();
    // The listeners are taken off before Destroy, so the library holds no pointer to an element
    // that may itself be in its destructor.
    view->set_view_listener(nullptr);
    view->set_load_listener(nullptr);
    view->set_menu_listener(nullptr);
    view->set_js_method_handler(nullptr);
    // The cache belongs to the session, which views made in Initialize share, so closing one view
    // empties it for the others too.
    if (view->session() != nullptr) view->session()->ClearCache();
    view->Destroy();
}

// --------------------------------------------------------------------------- navigation

void WebViewElement::QueueRequest(const WebRequest& request)
{
    // Nothing loads yet. SendNextRequest takes the request on a later frame update, so one queued
    // before there is a view waits for it.
    m_queue.push_back(request);
}

void WebViewElement::LoadURL(const std::u16string& url)
{
    WebRequest request;
    request.url = url;
    QueueRequest(request);
}

void WebViewElement::LoadAsset(const std::string& path)
{
    // Goes around the queue and loads at once; without a view the call is dropped rather than
    // remembered.
    if (m_view != nullptr && GetWebCore() != nullptr) m_view->LoadURL(std::string(UIWebCore::kAssetPrefix) + path);
}

void WebViewElement::Stop()
{
    if (m_view != nullptr) m_view->Stop();
}

bool WebViewElement::CanGoBack() const
{
    return m_view == nullptr || m_view->CanGoBack();
}

void WebViewElement::GoBack()
{
    if (m_view != nullptr) m_view->GoToHistoryOffset(-1);
}

bool WebViewElement::CanGoForward() const
{
    return m_view == nullptr || m_view->CanGoForward();
}

void WebViewElement::GoForward()
{
    if (m_view != nullptr) m_view->GoToHistoryOffset(1);
}

void WebViewElement::Reload(bool ignoreCache)
{
    if (m_view != nullptr) m_view->Reload(ignoreCache);
}

void WebViewElement::RegisterJavaScriptMethod(const std::string& name)
{
    // The name is added to the script object that Attach created. A later Attach creates a new
    // object, so names registered here must then be registered again.
    if (m_view != nullptr) m_view->SetCustomMethod(m_scriptObject, name, false);
}

void WebViewElement::Zoom(bool in)
{
    if (m_view == nullptr || !IsPropertyTrue(webprop::kZoomAllowed)) return;
    // Stays 0 unless the property supplies a step, and a zero step sets the present zoom again.
    // With a step of 10, zooming in from 100 gives 110 and zooming out gives 90.
    std::int32_t step = 0;
    GetIntProperty(webprop::kZoomStep, step);
    m_view->SetZoom(m_view->GetZoom() + (in ? step : -step));
}

void WebViewElement::ShowPageTooltip(const std::string& text)
{
    if (!IsVisibleOnScreen()) return;
    StringInfo tooltip;
    tooltip.SetLiteral(RefWString(platform::Utf8ToUtf16Lossy(text).c_str()), true);
    // The qualified call reaches the base class's text directly, bypassing any override.
    UIElement::SetText(tooltip);
    SetFlags2(kF2Tooltip, true);
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().ShowTooltip(*this);
}

void WebViewElement::HidePageTooltip()
{
    // Only the flag is cleared; the old text stays until the next tooltip replaces it.
    SetFlags2(kF2Tooltip, false);
    if (UIElementManager* manager = GetUIElementManager()) manager->GetWindowing().HideTooltipOf(*this);
}

bool WebViewElement::IsParentPaused() const
{
    // Looks at the direct parent alone; an element without a parent counts as not paused.
    return GetParent() != nullptr && (GetParent()->GetFlags1() & kPausedParentFlag) != 0;
}

// Sends at most one request per call, oldest first, so three queued navigations need three frame
// updates.
void WebViewElement::SendNextRequest()
{
    if (m_queue.empty() || m_view == nullptr) return;
    WebRequest request = std::move(m_queue.front());
    m_queue.pop_front();
    UIWebCore* core = GetWebCore();
    // Handed to the core before LoadURL, because the library may ask for the request on its own
    // thread once the load starts. Plain GETs have nothing to add and are not recorded.
    if (core != nullptr && (!request.postBody.empty() || !request.headers.empty()))
        core->AddPendingRequest(m_view->process_id(), m_view->routing_id(), request);
    if (!request.url.empty()) m_view->LoadURL(platform::Utf16ToUtf8Lossy(request.url));
}

void WebViewElement::DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                                 UIDrawContext* context)
{
    UIElement::DrawContent(origin, bounds, pieces, context);
    if (context == nullptr || m_view == nullptr) return;
    // The cast relies on the library's surfaces coming from the web core's factory, which deals in
    // UIWebSurface.
    const auto* surface = static_cast<const UIWebSurface*>(m_view->surface());
    if (surface == nullptr || surface->GetWidth() <= 0 || surface->GetHeight() <= 0) return;
    // The page sits at the element's top-left; only the part both cover is copied.
    const IntRect page{origin.left, origin.top, origin.left + surface->GetWidth() - 1,
                       origin.top + surface->GetHeight() - 1};
    const std::int32_t rowSpan = surface->GetWidth() * 4;
    const auto* pixels = reinterpret_cast<const std::uint8_t*>(surface->GetPixels().data());
    for (const IntRect& piece : pieces) {
        // Edges are inclusive. With the origin at 20 to 299 and a surface 100 wide, the page
        // covers 20 to 119, so a piece from 50 to 200 is cut to 50 to 119.
        const IntRect area{std::max({piece.left, origin.left, page.left}), std::max({piece.top, origin.top, page.top}),
                           std::min({piece.right, origin.right, page.right}),
                           std::min({piece.bottom, origin.bottom, page.bottom})};
        // A piece that misses the page ends up with its edges crossed and has nothing to copy.
        if (!area.IsValid()) continue;
        // Finds the first source byte of the area: with a surface 100 wide, a row is 400 bytes, so
        // page pixel (30, 2) lies at 2 * 400 + 30 * 4 = 920. The casts keep the product out of
        // 32-bit arithmetic.
        const std::uint8_t* first = pixels + static_cast<std::ptrdiff_t>(area.top - page.top) * rowSpan +
                                    static_cast<std::ptrdiff_t>(area.left - page.left) * 4;
        context->CopyPixels(*this, area, first, rowSpan);
        // Counts copied pieces, so one draw split into three pieces can add three.
        ++m_pagesDrawn;
    }
}

void WebViewElement::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIElement::OnUpdateRequest(kind, argument);
    if (m_view == nullptr || GetWebCore() == nullptr) return;
    // Hidden or paused views are left alone here, so this update does not undo either state.
    if (kind == kScreenUpdate && m_shown && !m_paused) m_view->ResumeRendering();
    if (kind != kFrameUpdate) return;
    if (GetUIWebServices().IsClientProcess()) {
        auto* surface = static_cast<UIWebSurface*>(m_view->surface());
        // However many paints arrived since the last frame update, they cost one invalidation.
        if (surface != nullptr && surface->IsDirty()) {
            surface->ClearDirty();
            Invalidate();
        }
        const bool parentPaused = IsParentPaused();
        if (parentPaused && !m_paused) {
            m_paused = true;
            m_view->PauseRendering();
            ClosePopup(true);
        } else if (!parentPaused && m_paused) {
            m_paused = false;
            // SetSize does not reach the view during a pause, so the current size is sent before
            // rendering starts again.
            m_view->Resize(GetWidth(), GetHeight());
            m_view->ResumeRendering();
        }
    }
    // Stands outside the pause handling, so queued navigations still leave while the parent is
    // paused.
    SendNextRequest();
}

void WebViewElement::SetSize(std::int32_t width, std::int32_t height)
{
    UIElement::SetSize(width, height);
    // Reads the size back from the element instead of using the arguments, so the view follows
    // whatever size the base settled on.
    if (m_view != nullptr && !m_paused && GetWebCore() != nullptr) m_view->Resize(GetWidth(), GetHeight());
}

void WebViewElement::OnShownOnScreenChanged(bool shown)
{
    UIElement::OnShownOnScreenChanged(shown);
    // Remembered even without a view, because the screen update consults it once there is one.
    m_shown = shown;
    if (m_view == nullptr || GetWebCore() == nullptr) return;
    if (shown)
        m_view->ResumeRendering();
    else
        m_view->PauseRendering();
}

// --------------------------------------------------------------------------- notifications

void WebViewElement::OnChangeTitle(web::WebView&, const std::string& title)
{
    // Stored before the message goes out: the message carries no text, so a receiver has to read
    // the new title from the element.
    m_title = title;
    SendMessage(webmsg::kTitleChanged, 0, 0);
}

void WebViewElement::OnChangeTargetURL(web::WebView&, const std::string& url)
{
    m_targetURL = url;
    SendMessage(webmsg::kTargetURLChanged, 0, 0);
}

void WebViewElement::OnChangeTooltip(web::WebView&, const std::string& text)
{
    if (text.empty())
        HidePageTooltip();
    else
        ShowPageTooltip(text);
}

void WebViewElement::OnChangeCursor(web::WebView&, web::Cursor cursor)
{
    PropertyID id = 0;
    switch (cursor) {
    case web::Cursor::kPointer: id = webprop::kCursorPointer; break;
    case web::Cursor::kHand: id = webprop::kCursorHand; break;
    case web::Cursor::kIBeam: id = webprop::kCursorIBeam; break;
    case web::Cursor::kWait: id = webprop::kCursorWait; break;
    default: break;
    }
    // Starts from the art used last, so a cursor kind without a property of its own keeps that
    // art. If none was ever set, the invalid id ends the method below and the element's cursor
    // stays as it is.
    DataID art = m_cursorArt;
    if (id != 0) GetDataIDProperty(id, art);
    if (!art.IsValid()) return;
    m_cursorArt = art;
    SetCursor(art, 0, 0);
    if (UIElementManager* manager = GetUIElementManager()) manager->RefreshCursor();
}

void WebViewElement::OnShowCreatedWebView(web::WebView&, web::WebView* created, const std::string&,
                                          const std::string& target, const web::WebRect& rect)
{
    if (created == nullptr) return;
    UIWebServices& services = GetUIWebServices();
    // The host is asked last, only when both the world and this element allow it. True means it
    // has taken the view, which must then not be destroyed here.
    if (services.WorldAllowsPopups() && IsPropertyTrue(webprop::kPopupsToHost) &&
        services.ShowCreatedWebView(created, rect, platform::Utf8ToUtf16Lossy(target)))
        return;
    // Nobody took the new view, so its target loads here, without going through the queue, and the
    // view itself is destroyed.
    if (!target.empty() && m_view != nullptr) m_view->LoadURL(target);
    created->Destroy();
}

void WebViewElement::OnFinishLoadingFrame(web::WebView&, std::int64_t, bool main, const std::string& url)
{
    // Frames inside the page finish loading too; skipping them keeps m_url the address of the page
    // itself.
    if (!main) return;
    m_url = url;
    SendMessage(webmsg::kFrameLoaded, 0, 0);
}

void WebViewElement::OnDocumentReady(web::WebView& view, const std::string&)
{
    // A handler set on the window goes away with its document, so the script has to run again for
    // each new one.
    view.ExecuteJavascript(kUnloadScript);
    SendMessage(webmsg::kDocumentReady, 0, 0);
}

// Shows a page's drop-down list as a menu element built from a layout; the user's choice comes
// back through HandleMessage.
void WebViewElement::OnShowPopupMenu(web::WebView&, const web::WebPopupMenuInfo& info)
{
    ClosePopup(true);
    UIElementManager* manager = GetUIElementManager();
    DataID layout;
    std::uint32_t id = 0;
    if (manager == nullptr || !GetDataIDProperty(webprop::kPopupLayout, layout) || !layout.IsValid() ||
        !GetEnumProperty(webprop::kPopupId, id))
        return;
    UIElement* made = manager->CreateElementFromLayout(this, layout.did, id);
    if (made == nullptr) return;
    m_popup = static_cast<UIElement_Menu*>(made->IsA(UIElement_Menu::kClassNumber));
    // The layout produced some other kind of element, which is of no use here and is discarded.
    if (m_popup == nullptr) {
        made->DestroyLater();
        return;
    }
    m_popup->SetSize(info.bounds.width, info.bounds.height);
    m_popup->SetPosition(info.bounds.x, info.bounds.y);
    for (const std::string& label : info.items) {
        StringInfo text;
        text.SetLiteral(RefWString(platform::Utf8ToUtf16Lossy(label).c_str()), true);
        m_popup->AppendItem(text);
    }
    // Selected only after filling, because the index refers to the items just added; an empty list
    // has nothing to select.
    if (m_popup->GetItemCount() > 0) m_popup->SelectItem(m_popup->GetItem(info.selectedItem), false);
    m_popup->SetVisible(false);
    manager->SendMessageTo(m_popup, uimsg::kClick, 0, 0);
    // Set last, so messages the menu sends while it is filled and clicked are not taken for the
    // user's choice in HandleMessage.
    m_popupOpen = true;
    if (m_view != nullptr) m_view->ResumeRendering();
}

// Does nothing without an open popup, so callers need not check first. Pass false after a choice,
// since the library has then had its answer and must not be told of a cancellation as well.
void WebViewElement::ClosePopup(bool cancelled)
{
    if (!m_popupOpen || m_popup == nullptr) return;
    // Has to be read while the menu is still held; the pointer is dropped just below.
    const bool listOpen = m_popup->IsOpen();
    m_popup->DestroyLater();
    m_popup = nullptr;
    m_popupOpen = false;
    if (m_view == nullptr || GetWebCore() == nullptr) return;
    m_view->ResumeRendering();
    if (cancelled && listOpen) m_view->DidCancelPopupMenu();
}

void WebViewElement::OnMethodCall(web::WebView& view, std::uint32_t, const std::string& method,
                                  const web::JSArray& args)
{
    // The unload call is handled here and does not reach PageCalled. It is reported only while the
    // view is not loading.
    if (EqualsNoCase(method, kUnloadMethod)) {
        if (!view.IsLoading()) SendMessage(webmsg::kUnloadPage, 0, 0);
        return;
    }
    PropertyValue arguments;
    if (!ConvertPageCallArguments(args, arguments)) return;
    // The previous value is put back instead of null, so when one page call is delivered inside
    // another, GetCallingView names the outer view again afterwards.
    const WebViewElement* outer = g_callingView;
    g_callingView = this;
    GetUIWebServices().PageCalled(platform::Utf8ToUtf16Lossy(method), arguments);
    g_callingView = outer;
}

const WebViewElement* WebViewElement::GetCallingView()
{
    return g_callingView;
}

web::JSValue WebViewElement::OnMethodCallWithReturnValue(web::WebView&, std::uint32_t, const std::string&,
                                                         const web::JSArray&)
{
    // A script that asks for a result gets undefined, and the call is not passed on to the client.
    return web::JSValue::Undefined();
}

// --------------------------------------------------------------------------- input

void WebViewElement::SetFocused(bool focused)
{
    // Repeated calls do nothing, which keeps each activation paired with one removal even though
    // clicks, focus messages and the destructor all come here.
    if (focused == m_focused) return;
    m_focused = focused;
    UITextHost& host = GetUITextHost();
    CInputManager& input = CInputManager::Get();
    // The two branches must mirror each other: whatever gaining focus activates or registers,
    // losing it has to undo, with or without a view.
    if (focused) {
        for (std::uint32_t map : kFocusedInputMaps)
            host.ActivateInputMap(map, this, 0);
        host.SetTextInputMode(true);
        host.AddCharacterListener(*this);
        input.AddListener(this, kKeyboardListenerKinds);
        if (m_view != nullptr && GetWebCore() != nullptr) m_view->Focus();
    } else {
        for (std::uint32_t map : kFocusedInputMaps)
            host.DeactivateInputMap(map, this);
        host.SetTextInputMode(false);
        host.RemoveCharacterListener(*this);
        input.RemoveListener(this, kKeyboardListenerKinds);
        if (m_view != nullptr && GetWebCore() != nullptr) m_view->Unfocus();
    }
}

bool WebViewElement::OnCapture(const ActionEvent& event, ActionEvent&)
{
    if (!m_focused || m_view == nullptr || GetWebCore() == nullptr) return false;
    CInputManager& input = CInputManager::Get();
    // Mouse buttons are refused here because they reach the page through HandleMessage.
    if (input.GetDeviceKind(event.sourceKey) != kDeviceKindKeyboard) return false;
    std::uint32_t modifiers = 0;
    if (input.IsLeftShiftDown()) modifiers |= web::WebKeyboardEvent::kShift;
    if (input.IsLeftControlDown()) modifiers |= web::WebKeyboardEvent::kControl;
    if (input.IsLeftAltDown()) modifiers |= web::WebKeyboardEvent::kAlt;
    web::WebKeyboardEvent key;
    // A first value above zero is a press, so 0.0 gives a key-up event. Escape makes the call
    // fail, and nothing is injected for it.
    if (!MakePageKeyEvent(ControlKeyCode(event.sourceKey), event.value[0] > 0.0f, modifiers, key)) return false;
    m_view->InjectKeyboardEvent(key);
    return true;
}

void WebViewElement::OnTextCharacter(char16_t character)
{
    if (!m_focused || m_view == nullptr || GetWebCore() == nullptr) return;
    web::WebKeyboardEvent key;
    // Characters go in as events of their own beside the key-down and key-up from OnCapture. Each
    // call carries one UTF-16 unit, so a character outside the basic plane needs two.
    key.type = web::WebKeyboardEvent::kChar;
    key.text = std::u16string(1, character);
    key.unmodifiedText = key.text;
    key.nativeKeyCode = character;
    m_view->InjectKeyboardEvent(key);
}

int WebViewElement::HandleMessage(UIMessage& message)
{
    // The popup's messages are tested first, because their target is the menu and the target check
    // further down would send them to the base class.
    if (m_popupOpen && m_popup != nullptr && message.target == m_popup) {
        if (message.type == kMsgPopupClosed) {
            ClosePopup(true);
            return kUIHandledStop;
        }
        if (message.type == kMsgPopupChoice) {
            // The index is read before ClosePopup lets go of the menu.
            if (m_view != nullptr) m_view->DidSelectPopupMenuItem(m_popup->GetSelectedIndex());
            ClosePopup(false);
            return kUIHandledStop;
        }
    }
    if (message.target != this) return UIElement::HandleMessage(message);
    // Only the injections depend on this: without a view, a press still takes focus and is still
    // consumed.
    const bool live = m_view != nullptr && GetWebCore() != nullptr;
    // Translates an action into a mouse button. False means it is none of the three, and the
    // callers then leave the message to the base class.
    auto button = [](std::uintptr_t action, web::MouseButton& out) {
        if (action == uiaction::kSelect)
            out = web::MouseButton::kLeft;
        else if (action == kActionMiddle)
            out = web::MouseButton::kMiddle;
        else if (action == kActionRight)
            out = web::MouseButton::kRight;
        else
            return false;
        return true;
    };
    web::MouseButton which = web::MouseButton::kLeft;
    switch (message.type) {
    case uimsg::kFocus: SetFocused(message.param1 != 0); return UIElement::HandleMessage(message);
    case uimsg::kHovered:
        if (UIElementManager* manager = GetUIElementManager()) manager->RefreshCursor();
        return UIElement::HandleMessage(message);
    case uimsg::kInputDown:
        if (!button(message.param1, which)) break;
        // A press on the page dismisses an open drop-down before the page sees the press.
        ClosePopup(true);
        // The focus change (message 9) turns the keyboard forwarding on; without a window stack
        // the element takes it itself.
        if (UIWindowStack* windows = GetUIWindowStack())
            windows->TakeFocus(*this);
        else
            SetFocused(true);
        if (live) m_view->InjectMouseDown(which);
        return kUIHandledStop;
    case uimsg::kInputUp:
        if (!button(message.param1, which)) break;
        if (live) m_view->InjectMouseUp(which);
        return kUIHandledStop;
    case uimsg::kPointerMove:
        // The page sits at the element's top-left, so local coordinates are page coordinates
        // without any offset.
        if (live) m_view->InjectMouseMove(message.localX, message.localY);
        return kUIHandledStop;
    case uimsg::kPointerAction:
        if (message.param1 != uiaction::kWheelB && message.param1 != uiaction::kWheelA) break;
        // With Control held the wheel zooms, otherwise it scrolls by 40 in either direction. The
        // message is consumed in both cases, even when zooming is not allowed.
        if (GetUITextHost().IsControlDown())
            Zoom(message.param1 == uiaction::kWheelB);
        else if (live)
            m_view->InjectMouseWheel(message.param1 == uiaction::kWheelB ? kWheelStep : -kWheelStep, 0);
        return kUIHandledStop;
    default: break;
    }
    return UIElement::HandleMessage(message);
}

void RegisterWebElementClasses(UIElementManager& manager)
{
    // Uses the same class number that IsA answers to, so elements made by this factory can be
    // recognised by it.
    manager.RegisterElementFactory(WebViewElement::kClassNumber, &WebViewElement::Create);
}
