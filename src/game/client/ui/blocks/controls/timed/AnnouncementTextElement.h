// AnnouncementTextElement (0x10000068): game announcements, one text at a time. A posted text
// shows at once when display is allowed and nothing is on show; otherwise it waits: in queue
// mode every text waits its turn, in replace mode only the latest. The end of a display (UI
// message 0x1000000C) shows the next text or hides the element. The portal-space exit notice
// allows display, the block notice stops it; the local player's bool 0x10004DFA false drops
// every post. Main thread only.
#pragma once

#include <cstdint>
#include <deque>

#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class WorldEntity;

class AnnouncementTextElement : public UIElement_Text,
                                public ECM_Game02,
                                public ECM_Game15,
                                public ECM_Session,
                                public ECM_Physics,
                                public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x10000068;
    static constexpr PropertyID kEnabledProperty = 0x10004DFA;
    static constexpr std::uint32_t kDisplayEndMessage = 0x1000000C;
    static constexpr StateID kRestartState = 0x1000007A, kShowState = 0x10000079;

    AnnouncementTextElement(LayoutDesc* layout, const ElementDesc& desc);
    ~AnnouncementTextElement() override;

    void Post(const StringInfo& text);
    void SetQueueMode(bool on) { m_queueMode = on; }
    void Show(const StringInfo& text);
    void ShowNext();
    void Enqueue(const StringInfo& text);

    int HandleMessage(UIMessage& message) override;

    // Display allowed (leaving portal space) and blocked.
    void RecvNotice_100000B0() override;
    void RecvNotice_10000123(std::int32_t, std::int32_t, std::int32_t) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t argument) override;

    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }

    void WatchLocalPlayer();
    bool IsIdle() const { return m_idle; }
    bool IsDisplayAllowed() const { return m_displayAllowed; }
    bool IsQueueMode() const { return m_queueMode; }
    bool IsEnabled() const { return m_enabled; }
    std::size_t GetPendingCount() const { return m_pending.size(); }

private:
    void OnPlayerProperty(void* owner, const PropertyValue& value);

    bool m_idle = true;
    bool m_displayAllowed = false;
    bool m_queueMode = true;
    bool m_enabled = true;
    std::deque<StringInfo> m_pending;
    InstanceID m_watched = kInvalidEntityInstanceID;
};
