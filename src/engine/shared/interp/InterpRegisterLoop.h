// InterpRegisterLoop: loops whose locals live in registers while they run.
//
// A stack form moves every value through memory once per instruction, and each dispatch writes
// the pushed values above the stack top, so a loop over a few int locals costs a dozen stores a
// pass. An innermost loop whose body is one straight path (from its head to the branch back,
// with branches out of the loop on the way) over int locals, int constants, 32-bit add, subtract
// and multiply, compares and one-slot element reads of the frame's own slots is compiled into
// register operations: the locals and the values the body pushes become registers of one small
// file, and a pass is a handful of operations without stack writes. A call in the body whose
// callee goes straight from its enter to its return over its own arguments and locals (a helper
// computing a value) is compiled with the pass: its arguments, locals and result are registers
// too, so the call costs no frame while the register form runs. What the call would leave above
// the stack top and in the frame records is made by the replayed pass below, which runs the call
// as an instruction; a callee that does anything else keeps the loop in the instructions.
//
// The register form must leave exactly what the instructions would, and it never writes the
// stack while it runs. So it runs only passes it can finish: it is entered at the loop's head
// when every local it reads holds an int, every local lies below the stack top and the stack
// has room for what a pass pushes; each pass pays the whole pass's budget before it starts.
// Whatever ends it (a branch out, the budget, an element it cannot read) ends it the same way:
// the locals are written back as they stood before the last pass it finished, the budget of the
// passes after that is given back, and the instructions take over at the head. They replay that
// pass, which rebuilds the stack above the top as the last pass left it, and their next pass
// runs through the register form once more; it leaves in its first pass without a pass done,
// and the instructions run that pass as they would have, to its exit or its failure.
//
// Each written local has three registers, one per pass in turn (a pass reads one and writes the
// next), so the start of the pass before the running one is always still in a register and a
// pass costs no copies.
//
// A loop whose body holds inner loops (their test at the top or at the end) and branches forward
// that stay inside it is compiled the same way as a whole, its ops branching to its ops, so that
// an inner loop of two or three passes costs no entry and no replay of its own. Its paths meet
// only where the stack holds nothing. Its passes differ in cost: a pass pays its straight cost
// before it starts, and each branch taken inside it adds the instructions it runs once more (a
// branch back) or takes off those it skips (a branch forward), which a pass's end checks against
// the budget, and so does every branch back, so that an endless inner loop ends too. One bank of
// registers holds its locals, whose values the end of each pass saves for the write-back, and
// every local it names must hold an int at entry: a pass that skips a store then writes back
// what the local held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct InterpValue;

struct InterpRegisterOp {
    const void* label = nullptr; // resolved by the runner on its first entry
    std::uint16_t kind = 0;
    std::uint8_t dst = 0, a = 0, b = 0, c = 0;
    std::int32_t imm = 0, imm2 = 0;
    // A branch inside the pass (an inner loop's test, its jump back, a forward skip): the op it
    // goes to, -1 for one that leaves the loop, and the instructions taking it adds to the pass's
    // cost (fewer for a skip forward, a loop's length for a jump back).
    std::int32_t target = -1, delta = 0;
};

struct InterpRegisterLoop {
    // Three copies of the pass, one per register bank, each ending with the step to the next.
    std::vector<InterpRegisterOp> ops;
    // Frame slots (from fp) and their registers: read locals (read before any write in a pass,
    // or only read) must hold an int at entry; written locals have a register per bank.
    struct Local {
        std::int32_t slot = 0;
        bool read = false;
        bool written = false;
        std::uint8_t reg[3] = {0, 0, 0};
    };
    std::vector<Local> locals;
    std::uint32_t passCost = 0; // instructions a pass counts against the budget
    std::uint32_t depth = 0;    // the stack a pass grows at its highest
    std::uint32_t calls = 0;    // the frame records a pass's calls take at their deepest
    // The frame slots the pass takes references to, as [referenceLow, referenceHigh) from fp.
    std::int32_t referenceLow = 0, referenceHigh = 0;
    // The machine-register form: one copy of the pass over at most five registers (the written
    // locals first, `written` of them, saved at every pass's end), `zero` the one holding 0 (-1:
    // none).
    bool hot = false;
    // The pass branches inside itself (inner loops): its cost varies from pass to pass, one bank
    // of registers holds the locals and the end of every pass saves the written ones.
    bool nested = false;
    // The op the innermost branch back goes to: the runner keeps it in a register, so that the
    // passes of that loop do not wait for a target read from memory (-1: none).
    std::int32_t innerHead = -1;
    std::uint32_t written = 0;
    std::int32_t zero = -1;
    mutable bool resolved = false;
};

// Compiles the loop from the instruction at word `head` to the branch back at word `back`
// (with the loops and forward branches inside it);
// false when the body holds anything the register form does not take. `callTargets` gives, by
// the word of a call (opcode 22), the word of the enter it calls as linked, -1 where unknown
// (null: no call is known): a pass runs a callee that goes straight from its enter to its return
// over its own frame as instructions of its own.
bool InterpCompileRegisterLoop(const std::uint32_t* code, std::uint32_t codeWords, std::uint32_t head,
                               std::uint32_t back, InterpRegisterLoop& loop,
                               const std::int32_t* callTargets = nullptr);

// Runs the loop's passes over the frame at `fp` with the stack top at `sp`, given the allowance
// with the head's instruction unpaid and the frame records free above the running function's;
// writes back the locals and returns the allowance left for the instructions resuming at the
// head (the head unpaid again).
std::uint64_t InterpRunRegisterLoop(const InterpRegisterLoop& loop, InterpValue* fp, InterpValue* sp,
                                    InterpValue* stackBase, InterpValue* stackEnd, std::uint64_t allowance,
                                    std::ptrdiff_t freeRecords);

// Whether plans compile loops into the register form (on by default; tests compare both).
void InterpSetRegisterLoops(bool enabled) noexcept;
bool InterpRegisterLoopsEnabled() noexcept;
