/*
 * Drives contexts through handlers held twice: in a hash table for lookup by id and in an
 * ascending list that defines what "next" means. Contexts are likewise kept in a table and a list.
 * CreateContext registers an object, StartContext sends the start notices and calls SetState, and
 * GoToState runs the Exit and Enter calls in a loop. SetState turns any result but running into
 * EndAndReleaseContext, where every kind of ending in this code comes together. Handler calls can
 * re-enter the machine, so contexts are looked up by id and flagged busy or ended before outside
 * code runs.
 */
#include "core/async/CAsyncStateMachine.h"

#include <algorithm>
#include <cassert>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"

// --- AsyncStateHandler ------------------------------------------------------------------

AsyncStateHandler::~AsyncStateHandler()
{
    // The derived part is already destroyed here, so Exit, OnContextReleased and OnRemoved resolve
    // to the empty versions in this class. A handler that needs those notices has to be taken out
    // with RemoveStateHandler before it is destroyed.
    if (m_machine != nullptr) m_machine->RemoveStateHandler(key);
}

void AsyncStateHandler::OnContextStarted(std::uint32_t) {}
void AsyncStateHandler::Exit(std::uint32_t, std::int32_t) {}
void AsyncStateHandler::OnContextEnding(std::uint32_t, std::int32_t) {}
void AsyncStateHandler::OnContextReleased(std::uint32_t) {}
void AsyncStateHandler::OnAdded() {}
void AsyncStateHandler::OnRemoved() {}

std::int32_t AsyncStateHandler::SetState(std::uint32_t contextId, std::int32_t state)
{
    return m_machine != nullptr ? m_machine->SetState(contextId, state) : kAsyncNoContext;
}

std::int32_t AsyncStateHandler::SetNextState(std::uint32_t contextId)
{
    return SetState(contextId, kAsyncNextState);
}

void AsyncStateHandler::EndContext(std::uint32_t contextId)
{
    if (m_machine != nullptr) m_machine->EndContext(contextId);
}

std::uint32_t AsyncStateHandler::GetSlotIndex(const RefString& name)
{
    // The 0 given without a machine is also the index of the first registered name, so the result
    // only means something once the handler has been added.
    return m_machine != nullptr ? m_machine->GetSlotIndex(name) : 0;
}

// --- CAsyncStateMachine -----------------------------------------------------------------

CAsyncStateMachine::CAsyncStateMachine() : m_owner(std::this_thread::get_id())
{
    m_clock = Clock::Get();
    if (m_clock != nullptr) m_clock->AddRef();
}

CAsyncStateMachine::~CAsyncStateMachine()
{
    // Contexts go first, while the handlers are still listed and can receive the ending notices.
    // Overrides in a derived machine are no longer reached from here.
    EndAllContexts();
    while (AsyncStateHandler* handler = m_handlerList.Head()) {
        // Cleared so that a handler outliving the machine does not call back into it from its own
        // destructor.
        handler->m_machine = nullptr;
        handler->OnRemoved();
        m_handlerList.Remove(handler);
        m_handlers.Remove(handler->key);
    }
    if (m_clock != nullptr) m_clock->Release();
}

void CAsyncStateMachine::AssertOwnerThread() const
{
    assert(std::this_thread::get_id() == m_owner && "CAsyncStateMachine belongs to the thread that built it");
}

double CAsyncStateMachine::FrameTime() const
{
    // Without a clock the time is 0.0, which still differs from the -1.0 a context holds before
    // its first start or state entry.
    return m_clock != nullptr ? m_clock->GetFrameTimerValue() : 0.0;
}

void CAsyncStateMachine::SetClock(Clock* clock)
{
    // The new reference is taken before the old one is dropped, so passing the clock already held
    // cannot release its last reference in between.
    if (clock != nullptr) clock->AddRef();
    if (m_clock != nullptr) m_clock->Release();
    m_clock = clock;
}

void CAsyncStateMachine::OnContextStarted(std::uint32_t) {}
void CAsyncStateMachine::OnContextEnding(std::uint32_t, std::int32_t) {}
void CAsyncStateMachine::OnContextReleased(std::uint32_t) {}

AsyncContext* CAsyncStateMachine::CreateContextObject(std::uint32_t contextId)
{
    return new AsyncContext(contextId);
}

