// TargetWindow: a window about one world object. Notice 0x100003C5 names the object with a target
// record; a record of kind 2 opens the window for it, with an optional element the game scripts
// show or hide and two actions on the object. Moving away from the object, the close button and
// the close-window notice close it. A window made while the player is already in the world hears
// 0x100003C5 at once: no player-ready notice would come to start it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/records/plain/EntityTarget.h"

class UIElement;
class WorldEntity;

// The game scripts the window asks; the default calls them, tests install their own.
class TargetWindowScripts {
public:
    virtual ~TargetWindowScripts() = default;
    virtual bool ShowsOptional(const EntityTarget& target); // 0x0A020013
    virtual void FirstAction(InstanceID object);            // 0x0A430018
    virtual EntityTarget MakeTarget(std::int32_t value);    // 0x0A020023

    static TargetWindowScripts& Get();
    // Null restores the default.
    static void Set(TargetWindowScripts* scripts);
};

class TargetWindow : public UIMessageHandler,
                     public ECM_Game25,
                     public ECM_Session,
                     public ECM_Game06,
                     public ECM_Game15,
                     public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000BF;
    static constexpr UIElementID kWindow = 0x10001ECD, kClose = 0x10001ED2, kFirstAction = 0x100026B3,
                                 kSecondAction = 0x100026B4, kOptional = 0x10001FFB;
    static constexpr std::uint32_t kOpenKind = 2, kButtonClass = 9;
    static constexpr PropertyID kWatchedA = 0x1D6, kWatchedB = 0x10004A69;

    explicit TargetWindow(UIMessageHandlerBase* host);
    ~TargetWindow() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;

    UIElement* GetWindow() const { return m_window; }
    UIElement* GetOptional() const { return m_optional; }
    InstanceID GetTargetId() const { return m_targetId; }
    const EntityTarget& GetTarget() const { return m_target; }
    bool IsListeningForTargets() const { return m_listening; }

    // Notices.
    void RecvNotice_100003C5(std::uint64_t object, NoticeObject* record) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_100001A0(std::uint64_t object) override;
    void RecvNotice_1000004D(std::int32_t value, std::int32_t source) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { RefreshOptional(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { RefreshOptional(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

private:
    void ListenForTargets();
    void RefreshOptional();
    void Close();

    EntityTarget m_target;
    InstanceID m_targetId = kInvalidEntityInstanceID;
    UIElement* m_window = nullptr;
    UIElement* m_optional = nullptr;
    bool m_listening = false;
    bool m_watching = false;
    WorldEntity* m_watchedPlayer = nullptr;
    // The use-range watch on the target while the window is open: out of range it reports
    // 0x100001A0, which closes the window. Destroyed with the window, it is never called back.
    DistanceTriggerClient m_rangeWatch;
};
