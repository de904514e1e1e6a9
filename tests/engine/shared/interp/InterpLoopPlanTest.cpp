#include <gtest/gtest.h>

#include <vector>

#include "engine/shared/interp/InterpLoopPlan.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace loop_plan_test {

constexpr std::uint32_t Word(std::uint8_t op, std::uint16_t imm = 0)
{
    return std::uint32_t{op} | (std::uint32_t{imm} << 16);
}
// A branch from the word at `from` to the word at `to` (offsets count from the next word).
std::uint32_t Br(std::uint8_t op, std::int32_t from, std::int32_t to)
{
    return Word(op, static_cast<std::uint16_t>((to - from - 1) * 4));
}

// Stand-ins for the loop's labels: distinct addresses that say which table they came from.
struct Labels {
    char checked[256], inRun[256], storing[256], start[256], startStoring[256];
    char small[256], smallStoring[256], word[256], wordStoring[256];
    const void* checkedTable[256];
    const void* inRunTable[256];
    const void* storingTable[256];
    const void* startTable[256];
    const void* startStoringTable[256];
    const void* smallTable[256];
    const void* smallStoringTable[256];
    const void* wordTable[256];
    const void* wordStoringTable[256];
    char fused[kInterpFusedForms], startFused[kInterpFusedForms];
    char localFused[kInterpFusedForms], startLocalFused[kInterpFusedForms];
    const void* fusedTable[kInterpFusedForms];
    const void* startFusedTable[kInterpFusedForms];
    const void* localFusedTable[kInterpFusedForms];
    const void* startLocalFusedTable[kInterpFusedForms];
    char operationThen[kInterpOperationThenForms];
    const void* operationThenTable[kInterpOperationThenForms];
    char statement[kInterpStatementForms], startStatement[kInterpStatementForms];
    const void* statementTable[kInterpStatementForms];
    const void* startStatementTable[kInterpStatementForms];
    char elementRead, startElementRead, localElementRead, startLocalElementRead;
    char call, startCall, returns[3], startReturns[3];
    char callCovered, startCallCovered, callCoveredBare, startCallCoveredBare;
    const void* returnsTable[3];
    const void* startReturnsTable[3];
    bool fuses = false; // whether Table() hands over the fused sequences
    bool calls = false; // whether Table() hands over the calls and returns that end runs
    bool coveredCalls = false; // whether Table() hands over the calls whose run checks their entry
    Labels()
    {
        for (int k = 0; k < 3; ++k) {
            returnsTable[k] = &returns[k];
            startReturnsTable[k] = &startReturns[k];
        }
        for (std::uint32_t form = 0; form < kInterpOperationThenForms; ++form) {
            operationThenTable[form] = &operationThen[form];
        }
        for (std::uint32_t form = 0; form < kInterpStatementForms; ++form) {
            statementTable[form] = &statement[form];
            startStatementTable[form] = &startStatement[form];
        }
        // Like the loop: increment and decrement follow a local alone, branches store nothing.
        for (std::uint32_t shape = 0; shape < kInterpFusedShapes; ++shape) {
            for (const bool stores : {false, true}) {
                for (int operation = 0; operation < static_cast<int>(kInterpFusedOperations); ++operation) {
                    const bool unary = operation == 3 || operation == 4;
                    const bool branch = operation >= 5;
                    const bool exists = unary == (shape == static_cast<std::uint32_t>(InterpFusedShape::LocalUnary)) &&
                                        !(branch && stores);
                    const std::uint32_t form = InterpFusedForm(static_cast<InterpFusedShape>(shape), stores, operation);
                    fusedTable[form] = exists ? &fused[form] : nullptr;
                    startFusedTable[form] = exists ? &startFused[form] : nullptr;
                    localFusedTable[form] = exists ? &localFused[form] : nullptr;
                    startLocalFusedTable[form] = exists ? &startLocalFused[form] : nullptr;
                }
            }
        }
        for (int op = 0; op < 256; ++op) {
            checkedTable[op] = &checked[op];
            InterpStraightEffect e;
            const bool straight = InterpDescribeStraight(static_cast<std::uint32_t>(op), e);
            inRunTable[op] = straight ? &inRun[op] : nullptr;
            startTable[op] = straight ? &start[op] : nullptr;
            const bool stores = op == 23 || op == 25 || op == 27 || op == 35 || op == 37;
            storingTable[op] = stores ? &storing[op] : nullptr;
            startStoringTable[op] = stores ? &startStoring[op] : nullptr;
            // Add and the 32-bit compare-and-branch "less" take a constant; only add stores.
            const bool takes = op == 23 || op == 200;
            smallTable[op] = takes ? &small[op] : nullptr;
            wordTable[op] = takes ? &word[op] : nullptr;
            smallStoringTable[op] = op == 23 ? &smallStoring[op] : nullptr;
            wordStoringTable[op] = op == 23 ? &wordStoring[op] : nullptr;
        }
    }
    InterpLoopLabels Table() const
    {
        InterpLoopLabels table{checkedTable,
                               inRunTable,
                               storingTable,
                               startTable,
                               startStoringTable,
                               smallTable,
                               smallStoringTable,
                               wordTable,
                               wordStoringTable,
                               fuses ? fusedTable : nullptr,
                               fuses ? startFusedTable : nullptr,
                               fuses ? localFusedTable : nullptr,
                               fuses ? startLocalFusedTable : nullptr,
                               fuses ? operationThenTable : nullptr,
                               calls ? &call : nullptr,
                               calls ? &startCall : nullptr,
                               calls ? returnsTable : nullptr,
                               calls ? startReturnsTable : nullptr};
        table.statement = fuses ? statementTable : nullptr;
        table.startStatement = fuses ? startStatementTable : nullptr;
        if (fuses) {
            table.elementRead = &elementRead;
            table.startElementRead = &startElementRead;
            table.localElementRead = &localElementRead;
            table.startLocalElementRead = &startLocalElementRead;
        }
        if (coveredCalls) {
            table.callCovered = &callCovered;
            table.startCallCovered = &startCallCovered;
            table.callCoveredBare = &callCoveredBare;
            table.startCallCoveredBare = &startCallCoveredBare;
        }
        return table;
    }
    const void* Fused(InterpFusedShape shape, bool stores, std::uint32_t op) const
    {
        return &fused[InterpFusedForm(shape, stores, InterpFusedOperation(op))];
    }
    const void* StartFused(InterpFusedShape shape, bool stores, std::uint32_t op) const
    {
        return &startFused[InterpFusedForm(shape, stores, InterpFusedOperation(op))];
    }
    const void* LocalFused(InterpFusedShape shape, bool stores, std::uint32_t op) const
    {
        return &localFused[InterpFusedForm(shape, stores, InterpFusedOperation(op))];
    }
    const void* StartLocalFused(InterpFusedShape shape, bool stores, std::uint32_t op) const
    {
        return &startLocalFused[InterpFusedForm(shape, stores, InterpFusedOperation(op))];
    }
};

