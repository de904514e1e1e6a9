// ClientGameComponent: the client's game component (type 18), the engine's script host that
// can delay a script call.
//
// A call whose due time (the entity's time base plus the delay) has not come is parked on the
// process-wide script timer queue and made when its timer fires, unless the component is detached first;
// detaching cancels every parked call. The table of parked calls exists only while one is
// parked. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/script/runtime/ScriptTimerQueue.h"

class ClientGameComponent : public GameComponent, public ScriptTimerOwner {
public:
    // {DE8EFE7F-7A31-4BE3-9F87-BF8505B913F5}
    static constexpr IID InterfaceId = MakeGuid(0xDE8EFE7F, 0x7A31, 0x4BE3, 0x9F87, 0xBF8505B913F5ull);

    ClientGameComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    void ClearEntity(WorldEntity* entity) override;
    // The script event with the package after delay seconds (at once when already due).
    void ScheduleScriptEvent(std::uint32_t eventId, InterpDataPackage* data, double delay) override;
    // A parked call's timer (its slot is the handle): the call is made.
    void OnScriptTimer(const ScriptTimerInfo& info) override;

    bool HasDelayedCallTable() const noexcept { return m_delayed != nullptr; }
    std::size_t GetDelayedCallCount() const noexcept { return m_delayed ? m_delayed->size() : 0; }
    // The call itself (the engine's run of the script event); tests replace it.
    using CallRunner = void (*)(ClientGameComponent* component, std::uint32_t eventId, InterpDataPackage* data);
    static void SetCallRunner(CallRunner runner) noexcept;

protected:
    ~ClientGameComponent() override;

private:
    struct DelayedScriptCall {
        std::uint32_t eventId = 0;
        InterpDataPackage* data = nullptr;
    };
    void MakeCall(std::uint32_t eventId, InterpDataPackage* data);
    void CancelDelayedCalls();

    std::unique_ptr<std::unordered_map<std::uint32_t, DelayedScriptCall>> m_delayed;
};

// A client game component whose runtime is made for the request (one reference for the caller).
HRESULT CreateClientGameComponentFor(const EntityConstructionRequest& request, GameComponent** out);
// Files the class factory under the engine's game component id.
void RegisterClientGameComponentFactory();
