/*
 * Links badge keys to child elements in both directions and passes entries to a partner child
 * through a replaceable services object. UpdateChildren must run first: it fills the two maps,
 * finds the partner and subscribes to the notices. After that, item requests arrive at OfferEntry,
 * button and badge messages go through BadgeAttachTarget, and close requests hide the panel
 * together with its partner. The partner is a plain pointer that stays null when the layout has no
 * such child, so its users test it first.
 */
#include "game/client/ui/blocks/entity/badges/BadgeGroupPanel.h"

#include "core/log/LogSystem.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/entity/badges/EntityBadgeElement.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"
#include "game/client/ui/blocks/records/lists/ScriptQueryRefreshes.h"

namespace {

// Stands in while no services are installed, so callers always get a usable object and need no
// null test.
BadgeGroupServices g_defaultBadgeGroupServices;
BadgeGroupServices* g_badgeGroupServices = nullptr;

} // namespace

bool BadgeGroupServices::CheckEntry(InstanceID, DID, const PropertyValue&, bool)
{
    // The defaults accept an entry here but decline it in ApplyEntry, so with them OfferEntry
    // passes its check and then ends on the path where the partner does not take the entry.
    return true;
}

bool BadgeGroupServices::ApplyEntry(UIElement&, InstanceID, DID, const PropertyValue&, bool)
{
    return false;
}

void BadgeGroupServices::FillPartner(UIElement&) {}

void BadgeGroupServices::FocusAndActivate(UIElement&) {}

float BadgeGroupServices::ValueForEntry(std::uint32_t)
{
    return 0.0f;
}

void BadgeGroupServices::ApplyEntryValue(UIElement&, std::int32_t, std::int32_t, bool, float) {}

BadgeGroupServices& GetBadgeGroupServices()
{
    // Chosen anew on each call, so a replacement takes effect from the next call on. The installed
    // object is not owned here and must stay alive while it is set.
    return g_badgeGroupServices != nullptr ? *g_badgeGroupServices : g_defaultBadgeGroupServices;
}

void SetBadgeGroupServices(BadgeGroupServices* services)
{
    g_badgeGroupServices = services;
}

namespace {

// The panel as the shared message handler sees it: its partner, and its badges' keys by element.
class BadgeAttachTarget final : public AttachMessageTarget {
public:
    // Holds only a reference to the panel; HandleMessage makes one on the stack for each message,
    // so it does not outlive the call.
    explicit BadgeAttachTarget(BadgeGroupPanel& panel) : m_panel(panel) {}
    void ShowPartner() override { m_panel.ShowPartner(); }
    UIElement* GetPartner() override { return m_panel.GetPartner(); }
    bool FindEntryValue(const UIMessage& message, std::int32_t& value) override
    {
        const std::uint32_t key = m_panel.FindKey(message.targetId);
        // UpdateChildren stores no pair with a zero key, so 0 can stand for an element that is not
        // one of the badges.
        if (key == 0) return false;
        value = static_cast<std::int32_t>(key);
        return true;
    }
    float EntryFloat(std::int32_t value) override
    {
        return GetBadgeGroupServices().ValueForEntry(static_cast<std::uint32_t>(value));
    }
    void ApplyEntryValue(std::int32_t value, std::int32_t second, bool flag, float amount) override
    {
        if (UIElement* partner = m_panel.GetPartner())
            GetBadgeGroupServices().ApplyEntryValue(*partner, value, second, flag, amount);
    }

private:
    BadgeGroupPanel& m_panel;
};

} // namespace

BadgeGroupPanel::~BadgeGroupPanel()
{
    DetachAll();
}

void BadgeGroupPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    PropertyValue list;
    std::uint32_t count = 0;
    if (GetProperty(kBadgeList, list) && list.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue record;
            // A malformed record is skipped by itself, and the records after it still load.
            if (!list.GetArrayElement(i, record) || record.GetType() != PropertyType::Struct) continue;
            const PropertyCollection* members = record.GetSubCollection();
            PropertyValue keyValue, idValue;
            std::uint32_t key = 0, id = 0;
            if (members == nullptr || !members->Get(kBadgeKey, keyValue) || !keyValue.GetBitfield32(key) ||
                !members->Get(kBadgeElement, idValue) || !ReadEnumeratedWord(idValue, id))
                continue;
            UIElement* found = FindDescendant(id);
            if (found == nullptr || found->IsA(kBadgeClass) == nullptr) continue;
            // The badge lets go of any entity it had bound itself to, which also sets its values
            // to 0 and hides it.
            if (auto* badge = dynamic_cast<EntityBadgeElement*>(found)) badge->Unbind();
            if (key != 0 && id != 0) {
                // Repeats overwrite: if key 5 is listed for element A and then for element B,
                // FindBadge(5) gives B, while FindKey gives 5 for both A and B.
                m_badgesByKey[key] = id;
                m_keysByElement[id] = key;
            }
        }
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001AF, this);
    SetVisible(false);
    // Looks at direct children only and stops at the first match, so a second partner in the
    // layout is ignored.
    for (UIElement* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling())
        if (child->IsA(kPartnerClass) != nullptr) {
            m_partner = child;
            child->SetFlags2(kF2Tooltip, true);
            break;
        }
    // Without a player there is no id to test for flags yet, so the test waits for the login
    // notice.
    if (GetLocalPlayerEntity() == nullptr)
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    else
        WatchFlaggedPlayer();
}

int BadgeGroupPanel::HandleMessage(UIMessage& message)
{
    BadgeAttachTarget target(*this);
    HandleAttachMessage(*this, message, target);
    return UIElement_Type14::HandleMessage(message);
}

