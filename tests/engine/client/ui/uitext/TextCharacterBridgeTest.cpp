/*
 * Sends character messages through the input manager and checks that the bridge hands each one to
 * a text sink unchanged, including one outside ASCII. The bridge is a listener for character
 * input, and the manager is put in text input mode before the messages arrive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/client/cinputmap/InputTestDoubles.h"
#include "engine/client/ui/uitext/element/UITextHost.h"

namespace text_character_bridge_test {

class RecordingSink final : public UITextCharacterSink {
public:
    void OnTextCharacter(char16_t character) override { typed += character; }
    std::u16string typed;
};

TEST(TextCharacterBridge, typedCharactersReachTheSinkAsTheyWereTyped)
{
    inputtest::ManagerFixture input;
    RecordingSink sink;
    const std::unique_ptr<InputListener> bridge = MakeTextCharacterBridge(sink);
    input.manager.AddListener(bridge.get(), kInputKindCharacter);
    input.manager.SetTextInputMode(true);
    for (const char16_t c : std::u16string(u"/help\u20AC")) {
        platform::WindowMessage message;
        message.message = platform::WM_CHAR;
        message.wParam = c;
        bool handled = false;
        input.manager.HandleWindowMessage(message, handled);
    }
    EXPECT_EQ(sink.typed, u"/help\u20AC");
    // The bridge is destroyed before the input fixture, so the manager has to let go of the raw
    // pointer first.
    input.manager.RemoveListener(bridge.get(), kInputKindCharacter);
}

} // namespace text_character_bridge_test
