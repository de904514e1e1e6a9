// The two entries of the request list. TimedRequestEntry (0x1000005C): a request that expires
// after its duration, with a countdown, a bar that drains to empty at the end, an icon and answer
// buttons (4, 2, 1 or 3). ChoiceRequestEntry (0x10000012): accepted by choosing one of the
// player's named locations from a menu (six rows visible at a time), or declined; accepting with
// nothing chosen declines, and a choice the scripts block or do not allow is reported while the
// entry stays. Both stop listening to the player when the player goes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class RequestList;
class UIElement_Menu;

class RequestEntryBase : public UIElement, public ECM_Physics {
public:
    RequestEntryBase(LayoutDesc* layout, const ElementDesc& desc);
    ~RequestEntryBase() override;

    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;

    RequestList* GetOwner() const { return m_owner; }
    InstanceID GetEntity() const { return m_entity; }
    std::int32_t GetKind() const { return m_kind; }

protected:
    void RemoveFromOwner();
    // The icon slot shows the live entity, else the kind's data object with the bag.
    void ShowInSlot(UIElement* slotElement, bool passive, bool background);

    RequestList* m_owner = nullptr;
    InstanceID m_entity = kInvalidEntityInstanceID;
    std::int32_t m_kind = 0;
    PropertyValue m_bag;

private:
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
};

class TimedRequestEntry : public RequestEntryBase {
public:
    static constexpr std::uint32_t kClassId = 0x1000005C;
    static constexpr UIElementID kCountdown = 0x10000109, kIcon = 0x10000108, kBar = 0x10000107,
                                 kExtra = 0x100011C6;
    static constexpr UIElementID kAnswer4 = 0x10000105, kAnswer2 = 0x10000FF3, kAnswer1 = 0x10000FF4,
                                 kAnswer3A = 0x100012E7, kAnswer3B = 0x100012E8;
    static constexpr PropertyID kBarAnimate = 0x24D, kBarValue = 0x2F3, kBarSeconds = 0x1F, kBarTarget = 0x20;
    static constexpr std::uint32_t kTimeUpMessage = 0x10000011, kClickedMessage = 53;

    using RequestEntryBase::RequestEntryBase;

    int HandleMessage(UIMessage& message) override;
    void Setup(RequestList* owner, InstanceID entity, std::int32_t kind, const PropertyValue* bag, double start,
               float duration, std::int32_t type);
    void Answer(std::int32_t code);
};

class ChoiceRequestEntry : public RequestEntryBase {
public:
    static constexpr std::uint32_t kClassId = 0x10000012;
    static constexpr UIElementID kIcon = 0x1000010E, kMenu = 0x1000010F, kAccept = 0x1000010D,
                                 kDecline = 0x10000FEF;
    static constexpr PropertyID kChoiceId = 0x10000C27;
    static constexpr PropertyID kVisibleHeight = 840;
    static constexpr std::int32_t kVisibleRows = 6;
    static constexpr std::int32_t kBlockedReport = 0x10000384, kNotAllowedReport = 0x10000383;
    static constexpr std::uint32_t kClickedMessage = 53;

    using RequestEntryBase::RequestEntryBase;

    int HandleMessage(UIMessage& message) override;
    void Setup(RequestList* owner, InstanceID entity, std::int32_t kind, const PropertyValue* bag);
    void ShowIcon();
    void FillChoices();
    UIElement_Menu* GetMenu() const { return m_menu; }

    // Accepting the choice the menu names (chosen false: nothing is chosen, which declines).
    void AcceptChoice(bool chosen, InstanceID choice);

private:
    void AcceptChosen();

    UIElement_Menu* m_menu = nullptr;
};
