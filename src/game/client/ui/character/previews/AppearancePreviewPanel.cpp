/*
 * Opening runs in a fixed order: the preview copy is built first, then the rows, because building
 * a row also applies its value to that copy. Built rows and later row changes both go through
 * ApplyChoice, which fills m_chosen, the one list that Confirm prices and Commit sends. Confirm
 * only shows a dialog; the answer returns as notice 0x00000015 and leads to Commit, which ends in
 * Close. Script calls go through AppearanceScripts::Get(), whose defaults act on the local player.
 */
#include "game/client/ui/character/previews/AppearancePreviewPanel.h"

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/character/sheet/appearance/AppearanceOptionElement.h"
#include "game/client/ui/blocks/lists/RecordViewElement.h"
#include "game/client/ui/blocks/previews/ModelPreviewElement.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

namespace {

AppearanceScripts g_defaultAppearanceScripts;
AppearanceScripts* g_appearanceScripts = &g_defaultAppearanceScripts;

constexpr PropertyID kEntryKinds = 0x10001c80;
constexpr std::uint32_t kCostToken = 0x095ECAFE, kCostTable = 0x10000065;

// The three kinds of row an entry may hold.
struct RowKind {
    // `collection` names the field of an entry that holds the row's data; `value` names the enum
    // inside that data which is passed to ExtraA or ExtraB.
    PropertyID collection, value;
    bool extraA; // ExtraA, else ExtraB
    UIElementID layoutElement;
    bool inListA;
};
// The kinds are tested one by one, so one entry can yield several rows: with both 0x100000f4 and
// 0x10000cb1 it gives a row in list A using ExtraA and a row in list B using ExtraB.
constexpr RowKind kRowKinds[] = {{0x100000f4, 0x100004b2, true, 0x100014b0, true},
                                 {0x10000cb1, 0x10000db6, false, 0x100014b1, false},
                                 {0x100001e3, 0x100004b2, true, 0x100014b2, false}};

// A key missing from both values counts as equal, and a key present in only one counts as
// different. A value with no sub-collection is treated as lacking the key.
bool SameSub(const PropertyValue& a, const PropertyValue& b, PropertyID id)
{
    const PropertyCollection* left = a.GetSubCollection();
    const PropertyCollection* right = b.GetSubCollection();
    PropertyValue x, y;
    const bool hasX = left != nullptr && left->Get(id, x), hasY = right != nullptr && right->Get(id, y);
    if (hasX != hasY) return false;
    return !hasX || x.EqualsValue(y);
}

} // namespace

// Without a local player this returns false and leaves `out` untouched; the number-returning calls
// below give 0 in that case.
bool AppearanceScripts::Entries(PropertyValue& out)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeEntityScript_0837_0009(player, out);
}

std::uint32_t AppearanceScripts::ExtraA(std::uint32_t value)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_0837_000E(player, static_cast<std::int32_t>(value)) : 0;
}

std::uint32_t AppearanceScripts::ExtraB(std::uint32_t value)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_0837_000B(player, static_cast<std::int32_t>(value)) : 0;
}

std::uint32_t AppearanceScripts::Price(const Buffer<PropertyValue>& chosen)
{
    const WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? InvokeEntityScript_0837_000A(player, chosen) : 0;
}

