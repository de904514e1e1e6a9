// Loops run in registers must leave exactly what their instructions leave. Each case is a
// generated loop (random bodies of locals, constants, arithmetic that overflows, element reads
// through references, branches out, locals at and above the stack top, a local that holds no
// int at entry) run under several budgets, some running out inside a pass; every run is made
// once with the register form and once without, and the status, the instruction it stopped
// on, the stack depth and the stack block's slots (above the top too) must agree.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "InterpTestSupport.h"
#include "engine/shared/interp/InterpRegisterLoop.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

using namespace interp_test;
using testsupport::ScriptAssembler;

constexpr std::uint32_t kSeen = 28;
constexpr std::int16_t kLocals = 6;

struct Outcome {
    RunStatus status = RunStatus::Failed;
    bool exhausted = false;
    std::uint32_t ip = 0, depth = 0;
    std::vector<InterpValue> slots;
};

// Writes one random loop with the generator's choices; the same seed writes the same loop.
class LoopWriter {
public:
    // A narrow loop keeps to a few locals and short statements, which the machine-register form
    // takes; a wide one needs the register file in memory.
    LoopWriter(std::uint32_t seed, bool narrow) : m_random(seed), m_narrow(narrow) {}

    void Write(ScriptAssembler& as)
    {
        as.Enter(kLocals, 2);
        // i (0) counts the passes up to the bound (1); the others are the body's.
        Set(as, 0, Pick(-3, 3));
        as.PushInt(Pick(0, 40)).Op(172);
        for (std::int16_t s = 2; s < kLocals; ++s) {
            if (s == 3 && Pick(0, 4) == 0) {
                as.PushFloat(2.5f).Op(174); // a local a pass may read that holds no int
            } else {
                Set(as, s, Constant());
            }
        }
        if (Pick(0, 1) == 0) {
            // The test at the top, the step and a jump back at the end.
            auto head = as.NewLabel();
            m_exit = as.NewLabel();
            as.Bind(head);
            as.Op(157).Op(158).Jump(200, m_exit);
            Body(as);
            as.Op(157).Op(35).Op(171);
            as.Jump(86, head);
            as.Bind(m_exit);
        } else {
            // The body, the step, and the test branching back to the head.
            auto head = as.NewLabel();
            m_exit = as.NewLabel();
            as.Bind(head);
            Body(as);
            as.Op(157).Op(35).Op(171);
            as.Op(157).Op(158).Jump(206, head);
            as.Bind(m_exit);
        }
        as.Op(19);
    }

private:
    std::int32_t Pick(std::int32_t low, std::int32_t high)
    {
        return std::uniform_int_distribution<std::int32_t>(low, high)(m_random);
    }
    std::int32_t Constant()
    {
        static const std::int32_t kEdges[] = {0, 1, -1, 2, 3, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000u),
                                              65535, 1000};
        return Pick(0, 2) == 0 ? kEdges[Pick(0, 8)] : Pick(-100, 100);
    }
    void Set(ScriptAssembler& as, std::int16_t slot, std::int32_t value)
    {
        as.PushInt(value);
        Store(as, slot);
    }
    // Locals of every load and store form: the arguments, the frame's, and the slots at and
    // above the stack top (6 and 7) now and then.
    std::int16_t Slot(bool storing)
    {
        const std::int32_t roll = Pick(0, 19);
        if (roll == 0) return static_cast<std::int16_t>(kLocals + Pick(0, 1));
        if (roll <= 2) return static_cast<std::int16_t>(-Pick(1, 2));
        const std::int32_t last = m_narrow ? 2 + (m_random() & 1) : kLocals - 1;
        return static_cast<std::int16_t>(storing ? Pick(2, last) : Pick(0, last));
    }
    void Load(ScriptAssembler& as, std::int16_t slot)
    {
        if (slot == -1) {
            as.Op(69);
        } else if (slot == -2 && Pick(0, 1) == 0) {
            as.Op(156);
        } else if (slot >= 0 && slot <= 3 && Pick(0, 3) != 0) {
            as.Op(static_cast<std::uint8_t>(157 + slot));
        } else {
            as.OpS(67, slot);
        }
    }
    void Store(ScriptAssembler& as, std::int16_t slot)
    {
        if (slot >= -3 && slot <= 3 && Pick(0, 3) != 0) {
            as.Op(static_cast<std::uint8_t>(171 + slot));
        } else {
            as.OpS(72, slot);
        }
    }
    void Expression(ScriptAssembler& as, int depth)
    {
        const std::int32_t roll = depth == 0 ? Pick(0, 1) : Pick(0, 9);
        switch (roll) {
        case 0: Load(as, Slot(false)); return;
        case 1: PushConstant(as); return;
        case 2:
        case 3:
        case 4: {
            static const std::uint8_t kOps[] = {23, 25, 27};
            Expression(as, depth - 1);
            Expression(as, depth - 1);
            as.Op(kOps[Pick(0, 2)]);
            return;
        }
        case 5:
            Expression(as, depth - 1);
            as.Op(Pick(0, 1) == 0 ? 35 : 37);
            return;
        case 6:
            // An element of a frame array: a reference to a local, an index, the read.
            as.OpS(82, static_cast<std::int16_t>(Pick(0, 4)));
            Expression(as, depth - 1);
            as.Op(23).Op(220, static_cast<std::uint16_t>(Pick(0, 2)));
            return;
        case 7:
            Expression(as, depth - 1);
            as.Op(190).Op(Pick(0, 1) == 0 ? 23 : 27);
            return;
        case 8:
            Expression(as, depth - 1);
            Expression(as, 0);
            as.Op(10);
            if (Pick(0, 2) == 0) as.Op(0);
            return;
        default:
            Expression(as, depth - 1);
            PushConstant(as);
            as.Op(Pick(0, 1) == 0 ? 23 : 27);
            return;
        }
    }
    void PushConstant(ScriptAssembler& as)
    {
        const std::int32_t value = Constant();
        const std::int32_t form = Pick(0, 3);
        if (form == 0 && value >= -32768 && value <= 32767) {
            as.Op(3, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)), 2);
        } else if (form == 1 && (value == 0 || value == 1 || value == -1)) {
            as.Op(value == 0 ? 5 : value == 1 ? 7 : 182);
        } else {
            as.PushInt(value);
        }
    }
    void Body(ScriptAssembler& as)
    {
        const std::int32_t statements = m_narrow ? Pick(1, 2) : Pick(1, 5);
        for (std::int32_t k = 0; k < statements; ++k) {
            if (Pick(0, 4) == 0) {
                Expression(as, 1);
                Expression(as, 1);
                as.Jump(static_cast<std::uint8_t>(196 + 2 * Pick(0, 9)), m_exit);
            } else {
                Expression(as, Pick(0, m_narrow ? 2 : 3));
                Store(as, Slot(true));
            }
        }
    }

    std::mt19937 m_random;
    bool m_narrow;
    ScriptAssembler::Label m_exit{};
};

