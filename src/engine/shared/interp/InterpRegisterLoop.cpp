#include "engine/shared/interp/InterpRegisterLoop.h"

#include <algorithm>
#include <array>
#include <climits>

#include "engine/shared/interp/InterpValue.h"

namespace {

bool g_registerLoops = true;

constexpr std::uint32_t kTagInt = 2;
constexpr std::uint32_t kCalleeEnterOp = 16, kScriptCallOp = 22;
// A pass longer than this, or a loop over more locals or a deeper stack, stays in the stack
// forms: the register file is one fixed array.
constexpr std::size_t kMaxPassInsns = 256;
constexpr std::size_t kMaxLocals = 16;
constexpr std::uint32_t kMaxDepth = 32;
constexpr std::uint32_t kRegisters = 1 + kMaxLocals * 3 + kMaxDepth;
static_assert(kRegisters <= 256, "register indices are bytes");
constexpr std::uint8_t kZero = 0; // a register that always holds 0
// The machine-register form: this many registers, and the names the compiler gives the zero and
// the temporaries until they are placed.
constexpr std::uint32_t kHotRegisters = 5;
constexpr std::uint8_t kProvisionalZero = 199;

// The operation kinds; a compare exits the loop when its comparison gives `exitOn`.
enum Kind : std::uint16_t {
    kMov,      // d = a
    kMovI,     // d = imm
    kAdd,      // d = a + b
    kAddI,     // d = a + imm
    kAddAddI,  // d = a + b + imm
    kSub,      // d = a - b
    kRSubI,    // d = imm - a
    kMul,      // d = a * b
    kMulI,     // d = a * imm
    kMulAdd,   // d = a * b + c
    kMulIAdd,  // d = a * imm + b
    kMulIAddI, // d = a * imm + b + imm2
    kLoad,     // d = the frame's slot at (fp's index + imm + a) + imm2, as 32 bits then 64
    kLoadAdd,  // d = that slot + c
    kPassEnd,  // a pass done: the next starts at op imm
    kJump,     // a branch inside the pass: to op `target`, the pass's cost grown by `delta`
    kJumpInner, // that branch to the loop's innerHead
    kPassEndSaving, // a pass of varying cost done: the budget checked, the written locals saved
    kCompare,  // kCompare + cc * 4 + (b is imm2 ? 2 : 0) + exitOn
};
constexpr std::uint16_t kKinds = kCompare + 10 * 4;

// Which fields of an operation of a kind name registers.
struct RegisterFields {
    bool dst, a, b, c;
};
constexpr RegisterFields FieldsOf(std::uint16_t kind) noexcept
{
    switch (kind) {
    case kMov: return {true, true, false, false};
    case kMovI: return {true, false, false, false};
    case kAdd:
    case kSub:
    case kMul:
    case kAddAddI:
    case kMulIAdd:
    case kMulIAddI: return {true, true, true, false};
    case kAddI:
    case kRSubI:
    case kMulI:
    case kLoad: return {true, true, false, false};
    case kMulAdd: return {true, true, true, true};
    case kLoadAdd: return {true, true, false, true};
    case kPassEnd:
    case kJump:
    case kJumpInner:
    case kPassEndSaving: return {false, false, false, false};
    default: return {false, true, ((kind - kCompare) & 2) == 0, false};
    }
}

// The ten 32-bit compare-and-branch instructions (196, 198, ... 214), by (op - 196) / 2, and
// the comparison with its operands swapped.
constexpr std::array<std::uint8_t, 10> kMirrored = {0, 1, 3, 2, 5, 4, 7, 6, 9, 8};

bool IsLoad(std::uint32_t op) noexcept
{
    return op == 67 || op == 69 || op == 155 || op == 156 || (op >= 157 && op <= 160);
}
bool IsStore(std::uint32_t op) noexcept
{
    return op == 72 || (op >= 168 && op <= 174);
}
std::int32_t SlotOf(std::uint32_t word) noexcept
{
    const std::uint32_t op = word & 0xFFu;
    if (op == 67 || op == 72) return static_cast<std::int16_t>(word >> 16);
    if (op == 69) return -1;
    if (op == 155 || op == 156) return static_cast<std::int32_t>(op) - 158;
    if (op >= 157 && op <= 160) return static_cast<std::int32_t>(op) - 157;
    return static_cast<std::int32_t>(op) - 171;
}
bool IsCompareBranch(std::uint32_t op) noexcept
{
    return op >= 196 && op <= 214 && (op & 1u) == 0;
}

// A value on the pass's stack as the compiler follows it.
struct Entry {
    // Unset: a callee's local before its first store (the enter fills it with no value).
    enum Kind : std::uint8_t { Reg, Imm, Local, Marker, Index, Unset } kind = Imm;
    std::uint8_t reg = 0;    // Reg: its register
    std::uint32_t imm = 0;   // Imm: the value; Index: the slot the reference names, plus a constant
    std::int32_t local = 0;  // Local: its index in the loop's locals
    // Index: what is added to the reference's index (a register, a local, or nothing).
    Kind xKind = Imm;
    std::uint8_t xReg = 0;
    std::int32_t xLocal = 0;
};

// An instruction of a pass in the order it runs: the loop's own, and those of the functions its
// calls run, between the call and the callee's return.
struct PassInsn {
    enum Kind : std::uint8_t { Plain, Call, Return } kind = Plain;
    bool inCallee = false;
    bool last = false;         // the branch back to the head
    std::uint32_t word = 0;
    std::uint32_t operand = 0; // the word after a push of a word constant
    std::uint32_t at = 0;      // where the instruction lies, for the branches out
    std::uint16_t arguments = 0, locals = 0; // Call: the callee's frame, in slots
    std::uint8_t results = 0;  // Return: the slots it leaves
};

// A callee the pass runs: its body one straight path to its return, over its own arguments and
// locals, constants and the arithmetic the pass takes. A longer one stays a call.
constexpr std::uint32_t kMaxCalleeInsns = 64;
constexpr std::uint32_t kMaxCalleeSlots = 16;

class Compiler {
public:
    Compiler(const std::uint32_t* code, std::uint32_t codeWords, std::uint32_t head, std::uint32_t back,
             const std::int32_t* callTargets, InterpRegisterLoop& loop, bool hot)
        : m_code(code), m_codeWords(codeWords), m_head(head), m_back(back), m_callTargets(callTargets), m_loop(loop),
          m_hot(hot)
    {
    }

    bool Compile()
    {
        if (!Flatten() || !Scan()) return false;
        Assign();
        if (m_hot) {
            return Pass(0) && Resolve() && Allocate();
        }
        if (m_loop.nested) {
            return Pass(0) && Resolve();
        }
        std::array<std::size_t, 3> starts{};
        for (std::uint32_t bank = 0; bank < 3; ++bank) {
            starts[bank] = m_loop.ops.size();
            if (!Pass(bank)) return false;
        }
        for (std::uint32_t bank = 0; bank < 3; ++bank) {
            InterpRegisterOp& end = m_loop.ops[(bank == 2 ? m_loop.ops.size() : starts[bank + 1]) - 1];
            end.imm = static_cast<std::int32_t>(starts[(bank + 1) % 3]);
        }
        return true;
    }

private:
    // The pass's instructions in the order they run; false where a call's callee is not one
    // the pass can run (InlineCall).
    bool Flatten()
    {
        m_insnOfWord.assign(m_back - m_head + 1, -1);
        for (std::uint32_t at = m_head; at <= m_back;) {
            m_insnOfWord[at - m_head] = static_cast<std::int32_t>(m_insns.size());
            const std::uint32_t word = m_code[at];
            const std::uint32_t op = word & 0xFFu;
            const std::uint32_t length = op == 1 || op == kScriptCallOp ? 2 : 1;
            if (at + length > m_back + 1) return false;
            if (op == kScriptCallOp) {
                if (!InlineCall(at)) return false;
            } else {
                PassInsn insn;
                insn.word = word;
                insn.operand = length == 2 ? m_code[at + 1] : 0;
                insn.at = at;
                insn.last = at == m_back;
                m_insns.push_back(insn);
            }
            at += length;
        }
        return true;
    }

