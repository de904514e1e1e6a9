// The execution loop: threaded dispatch over the opcode byte, registers in locals,
// written back to the working copy before anything that may look at them (natives, object
// creation, which may collect) and on every exit.
//
// Compiled code and the program image are outside input. Besides the frame-record limit, the
// loop checks stack room and underflow, slot, member and reference targets, method indices,
// jump targets and switch tables, and the division traps; each failure ends the run with
// status 3 and ip on the failing instruction. Building with QORIN_INTERP_UNCHECKED drops the
// checks that the unchecked loop never made (stack, slots, references, jumps), which is only
// for measuring what they cost: it keeps the same plan and forms, so the two builds differ in
// the checks alone. The instruction budget (InterpSetInstructionBudget) is counted in both.
//
// The loop plans the program once (InterpLoopPlan.h): straight runs of instructions
// are checked when they start, for all their instructions at once, and then execute in forms
// without checks of their own (InterpStraightOps.inc holds both forms). A run that would fail
// executes in the checked forms, so every failure still stops on its own instruction and every
// budget on the same instruction as one paid instruction by instruction.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/string/RefString.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/interp/InterpInternal.h"
#include "engine/shared/interp/InterpLoopPlan.h"
#include "engine/shared/interp/InterpRuntime.h"
#include "engine/shared/interp/Interpreter.h"
#include "engine/shared/interp/NativeHandler.h"
#include "engine/shared/interp/SavedState.h"
#include "engine/shared/interp/ScriptProgram.h"
#include "engine/shared/interp/TypeRegistry.h"

// A second build of this file under other names (QORIN_INTERP_LOOP_NAME) serves benchmarks.
#ifdef QORIN_INTERP_LOOP_NAME
#define InterpRunLoop QORIN_INTERP_LOOP_NAME
#define interp_loop_detail interp_loop_detail_alternate
#endif

namespace interp_loop_detail {

constexpr std::uint32_t kScriptStringType = 225;
constexpr std::uint32_t kUnsetWord = 0xCDCDCDCDu;
constexpr std::uint32_t kTagHandle = 1, kTagInt = 2, kTagFloat = 3, kTagInt64 = 130, kTagDouble = 131, kTagTime = 195;

using interp_arith::Add;
using interp_arith::Mul;
using interp_arith::Neg;
using interp_arith::Sub;

float WordToFloat(std::uint32_t w) noexcept
{
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}
std::uint32_t FloatToWord(float f) noexcept
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The signed operand in the high half of an instruction word, read as one 16-bit load: a taken
// branch's next ip then waits on that load and one add, not on a shift and a sign extension too.
static_assert(std::endian::native == std::endian::little, "the high half of a word lies at its byte 2");
inline std::int32_t HighHalfSigned(const std::uint32_t* word) noexcept
{
    std::int16_t half;
    std::memcpy(&half, reinterpret_cast<const unsigned char*>(word) + 2, sizeof half);
    return half;
}

// Values are copied field by field. The operations write a value and its tag as two 32-bit
// stores, and a 64-bit load of both right after them cannot take its data from those stores:
// it waits until they reach the cache, which cost the arithmetic loop about a third of its time.
inline void CopySlot(InterpValue& to, const InterpValue& from) noexcept
{
    to.value = from.value;
    to.tag = from.tag;
}

// A value the compiler must take as a new one: kept in a register of its own, not coalesced with
// the variable it was copied from.
#define HOLD_IN_REGISTER(v) asm("" : "+r"(v))

// The loop's registers must stay in general registers and every handler must keep its own
// dispatch jump: GCC would otherwise pack sp and fp into one vector register and merge the
// handlers' identical tails into one shared jump.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-tree-slp-vectorize", "no-crossjumping", "no-gcse")]]
#endif
RunStatus RunLoop(InterpCallContext* work)
{
    ScriptProgram* program = interp_internal::Program();
    if (program == nullptr || !program->IsLinked()) {
        return RunStatus::Failed;
    }
    const std::uint32_t* const codeBegin = program->CodeWords();
    const std::uint32_t* const codeEnd = program->CodeEnd();
    const LinkedOperand* const links = program->LinkTable();
    const std::uint32_t linkCount = program->LinkCount();
    const LinkedOperand nullLink{};
    InterpStackBlock* const block = work->base;
    InterpValue* const stackBase = block->values;
    ReferenceTable& table = ReferenceTable::Instance();
    // The stack's end and the frame records lie at fixed distances from its base: derived where
    // they are compared, they take no register of their own (nor a stack slot the call and the
    // return would reload).
#define stackEnd (stackBase + InterpStackBlock::kValueSlots)
#define bottomRecord (reinterpret_cast<InterpFrameRecord*>(stackBase + InterpStackBlock::kValueSlots))
#define lastRecord (bottomRecord + (InterpStackBlock::kFrameRecords - 1))
    static_assert(offsetof(InterpStackBlock, records) == sizeof(InterpValue) * InterpStackBlock::kValueSlots);

    InterpValue* sp = work->sp;
    InterpValue* fp = work->fp;
    const std::uint32_t* ip = work->ip;
    // Every call and return of a script steps the frame-record pointer, and left to the register
    // allocator it lives in a stack slot that each of them stores and reloads. GCC keeps it in a
    // register named for it; a callee-saved one, so that the calls out of the loop (natives, object
    // creation, anything the compiler does not inline) keep it too.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
    register InterpFrameRecord* rec asm("rbx") = work->rec;
#else
    InterpFrameRecord* rec = work->rec;
#endif
    const std::uint32_t* insn = ip;
    RunStatus status = RunStatus::Failed;
    // Counts down once per instruction; the unlimited allowance outlasts any run.
    // An allowance past kLongestRun lasts as long as an unlimited one; held below it, it also
    // stays exact as a signed count.
    constexpr std::uint64_t kLongestRun = std::uint64_t{1} << 62;
    std::uint64_t allowance = std::min(interp_internal::RunAllowance(), kLongestRun);
    // The last arrival at the head of a register loop that ran in the stack forms: the head, its
    // frame and the allowance there. A loop enters its register form only after a few arrivals
    // in a row a whole pass apart (the entry's stackPassesFirst): entering costs its guards, and
    // leaving replays a pass, which a loop of a few passes would pay on most of its passes. The
    // arrival after a register run is the replay's, whose next pass the register form cannot
    // run: it goes to the stack forms as a first arrival.
    constexpr std::uint32_t kStackPassesFirst = 2, kMostStackPassesFirst = 16;
    const std::uint32_t* loopHead = nullptr;
    const InterpValue* loopFrame = nullptr;
    std::uint64_t loopAllowance = 0;
    std::uint32_t loopStackPasses = 0;
    // The register loop last arrived at: a search of the plan's loops costs more than a short
    // loop's pass.
    const std::uint32_t* loopEntryHead = nullptr;
    const InterpLoopPlan::RegisterLoopEntry* loopEntry = nullptr;
    bool outOfBudget = false;
    // What a leaf native that did not finish returned (leafcall_stopped).
    NativeStatus leafStatus = NativeStatus::Done;
    interp_internal::SetBudgetExhausted(false);

#define SYNC()                                                                                                         \
    do {                                                                                                               \
        work->sp = sp;                                                                                                 \
        work->fp = fp;                                                                                                 \
        work->ip = ip;                                                                                                 \
        work->rec = rec;                                                                                               \
    } while (0)
#define FAIL()                                                                                                         \
    do {                                                                                                               \
        ip = insn;                                                                                                     \
        status = RunStatus::Failed;                                                                                    \
        goto leave;                                                                                                    \
    } while (0)
#define REQUIRE(cond)                                                                                                  \
    do {                                                                                                               \
        if (!(cond)) FAIL();                                                                                           \
    } while (0)
#ifdef QORIN_INTERP_UNCHECKED
#define CHECK(cond) ((void)0)
#define FRAME_CHECK(cond) ((void)0)
#else
#define CHECK(cond) REQUIRE(cond)
// The checks a run's bounds do not cover (what the frames hold): made in every form.
#define FRAME_CHECK(cond) REQUIRE(cond)
#endif
#define NEED(n) CHECK(stackEnd - sp >= (n))
#define HAVE(n) CHECK(sp - stackBase >= (n))
#define SLOT_OK(p, n) ((p) >= stackBase && (p) + (n) <= stackEnd)
#define PUSH(w, t)                                                                                                     \
    do {                                                                                                               \
        sp->value = (w);                                                                                               \
        sp->tag = (t);                                                                                                 \
        ++sp;                                                                                                          \
    } while (0)
#define PUSH64(bits, t)                                                                                                \
    do {                                                                                                               \
        WriteTwoSlotBits(sp, (bits), static_cast<InterpTag>(t));                                                       \
        sp += 2;                                                                                                       \
    } while (0)
#define POP32() ((--sp)->value)
#define POP64() (sp -= 2, ReadTwoSlotBits(sp))
#define JUMP_BY(offset)                                                                                                \
    do {                                                                                                               \
        const std::int64_t jumpBytes_ = (offset);                                                                      \
        CHECK((jumpBytes_ & 3) == 0);                                                                                  \
        const std::int64_t jumpTo_ = (ip - codeBegin) + jumpBytes_ / 4;                                                \
        CHECK(jumpTo_ >= 0 && jumpTo_ < codeEnd - codeBegin);                                                          \
        ip = codeBegin + jumpTo_;                                                                                      \
        PLANNED_NEXT();                                                                                                \
    } while (0)
#define LINK(index) ((index) < linkCount ? links[(index)] : nullLink)
#define BIN32(expr)                                                                                                    \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        const std::int32_t b = static_cast<std::int32_t>(POP32());                                                     \
        const std::int32_t a = static_cast<std::int32_t>(sp[-1].value);                                                \
        sp[-1].value = static_cast<std::uint32_t>(expr);                                                               \
        sp[-1].tag = kTagInt;                                                                                          \
    } while (0)
#define BIN64(expr)                                                                                                    \
    do {                                                                                                               \
        HAVE(4);                                                                                                       \
        const std::int64_t b = static_cast<std::int64_t>(POP64());                                                     \
        const std::int64_t a = static_cast<std::int64_t>(POP64());                                                     \
        PUSH64(static_cast<std::uint64_t>(expr), kTagInt64);                                                           \
    } while (0)
#define CMP32(expr)                                                                                                    \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        const std::int32_t b = static_cast<std::int32_t>(POP32());                                                     \
        const std::int32_t a = static_cast<std::int32_t>(POP32());                                                     \
        const auto ua = static_cast<std::uint32_t>(a);                                                                 \
        const auto ub = static_cast<std::uint32_t>(b);                                                                 \
        (void)ua;                                                                                                      \
        (void)ub;                                                                                                      \
        PUSH((expr) ? 1u : 0u, kTagInt);                                                                               \
    } while (0)
#define CMP64(expr)                                                                                                    \
    do {                                                                                                               \
        HAVE(4);                                                                                                       \
        const std::int64_t b = static_cast<std::int64_t>(POP64());                                                     \
        const std::int64_t a = static_cast<std::int64_t>(POP64());                                                     \
        const auto ua = static_cast<std::uint64_t>(a);                                                                 \
        const auto ub = static_cast<std::uint64_t>(b);                                                                 \
        (void)ua;                                                                                                      \
        (void)ub;                                                                                                      \
        PUSH((expr) ? 1u : 0u, kTagInt);                                                                               \
    } while (0)
#define FBIN(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        const float b = WordToFloat(POP32());                                                                          \
        const float a = WordToFloat(sp[-1].value);                                                                     \
        sp[-1].value = FloatToWord(expr);                                                                              \
        sp[-1].tag = kTagFloat;                                                                                        \
    } while (0)
