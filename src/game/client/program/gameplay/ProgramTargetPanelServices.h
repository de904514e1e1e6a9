// The target interaction panels' services in the program: the local player, the game scripts by
// their invoke calls, the dialogs of the dialog manager, the range watch on the trigger scheduler
// and the two panels' elements made from their layouts through the element manager. A data set
// without a panel's layout leaves that panel inert.
#pragma once

#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/targeting/menu/TargetPanelServices.h"

class UIElement;
class UIElement_Text;
class RecordViewElement;

class ProgramTargetPanelServices final : public TargetPanelServices {
public:
    ProgramTargetPanelServices();
    ~ProgramTargetPanelServices() override;
    ProgramTargetPanelServices(const ProgramTargetPanelServices&) = delete;
    ProgramTargetPanelServices& operator=(const ProgramTargetPanelServices&) = delete;

    InstanceID LocalPlayer() override;
    void SubscribePlayerChange(ECM_Game07& listener) override;

    bool HasPanel(Panel panel) override;
    void HandStoragePanelTo(UIMessageHandlerBase* handler) override;
    void ShowPanel(Panel panel, bool shown) override;
    void ShowRecord(const TargetRecordView& view) override;
    bool RecordViewInUse() override;
    void SetRequestTexts(const StringInfo& title, const StringInfo* detail) override;

    // Each panel has its own watch; its report reaches the panel's handler as notice 0x100001A0.
    void WatchRange(UIMessageHandler& handler, InstanceID target) override;
    void CancelRangeWatch(UIMessageHandler& handler) override;
    std::uint32_t ShowDialog(UIMessageHandler& handler, const PropertyCollection& properties) override;
    void CloseDialog(std::uint32_t request) override;

    bool ScriptRecordInfo(const EntityTarget& record) override;
    bool ScriptRecordData(const EntityTarget& record, std::uint32_t& data) override;
    void ScriptActOnRecord(const EntityTarget& record) override;
    std::int32_t ScriptRecordAmount(const EntityTarget& record) override;
    EntityTarget ScriptInteractionRecord(std::int32_t slot) override;
    void ScriptTargetAction(InstanceID target) override;
    bool ScriptRecordName(std::uint32_t record, StringInfo& out) override;
    bool ScriptRequestText(InstanceID target, std::uint32_t request, StringInfo& out) override;
    void ScriptCarryOutRequest(InstanceID target, std::uint32_t request) override;
    void FireInteraction(InstanceID target, const EntityTarget& record) override;
    bool TargetName(InstanceID target, StringInfo& out) override;
    std::uint32_t PlayerConfirmSetting() override;

private:
    // The owner of one panel's range-watch triggers.
    class RangeWatch final : public TriggerClient {
    public:
        ~RangeWatch() override { CancelTriggersFor(this); }
    };
    RangeWatch& WatchOf(UIMessageHandler& handler);

    RangeWatch m_recordWatch, m_requestWatch;
    UIMessageHandler* m_recordHandler = nullptr;
    bool m_recordLooked = false, m_requestLooked = false;
    UIElement* m_recordPanel = nullptr;
    UIElement* m_infoText = nullptr;
    UIElement* m_actionButton = nullptr;
    RecordViewElement* m_recordView = nullptr;
    UIElement* m_requestPanel = nullptr;
    UIElement_Text* m_title = nullptr;
    UIElement_Text* m_detail = nullptr;
};
