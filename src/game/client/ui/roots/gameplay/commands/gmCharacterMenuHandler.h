// The small window with the local character's name and a few menu buttons. One instance at a
// time, reached through GetInstance; the roots open and close it with the window notices
// addressed to its element. The name line follows the player's name (property 852).
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class gmCharacterMenuHandler final : public UIMessageHandler,
                                     public ECM_Session,
                                     public ECM_Game06,
                                     public ECM_Game10,
                                     public PropertyObserver {
public:
    static constexpr std::uint32_t kLayout = 0x10000053;
    static constexpr UIElementID kRoot = 0x1000042A, kName = 0x1000042F, kMenuButton = 0x10000431, kClose = 0x10000432,
                                 kCloseSecond = 0x10000433, kScriptButton = 0x10003600, kPlainA = 0x1000042D,
                                 kPlainB = 0x1000042E;
    static constexpr std::uint32_t kScript = 0x011C0013, kOptionsClass = 0x100001C7;
    static constexpr PropertyID kNameProperty = 852;
    static constexpr std::uint32_t kNameTable = 0x10000009, kNameToken = 0x0460C18C, kNameVariable = 0x00052615;

    explicit gmCharacterMenuHandler(UIMessageHandlerBase* host);
    ~gmCharacterMenuHandler() override;
    gmCharacterMenuHandler(const gmCharacterMenuHandler&) = delete;
    gmCharacterMenuHandler& operator=(const gmCharacterMenuHandler&) = delete;

    static gmCharacterMenuHandler* GetInstance();

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_1000048F(bool scripted) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override;
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    // The name line from the local player's name.
    void UpdateNameText();

    UIElement* GetRoot() const { return m_root; }

private:
    UIElement* Child(UIElementID id) const;

    UIElement* m_root = nullptr;
    WorldEntity* m_watched = nullptr;
};
