// The chat window's hot paths: the channel check that runs on every typed space, over a full
// command table (a lone word looked up, against a message whose space ends the check at once),
// and the pane's line append at its line limit, with the tab's log off and on (the log opens,
// appends and closes its file for every line).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "game/client/ui/chat/ChatCommandWords.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatSendState.h"
#include "game/client/ui/chat/ChatTabSet.h"
#include "game/client/ui/chat/ChatWindowManager.h"

namespace {

// Every row names four words of its own.
chatui::ChatCommandWords FullTable()
{
    chatui::ChatCommandWords words;
    words.SetPrefixes(u"/", u"!");
    words.Build(
        [](std::uint32_t token) {
            const std::u16string base = u"w" + std::u16string(1, static_cast<char16_t>(u'a' + token % 26)) +
                                        std::u16string(1, static_cast<char16_t>(u'a' + (token / 26) % 26));
            return base + u"1; " + base + u"2, " + base + u"3:" + base + u"4";
        },
        true, false);
    return words;
}

void ChannelCheck(benchmark::State& state, const std::u16string& typed)
{
    const chatui::ChatCommandWords words = FullTable();
    for (auto _ : state) {
        chatui::ChatSendState send;
        send.SetSendChannel(chatui::kDefaultSendChannel);
        benchmark::DoNotOptimize(send.ApplyChannelCommand(typed, words, nullptr));
    }
}

void BM_ChannelCheckLoneWord(benchmark::State& state) { ChannelCheck(state, u" /nomatch "); }
void BM_ChannelCheckMessageWithSpace(benchmark::State& state) { ChannelCheck(state, u"/say hello there "); }
BENCHMARK(BM_ChannelCheckLoneWord);
BENCHMARK(BM_ChannelCheckMessageWithSpace);

void BM_PaneAddMessageAtLimit(benchmark::State& state)
{
    const std::u16string line = u"Guide: Welcome to the test world";
    for (auto _ : state) {
        chatui::ChatPaneLines pane;
        for (int i = 0; i < 10000; ++i)
            pane.AddMessage(0x10, line);
        benchmark::DoNotOptimize(pane.Lines().size());
    }
}
BENCHMARK(BM_PaneAddMessageAtLimit);

// A window of one tab whose log goes to a fresh folder under /tmp.
struct LoggingTab {
    LoggingTab()
    {
        char pattern[] = "/tmp/qorin-chatbench-XXXXXX";
        if (const char* made = mkdtemp(pattern)) folder = made;
        chatui::ChatLogTexts texts;
        texts.fileName = [](const std::u16string&, const std::u16string&, std::uint32_t n) {
            return u"bench" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) + u".txt";
        };
        tabs.SetManager(&manager);
        tabs.SetLogSetup(folder, texts);
        tab = tabs.AddDefaultTab();
    }
    ~LoggingTab()
    {
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    chatui::CountingChatWindowManager manager{4};
    chatui::ChatTabSet tabs{true};
    chatui::ChatTabState* tab = nullptr;
    std::string folder;
};

void TabLines(benchmark::State& state, bool logging)
{
    const std::u16string line = u"Guide: Welcome to the test world";
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<LoggingTab>();
        if (logging && !window->tabs.StartTabLog(window->tab, 0)) state.SkipWithError("the log did not start");
        state.ResumeTiming();
        for (int i = 0; i < 10000; ++i)
            window->tabs.DeliverLine(0x4, line);
        benchmark::DoNotOptimize(window->tab->pane.Lines().size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}

void BM_TabLinesLogOff(benchmark::State& state) { TabLines(state, false); }
void BM_TabLinesLogOn(benchmark::State& state) { TabLines(state, true); }
BENCHMARK(BM_TabLinesLogOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabLinesLogOn)->Unit(benchmark::kMillisecond);

} // namespace
