// RequestList (0x10000065): a list box with one entry per request the game sends the local
// player: timed requests (notice 0x1000004B) that expire, and choice requests (0x100001C2)
// answered with one of the player's named locations. A kind the player's script answers by
// itself is answered at once (answer 3) and gets no entry. Answered, declined and expired entries
// leave the list and are destroyed after the message being handled. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class RequestList : public UIElement_ListBox, public ECM_Session, public ECM_Physics, public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x10000065;
    static constexpr std::uint32_t kTimedLayout = 0x10000036, kChoiceLayout = 0x1000000C;
    static constexpr UIElementID kTimedEntry = 0x10000102, kChoiceEntry = 0x1000010B;
    static constexpr std::int32_t kAutomaticAnswer = 3;

    RequestList(LayoutDesc* layout, const ElementDesc& desc);
    ~RequestList() override;

    void AttachToPlayer();
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000004B(std::uint64_t entity, std::int32_t kind, NoticeObject* bag, double start, float duration,
                             std::int32_t type) override
    {
        OnTimedRequest(entity, kind, static_cast<const PropertyValue*>(bag), start, duration, type);
    }
    void RecvNotice_100001C2(std::uint64_t entity, std::int32_t kind, NoticeObject* bag) override
    {
        OnChoiceRequest(entity, kind, static_cast<const PropertyValue*>(bag));
    }

    void OnTimedRequest(InstanceID entity, std::int32_t kind, const PropertyValue* bag, double start, float duration,
                        std::int32_t type);
    void OnChoiceRequest(InstanceID entity, std::int32_t kind, const PropertyValue* bag);
    void AcceptChoiceRequest(UIElement* entry, InstanceID choice, InstanceID entity);
    void DeclineChoiceRequest(UIElement* entry, InstanceID entity);
    // Removes the entry (destroyed later) and lays the list out again.
    void RemoveEntry(UIElement* entry);

private:
    InstanceID m_player = kInvalidEntityInstanceID;
    bool m_attached = false;
};