    // A call whose callee runs straight from its enter to its return, touching only its own
    // frame: the pass runs its instructions as its own, and the call costs nothing of its own.
    // What the call writes beyond the registers (the callee's frame above the stack top, the
    // frame records) is only ever rebuilt by the pass the instructions replay, which makes the
    // call itself, as a pass in the stack forms does.
    bool InlineCall(std::uint32_t at)
    {
        if (m_callTargets == nullptr || m_callTargets[at] < 0) return false;
        const auto enter = static_cast<std::uint32_t>(m_callTargets[at]);
        if (enter + 2 > m_codeWords || (m_code[enter] & 0xFFu) != kCalleeEnterOp) return false;
        const std::uint32_t frame = m_code[enter + 1];
        if ((frame & 7u) != 0 || ((frame >> 16) & 7u) != 0) return false;
        const std::uint32_t arguments = (frame >> 16) / 8, locals = (frame & 0xFFFFu) / 8;
        if (arguments + locals > kMaxCalleeSlots) return false;
        PassInsn call;
        call.kind = PassInsn::Call;
        call.at = at;
        call.arguments = static_cast<std::uint16_t>(arguments);
        call.locals = static_cast<std::uint16_t>(locals);
        m_insns.push_back(call);
        std::uint32_t count = 0;
        for (std::uint32_t p = enter + 2; p < m_codeWords && ++count <= kMaxCalleeInsns;) {
            const std::uint32_t word = m_code[p];
            const std::uint32_t op = word & 0xFFu;
            if (op == 17 || op == 19) {
                PassInsn ret;
                ret.kind = PassInsn::Return;
                ret.inCallee = true;
                ret.at = p;
                ret.results = op == 17 ? 1 : 0;
                m_insns.push_back(ret);
                return true;
            }
            const bool slotted = IsLoad(op) || IsStore(op);
            const bool taken = slotted || op == 1 || op == 3 || op == 5 || op == 7 || op == 182 || op == 23 ||
                               op == 25 || op == 27 || op == 35 || op == 37 || op == 190 || op == 10 || op == 0;
            if (!taken) return false;
            if (slotted) {
                const std::int32_t slot = SlotOf(word);
                if (slot < -static_cast<std::int32_t>(arguments) || slot >= static_cast<std::int32_t>(locals)) {
                    return false;
                }
            }
            const std::uint32_t length = op == 1 ? 2 : 1;
            if (p + length > m_codeWords) return false;
            PassInsn insn;
            insn.inCallee = true;
            insn.word = word;
            insn.operand = length == 2 ? m_code[p + 1] : 0;
            insn.at = p;
            m_insns.push_back(insn);
            p += length;
        }
        return false;
    }

    // The locals, which of them a pass reads before writing, the deepest stack, the cost, and
    // whether every instruction is one the register form takes.
    bool Scan()
    {
        std::int32_t depth = 0;
        std::uint32_t count = 0;
        // The callee running, if any: where its frame starts on the pass's stack, and which of
        // its locals it wrote.
        bool inCallee = false;
        std::int32_t calleeFp = 0, calleeArguments = 0, calleeLocals = 0;
        std::uint32_t calleeWritten = 0;
        m_label.assign(m_insns.size(), false);
        std::vector<std::int32_t> depthAt(m_insns.size(), 0);
        for (std::size_t index = 0; index < m_insns.size(); ++index) {
            const PassInsn& insn = m_insns[index];
            depthAt[index] = depth;
            bool inside = false;
            const std::uint32_t word = insn.word;
            const std::uint32_t op = word & 0xFFu;
            std::int32_t pops = 0, pushes = 0;
            if (insn.kind == PassInsn::Call) {
                // The call and the callee's enter.
                count += 2;
                if (depth < insn.arguments) return false;
                inCallee = true;
                calleeFp = depth;
                calleeArguments = insn.arguments;
                calleeLocals = insn.locals;
                calleeWritten = 0;
                m_loop.calls = 1;
                pushes = insn.locals;
            } else if (insn.kind == PassInsn::Return) {
                ++count;
                if (depth - (calleeFp + calleeLocals) < insn.results) return false;
                depth = calleeFp - calleeArguments + insn.results;
                inCallee = false;
            } else if (++count > kMaxPassInsns) {
                return false;
            } else if (insn.inCallee && (IsLoad(op) || IsStore(op))) {
                const std::int32_t slot = SlotOf(word);
                if (IsLoad(op)) {
                    // A local read before its first store holds no value: the callee stays a call.
                    if (slot >= 0 && (calleeWritten & (1u << slot)) == 0) return false;
                    pushes = 1;
                } else {
                    if (slot >= 0) calleeWritten |= 1u << slot;
                    pops = 1;
                }
            } else if (IsLoad(op) || IsStore(op)) {
                const std::int32_t slot = SlotOf(word);
                const std::size_t index = LocalIndex(slot);
                if (index >= kMaxLocals) return false;
                InterpRegisterLoop::Local& local = m_loop.locals[index];
                if (IsLoad(op)) {
                    local.read = local.read || !local.written;
                    pushes = 1;
                } else {
                    local.written = true;
                    pops = 1;
                }
            } else if (op == 1 || op == 3) {
                if (((word >> 8) & 0xFFu) != kTagInt) return false;
                pushes = 1;
            } else if (op == 5 || op == 7 || op == 182) {
                pushes = 1;
            } else if (op == 23 || op == 25 || op == 27) {
                pops = 2, pushes = 1;
            } else if (op == 35 || op == 37 || op == 190) {
                pops = 1, pushes = op == 190 ? 2 : 1;
            } else if (op == 0) {
            } else if (op == 10) {
                pops = 1;
            } else if (op == 82) {
                const std::int32_t slot = static_cast<std::int16_t>(word >> 16);
                m_referenceLow = std::min(m_referenceLow, slot);
                m_referenceHigh = std::max(m_referenceHigh, slot + 1);
                pushes = 2;
            } else if (op == 220) {
                pops = 2, pushes = 1;
            } else if (IsCompareBranch(op) || op == 86) {
                const std::int32_t offset = static_cast<std::int16_t>(word >> 16);
                const std::int64_t to = std::int64_t{insn.at} + 1 + offset / 4;
                const bool last = insn.last;
                if ((offset & 3) != 0) return false;
                // The branch back comes last; any other branch leaves, or goes to an instruction
                // of the loop's own other than its head (an inner loop, a skip forward).
                if (last ? to != m_head : to == m_head) return false;
                inside = !last && to > m_head && to <= m_back;
                if (inside) {
                    const std::int32_t target = m_insnOfWord[static_cast<std::size_t>(to - m_head)];
                    if (insn.inCallee || target < 0) return false;
                    m_label[static_cast<std::size_t>(target)] = true;
                    m_branches.push_back({index, static_cast<std::size_t>(target)});
                    m_loop.nested = true;
                } else if (op == 86 && !last) {
                    return false;
                }
                pops = op == 86 ? 0 : 2;
            } else {
                return false;
            }
            // A callee takes only what it pushed itself: never its locals nor what lies below.
            if (depth - pops < (inCallee && insn.kind == PassInsn::Plain ? calleeFp + calleeLocals : 0)) return false;
            depth += pushes - pops;
            m_depth = std::max<std::uint32_t>(m_depth, static_cast<std::uint32_t>(std::max(depth, 0)));
            if (m_depth > kMaxDepth) return false;
            // The pass's stack is empty wherever its paths meet.
            if (inside && depth != 0) return false;
        }
        m_loop.passCost = count;
        m_loop.depth = m_depth;
        if (m_loop.nested) {
            for (std::size_t index = 0; index < m_insns.size(); ++index) {
                if (m_label[index] && depthAt[index] != 0) return false;
            }
            // Which locals a pass reads before it writes them depends on its path: every local
            // holds an int at entry, so that whatever a pass leaves unwritten writes back as it was.
            for (InterpRegisterLoop::Local& local : m_loop.locals) local.read = true;
        }
        return depth == 0;
    }

    // The instructions an instruction of the pass counts against the budget.
    static std::uint32_t CostOf(const PassInsn& insn) noexcept { return insn.kind == PassInsn::Call ? 2 : 1; }