class LoopPlan : public ::testing::Test {
protected:
    const InterpLoopStep& Plan(std::vector<std::uint32_t> code)
    {
        codeWords = static_cast<std::uint32_t>(code.size());
        words = code;
        words.insert(words.end(), ScriptProgram::kPaddingWords, ScriptProgram::kPaddingWord);
        plan.Build(words.data(), codeWords, static_cast<std::uint32_t>(words.size()), labels.Table());
        return plan.Steps()[0];
    }
    const InterpLoopStep& At(std::uint32_t word) const { return plan.Steps()[word]; }
    std::uint8_t Op(std::uint32_t word) const { return static_cast<std::uint8_t>(words[word]); }

    Labels labels;
    InterpLoopPlan plan;
    std::vector<std::uint32_t> words;
    std::uint32_t codeWords = 0;
};

TEST_F(LoopPlan, aRunStartsAfterAnythingElseAndGivesItsBoundsAtTheStart)
{
    // enter; push local 1; push local -2; add; store local 0; push 7 (two words); pop; return
    Plan({Word(16), 8, Word(158), Word(156), Word(23), Word(171), Word(1), 7, Word(10), Word(17)});
    EXPECT_EQ(At(0).kind, InterpLoopStep::Checked);
    EXPECT_EQ(At(0).label, &labels.checked[16]);
    EXPECT_EQ(At(1).label, &labels.checked[8]) << "an operand word keeps the checked form of its low byte";

    const InterpLoopStep& start = At(2);
    EXPECT_EQ(start.kind, InterpLoopStep::Start);
    EXPECT_EQ(start.label, &labels.start[158]);
    EXPECT_EQ(start.rest, 5);
    EXPECT_EQ(start.below, 0);
    EXPECT_EQ(start.above, 2);
    EXPECT_EQ(start.lowSlot, -2);
    EXPECT_EQ(start.highSlot, 2);

    EXPECT_EQ(At(3).label, &labels.inRun[156]);
    EXPECT_EQ(At(4).label, &labels.storing[23]) << "the store after it is part of the same run";
    EXPECT_EQ(At(4).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(5).label, &labels.inRun[171]);
    EXPECT_EQ(At(6).label, &labels.inRun[1]);
    EXPECT_EQ(At(7).kind, InterpLoopStep::Checked);
    EXPECT_EQ(At(8).rest, 0);
    EXPECT_EQ(At(9).label, &labels.checked[17]);
    EXPECT_EQ(At(10).label, &labels.checked[0xFF]) << "the padding stays invalid";
}

// A member pushing a constant joins the member after it that takes the constant, and the store
// after that where the taker has a storing form; a run's start, the last member and a
// constant before an operation without a joined form keep their own labels.
TEST_F(LoopPlan, aConstantJoinsTheOperationAfterItInsideARun)
{
    Plan({Word(157), Word(3, 5), Word(23), // 0..2: push local; push 5; add
          Word(7), Word(23), Word(171),    // 3..5: push 1; add; store local 0
          Word(1), 40, Br(200, 8, 0),      // 6..8: push 40 (two words); branch back while less
          Word(5), Word(25), Word(182), Word(23), Word(7), Word(17)}); // 9..14
    EXPECT_EQ(At(0).label, &labels.start[157]);
    EXPECT_EQ(At(1).label, &labels.small[23]);
    EXPECT_EQ(At(2).label, &labels.inRun[23]) << "the taker keeps its own form";
    EXPECT_EQ(At(3).label, &labels.smallStoring[23]);
    EXPECT_EQ(At(4).label, &labels.storing[23]);
    EXPECT_EQ(At(6).label, &labels.word[200]);
    EXPECT_EQ(At(6).rest, 6);
    EXPECT_EQ(At(8).rest, 5) << "the branch gives back the budget from its own place";
    EXPECT_EQ(At(9).label, &labels.inRun[5]) << "subtract has no joined form here";
    EXPECT_EQ(At(11).label, &labels.small[23]);
    EXPECT_EQ(At(13).label, &labels.inRun[7]) << "the last member has nothing to join";

    Plan({Word(16), 0, Word(7), Word(23), Word(5), Word(17)});
    EXPECT_EQ(At(2).label, &labels.start[7]) << "a run's start is entered with its checks";
}

