// CAsyncStateMachine::GoToState: one context moving between states of a machine holding
// many contexts, as the network object's machine and the chat components drive theirs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/async/CAsyncStateMachine.h"

namespace {

class IdleHandler final : public AsyncStateHandler {
public:
    using AsyncStateHandler::AsyncStateHandler;
    void Enter(std::uint32_t) override {}
};

void BM_GoToState(benchmark::State& state)
{
    CAsyncStateMachine machine;
    std::vector<std::unique_ptr<IdleHandler>> handlers;
    for (std::int32_t id = 10; id <= 80; id += 10) {
        handlers.push_back(std::make_unique<IdleHandler>(id));
        machine.AddStateHandler(handlers.back().get());
    }
    std::uint32_t id = 0;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        machine.CreateAndStartContext(id);
    std::int32_t target = 10;
    for (auto _ : state) {
        target = target == 80 ? 10 : target + 10;
        benchmark::DoNotOptimize(machine.GoToState(id, target));
    }
}

} // namespace

BENCHMARK(BM_GoToState)->Arg(1)->Arg(1000);
