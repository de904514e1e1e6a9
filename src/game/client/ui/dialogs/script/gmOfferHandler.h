// gmOfferHandler: the scripts' offer window. Notice 0x10000263 shows an offer in its view (a
// notice naming an object first resets the window) and marks the offer's value pair on the
// local player (property 0x10001B97, cleared again on close). The scripts may ask the player to
// confirm a step (notice 0x100003E0): the one confirmation dialog's answer carries the step to
// the scripts when confirmed. The window closes unless the flag notice carries flag 8, when the
// player's offer switch (0x100019B2) turns false, or when the player's interaction object
// (0x100019C2) turns to another object than the shown one.
#pragma once

#include "game/client/ui/dialogs/script/ScriptPanelHandler.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class PlacementAdjustPanel;

class gmOfferHandler : public ScriptPanelHandler, public ECM_Game51, public ECM_Client {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000008C, kViewClass = 0x100000F1;
    static constexpr UIElementID kRoot = 0x10001245, kView = 0x1000124C, kCloseButton = 0x1000124A;
    static constexpr PropertyID kOfferMark = 0x10001B97, kOfferSwitch = 0x100019B2, kInteractionObject = 0x100019C2;
    static constexpr std::int32_t kKeepFlag = 8;
    static constexpr std::uint32_t kConfirmTable = 0x10000033, kConfirmToken = 0x2768B84, kConfirmVariable = 0x46205BE;

    explicit gmOfferHandler(UIMessageHandlerBase* host);
    ~gmOfferHandler() override;

    void RecvNotice_10000263(std::uint64_t mark, std::uint64_t object, std::uint64_t third, std::int32_t value,
                             std::uint64_t fifth, NoticeObject* property) override;
    void RecvNotice_100003E0(std::int32_t object, std::uint64_t id, NoticeObject* text) override;
    void RecvNotice_1000027B(std::uint64_t id, std::int32_t flags) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;

    InstanceID GetObject() const { return m_object; }
    std::uint32_t GetConfirmRequest() const { return m_confirm.GetRequest(); }
    // Decides a closed dialog's answer; tests replace it.
    bool (*readConfirmed)(std::uint32_t request, std::uint32_t answer) = &ReadConfirmed;
    static bool ReadConfirmed(std::uint32_t request, std::uint32_t answer);

protected:
    void OnClose() override;
    void OnPlayerProperty(const PropertyValue& before, const PropertyValue& after) override;

private:
    void SetMark(std::uint64_t mark);

    // The placement view: an adjustment runs in it from the offer notice to the window's close.
    PlacementAdjustPanel* m_view = nullptr;
    bool m_adjusting = false;
    InstanceID m_object = kInvalidEntityInstanceID;
    std::uint64_t m_values[4] = {};
    GameDialogSlot m_confirm;
    std::int32_t m_askedObject = 0;
    InstanceID m_askedId = kInvalidEntityInstanceID;
};