TEST_F(LoopPlan, valuesTakenFromBelowTheRunAndItsHighestGrowthAreCounted)
{
    // add; add; push 0; push 0; push 0; 64-bit add (four values); return
    Plan({Word(23), Word(23), Word(5), Word(5), Word(5), Word(24), Word(17)});
    EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(0).below, 3) << "the second add needs a third value from below";
    EXPECT_EQ(At(0).above, 1) << "three pushes after two values went";
    EXPECT_EQ(At(0).rest, 5);
}

TEST_F(LoopPlan, jumpTargetsAndUnconditionalJumpsCutRuns)
{
    Plan({Word(7), Word(7), Word(7),        // 0..2
          Word(23), Word(7), Br(86, 5, 8),  // 3..5: jumps to 8
          Word(5), Word(5),                 // 6, 7
          Word(5), Word(23), Br(84, 10, 3), // 8..10: back to 3 when zero
          Word(17)});
    EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(0).rest, 2) << "the branch back to word 3 ends the run before it";
    EXPECT_EQ(At(3).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(3).rest, 2) << "the run ends with the unconditional jump";
    EXPECT_EQ(At(5).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(5).rest, 0);
    EXPECT_EQ(At(6).kind, InterpLoopStep::Checked) << "two instructions before a target are no run";
    EXPECT_EQ(At(7).kind, InterpLoopStep::Checked);
    EXPECT_EQ(At(8).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(10).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(10).rest, 0);
}

TEST_F(LoopPlan, branchesTheLoopWouldRejectStayChecked)
{
    // A jump by an odd offset, a jump before the code, a jump past the code.
    for (const std::uint32_t bad : {Word(86, 2), Word(84, static_cast<std::uint16_t>(-64)), Word(218, 400)}) {
        SCOPED_TRACE(bad);
        Plan({Word(7), Word(7), Word(7), bad, Word(7), Word(7), Word(7), Word(17)});
        EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
        EXPECT_EQ(At(0).rest, 2);
        EXPECT_EQ(At(3).kind, InterpLoopStep::Checked);
        EXPECT_EQ(At(4).kind, InterpLoopStep::Start);
    }
}

// A one-slot read or write through a reference stands in a run with its fixed stack effect; the
// two-slot forms stay apart.
TEST_F(LoopPlan, oneSlotReadsAndWritesThroughAReferenceStandInARun)
{
    // push 9; reference local 0; write through it; pop; reference local 0; read through it;
    // reference local 0; read two slots through it; return
    Plan({Word(9), Word(82, 0), Word(222), Word(10), Word(82, 0), Word(220), Word(82, 0), Word(221), Word(17)});
    const InterpLoopStep& start = At(0);
    EXPECT_EQ(start.kind, InterpLoopStep::Start);
    EXPECT_EQ(start.rest, 6) << "up to the two-slot read";
    EXPECT_EQ(start.below, 0);
    EXPECT_EQ(start.above, 3) << "the value and the reference";
    EXPECT_EQ(At(2).label, &labels.inRun[222]);
    EXPECT_EQ(At(5).label, &labels.inRun[220]);
    EXPECT_EQ(At(7).kind, InterpLoopStep::Checked);
    EXPECT_EQ(At(7).label, &labels.checked[221]);
}

TEST_F(LoopPlan, instructionsOutsideRunsAndBoundsBeyondAStepStayApart)
{
    // Division may trap, a slot beyond the step's range and a pop of 300 values stay checked;
    // a push running into the padding too.
    Plan({Word(7), Word(7), Word(7), Word(29), Word(7), Word(67, 200), Word(7), Word(11, 300), Word(7), Word(1)});
    for (const std::uint32_t word : {3u, 5u, 7u, 9u}) {
        EXPECT_EQ(At(word).kind, InterpLoopStep::Checked) << word;
        EXPECT_EQ(At(word).label, &labels.checked[Op(word)]) << word;
    }
    EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(4).kind, InterpLoopStep::Checked) << "a lone push between them";
}

TEST_F(LoopPlan, buildingTheProgramAgainThrowsThePlanAway)
{
    ScriptProgram program;
    program.LoopPlan().Build(std::vector<std::uint32_t>(9, 0).data(), 1, 9, labels.Table());
    ASSERT_TRUE(program.LoopPlan().IsBuiltFor(labels.checkedTable));
    EXPECT_FALSE(program.LoopPlan().IsBuiltFor(labels.inRunTable)) << "another loop's labels";
    program.SetLinked();
    EXPECT_FALSE(program.LoopPlan().IsBuilt());
}

// --- Fused sequences ---------------------------------------------------------------------

class FusedPlan : public LoopPlan {
protected:
    FusedPlan() { labels.fuses = true; }
};

// A local, a sequence with a small constant, an operation and a constant with its taker and the
// store: one statement, at a run's start and inside a run, but not where its run ends before
// its store.
TEST_F(FusedPlan, aStatementRunsInOneDispatchWhenItsRunHoldsAllOfIt)
{
    using S = InterpFusedShape;
    Plan({Word(16),  16,                                                                             // 0, 1: enter
          Word(157), Word(158), Word(3, 3),      Word(27), Word(23), Word(7),  Word(23),  Word(171), // 2..9
          Word(158), Word(157), Word(3, 5),      Word(25), Word(23), Word(7),  Word(23),  Word(172), // 10..17
          Word(157), Word(158), Word(3, 2),      Word(23), Word(7),  Word(23), Word(171), Word(158), // 18..25
          Word(1),   40,        Br(206, 28, 22),                                                     // 26..28
          Word(157), Word(17)});
    const int first = InterpStatementForm(S::LocalSmall, InterpFusedOperation(27), InterpFusedOperation(23), false,
                                          InterpFusedOperation(23));
    const int second = InterpStatementForm(S::LocalSmall, InterpFusedOperation(25), InterpFusedOperation(23), false,
                                           InterpFusedOperation(23));
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(At(2).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(2).label, &labels.startStatement[first]) << "local 0 + local 1 * 3 + 1 into local 0";
    EXPECT_EQ(At(10).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(10).label, &labels.statement[second]) << "local 1 + local 0 - 5 + 1 into local 1, inside the run";
    EXPECT_EQ(At(13).kind, InterpLoopStep::Member) << "the statement's inner members stay members of its run";
    EXPECT_EQ(At(18).label, labels.LocalFused(S::LocalSmall, false, 23))
        << "the branch lands on the constant after the add: the run ends before it";
    EXPECT_EQ(At(22).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(12).constant, 5u) << "the constants stay in their steps for the statement to read";
    EXPECT_EQ(At(15).constant, 1u);
}

