// gmChoiceDialog (dialog kind 0x10000002): a two-way choice whose main button follows the local
// player's state: enabled, disabled with the reason as its tooltip, or replaced by an
// alternative button with a count. An optional delay (request property 0x10002A99, seconds)
// keeps the main button disabled until game time passes it. The buttons are re-checked when the
// player's notice 0x10000206, notice 0x100003C2 or the world property a game script names
// arrives. A click on either button writes 188 = true and 0x10002A98 = the button's id into the
// request and closes the dialog. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class gmChoiceDialog final : public UIDialog, public ECM_Game02, public ECM_Game08 {
public:
    static constexpr std::uint32_t kKind = 0x10000002;
    static constexpr UIElementID kLayoutId = 0x10001E0E, kMainButton = 0x10001E0F, kAlternativePanel = 0x100034C5,
                                 kAlternativeButton = 0x100034C3;
    static constexpr PropertyID kDelayProperty = 0x10002A99, kClickedButtonProperty = 0x10002A98,
                                kAnsweredProperty = 188, kDisabledProperty = 1311;
    static constexpr std::uint32_t kReasonTable = 0x10000065;

    gmChoiceDialog(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);
    ~gmChoiceDialog() override;
    static UIDialog* Create(UIMessageHandlerBase* host, std::uint32_t request, const PropertyCollection& properties);

    UIElementID WindowId() const override { return kLayoutId; }
    // The root's attachment: the release time, the subscriptions and the first button state.
    void Setup(UIElement& window) override;
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void UpdateButtons();

    void RecvNotice_10000206(Entity*, NoticeObject*) override { UpdateButtons(); }
    void RecvNotice_100003C2(std::int32_t, std::int32_t, std::int32_t) override { UpdateButtons(); }

    // The reason token for the player's status flags (0 for flags 0).
    static std::uint32_t ReasonTokenFor(std::uint32_t flags);
    double GetReleaseTime() const { return m_releaseTime; }
    PropertyID GetWatchedWorldProperty() const { return m_watchedWorldProperty; }

private:
    class WorldWatch final : public PropertyObserver {
    public:
        explicit WorldWatch(gmChoiceDialog& owner) : m_owner(owner) {}
        void OnPropertyAdded(void*, const PropertyValue& value) override { Heard(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Heard(value); }
        void OnPropertyRemoved(void*, const PropertyValue& value) override { Heard(value); }

    private:
        void Heard(const PropertyValue& value);
        gmChoiceDialog& m_owner;
    };

    void ShowAlternativeChoice(UIElement& panel, UIElement& button);
    void StopFrameUpdates();

    UIElement* m_root = nullptr;
    double m_releaseTime = -1.0;
    PropertyID m_watchedWorldProperty = 0;
    WorldWatch m_worldWatch{*this};
    bool m_frameUpdates = false;
};