    // The branches inside the pass: the op each goes to, and what taking it changes in the
    // pass's cost, which counts every instruction once: a skip forward saves those it passes
    // over, a branch back runs once more those from its target to itself.
    bool Resolve()
    {
        for (const Fixup& fixup : m_fixups) {
            const Branch& branch = m_branches[fixup.branch];
            std::int64_t delta = 0;
            if (branch.to > branch.from) {
                for (std::size_t k = branch.from + 1; k < branch.to; ++k) delta -= CostOf(m_insns[k]);
            } else {
                for (std::size_t k = branch.to; k <= branch.from; ++k) delta += CostOf(m_insns[k]);
            }
            InterpRegisterOp& op = m_loop.ops[fixup.op];
            op.target = static_cast<std::int32_t>(m_opAt[branch.to]);
            op.delta = static_cast<std::int32_t>(delta);
        }
        // The innermost loop: the jump back over the fewest ops.
        std::int32_t span = INT32_MAX;
        for (std::size_t k = 0; k < m_loop.ops.size(); ++k) {
            const InterpRegisterOp& op = m_loop.ops[k];
            const std::int32_t back = static_cast<std::int32_t>(k) - op.target;
            if (op.kind == kJump && back >= 0 && back < span) {
                span = back;
                m_loop.innerHead = op.target;
            }
        }
        for (InterpRegisterOp& op : m_loop.ops) {
            if (op.kind == kJump && op.target == m_loop.innerHead) op.kind = kJumpInner;
        }
        return true;
    }

    // The machine-register form: the temporaries (and the zero) the operations still name take
    // the registers after the locals, and the whole file must fit.
    bool Allocate()
    {
        m_loop.ops.back().imm = 0;
        m_loop.ops.back().b = static_cast<std::uint8_t>(m_loop.written);
        std::array<std::uint8_t, 256> map{};
        std::uint32_t next = static_cast<std::uint32_t>(m_loop.locals.size());
        bool zeroUsed = false;
        auto place = [&](std::uint8_t& field) {
            if (field < kProvisionalZero) return;
            if (map[field] == 0) map[field] = static_cast<std::uint8_t>(++next);
            zeroUsed = zeroUsed || field == kProvisionalZero;
            field = static_cast<std::uint8_t>(map[field] - 1);
        };
        for (InterpRegisterOp& op : m_loop.ops) {
            const RegisterFields f = FieldsOf(op.kind);
            if (f.dst) place(op.dst);
            if (f.a) place(op.a);
            if (f.b) place(op.b);
            if (f.c) place(op.c);
            // The forms keep one register field fewer: the accumulated sum is the destination,
            // and an element's addend moves to the second field.
            if (op.kind == kMulAdd && op.c != op.dst) return false;
            if (op.kind == kLoadAdd) op.b = op.c;
        }
        if (next > kHotRegisters) return false;
        m_loop.zero = zeroUsed ? static_cast<std::int32_t>(map[kProvisionalZero] - 1) : -1;
        m_loop.hot = true;
        return true;
    }

    std::size_t LocalIndex(std::int32_t slot)
    {
        for (std::size_t i = 0; i < m_loop.locals.size(); ++i) {
            if (m_loop.locals[i].slot == slot) return i;
        }
        if (m_loop.locals.size() >= kMaxLocals) return kMaxLocals;
        InterpRegisterLoop::Local local;
        local.slot = slot;
        m_loop.locals.push_back(local);
        return m_loop.locals.size() - 1;
    }

    void Assign()
    {
        if (m_hot) {
            // The written locals first: a pass's end saves them as one block of registers.
            std::stable_partition(m_loop.locals.begin(), m_loop.locals.end(),
                                  [](const InterpRegisterLoop::Local& l) { return l.written; });
            for (std::size_t i = 0; i < m_loop.locals.size(); ++i) {
                const auto reg = static_cast<std::uint8_t>(i);
                m_loop.locals[i].reg[0] = m_loop.locals[i].reg[1] = m_loop.locals[i].reg[2] = reg;
                m_loop.written += m_loop.locals[i].written ? 1 : 0;
            }
            m_zero = kProvisionalZero;
            m_temps = kProvisionalZero + 1;
            if (m_referenceLow < m_referenceHigh) {
                m_loop.referenceLow = m_referenceLow;
                m_loop.referenceHigh = m_referenceHigh;
            }
            return;
        }
        std::uint8_t next = kZero + 1;
        for (InterpRegisterLoop::Local& local : m_loop.locals) {
            for (int bank = 0; bank < 3; ++bank) {
                local.reg[bank] = next;
                if (!m_loop.nested && (local.written || bank == 2)) ++next;
            }
            if (m_loop.nested) ++next;
            m_loop.written += local.written ? 1 : 0;
        }
        m_temps = next;
        if (m_referenceLow < m_referenceHigh) {
            m_loop.referenceLow = m_referenceLow;
            m_loop.referenceHigh = m_referenceHigh;
        }
    }

    std::uint8_t Temp(std::size_t position) const { return static_cast<std::uint8_t>(m_temps + position); }
    std::uint8_t LocalReg(std::int32_t index) const
    {
        const InterpRegisterLoop::Local& local = m_loop.locals[static_cast<std::size_t>(index)];
        if (!local.written || m_hot || m_loop.nested) return local.reg[0];
        return local.reg[m_writtenNow[static_cast<std::size_t>(index)] ? (m_bank + 1) % 3 : m_bank];
    }

    // An operand: a register, or a constant when `isImm`.
    struct Operand {
        bool isImm = false;
        std::uint8_t reg = 0;
        std::uint32_t imm = 0;
    };
    // Null for a reference's parts, which no arithmetic takes.
    bool OperandOf(const Entry& e, Operand& out) const
    {
        switch (e.kind) {
        case Entry::Reg: out = {false, e.reg, 0}; return true;
        case Entry::Imm: out = {true, 0, e.imm}; return true;
        case Entry::Local: out = {false, LocalReg(e.local), 0}; return true;
        default: return false;
        }
    }

    InterpRegisterOp& Emit(std::uint16_t kind, std::uint8_t dst, std::uint8_t a = 0, std::uint8_t b = 0,
                           std::int32_t imm = 0)
    {
        InterpRegisterOp op;
        op.kind = kind;
        op.dst = dst;
        op.a = a;
        op.b = b;
        op.imm = imm;
        m_loop.ops.push_back(op);
        m_lastOpen = true;
        return m_loop.ops.back();
    }
    // The operation just emitted, when it produced the temporary `reg` that nothing else reads.
    InterpRegisterOp* Producer(std::uint8_t reg)
    {
        if (!m_lastOpen || m_loop.ops.size() <= m_passStart) return nullptr;
        InterpRegisterOp& last = m_loop.ops.back();
        return last.dst == reg && last.kind < kPassEnd && last.kind != kMov ? &last : nullptr;
    }
    // After a store of local register `to` from the operation just emitted: the temporaries that
    // operation reads, made by an earlier operation of the same straight stretch and read by
    // nothing else, take the local's register instead (`s = s + i + j` then needs no temporary).
    // Nothing between the two may read or write either register, nor branch: the local's old
    // value is dead once the first of them has read it.
    void Coalesce(std::uint8_t to)
    {
        std::size_t q = m_loop.ops.size() - 1;
        while (q > m_segmentStart) {
            InterpRegisterOp& consumer = m_loop.ops[q];
            const RegisterFields cf = FieldsOf(consumer.kind);
            std::uint8_t* fields[3] = {cf.a ? &consumer.a : nullptr, cf.b ? &consumer.b : nullptr,
                                       cf.c ? &consumer.c : nullptr};
            std::uint8_t* temp = nullptr;
            bool readsLocal = false;
            for (std::uint8_t* f : fields) {
                if (f == nullptr) continue;
                if (*f == to) readsLocal = true;
                if (*f >= m_temps && (temp == nullptr || *temp == *f)) {
                    if (temp != nullptr) return; // read twice: its value is needed twice
                    temp = f;
                }
            }
            if (temp == nullptr || readsLocal) return;
            const std::uint8_t t = *temp;
            for (const Entry& e : m_stack) {
                if ((e.kind == Entry::Reg && e.reg == t) || (e.kind == Entry::Index && e.xKind == Entry::Reg && e.xReg == t)) {
                    return;
                }
            }
            std::size_t p = q;
            bool found = false;
            while (p > m_segmentStart) {
                --p;
                const InterpRegisterOp& op = m_loop.ops[p];
                if (op.kind >= kPassEnd) return;
                const RegisterFields f = FieldsOf(op.kind);
                if (f.dst && op.dst == t) {
                    found = true;
                    break;
                }
                const std::uint8_t regs[4] = {f.dst ? op.dst : std::uint8_t{0}, f.a ? op.a : std::uint8_t{0},
                                              f.b ? op.b : std::uint8_t{0}, f.c ? op.c : std::uint8_t{0}};
                const bool named[4] = {f.dst, f.a, f.b, f.c};
                for (int k = 0; k < 4; ++k) {
                    if (named[k] && (regs[k] == t || regs[k] == to)) return;
                }
            }
            if (!found) return;
            InterpRegisterOp& producer = m_loop.ops[p];
            const RegisterFields pf = FieldsOf(producer.kind);
            // The producer may read the temporary it writes only as the destination it
            // accumulates into; then it is not a plain producer.
            if ((pf.a && producer.a == t) || (pf.b && producer.b == t) || (pf.c && producer.c == t)) return;
            if (producer.kind == kMulAdd) return;
            producer.dst = to;
            *temp = to;
            q = p;
        }
    }
    // Puts the value register `reg` holds into `to`: the operation just emitted writes there
    // instead when it made that value, else a move copies it.
    void WriteInto(std::uint8_t reg, std::uint8_t to)
    {
        if (InterpRegisterOp* p = Producer(reg)) {
            p->dst = to;
        } else {
            Emit(kMov, to, reg);
        }
    }

