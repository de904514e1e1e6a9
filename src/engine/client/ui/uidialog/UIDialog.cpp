/*
 * Runs a queue of dialogs of which at most one is open at a time, and implements the built-in
 * kinds. ShowUIDialog numbers a request and either opens it, puts it in place of the open one or
 * lets it wait; CloseUIDialog ends it by that number and opens the next. All of this shares the
 * one DialogState. A dialog works on its own copy of the request's properties, writes its answer
 * there and calls Close, after which the queue passes that copy to the services and destroys the
 * dialog. Code in a dialog must therefore return right after Close.
 */
#include "engine/client/ui/uidialog/UIDialog.h"

#include <cmath>
#include <unordered_map>

#include "core/time/Clock.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"

namespace {

constexpr std::uint32_t kFrameUpdate = 7;
// Values of message.type. For the last two, param1 carries the action number compared with the
// kAction constants.
constexpr std::uint32_t kClicked = 53, kAnalogAction = 63, kKeyAction = 45;
constexpr std::uint32_t kActionConfirm = 36, kActionEnter = 162, kActionEscape = 145;
constexpr std::uint32_t kQueueToken = 0x0259A1E4, kQueueTable = 1;
constexpr StateID kWaitingState = 14, kNoneWaitingState = 4;
constexpr std::uint32_t kInputField = 28;

UIDialogServices g_defaultServices;
UIDialogServices* g_services = nullptr;

// One asked-for dialog. It keeps the properties as they were asked for; what a dialog adds while
// open goes into the dialog's own copy.
struct Request {
    std::uint32_t number = 0;
    PropertyCollection properties;
    UIMessageHandlerBase* host = nullptr;
};

// The state of the whole queue. current describes the open dialog and is meaningful only while
// dialog is set, which is why the functions below test dialog before they read current.
struct DialogState {
    std::uint32_t counter = 0;
    Request current;
    bool hasCurrent = false;
    std::unique_ptr<UIDialog> dialog;
    std::deque<Request> waiting;
    std::unordered_map<std::uint32_t, UIDialogFactory> factories;
    // The answer of the dialog that closed last, for the owners that hear of the closing by number.
    std::uint32_t closedNumber = 0;
    PropertyCollection closedProperties;
};

DialogState& State()
{
    static DialogState state;
    return state;
}

std::uint32_t HashOf(const char* name)
{
    return RefString(name).GetHash();
}

UIWindowStack* Windows()
{
    UIElementManager* manager = GetUIElementManager();
    // The cast gives null when the windowing object is not a UIInputRouter, so callers test the
    // result before they activate or focus anything.
    auto* router = manager != nullptr ? dynamic_cast<UIInputRouter*>(&manager->GetWindowing()) : nullptr;
    return router != nullptr ? &router->Windows() : nullptr;
}

UIElement_Text* TextOf(UIElement* element)
{
    // IsA answers null for an element of another class, so the static cast is reached only with a
    // text element or null.
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

void UpdateIndicator()
{
    DialogState& s = State();
    if (s.dialog != nullptr) s.dialog->ShowQueueLength(s.waiting.size());
}

void OpenDialog(Request request);

// Ends the open dialog, reports its answer and opens the first waiting request. Without an open
// dialog it does nothing, and the queue does not move.
void CloseOpen()
{
    DialogState& s = State();
    if (s.dialog == nullptr) return;
    // Taken out of the state first: while the services are told, IsUIDialogOpen is already false,
    // and a call to CloseUIDialog from there returns at once instead of closing the same dialog
    // twice.
    std::unique_ptr<UIDialog> dialog = std::move(s.dialog);
    const std::uint32_t number = s.current.number;
    s.hasCurrent = false;
    // Stored before DialogClosed, so that an owner told only the number can fetch the answer with
    // GetClosedUIDialogAnswer from inside that call.
    s.closedNumber = number;
    s.closedProperties = dialog->Properties();
    GetUIDialogServices().DialogClosed(number, dialog->Properties());
    std::uint32_t script = 0;
    if (dialog->Properties().GetUInt(dialogprop::kScript, script) && script != 0)
        GetUIDialogServices().ReportToScript(script, dialog->Properties());
    // The old dialog goes before the next one opens, so its window is given up and its observer
    // detached before the new window takes the focus.
    dialog.reset();
    if (!s.waiting.empty()) {
        Request next = std::move(s.waiting.front());
        s.waiting.pop_front();
        OpenDialog(std::move(next));
    }
}

// Kinds 1 to 4 are built in and are matched before the registered factories, so a factory
// registered for one of them is not asked. A request without a kind counts as 0, which
// RegisterUIDialogFactory refuses, and so yields null.
UIDialog* MakeDialog(const Request& request)
{
    std::uint32_t kind = 0;
    request.properties.GetEnum(dialogprop::kKind, kind);
    switch (kind) {
    case 1: return new UIDialogMessage(request.host, request.number, request.properties);
    case 2: return new UIDialogQuestion(request.host, request.number, request.properties);
    case 3: return new UIDialogNotice(request.host, request.number, request.properties);
    case 4: return new UIDialogTextPrompt(request.host, request.number, request.properties);
    default: {
        auto it = State().factories.find(kind);
        return it != State().factories.end() ? it->second(request.host, request.number, request.properties) : nullptr;
    }
    }
}

void OpenDialog(Request request)
{
    DialogState& s = State();
    if (s.dialog != nullptr) return;
    // Stored before the dialog is made, because the dialog is built from s.current and later calls
    // compare its number and properties.
    s.current = std::move(request);
    s.hasCurrent = true;
    s.dialog.reset(MakeDialog(s.current));
    if (s.dialog == nullptr) return;
    UIDialog& dialog = *s.dialog;
    // The request's properties are also set on the window itself, which exists only once Open has
    // succeeded. They come from s.current, so values the dialog added to its own copy, such as the
    // window id, are not among them.
    if (dialog.Open())
        if (UIElement* window = dialog.GetWindow())
            for (auto it = s.current.properties.GetMap().Begin(); it != s.current.properties.GetMap().End(); ++it)
                window->SetProperty(it->value);
    dialog.ShowQueueLength(s.waiting.size());
    std::uint64_t object = 0;
    float range = 0.0f;
    // The range check needs both a nonzero object and a range above 0; with either missing the
    // dialog is not tied to a distance.
    if (s.current.properties.GetInstanceID(dialogprop::kObject, object) && object != 0 &&
        s.current.properties.GetFloat(dialogprop::kRange, range) && range > 0.0f)
        GetUIDialogServices().StartRangeCheck(object, s.current.number, range);
    GetUIDialogServices().DialogOpened(s.current.number);
}

} // namespace

void UIDialogServices::ReportToScript(std::uint32_t script, const PropertyCollection& properties)
{
    InvokeScript_0006_0001(static_cast<std::int32_t>(script), properties);
}

double UIDialogServices::Now() const
{
    return GetCurrentTimeSeconds();
}

// The pointer is kept, not owned, so the object must outlive its use here. Null brings back the
// default services.
void SetUIDialogServices(UIDialogServices* services)
{
    g_services = services;
}
UIDialogServices& GetUIDialogServices()
{
    return g_services != nullptr ? *g_services : g_defaultServices;
}

// ---------------------------------------------------------------- the queue

std::uint32_t ShowUIDialogWithText(std::uint32_t kind, PropertyID textProperty, const StringInfo& text)
{
    PropertyCollection properties;
    properties.SetEnum(dialogprop::kKind, kind);
    properties.SetStringInfo(textProperty, text);
    return ShowUIDialog(nullptr, properties);
}

// Returns the request's number, by which the caller closes it or asks for its answer later. The
// host is kept as a plain pointer while the request waits, so it must still exist when the dialog
// opens.
std::uint32_t ShowUIDialog(UIMessageHandlerBase* host, const PropertyCollection& properties)
{
    DialogState& s = State();
    Request request;
    // Counted up before use, so the first request is 1 and 0 stays free to mean no request.
    request.number = ++s.counter;
    request.properties = properties;
    request.host = host;
    const std::uint32_t number = request.number;
    if (s.dialog == nullptr) {
        OpenDialog(std::move(request));
        return number;
    }
    bool interrupts = false, protectedOpen = false;
    properties.GetBool(dialogprop::kInterrupts, interrupts);
    s.current.properties.GetBool(dialogprop::kNotInterruptible, protectedOpen);
    // The open dialog is destroyed without being reported as closed, and its request returns to
    // the front under its old number. With 1 open and 2 waiting, an interrupting 3 opens and
    // leaves 1, 2 waiting; closing 3 reopens 1. As s.current holds the properties as asked, the
    // dialog starts afresh.
    if (interrupts && !protectedOpen) {
        s.dialog.reset();
        s.waiting.push_front(s.current);
        s.hasCurrent = false;
        OpenDialog(std::move(request));
        return number;
    }
    s.waiting.push_back(std::move(request));
    UpdateIndicator();
    return number;
}

// Closing the open dialog reports its answer and opens the next one. A waiting request is just
// removed: it never opened, so no closing is reported and no answer stored. Zero and unknown
// numbers are ignored.
void CloseUIDialog(std::uint32_t number)
{
    DialogState& s = State();
    if (number == 0 || s.dialog == nullptr) return;
    if (s.current.number == number) {
        CloseOpen();
        return;
    }
    for (auto it = s.waiting.begin(); it != s.waiting.end(); ++it)
        if (it->number == number) {
            s.waiting.erase(it);
            UpdateIndicator();
            return;
        }
}

bool CloseUIDialogsWithProperty(const PropertyValue& value)
{
    DialogState& s = State();
    bool any = false;
    auto matches = [&](const PropertyCollection& properties) {
        PropertyValue held(value.GetPropertyID());
        return properties.Get(value.GetPropertyID(), held) && held.Equals(value);
    };
    // Waiting requests go first, because CloseOpen opens the next one. With 1 open and 2, 3
    // waiting, where 1 and 2 match, 2 is erased, then 1 closes and 3 opens; in the other order 2
    // would open for a moment.
    for (auto it = s.waiting.begin(); it != s.waiting.end();) {
        if (matches(it->properties)) {
            it = s.waiting.erase(it);
            any = true;
        } else {
            ++it;
        }
    }
    if (any) UpdateIndicator();
    // Compared with the request as asked, not with values the open dialog has added since.
    if (s.dialog != nullptr && matches(s.current.properties)) {
        any = true;
        CloseOpen();
    }
    return any;
}

void CloseAllUIDialogs()
{
    DialogState& s = State();
    // Emptied before CloseOpen, which would otherwise open the next waiting request.
    s.waiting.clear();
    UpdateIndicator();
    CloseOpen();
}

bool IsUIDialogOpen()
{
    return State().dialog != nullptr;
}

bool IsCurrentUIDialog(std::uint32_t number)
{
    const DialogState& s = State();
    return s.dialog != nullptr && s.current.number == number;
}

void RegisterUIDialogFactory(std::uint32_t kind, UIDialogFactory factory)
{
    if (kind == 0 || factory == nullptr) return;
    // emplace keeps an existing entry, so the first factory registered for a kind stays.
    State().factories.emplace(kind, factory);
}

UIDialog* GetOpenUIDialog()
{
    return State().dialog.get();
}
std::size_t GetWaitingUIDialogCount()
{
    return State().waiting.size();
}

// Drops everything without telling the services or scripts. Numbers start again at 1, so numbers
// handed out earlier must not be used afterwards; the services set by SetUIDialogServices stay.
void ResetUIDialogs()
{
    DialogState& s = State();
    s.dialog.reset();
    s.waiting.clear();
    s.factories.clear();
    s.hasCurrent = false;
    s.counter = 0;
    s.closedNumber = 0;
    s.closedProperties = PropertyCollection();
}

// Knows only the dialog that closed last: the next closing replaces the answer, so it has to be
// fetched before then. out is left untouched on false.
bool GetClosedUIDialogAnswer(std::uint32_t request, PropertyCollection& out)
{
    const DialogState& s = State();
    if (request == 0 || request != s.closedNumber) return false;
    out = s.closedProperties;
    return true;
}

// Reads the question's answer only; a notice stores its own under kNoticeAnswer and does not count
// as accepted here. Null properties or a missing answer mean not accepted.
bool IsUIDialogAccepted(const PropertyCollection* properties)
{
    bool accepted = false;
    return properties != nullptr && properties->GetBool(dialogprop::kQuestionAnswer, accepted) && accepted;
}

// ---------------------------------------------------------------- the dialog

UIDialog::UIDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
    : UIMessageHandler(host), m_request(request), m_properties(properties)
{
}

UIDialog::~UIDialog()
{
    // Detached first, so that the window's later destruction does not call back into a dialog that
    // is gone.
    DetachObserver();
    if (m_top != nullptr)
        if (UIElementManager* manager = GetUIElementManager()) manager->DestroyLater(m_top);
}

bool UIDialog::CreateWindow(UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    // Recorded before anything can fail, so the id is in the reported properties even when no
    // window could be made.
    m_properties.SetInt(dialogprop::kWindowId, static_cast<std::int32_t>(id));
    if (manager == nullptr) return false;
    std::uint32_t layout = 0;
    const bool own = m_properties.GetUInt(dialogprop::kLayout, layout) && layout != 0;
    bool modal = false;
    m_properties.GetBool(dialogprop::kModal, modal);
    // A modal dialog sits inside a backdrop that is a root of its own. m_top is then the backdrop
    // and m_window the dialog inside it; otherwise both are the same element. The destructor gives
    // up m_top, so it must name the outermost element.
    if (modal) {
        UIElement* backdrop = manager->CreateDesktopRoot(manager->GetRootElement());
        if (backdrop == nullptr) return false;
        UIElement* window = own ? manager->CreateElementFromLayout(backdrop, layout, id)
                                : manager->CreateElementFromMappedLayout(backdrop, kLayoutKey, id);
        if (window == nullptr) {
            // m_top is not set yet, so the destructor would not find this backdrop; it has to be
            // given up here.
            manager->DestroyLater(backdrop);
            return false;
        }
        backdrop->SetFlags2(UIElement::kF2AlwaysHit, true);
        if (UIWindowStack* windows = Windows()) windows->SetTopLevel(*backdrop, true);
        std::uint32_t mode = 0;
        window->GetEnumProperty(uiprop::kObjectMode, mode);
        // Only a mode of 0, or none, is replaced; a layout that chose another mode keeps it.
        if (mode == 0) window->SetEnumProperty(uiprop::kObjectMode, 3);
        window->SetSurfaceMode(true);
        m_top = backdrop;
        m_window = window;
    } else {
        UIElement* window =
            own ? manager->CreateRootFromLayout(layout, id) : manager->CreateRootFromMappedLayout(kLayoutKey, id);
        if (window == nullptr) return false;
        if (UIWindowStack* windows = Windows()) windows->SetTopLevel(*window, true);
        m_top = m_window = window;
    }
    m_top->SetVisible(true);
    m_top->AddObserver(this);
    // m_window has to be set by now, since SetChildText does nothing without it.
    Setup(*m_window);
    m_window->SetMouseEnabled(true);
    return true;
}

// Activates the window and gives it the focus. With kNoActivate the new window is left alone, and
// whichever window was active is deactivated instead.
void UIDialog::Setup(UIElement& window)
{
    bool noActivate = false;
    m_properties.GetBool(dialogprop::kNoActivate, noActivate);
    UIWindowStack* windows = Windows();
    if (windows == nullptr) return;
    if (!noActivate) {
        windows->Activate(window);
        windows->TakeFocus(window);
    } else if (UIElement* active = windows->GetActiveWindow()) {
        windows->Deactivate(*active);
    }
}

void UIDialog::ShowQueueLength(std::size_t waiting)
{
    if (m_window == nullptr) return;
    UIElement* indicator = m_window->FindDescendant(kIndicatorId);
    if (indicator == nullptr) return;
    indicator->SetState(waiting > 0 ? kWaitingState : kNoneWaitingState);
    if (UIElement_Text* text = TextOf(indicator->FindDescendant(kIndicatorTextId))) {
        StringInfo count(kQueueToken);
        count.SetTable(kQueueTable);
        // The text is a table entry with a variable, addressed by the hash of its name; with two
        // requests waiting, NUM becomes 2.
        count.SetUIntVariable(HashOf("NUM"), waiting);
        text->SetTextContent(count);
    }
}

bool UIDialog::IsActive() const
{
    UIWindowStack* windows = Windows();
    // Activation is compared at the top level, because in a modal dialog m_window is not the
    // outermost element.
    UIElement* top = m_window != nullptr ? m_window->FindTopLevelAncestor() : nullptr;
    return windows != nullptr && top != nullptr && windows->GetActiveWindow() == top;
}

bool UIDialog::KeysAllowed() const
{
    bool noKeys = false;
    m_properties.GetBool(dialogprop::kNoKeys, noKeys);
    return !noKeys;
}

void UIDialog::Add(PropertyID id, bool value)
{
    // The first value wins: an answer already present, even one that came with the request, is not
    // overwritten.
    if (m_properties.Contains(id)) return;
    m_properties.SetBool(id, value);
}

void UIDialog::SetChildText(UIElementID id, PropertyID from)
{
    StringInfo text;
    if (m_window == nullptr || !m_properties.GetStringInfo(from, text)) return;
    if (UIElement_Text* element = TextOf(m_window->FindDescendant(id))) element->SetTextContent(text);
}

void UIDialog::Close()
{
    // The queue destroys this object: nothing may touch it afterwards.
    CloseUIDialog(m_request);
}

int UIDialog::CommonHandleMessage(UIMessage& message)
{
    bool modal = false;
    m_properties.GetBool(dialogprop::kModal, modal);
    // A modal dialog stops the analog action and remembers its number, so that the key action with
    // the same number is stopped too. After analog 145, key 145 finds its entry, removes it and
    // stops; a further key 145 without a new analog one passes on to the base handler.
    if (modal && message.type == kAnalogAction) {
        m_swallowed.insert(static_cast<std::uint32_t>(message.param1));
        return kUIHandledStop;
    }
    if (modal && message.type == kKeyAction && m_swallowed.erase(static_cast<std::uint32_t>(message.param1)) != 0)
        return kUIHandledStop;
    return UIMessageHandler::HandleMessage(message);
}

int UIDialog::HandleMessage(UIMessage& message)
{
    return CommonHandleMessage(message);
}

// ---------------------------------------------------------------- kinds

void UIDialogMessage::Setup(UIElement& window)
{
    SetChildText(10, dialogprop::kMessageText);
    UIDialog::Setup(window);
}

UIDialogQuestion::UIDialogQuestion(UIMessageHandlerBase* host, std::uint32_t request,
                                   const PropertyCollection& properties, bool notice)
    : UIDialog(host, request, properties), m_notice(notice)
{
}

UIDialogQuestion::~UIDialogQuestion()
{
    // The manager holds a pointer to this dialog for the frame updates, so the request must be
    // withdrawn before the dialog is gone.
    if (m_requested)
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kFrameUpdate);
}

