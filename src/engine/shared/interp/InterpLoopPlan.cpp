#include "engine/shared/interp/InterpLoopPlan.h"

#include <algorithm>

#include "core/serialize/ScriptImage.h"
#include "engine/shared/interp/ScriptProgram.h"

namespace {

InterpStraightEffect Stack(std::int32_t have, std::int32_t room, std::int32_t delta)
{
    InterpStraightEffect e;
    e.have = have;
    e.room = room;
    e.delta = delta;
    return e;
}

InterpStraightEffect WithSlot(InterpStraightEffect e, std::int32_t slot, std::int32_t width)
{
    e.slot = slot;
    e.slotWidth = width;
    return e;
}

InterpStraightEffect Branch(std::int32_t pops, bool unconditional = false)
{
    InterpStraightEffect e = Stack(pops, 0, -pops);
    e.branch = true;
    e.unconditional = unconditional;
    return e;
}

// Longest run the step fields describe; a longer straight stretch becomes several runs.
constexpr std::uint32_t kMaxRunMembers = 0xFFFFu;
// The check at a run's start costs about what the checks of two instructions do: shorter
// stretches stay in the checked forms.
constexpr std::size_t kMinRunMembers = 3;
// How far from its enter the plan looks for a callee's first return.
constexpr std::size_t kMaxReturnSearch = 4096;

// One-slot locals and arguments at slots fixed by the instruction.
bool IsLocalLoad(std::uint32_t op) noexcept
{
    return op == 67 || op == 69 || op == 155 || op == 156 || (op >= 157 && op <= 160);
}
bool IsLocalStore(std::uint32_t op) noexcept
{
    return op == 72 || (op >= 168 && op <= 174);
}
bool IsSmallConstant(std::uint32_t op) noexcept
{
    return op == 3 || op == 5 || op == 7 || op == 182;
}
bool IsReturn(std::uint32_t op) noexcept
{
    return op >= 17 && op <= 19;
}
constexpr std::uint32_t kCallOp = 22;
constexpr std::uint32_t kNativeCallOp = 21;
// The parts of an element read: a reference to a local, the 32-bit add and a one-slot read
// through the reference.
constexpr std::uint32_t kReferenceLocalOp = 82, kAddOp = 23, kReadThroughOp = 220;
constexpr std::uint32_t kEnterOp = 16;

} // namespace

bool InterpDescribeStraight(std::uint32_t word, InterpStraightEffect& e) noexcept
{
    const std::uint32_t op = word & 0xFFu;
    const auto simm = static_cast<std::int32_t>(static_cast<std::int16_t>(word >> 16));
    const auto imm = static_cast<std::int32_t>(word >> 16);
    switch (op) {
    case 0: e = Stack(0, 0, 0); return true;
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
    case 182:
    case 184:
    case 186:
    case 188: e = Stack(0, 1, 1); return true;
    case 2:
    case 4:
    case 6:
    case 8:
    case 183:
    case 185:
    case 187:
    case 189: e = Stack(0, 2, 2); return true;
    case 10: e = Stack(1, 0, -1); return true;
    case 11: e = Stack(imm, 0, -imm); return true;
    case 190: e = Stack(1, 1, 1); return true;
    case 191: e = Stack(2, 2, 2); return true;
    // Locals and arguments at fixed slots.
    case 67: e = WithSlot(Stack(0, 1, 1), simm, 1); return true;
    case 69: e = WithSlot(Stack(0, 1, 1), -1, 1); return true;
    case 155: e = WithSlot(Stack(0, 1, 1), -3, 1); return true;
    case 156: e = WithSlot(Stack(0, 1, 1), -2, 1); return true;
    case 157:
    case 158:
    case 159:
    case 160: e = WithSlot(Stack(0, 1, 1), static_cast<std::int32_t>(op) - 157, 1); return true;
    case 68: e = WithSlot(Stack(0, 2, 2), simm, 2); return true;
    case 72: e = WithSlot(Stack(1, 0, -1), simm, 1); return true;
    case 73: e = WithSlot(Stack(2, 0, -2), simm, 2); return true;
    case 82: e = WithSlot(Stack(0, 2, 2), simm, 1); return true;
    // A read or a write through a one-slot reference: its stack effect is fixed, its target is
    // checked where it runs, and a target it cannot reach sends it to its checked form.
    case 220: e = Stack(2, 0, -1); return true;
    case 222: e = Stack(3, 0, -2); return true;
    case 149:
    case 151: e = WithSlot(Stack(0, 0, 0), simm, 1); return true;
    case 150:
    case 152: e = WithSlot(Stack(0, 0, 0), simm, 2); return true;
    // Arithmetic without traps, bits, conversions, logic and comparisons.
    case 33:
    case 35:
    case 37:
    case 47:
    case 49:
    case 51:
    case 53:
    case 55:
    case 57:
    case 89:
    case 115:
    case 135: e = Stack(1, 0, 0); return true;
    case 34:
    case 36:
    case 38:
    case 48:
    case 50:
    case 52:
    case 54:
    case 56:
    case 58:
    case 66:
    case 136: e = Stack(2, 0, 0); return true;
    case 59:
    case 61:
    case 63:
    case 65: e = Stack(1, 1, 1); return true;
    case 60:
    case 62:
    case 64:
    case 90:
    case 116:
    case 133:
    case 134: e = Stack(2, 0, -1); return true;
    // Jumps by a fixed offset.
    case 84:
    case 153:
    case 154:
    case 218: e = Branch(1); return true;
    case 85:
    case 219: e = Branch(2); return true;
    case 86: e = Branch(0, true); return true;
    default: break;
    }
    if (op >= 161 && op <= 167) {
        e = WithSlot(Stack(0, 2, 2), static_cast<std::int32_t>(op) - 164, 2);
        return true;
    }
    if (op >= 168 && op <= 174) {
        e = WithSlot(Stack(1, 0, -1), static_cast<std::int32_t>(op) - 171, 1);
        return true;
    }
    if (op >= 175 && op <= 181) {
        e = WithSlot(Stack(2, 0, -2), static_cast<std::int32_t>(op) - 178, 2);
        return true;
    }
    // Two-operand operations: odd opcodes work on 32-bit values, even ones on 64-bit values.
    const bool narrow = (op & 1u) != 0;
    if ((op >= 23 && op <= 28) || (op >= 39 && op <= 46) || (op >= 137 && op <= 148)) {
        e = narrow ? Stack(2, 0, -1) : Stack(4, 0, -2);
        return true;
    }
    if ((op >= 91 && op <= 114) || (op >= 117 && op <= 132)) {
        e = narrow ? Stack(2, 0, -1) : Stack(4, 0, -3);
        return true;
    }
    if (op >= 196 && op <= 215) {
        e = Branch(narrow ? 4 : 2);
        return true;
    }
    return false;
}