void AppearanceScripts::Commit(const Buffer<PropertyValue>& chosen)
{
    if (const WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_0837_000D(player, chosen);
}

StringInfo AppearanceScripts::CostText(std::uint32_t amount)
{
    return InvokeScript_0194_0005(static_cast<std::int32_t>(amount));
}

bool AppearanceScripts::IsLive(InstanceID npc)
{
    return GetLiveEntityByInstanceID(npc) != nullptr;
}

AppearanceScripts& AppearanceScripts::Get()
{
    return *g_appearanceScripts;
}

// Null brings back the default scripts, so Get() always has an object to return. The pointer is
// kept but not owned, so an installed object must live until it is replaced.
void AppearanceScripts::Set(AppearanceScripts* scripts)
{
    g_appearanceScripts = scripts != nullptr ? scripts : &g_defaultAppearanceScripts;
}

// When the root is not found, construction stops before any subscription and every element pointer
// stays null, which is why the other methods test them. The base SetState is called by name to
// skip this class's override, which would also reset the angles.
AppearancePreviewPanel::AppearancePreviewPanel(UIMessageHandlerBase* host, bool) : UIMessageHandler(host)
{
    m_root = QueryHost(kLayoutKey, kRoot);
    if (m_root == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Appearance preview: no window\n");
        return;
    }
    // The cast gives null both for a missing element and for one of another type, so a layout
    // mismatch turns a feature off instead of crashing.
    m_modelView = dynamic_cast<ModelPreviewElement*>(m_root->FindDescendant(kModelView));
    m_turnPlus = m_root->FindDescendant(kTurnPlus);
    m_turnMinus = m_root->FindDescendant(kTurnMinus);
    m_listA = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kListA));
    m_listB = dynamic_cast<UIElement_ListBox*>(m_root->FindDescendant(kListB));
    m_costView = m_root->FindDescendant(kCostView);
    UIMessageHandler::SetState(false);
    m_root->SetVisible(false);
    if (m_modelView != nullptr) m_modelView->SetVisible(false);
    ECM_Game21::Subscribe(ECM_Game21::kId_1000027F, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Appearance preview: built\n");
}

// The root is passed to NotifyHost last, because the model view and the lists used before it were
// found beneath it.
AppearancePreviewPanel::~AppearancePreviewPanel()
{
    if (m_root != nullptr) ECM_Game21::SendNotice_10000280();
    UIMessageHandler::SetState(false);
    CancelTriggersFor(&m_triggers);
    m_npc = kInvalidEntityInstanceID;
    if (m_modelView != nullptr) m_modelView->DropPreview();
    ClearLists();
    ECM_Game06::Unsubscribe(ECM_Game06::kId_1000004D, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
    if (m_root != nullptr) NotifyHost(m_root);
}

UIElement* AppearancePreviewPanel::CreateRow(UIElementID id)
{
    return QueryHost(kLayoutKey, id);
}

// Switching on while already shown re-sorts the window among its siblings. Visibility follows
// IsShown(), read after the base call, and not the requested value.
void AppearancePreviewPanel::SetState(bool on)
{
    const bool wasOn = IsShown();
    UIMessageHandler::SetState(on);
    if (wasOn && on && m_root != nullptr) m_root->ResortInParent();
    if (on) m_baseAngle = m_angle = 0.0f;
    if (m_root != nullptr) m_root->SetVisible(IsShown());
    if (m_modelView != nullptr) m_modelView->SetVisible(IsShown());
}

// Shared by Open and Close. It sends no notice and leaves the dialog alone; both callers close
// that themselves.
void AppearancePreviewPanel::CloseSteps()
{
    SetState(false);
    CancelTriggersFor(&m_triggers);
    m_npc = kInvalidEntityInstanceID;
    // The choices of one opening never reach another.
    m_chosen.Clear();
    m_cost = 0;
}

void AppearancePreviewPanel::Open(InstanceID npc)
{
    if (npc != kInvalidEntityInstanceID) CloseSteps();
    m_dialog.Close();
    m_chosen.Clear();
    m_cost = 0;
    // For a valid id that is not live, the window stays closed and m_npc stays invalid, since
    // CloseSteps has already run.
    if (!AppearanceScripts::Get().IsLive(npc)) return;
    m_npc = npc;
    // The preview must exist before the list is built: rows are initialized with the previewed
    // entity, and ApplyChoice records nothing without one.
    BuildPreview();
    BuildChoiceList();
    SetState(true);
    // Registered under m_triggers, the same owner that CloseSteps and the destructor use to cancel
    // it.
    ScheduleUseRangeCheck(&m_triggers, this, npc);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Appearance preview: open, %d + %d rows\n",
                     m_listA != nullptr ? m_listA->GetItemCount() : 0, m_listB != nullptr ? m_listB->GetItemCount() : 0);
}

void AppearancePreviewPanel::Close()
{
    ECM_Game21::SendNotice_10000280();
    m_dialog.Close();
    CloseSteps();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Appearance preview: closed\n");
}

void AppearancePreviewPanel::ClearLists()
{
    // Items go from the end, so the index stays valid as the count shrinks, and each one is
    // destroyed as well as removed.
    for (UIElement_ListBox* list : {m_listA, m_listB})
        if (list != nullptr)
            while (list->GetItemCount() > 0) list->RemoveAndDestroyItemAt(list->GetItemCount() - 1);
}

