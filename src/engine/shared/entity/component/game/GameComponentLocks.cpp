// Script mutexes and semaphores of the game component.
#include <algorithm>
#include <unordered_set>

#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "net/message/MessageDispatcher.h"

// A dueTime of zero or less sends the message untimed. Otherwise dueTime is an absolute time on
// the services' clock, and kFlagTimed is added to the caller's flags.
void GameComponent::SendToSelf(NetMessage* message, std::uint32_t flags, double dueTime)
{
    MessageSendOptions options;
    options.flags = flags;
    options.destination = MessageAddress::Single(OwnId());
    if (dueTime > 0.0) {
        options.flags |= MessageSendOptions::kFlagTimed;
        options.dueTime = dueTime;
    }
    GameComponentServices::Get().send(message, options);
}

void GameComponent::SendMutexReleased(std::uint32_t key)
{
    SendToSelf(new MutexReleasedMessage(key), 0, 0.0);
}

void GameComponent::SendSemaphoreAnswer(const ScriptCallOrigin& origin, std::uint32_t status, std::uint32_t id,
                                        double dueTime)
{
    SendToSelf(new SemaphoreAnswerMessage(origin, status, id), 4, dueTime);
}

// Only a granted call is resumed, so a waiting script stays suspended until GrantReleasedMutex
// picks it. Locking a mutex the call already owns succeeds at once without counting, so a single
// UnlockMutex frees it however often it was locked.
void GameComponent::LockMutex(InterpCallContext* call, std::uint32_t key)
{
    const ScriptCallOrigin origin = GetCallOrigin(call);
    const auto owner = m_mutexOwners.find(key);
    if (owner != m_mutexOwners.end()) {
        if (owner->second == origin) {
            GameComponentServices::Get().resumeNative(origin, kNativeLockMutex, 1, nullptr);
            return;
        }
        // The map holds one key per origin, so a call waits for one mutex at most. Testing the
        // insertion keeps a repeated request from queueing the origin twice.
        if (m_mutexWaiters.emplace(origin, key).second) m_mutexQueue.push_back(origin);
        return;
    }
    m_mutexOwners.emplace(key, origin);
    GameComponentServices::Get().resumeNative(origin, kNativeLockMutex, 1, nullptr);
}

// Only the owner can unlock. Ownership is not handed over here: the mutex is free until the
// message leads to a grant, and another call may lock it in between.
bool GameComponent::UnlockMutex(InterpCallContext* call, std::uint32_t key)
{
    const auto owner = m_mutexOwners.find(key);
    if (owner == m_mutexOwners.end() || !(owner->second == GetCallOrigin(call))) return false;
    m_mutexOwners.erase(owner);
    for (const auto& [waiter, waitedKey] : m_mutexWaiters) {
        if (waitedKey == key) {
            SendMutexReleased(key);
            break;
        }
    }
    return true;
}

bool GameComponent::IsMutexLocked(std::uint32_t key) const
{
    return m_mutexOwners.count(key) != 0;
}

bool GameComponent::OwnsMutex(InterpCallContext* call, std::uint32_t key) const
{
    const auto owner = m_mutexOwners.find(key);
    const ScriptCallOrigin current = owner != m_mutexOwners.end() ? owner->second : ScriptCallOrigin{};
    return current == GetCallOrigin(call);
}

// If the key was locked again before this runs, the waiters simply stay queued for the next
// release. The queue mixes waiters of all keys in arrival order and the map tells which key each
// wants: with A on 7, B on 9 and C on 9, releasing 9 grants B.
void GameComponent::GrantReleasedMutex(std::uint32_t key)
{
    if (m_mutexOwners.count(key) != 0 || m_mutexWaiters.empty()) return;
    const auto next = std::find_if(m_mutexQueue.begin(), m_mutexQueue.end(), [&](const ScriptCallOrigin& origin) {
        const auto waiter = m_mutexWaiters.find(origin);
        return waiter != m_mutexWaiters.end() && waiter->second == key;
    });
    if (next == m_mutexQueue.end()) return;
    // Copied because erasing from the queue invalidates next, while the origin is still needed for
    // the owner entry and the resume.
    const ScriptCallOrigin origin = *next;
    m_mutexWaiters.erase(origin);
    m_mutexQueue.erase(next);
    m_mutexOwners.emplace(key, origin);
    GameComponentServices::Get().resumeNative(origin, kNativeLockMutex, 1, nullptr);
}

void GameComponent::ReleaseCallMutexes(const ScriptCallOrigin& origin)
{
    if (m_mutexOwners.empty()) return;
    std::unordered_set<std::uint32_t> freed;
    for (auto it = m_mutexOwners.begin(); it != m_mutexOwners.end();) {
        if (it->second == origin) {
            freed.insert(it->first);
            it = m_mutexOwners.erase(it);
        } else {
            ++it;
        }
    }
    if (freed.empty()) return;
    for (const auto& [waiter, key] : m_mutexWaiters) {
        // Erasing the key from freed limits this to one message per key. With 3 and 5 freed and
        // waiters on 3, 3 and 8, a single message for 3 goes out.
        if (freed.erase(key) != 0) SendMutexReleased(key);
    }
}