    // Stack entries that read local `index` take its value now, before a store changes it.
    void Settle(std::int32_t index)
    {
        for (std::size_t p = 0; p < m_stack.size(); ++p) {
            Entry& e = m_stack[p];
            if (e.kind == Entry::Local && e.local == index) {
                Emit(kMov, Temp(p), LocalReg(index));
                e = Entry{Entry::Reg, Temp(p)};
            } else if (e.kind == Entry::Index && e.xKind == Entry::Local && e.xLocal == index) {
                Emit(kMov, Temp(p), LocalReg(index));
                e.xKind = Entry::Reg;
                e.xReg = Temp(p);
            }
        }
    }

    bool Binary(std::uint32_t op)
    {
        const Entry be = m_stack.back();
        m_stack.pop_back();
        const Entry ae = m_stack.back();
        m_stack.pop_back();
        const std::size_t position = m_stack.size();
        // A reference's index with a value added: an element of a frame array.
        if (op == 23 && (ae.kind == Entry::Index) != (be.kind == Entry::Index)) {
            Entry index = ae.kind == Entry::Index ? ae : be;
            const Entry& added = ae.kind == Entry::Index ? be : ae;
            if (added.kind == Entry::Marker || added.kind == Entry::Index) return false;
            if (added.kind == Entry::Imm) {
                index.imm += added.imm;
            } else if (index.xKind == Entry::Imm) {
                index.xKind = added.kind;
                index.xReg = added.reg;
                index.xLocal = added.local;
            } else {
                return false;
            }
            m_stack.push_back(index);
            return true;
        }
        Operand a, b;
        if (!OperandOf(ae, a) || !OperandOf(be, b)) return false;
        const std::uint8_t d = Temp(position);
        if (a.isImm && b.isImm) {
            const std::uint32_t r = op == 23 ? a.imm + b.imm : op == 25 ? a.imm - b.imm : a.imm * b.imm;
            m_stack.push_back(Entry{Entry::Imm, 0, r});
            return true;
        }
        if (op == 25) {
            if (b.isImm) {
                AddImmediate(d, a.reg, 0u - b.imm);
            } else if (a.isImm) {
                Emit(kRSubI, d, b.reg, 0, static_cast<std::int32_t>(a.imm));
            } else {
                Emit(kSub, d, a.reg, b.reg);
            }
        } else if (a.isImm || b.isImm) {
            const Operand& r = a.isImm ? b : a;
            const std::uint32_t k = a.isImm ? a.imm : b.imm;
            if (op == 23) {
                AddImmediate(d, r.reg, k);
            } else {
                Emit(kMulI, d, r.reg, 0, static_cast<std::int32_t>(k));
            }
        } else if (op == 23) {
            AddRegisters(d, a.reg, b.reg);
        } else {
            Emit(kMul, d, a.reg, b.reg);
        }
        m_stack.push_back(Entry{Entry::Reg, d});
        return true;
    }