TEST_F(FusedPlan, aLocalWithAConstantOrALocalAndTheOperationTakingThemRunInOneDispatch)
{
    using S = InterpFusedShape;
    Plan({Word(16),    8,                                      // 0, 1: enter
          Word(157),   Word(3, 5), Word(23),    Word(171),     // 2..5: local 0 + 5 into local 0
          Word(158),   Word(1),    40,          Br(206, 9, 2), // 6..9: back to 2 while local 1 < 40
          Word(67, 2), Word(156),  Word(27),    Word(5),       // 10..13: local 2 * argument -2; push 0
          Word(155),   Word(35),   Word(72, 3),                // 14..16: argument -3 + 1 into local 3
          Word(160),   Word(37),   Word(17)});                 // 17..19: local 3 - 1; return
    EXPECT_EQ(At(2).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(2).label, labels.StartFused(S::LocalSmall, true, 23)) << "a run's start checks the run first";
    EXPECT_EQ(At(3).kind, InterpLoopStep::Member) << "the inner members stay members of the run";
    EXPECT_EQ(At(6).label, labels.Fused(S::LocalWord, false, 206)) << "a branch stores nothing";
    EXPECT_EQ(At(9).rest, 9) << "the branch gives back the budget from its own place";
    EXPECT_EQ(At(10).label, labels.Fused(S::LocalLocal, false, 27)) << "no store after it";
    EXPECT_EQ(At(13).label, &labels.inRun[5]);
    EXPECT_EQ(At(14).label, labels.Fused(S::LocalUnary, true, 35));
    EXPECT_EQ(At(17).label, labels.Fused(S::LocalUnary, false, 37));
    // The slots the fused forms read and write.
    EXPECT_EQ(At(2).slot, 0);
    EXPECT_EQ(At(5).slot, 0);
    EXPECT_EQ(At(6).slot, 1);
    EXPECT_EQ(At(10).slot, 2);
    EXPECT_EQ(At(11).slot, -2);
    EXPECT_EQ(At(14).slot, -3);
    EXPECT_EQ(At(16).slot, 3);
    EXPECT_EQ(At(17).slot, 3);
}

// A local loaded right before a sequence that does not start with it joins the sequence; a
// local that starts a sequence of its own keeps it.
TEST_F(FusedPlan, aLocalBeforeASequenceJoinsIt)
{
    using S = InterpFusedShape;
    Plan({Word(157), Word(158), Word(3, 3), Word(27), Word(23), Word(171), // 0..5: local 0 + local 1 * 3
          Word(158), Word(157), Word(159), Word(25), Word(172),            // 6..10: local 1, local 0 - local 2
          Word(157), Word(158), Word(23), Word(160), Word(35), Word(17)}); // 11..16
    EXPECT_EQ(At(0).label, labels.StartLocalFused(S::LocalSmall, false, 27));
    EXPECT_EQ(At(4).label, &labels.storing[23]) << "the add after the sequence dispatches on its own";
    EXPECT_EQ(At(6).label, labels.LocalFused(S::LocalLocal, true, 25));
    EXPECT_EQ(At(11).label, labels.Fused(S::LocalLocal, false, 23)) << "no prefix where a sequence starts";
    EXPECT_EQ(At(14).label, labels.Fused(S::LocalUnary, false, 35));
}

// A reference to a local, a local, the add and a read through the reference (an element of an
// array local): one dispatch, with a local before it that it does not take or alone, at a run's
// start or inside it, and with the operation taking the element and the store after it; a read of
// two slots, a write, or a jump onto its inner members keeps the instructions apart.
TEST_F(FusedPlan, anElementReadRunsInOneDispatch)
{
    Plan({Word(157),      Word(82, 5), Word(158), Word(23),     Word(220), Word(23), Word(171), // 0..6: s = s + t[i]
          Word(82, 5),    Word(67, 4), Word(23),  Word(220, 1), Word(10),                       // 7..11: t[local 4 + 1]
          Word(82, 5),    Word(158),   Word(23),  Word(221),    Word(10),  Word(10),            // 12..17: two slots
          Word(159),      Word(82, 5), Word(158), Word(23),     Word(222), Word(10),            // 18..23: a write
          Br(86, 24, 26), Word(82, 5), Word(158), Word(23),     Word(220), Word(10), // 24..29: a jump onto 26
          Word(17)});
    EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(0).label, &labels.startLocalElementRead) << "s + t[i] at the run's start";
    EXPECT_EQ(At(1).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(3).constant, 23u) << "the add after the read and the store join it: the add's step names it";
    EXPECT_EQ(At(9).constant, 0u) << "a pop after the read joins nothing";
    EXPECT_EQ(At(7).label, &labels.elementRead) << "alone, inside the run, any offset and load form";
    EXPECT_EQ(At(8).slot, 4) << "the index's slot stays in its step";
    EXPECT_EQ(At(12).label, &labels.inRun[82]) << "a read of two slots stands outside runs";
    EXPECT_EQ(At(19).label, &labels.inRun[82]) << "a write through the reference is no read";
    EXPECT_NE(At(25).label, &labels.elementRead) << "the jump lands on the local: no read starts before it";
    EXPECT_NE(At(25).label, &labels.startElementRead);
    EXPECT_EQ(At(26).kind, InterpLoopStep::Start);
}

