// The chat window's hot paths: the channel check that runs on every typed space, over a full
// command table (a lone word looked up, against a message whose space ends the check at once),
// and the pane's line append at its line limit.
#include <benchmark/benchmark.h>

#include <string>

#include "game/client/ui/chat/ChatCommandWords.h"
#include "game/client/ui/chat/ChatPaneLines.h"
#include "game/client/ui/chat/ChatSendState.h"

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

} // namespace
