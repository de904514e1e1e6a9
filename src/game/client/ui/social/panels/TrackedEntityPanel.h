// A game panel with an item slot showing a data object of the game data and a count from the
// game scripts, and one world entity the local player's notices designate (a kind-279 entity),
// with its name and a rename editor. An entity designated before it exists on the client is
// tracked once it arrives; another designation replaces the tracked one. Its window is made at
// construction and shown with the panel's state; each opening judges again whether the feature
// is available. A window missing a required part leaves a panel that hears nothing.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;
class WorldEntity;

class TrackedEntityPanel final : public UIMessageHandler,
                                 public ECM_Session,
                                 public ECM_Game06,
                                 public ECM_Game09,
                                 public ECM_Physics,
                                 public ECM_Game08,
                                 public PropertyObserver {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000C0;
    static constexpr UIElementID kRoot = 0x10001EE8, kUnavailable = 0x100021D1, kAvailable = 0x10001EEE,
                                 kCountText = 0x10001F35, kEntitySection = 0x10002150, kRenameButton = 0x10002151,
                                 kEditGroup = 0x10002153, kNameText = 0x10002156, kEditField = 0x10002155,
                                 kItemSlot = 0x10001F37, kCloseButton = 0x10001EEC, kCancelButton = 0x10002152,
                                 kAcceptButton = 0x10002154;
    // The check button switches both contents between their two child sets; each content has its
    // own expand and collapse buttons.
    static constexpr UIElementID kSwitchButton = 0x100020AF, kSwitchList = 0x10002077, kSwitchGroup = 0x100022CF,
                                 kExpandGroup = 0x100022CA, kCollapseGroup = 0x100022CB, kExpandList = 0x100022CC,
                                 kCollapseList = 0x100022CD;
    static constexpr StateID kUntickedState = 11;
    static constexpr std::uint32_t kConfigKey = 0x100000F6, kConfigSelector = 0xA;
    static constexpr PropertyID kConfiguredData = 0x10002C4F, kAvailability = 0x100032C9, kWatchedName = 0x354;
    static constexpr std::uint32_t kCountTable = 0x10000065, kCountToken = 0x0B481439, kCountVariable = 0x09638BF9;
    static constexpr std::uint32_t kCommandMessage = 0x35;
    static constexpr std::int32_t kOpenedScript = 0x86;

    explicit TrackedEntityPanel(UIMessageHandlerBase* host);
    ~TrackedEntityPanel() override;
    TrackedEntityPanel(const TrackedEntityPanel&) = delete;
    TrackedEntityPanel& operator=(const TrackedEntityPanel&) = delete;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_100003C2(std::int32_t dataId, std::int32_t, std::int32_t) override;
    void RecvNotice_100000BF(Entity*, std::uint64_t id) override;
    void RecvNotice_10000086(Entity*, std::uint64_t id) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void SetEditMode(bool edit);
    void CommitName();
    void UpdateCountText();

    bool IsBuilt() const { return m_built; }
    UIElement* GetRoot() const { return m_root; }
    InstanceID GetTrackedEntity() const { return m_tracked; }
    InstanceID GetAwaitedEntity() const { return m_awaited; }
    DID GetConfiguredData() const { return m_configured; }
    UIElement_Text* GetNameText() const { return m_nameText; }
    UIElement_Text* GetEditField() const { return m_editField; }
    UIElement_Text* GetCountText() const { return m_countText; }

private:
    void TrackEntity(InstanceID id, WorldEntity* entity);
    void ClearTrackedEntity();
    void UpdateEntityName(WorldEntity* entity);
    void LeaveEditMode() { SetEditMode(false); }
    void SwitchContents();
    void OpenAllNodes(UIElementID content, bool open);

    UIElement* m_root = nullptr;
    UIElement_Text* m_countText = nullptr;
    DID m_configured = InvalidDID;
    UIElement* m_unavailable = nullptr;
    UIElement* m_available = nullptr;
    UIElement* m_entitySection = nullptr;
    UIElement* m_renameButton = nullptr;
    UIElement* m_editGroup = nullptr;
    UIElement_Text* m_nameText = nullptr;
    UIElement_Text* m_editField = nullptr;
    InstanceID m_tracked = kInvalidEntityInstanceID;
    InstanceID m_awaited = kInvalidEntityInstanceID;
    bool m_built = false;
};
