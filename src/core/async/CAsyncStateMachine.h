// CAsyncStateMachine: many independent contexts driven through one ordered list of states.
//
// Each state is an AsyncStateHandler with a 32-bit state id; the machine keeps its handlers
// in ascending id order. A context (AsyncContext, reference counted) sits in at most one
// state at a time. A handler starts its work when a context enters its state (Enter) and,
// when that work completes (often on a later frame or network event), moves the context on
// (SetState / SetNextState). A context moved past the last state finishes (status 2); it
// can be ended at any time with a status.
//
// Guarantees:
//   - a handler may move or end its own context from inside Enter or Exit: the request is
//     recorded as pending and taken up by the transition already running, so transitions
//     never nest deeper than one call;
//   - a context stays alive until the transition running on it returns, even when a
//     handler ends it meanwhile;
//   - ending is final and happens once; operations on an unknown context id answer 5 (state
//     changes), nothing (ending), or 0 / false (value slots);
//   - context ids start at 1 and are never 0.
// Threads: none. A machine, its handlers and its contexts belong to the thread that built
// the machine (checked in debug builds).
#pragma once

#include <cstdint>
#include <thread>
#include <vector>

#include "core/container/HashMap.h"
#include "core/container/IntrusiveList.h"
#include "core/container/StringKeys.h"
#include "core/object/RefCounted.h"
#include "core/string/RefString.h"

class CAsyncStateMachine;
class Clock;

// Special state ids.
inline constexpr std::int32_t kAsyncLowestState = static_cast<std::int32_t>(0x80000100u);
inline constexpr std::int32_t kAsyncHighestState = 0x7ffffeff;
// For AddStateHandler only: take the highest free id.
inline constexpr std::int32_t kAsyncHighestFreeState = 0x7ffffffd;
// For GoToState only: the state after the current one.
inline constexpr std::int32_t kAsyncNextState = 0x7ffffffe;
// No state (no pending state, no highest state yet).
inline constexpr std::int32_t kAsyncNoState = static_cast<std::int32_t>(0x80000001u);

// Results and statuses.
inline constexpr std::int32_t kAsyncCreated = 0;
inline constexpr std::int32_t kAsyncRunning = 1;
inline constexpr std::int32_t kAsyncFinished = 2;
inline constexpr std::int32_t kAsyncEnded = 4;
inline constexpr std::int32_t kAsyncNoContext = 5;

// A state of a machine. Owned by whoever built it; destroying it takes it out of its
// machine first.
class AsyncStateHandler {
public:
    explicit AsyncStateHandler(std::int32_t stateId) noexcept : key(stateId) {}
    AsyncStateHandler(const AsyncStateHandler&) = delete;
    AsyncStateHandler& operator=(const AsyncStateHandler&) = delete;
    virtual ~AsyncStateHandler();

    virtual void OnContextStarted(std::uint32_t contextId);
    // Starts the state's work for the context.
    virtual void Enter(std::uint32_t contextId) = 0;
    // reason: 1 for a normal transition, else the status the context is ending with.
    virtual void Exit(std::uint32_t contextId, std::int32_t reason);
    virtual void OnContextEnding(std::uint32_t contextId, std::int32_t status);
    virtual void OnContextReleased(std::uint32_t contextId);
    virtual void OnAdded();
    virtual void OnRemoved();

    std::int32_t GetStateId() const noexcept { return key; }
    CAsyncStateMachine* GetMachine() const noexcept { return m_machine; }

    // Forwards to the machine (results as there; 5, nothing or 0 when not added).
    std::int32_t SetState(std::uint32_t contextId, std::int32_t state);
    std::int32_t SetNextState(std::uint32_t contextId);
    void EndContext(std::uint32_t contextId);
    std::uint32_t GetSlotIndex(const RefString& name);

    // Links of the machine's tables (the state id is the hash key).
    std::int32_t key;
    AsyncStateHandler* next = nullptr;
    IntrusiveListLink<AsyncStateHandler> listLink;

private:
    friend class CAsyncStateMachine;
    CAsyncStateMachine* m_machine = nullptr;
};

// The default form of a context. Machines that need more per-context data derive from it
// and create theirs in CAsyncStateMachine::CreateContextObject.
class AsyncContext : public RefCounted {
public:
    explicit AsyncContext(std::uint32_t contextId) noexcept : key(contextId) {}

    std::uint32_t GetId() const noexcept { return key; }
    std::int32_t GetStatus() const noexcept { return m_status; }
    bool IsBusy() const noexcept { return m_busy; }
    std::int32_t GetPendingState() const noexcept { return m_pendingState; }
    AsyncStateHandler* GetCurrentHandler() const noexcept { return m_currentHandler; }
    std::int32_t GetHighestState() const noexcept { return m_highestState; }
    double GetStartTime() const noexcept { return m_startTime; }
    double GetStateEntryTime() const noexcept { return m_stateEntryTime; }