bool UIDialogQuestion::Open()
{
    float timeout = 0.0f;
    // A question with a timeout of practically zero gets no window: 0.0001 is turned away, 0.001
    // is not. A missing timeout means no limit, and notices skip this test.
    if (!m_notice && m_properties.GetFloat(dialogprop::kQuestionTimeout, timeout) && std::fabs(timeout) <= 0.0002f)
        return false;
    return CreateWindow(WindowId());
}

void UIDialogQuestion::Setup(UIElement& window)
{
    const UIElementID textId = m_notice ? 40 : 20;
    const PropertyID textProperty = m_notice ? dialogprop::kNoticeText : dialogprop::kQuestionText;
    m_countdown = window.FindDescendant(textId);
    // Kept with its variable unfilled, as ShowCountdown fills a fresh copy each time.
    m_properties.GetStringInfo(textProperty, m_countdownText);
    SetChildText(textId, textProperty);
    if (m_notice) {
        SetChildText(39, dialogprop::kNoticeLabel);
    } else {
        SetChildText(15, dialogprop::kYesLabel);
        SetChildText(33, dialogprop::kNoLabel);
    }
    float timeout = 0.0f;
    // The clock starts when the window is set up, not when the request was made, so time spent
    // waiting in the queue does not count.
    if (m_properties.GetFloat(m_notice ? dialogprop::kNoticeTimeout : dialogprop::kQuestionTimeout, timeout)) {
        const double now = GetUIDialogServices().Now();
        m_end = now + timeout;
        m_lastSeen = now;
        if (UIElementManager* manager = GetUIElementManager()) {
            manager->AddUpdateRequest(this, kFrameUpdate);
            m_requested = true;
        }
        ShowCountdown(now);
    }
    UIDialog::Setup(window);
}

