#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "InterpTestSupport.h"
#include "engine/shared/interp/InterpLoopPlan.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

using namespace interp_test;
using testsupport::ScriptAssembler;

constexpr std::uint32_t I(std::uint8_t op, std::uint16_t imm = 0, std::uint8_t tag = 0)
{
    return std::uint32_t{op} | (std::uint32_t{tag} << 8) | (std::uint32_t{imm} << 16);
}
std::uint32_t F(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}
std::uint64_t D(double d)
{
    std::uint64_t w;
    std::memcpy(&w, &d, 8);
    return w;
}
// Push words of constants.
std::vector<std::uint32_t> PushI(std::int32_t v)
{
    return {I(1, 0, 2), static_cast<std::uint32_t>(v)};
}
std::vector<std::uint32_t> PushF(float v)
{
    return {I(1, 0, 3), F(v)};
}
std::vector<std::uint32_t> PushL(std::int64_t v)
{
    const auto b = static_cast<std::uint64_t>(v);
    return {I(2, 0, 130), static_cast<std::uint32_t>(b >> 32), static_cast<std::uint32_t>(b)};
}
std::vector<std::uint32_t> PushD(double v)
{
    const std::uint64_t b = D(v);
    return {I(2, 0, 131), static_cast<std::uint32_t>(b >> 32), static_cast<std::uint32_t>(b)};
}
std::vector<std::uint32_t> CatInterp(std::initializer_list<std::vector<std::uint32_t>> parts)
{
    std::vector<std::uint32_t> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

InterpValue IntV(std::int32_t v)
{
    return InterpValue::MakeInt(v);
}
InterpValue WordV(std::uint32_t v, std::uint32_t tag)
{
    return {v, tag};
}
std::vector<InterpValue> Long(std::int64_t v, std::uint32_t tag = 130)
{
    const auto b = static_cast<std::uint64_t>(v);
    return {WordV(static_cast<std::uint32_t>(b), tag), WordV(static_cast<std::uint32_t>(b >> 32), tag)};
}
std::vector<InterpValue> Dbl(double v, std::uint32_t tag = 131)
{
    return Long(static_cast<std::int64_t>(D(v)), tag);
}

struct OpCase {
    const char* name;
    std::vector<std::uint32_t> code; // runs after the enter instruction
    std::vector<InterpValue> result; // one or two slots; empty when the run must fail
};

const float kInterpNaN = std::numeric_limits<float>::quiet_NaN();
const double kNaND = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMinLong = std::numeric_limits<std::int64_t>::min();

std::vector<OpCase> Cases()
{
    return {
        {"addWrapsAround", CatInterp({PushI(0x7FFFFFFF), PushI(1), {I(23)}}), {IntV(kMinInt)}},
        {"subtract", CatInterp({PushI(3), PushI(10), {I(25)}}), {IntV(-7)}},
        {"multiply64", CatInterp({PushL(0x100000000LL), PushL(3), {I(28)}}), Long(0x300000000LL)},
        {"add64WrapsAround", CatInterp({PushL(std::numeric_limits<std::int64_t>::max()), PushL(1), {I(24)}}), Long(kMinLong)},
        {"divideTruncates", CatInterp({PushI(7), PushI(-2), {I(29)}}), {IntV(-3)}},
        {"remainderTakesTheDividendsSign", CatInterp({PushI(-7), PushI(2), {I(31)}}), {IntV(-1)}},
        {"divide64", CatInterp({PushL(-9), PushL(2), {I(30)}}), Long(-4)},
        {"divideByZeroFails", CatInterp({PushI(7), PushI(0), {I(29)}}), {}},
        {"remainderByZeroFails", CatInterp({PushI(7), PushI(0), {I(31)}}), {}},
        {"smallestIntByMinusOneFails", CatInterp({PushI(kMinInt), PushI(-1), {I(29)}}), {}},
        {"smallestIntRemainderByMinusOneFails", CatInterp({PushI(kMinInt), PushI(-1), {I(31)}}), {}},
        {"divide64ByZeroFails", CatInterp({PushL(1), PushL(0), {I(30)}}), {}},
        {"smallestLongByMinusOneFails", CatInterp({PushL(kMinLong), PushL(-1), {I(32)}}), {}},
        {"negateSmallestIntWraps", CatInterp({PushI(kMinInt), {I(33)}}), {IntV(kMinInt)}},
        {"increment64", CatInterp({PushL(0xFFFFFFFFLL), {I(36)}}), Long(0x100000000LL)},
        {"floatAdd", CatInterp({PushF(1.5f), PushF(2.25f), {I(39)}}), {WordV(F(3.75f), 3)}},
        {"doubleDivide", CatInterp({PushD(1.0), PushD(4.0), {I(46)}}), Dbl(0.25)},
        {"floatNegate", CatInterp({PushF(2.0f), {I(47)}}), {WordV(F(-2.0f), 3)}},
        {"nanIsNotEqualToItself", CatInterp({PushF(kInterpNaN), PushF(kInterpNaN), {I(121)}}), {IntV(0)}},
        {"nanIsUnequalToItself", CatInterp({PushF(kInterpNaN), PushF(kInterpNaN), {I(123)}}), {IntV(1)}},
        {"nanIsNotLess", CatInterp({PushF(kInterpNaN), PushF(1.0f), {I(125)}}), {IntV(0)}},
        {"nanIsNotGreaterOrEqual", CatInterp({PushF(1.0f), PushF(kInterpNaN), {I(131)}}), {IntV(0)}},
        {"doubleNanEquality", CatInterp({PushD(kNaND), PushD(kNaND), {I(122)}}), {IntV(0)}},
        {"doubleNanInequality", CatInterp({PushD(kNaND), PushD(1.0), {I(124)}}), {IntV(1)}},
        {"nanIsTrueForLogicalNot", CatInterp({PushF(kInterpNaN), {I(115)}}), {IntV(0)}},
        {"logicalAndOfIntegers", CatInterp({PushI(5), PushI(0), {I(93)}}), {IntV(0)}},
        {"logicalOr64", CatInterp({PushL(0), PushL(0x100000000LL), {I(92)}}), {IntV(1)}},
        {"signedLess", CatInterp({PushI(-1), PushI(1), {I(99)}}), {IntV(1)}},
        {"unsignedLess", CatInterp({PushI(-1), PushI(1), {I(107)}}), {IntV(0)}},
        {"unsignedGreaterOrEqual64", CatInterp({PushL(-1), PushL(1), {I(114)}}), {IntV(1)}},
        {"handlesEqual", {I(9), I(9), I(133)}, {IntV(1)}},
        {"maxUnsignedToFloatRounds", CatInterp({PushI(-1), {I(55)}}), {WordV(F(4294967296.0f), 3)}},
        {"intToFloat", CatInterp({PushI(-3), {I(53)}}), {WordV(F(-3.0f), 3)}},
        {"int64ToDouble", CatInterp({PushL(-5), {I(54)}}), Dbl(-5.0)},
        {"unsigned64ToDouble", CatInterp({PushL(-1), {I(56)}}), Dbl(18446744073709551616.0)},
        {"floatToIntTruncates", CatInterp({PushF(-2.7f), {I(57)}}), {IntV(-2)}},
        {"nanFloatToIntIsIndefinite", CatInterp({PushF(kInterpNaN), {I(57)}}), {IntV(kMinInt)}},
        {"largeFloatToIntIsIndefinite", CatInterp({PushF(3.0e9f), {I(57)}}), {IntV(kMinInt)}},
        {"nanDoubleToLongIsIndefinite", CatInterp({PushD(kNaND), {I(58)}}), Long(kMinLong)},
        {"hugeDoubleToLongIsIndefinite", CatInterp({PushD(-1.0e19), {I(58)}}), Long(kMinLong)},
        {"intToLongSignExtends", CatInterp({PushI(-2), {I(59)}}), Long(-2)},
        {"unsignedToLongZeroExtends", CatInterp({PushI(-2), {I(61)}}), Long(0xFFFFFFFELL)},
        {"longToIntKeepsTheLowWord", CatInterp({PushL(0x123456789LL), {I(60)}}), {IntV(0x23456789)}},
        {"floatToDouble", CatInterp({PushF(0.5f), {I(63)}}), Dbl(0.5)},
        {"doubleToFloat", CatInterp({PushD(0.25), {I(64)}}), {WordV(F(0.25f), 3)}},
        {"floatToTime", CatInterp({PushF(2.0f), {I(65)}}), Dbl(2.0, 195)},
        {"doubleToTimeRetags", CatInterp({PushD(7.5), {I(66)}}), Dbl(7.5, 195)},
        {"shiftLeftTakesTheCountModulo32", CatInterp({PushI(1), PushI(33), {I(143)}}), {IntV(2)}},
        {"arithmeticShiftKeepsTheSign", CatInterp({PushI(-8), PushI(1), {I(145)}}), {IntV(-4)}},
        {"logicalShiftFillsZeros", CatInterp({PushI(kMinInt), PushI(31), {I(147)}}), {IntV(1)}},
        {"shiftLeft64By64GivesZero", CatInterp({PushL(1), PushL(64), {I(144)}}), Long(0)},
        {"arithmeticShift64PastTheWidthGivesTheSign", CatInterp({PushL(-5), PushL(70), {I(146)}}), Long(-1)},
        {"logicalShift64", CatInterp({PushL(kMinLong), PushL(63), {I(148)}}), Long(1)},
        {"bitwiseXor64", CatInterp({PushL(0xFF00FF00FF00LL), PushL(0xFFFF), {I(140)}}), Long(0xFF00FF0000FFLL)},
        {"bitwiseNot", CatInterp({PushI(0), {I(135)}}), {IntV(-1)}},
        {"pushMinusOne", {I(182)}, {IntV(-1)}},
        {"pushLongMinusOne", {I(183)}, Long(-1)},
        {"pushDoubleMinusOne", {I(185)}, Dbl(-1.0)},
        {"pushFloatOne", {I(188)}, {WordV(F(1.0f), 3)}},
        {"pushSignedImmediateWithTag", {I(3, 0xFFFE, 4)}, {WordV(0xFFFFFFFEu, 4)}},
        {"pushImmediateWidened", {I(4, 0xFFFF, 130)}, Long(-1)},
        {"duplicateTopTwo", CatInterp({PushL(0x500000006LL), {I(191), I(24)}}), Long(0xA0000000CLL)},
    };
}

class OpcodeCase : public InterpFixture, public ::testing::WithParamInterface<OpCase> {};

TEST_P(OpcodeCase, givesTheExpectedResult)
{
    const OpCase& c = GetParam();
    as.Enter(0, 0);
    const std::uint32_t opStart = as.Here() + static_cast<std::uint32_t>(c.code.size() - 1) * 4;
    for (const std::uint32_t w : c.code) {
        as.Word(w);
    }
    as.Op(c.result.size() == 2 ? 18 : 17);
    Start();
    const RunStatus status = Run(0);
    if (c.result.empty()) {
        EXPECT_EQ(status, RunStatus::Failed);
        EXPECT_EQ(IpOffset(), opStart) << "ip stays on the failing instruction";
        return;
    }
    ASSERT_EQ(status, RunStatus::Finished);
    ASSERT_EQ(Depth(), c.result.size());
    for (std::size_t i = 0; i < c.result.size(); ++i) {
        EXPECT_EQ(Slot(static_cast<std::uint32_t>(i)).value, c.result[i].value) << "slot " << i;
        EXPECT_EQ(Slot(static_cast<std::uint32_t>(i)).tag, c.result[i].tag) << "slot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Interp, OpcodeCase, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OpCase>& info) { return std::string(info.param.name); });

// --- Locals, arguments, calls and returns ------------------------------------------------

class InterpExecute : public InterpFixture {};

TEST_F(InterpExecute, aFunctionReturningOneValueLeavesItInTheFirstSlot)
{
    // add(a, b): arguments -2 and -1 (b pushed last)
    as.Enter(1, 2);
    as.Op(156).Op(69).Op(23).Op(171); // local 0 = a + b
    as.Op(157).Op(35).Op(17);         // return local 0 + 1
    Start();
    ASSERT_EQ(Run(0, {IntV(40), IntV(1)}), RunStatus::Finished);
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Slot(0).AsInt(), 42);
}

TEST_F(InterpExecute, aSixtyFourBitResultTakesTwoSlotsLowWordFirst)
{
    as.Enter(0, 0);
    as.PushInt64(0x1122334455667788LL).Op(18);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    ASSERT_EQ(Depth(), 2u);
    EXPECT_EQ(Slot(0).value, 0x55667788u);
    EXPECT_EQ(Slot(1).value, 0x11223344u);
}

TEST_F(InterpExecute, localsStartUnsetAndStoresKeepOrPopTheValue)
{
    as.Enter(2, 0);
    as.PushInt(5).PushInt(1).Op(70); // local 1 = 5, the value stays
    as.Op(172);                      // pop into local 1 (the 5 again)
    as.Op(157).Op(17);               // return local 0: never written
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).value, 0xCDCDCDCDu);
    EXPECT_EQ(Slot(0).tag, 0xCDCDCDCDu);
}

TEST_F(InterpExecute, scriptFunctionsCallEachOther)
{
    as.Enter(0, 1).Op(69).Op(69).Op(27).Op(17); // square(x)
    const std::uint32_t main = as.Here();
    as.Enter(0, 0).PushInt(9).CallCode(0).Op(35).Op(17); // square(9) + 1
    Start();
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 82);
}