class InterpRegisterLoopTest : public InterpFixture {
protected:
    void TearDown() override
    {
        InterpSetInstructionBudget(0);
        InterpFixture::TearDown();
        InterpSetRegisterLoops(true);
    }

    struct Compiled {
        std::size_t hot = 0, inMemory = 0;
    };
    // Runs the program `write` writes once under each budget, with the register form or without
    // it; `seed` picks the arguments.
    std::vector<Outcome> RunAll(const std::function<void(ScriptAssembler&)>& write, std::uint32_t seed,
                                bool registers, const std::vector<std::uint64_t>& budgets, Compiled& compiled)
    {
        InterpSetRegisterLoops(registers);
        as = ScriptAssembler();
        write(as);
        Start();
        std::vector<Outcome> outcomes;
        for (const std::uint64_t budget : budgets) {
            InterpSetInstructionBudget(budget);
            call = InterpOpenCall(InterpCurrentRuntime());
            EXPECT_NE(call, nullptr);
            if (call == nullptr) break;
            // What an earlier run left above the stack top must not decide the comparison.
            for (std::uint32_t i = 0; i < kSeen; ++i) {
                call->base->values[i] = InterpValue{0xABAB0000u + i, 0x77};
            }
            *call->sp++ = InterpValue::MakeInt(static_cast<std::int32_t>(seed % 7) - 3);
            *call->sp++ = seed % 3 == 0 ? InterpValue::MakeFloat(0.5f) : InterpValue::MakeInt(-5);
            Outcome o;
            o.status = InterpRunByOffset(call, 0);
            o.exhausted = InterpBudgetExhausted();
            o.ip = o.status == RunStatus::Finished ? 0 : IpOffset();
            o.depth = Depth();
            for (std::uint32_t i = 0; i < kSeen; ++i) {
                o.slots.push_back(Slot(i));
            }
            outcomes.push_back(o);
        }
        for (const auto& entry : InterpProgram()->LoopPlan().RegisterLoops()) {
            ++(entry.loop.hot ? compiled.hot : compiled.inMemory);
        }
        Stop();
        return outcomes;
    }