// A branch back to its own run's start skips the start's checks only when the stack is as deep
// as the start found it; it gives the distance of the start's form past its checks.
TEST_F(FusedPlan, aBranchBackToItsRunsBalancedStartSkipsTheChecks)
{
    auto distance = [&](const void* body) {
        return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(body) -
                                         reinterpret_cast<std::uintptr_t>(labels.checkedTable[0]));
    };
    // 0..3: local 0 + 1 into local 0; 4..6: back to 0 while local 0 < 5; 7, 8: push 0 twice;
    // 9: back to 0 when zero, one value deeper than the start; 10: return
    Plan({Word(157), Word(7), Word(23), Word(171), Word(157), Word(3, 5), Br(206, 6, 0), Word(5), Word(5), Br(84, 9, 0),
          Word(17)});
    EXPECT_EQ(At(0).label, labels.StartFused(InterpFusedShape::LocalSmall, true, 23));
    EXPECT_EQ(At(6).loopBody, distance(labels.Fused(InterpFusedShape::LocalSmall, true, 23)));
    EXPECT_EQ(At(9).loopBody, 0) << "the stack one deeper than at the start: the start checks again";

    // A plain first instruction goes on in its form inside a run; a branch to another run's
    // start goes through that start's checks.
    Plan({Word(5), Word(7), Word(23), Word(10), Br(86, 4, 0), Word(7), Word(7), Word(23), Br(84, 8, 0), Word(17)});
    EXPECT_EQ(At(4).loopBody, distance(&labels.inRun[5]));
    EXPECT_EQ(At(5).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(8).loopBody, 0) << "its target starts the run before";
}

// An add, subtract or multiply before a constant joined with its taker runs with both.
TEST_F(FusedPlan, anOperationBeforeAJoinedConstantRunsWithIt)
{
    // dup; add; push 1; add; store local 0 | dup; multiply; push 9 (two words); branch while less
    Plan({Word(190), Word(23), Word(7), Word(23), Word(171), Word(190), Word(27), Word(1), 9, Br(200, 9, 0), Word(17)});
    EXPECT_EQ(At(1).label, &labels.operationThen[InterpOperationThenForm(0, false, true, 0)]);
    EXPECT_EQ(At(2).label, &labels.smallStoring[23]) << "the joined form it goes on in";
    EXPECT_EQ(At(6).label, &labels.operationThen[InterpOperationThenForm(2, true, false, 7)]);

    // Not at a run's start, and not before a constant whose taker has no joined form.
    Plan({Word(23), Word(7), Word(23), Word(190), Word(25), Word(5), Word(27), Word(17)});
    EXPECT_EQ(At(0).label, &labels.start[23]);
    EXPECT_EQ(At(4).label, &labels.inRun[25]);
}

// Only members of one run fuse, and a run never holds a jump target but at its start: a jump
// onto the constant or the operation of a sequence leaves the instructions before it apart.
TEST_F(FusedPlan, aJumpOntoAnInnerInstructionKeepsTheSequenceApart)
{
    Plan({Word(7), Br(86, 1, 3), Word(157), Word(3, 2), Word(23), Word(171), Word(17)});
    EXPECT_EQ(At(2).kind, InterpLoopStep::Checked) << "the local before the target stands alone";
    EXPECT_EQ(At(2).label, &labels.checked[157]);
    EXPECT_EQ(At(3).label, &labels.start[3]);
    EXPECT_EQ(At(4).label, &labels.storing[23]);

    // A branch back onto the operation: the local and the constant before it stay apart.
    Plan({Word(158), Word(157), Word(1), 9, Word(25), Word(171), Word(157), Br(84, 7, 4), Word(17)});
    EXPECT_EQ(At(0).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(0).rest, 2);
    EXPECT_EQ(At(0).label, &labels.start[158]);
    EXPECT_EQ(At(1).label, &labels.inRun[157]) << "its operation lies in the next run";
    EXPECT_EQ(At(2).label, &labels.inRun[1]);
    EXPECT_EQ(At(4).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(4).label, &labels.startStoring[25]);
    EXPECT_EQ(At(6).label, &labels.inRun[157]) << "a conditional jump on a flag is not fused";
}

TEST_F(FusedPlan, aTwoInstructionStretchRunsWhenOneSequenceIsAllOfIt)
{
    // enter; argument -1 + 1; return
    Plan({Word(16), 8u << 16, Word(69), Word(35), Word(17)});
    EXPECT_EQ(At(2).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(2).rest, 1);
    EXPECT_EQ(At(2).label, labels.StartFused(InterpFusedShape::LocalUnary, false, 35));
    EXPECT_EQ(At(3).kind, InterpLoopStep::Member);

    // A push and a pop fuse into nothing: both stay checked.
    Plan({Word(16), 8u << 16, Word(69), Word(10), Word(17)});
    EXPECT_EQ(At(2).kind, InterpLoopStep::Checked);
    EXPECT_EQ(At(3).kind, InterpLoopStep::Checked);
}