TEST_F(InterpExecute, theFiveHundredTwelfthNestedCallFailsWithIpOnTheCall)
{
    as.Enter(0, 0);
    const std::uint32_t callAt = as.Here();
    as.CallCode(0).Op(19);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), callAt);
    // the bottom record, the run's record and 510 nested frames
    EXPECT_EQ(call->rec - call->base->records, 511);
}

TEST_F(InterpExecute, unboundedPushesFailInsteadOfLeavingTheStack)
{
    auto loop = as.NewLabel();
    as.Enter(0, 0);
    as.Bind(loop);
    as.Op(7).Jump(86, loop);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_EQ(Depth(), InterpStackBlock::kValueSlots);
}

// Leaves the process-wide budget unlimited again whatever the test did.
class InterpBudget : public InterpFixture {
protected:
    void TearDown() override
    {
        InterpSetInstructionBudget(0);
        InterpFixture::TearDown();
    }

    // Writes an instruction (a word or a small constant in its two-byte form) and records where
    // it starts.
    void OpAt(std::vector<std::uint32_t>& at, std::uint8_t code, std::uint16_t immediate = 0)
    {
        at.push_back(as.Here());
        as.Op(code, immediate, code == 3 || code == 1 ? 2 : 0);
    }

    // Every budget short of the whole run stops the run at 0 on the instruction of `order` it
    // ends before; the whole budget lets it finish.
    void ExpectEachBudgetStopsOn(const std::vector<std::uint32_t>& order)
    {
        for (std::uint64_t budget = 1; budget < order.size(); ++budget) {
            SCOPED_TRACE(budget);
            InterpSetInstructionBudget(budget);
            ASSERT_EQ(Run(0), RunStatus::Failed);
            EXPECT_TRUE(InterpBudgetExhausted());
            EXPECT_EQ(IpOffset(), order[budget]);
        }
        InterpSetInstructionBudget(order.size());
        ASSERT_EQ(Run(0), RunStatus::Finished);
        EXPECT_FALSE(InterpBudgetExhausted());
    }
};

TEST_F(InterpBudget, aRunThatNeverEndsStopsWithStatusThreeOnTheNextInstruction)
{
    auto loop = as.NewLabel();
    as.Enter(0, 0);
    const std::uint32_t loopAt = as.Here();
    as.Bind(loop);
    as.Jump(86, loop);
    Start();
    InterpSetInstructionBudget(1000);
    EXPECT_EQ(InterpInstructionBudget(), 1000u);
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_TRUE(InterpBudgetExhausted());
    EXPECT_EQ(IpOffset(), loopAt);
    EXPECT_EQ(Depth(), 0u) << "the stack stays as the last executed instruction left it";
}

TEST_F(InterpBudget, countsEveryInstructionOfARunAndRenewsForTheNextRun)
{
    as.Enter(0, 0); // 1
    const std::uint32_t returnAt = as.Here() + 8;
    as.PushInt(5).Op(17); // 2, 3
    Start();
    InterpSetInstructionBudget(3);
    EXPECT_EQ(Run(0), RunStatus::Finished);
    EXPECT_FALSE(InterpBudgetExhausted());
    EXPECT_EQ(Slot(0).AsInt(), 5);
    EXPECT_EQ(Run(0), RunStatus::Finished) << "each run starts with the whole budget";

    InterpSetInstructionBudget(2);
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_TRUE(InterpBudgetExhausted());
    EXPECT_EQ(IpOffset(), returnAt);

    InterpSetInstructionBudget(0);
    EXPECT_EQ(Run(0), RunStatus::Finished) << "0 sets no limit";
    EXPECT_FALSE(InterpBudgetExhausted());
}

TEST_F(InterpBudget, aStoreRightAfterAnOperationCountsAsAnInstructionOfItsOwn)
{
    as.Enter(0, 0);                             // 1
    as.PushInt(7).PushInt(2).PushInt(3).Op(23); // 2..5
    const std::uint32_t storeAt = as.Here();
    as.Op(171); // 6
    const std::uint32_t incrementAt = as.Here();
    as.Op(35).Op(171).Op(157).Op(17); // 7..10
    Start();
    const struct {
        std::uint64_t budget;
        std::uint32_t stopsAt;
    } cases[] = {{5, storeAt}, {6, incrementAt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        InterpSetInstructionBudget(c.budget);
        EXPECT_EQ(Run(0), RunStatus::Failed);
        EXPECT_TRUE(InterpBudgetExhausted());
        EXPECT_EQ(IpOffset(), c.stopsAt);
    }
    InterpSetInstructionBudget(10);
    EXPECT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 6) << "2 + 3 stored, then incremented and stored again";
}

// An integer operation followed by a store to a local runs the store without a dispatch of its
// own. Every pair must leave the stack exactly as the two instructions apart do (a no-op
// between them), stop on the store when the budget ends after the operation, and still run
// the store alone when a jump lands on it.
TEST_F(InterpBudget, anOperationAndTheStoreAfterItActAsTheTwoInstructionsApart)
{
    const struct {
        std::uint8_t op;
        std::int32_t expected; // 9 op 4, or 9 alone for increment and decrement
    } operations[] = {{23, 13}, {25, 5}, {27, 36}, {35, 10}, {37, 8}};
    constexpr std::uint32_t kSeen = 12; // three arguments, four locals and what lies above
    for (const auto& operation : operations) {
        const bool unary = operation.op == 35 || operation.op == 37;
        for (std::uint8_t store = 168; store <= 174; ++store) {
            SCOPED_TRACE(testing::Message() << "op " << int(operation.op) << ", store " << int(store));
            std::vector<InterpValue> stacks[2];
            std::uint32_t storeAt = 0;
            for (int apart = 0; apart < 2; ++apart) {
                as = ScriptAssembler();
                as.Enter(4, 3).PushInt(9); // 1, 2
                if (!unary) {
                    as.PushInt(4); // 3
                }
                as.Op(operation.op);
                if (apart != 0) {
                    as.Op(0);
                }
                storeAt = as.Here();
                as.Op(store).Op(19);
                Start();
                ASSERT_EQ(Run(0, {IntV(-1), IntV(-2), IntV(-3)}), RunStatus::Finished);
                for (std::uint32_t i = 0; i < kSeen; ++i) {
                    stacks[apart].push_back(Slot(i));
                }
                Stop();
            }
            const std::uint32_t slot = 3 + (store - 171); // the frame starts above the three arguments
            EXPECT_EQ(stacks[0][slot].AsInt(), operation.expected);
            EXPECT_EQ(stacks[0][slot].tag, 2u);
            for (std::uint32_t i = 0; i < kSeen; ++i) {
                EXPECT_EQ(stacks[0][i].value, stacks[1][i].value) << "slot " << i;
                EXPECT_EQ(stacks[0][i].tag, stacks[1][i].tag) << "slot " << i;
            }

            // The pair again, stopped by the budget right after the operation.
            as = ScriptAssembler();
            as.Enter(4, 3).PushInt(9);
            if (!unary) {
                as.PushInt(4);
            }
            as.Op(operation.op);
            storeAt = as.Here();
            as.Op(store).Op(19);
            Start();
            InterpSetInstructionBudget(unary ? 3 : 4);
            EXPECT_EQ(Run(0, {IntV(-1), IntV(-2), IntV(-3)}), RunStatus::Failed);
            EXPECT_TRUE(InterpBudgetExhausted());
            EXPECT_EQ(IpOffset(), storeAt);
            // Untouched: the argument it held, or a local as the enter instruction left it.
            const std::uint32_t before = store < 171 ? static_cast<std::uint32_t>(-1 - (store - 168)) : 0xCDCDCDCDu;
            EXPECT_EQ(Slot(slot).value, before) << "the store did not run";
            InterpSetInstructionBudget(0);
            Stop();
        }
    }

    // A jump onto the store runs it alone: the value pushed before the jump is stored.
    as = ScriptAssembler();
    auto onStore = as.NewLabel();
    as.Enter(1, 0).PushInt(21).Jump(86, onStore).PushInt(2).Op(23);
    as.Bind(onStore);
    as.Op(171).Op(157).Op(17);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 21);
    Stop();

    // A store below the stack after an operation fails with ip on the store, not the operation.
    as = ScriptAssembler();
    as.Enter(0, 0).PushInt(1).PushInt(2).Op(23);
    const std::uint32_t badStoreAt = as.Here();
    as.Op(168).Op(19);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_FALSE(InterpBudgetExhausted());
    EXPECT_EQ(IpOffset(), badStoreAt);
}

// A constant pushed right before the operation that takes it runs with that operation (and a
// store after it) in one dispatch inside a run. Every constant form with every operation that
// takes it must leave the stack as the instructions apart do (a no-op between them), and a
// compare-and-branch must go the same way.
TEST_F(InterpExecute, aConstantAndTheOperationTakingItActAsTheInstructionsApart)
{
    const struct {
        const char* name;
        std::uint8_t op;
        std::uint16_t immediate;
        std::uint8_t tag;
    } constants[] = {{"small -4", 3, static_cast<std::uint16_t>(-4), 2},
                     {"zero", 5, 0, 0},
                     {"one", 7, 0, 0},
                     {"minus one", 182, 0, 0},
                     {"word", 1, 0, 2}};
    const std::uint8_t takers[] = {23, 25, 27, 196, 198, 200, 202, 204, 206, 208, 210, 212, 214};
    constexpr std::uint32_t kSeen = 12;
    for (const auto& constant : constants) {
        for (const std::uint8_t taker : takers) {
            const bool branch = taker >= 196;
            for (const bool store : {false, true}) {
                if (branch && store) {
                    continue;
                }
                SCOPED_TRACE(testing::Message() << constant.name << ", op " << int(taker) << ", store " << store);
                std::vector<InterpValue> stacks[2];
                for (int apart = 0; apart < 2; ++apart) {
                    as = ScriptAssembler();
                    auto skip = as.NewLabel();
                    as.Enter(4, 0).PushInt(-7).PushInt(3); // the constant meets 3
                    as.Op(constant.op, constant.immediate, constant.tag);
                    if (constant.op == 1) {
                        as.Word(0x80000001u);
                    }
                    if (apart != 0) {
                        as.Op(0);
                    }
                    if (branch) {
                        as.Jump(taker, skip).PushInt(111).Op(172);
                        as.Bind(skip);
                    } else {
                        as.Op(taker);
                        if (store) {
                            as.Op(173);
                        }
                    }
                    as.Op(19);
                    Start();
                    ASSERT_EQ(Run(0), RunStatus::Finished);
                    for (std::uint32_t i = 0; i < kSeen; ++i) {
                        stacks[apart].push_back(Slot(i));
                    }
                    Stop();
                }
                for (std::uint32_t i = 0; i < kSeen; ++i) {
                    EXPECT_EQ(stacks[0][i].value, stacks[1][i].value) << "slot " << i;
                    EXPECT_EQ(stacks[0][i].tag, stacks[1][i].tag) << "slot " << i;
                }
            }
        }
    }
}

// Straight stretches of code are checked once when entered and then run without checks of
// their own. Whatever budget a run gets, it must stop on the very instruction the budget ends
// before, through a loop whose body is left early by a branch and whose operations are
// followed by stores.
TEST_F(InterpBudget, everyBudgetStopsOnTheInstructionItEndsBefore)
{
    auto top = as.NewLabel();
    auto skip = as.NewLabel();
    std::vector<std::uint32_t> at; // instruction offsets in the order they are written
    auto op = [&](std::uint8_t code, std::uint16_t immediate = 0) {
        at.push_back(as.Here());
        as.Op(code, immediate);
    };
    at.push_back(as.Here());
    as.Enter(2, 0);                    // 0
    op(5), op(171), op(5), op(172);    // 1..4: sum = 0, i = 0
    as.Bind(top);                      //
    op(157), op(158), op(23), op(171); // 5..8: sum += i
    op(158);                           // 9
    at.push_back(as.Here());           //
    as.Jump(84, skip);                 // 10: skip the next line while i is 0
    op(157), op(35), op(171);          // 11..13: sum += 1
    as.Bind(skip);                     //
    op(158), op(35), op(172);          // 14..16: i += 1
    op(158), op(3, 3);                 // 17, 18
    at.push_back(as.Here());           //
    as.Jump(206, top);                 // 19: back while i < 3
    op(157), op(17);                   // 20, 21
    std::vector<std::uint32_t> trace;
    auto walk = [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t i = from; i <= to; ++i) {
            trace.push_back(at[i]);
        }
    };
    walk(0, 10), walk(14, 19);              // i = 0: the skip is taken
    walk(5, 19), walk(5, 19), walk(20, 21); // i = 1, 2; then the return
    Start();
    ExpectEachBudgetStopsOn(trace);
    EXPECT_EQ(Slot(0).AsInt(), 5) << "0 + (1 + 1) + (2 + 1)";
}

// A run that grows the stack by three runs without its checks while three slots are free and in
// the checked forms once two are: the push that finds the stack full fails, on itself.
TEST_F(InterpExecute, aRunAtTheStacksEndFallsBackToTheCheckedFormsAtTheLastFreeSlot)
{
    auto loop = as.NewLabel();
    as.Enter(1, 0).Op(5).Op(171);
    as.Bind(loop);
    as.Op(7).OpS(149, 0).Op(157);
    const std::uint32_t pushAt = as.Here();
    as.PushInt(1000000).Jump(206, loop); // leaves the 1 each pass: back while local 0 < 1000000
    as.Op(17);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_FALSE(InterpBudgetExhausted());
    EXPECT_EQ(IpOffset(), pushAt);
    EXPECT_EQ(Depth(), InterpStackBlock::kValueSlots);
}

