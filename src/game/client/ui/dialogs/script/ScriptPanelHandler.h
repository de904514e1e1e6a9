// ScriptPanelHandler: the shared pattern of the windows the game scripts open for world objects.
// The controller asks its host for its element tree once, starts hidden, shows and hides the
// tree with its state, and closes on its close button, on the close-window notice for its root
// (or 0) while it is shown, and, once it watches an object's range, when the player walks out of
// range of that object. Closing cancels the range watch, clears the member's views and forgets
// its ids. Every open and close is logged under the member's class name. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"

class WorldEntity;

class ScriptPanelHandler : public UIMessageHandler, public ECM_Game06, public ECM_Game15 {
public:
    static constexpr std::uint32_t kClick = 53;

    ScriptPanelHandler(UIMessageHandlerBase* host, const char* className, std::uint32_t layoutKey, UIElementID rootId,
                       UIElementID closeButton);
    ~ScriptPanelHandler() override;
    ScriptPanelHandler(const ScriptPanelHandler&) = delete;
    ScriptPanelHandler& operator=(const ScriptPanelHandler&) = delete;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100001A0(std::uint64_t id) override;

    // Cancels the watch, clears the views and ids and hides; `why` goes to the log.
    void Close(const char* why);

    UIElement* GetRoot() const { return m_root; }
    InstanceID GetWatched() const { return m_watched; }
    bool IsWatching() const { return m_watched != kInvalidEntityInstanceID; }
    const char* GetClassName() const { return m_className; }

protected:
    // A descendant of the root, asked for its class (0: any class).
    UIElement* Child(UIElementID id, std::uint32_t classNumber = 0) const;
    // Starts the range watch on the object (a new watch replaces the old one).
    void WatchRange(InstanceID object);
    // Shows the window and logs the open for the object.
    void ShowFor(InstanceID object);
    // What the member forgets and clears when it closes.
    virtual void OnClose() {}
    // Listens to a property of the local player, now or once the player is ready; changes reach
    // OnPlayerProperty (the value before and after; a removed property arrives as `before`).
    void WatchPlayerProperty(PropertyID id);
    virtual void OnPlayerProperty(const PropertyValue&, const PropertyValue&) {}

private:
    class RangeTriggers final : public TriggerClient {};
    class PlayerWatch final : public PropertyObserver, public ECM_Session {
    public:
        explicit PlayerWatch(ScriptPanelHandler& owner) : m_owner(owner) {}
        ~PlayerWatch() override;
        void Listen();
        void OnPropertyAdded(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(PropertyValue(value.GetPropertyID()), value); }
        void OnPropertyChanged(void*, const PropertyValue& before, const PropertyValue& after) override
        {
            m_owner.OnPlayerProperty(before, after);
        }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { m_owner.OnPlayerProperty(value, PropertyValue(value.GetPropertyID())); }
        void RecvNotice_LoginFinished() override { Listen(); }

        std::vector<PropertyID> ids;
        WorldEntity* player = nullptr;

    private:
        ScriptPanelHandler& m_owner;
    };

    const char* m_className;
    UIElement* m_root = nullptr;
    UIElementID m_closeButton = 0;
    InstanceID m_watched = kInvalidEntityInstanceID;
    RangeTriggers m_triggers;
    PlayerWatch m_playerWatch{*this};
};
