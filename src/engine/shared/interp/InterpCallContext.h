// InterpCallContext: the state of one open script call, as natives and the execution loop see it.
//
// A call owns (or borrows) an InterpStackBlock: a value stack of 4,096 slots growing upwards
// from `base`, a stack of 512 frame records, and the suspension state of a native that waits
// for an asynchronous result. The context names the top of the value stack (`sp`), the frame
// pointer of the running function or native (`fp`), the instruction pointer (`ip`), the
// current frame record (`rec`) and the block (`base`). Natives read their arguments just below
// `fp` and end by popping their frame (see NativeHandler.h).
//
// Sizes that are stored or compared with compiled code (argument byte counts, ids, the wait
// token) are 32-bit; the fields that hold addresses are pointer-sized.
#pragma once

#include <array>
#include <cstdint>

#include "engine/shared/interp/InterpValue.h"

// Status a native returns to the execution loop.
enum class NativeStatus : std::uint32_t {
    Done = 0,      // frame popped, result pushed; the loop continues at the restored ip
    Suspended = 2, // the call waits for a completion; it stays open
    Error = 3,     // the loop abandons the run
};

// Status of a run of the interpreter (opening a call, running it, resuming it).
enum class RunStatus : std::uint32_t {
    Finished = 1,
    Suspended = 2,
    Failed = 3,
};

// One frame of the call's frame-record stack.
struct InterpFrameRecord {
    const std::uint32_t* savedIp; // where the frame below continues when this frame returns
    InterpValue* fp;              // frame pointer of this frame
    std::uint32_t argumentBytes;  // size of this frame's argument block, as the call instruction gives it
};

// The 32 bytes that name a suspended call to whoever completes it later.
struct InterpCallId {
    std::array<std::uint8_t, 32> bytes{};
    bool operator==(const InterpCallId&) const = default;
};

class InterpRuntime;
struct InterpCallContext;

// Told once when a call ends: finished (status 1) or failed (status 3); a suspension tells it
// nothing. Reference-counted: the call holds one reference while it is attached.
class InterpCallObserver {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void OnCallFinished(InterpCallContext* context) = 0;
    virtual void OnCallFailed(InterpCallContext* context) = 0;

protected:
    ~InterpCallObserver() = default;
};

// The memory block of one call.
struct InterpStackBlock {
    static constexpr std::uint32_t kValueSlots = 4096;
    static constexpr std::uint32_t kFrameRecords = 512;

    InterpValue values[kValueSlots]; // the value stack; values[0] is the stack base
    InterpFrameRecord records[kFrameRecords];
    InterpCallId callId;
    InterpRuntime* runtime = nullptr;
    double startTime = 0.0;
    std::uint32_t waitToken = 0; // the pending native's id; 0 when nothing is pending
    bool insideNative = false;   // a suspending native is still inside its body
    std::uint16_t runs = 0;      // loops running on this block right now, nested ones included
    InterpCallObserver* observer = nullptr;
    std::uint32_t observerWord = 0; // cleared whenever the observer changes
    bool suspended = false;         // the last run ended with status 2 and was not resumed
};

struct InterpCallContext {
    InterpValue* sp = nullptr;         // next free slot
    InterpValue* fp = nullptr;         // frame pointer: for a native, sp at the moment of the call
    const std::uint32_t* ip = nullptr; // instruction pointer of the loop
    InterpFrameRecord* rec = nullptr;  // current frame record
    InterpStackBlock* base = nullptr;  // the call's block; base->values is the stack base
    bool ownsBlock = false;            // natives never touch this
};
