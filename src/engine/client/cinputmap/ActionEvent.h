// ActionEvent and InputListener: what the input manager hands the rest of the client. A
// listener registers for a set of kinds and gets only those calls, on the main thread, in
// registration order; it may remove itself during a call.
#pragma once

#include <cstdint>

// Listener kinds.
inline constexpr std::uint32_t kInputKindAction = 0x01;
inline constexpr std::uint32_t kInputKindCharacter = 0x02;
inline constexpr std::uint32_t kInputKindMouseLook = 0x04;
inline constexpr std::uint32_t kInputKindModeChange = 0x08;
inline constexpr std::uint32_t kInputKindCursor = 0x10;
inline constexpr std::uint32_t kInputKindCapture = 0x20;
inline constexpr std::uint32_t kInputKindGroupValue = 0x40;
inline constexpr std::uint32_t kInputKindDevices = 0x80;

// Event flags besides the activation bits.
inline constexpr std::uint32_t kEventFlagTransition = 0x100;
inline constexpr std::uint32_t kEventFlagTwoAxis = 0x200;
inline constexpr std::uint32_t kEventFlagFromControl = 0x80000000u;

inline constexpr std::uint32_t kNoControlKey = 0xFFFFFFFFu;

struct ActionEvent {
    std::uint32_t action = 0;
    std::uint32_t context = 0;
    std::uint32_t sourceKey = kNoControlKey;
    std::uint8_t sourceExtra = 0;
    std::uint32_t metaState = 0;
    std::uint32_t flags = 0;
    // One-axis controls {value, 0, value, 0}; sticks {magnitude, angle, x, y}; -2 = no value.
    float value[4] = {-2.0f, 0.0f, -2.0f, 0.0f};
    std::uint32_t time = 0;
    std::uint32_t toggleType = 0;
    std::uint32_t groupCategory = 0;
    std::uint32_t groupId = 0;
    float weight = -2.0f;
    bool active = false;
    double startTime = 0.0;
    std::uint32_t repeatSteps = 0;
    std::uint32_t repeatCount = 0;
    std::int32_t cursorX = 0;
    std::int32_t cursorY = 0;
    const void* owner = nullptr;

    bool IsZero() const { return value[0] == 0.0f && value[1] == 0.0f && value[2] == 0.0f && value[3] == 0.0f; }
    void SetValue(float a, float b, float c, float d)
    {
        value[0] = a;
        value[1] = b;
        value[2] = c;
        value[3] = d;
    }
};

class InputListener {
public:
    virtual ~InputListener() = default;
    virtual void OnAction(const ActionEvent&) {}
    virtual void OnGroupValue(const ActionEvent&) {}
    virtual void OnCursorMove(std::int32_t, std::int32_t) {}
    virtual void OnMouseLook(std::int32_t, std::int32_t) {}
    // The mode word: (text input ? 0x02 : 0x01) | (mouse-look ? 0x04 : 0x10).
    virtual void OnModeChange(bool, std::uint32_t, std::uint32_t) {}
    virtual void OnCharacter(std::uint32_t, std::uint32_t) {}
    virtual void OnDevicesChanged() {}
    // First chance at every control event; true consumes it (the listener may fill in event).
    virtual bool OnCapture(const ActionEvent&, ActionEvent&) { return false; }
};