TEST_F(InterpExecute, aRunEnteredInsideAStraightStretchChecksEveryInstruction)
{
    // Entered at the add, two values short: the checked add reports it.
    as.Enter(0, 0).Op(7).Op(7);
    const std::uint32_t addAt = as.Here();
    as.Op(23).Op(35).Op(17);
    Start();
    EXPECT_EQ(Run(addAt), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), addAt);
}

TEST_F(InterpExecute, malformedCodeFailsWithStatusThree)
{
    struct Case {
        const char* name;
        std::vector<std::uint32_t> code;
        // Where it stops (the word's index in the code) and the values the stack holds then,
        // for failures inside a straight stretch of code, which must run in the checked forms.
        int failingWord = -1;
        std::uint32_t depth = 0;
    } cases[] = {
        {"popFromEmptyStack", {I(10)}},
        {"jumpOutOfTheCode", {I(86, 0x4000)}},
        {"jumpIntoTheMiddleOfAWord", {I(86, 2)}},
        {"localBelowTheStack", {I(67, static_cast<std::uint16_t>(-5))}},
        {"unknownOpcode", {I(193)}},
        {"fallingOffTheEnd", {I(0)}},
        {"referenceToAStackSlotAboveTheTop", {I(9), I(1, 0, 2), 50, I(220)}, 3, 0},
        {"referenceToAMissingObject", {I(1, 0, 1), 3, I(5), I(220)}, 3, 0},
        {"writeThroughAReferenceToAMissingObject", {I(7), I(1, 0, 1), 3, I(5), I(222), I(10), I(17)}, 4, 1},
        {"memberOfTheNullHandle", {I(9), I(74, 0)}},
        {"methodOfTheNullHandle", {I(9), I(20), 0}},
        {"switchTableLongerThanTheCode", {I(5), I(87), 0, 1000}},
        {"nativeWithoutHandler", {I(21), 0x7F00FFFF}},
        {"valueTypeThatDoesNotExist", {I(14), 4000}},
        {"classThatDoesNotExist", {I(12), 77}},
        {"codeOffsetOutsideTheCode", {I(22), 0x10000}},
        {"stringIndexOutsideTheTable", {I(15), 3}},
        {"stretchTakingMoreThanTheStackHolds", {I(7), I(7), I(23), I(35), I(23), I(7), I(23), I(17)}, 4, 1},
        {"stretchReadingASlotBelowTheStack",
         {I(7), I(7), I(23), I(67, static_cast<std::uint16_t>(-40)), I(7), I(23), I(17)},
         3,
         1},
        {"stretchWritingASlotAboveTheStack", {I(7), I(7), I(72, 5000), I(7), I(23), I(17)}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        as = ScriptAssembler();
        as.Enter(0, 0);
        for (const std::uint32_t w : c.code) {
            as.Word(w);
        }
        Start();
        EXPECT_EQ(Run(0), RunStatus::Failed);
        if (c.failingWord >= 0) {
            EXPECT_EQ(IpOffset(), 8u + 4u * static_cast<std::uint32_t>(c.failingWord)) << "after the enter instruction";
            EXPECT_EQ(Depth(), c.depth) << "as the instructions before it left the stack";
        }
        Stop();
    }
}

TEST_F(InterpExecute, switchTablesPickTheMatchingOffsetOrTheDefault)
{
    struct Case {
        std::uint8_t opcode;
        std::int64_t value;
        std::int32_t expected;
    } cases[] = {
        {87, 3, 30},    {87, 4, -1},
        {216, -10, 10}, {216, 7, 70},
        {216, 8, -1},   {88, 0x100000000LL, 30},
        {88, 5, -1},    {217, -0x100000000LL, 10},
        {217, 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.opcode) + " " + std::to_string(c.value));
        as = ScriptAssembler();
        as.Enter(0, 0);
        auto dflt = as.NewLabel(), a = as.NewLabel(), b = as.NewLabel(), d = as.NewLabel();
        const bool wide = c.opcode == 88 || c.opcode == 217;
        if (wide) {
            as.PushInt64(c.value);
            as.Switch64(c.opcode, dflt, {{-0x100000000LL, a}, {0x100000000LL, b}, {7, d}});
        } else {
            as.PushInt(static_cast<std::int32_t>(c.value));
            as.Switch32(c.opcode, dflt, {{-10, a}, {3, b}, {7, d}});
        }
        as.Bind(dflt);
        as.PushInt(-1).Op(17);
        as.Bind(a);
        as.PushInt(10).Op(17);
        as.Bind(b);
        as.PushInt(30).Op(17);
        as.Bind(d);
        as.PushInt(70).Op(17);
        Start();
        ASSERT_EQ(Run(0), RunStatus::Finished);
        EXPECT_EQ(Slot(0).AsInt(), c.expected);
        Stop();
    }
}

TEST_F(InterpExecute, anEmptySwitchTableTakesTheDefault)
{
    as.Enter(0, 0);
    auto dflt = as.NewLabel();
    as.PushInt(1).Switch32(87, dflt, {});
    as.PushInt(5).Op(17);
    as.Bind(dflt);
    as.PushInt(6).Op(17);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 6);
}

TEST_F(InterpExecute, compareAndBranchJumpsWhenTheComparisonIsFalse)
{
    as.Enter(0, 0);
    auto skip = as.NewLabel();
    as.PushInt(1).PushInt(2).Jump(200, skip); // 1 < 2 holds: no jump
    as.PushInt(100).Op(17);
    as.Bind(skip);
    as.PushInt(200).Op(17);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 100);
}

TEST_F(InterpExecute, inPlaceIncrementsChangeTheLocal)
{
    as.Enter(3, 0);
    as.PushInt(10).Op(171);                    // local 0 = 10
    as.PushInt64(-1).Op(179);                  // locals 1-2 = -1 (64-bit)
    as.OpS(149, 0).OpS(149, 0).OpS(151, 0);    // +1 +1 -1
    as.OpS(150, 1);                            // 64-bit +1
    as.Op(157).Op(68, 1).Op(60).Op(23).Op(17); // local0 + low(local1)
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 11);
}

TEST_F(InterpExecute, referencesReadAndWriteStackSlots)
{
    as.Enter(1, 0);
    as.PushInt(4).Op(171);            // local 0 = 4
    as.PushInt(9).OpS(82, 0).Op(222); // *(&local0) = 9, the 9 stays
    as.Op(10);
    as.OpS(82, 0).Op(220).Op(17); // return *(&local0)
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 9);
}

// Inside a run a reference's target is checked where it runs: the slot right below the stack top
// is the last one it reaches, one more stops on the reference as it does apart.
TEST_F(InterpExecute, referencesInARunReachUpToTheStackTopAndStopBeyondIt)
{
    as.Enter(2, 0).PushInt(4).Op(171).PushInt(6).Op(172); // local 0 = 4, local 1 = 6
    as.PushInt(9).OpS(82, 0).Op(222, 1).Op(10);           // *(&local0 + 1) = 9, the 9 popped
    as.OpS(82, 0).Op(220, 1).Op(17);                      // return *(&local0 + 1)
    const std::uint32_t second = as.Here();
    as.Enter(1, 0).PushInt(4).Op(171).OpS(82, 0);
    const std::uint32_t readAt = as.Here();
    as.Op(220, 1).Op(17); // local 0 is the top slot: one past it lies above the stack
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 9);
    EXPECT_EQ(Run(second), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), readAt);
    EXPECT_EQ(Depth(), 1u) << "the reference popped, as the read apart leaves it";
}

TEST_F(InterpExecute, stringConstantsBecomeScriptStrings)
{
    as.AddString(u"hello");
    as.Enter(0, 0).Op(15).Word(0).Op(17);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    const ScriptObject* object = ReferenceTable::Instance().Lookup(Slot(0).AsInt());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->typeId, kScriptStringType);
    EXPECT_EQ(static_cast<const ScriptString*>(object->payload)->text.Length(), 5u);
}

// --- Script objects --------------------------------------------------------------------

TEST_F(InterpExecute, newObjectsRunTheirInitialiserAndMethodsReachMembers)
{
    // class 1: member 0 (int, default 7); method 0 sets member 0 to 20 and returns self;
    // method 1 returns member 0 + argument.
    const std::uint32_t init = as.Here();
    as.Enter(0, 1).PushInt(20).Op(80, 0).Op(10).Op(69).Op(17);
    const std::uint32_t get = as.Here();
    as.Enter(0, 2).Op(76, 0).Op(156).Op(23).Op(17);
    const std::uint32_t main = as.Here();
    as.Enter(1, 0).Op(12).Word(1).Op(171); // local 0 = new class 1
    as.PushInt(5).Op(157).Op(20).Word(1).Op(17);
    as.SetClass(1, {1, {IntV(7)}, {}, {init, get}, {}});
    Start();
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 25);
}

TEST_F(InterpExecute, aMethodIndexBeyondTheTableFails)
{
    const std::uint32_t init = as.Here();
    as.Enter(0, 1).Op(69).Op(17);
    const std::uint32_t main = as.Here();
    as.Enter(0, 0).Op(12).Word(1);
    const std::uint32_t callAt = as.Here();
    as.Op(20).Word(1).Op(17);
    as.SetClass(1, {1, {}, {}, {init}, {}});
    Start();
    EXPECT_EQ(Run(main), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), callAt);
}

TEST_F(InterpExecute, membersBeyondTheObjectFail)
{
    const std::uint32_t init = as.Here();
    as.Enter(0, 1).Op(69).Op(17);
    const std::uint32_t main = as.Here();
    as.Enter(0, 0).Op(12).Word(1).Op(75, 0).Op(18); // two slots of a one-member object
    as.SetClass(1, {1, {IntV(1)}, {}, {init}, {}});
    Start();
    EXPECT_EQ(Run(main), RunStatus::Failed);
}

// --- Natives -----------------------------------------------------------------------------

NativeStatus AddTen(InterpCallContext* context)
{
    return ReturnInt(context, InterpArgInt(context, 1) + 10);
}

NativeStatus Broken(InterpCallContext*)
{
    return NativeStatus::Error;
}

TEST_F(InterpExecute, nativesPopTheirArgumentsAndPushTheirResult)
{
    natives.extra = {{TestNativeId(1), &AddTen}, {TestNativeId(2), &Broken}};
    as.Enter(0, 0).PushInt(5).CallNative(TestNativeId(1), 8).Op(35).Op(17);
    const std::uint32_t failing = as.Here();
    as.Enter(0, 0).CallNative(TestNativeId(2), 0).Op(19);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 16);
    EXPECT_EQ(Run(failing), RunStatus::Failed);
}

TEST_F(InterpExecute, aNativeClaimingMoreArgumentsThanTheStackHoldsFails)
{
    natives.extra = {{TestNativeId(1), &AddTen}};
    as.Enter(0, 0).PushInt(5).CallNative(TestNativeId(1), 64).Op(17);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
}

// --- Leaf natives ----------------------------------------------------------------------------

// Natives called in both forms: registered through a guard that counts its calls, with the body
// as the leaf form or without one. Where the site is linked to the leaf form the guard never runs.
struct LeafCounts {
    static inline int guardCalls = 0;
};

NativeStatus AddTenBody(InterpCallContext* context)
{
    return ReturnInt(context, InterpArgInt(context, 1) + 10);
}
NativeStatus FailsBody(InterpCallContext*)
{
    return NativeStatus::Error;
}
// Collects while the caller holds an object only on its stack.
NativeStatus CollectsBody(InterpCallContext* context)
{
    ReferenceTable::Instance().Collect();
    return ReturnFromNative(context);
}
template <std::uint32_t Slots, NativeHandler Body> NativeStatus Guarded(InterpCallContext* context)
{
    ++LeafCounts::guardCalls;
    return InterpHasArgumentSlots(context, Slots) ? Body(context) : NativeStatus::Error;
}

constexpr NativeId kAddTen = TestNativeId(31), kFails = TestNativeId(32), kCollects = TestNativeId(33);

class InterpLeafNatives : public InterpFixture {
protected:
    void SetUp() override
    {
        natives.extra = {{kAddTen, &Guarded<1, &AddTenBody>},
                         {kFails, &Guarded<0, &FailsBody>},
                         {kCollects, &Guarded<0, &CollectsBody>}};
    }
    void TearDown() override
    {
        InterpSetInstructionBudget(0);
        Forget();
        InterpFixture::TearDown();
    }
    static void Forget()
    {
        ForgetLeafNativeForTesting(&Guarded<1, &AddTenBody>);
        ForgetLeafNativeForTesting(&Guarded<0, &FailsBody>);
        ForgetLeafNativeForTesting(&Guarded<0, &CollectsBody>);
    }
    // Runs check over the program once with every native in its full form and once with the
    // leaf forms declared (addTen's with `addTenResults` result slots), from a fresh start.
    template <class Check> void InBothForms(Check check, std::uint32_t addTenResults = 1)
    {
        for (const bool leaf : {false, true}) {
            SCOPED_TRACE(leaf ? "leaf forms" : "full calls");
            Forget();
            if (leaf) {
                ASSERT_TRUE(DeclareLeafNative(&Guarded<1, &AddTenBody>, {&AddTenBody, 1, addTenResults}));
                ASSERT_TRUE(DeclareLeafNative(&Guarded<0, &FailsBody>, {&FailsBody, 0, 0}));
                ASSERT_TRUE(DeclareLeafNative(&Guarded<0, &CollectsBody>, {&CollectsBody, 0, 0}));
            }
            LeafCounts::guardCalls = 0;
            Start();
            check(leaf);
            Stop();
        }
    }
};

