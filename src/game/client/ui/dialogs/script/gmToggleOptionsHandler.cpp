/*
 * Shows one or two choices for a record and keeps the player's answer. The opening notice stores
 * the record and value, passes the ids to the count view, and has UpdateToggles pick the boxes to
 * show by asking the scripts. Three further notices repeat that choice while the window is shown.
 * A click on an answering box goes to Answer, which saves the result and closes the window;
 * OnClose then clears the record.
 */
#include "game/client/ui/dialogs/script/gmToggleOptionsHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"

namespace {

// The order matters: UpdateToggles picks boxes by position, 0 for the single choice, 1 and 2 for
// the first choice on and off, 3 and 4 for the second.
constexpr UIElementID kBoxIds[5] = {gmToggleOptionsHandler::kSingle, gmToggleOptionsHandler::kFirstOn,
                                    gmToggleOptionsHandler::kFirstOff, gmToggleOptionsHandler::kSecondOn,
                                    gmToggleOptionsHandler::kSecondOff};

} // namespace

gmToggleOptionsHandler::gmToggleOptionsHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmToggleOptionsHandler", kLayoutKey, kRoot, kCloseButton)
{
    m_view = Child(kView, kViewClass);
    for (int i = 0; i < 5; ++i)
        m_boxes[i] = Child(kBoxIds[i], 9);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000276, this);
    for (const std::uint32_t id : {ECM_Game04::kId_100000AF, ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184})
        ECM_Game04::Subscribe(id, this);
}

gmToggleOptionsHandler::~gmToggleOptionsHandler()
{
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000276, this);
    for (const std::uint32_t id : {ECM_Game04::kId_100000AF, ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184})
        ECM_Game04::Unsubscribe(id, this);
}

void gmToggleOptionsHandler::RecvNotice_10000276(std::uint64_t object, std::int32_t record, std::int32_t value,
                                                 std::int32_t second)
{
    if (GetRoot() == nullptr) return;
    // Set before UpdateToggles, which puts its questions to the scripts about m_record.
    m_record = static_cast<std::uint32_t>(record);
    m_value = value;
    if (auto* view = dynamic_cast<TrackedEntityCountPanel*>(m_view))
        view->SetIds(static_cast<std::uint32_t>(record), static_cast<std::uint32_t>(value),
                     static_cast<std::uint32_t>(second));
    WatchRange(object);
    UpdateToggles();
    ShowFor(object);
}

void gmToggleOptionsHandler::UpdateToggles()
{
    // Everything is hidden first, so boxes from an earlier record or an earlier availability do
    // not stay beside the new ones.
    for (UIElement* box : m_boxes)
        if (box != nullptr) box->SetVisible(false);
    ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
    const bool first = scripts.FirstChoiceAvailable(m_record);
    const auto show = [this](int index) {
        if (m_boxes[index] != nullptr) m_boxes[index]->SetVisible(true);
    };
    if (scripts.OffersTwoChoices(m_record)) {
        const bool second = scripts.SecondChoiceAvailable(m_record);
        // Each choice shows exactly one box of its pair. With the first available and the second
        // not, boxes 1 and 4 appear.
        show(first ? 1 : 2);
        show(second ? 3 : 4);
    } else {
        // The single box has no "off" partner, so it stays visible and its state tells whether the
        // choice is available.
        show(0);
        if (m_boxes[0] != nullptr) m_boxes[0]->SetState(first ? kUsable : kUnusable);
    }
}

void gmToggleOptionsHandler::RecvNotice_100001B9(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                                 std::uint32_t)
{
    // The notice's arguments are not used; it is merely a cue to ask the scripts again. A window
    // that is not shown skips this, and the opening notice updates the boxes anyway.
    if (IsShown()) UpdateToggles();
}

void gmToggleOptionsHandler::RecvNotice_10000184(std::uint64_t, NoticeObject*, std::int32_t, NoticeObject*)
{
    if (IsShown()) UpdateToggles();
}

void gmToggleOptionsHandler::RecvNotice_100000AF(std::uint64_t, NoticeObject*, std::int32_t, std::int32_t,
                                                 NoticeObject*)
{
    if (IsShown()) UpdateToggles();
}

void gmToggleOptionsHandler::Answer(std::int32_t choice)
{
    // Copied before Close, because OnClose sets m_record and m_value to 0.
    m_answered = {m_record, m_value, choice};
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmToggleOptionsHandler::Answer: record 0x%08X, choice %d\n",
                     m_record, choice);
    Close("answered");
}

int gmToggleOptionsHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick) {
        // The single box and the first "on" box both answer 0. The two "off" boxes have no branch
        // here, so clicks on them go on to the base class and give no answer.
        if (message.targetId == kSingle || message.targetId == kFirstOn) {
            Answer(0);
            return 2;
        }
        if (message.targetId == kSecondOn) {
            Answer(1);
            return 2;
        }
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmToggleOptionsHandler::OnClose()
{
    if (auto* view = dynamic_cast<TrackedEntityCountPanel*>(m_view)) view->SetIds(0, 0, 0);
    m_record = 0;
    m_value = 0;
}
