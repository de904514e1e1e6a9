// InterpLoopPlan: what the checked execution loop knows about a linked program before running it.
//
// Most instructions only move values between the stack and the frame's slots (constants, locals,
// arithmetic, comparisons, branches with a fixed offset). A straight run of them, entered at its
// first instruction, has stack needs that follow from the code alone: how many values it takes
// from below the stack top, how far it grows the stack, which frame slots it touches and how many
// instructions it counts against the budget. The loop checks those once when a run starts and
// then executes the run's instructions in forms without per-instruction checks; when the check
// fails, the run executes in the checked forms, which stop on the failing instruction exactly as
// they always did. The plan is a per-word table (one entry per code word, padding included):
//  - the address the loop jumps to for the word (the loop's own labels, given to Build),
//  - whether the word starts a run, continues one, or is executed in the checked form,
//  - for a run's first word its bounds, and for every member the count of members after it
//    (a branch taken inside a run gives those back to the budget),
//  - for a one-slot local load or store in a run, the slot it names, and for a small constant
//    inside a run the value and the tag it pushes.
// Inside a run, frequent sequences (a local with a constant or a second local and the operation
// taking them, the store after it) execute in one dispatch each: in a stack form every value goes
// through memory once per instruction, so the dispatch count, not the work, sets the loop's pace.
// So does an element read of an array local (`t[i]`: the reference, the index, the add and the
// read through the reference), with a local before it and the operation and store after it.
// A run may end with a call of code that starts with an enter, or with a return: the run's
// bounds then cover what the enter checks (the arguments below it, the locals above it) or the
// results the return takes, and its budget the instruction after the call's enter or at the
// return's site; what the frames hold (a free frame record, a caller to return to) the forms
// still check, on the same instruction as apart. Where a step can hold it, a run ending with a
// call also checks what the callee's entry needs (shifted by the depth at the call), and the call
// then has a form that checks only the frame records.
// A run ending with a call may also take over the checks of the run at the call's return site:
// the frame pointer there is the caller's, which only the caller's enter writes, and the stack
// top is the call's less the arguments plus the results, as long as the callee's record still
// holds what the call wrote and the callee returns as many results as the plan expects. The call
// marks the callee's record with that count in the low bits of its argument bytes (which count
// whole slots, and which every other writer leaves clear); a return finding its own count there
// goes on in the site run's form past its checks and pays only the budget.
// A native call linked to a leaf form (NativeHandler.h, ScriptProgram.h) stands in a run as any
// member: its link entry gives the arguments it takes and the results it leaves, and the code goes
// on after it. The call itself checks only the frame records; a native that leaves other than the
// results counted has the rest of the run go on in the checked forms, and one that fails or waits
// ends the run as the call apart does.
// A branch never starts a run (it stands apart there). Runs never hold a jump target except at
// their start, so only their first instruction can be reached other than by falling through.
// The plan never changes the code; it is thrown away whenever the code is built again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/shared/interp/InterpRegisterLoop.h"

