// Typed characters from the input manager's window messages to the element being edited: the
// manager hands a flag word and the character, and the element gets the character (it once got
// the flag, so every typed character arrived as 0).
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/ui/uitext/element/UITextCharacterBridge.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "platform/window/WindowMessage.h"

namespace {

class TypedCharacters final : public UITextCharacterSink {
public:
    std::vector<char16_t> received;
    void OnTextCharacter(char16_t character) override { received.push_back(character); }
};

void SendWindowMessage(CInputManager& manager, UINT message, WPARAM wParam)
{
    platform::WindowMessage m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = 1;
    bool handled = false;
    manager.HandleWindowMessage(m, handled);
}

} // namespace

TEST(UITextCharacterBridge, charactersTypedInTheFocusedWindowShouldReachTheSinkWithTheirCodes)
{
    CInputManager manager;
    TypedCharacters sink;
    UITextCharacterBridge bridge(sink);
    manager.AddListener(&bridge, kInputKindCharacter);
    SendWindowMessage(manager, platform::WM_SETFOCUS, 0);
    manager.SetTextInputMode(true);
    // Letters, a space, a code of the basic plane beyond Windows-1252 and one beyond the plane,
    // which no UTF-16 code unit holds.
    for (WPARAM code : {WPARAM{'h'}, WPARAM{'I'}, WPARAM{' '}, WPARAM{0x20AC}, WPARAM{0x1F600}})
        SendWindowMessage(manager, platform::WM_CHAR, code);
    EXPECT_EQ(sink.received, (std::vector<char16_t>{u'h', u'I', u' ', u'\u20AC'}));
    manager.RemoveListener(&bridge, kInputKindCharacter);
}
