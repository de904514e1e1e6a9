// The execution loop: one switch over the opcode byte (a jump table), registers in locals,
// written back to the working copy before anything that may look at them (natives, object
// creation, which may collect) and on every exit.
//
// Compiled code and the program image are outside input. Besides the frame-record limit, the
// loop checks stack room and underflow, slot, member and reference targets, method indices,
// jump targets and switch tables, and the division traps; each failure ends the run with
// status 3 and ip on the failing instruction. Building with QORIN_INTERP_UNCHECKED drops the
// checks that the unchecked loop never made (stack, slots, references, jumps), which is only
// for measuring what they cost. The instruction budget (InterpSetInstructionBudget) is counted
// in both builds.
#include <cstring>

#include "core/string/RefString.h"
#include "engine/shared/interp/InterpArithmetic.h"
#include "engine/shared/interp/InterpInternal.h"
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
    InterpValue* const stackEnd = block->values + InterpStackBlock::kValueSlots;
    InterpFrameRecord* const bottomRecord = block->records;
    InterpFrameRecord* const lastRecord = block->records + InterpStackBlock::kFrameRecords - 1;
    ReferenceTable& table = ReferenceTable::Instance();
    (void)stackEnd; // used by the checks only

    InterpValue* sp = work->sp;
    InterpValue* fp = work->fp;
    const std::uint32_t* ip = work->ip;
    InterpFrameRecord* rec = work->rec;
    const std::uint32_t* insn = ip;
    RunStatus status = RunStatus::Failed;
    // Counts down once per instruction; the unlimited allowance outlasts any run.
    std::uint64_t allowance = interp_internal::RunAllowance();
    bool outOfBudget = false;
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
#else
#define CHECK(cond) REQUIRE(cond)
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

    for (;;) {
        insn = ip;
        if (allowance-- == 0) [[unlikely]] {
            outOfBudget = true;
            FAIL();
        }
        const std::uint32_t word = *ip++;
        const std::uint32_t imm = word >> 16;
        const std::int32_t simm = static_cast<std::int16_t>(word >> 16);
        const std::uint32_t tagByte = (word >> 8) & 0xFFu;
        switch (word & 0xFFu) {
        case 0: break;
        case 1: {
            NEED(1);
            const std::uint32_t v = *ip++;
            PUSH(v, tagByte);
            break;
        }
        case 2: {
            NEED(2);
            const std::uint32_t hi = *ip++;
            const std::uint32_t lo = *ip++;
            PUSH(lo, tagByte);
            PUSH(hi, tagByte);
            break;
        }
        case 3:
            NEED(1);
            PUSH(static_cast<std::uint32_t>(simm), tagByte);
            break;
        case 4:
            NEED(2);
            PUSH64(static_cast<std::uint64_t>(std::int64_t{simm}), tagByte);
            break;
        case 5:
            NEED(1);
            PUSH(0u, kTagInt);
            break;
        case 7:
            NEED(1);
            PUSH(1u, kTagInt);
            break;
        case 182:
            NEED(1);
            PUSH(0xFFFFFFFFu, kTagInt);
            break;
        case 6:
            NEED(2);
            PUSH64(0u, kTagInt64);
            break;
        case 8:
            NEED(2);
            PUSH64(1u, kTagInt64);
            break;
        case 183:
            NEED(2);
            PUSH64(~std::uint64_t{0}, kTagInt64);
            break;
        case 186:
            NEED(1);
            PUSH(FloatToWord(0.0f), kTagFloat);
            break;
        case 188:
            NEED(1);
            PUSH(FloatToWord(1.0f), kTagFloat);
            break;
        case 184:
            NEED(1);
            PUSH(FloatToWord(-1.0f), kTagFloat);
            break;
        case 187:
            NEED(2);
            PUSH64(DoubleToBits(0.0), kTagDouble);
            break;
        case 189:
            NEED(2);
            PUSH64(DoubleToBits(1.0), kTagDouble);
            break;
        case 185:
            NEED(2);
            PUSH64(DoubleToBits(-1.0), kTagDouble);
            break;
        case 9:
            NEED(1);
            PUSH(0xFFFFFFFFu, kTagHandle);
            break;
        case 10:
            HAVE(1);
            --sp;
            break;
        case 11:
            HAVE(static_cast<std::ptrdiff_t>(imm));
            sp -= imm;
            break;
        case 190:
            HAVE(1);
            NEED(1);
            *sp = sp[-1];
            ++sp;
            break;
        case 191:
            HAVE(2);
            NEED(2);
            sp[0] = sp[-2];
            sp[1] = sp[-1];
            sp += 2;
            break;

        case 12: {
            const std::uint32_t index = *ip++;
            const ScriptClass* cls = LINK(index).scriptClass;
            REQUIRE(cls != nullptr && !cls->LacksInitialiser());
            NEED(1);
            SYNC();
            const ScriptHandle handle = table.Add(InterpCreateScriptObject(cls, nullptr));
            REQUIRE(handle != kNullScriptHandle);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            CALL_CODE(program->CodeAt(cls->methods[0]));
            break;
        }
        case 13: {
            const std::uint32_t classIndex = *ip++ & 0xFFFFu;
            NEED(1);
            SYNC();
            const ScriptHandle handle = LoadClassDataObject(classIndex);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            break;
        }
        case 14: {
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
            break;
        }
        case 15: {
            const RefWString* text = program->GetString(*ip++);
            REQUIRE(text != nullptr);
            NEED(1);
            SYNC();
            ScriptObject* object = InterpCreateObject(kScriptStringType, text);
            REQUIRE(object != nullptr);
            const ScriptHandle handle = table.Add(object);
            REQUIRE(handle != kNullScriptHandle);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            break;
        }
        case 16: {
            const std::uint32_t frame = *ip++;
            const std::uint32_t localBytes = frame & 0xFFFFu;
            const std::uint32_t argumentBytes = frame >> 16;
            CHECK(static_cast<std::uint32_t>(sp - stackBase) >= argumentBytes / 8);
            NEED(static_cast<std::ptrdiff_t>(localBytes / 8));
            rec->fp = sp;
            rec->argumentBytes = argumentBytes;
            fp = sp;
            for (std::uint32_t i = 0; i < localBytes / 8; ++i) {
                sp[i] = {kUnsetWord, kUnsetWord};
            }
            sp += localBytes / 8;
            break;
        }
        case 17:
        case 18:
        case 19: {
            const std::uint32_t op = word & 0xFFu;
            const std::uint32_t results = op == 17 ? 1u : (op == 18 ? 2u : 0u);
            HAVE(static_cast<std::ptrdiff_t>(results));
            InterpValue* to = fp - rec->argumentBytes / 8;
            CHECK(to >= stackBase && to + results <= stackEnd);
            InterpValue* from = sp - results;
            for (std::uint32_t i = 0; i < results; ++i) {
                to[i] = from[i];
            }
            sp = to + results;
            REQUIRE(rec > bottomRecord);
            --rec;
            fp = rec->fp;
            ip = rec->savedIp;
            if (rec == bottomRecord) {
                status = RunStatus::Finished;
                goto leave;
            }
            REQUIRE(ip != nullptr);
            break;
        }
        case 20: {
            const std::uint32_t method = *ip++;
            HAVE(1);
            const ScriptObject* object = table.Lookup(sp[-1].AsInt());
            REQUIRE(object != nullptr && object->descriptor == nullptr && object->scriptClass != nullptr);
            const ScriptClass* cls = object->scriptClass;
            REQUIRE(method < cls->methods.size());
            CALL_CODE(program->CodeAt(cls->methods[method]));
            break;
        }
        case 21: {
            const std::uint32_t index = *ip++;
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
            break;
        }
        case 22: {
            const std::uint32_t index = *ip++;
            CALL_CODE(LINK(index).code);
            break;
        }

        // --- Locals and arguments ---------------------------------------------------------
#define PUSH_SLOT(i)                                                                                                   \
    do {                                                                                                               \
        const InterpValue* s_ = fp + (i);                                                                              \
        CHECK(SLOT_OK(s_, 1));                                                                                         \
        NEED(1);                                                                                                       \
        *sp++ = *s_;                                                                                                   \
    } while (0)
#define PUSH_SLOT2(i)                                                                                                  \
    do {                                                                                                               \
        const InterpValue* s_ = fp + (i);                                                                              \
        CHECK(SLOT_OK(s_, 2));                                                                                         \
        NEED(2);                                                                                                       \
        sp[0] = s_[0];                                                                                                 \
        sp[1] = s_[1];                                                                                                 \
        sp += 2;                                                                                                       \
    } while (0)
#define POP_SLOT(i)                                                                                                    \
    do {                                                                                                               \
        HAVE(1);                                                                                                       \
        InterpValue* s_ = fp + (i);                                                                                    \
        CHECK(SLOT_OK(s_, 1));                                                                                         \
        *s_ = *--sp;                                                                                                   \
    } while (0)
#define POP_SLOT2(i)                                                                                                   \
    do {                                                                                                               \
        HAVE(2);                                                                                                       \
        InterpValue* s_ = fp + (i);                                                                                    \
        CHECK(SLOT_OK(s_, 2));                                                                                         \
        sp -= 2;                                                                                                       \
        s_[0] = sp[0];                                                                                                 \
        s_[1] = sp[1];                                                                                                 \
    } while (0)
        case 67: PUSH_SLOT(simm); break;
        case 68: PUSH_SLOT2(simm); break;
        case 69: PUSH_SLOT(-1); break;
        case 155: PUSH_SLOT(-3); break;
        case 156: PUSH_SLOT(-2); break;
        case 157: PUSH_SLOT(0); break;
        case 158: PUSH_SLOT(1); break;
        case 159: PUSH_SLOT(2); break;
        case 160: PUSH_SLOT(3); break;
        case 161:
        case 162:
        case 163:
        case 164:
        case 165:
        case 166:
        case 167: PUSH_SLOT2(static_cast<std::int32_t>(word & 0xFFu) - 164); break;
        case 72: POP_SLOT(simm); break;
        case 73: POP_SLOT2(simm); break;
        case 168:
        case 169:
        case 170:
        case 171:
        case 172:
        case 173:
        case 174: POP_SLOT(static_cast<std::int32_t>(word & 0xFFu) - 171); break;
        case 175:
        case 176:
        case 177:
        case 178:
        case 179:
        case 180:
        case 181: POP_SLOT2(static_cast<std::int32_t>(word & 0xFFu) - 178); break;
        case 70:
        case 71: {
            const std::uint32_t n = (word & 0xFFu) == 70 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n + 1));
            const std::int32_t index = static_cast<std::int32_t>(POP32());
            InterpValue* s = fp + index;
            CHECK(SLOT_OK(s, n));
            for (std::uint32_t i = 0; i < n; ++i) {
                s[i] = sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)];
            }
            break;
        }
        case 149:
        case 150:
        case 151:
        case 152: {
            const std::uint32_t op = word & 0xFFu;
            const bool wide = op == 150 || op == 152;
            const bool up = op == 149 || op == 150;
            InterpValue* s = fp + simm;
            CHECK(SLOT_OK(s, wide ? 2 : 1));
            if (wide) {
                const auto v = static_cast<std::int64_t>(ReadTwoSlotBits(s));
                const std::int64_t r = up ? Add<std::int64_t>(v, 1) : Sub<std::int64_t>(v, 1);
                s[0].value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(r));
                s[1].value = static_cast<std::uint32_t>(static_cast<std::uint64_t>(r) >> 32);
            } else {
                const auto v = static_cast<std::int32_t>(s->value);
                s->value = static_cast<std::uint32_t>(up ? Add<std::int32_t>(v, 1) : Sub<std::int32_t>(v, 1));
            }
            break;
        }

        // --- Members and references --------------------------------------------------------
        case 74:
        case 75: {
            const std::uint32_t n = (word & 0xFFu) == 74 ? 1u : 2u;
            HAVE(1);
            const ScriptObject* object = table.Lookup(static_cast<ScriptHandle>(POP32()));
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            NEED(static_cast<std::ptrdiff_t>(n));
            for (std::uint32_t i = 0; i < n; ++i) {
                *sp++ = object->slots[imm + i];
            }
            break;
        }
        case 76:
        case 77: {
            const std::uint32_t n = (word & 0xFFu) == 76 ? 1u : 2u;
            CHECK(SLOT_OK(fp - 1, 1));
            const ScriptObject* object = table.Lookup(fp[-1].AsInt());
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            NEED(static_cast<std::ptrdiff_t>(n));
            for (std::uint32_t i = 0; i < n; ++i) {
                *sp++ = object->slots[imm + i];
            }
            break;
        }
        case 78:
        case 79: {
            const std::uint32_t n = (word & 0xFFu) == 78 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n + 1));
            const ScriptObject* object = table.Lookup(static_cast<ScriptHandle>(POP32()));
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            for (std::uint32_t i = 0; i < n; ++i) {
                object->slots[imm + i] = sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)];
            }
            break;
        }
        case 80:
        case 81: {
            const std::uint32_t n = (word & 0xFFu) == 80 ? 1u : 2u;
            HAVE(static_cast<std::ptrdiff_t>(n));
            CHECK(SLOT_OK(fp - 1, 1));
            const ScriptObject* object = table.Lookup(fp[-1].AsInt());
            REQUIRE(object != nullptr && object->slots != nullptr && imm + n <= object->slotCount);
            for (std::uint32_t i = 0; i < n; ++i) {
                object->slots[imm + i] = sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)];
            }
            break;
        }
        case 82: {
            const InterpValue* s = fp + simm;
            CHECK(SLOT_OK(s, 1));
            NEED(2);
            PUSH(0xFFFFFFFFu, kTagHandle);
            PUSH(static_cast<std::uint32_t>(s - stackBase), kTagInt);
            break;
        }
        case 83: {
            HAVE(1);
            const ScriptHandle handle = static_cast<ScriptHandle>(POP32());
            const ScriptObject* object = table.Lookup(handle);
            REQUIRE(object != nullptr);
            NEED(2);
            PUSH(static_cast<std::uint32_t>(handle), kTagHandle);
            PUSH(imm, kTagInt);
            break;
        }
        case 220:
        case 221:
        case 222:
        case 223: {
            const std::uint32_t op = word & 0xFFu;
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
                    target[i] = sp[static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(n)];
                }
            } else {
                NEED(static_cast<std::ptrdiff_t>(n));
                for (std::uint32_t i = 0; i < n; ++i) {
                    sp[i] = target[i];
                }
                sp += n;
            }
            break;
        }

        // --- Jumps --------------------------------------------------------------------------
        case 84: {
            HAVE(1);
            if (POP32() == 0) JUMP_BY(simm);
            break;
        }
        case 85: {
            HAVE(2);
            if (POP64() == 0) JUMP_BY(simm);
            break;
        }
        case 218: {
            HAVE(1);
            if (POP32() != 0) JUMP_BY(simm);
            break;
        }
        case 219: {
            HAVE(2);
            if (POP64() != 0) JUMP_BY(simm);
            break;
        }
        case 153: {
            HAVE(1);
            if (POP32() == 0xFFFFFFFFu) JUMP_BY(simm);
            break;
        }
        case 154: {
            HAVE(1);
            if (POP32() != 0xFFFFFFFFu) JUMP_BY(simm);
            break;
        }
        case 86: JUMP_BY(simm); break;
        case 87:
        case 216: {
            HAVE(1);
            const auto value = static_cast<std::int32_t>(POP32());
            const std::int32_t defaultOffset = static_cast<std::int32_t>(ip[0]);
            const std::uint32_t count = ip[1];
            const std::uint32_t* pairs = ip + 2;
            REQUIRE(static_cast<std::uint64_t>(codeEnd - pairs) >= std::uint64_t{count} * 2);
            ip = pairs + std::size_t{count} * 2;
            std::int32_t offset = defaultOffset;
            if ((word & 0xFFu) == 87) {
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
            break;
        }
        case 88:
        case 217: {
            HAVE(2);
            const auto value = static_cast<std::int64_t>(POP64());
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
            if ((word & 0xFFu) == 88) {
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
            break;
        }

        // --- Integer arithmetic -------------------------------------------------------------
        case 23: BIN32(Add(a, b)); break;
        case 24: BIN64(Add(a, b)); break;
        case 25: BIN32(Sub(a, b)); break;
        case 26: BIN64(Sub(a, b)); break;
        case 27: BIN32(Mul(a, b)); break;
        case 28: BIN64(Mul(a, b)); break;
        case 29:
        case 31: {
            HAVE(2);
            const auto b = static_cast<std::int32_t>(sp[-1].value);
            const auto a = static_cast<std::int32_t>(sp[-2].value);
            REQUIRE(interp_arith::CanDivide(a, b));
            --sp;
            sp[-1].value = static_cast<std::uint32_t>((word & 0xFFu) == 29 ? a / b : a % b);
            sp[-1].tag = kTagInt;
            break;
        }
        case 30:
        case 32: {
            HAVE(4);
            const auto b = static_cast<std::int64_t>(ReadTwoSlotBits(sp - 2));
            const auto a = static_cast<std::int64_t>(ReadTwoSlotBits(sp - 4));
            REQUIRE(interp_arith::CanDivide(a, b));
            sp -= 4;
            PUSH64(static_cast<std::uint64_t>((word & 0xFFu) == 30 ? a / b : a % b), kTagInt64);
            break;
        }
        case 33:
            HAVE(1);
            sp[-1].value = static_cast<std::uint32_t>(Neg(static_cast<std::int32_t>(sp[-1].value)));
            sp[-1].tag = kTagInt;
            break;
        case 35:
            HAVE(1);
            sp[-1].value += 1u;
            sp[-1].tag = kTagInt;
            break;
        case 37:
            HAVE(1);
            sp[-1].value -= 1u;
            sp[-1].tag = kTagInt;
            break;
        case 34:
        case 36:
        case 38: {
            HAVE(2);
            std::uint64_t v = ReadTwoSlotBits(sp - 2);
            const std::uint32_t op = word & 0xFFu;
            v = op == 34 ? std::uint64_t{0} - v : (op == 36 ? v + 1 : v - 1);
            WriteTwoSlotBits(sp - 2, v, InterpTag::Int64);
            break;
        }

        // --- Floating point -----------------------------------------------------------------
        case 39: FBIN(a + b); break;
        case 40: DBIN(a + b); break;
        case 41: FBIN(a - b); break;
        case 42: DBIN(a - b); break;
        case 43: FBIN(a * b); break;
        case 44: DBIN(a * b); break;
        case 45: FBIN(a / b); break;
        case 46: DBIN(a / b); break;
        case 47:
        case 49:
        case 51: {
            HAVE(1);
            const float v = WordToFloat(sp[-1].value);
            const std::uint32_t op = word & 0xFFu;
            sp[-1].value = FloatToWord(op == 47 ? v * -1.0f : (op == 49 ? v + 1.0f : v - 1.0f));
            sp[-1].tag = kTagFloat;
            break;
        }
        case 48:
        case 50:
        case 52: {
            HAVE(2);
            const double v = BitsToDouble(ReadTwoSlotBits(sp - 2));
            const std::uint32_t op = word & 0xFFu;
            WriteTwoSlotBits(sp - 2, DoubleToBits(op == 48 ? v * -1.0 : (op == 50 ? v + 1.0 : v - 1.0)),
                             InterpTag::Double);
            break;
        }

        // --- Conversions --------------------------------------------------------------------
        case 53:
            HAVE(1);
            sp[-1] = {FloatToWord(static_cast<float>(static_cast<std::int32_t>(sp[-1].value))), kTagFloat};
            break;
        case 55:
            HAVE(1);
            sp[-1] = {FloatToWord(static_cast<float>(sp[-1].value)), kTagFloat};
            break;
        case 54:
            HAVE(2);
            WriteTwoSlotBits(sp - 2,
                             DoubleToBits(static_cast<double>(static_cast<std::int64_t>(ReadTwoSlotBits(sp - 2)))),
                             InterpTag::Double);
            break;
        case 56:
            HAVE(2);
            WriteTwoSlotBits(sp - 2, DoubleToBits(static_cast<double>(ReadTwoSlotBits(sp - 2))), InterpTag::Double);
            break;
        case 57:
            HAVE(1);
            sp[-1] = {static_cast<std::uint32_t>(interp_arith::FloatToInt32(WordToFloat(sp[-1].value))), kTagInt};
            break;
        case 58:
            HAVE(2);
            WriteTwoSlotBits(
                sp - 2, static_cast<std::uint64_t>(interp_arith::DoubleToInt64(BitsToDouble(ReadTwoSlotBits(sp - 2)))),
                InterpTag::Int64);
            break;
        case 59: {
            HAVE(1);
            NEED(1);
            const auto v = static_cast<std::int64_t>(static_cast<std::int32_t>(sp[-1].value));
            --sp;
            PUSH64(static_cast<std::uint64_t>(v), kTagInt64);
            break;
        }
        case 61: {
            HAVE(1);
            NEED(1);
            const std::uint64_t v = sp[-1].value;
            --sp;
            PUSH64(v, kTagInt64);
            break;
        }
        case 60:
        case 62: {
            HAVE(2);
            const std::uint32_t low = sp[-2].value;
            --sp;
            sp[-1] = {low, kTagInt};
            break;
        }
        case 63: {
            HAVE(1);
            NEED(1);
            const double v = WordToFloat(sp[-1].value);
            --sp;
            PUSH64(DoubleToBits(v), kTagDouble);
            break;
        }
        case 64: {
            HAVE(2);
            const auto v = static_cast<float>(BitsToDouble(ReadTwoSlotBits(sp - 2)));
            --sp;
            sp[-1] = {FloatToWord(v), kTagFloat};
            break;
        }
        case 65: {
            HAVE(1);
            NEED(1);
            const double v = WordToFloat(sp[-1].value);
            --sp;
            PUSH64(DoubleToBits(v), kTagTime);
            break;
        }
        case 66:
            HAVE(2);
            sp[-1].tag = kTagTime;
            sp[-2].tag = kTagTime;
            break;

        // --- Logic and comparisons ----------------------------------------------------------
        case 89:
            HAVE(1);
            sp[-1] = {sp[-1].value == 0 ? 1u : 0u, kTagInt};
            break;
        case 90: {
            HAVE(2);
            const std::uint64_t v = POP64();
            PUSH(v == 0 ? 1u : 0u, kTagInt);
            break;
        }
        case 91: CMP32(a != 0 || b != 0); break;
        case 92: CMP64(a != 0 || b != 0); break;
        case 93: CMP32(a != 0 && b != 0); break;
        case 94: CMP64(a != 0 && b != 0); break;
        case 115: {
            HAVE(1);
            const float v = WordToFloat(sp[-1].value);
            sp[-1] = {v == 0.0f ? 1u : 0u, kTagInt};
            break;
        }
        case 116: {
            HAVE(2);
            const double v = BitsToDouble(POP64());
            PUSH(v == 0.0 ? 1u : 0u, kTagInt);
            break;
        }
        case 117: FCMP(a != 0.0f || b != 0.0f); break;
        case 118: DCMP(a != 0.0 || b != 0.0); break;
        case 119: FCMP(a != 0.0f && b != 0.0f); break;
        case 120: DCMP(a != 0.0 && b != 0.0); break;
        case 95: CMP32(a == b); break;
        case 96: CMP64(a == b); break;
        case 97: CMP32(a != b); break;
        case 98: CMP64(a != b); break;
        case 99: CMP32(a < b); break;
        case 100: CMP64(a < b); break;
        case 101: CMP32(a > b); break;
        case 102: CMP64(a > b); break;
        case 103: CMP32(a <= b); break;
        case 104: CMP64(a <= b); break;
        case 105: CMP32(a >= b); break;
        case 106: CMP64(a >= b); break;
        case 107: CMP32(ua < ub); break;
        case 108: CMP64(ua < ub); break;
        case 109: CMP32(ua > ub); break;
        case 110: CMP64(ua > ub); break;
        case 111: CMP32(ua <= ub); break;
        case 112: CMP64(ua <= ub); break;
        case 113: CMP32(ua >= ub); break;
        case 114: CMP64(ua >= ub); break;
        case 121: FCMP(a == b); break;
        case 122: DCMP(a == b); break;
        case 123: FCMP(a != b); break;
        case 124: DCMP(a != b); break;
        case 125: FCMP(a < b); break;
        case 126: DCMP(a < b); break;
        case 127: FCMP(a > b); break;
        case 128: DCMP(a > b); break;
        case 129: FCMP(a <= b); break;
        case 130: DCMP(a <= b); break;
        case 131: FCMP(a >= b); break;
        case 132: DCMP(a >= b); break;
        case 133: CMP32(a == b); break;
        case 134: CMP32(a != b); break;

        // --- Bits ---------------------------------------------------------------------------
        case 135:
            HAVE(1);
            sp[-1] = {~sp[-1].value, kTagInt};
            break;
        case 136:
            HAVE(2);
            WriteTwoSlotBits(sp - 2, ~ReadTwoSlotBits(sp - 2), InterpTag::Int64);
            break;
        case 137: BIN32(a | b); break;
        case 138: BIN64(a | b); break;
        case 139: BIN32(a ^ b); break;
        case 140: BIN64(a ^ b); break;
        case 141: BIN32(a & b); break;
        case 142: BIN64(a & b); break;
        case 143: BIN32(interp_arith::ShiftLeft32(a, static_cast<std::uint32_t>(b))); break;
        case 145: BIN32(interp_arith::ShiftRightArith32(a, static_cast<std::uint32_t>(b))); break;
        case 147:
            BIN32(interp_arith::ShiftRightLogical32(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)));
            break;
        case 144: BIN64(interp_arith::ShiftLeft64(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b))); break;
        case 146: BIN64(interp_arith::ShiftRightArith64(a, static_cast<std::uint64_t>(b))); break;
        case 148:
            BIN64(interp_arith::ShiftRightLogical64(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)));
            break;

        // --- Compare and branch (jump when the comparison is false) ------------------------
        case 196: BR32(a == b); break;
        case 197: BR64(a == b); break;
        case 198: BR32(a != b); break;
        case 199: BR64(a != b); break;
        case 200: BR32(a < b); break;
        case 201: BR64(a < b); break;
        case 202: BR32(a > b); break;
        case 203: BR64(a > b); break;
        case 204: BR32(a <= b); break;
        case 205: BR64(a <= b); break;
        case 206: BR32(a >= b); break;
        case 207: BR64(a >= b); break;
        case 208: BR32(ua < ub); break;
        case 209: BR64(ua < ub); break;
        case 210: BR32(ua > ub); break;
        case 211: BR64(ua > ub); break;
        case 212: BR32(ua <= ub); break;
        case 213: BR64(ua <= ub); break;
        case 214: BR32(ua >= ub); break;
        case 215: BR64(ua >= ub); break;

        default: FAIL(); // 192-195, 224-255 and the padding after the code
        }
    }

leave:
    SYNC();
    if (outOfBudget) {
        interp_internal::SetBudgetExhausted(true);
    }
    return status;
}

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
#undef PUSH_SLOT
#undef PUSH_SLOT2
#undef POP_SLOT
#undef POP_SLOT2

} // namespace interp_loop_detail

RunStatus InterpRunLoop(InterpCallContext* work)
{
    return interp_loop_detail::RunLoop(work);
}