#define DBIN(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(4);                                                                                                       \
        const double b = BitsToDouble(POP64());                                                                        \
        const double a = BitsToDouble(POP64());                                                                        \
        PUSH64(DoubleToBits(expr), kTagDouble);                                                                        \
    } while (0)
#define FCMP(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        const float b = WordToFloat(POP32());                                                                          \
        const float a = WordToFloat(POP32());                                                                          \
        PUSH((expr) ? 1u : 0u, kTagInt);                                                                               \
    } while (0)
#define DCMP(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(4);                                                                                                       \
        const double b = BitsToDouble(POP64());                                                                        \
        const double a = BitsToDouble(POP64());                                                                        \
        PUSH((expr) ? 1u : 0u, kTagInt);                                                                               \
    } while (0)
#define BR32(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        const std::int32_t b = static_cast<std::int32_t>(POP32());                                                     \
        const std::int32_t a = static_cast<std::int32_t>(POP32());                                                     \
        const auto ua = static_cast<std::uint32_t>(a);                                                                 \
        const auto ub = static_cast<std::uint32_t>(b);                                                                 \
        (void)ua;                                                                                                      \
        (void)ub;                                                                                                      \
        if (!(expr)) JUMP_BY(simm);                                                                                    \
    } while (0)
#define BR64(expr)                                                                                                     \
    do {                                                                                                               \
        HAVE(4);                                                                                                       \
        const std::int64_t b = static_cast<std::int64_t>(POP64());                                                     \
        const std::int64_t a = static_cast<std::int64_t>(POP64());                                                     \
        const auto ua = static_cast<std::uint64_t>(a);                                                                 \
        const auto ub = static_cast<std::uint64_t>(b);                                                                 \
        (void)ua;                                                                                                      \
        (void)ub;                                                                                                      \
        if (!(expr)) JUMP_BY(simm);                                                                                    \
    } while (0)
// Calls the code at `target` as opcode 22 does (the frame pointer starts at the stack top
// until the callee's enter instruction sets it).
#define CALL_CODE(target)                                                                                              \
    do {                                                                                                               \
        const std::uint32_t* target_ = (target);                                                                       \
        REQUIRE(target_ != nullptr);                                                                                   \
        REQUIRE(rec < lastRecord);                                                                                     \
        rec->savedIp = ip;                                                                                             \
        ++rec;                                                                                                         \
        rec->savedIp = target_;                                                                                        \
        rec->fp = sp;                                                                                                  \
        rec->argumentBytes = 0;                                                                                        \
        fp = sp;                                                                                                       \
        ip = target_;                                                                                                  \
    } while (0)

// Returns `results` values from the running frame to its caller, and finishes the run when the
// caller is the bottom record; ip then stands on the caller's next instruction.
#define RETURN_FROM_FRAME(results)                                                                                     \
    do {                                                                                                               \
        RETURN_TO_CALLER(results);                                                                                     \
        REQUIRE(ip != nullptr);                                                                                        \
    } while (0)
// The same, leaving the caller's return address unchecked. The record is read once into a
// register of its own: the loop keeps `rec` in memory, and a return reading and stepping it there
// would wait on its own store before reading the caller's frame.
#define RETURN_TO_CALLER(results)                                                                                      \
    do {                                                                                                               \
        InterpFrameRecord* returning_ = rec;                                                                           \
        HOLD_IN_REGISTER(returning_);                                                                                  \
        InterpValue* const to_ = fp - returning_->argumentBytes / 8;                                                   \
        FRAME_CHECK(to_ >= stackBase && to_ + (results) <= stackEnd);                                                  \
        const InterpValue* const from_ = sp - (results);                                                               \
        for (std::uint32_t i_ = 0; i_ != (results); ++i_) {                                                            \
            CopySlot(to_[i_], from_[i_]);                                                                              \
        }                                                                                                              \
        sp = to_ + (results);                                                                                          \
        POP_RECORD(returning_);                                                                                        \
    } while (0)
// Back to the caller's record; the bottom record finishes the run. One comparison tells both
// apart from the common case.
#define POP_RECORD(returning)                                                                                          \
    do {                                                                                                               \
        if ((returning) <= bottomRecord + 1) [[unlikely]] {                                                            \
            REQUIRE((returning) > bottomRecord);                                                                       \
            rec = (returning) - 1;                                                                                     \
            fp = rec->fp;                                                                                              \
            ip = rec->savedIp;                                                                                         \
            status = RunStatus::Finished;                                                                              \
            goto leave;                                                                                                \
        }                                                                                                              \
        rec = (returning) - 1;                                                                                         \
        fp = (returning)[-1].fp;                                                                                       \
        ip = (returning)[-1].savedIp;                                                                                  \
    } while (0)

    static const void* const kDispatch[256] = {
        &&op_0, &&op_1, &&op_2, &&op_3, &&op_4, &&op_5, &&op_6, &&op_7,
        &&op_8, &&op_9, &&op_10, &&op_11, &&op_12, &&op_13, &&op_14, &&op_15,
        &&op_16, &&op_17, &&op_18, &&op_19, &&op_20, &&op_21, &&op_22, &&op_23,
        &&op_24, &&op_25, &&op_26, &&op_27, &&op_28, &&op_29, &&op_30, &&op_31,
        &&op_32, &&op_33, &&op_34, &&op_35, &&op_36, &&op_37, &&op_38, &&op_39,
        &&op_40, &&op_41, &&op_42, &&op_43, &&op_44, &&op_45, &&op_46, &&op_47,
        &&op_48, &&op_49, &&op_50, &&op_51, &&op_52, &&op_53, &&op_54, &&op_55,
        &&op_56, &&op_57, &&op_58, &&op_59, &&op_60, &&op_61, &&op_62, &&op_63,
        &&op_64, &&op_65, &&op_66, &&op_67, &&op_68, &&op_69, &&op_70, &&op_71,
        &&op_72, &&op_73, &&op_74, &&op_75, &&op_76, &&op_77, &&op_78, &&op_79,
        &&op_80, &&op_81, &&op_82, &&op_83, &&op_84, &&op_85, &&op_86, &&op_87,
        &&op_88, &&op_89, &&op_90, &&op_91, &&op_92, &&op_93, &&op_94, &&op_95,
        &&op_96, &&op_97, &&op_98, &&op_99, &&op_100, &&op_101, &&op_102, &&op_103,
        &&op_104, &&op_105, &&op_106, &&op_107, &&op_108, &&op_109, &&op_110, &&op_111,
        &&op_112, &&op_113, &&op_114, &&op_115, &&op_116, &&op_117, &&op_118, &&op_119,
        &&op_120, &&op_121, &&op_122, &&op_123, &&op_124, &&op_125, &&op_126, &&op_127,
        &&op_128, &&op_129, &&op_130, &&op_131, &&op_132, &&op_133, &&op_134, &&op_135,
        &&op_136, &&op_137, &&op_138, &&op_139, &&op_140, &&op_141, &&op_142, &&op_143,
        &&op_144, &&op_145, &&op_146, &&op_147, &&op_148, &&op_149, &&op_150, &&op_151,
        &&op_152, &&op_153, &&op_154, &&op_155, &&op_156, &&op_157, &&op_158, &&op_159,
        &&op_160, &&op_161, &&op_162, &&op_163, &&op_164, &&op_165, &&op_166, &&op_167,
        &&op_168, &&op_169, &&op_170, &&op_171, &&op_172, &&op_173, &&op_174, &&op_175,
        &&op_176, &&op_177, &&op_178, &&op_179, &&op_180, &&op_181, &&op_182, &&op_183,
        &&op_184, &&op_185, &&op_186, &&op_187, &&op_188, &&op_189, &&op_190, &&op_191,
        &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_196, &&op_197, &&op_198, &&op_199,
        &&op_200, &&op_201, &&op_202, &&op_203, &&op_204, &&op_205, &&op_206, &&op_207,
        &&op_208, &&op_209, &&op_210, &&op_211, &&op_212, &&op_213, &&op_214, &&op_215,
        &&op_216, &&op_217, &&op_218, &&op_219, &&op_220, &&op_221, &&op_222, &&op_223,
        &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid,
        &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid,
        &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid,
        &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid, &&op_invalid,
    };
    // Threaded dispatch: every handler ends by fetching and jumping to the next one, so the
    // branch predictor sees each handler's own successors. The checked forms dispatch on the
    // opcode and pay the budget one instruction at a time.
#define FETCH_PAID()                                                                                                   \
    do {                                                                                                               \
        insn = ip;                                                                                                     \
        if (allowance-- == 0) [[unlikely]] {                                                                           \
            outOfBudget = true;                                                                                        \
            FAIL();                                                                                                    \
        }                                                                                                              \
        ++ip;                                                                                                          \
    } while (0)
#define CHECKED_NEXT()                                                                                                 \
    do {                                                                                                               \
        FETCH_PAID();                                                                                                  \
        goto* kDispatch[insnWord & 0xFFu];                                                                                 \
    } while (0)
    // Straight runs of the program are entered through the plan: a run is entered at its start
    // only, so an ip inside a run (or outside the code) continues in the checked forms.
#ifdef QORIN_INTERP_LOOP_NAME
    // A second build keeps a plan of its own, so the two builds can take turns on one program
    // (and one may run under the other) without either seeing the other's labels.
    static InterpLoopPlan alternatePlan;
    static const std::uint32_t* alternateCode = nullptr;
    static const std::uint32_t* alternateEnd = nullptr;
    InterpLoopPlan& plan = alternatePlan;
    if (alternateCode != codeBegin || alternateEnd != codeEnd) {
        alternatePlan.Clear();
        alternateCode = codeBegin;
        alternateEnd = codeEnd;
    }
#else
    InterpLoopPlan& plan = program->LoopPlan();
#endif
    // The operations fused sequences end with, and what each computes (InterpLoopPlan.h).
#define FUSED_BINARIES(X) X(23, Add(a, b)) X(25, Sub(a, b)) X(27, Mul(a, b))
#define FUSED_BRANCHES(X)                                                                                              \
    X(196, a == b)                                                                                                     \
    X(198, a != b)                                                                                                     \
    X(200, a < b)                                                                                                      \
    X(202, a > b)                                                                                                      \
    X(204, a <= b)                                                                                                     \
    X(206, a >= b)                                                                                                     \
    X(208, ua < ub)                                                                                                    \
    X(210, ua > ub)                                                                                                    \
    X(212, ua <= ub)                                                                                                   \
    X(214, ua >= ub)
#define FUSED_UNARIES(X) X(35, +) X(37, -)
// The parts of a statement (InterpLoopPlan.h): the sequence's shapes, and the operations of each of
// its three places (one list each, since a list cannot expand inside itself).
#define STATEMENT_SHAPES(X, ...)                                                                                       \
    X(ls, GATHER_SMALL, PUSH_CONSTANT_SECOND, LocalSmall, __VA_ARGS__)
#define STATEMENT_SEQUENCE_OPS(X, ...)                                                                                 \
    X(23, Add(a, b), __VA_ARGS__) X(25, Sub(a, b), __VA_ARGS__) X(27, Mul(a, b), __VA_ARGS__)
#define STATEMENT_THEN_OPS(X, ...)                                                                                     \
    X(23, Add(a, b), __VA_ARGS__) X(25, Sub(a, b), __VA_ARGS__) X(27, Mul(a, b), __VA_ARGS__)