    // d = r + k, joined with the operation that produced r where it can take a constant.
    void AddImmediate(std::uint8_t d, std::uint8_t r, std::uint32_t k)
    {
        if (InterpRegisterOp* p = Producer(r)) {
            const auto ki = static_cast<std::int32_t>(k);
            switch (p->kind) {
            case kAdd: p->kind = kAddAddI, p->imm = ki, p->dst = d; return;
            case kAddI:
            case kAddAddI: p->imm = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->imm) + k), p->dst = d; return;
            case kMulIAdd: p->kind = kMulIAddI, p->imm2 = ki, p->dst = d; return;
            case kMulIAddI: p->imm2 = static_cast<std::int32_t>(static_cast<std::uint32_t>(p->imm2) + k), p->dst = d; return;
            default: break;
            }
        }
        Emit(kAddI, d, r, 0, static_cast<std::int32_t>(k));
    }

    // d = a + b, joined with the operation that produced one of them where it has room.
    void AddRegisters(std::uint8_t d, std::uint8_t a, std::uint8_t b)
    {
        for (int side = 0; side < 2; ++side) {
            const std::uint8_t made = side == 0 ? b : a;
            const std::uint8_t other = side == 0 ? a : b;
            InterpRegisterOp* p = Producer(made);
            if (p == nullptr || other == made) continue;
            switch (p->kind) {
            case kMulI: p->kind = kMulIAdd, p->b = other, p->dst = d; return;
            case kMul: p->kind = kMulAdd, p->c = other, p->dst = d; return;
            case kAddI: p->kind = kAddAddI, p->b = other, p->dst = d; return;
            case kLoad: p->kind = kLoadAdd, p->c = other, p->dst = d; return;
            default: break;
            }
        }
        Emit(kAdd, d, a, b);
    }

    bool Pass(std::uint32_t bank)
    {
        m_bank = bank;
        m_writtenNow.assign(m_loop.locals.size(), false);
        m_stack.clear();
        m_passStart = m_loop.ops.size();
        m_segmentStart = m_passStart;
        m_lastOpen = false;
        m_opAt.assign(m_insns.size() + 1, 0);
        m_fixups.clear();
        std::size_t nextBranch = 0;
        // The callee running, if any, as Scan follows it.
        bool inCallee = false;
        std::size_t calleeFp = 0, calleeArguments = 0;
        for (std::size_t position = 0; position < m_insns.size(); ++position) {
            const PassInsn& insn = m_insns[position];
            if (m_label[position]) {
                // Paths meet here: nothing joins across, and the stack holds nothing.
                if (!m_stack.empty()) return false;
                m_lastOpen = false;
                m_segmentStart = m_loop.ops.size();
            }
            m_opAt[position] = m_loop.ops.size();
            const bool inside = nextBranch < m_branches.size() && m_branches[nextBranch].from == position;
            if (inside) ++nextBranch;
            const std::uint32_t word = insn.word;
            const std::uint32_t op = word & 0xFFu;
            if (insn.kind == PassInsn::Call) {
                // The arguments stay where they are, the callee's frame starts above them and
                // its locals hold no value yet.
                for (std::size_t k = m_stack.size() - insn.arguments; k < m_stack.size(); ++k) {
                    if (m_stack[k].kind == Entry::Marker || m_stack[k].kind == Entry::Index) return false;
                }
                inCallee = true;
                calleeFp = m_stack.size();
                calleeArguments = insn.arguments;
                m_stack.resize(m_stack.size() + insn.locals, Entry{Entry::Unset});
                m_lastOpen = false;
                continue;
            }
            if (insn.kind == PassInsn::Return) {
                // The results take the place of the arguments.
                Entry result{};
                if (insn.results == 1) result = m_stack.back();
                m_stack.resize(calleeFp - calleeArguments);
                inCallee = false;
                if (insn.results == 1) {
                    if (result.kind == Entry::Reg) {
                        const std::uint8_t to = Temp(m_stack.size());
                        if (result.reg != to) WriteInto(result.reg, to);
                        result.reg = to;
                    } else if (result.kind != Entry::Imm && result.kind != Entry::Local) {
                        return false;
                    }
                    m_stack.push_back(result);
                }
                continue;
            }
            if (inCallee && (IsLoad(op) || IsStore(op))) {
                const auto position = static_cast<std::size_t>(static_cast<std::int64_t>(calleeFp) + SlotOf(word));
                if (IsLoad(op)) {
                    Entry e = m_stack[position];
                    if (e.kind == Entry::Reg) {
                        // Two places of the stack cannot share a temporary: the copy takes its own.
                        Emit(kMov, Temp(m_stack.size()), e.reg);
                        e.reg = Temp(m_stack.size());
                    } else if (e.kind != Entry::Imm && e.kind != Entry::Local) {
                        return false;
                    }
                    m_stack.push_back(e);
                } else {
                    Entry value = m_stack.back();
                    m_stack.pop_back();
                    if (value.kind == Entry::Reg) {
                        const std::uint8_t to = Temp(position);
                        WriteInto(value.reg, to);
                        value.reg = to;
                    } else if (value.kind != Entry::Imm && value.kind != Entry::Local) {
                        return false;
                    }
                    m_stack[position] = value;
                }
                continue;
            }
            if (IsLoad(op)) {
                m_stack.push_back(Entry{Entry::Local, 0, 0, static_cast<std::int32_t>(LocalIndex(SlotOf(word)))});
            } else if (IsStore(op)) {
                const auto index = static_cast<std::int32_t>(LocalIndex(SlotOf(word)));
                const Entry value = m_stack.back();
                m_stack.pop_back();
                Operand v;
                if (!OperandOf(value, v)) return false;
                Settle(index);
                m_writtenNow[static_cast<std::size_t>(index)] = true;
                const std::uint8_t to = LocalReg(index);
                InterpRegisterOp* p = value.kind == Entry::Reg ? Producer(value.reg) : nullptr;
                if (p != nullptr) {
                    p->dst = to;
                    if (m_hot || m_loop.nested) Coalesce(to);
                } else if (v.isImm) {
                    Emit(kMovI, to, 0, 0, static_cast<std::int32_t>(v.imm));
                } else {
                    Emit(kMov, to, v.reg);
                }
            } else if (op == 1) {
                m_stack.push_back(Entry{Entry::Imm, 0, insn.operand});
            } else if (op == 3) {
                m_stack.push_back(Entry{Entry::Imm, 0, static_cast<std::uint32_t>(static_cast<std::int16_t>(word >> 16))});
            } else if (op == 5 || op == 7 || op == 182) {
                m_stack.push_back(Entry{Entry::Imm, 0, op == 5 ? 0u : op == 7 ? 1u : 0xFFFFFFFFu});
            } else if (op == 23 || op == 25 || op == 27) {
                if (!Binary(op)) return false;
            } else if (op == 35 || op == 37) {
                m_stack.push_back(Entry{Entry::Imm, 0, op == 35 ? 1u : 0xFFFFFFFFu});
                if (!Binary(23)) return false;
            } else if (op == 190) {
                Entry top = m_stack.back();
                if (top.kind == Entry::Marker || top.kind == Entry::Index) return false;
                if (top.kind == Entry::Reg) {
                    // Two places of the stack cannot share a temporary: the copy takes its own.
                    Emit(kMov, Temp(m_stack.size()), top.reg);
                    top.reg = Temp(m_stack.size());
                }
                m_stack.push_back(top);
            } else if (op == 0) {
            } else if (op == 10) {
                m_stack.pop_back();
            } else if (op == 82) {
                m_stack.push_back(Entry{Entry::Marker});
                Entry index{Entry::Index};
                index.imm = static_cast<std::uint32_t>(static_cast<std::int16_t>(word >> 16));
                m_stack.push_back(index);
            } else if (op == 220) {
                const Entry index = m_stack.back();
                m_stack.pop_back();
                const Entry marker = m_stack.back();
                m_stack.pop_back();
                if (index.kind != Entry::Index || marker.kind != Entry::Marker) return false;
                const std::uint8_t x = index.xKind == Entry::Imm      ? m_zero
                                       : index.xKind == Entry::Local ? LocalReg(index.xLocal)
                                                                      : index.xReg;
                const std::uint8_t d = Temp(m_stack.size());
                InterpRegisterOp& load = Emit(kLoad, d, x, 0, static_cast<std::int32_t>(index.imm));
                load.imm2 = static_cast<std::int32_t>(word >> 16);
                m_stack.push_back(Entry{Entry::Reg, d});
            } else if (IsCompareBranch(op)) {
                const Entry be = m_stack.back();
                m_stack.pop_back();
                const Entry ae = m_stack.back();
                m_stack.pop_back();
                Operand a, b;
                if (!OperandOf(ae, a) || !OperandOf(be, b) || (a.isImm && b.isImm)) return false;
                std::uint32_t cc = (op - 196) / 2;
                if (a.isImm) {
                    std::swap(a, b);
                    cc = kMirrored[cc];
                }
                // The branch is taken when the comparison fails: out of the loop or to the
                // instruction it names inside the body, back to the head at its end.
                const bool exitOn = insn.last;
                InterpRegisterOp& compare = Emit(static_cast<std::uint16_t>(kCompare + cc * 4 + (b.isImm ? 2 : 0) +
                                                                            (exitOn ? 1 : 0)),
                                                 0, a.reg, b.reg);
                compare.imm2 = static_cast<std::int32_t>(b.imm);
                if (inside) m_fixups.push_back({m_loop.ops.size() - 1, nextBranch - 1});
                m_lastOpen = false;
            } else if (op == 86 && inside) {
                Emit(kJump, 0);
                m_fixups.push_back({m_loop.ops.size() - 1, nextBranch - 1});
                m_lastOpen = false;
            }
        }
        m_opAt[m_insns.size()] = m_loop.ops.size();
        Emit(m_loop.nested ? kPassEndSaving : kPassEnd, 0);
        m_lastOpen = false;
        return m_stack.empty();
    }

    const std::uint32_t* m_code;
    std::uint32_t m_codeWords;
    std::uint32_t m_head, m_back;
    const std::int32_t* m_callTargets;
    std::vector<PassInsn> m_insns;
    InterpRegisterLoop& m_loop;
    std::uint32_t m_depth = 0;
    std::int32_t m_referenceLow = INT32_MAX, m_referenceHigh = INT32_MIN;
    std::uint8_t m_temps = 0;
    std::uint32_t m_bank = 0;
    bool m_hot = false;
    std::uint8_t m_zero = kZero;
    std::vector<bool> m_writtenNow;
    std::vector<Entry> m_stack;
    std::size_t m_passStart = 0;
    bool m_lastOpen = false;
    // The branches inside the pass (by instruction), the instructions they go to, where each
    // instruction's ops start, and the ops whose targets wait for those.
    struct Branch {
        std::size_t from = 0, to = 0;
    };
    struct Fixup {
        std::size_t op = 0, branch = 0;
    };
    std::vector<std::int32_t> m_insnOfWord;
    std::vector<bool> m_label;
    std::vector<Branch> m_branches;
    std::vector<std::size_t> m_opAt;
    std::vector<Fixup> m_fixups;
    std::size_t m_segmentStart = 0;
};

// What the passes need of the frame they run over.
struct Frame {
    InterpValue* fp;
    const InterpValue* stackBase;
    const InterpValue* writtenLow;
    const InterpValue* writtenHigh;
    std::uint32_t fpIndex;
    std::uint64_t below;
    std::uint64_t passes;
    std::uint64_t allowance; // with the head's instruction unpaid
    std::uint64_t cost;      // a pass's, run straight
};

// The label of an operation of the machine-register form, by its kind and registers.
constexpr std::uint32_t kHot2 = kHotRegisters * kHotRegisters;
constexpr std::uint32_t kHot3 = kHot2 * kHotRegisters;
// Kinds with a destination and two sources, in this order; then one source; then none.
constexpr std::uint16_t kHotThree[] = {kAdd, kSub, kMul, kAddAddI, kMulIAdd, kMulIAddI, kMulAdd, kLoadAdd};
constexpr std::uint16_t kHotTwo[] = {kMov, kAddI, kMulI, kRSubI, kLoad};
constexpr std::uint32_t kHotCompares = 8 * kHot3 + 5 * kHot2 + kHotRegisters;
constexpr std::uint32_t kHotPassEnds = kHotCompares + 20 * kHot2 + 20 * kHotRegisters;
constexpr std::uint32_t kHotSavingEnds = kHotPassEnds + kHotRegisters + 1;
constexpr std::uint32_t kHotJump = kHotSavingEnds + kHotRegisters + 1;
constexpr std::uint32_t kHotLabels = kHotJump + 2;

