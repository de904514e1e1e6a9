// UI dialog requests: game code asks for a message, a timed question, a notice, a text prompt or
// a game-defined kind by handing ShowUIDialog a property collection. At most one dialog is open;
// further requests wait in arrival order unless one may interrupt the open dialog (which then
// comes back first, rebuilt). When a dialog closes its properties, with the answer stored in
// them, go out with the dialog-closed notice and optionally to a game script. Countdowns do not
// count time spent without frames (a paused game). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

class UIElement;

namespace dialogprop {
enum : PropertyID {
    kKind = 1303,
    kInterrupts = 1604,
    kNotInterruptible = 1890,
    kWindowId = 283,
    kLayout = 1374,
    kModal = 284,
    kNoActivate = 1822,
    kNoKeys = 1888,
    kObject = 1056,
    kRange = 1221,
    kScript = 437,
    kMessageText = 751,
    kQuestionText = 1138,
    kYesLabel = 585,
    kNoLabel = 1683,
    kQuestionTimeout = 968,
    kQuestionAnswer = 1445,
    kQuestionTimedOut = 1533,
    kNoticeText = 1375,
    kNoticeLabel = 831,
    kNoticeTimeout = 830,
    kNoticeAnswer = 188,
    kPromptText51 = 2842,
    kPromptText7 = 967,
    kPromptText50 = 2843,
    kPromptImage = 2844,
    kPromptOkLabel = 187,
    kPromptCancelLabel = 367,
    kPromptCancelVisible = 1758,
    kPromptAnswer = 186,
    kPromptFocus = 966,
    kPromptMaxLength = 29,
};
} // namespace dialogprop

// What the dialogs need of the client: its notices (1 opened, 21 closed), the range check and the
// clock. The default sends no notice, starts no check and reads the process clock.
class UIDialogServices {
public:
    virtual ~UIDialogServices() = default;
    virtual void DialogOpened(std::uint32_t) {}
    virtual void DialogClosed(std::uint32_t, const PropertyCollection&) {}
    virtual void StartRangeCheck(std::uint64_t, std::uint32_t, float) {}
    // The closed dialog's report to a game script (script function 0x00060001).
    virtual void ReportToScript(std::uint32_t script, const PropertyCollection& properties);
    virtual double Now() const;
};
void SetUIDialogServices(UIDialogServices* services);
UIDialogServices& GetUIDialogServices();

class UIDialog : public UIMessageHandler {
public:
    static constexpr std::uint32_t kLayoutKey = 2;
    static constexpr UIElementID kIndicatorId = 30, kIndicatorTextId = 27;
    // The built-in kinds' windows in the dialog layout.
    static constexpr UIElementID kMessageWindow = 12, kQuestionWindow = 23, kNoticeWindow = 6, kPromptWindow = 37;
    // Whether the id names one of them: other users of the dialog layout leave these alone.
    static constexpr bool IsBuiltInWindow(UIElementID id)
    {
        return id == kMessageWindow || id == kQuestionWindow || id == kNoticeWindow || id == kPromptWindow;
    }

    UIDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);
    ~UIDialog() override;

    int HandleMessage(UIMessage& message) override;
    // Builds the window (and a modal backdrop); false leaves the dialog without a window.
    virtual bool CreateWindow(UIElementID id);
    virtual UIElement* GetWindow() const { return m_window; }
    virtual void Setup(UIElement& window);
    // The kind's own window element id.
    virtual UIElementID WindowId() const = 0;
    // Opens the window: built-in kinds build it from the layout.
    virtual bool Open() { return CreateWindow(WindowId()); }

    std::uint32_t GetRequest() const { return m_request; }
    PropertyCollection& Properties() { return m_properties; }
    UIElement* GetTop() const { return m_top; }
    void ShowQueueLength(std::size_t waiting);

protected:
    // The common answer handling: a modal dialog swallows input actions.
    int CommonHandleMessage(UIMessage& message);
    bool IsActive() const;
    bool KeysAllowed() const;
    // Sets a value only when the request did not hold one yet.
    void Add(PropertyID id, bool value);
    void SetChildText(UIElementID id, PropertyID from);
    void Close();

    std::uint32_t m_request;
    PropertyCollection m_properties;
    std::unordered_set<std::uint32_t> m_swallowed;
    UIElement* m_top = nullptr;
    UIElement* m_window = nullptr;
};

class UIDialogMessage final : public UIDialog {
public:
    using UIDialog::UIDialog;
    UIElementID WindowId() const override { return kMessageWindow; }
    void Setup(UIElement& window) override;
    int HandleMessage(UIMessage&) override { return kUINotHandled; }
};

class UIDialogQuestion : public UIDialog {
public:
    UIDialogQuestion(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties,
                     bool notice = false);
    UIElementID WindowId() const override { return m_notice ? kNoticeWindow : kQuestionWindow; }
    bool Open() override;
    void Setup(UIElement& window) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    virtual void Answer(UIElementID button);
    ~UIDialogQuestion() override;

private:
    void ShowCountdown(double now);
    void TimeOut();

    bool m_notice;
    UIElement* m_countdown = nullptr;
    StringInfo m_countdownText;
    double m_lastSeen = -1.0, m_lastShown = -1.0, m_end = -1.0;
    bool m_requested = false;
};

class UIDialogNotice final : public UIDialogQuestion {
public:
    UIDialogNotice(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties)
        : UIDialogQuestion(host, request, properties, true)
    {
    }
};

class UIDialogTextPrompt final : public UIDialog {
public:
    using UIDialog::UIDialog;
    UIElementID WindowId() const override { return kPromptWindow; }
    void Setup(UIElement& window) override;
    int HandleMessage(UIMessage& message) override;
    virtual void StoreText();
    virtual void StoreEmptyText();

private:
    bool CancelVisible() const;
};

using UIDialogFactory = UIDialog* (*)(UIMessageHandlerBase* host, std::uint32_t request,
                                      const PropertyCollection& properties);

std::uint32_t ShowUIDialog(UIMessageHandlerBase* host, const PropertyCollection& properties);
// A dialog without a host of the kind whose text (under `textProperty`) is `text`.
std::uint32_t ShowUIDialogWithText(std::uint32_t kind, PropertyID textProperty, const StringInfo& text);
void CloseUIDialog(std::uint32_t request);
bool CloseUIDialogsWithProperty(const PropertyValue& value);
void CloseAllUIDialogs();
bool IsUIDialogOpen();
bool IsCurrentUIDialog(std::uint32_t request);
void RegisterUIDialogFactory(std::uint32_t kind, UIDialogFactory factory);
// The open dialog, the waiting count and the requests made (tests and the program's report).
UIDialog* GetOpenUIDialog();
std::size_t GetWaitingUIDialogCount();
// The properties, with the answer stored in them, of the dialog that closed last, when that was
// the request given; false otherwise (a later dialog's closing replaces it).
bool GetClosedUIDialogAnswer(std::uint32_t request, PropertyCollection& out);
// Whether a closed dialog's properties (as the dialog-closed notice carries them) hold a yes: the
// question's answer. Null, or a dialog that was not answered yes, is no.
bool IsUIDialogAccepted(const PropertyCollection* properties);
// Ends every dialog without notices, forgets the factories and restarts the numbering.
void ResetUIDialogs();