void BadgeGroupPanel::RecvNotice_100001AF(std::uint64_t instance, std::int32_t data, NoticeObject* value)
{
    // The items that raise the notice hand the value they carry as a PropertyValue, or none.
    const PropertyValue none;
    // Both sides are const lvalues, so the reference binds without a copy; that is why the empty
    // value is a named local that lasts until the request returns. The cast is unchecked, so the
    // sender must pass a PropertyValue.
    const PropertyValue& carried = value != nullptr ? *static_cast<const PropertyValue*>(value) : none;
    RequestItemAction(m_requestsSuppressed, instance, static_cast<DID>(data), carried,
                      [this](InstanceID entity, DID object, const PropertyValue& entry) { OfferEntry(entity, object, entry); });
}

void BadgeGroupPanel::WatchFlaggedPlayer()
{
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // The member doubles as a guard: however often login or a child update leads here, the
    // subscription below is made once.
    if (!InstanceIDHasAnyFlag(player) || m_playerFlagged) return;
    m_playerFlagged = true;
    ECM_Game06::Subscribe(ECM_Game06::kId_10000065, this);
}

void BadgeGroupPanel::RecvNotice_LoginFinished()
{
    if (GetLocalPlayerEntity() != nullptr) WatchFlaggedPlayer();
}

void BadgeGroupPanel::RecvNotice_1000004D(std::int32_t element, std::int32_t)
{
    LogNoticeHeard("BadgeGroupPanel", *this, "a window is asked to close");
    OnCloseRequest(static_cast<UIElementID>(element));
}

void BadgeGroupPanel::OnCloseRequest(UIElementID element)
{
    if (element != 0 && element != GetElementID()) return;
    // The test is on the panel, so a partner shown while the panel itself is hidden is left alone
    // by a close request.
    if (!IsVisibleOnScreen()) return;
    SetVisible(false);
    if (m_partner != nullptr) m_partner->SetVisible(false);
}

void BadgeGroupPanel::ShowPartner()
{
    // Showing needs a local player, but filling does not: the partner is filled in both cases.
    if (GetLocalPlayerEntity() != nullptr && m_partner != nullptr) m_partner->SetVisible(true);
    if (m_partner != nullptr) GetBadgeGroupServices().FillPartner(*m_partner);
}

void BadgeGroupPanel::OfferEntry(InstanceID entity, DID data, const PropertyValue& value)
{
    BadgeGroupServices& services = GetBadgeGroupServices();
    if (!services.CheckEntry(entity, data, value, false)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BadgeGroupPanel: the entry of 0x%08X is refused\n", data);
        InvokeScript_010C_0001(kRefusedMessage);
        return;
    }
    // Taken before anything is shown, because the failure path at the end must know whether this
    // call opened the partner.
    const bool wasShown = IsVisibleOnScreen();
    // ShowPartner also fills the partner, so it comes before ApplyEntry puts the offered entry in.
    // A panel already on screen skips this and keeps the partner as it is.
    if (!wasShown) ShowPartner();
    if (m_partner != nullptr && services.ApplyEntry(*m_partner, entity, data, value, false)) {
        // The panel becomes visible only once the partner has taken the entry, and it is moved in
        // its parent's order before it receives the focus.
        SetVisible(true);
        ResortInParent();
        services.FocusAndActivate(*this);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BadgeGroupPanel: shows the entry of 0x%08X\n", data);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "BadgeGroupPanel: its partner does not take the entry of 0x%08X\n",
                     data);
    // Undoes only what this call did: with the panel already on screen, a declined entry leaves
    // the partner showing what it had.
    if (!wasShown && m_partner != nullptr) m_partner->SetVisible(false);
}

// Works like OfferEntry without the display steps: the entry is unpacked from the collection,
// checked and applied with the notice flag set, and neither the panel nor the partner is shown or
// hidden. A notice with a source only invokes a script message and applies nothing.
void BadgeGroupPanel::OnEntryNotice(InstanceID entity, const PropertyValue& value, const void* source)
{
    if (source != nullptr) {
        InvokeScript_010C_0001(kSourcedMessage);
        return;
    }
    DID data = 0;
    PropertyValue held, entryValue;
    const PropertyCollection* members = value.GetType() == PropertyType::Struct ? value.GetSubCollection() : nullptr;
    std::uint32_t word = 0;
    // The id counts only when it is stored as UInt32; a missing field or one of another type
    // leaves data at 0.
    if (members != nullptr && members->Get(kEntryData, held) && held.GetType() == PropertyType::UInt32 &&
        held.GetUInt(word))
        data = word;
    if (data == InvalidDID) return;
    // The value is optional: without it an empty PropertyValue goes on to the check and to the
    // partner.
    if (members != nullptr) members->Get(kEntryValue, entryValue);
    BadgeGroupServices& services = GetBadgeGroupServices();
    if (!services.CheckEntry(entity, data, entryValue, true)) {
        InvokeScript_010C_0001(kRefusedMessage);
        return;
    }
    if (m_partner != nullptr) services.ApplyEntry(*m_partner, entity, data, entryValue, true);
}

UIElementID BadgeGroupPanel::FindBadge(std::uint32_t key) const
{
    // Uses find because operator[] would insert an entry for each unknown key and could not be
    // used in a const method. An unknown key gives 0, which is never stored as an element id.
    const auto at = m_badgesByKey.find(key);
    return at != m_badgesByKey.end() ? at->second : 0;
}

std::uint32_t BadgeGroupPanel::FindKey(UIElementID element) const
{
    const auto at = m_keysByElement.find(element);
    return at != m_keysByElement.end() ? at->second : 0;
}
