// PlayerMovementInput: turns the movement input actions into the local player's movement
// state properties and, once per update, into a movement record for the player's movement.
//
// One process-wide instance, created when play starts and destroyed when it ends. It keeps
// the last value of every action (0 for one never seen), a toggle (action 12; actions 8 and 11
// rising past 0.5 clear it; while set, 8 reads 1.0 and 11 reads 0.0), and the input records
// waiting for the next update. Missing player, service or controller make its operations do
// nothing or answer false; it reports no errors.
//
// Everything it needs of the player entity, the input device, the world manager's player
// controller and the UI element manager goes through PlayerMovementNeighbours, which the
// game layer implements; tests install their own. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/HashMap.h"

// The input event fields the movement input reads.
struct MovementInputEvent {
    std::uint32_t kind = 3; // only kind 3 (an action) is handled
    std::uint32_t actionId = 0;
    float value = 0.0f;
    float scale = 1.0f;
    bool pressed = false;
    std::uint32_t time = 0;
    std::uint32_t code = 0; // the listener's code notices (175: the UI mode key)
};

struct PendingMovementInput {
    std::uint32_t actionId = 0;
    MovementInputEvent record;
    double time = 0.0;
};

struct MovementRecord {
    float headings[3] = {0.0f, 0.0f, 0.0f};
    float axes[2] = {0.0f, 0.0f};
    std::vector<PendingMovementInput> inputs;
};

class PlayerMovementNeighbours {
public:
    virtual ~PlayerMovementNeighbours() = default;
    virtual bool HasLocalPlayer() = 0;
    // The player's auto-movement component: present and active; its interrupt flag; stop (3).
    virtual bool IsAutoMovementActive() = 0;
    virtual bool IsAutoMovementInterruptible() = 0;
    virtual void StopAutoMovement(std::int32_t reason) = 0;
    virtual void RunPlayerScript(std::uint32_t key, std::uint32_t flags) = 0;
    virtual void StopPlayerScript(std::uint32_t key) = 0;
    // SetBoolProperty on the player; its result.
    virtual bool SetPlayerBoolProperty(std::uint32_t propertyId, bool value) = 0;
    virtual float GetPlayerHeading() = 0;
    virtual double GetPlayerInputTimeBase() = 0;
    // The input device.
    virtual double GetInputTime() = 0;
    virtual bool IsSteeringMode() = 0;
    // The world manager's player controller.
    virtual bool HasPlayerController() = 0;
    virtual bool ControllerAllowsSteering() = 0;
    virtual bool ControllerStopRequested() = 0;
    virtual void StopController() = 0;
    virtual std::int32_t GetControllerCameraMode() = 0;
    virtual void GetControllerHeadings(float& first, float& second) = 0;
    // The player's movement (through the clock service); false when it refuses the record.
    virtual bool ApplyMovementRecord(const MovementRecord& record, float time) = 0;
    // The UI element manager's mode value; false when there is no manager.
    virtual bool SetUiMode(std::int32_t mode) = 0;
    // Notice and listener registrations of Create and Destroy.
    virtual void Subscribe() {}
    virtual void Unsubscribe() {}
};

class PlayerMovementInput {
public:
    // Whether an instance exists afterwards.
    static bool Create(PlayerMovementNeighbours& neighbours);
    static void Destroy();
    static PlayerMovementInput* Get();
    // The process-wide reset: ResetToggle on the instance when there is one.
    static void ResetToggleIfPresent();

    float GetActionValue(std::uint32_t actionId) const;
    float GetTurnAxis() const { return GetActionValue(17) - GetActionValue(3); }
    bool GetToggle() const { return m_toggle; }
    std::uint32_t GetStateWord() const { return m_state; }
    std::size_t GetPendingCount() const { return m_pending.size(); }

    void OnInputEvent(const MovementInputEvent& event);
    void OnInputCode(const MovementInputEvent& event);
    void OnInputFlagsChanged(std::uint32_t oldFlags, std::uint32_t newFlags);
    void ResetToggle();
    bool Recompute(float time);
    void Update(float time);
    void RecordPendingInput(std::uint32_t actionId, const MovementInputEvent& record, double time);

    static constexpr std::uint32_t kStateAction1Held = 0x2;
    static constexpr std::uint32_t kStateBalanced = 0x40;

private:
    explicit PlayerMovementInput(PlayerMovementNeighbours& neighbours) : m_neighbours(neighbours) {}
    struct ActionValue {
        float value = 0.0f;
        float time = 0.0f;
    };
    void StoreValue(std::uint32_t actionId, float value, float time);

    PlayerMovementNeighbours& m_neighbours;
    MovementRecord m_record;
    std::uint32_t m_state = 0;
    HashTable<HashMapNode<std::uint32_t, ActionValue>> m_values{23};
    bool m_toggle = false;
    std::vector<PendingMovementInput> m_pending;
};
