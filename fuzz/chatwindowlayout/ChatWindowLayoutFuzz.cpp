// The saved chat layout as the server hands it over: a property collection in its stored form
// whose layout value (0x1000078D) the chat windows read. The first byte is the window index
// (signed); the windows restore their tabs within the tab limit, save them again and must read
// back the same tabs. The same bytes, as 16-bit units, are a partner's name for a log file: the
// sanitised name holds no separator and no full stop, so it stays one name inside the folder.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "fuzz/chatwindowlayout/ChatWindowLayoutWorld.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWindowManager.h"

namespace {

constexpr int kLayoutFuzzTabLimit = 6;

void CheckSanitisedName(std::span<const std::uint8_t> bytes)
{
    std::u16string name;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        name.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
    const std::u16string safe = chatui::SanitizeChatName(name);
    if (safe.size() != name.size() || safe.find_first_of(u"/\\.:") != std::u16string::npos) std::abort();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(chatwindowlayout)(const std::uint8_t* data, std::size_t size)
{
    static proptest::PropertyTestWorld* world = [] {
        auto* w = new proptest::PropertyTestWorld();
        chatwindowlayout::DefineProperties();
        return w;
    }();
    (void)world;
    fuzzsupport::FuzzInput input(data, size);
    const auto windowIndex = static_cast<std::int8_t>(input.Byte());
    const auto stored = input.Rest();
    CheckSanitisedName(stored);

    PropertyCollection collection;
    MemoryArchive archive(BufferSlice(stored.data(), static_cast<std::uint32_t>(stored.size())));
    collection.Serialize(archive);
    PropertyValue layout;
    if (archive.IsInError() || !collection.Get(chatui::kSavedChatLayout, layout)) return 0;

    chatui::CountingChatWindowManager manager(kLayoutFuzzTabLimit);
    chatui::ChatTabSet window(true);
    window.SetManager(&manager);
    const int restored = window.RestoreLayout(layout, windowIndex, (windowIndex & 1) != 0);
    if (restored < 0 || restored > kLayoutFuzzTabLimit || window.Count() != static_cast<std::size_t>(restored)) std::abort();

    PropertyValue record;
    const bool saved = window.SaveLayout(windowIndex, record);
    std::size_t chatTabs = 0;
    for (std::size_t i = 0; i < window.Count(); ++i) chatTabs += window.TabAt(i)->tells ? 0 : 1;
    if (saved != (chatTabs > 0)) std::abort();
    if (!saved) return 0;
    PropertyValue again(chatui::kSavedChatLayout);
    again.Append(record);
    std::vector<chatui::ChatTabRecord> tabs;
    if (!chatui::ReadChatWindowLayout(again, windowIndex, tabs) || tabs.size() != chatTabs) std::abort();
    for (std::size_t i = 0; i < tabs.size(); ++i)
        if ((tabs[i].filter & chatui::kRestoredTabBit) == 0) std::abort();
    return 0;
}
