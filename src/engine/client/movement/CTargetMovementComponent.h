// CTargetMovementComponent: the client's target movement component (type 33) — the engine's
// path following with a watch on the source entity of the move and the heading of the last
// successful step.
//
// Starting a move from a request stores its source and subscribes to that entity's physics
// notice 0x1f; stopping unsubscribes once and forgets the source. A stop while the engine's move
// is not running asks the server instead, with request message 0x95 (the last argument and the
// stop argument), through the sender the game layer installs; without one the stop fails. The
// reference count is atomic. Main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>

#include "core/math/Heading.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/physics/aimove/AIPathFollowingComponent.h"

class Archive;

// Another source watch in place of the notice system's subscription to the source's physics
// notice 0x1f (tests); null puts the notice system back.
class TargetSourceWatch {
public:
    virtual void Subscribe(InstanceID source) = 0;
    virtual void Unsubscribe(InstanceID source) = 0;

protected:
    ~TargetSourceWatch() = default;
};
void SetTargetSourceWatch(TargetSourceWatch* watch) noexcept;
TargetSourceWatch* GetTargetSourceWatch() noexcept;

// Sends request message 0x95 with its two words; false when there is no connection.
using TargetStopRequestSender = bool (*)(std::uint32_t lastArgument, std::uint32_t stopArgument);
void SetTargetStopRequestSender(TargetStopRequestSender sender) noexcept;
bool HasTargetStopRequestSender() noexcept;

// The movement modes a stored state may name (id 0 is no mode).
void RegisterTargetMovementMode(std::uint32_t id);
void ResetTargetMovementModesForTesting();

class CTargetMovementComponent final : public AIPathFollowingComponent, public ECM_Physics {
public:
    // {1947ABF8-B39E-4E84-9DBB-E9B8A3C89610}
    static constexpr IID InterfaceId = MakeGuid(0x1947ABF8, 0xB39E, 0x4E84, 0x9DBB, 0xE9B8A3C89610ull);

    CTargetMovementComponent() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    // The source is the request's target entity.
    bool Start(const AIMoveRequestEx& request, std::uint32_t& moveId);
    HRESULT Stop(std::uint32_t argument);
    bool StepTowards(float dt, std::uint32_t mode, double time, PathFollowingOutput& state, const Heading& heading);
    // Reading only, and only while active: the mode id and its parameter.
    void ReadState(Archive& archive);
    // The notice of the source: the movement input re-reads and the move stops with 3.
    void OnSourceNotice(InstanceID entity);
    // The local player's entry points: a restart stops a running move (3), starts the request
    // and keeps the argument as the last one (true); StopIfActive stops a running move only.
    bool Restart(const AIMoveRequestEx& request, std::uint32_t argument);
    void StopIfActive(std::uint32_t argument);
    // ECM_Physics: notice 0x1f of the watched source.
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    void SetLastArgument(std::uint32_t value) noexcept { m_lastArgument = value; }
    InstanceID GetSource() const noexcept { return m_source; }
    bool HasHeading() const noexcept { return m_hasHeading; }
    std::uint32_t GetModeId() const noexcept { return m_modeId; }
    std::uint32_t GetModeParameter() const noexcept { return m_modeParameter; }
    // Tests: the engine's started flag.
    void SetStartedForTesting(bool on) { SetActive(on); }

private:
    ~CTargetMovementComponent() override;
    void Watch(bool on);

    std::atomic<std::uint32_t> m_refCount{1};
    bool m_hasHeading = false;
    Heading m_heading;
    InstanceID m_source = kInvalidEntityInstanceID;
    std::uint32_t m_lastArgument = 0;
    std::uint32_t m_modeId = 0;
    std::uint32_t m_modeParameter = 0;
};

HRESULT CreateTargetMovementComponent(EntityComponent** out);
// The local player's target movement, when running, stops with 3; nothing without a local
// player or its component.
void StopLocalPlayerMovement();