#define STATEMENT_CONSTANTS(X, ...) X(smallstore, false, __VA_ARGS__) X(wordstore, true, __VA_ARGS__)
#define STATEMENT_TAKERS(X, ...)                                                                                       \
    X(23, Add(a, b), __VA_ARGS__) X(25, Sub(a, b), __VA_ARGS__) X(27, Mul(a, b), __VA_ARGS__)
// Every statement form, as X(name, gather, push second, shape, sequence op, its expression, then op,
// its expression, constant kind, whether the constant is a word, taker, its expression).
#define STATEMENT_BY_TAKER(t, texpr, kind, word, m, mexpr, n, nexpr, shape, G, P, S, X)                                \
    X(shape##_##n##_##m##_##kind##_##t, G, P, S, n, nexpr, m, mexpr, kind, word, t, texpr)
#define STATEMENT_BY_CONSTANT(kind, word, m, mexpr, n, nexpr, shape, G, P, S, X)                                       \
    STATEMENT_TAKERS(STATEMENT_BY_TAKER, kind, word, m, mexpr, n, nexpr, shape, G, P, S, X)
#define STATEMENT_BY_THEN(m, mexpr, n, nexpr, shape, G, P, S, X)                                                       \
    STATEMENT_CONSTANTS(STATEMENT_BY_CONSTANT, m, mexpr, n, nexpr, shape, G, P, S, X)
#define STATEMENT_BY_SEQUENCE(n, nexpr, shape, G, P, S, X)                                                             \
    STATEMENT_THEN_OPS(STATEMENT_BY_THEN, n, nexpr, shape, G, P, S, X)

#define STATEMENT_BY_SHAPE(shape, G, P, S, X) STATEMENT_SEQUENCE_OPS(STATEMENT_BY_SEQUENCE, shape, G, P, S, X)

#define STATEMENT_FORMS(X) STATEMENT_SHAPES(STATEMENT_BY_SHAPE, X)
// Every joined constant form (a constant of a kind, then the member taking it, and for the
// storing kinds the store after that), with the taker's body; for each operation that may run
// before it.
#define JOINED_TAKERS(X, n, expr, kind)                                                                                \
    X(n, expr, kind, 23, BIN32(Add(a, b))) X(n, expr, kind, 25, BIN32(Sub(a, b)))                                      \
    X(n, expr, kind, 27, BIN32(Mul(a, b))) X(n, expr, kind, 196, BR32(a == b)) X(n, expr, kind, 198, BR32(a != b))     \
    X(n, expr, kind, 200, BR32(a < b)) X(n, expr, kind, 202, BR32(a > b)) X(n, expr, kind, 204, BR32(a <= b))          \
    X(n, expr, kind, 206, BR32(a >= b)) X(n, expr, kind, 208, BR32(ua < ub)) X(n, expr, kind, 210, BR32(ua > ub))      \
    X(n, expr, kind, 212, BR32(ua <= ub)) X(n, expr, kind, 214, BR32(ua >= ub))
#define JOINED_STORING_TAKERS(X, n, expr, kind)                                                                        \
    X(n, expr, kind, 23, Add(a, b)) X(n, expr, kind, 25, Sub(a, b)) X(n, expr, kind, 27, Mul(a, b))
#define JOINED_FORMS(X, n, expr)                                                                                       \
    JOINED_TAKERS(X, n, expr, small)                                                                                   \
    JOINED_TAKERS(X, n, expr, word)                                                                                    \
    JOINED_STORING_TAKERS(X, n, expr, smallstore)                                                                      \
    JOINED_STORING_TAKERS(X, n, expr, wordstore)
    if (!plan.IsBuiltFor(kDispatch)) {
        // Every opcode InterpStraightOps.inc holds (a missing or extra one does not compile).
#define STRAIGHT_OPS(X)                                                                                                \
    X(0) X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(23) X(24) X(25) X(26) X(27) X(28) X(33) X(34)      \
    X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50) X(51) X(52)        \
    X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66) X(67) X(68) X(69) X(72)        \
    X(73) X(82) X(84) X(85) X(86) X(89) X(90) X(91) X(92) X(93) X(94) X(95) X(96) X(97) X(98) X(99) X(100) X(101)      \
    X(102) X(103) X(104) X(105) X(106) X(107) X(108) X(109) X(110) X(111) X(112) X(113) X(114) X(115) X(116)           \
    X(117) X(118) X(119) X(120) X(121) X(122) X(123) X(124) X(125) X(126) X(127) X(128) X(129) X(130) X(131)           \
    X(132) X(133) X(134) X(135) X(136) X(137) X(138) X(139) X(140) X(141) X(142) X(143) X(144) X(145) X(146)           \
    X(147) X(148) X(149) X(150) X(151) X(152) X(153) X(154) X(155) X(156) X(157) X(158) X(159) X(160) X(161)           \
    X(162) X(163) X(164) X(165) X(166) X(167) X(168) X(169) X(170) X(171) X(172) X(173) X(174) X(175) X(176)           \
    X(177) X(178) X(179) X(180) X(181) X(182) X(183) X(184) X(185) X(186) X(187) X(188) X(189) X(190) X(191)           \
    X(196) X(197) X(198) X(199) X(200) X(201) X(202) X(203) X(204) X(205) X(206) X(207) X(208) X(209) X(210)           \
    X(211) X(212) X(213) X(214) X(215) X(218) X(219) X(220) X(222)
        // The operations that a constant pushed right before them joins in one dispatch
        // (CONSTANT_STORING_TAKERS: also with the store into a local after them).
#define CONSTANT_TAKERS(X) X(23) X(25) X(27) X(196) X(198) X(200) X(202) X(204) X(206) X(208) X(210) X(212) X(214)
#define CONSTANT_STORING_TAKERS(X) X(23) X(25) X(27)
        const void* inRun[256] = {};
        const void* startRun[256] = {};
#define PLAN_OP(n)                                                                                                     \
    inRun[n] = &&run_##n;                                                                                              \
    startRun[n] = &&start_##n;
        STRAIGHT_OPS(PLAN_OP)
#undef PLAN_OP
#undef STRAIGHT_OPS
        // A call linked to a leaf native stands in a run (the plan decides per site).
        inRun[21] = &&run_leafcall;
        startRun[21] = &&start_leafcall;
        // The operations the store into a local after them may join.
        const void* inRunStoring[256] = {};
        const void* startRunStoring[256] = {};
        inRunStoring[23] = &&store_23, startRunStoring[23] = &&startstore_23;
        inRunStoring[25] = &&store_25, startRunStoring[25] = &&startstore_25;
        inRunStoring[27] = &&store_27, startRunStoring[27] = &&startstore_27;
        inRunStoring[35] = &&store_35, startRunStoring[35] = &&startstore_35;
        inRunStoring[37] = &&store_37, startRunStoring[37] = &&startstore_37;
        // The operations a constant pushed right before them may join.
        const void* smallThen[256] = {};
        const void* smallThenStoring[256] = {};
        const void* wordThen[256] = {};
        const void* wordThenStoring[256] = {};
#define JOIN_OP(n)                                                                                                     \
    smallThen[n] = &&small_##n;                                                                                        \
    wordThen[n] = &&word_##n;
#define JOIN_STORING_OP(n)                                                                                             \
    smallThenStoring[n] = &&smallstore_##n;                                                                            \
    wordThenStoring[n] = &&wordstore_##n;
        CONSTANT_TAKERS(JOIN_OP)
        CONSTANT_STORING_TAKERS(JOIN_STORING_OP)
#undef JOIN_OP
#undef JOIN_STORING_OP
#undef CONSTANT_TAKERS
#undef CONSTANT_STORING_TAKERS
        // The fused sequences, by the operation they end with (InterpLoopPlan.h).
        const void* fused[kInterpFusedForms] = {};
        const void* startFused[kInterpFusedForms] = {};
        const void* localFused[kInterpFusedForms] = {};
        const void* startLocalFused[kInterpFusedForms] = {};
#define FUSE(shape, stores, n, name)                                                                                   \
    fused[InterpFusedForm(InterpFusedShape::shape, stores, InterpFusedOperation(n))] = &&fused_##name;                 \
    startFused[InterpFusedForm(InterpFusedShape::shape, stores, InterpFusedOperation(n))] = &&startfused_##name;       \
    localFused[InterpFusedForm(InterpFusedShape::shape, stores, InterpFusedOperation(n))] = &&localfused_##name;       \
    startLocalFused[InterpFusedForm(InterpFusedShape::shape, stores, InterpFusedOperation(n))] = &&startlocalfused_##name;