void AppearancePreviewPanel::BuildPreview()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_modelView == nullptr || player == nullptr) return;
    m_modelView->DropPreview();
    // The copy wears what the player wears and looks as the player looks.
    m_modelView->ShowEntity(player);
}

// Every row is applied as soon as it is added, so m_chosen and m_cost normally hold the rows'
// starting values before the player touches anything. The scripts are asked for a price once per
// applied row.
void AppearancePreviewPanel::BuildChoiceList()
{
    if (m_listA == nullptr || m_listB == nullptr) return;
    ClearLists();
    PropertyValue entries;
    AppearanceScripts& scripts = AppearanceScripts::Get();
    if (!scripts.Entries(entries)) return;
    WorldEntity* preview = m_modelView != nullptr ? m_modelView->GetPreviewedWorldEntity() : nullptr;
    std::uint32_t size = 0;
    if (!entries.GetArraySize(size)) return;
    for (std::uint32_t i = 0; i < size; ++i) {
        PropertyValue entry;
        if (!entries.GetArrayElement(i, entry)) continue;
        const PropertyCollection* fields = entry.GetSubCollection();
        std::uint32_t kinds = 0;
        // Only entries with bit 2 set are used: kinds 3 passes, kinds 1 is skipped. An entry
        // without the field is skipped too.
        if (fields == nullptr || !fields->GetBitfield32(kEntryKinds, kinds) || (kinds & 2u) == 0) continue;
        for (const RowKind& kind : kRowKinds) {
            PropertyValue sub;
            if (!fields->Get(kind.collection, sub)) continue;
            UIElement* created = CreateRow(kind.layoutElement);
            auto* row = dynamic_cast<AppearanceOptionElement*>(created);
            // An element of the wrong type is still owned here and must be deleted; deleting null
            // does nothing. The break gives up the entry's remaining kinds but keeps rows already
            // added.
            if (row == nullptr) {
                delete created;
                break;
            }
            row->Initialize(sub, preview);
            std::uint32_t value = 0;
            // `value` stays 0 when the sub-collection is missing, and 0 is then what the script
            // receives.
            if (const PropertyCollection* subFields = sub.GetSubCollection()) subFields->GetEnum(kind.value, value);
            row->ShowRecordId(kind.extraA ? scripts.ExtraA(value) : scripts.ExtraB(value));
            (kind.inListA ? m_listA : m_listB)->AppendItem(row);
            ApplyChoice(row);
        }
    }
}

void AppearancePreviewPanel::RecordChoice(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    for (PropertyValue& held : m_chosen) {
        if (held.GetPropertyID() != id) continue;
        // Two 0x157 values with the same 0xA but a different 0xA4 are both kept; if both keys
        // match, the newer replaces the older in its place.
        if (id == kListProperty && !(SameSub(held, value, kListKeyA) && SameSub(held, value, kListKeyB))) continue;
        held.Assign(value);
        return;
    }
    m_chosen.Add(value);
}

// Accepts null because HandleMessage passes the result of a cast. Nothing is recorded unless the
// value could also be set on the preview, so the recorded list stays in step with what was
// applied.
void AppearancePreviewPanel::ApplyChoice(AppearanceOptionElement* row)
{
    if (row == nullptr) return;
    PropertyValue value;
    if (!row->GetValue(value)) return;
    WorldEntity* preview = m_modelView != nullptr ? m_modelView->GetPreviewedWorldEntity() : nullptr;
    if (preview == nullptr) return;
    EntityProperties::Set(preview, value);
    RecordChoice(value);
    // The price covers the whole list, not just this row, so it must follow RecordChoice.
    m_cost = AppearanceScripts::Get().Price(m_chosen);
    if (auto* view = dynamic_cast<RecordViewElement*>(m_costView)) {
        view->SetRecordId(m_cost);
        view->Refresh();
    }
}