std::uint32_t HotLabelIndex(const InterpRegisterOp& op) noexcept
{
    for (std::uint32_t k = 0; k < 8; ++k) {
        if (op.kind == kHotThree[k]) return k * kHot3 + (op.dst * kHotRegisters + op.a) * kHotRegisters + op.b;
    }
    for (std::uint32_t k = 0; k < 5; ++k) {
        if (op.kind == kHotTwo[k]) return 8 * kHot3 + k * kHot2 + op.dst * kHotRegisters + op.a;
    }
    if (op.kind == kMovI) return 8 * kHot3 + 5 * kHot2 + op.dst;
    if (op.kind == kPassEnd) return kHotPassEnds + op.b;
    if (op.kind == kPassEndSaving) return kHotSavingEnds + op.b;
    if (op.kind == kJump) return kHotJump;
    if (op.kind == kJumpInner) return kHotJump + 1;
    const std::uint32_t form = op.kind - kCompare; // cc * 4 + (imm ? 2 : 0) + exitOn
    const std::uint32_t cc = form / 4, exitOn = form & 1;
    if ((form & 2) == 0) return kHotCompares + (cc * 2 + exitOn) * kHot2 + op.a * kHotRegisters + op.b;
    return kHotCompares + 20 * kHot2 + (cc * 2 + exitOn) * kHotRegisters + op.a;
}

// Runs the passes with every register of the loop in a machine register: each operation's
// registers are fixed in its own label. Returns the allowance left for the instructions, which
// resume at the start of a pass with the locals written back as they stood there.
// As the execution loop, each label keeps its own dispatch jump and the registers stay scalars.
// Every label starts on a 32-byte boundary: with them packed, the same code ran a loop 17% slower
// or faster depending only on where the linker placed the function.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-tree-slp-vectorize", "no-crossjumping", "no-gcse", "align-labels=32")]]
#endif
std::uint64_t RunHot(const InterpRegisterLoop& loop, const Frame& frame, const std::uint32_t* init)
{
#define HOT_D(X, ...) X(0, __VA_ARGS__) X(1, __VA_ARGS__) X(2, __VA_ARGS__) X(3, __VA_ARGS__) X(4, __VA_ARGS__)
#define HOT_A(X, ...) X(0, __VA_ARGS__) X(1, __VA_ARGS__) X(2, __VA_ARGS__) X(3, __VA_ARGS__) X(4, __VA_ARGS__)
#define HOT_B(X, ...) X(0, __VA_ARGS__) X(1, __VA_ARGS__) X(2, __VA_ARGS__) X(3, __VA_ARGS__) X(4, __VA_ARGS__)
#define HOT_CC(X, ...)                                                                                                 \
    X(0, __VA_ARGS__) X(1, __VA_ARGS__) X(2, __VA_ARGS__) X(3, __VA_ARGS__) X(4, __VA_ARGS__) X(5, __VA_ARGS__)       \
    X(6, __VA_ARGS__) X(7, __VA_ARGS__) X(8, __VA_ARGS__) X(9, __VA_ARGS__)
#define HOT_E(X, ...) X(0, __VA_ARGS__) X(1, __VA_ARGS__)
    // Label tables, in HotLabelIndex's order.
#define T3_B(b, a, d, name) &&name##_##d##_##a##_##b,
#define T3_A(a, d, name) HOT_B(T3_B, a, d, name)
#define T3_D(d, name) HOT_A(T3_A, d, name)
#define T3(name) HOT_D(T3_D, name)
#define T2_A(a, d, name) &&name##_##d##_##a,
#define T2_D(d, name) HOT_A(T2_A, d, name)
#define T2(name) HOT_D(T2_D, name)
#define T1_D(d, name) &&name##_##d,
#define TC_B(b, a, e, cc) &&cmp_##cc##_##e##_##a##_##b,
#define TC_A(a, e, cc) HOT_B(TC_B, a, e, cc)
#define TC_E(e, cc) HOT_A(TC_A, e, cc)
#define TC_CC(cc, unused) HOT_E(TC_E, cc)
#define TI_A(a, e, cc) &&cmpi_##cc##_##e##_##a,
#define TI_E(e, cc) HOT_A(TI_A, e, cc)
#define TI_CC(cc, unused) HOT_E(TI_E, cc)
    static const void* const kHot[kHotLabels] = {
        T3(add) T3(sub) T3(mul) T3(addaddi) T3(muliadd) T3(muliaddi) T3(muladd) T3(loadadd)
        T2(mov) T2(addi) T2(muli) T2(rsubi) T2(load)
        HOT_D(T1_D, movi)
        HOT_CC(TC_CC, 0)
        HOT_CC(TI_CC, 0)
        &&passend_0, &&passend_1, &&passend_2, &&passend_3, &&passend_4, &&passend_5,
        &&saving_0, &&saving_1, &&saving_2, &&saving_3, &&saving_4, &&saving_5,
        &&jump, &&jumpinner,
    };
    if (!loop.resolved) {
        for (const InterpRegisterOp& op : loop.ops) {
            const_cast<InterpRegisterOp&>(op).label = kHot[HotLabelIndex(op)];
        }
        loop.resolved = true;
    }
    std::uint32_t h0 = init[0], h1 = init[1], h2 = init[2], h3 = init[3], h4 = init[4];
    // The locals at the start of the last two passes begun, by the parity of their number.
    std::uint32_t saved[2][kHotRegisters];
    std::uint64_t done = 0;
    const std::uint64_t passes = frame.passes;
    // A nested loop's budget: what is left once the running pass is paid as if run straight,
    // and what the passes before the last two begun had used.
    const std::uint64_t allowance = frame.allowance, cost = frame.cost;
    std::int64_t left = static_cast<std::int64_t>(allowance - cost);
    std::uint64_t usedAt[2] = {0, 0};
    const InterpRegisterOp* const ops = loop.ops.data();
    const InterpRegisterOp* const innerHead = ops + std::max(loop.innerHead, 0);
    const InterpRegisterOp* op = ops;
#define NEXT_OP()                                                                                                      \
    do {                                                                                                               \
        ++op;                                                                                                          \
        goto* op->label;                                                                                               \
    } while (0)
// An element of the frame: below the stack top at entry, none the passes write, an int.
#define HOT_ELEMENT(out, x)                                                                                            \
    std::uint32_t out;                                                                                                 \
    {                                                                                                                  \
        const std::uint64_t index_ = std::uint64_t{frame.fpIndex + static_cast<std::uint32_t>(op->imm) + (x)} +        \
                                     static_cast<std::uint32_t>(op->imm2);                                             \
        if (index_ >= frame.below) goto leave;                                                                         \
        const InterpValue* const slot_ = frame.stackBase + index_;                                                     \
        if ((slot_ >= frame.writtenLow && slot_ < frame.writtenHigh) || slot_->tag != kTagInt) goto leave;             \
        out = slot_->value;                                                                                            \
    }
#define IMM static_cast<std::uint32_t>(op->imm)
#define IMM2 static_cast<std::uint32_t>(op->imm2)
#define BODY_add(d, a, b) d = a + b;
#define BODY_sub(d, a, b) d = a - b;
#define BODY_mul(d, a, b) d = a * b;
#define BODY_addaddi(d, a, b) d = a + b + IMM;
#define BODY_muliadd(d, a, b) d = a * IMM + b;
#define BODY_muliaddi(d, a, b) d = a * IMM + b + IMM2;
#define BODY_muladd(d, a, b) d = a * b + d;
#define BODY_loadadd(d, a, b)                                                                                          \
    {                                                                                                                  \
        HOT_ELEMENT(v_, a)                                                                                             \
        d = v_ + b;                                                                                                    \
    }
#define BODY_mov(d, a) d = a;
#define BODY_addi(d, a) d = a + IMM;
#define BODY_muli(d, a) d = a * IMM;
#define BODY_rsubi(d, a) d = IMM - a;
#define BODY_load(d, a)                                                                                                \
    {                                                                                                                  \
        HOT_ELEMENT(v_, a)                                                                                             \
        d = v_;                                                                                                        \
    }
#define S(x) static_cast<std::int32_t>(x)
#define COND_0(a, b) (a == b)
#define COND_1(a, b) (a != b)
#define COND_2(a, b) (S(a) < S(b))
#define COND_3(a, b) (S(a) > S(b))
#define COND_4(a, b) (S(a) <= S(b))
#define COND_5(a, b) (S(a) >= S(b))
#define COND_6(a, b) (a < b)
#define COND_7(a, b) (a > b)
#define COND_8(a, b) (a <= b)
#define COND_9(a, b) (a >= b)
#define L3_B(b, a, d, name)                                                                                            \
    name##_##d##_##a##_##b : {                                                                                         \
        BODY_##name(h##d, h##a, h##b) NEXT_OP();                                                                       \
    }
#define L3_A(a, d, name) HOT_B(L3_B, a, d, name)
#define L3_D(d, name) HOT_A(L3_A, d, name)
#define L3(name) HOT_D(L3_D, name)
#define L2_A(a, d, name)                                                                                               \
    name##_##d##_##a : {                                                                                               \
        BODY_##name(h##d, h##a) NEXT_OP();                                                                             \
    }
