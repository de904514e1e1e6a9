// The input method's text events as the window system hands them over: compositions with any
// bytes, cursor and selected length, commits, focus losses and cancels from the client, in any
// order. Every event must leave the composition inside its text (cursor and selected part), a
// composition running exactly while it has text, and every message addressed to the window.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fuzz/support/FuzzTarget.h"
#include "platform/ime/TextInputMethod.h"

namespace {

class QuietDevice final : public platform::TextInputDevice {
public:
    void SetTextInput(bool) override {}
    void SetTextInputRect(const RECT&) override {}
    void ClearComposition() override {}
    void SetImeDrawsComposition(bool) override {}
    void SetImeShowsCandidates(bool) override {}
};

constexpr platform::WindowId kFuzzWindow = 5;

} // namespace

// Records of {kind, cursor, selected, length, text of that length}.
extern "C" int QORIN_FUZZ_ENTRY(textediting)(const std::uint8_t* data, std::size_t size)
{
    using namespace platform;
    TextInputMethod ime(std::make_unique<QuietDevice>(), nullptr, "fuzz");
    const HIMC context = ime.CreateContext();
    ime.AssociateContextEx(kFuzzWindow, context, 0);
    std::size_t at = 0;
    while (at + 4 <= size) {
        const std::uint8_t kind = data[at];
        const int cursor = static_cast<std::int8_t>(data[at + 1]);
        const int selected = static_cast<std::int8_t>(data[at + 2]);
        std::size_t length = data[at + 3];
        at += 4;
        if (length > size - at) length = size - at;
        const std::string_view text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        switch (kind % 6) {
        case 0: ime.OnTextEditing(kFuzzWindow, text, cursor, selected); break;
        case 1: ime.OnTextInput(kFuzzWindow, text); break;
        case 2: ime.OnFocusLost(kFuzzWindow); break;
        case 3: ime.NotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0); break;
        case 4: ime.SetOpenStatus(context, (kind & 0x80) != 0); break;
        default: ime.AssociateContextEx(kFuzzWindow, (kind & 0x80) != 0 ? context : 0, 0); break;
        }
        const TextInputMethod::Composition* composition = ime.FindComposition(context);
        fuzzsupport::Check(composition != nullptr);
        fuzzsupport::Check(composition->active == !composition->text.empty());
        fuzzsupport::Check(composition->cursor <= composition->text.size());
        fuzzsupport::Check(composition->selectionStart + composition->selectionLength <= composition->text.size());
        const std::u16string attributes = ime.GetCompositionString(context, static_cast<DWORD>(GCS_COMPATTR));
        fuzzsupport::Check(attributes.size() == composition->text.size());
        WindowMessage message;
        while (ime.TakeMessage(message)) fuzzsupport::Check(message.window == kFuzzWindow);
    }
    return 0;
}