void AppearancePreviewPanel::Confirm()
{
    if (m_modelView == nullptr || GetLocalPlayerEntity() == nullptr) return;
    AppearanceScripts& scripts = AppearanceScripts::Get();
    StringInfo text;
    text.SetTokenAndTable(kCostToken, kCostTable);
    // Asks for the price again instead of using m_cost, so the dialog shows the amount for the
    // list as it is now.
    text.SetVariableStringInfo(NameHash("COST"), scripts.CostText(scripts.Price(m_chosen)));
    PropertyCollection request;
    request.SetEnum(0x517, 2);
    request.SetStringInfo(0x472, text);
    request.SetBool(0x11C, true);
    m_dialog.Show(this, request);
}

void AppearancePreviewPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // Answers to other dialogs arrive here too. Request 0 is refused explicitly, so it can't match
    // a slot whose request is 0.
    if (request == 0 || request != m_dialog.GetRequest()) return;
    const PropertyCollection reply = TakeClosedDialogReply(request, answer);
    // The slot takes the answer before Commit runs, because Commit ends in Close, which acts on
    // the same slot.
    m_dialog.TakeAnswer(request);
    bool confirmed = answer != 0;
    // kDialogAnswer in the reply outranks the accepted flag: accepted with a stored false means no
    // commit. The flag is assigned again so the result doesn't depend on what a failed read left
    // behind.
    if (!reply.GetBool(kDialogAnswer, confirmed)) confirmed = answer != 0;
    if (confirmed) Commit();
}

// The choices must be sent and counted before Close, which clears them.
void AppearancePreviewPanel::Commit()
{
    AppearanceScripts::Get().Commit(m_chosen);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Appearance preview: committed %u choices\n", m_chosen.Count());
    Close();
}

// Hides the window without the rest of Close: the NPC, the choices and the triggers stay until the
// next Open or Close.
void AppearancePreviewPanel::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_root == nullptr || !IsShown()) return;
    if (value == 0 || static_cast<UIElementID>(value) == m_root->GetElementID()) SetState(false);
}

void AppearancePreviewPanel::RecvNotice_100001A0(std::uint64_t entity)
{
    if (m_npc == kInvalidEntityInstanceID || entity != m_npc) return;
    // Out of reach: the confirmation goes with the window.
    Close();
}

// Takes an absolute angle and doesn't wrap it: sixteen steps of 22.5 give 360, not 0.
void AppearancePreviewPanel::Turn(float angle)
{
    m_angle = angle;
    if (m_modelView != nullptr) m_modelView->SetHeadingNow(m_angle);
}

int AppearancePreviewPanel::HandleMessage(UIMessage& message)
{
    // The null tests on sender below matter because the turn buttons and the model view may
    // themselves be null, and a message without a target would then match them.
    UIElement* sender = message.target;
    const UIElementID id = sender != nullptr ? sender->GetElementID() : 0;
    if (message.type == 53 && (id == kCloseA || id == kCloseB)) Close();
    else if (message.type == 53 && id == kConfirm) Confirm();
    else if ((message.type == 53 || message.type == 41) && sender != nullptr && sender == m_turnPlus) Turn(m_angle + kTurnStep);
    else if ((message.type == 53 || message.type == 41) && sender != nullptr && sender == m_turnMinus) Turn(m_angle - kTurnStep);
    else if ((message.type == 53 || message.type == 41) && (id == kZoomNear || id == kZoomFar)) {
        if (m_modelView != nullptr) m_modelView->ZoomTo(id == kZoomNear ? 0.5f : 1.0f);
    } else if (message.type == 37 && sender != nullptr && sender == static_cast<UIElement*>(m_modelView)) {
        // The first message only stores the start; later ones turn relative to it, so rounding
        // doesn't build up. Starting at angle 45 with x 100, a move to x 140 gives 45 + 40 * -0.5
        // = 25.
        if (!m_dragging) {
            m_dragStartX = message.localX;
            m_dragStartY = message.localY;
            m_baseAngle = m_angle;
            m_dragging = true;
        } else {
            Turn(m_baseAngle + static_cast<float>(message.localX - m_dragStartX) * kDragTurn);
        }
    } else if (message.type == 14 && sender != nullptr && sender == static_cast<UIElement*>(m_modelView)) {
        m_dragging = false;
    } else if (message.type == AppearanceOptionElement::kChangedMessage) {
        ApplyChoice(dynamic_cast<AppearanceOptionElement*>(sender));
    }
    // The base handler sees every message, including those already acted on above.
    return UIMessageHandler::HandleMessage(message);
}