struct InterpLoopLabels {
    const void* const* checked;         // 256 entries: the checked form of every opcode
    const void* const* inRun;           // 256 entries: the form inside a run, null where an opcode has none
    const void* const* inRunStoring;    // 256 entries: the form inside a run that also does the store into
                                        // a local after it, or null
    const void* const* startRun;        // 256 entries: where a run starting with the opcode checks its bounds
    const void* const* startRunStoring; // the same for an operation a store into a local follows
    // 256 entries each, by the opcode of the operation that takes a constant pushed right before
    // it: the form inside a run that pushes the constant and runs the operation (and, for the
    // storing ones, the store into a local after it) in one dispatch, or null. "Small" constants
    // sit in the instruction word (opcodes 3, 5, 7, 182), "word" constants in the word after it (1).
    const void* const* smallThen;
    const void* const* smallThenStoring;
    const void* const* wordThen;
    const void* const* wordThenStoring;
    // kInterpFusedForms entries each, by InterpFusedForm: a fused sequence inside a run, and the
    // same sequence where it starts a run (both null, or an entry null, where the loop has none).
    const void* const* fused = nullptr;
    const void* const* startFused = nullptr;
    // The same sequences after a load of a local that they do not take (null: none).
    const void* const* localFused = nullptr;
    const void* const* startLocalFused = nullptr;
    // kInterpOperationThenForms entries, by InterpOperationThenForm: a 32-bit add, subtract or
    // multiply inside a run followed by a constant joined with the member taking it (null: none).
    const void* const* operationThen = nullptr;
    // A call (opcode 22) of code that starts with an enter (opcode 16), the call and the enter
    // executed as one at a run's end, and the same where the call is all of its run (null: none).
    const void* call = nullptr;
    const void* startCall = nullptr;
    // 3 entries each, by opcode - 17: a return (opcodes 17, 18, 19) at a run's end, and where
    // it is all of its run (null: none).
    const void* const* returns = nullptr;
    const void* const* startReturns = nullptr;
    // kInterpStatementForms entries, by InterpStatementForm: a statement inside a run, and the same
    // where it starts its run (null: none).
    const void* const* statement = nullptr;
    const void* const* startStatement = nullptr;
    // The call forms for a call whose run checks the callee's entry at its start (null: none),
    // and the same for a callee without locals (null: the forms above serve it).
    const void* callCovered = nullptr;
    const void* startCallCovered = nullptr;
    const void* callCoveredBare = nullptr;
    const void* startCallCoveredBare = nullptr;
    // An element read (a reference to a local, a one-slot local, the add and a one-slot read
    // through the reference: `t[i]` of an array local) inside a run and where it starts its run,
    // and the same after a load of a local it does not take (`s + t[i]`); null: none. A 32-bit
    // add, subtract or multiply taking the element, with the store into a local after it, joins
    // the read: the opcode stands in the `constant` of the add's step (0: none joined).
    const void* elementRead = nullptr;
    const void* startElementRead = nullptr;
    const void* localElementRead = nullptr;
    const void* startLocalElementRead = nullptr;
    // The head of a loop run in registers (InterpRegisterLoop.h); null: none.
    const void* registerLoop = nullptr;
};

// Sequences a run executes in one dispatch: a load of a local followed by a constant, a second
// local or nothing, then the operation that takes them, and (for the operations with a result)
// optionally the store into a local after it. Every instruction of a sequence is a member of
// the same run, and no jump lands on its inner instructions: the plan only fuses inside a run.
// A load of a local right before a sequence joins it too (the value the sequence's operation
// leaves it under), where the load does not start a sequence of its own.
enum class InterpFusedShape : std::uint8_t {
    LocalSmall, // a local, a constant in the instruction word (opcodes 3, 5, 7, 182), the operation
    LocalWord,  // a local, a constant in the word after it (opcode 1), the operation
    LocalLocal, // two locals, the operation
    LocalUnary, // a local, increment or decrement (opcodes 35, 37)
};
constexpr std::uint32_t kInterpFusedShapes = 4;
// The operations a sequence may end with: 32-bit add, subtract and multiply, increment and
// decrement, and the ten 32-bit compare-and-branch instructions.
constexpr std::uint32_t kInterpFusedOperations = 15;
constexpr int InterpFusedOperation(std::uint32_t op) noexcept
{
    switch (op) {
    case 23: return 0;
    case 25: return 1;
    case 27: return 2;
    case 35: return 3;
    case 37: return 4;
    default: break;
    }
    return op >= 196 && op <= 214 && (op & 1u) == 0 ? static_cast<int>(5 + (op - 196) / 2) : -1;
}
constexpr std::uint32_t kInterpFusedForms = kInterpFusedShapes * 2 * kInterpFusedOperations;
// The joined constant forms an operation may run before: a small or a word constant, without
// or with the store after its taker.
constexpr std::uint32_t kInterpJoinedKinds = 4;
constexpr std::uint32_t kInterpOperationThenForms = 3 * kInterpJoinedKinds * kInterpFusedOperations;
// `operation` and `taker` as InterpFusedOperation gives them (the operation one of the first three).
constexpr std::uint32_t InterpOperationThenForm(int operation, bool word, bool stores, int taker) noexcept
{
    return (static_cast<std::uint32_t>(operation) * kInterpJoinedKinds + (word ? 2u : 0u) + (stores ? 1u : 0u)) *
               kInterpFusedOperations +
           static_cast<std::uint32_t>(taker);
}
// A statement such as `x = a + b * k + c`: a load of a local before a fused sequence of the shapes
// LocalSmall, LocalWord or LocalLocal that ends with a 32-bit add, subtract or multiply and no
// store, then an add, subtract or multiply followed by a constant joined with its taker (an add,
// subtract or multiply) and the store after that, all in one dispatch: the value each part leaves
// on the stack for the next stays in a register.
constexpr std::uint32_t kInterpStatementForms = 3 * 3 * 3 * 2 * 3;
// `operation`, `then` and `taker` as InterpFusedOperation gives them (each one of the first three);
// -1 when the parts make no statement.
constexpr int InterpStatementForm(InterpFusedShape shape, int operation, int then, bool word, int taker) noexcept
{
    if (shape == InterpFusedShape::LocalUnary || operation < 0 || operation > 2 || then < 0 || then > 2 || taker < 0 ||
        taker > 2) {
        return -1;
    }
    return (((static_cast<int>(shape) * 3 + operation) * 3 + then) * 2 + (word ? 1 : 0)) * 3 + taker;
}
// The index of a sequence's entry in the fused label tables.
constexpr std::uint32_t InterpFusedForm(InterpFusedShape shape, bool stores, int operation) noexcept
{
    return (static_cast<std::uint32_t>(shape) * 2 + (stores ? 1u : 0u)) * kInterpFusedOperations +
           static_cast<std::uint32_t>(operation);
}