TEST_F(FusedPlan, operationsWithoutAFusedFormAndCutRunsKeepTheirForms)
{
    // A 64-bit add, a local and a constant the run ends between, a local before a two-slot load.
    Plan({Word(157), Word(158), Word(24), Word(157), Word(3, 1), Word(29), Word(157), Word(68, 1), Word(23), Word(17)});
    EXPECT_EQ(At(0).label, &labels.start[157]);
    EXPECT_EQ(At(1).label, &labels.inRun[158]);
    EXPECT_EQ(At(3).label, &labels.inRun[157]);
    EXPECT_EQ(At(4).label, &labels.inRun[3]) << "division ends the run before it";
    EXPECT_EQ(At(6).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(6).label, &labels.start[157]);

    // Without the fused tables (a loop that has none) the plan is as before.
    labels.fuses = false;
    Plan({Word(157), Word(3, 5), Word(23), Word(171), Word(17)});
    EXPECT_EQ(At(0).label, &labels.start[157]);
    EXPECT_EQ(At(1).label, &labels.smallStoring[23]);
}

// Calls and returns that end runs. `targets` gives, for each link, the word its call leads to
// (-1: a link that leads nowhere).
class CallPlan : public LoopPlan {
protected:
    void SetUp() override { labels.calls = true; }
    void PlanWithLinks(std::vector<std::uint32_t> code, const std::vector<std::int32_t>& targets)
    {
        codeWords = static_cast<std::uint32_t>(code.size());
        words = code;
        words.insert(words.end(), ScriptProgram::kPaddingWords, ScriptProgram::kPaddingWord);
        links.assign(targets.size(), LinkedOperand{});
        for (std::size_t i = 0; i < targets.size(); ++i) {
            links[i].code = targets[i] < 0 ? nullptr : words.data() + targets[i];
        }
        plan.Build(words.data(), codeWords, static_cast<std::uint32_t>(words.size()), labels.Table(), links.data(),
                   static_cast<std::uint32_t>(links.size()));
    }
    std::int32_t Distance(const void* label) const
    {
        return static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(label) -
                                         reinterpret_cast<std::uintptr_t>(labels.checkedTable[0]));
    }
    static constexpr std::uint32_t Frame(std::uint32_t locals, std::uint32_t arguments)
    {
        return (arguments * 8u << 16) | (locals * 8u);
    }
    std::vector<LinkedOperand> links;
};

// A call of an enter ends its run, however short, and its operand's step leads to the enter;
// the enter's steps give what its entry needs at the call (its frame and the run after it,
// whose form past its checks the call goes on in). Returns end runs too.
TEST_F(CallPlan, aCallOfAnEnterEndsItsRunAndTheEnterGivesItsEntry)
{
    // f(x) with two locals: 0, 1: enter; 2..6: the argument + 1 into local 0, returned
    // main: 7, 8: enter; 9: push 1; 10, 11: call f; 12: return nothing
    PlanWithLinks({Word(16), Frame(2, 1), Word(69), Word(35), Word(171), Word(157), Word(17), Word(16), Frame(1, 0),
                   Word(7), Word(22), 0, Word(19)},
                  {0});
    EXPECT_EQ(At(9).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(9).rest, 1);
    EXPECT_EQ(At(10).kind, InterpLoopStep::Member);
    EXPECT_EQ(At(10).label, &labels.call);
    EXPECT_EQ(At(11).callee, -11) << "from the operand word back to the enter";
    EXPECT_EQ(At(12).kind, InterpLoopStep::Start) << "a return alone is a run of its own";
    EXPECT_EQ(At(12).label, &labels.startReturns[2]);
    EXPECT_EQ(At(2).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(6).label, &labels.returns[0]);
    // The run after the enter: argument -1 below its frame, local 0, one value above its
    // start; the frame: one argument, two locals.
    EXPECT_EQ(At(0).below, 1);
    EXPECT_EQ(At(0).above, 3) << "the locals and the value the run pushes above them";
    EXPECT_EQ(At(1).loopBody, Distance(&labels.inRun[69]));
    EXPECT_EQ(At(0).label, &labels.checked[16]) << "the enter itself stays apart";
}

// Calls whose target is no enter the instructions reach, or whose frame a step cannot give,
// stay apart from runs.
TEST_F(CallPlan, callsThatCannotBeEnteredAsOneStayApart)
{
    // 0, 1: a push of 16 (the word that looks like an enter); 2: return
    // 3, 4: call through a link to nothing; 5, 6: to word 1; 7, 8: to the push; 9, 10: through a
    // link beyond the table; 11, 12: to an enter with 300 locals; 13, 14: that enter; 15: return
    PlanWithLinks({Word(1), 16, Word(17), Word(22), 0, Word(22), 1, Word(22), 2, Word(22), 9, Word(22), 3, Word(16),
                   Frame(300, 0), Word(19)},
                  {-1, 1, 0, 13});
    for (const std::uint32_t at : {3u, 5u, 7u, 9u, 11u}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(At(at).kind, InterpLoopStep::Checked);
        EXPECT_EQ(At(at).label, &labels.checked[22]);
    }
    // A call in the last word has no operand inside the code.
    PlanWithLinks({Word(16), Frame(0, 0), Word(19), Word(22)}, {0});
    EXPECT_EQ(At(3).kind, InterpLoopStep::Checked);
}

// Where the run after an enter needs more than a step can give at the call, or no run follows
// the enter, the entry is the frame alone and the call goes on through the next instruction's
// own form.
TEST_F(CallPlan, anEntryTheRunAfterTheEnterDoesNotFitIsTheFrameAlone)
{
    // 0, 1: enter with 250 locals; 2..7: six pushes and a return; 8, 9: call it; 10: return
    PlanWithLinks({Word(16), Frame(250, 0), Word(7), Word(7), Word(7), Word(7), Word(7), Word(7), Word(17), Word(22),
                   0, Word(19)},
                  {0});
    EXPECT_EQ(At(9).label, &labels.startCall);
    EXPECT_EQ(At(0).below, 0);
    EXPECT_EQ(At(0).above, 250);
    EXPECT_EQ(At(1).loopBody, 0);

    // 0, 1: enter; 2: division (no run member); 3: return; 4, 5: call it; 6: return
    PlanWithLinks({Word(16), Frame(0, 2), Word(29), Word(17), Word(22), 0, Word(19)}, {0});
    EXPECT_EQ(At(4).label, &labels.startCall);
    EXPECT_EQ(At(0).below, 2);
    EXPECT_EQ(At(0).above, 0);
    EXPECT_EQ(At(1).loopBody, 0);
}