void InterpLoopPlan::Build(const std::uint32_t* code, std::uint32_t codeWords, std::uint32_t words,
                           const InterpLoopLabels& labels, const LinkedOperand* links, std::uint32_t linkCount)
{
    m_owner = labels.checked;
    m_steps.assign(words, InterpLoopStep{});
    for (std::uint32_t k = 0; k < words; ++k) {
        m_steps[k].label = labels.checked[code[k] & 0xFFu];
    }

    // The instructions in order from the first word, with their effect where they may stand in a run.
    struct Insn {
        std::uint32_t at;
        bool straight;
        InterpStraightEffect effect;
    };
    std::vector<Insn> insns;
    std::vector<bool> target(codeWords, false);
    for (std::uint32_t at = 0; at < codeWords;) {
        const std::uint32_t op = code[at] & 0xFFu;
        const std::uint32_t count = ScriptInstructionHasTable(op) && at + 2 < codeWords ? code[at + 2] : 0;
        const std::uint64_t next = at + ScriptInstructionLength(op, count) / 4;
        Insn insn{at, false, {}};
        insn.straight = InterpDescribeStraight(code[at], insn.effect) && labels.inRun[op] != nullptr &&
                        labels.startRun[op] != nullptr;
        // An instruction that runs into the padding, and a branch whose target is not a word of
        // the code, stay in the checked form that reports them.
        if (insn.straight && next > codeWords) {
            insn.straight = false;
        }
        if (insn.straight && insn.effect.branch) {
            const std::int32_t offset = static_cast<std::int16_t>(code[at] >> 16);
            const std::int64_t to = std::int64_t{at} + 1 + offset / 4;
            if ((offset & 3) != 0 || to < 0 || to >= codeWords) {
                insn.straight = false;
            } else {
                target[static_cast<std::size_t>(to)] = true;
            }
        }
        if (insn.straight && insn.effect.slotWidth == 1 && insn.effect.slot >= -128 && insn.effect.slot <= 127) {
            m_steps[at].slot = static_cast<std::int8_t>(insn.effect.slot);
        }
        insns.push_back(insn);
        at = static_cast<std::uint32_t>(std::min<std::uint64_t>(next, codeWords));
    }

    // Calls and returns that may end a run. A call qualifies when its operand leads to an enter
    // that the instructions from the first word reach as one of theirs, with a frame a step can
    // describe: the enter's frame word is then code, and the instruction after the enter follows
    // something that is no member of a run, so it starts a run or stands apart. The call checks
    // what the enter needs itself (the callee's entry, below), so it adds nothing to the bounds.
    std::vector<bool> starts(codeWords, false);
    for (const Insn& insn : insns) {
        starts[insn.at] = true;
    }
    std::vector<std::uint32_t> callees(codeWords, 0);
    // The same for the register loops, -1 where a word is no call with a known enter.
    std::vector<std::int32_t> callTargets(codeWords, -1);
    const bool calls = labels.call != nullptr && labels.startCall != nullptr && links != nullptr;
    const bool returns = labels.returns != nullptr && labels.startReturns != nullptr;
    for (Insn& insn : insns) {
        const std::uint32_t op = code[insn.at] & 0xFFu;
        if (returns && IsReturn(op) && labels.returns[op - 17] != nullptr && labels.startReturns[op - 17] != nullptr) {
            insn.straight = true;
            insn.effect = Stack(op == 17 ? 1 : (op == 18 ? 2 : 0), 0, 0);
            insn.effect.unconditional = true;
            continue;
        }
        // A call linked to a leaf native takes its arguments and leaves its results like any
        // member, and the call goes on after it: it stands in a run. Its step is for the site
        // as linked (the link entry's argument size is the instruction's).
        if (op == kNativeCallOp && links != nullptr && labels.inRun[op] != nullptr && labels.startRun[op] != nullptr &&
            insn.at + 2 <= codeWords && (code[insn.at + 1] & kLeafNativeCall) != 0) {
            const std::uint32_t entry = code[insn.at + 1] & ~kLeafNativeCall;
            const std::uint32_t argumentBytes = code[insn.at] >> 16;
            if (entry + 1 < linkCount && links[entry + 1].leafCall.argumentBytes == argumentBytes) {
                const auto arguments = static_cast<std::int32_t>(argumentBytes / 8);
                const auto results = static_cast<std::int32_t>(std::min(links[entry + 1].leafCall.resultSlots, 0xFFu));
                insn.straight = true;
                insn.effect = Stack(arguments, std::max(results - arguments, 0), results - arguments);
            }
            continue;
        }
        if (!calls || op != kCallOp || insn.at + 2 > codeWords || code[insn.at + 1] >= linkCount) {
            continue;
        }
        const std::uint32_t* const callee = links[code[insn.at + 1]].code;
        if (callee == nullptr || callee < code || callee >= code + codeWords) {
            continue;
        }
        const auto enter = static_cast<std::uint32_t>(callee - code);
        if (!starts[enter] || (code[enter] & 0xFFu) != kEnterOp || enter + 2 > codeWords) {
            continue;
        }
        const std::uint32_t frame = code[enter + 1];
        if ((frame >> 16) / 8 > 0xFF || (frame & 0xFFFFu) / 8 > 0xFF) {
            continue;
        }
        insn.straight = true;
        insn.effect = Stack(0, 0, 0);
        insn.effect.unconditional = true;
        callees[insn.at] = enter;
        callTargets[insn.at] = static_cast<std::int32_t>(enter);
    }
    auto endsRun = [&](std::size_t i) {
        const std::uint32_t op = code[insns[i].at] & 0xFFu;
        return insns[i].straight && (op == kCallOp || IsReturn(op));
    };

    // Cut the straight stretches into runs: a run starts after anything else, at a jump target,
    // after an unconditional jump and where its bounds would no longer fit a step.
    struct Bounds {
        std::int32_t below = 0, above = 0, low = 0, high = 0, depth = 0;
        bool Add(const InterpStraightEffect& e)
        {
            below = std::max(below, e.have - depth);
            above = std::max(above, depth + e.room);
            if (e.slotWidth != 0) {
                low = std::min(low, e.slot);
                high = std::max(high, e.slot + e.slotWidth);
            }
            depth += e.delta;
            return Fits();
        }
        // Takes over the checks of another run that starts `shift` slots above this one's start
        // with the same frame.
        bool Cover(const Bounds& other, std::int32_t shift)
        {
            below = std::max(below, other.below - shift);
            above = std::max(above, shift + other.above);
            low = std::min(low, other.low);
            high = std::max(high, other.high);
            return Fits();
        }
        bool Fits() const { return below <= 0xFF && above <= 0xFF && low >= -128 && high <= 127; }
    };
    // The runs made, in order.
    struct Run {
        std::size_t first, end;
        Bounds bounds;
        const void* body; // the form of its first instruction past its checks
    };
    std::vector<Run> runs;
    // A member pushing a constant that the next member takes runs both (and a store after them)
    // in one dispatch. The next member is never a jump target, so nothing reaches it alone.
    auto opAt = [&](std::size_t i) { return code[insns[i].at] & 0xFFu; };
    auto joinedWithNext = [&](std::size_t i, std::size_t end) -> const void* {
        if (i + 1 >= end) {
            return nullptr;
        }
        const std::uint32_t op = opAt(i);
        const bool small = IsSmallConstant(op);
        if (!small && op != 1) {
            return nullptr;
        }
        const std::uint32_t taker = opAt(i + 1);
        const bool stores = i + 2 < end && opAt(i + 2) - 168u <= 6u;
        const void* const* plain = small ? labels.smallThen : labels.wordThen;
        const void* const* storing = small ? labels.smallThenStoring : labels.wordThenStoring;
        if (stores && storing != nullptr && storing[taker] != nullptr) {
            return storing[taker];
        }
        return plain != nullptr ? plain[taker] : nullptr;
    };
    // The fused sequence at member i of the run [first, end): its length in members (0 where
    // none starts there) and its entry in the fused label tables.
    auto fusedAt = [&](std::size_t i, std::size_t first, std::size_t end, std::uint32_t& form) -> std::size_t {
        if (labels.fused == nullptr || labels.startFused == nullptr || i + 1 >= end || !IsLocalLoad(opAt(i))) {
            return 0;
        }
        const std::uint32_t second = opAt(i + 1);
        InterpFusedShape shape = InterpFusedShape::LocalUnary;
        std::size_t operationAt = i + 1;
        const int secondOperation = InterpFusedOperation(second);
        if (secondOperation != 3 && secondOperation != 4) {
            if (IsSmallConstant(second)) {
                shape = InterpFusedShape::LocalSmall;
            } else if (second == 1) {
                shape = InterpFusedShape::LocalWord;
            } else if (IsLocalLoad(second)) {
                shape = InterpFusedShape::LocalLocal;
            } else {
                return 0;
            }
            operationAt = i + 2;
            if (operationAt >= end) {
                return 0;
            }
        }
        const int operation = InterpFusedOperation(opAt(operationAt));
        const bool unary = operation == 3 || operation == 4;
        if (operation < 0 || unary != (shape == InterpFusedShape::LocalUnary)) {
            return 0;
        }
        const bool branch = operation >= 5;
        const void* const* table = i == first ? labels.startFused : labels.fused;
        const std::size_t length = operationAt - i + 1;
        if (!branch && operationAt + 1 < end && IsLocalStore(opAt(operationAt + 1)) &&
            table[InterpFusedForm(shape, true, operation)] != nullptr) {
            form = InterpFusedForm(shape, true, operation);
            return length + 1;
        }
        if (table[InterpFusedForm(shape, false, operation)] != nullptr) {
            form = InterpFusedForm(shape, false, operation);
            return length;
        }
        return 0;
    };
    auto close = [&](std::size_t first, std::size_t end, const Bounds& bounds) {
        const std::size_t members = end - first;
        std::uint32_t form = 0;
        // A shorter stretch is still worth its start check when one fused sequence is all of it,
        // or when it ends with a call or a return, whose checks the start takes over.
        if (members < kMinRunMembers && fusedAt(first, first, end, form) != members && !endsRun(end - 1)) {
            return;
        }
        const void* body = nullptr; // the form of the run's first instruction past its checks
        for (std::size_t i = first; i < end; ++i) {
            InterpLoopStep& step = m_steps[insns[i].at];
            const std::uint32_t op = code[insns[i].at] & 0xFFu;
            const bool storesNext = i + 1 < end && labels.inRunStoring[op] != nullptr &&
                                    labels.startRunStoring[op] != nullptr &&
                                    (code[insns[i + 1].at] & 0xFFu) - 168u <= 6u;
            step.rest = static_cast<std::uint16_t>(end - i - 1);
            // The forms at the run's start and inside it (a call or a return ends the run).
            const void* inRun = storesNext ? labels.inRunStoring[op] : labels.inRun[op];
            const void* atStart = storesNext ? labels.startRunStoring[op] : labels.startRun[op];
            if (endsRun(i)) {
                const bool call = op == kCallOp;
                inRun = call ? labels.call : labels.returns[op - 17];
                atStart = call ? labels.startCall : labels.startReturns[op - 17];
                if (call) {
                    InterpLoopStep& operand = m_steps[insns[i].at + 1];
                    operand.callee =
                        static_cast<std::int32_t>(callees[insns[i].at]) - static_cast<std::int32_t>(insns[i].at + 1);
                    operand.recordArguments = static_cast<std::uint16_t>((code[callees[insns[i].at] + 1] >> 16) & ~7u);
                }
            }
            if (i == first) {
                step.kind = InterpLoopStep::Start;
                step.label = atStart;
                body = inRun;
            } else {
                if (IsSmallConstant(op)) {
                    const std::uint32_t word = code[insns[i].at];
                    const bool immediate = op == 3;
                    step.constant = immediate ? static_cast<std::uint32_t>(static_cast<std::int16_t>(word >> 16))
                                              : (op == 5 ? 0u : (op == 7 ? 1u : 0xFFFFFFFFu));
                    const auto tag = immediate ? (word >> 8) & 0xFFu : static_cast<std::uint32_t>(InterpTag::Int);
                    step.constantTag = static_cast<std::uint8_t>(tag);
                }
                step.kind = InterpLoopStep::Member;
                step.label = inRun;
                if (const void* joined = joinedWithNext(i, end); joined != nullptr) {
                    step.label = joined;
                }
            }
        }
        // Fused sequences replace the labels of their first members; their other members keep
        // the forms above, which nothing reaches while the sequence stands.
        const bool prefixes = labels.localFused != nullptr && labels.startLocalFused != nullptr;
        for (std::size_t i = first; i < end;) {
            std::size_t length = fusedAt(i, first, end, form);
            const void* label = length != 0 ? (i == first ? labels.startFused : labels.fused)[form] : nullptr;
            const void* inRun = length != 0 ? labels.fused[form] : nullptr; // the label past the run's checks
            if (length == 0 && prefixes && IsLocalLoad(opAt(i))) {
                if (const std::size_t after = fusedAt(i + 1, first, end, form); after != 0) {
                    label = (i == first ? labels.startLocalFused : labels.localFused)[form];
                    inRun = labels.localFused[form];
                    length = label != nullptr ? after + 1 : 0;
                }
                if (length != 0 && labels.statement != nullptr && labels.startStatement != nullptr) {
                    // The operation after the sequence, a constant, its taker and the store.
                    const std::size_t then = i + length;
                    const auto shape = static_cast<InterpFusedShape>(form / (2 * kInterpFusedOperations));
                    const bool sequenceStores = (form / kInterpFusedOperations) % 2 != 0;
                    const void* joined = then + 3 < end ? joinedWithNext(then + 1, end) : nullptr;
                    if (!sequenceStores && joined != nullptr) {
                        const bool word = opAt(then + 1) == 1;
                        const bool stores =
                            joined == (word ? labels.wordThenStoring : labels.smallThenStoring)[opAt(then + 2)];
                        const int statement = InterpStatementForm(
                            shape, static_cast<int>(form % kInterpFusedOperations), InterpFusedOperation(opAt(then)),
                            word, InterpFusedOperation(opAt(then + 2)));
                        if (stores && statement >= 0 && labels.statement[statement] != nullptr) {
                            label = (i == first ? labels.startStatement : labels.statement)[statement];
                            inRun = labels.statement[statement];
                            length += 4;
                        }
                    }
                }
            }
            if (length == 0 && labels.elementRead != nullptr && labels.startElementRead != nullptr) {
                // An element read, alone or after a load of a local it does not take.
                const bool prefixed = IsLocalLoad(opAt(i)) && labels.localElementRead != nullptr &&
                                      labels.startLocalElementRead != nullptr;
                const std::size_t at = prefixed ? i + 1 : i;
                if (at + 3 < end && opAt(at) == kReferenceLocalOp && IsLocalLoad(opAt(at + 1)) &&
                    opAt(at + 2) == kAddOp && opAt(at + 3) == kReadThroughOp) {
                    label = prefixed ? (i == first ? labels.startLocalElementRead : labels.localElementRead)
                                     : (i == first ? labels.startElementRead : labels.elementRead);
                    inRun = prefixed ? labels.localElementRead : labels.elementRead;
                    length = at + 4 - i;
                    // The operation taking the element and the store after it join the read; the
                    // add's step (a member, whose step holds no bounds) tells the read which one.
                    const int then = at + 5 < end ? InterpFusedOperation(opAt(at + 4)) : -1;
                    if (then >= 0 && then < 3 && IsLocalStore(opAt(at + 5))) {
                        m_steps[insns[at + 2].at].constant = opAt(at + 4);
                        length += 2;
                    }
                }
            }
            if (length == 0 && i != first && labels.operationThen != nullptr && i + 2 < end) {
                // An operation before a constant and its taker (which joinedWithNext joined).
                const int operation = InterpFusedOperation(opAt(i));
                const std::uint32_t constant = opAt(i + 1);
                const int taker = InterpFusedOperation(opAt(i + 2));
                if (operation >= 0 && operation < 3 && taker >= 0 && taker != 3 && taker != 4 &&
                    joinedWithNext(i + 1, end) != nullptr) {
                    const bool word = constant == 1;
                    const bool stores = joinedWithNext(i + 1, end) ==
                                        (word ? labels.wordThenStoring : labels.smallThenStoring)[opAt(i + 2)];
                    label = labels.operationThen[InterpOperationThenForm(operation, word, stores, taker)];
                    length = label != nullptr ? (stores ? 4 : 3) : 0;
                }
            }
            if (length == 0) {
                ++i;
                continue;
            }
            m_steps[insns[i].at].label = label;
            if (i == first) {
                body = inRun;
            }
            i += length;
        }
        runs.push_back(Run{first, end, bounds, body});
    };
    std::size_t first = 0;
    Bounds bounds;
    bool open = false;
    for (std::size_t i = 0; i < insns.size(); ++i) {
        const Insn& insn = insns[i];
        if (!insn.straight) {
            if (open) {
                close(first, i, bounds);
            }
            open = false;
            continue;
        }
        Bounds grown = bounds;
        if (open && !target[insn.at] && i - first < kMaxRunMembers && grown.Add(insn.effect)) {
            bounds = grown;
        } else {
            if (open) {
                close(first, i, bounds);
            }
            first = i;
            bounds = Bounds{};
            // A branch never starts a run: a taken one goes on in the form its step names for the
            // run it jumps to, and a start's step holds its own run's bounds instead.
            open = !insn.effect.branch && bounds.Add(insn.effect);
            if (!open) {
                continue;
            }
        }
        if (insn.effect.unconditional) {
            close(first, i + 1, bounds);
            open = false;
        }
    }
    if (open) {
        close(first, insns.size(), bounds);
    }

    // Where runs start, and a label as its distance from the checked form of opcode 0 (0 where
    // there is none, or it lies too far for a step).
    std::vector<std::int32_t> runAt(codeWords, -1);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runAt[insns[runs[r].first].at] = static_cast<std::int32_t>(r);
    }
    auto distanceOf = [&](const void* label) -> std::int32_t {
        if (label == nullptr) {
            return 0;
        }
        const std::int64_t distance = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(label)) -
                                      static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(labels.checked[0]));
        return distance >= INT32_MIN && distance <= INT32_MAX ? static_cast<std::int32_t>(distance) : 0;
    };

    // The entry of the enter at word `enter` a planned call leads to: what the enter checks (its
    // arguments below the stack top, its locals above it), and where the run after the enter's
    // checks can be taken over too, those and the distance of the form that run goes on in past
    // its checks (0: the call goes through the start) with the budget the call then pays.
    struct Entry {
        std::int32_t below = 0, above = 0, distance = 0;
        std::uint32_t pay = 0;
    };
    auto entryOf = [&](std::uint32_t enter) {
        const std::uint32_t frame = code[enter + 1];
        const auto arguments = static_cast<std::int32_t>((frame >> 16) / 8);
        const auto locals = static_cast<std::int32_t>((frame & 0xFFFFu) / 8);
        Entry entry{arguments, locals, 0, 0};
        if (enter + 2 < codeWords && runAt[enter + 2] >= 0) {
            // The run starts with the frame pointer at the stack top of the call, the locals above.
            const Run& run = runs[static_cast<std::size_t>(runAt[enter + 2])];
            const std::int32_t runBelow = std::max({arguments, run.bounds.below - locals, -run.bounds.low});
            const std::int32_t runAbove = std::max({locals, locals + run.bounds.above, run.bounds.high});
            const std::uint32_t pay = std::uint32_t{m_steps[enter + 2].rest} + 2;
            if (runBelow <= 0xFF && runAbove <= 0xFF && pay <= 0xFF && distanceOf(run.body) != 0) {
                entry = Entry{runBelow, runAbove, distanceOf(run.body), pay};
            }
        }
        return entry;
    };
    // A run ending with a planned call may check the callee's entry at its own start, shifted by
    // the stack depth at the call: the call then goes on without checks of its own but the
    // frame records'. The runs grow their bounds here, before branches take over their checks;
    // the call keeps its own checks unless the run's final bounds still cover the final entry
    // (checked at the end: an entry depends on the bounds of the run after its enter, which
    // this may grow too).
    const bool coveredCalls = labels.callCovered != nullptr && labels.startCallCovered != nullptr;
    auto depthAtEnd = [&](const Run& run) {
        std::int32_t depth = 0;
        for (std::size_t i = run.first; i < run.end; ++i) {
            depth += insns[i].effect.delta;
        }
        return depth;
    };
    auto endsWithCall = [&](const Run& run) { return endsRun(run.end - 1) && opAt(run.end - 1) == kCallOp; };
    if (coveredCalls) {
        std::vector<Bounds> grown(runs.size());
        for (std::size_t r = 0; r < runs.size(); ++r) {
            grown[r] = runs[r].bounds;
            if (!endsWithCall(runs[r])) {
                continue;
            }
            const Entry entry = entryOf(callees[insns[runs[r].end - 1].at]);
            Bounds b = runs[r].bounds;
            const std::int32_t depth = depthAtEnd(runs[r]);
            b.below = std::max(b.below, entry.below - depth);
            b.above = std::max(b.above, depth + entry.above);
            if (b.Fits()) {
                grown[r] = b;
            }
        }
        for (std::size_t r = 0; r < runs.size(); ++r) {
            runs[r].bounds = grown[r];
        }
    }

    // A run ending with a planned call (not all of its run) may take over the checks of the run
    // at the call's return site, with the same frame and the stack top shifted by the depth at
    // the call, less the callee's arguments, plus the results of the callee's first return: the
    // count its return must bring back for the site to go on past its checks. The runs grow here,
    // before branches take over their checks; the call marks its callee's record only where the
    // final bounds still cover the site's final ones.
    std::vector<std::int32_t> insnIndex(codeWords, -1);
    for (std::size_t i = 0; i < insns.size(); ++i) {
        insnIndex[insns[i].at] = static_cast<std::int32_t>(i);
    }
    std::vector<std::int8_t> resultsOf(codeWords, -2); // -2: not looked at yet, -1: no return found
    auto firstReturnResults = [&](std::uint32_t enter) -> std::int32_t {
        if (resultsOf[enter] == -2) {
            resultsOf[enter] = -1;
            const auto from = static_cast<std::size_t>(insnIndex[enter]);
            for (std::size_t i = from; i < insns.size() && i - from < kMaxReturnSearch; ++i) {
                if (IsReturn(opAt(i))) {
                    resultsOf[enter] = static_cast<std::int8_t>(opAt(i) == 17 ? 1 : (opAt(i) == 18 ? 2 : 0));
                    break;
                }
            }
        }
        return resultsOf[enter];
    };
    struct ReturnSite {
        const Run* run = nullptr;
        std::int32_t shift = 0, results = 0;
    };
    auto returnSiteOf = [&](const Run& run) {
        ReturnSite site;
        if (!endsWithCall(run) || run.end - 1 == run.first) {
            return site;
        }
        const std::uint32_t at = insns[run.end - 1].at;
        const std::uint32_t enter = callees[at];
        const std::int32_t results = firstReturnResults(enter);
        if (at + 2 >= codeWords || runAt[at + 2] < 0 || results < 0) {
            return site;
        }
        const Run& siteRun = runs[static_cast<std::size_t>(runAt[at + 2])];
        if (distanceOf(siteRun.body) == 0) {
            return site;
        }
        const auto arguments = static_cast<std::int32_t>((code[enter + 1] >> 16) / 8);
        return ReturnSite{&siteRun, depthAtEnd(run) - arguments + results, results};
    };
    for (Run& run : runs) {
        if (const ReturnSite site = returnSiteOf(run); site.run != nullptr) {
            Bounds grown = run.bounds;
            if (grown.Cover(site.run->bounds, site.shift)) {
                run.bounds = grown;
            }
        }
    }

    // A branch to a run's start may skip the start's checks when they hold already: a branch to
    // its own run's start with the stack as deep as the start found it, or a branch to the start
    // of a run that ends with a call or a return, whose checks the branch's own run takes over
    // (shifted by the stack depth at the branch). A call cuts a loop's body into runs, so the
    // branch back cannot reach its own run's start; other branches between runs keep the
    // target's checks. A run that takes over others' checks is no target of such branches, so a
    // skipped start never had to check more than its own run needs.
    struct Edge {
        std::size_t from, to, member;
        std::int32_t depth;
    };
    std::vector<Edge> edges;
    std::vector<bool> leads(runs.size(), false);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::int32_t depth = 0;
        for (std::size_t i = runs[r].first; i < runs[r].end; ++i) {
            depth += insns[i].effect.delta;
            if (i == runs[r].first || !insns[i].effect.branch) {
                continue;
            }
            const std::int32_t offset = static_cast<std::int16_t>(code[insns[i].at] >> 16);
            const std::int32_t to = runAt[static_cast<std::size_t>(std::int64_t{insns[i].at} + 1 + offset / 4)];
            if (to < 0 || (static_cast<std::size_t>(to) == r ? depth != 0 : !endsRun(runs[to].end - 1))) {
                continue;
            }
            edges.push_back(Edge{r, static_cast<std::size_t>(to), i, depth});
            leads[r] = leads[r] || static_cast<std::size_t>(to) != r;
        }
    }
    for (const Edge& edge : edges) {
        const std::int32_t distance = distanceOf(runs[edge.to].body);
        // The taken branch gives back what its run paid for the members after it and pays for
        // the target run and its start: one net amount, which must fit a byte.
        const std::int32_t pay = std::int32_t{m_steps[insns[runs[edge.to].first].at].rest} + 1 -
                                 std::int32_t{m_steps[insns[edge.member].at].rest};
        if (distance == 0 || pay < INT8_MIN || pay > INT8_MAX) {
            continue;
        }
        if (edge.to != edge.from) {
            Bounds grown = runs[edge.from].bounds;
            if (leads[edge.to] || !grown.Cover(runs[edge.to].bounds, edge.depth)) {
                continue;
            }
            runs[edge.from].bounds = grown;
        }
        m_steps[insns[edge.member].at].loopBody = distance;
        m_steps[insns[edge.member].at].branchPay = static_cast<std::int8_t>(pay);
    }
    for (const Run& run : runs) {
        InterpLoopStep& step = m_steps[insns[run.first].at];
        step.below = static_cast<std::uint8_t>(run.bounds.below);
        step.above = static_cast<std::uint8_t>(run.bounds.above);
        step.lowSlot = static_cast<std::int8_t>(run.bounds.low);
        step.highSlot = static_cast<std::int8_t>(run.bounds.high);
    }

    for (const Run& run : runs) {
        const ReturnSite site = returnSiteOf(run);
        if (site.run == nullptr) {
            continue;
        }
        const Bounds& b = run.bounds;
        const Bounds& s = site.run->bounds;
        if (b.below < s.below - site.shift || b.above < site.shift + s.above || b.low > s.low || b.high < s.high) {
            continue;
        }
        const std::uint32_t at = insns[run.end - 1].at;
        m_steps[at].returnBody = distanceOf(site.run->body);
        m_steps[at + 1].returnMark = static_cast<std::uint8_t>(1 + 2 * site.results);
        m_steps[at + 1].recordArguments |= m_steps[at + 1].returnMark;
    }

    // The entry of every enter a planned call leads to, in the enter's steps (the frame word's
    // step holds the distance and the budget).
    for (const Insn& insn : insns) {
        if (!insn.straight || (code[insn.at] & 0xFFu) != kCallOp) {
            continue;
        }
        const std::uint32_t enter = callees[insn.at];
        const Entry entry = entryOf(enter);
        if (entry.distance != 0) {
            m_steps[enter + 1].callPay = static_cast<std::uint8_t>(entry.pay);
        }
        m_steps[enter].below = static_cast<std::uint8_t>(entry.below);
        m_steps[enter].above = static_cast<std::uint8_t>(entry.above);
        m_steps[enter + 1].loopBody = entry.distance;
    }
    // The calls whose run's start checks their entry: every way into such a run past its start
    // (a branch or a call that took its checks over) covers the run's bounds as they are now.
    if (coveredCalls) {
        for (const Run& run : runs) {
            if (!endsWithCall(run)) {
                continue;
            }
            const std::uint32_t at = insns[run.end - 1].at;
            const Entry entry = entryOf(callees[at]);
            const std::int32_t depth = depthAtEnd(run);
            if (run.bounds.below < entry.below - depth || run.bounds.above < depth + entry.above) {
                continue;
            }
            const bool alone = run.end - 1 == run.first;
            const bool bare = (code[callees[at] + 1] & 0xFFFFu) / 8 == 0 && labels.callCoveredBare != nullptr &&
                              labels.startCallCoveredBare != nullptr;
            m_steps[at].label = bare ? (alone ? labels.startCallCoveredBare : labels.callCoveredBare)
                                     : (alone ? labels.startCallCovered : labels.callCovered);
        }
    }

    // Loops in registers: a branch back to a head, over a body whose other branches leave or stay
    // inside it (inner loops, skips forward).
    // Every branch to the head then goes through the head's label, which enters them: none skips
    // its checks into the run there.
    if (labels.registerLoop == nullptr || !InterpRegisterLoopsEnabled()) {
        return;
    }
    for (const Insn& insn : insns) {
        if (!insn.straight || !insn.effect.branch) {
            continue;
        }
        const std::int32_t offset = static_cast<std::int16_t>(code[insn.at] >> 16);
        const std::int64_t to = std::int64_t{insn.at} + 1 + offset / 4;
        if (to < 0 || to > insn.at || !starts[static_cast<std::size_t>(to)]) {
            continue;
        }
        const auto head = static_cast<std::uint32_t>(to);
        InterpLoopStep& step = m_steps[head];
        if (step.kind == InterpLoopStep::Member || step.label == labels.registerLoop) {
            continue;
        }
        RegisterLoopEntry entry;
        if (!InterpCompileRegisterLoop(code, codeWords, head, insn.at, entry.loop, callTargets.data())) {
            continue;
        }
        entry.head = head;
        entry.resume = step.label;
        step.label = labels.registerLoop;
        m_registerLoops.push_back(std::move(entry));
    }
    std::sort(m_registerLoops.begin(), m_registerLoops.end(),
              [](const RegisterLoopEntry& a, const RegisterLoopEntry& b) { return a.head < b.head; });
    for (const Insn& insn : insns) {
        if (!insn.straight || !insn.effect.branch) {
            continue;
        }
        const std::int32_t offset = static_cast<std::int16_t>(code[insn.at] >> 16);
        const std::int64_t to = std::int64_t{insn.at} + 1 + offset / 4;
        if (to >= 0 && to < codeWords && m_steps[static_cast<std::size_t>(to)].label == labels.registerLoop) {
            m_steps[insn.at].loopBody = 0;
            m_steps[insn.at].branchPay = 0;
        }
    }
}