void UIDialogQuestion::ShowCountdown(double now)
{
    m_lastShown = std::floor(now);
    UIElement_Text* text = TextOf(m_countdown);
    if (text == nullptr) return;
    StringInfo shown = m_countdownText;
    // The cast cuts off the fraction: with 4.2 seconds left, time shows 4.
    shown.SetIntVariable(HashOf("time"), static_cast<std::int64_t>(m_end - now));
    text->SetTextContent(shown);
}

void UIDialogQuestion::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    UIDialog::OnUpdateRequest(kind, argument);
    // A negative m_end means that no deadline is set.
    if (kind != kFrameUpdate || m_end < 0.0) return;
    const double now = GetUIDialogServices().Now();
    // Time without frames (the game paused) does not count.
    if (m_lastSeen >= 0.0 && now - m_lastSeen > 1.0) m_end += now - m_lastSeen;
    m_lastSeen = now;
    // The rest runs once per whole second of the clock, expiry included. With the end at 105.2,
    // the frame at 105.0 shows 0 and the timeout comes with the first frame from 106.0 on.
    if (std::floor(now) == m_lastShown) return;
    if (now > m_end)
        TimeOut();
    else
        ShowCountdown(now);
}

// Records a refusal for a question and marks it as timed out, so that the owner can tell it from a
// real no. For a notice the answer false alone says that nobody acknowledged it.
void UIDialogQuestion::TimeOut()
{
    if (m_notice) {
        Add(dialogprop::kNoticeAnswer, false);
    } else {
        Add(dialogprop::kQuestionAnswer, false);
        Add(dialogprop::kQuestionTimedOut, true);
    }
    Close();
}