struct InterpLoopStep {
    enum Kind : std::uint8_t { Checked = 0, Start = 1, Member = 2 };
    const void* label = nullptr;
    union {
        std::uint16_t rest = 0; // members after this one in its run
        // The operand word of a call that ends a run: the argument word the call writes into its
        // callee's record, decoded once (the callee's argument bytes, `returnMark` in the low bits).
        std::uint16_t recordArguments;
    };
    std::uint8_t kind = Checked;
    union {
        std::int8_t slot = 0;     // inside a run, the frame slot a one-slot local load or store names
        std::uint8_t constantTag; // a member pushing a small constant: the tag it pushes (`constant` the word)
        // A branch member with `loopBody`: the budget its taken branch pays at once for the
        // target run and its start, net of what its own run paid for the members after the
        // branch (below 1 when its run paid more than the target run needs).
        std::int8_t branchPay;
        // The frame word of an enter with `loopBody`: the budget a planned call pays at once
        // (the enter, and the run after it with its first instruction).
        std::uint8_t callPay;
        // The operand word of a call with `returnBody`: the mark the call leaves in the low bits
        // of the callee's argument bytes (0: none), 1 + 2 × the results the return is expected
        // to bring back.
        std::uint8_t returnMark;
    };
    union {
        // A Start's bounds:
        struct {
            std::uint8_t below;  // values the run takes from below the stack top at its start
            std::uint8_t above;  // slots the run grows the stack by, at its highest
            std::int8_t lowSlot; // frame slots the run touches, as [lowSlot, highSlot) from fp
            std::int8_t highSlot;
        };
        // A branch member that jumps back to its own run's start with the stack as deep as the
        // run found it, or to the start of another run whose checks its own run's start took
        // over: the bounds checked at the start still hold, so a taken branch pays the budget
        // and goes on in the target start's form without checks, at this distance from the
        // checked form of opcode 0 (0: the branch goes through the start's checks).
        // The frame word of an enter that planned calls lead to holds the same for the run
        // after the enter, whose checks the enter's own step then takes over (`below` and
        // `above` of the enter's step: the stack the entry needs at the call).
        std::int32_t loopBody = 0;
        // The operand word of a call that ends a run: the enter it calls, in words from the
        // operand word (the call's own step may be its run's start and hold the bounds).
        std::int32_t callee;
        // A member pushing a small constant (opcodes 3, 5, 7, 182): the word it pushes.
        std::uint32_t constant;
        // A call member whose operand has a `returnMark`: where the run at its return site goes
        // on past its checks, as the distance from the checked form of opcode 0.
        std::int32_t returnBody;
    };
};
static_assert(sizeof(InterpLoopStep) == 16, "one step per code word stays small");

