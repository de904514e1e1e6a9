/*
 * Feeds seven message lines in one panel from game notices. Each text notice builds or copies a
 * text and hands it to Post with the id of its line; Post gives it to the line and then lets
 * SetState bring the panel in step. When a line reports that its display ended, HandleMessage
 * empties and hides it and SetState checks again whether the panel still has a visible line. The
 * line pointers sit in the same order as kLines, and a line that was not found stays null, so its
 * messages are dropped.
 */
#include "game/client/ui/messages/gmMessageLinesHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/controls/timed/AnnouncementTextElement.h"

namespace {

// These lines show only their latest message; the others queue theirs.
constexpr UIElementID kLatestOnly[] = {0x10000300, 0x100002FF, 0x10000302, 0x10000301};

StringInfo NoticeText(NoticeObject* text)
{
    // The cast is unchecked, so the notice must carry a StringInfo; a null one becomes an empty
    // text that is still posted.
    return text != nullptr ? *static_cast<const StringInfo*>(text) : StringInfo();
}

} // namespace

gmMessageLinesHandler::gmMessageLinesHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    std::size_t found = 0;
    if (m_panel != nullptr) {
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            UIElement* line = m_panel->FindDescendant(kLines[i]);
            // A missing or unsuitable element leaves a null at its index, so index i keeps meaning
            // kLines[i].
            if (line == nullptr || line->IsA(AnnouncementTextElement::kClassId) == nullptr) continue;
            m_lines[i] = dynamic_cast<AnnouncementTextElement*>(line);
            if (m_lines[i] == nullptr) continue;
            ++found;
            bool latest = false;
            for (UIElementID id : kLatestOnly) latest = latest || id == kLines[i];
            // Queue mode ends up on for 0x10000303, 0x10000304 and 0x10000305, and off for the
            // four ids in kLatestOnly.
            m_lines[i]->SetQueueMode(!latest);
        }
    }
    for (std::uint32_t id : {ECM_Game02::kId_1000009A, ECM_Game02::kId_10000134, ECM_Game02::kId_10000148,
                             ECM_Game02::kId_100000E1, ECM_Game02::kId_10000023, ECM_Game02::kId_10000149})
        ECM_Game02::Subscribe(id, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_100000D6, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    // A panel that starts visible without any visible line is hidden here, since SetState asks for
    // both.
    if (m_panel != nullptr) SetState(m_panel->IsVisible());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmMessageLinesHandler: %s, %u of 7 lines\n",
                     m_panel != nullptr ? "panel made" : "no panel", static_cast<unsigned>(found));
}

gmMessageLinesHandler::~gmMessageLinesHandler()
{
    DetachAll();
    // The lines are descendants of the panel, so their pointers are dropped before the host hears
    // about the panel.
    m_lines.fill(nullptr);
    if (m_panel != nullptr) NotifyHost(m_panel);
}

AnnouncementTextElement* gmMessageLinesHandler::GetLine(UIElementID id) const
{
    for (std::size_t i = 0; i < kLines.size(); ++i)
        if (kLines[i] == id) return m_lines[i];
    return nullptr;
}

bool gmMessageLinesHandler::AnyLineVisible() const
{
    for (const AnnouncementTextElement* line : m_lines)
        if (line != nullptr && line->IsVisible()) return true;
    return false;
}

void gmMessageLinesHandler::SetState(bool shown)
{
    if (m_panel == nullptr) return;
    // The argument is only a request: true has no effect while no line is visible. Without a panel
    // even the base state stays untouched.
    UIMessageHandler::SetState(shown && AnyLineVisible());
    m_panel->SetVisible(IsShown());
}

void gmMessageLinesHandler::Post(UIElementID id, const StringInfo& text)
{
    AnnouncementTextElement* line = GetLine(id);
    if (line == nullptr) return;
    line->Post(text);
    // A shown line shows its parent, the panel; the handler follows.
    if (line->IsVisible()) SetState(true);
}

int gmMessageLinesHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kDisplayEnded && message.target != nullptr &&
        message.target->IsA(AnnouncementTextElement::kClassId) != nullptr) {
        for (AnnouncementTextElement* line : m_lines) {
            // Matching by pointer limits this to the handler's own lines; the same message from
            // another announcement element goes to the base class.
            if (line == nullptr || line != message.target) continue;
            line->ResetContent();
            line->SetVisible(false);
            // The line must be hidden before this test, or it would count itself and keep the
            // panel open.
            SetState(AnyLineVisible());
            return kUIHandledStop;
        }
    }
    return UIMessageHandler::HandleMessage(message);
}

void gmMessageLinesHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (m_panel == nullptr || (elementId != 0 && static_cast<UIElementID>(elementId) != kPanel)) return;
    // With no line visible the notice changes nothing; otherwise hidden lines are emptied along
    // with the visible ones.
    if (!AnyLineVisible()) return;
    for (AnnouncementTextElement* line : m_lines) {
        if (line == nullptr) continue;
        line->ResetContent();
        line->SetVisible(false);
    }
    SetState(false);
}

void gmMessageLinesHandler::RecvNotice_1000009A(std::int32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(kValueToken, kTextTable);
    // The script turns the number into a text, which fills the variable inside the sentence chosen
    // by the token.
    text.SetVariableStringInfo(kValueVariable, InvokeScript_00F8_0004(static_cast<std::uint32_t>(value)));
    Post(0x10000300, text);
}

void gmMessageLinesHandler::RecvNotice_10000149(NoticeObject* text)
{
    Post(0x10000301, NoticeText(text));
}

void gmMessageLinesHandler::RecvNotice_10000148(std::int32_t record)
{
    // An invalid record is dropped before Post, so the line keeps what it shows.
    if (static_cast<DID>(record) == InvalidDID) return;
    StringInfo text;
    text.SetTokenAndTable(kRecordToken, kTextTable);
    text.SetVariableStringInfo(kRecordVariable, InvokeScript_00F8_0006(static_cast<std::uint32_t>(record)));
    Post(0x10000302, text);
}

void gmMessageLinesHandler::RecvNotice_10000134(std::int32_t value)
{
    StringInfo text;
    text.SetTokenAndTable(kOtherValueToken, kTextTable);
    text.SetVariableStringInfo(kOtherValueVariable, InvokeScript_00F8_0005(static_cast<std::uint32_t>(value)));
    Post(0x100002FF, text);
}

void gmMessageLinesHandler::RecvNotice_10000023(NoticeObject* text)
{
    Post(0x10000304, NoticeText(text));
}

void gmMessageLinesHandler::RecvNotice_100000E1(std::int32_t kind)
{
    StringInfo text;
    switch (kind) {
    case 1: text.SetTokenAndTable(0x0D5C51F5, kKindTable); break;
    case 2: text.SetTokenAndTable(0x07F37679, kKindTable); break;
    case 4: text.SetTokenAndTable(0x0D2A86CB, kKindTable); break;
    default: break; // any other kind shows an empty text
    }
    Post(0x10000303, text);
}

void gmMessageLinesHandler::RecvNotice_100000D6(NoticeObject* text)
{
    Post(0x10000305, NoticeText(text));
}
