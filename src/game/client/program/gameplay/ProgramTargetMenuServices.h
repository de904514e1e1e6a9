// The target action menu's services in the program: the live entities and the local player, the
// game scripts by their invoke calls, the target's own scripts, and the menu's elements of its
// layout made through the element manager.
#pragma once

#include <unordered_map>

#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/targeting/menu/TargetMenuServices.h"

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
    double GameTime() override;
    bool GameSettingInt(PropertyID member, std::int32_t& out) override;
    void ScriptNoActions(InstanceID player, InstanceID target) override;
    InteractionTarget ScriptInteractionTarget(std::int32_t slot) override;
    bool ScriptAcceptsInteraction(const InteractionTarget& interaction, InstanceID target) override;
    bool ScriptFlaggedActionAvailable() override;
    bool ScriptHoldsInteraction() override;
    double ScriptCoolDown() override;
    bool ScriptDescription(const StringInfo& text, std::u16string& out) override;
    // The list scripts by their invoke calls, each asked of the target.
    bool ScriptIdList(std::uint32_t function, InstanceID target, std::vector<std::uint32_t>& out) override;
    bool ScriptIdLists(InstanceID target, std::vector<std::uint32_t>& first, std::vector<std::uint32_t>& second) override;
    bool ScriptIntList(InstanceID target, std::vector<std::int32_t>& out) override;
    bool ScriptRecords(std::uint32_t function, InstanceID target, std::uint32_t& listId,
                       std::vector<TargetListRecord>& out) override;
    bool ScriptTest(std::uint32_t function, std::uint64_t argument) override;
    std::int32_t ScriptItemInt(std::uint32_t function, std::uint32_t item) override;
    bool ScriptItemText(std::uint32_t function, std::uint32_t item, StringInfo& out) override;
    std::uint32_t ScriptItemScript(std::uint32_t item) override;
    bool ScriptBlockingMessage(InstanceID player, std::uint32_t item, std::int32_t& message) override;
    bool DatabaseText(std::uint32_t object, PropertyID property, StringInfo& out) override;
    bool PlayerFlagged(InstanceID player) override;
    bool EnumText(std::uint32_t value, std::u16string& out) override;
    bool Format(std::uint32_t table, std::uint32_t token, std::uint32_t variable, const std::u16string& text,
                std::u16string& out) override;
    void SendInteraction(InstanceID target, const InteractionTarget& interaction) override;
    void SendUseItem(const PropertyCollection& arguments) override;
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
    // What the menu layout's element is made as: a list box takes the rows of a sub-list, and the
    // row-text order ranks text-derived and text elements apart.
    bool IsListElement(std::uint32_t element) override;
    TargetRowSortClass SortClassOf(std::uint32_t element) override;
    // The description row: the layout's text element, as wide as the list and as tall as its
    // laid-out text, first in the list.
    void AddDescription(const std::u16string& text) override;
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

    // The classes an element of the menu's layout answers to, made once from the layout and asked.
    struct ElementClasses {
        bool list = false;
        bool textDerived = false;
        bool text = false;
    };
    ElementClasses ClassesOf(std::uint32_t element);

    RangeWatch m_rangeWatch;
    std::unordered_map<std::uint32_t, ElementClasses> m_classes;
    UIElement* m_root = nullptr;
    UIElement* m_container = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement_Text* m_title = nullptr;
};