// A loop whose body a call cuts in two: the branch back skips the start of the run before the
// call, whose checks the branch's run takes over, shifted by the depth at the branch.
TEST_F(CallPlan, aBranchBackToARunEndingWithACallTakesOverItsChecks)
{
    // main: 0, 1: enter; 2, 3: local 0 = 0
    // 4..10: three pushes, three pops, local 0, call f (the run before the call: three above)
    // 11..14: store, local 0, 3, back to 4 while less (one value below its start at the branch)
    // 15, 16: return local 0; f: 17, 18: enter; 19..21: argument + 1
    PlanWithLinks({Word(16), Frame(1, 0), Word(5), Word(171), Word(7), Word(7), Word(7), Word(11, 3), Word(157),
                   Word(22), 0, Word(171), Word(157), Word(3, 3), Br(206, 14, 4), Word(157), Word(17), Word(16),
                   Frame(0, 1), Word(69), Word(35), Word(17)},
                  {17});
    EXPECT_EQ(At(4).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(4).above, 3);
    EXPECT_EQ(At(11).kind, InterpLoopStep::Start);
    EXPECT_EQ(At(14).loopBody, Distance(&labels.inRun[7]));
    EXPECT_EQ(At(11).below, 1);
    EXPECT_EQ(At(11).above, 2) << "its own one, and the three of the run before the call one below";
    EXPECT_EQ(At(11).lowSlot, 0);
    EXPECT_EQ(At(11).highSlot, 1);
    EXPECT_EQ(At(17).below, 1) << "f's argument";
    EXPECT_EQ(At(17).above, 1) << "the value f's first run pushes";
}

// A branch that skips its target's checks pays the target run's budget in one amount: what the
// target run and its start cost, less what its own run paid for the members after the branch
// (nothing or less when those outnumber the target's). A planned call pays the enter and the run
// after it, with its first instruction, in one amount too.
TEST_F(CallPlan, branchesAndCallsPastTheChecksPayTheirBudgetInOneAmount)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> code;
        std::uint32_t branch, callFrame;
        std::int32_t branchPay;
        std::uint32_t callPay;
    };
    const std::vector<Case> cases{
        // 4..9: the run ending with the call (five members after its start); 11..16: the run of
        // the branch at 14, two members after it; f: 17, 18: enter; 19..21: its run
        {"a longer target",
         {Word(16), Frame(1, 0), Word(5), Word(171), Word(7), Word(7), Word(7), Word(11, 3), Word(157), Word(22), 0,
          Word(171), Word(157), Word(3, 3), Br(206, 14, 4), Word(157), Word(17), Word(16), Frame(0, 1), Word(69),
          Word(35), Word(17)},
         14, 18, 4, 4},
        // 4, 5: local and call; 7..13: store, local, word constant, branch back to 4, local and
        // return; f: 14, 15: enter; 16..18: its run
        {"as many members after the branch as the target has",
         {Word(16), Frame(1, 0), Word(5), Word(171), Word(157), Word(22), 0, Word(171), Word(157), Word(1), 9,
          Br(206, 11, 4), Word(157), Word(17), Word(16), Frame(0, 1), Word(69), Word(35), Word(17)},
         11, 15, 0, 4},
        // the same with two more members after the branch
        {"more members after the branch",
         {Word(16), Frame(1, 0), Word(5), Word(171), Word(157), Word(22), 0, Word(171), Word(157), Word(1), 9,
          Br(206, 11, 4), Word(157), Word(7), Word(23), Word(17), Word(16), Frame(0, 1), Word(69), Word(35),
          Word(17)},
         11, 17, -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto callee = static_cast<std::int32_t>(c.callFrame - 1);
        PlanWithLinks(c.code, {callee});
        ASSERT_NE(At(c.branch).loopBody, 0);
        EXPECT_EQ(At(c.branch).branchPay, c.branchPay);
        ASSERT_NE(At(c.callFrame).loopBody, 0);
        EXPECT_EQ(At(c.callFrame).callPay, c.callPay);
    }
}

