// Loops run in registers must leave exactly what their instructions leave. Each case is a
// generated loop (random bodies of locals, constants, arithmetic that overflows, element reads
// through references, branches out, locals at and above the stack top, a local that holds no
// int at entry, calls of functions that branch, fail or read a local before storing it now and
// then, inner loops of a few passes and skips forward) run under several budgets, some running out inside a pass; every run is made
// once with the register form and once without, and the status, the instruction it stopped
// on, the stack depth and the stack block's slots (above the top too) must agree.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "InterpTestSupport.h"
#include "engine/shared/interp/InterpRegisterLoop.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

using namespace interp_test;
using testsupport::ScriptAssembler;

constexpr std::uint32_t kSeen = 28;
constexpr std::int16_t kLocals = 6;

// The place of a suspended call whose instruction pointer lies outside the program's code.
constexpr std::uint32_t kOutsideTheCode = 0xFFFFFFFFu;

struct Outcome {
    RunStatus status = RunStatus::Failed;
    bool exhausted = false;
    std::uint32_t ip = 0, depth = 0;
    std::vector<InterpValue> slots;
};

// Writes one random loop with the generator's choices; the same seed writes the same loop. Its
// body may call functions written after it, which the register form runs as its own
// instructions where they go straight to their return over their own frame.
class LoopWriter {
public:
    // A narrow loop keeps to a few locals and short statements, which the machine-register form
    // takes; a wide one needs the register file in memory.
    // A nesting one also writes inner loops (a counter, its test at the top or at the end) and
    // statements skipped by a branch forward inside its body.
    LoopWriter(std::uint32_t seed, bool narrow, bool nesting = false)
        : m_random(seed), m_narrow(narrow), m_nesting(nesting), m_counter(narrow ? 3 : 4)
    {
    }

    // The loop's function at offset 0 and the functions it calls after it. The calls name their
    // callees' offsets, known once the loop is written: a first writing with the same choices
    // measures them.
    static void WriteProgram(ScriptAssembler& as, std::uint32_t seed, bool narrow, bool nesting = false)
    {
        ScriptAssembler measure;
        LoopWriter first(seed, narrow, nesting);
        first.Write(measure);
        LoopWriter second(seed, narrow, nesting);
        second.m_calleeOffsets = first.m_calleeOffsets;
        second.Write(as);
    }

    void Write(ScriptAssembler& as)
    {
        // Up to two functions the body may call: each takes up to two arguments, keeps up to
        // two locals, and gives one value or none.
        m_callees.clear();
        for (std::int32_t k = Pick(0, 2); k > 0; --k) {
            m_callees.push_back(Callee{static_cast<std::int16_t>(Pick(0, 2)), static_cast<std::int16_t>(Pick(0, 2)),
                                       Pick(0, 3) != 0, static_cast<std::uint32_t>(m_random())});
        }
        m_calleeOffsets.resize(m_callees.size(), 0);
        WriteLoop(as);
        for (std::size_t k = 0; k < m_callees.size(); ++k) {
            m_calleeOffsets[k] = as.Here();
            WriteCallee(as, m_callees[k]);
        }
    }

private:
    struct Callee {
        std::int16_t arguments, locals;
        bool returnsValue;
        std::uint32_t seed;
    };

    // A callee's body: stores into its arguments and locals, then its result. Now and then it
    // reads a local before storing it, or branches, or touches an object: the loop then keeps
    // the call (and, for the object, fails inside it).
    void WriteCallee(ScriptAssembler& as, const Callee& c)
    {
        std::mt19937 saved = m_random;
        m_random.seed(c.seed);
        as.Enter(static_cast<std::uint16_t>(c.locals), static_cast<std::uint16_t>(c.arguments));
        m_inCallee = &c;
        m_calleeWritten = 0;
        const std::int32_t oddity = Pick(0, 11);
        for (std::int32_t k = Pick(0, 2); k > 0; --k) {
            if (c.arguments + c.locals == 0) break;
            Expression(as, 1);
            const auto slot = static_cast<std::int16_t>(Pick(-c.arguments, c.locals - 1));
            Store(as, slot);
            if (slot >= 0) m_calleeWritten |= 1u << slot;
        }
        if (oddity == 0 && c.locals > 0) {
            as.OpS(67, static_cast<std::int16_t>(c.locals - 1)).Op(10); // a local that may hold no value
        } else if (oddity == 1) {
            auto over = as.NewLabel();
            as.Op(7).Op(5).Jump(196, over).Op(0);
            as.Bind(over);
        } else if (oddity == 2) {
            as.Op(9).Op(74, 0).Op(10); // a member of no object: the call fails
        }
        if (c.returnsValue) {
            Expression(as, 1);
            as.Op(17);
        } else {
            as.Op(19);
        }
        m_inCallee = nullptr;
        m_random = saved;
    }