TEST_F(InterpLeafNatives, aSitePassingTheSlotsTheBodyReadsCallsItWithoutTheGuard)
{
    // return addTen(5) + 1, twice in a loop; then addTen with no argument slots.
    as.Enter(1, 0).Op(5).Op(171);
    const auto top = as.NewLabel();
    as.Bind(top);
    as.PushInt(5).CallNative(kAddTen, 8).Op(35).Op(10);
    as.Op(157).Op(35).Op(171).Op(157).Op(3, 2, 2).Jump(206, top);
    as.PushInt(5).CallNative(kAddTen, 8).Op(35).Op(17);
    const std::uint32_t short_ = as.Here();
    as.Enter(0, 0).PushInt(5).CallNative(kAddTen, 0).Op(17);
    // The call in a stretch too short for a run (an object made after it): it stands apart.
    const std::uint32_t apart = as.Here();
    as.Enter(0, 0).PushInt(5).CallNative(kAddTen, 8).Op(14).Word(kCountedType).Op(10).Op(35).Op(17);
    InBothForms([&](bool leaf) {
        ASSERT_EQ(Run(0), RunStatus::Finished);
        EXPECT_EQ(Depth(), 1u);
        EXPECT_EQ(Slot(0).AsInt(), 16);
        EXPECT_EQ(LeafCounts::guardCalls, leaf ? 0 : 3);
        LeafCounts::guardCalls = 0;
        ASSERT_EQ(Run(apart), RunStatus::Finished);
        EXPECT_EQ(Slot(0).AsInt(), 16);
        EXPECT_EQ(LeafCounts::guardCalls, leaf ? 0 : 1);
        LeafCounts::guardCalls = 0;
        EXPECT_EQ(Run(short_), RunStatus::Failed) << "the short site keeps the guard";
        EXPECT_EQ(LeafCounts::guardCalls, 1);
    });
}

TEST_F(InterpLeafNatives, aFailingBodyLeavesTheCallAsTheFullCallDoes)
{
    as.Enter(2, 0).PushInt(7).PushInt(8).CallNative(kFails, 16).Op(17);
    struct State {
        const std::uint32_t* ip;
        std::ptrdiff_t sp, fp, rec;
        std::uint32_t recordArguments;
        bool operator==(const State&) const = default;
    };
    std::vector<State> seen;
    InBothForms([&](bool) {
        ASSERT_EQ(Run(0), RunStatus::Failed);
        const InterpStackBlock* block = call->base;
        seen.push_back({call->ip, call->sp - block->values, call->fp - block->values, call->rec - block->records,
                        call->rec->argumentBytes});
        EXPECT_EQ(call->rec[-1].savedIp, InterpProgram()->CodeWords() + 8) << "the caller goes on after the call";
        EXPECT_EQ(call->rec->fp, call->fp);
    });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0] == seen[1]);
}

TEST_F(InterpLeafNatives, aBodyLeavingOtherThanItsDeclaredResultsKeepsTheStackItWrote)
{
    as.Enter(0, 0).PushInt(5).CallNative(kAddTen, 8).Op(35).Op(17);
    // Declared with two result slots, the body leaves one.
    InBothForms(
        [&](bool) {
            ASSERT_EQ(Run(0), RunStatus::Finished);
            EXPECT_EQ(Depth(), 1u);
            EXPECT_EQ(Slot(0).AsInt(), 16);
        },
        2);
}

TEST_F(InterpLeafNatives, aCollectionInsideTheBodySeesWhatTheCallerHolds)
{
    // A new counted object, then five more that push it out of the table's recent objects; then
    // the object only on the stack top, pushed after the last object was made, across collects().
    as.Enter(1, 0).Op(14).Word(kCountedType).Op(171);
    for (int i = 0; i < 5; ++i) {
        as.Op(14).Word(kCountedType).Op(10);
    }
    as.Op(157).Op(182).Op(171).CallNative(kCollects, 0).Op(17);
    InBothForms([&](bool) {
        ASSERT_EQ(Run(0), RunStatus::Finished);
        ASSERT_EQ(Depth(), 1u);
        const ScriptObject* held = ReferenceTable::Instance().Lookup(Slot(0).AsInt());
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->flags & ReferenceTable::kMarkMask, ReferenceTable::Instance().GetMark())
            << "the collection inside the native reached it";
    });
}

TEST_F(InterpLeafNatives, everyBudgetStopsOnTheInstructionItEndsBefore)
{
    std::vector<std::uint32_t> order;
    as.Enter(0, 0);
    order.push_back(as.Here());
    as.PushInt(5);
    order.push_back(as.Here());
    as.CallNative(kAddTen, 8);
    order.push_back(as.Here());
    as.Op(35);
    order.push_back(as.Here());
    as.Op(17);
    InBothForms([&](bool) {
        // The enter is the first instruction paid.
        for (std::uint64_t budget = 1; budget <= order.size(); ++budget) {
            SCOPED_TRACE(budget);
            InterpSetInstructionBudget(budget);
            ASSERT_EQ(Run(0), RunStatus::Failed);
            EXPECT_TRUE(InterpBudgetExhausted());
            EXPECT_EQ(IpOffset(), order[budget - 1]);
        }
        InterpSetInstructionBudget(order.size() + 1);
        ASSERT_EQ(Run(0), RunStatus::Finished);
        EXPECT_EQ(Slot(0).AsInt(), 16);
    });
}

// --- Fused sequences ------------------------------------------------------------------------

// One instruction of a sequence: its word and, for opcode 1, the constant word after it.
struct SeqInsn {
    std::uint32_t word;
    bool withWord = false;
    std::uint32_t constant = 0;
};

class InterpFused : public InterpFixture {
protected:
    static constexpr std::uint32_t kSeen = 16; // three arguments, four locals and what lies above

    // Runs the sequence after an enter with four locals and three arguments, the locals set first,
    // and returns the stack block's first slots. `apart` puts a no-op after every instruction,
    // which keeps each one in its own dispatch; `atStart` lets a jump land on the first one, so
    // that the sequence starts a run. A branch ending the sequence skips a store of 111.
    std::vector<InterpValue> RunSequence(const std::vector<SeqInsn>& sequence, bool apart, bool atStart)
    {
        as = ScriptAssembler();
        auto skip = as.NewLabel();
        auto here = as.NewLabel();
        as.Enter(4, 3);
        as.PushInt(7).Op(171).PushInt(0x7FFFFFFF).Op(172).PushInt(-3).Op(173).PushFloat(1.5f).Op(174);
        if (atStart) {
            as.Jump(86, here);
        }
        as.Bind(here);
        for (const SeqInsn& insn : sequence) {
            const std::uint32_t op = insn.word & 0xFFu;
            if (op >= 196 && op <= 214) {
                as.Jump(static_cast<std::uint8_t>(op), skip).PushInt(111).Op(172);
                as.Bind(skip);
            } else {
                as.Word(insn.word);
                if (insn.withWord) {
                    as.Word(insn.constant);
                }
            }
            if (apart) {
                as.Op(0);
            }
        }
        as.Op(19);
        Start();
        std::vector<InterpValue> seen;
        EXPECT_EQ(Run(0, {IntV(-1), IntV(-2000000000), WordV(0x40000000u, 3)}), RunStatus::Finished);
        for (std::uint32_t i = 0; i < kSeen; ++i) {
            seen.push_back(Slot(i));
        }
        Stop();
        return seen;
    }
};

// A sequence to check, what the trace calls it, and the load of another local that its prefixed
// run starts with.
struct FusedCase {
    std::string what;
    std::vector<SeqInsn> sequence;
    std::uint32_t prefixLoad;
};

// Every fused shape with every operation it ends with, over locals and arguments of each load
// form, every constant form and every store form. The loads rotate through the list, so the
// cases are made once, in one order, and the slices below each run a part of them.
const std::vector<FusedCase>& FusedCases()
{
    static const std::vector<FusedCase> all = [] {
        const std::uint32_t loads[] = {I(157), I(158), I(159), I(160), I(67, 2), I(69), I(155), I(156)};
        const SeqInsn seconds[] = {{I(3, static_cast<std::uint16_t>(-5), 2)},
                                   {I(3, 9, 5)},
                                   {I(5)},
                                   {I(7)},
                                   {I(182)},
                                   {I(1, 0, 2), true, 0x80000001u},
                                   {I(1, 0, 6), true, 3},
                                   {I(158)},
                                   {I(160)},
                                   {I(67, 1)},
                                   {I(69)},
                                   {I(155)}};
        const std::uint8_t binaries[] = {23, 25, 27};
        const std::uint8_t branches[] = {196, 198, 200, 202, 204, 206, 208, 210, 212, 214};
        const std::uint32_t stores[] = {
            0, I(168), I(170), I(171), I(174), I(72, 1), I(72, static_cast<std::uint16_t>(-2))};
        std::vector<FusedCase> cases;
        std::size_t turn = 0;
        // The prefixed run loads a local the sequence does not take.
        auto add = [&](const testing::Message& what, std::vector<SeqInsn> sequence) {
            cases.push_back({what.GetString(), std::move(sequence), loads[(turn + 3) % std::size(loads)]});
        };
        for (std::size_t k = 0; k < std::size(seconds); ++k) {
            for (const std::uint8_t op : binaries) {
                for (const std::uint32_t store : stores) {
                    const std::uint32_t load = loads[turn++ % std::size(loads)];
                    std::vector<SeqInsn> sequence{{load}, seconds[k], {I(op)}};
                    if (store != 0) {
                        sequence.push_back({store});
                    }
                    add(testing::Message() << "load " << (load & 0xFFu) << ", second " << (seconds[k].word & 0xFFu)
                                           << ", op " << int(op) << ", store " << (store & 0xFFu),
                        std::move(sequence));
                }
            }
            for (const std::uint8_t op : branches) {
                const std::uint32_t load = loads[turn++ % std::size(loads)];
                add(testing::Message() << "load " << (load & 0xFFu) << ", second " << (seconds[k].word & 0xFFu)
                                       << ", branch " << int(op),
                    {{load}, seconds[k], {I(op)}});
            }
        }
        for (const std::uint32_t load : loads) {
            for (const std::uint8_t op : {35, 37}) {
                for (const std::uint32_t store : stores) {
                    std::vector<SeqInsn> sequence{{load}, {I(op)}};
                    if (store != 0) {
                        sequence.push_back({store});
                    }
                    add(testing::Message()
                            << "load " << (load & 0xFFu) << ", op " << int(op) << ", store " << (store & 0xFFu),
                        std::move(sequence));
                }
            }
        }
        // An operation on two values, then a constant and the operation or branch taking it.
        for (const std::uint8_t op : binaries) {
            for (std::size_t k = 0; k < 7; ++k) {
                for (const std::uint8_t taker : binaries) {
                    for (const std::uint32_t store : {std::uint32_t{0}, I(170), I(174)}) {
                        const std::uint32_t load = loads[turn++ % std::size(loads)];
                        std::vector<SeqInsn> sequence{{load}, {I(190)}, {I(op)}, seconds[k], {I(taker)}};
                        if (store != 0) {
                            sequence.push_back({store});
                        }
                        add(testing::Message() << "op " << int(op) << ", constant " << (seconds[k].word & 0xFFu)
                                               << ", taker " << int(taker) << ", store " << (store & 0xFFu),
                            std::move(sequence));
                    }
                }
                for (const std::uint8_t taker : branches) {
                    const std::uint32_t load = loads[turn++ % std::size(loads)];
                    add(testing::Message() << "op " << int(op) << ", constant " << (seconds[k].word & 0xFFu)
                                           << ", branch " << int(taker),
                        {{load}, {I(190)}, {I(op)}, seconds[k], {I(taker)}});
                }
            }
        }
        return cases;
    }();
    return all;
}

// Under the sanitizers the cases take half a minute in one piece: in slices they spread over
// the area's test processes.
constexpr std::size_t kFusedSlices = 8;

class InterpFusedSlice : public InterpFused, public testing::WithParamInterface<std::size_t> {};