void UIDialogQuestion::Answer(UIElementID button)
{
    // Button 15 is yes; 33, the other one passed in, is no.
    Add(dialogprop::kQuestionAnswer, button == 15);
    Close();
}

int UIDialogQuestion::HandleMessage(UIMessage& message)
{
    if (GetUIElementManager() == nullptr) return kUINotHandled;
    const auto action = static_cast<std::uint32_t>(message.param1);
    if (!m_notice) {
        if (message.type == kClicked && (message.targetId == 15 || message.targetId == 33)) {
            Answer(message.targetId);
            return kUIHandledStop;
        }
        if (message.type == kAnalogAction && IsActive() && KeysAllowed()) {
            if (action == kActionConfirm || action == kActionEnter) {
                Answer(15);
                return kUIHandledStop;
            }
            if (action == kActionEscape) {
                Answer(33);
                return kUIHandledStop;
            }
        }
        // The analog action gave the answer, so the matching key action is stopped here to keep it
        // from reaching anything else.
        if (message.type == kKeyAction && IsActive() && KeysAllowed() &&
            (action == kActionConfirm || action == kActionEscape))
            return kUIHandledStop;
        return CommonHandleMessage(message);
    }
    if (message.type == kClicked) {
        if (message.targetId != 39) return kUINotHandled;
        Add(dialogprop::kNoticeAnswer, true);
        Close();
        return kUIHandledStop;
    }
    if (message.type == kAnalogAction) {
        // Confirm and enter count only while this window is active; escape acknowledges the notice
        // regardless of that. Both need KeysAllowed.
        const bool confirm = IsActive() && (action == kActionConfirm || action == kActionEnter);
        if (KeysAllowed() && (confirm || action == kActionEscape)) {
            Add(dialogprop::kNoticeAnswer, true);
            Close();
            return kUIHandledStop;
        }
        return kUINotHandled;
    }
    if (message.type == kKeyAction)
        return IsActive() && action == kActionConfirm && KeysAllowed() ? kUIHandledStop : kUINotHandled;
    return CommonHandleMessage(message);
}