#define FUSE_BINARY(n, expr)                                                                                           \
    FUSE(LocalSmall, false, n, ls_##n)                                                                                 \
    FUSE(LocalSmall, true, n, lss_##n)                                                                                 \
    FUSE(LocalWord, false, n, lw_##n)                                                                                  \
    FUSE(LocalWord, true, n, lws_##n)                                                                                  \
    FUSE(LocalLocal, false, n, ll_##n)                                                                                 \
    FUSE(LocalLocal, true, n, lls_##n)
#define FUSE_BRANCH(n, expr)                                                                                           \
    FUSE(LocalSmall, false, n, ls_##n)                                                                                 \
    FUSE(LocalWord, false, n, lw_##n)                                                                                  \
    FUSE(LocalLocal, false, n, ll_##n)
#define FUSE_UNARY(n, step)                                                                                            \
    FUSE(LocalUnary, false, n, lu_##n)                                                                                 \
    FUSE(LocalUnary, true, n, lus_##n)
        FUSED_BINARIES(FUSE_BINARY)
        FUSED_BRANCHES(FUSE_BRANCH)
        FUSED_UNARIES(FUSE_UNARY)
        const void* operationThen[kInterpOperationThenForms] = {};
#define JOINED_KIND_small false, false
#define JOINED_KIND_smallstore false, true
#define JOINED_KIND_word true, false
#define JOINED_KIND_wordstore true, true
#define OPERATION_THEN_FORM(n, kind, taker)                                                                            \
    InterpOperationThenForm(InterpFusedOperation(n), JOINED_KIND_##kind, InterpFusedOperation(taker))
#define REGISTER_OPERATION_THEN(n, expr, kind, taker, body)                                                            \
    operationThen[OPERATION_THEN_FORM(n, kind, taker)] = &&opthen_##n##_##kind##_##taker;
#define REGISTER_OPERATION_THEN_FORMS(n, expr) JOINED_FORMS(REGISTER_OPERATION_THEN, n, expr)
        FUSED_BINARIES(REGISTER_OPERATION_THEN_FORMS)
#undef REGISTER_OPERATION_THEN_FORMS
#undef REGISTER_OPERATION_THEN
#undef OPERATION_THEN_FORM
#undef JOINED_KIND_small
#undef JOINED_KIND_smallstore
#undef JOINED_KIND_word
#undef JOINED_KIND_wordstore
#undef FUSE_BINARY
#undef FUSE_BRANCH
#undef FUSE_UNARY
#undef FUSE
        const void* statement[kInterpStatementForms] = {};
        const void* startStatement[kInterpStatementForms] = {};
#define REGISTER_STATEMENT(name, G, P, S, n, nexpr, m, mexpr, kind, word, t, texpr)                                    \
    {                                                                                                                  \
        const int form_ = InterpStatementForm(InterpFusedShape::S, InterpFusedOperation(n), InterpFusedOperation(m),   \
                                              word, InterpFusedOperation(t));                                          \
        statement[form_] = &&statement_##name;                                                                         \
        startStatement[form_] = &&startstatement_##name;                                                               \
    }
        STATEMENT_FORMS(REGISTER_STATEMENT)
#undef REGISTER_STATEMENT
        const void* const returns[3] = {&&return_17, &&return_18, &&return_19};
        const void* const startReturns[3] = {&&startreturn_17, &&startreturn_18, &&startreturn_19};
        InterpLoopLabels loopLabels{kDispatch, inRun, inRunStoring, startRun, startRunStoring, smallThen,
                                    smallThenStoring, wordThen, wordThenStoring, fused, startFused, localFused,
                                    startLocalFused, operationThen, &&call_22, &&startcall_22, returns,
                                    startReturns, statement, startStatement, &&callcovered_22,
                                    &&startcallcovered_22, &&callcoveredbare_22, &&startcallcoveredbare_22};
        loopLabels.elementRead = &&elementread;
        loopLabels.startElementRead = &&startelementread;
        loopLabels.localElementRead = &&localelementread;
        loopLabels.startLocalElementRead = &&startlocalelementread;
        loopLabels.registerLoop = &&registerloop;
        plan.Build(codeBegin, static_cast<std::uint32_t>(codeEnd - codeBegin), program->PaddedWords(), loopLabels,
                   links, linkCount);
    }
    // The step of a code word, from its address: steps are four times the size of a word.
    const std::uintptr_t stepBias = reinterpret_cast<std::uintptr_t>(plan.Steps()) -
                                    reinterpret_cast<std::uintptr_t>(codeBegin) * 4;
    const std::uintptr_t planBytes = std::uintptr_t{plan.StepCount()} * 4;
#define STEP_AT(p) (*reinterpret_cast<const InterpLoopStep*>(stepBias + reinterpret_cast<std::uintptr_t>(p) * 4))
#define PLANNED_DISPATCH()                                                                                             \
    do {                                                                                                               \
        if (reinterpret_cast<std::uintptr_t>(insn) - reinterpret_cast<std::uintptr_t>(codeBegin) >= planBytes ||       \
            STEP_AT(insn).kind == InterpLoopStep::Member) {                                                            \
            goto* kDispatch[insnWord & 0xFFu];                                                                             \
        }                                                                                                              \
        goto* STEP_AT(insn).label;                                                                                     \
    } while (0)
#define PLANNED_NEXT()                                                                                                 \
    do {                                                                                                               \
        FETCH_PAID();                                                                                                  \
        PLANNED_DISPATCH();                                                                                            \
    } while (0)
#define NEXT() CHECKED_NEXT()
#define imm (insnWord >> 16)
#define simm static_cast<std::int32_t>(static_cast<std::int16_t>(insnWord >> 16))
#define tagByte ((insnWord >> 8) & 0xFFu)
    // The word of the instruction being executed is read where a form needs it, not at every
    // dispatch: it would otherwise take a register of its own across every handler.
#define insnWord (*insn)
    PLANNED_NEXT();
    {

        op_12: {
            const std::uint32_t index = *ip++;
            const ScriptClass* cls = LINK(index).scriptClass;
            REQUIRE(cls != nullptr && !cls->LacksInitialiser());
            NEED(1);
            SYNC();
            const ScriptHandle handle = table.Add(InterpCreateScriptObject(cls, nullptr));
            REQUIRE(handle != kNullScriptHandle);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            CALL_CODE(program->CodeAt(cls->methods[0]));
            NEXT();
        }
        op_13: {
            const std::uint32_t classIndex = *ip++ & 0xFFFFu;
            NEED(1);
            SYNC();
            const ScriptHandle handle = LoadClassDataObject(classIndex);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            NEXT();
        }
        op_14: {
            const std::uint32_t index = *ip++;
            const ValueTypeDescriptor* descriptor = LINK(index).descriptor;
            REQUIRE(descriptor != nullptr);
            NEED(1);
            SYNC();
            ScriptObject* object = InterpCreateDefaultObject(descriptor);
            REQUIRE(object != nullptr);
            const ScriptHandle handle = table.Add(object);
            REQUIRE(handle != kNullScriptHandle);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            NEXT();
        }
        op_15: {
            const RefWString* text = program->GetString(*ip++);
            REQUIRE(text != nullptr);
            NEED(1);
            SYNC();
            ScriptObject* object = InterpCreateObject(kScriptStringType, text);
            REQUIRE(object != nullptr);
            const ScriptHandle handle = table.Add(object);
            REQUIRE(handle != kNullScriptHandle);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            NEXT();
        }
        op_16: {
            const std::uint32_t frame = *ip++;
            const std::uint32_t localBytes = frame & 0xFFFFu;
            const std::uint32_t argumentBytes = frame >> 16;
            CHECK(static_cast<std::uint32_t>(sp - stackBase) >= argumentBytes / 8);
            NEED(static_cast<std::ptrdiff_t>(localBytes / 8));
            rec->fp = sp;
            // Whole slots only: the low bits are the planned call's mark, which code must not set.
            rec->argumentBytes = argumentBytes & ~7u;
            fp = sp;
            for (std::uint32_t i = 0; i < localBytes / 8; ++i) {
                sp[i] = {kUnsetWord, kUnsetWord};
            }
            sp += localBytes / 8;
            PLANNED_NEXT();
        }
        op_17:
        op_18:
        op_19: {
            const std::uint32_t op = insnWord & 0xFFu;
            const std::uint32_t results = op == 17 ? 1u : (op == 18 ? 2u : 0u);
            HAVE(static_cast<std::ptrdiff_t>(results));
            RETURN_FROM_FRAME(results);
            PLANNED_NEXT();
        }
        op_20: {
            const std::uint32_t method = *ip++;
            HAVE(1);
            const ScriptObject* object = table.Lookup(sp[-1].AsInt());
            REQUIRE(object != nullptr && object->descriptor == nullptr && object->scriptClass != nullptr);
            const ScriptClass* cls = object->scriptClass;
            REQUIRE(method < cls->methods.size());
            CALL_CODE(program->CodeAt(cls->methods[method]));
            NEXT();
        }
        op_21: {
            const std::uint32_t index = *ip++;
            if ((index & kLeafNativeCall) != 0) {
                // A leaf native (NativeHandler.h): its body gets sp and the frame pointer and the
                // argument size its epilogue drops, and nothing else of a frame; ip, fp and the
                // record stay in the loop's registers across the call. The argument count was
                // checked when the site was linked, for the size it is compared with here.
                const std::uint32_t entry = index & ~kLeafNativeCall;
                REQUIRE(entry + 1 < linkCount && links[entry + 1].leafCall.argumentBytes == imm);
                REQUIRE(rec < lastRecord);
                CHECK(static_cast<std::uint32_t>(sp - stackBase) >= imm / 8);
                // The stack top after the call, known before it: what follows the call does not
                // wait on the body's store of it and the loop's load back.
                InterpValue* expected = sp - imm / 8 + links[entry + 1].leafCall.resultSlots;
                rec[1].argumentBytes = imm;
                work->sp = sp;
                work->fp = sp;
                work->rec = rec + 1;
                leafStatus = links[entry].native(work);
                if (leafStatus != NativeStatus::Done) [[unlikely]] {
                    goto leafcall_stopped;
                }
                if (work->sp != expected) [[unlikely]] {
                    expected = work->sp;
                }
                // Opaque to the compiler, which would otherwise take the loaded top on both paths.
                HOLD_IN_REGISTER(expected);
                sp = expected;
                PLANNED_NEXT();
            }
            const NativeHandler handler = LINK(index).native;
            REQUIRE(handler != nullptr);
            REQUIRE(rec < lastRecord);
            CHECK((imm & 7u) == 0 && static_cast<std::uint32_t>(sp - stackBase) >= imm / 8);
            rec->savedIp = ip;
            ++rec;
            rec->savedIp = nullptr;
            rec->fp = sp;
            rec->argumentBytes = imm;
            fp = sp;
            ip = nullptr;
            SYNC();
            const NativeStatus result = handler(work);
            sp = work->sp;
            fp = work->fp;
            ip = work->ip;
            rec = work->rec;
            if (result != NativeStatus::Done) {
                status = static_cast<RunStatus>(result);
                goto leave;
            }
            REQUIRE(ip != nullptr);
            PLANNED_NEXT();
        }
        op_22: {
            const std::uint32_t index = *ip++;
            CALL_CODE(LINK(index).code);
            NEXT();
        }

        // --- Locals and arguments ---------------------------------------------------------
#define PUSH_SLOT(i)                                                                                                   \
    do {                                                                                                               \
        const InterpValue* s_ = fp + (i);                                                                              \
        CHECK(SLOT_OK(s_, 1));                                                                                         \
        NEED(1);                                                                                                       \
        CopySlot(*sp++, *s_);                                                                                          \
    } while (0)
#define PUSH_SLOT2(i)                                                                                                  \
    do {                                                                                                               \
        const InterpValue* s_ = fp + (i);                                                                              \
        CHECK(SLOT_OK(s_, 2));                                                                                         \
        NEED(2);                                                                                                       \
        CopySlot(sp[0], s_[0]);                                                                                        \
        CopySlot(sp[1], s_[1]);                                                                                        \
        sp += 2;                                                                                                       \
    } while (0)
#define POP_SLOT(i)                                                                                                    \
    do {                                                                                                               \
        HAVE(1);                                                                                                       \
        InterpValue* s_ = fp + (i);                                                                                    \
        CHECK(SLOT_OK(s_, 1));                                                                                         \
        CopySlot(*s_, *--sp);                                                                                          \
    } while (0)
// A result that the next instruction stores into a local slot is stored here without a
// dispatch of its own. The store still counts against the budget (left to the dispatch when
// the allowance is spent) and fails with ip on itself, as it would on its own.
#define THEN_STORE_LOCAL()                                                                                             \
    do {                                                                                                               \
        const std::uint32_t next_ = *ip & 0xFFu;                                                                       \
        if (next_ - 168u <= 6u && allowance != 0) {                                                                    \
            --allowance;                                                                                               \
            insn = ip++;                                                                                               \
            POP_SLOT(static_cast<std::int32_t>(next_) - 171);                                                          \
        }                                                                                                              \
    } while (0)
#define POP_SLOT2(i)                                                                                                   \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        InterpValue* s_ = fp + (i);                                                                                    \
        CHECK(SLOT_OK(s_, 2));                                                                                         \
        sp -= 2;                                                                                                       \
        CopySlot(s_[0], sp[0]);                                                                                        \
        CopySlot(s_[1], sp[1]);                                                                                        \
    } while (0)
        op_70:
        op_71: {
            const std::uint32_t n = (insnWord & 0xFFu) == 70 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n + 1));
            const std::int32_t index = static_cast<std::int32_t>(POP32());
            InterpValue* s = fp + index;
            CHECK(SLOT_OK(s, n));
            for (std::uint32_t i = 0; i < n; ++i) {
                CopySlot(s[i], sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)]);
            }
            NEXT();
        }

        // --- Members and references --------------------------------------------------------
        op_74:
        op_75: {
            const std::uint32_t n = (insnWord & 0xFFu) == 74 ? 1u : 2u;
            HAVE(1);
            const ScriptObject* object = table.Lookup(static_cast<ScriptHandle>(POP32()));
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            NEED(static_cast<std::ptrdiff_t>(n));
            for (std::uint32_t i = 0; i < n; ++i) {
                CopySlot(*sp++, object->slots[imm + i]);
            }
            NEXT();
        }
        op_76:
        op_77: {
            const std::uint32_t n = (insnWord & 0xFFu) == 76 ? 1u : 2u;
            CHECK(SLOT_OK(fp - 1, 1));
            const ScriptObject* object = table.Lookup(fp[-1].AsInt());
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            NEED(static_cast<std::ptrdiff_t>(n));
            for (std::uint32_t i = 0; i < n; ++i) {
                CopySlot(*sp++, object->slots[imm + i]);
            }
            NEXT();
        }
        op_78:
        op_79: {
            const std::uint32_t n = (insnWord & 0xFFu) == 78 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n + 1));
            const ScriptObject* object = table.Lookup(static_cast<ScriptHandle>(POP32()));
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            for (std::uint32_t i = 0; i < n; ++i) {
                CopySlot(object->slots[imm + i], sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)]);
            }
            NEXT();
        }
        op_80:
        op_81: {
            const std::uint32_t n = (insnWord & 0xFFu) == 80 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n));
            CHECK(SLOT_OK(fp - 1, 1));
            const ScriptObject* object = table.Lookup(fp[-1].AsInt());
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            for (std::uint32_t i = 0; i < n; ++i) {
                CopySlot(object->slots[imm + i], sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)]);
            }
            NEXT();
        }
        op_83: {
            HAVE(1);
            const ScriptHandle handle = static_cast<ScriptHandle>(POP32());
            const ScriptObject* object = table.Lookup(handle);
            REQUIRE(object != nullptr);
            NEED(2);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            PUSH(imm, kTagInt);
            NEXT();
        }
        op_220:
        op_221:
        op_222:
        op_223: {
            const std::uint32_t op = insnWord & 0xFFu;
            const std::uint32_t n = (op == 220 || op == 222) ? 1u : 2u;
            const bool store = op >= 222;
            HAVE(store ? static_cast<std::ptrdiff_t>(n + 2) : 2);
            sp -= 2;
            const ScriptHandle container = sp[0].AsInt();
            const std::uint64_t index = std::uint64_t{sp[1].value} + imm;
            InterpValue* target = nullptr;
            if (container == kNullScriptHandle) {
                // A stack variable lies below the stack top (the reference is popped already).
                CHECK(index + n <= static_cast<std::uint64_t>(sp - stackBase));
                target = stackBase + index;
            } else {
                ScriptObject* object = table.Lookup(container);
                REQUIRE(object != nullptr && object->slots != nullptr && index + n <= object->slotCount);
                target = object->slots + index;
            }
            if (store) {
                for (std::uint32_t i = 0; i < n; ++i) {
                    CopySlot(target[i], sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)]);
                }
            } else {
                NEED(static_cast<std::ptrdiff_t>(n));
                for (std::uint32_t i = 0; i < n; ++i) {
                    CopySlot(sp[i], target[i]);
                }
                sp += n;
            }
            NEXT();
        }

        op_87:
        op_216: {
            HAVE(1);
            const auto value = static_cast<std::int32_t>(POP32());
            // The default offset and the count come before the table: both must lie inside the code.
            REQUIRE(codeEnd - ip >= 2);
            const std::int32_t defaultOffset = static_cast<std::int32_t>(ip[0]);
            const std::uint32_t count = ip[1];
            const std::uint32_t* pairs = ip + 2;
            REQUIRE(static_cast<std::uint64_t>(codeEnd - pairs) >= std::uint64_t{count} * 2);
            ip = pairs + std::size_t{count} * 2;
            std::int32_t offset = defaultOffset;
            if ((insnWord & 0xFFu) == 87) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    if (static_cast<std::int32_t>(pairs[2 * i]) == value) {
                        offset = static_cast<std::int32_t>(pairs[2 * i + 1]);
                        break;
                    }
                }
            } else {
                std::uint32_t lo = 0, hi = count;
                while (lo < hi) {
                    const std::uint32_t mid = lo + (hi - lo) / 2;
                    const auto key = static_cast<std::int32_t>(pairs[2 * mid]);
                    if (key < value) {
                        lo = mid + 1;
                    } else if (value < key) {
                        hi = mid;
                    } else {
                        offset = static_cast<std::int32_t>(pairs[2 * mid + 1]);
                        break;
                    }
                }
            }
            JUMP_BY(offset);
            NEXT();
        }
        op_88:
        op_217: {
            HAVE(2);
            const auto value = static_cast<std::int64_t>(POP64());
            // The default offset and the count come before the table: both must lie inside the code.
            REQUIRE(codeEnd - ip >= 2);
            const std::int32_t defaultOffset = static_cast<std::int32_t>(ip[0]);
            const std::uint32_t count = ip[1];
            const std::uint32_t* triples = ip + 2;
            REQUIRE(static_cast<std::uint64_t>(codeEnd - triples) >= std::uint64_t{count} * 3);
            ip = triples + std::size_t{count} * 3;
            auto keyAt = [triples](std::uint32_t i) {
                return static_cast<std::int64_t>(std::uint64_t{triples[3 * i]} |
                                                 (std::uint64_t{triples[3 * i + 1]} << 32));
            };
            std::int32_t offset = defaultOffset;
            if ((insnWord & 0xFFu) == 88) {
                for (std::uint32_t i = 0; i < count; ++i) {
                    if (keyAt(i) == value) {
                        offset = static_cast<std::int32_t>(triples[3 * i + 2]);
                        break;
                    }
                }
            } else {
                std::uint32_t lo = 0, hi = count;
                while (lo < hi) {
                    const std::uint32_t mid = lo + (hi - lo) / 2;
                    const std::int64_t key = keyAt(mid);
                    if (key < value) {
                        lo = mid + 1;
                    } else if (value < key) {
                        hi = mid;
                    } else {
                        offset = static_cast<std::int32_t>(triples[3 * mid + 2]);
                        break;
                    }
                }
            }
            JUMP_BY(offset);
            NEXT();
        }

        op_29:
        op_31: {
            HAVE(2);
            const auto b = static_cast<std::int32_t>(sp[-1].value);
            const auto a = static_cast<std::int32_t>(sp[-2].value);
            REQUIRE(interp_arith::CanDivide(a, b));
            --sp;
            sp[-1].value = static_cast<std::uint32_t>((insnWord & 0xFFu) == 29 ? a / b : a % b);
            sp[-1].tag = kTagInt;
            NEXT();
        }
        op_30:
        op_32: {
            HAVE(4);
            const auto b = static_cast<std::int64_t>(ReadTwoSlotBits(sp - 2));
            const auto a = static_cast<std::int64_t>(ReadTwoSlotBits(sp - 4));
            REQUIRE(interp_arith::CanDivide(a, b));
            sp -= 4;
            PUSH64(static_cast<std::uint64_t>((insnWord & 0xFFu) == 30 ? a / b : a % b), kTagInt64);
            NEXT();
        }

        op_invalid: FAIL(); // 192-195, 224-255 and the padding after the code

        // The checked forms of the instructions that may stand in a run continue on the opcode;
        // a conditional branch not taken continues through the plan, as a taken one does, since
        // a branch never starts a run and the run after it is entered there.