    // The program's runs must agree with the register form and without it.
    Compiled ExpectSameRuns(const std::function<void(ScriptAssembler&)>& write, std::uint32_t seed,
                            const std::vector<std::uint64_t>& budgets)
    {
        Compiled none, compiled;
        const std::vector<Outcome> apart = RunAll(write, seed, false, budgets, none);
        const std::vector<Outcome> inRegisters = RunAll(write, seed, true, budgets, compiled);
        EXPECT_EQ(none.hot + none.inMemory, 0u);
        EXPECT_EQ(apart.size(), inRegisters.size());
        for (std::size_t b = 0; b < apart.size() && b < inRegisters.size(); ++b) {
            SCOPED_TRACE("budget " + std::to_string(budgets[b]));
            const Outcome& x = apart[b];
            const Outcome& y = inRegisters[b];
            EXPECT_EQ(x.status, y.status);
            EXPECT_EQ(x.exhausted, y.exhausted);
            EXPECT_EQ(x.ip, y.ip);
            EXPECT_EQ(x.depth, y.depth);
            for (std::uint32_t i = 0; i < kSeen; ++i) {
                EXPECT_EQ(x.slots[i].value, y.slots[i].value) << "slot " << i;
                EXPECT_EQ(x.slots[i].tag, y.slots[i].tag) << "slot " << i;
            }
        }
        return compiled;
    }
};

TEST_F(InterpRegisterLoopTest, everyGeneratedLoopActsAsItsInstructions)
{
    Compiled compiled;
    constexpr std::uint32_t kLoops = 1200;
    for (std::uint32_t seed = 1; seed <= kLoops; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 pick(seed * 7919u);
        // A budget no loop here needs all of, not none: a wrong write-back that keeps a loop going
        // then fails the comparison instead of hanging the test.
        std::vector<std::uint64_t> budgets = {1000000};
        for (int k = 0; k < 6; ++k) {
            budgets.push_back(std::uniform_int_distribution<std::uint64_t>(1, k < 3 ? 60 : 1500)(pick));
        }
        const Compiled loops = ExpectSameRuns(
            [seed](ScriptAssembler& a) { LoopWriter(seed, seed % 2 == 0).Write(a); }, seed, budgets);
        compiled.hot += loops.hot;
        compiled.inMemory += loops.inMemory;
        if (HasFailure()) break;
    }
    // The generator must write many loops each form takes, or it tests little.
    EXPECT_GT(compiled.hot, kLoops / 6);
    EXPECT_GT(compiled.inMemory, kLoops / 6);
}