// A run ending with a call checks the callee's entry at its start where its bounds can take it
// over, shifted by the depth at the call; the call then has a form without the entry's checks
// (one more for a callee without locals). Where the grown bounds would not fit a step, or the
// entry grows with the run itself (a recursion whose run after the enter ends with the call),
// the call keeps its checks.
TEST_F(CallPlan, aRunEndingWithACallChecksTheEntryWhereItsBoundsCanTakeItOver)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> code;
        std::int32_t callee;
        std::uint32_t start, call;
        const void* label;
        std::uint8_t below, above;
    };
    labels.coveredCalls = true;
    const std::vector<Case> cases{
        // f(x) with two locals at 0; main: 7, 8: enter; 9: push 1; 10, 11: call f; 12: return.
        // The entry: one value below, the two locals and f's push above; the call one above.
        {"locals",
         {Word(16), Frame(2, 1), Word(69), Word(35), Word(171), Word(157), Word(17), Word(16), Frame(1, 0), Word(7),
          Word(22), 0, Word(19)},
         0, 9, 10, &labels.callCovered, 0, 4},
        // f(x) = x + 1 without locals: one below, one above its frame.
        {"no locals",
         {Word(16), Frame(0, 1), Word(69), Word(35), Word(17), Word(16), Frame(1, 0), Word(157), Word(22), 0,
          Word(19)},
         0, 7, 8, &labels.callCoveredBare, 0, 2},
        // The call is all of its run: the entry's own needs are the run's.
        {"alone", {Word(16), Frame(0, 2), Word(29), Word(17), Word(16), Frame(0, 0), Word(22), 0, Word(19)}, 0, 6, 6,
         &labels.startCallCoveredBare, 2, 0},
        {"alone with locals",
         {Word(16), Frame(3, 0), Word(29), Word(17), Word(16), Frame(0, 0), Word(22), 0, Word(19)}, 0, 6, 6,
         &labels.startCallCovered, 0, 3},
        // Six pushes and 250 locals: more than a step can give. The run still takes over its
        // return site's checks: the result's slot, seven above.
        {"too far",
         {Word(16), Frame(250, 0), Word(29), Word(17), Word(16), Frame(0, 0), Word(7), Word(7), Word(7), Word(7),
          Word(7), Word(7), Word(22), 0, Word(19)},
         0, 6, 12, &labels.call, 0, 7},
        // g(n) = g(n - 1): the entry holds g's run, which holds the entry.
        {"recursion",
         {Word(16), Frame(0, 1), Word(69), Word(7), Word(25), Word(22), 0, Word(17), Word(16), Frame(0, 0),
          Word(3, 1000), Word(22), 0, Word(17)},
         0, 2, 5, &labels.call, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanWithLinks(c.code, {c.callee});
        EXPECT_EQ(At(c.start).kind, InterpLoopStep::Start);
        EXPECT_EQ(At(c.call).label, c.label);
        EXPECT_EQ(At(c.start).below, c.below);
        EXPECT_EQ(At(c.start).above, c.above);
    }
}

// A run ending with a call (not all of its run) takes over the checks of the run at the call's
// return site, with the stack top shifted by the depth at the call, less the arguments, plus
// the results of the callee's first return: the call's operand gives the mark the call leaves
// in the callee's record, and the call's step where the site's run goes on past its checks.
// A call alone in its run, a site that starts no run and a loop whose stack grows every pass get
// none.
TEST_F(CallPlan, aRunEndingWithACallTakesOverItsReturnSitesChecks)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> code;
        std::uint32_t start, call;
        std::uint8_t mark, above;
        const void* body;
    };
    // f(x) = x + 1 at 0..4; g() = 1, 1 at 5..9.
    const std::vector<std::uint32_t> callees{Word(16), Frame(0, 1), Word(69), Word(35), Word(17),
                                             Word(16), Frame(0, 0), Word(7),  Word(7),  Word(18)};
    auto with = [&](std::vector<std::uint32_t> main) {
        std::vector<std::uint32_t> code = callees;
        code.insert(code.end(), main.begin(), main.end());
        return code;
    };
    const std::vector<Case> cases{
        // 10, 11: enter; 12: push local; 13, 14: call f; 15..17: store, push local, return.
        {"one result", with({Word(16), Frame(1, 0), Word(157), Word(22), 0, Word(171), Word(157), Word(17)}), 12, 13,
         3, 1, &labels.inRun[171]},
        // The site pushes three more above f's result: four above the call run's start.
        {"a site that grows the stack",
         with({Word(16), Frame(1, 0), Word(157), Word(22), 0, Word(7), Word(7), Word(7), Word(23), Word(23), Word(23),
               Word(17)}),
         12, 13, 3, 4, &labels.inRun[7]},
        // 12: push; 13, 14: call g, whose first return gives two.
        {"two results", with({Word(16), Frame(1, 0), Word(7), Word(22), 1, Word(23), Word(7), Word(23), Word(17)}), 12,
         13, 5, 3, &labels.inRun[23]},
        {"the call alone", with({Word(16), Frame(0, 0), Word(22), 1, Word(23), Word(7), Word(23), Word(17)}), 12, 12, 0,
         0, nullptr},
        // After the call a division, which starts no run.
        {"no run at the site", with({Word(16), Frame(1, 0), Word(157), Word(22), 0, Word(29), Word(17)}), 12, 13, 0, 2,
         nullptr},
        // A loop calling f, whose branch back skips the start of the run before the call: 14..16
        // push local and call; 17..21 store, push local and 9, back while below.
        {"a loop", with({Word(16), Frame(1, 0), Word(5), Word(171), Word(157), Word(22), 0, Word(171), Word(157), Word(1),
                         9, Br(206, 21, 14), Word(157), Word(17)}),
         14, 15, 3, 2, &labels.inRun[171]},
        // The same loop leaving a value on the stack every pass: no bounds cover every pass.
        {"a loop whose stack grows", with({Word(16), Frame(1, 0), Word(5), Word(171), Word(7), Word(157), Word(22), 0,
                                           Word(171), Word(157), Word(1), 9, Br(206, 22, 14), Word(157), Word(17)}),
         14, 16, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanWithLinks(c.code, {0, 5});
        EXPECT_EQ(At(c.call + 1).returnMark, c.mark);
        // The callee's record gets f's one argument (or g's none) with the mark, decoded once.
        const std::uint32_t argumentBytes = c.code[c.call + 1] == 0 ? 8u : 0u;
        EXPECT_EQ(At(c.call + 1).recordArguments, argumentBytes | c.mark);
        if (c.body != nullptr) {
            EXPECT_EQ(At(c.call).returnBody, Distance(c.body));
            EXPECT_EQ(At(c.start).above, c.above);
        }
    }
}

} // namespace loop_plan_test
