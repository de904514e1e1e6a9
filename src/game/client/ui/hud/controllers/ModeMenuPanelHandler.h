// ModeMenuPanelHandler: the panel manager's mode menu (command 0x100001D4, window 0x10002AE1).
// Its menu offers three command entries and two content elements; which entries show follows
// the local player's mode (0x10003DCA: 1 to 7 except 4 counts as active), and choosing an entry
// runs game script 0x01260001 with the entry's command number (233, 234, 235). The panel opens
// and selects entries in answer to game notices and to the player's property changes; it is
// visible exactly while open. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/base/ModeMenuContent.h"

class UIElement_TabControl;
class WorldEntity;

class ModeMenuPanelHandler final : public UIMessageHandler,
                                   public ECM_Game06,
                                   public ECM_Session,
                                   public PropertyObserver,
                                   public ECM_Game106,
                                   public ECM_Game03 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000D8;
    static constexpr UIElementID kPanel = 0x10002AE1, kClose = 0x10002AE2, kMenu = 0x10002F0B,
                                 kFirstContent = 0x10002AEA, kSecondContent = 0x10002AEB, kExtraChild = 0x10002F0C,
                                 kThirdContent = 0x10002F0D, kEntryA = 0x10002F08, kEntryB = 0x10002F0E,
                                 kEntryC = 0x10002F09, kEntryD = 0x10002F0A;
    static constexpr std::uint32_t kFirstContentClass = 0x100001B0, kSecondContentClass = 0x100001AF,
                                   kThirdContentClass = 0x100001C8;
    static constexpr PropertyID kMode = 0x10003DCA, kWatchedA = 0x1D6, kWatchedB = 0x10004A69;
    static constexpr std::uint32_t kClickMessage = 53;
    static constexpr std::int32_t kNoCommand = 0;

    explicit ModeMenuPanelHandler(UIMessageHandlerBase* host);
    ~ModeMenuPanelHandler() override;
    ModeMenuPanelHandler(const ModeMenuPanelHandler&) = delete;
    ModeMenuPanelHandler& operator=(const ModeMenuPanelHandler&) = delete;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t entryId) override;
    void RecvNotice_100003B7(std::int32_t value) override;
    void RecvNotice_1000005A(Entity*, std::uint64_t) override { RefreshWhileOpen(); }
    void RecvNotice_10000072(Entity*, NoticeObject*) override { RefreshWhileOpen(); }
    void RecvNotice_100000E0(Entity*) override { RefreshWhileOpen(); }
    void RecvNotice_10000212(Entity*, std::uint64_t, NoticeObject*) override { RefreshWhileOpen(); }
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnPropertyChanged(nullptr, value, value); }
    void OnPropertyChanged(void*, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Shows the entries that fit the player's mode and moves the selection to them.
    void UpdateMenu();
    // The command number of an entry or content element; kNoCommand for any other.
    static std::int32_t CommandOf(UIElementID id);
    static bool IsModeActive(std::uint32_t mode) { return mode >= 1 && mode <= 7 && mode != 4; }

    UIElement* GetPanel() const { return m_panel; }
    UIElement_TabControl* GetMenu() const { return m_menu; }
    bool IsOpen() const { return IsShown(); }

private:
    void SubscribeToPlayer(WorldEntity* player);
    void RefreshWhileOpen();
    void RunCommand(UIElementID id);
    bool IsOpenUnlocked() const { return IsShown() && !IsSuspended(); }
    static bool IsOnScreen(const UIElement* element);

    UIElement* m_panel = nullptr;
    UIElement_TabControl* m_menu = nullptr;
    ModeMenuContent* m_firstContent = nullptr;
    ModeMenuContent* m_secondContent = nullptr;
    UIElement* m_extraChild = nullptr;
    ModeMenuContent* m_thirdContent = nullptr;
    UIElement* m_entryA = nullptr;
    UIElement* m_entryB = nullptr;
    UIElement* m_entryC = nullptr;
    UIElement* m_entryD = nullptr;
};