#undef NEXT
#define NEXT() CHECKED_NEXT()
#define BRANCH_NEXT() PLANNED_NEXT()
#define L(n) op_##n
#include "engine/shared/interp/InterpStraightOps.inc"
#undef L

        // Inside a run: the next instruction's step decides where it goes (the next member, the
        // start of another run, or a checked form), and the budget is paid for the whole run. A
        // branch taken gives back what the run paid for the members it skips.
#undef CHECK
#define CHECK(cond) ((void)0)
#undef NEXT
#define NEXT()                                                                                                         \
    do {                                                                                                               \
        insn = ip;                                                                                                     \
        ++ip;                                                                                                          \
        goto* STEP_AT(insn).label;                                                                                     \
    } while (0)
// A branch back to its own run's start with the stack as the start found it (or to a start
// whose checks its run took over) skips the start's checks, which still hold, and pays only the
// budget. Branches are members, never starts: a start's step holds its run's bounds instead.
#undef JUMP_BY
// The budget such a branch pays is one amount from its own step (the target's run and start,
// less what its run paid for the members after the branch), so the target's step is not read.
#define JUMP_BY(offset)                                                                                                \
    do {                                                                                                               \
        const std::int32_t loopBody_ = STEP_AT(insn).loopBody;                                                         \
        /* A whole number of words (the plan checked it), added as bytes: no shift on the way to the next ip. */     \
        ip = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const char*>(ip) + (offset));                     \
        /* Paid in place and given back where it does not hold: the allowance never exceeds */                       \
        /* kLongestRun, so it only turns negative as a signed count when the pay is more than it. */                   \
        const std::int64_t pay_ = STEP_AT(insn).branchPay;                                                             \
        allowance -= static_cast<std::uint64_t>(pay_);                                                                 \
        if (loopBody_ != 0 && static_cast<std::int64_t>(allowance) >= 0) {                                             \
            insn = ip;                                                                                                 \
            ++ip;                                                                                                      \
            goto* static_cast<const void*>(static_cast<const char*>(kDispatch[0]) + loopBody_);                        \
        }                                                                                                              \
        allowance += static_cast<std::uint64_t>(pay_);                                                                 \
        allowance += STEP_AT(insn).rest;                                                                               \
    } while (0)
#undef THEN_STORE_LOCAL
#define THEN_STORE_LOCAL() ((void)0)
// The start of a run: the budget paid for its first instruction. With room for the run's stack
// needs, its slots inside the stack and budget for the rest of it plus the instruction after it,
// the run goes on in the forms without checks; otherwise in the checked forms, which stop where
// the run would fail. Every opcode has its own start, so each start's exits are predicted apart.
#ifdef QORIN_INTERP_UNCHECKED
#define RUN_FITS() (allowance > STEP_AT(insn).rest)
#else
#define RUN_FITS()                                                                                                     \
    (allowance > STEP_AT(insn).rest && sp >= stackBase + STEP_AT(insn).below &&                                        \
     sp + STEP_AT(insn).above <= stackEnd && fp + STEP_AT(insn).lowSlot >= stackBase &&                                \
     fp + STEP_AT(insn).highSlot <= stackEnd)
#endif
// The stack an entry of a planned call needs (InterpLoopPlan.cpp): values below, room above.
#ifdef QORIN_INTERP_UNCHECKED
#define ENTRY_FITS(entry) true
#else
#define ENTRY_FITS(entry) (sp >= stackBase + (entry).below && sp + (entry).above <= stackEnd)
#endif
#define START_RUN(n)                                                                                                   \
    do {                                                                                                               \
        if (!RUN_FITS()) goto op_##n;                                                                                  \
        allowance -= std::uint64_t{STEP_AT(insn).rest} + 1;                                                            \
    } while (0)
// Several opcodes share one body, so a start stands aside and jumps to its own entry.
#define L(n)                                                                                                           \
    if (false) {                                                                                                       \
    start_##n:                                                                                                         \
        START_RUN(n);                                                                                                  \
        goto run_##n;                                                                                                  \
    }                                                                                                                  \
    run_##n
#undef BRANCH_NEXT
#define BRANCH_NEXT() NEXT()
#include "engine/shared/interp/InterpStraightOps.inc"
#undef L
        // A one-slot read or write through a reference inside a run: the run's start checked the
        // stack it takes, the target is checked here. A target it cannot reach gives back what
        // the run paid for the members after it and leaves for the checked form, which fails on
        // this instruction as it would apart.