bool CAsyncStateMachine::AddStateHandler(AsyncStateHandler* handler)
{
    AssertOwnerThread();
    if (handler == nullptr || handler->m_machine != nullptr) return false;
    std::int32_t id = handler->key;
    // The range test keeps the special ids, such as kAsyncNextState and kAsyncNoState, from ever
    // naming a real handler. The comparison is signed: the lowest state is a negative number, and
    // ids below zero are allowed.
    if (id < kAsyncLowestState || (id > kAsyncHighestState && id != kAsyncHighestFreeState)) return false;
    if (id == kAsyncHighestFreeState) {
        id = kAsyncHighestState;
        // Walks down from the tail for as long as the ids are consecutive. With 0x7ffffeff and
        // 0x7ffffefe taken, the handler gets 0x7ffffefd.
        for (AsyncStateHandler* p = m_handlerList.Tail(); p != nullptr && p->key == id; p = m_handlerList.Previous(p))
            --id;
    }
    if (m_handlers.Contains(id)) return false;
    // The key must be final before InsertNode below, because the table hashes by it.
    handler->key = id;

    AsyncStateHandler* tail = m_handlerList.Tail();
    if (tail == nullptr || id > tail->key) {
        m_handlerList.PushBack(handler);
    } else if (id < m_handlerList.Head()->key) {
        m_handlerList.PushFront(handler);
    } else {
        // The id lies strictly between head and tail here, so the walk stops at a handler before
        // running off the front. With 10, 20 and 30 listed, 25 goes in after 20.
        AsyncStateHandler* after = tail;
        while (after->key > id)
            after = m_handlerList.Previous(after);
        m_handlerList.InsertAfter(handler, after);
    }
    m_handlers.InsertNode(handler);
    handler->m_machine = this;
    handler->OnAdded();
    return true;
}

bool CAsyncStateMachine::RemoveStateHandler(std::int32_t stateId)
{
    AssertOwnerThread();
    AsyncStateHandler* handler = m_handlers.FindNode(stateId);
    if (handler == nullptr) return false;
    // The handlers' notices may end other contexts, so the walk goes over a snapshot of ids.
    std::vector<std::uint32_t> ids;
    ids.reserve(m_contexts.Count());
    for (AsyncContext& context : m_contextList)
        ids.push_back(context.key);
    for (std::uint32_t id : ids) {
        AsyncContext* context = m_contexts.FindNode(id);
        if (context == nullptr) continue;
        if (context->m_currentHandler == handler) {
            LogPrintfChannel(kLogLevelError, kLogChannelDefault,
                             "CAsyncStateMachine::RemoveStateHandler - Removing state %d from the machine but there is "
                             "a context running in that state. Manually calling EndAndReleaseContext on it.",
                             stateId);
            EndAndReleaseContext(id, kAsyncNoContext);
        } else {
            // A context in another state lives on, but this handler will not be listed when it
            // ends, so its release notice is given now. The branch above needs no such call, since
            // ending the context notifies every listed handler, this one included.
            handler->OnContextReleased(id);
        }
    }
    // Detached before OnRemoved, so calls the handler forwards from that notice answer as for a
    // handler that was never added.
    handler->m_machine = nullptr;
    handler->OnRemoved();
    m_handlerList.Remove(handler);
    m_handlers.Remove(stateId);
    return true;
}

void CAsyncStateMachine::CreateContext(std::uint32_t& contextId)
{
    AssertOwnerThread();
    std::uint32_t id = m_nextContextId;
    // After a wrap the counter skips 0 and ids still in use.
    while (id == 0 || m_contexts.Contains(id))
        ++id;
    // Unsigned arithmetic makes 0xffffffff wrap to 0, which the loop above then skips on the next
    // call.
    m_nextContextId = id + 1;
    AsyncContext* context = CreateContextObject(id);
    if (context == nullptr) {
        contextId = 0;
        return;
    }
    context->key = id;
    // The slot count is fixed at this moment. A name registered later has an index past the end,
    // which reads as 0 and refuses writes.
    context->m_values.assign(m_slotNames.Count(), 0);
    m_contexts.InsertNode(context);
    // No AddRef is made: the machine takes over the reference the object was created with, and
    // EndAndReleaseContext gives it up.
    m_contextList.PushBack(context);
    contextId = id;
}

