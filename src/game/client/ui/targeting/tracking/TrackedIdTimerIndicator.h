// TrackedIdTimerIndicator (0x10000005): the tracked-id indicator with a cooldown bar and four
// flag children. The script's cooldown window of the element's kind drives the bar (the share
// left, clamped to 0..1, animated to 0 over the time left); the player's notices for the kind
// switch the flag children, and the player's property 0x10000C6E refreshes the window. The
// bar's end message marks the finished child. Main thread only.
#pragma once

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"

// Adds the cooldown display on top of the base's tracked id and kind. Child pointers are filled by
// BindChildren and may be null when the layout lacks the child, so code that uses one directly
// tests it first.
class TrackedIdTimerIndicator : public TrackedIdIndicator {
public:
    static constexpr std::uint32_t kClassId = 0x10000005;
    static constexpr UIElementID kTimerChild = 0x1000079D, kChildA = 0x1000079A, kChildC = 0x1000079C,
                                 kChildF = 0x10000799, kChildB = 0x1000079B;
    static constexpr PropertyID kWatchedPlayerProperty = 0x10000C6E;
    static constexpr PropertyID kSecondIcon = 0x10000421;
    // ShowTimer writes these four on the bar: running flag, starting share, seconds left and the
    // share to end at.
    static constexpr PropertyID kBarRunning = 0x24D, kBarFraction = 0x2F3, kBarSeconds = 0x1F, kBarTarget = 0x20;
    // The first state goes to the base's fourth child and the second to child F. The others mark
    // children A, B and C in that order of declaration: A, then B when the bar ends, then C.
    static constexpr StateID kFirstFlagState = 0x100000B5, kFlagState = 0x100000B6, kAState = 0x100000B7,
                             kFinishedState = 0x100000B8, kCState = 0x100000B9;
    // UpdateSecondIcon sends the first to this element after writing the icon property;
    // HandleMessage waits for the second from the timer child.
    static constexpr std::uint32_t kSecondIconMessage = 0x1000000E, kBarFinishedMessage = 54;

    TrackedIdTimerIndicator(LayoutDesc* layout, const ElementDesc& desc);
    ~TrackedIdTimerIndicator() override;

    void BindChildren() override;
    int HandleMessage(UIMessage& message) override;
    void AttachToPlayer(WorldEntity* player) override;
    void Refresh() override;
    // Reads the window anew from the script; does nothing while no id is tracked.
    void RefreshTimer();
    // Takes absolute times on the same clock as Clock::ReadyFrameTime, not durations.
    void ShowTimer(double start, double end);
    void UpdateSecondIcon();
    void OnPlayerPropertyChanged(const PropertyValue& value);

    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_100001B1(Entity* source) override;
    void RecvNotice_100001EA(Entity* source, std::int32_t kind, double start, double end) override;
    void RecvNotice_1000007C(Entity* source, std::int32_t kind) override;
    void RecvNotice_100000CA(Entity* source, std::int32_t kind) override;
    void RecvNotice_100000CB(Entity* source, std::int32_t kind) override;
    void RecvNotice_1000017A(Entity* source, std::int32_t kind, bool flag) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;

    UIElement* TimerChild() const { return m_timer; }
    UIElement* ChildA() const { return m_childA; }
    UIElement* ChildC() const { return m_childC; }
    UIElement* ChildF() const { return m_childF; }
    UIElement* ChildB() const { return m_childB; }

private:
    // Forwards property events to the owner, so the element itself need not be a PropertyObserver.
    // Added, changed and removed are treated alike, because the owner looks just at the property
    // id and rereads the window from the script.
    class PlayerProperties final : public PropertyObserver {
    public:
        explicit PlayerProperties(TrackedIdTimerIndicator& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_owner.OnPlayerPropertyChanged(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
        {
            m_owner.OnPlayerPropertyChanged(value);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_owner.OnPlayerPropertyChanged(value); }

    private:
        TrackedIdTimerIndicator& m_owner;
    };
    // The cast compares bit patterns: a notice kind of -1 equals an m_kind of 0xFFFFFFFF.
    bool IsOwnKind(std::int32_t kind) const { return static_cast<std::uint32_t>(kind) == m_kind; }
    void StopTimer();

    UIElement* m_timer = nullptr;
    UIElement* m_childA = nullptr;
    UIElement* m_childC = nullptr;
    UIElement* m_childF = nullptr;
    UIElement* m_childB = nullptr;
    // Used for comparison and not dereferenced, so it may outlast the entity it names.
    WorldEntity* m_listenedPlayer = nullptr;
    // Holds a reference to this element and must be removed from the player before the element
    // dies.
    PlayerProperties m_playerProperties{*this};
};