#define L2_D(d, name) HOT_A(L2_A, d, name)
#define L2(name) HOT_D(L2_D, name)
#define L1_D(d, name)                                                                                                  \
    name##_##d : {                                                                                                     \
        h##d = IMM;                                                                                                    \
        NEXT_OP();                                                                                                     \
    }
// A compare's branch taken: out of the loop, or to its target inside the pass, each compare
// with its own dispatch jump (an inner loop's test and the ops after it alternate).
#define TAKEN_0()                                                                                                      \
    do {                                                                                                               \
        if (op->target < 0) goto leave;                                                                                \
        left -= op->delta;                                                                                             \
        if (left < 0) goto leave;                                                                                      \
        op = ops + op->target;                                                                                         \
        goto* op->label;                                                                                               \
    } while (0)
#define TAKEN_1() goto leave
#define LC_B(b, a, e, cc)                                                                                              \
    cmp_##cc##_##e##_##a##_##b : {                                                                                     \
        if (COND_##cc(h##a, h##b) == (e != 0)) TAKEN_##e();                                                            \
        NEXT_OP();                                                                                                     \
    }
#define LC_A(a, e, cc) HOT_B(LC_B, a, e, cc)
#define LC_E(e, cc) HOT_A(LC_A, e, cc)
#define LC_CC(cc, unused) HOT_E(LC_E, cc)
#define LI_A(a, e, cc)                                                                                                 \
    cmpi_##cc##_##e##_##a : {                                                                                          \
        if (COND_##cc(h##a, IMM2) == (e != 0)) TAKEN_##e();                                                            \
        NEXT_OP();                                                                                                     \
    }
#define LI_E(e, cc) HOT_A(LI_A, e, cc)
#define LI_CC(cc, unused) HOT_E(LI_E, cc)
// How a pass end saves the written locals, for each count of them (up to the five registers).
#define FOR_EACH_SAVED_COUNT(END)                                                                                      \
    END(0, )                                                                                                           \
    END(1, s_[0] = h0;)                                                                                                \
    END(2, s_[0] = h0; s_[1] = h1;)                                                                                    \
    END(3, s_[0] = h0; s_[1] = h1; s_[2] = h2;)                                                                        \
    END(4, s_[0] = h0; s_[1] = h1; s_[2] = h2; s_[3] = h3;)                                                            \
    END(5, s_[0] = h0; s_[1] = h1; s_[2] = h2; s_[3] = h3; s_[4] = h4;)
// A pass done: the written locals (the first `w` registers) saved as the next pass starts.
#define PASS_END(w, SAVE)                                                                                              \
    passend_##w : {                                                                                                    \
        if (++done == passes) goto leave;                                                                              \
        std::uint32_t* const s_ = saved[done & 1];                                                                     \
        (void)s_;                                                                                                      \
        SAVE                                                                                                           \
        op = ops;                                                                                                      \
        goto* op->label;                                                                                               \
    }
    goto* op->label;
    L3(add) L3(sub) L3(mul) L3(addaddi) L3(muliadd) L3(muliaddi) L3(muladd) L3(loadadd)
    L2(mov) L2(addi) L2(muli) L2(rsubi) L2(load)
    HOT_D(L1_D, movi)
    HOT_CC(LC_CC, 0)
    HOT_CC(LI_CC, 0)
    FOR_EACH_SAVED_COUNT(PASS_END)
// A pass of a nested loop done: its cost is paid as it ran; the next is paid as if run straight.
#define SAVING_END(w, SAVE)                                                                                            \
    saving_##w : {                                                                                                     \
        if (left < 0) goto leave;                                                                                      \
        ++done;                                                                                                        \
        std::uint32_t* const s_ = saved[done & 1];                                                                     \
        (void)s_;                                                                                                      \
        SAVE                                                                                                           \
        usedAt[done & 1] = allowance - static_cast<std::uint64_t>(left);                                               \
        left -= static_cast<std::int64_t>(cost);                                                                       \
        if (left < 0) goto leave;                                                                                      \
        op = ops;                                                                                                      \
        goto* op->label;                                                                                               \
    }
    FOR_EACH_SAVED_COUNT(SAVING_END)
jump:
    left -= op->delta;
    if (left < 0) goto leave;
    op = ops + op->target;
    goto* op->label;
jumpinner:
    left -= op->delta;
    if (left < 0) goto leave;
    op = innerHead;
    goto* op->label;
leave:
    // As the other form: the start of the pass before the running one, or of the first.
    const std::uint64_t resume = done == 0 ? 0 : done - 1;
    if (resume != 0) {
        const std::uint32_t* const s = saved[resume & 1];
        for (const InterpRegisterLoop::Local& local : loop.locals) {
            if (local.written) {
                frame.fp[local.slot] = InterpValue{s[local.reg[0]], kTagInt};
            }
        }
    }
    if (loop.nested) return resume == 0 ? allowance : allowance - usedAt[resume & 1];
    return allowance - resume * cost;
#undef SAVING_END
#undef PASS_END
#undef FOR_EACH_SAVED_COUNT
#undef TAKEN_0
#undef TAKEN_1
#undef LI_CC
#undef LI_E
#undef LI_A
#undef LC_CC
#undef LC_E
#undef LC_A
#undef LC_B
#undef L1_D
#undef L2
#undef L2_D
#undef L2_A
#undef L3
#undef L3_D
#undef L3_A
#undef L3_B
#undef COND_0
#undef COND_1
#undef COND_2
#undef COND_3
#undef COND_4
#undef COND_5
#undef COND_6
#undef COND_7
#undef COND_8
#undef COND_9
#undef S
#undef BODY_add
#undef BODY_sub
#undef BODY_mul
#undef BODY_addaddi
#undef BODY_muliadd
#undef BODY_muliaddi
#undef BODY_muladd
#undef BODY_loadadd
#undef BODY_mov
#undef BODY_addi
#undef BODY_muli
#undef BODY_rsubi
#undef BODY_load
#undef IMM
#undef IMM2
#undef HOT_ELEMENT
#undef NEXT_OP
#undef TI_CC
#undef TI_E
#undef TI_A
#undef TC_CC
#undef TC_E
#undef TC_A
#undef TC_B
#undef T1_D
#undef T2
#undef T2_D
#undef T2_A
#undef T3
#undef T3_D
#undef T3_A
#undef T3_B
#undef HOT_E
#undef HOT_CC
#undef HOT_B
#undef HOT_A
#undef HOT_D
}

} // namespace

void InterpSetRegisterLoops(bool enabled) noexcept
{
    g_registerLoops = enabled;
}
bool InterpRegisterLoopsEnabled() noexcept
{
    return g_registerLoops;
}

bool InterpCompileRegisterLoop(const std::uint32_t* code, std::uint32_t codeWords, std::uint32_t head,
                               std::uint32_t back, InterpRegisterLoop& loop, const std::int32_t* callTargets)
{
    loop = InterpRegisterLoop{};
    if (head > back || back >= codeWords) return false;
    // Machine registers where the loop fits them, the register file in memory otherwise.
    for (const bool hot : {true, false}) {
        Compiler compiler(code, codeWords, head, back, callTargets, loop, hot);
        if (compiler.Compile()) {
            return true;
        }
        loop = InterpRegisterLoop{};
    }
    return false;
}