// Each sequence, alone and after a load of another local, must leave the stack and the slots
// exactly as the instructions apart do: at a run's start and inside a run.
TEST_P(InterpFusedSlice, everySequenceActsAsItsInstructionsApart)
{
    const std::vector<FusedCase>& cases = FusedCases();
    ASSERT_GT(cases.size(), 700u);
    const std::size_t begin = cases.size() * GetParam() / kFusedSlices;
    const std::size_t end = cases.size() * (GetParam() + 1) / kFusedSlices;
    for (std::size_t c = begin; c < end; ++c) {
        SCOPED_TRACE(cases[c].what);
        std::vector<SeqInsn> prefixed{{cases[c].prefixLoad}};
        prefixed.insert(prefixed.end(), cases[c].sequence.begin(), cases[c].sequence.end());
        const std::vector<SeqInsn>* const both[] = {&cases[c].sequence, &prefixed};
        for (const auto* run : both) {
            for (const bool atStart : {false, true}) {
                SCOPED_TRACE(testing::Message() << "at start " << atStart << ", prefixed " << (run == &prefixed));
                const std::vector<InterpValue> fused = RunSequence(*run, false, atStart);
                const std::vector<InterpValue> apart = RunSequence(*run, true, atStart);
                for (std::uint32_t i = 0; i < kSeen; ++i) {
                    EXPECT_EQ(fused[i].value, apart[i].value) << "slot " << i;
                    EXPECT_EQ(fused[i].tag, apart[i].tag) << "slot " << i;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Slices, InterpFusedSlice, testing::Range<std::size_t>(0, kFusedSlices));

// A statement such as `x = a + b * 3 + 1`: a local, a sequence taking a second local or a
// constant, an operation, a constant and the operation taking it, and a store. Every operation in
// each of the three places with every constant form after it, the sequence's second value and the
// store rotating through their forms (the statement joins those with a small constant second and
// a store; the others run as their parts), at a run's start and inside a run, must leave the stack
// and the slots as the instructions apart do.
TEST_F(InterpFused, everyStatementActsAsItsInstructionsApart)
{
    const std::uint32_t loads[] = {I(157), I(158), I(159), I(160), I(67, 2), I(69), I(155), I(156)};
    const SeqInsn seconds[] = {{I(3, static_cast<std::uint16_t>(-5), 2)}, {I(3, 9, 5)}, {I(5)}, {I(7)}, {I(182)},
                               {I(1, 0, 2), true, 0x80000001u},           {I(158)}};
    const SeqInsn constants[] = {
        {I(3, static_cast<std::uint16_t>(-5), 2)}, {I(3, 9, 5)},         {I(5)}, {I(7)}, {I(182)},
        {I(1, 0, 2), true, 0x80000001u},           {I(1, 0, 6), true, 3}};
    const std::uint32_t stores[] = {I(171), I(168), I(174), I(72, 1), I(72, static_cast<std::uint16_t>(-2)), I(173), 0};
    const std::uint8_t binaries[] = {23, 25, 27};
    std::size_t turn = 0;
    for (const std::uint8_t op : binaries) {
        for (const std::uint8_t then : binaries) {
            for (const SeqInsn& constant : constants) {
                for (const std::uint8_t taker : binaries) {
                    const SeqInsn& second = seconds[turn % std::size(seconds)];
                    const std::uint32_t store = stores[turn % std::size(stores)];
                    std::vector<SeqInsn> statement{{loads[turn % std::size(loads)]},
                                                   {loads[(turn + 3) % std::size(loads)]},
                                                   second,
                                                   {I(op)},
                                                   {I(then)},
                                                   constant,
                                                   {I(taker)}};
                    if (store != 0) {
                        statement.push_back({store});
                    }
                    ++turn;
                    SCOPED_TRACE(testing::Message()
                                 << "second " << (second.word & 0xFFu) << ", op " << int(op) << ", then " << int(then)
                                 << ", constant " << (constant.word & 0xFFu) << ", taker " << int(taker) << ", store "
                                 << (store & 0xFFu));
                    for (const bool atStart : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "at start " << atStart);
                        const std::vector<InterpValue> joined = RunSequence(statement, false, atStart);
                        const std::vector<InterpValue> apart = RunSequence(statement, true, atStart);
                        for (std::uint32_t i = 0; i < kSeen; ++i) {
                            EXPECT_EQ(joined[i].value, apart[i].value) << "slot " << i;
                            EXPECT_EQ(joined[i].tag, apart[i].tag) << "slot " << i;
                        }
                    }
                }
            }
        }
    }
}

// A statement whose locals lie at or above the stack top (code from outside may name any slot in
// the stack) sees the writes of its own parts as the instructions apart do: the second local read
// where the first one's push wrote, the store into the slots its parts leave their values in.
TEST_F(InterpFused, aStatementOverTheStackTopActsAsItsInstructionsApart)
{
    // The frame has 4 locals, so slot 4 is the stack top at the statement.
    const struct {
        std::uint32_t first, second, store;
        const char* what;
    } cases[] = {
        {I(157), I(67, 4), I(171), "the second local is the first one's push"},
        {I(67, 4), I(67, 4), I(172), "both locals at the stack top"},
        {I(157), I(158), I(72, 4), "the store where the result stands"},
        {I(157), I(158), I(72, 5), "the store where the joined constant stands"},
        {I(157), I(158), I(72, 6), "the store where the sequence's constant stands"},
    };
    for (const auto& c : cases) {
        for (const SeqInsn& constant : {SeqInsn{I(7)}, SeqInsn{I(1, 0, 2), true, 0x80000001u}}) {
            const std::vector<SeqInsn> statement{{c.first}, {c.second}, {I(3, 3, 2)}, {I(27)},
                                                 {I(23)},   constant,   {I(25)},      {c.store}};
            for (const bool atStart : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.what << ", word constant " << constant.withWord << ", at start "
                                                << atStart);
                const std::vector<InterpValue> joined = RunSequence(statement, false, atStart);
                const std::vector<InterpValue> apart = RunSequence(statement, true, atStart);
                for (std::uint32_t i = 0; i < kSeen; ++i) {
                    EXPECT_EQ(joined[i].value, apart[i].value) << "slot " << i;
                    EXPECT_EQ(joined[i].tag, apart[i].tag) << "slot " << i;
                }
            }
        }
    }
}

// A statement in a run that cannot pass its checks runs in the checked forms and stops on the
// failing instruction: here the store, far below the stack, after the rest ran.
TEST_F(InterpFused, aStatementThatWouldFailStopsOnItsStore)
{
    as.Enter(2, 0).PushInt(4).Op(171).PushInt(5).Op(172);
    as.Op(157).Op(158).Op(3, 3, 2).Op(27).Op(23).Op(7).Op(23);
    const std::uint32_t storeAt = as.Here();
    as.Op(72, static_cast<std::uint16_t>(-100)).Op(157).Op(17);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), storeAt);
    EXPECT_EQ(Slot(2).AsInt(), 20) << "4 + 5 * 3 + 1 stands on the stack";
}

// A jump onto an inner instruction of a sequence runs the instructions from there: the plan
// must not have fused the ones before it with the ones after.
TEST_F(InterpFused, aJumpOntoTheMiddleOfASequenceRunsFromThere)
{
    auto middle = as.NewLabel();
    as.Enter(1, 0).PushInt(5).Jump(86, middle);
    as.Op(157); // never runs
    as.Bind(middle);
    as.Op(3, 2, 2).Op(23).Op(171).Op(157).Op(17);
    // A loop adding 10 to local 0 whose first pass enters at the add, with 1000 and 5 on the stack.
    const std::uint32_t second = as.Here();
    auto loop = as.NewLabel();
    auto onAdd = as.NewLabel();
    as.Enter(1, 0).PushInt(0).Op(171).PushInt(1000).PushInt(5).Jump(86, onAdd);
    as.Bind(loop);
    as.Op(157).Op(1, 0, 2).Word(10);
    as.Bind(onAdd);
    as.Op(23).Op(171);
    as.Op(157).PushInt(1050).Jump(206, loop); // back while local 0 < 1050
    as.Op(157).Op(17);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 7) << "5 + 2";
    ASSERT_EQ(Run(second), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 1055) << "1005, then 10 more until 1050 is passed";
}

// A sequence at a run's start whose run cannot pass its checks runs in the checked forms, which
// stop on the failing instruction: a load below the stack, a store below the stack.
TEST_F(InterpFused, aSequenceThatWouldFailStopsOnItsOwnInstruction)
{
    as.Enter(0, 0);
    const std::uint32_t loadAt = as.Here();
    as.Op(155).Op(3, 1, 2).Op(23).Op(171).Op(19);
    const std::uint32_t second = as.Here();
    as.Enter(1, 0).Op(157).Op(3, 1, 2).Op(23);
    const std::uint32_t storeAt = as.Here();
    as.Op(72, static_cast<std::uint16_t>(-100)).Op(19);
    Start();
    EXPECT_EQ(Run(0), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), loadAt) << "argument -3 lies below the stack";
    EXPECT_EQ(Run(second), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), storeAt) << "the local, the constant and the add ran";
}

// An element of an array local read as `t[i]` or `s + t[i]`: the reference, the index's load, the
// add and the read through the reference run in one dispatch inside a run. They must leave the
// stack and the slots as the instructions apart do, and an element beyond the stack top (an index
// too large, one that wraps the add, a local above the top read as the index) must stop on the
// read with the stack the instructions apart leave.
class InterpElementRead : public InterpFixture {
protected:
    static constexpr std::uint32_t kSeen = 14; // three arguments, four locals and what lies above
    struct Outcome {
        RunStatus status;
        bool onRead; // stopped on the read
        std::uint32_t depth;
        std::vector<InterpValue> slots;
    };
    // After an enter with three arguments (-1, -2, 5) and four locals (7, 0x7FFFFFFF, -3, 2): local 0
    // loaded first when `prefixed`, the reference to the local `array`, the `index` load, the add and
    // the read with `offset`, then a return. `apart` puts a no-op after every instruction, which keeps
    // each one in its own dispatch; `atStart` lets a jump land on the first one.
    // With `then`, that operation and the store `store` follow the read.
    Outcome RunRead(std::int16_t array, std::uint32_t index, std::uint16_t offset, bool prefixed, bool apart,
                    bool atStart, std::uint8_t then = 0, std::uint32_t store = 0)
    {
        as = ScriptAssembler();
        auto here = as.NewLabel();
        as.Enter(4, 3);
        as.PushInt(7).Op(171).PushInt(0x7FFFFFFF).Op(172).PushInt(-3).Op(173).PushInt(2).Op(174);
        if (atStart) {
            as.Jump(86, here);
        }
        as.Bind(here);
        auto put = [&](auto emit) {
            emit();
            if (apart) {
                as.Op(0);
            }
        };
        if (prefixed) {
            put([&] { as.Op(157); });
        }
        put([&] { as.OpS(82, array); });
        put([&] { as.Word(index); });
        put([&] { as.Op(23); });
        const std::uint32_t readAt = as.Here();
        put([&] { as.Op(220, offset); });
        if (then != 0) {
            put([&] { as.Op(then); });
            put([&] { as.Word(store); });
        }
        as.Op(19);
        Start();
        const RunStatus status = Run(0, {IntV(-1), IntV(-2), IntV(5)});
        Outcome o{status, status == RunStatus::Failed && IpOffset() == readAt, Depth(), {}};
        for (std::uint32_t i = 0; i < kSeen; ++i) {
            o.slots.push_back(Slot(i));
        }
        Stop();
        return o;
    }
};