#define REFERENCE_TARGET(target)                                                                                       \
    InterpValue* target;                                                                                               \
    {                                                                                                                  \
        const ScriptHandle container_ = sp[-2].AsInt();                                                                \
        const std::uint64_t index_ = std::uint64_t{sp[-1].value} + imm;                                                \
        if (container_ == kNullScriptHandle) {                                                                         \
            if (index_ >= static_cast<std::uint64_t>(sp - 2 - stackBase)) [[unlikely]] goto reference_apart;           \
            target = stackBase + index_;                                                                               \
        } else {                                                                                                       \
            ScriptObject* const object_ = table.Lookup(container_);                                                    \
            if (object_ == nullptr || object_->slots == nullptr || index_ >= object_->slotCount) [[unlikely]] {        \
                goto reference_apart;                                                                                  \
            }                                                                                                          \
            target = object_->slots + index_;                                                                          \
        }                                                                                                              \
    }
        start_220: START_RUN(220); goto run_220;
        run_220: {
            REFERENCE_TARGET(target_)
            sp -= 2;
            CopySlot(sp[0], *target_);
            ++sp;
            NEXT();
        }
        start_222: START_RUN(222); goto run_222;
        run_222: {
            REFERENCE_TARGET(target_)
            sp -= 2;
            CopySlot(*target_, sp[-1]);
            NEXT();
        }
        reference_apart:
            allowance += STEP_AT(insn).rest;
            goto* kDispatch[insnWord & 0xFFu];

        // A leaf native call inside a run. The plan put it there only for a site linked to a
        // leaf form, with the argument size its link entry was checked for, and counted its
        // arguments and results in the run's bounds; the frame records are checked here.
        start_leafcall:
            START_RUN(21);
        run_leafcall: {
            const std::uint32_t entry = *ip++ & ~kLeafNativeCall;
            if (rec >= lastRecord) [[unlikely]] {
                allowance += STEP_AT(insn).rest;
                ip = insn + 1;
                goto op_21;
            }
            InterpValue* expected = sp - imm / 8 + links[entry + 1].leafCall.resultSlots;
            rec[1].argumentBytes = imm;
            work->sp = sp;
            work->fp = sp;
            work->rec = rec + 1;
            leafStatus = links[entry].native(work);
            if (leafStatus != NativeStatus::Done) [[unlikely]] {
                goto leafcall_stopped;
            }
            if (work->sp != expected) [[unlikely]] {
                // Not the results the run's bounds counted: the rest of the run goes on apart.
                sp = work->sp;
                allowance += STEP_AT(insn).rest;
                PLANNED_NEXT();
            }
            HOLD_IN_REGISTER(expected);
            sp = expected;
            NEXT();
        }
        // A leaf native that failed (or waits, declared a leaf by mistake) leaves the call as the
        // full call does: with the native's frame, which is made now. ip is past the call.
        leafcall_stopped:
            rec->savedIp = ip;
            rec[1].savedIp = nullptr;
            rec[1].fp = sp;
            if (work->rec != rec) {
                ip = nullptr;
            }
            sp = work->sp;
            fp = work->fp;
            rec = work->rec;
            status = static_cast<RunStatus>(leafStatus);
            goto leave;
        // The head of a loop the plan runs in registers, reached with its instruction paid. The
        // passes run out of line, with the head's instruction unpaid, and the head's own form
        // takes over where they leave (InterpRegisterLoop.h).
        registerloop: {
            if (insn != loopEntryHead) {
                loopEntry = &plan.RegisterLoopAt(static_cast<std::uint32_t>(insn - codeBegin));
                loopEntryHead = insn;
            }
            const InterpLoopPlan::RegisterLoopEntry& entry_ = *loopEntry;
            if (entry_.loop.nested) {
                // Inner loops arrive at their own heads between two arrivals here, and a pass
                // costs what its inner loops make it: the entry keeps its own arrivals, and any
                // later one over the same frame is the next.
                if (fp == entry_.arrivalFrame && allowance < entry_.arrivalAllowance) {
                    ++entry_.arrivals;
                } else {
                    entry_.arrivals = 0;
                }
                entry_.arrivalFrame = fp;
                entry_.arrivalAllowance = allowance;
                if (entry_.arrivals < entry_.stackPassesFirst) {
                    goto* entry_.resume;
                }
                entry_.arrivalFrame = nullptr;
            } else {
                if (insn == loopHead && fp == loopFrame && loopAllowance - allowance == entry_.loop.passCost) {
                    ++loopStackPasses;
                } else {
                    loopStackPasses = 0;
                }
                loopHead = insn;
                loopFrame = fp;
                loopAllowance = allowance;
                if (loopStackPasses < entry_.stackPassesFirst) {
                    goto* entry_.resume;
                }
            }
            {
                const std::uint64_t before_ = allowance + 1;
                allowance = InterpRunRegisterLoop(entry_.loop, fp, sp, stackBase, stackEnd, before_, lastRecord - rec);
                entry_.stackPassesFirst = before_ - allowance < 2 * std::uint64_t{entry_.loop.passCost}
                                              ? std::min(entry_.stackPassesFirst * 2, kMostStackPassesFirst)
                                              : kStackPassesFirst;
            }
            loopHead = nullptr;
            ip = insn;
            FETCH_PAID();
            goto* entry_.resume;
        }
#undef REFERENCE_TARGET
        // An operation whose result the next member stores into a local.
#define STORE_NEXT() CopySlot(fp[static_cast<std::int32_t>(*ip++ & 0xFFu) - 171], *--sp)
        // A call ending a run, with the enter it calls (the run paid for the enter). The entry's
        // checks hold for the enter, and for the run after it where the plan could take those
        // over: the call then goes on in that run's form past its checks. A full frame-record
        // stack, or a stack the entry does not fit, leaves the call to its checked form, which
        // fails where the instructions apart fail.
        // A call whose run's start checked the callee's entry (the plan folded it into the run's
        // bounds) skips the entry's checks; the frame records are still checked here.
#define CALL_IN_RUN(entryFits, localsOf)                                                                               \
    do {                                                                                                               \
        const std::uint32_t* const enter_ = ip + STEP_AT(ip).callee;                                                   \
        if (rec >= lastRecord || !(entryFits)) goto op_22;                                                             \
        const std::uint32_t frame_ = enter_[1];                                                                        \
        const std::uint32_t locals_ = localsOf(frame_);                                                                \
        rec->savedIp = ip + 1;                                                                                         \
        ++rec;                                                                                                         \
        rec->savedIp = enter_;                                                                                         \
        rec->fp = sp;                                                                                                  \
        rec->argumentBytes = STEP_AT(ip).recordArguments;                                                              \
        fp = sp;                                                                                                       \
        for (std::uint32_t i = 0; i < locals_; ++i) {                                                                  \
            sp[i] = {kUnsetWord, kUnsetWord};                                                                          \
        }                                                                                                              \
        sp += locals_;                                                                                                 \
        /* The instruction after the enter starts a run or stands apart (the plan made sure). */                       \
        ip = enter_ + 2;                                                                                               \
        const std::int32_t entered_ = STEP_AT(enter_ + 1).loopBody;                                                    \
        if (entered_ != 0 && allowance >= STEP_AT(enter_ + 1).callPay) [[likely]] {                                    \
            allowance -= STEP_AT(enter_ + 1).callPay;                                                                  \
            insn = ip;                                                                                                 \
            ++ip;                                                                                                      \
            goto* static_cast<const void*>(static_cast<const char*>(kDispatch[0]) + entered_);                         \
        }                                                                                                              \
        FETCH_PAID();                                                                                                  \
        goto* STEP_AT(insn).label;                                                                                     \
    } while (0)
#define FRAME_LOCALS(frame) (((frame) & 0xFFFFu) / 8)
#define NO_LOCALS(frame) ((void)(frame), 0u)
        startcall_22: START_RUN(22);
        call_22: CALL_IN_RUN(ENTRY_FITS(STEP_AT(enter_)), FRAME_LOCALS);
        startcallcovered_22: START_RUN(22);
        callcovered_22: CALL_IN_RUN(true, FRAME_LOCALS);
        startcallcoveredbare_22: START_RUN(22);
        callcoveredbare_22: CALL_IN_RUN(true, NO_LOCALS);
#undef NO_LOCALS
#undef FRAME_LOCALS
#undef CALL_IN_RUN
        // A return ending a run: the run paid for the instruction at the return's site.
// A null return address lies outside the plan too, so the return site's range check covers it.
// A record that still holds the mark of a planned call expecting these results returns to a
// site whose run's checks the call's run made (InterpLoopPlan.h): the stack top, the frame and
// the return address are the ones that run checked, so the site's run goes on past its checks
// once the budget holds it.
#define RETURN_IN_RUN(n, results)                                                                                      \
    startreturn_##n : START_RUN(n);                                                                                    \
    return_##n : {                                                                                                     \
        InterpFrameRecord* marked_ = rec;                                                                              \
        HOLD_IN_REGISTER(marked_);                                                                                     \
        const std::uint32_t argumentWord_ = marked_->argumentBytes;                                                    \
        if ((argumentWord_ & 7u) == 1u + 2u * (results)) [[likely]] {                                                  \
            /* Whole slots in bytes: the mark cleared, no shift on the way to the stack top. */                       \
            static_assert(sizeof(InterpValue) == 8);                                                                   \
            InterpValue* const to_ =                                                                                   \
                reinterpret_cast<InterpValue*>(reinterpret_cast<char*>(fp) - (argumentWord_ & ~std::uint32_t{7}));     \
            const InterpValue* const from_ = sp - (results);                                                           \
            for (std::uint32_t i_ = 0; i_ != (results); ++i_) {                                                        \
                CopySlot(to_[i_], from_[i_]);                                                                          \
            }                                                                                                          \
            sp = to_ + (results);                                                                                      \
            POP_RECORD(marked_);                                                                                       \
            if (allowance > STEP_AT(ip).rest) [[likely]] {                                                             \
                allowance -= std::uint64_t{STEP_AT(ip).rest} + 1;                                                      \
                const std::int32_t body_ = STEP_AT(ip - 2).returnBody;                                                 \
                insn = ip;                                                                                             \
                ++ip;                                                                                                  \
                goto* static_cast<const void*>(static_cast<const char*>(kDispatch[0]) + body_);                        \
            }                                                                                                          \
            goto returnsite_##n;                                                                                       \
        }                                                                                                              \
    }                                                                                                                  \
    RETURN_TO_CALLER(results);                                                                                         \
    if (reinterpret_cast<std::uintptr_t>(ip) - reinterpret_cast<std::uintptr_t>(codeBegin) >= planBytes) [[unlikely]] { \
        REQUIRE(ip != nullptr);                                                                                        \
        insn = ip;                                                                                                     \
        ++ip;                                                                                                          \
        goto* kDispatch[insnWord & 0xFFu];                                                                                 \
    }                                                                                                                  \
    returnsite_##n : insn = ip;                                                                                        \
    ++ip;                                                                                                              \
    if (STEP_AT(insn).kind == InterpLoopStep::Member) {                                                                \
        goto* kDispatch[insnWord & 0xFFu];                                                                                 \
    }                                                                                                                  \
    goto* STEP_AT(insn).label;
        RETURN_IN_RUN(17, 1u)
        RETURN_IN_RUN(18, 2u)
        RETURN_IN_RUN(19, 0u)
#undef RETURN_IN_RUN
        startstore_23: START_RUN(23);
        store_23: BIN32(Add(a, b)); STORE_NEXT(); NEXT();
        startstore_25: START_RUN(25);
        store_25: BIN32(Sub(a, b)); STORE_NEXT(); NEXT();
        startstore_27: START_RUN(27);
        store_27: BIN32(Mul(a, b)); STORE_NEXT(); NEXT();
        startstore_35: START_RUN(35);
        store_35:
            sp[-1].value += 1u;
            sp[-1].tag = kTagInt;
            STORE_NEXT();
            NEXT();
        startstore_37: START_RUN(37);
        store_37:
            sp[-1].value -= 1u;
            sp[-1].tag = kTagInt;
            STORE_NEXT();
            NEXT();
        // A constant and the member after it that takes it, in one dispatch: the constant is
        // pushed as its own instruction would push it, then the member runs with ip and insn on
        // itself, so a branch it takes gives back the budget from where it stands.