std::uint64_t InterpRunRegisterLoop(const InterpRegisterLoop& loop, InterpValue* fp, InterpValue* sp,
                                    InterpValue* stackBase, InterpValue* stackEnd, std::uint64_t allowance,
                                    std::ptrdiff_t freeRecords)
{
    static const void* const kLabels[kKinds] = {
        &&mov, &&movi, &&add, &&addi, &&addaddi, &&sub, &&rsubi, &&mul, &&muli, &&muladd, &&muliadd, &&muliaddi,
        &&load, &&loadadd, &&passend, &&jump, &&jumpinner, &&passendsaving,
#define COMPARE_LABELS(cc) &&cmp_##cc##_rr_0, &&cmp_##cc##_rr_1, &&cmp_##cc##_ri_0, &&cmp_##cc##_ri_1,
        COMPARE_LABELS(0) COMPARE_LABELS(1) COMPARE_LABELS(2) COMPARE_LABELS(3) COMPARE_LABELS(4)
        COMPARE_LABELS(5) COMPARE_LABELS(6) COMPARE_LABELS(7) COMPARE_LABELS(8) COMPARE_LABELS(9)
#undef COMPARE_LABELS
    };
    // The entry's guards: the pass must fit the budget, the stack and the frame records its calls
    // take, every local lie below the stack top, every local a pass reads hold an int, and every
    // reference name a stack slot.
    const std::uint64_t cost = loop.passCost;
    if (allowance < cost || stackEnd - sp < static_cast<std::ptrdiff_t>(loop.depth) ||
        freeRecords < static_cast<std::ptrdiff_t>(loop.calls)) {
        return allowance;
    }
    if (loop.referenceLow < loop.referenceHigh &&
        (fp + loop.referenceLow < stackBase || fp + loop.referenceHigh > stackEnd)) {
        return allowance;
    }
    std::uint32_t r[kRegisters];
    std::fill(r, r + kHotRegisters, 0u);
    // The slots the passes write, as one range an element read must stay out of.
    const InterpValue* writtenLow = stackEnd;
    const InterpValue* writtenHigh = stackBase;
    for (const InterpRegisterLoop::Local& local : loop.locals) {
        const InterpValue* slot = fp + local.slot;
        if (slot < stackBase || slot >= sp || (local.read && slot->tag != kTagInt)) return allowance;
        r[local.reg[0]] = slot->value;
        if (local.written) {
            writtenLow = std::min(writtenLow, slot);
            writtenHigh = std::max(writtenHigh, slot + 1);
        }
    }
    const std::uint32_t fpIndex = static_cast<std::uint32_t>(fp - stackBase);
    const std::uint64_t below = static_cast<std::uint64_t>(sp - stackBase);
    const std::uint64_t passes = allowance / cost;
    if (loop.hot) {
        if (loop.zero >= 0) r[loop.zero] = 0;
        const Frame frame{fp, stackBase, writtenLow, writtenHigh, fpIndex, below, passes, allowance, cost};
        return RunHot(loop, frame, r);
    }
    if (!loop.resolved) {
        for (const InterpRegisterOp& op : loop.ops) {
            const_cast<InterpRegisterOp&>(op).label = kLabels[op.kind];
        }
        loop.resolved = true;
    }
    std::uint64_t done = 0;
    const InterpRegisterOp* const ops = loop.ops.data();
    const InterpRegisterOp* op = ops;
    // A nested loop's budget and saved locals, as the machine-register form keeps them.
    std::int64_t left = static_cast<std::int64_t>(allowance - cost);
    std::uint64_t usedAt[2] = {0, 0};
    std::uint32_t saved[2][kMaxLocals];

#define NEXT_OP()                                                                                                      \
    do {                                                                                                               \
        ++op;                                                                                                          \
        goto* op->label;                                                                                               \
    } while (0)
    goto* op->label;

mov:
    r[op->dst] = r[op->a];
    NEXT_OP();
movi:
    r[op->dst] = static_cast<std::uint32_t>(op->imm);
    NEXT_OP();
add:
    r[op->dst] = r[op->a] + r[op->b];
    NEXT_OP();
addi:
    r[op->dst] = r[op->a] + static_cast<std::uint32_t>(op->imm);
    NEXT_OP();
addaddi:
    r[op->dst] = r[op->a] + r[op->b] + static_cast<std::uint32_t>(op->imm);
    NEXT_OP();
sub:
    r[op->dst] = r[op->a] - r[op->b];
    NEXT_OP();
rsubi:
    r[op->dst] = static_cast<std::uint32_t>(op->imm) - r[op->a];
    NEXT_OP();
mul:
    r[op->dst] = r[op->a] * r[op->b];
    NEXT_OP();
muli:
    r[op->dst] = r[op->a] * static_cast<std::uint32_t>(op->imm);
    NEXT_OP();
muladd:
    r[op->dst] = r[op->a] * r[op->b] + r[op->c];
    NEXT_OP();
muliadd:
    r[op->dst] = r[op->a] * static_cast<std::uint32_t>(op->imm) + r[op->b];
    NEXT_OP();
muliaddi:
    r[op->dst] = r[op->a] * static_cast<std::uint32_t>(op->imm) + r[op->b] + static_cast<std::uint32_t>(op->imm2);
    NEXT_OP();
    // An element of the frame: below the stack top at entry, none the passes write, an int.
#define ELEMENT(out)                                                                                                 \
    std::uint32_t out;                                                                                                 \
    {                                                                                                                  \
        const std::uint64_t index_ =                                                                                   \
            std::uint64_t{fpIndex + static_cast<std::uint32_t>(op->imm) + r[op->a]} + static_cast<std::uint32_t>(op->imm2); \
        if (index_ >= below) goto leave;                                                                               \
        const InterpValue* const slot_ = stackBase + index_;                                                           \
        if ((slot_ >= writtenLow && slot_ < writtenHigh) || slot_->tag != kTagInt) goto leave;                         \
        out = slot_->value;                                                                                            \
    }
load: {
    ELEMENT(v)
    r[op->dst] = v;
    NEXT_OP();
}
loadadd: {
    ELEMENT(v)
    r[op->dst] = v + r[op->c];
    NEXT_OP();
}
#undef ELEMENT
passend:
    if (++done == passes) goto leave;
    op = ops + op->imm;
    goto* op->label;
passendsaving:
    if (left < 0) goto leave;
    ++done;
    for (std::size_t k = 0; k < loop.locals.size(); ++k) saved[done & 1][k] = r[loop.locals[k].reg[0]];
    usedAt[done & 1] = allowance - static_cast<std::uint64_t>(left);
    left -= static_cast<std::int64_t>(cost);
    if (left < 0) goto leave;
    op = ops;
    goto* op->label;
branch:
    // A compare's branch taken: out of the loop, or to its target inside the pass.
    if (op->target < 0) goto leave;
jump:
jumpinner:
    left -= op->delta;
    if (left < 0) goto leave;
    op = ops + op->target;
    goto* op->label;

#define COMPARE_FORMS(cc, expr)                                                                                        \
    cmp_##cc##_rr_0 : {                                                                                                \
        const std::uint32_t a = r[op->a], b = r[op->b];                                                                \
        if (!(expr)) goto branch;                                                                                      \
        NEXT_OP();                                                                                                     \
    }                                                                                                                  \
    cmp_##cc##_rr_1 : {                                                                                                \
        const std::uint32_t a = r[op->a], b = r[op->b];                                                                \
        if (expr) goto leave;                                                                                          \
        NEXT_OP();                                                                                                     \
    }                                                                                                                  \
    cmp_##cc##_ri_0 : {                                                                                                \
        const std::uint32_t a = r[op->a], b = static_cast<std::uint32_t>(op->imm2);                                    \
        if (!(expr)) goto branch;                                                                                      \
        NEXT_OP();                                                                                                     \
    }                                                                                                                  \
    cmp_##cc##_ri_1 : {                                                                                                \
        const std::uint32_t a = r[op->a], b = static_cast<std::uint32_t>(op->imm2);                                    \
        if (expr) goto leave;                                                                                          \
        NEXT_OP();                                                                                                     \
    }
#define S(x) static_cast<std::int32_t>(x)
    COMPARE_FORMS(0, a == b)
    COMPARE_FORMS(1, a != b)
    COMPARE_FORMS(2, S(a) < S(b))
    COMPARE_FORMS(3, S(a) > S(b))
    COMPARE_FORMS(4, S(a) <= S(b))
    COMPARE_FORMS(5, S(a) >= S(b))
    COMPARE_FORMS(6, a < b)
    COMPARE_FORMS(7, a > b)
    COMPARE_FORMS(8, a <= b)
    COMPARE_FORMS(9, a >= b)
#undef S
#undef COMPARE_FORMS
#undef NEXT_OP

leave:
    // The instructions resume at the start of the pass before the one running (or the last
    // one done): they replay it to rebuild the stack above the top.
    const std::uint64_t resume = done == 0 ? 0 : done - 1;
    if (loop.nested) {
        if (resume == 0) return allowance;
        for (std::size_t k = 0; k < loop.locals.size(); ++k) {
            if (loop.locals[k].written) fp[loop.locals[k].slot] = InterpValue{saved[resume & 1][k], kTagInt};
        }
        return allowance - usedAt[resume & 1];
    }
    if (resume != 0) {
        const std::uint64_t bank = resume % 3;
        for (const InterpRegisterLoop::Local& local : loop.locals) {
            if (local.written) {
                fp[local.slot] = InterpValue{r[local.reg[bank]], kTagInt};
            }
        }
    }
    return allowance - resume * cost;
}
