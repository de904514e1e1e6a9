// gmEntityItemPicker: asks the player to pick one of the player's items for an entity that
// requested it. The request (by its role in the start-up notice table) names a live entity; the
// panel lists the player's candidate items the scripts accept for it, and after a confirmation
// dialog hands the chosen item over. Every close (its close button, the requester leaving, the
// closing notice, notice 0x100002F4, the close request) releases the request with the scripts.
// The shown panel always listens to notice 0x100002F4. The candidates show as item slots in the
// grid, whose current slot is the player's choice. Main thread only.
#pragma once

#include "game/client/ui/blocks/services/roles/RoleNoticeListener.h"
#include <vector>

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class ListHostPanel;
class UIElement_ListBox;

class gmEntityItemPicker : public ScriptPanelHandler,
                           public ECM_Client,
                           public ECM_Physics,
                           public ECM_Game101,
                           public RoleNoticeListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x100000DC, kGridClass = 0x100001BE;
    static constexpr UIElementID kRoot = 0x10002E0F, kAcceptButton = 0x10002E17, kTitle = 0x10002E15,
                                 kItemGrid = 0x10002E16, kCloseButton = 0x10002E13;
    static constexpr std::uint32_t kConfirmTable = 0x10000095, kConfirmToken = 0x97376DD;
    // The grid's item slots.
    static constexpr std::uint32_t kSlotLayout = 0x1000004A;
    static constexpr UIElementID kSlot = 0x10002E28;
    // How a slot is made (tests replace it; null puts the layout's back).
    using SlotMaker = UIElement* (*)(std::uint32_t layoutKey, UIElementID slot);
    static void SetSlotMaker(SlotMaker maker);

    // The scripts behind the picker: the player's candidate items, whether one is accepted, the
    // hand-over and the release. The default runs the scripts the start-up role table files
    // under the picker's roles (PickerScript, ControlledRoleIds.h) on the local player; a role
    // without a script, a failed run or a missing player answers no items and not accepted.
    class Scripts {
    public:
        virtual ~Scripts() = default;
        virtual std::vector<InstanceID> Candidates(InstanceID requester);
        virtual bool Accepts(InstanceID requester, InstanceID item);
        virtual void HandOver(InstanceID requester, InstanceID item);
        virtual void Release(InstanceID requester);
    };
    static void SetScripts(Scripts* scripts);
    static Scripts& GetScripts();

    explicit gmEntityItemPicker(UIMessageHandlerBase* host);
    ~gmEntityItemPicker() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100002F4(std::uint64_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;

    void Open(InstanceID requester);
    void Fill();
    void AskConfirm();
    // Makes the grid's slot of the index the current one (and the picker's choice).
    void Select(std::int32_t index);
    void OnClosingNotice() { Close("closing notice"); }
    // The request and closing notices.
    void RecvRoleNotice(ControlledRole role, const RoleNoticeArguments& arguments) override;

    InstanceID GetRequester() const { return m_requester; }
    const std::vector<InstanceID>& GetItems() const { return m_items; }
    std::uint32_t GetConfirmRequest() const { return m_confirm.GetRequest(); }
    bool (*readConfirmed)(std::uint32_t request, std::uint32_t answer) = nullptr;

protected:
    void OnClose() override;

private:
    void StopWatchingRequester();
    ListHostPanel* Grid() const;
    UIElement_ListBox* GridList() const;
    void ReadGridSelection();

    InstanceID m_requester = kInvalidEntityInstanceID;
    Entity* m_source = nullptr;
    std::vector<InstanceID> m_items;
    std::int32_t m_selected = -1;
    GameDialogSlot m_confirm;
};
