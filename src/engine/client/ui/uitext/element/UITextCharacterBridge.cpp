/*
 * Passes a delivered character to its sink: 0xFFFF still goes through, 0x10000 does not.
 */
#include "engine/client/ui/uitext/element/UITextCharacterBridge.h"

#include "engine/client/ui/uitext/element/UITextHost.h"

void UITextCharacterBridge::OnCharacter(std::uint32_t, std::uint32_t character)
{
    if (character <= 0xFFFF) m_sink.OnTextCharacter(static_cast<char16_t>(character));
}
