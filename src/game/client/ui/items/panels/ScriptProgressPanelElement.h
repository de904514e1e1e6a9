// ScriptProgressPanelElement (0x10000042): a text and a bar that follow two properties of the
// local player (0x10000578, 0x10000AD6); the bar fills with the ratio of the two numbers the game
// scripts give, its label names the player's kind. The panel hears the player from its arrival on
// and lets it go when it leaves. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/panels/listeners/ScriptProgressPanelListeners.h"

class ScriptProgressPanelElement : public UIElement_Type14, public ECM_Session, public ECM_Physics,
                                   public PropertyObserver, public ScriptProgressPanelHost {
public:
    static constexpr std::uint32_t kClassId = 0x10000042;
    static constexpr UIElementID kTextChild = 0x100001B6, kBarChild = 0x100001BC, kLabelChild = 0x100001B8,
                                 kRecordChild = 0x10002FE0;

    ScriptProgressPanelElement(LayoutDesc* layout, const ElementDesc& desc);
    ~ScriptProgressPanelElement() override;

    void UpdateChildren() override;
    // The session's notice: the panel starts hearing a player that exists.
    void OnPlayerAttached();

    void RecvNotice_LoginFinished() override { OnPlayerAttached(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPlayerProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnPlayerProperty(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // The host as the shared listener steps see it.
    ECM_Physics& PlayerNotices() override { return *this; }
    PropertyObserver& PropertyListener() override { return *this; }
    void RefreshText() override;
    UIElement* Bar() override { return m_bar; }
    UIElement* Label() override { return m_label; }
    UIElement_ListBox* List() override { return nullptr; }

    UIElement* GetText() const { return m_text; }
    UIElement* GetRecordSlot() const { return m_record; }
    bool IsHearingPlayer() const { return m_player != kInvalidEntityInstanceID; }

private:
    void OnPlayerProperty(void* owner, const PropertyValue& value);

    UIElement* m_text = nullptr;
    UIElement* m_bar = nullptr;
    UIElement* m_label = nullptr;
    UIElement* m_record = nullptr;
    InstanceID m_player = kInvalidEntityInstanceID;
};
