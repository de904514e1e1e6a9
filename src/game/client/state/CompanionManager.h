// CompanionManager: the process-wide keeper of the client-only companions that entities own.
//
// The game's initialisation creates it once the engine's own initialisation succeeded and keeps
// it behind one global reference; the first step of the game's shutdown releases that
// reference. What it does with companions (their records, trails and motion, and the notices
// it hears) grows here; for now it is the object whose life the start-up and shutdown manage.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"

class CompanionManager final {
public:
    CompanionManager() = default;
    CompanionManager(const CompanionManager&) = delete;
    CompanionManager& operator=(const CompanionManager&) = delete;

    // A plain count: only the main thread holds references.
    std::uint32_t AddRef() noexcept { return ++m_references; }
    std::uint32_t Release() noexcept;
    // The manager is no stored kind.
    const GUID* GetClassID() const noexcept { return &m_nullId; }

    // The manager the global pointer holds, or null.
    static CompanionManager* Get() noexcept;
    // Creates a manager and puts it behind the global pointer (releasing one held there before);
    // the global's reference is the only one.
    static CompanionManager* Create();
    // Releases the global's reference and clears the pointer; false when there was none.
    static bool ReleaseGlobal() noexcept;

private:
    ~CompanionManager() = default;

    std::uint32_t m_references = 1;
    GUID m_nullId{};
};