#define PUSH_SMALL_CONSTANT() PUSH(STEP_AT(insn).constant, STEP_AT(insn).constantTag)
#define PUSH_WORD_CONSTANT()                                                                                           \
    do {                                                                                                               \
        const std::uint32_t v_ = *ip++;                                                                                \
        PUSH(v_, tagByte);                                                                                             \
    } while (0)
#define TAKE_NEXT()                                                                                                    \
    do {                                                                                                               \
        insn = ip;                                                                                                     \
        ++ip;                                                                                                          \
    } while (0)
// With the store, the body reads the code first and keeps the values in registers (see the
// fused sequences below for why).
#define JOINED_STORE_BODY(expr)                                                                                        \
    do {                                                                                                               \
        InterpValue* const store_ = fp + (static_cast<std::int32_t>(op_[1] & 0xFFu) - 171);                            \
        ip = op_ + 2;                                                                                                  \
        const auto a = static_cast<std::int32_t>(sp[-1].value);                                                        \
        sp[0].value = k_;                                                                                              \
        sp[0].tag = kTag_;                                                                                             \
        const auto b = static_cast<std::int32_t>(k_);                                                                  \
        const auto r_ = static_cast<std::uint32_t>(expr);                                                              \
        sp[-1].value = r_;                                                                                             \
        sp[-1].tag = kTagInt;                                                                                          \
        store_->value = r_;                                                                                            \
        store_->tag = kTagInt;                                                                                         \
        --sp;                                                                                                          \
    } while (0)
// The joined forms by kind, on the constant (small ones come from its step).
#define JOINED_BODY_small(body)                                                                                        \
    PUSH_SMALL_CONSTANT();                                                                                             \
    TAKE_NEXT();                                                                                                       \
    body;
#define JOINED_BODY_word(body)                                                                                         \
    PUSH_WORD_CONSTANT();                                                                                              \
    TAKE_NEXT();                                                                                                       \
    body;
#define JOINED_BODY_smallstore(expr)                                                                                   \
    {                                                                                                                  \
        const std::uint32_t k_ = STEP_AT(insn).constant;                                                               \
        const std::uint32_t kTag_ = STEP_AT(insn).constantTag;                                                         \
        const std::uint32_t* const op_ = ip;                                                                           \
        JOINED_STORE_BODY(expr);                                                                                       \
    }
#define JOINED_BODY_wordstore(expr)                                                                                    \
    {                                                                                                                  \
        const std::uint32_t k_ = ip[0];                                                                                \
        const std::uint32_t kTag_ = tagByte;                                                                           \
        const std::uint32_t* const op_ = ip + 1;                                                                       \
        JOINED_STORE_BODY(expr);                                                                                       \
    }
#define JOINED(n, expr, kind, taker, body) kind##_##taker : JOINED_BODY_##kind(body) NEXT();
        JOINED_FORMS(JOINED, 0, 0)
#undef JOINED
        // Fused sequences (InterpLoopPlan.h): the run forms of their instructions one after the
        // other, each with ip, insn and word on itself, so the stack and the slots see the same
        // writes in the same order as the instructions apart make; a local's slot comes from its
        // step. Where a sequence starts a run, its start checks the run first and otherwise
        // continues in the checked form of its first instruction.
#define SLOT_HERE() static_cast<std::int32_t>(STEP_AT(insn).slot)
#define START_FUSED()                                                                                                  \
    do {                                                                                                               \
        if (!RUN_FITS()) goto* kDispatch[insnWord & 0xFFu];                                                                \
        allowance -= std::uint64_t{STEP_AT(insn).rest} + 1;                                                            \
    } while (0)
#define LOCAL_THEN()                                                                                                   \
    do {                                                                                                               \
        PUSH_SLOT(SLOT_HERE());                                                                                        \
        TAKE_NEXT();                                                                                                   \
    } while (0)
// Every sequence also has a form that pushes a local before it (the left operand of an
// operation whose right one the sequence computes) and goes on in the sequence's own form.
#define FUSED_FORM(name, ...)                                                                                          \
    startfused_##name : START_FUSED();                                                                                 \
    fused_##name : __VA_ARGS__;                                                                                        \
    NEXT();                                                                                                            \
    startlocalfused_##name : START_FUSED();                                                                            \
    localfused_##name : LOCAL_THEN();                                                                                  \
    goto fused_##name;
// The bodies read what they take from the code and the plan first: the compiler cannot tell
// those reads from the stack's, so a read between two stores would keep every store and reload
// every value. The stack and the slots then see the reads and writes of the instructions apart
// in their order, less the writes a later one of the same sequence overwrites unread.
#define GATHER_SMALL()                                                                                                 \
    const std::uint32_t k_ = STEP_AT(ip).constant;                                                                     \
    const std::uint32_t kTag_ = STEP_AT(ip).constantTag;                                                               \
    const std::uint32_t* const op_ = ip + 1
#define GATHER_WORD()                                                                                                  \
    const std::uint32_t k_ = ip[1];                                                                                    \
    const std::uint32_t kTag_ = reinterpret_cast<const unsigned char*>(ip)[1]; /* the tag byte, one byte load */      \
    const std::uint32_t* const op_ = ip + 2
#define GATHER_LOCAL() const InterpValue* const second_ = fp + static_cast<std::int32_t>(STEP_AT(ip).slot);            \
    const std::uint32_t* const op_ = ip + 1
#define PUSH_CONSTANT_SECOND()                                                                                         \
    sp[1].value = k_;                                                                                                  \
    sp[1].tag = kTag_;                                                                                                 \
    const std::uint32_t bv_ = k_
#define PUSH_LOCAL_SECOND()                                                                                            \
    const std::uint32_t bv_ = second_->value;                                                                          \
    sp[1].value = bv_;                                                                                                 \
    sp[1].tag = second_->tag
#define PUSH_FIRST()                                                                                                   \
    const InterpValue* const first_ = fp + SLOT_HERE();                                                                \
    const std::uint32_t av_ = first_->value;                                                                           \
    sp[0].value = av_;                                                                                                 \
    sp[0].tag = first_->tag
// The result r_ on the stack, and in the local when the sequence ends with its store.
#define SEQ_RESULT(stores)                                                                                             \
    sp[0].value = r_;                                                                                                  \
    sp[0].tag = kTagInt;                                                                                               \
    if (stores) {                                                                                                      \
        store_->value = r_;                                                                                            \
        store_->tag = kTagInt;                                                                                         \
    } else {                                                                                                           \
        ++sp;                                                                                                          \
    }
#define SEQ_BINARY(GATHER, PUSH_SECOND, stores, expr)                                                                  \
    do {                                                                                                               \
        GATHER;                                                                                                        \
        InterpValue* const store_ = (stores) ? fp + static_cast<std::int32_t>(STEP_AT(op_ + 1).slot) : nullptr;        \
        ip = op_ + ((stores) ? 2 : 1);                                                                                 \
        PUSH_FIRST();                                                                                                  \
        PUSH_SECOND;                                                                                                   \
        const auto a = static_cast<std::int32_t>(av_);                                                                 \
        const auto b = static_cast<std::int32_t>(bv_);                                                                 \
        const auto r_ = static_cast<std::uint32_t>(expr);                                                              \
        SEQ_RESULT(stores);                                                                                            \
    } while (0)
#define SEQ_BRANCH(GATHER, PUSH_SECOND, expr)                                                                          \
    do {                                                                                                               \
        GATHER;                                                                                                        \
        const std::int32_t branchOffset_ = HighHalfSigned(op_);                                                        \
        PUSH_FIRST();                                                                                                  \
        PUSH_SECOND;                                                                                                   \
        const auto a = static_cast<std::int32_t>(av_);                                                                 \
        const auto b = static_cast<std::int32_t>(bv_);                                                                 \
        const auto ua = static_cast<std::uint32_t>(a);                                                                 \
        const auto ub = static_cast<std::uint32_t>(b);                                                                 \
        (void)ua;                                                                                                      \
        (void)ub;                                                                                                      \
        insn = op_;                                                                                                    \
        ip = op_ + 1;                                                                                                  \
        if (!(expr)) JUMP_BY(branchOffset_);                                                                           \
    } while (0)
#define SEQ_UNARY(stores, sign)                                                                                        \
    do {                                                                                                               \
        InterpValue* const store_ = (stores) ? fp + static_cast<std::int32_t>(STEP_AT(ip + 1).slot) : nullptr;         \
        ip += (stores) ? 2 : 1;                                                                                        \
        PUSH_FIRST();                                                                                                  \
        const std::uint32_t r_ = av_ sign 1u;                                                                          \
        SEQ_RESULT(stores);                                                                                            \
    } while (0)
