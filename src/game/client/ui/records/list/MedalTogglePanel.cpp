/*
 * Keeps a set of medal toggles in step with the local player's bool properties and puts a dialog
 * between a click and a change. Attaching a player fills the icons and toggles and subscribes to
 * two notices. A click stores the wanted change beside the dialog's id, the dialog result notice
 * sends the request, and a second notice redraws the toggle. A tick means the property is false,
 * so values are inverted whenever they cross between property and button.
 */
#include "game/client/ui/records/list/MedalTogglePanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/state/data/DefinitionObjects.h"

namespace recordpanels {

namespace {

// The dialog's kind, text and "ask" switch.
constexpr PropertyID kDialogKindProperty = 0x517, kDialogText = 0x472, kDialogAsks = 0x11C;

// Layout members may be stored as Enum or UInt32; both are read into the same word, and other
// types count as missing.
bool MemberWord(const PropertyCollection& bag, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!bag.Get(id, value)) return false;
    switch (value.GetType()) {
    case PropertyType::Enum: return value.GetEnum(out);
    case PropertyType::UInt32: return value.GetUInt(out);
    default: return false;
    }
}

} // namespace

MedalTogglePanel::MedalTogglePanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

MedalTogglePanel::~MedalTogglePanel()
{
    // The dialog would otherwise outlive the panel that waits for its answer. Clearing the id
    // means no later result can match.
    if (m_pendingDialog != 0) CloseUIDialog(m_pendingDialog);
    m_pendingDialog = 0;
    UnbindWatcher();
    DetachAll();
}

bool MedalTogglePanel::LoadEnumIdMap(const PropertyValue& list, PropertyID keyProperty, PropertyID valueProperty,
                                     std::unordered_map<std::uint32_t, std::uint32_t>& out)
{
    if (list.GetType() != PropertyType::Array) return false;
    // An empty list holds no payload: no entries.
    std::uint32_t count = 0;
    if (!list.GetArraySize(count)) count = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // A malformed element is skipped and does not fail the whole list.
        if (!list.GetArrayElement(i, element)) continue;
        const PropertyCollection* bag = element.GetSubCollection();
        std::uint32_t key = 0, value = 0;
        if (bag == nullptr || !MemberWord(*bag, keyProperty, key) || !MemberWord(*bag, valueProperty, value)) continue;
        // For a duplicate key the first entry stays. The map is not cleared first, so entries
        // already in it also win.
        out.emplace(key, value);
    }
    return true;
}

void MedalTogglePanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // UpdateChildren can run more than once; the test keeps it from binding the watcher again.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void MedalTogglePanel::OnEntityAttached(WorldEntity* player)
{
    PropertyValue icons;
    std::unordered_map<std::uint32_t, std::uint32_t> iconIds;
    // Either list missing ends the setup before the subscriptions, so the panel then follows no
    // notices.
    if (!GetProperty(kIconList, icons) || !LoadEnumIdMap(icons, kIconKey, kIconElement, iconIds)) return;
    FillIcons(iconIds);
    PropertyValue toggles;
    if (!GetProperty(kToggleList, toggles)) return;
    // The toggle map is filled before subscribing, because the notice handler finds its buttons
    // through it.
    FillToggles(player);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000218, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "MedalTogglePanel: %zu toggles, following the local player\n",
                     m_toggles.size());
}

