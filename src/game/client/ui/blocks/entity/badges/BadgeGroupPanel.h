// BadgeGroupPanel (0x10000057): a panel of entity badges (class 0x10000036) kept by key from its
// layout list (0x1000247A), and a partner model view (its first child of class 0x1000005E) that
// shows entries offered to the panel. Offering checks the entry, shows the panel and its partner
// when the partner takes it, and hides the partner again when a hidden panel's partner refused
// it; a close request for the panel (or for every panel) hides both. What checks and applies an
// entry, fills the partner and moves the focus lies with the panel framework and the entry
// rules, reached through BadgeGroupServices. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class PropertyValue;

class BadgeGroupServices {
public:
    virtual ~BadgeGroupServices() = default;
    // The entry rules: may this entry be shown (from a notice or offered)?
    virtual bool CheckEntry(InstanceID entity, DID data, const PropertyValue& value, bool fromNotice);
    // The partner takes the entry; false when it does not.
    virtual bool ApplyEntry(UIElement& partner, InstanceID entity, DID data, const PropertyValue& value,
                            bool fromNotice);
    // Loads the player's entries into the partner.
    virtual void FillPartner(UIElement& partner);
    // Gives the panel the keyboard focus and activates its top-level window.
    virtual void FocusAndActivate(UIElement& panel);
    // The panel's float for one of its badge keys, and the partner's use of a chosen badge's key
    // with it (an entry message on the badge).
    virtual float ValueForEntry(std::uint32_t key);
    virtual void ApplyEntryValue(UIElement& partner, std::int32_t key, std::int32_t second, bool flag, float amount);
};
BadgeGroupServices& GetBadgeGroupServices();
void SetBadgeGroupServices(BadgeGroupServices* services);

class BadgeGroupPanel : public UIElement_Type14, public ECM_Session, public ECM_Game06, public ECM_Game15 {
public:
    static constexpr std::uint32_t kClassId = 0x10000057;
    static constexpr std::uint32_t kBadgeClass = 0x10000036, kPartnerClass = 0x1000005E;
    static constexpr PropertyID kBadgeList = 0x1000247A, kBadgeKey = 0x10002477, kBadgeElement = 0x10002478;
    static constexpr PropertyID kEntryData = 0x10000421, kEntryValue = 0x100012C5;
    static constexpr std::int32_t kRefusedMessage = 0x1000015C, kSourcedMessage = 0x10000255;

    BadgeGroupPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~BadgeGroupPanel() override;

    void UpdateChildren() override;
    // The partner and hide buttons and the badges' entry messages, then the framework's handling.
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    // The close request: its first word is the panel's element id, 0 for every panel.
    void RecvNotice_1000004D(std::int32_t element, std::int32_t) override;

    void OnCloseRequest(UIElementID element);
    void ShowPartner();
    void OfferEntry(InstanceID entity, DID data, const PropertyValue& value);
    // The game's notice of an entry for the panel: the value is a property collection.
    void OnEntryNotice(InstanceID entity, const PropertyValue& value, const void* source);
    // An item asks the panel to show its entry (its instance, its data object and the value it
    // carries, a PropertyValue or none): a bundle offers each of its entries.
    void RecvNotice_100001AF(std::uint64_t instance, std::int32_t data, NoticeObject* value) override;
    // While set, item requests are ignored.
    void SetRequestsSuppressed(bool on) { m_requestsSuppressed = on; }
    bool AreRequestsSuppressed() const { return m_requestsSuppressed; }

    UIElement* GetPartner() const { return m_partner; }
    UIElementID FindBadge(std::uint32_t key) const;
    std::uint32_t FindKey(UIElementID element) const;
    bool GetPlayerFlagged() const { return m_playerFlagged; }

private:
    void WatchFlaggedPlayer();

    std::unordered_map<std::uint32_t, UIElementID> m_badgesByKey;
    std::unordered_map<UIElementID, std::uint32_t> m_keysByElement;
    UIElement* m_partner = nullptr;
    bool m_playerFlagged = false;
    bool m_requestsSuppressed = false;
};