TEST_F(InterpElementRead, actsAsItsInstructionsApartAndStopsOnTheReadBeyondTheStackTop)
{
    // The locals and arguments the reference names, those above the top among them (the slot the
    // reference pushes its container into and the one after it).
    const std::int16_t arrays[] = {-3, -1, 0, 2, 4, 5};
    const std::uint32_t indices[] = {I(157), I(158), I(159), I(160), I(67, 4), I(67, 5), I(69), I(155), I(156)};
    const std::uint16_t offsets[] = {0, 1, 3};
    // The operation taking the element and the store after it (none, add, subtract, multiply),
    // the store rotating through its forms: a local, an argument, the slots above the locals that
    // the reference writes, the long form below the frame.
    const std::uint8_t thens[] = {0, 23, 25, 27};
    const std::uint32_t stores[] = {I(171), I(174), I(170), I(72, 4), I(72, 5), I(72, static_cast<std::uint16_t>(-3))};
    std::size_t finished = 0, failed = 0, turn = 0;
    for (const std::int16_t array : arrays) {
        for (const std::uint32_t index : indices) {
            for (const std::uint16_t offset : offsets) {
                for (const std::uint8_t then : thens) {
                    const std::uint32_t store = stores[turn++ % std::size(stores)];
                    for (const bool prefixed : {false, true}) {
                        for (const bool atStart : {false, true}) {
                            SCOPED_TRACE(testing::Message()
                                         << "array " << array << ", index " << (index & 0xFFu) << "/" << (index >> 16)
                                         << ", offset " << offset << ", then " << int(then) << ", store "
                                         << (store & 0xFFu) << "/" << (store >> 16) << ", prefixed " << prefixed
                                         << ", at start " << atStart);
                            const Outcome fused = RunRead(array, index, offset, prefixed, false, atStart, then, store);
                            const Outcome apart = RunRead(array, index, offset, prefixed, true, atStart, then, store);
                            ASSERT_EQ(fused.status, apart.status);
                            EXPECT_EQ(fused.onRead, apart.onRead);
                            EXPECT_EQ(fused.depth, apart.depth);
                            for (std::uint32_t i = 0; i < kSeen; ++i) {
                                EXPECT_EQ(fused.slots[i].value, apart.slots[i].value) << "slot " << i;
                                EXPECT_EQ(fused.slots[i].tag, apart.slots[i].tag) << "slot " << i;
                            }
                            if (fused.status == RunStatus::Failed) {
                                EXPECT_TRUE(fused.onRead) << "only the read can fail here";
                                ++failed;
                            } else {
                                ++finished;
                            }
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(finished, 100u) << "elements inside the stack";
    EXPECT_GT(failed, 100u) << "elements beyond the stack top";
}

// The element read the array loops of scripts make: `s = s + t[i]` over a filled array local.
TEST_F(InterpElementRead, aLoopOverAnArrayLocalSumsItsElements)
{
    // s (0), i (1), the size (2), t (3 ...)
    constexpr std::int32_t kSize = 20;
    as.Enter(3 + kSize, 0);
    as.PushInt(0).Op(171).PushInt(kSize).Op(173);
    for (std::int32_t k = 0; k < kSize; ++k) {
        as.PushInt(k * k - 50).OpS(72, static_cast<std::int16_t>(3 + k));
    }
    as.PushInt(0).Op(172);
    auto top = as.NewLabel();
    auto done = as.NewLabel();
    as.Bind(top);
    as.Op(158).Op(159).Jump(200, done);                          // while (i < size)
    as.Op(157).OpS(82, 3).Op(158).Op(23).Op(220).Op(23).Op(171); // s = s + t[i]
    as.Op(158).Op(35).Op(172).Jump(86, top);                     // i = i + 1
    as.Bind(done);
    as.Op(157).Op(17);
    Start();
    ASSERT_EQ(Run(0), RunStatus::Finished);
    std::int32_t sum = 0;
    for (std::int32_t k = 0; k < kSize; ++k) {
        sum += k * k - 50;
    }
    EXPECT_EQ(Slot(0).AsInt(), sum);
}

// Budgets that end inside sequences stop on the instruction they end before.
TEST_F(InterpBudget, aBudgetEndingInsideASequenceStopsOnItsInstruction)
{
    std::vector<std::uint32_t> at;
    auto op = [&](std::uint8_t code, std::uint16_t immediate = 0) { OpAt(at, code, immediate); };
    at.push_back(as.Here());
    as.Enter(2, 0);
    op(7), op(171), op(7), op(172);           // 1..4: both locals 1
    op(157), op(3, 4), op(27), op(171);       // 5..8: local 0 * 4 into local 0
    op(158), op(157), op(23), op(172);        // 9..12: local 1 + local 0 into local 1
    op(158), op(35), op(172);                 // 13..15: local 1 + 1 into local 1
    op(158), op(1), as.Word(100), op(206, 0); // 16..18: a branch to the next instruction
    op(158), op(17);                          // 19, 20
    Start();
    ExpectEachBudgetStopsOn(at);
    EXPECT_EQ(Slot(0).AsInt(), 6) << "1 + 4, plus 1";
}

// Budgets that end inside a statement, in a loop going round it, stop on the instruction they
// end before, in any pass: `sum = sum + i * 3 + 1; i = i + 1` while i < 3.
TEST_F(InterpBudget, aBudgetEndingInsideAStatementStopsOnItsInstruction)
{
    std::vector<std::uint32_t> at;
    auto op = [&](std::uint8_t code, std::uint16_t immediate = 0) { OpAt(at, code, immediate); };
    at.push_back(as.Here());
    as.Enter(2, 0);
    op(5), op(171), op(5), op(172); // 1..4: both locals 0
    auto top = as.NewLabel();
    as.Bind(top);
    std::vector<std::uint32_t> pass;
    const std::size_t bodyFirst = at.size();
    op(157), op(158), op(3, 3), op(27), op(23), op(7), op(23), op(171); // the statement
    op(158), op(35), op(172);                                           // i = i + 1
    op(158), op(1);
    as.Word(3);
    at.push_back(as.Here());
    as.Jump(206, top); // back while i < 3
    const std::vector<std::uint32_t> body(at.begin() + static_cast<std::ptrdiff_t>(bodyFirst), at.end());
    op(157), op(17);
    // The instructions in the order they run: the prologue, three passes, the end.
    std::vector<std::uint32_t> order(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(bodyFirst));
    for (int i = 0; i < 3; ++i) {
        order.insert(order.end(), body.begin(), body.end());
    }
    order.push_back(at[at.size() - 2]);
    order.push_back(at.back());
    Start();
    ExpectEachBudgetStopsOn(order);
    EXPECT_EQ(Slot(0).AsInt(), 12) << "1 + 4 + 7";
}

// A loop whose body is one run goes round without the start's checks: every budget still stops
// on the instruction it ends before, in any pass.
TEST_F(InterpBudget, aLoopInsideOneRunStopsOnTheInstructionItsBudgetEndsBefore)
{
    auto top = as.NewLabel();
    std::vector<std::uint32_t> body;
    as.Enter(1, 0).Op(5).Op(171); // 0..2
    as.Bind(top);
    for (const std::uint8_t op : {157, 7, 23, 171, 157, 3}) {
        body.push_back(as.Here());
        as.Op(op, op == 3 ? 4 : 0, op == 3 ? 2 : 0);
    }
    body.push_back(as.Here());
    as.Jump(206, top); // back while local 0 < 4
    const std::uint32_t tail = as.Here();
    as.Op(157).Op(17);
    std::vector<std::uint32_t> trace{0, 8, 12};
    std::vector<int> depth{1, 2, 1}; // after each instruction of the trace
    const int bodyDepth[] = {2, 3, 2, 1, 2, 3, 1};
    for (int pass = 0; pass < 4; ++pass) {
        trace.insert(trace.end(), body.begin(), body.end());
        depth.insert(depth.end(), std::begin(bodyDepth), std::end(bodyDepth));
    }
    trace.push_back(tail);
    depth.push_back(2);
    trace.push_back(tail + 4);
    Start();
    for (std::uint64_t budget = 1; budget < trace.size(); ++budget) {
        SCOPED_TRACE(budget);
        InterpSetInstructionBudget(budget);
        ASSERT_EQ(Run(0), RunStatus::Failed);
        EXPECT_TRUE(InterpBudgetExhausted());
        EXPECT_EQ(IpOffset(), trace[budget]);
        EXPECT_EQ(Depth(), static_cast<std::uint32_t>(depth[budget - 1])) << "as the last instruction run left it";
    }
    InterpSetInstructionBudget(trace.size());
    ASSERT_EQ(Run(0), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 4);
}

// --- Counting loops ------------------------------------------------------------------------

// A loop `x = x op y op k op c; y = y +- 1; while (y cmp bound)`: one straight run whose branch
// goes back to its own start, in fused forms, which must stop and fail where its instructions
// apart do.
struct CountingLoop {
    const char* what;
    std::uint8_t sequence, then, taker; // 23, 25 or 27
    std::uint8_t step;                  // 35 or 37
    std::uint8_t branch;                // back to the statement while the compare fails
    InterpValue x0, y0;                 // the locals before the loop
    std::uint32_t bound;
    bool wordBound = true;     // else a small constant (opcode 3, sign-extended)
    bool wordConstant = false; // the joined constant: a word (0x80000001), or 1 (opcode 7)
    std::uint32_t boundTag = 2;
    std::int16_t k = 3; // the sequence's constant (opcode 3)
    std::uint8_t kTag = 2;
    std::int16_t xSlot = 0, ySlot = 1;
    std::uint16_t arguments = 0;
    std::uint32_t depth = 8; // the stack top the code is entered with
    std::uint16_t locals = 4;
};

class InterpCountingLoop : public InterpBudget {
protected:
    static constexpr std::uint32_t kSeen = 12;

    struct Code {
        std::uint32_t offset;
        std::vector<std::uint32_t> at; // every instruction, in the order written
    };
    // The loop after an enter (four locals unless the case says), both locals set first, then x returned. `apart`
    // puts a no-op before every instruction, which keeps each one in a dispatch of its own; the
    // branch goes back to the statement's no-op, so every instruction run has run its no-op first.
    Code Assemble(const CountingLoop& c, bool apart)
    {
        Code code{as.Here(), {}};
        auto put = [&](auto&& emit) {
            if (apart) {
                as.Op(0);
            }
            code.at.push_back(as.Here());
            emit();
        };
        auto load = [&](std::int16_t slot) {
            put([&] { slot >= 0 && slot <= 3 ? as.Op(static_cast<std::uint8_t>(157 + slot)) : as.OpS(67, slot); });
        };
        auto store = [&](std::int16_t slot) {
            put([&] { slot >= -3 && slot <= 3 ? as.Op(static_cast<std::uint8_t>(171 + slot)) : as.OpS(72, slot); });
        };
        put([&] { as.Enter(c.locals, c.arguments); });
        put([&] { as.Op(1, 0, static_cast<std::uint8_t>(c.x0.tag)).Word(c.x0.value); });
        store(c.xSlot);
        put([&] { as.Op(1, 0, static_cast<std::uint8_t>(c.y0.tag)).Word(c.y0.value); });
        store(c.ySlot);
        auto top = as.NewLabel();
        as.Bind(top);
        load(c.xSlot);
        load(c.ySlot);
        put([&] { as.Op(3, static_cast<std::uint16_t>(c.k), c.kTag); });
        put([&] { as.Op(c.sequence); });
        put([&] { as.Op(c.then); });
        put([&] { c.wordConstant ? as.Op(1, 0, 2).Word(0x80000001u) : as.Op(7); });
        put([&] { as.Op(c.taker); });
        store(c.xSlot);
        load(c.ySlot);
        put([&] { as.Op(c.step); });
        store(c.ySlot);
        load(c.ySlot);
        put([&] {
            c.wordBound ? as.Op(1, 0, static_cast<std::uint8_t>(c.boundTag)).Word(c.bound)
                        : as.Op(3, static_cast<std::uint16_t>(c.bound), static_cast<std::uint8_t>(c.boundTag));
        });
        put([&] { as.Jump(c.branch, top); });
        load(c.xSlot);
        put([&] { as.Op(17); });
        return code;
    }

    // What a run left: its status, the instruction it stopped on (by its index in Code::at) and
    // whether it stopped on that instruction's no-op, the stack depth, the slots from the frame.
    struct Outcome {
        RunStatus status;
        bool outOfBudget;
        std::size_t stoppedAt;
        bool onNoOp;
        std::uint32_t depth;
        std::vector<InterpValue> slots;
    };
    Outcome RunFilled(const Code& code, std::uint32_t depth)
    {
        call = InterpOpenCall(InterpCurrentRuntime());
        EXPECT_NE(call, nullptr);
        for (std::uint32_t i = 0; i < InterpStackBlock::kValueSlots; ++i) {
            call->base->values[i] = {0xA5000000u + i, 0x5Au};
        }
        call->sp = call->base->values + depth;
        const RunStatus status = InterpRunByOffset(call, code.offset);
        Outcome o{status, InterpBudgetExhausted(), code.at.size(), false, Depth(), {}};
        if (status == RunStatus::Failed) {
            // On an instruction, or else on the no-op before one.
            for (const std::uint32_t ip : {IpOffset(), IpOffset() + 4}) {
                const auto k = std::find(code.at.begin(), code.at.end(), ip);
                if (k != code.at.end()) {
                    o.stoppedAt = static_cast<std::size_t>(k - code.at.begin());
                    o.onNoOp = ip != IpOffset();
                    break;
                }
            }
        }
        for (std::uint32_t i = depth; i < depth + kSeen && i < InterpStackBlock::kValueSlots; ++i) {
            o.slots.push_back(Slot(i));
        }
        return o;
    }

    // Every budget, from one instruction to the whole loop, stops the loop where the
    // instructions apart stop (their no-ops paid too), with the same stack and slots; so does a
    // failure on the way, and so does the loop without a budget.
    void ExpectAsApart(const CountingLoop& c)
    {
        SCOPED_TRACE(c.what);
        as = ScriptAssembler();
        const Code loop = Assemble(c, false);
        const Code apart = Assemble(c, true);
        Start();
        // Runs both under their budgets and compares what they left; true while the budget ended them.
        auto expectSame = [&](std::uint64_t wholeBudget, std::uint64_t apartBudget) {
            InterpSetInstructionBudget(wholeBudget);
            const Outcome whole = RunFilled(loop, c.depth);
            InterpSetInstructionBudget(apartBudget);
            const Outcome parts = RunFilled(apart, c.depth);
            EXPECT_EQ(whole.status, parts.status);
            EXPECT_EQ(whole.outOfBudget, parts.outOfBudget);
            EXPECT_EQ(whole.stoppedAt, parts.stoppedAt);
            EXPECT_FALSE(whole.onNoOp);
            EXPECT_EQ(parts.onNoOp, parts.outOfBudget) << "a budget ends on a no-op, a failure on its instruction";
            EXPECT_EQ(whole.depth, parts.depth);
            EXPECT_EQ(whole.slots.size(), parts.slots.size());
            for (std::size_t i = 0; i < whole.slots.size() && i < parts.slots.size(); ++i) {
                EXPECT_EQ(whole.slots[i].value, parts.slots[i].value) << "slot " << i;
                EXPECT_EQ(whole.slots[i].tag, parts.slots[i].tag) << "slot " << i;
            }
            return whole.status == RunStatus::Failed && whole.outOfBudget;
        };
        // Budgets past the whole loop's too: a run's start goes on without its checks only with
        // budget to spare, so the last passes run as a whole only then.
        std::uint64_t finished = 0;
        for (std::uint64_t budget = 1; !HasFailure() && finished < 20; ++budget) {
            SCOPED_TRACE(testing::Message() << "budget " << budget);
            if (!expectSame(budget, 2 * budget)) {
                ++finished;
            }
            if (budget >= 500) {
                ADD_FAILURE() << "the loop does not end";
            }
        }
        if (!HasFailure()) {
            SCOPED_TRACE("a large budget");
            expectSame(1u << 20, 2u << 20);
        }
        if (!HasFailure()) { // a loop that does not end stops on the budget above
            SCOPED_TRACE("no budget");
            expectSame(0, 0);
        }
        // The plan ran the loop's body as one straight run from the branch's target, so the
        // budgets above went through the run forms and not the checked ones.
        const InterpLoopPlan& plan = InterpProgram()->LoopPlan();
        EXPECT_TRUE(plan.IsBuilt() || HasFailure()) << "the loop ran";
        if (plan.IsBuilt()) {
            EXPECT_EQ(plan.Steps()[loop.at[5] / 4].kind, InterpLoopStep::Start);
            EXPECT_EQ(plan.Steps()[loop.at[9] / 4].kind, InterpLoopStep::Member);
        }
        Stop();
    }
};

TEST_F(InterpCountingLoop, everyFormActsAsItsInstructionsApart)
{
    const std::uint32_t kMax = 0x7FFFFFFFu;
    const CountingLoop cases[] = {
        {"sum = sum + i * 3 + 1 while i < 4", 27, 23, 23, 35, 206, IntV(0), IntV(0), 4},
        {"== after three passes, word constant", 23, 25, 27, 35, 196, IntV(5), IntV(0), 3, true, true},
        {"!= after two passes, small bound", 25, 27, 23, 35, 198, IntV(-7), IntV(0), 1, false},
        {"< counting down", 27, 27, 25, 37, 200, IntV(1), IntV(3), 1, true, true},
        {"> counting up, small bound", 23, 23, 23, 35, 202, IntV(2), IntV(0), 2, false},
        {"<= counting down past zero, small negative bound", 25, 23, 27, 37, 204, IntV(9), IntV(1),
         static_cast<std::uint16_t>(-3), false},
        {"unsigned < counting down", 27, 25, 25, 37, 208, IntV(4), IntV(3), 1},
        {"unsigned > across the sign", 23, 27, 25, 35, 210, IntV(0), WordV(kMax - 1, 2), kMax},
        {"unsigned > up to the largest word", 23, 23, 23, 35, 210, IntV(1), WordV(0xFFFFFFFDu, 2), 0xFFFFFFFEu},
        {"unsigned <= across zero", 25, 25, 27, 35, 212, IntV(0), IntV(-2), 5, true, true},
        {"unsigned >= from below", 27, 23, 25, 35, 214, IntV(1), IntV(-5), 0xFFFFFFFEu},
        {"the counter wrapping to the smallest integer", 27, 23, 23, 35, 200, IntV(kMax), WordV(kMax - 1, 2), 0, true,
         false, 2, -32768},
        {"the product wrapping, decrement through the smallest integer", 27, 27, 27, 37, 202,
         IntV(std::numeric_limits<std::int32_t>::min() + 1), WordV(0x80000001u, 2), kMax - 1},
        {"<= the largest integer: always", 27, 23, 23, 35, 204, IntV(3), IntV(5), kMax},
        {">= the smallest integer: always", 27, 23, 23, 37, 206, IntV(3), IntV(5), 0x80000000u},
        {"unsigned <= the largest word: always", 23, 23, 23, 35, 212, IntV(3), IntV(5), 0xFFFFFFFFu},
        {"unsigned >= 0: always", 25, 23, 23, 35, 214, IntV(3), IntV(5), 0},
        {"> the smallest integer, from the largest", 27, 23, 23, 35, 202, IntV(3), IntV(kMax), 0x80000000u},
        {"locals and constants of other types", 23, 25, 23, 35, 206, WordV(0x3FC00000u, 3), WordV(0x12u, 1), 0x14, true,
         false, 6, 9, 5},
        {"locals in other slots", 27, 23, 23, 35, 206, IntV(0), IntV(0), 3, true, false, 2, 3, 2, 3, 2},
        {"arguments below the frame", 27, 23, 25, 37, 204, IntV(0), IntV(2), static_cast<std::uint32_t>(-1), true,
         false, 2, 3, 2, -2, -1, 2},
        {"the counter at the stack top", 27, 23, 23, 35, 206, IntV(0), IntV(0), 3, true, false, 2, 3, 2, 0, 4},
        {"the counter where the joined constant and the bound stand", 27, 23, 23, 35, 206, IntV(0), IntV(0), 2, true,
         false, 2, 3, 2, 0, 5},
        {"the sum above the stack top", 27, 23, 23, 35, 206, IntV(0), IntV(0), 3, true, false, 2, 3, 2, 2, 0, 0, 8, 1},
        {"the stack full two slots above the locals", 27, 23, 23, 35, 206, IntV(0), IntV(0), 3, true, false, 2, 3, 2, 0,
         1, 0, InterpStackBlock::kValueSlots - 6},
        {"the stack full three slots above the locals", 27, 23, 23, 35, 206, IntV(0), IntV(0), 3, true, false, 2, 3, 2,
         0, 1, 0, InterpStackBlock::kValueSlots - 7},
    };
    for (const CountingLoop& c : cases) {
        ExpectAsApart(c);
    }
}

// --- Calls entered as one with their enter, and returns at a run's end ----------------------

// One callee of the tables below: its frame, its body after the enter (which ends with a
// return) and what the caller pushes for it.
struct CalleeCase {
    const char* name;
    std::uint16_t locals, arguments;
    std::function<void(ScriptAssembler&)> body;
    std::vector<std::uint32_t> pushes; // instruction words the caller runs before the call
};

class InterpCalls : public InterpFixture {
protected:
    static constexpr std::uint32_t kSeen = 24;

    // What a run left: its status, where it failed, the stack depth and frame records, and
    // the first slots of the stack block (above the stack top too).
    struct Outcome {
        RunStatus status;
        std::uint32_t ip, depth;
        std::ptrdiff_t frames;
        std::vector<InterpValue> slots;
    };
    Outcome Take(RunStatus status)
    {
        const std::uint32_t failedAt = status == RunStatus::Failed ? IpOffset() : 0;
        Outcome o{status, failedAt, Depth(), call->rec - call->base->records, {}};
        for (std::uint32_t i = 0; i < kSeen; ++i) {
            o.slots.push_back(Slot(i));
        }
        return o;
    }
    static void ExpectSame(const Outcome& planned, const Outcome& apart)
    {
        EXPECT_EQ(planned.status, apart.status);
        EXPECT_EQ(planned.ip, apart.ip);
        EXPECT_EQ(planned.depth, apart.depth);
        EXPECT_EQ(planned.frames, apart.frames);
        for (std::uint32_t i = 0; i < kSeen; ++i) {
            EXPECT_EQ(planned.slots[i].value, apart.slots[i].value) << "slot " << i;
            EXPECT_EQ(planned.slots[i].tag, apart.slots[i].tag) << "slot " << i;
        }
    }

    // The callee, a jump to its enter (a call of the jump is no call of an enter, so it runs
    // apart), and a caller with two locals that calls one of them twice from inside a loop
    // and once more after it, storing what it returns. Returns the caller's offset.
    std::uint32_t Assemble(const CalleeCase& callee, bool apart)
    {
        as = ScriptAssembler();
        auto enter = as.NewLabel();
        auto top = as.NewLabel();
        as.Bind(enter);
        const std::uint32_t calleeAt = as.Here();
        as.Enter(callee.locals, callee.arguments);
        callee.body(as);
        const std::uint32_t jumpAt = as.Here();
        as.Jump(86, enter);
        const std::uint32_t main = as.Here();
        const std::uint32_t target = apart ? jumpAt : calleeAt;
        as.Enter(2, 0).PushInt(-7).Op(171).Op(5).Op(172);
        as.Bind(top);
        for (const std::uint32_t w : callee.pushes) {
            as.Word(w);
        }
        as.CallCode(target).Op(171);
        as.Op(158).Op(35).Op(172).Op(158).Op(3, 2, 2).Jump(206, top); // twice
        for (const std::uint32_t w : callee.pushes) {
            as.Word(w);
        }
        as.CallCode(target).Op(19);
        return main;
    }
    // Runs the code at the offset on a stack whose slots hold a pattern, so that what a run
    // reads above the stack top is the same whatever ran before.
    RunStatus RunFilled(std::uint32_t offset)
    {
        call = InterpOpenCall(InterpCurrentRuntime());
        if (call == nullptr) {
            ADD_FAILURE() << "no call";
            return RunStatus::Failed;
        }
        for (std::uint32_t i = 0; i < InterpStackBlock::kValueSlots; ++i) {
            call->base->values[i] = {0xA5000000u + i, 0x5Au};
        }
        return InterpRunByOffset(call, offset);
    }
    // Starts the runtime, runs the code at the offset as RunFilled does, expects the status and
    // takes what the run left.
    Outcome RunAndTake(std::uint32_t offset, RunStatus expected)
    {
        Start();
        const RunStatus status = RunFilled(offset);
        EXPECT_EQ(status, expected);
        Outcome o = Take(status);
        Stop();
        return o;
    }
    Outcome RunCase(const CalleeCase& callee, bool apart)
    {
        const std::uint32_t main = Assemble(callee, apart);
        Start();
        const RunStatus status = RunFilled(main);
        Outcome o = Take(status);
        Stop();
        return o;
    }
};

// A call of an enter runs as the call, the enter and the callee's instructions apart do, with
// every frame and body shape: arguments and locals, results of each width, a body whose first
// instruction stands apart, a branch to a run ending with a return, a callee calling another,
// and callers that push fewer values than the callee takes.
TEST_F(InterpCalls, aCallEnteredAsOneActsAsTheCallAndTheEnterApart)
{
    const std::vector<CalleeCase> cases = {
        {"argumentPlusOne", 0, 1, [](ScriptAssembler& a) { a.Op(69).Op(35).Op(17); }, {I(157)}},
        {"noFrame", 0, 0, [](ScriptAssembler& a) { a.Op(7).Op(17); }, {}},
        {"localsAndArguments", 2, 3,
         [](ScriptAssembler& a) { a.Op(69).Op(156).Op(23).Op(171).Op(157).Op(155).Op(27).Op(172).Op(158).Op(17); },
         {I(157), I(158), I(7)}},
        {"twoResults", 0, 2, [](ScriptAssembler& a) { a.Op(156).Op(69).Op(18); }, {I(157), I(158)}},
        {"noResult", 1, 1, [](ScriptAssembler& a) { a.Op(69).Op(171).Op(19); }, {I(157)}},
        {"localsLeftUnset", 3, 0, [](ScriptAssembler& a) { a.Op(159).Op(17); }, {}},
        {"firstInstructionApart", 0, 1, [](ScriptAssembler& a) { a.Op(13).Word(0).Op(10).Op(69).Op(17); },
         {I(157)}},
        {"referenceToAnArgumentFirst", 0, 1,
         [](ScriptAssembler& a) { a.OpS(82, -1).Op(10).Op(10).Op(69).Op(17); }, {I(157)}},
        {"readThroughAReferenceToTheArgument", 0, 1, [](ScriptAssembler& a) { a.OpS(82, -1).Op(220).Op(17); },
         {I(157)}},
        // A reference to a slot below the stack: in a run whose start checks it, and in one too
        // far for a run's bounds, each failing where the reference apart does.
        {"referenceBelowTheStack", 0, 1,
         [](ScriptAssembler& a) { a.Op(69).OpS(82, -100).Op(10).Op(10).Op(17); }, {I(157)}},
        {"referenceFarBelowTheStack", 0, 1,
         [](ScriptAssembler& a) { a.Op(69).OpS(82, -30000).Op(10).Op(10).Op(17); }, {I(157)}},
        {"branchToAReturn", 0, 1,
         [](ScriptAssembler& a) {
             auto zero = a.NewLabel();
             a.Op(69).Op(158).Op(23).Jump(84, zero).Op(7).Op(17);
             a.Bind(zero);
             a.Op(182).Op(17);
         },
         {I(157)}},
        {"tooFewArguments", 0, 3, [](ScriptAssembler& a) { a.Op(155).Op(17); }, {}},
        {"localsReadBeyondTheFrame", 0, 0, [](ScriptAssembler& a) { a.Op(158).Op(160).Op(23).Op(17); }, {}},
        // The plan expects the count of the callee's first return: one taking another count
        // returns through the site's checks.
        {"fewerResultsThanTheFirstReturn", 0, 1,
         [](ScriptAssembler& a) {
             auto none = a.NewLabel();
             a.Op(5).Jump(84, none).Op(69).Op(17);
             a.Bind(none);
             a.Op(19);
         },
         {I(157), I(157)}},
        // A second enter moves the callee's frame: the return no longer lands where the call's
        // run checked.
        {"secondEnter", 0, 1, [](ScriptAssembler& a) { a.Op(69).Enter(0, 1).Op(69).Op(35).Op(17); }, {I(157)}},
    };
    for (const CalleeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome planned = RunCase(c, false);
        const Outcome apart = RunCase(c, true);
        ExpectSame(planned, apart);
    }
}

// A callee that calls another callee: both calls entered as one, or both through jumps.
TEST_F(InterpCalls, nestedCallsEnteredAsOneActAsTheCallsApart)
{
    auto outcome = [&](bool apart) {
        as = ScriptAssembler();
        auto hEnter = as.NewLabel();
        auto gEnter = as.NewLabel();
        as.Bind(hEnter);
        const std::uint32_t h = as.Here();
        as.Enter(1, 2).Op(156).Op(69).Op(25).Op(171).Op(157).Op(17); // h(a, b) = a - b
        const std::uint32_t hJump = as.Here();
        as.Jump(86, hEnter);
        as.Bind(gEnter);
        const std::uint32_t g = as.Here();
        as.Enter(0, 1).Op(69).Op(3, 10, 2).CallCode(apart ? hJump : h).Op(35).Op(17); // g(x) = h(x, 10) + 1
        const std::uint32_t gJump = as.Here();
        as.Jump(86, gEnter);
        const std::uint32_t main = as.Here();
        as.Enter(0, 0).Op(3, 50, 2).CallCode(apart ? gJump : g).Op(3, 5, 2).CallCode(apart ? gJump : g).Op(23).Op(19);
        return RunAndTake(main, RunStatus::Finished);
    };
    const Outcome planned = outcome(false);
    ExpectSame(planned, outcome(true));
    EXPECT_EQ(planned.slots[0].AsInt(), 41 + -4) << "g(50) + g(5) was left at the caller's first slot";
}

// Recursion until the stack or the frame records run out: with every frame size the call
// entered as one fails on the instruction the calls apart fail on (the enter that finds no
// room for its locals, a push in the callee at the last slot, or the call finding no free
// frame record), with the same stack.
TEST_F(InterpCalls, recursionFailsWhereTheCallsApartFailAtTheLastSlot)
{
    for (std::uint16_t locals = 0; locals <= 12; ++locals) {
        SCOPED_TRACE(locals);
        auto outcome = [&](bool apart) {
            as = ScriptAssembler();
            auto enter = as.NewLabel();
            as.Bind(enter);
            const std::uint32_t g = as.Here();
            as.Enter(locals, 1);
            const std::uint32_t jumpAt = as.Here() + 24;
            as.Op(69).Op(7).Op(25).CallCode(apart ? jumpAt : g).Op(17); // g(n) = g(n - 1)
            as.Jump(86, enter);
            const std::uint32_t main = as.Here();
            as.Enter(0, 0).Op(3, 1000, 2).CallCode(apart ? jumpAt : g).Op(17);
            return RunAndTake(main, RunStatus::Failed);
        };
        const Outcome planned = outcome(false);
        ExpectSame(planned, outcome(true));
        if (locals >= 8) {
            EXPECT_GT(planned.depth, InterpStackBlock::kValueSlots - locals - 3u) << "the stack ran out";
        } else {
            EXPECT_EQ(planned.frames, 511) << "the frame records ran out";
        }
    }
}

// A loop that calls a function and leaves a value on the stack in every pass: its branch back
// skips the start of the run before the call only while the stack has room for that run, and
// the push that finds the stack full fails on itself, as the calls apart do.
TEST_F(InterpCalls, aLoopCallingAFunctionAtTheStacksEndFailsOnThePushApartDoes)
{
    auto outcome = [&](bool apart) {
        as = ScriptAssembler();
        auto enter = as.NewLabel();
        auto top = as.NewLabel();
        as.Bind(enter);
        const std::uint32_t f = as.Here();
        as.Enter(0, 1).Op(69).Op(35).Op(17);
        const std::uint32_t jumpAt = as.Here();
        as.Jump(86, enter);
        const std::uint32_t main = as.Here();
        as.Enter(1, 0).Op(5).Op(171);
        as.Bind(top);
        as.Op(7).Op(7).Op(7).Op(11, 2).Op(157).CallCode(apart ? jumpAt : f).Op(171); // a 1 stays
        as.Op(157).PushInt(1000000).Jump(206, top); // back while local 0 < 1000000
        as.Op(17);
        return RunAndTake(main, RunStatus::Failed);
    };
    const Outcome planned = outcome(false);
    ExpectSame(planned, outcome(true));
    EXPECT_GE(planned.depth, InterpStackBlock::kValueSlots - 2u);
}

// A loop calling a function whose second enter gives argument bytes with the low bits of a
// planned call's mark and no whole argument: every return then leaves two values more than the
// call's run expects, until the stack is full. The return must not take the bits for the mark
// (and skip the checks of the run after the call), but fail where the calls apart fail.
TEST_F(InterpCalls, argumentBytesFromTheCodeNeverPassForAPlannedCallsMark)
{
    auto outcome = [&](bool apart) {
        as = ScriptAssembler();
        auto enter = as.NewLabel();
        auto top = as.NewLabel();
        as.Bind(enter);
        const std::uint32_t f = as.Here();
        as.Enter(0, 1).Op(69).Op(16).Word(3u << 16).Op(35).Op(17); // f(x) = x + 1, two values left
        const std::uint32_t jumpAt = as.Here();
        as.Jump(86, enter);
        const std::uint32_t main = as.Here();
        as.Enter(1, 0).Op(5).Op(171);
        as.Bind(top);
        as.Op(157).CallCode(apart ? jumpAt : f).Op(171);
        as.Op(157).PushInt(1000000).Jump(206, top); // back while local 0 < 1000000
        as.Op(17);
        return RunAndTake(main, RunStatus::Failed);
    };
    const Outcome planned = outcome(false);
    ExpectSame(planned, outcome(true));
    EXPECT_GE(planned.depth, InterpStackBlock::kValueSlots - 3u) << "the stack ran out";
}

// Two functions of different argument counts share a return: f's run, which g jumps to. Calls
// of both, in a loop, return what the calls apart return: g's record holds other argument
// bytes than the ones f's return looks for.
TEST_F(InterpCalls, functionsSharingAReturnEachGiveTheirOwnArgumentsBack)
{
    auto outcome = [&](bool apart) {
        as = ScriptAssembler();
        auto fEnter = as.NewLabel();
        auto fBody = as.NewLabel();
        auto gEnter = as.NewLabel();
        auto top = as.NewLabel();
        as.Bind(fEnter);
        const std::uint32_t f = as.Here();
        as.Enter(0, 1);
        as.Bind(fBody);
        as.Op(69).Op(35).Op(17); // f(x) = x + 1
        const std::uint32_t fJump = as.Here();
        as.Jump(86, fEnter);
        as.Bind(gEnter);
        const std::uint32_t g = as.Here();
        as.Enter(0, 2).Jump(86, fBody); // g(x, y) = y + 1
        const std::uint32_t gJump = as.Here();
        as.Jump(86, gEnter);
        const std::uint32_t main = as.Here();
        as.Enter(2, 0).Op(5).Op(171).Op(5).Op(172);
        as.Bind(top);
        as.Op(157).CallCode(apart ? fJump : f).Op(171);
        as.Op(158).Op(157).CallCode(apart ? gJump : g).Op(172);
        as.Op(157).Op(3, 5, 2).Jump(206, top); // back while local 0 < 5
        as.Op(158).Op(17);
        return RunAndTake(main, RunStatus::Finished);
    };
    const Outcome planned = outcome(false);
    ExpectSame(planned, outcome(true));
    EXPECT_EQ(planned.slots[0].AsInt(), 6) << "g(x, y) gave y + 1 each pass";
}

// A loop whose run before the call checks the callee's entry at its start, with callees of
// every frame size (none, a few and many locals, arguments or not): the stack fills a pass at a
// time, and the pass that finds no room fails on the instruction the calls apart fail on (a push,
// the enter that finds no room for its locals), with the same stack and frames.
TEST_F(InterpCalls, aCallWhoseRunChecksItsEntryFailsAtTheStacksEndAsTheCallsApart)
{
    struct Frame {
        std::uint16_t locals, arguments;
    };
    for (const Frame frame : {Frame{0, 0}, Frame{0, 1}, Frame{1, 1}, Frame{3, 0}, Frame{40, 1}, Frame{120, 2},
                              Frame{200, 1}, Frame{249, 0}, Frame{250, 1}, Frame{300, 1}}) {
        SCOPED_TRACE(testing::Message() << frame.locals << " locals, " << frame.arguments << " arguments");
        auto outcome = [&](bool apart) {
            as = ScriptAssembler();
            auto enter = as.NewLabel();
            auto top = as.NewLabel();
            as.Bind(enter);
            const std::uint32_t f = as.Here();
            as.Enter(frame.locals, frame.arguments).Op(7).Op(17); // f(...) = 1
            const std::uint32_t jumpAt = as.Here();
            as.Jump(86, enter);
            const std::uint32_t main = as.Here();
            as.Enter(1, 0).Op(5).Op(171);
            as.Bind(top);
            as.Op(7).Op(7).Op(11, 1); // a 1 stays on the stack every pass
            for (std::uint16_t i = 0; i < frame.arguments; ++i) {
                as.Op(157);
            }
            as.CallCode(apart ? jumpAt : f).Op(10); // the result dropped
            as.Op(157).Op(35).Op(172).Op(157).PushInt(1000000).Jump(206, top); // back while ++local 0 < 1000000
            as.Op(17);
            return RunAndTake(main, RunStatus::Failed);
        };
        const Outcome planned = outcome(false);
        ExpectSame(planned, outcome(true));
        EXPECT_GE(planned.depth + frame.locals + 2u, InterpStackBlock::kValueSlots) << "the stack ran out";
    }
}

// A branch that starts a run (at a jump target, after a call) and is taken jumps by its own
// offset: its step holds the run's bounds, not a form to go on in.
TEST_F(InterpCalls, aTakenBranchStartingARunJumpsByItsOffset)
{
    auto onBranch = as.NewLabel();
    auto equal = as.NewLabel();
    auto zero = as.NewLabel();
    const std::uint32_t f = as.Here();
    as.Enter(0, 0).Op(5).Op(17); // f() = 0
    const std::uint32_t atTarget = as.Here();
    as.Enter(0, 0).Op(7).Op(7).Jump(86, onBranch);
    as.Bind(onBranch);
    as.Jump(198, equal).Op(7).Op(7).Op(23).Op(17); // taken: 1 == 1
    as.Bind(equal);
    as.Op(3, 42, 2).Op(17);
    const std::uint32_t afterCall = as.Here();
    as.Enter(0, 0).CallCode(f).Jump(84, zero).Op(7).Op(7).Op(23).Op(17); // taken: f() is 0
    as.Bind(zero);
    as.Op(3, 43, 2).Op(17);
    Start();
    ASSERT_EQ(Run(atTarget), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 42);
    ASSERT_EQ(Run(afterCall), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 43);
}

// Calls and returns through 500 nested frames give every value back, and the frame that would
// take the last record fails on its call.
TEST_F(InterpCalls, deepRecursionReturnsThroughEveryFrame)
{
    auto zero = as.NewLabel();
    const std::uint32_t f = as.Here();
    as.Enter(0, 1).Op(69).Jump(84, zero);
    const std::uint32_t callAt = as.Here() + 8;
    as.Op(69).Op(37).CallCode(f).Op(69).Op(23).Op(17); // f(n) = f(n - 1) + n
    as.Bind(zero);
    as.Op(5).Op(17);
    Start();
    ASSERT_EQ(Run(f, {IntV(500)}), RunStatus::Finished);
    EXPECT_EQ(Depth(), 1u);
    EXPECT_EQ(Slot(0).AsInt(), 500 * 501 / 2);
    EXPECT_EQ(call->rec, call->base->records);
    ASSERT_EQ(Run(f, {IntV(510)}), RunStatus::Finished) << "f(0) takes the last record";
    EXPECT_EQ(Slot(0).AsInt(), 510 * 511 / 2);
    ASSERT_EQ(Run(f, {IntV(511)}), RunStatus::Failed);
    EXPECT_EQ(IpOffset(), callAt);
    EXPECT_EQ(call->rec - call->base->records, 511);
}

// Budgets that end anywhere in a loop calling a function, entered as one with its enter and
// its first run, whose return ends a run and whose caller's branch back skips the start of
// the run before the call: each stops on the instruction it ends before, with the stack and
// the frames the instructions before it left.
TEST_F(InterpBudget, everyBudgetStopsOnItsInstructionAcrossCallsEnteredAsOne)
{
    struct Step {
        std::uint32_t at, depth;
        std::ptrdiff_t frames; // after the instruction
    };
    const std::uint32_t f = as.Here();
    as.Enter(1, 1).Op(69).Op(35).Op(171).Op(157).Op(17); // f(x) = x + 1 through its local
    const std::uint32_t main = as.Here();
    auto top = as.NewLabel();
    as.Enter(1, 0).Op(5).Op(171);
    as.Bind(top);
    as.Op(157).CallCode(f).Op(171).Op(157).Op(3, 3, 2).Jump(206, top); // back while i < 3
    as.Op(157).Op(17);
    auto atMain = [&](std::uint32_t k) { return main + 4 * k + (k >= 1 ? 4 : 0) + (k >= 5 ? 4 : 0); };
    std::vector<Step> trace{{atMain(0), 1, 1}, {atMain(1), 2, 1}, {atMain(2), 1, 1}};
    for (int pass = 0; pass < 3; ++pass) {
        const std::vector<Step> body{{atMain(3), 2, 1}, {atMain(4), 2, 2}, {f, 3, 2},          {f + 8, 4, 2},
                                     {f + 12, 4, 2},    {f + 16, 3, 2},    {f + 20, 4, 2},     {f + 24, 2, 1},
                                     {atMain(5), 1, 1}, {atMain(6), 2, 1}, {atMain(7), 3, 1},  {atMain(8), 1, 1}};
        trace.insert(trace.end(), body.begin(), body.end());
    }
    trace.push_back({atMain(9), 2, 1});
    trace.push_back({atMain(10), 1, 0});
    Start();
    for (std::uint64_t budget = 1; budget < trace.size(); ++budget) {
        SCOPED_TRACE(budget);
        InterpSetInstructionBudget(budget);
        ASSERT_EQ(Run(main), RunStatus::Failed);
        EXPECT_TRUE(InterpBudgetExhausted());
        EXPECT_EQ(IpOffset(), trace[budget].at);
        EXPECT_EQ(Depth(), trace[budget - 1].depth) << "as the last instruction run left it";
        EXPECT_EQ(call->rec - call->base->records, trace[budget - 1].frames);
    }
    InterpSetInstructionBudget(trace.size());
    ASSERT_EQ(Run(main), RunStatus::Finished);
    EXPECT_EQ(Slot(0).AsInt(), 3);
}

} // namespace
