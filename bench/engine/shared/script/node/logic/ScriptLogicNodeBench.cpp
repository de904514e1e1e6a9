// One frame of 1,000 distance-check tickers (each measures once a game second, so most frames
// only find that the second has not passed), against 1,000 empty virtual calls; and the math
// node's evaluation of two constant operands, against the same sum written inline.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/shared/script/node/logic/ScriptMathNode.h"
#include "engine/shared/script/node/logic/ScriptRangeCheckNodes.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptRunContext.h"

namespace {

constexpr int kTickers = 1000;
constexpr double kLogicFrame = 1.0 / 30.0;

struct Ticker {
    virtual ~Ticker() = default;
    virtual void Tick(double now) = 0;
};
struct EmptyTicker final : Ticker {
    void Tick(double now) override { benchmark::DoNotOptimize(now); }
};

void BM_DistanceCheckTickers(benchmark::State& state)
{
    // The context below takes this local's address, so the node is declared first and outlives the
    // checks, which are released before the function returns.
    DistanceCheckScriptNode node;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x0300000000000001ull, ScriptRunParams());
    ScriptNodeContext context;
    context.definition = &node;
    std::vector<DistanceCheckScriptInstance*> checks;
    for (int i = 0; i < kTickers; ++i)
        checks.push_back(new DistanceCheckScriptInstance(run, context));
    double now = 10.0;
    for (auto _ : state) {
        for (DistanceCheckScriptInstance* check : checks)
            check->Tick(now);
        // The clock is not reset between passes: it runs 10.0, 10.033, 10.067 and so on, and about
        // one pass in thirty crosses a second.
        now += kLogicFrame;
    }
    for (DistanceCheckScriptInstance* check : checks)
        check->Release();
}
BENCHMARK(BM_DistanceCheckTickers);

void BM_EmptyVirtualTickers(benchmark::State& state)
{
    std::vector<std::unique_ptr<Ticker>> tickers;
    for (int i = 0; i < kTickers; ++i)
        tickers.push_back(std::make_unique<EmptyTicker>());
    double now = 10.0;
    for (auto _ : state) {
        for (const std::unique_ptr<Ticker>& ticker : tickers)
            ticker->Tick(now);
        now += kLogicFrame;
    }
}
BENCHMARK(BM_EmptyVirtualTickers);

void BM_MathNodeCompute(benchmark::State& state)
{
    MathScriptNode node;
    node.op = 7;
    node.leftValue = 2.5f;
    node.rightValue = 4.0f;
    ScriptRunContext::Holder run;
    ScriptRunContext::Create(run, 0x0300000000000001ull, ScriptRunParams());
    for (auto _ : state) {
        // Makes the operand opaque to the compiler, which could otherwise work out the result
        // once, before the loop.
        benchmark::DoNotOptimize(node.leftValue);
        benchmark::DoNotOptimize(node.Compute(*run));
    }
}
BENCHMARK(BM_MathNodeCompute);

void BM_InlineArithmetic(benchmark::State& state)
{
    float left = 2.5f;
    float right = 4.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(left);
        // With both operands opaque the sum cannot be folded to the constant 6.5.
        benchmark::DoNotOptimize(right);
        benchmark::DoNotOptimize(left + right);
    }
}
BENCHMARK(BM_InlineArithmetic);

} // namespace