    void WriteLoop(ScriptAssembler& as)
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
        if (m_inCallee != nullptr) {
            // Its arguments, and the locals it wrote.
            std::vector<std::int16_t> readable;
            for (std::int16_t a = 1; a <= m_inCallee->arguments; ++a) {
                readable.push_back(static_cast<std::int16_t>(-a));
            }
            for (std::int16_t l = 0; l < m_inCallee->locals; ++l) {
                if ((m_calleeWritten & (1u << l)) != 0) readable.push_back(l);
            }
            if (readable.empty()) return kNoSlot;
            return readable[static_cast<std::size_t>(Pick(0, static_cast<std::int32_t>(readable.size()) - 1))];
        }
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
        // Inside an inner loop its counter is the step's alone: the loop ends after a few passes.
        if (m_inner > 0 && slot == m_counter) slot = 2;
        if (slot >= -3 && slot <= 3 && Pick(0, 3) != 0) {
            as.Op(static_cast<std::uint8_t>(171 + slot));
        } else {
            as.OpS(72, slot);
        }
    }
    void Expression(ScriptAssembler& as, int depth)
    {
        std::int32_t roll = depth == 0 ? Pick(0, 1) : Pick(0, 9);
        if (m_inCallee != nullptr && (roll == 6 || roll == 8)) {
            roll = 2; // no references nor calls in a callee
        }
        switch (roll) {
        case 0: {
            const std::int16_t slot = Slot(false);
            if (slot == kNoSlot) {
                PushConstant(as);
            } else {
                Load(as, slot);
            }
            return;
        }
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
            if (!m_callees.empty() && Pick(0, 1) == 0) {
                // A call: its arguments, then a value whatever it returns.
                const auto k = static_cast<std::size_t>(Pick(0, static_cast<std::int32_t>(m_callees.size()) - 1));
                for (std::int16_t a = 0; a < m_callees[k].arguments; ++a) {
                    Expression(as, depth - 1);
                }
                as.CallCode(m_calleeOffsets[k]);
                if (!m_callees[k].returnsValue) PushConstant(as);
                return;
            }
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
            const std::int32_t nest = m_nesting && m_inner < 2 ? Pick(0, 5) : 5;
            if (nest <= 1 && m_inner == 0) {
                InnerLoop(as, nest == 0);
            } else if (nest == 2) {
                // Statements a branch forward skips.
                auto over = as.NewLabel();
                Expression(as, 1);
                Expression(as, 1);
                as.Jump(static_cast<std::uint8_t>(196 + 2 * Pick(0, 9)), over);
                ++m_inner;
                Body(as);
                --m_inner;
                as.Bind(over);
            } else if (Pick(0, 4) == 0) {
                Expression(as, 1);
                Expression(as, 1);
                as.Jump(static_cast<std::uint8_t>(196 + 2 * Pick(0, 9)), m_exit);
            } else {
                Expression(as, Pick(0, m_narrow ? 2 : 3));
                Store(as, Slot(true));
            }
        }
    }

    // counter = a few; then, with the test at the top or at the end, the body and the step
    // while counter < a bound of a few (a constant, or a local now and then).
    void InnerLoop(ScriptAssembler& as, bool testAtTheTop)
    {
        Set(as, m_counter, Pick(-1, 2));
        auto head = as.NewLabel(), done = as.NewLabel();
        auto bound = [&] {
            if (Pick(0, 3) == 0) {
                Load(as, 2);
            } else {
                as.Op(3, static_cast<std::uint16_t>(Pick(0, 4)), 2);
            }
        };
        ++m_inner;
        as.Bind(head);
        if (testAtTheTop) {
            Load(as, m_counter);
            bound();
            as.Jump(200, done);
        }
        Body(as);
        --m_inner; // the step is the one store of the counter
        Load(as, m_counter);
        as.Op(35);
        Store(as, m_counter);
        if (testAtTheTop) {
            as.Jump(86, head);
        } else {
            Load(as, m_counter);
            bound();
            as.Jump(206, head);
        }
        as.Bind(done);
    }

    static constexpr std::int16_t kNoSlot = 0x7FFF;

    std::mt19937 m_random;
    bool m_narrow;
    bool m_nesting;
    std::int16_t m_counter;
    std::int32_t m_inner = 0; // inner loops and skips the writer is inside
    ScriptAssembler::Label m_exit{};
    std::vector<Callee> m_callees;
    std::vector<std::uint32_t> m_calleeOffsets;
    const Callee* m_inCallee = nullptr;
    std::uint32_t m_calleeWritten = 0;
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
        std::size_t hot = 0, inMemory = 0, withCalls = 0, nested = 0, nestedHot = 0;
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
            // A call suspended inside a native keeps no place in the program's code (what it
            // holds depends on where the run's buffers were allocated, which differs between the
            // two runs under another allocator): only a place in the code is compared.
            o.ip = o.status == RunStatus::Finished ? 0 : IpOffset();
            if (o.status == RunStatus::Suspended && o.ip >= InterpProgram()->CodeBytes()) o.ip = kOutsideTheCode;
            o.depth = Depth();
            for (std::uint32_t i = 0; i < kSeen; ++i) {
                o.slots.push_back(Slot(i));
            }
            outcomes.push_back(o);
        }
        for (const auto& entry : InterpProgram()->LoopPlan().RegisterLoops()) {
            ++(entry.loop.hot ? compiled.hot : compiled.inMemory);
            compiled.withCalls += entry.loop.calls != 0 ? 1 : 0;
            compiled.nested += entry.loop.nested ? 1 : 0;
            compiled.nestedHot += entry.loop.nested && entry.loop.hot ? 1 : 0;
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
            [seed](ScriptAssembler& a) { LoopWriter::WriteProgram(a, seed, seed % 2 == 0); }, seed, budgets);
        compiled.hot += loops.hot;
        compiled.inMemory += loops.inMemory;
        compiled.withCalls += loops.withCalls;
        if (HasFailure()) break;
    }
    // The generator must write many loops each form takes, or it tests little.
    EXPECT_GT(compiled.hot, kLoops / 6);
    EXPECT_GT(compiled.inMemory, kLoops / 6);
    EXPECT_GT(compiled.withCalls, kLoops / 20);
}