std::int32_t CAsyncStateMachine::StartContext(std::uint32_t contextId, std::int32_t state)
{
    AsyncContext* context = m_contexts.FindNode(contextId);
    if (context == nullptr) return kAsyncNoContext;
    context->m_status = kAsyncRunning;
    context->m_startTime = FrameTime();
    OnContextStarted(contextId);
    for (AsyncStateHandler* h = m_handlerList.Head(); h != nullptr;) {
        // The following handler is read before the call, so a handler may remove itself during its
        // own notice without breaking the walk.
        AsyncStateHandler* following = m_handlerList.Next(h);
        h->OnContextStarted(contextId);
        h = following;
    }
    // Goes by id again because a start notice may have ended the context; the answer is then 5.
    return SetState(contextId, state);
}

std::int32_t CAsyncStateMachine::CreateAndStartContext(std::uint32_t& contextId)
{
    CreateContext(contextId);
    if (contextId == 0) return kAsyncNoContext;
    // The lowest id need not have a handler: the search then settles on the first one listed, so
    // with states 10 and 20 the context enters 10.
    return StartContext(contextId, kAsyncLowestState);
}

AsyncStateHandler* CAsyncStateMachine::FindHandlerAbove(const AsyncContext& context, std::int32_t state) const
{
    // The list is ascending, so a move forward can start at the current handler; a move backward
    // has to start at the head. With 10, 20 and 30, a request for 15 gives 20 from either side,
    // and 35 gives null, which finishes the context.
    AsyncStateHandler* h = context.m_currentHandler != nullptr && context.m_currentHandler->key < state
                               ? context.m_currentHandler
                               : m_handlerList.Head();
    while (h != nullptr && h->key <= state)
        h = m_handlerList.Next(h);
    return h;
}

std::int32_t CAsyncStateMachine::GoToState(std::uint32_t contextId, std::int32_t state)
{
    AssertOwnerThread();
    AsyncContext* context = m_contexts.FindNode(contextId);
    if (context == nullptr) return kAsyncNoContext;
    // A request made while a transition runs is only noted, and a later one overwrites it. When
    // Enter of state 10 calls SetNextState, it gets 1 back at once, and the loop below leaves 10
    // and enters the next state after Enter returns. A chain of states that complete immediately
    // therefore does not deepen the stack.
    if (context->m_busy) {
        context->m_pendingState = state;
        return kAsyncRunning;
    }
    context->m_busy = true;
    // Exit or Enter may end the context, which drops the machine's reference. This one keeps the
    // object valid for the status checks and for clearing m_busy at the end.
    context->AddRef();
    std::int32_t result = kAsyncRunning;
    for (;;) {
        if (AsyncStateHandler* current = context->m_currentHandler) {
            current->Exit(contextId, kAsyncRunning);
            // The handler ended the context from its Exit, so no further state may be entered.
            if (context->m_status != kAsyncRunning) {
                result = context->m_status;
                break;
            }
        }
        // Without this reset, the request being served would still be found after Enter, and the
        // loop would repeat it.
        context->m_pendingState = kAsyncNoState;

        AsyncStateHandler* target;
        if (state == kAsyncNextState) {
            if (context->m_currentHandler == nullptr) {
                result = kAsyncNoContext;
                break;
            }
            target = m_handlerList.Next(context->m_currentHandler);
        } else {
            target = m_handlers.FindNode(state);
            if (target == nullptr) {
                if (m_handlerList.IsEmpty()) {
                    result = kAsyncNoContext;
                    break;
                }
                target = FindHandlerAbove(*context, state);
            }
        }
        if (target == nullptr) {
            // The last handler has already had its Exit above; clearing it stops
            // EndAndReleaseContext from calling Exit a second time.
            context->m_currentHandler = nullptr;
            result = kAsyncFinished;
            break;
        }

        context->m_currentHandler = target;
        // The initial kAsyncNoState is below every id AddStateHandler accepts, so the first entry
        // always replaces it. Moving back to a lower state leaves the value unchanged.
        context->m_highestState = std::max(context->m_highestState, target->key);
        context->m_stateEntryTime = FrameTime();
        target->Enter(contextId);
        result = kAsyncRunning;

        if (context->m_pendingState == kAsyncNoState || context->m_status != kAsyncRunning) break;
        state = context->m_pendingState;
    }
    context->m_busy = false;
    context->Release();
    return result;
}

