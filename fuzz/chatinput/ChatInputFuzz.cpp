// Lines typed into the chat entry, through the chat command registry with a fixed command set:
// tokenizing, quotes, ';' variables (one of which names itself), the prefix and the channel
// template. The input is read as 16-bit units. Every line must leave the registry usable and
// give one of the known result codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/chat/commands/ChatCommandRegistry.h"

namespace {

// Only the address of this int is used, as a non-null player pointer. No WorldEntity lies behind
// it, so nothing may read or write through that pointer.
int g_player = 0;

class FuzzEnvironment final : public chat::ChatCommandEnvironment {
public:
    WorldEntity* LocalPlayer() override { return reinterpret_cast<WorldEntity*>(&g_player); }
    // Every token id gets the same text, so the id asked for makes no difference here.
    RefWString TokenText(std::uint32_t) override { return RefWString(u"/"); }
    StringInfo DefaultChannel() override
    {
        StringInfo info;
        info.SetRawLiteral(RefWString(u"say"));
        return info;
    }
    bool ChannelResolves(const StringInfo&) override { return false; }
    // The channel and the last argument are ignored: text "hi" gives "say hi" whatever the
    // channel.
    RefWString RenderChannelLine(const StringInfo&, const RefWString& text, const StringInfo&) override
    {
        RefWString line(u"say ");
        line.AppendString(text);
        return line;
    }
    RefWString RenderHelpList(const RefWString&, const RefWString& list) override { return list; }
    // The two names form a cycle: ";me" expands to text holding both ";me" and ";you", and ";you"
    // leads back to ";me". Expansion that ran until no variable was left would never end. For
    // other names the value stays as the caller passed it.
    void ResolveVariable(WorldEntity*, const RefWString& name, RefWString& value) override
    {
        if (name == RefWString(u";me")) value = RefWString(u"x;me;you");
        if (name == RefWString(u";you")) value = RefWString(u";me");
    }
    void AfterLine(WorldEntity*) override {}
    bool HasCategoryNames() override { return true; }
    bool CategoryName(int, RefWString&) override { return false; }
    void RunScriptCommand(WorldEntity*, std::uint32_t, const RefWString&, const std::vector<RefWString>&) override {}
    RefWString RunScriptHelp(WorldEntity*, std::uint32_t, bool) override { return RefWString(u"help"); }
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(chatinput)(const std::uint8_t* data, std::size_t size)
{
    // Runs on the first input only; later inputs meet the same registry, with whatever state
    // earlier lines left in it.
    static const bool created = [] {
        chat::ChatCommandRegistry::Create(std::make_unique<FuzzEnvironment>());
        chat::ChatCommandRegistry::AddScriptCommand(RefWString(u"say;s"), 1, 0, true);
        chat::ChatCommandRegistry::AddScriptCommand(RefWString(u"tell;t"), 2, 0, false);
        chat::ChatCommandRegistry::SetHelpFunction(RefWString(u"say"), 3);
        return true;
    }();
    (void)created;
    std::vector<char16_t> units;
    // Low byte first: 2F 00 gives '/'. An odd last byte is dropped, so five bytes give at most two
    // units.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        // A zero unit ends the line, and the bytes after it are ignored.
        if (c == 0) break;
        units.push_back(c);
    }
    const RefWString line = RefWString::FromChars(units.data(), static_cast<std::uint32_t>(units.size()));
    const int result = chat::ChatCommandRegistry::ProcessInput(line, StringInfo(), StringInfo());
    // Any other result, 0 and 4 included, stops the run as a failure.
    if (result != 1 && result != 2 && result != 3 && result != 5) std::abort();
    RefWString help;
    chat::ChatCommandRegistry::GetHelp(line, help);
    bool prefix = false, channel = false;
    chat::ChatCommandRegistry::ClassifyInput(line, prefix, channel);
    // "say" was registered through "say;s" and must still be found after the line, whatever it
    // held.
    if (!chat::ChatCommandRegistry::IsCommand(RefWString(u"say"))) std::abort();
    return 0;
}