// Loops as scripts write them, each with the form it must get, under every budget up to one that
// lets it finish: each ends once on every instruction of its passes.
struct ShapeCase {
    const char* name;
    bool hot;
    // Writes the body between the head and the step of local 0 (i); the bound is local 1.
    std::function<void(ScriptAssembler&)> body;
    std::vector<std::int32_t> locals; // locals 2, 3, ... at entry
};

TEST_F(InterpRegisterLoopTest, loopsOfEveryRegisterCountActAsTheirInstructionsUnderEveryBudget)
{
    const std::vector<ShapeCase> cases = {
        {"twoAccumulators", true, [](ScriptAssembler& a) { a.Op(159).Op(157).Op(23).Op(173).Op(160).Op(159).Op(23).Op(174); },
         {5, 7}},
        // y = i * x + z: the sum goes to another local than the one it adds.
        {"multiplyAddIntoAnotherLocal", false,
         [](ScriptAssembler& a) { a.Op(157).Op(160).Op(27).OpS(67, 4).Op(23).Op(173); }, {0, 3, 0x7FFFFFFF}},
        {"multiplyAddIntoItself", true, [](ScriptAssembler& a) { a.Op(159).Op(157).Op(160).Op(27).Op(23).Op(173); },
         {1, -9}},
        // Six registers: one more than the machine-register form holds.
        {"sixRegisters", false,
         [](ScriptAssembler& a) { a.Op(159).Op(160).Op(23).Op(173).OpS(67, 4).OpS(67, 5).Op(25).OpS(72, 4); },
         {1, 2, 3, 4}},
        // s = s + t[i] over the locals from 3 on, the last reads beyond the frame's locals.
        {"elementSum", true, [](ScriptAssembler& a) { a.Op(159).OpS(82, 3).Op(157).Op(23).Op(220).Op(23).Op(173); },
         {0, 10, 20, 30, 40, 50}},
        // s = s + i * 3 + 1: a constant multiply and two adds joined into one operation.
        {"scaledSum", true,
         [](ScriptAssembler& a) { a.Op(159).Op(157).Op(3, 3, 2).Op(27).Op(23).Op(7).Op(23).Op(173); }, {4}},
        // s = s + t[0] where t starts at s itself: the element is the local the pass writes.
        {"elementOfAWrittenLocal", true,
         [](ScriptAssembler& a) { a.Op(159).OpS(82, 2).Op(5).Op(23).Op(220).Op(23).Op(173); }, {3, 1}},
        {"constantsAndOverflow", true,
         [](ScriptAssembler& a) {
             a.Op(159).PushInt(0x40000000).Op(27).Op(3, 0x7FFF, 2).Op(23).Op(182).Op(25).Op(173);
         },
         {0x7FFFFFFF}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto write = [&c](ScriptAssembler& a) {
            const auto locals = static_cast<std::uint16_t>(2 + c.locals.size());
            a.Enter(locals, 2);
            a.Op(5).Op(171).PushInt(9).Op(172);
            for (std::size_t k = 0; k < c.locals.size(); ++k) {
                a.PushInt(c.locals[k]).OpS(72, static_cast<std::int16_t>(2 + k));
            }
            auto head = a.NewLabel();
            a.Bind(head);
            c.body(a);
            a.Op(157).Op(35).Op(171);
            a.Op(157).Op(158).Jump(206, head);
            a.Op(19);
        };
        std::vector<std::uint64_t> budgets = {0};
        for (std::uint64_t b = 1; b <= 160; ++b) {
            budgets.push_back(b);
        }
        const Compiled compiled = ExpectSameRuns(write, 1, budgets);
        EXPECT_EQ(compiled.hot, c.hot ? 1u : 0u);
        EXPECT_EQ(compiled.inMemory, c.hot ? 0u : 1u);
    }
}

} // namespace