    // Links of the machine's tables (the context id is the hash key).
    std::uint32_t key;
    AsyncContext* next = nullptr;
    IntrusiveListLink<AsyncContext> listLink;

protected:
    ~AsyncContext() override = default;

private:
    friend class CAsyncStateMachine;
    std::vector<std::uintptr_t> m_values;
    std::int32_t m_status = kAsyncCreated;
    bool m_busy = false;
    std::int32_t m_pendingState = kAsyncNoState;
    AsyncStateHandler* m_currentHandler = nullptr;
    std::int32_t m_highestState = kAsyncNoState;
    double m_startTime = -1.0;
    double m_stateEntryTime = -1.0;
};

class CAsyncStateMachine {
public:
    // Empty tables, next context id 1, the global clock (a reference held).
    CAsyncStateMachine();
    CAsyncStateMachine(const CAsyncStateMachine&) = delete;
    CAsyncStateMachine& operator=(const CAsyncStateMachine&) = delete;
    // Ends every context (status 4), detaches every handler, releases the clock.
    virtual ~CAsyncStateMachine();

    // Out: the new context's id, or 0 when CreateContextObject gave none.
    virtual void CreateContext(std::uint32_t& contextId);
    virtual void OnContextStarted(std::uint32_t contextId);
    virtual void OnContextEnding(std::uint32_t contextId, std::int32_t status);
    virtual void OnContextReleased(std::uint32_t contextId);
    // Moves the context to the state (kAsyncNextState: the one after its current state; an
    // id without handler: the first handler above it). 1 running, 2 finished (past the last
    // state), 5 no such context or nothing to enter, or the status of a context a handler
    // ended during the transition.
    virtual std::int32_t GoToState(std::uint32_t contextId, std::int32_t state);
    // GoToState; any result but 1 ends and releases the context with that result.
    virtual std::int32_t SetState(std::uint32_t contextId, std::int32_t state);
    // Ends and releases the context with status 4.
    virtual void EndContext(std::uint32_t contextId);
    // The context object for a new id (default: a new AsyncContext); null refuses.
    virtual AsyncContext* CreateContextObject(std::uint32_t contextId);

    // False for an id out of range, taken, or a handler already in a machine.
    bool AddStateHandler(AsyncStateHandler* handler);
    // False when no handler has the id. Contexts in that state are ended with status 5.
    bool RemoveStateHandler(std::int32_t stateId);

    // 5 without such a context; otherwise status 1, the start notices, then SetState.
    std::int32_t StartContext(std::uint32_t contextId, std::int32_t state);
    // CreateContext, then StartContext at the first state. The start's result, or 5 when no
    // context was created.
    std::int32_t CreateAndStartContext(std::uint32_t& contextId);

    void EndAndReleaseContext(std::uint32_t contextId, std::int32_t status);
    bool EndContextIfPresent(std::uint32_t contextId);
    // Ends every context with status 4; how many were ended.
    std::uint32_t EndAllContexts();

    // The slot of a name, adding it (with the next index) when new. Contexts created before
    // a name was added have no slot for it: register names before creating contexts.
    std::uint32_t GetSlotIndex(const RefString& name);
    // Slots are pointer-sized: a service keeps the message or record of a request in them.
    std::uintptr_t GetContextValue(std::uint32_t contextId, std::uint32_t index) const;
    bool SetContextValue(std::uint32_t contextId, std::uint32_t index, std::uintptr_t value);

    // Holds a reference to the new clock and releases the old one.
    void SetClock(Clock* clock);
    Clock* GetClock() const noexcept { return m_clock; }

    // The context of an id (no reference added), or null.
    AsyncContext* FindContext(std::uint32_t contextId) const noexcept { return m_contexts.FindNode(contextId); }
    AsyncStateHandler* FindHandler(std::int32_t stateId) const noexcept { return m_handlers.FindNode(stateId); }
    AsyncStateHandler* GetFirstHandler() const noexcept { return m_handlerList.Head(); }
    std::uint32_t GetContextCount() const noexcept { return m_contexts.Count(); }
    std::uint32_t GetHandlerCount() const noexcept { return m_handlers.Count(); }

private:
    double FrameTime() const;
    AsyncStateHandler* FindHandlerAbove(const AsyncContext& context, std::int32_t state) const;
    void AssertOwnerThread() const;

    using SlotNode = HashMapNode<RefString, std::uint32_t>;

    HashMap<AsyncStateHandler> m_handlers{11};
    IntrusiveList<AsyncStateHandler> m_handlerList;
    HashMap<AsyncContext> m_contexts{11};
    IntrusiveList<AsyncContext> m_contextList;
    HashTable<SlotNode> m_slotNames{11};
    std::uint32_t m_nextContextId = 1;
    Clock* m_clock = nullptr;
    std::thread::id m_owner;
};