void MedalTogglePanel::OnEntityDetached(WorldEntity*)
{
    ECM_Game15::Unsubscribe(ECM_Game15::kId_10000218, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
}

void MedalTogglePanel::FillIcons(const std::unordered_map<std::uint32_t, std::uint32_t>& icons)
{
    // The medal icon table: per medal value a record and a second value.
    EncounterDefinitions table;
    if (!table) return;
    table.BuildKindTablesA();
    for (const auto& [value, iconId] : icons) {
        const std::int32_t* record = table.intByKindA.FindValue(value);
        const std::uint32_t* second = table.kindByKindA.FindValue(value);
        // An icon needs both table values; with one missing it keeps its present look.
        if (record == nullptr || second == nullptr) continue;
        UIElement* icon = FindDescendant(iconId);
        UIElement* typed = icon != nullptr ? icon->IsA(kIconClass) : nullptr;
        // Two checks: the element must answer to the icon class id and also implement the display
        // interface, or it is passed over.
        if (auto* target = dynamic_cast<RecordIconElement*>(typed))
            target->SetRecord(static_cast<std::uint32_t>(*record), 0, *second);
    }
}

void MedalTogglePanel::ShowToggle(UIElement* button, bool ticked)
{
    // Callers pass lookup results straight in, so a button that was not found is accepted here.
    if (button == nullptr) return;
    button->SetBoolProperty(kTicked, ticked);
    // The state element is searched from the button's parent because it sits beside the button,
    // not inside it. It changes together with the tick so the two agree.
    if (UIElement* parent = button->GetParent())
        if (UIElement* state = parent->FindDescendant(kStateElement)) state->SetState(ticked ? kTickedState : kUntickedState);
}

void MedalTogglePanel::FillToggles(WorldEntity* player)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kToggleList, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t buttonId = 0;
        if (!list.GetArrayElement(i, entry) || entry.GetType() != PropertyType::Enum || !entry.GetEnum(buttonId)) continue;
        UIElement* found = FindDescendant(buttonId);
        UIElement* button = found != nullptr ? found->IsA(9) : nullptr;
        if (button == nullptr) continue;
        std::uint32_t id = 0;
        if (!button->GetEnumProperty(kToggleProperty, id)) continue;
        // The element id is stored, not the pointer, so later notices look the button up in the
        // tree again. If two buttons name the same property, the first is the one notices update.
        m_toggles.emplace(id, buttonId);
        bool value = false;
        EntityProperties::InqBoolWithClassFallback(player, id, value);
        // A true property gives an empty box, a false one a tick.
        ShowToggle(button, !value);
    }
}

int MedalTogglePanel::HandleMessage(UIMessage& message)
{
    std::uint32_t id = 0;
    // Only clicks from inside this panel on an element that carries a property id count as
    // toggles.
    if (message.type == kClickMessage && message.target != nullptr && message.target->IsDescendantOf(this) &&
        message.target->GetEnumProperty(kToggleProperty, id)) {
        UIElement* button = message.target;
        // The click flipped the tick; it goes back so the toggle shows the property as it is.
        const bool flipped = button->IsPropertyTrue(kTicked);
        ShowToggle(button, !flipped);
        // Example: the property is true, so the box was empty. The click ticked it, flipped is
        // true, the box is emptied again, and wanted is false, the opposite of the current value.
        const bool wanted = !flipped;
        // With no owner panel or a dialog already open, the click ends with the tick put back.
        if (m_ownerPanel != nullptr && m_pendingDialog == 0) {
            StringInfo medal;
            std::uint32_t medalValue = 0;
            // If the medal's name cannot be found, the question is still asked, with a blank name.
            if (button->GetEnumProperty(kMedal, medalValue)) EnumMapper::LookupStringInfo(kMedalNames, medalValue, medal);
            StringInfo text;
            text.SetTokenAndTable(wanted ? kAskTrueToken : kAskFalseToken, kTextTable);
            text.SetVariableStringInfo(kMedalVariable, medal);
            PropertyCollection dialog;
            dialog.SetEnum(kDialogKindProperty, kDialogKind);
            dialog.SetStringInfo(kDialogText, text);
            dialog.SetBool(kDialogAsks, true);
            m_pendingDialog = ShowUIDialog(m_ownerPanel, dialog);
            // An id of 0 means no dialog opened; nothing is stored and the next click may try
            // again.
            if (m_pendingDialog != 0) {
                m_pendingProperty = id;
                m_pendingValue = wanted;
            }
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void MedalTogglePanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool accepted = IsUIDialogAccepted(properties);
    // The zero test matters because the pending id is 0 while no dialog is open, and a request of
    // 0 would otherwise match.
    if (request == 0 || request != m_pendingDialog) return;
    // Cleared before the answer is examined, so a declined dialog also frees the panel for the
    // next click.
    m_pendingDialog = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || accepted == 0 || m_pendingProperty == 0) return;
    PropertyValue change(m_pendingProperty);
    change.SetBool(m_pendingValue);
    RequestEntityPropertyChange(player, change);
    // The notice carries the tick, not the property: a wanted true sends 0, which unticks the
    // button. It goes out right after the request, without waiting for a reply.
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(m_pendingProperty), nullptr, m_pendingValue ? 0 : 1, false);
}

void MedalTogglePanel::RecvNotice_10000218(std::int32_t id, NoticeObject*, std::int32_t state, bool)
{
    // Notices for properties without a button on this page are ignored.
    const auto found = m_toggles.find(static_cast<std::uint32_t>(id));
    if (found == m_toggles.end()) return;
    UIElement* element = FindDescendant(found->second);
    ShowToggle(element != nullptr ? element->IsA(9) : nullptr, state != 0);
}

} // namespace recordpanels
