#include "game/client/ui/chat/ChatInputLine.h"

#include <algorithm>
#include <chrono>

#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/shared/entity/EntityQueries.h"

namespace {

std::function<double()>& RepeatGuardClock()
{
    static std::function<double()> clock;
    return clock;
}

double Now()
{
    if (RepeatGuardClock()) return RepeatGuardClock()();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

void ChatInputLine::SetClockForTesting(std::function<double()> clock) { RepeatGuardClock() = std::move(clock); }

void ChatInputLine::OnTextCharacter(char16_t character)
{
    if (ReadEntityBool(GetLocalPlayerEntity(), kRepeatGuard, false)) {
        const RefWString text = GetText();
        const std::uint32_t caret = std::min(GetCaret(), text.Length());
        const auto verdict = m_guard.Type(character, Now(), std::u16string_view(text.CStr(), caret));
        if (verdict.swallow) {
            if (UIInputRouter* router = GetUIInputRouter(); router != nullptr && router->GetFocusElement() == this)
                router->SetKeyboardFocus(nullptr);
            if (verdict.deleteBefore != 0) DeleteRange(caret - verdict.deleteBefore, caret, false);
            return;
        }
    }
    if (character == u'<' && IsEditable()) {
        InsertFormattedText(RefWString(u"<<>"), GetFormat(0), GetFormat(1), 0);
        SendMessage(kMsgCharacter, u'<', 0);
        return;
    }
    UIElement_Text::OnTextCharacter(character);
}
