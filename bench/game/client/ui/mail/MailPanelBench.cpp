// The mailbox window's hot path beside its alternative: listing 500 letters from one letters
// notice against the same 500 letters arriving one by one as letter updates.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "support/gameui/MailPanelWorld.h"

namespace mail_bench {

using namespace mailtest;

constexpr int kLetters = 500;

struct MailBench {
    MailBench()
    {
        RegisterGameUIFactories(&ui.World().Manager());
        DefineMailProperties(definitions);
        entities.SetLocalPlayer(entities.Make(0x0200000000000051ull));
        mail = std::make_unique<M>(&host);
        mail->OpenMailbox(0x0300000000000077ull);
        // Ids in a scrambled order, so the list has sorting to do.
        for (int i = 0; i < kLetters; ++i)
            letters.PushBack(Letter(0x7100000000000000ull + static_cast<InstanceID>(i * 7919 % kLetters),
                                    MailMessage::kFlagRead));
    }
    NoticeTestSources sources;
    gameuitest::GameUIEntityWorld entities;
    gameuitest::GameUIElementWorld ui;
    gameuitest::ScopedDefinitions definitions;
    MailHost host{ui.World()};
    FakeMailScripts scripts{ui.World()};
    std::unique_ptr<M> mail;
    List<MailMessage> letters;
};

void BM_SetLetters500(benchmark::State& state)
{
    MailBench bench;
    for (auto _ : state) {
        bench.mail->SetLetters(bench.letters);
        benchmark::DoNotOptimize(bench.mail->GetLetterCount());
    }
}
BENCHMARK(BM_SetLetters500)->Unit(benchmark::kMillisecond);

void BM_UpdateLetter500OneByOne(benchmark::State& state)
{
    MailBench bench;
    for (auto _ : state) {
        bench.mail->SetLetters(List<MailMessage>());
        for (auto it = bench.letters.Begin(); it != bench.letters.End(); ++it) bench.mail->UpdateLetter(*it);
        benchmark::DoNotOptimize(bench.mail->GetLetterCount());
    }
}
BENCHMARK(BM_UpdateLetter500OneByOne)->Unit(benchmark::kMillisecond);

} // namespace mail_bench
