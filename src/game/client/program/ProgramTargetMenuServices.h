// The target action menu's services in the program: the live entities and the local player, the
// game scripts by their invoke calls, the target's own scripts, and the menu's elements of its
// layout made through the element manager.
#pragma once

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/TriggerClient.h"
#include "game/client/ui/gameplay/targetmenu/TargetMenuServices.h"

class UIElement;
class UIElement_ListBox;
class UIElement_Text;

class ProgramTargetMenuServices final : public TargetMenuServices {
public:
    ProgramTargetMenuServices();
    ~ProgramTargetMenuServices() override;
    ProgramTargetMenuServices(const ProgramTargetMenuServices&) = delete;
    ProgramTargetMenuServices& operator=(const ProgramTargetMenuServices&) = delete;

    InstanceID LocalPlayer() override;
    bool IsLive(InstanceID id) override;
    bool Has(InstanceID id, PropertyID property) override;
    bool Inq(InstanceID id, PropertyID property, PropertyValue& out) override;
    bool Resolve(const StringInfo& text, std::u16string& out) override;
    void ScriptNoActions(InstanceID player, InstanceID target) override;
    void ScriptRunAction(InstanceID player, const PropertyCollection& arguments) override;
    void ScriptMenuClosed(InstanceID player) override;
    void ScriptInteractionStarted(InstanceID player) override;
    void ScriptMessage(std::int32_t message) override;
    void RunEntityScript(InstanceID id, std::uint32_t key) override;
    void SubscribePlayerNotices(TargetActionMenu& menu) override;
    void UnsubscribePlayerNotices(TargetActionMenu& menu) override;
    // The interaction-range watch on the trigger scheduler; its report closes the menu.
    void WatchRange(TargetActionMenu& menu, InstanceID target) override;
    void CancelRangeWatch(TargetActionMenu& menu) override;
    void RequestUpdate(TargetActionMenu& menu) override;
    void CancelUpdate(TargetActionMenu& menu) override;
    bool HasMenu() override;
    bool Definitions(PropertyValue& out) override;
    void ClearRows() override;
    void AddRows(const std::vector<TargetActionRow>& rows) override;
    void ShowMenu(const std::u16string& title) override;
    void HideMenu() override;
    bool TitleFor(const StringInfo& name, std::u16string& out) override;

private:
    // Owns the watch's triggers and hands its out-of-range notice to the menu.
    class RangeWatch final : public TriggerClient, public ECM_Game15 {
    public:
        TargetActionMenu* menu = nullptr;
        // The watch unsubscribes this listener as it goes, so it must go while the listener lives.
        ~RangeWatch() override
        {
            CancelTriggersFor(this);
            DetachAll();
        }
        void RecvNotice_100001A0(std::uint64_t entity) override;
    };

    RangeWatch m_rangeWatch;
    UIElement* m_root = nullptr;
    UIElement* m_container = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement_Text* m_title = nullptr;
};
