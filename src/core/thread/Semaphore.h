// Semaphore: a counting semaphore with a maximum count.
//
// Waits take one unit (kInfinite waits for ever); Release adds units and fails, changing
// nothing, when the count would pass the maximum. A semaphore made with a name shares its
// count with every other live semaphore of that name in this process (the first one fixes
// the counts; AlreadyExisted tells the later ones). Invalid counts (initial below 0, maximum
// below 1, initial above maximum) give a closed semaphore on which every call fails.
#pragma once

#include <cstdint>
#include <memory>

class Semaphore {
public:
    Semaphore(std::int32_t initialCount, std::int32_t maximumCount, const char* name = nullptr);
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds count units; *previous (when given) receives the count before. False when the
    // semaphore is closed, count is below 1 or the maximum would be passed.
    bool Release(std::int32_t count = 1, std::int32_t* previous = nullptr);
    // True when a unit was taken within the time.
    bool Wait(std::uint32_t milliseconds);
    bool IsOpen() const { return m_state != nullptr; }
    // True when a semaphore of the same name already existed in this process.
    bool AlreadyExisted() const { return m_alreadyExisted; }

    struct State;

private:
    std::shared_ptr<State> m_state;
    bool m_alreadyExisted = false;
};