// The same with inner loops and skips forward in the bodies: the outer loops take them, with
// their passes of varying cost.
TEST_F(InterpRegisterLoopTest, everyGeneratedNestedLoopActsAsItsInstructions)
{
    Compiled compiled;
    constexpr std::uint32_t kLoops = 800;
    for (std::uint32_t seed = 1; seed <= kLoops; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 pick(seed * 104729u);
        std::vector<std::uint64_t> budgets = {1000000};
        for (int k = 0; k < 6; ++k) {
            budgets.push_back(std::uniform_int_distribution<std::uint64_t>(1, k < 3 ? 80 : 2000)(pick));
        }
        const Compiled loops = ExpectSameRuns(
            [seed](ScriptAssembler& a) { LoopWriter::WriteProgram(a, seed + 50000, seed % 2 == 0, true); }, seed,
            budgets);
        compiled.hot += loops.hot;
        compiled.inMemory += loops.inMemory;
        compiled.nested += loops.nested;
        compiled.nestedHot += loops.nestedHot;
        if (HasFailure()) break;
    }
    EXPECT_GT(compiled.nested, kLoops / 8);
    EXPECT_GT(compiled.nestedHot, kLoops / 20);
    EXPECT_GT(compiled.hot, kLoops / 8);
    EXPECT_GT(compiled.inMemory, kLoops / 8);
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

// Loops holding inner loops and skips forward, each with the forms its loops must get (the outer
// one takes the inner ones, which keep forms of their own for the passes the instructions run),
// under every budget up to one that lets it finish: passes of varying cost end on each of their
// instructions, inner loops' included.
struct NestedCase {
    const char* name;
    // Writes the body between the head and the step of local 0 (i), the bound (9) being local 1;
    // `exit` is bound after the loop.
    std::function<void(ScriptAssembler&, ScriptAssembler::Label head, ScriptAssembler::Label exit)> body;
    std::vector<std::int32_t> locals; // locals 2, 3, ... at entry
    std::size_t hot, inMemory, nested, nestedHot;
    bool lastHoldsAFloat = false; // the last local holds 1.5f at entry instead
};

TEST_F(InterpRegisterLoopTest, nestedLoopsActAsTheirInstructionsUnderEveryBudget)
{
    using Label = ScriptAssembler::Label;
    // for (j = 0; j < k; j = j + 1) { inner }, j local 3, k local 4 (or a constant when k < 0).
    auto forLoop = [](ScriptAssembler& a, std::int16_t j, std::int32_t k, const std::function<void()>& inner) {
        a.Op(5).OpS(72, j);
        auto head = a.NewLabel(), done = a.NewLabel();
        a.Bind(head);
        a.OpS(67, j);
        if (k < 0) {
            a.OpS(67, 4);
        } else {
            a.Op(3, static_cast<std::uint16_t>(k), 2);
        }
        a.Jump(200, done);
        inner();
        a.OpS(67, j).Op(35).OpS(72, j);
        a.Jump(86, head);
        a.Bind(done);
    };
    // s = s + i + j, s local 2.
    auto sumOfBoth = [](ScriptAssembler& a, std::int16_t j) { a.Op(159).Op(157).Op(23).OpS(67, j).Op(23).Op(173); };
    const std::vector<NestedCase> cases = {
        // for j in 0..k-1: s = s + i + j, with k = 2 in a local
        {"shortInnerLoops",
         [&](ScriptAssembler& a, Label, Label) { forLoop(a, 3, -1, [&] { sumOfBoth(a, 3); }); }, {0, 0, 2}, 2, 0, 1, 1},
        {"anInnerLoopThatNeverRuns",
         [&](ScriptAssembler& a, Label, Label) { forLoop(a, 3, -1, [&] { sumOfBoth(a, 3); }); }, {0, 0, 0}, 2, 0, 1, 1},
        // j = 0; do { s = s + j; j = j + 1 } while (j < 3)
        {"anInnerLoopTestedAtTheEnd",
         [](ScriptAssembler& a, Label, Label) {
             auto head = a.NewLabel();
             a.Op(5).Op(174);
             a.Bind(head);
             a.Op(159).Op(160).Op(23).Op(173).Op(160).Op(35).Op(174);
             a.Op(160).Op(3, 3, 2).Jump(206, head);
         },
         {0, 0}, 2, 0, 1, 1},
        // if (i < 4) s = s + i * 2
        {"aSkipForward",
         [](ScriptAssembler& a, Label, Label) {
             auto over = a.NewLabel();
             a.Op(157).Op(3, 4, 2).Jump(200, over);
             a.Op(159).Op(157).Op(3, 2, 2).Op(27).Op(23).Op(173);
             a.Bind(over);
         },
         {7}, 1, 0, 1, 1},
        // The inner loop leaves the whole loop once s reaches 30.
        {"anInnerLoopLeavingBoth",
         [&](ScriptAssembler& a, Label, Label exit) {
             forLoop(a, 3, 3, [&] {
                 sumOfBoth(a, 3);
                 a.Op(159).Op(3, 30, 2).Jump(200, exit);
             });
         },
         {0, 0}, 2, 0, 1, 1},
        {"twoInnerLoops",
         [&](ScriptAssembler& a, Label, Label) {
             forLoop(a, 3, 2, [&] { sumOfBoth(a, 3); });
             forLoop(a, 3, 3, [&] { a.Op(159).Op(160).Op(25).Op(173); });
         },
         {0, 0}, 3, 0, 1, 1},
        // for j: for m: s = s + j * m; s = s + i: the middle loop takes the innermost too.
        {"threeDeep",
         [&](ScriptAssembler& a, Label, Label) {
             forLoop(a, 3, 2, [&] {
                 forLoop(a, 4, 3, [&] {
                     a.Op(159).Op(160).OpS(67, 4).Op(27).Op(23).Op(173);
                     a.Op(159).Op(157).Op(23).Op(173);
                 });
             });
         },
         {0, 0, 0}, 3, 0, 2, 2},
        // The same as one statement, s = s + j * m + i, needs a temporary: the register file in
        // memory for all three.
        {"threeDeepWithATemporary",
         [&](ScriptAssembler& a, Label, Label) {
             forLoop(a, 3, 2, [&] {
                 forLoop(a, 4, 3, [&] { a.Op(159).Op(160).OpS(67, 4).Op(27).Op(23).Op(157).Op(23).Op(173); });
             });
         },
         {0, 0, 0}, 0, 3, 2, 0},
        // Past five registers: s = s + a + b + c - j + i, the register file in memory.
        {"wide",
         [&](ScriptAssembler& a, Label, Label) {
             forLoop(a, 3, 2, [&] {
                 a.Op(159).OpS(67, 5).Op(23).OpS(67, 6).Op(23).OpS(67, 7).Op(23).Op(160).Op(25).Op(157).Op(23);
                 a.Op(173);
             });
         },
         {0, 0, 0, 5, 6, 7}, 0, 2, 1, 0},
        // A local the skipped statement writes holds a float at entry: the pass that skips it
        // must leave it a float, so the outer loop stays in the instructions.
        {"aWrittenLocalHoldingNoInt",
         [](ScriptAssembler& a, Label, Label) {
             auto over = a.NewLabel();
             a.Op(157).Op(3, 5, 2).Jump(202, over);
             a.Op(157).Op(174);
             a.Bind(over);
             a.Op(159).Op(157).Op(23).Op(173);
         },
         {0, 0}, 1, 0, 1, 1, true},
        // A branch back to the head from inside the body: no pass of the whole body ends there, so
        // only the loop from the head to that branch runs in registers.
        {"aBranchToTheHeadInside",
         [](ScriptAssembler& a, Label head, Label) {
             a.Op(159).Op(35).Op(173).Op(159).Op(3, 40, 2);
             a.Jump(202, head);
         },
         {0}, 1, 0, 0, 0},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto write = [&c](ScriptAssembler& a) {
            const auto locals = static_cast<std::uint16_t>(2 + c.locals.size());
            a.Enter(locals, 2);
            a.Op(5).Op(171).PushInt(9).Op(172);
            for (std::size_t k = 0; k < c.locals.size(); ++k) {
                a.PushInt(c.locals[k]).OpS(72, static_cast<std::int16_t>(2 + k));
            }
            if (c.lastHoldsAFloat) a.PushFloat(1.5f).OpS(72, static_cast<std::int16_t>(1 + c.locals.size()));
            auto head = a.NewLabel(), exit = a.NewLabel();
            a.Bind(head);
            c.body(a, head, exit);
            a.Op(157).Op(35).Op(171);
            a.Op(157).Op(158).Jump(206, head);
            a.Bind(exit);
            a.Op(19);
        };
        // A fresh program for every budget: a loop whose register runs keep ending early waits
        // for more passes before it enters again, and would skip the budgets after.
        Compiled compiled;
        const int partsBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        for (std::uint64_t budget = 0; budget <= 600; ++budget) {
            compiled = ExpectSameRuns(write, 1, {budget == 0 ? 1000000 : budget});
            if (::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsBefore) break;
        }
        EXPECT_EQ(compiled.hot, c.hot);
        EXPECT_EQ(compiled.inMemory, c.inMemory);
        EXPECT_EQ(compiled.nested, c.nested);
        EXPECT_EQ(compiled.nestedHot, c.nestedHot);
    }
}

// Natives a callee calls: one answers at once, one makes the call wait.
constexpr NativeId kAnswerNative = TestNativeId(40), kWaitingNative = TestNativeId(41);
NativeStatus AnsweringCalleeNative(InterpCallContext* context)
{
    return ReturnInt(context, InterpArgInt(context, 1) + 100);
}
NativeStatus WaitingCalleeNative(InterpCallContext* context)
{
    InterpSetPendingNative(context, kWaitingNative);
    return NativeStatus::Suspended;
}

// Loops whose body calls a function, each with the form it must get (none where the callee is no
// straight path over its own frame), run with and without the register form under every budget
// up to one that lets them finish or stop.
struct CallCase {
    const char* name;
    enum { None, Hot, InMemory } form;
    // Writes the body between the head and the step of local 0 (i), the bound being local 1; the
    // callees' offsets are given in the order of `callees`.
    std::function<void(ScriptAssembler&, const std::vector<std::uint32_t>&)> body;
    std::vector<std::function<void(ScriptAssembler&, const std::vector<std::uint32_t>&)>> callees;
    // Locals 2, 3, ... at entry, written by the function before the loop.
    std::function<void(ScriptAssembler&)> locals;
    std::uint16_t localCount;
};

TEST_F(InterpRegisterLoopTest, callsInsideLoopsActAsTheirInstructionsUnderEveryBudget)
{
    using Offsets = std::vector<std::uint32_t>;
    auto ints = [](std::vector<std::int32_t> values) {
        return [values](ScriptAssembler& a) {
            for (std::size_t k = 0; k < values.size(); ++k) {
                a.PushInt(values[k]).OpS(72, static_cast<std::int16_t>(2 + k));
            }
        };
    };
    // f(x) = x + 1
    auto increment = [](ScriptAssembler& a, const Offsets&) { a.Enter(0, 1).Op(69).Op(35).Op(17); };
    // The loop's function calls itself `levels` deep before its loop (its last argument counts
    // them down), so that the loop's call takes the last frame record, or finds none left.
    auto atDepth = [](std::int32_t levels) {
        return [levels](ScriptAssembler& a) {
            auto counting = a.NewLabel(), loop = a.NewLabel();
            a.Op(69).Op(5).Jump(200, counting).Op(156).PushInt(levels).CallCode(0).Op(19);
            a.Bind(counting);
            a.Op(69).Op(5).Jump(202, loop).Op(156).Op(69).Op(37).CallCode(0).Op(19);
            a.Bind(loop);
        };
    };
    const std::vector<CallCase> cases = {
        {"aFunctionOfTheCounter", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {increment}, ints({3}), 1},
        // g(x, y) { a = x * y; b = a + 3; return b - x }, called as s = s + g(i, s)
        {"aFunctionWithLocalsAndTwoArguments", CallCase::InMemory,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).Op(159).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) {
             a.Enter(2, 2).Op(156).Op(69).Op(27).Op(171);            // a = x * y
             a.Op(157).Op(3, 3, 2).Op(23).Op(172).Op(158).Op(156).Op(25).Op(17); // b = a + 3; return b - x
         }},
         ints({0x7FFFFFF0}), 1},
        // h(x) { x = x * 2 } for nothing, then s = s + 1
        {"aFunctionForNothing", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(157).CallCode(f[0]).Op(159).Op(35).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) { a.Enter(0, 1).Op(69).Op(190).Op(23).Op(170).Op(19); }},
         ints({0}), 1},
        // The result of a call as the argument of the next: s = f(f(i)) + s
        {"aCallOfACallsResult", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(157).CallCode(f[0]).CallCode(f[0]).Op(159).Op(23).Op(173); },
         {increment}, ints({-4}), 1},
        // u(x) { return l0 + x }: its local holds no value when it reads it
        {"aFunctionReadingALocalBeforeStoringIt", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) { a.Enter(1, 1).Op(157).Op(69).Op(23).Op(17); }}, ints({0}), 1},
        // r(x) { if (x == 0) return 0; return r(x - 1) + 1 }, called as s = s + r(2)
        {"recursion", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(3, 2, 2).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets& f) {
             auto deeper = a.NewLabel();
             a.Enter(0, 1).Op(69).Op(5).Jump(198, deeper).Op(5).Op(17);
             a.Bind(deeper);
             a.Op(69).Op(37).CallCode(f[0]).Op(35).Op(17);
         }},
         ints({0}), 1},
        // e(x) { return e(x) }: the frame records run out inside the first pass
        {"endlessRecursion", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(157).CallCode(f[0]).Op(173); },
         {[](ScriptAssembler& a, const Offsets& f) { a.Enter(0, 1).Op(69).CallCode(f[0]).Op(17); }}, ints({0}), 1},
        // n(x) { return f(x) + 1 }: a callee that calls
        {"aCalleeThatCalls", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets& f) { a.Enter(0, 1).Op(69).CallCode(f[1]).Op(35).Op(17); }, increment},
         ints({0}), 1},
        // w(ref) { *ref = *ref + i }, called with a reference to t (local 3), then s = s + t: the
        // call changes a variable the loop reads
        {"aCallThatChangesWhatTheLoopReads", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) {
             a.OpS(82, 3).Op(157).CallCode(f[0]).Op(159).Op(160).Op(23).Op(173);
         },
         {[](ScriptAssembler& a, const Offsets&) {
             a.Enter(0, 3).Op(155).Op(156).Op(220).Op(69).Op(23).Op(155).Op(156).Op(222).Op(10).Op(19);
         }},
         ints({0, 5}), 2},
        // A callee that reads a member of no object: the call fails in its first pass
        {"aCallThatFails", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) { a.Enter(0, 1).Op(9).Op(74, 0).Op(17); }}, ints({0}), 1},
        // A callee that fails on the fourth pass only: if (x == 3) fail; return x
        {"aCallThatFailsLater", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) {
             auto fine = a.NewLabel();
             a.Enter(0, 1).Op(69).Op(3, 3, 2).Jump(196, fine).Op(9).Op(74, 0).Op(17);
             a.Bind(fine);
             a.Op(69).Op(17);
         }},
         ints({0}), 1},
        {"aCallOfANativeThatAnswers", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) { a.Enter(0, 1).Op(69).CallNative(kAnswerNative, 8).Op(17); }},
         ints({0}), 1},
        {"aCallThatWaits", CallCase::None,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {[](ScriptAssembler& a, const Offsets&) { a.Enter(0, 1).Op(69).CallNative(kWaitingNative, 8).Op(17); }},
         ints({0}), 1},
        // Locals of every type around the call: a float (3), a 64-bit integer (4, 5), a double
        // (6, 7), a handle (8) and a time (9, 10), none of which the pass reads or writes.
        {"localsOfEveryTypeAroundTheCall", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {increment},
         [](ScriptAssembler& a) {
             a.Op(5).Op(173).PushFloat(1.5f).Op(174).PushInt64(-7).OpS(73, 4).PushDouble(2.25).OpS(73, 6);
             a.Op(9).OpS(72, 8).PushDouble(3.5).Op(66).OpS(73, 9);
         },
         9},
        {"aCallWithOneFrameRecordLeft", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {increment}, atDepth(508), 1},
        {"aCallWithNoFrameRecordLeft", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(159).Op(157).CallCode(f[0]).Op(23).Op(173); },
         {increment}, atDepth(509), 1},
        // The argument a float local: the pass reads a local without an int, so the loop stays in
        // the instructions.
        {"aFloatArgument", CallCase::Hot,
         [](ScriptAssembler& a, const Offsets& f) { a.Op(160).CallCode(f[0]).Op(173); }, {increment},
         [](ScriptAssembler& a) { a.Op(5).Op(173).PushFloat(1.5f).Op(174); }, 2},
    };
    natives.extra = {{kAnswerNative, &AnsweringCalleeNative}, {kWaitingNative, &WaitingCalleeNative}};
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The loop's function first, its callees after it at offsets a first writing measures.
        auto writeWith = [&c](ScriptAssembler& a, const Offsets& offsets) {
            a.Enter(static_cast<std::uint16_t>(2 + c.localCount), 2);
            a.Op(5).Op(171).PushInt(9).Op(172);
            c.locals(a);
            auto head = a.NewLabel();
            a.Bind(head);
            c.body(a, offsets);
            a.Op(157).Op(35).Op(171);
            a.Op(157).Op(158).Jump(206, head);
            a.Op(19);
            for (const auto& callee : c.callees) {
                callee(a, offsets);
            }
        };
        auto write = [&](ScriptAssembler& a) {
            ScriptAssembler measure;
            Offsets offsets(c.callees.size(), 0);
            writeWith(measure, offsets);
            std::uint32_t at = measure.Here();
            for (std::size_t k = c.callees.size(); k-- > 0;) {
                ScriptAssembler one;
                c.callees[k](one, offsets);
                at -= one.Here();
                offsets[k] = at;
            }
            writeWith(a, offsets);
        };
        std::vector<std::uint64_t> budgets = {0};
        for (std::uint64_t b = 1; b <= 400; ++b) {
            budgets.push_back(b);
        }
        // The deep cases reach their loop after some 6,000 instructions.
        for (std::uint64_t b = 5800; b <= 6600; b += 3) {
            budgets.push_back(b);
        }
        budgets.push_back(1000000);
        const Compiled compiled = ExpectSameRuns(write, 1, budgets);
        EXPECT_EQ(compiled.hot, c.form == CallCase::Hot ? 1u : 0u);
        EXPECT_EQ(compiled.inMemory, c.form == CallCase::InMemory ? 1u : 0u);
        EXPECT_EQ(compiled.withCalls, c.form == CallCase::None ? 0u : 1u);
    }
}

} // namespace