// Also decides whether escape may cancel, so a prompt whose cancel button is hidden or absent
// cannot be left that way.
bool UIDialogTextPrompt::CancelVisible() const
{
    UIElement* cancel = m_window != nullptr ? m_window->FindDescendant(14) : nullptr;
    return cancel != nullptr && cancel->IsVisible();
}

void UIDialogTextPrompt::Setup(UIElement& window)
{
    // Runs first because it focuses the window; called last, it would take the focus away from the
    // input field again.
    UIDialog::Setup(window);
    SetChildText(51, dialogprop::kPromptText51);
    SetChildText(7, dialogprop::kPromptText7);
    std::uint32_t image = 0;
    if (m_properties.GetUInt(dialogprop::kPromptImage, image) && image != 0)
        if (UIElement* picture = window.FindDescendant(49)) picture->SetImageWithMode(image, 4);
    SetChildText(50, dialogprop::kPromptText50);
    SetChildText(4, dialogprop::kPromptOkLabel);
    SetChildText(14, dialogprop::kPromptCancelLabel);
    bool visible = true;
    // Without this property the button keeps the visibility its layout gave it.
    if (m_properties.GetBool(dialogprop::kPromptCancelVisible, visible))
        if (UIElement* cancel = window.FindDescendant(14)) cancel->SetVisible(visible);
    UIElement_Text* field = TextOf(window.FindDescendant(kInputField));
    if (field != nullptr) {
        // kPromptAnswer serves both ways: it fills the field at the start and receives the typed
        // text at the end.
        SetChildText(kInputField, dialogprop::kPromptAnswer);
        field->SelectAllOnceLanded();
        std::int32_t length = 0;
        if (m_properties.GetInt(dialogprop::kPromptMaxLength, length))
            field->SetIntProperty(textprop::kMaxLength, length);
        bool focus = false;
        if (m_properties.GetBool(dialogprop::kPromptFocus, focus) && focus)
            if (UIWindowStack* windows = Windows()) {
                windows->Activate(window);
                windows->TakeFocus(*field);
            }
    }
}