// A count above maximum is accepted; ReleaseSemaphore then refuses until acquisitions bring the
// count below maximum.
bool GameComponent::CreateSemaphore(std::uint32_t count, std::uint32_t maximum, std::uint32_t* outId)
{
    const std::uint32_t id = ++m_lastSemaphoreId;
    ScriptSemaphore& semaphore = m_semaphores[id];
    semaphore.waiters.clear();
    semaphore.count = count;
    semaphore.maximum = maximum;
    if (outId != nullptr) *outId = id;
    return true;
}

// Each immediate outcome travels as a message to this entity, and the script is resumed in
// DeliverSemaphoreAnswer, not here.
void GameComponent::AcquireSemaphore(InterpCallContext* call, std::uint32_t id, float timeoutSeconds)
{
    const ScriptCallOrigin origin = GetCallOrigin(call);
    const auto it = m_semaphores.find(id);
    if (it == m_semaphores.end()) {
        SendSemaphoreAnswer(origin, kSemaphoreMissing, 0, 0.0);
        return;
    }
    ScriptSemaphore& semaphore = it->second;
    if (semaphore.count > 0) {
        --semaphore.count;
        SendSemaphoreAnswer(origin, kSemaphoreGranted, id, 0.0);
        return;
    }
    if (std::find(semaphore.waiters.begin(), semaphore.waiters.end(), origin) == semaphore.waiters.end())
        semaphore.waiters.push_back(origin);
    if (timeoutSeconds == kWaitForever) return;
    // The due time is absolute: at 100.0 with a timeout of 2.5 the answer falls due at 102.5.
    SendSemaphoreAnswer(origin, kSemaphoreTimedOut, id, GameComponentServices::Get().now() + timeoutSeconds);
}

// With a waiter present the unit goes straight to the oldest one and the count stays as it is.
// From count 0, maximum 1 and one waiter, the first release grants, the second raises the count to
// 1 and the third returns false.
bool GameComponent::ReleaseSemaphore(std::uint32_t id)
{
    const auto it = m_semaphores.find(id);
    if (it == m_semaphores.end() || it->second.count >= it->second.maximum) return false;
    ScriptSemaphore& semaphore = it->second;
    if (!semaphore.waiters.empty()) {
        const ScriptCallOrigin first = semaphore.waiters.front();
        semaphore.waiters.erase(semaphore.waiters.begin());
        SendSemaphoreAnswer(first, kSemaphoreGranted, id, 0.0);
    } else {
        ++semaphore.count;
    }
    return true;
}

bool GameComponent::DestroySemaphore(std::uint32_t id)
{
    const auto it = m_semaphores.find(id);
    if (it == m_semaphores.end()) return false;
    // The list is moved out first because erasing the entry destroys the semaphore, and the
    // waiters must still be answered.
    const std::vector<ScriptCallOrigin> waiters = std::move(it->second.waiters);
    m_semaphores.erase(it);
    for (auto waiter = waiters.rbegin(); waiter != waiters.rend(); ++waiter)
        SendSemaphoreAnswer(*waiter, kSemaphoreDestroyed, id, 0.0);
    return true;
}

bool GameComponent::GetSemaphoreCount(std::uint32_t id, std::uint32_t* outCount) const
{
    const auto it = m_semaphores.find(id);
    if (it == m_semaphores.end()) return false;
    if (outCount != nullptr) *outCount = it->second.count;
    return true;
}

bool GameComponent::HasSemaphoreWaiters(std::uint32_t id) const
{
    const auto it = m_semaphores.find(id);
    return it != m_semaphores.end() && !it->second.waiters.empty();
}

void GameComponent::DeliverSemaphoreAnswer(const ScriptCallOrigin& origin, std::uint32_t id, std::uint32_t status)
{
    // The missing and destroyed answers skip this lookup, since no semaphore is left to find for
    // them.
    if (status == kSemaphoreGranted || status == kSemaphoreTimedOut) {
        const auto it = m_semaphores.find(id);
        if (it == m_semaphores.end()) return;
        if (status == kSemaphoreTimedOut) {
            auto& waiters = it->second.waiters;
            // A call that has timed out must leave the list, or a later ReleaseSemaphore would
            // spend its unit on it.
            waiters.erase(std::remove(waiters.begin(), waiters.end(), origin), waiters.end());
        }
    }
    GameComponentServices::Get().resumeNative(origin, kNativeAcquireSemaphore, static_cast<std::int32_t>(status),
                                              nullptr);
}