// The stack and slot effect of an instruction that may stand in a run.
struct InterpStraightEffect {
    std::int32_t have = 0;  // values the instruction needs below the stack top
    std::int32_t room = 0;  // free slots it needs above the stack top
    std::int32_t delta = 0; // how it moves the stack top
    std::int32_t slot = 0;  // the first frame slot it touches, when it touches any
    std::int32_t slotWidth = 0;
    bool branch = false; // it may jump by its fixed offset
    bool unconditional = false; // it never goes on to the instruction after it inside the run
};

// The effect of the instruction word `word`; false for instructions that cannot stand in a run
// (calls, returns, objects, members, division, switches and everything else that may fail for a
// reason other than stack room, slots or the budget). The one exception is a one-slot read or
// write through a reference (opcodes 220, 222): its target is known only when it runs, so its
// form in a run checks the target itself, and where that fails gives the budget of the members
// after it back and goes on in its checked form, which fails exactly as the instruction apart.
bool InterpDescribeStraight(std::uint32_t word, InterpStraightEffect& effect) noexcept;

union LinkedOperand;

class InterpLoopPlan {
public:
    // Plans `words` code words, of which the first `codeWords` are code and the rest padding.
    // `links` is the linked program's side table, where calls find their targets (none: calls
    // stay apart from runs).
    void Build(const std::uint32_t* code, std::uint32_t codeWords, std::uint32_t words, const InterpLoopLabels& labels,
               const LinkedOperand* links = nullptr, std::uint32_t linkCount = 0);
    void Clear() noexcept
    {
        m_steps.clear();
        m_registerLoops.clear();
    }
    bool IsBuilt() const noexcept { return !m_steps.empty(); }
    // Whether the plan holds the labels of the loop whose checked forms are `checked` (a second
    // build of the loop, as benchmarks make, has labels of its own).
    bool IsBuiltFor(const void* const* checked) const noexcept { return IsBuilt() && m_owner == checked; }
    const InterpLoopStep* Steps() const noexcept { return m_steps.data(); }
    std::uint32_t StepCount() const noexcept { return static_cast<std::uint32_t>(m_steps.size()); }

    // A loop the plan runs in registers: the word of its head, and where the head's
    // instruction goes on without them (the label its step had before).
    struct RegisterLoopEntry {
        std::uint32_t head = 0;
        const void* resume = nullptr;
        InterpRegisterLoop loop;
        // The arrivals in a row, a pass apart, that run in the stack forms before one enters the
        // register form. It grows while the loop's register runs keep fewer than two passes (a
        // loop of a few passes pays an entry and a replayed pass for nothing) and falls back when
        // one keeps more, so that loops of a few passes stop paying for it.
        mutable std::uint32_t stackPassesFirst = 2;
        // A nested loop's own last arrival in the stack forms (InterpExecute.cpp, registerloop).
        mutable const InterpValue* arrivalFrame = nullptr;
        mutable std::uint64_t arrivalAllowance = 0;
        mutable std::uint32_t arrivals = 0;
    };
    // The loop whose head is the word `head` (the plan put the register form's label there).
    const RegisterLoopEntry& RegisterLoopAt(std::uint32_t head) const noexcept
    {
        return *std::lower_bound(m_registerLoops.begin(), m_registerLoops.end(), head,
                                 [](const RegisterLoopEntry& e, std::uint32_t h) { return e.head < h; });
    }
    const std::vector<RegisterLoopEntry>& RegisterLoops() const noexcept { return m_registerLoops; }

private:
    std::vector<InterpLoopStep> m_steps;
    std::vector<RegisterLoopEntry> m_registerLoops;
    const void* const* m_owner = nullptr;
};