std::int32_t CAsyncStateMachine::SetState(std::uint32_t contextId, std::int32_t state)
{
    const std::int32_t result = GoToState(contextId, state);
    // If a handler already ended the context, the id is no longer found and this does nothing. A
    // context that has entered no state yet and is asked for kAsyncNextState gets 5 and is ended
    // here.
    if (result != kAsyncRunning) EndAndReleaseContext(contextId, result);
    return result;
}

void CAsyncStateMachine::EndAndReleaseContext(std::uint32_t contextId, std::int32_t status)
{
    AssertOwnerThread();
    AsyncContext* context = m_contexts.FindNode(contextId);
    // A status above running marks an ending already under way, so a handler that ends the same
    // context again from one of the notices below returns here.
    if (context == nullptr || context->m_status > kAsyncRunning) return;
    const std::int32_t old = context->m_status;
    context->m_status = status;
    // A context that was created but never started gets no Exit, though the notices below still go
    // out.
    if (old == kAsyncRunning && context->m_currentHandler != nullptr)
        context->m_currentHandler->Exit(contextId, status);

    OnContextEnding(contextId, status);
    for (AsyncStateHandler* h = m_handlerList.Head(); h != nullptr;) {
        AsyncStateHandler* following = m_handlerList.Next(h);
        h->OnContextEnding(contextId, status);
        h = following;
    }
    OnContextReleased(contextId);
    for (AsyncStateHandler* h = m_handlerList.Head(); h != nullptr;) {
        AsyncStateHandler* following = m_handlerList.Next(h);
        h->OnContextReleased(contextId);
        h = following;
    }
    if (m_contexts.FindNode(contextId) == context) {
        m_contexts.Remove(contextId);
        m_contextList.Remove(context);
        context->Release();
    }
}

void CAsyncStateMachine::EndContext(std::uint32_t contextId)
{
    EndAndReleaseContext(contextId, kAsyncEnded);
}

bool CAsyncStateMachine::EndContextIfPresent(std::uint32_t contextId)
{
    // True means the id was still registered, which includes a context whose ending is in
    // progress.
    if (!m_contexts.Contains(contextId)) return false;
    EndAndReleaseContext(contextId, kAsyncEnded);
    return true;
}

std::uint32_t CAsyncStateMachine::EndAllContexts()
{
    std::uint32_t count = 0;
    for (;;) {
        // A context being ended further up the call stack is skipped; its ending removes it.
        AsyncContext* context = m_contextList.Head();
        // Each round searches from the head again, because the notices may have removed other
        // contexts. Without the skip, a context already ending would be picked again and again, as
        // ending it a second time does not unlink it.
        while (context != nullptr && context->m_status > kAsyncRunning)
            context = m_contextList.Next(context);
        if (context == nullptr) return count;
        EndAndReleaseContext(context->key, kAsyncEnded);
        ++count;
    }
}

std::uint32_t CAsyncStateMachine::GetSlotIndex(const RefString& name)
{
    if (const std::uint32_t* index = m_slotNames.FindValue(name)) return *index;
    // Indices are dense and start at 0: with two names known, the next new one gets 2. They double
    // as positions in each context's m_values.
    const std::uint32_t index = m_slotNames.Count();
    m_slotNames.Insert(name, index);
    return index;
}

std::uintptr_t CAsyncStateMachine::GetContextValue(std::uint32_t contextId, std::uint32_t index) const
{
    const AsyncContext* context = m_contexts.FindNode(contextId);
    // A 0 can mean an unknown context, a slot it does not have, or a value never set.
    if (context == nullptr || index >= context->m_values.size()) return 0;
    return context->m_values[index];
}

bool CAsyncStateMachine::SetContextValue(std::uint32_t contextId, std::uint32_t index, std::uintptr_t value)
{
    AsyncContext* context = m_contexts.FindNode(contextId);
    if (context == nullptr || index >= context->m_values.size()) return false;
    context->m_values[index] = value;
    return true;
}
