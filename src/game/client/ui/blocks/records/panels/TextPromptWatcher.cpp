/*
 * Follows one element until its next context command, then either runs a script or opens a text
 * prompt, and passes the entered text on when the dialog closes. A nonzero request number means
 * this watcher owns an open prompt, and the file-wide count goes up and down with it so that
 * watchers can keep out of each other's way. Watching and prompting are separate: the prompt lives
 * on after the element is let go.
 */
#include "game/client/ui/blocks/records/panels/TextPromptWatcher.h"

#include <algorithm>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

namespace {

std::uint32_t g_openPrompts = 0;

} // namespace

TextPromptWatcher::~TextPromptWatcher()
{
    if (m_request != 0) {
        // The request number is cleared before the dialog is closed, so a closing notice that
        // arrives during the call no longer matches and is ignored.
        const std::uint32_t request = m_request;
        m_request = 0;
        --g_openPrompts;
        CloseUIDialog(request);
    }
    DetachAll();
    StopWatching();
}

std::uint32_t TextPromptWatcher::OpenPromptCount()
{
    return g_openPrompts;
}

void TextPromptWatcher::Watch(UIElement* element)
{
    StopWatching();
    m_watched = element;
    if (m_watched != nullptr) m_watched->AddObserver(this);
}

void TextPromptWatcher::StopWatching()
{
    // An element destroyed before the watcher has already left the observer's set (the manager
    // destroys a panel's elements in any order): only one still observed is told.
    if (m_watched != nullptr) {
        const std::vector<UIElement*>& observed = GetObservedElements();
        if (std::find(observed.begin(), observed.end(), m_watched) != observed.end()) m_watched->RemoveObserver(this);
    }
    m_watched = nullptr;
}

int TextPromptWatcher::HandleMessage(UIMessage& message)
{
    if (message.type != kContextCommand || m_watched == nullptr) return 0;
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        if (message.param1 == kChoiceScript)
            GetRecordPanelServices().RunPromptChoice(player);
        else if (message.param1 == kChoicePrompt)
            OpenPrompt();
    }
    // Any context command ends the watch, even one that is not handled here or when there is no
    // player.
    StopWatching();
    return 0;
}

bool TextPromptWatcher::OpenPrompt()
{
    // The first test covers this watcher's own prompt, the second one a prompt of any watcher.
    if (m_request != 0 || g_openPrompts != 0) return false;
    PropertyCollection prompt;
    prompt.SetEnum(dialogprop::kKind, kTextEntryKind);
    StringInfo text;
    text.SetTokenAndTable(kPromptToken, kPromptTable);
    prompt.SetStringInfo(dialogprop::kPromptText7, text);
    prompt.SetBool(dialogprop::kPromptFocus, true);
    std::int32_t limit = 0;
    // The maximum is one below the service's limit, so a limit of 32 allows 31; without a limit
    // the property is not set.
    if (GetRecordPanelServices().PromptLengthLimit(limit)) prompt.SetInt(dialogprop::kPromptMaxLength, limit - 1);
    // Subscribed before the dialog is shown, and undone below when no dialog was made.
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    m_request = ShowUIDialog(nullptr, prompt);
    if (m_request == 0) {
        ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
        return false;
    }
    ++g_openPrompts;
    return true;
}

void TextPromptWatcher::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // The notice may concern any dialog, so only this watcher's own request is answered.
    if (m_request == 0 || request != m_request) return;
    PropertyCollection reply;
    GetClosedUIDialogAnswer(request, reply);
    OnDialogReply(request, reply);
}

void TextPromptWatcher::OnDialogReply(std::uint32_t request, const PropertyCollection& reply)
{
    if (m_request == 0 || request != m_request) return;
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    // The prompt is released before the answer is examined, so a missing or empty answer still
    // lets the next prompt open.
    m_request = 0;
    --g_openPrompts;
    PropertyValue value;
    StringInfo text;
    if (!reply.Get(dialogprop::kPromptAnswer, value) || value.GetType() != PropertyType::StringInfo ||
        !value.GetStringInfo(text))
        return;
    RefWString shown;
    // The text is resolved only to see that it is not empty; the script receives the StringInfo
    // itself.
    if (!text.GetText(shown, false) || shown.IsEmpty()) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) GetRecordPanelServices().SubmitPromptText(player, text);
}