#define FUSED_BINARY_FORMS(n, expr)                                                                                    \
    FUSED_FORM(ls_##n, SEQ_BINARY(GATHER_SMALL(), PUSH_CONSTANT_SECOND(), false, expr))                                \
    FUSED_FORM(lss_##n, SEQ_BINARY(GATHER_SMALL(), PUSH_CONSTANT_SECOND(), true, expr))                                \
    FUSED_FORM(lw_##n, SEQ_BINARY(GATHER_WORD(), PUSH_CONSTANT_SECOND(), false, expr))                                 \
    FUSED_FORM(lws_##n, SEQ_BINARY(GATHER_WORD(), PUSH_CONSTANT_SECOND(), true, expr))                                 \
    FUSED_FORM(ll_##n, SEQ_BINARY(GATHER_LOCAL(), PUSH_LOCAL_SECOND(), false, expr))                                   \
    FUSED_FORM(lls_##n, SEQ_BINARY(GATHER_LOCAL(), PUSH_LOCAL_SECOND(), true, expr))
#define FUSED_BRANCH_FORMS(n, expr)                                                                                    \
    FUSED_FORM(ls_##n, SEQ_BRANCH(GATHER_SMALL(), PUSH_CONSTANT_SECOND(), expr))                                       \
    FUSED_FORM(lw_##n, SEQ_BRANCH(GATHER_WORD(), PUSH_CONSTANT_SECOND(), expr))                                        \
    FUSED_FORM(ll_##n, SEQ_BRANCH(GATHER_LOCAL(), PUSH_LOCAL_SECOND(), expr))
#define FUSED_UNARY_FORMS(n, sign)                                                                                     \
    FUSED_FORM(lu_##n, SEQ_UNARY(false, sign))                                                                         \
    FUSED_FORM(lus_##n, SEQ_UNARY(true, sign))
        FUSED_BINARIES(FUSED_BINARY_FORMS)
        FUSED_BRANCHES(FUSED_BRANCH_FORMS)
        FUSED_UNARIES(FUSED_UNARY_FORMS)
        // An element read (InterpLoopPlan.h): the reference, the local and the add write the
        // stack as they do apart, in their order (the local may be one of the slots the reference
        // writes), and the read goes through the reference with the check its form in a run makes.
        // A reference to a local names the stack (its container is the null handle), so the target
        // is a stack slot below the reference; one it cannot reach leaves for the read's checked
        // form on the read itself, as the read alone in the run does. The operation taking the
        // element and the store after it, where the plan joined them, then run with the values in
        // registers: the left operand is the value below the reference (with the prefix, the local
        // it loaded), and the local is written last, as the store apart writes it.
#define ELEMENT_READ(prefixed)                                                                                         \
    do {                                                                                                               \
        static_assert(kNullScriptHandle == -1, "a reference to a local pushes the null handle");                      \
        /* ip: the reference (after the prefix), then the local, the add and the read. */                             \
        const std::uint32_t* const reference_ = (prefixed) ? ip : insn;                                                \
        const InterpLoopStep* const steps_ = &STEP_AT(reference_);                                                     \
        const InterpValue* const from_ = fp + static_cast<std::int32_t>(steps_[1].slot);                               \
        const std::uint32_t then_ = steps_[2].constant; /* the add's step: the operation the plan joined, or 0 */     \
        InterpValue* const store_ = then_ != 0 ? fp + static_cast<std::int32_t>(steps_[5].slot) : nullptr;            \
        const auto base_ = static_cast<std::uint32_t>(fp + HighHalfSigned(reference_) - stackBase);                   \
        const std::uint32_t* const read_ = reference_ + 3;                                                             \
        const std::uint32_t offset_ = *read_ >> 16;                                                                    \
        std::uint32_t left_ = 0;                                                                                       \
        if (prefixed) {                                                                                                \
            const InterpValue* const first_ = fp + SLOT_HERE();                                                        \
            left_ = first_->value;                                                                                     \
            sp[0].value = left_;                                                                                       \
            sp[0].tag = first_->tag;                                                                                   \
            ++sp;                                                                                                      \
        }                                                                                                              \
        sp[0].value = 0xFFFFFFFFu;                                                                                     \
        sp[0].tag = kTagHandle;                                                                                        \
        sp[1].value = base_;                                                                                           \
        sp[1].tag = kTagInt;                                                                                           \
        const std::uint32_t index_ = from_->value;                                                                     \
        sp[2].value = index_;                                                                                          \
        sp[2].tag = from_->tag;                                                                                        \
        const auto sum_ =                                                                                              \
            static_cast<std::uint32_t>(Add(static_cast<std::int32_t>(base_), static_cast<std::int32_t>(index_)));     \
        sp[1].value = sum_;                                                                                            \
        const std::uint64_t at_ = std::uint64_t{sum_} + offset_;                                                       \
        if (at_ >= static_cast<std::uint64_t>(sp - stackBase)) [[unlikely]] {                                          \
            insn = read_;                                                                                              \
            ip = read_ + 1;                                                                                            \
            sp += 2;                                                                                                   \
            goto reference_apart;                                                                                      \
        }                                                                                                              \
        const InterpValue* const element_ = stackBase + at_;                                                           \
        const std::uint32_t value_ = element_->value;                                                                  \
        sp[0].value = value_;                                                                                          \
        sp[0].tag = element_->tag;                                                                                     \
        if (then_ == 0) {                                                                                              \
            ++sp;                                                                                                      \
            ip = read_ + 1;                                                                                            \
            NEXT();                                                                                                    \
        }                                                                                                              \
        const auto a = static_cast<std::int32_t>((prefixed) ? left_ : sp[-1].value);                                   \
        const auto b = static_cast<std::int32_t>(value_);                                                              \
        const auto r_ = static_cast<std::uint32_t>(then_ == 23 ? Add(a, b) : (then_ == 25 ? Sub(a, b) : Mul(a, b)));   \
        sp[-1].value = r_;                                                                                             \
        sp[-1].tag = kTagInt;                                                                                          \
        store_->value = r_;                                                                                            \
        store_->tag = kTagInt;                                                                                         \
        --sp;                                                                                                          \
        ip = read_ + 3;                                                                                                \
        NEXT();                                                                                                        \
    } while (0)
        startelementread: START_FUSED();
        elementread: ELEMENT_READ(false);
        startlocalelementread: START_FUSED();
        localelementread: {
            // insn: the local; ip: the reference.
            ELEMENT_READ(true);
        }
#undef ELEMENT_READ
        // Statements: the local, the sequence, the operation and the joined constant form after it,
        // in one dispatch. Apart, the instructions leave above the stack top the result, the joined
        // constant and the sequence's constant, and the result in the local: the body reads the two
        // locals first and then writes those four slots once each, in the order of their last writes
        // apart (the local last, so it wins where it lies in the stack), so no value goes through
        // memory between the parts.
// The joined constant, from its step (`steps`) or its code word (`at`).
#define STATEMENT_CONSTANT_smallstore(at, steps) (steps).constant
#define STATEMENT_CONSTANT_TAG_smallstore(at, steps) (steps).constantTag
#define STATEMENT_CONSTANT_wordstore(at, steps) (at)[1]
#define STATEMENT_CONSTANT_TAG_wordstore(at, steps) reinterpret_cast<const unsigned char*>((at))[1]
#define STATEMENT_FORM(name, G, P, S, n, nexpr, m, mexpr, kind, word, t, texpr)                                        \
    startstatement_##name : START_FUSED();                                                                             \
    goto statement_##name;                                                                                             \
    statement_##name : {                                                                                               \
        /* ip: the second local, then the constant, the sequence's operation, the operation, */                        \
        /* the joined constant (one word more for a word constant), its taker and the store. */                        \
        /* The steps of consecutive words lie side by side: one base for all of them. */                               \
        static_assert(InterpFusedShape::S == InterpFusedShape::LocalSmall, "the body reads a small constant");         \
        const InterpLoopStep* const steps_ = &STEP_AT(ip);                                                             \
        const std::uint32_t av_ = fp[static_cast<std::int32_t>(steps_[-1].slot)].value;                                \
        const InterpValue* const second_ = fp + static_cast<std::int32_t>(steps_[0].slot);                             \
        /* Apart, the second local is read after the first one's push: where it is the slot that */                    \
        /* push writes, it reads the first local's value. */                                                           \
        const std::uint32_t bv_ = second_ == sp ? av_ : second_->value;                                                \
        std::uint32_t r_;                                                                                              \
        {                                                                                                              \
            const std::uint32_t k_ = steps_[1].constant;                                                               \
            sp[2].value = k_;                                                                                          \
            sp[2].tag = steps_[1].constantTag;                                                                         \
            const auto a = static_cast<std::int32_t>(bv_);                                                             \
            const auto b = static_cast<std::int32_t>(k_);                                                              \
            r_ = static_cast<std::uint32_t>(nexpr);                                                                    \
        }                                                                                                              \
        {                                                                                                              \
            const auto a = static_cast<std::int32_t>(av_);                                                             \
            const auto b = static_cast<std::int32_t>(r_);                                                              \
            r_ = static_cast<std::uint32_t>(mexpr);                                                                    \
        }                                                                                                              \
        {                                                                                                              \
            const std::uint32_t k_ = STATEMENT_CONSTANT_##kind(ip + 4, steps_[4]);                                     \
            sp[1].value = k_;                                                                                          \
            sp[1].tag = STATEMENT_CONSTANT_TAG_##kind(ip + 4, steps_[4]);                                              \
            const auto a = static_cast<std::int32_t>(r_);                                                              \
            const auto b = static_cast<std::int32_t>(k_);                                                              \
            r_ = static_cast<std::uint32_t>(texpr);                                                                    \
        }                                                                                                              \
        InterpValue* const target_ = fp + static_cast<std::int32_t>(steps_[(word) ? 7 : 6].slot);                      \
        ip += (word) ? 8 : 7;                                                                                          \
        sp[0].value = r_;                                                                                              \
        sp[0].tag = kTagInt;                                                                                           \
        target_->value = r_;                                                                                           \
        target_->tag = kTagInt;                                                                                        \
        NEXT();                                                                                                        \
    }
        STATEMENT_FORMS(STATEMENT_FORM)
#undef STATEMENT_FORM
#undef STATEMENT_CONSTANT_smallstore
#undef STATEMENT_CONSTANT_TAG_smallstore
#undef STATEMENT_CONSTANT_wordstore
#undef STATEMENT_CONSTANT_TAG_wordstore
#undef STATEMENT_FORMS
#undef STATEMENT_BY_SHAPE
#undef STATEMENT_BY_SEQUENCE
#undef STATEMENT_BY_THEN
#undef STATEMENT_BY_CONSTANT
#undef STATEMENT_BY_TAKER
#undef STATEMENT_TAKERS
#undef STATEMENT_CONSTANTS
#undef STATEMENT_THEN_OPS
#undef STATEMENT_SEQUENCE_OPS
#undef STATEMENT_SHAPES
#undef FUSED_BINARY_FORMS
#undef FUSED_BRANCH_FORMS
#undef FUSED_UNARY_FORMS
#undef SEQ_UNARY
#undef SEQ_BRANCH
#undef SEQ_BINARY
#undef SEQ_RESULT
#undef PUSH_FIRST
#undef PUSH_LOCAL_SECOND
#undef PUSH_CONSTANT_SECOND
#undef GATHER_LOCAL
#undef GATHER_WORD
#undef GATHER_SMALL
#undef FUSED_FORM
#undef LOCAL_THEN
#undef START_FUSED
#undef SLOT_HERE
        // An operation and the joined constant form after it, in one dispatch: the joined form's
        // body follows the operation's own, so the operation's result stays in a register.
#define OPERATION_THEN(n, expr, kind, taker, body)                                                                     \
    opthen_##n##_##kind##_##taker : BIN32(expr);                                                                       \
    TAKE_NEXT();                                                                                                       \
    JOINED_BODY_##kind(body) NEXT();
#define OPERATION_THEN_FORMS(n, expr) JOINED_FORMS(OPERATION_THEN, n, expr)
        FUSED_BINARIES(OPERATION_THEN_FORMS)
#undef OPERATION_THEN_FORMS
#undef OPERATION_THEN
#undef FUSED_BINARIES
#undef FUSED_BRANCHES
#undef FUSED_UNARIES
#undef JOINED_FORMS
#undef JOINED_TAKERS
#undef JOINED_STORING_TAKERS
#undef JOINED_BODY_small
#undef JOINED_BODY_word
#undef JOINED_BODY_smallstore
#undef JOINED_BODY_wordstore
#undef JOINED_STORE_BODY
#undef TAKE_NEXT
#undef PUSH_WORD_CONSTANT
#undef PUSH_SMALL_CONSTANT
#undef STORE_NEXT
#undef START_RUN
#undef ENTRY_FITS
#undef RUN_FITS
    }
    NEXT();

leave:
    SYNC();
    if (outOfBudget) {
        interp_internal::SetBudgetExhausted(true);
    }
    return status;
}

#undef insnWord
#undef stackEnd
#undef bottomRecord
#undef lastRecord
#undef SYNC
#undef FAIL
#undef REQUIRE
#undef CHECK
#undef NEED
#undef HAVE
#undef SLOT_OK
#undef PUSH
#undef PUSH64
#undef POP32
#undef POP64
#undef JUMP_BY
#undef LINK
#undef BIN32
#undef BIN64
#undef CMP32
#undef CMP64
#undef FBIN
#undef DBIN
#undef FCMP
#undef DCMP
#undef BR32
#undef BR64
#undef CALL_CODE
#undef NEXT
#undef CHECKED_NEXT
#undef FETCH_PAID
#undef PLANNED_NEXT
#undef PLANNED_DISPATCH
#undef RETURN_FROM_FRAME
#undef RETURN_TO_CALLER
#undef POP_RECORD
#undef HOLD_IN_REGISTER
#undef FRAME_CHECK
#undef STEP_AT
#undef imm
#undef simm
#undef tagByte
#undef PUSH_SLOT
#undef PUSH_SLOT2
#undef POP_SLOT
#undef POP_SLOT2
#undef THEN_STORE_LOCAL
#undef BRANCH_NEXT

} // namespace interp_loop_detail

RunStatus InterpRunLoop(InterpCallContext* work)
{
    return interp_loop_detail::RunLoop(work);
}