void UIDialogTextPrompt::StoreText()
{
    UIElement_Text* field = m_window != nullptr ? TextOf(m_window->FindDescendant(kInputField)) : nullptr;
    StringInfo text;
    if (field != nullptr) text.SetLiteral(field->GetText(), true);
    m_properties.SetStringInfo(dialogprop::kPromptAnswer, text);
}

// Cancelling has to overwrite kPromptAnswer, or the text the field was filled with at the start
// would be reported as the answer.
void UIDialogTextPrompt::StoreEmptyText()
{
    StringInfo empty;
    empty.SetLiteral(RefWString(), true);
    m_properties.SetStringInfo(dialogprop::kPromptAnswer, empty);
}

int UIDialogTextPrompt::HandleMessage(UIMessage& message)
{
    const auto action = static_cast<std::uint32_t>(message.param1);
    if (message.type == kClicked && message.targetId == 4) {
        // The text must be read before Close, which destroys the dialog and gives up the window
        // that holds the field.
        StoreText();
        Close();
        return kUIHandledStop;
    }
    if (message.type == kClicked && message.targetId == 14 && CancelVisible()) {
        StoreEmptyText();
        Close();
        return kUIHandledStop;
    }
    // These keys count only when the message targets the input field; elsewhere they go on to the
    // common handling.
    if (message.type == kAnalogAction && message.targetId == kInputField) {
        if (action == kActionEnter) {
            StoreText();
            Close();
            return kUIHandledStop;
        }
        if (action == kActionEscape && CancelVisible()) {
            StoreEmptyText();
            Close();
            return kUIHandledStop;
        }
    }
    return CommonHandleMessage(message);
}
