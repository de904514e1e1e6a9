/*
 * Runs the character choice from the arriving notice to the player's answer. The notice's records
 * are copied into entries, sorted and turned into rows, and the panel is shown with a timer
 * running. Header clicks reorder the rows, while a row double-click, the two buttons, the timer, a
 * player property or a close notice end the choice through Choose or Decline. Both of these hide
 * the panel and stop the timer before they call a script. Each row carries its character's id and
 * value as properties, so answering and sorting need no separate copy of the entries.
 */
#include "game/client/ui/dialogs/objects/gmCharacterChoiceHandler.h"

#include <algorithm>
#include <bit>
#include <new>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "game/client/records/plain/SmallValueRecords.h"
#include "game/client/ui/dialogs/objects/CharacterChoiceRowSort.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "shell/client/TriggerScheduler.h"

namespace {

constexpr std::uint32_t kChoiceHeaderClick = 30, kChoiceRowKey = 50, kChoiceActivate = 53;
constexpr std::uintptr_t kDoubleClickA = 51, kDoubleClickB = 76;

// The pointer is the handler that StartTimer passed in; the destructor cancels the timer so that
// it is not used after the handler is gone.
bool ChoiceTimerFired(void* handler)
{
    static_cast<gmCharacterChoiceHandler*>(handler)->TimeOut();
    return false;
}

void TrackHover(UIElement* element, bool on)
{
    if (element != nullptr) element->SetFlags1(UIElement::kF1RestMessages, on);
}

UIElement* ChoiceText(UIElement* row, UIElementID id)
{
    UIElement* child = row->FindDescendant(id);
    return child != nullptr ? child->IsA(16) : nullptr;
}

} // namespace

CharacterChoiceEntry gmCharacterChoiceHandler::EntryOf(const NamedIdRecord& record)
{
    CharacterChoiceEntry entry;
    entry.id = record.id;
    entry.name = record.name;
    // w1 holds the float's bit pattern, so it is reinterpreted, not converted: 0x3F800000 becomes
    // 1.0, where a numeric conversion would give 1065353216.
    entry.value = std::bit_cast<float>(record.w1);
    entry.level = static_cast<std::int32_t>(record.w2);
    entry.category = record.w3;
    entry.marked = record.flag != 0;
    return entry;
}

gmCharacterChoiceHandler::gmCharacterChoiceHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    // Without a panel nothing is subscribed, so no notice reaches the handler.
    if (m_panel != nullptr) {
        SetState(false);
        UIElement* title = m_panel->FindDescendant(kTitle);
        m_title = title != nullptr ? title->IsA(16) : nullptr;
        UIElement* list = m_panel->FindDescendant(kList);
        m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
        ECM_Game39::Subscribe(ECM_Game39::kId_10000145, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmCharacterChoiceHandler: %s\n",
                     m_panel != nullptr ? "panel made" : "no panel");
}

gmCharacterChoiceHandler::~gmCharacterChoiceHandler()
{
    StopTimer();
    DetachAll();
    // The stored pointer is only compared with the current player, never dereferenced here, so a
    // player entity that has since been replaced is left alone.
    if (m_watched != nullptr && GetLocalPlayerEntity() == m_watched)
        EntityProperties::RemoveListener(m_watched, kDeclineFlag, this);
    m_list = nullptr;
    if (m_panel != nullptr) NotifyHost(m_panel);
}

void gmCharacterChoiceHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Visibility follows IsShown after the base class has taken the new state, rather than the
    // argument itself.
    if (m_panel != nullptr) m_panel->SetVisible(IsShown());
}

void gmCharacterChoiceHandler::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        EntityProperties::AddListener(player, kDeclineFlag, this, false);
        m_watched = player;
    }
    // One notice is enough; staying subscribed would add the listener again at the next one.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void gmCharacterChoiceHandler::OnPlayerProperty(const PropertyValue& value)
{
    bool on = false;
    if (value.GetPropertyID() == kDeclineFlag && value.GetBool(on) && on) Decline();
}

void gmCharacterChoiceHandler::RecvNotice_10000145(NoticeObject* title, NoticeObjectList* entries)
{
    std::vector<CharacterChoiceEntry> copied;
    // A null list gives an empty choice. The records are copied, so the rows do not depend on the
    // sender's list.
    if (const auto* list = reinterpret_cast<const List<NamedIdRecord>*>(entries))
        for (auto it = list->Begin(); it != list->End(); ++it) copied.push_back(EntryOf(*it));
    Populate(title != nullptr ? *static_cast<const StringInfo*>(title) : StringInfo(), std::move(copied));
}

void gmCharacterChoiceHandler::Populate(const StringInfo& title, std::vector<CharacterChoiceEntry> entries)
{
    if (m_list != nullptr) m_list->ClearItems();
    // Column 0 matches no header, so the first click on any header sorts ascending, even if the
    // previous list was left sorted by that column.
    m_sortColumn = 0;
    m_descending = 0;
    UpdateSortArrows(m_panel, 0, false);
    SetElementText(m_title, title);
    // By value ascending; equal values keep the order they came in.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CharacterChoiceEntry& a, const CharacterChoiceEntry& b) { return a.value < b.value; });
    for (const CharacterChoiceEntry& entry : entries) AddRow(entry);
    // Starting again cancels the earlier timer, so a list that replaces another gets the full 30
    // seconds.
    StartTimer();
    // Rows were added lowest value first: values 3, 1, 2 preselect the row with 1. The choose
    // button takes the list's current item, so this gives it one from the start.
    if (m_list != nullptr && m_list->GetItemCount() > 0) m_list->SelectIndex(0, false);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmCharacterChoiceHandler: %u characters to choose from\n",
                     static_cast<unsigned>(entries.size()));
}

void gmCharacterChoiceHandler::AddRow(const CharacterChoiceEntry& entry)
{
    if (m_list == nullptr) return;
    UIElement* row = m_list->CreateItemFromTemplate(kRow, nullptr);
    if (row == nullptr) return;
    ObjectDialogScripts& scripts = ObjectDialogScripts::Get();
    UIElement* name = ChoiceText(row, choicesort::kNameText);
    StringInfo markText;
    markText.SetTokenAndTable(kMarkToken, kMarkTable);
    // The mark text receives the character's name as a variable.
    markText.SetVariableStringInfo(kNameVariable, entry.name);
    SetElementText(name, entry.marked ? markText : entry.name);
    if (entry.marked) {
        if (name != nullptr) name->SetState(kMarkedState);
    } else {
        std::int32_t state = 0;
        if (!scripts.LevelState(entry.level, state)) return; // the row keeps only its name
        if (name != nullptr) name->SetState(static_cast<StateID>(state));
    }
    TrackHover(name, false);
    UIElement* category = ChoiceText(row, choicesort::kCategoryText);
    StringInfo categoryText;
    if (EnumMapper::LookupStringInfo(kCategoryEnum, entry.category, categoryText)) SetElementText(category, categoryText);
    TrackHover(category, false);
    UIElement* value = ChoiceText(row, choicesort::kValueText);
    std::int32_t valueCategory = 0;
    // A value the script cannot place falls back to the default category, so the lookup below
    // still has a number to work with.
    if (!scripts.ValueCategory(entry.value, valueCategory)) valueCategory = kDefaultValueCategory;
    StringInfo valueText;
    if (EnumMapper::LookupStringInfo(kValueEnum, static_cast<std::uint32_t>(valueCategory), valueText))
        SetElementText(value, valueText);
    // The text shows only the value's category; the exact number is kept beside it for sorting, so
    // two rows with the same text can still be ordered by value.
    if (value != nullptr) value->SetFloatProperty(choicesort::kValueProperty, entry.value);
    TrackHover(value, false);
    // Choose reads this property back to learn which character the row stands for.
    row->SetInstanceIDProperty(kRowId, entry.id);
    // The flag is cleared on the three texts and set on the row, so the row is the one to ask for
    // rest messages.
    TrackHover(row, true);
    if (entry.marked) {
        StringInfo tooltip;
        tooltip.SetTokenAndTable(kMarkTooltip, kMarkTable);
        for (UIElement* element : {row, name, category, value})
            if (element != nullptr) SetElementTooltipText(element, tooltip);
    }
}

void gmCharacterChoiceHandler::Sort(UIElementID header)
{
    // Must run before m_sortColumn is overwritten, as it compares with the previous column. Three
    // clicks on one header give 0, 1, 0; a click on another header starts again at 0.
    m_descending = (header == m_sortColumn && m_descending == 0) ? 1 : 0;
    m_sortColumn = header;
    SortRows(m_panel, m_list, m_sortColumn, m_descending != 0);
}

void gmCharacterChoiceHandler::Choose(UIElement* row)
{
    // Hiding and stopping come before the script call: the timer can no longer decline a choice
    // already made, and if the script led to a new list, that list would not be hidden afterwards.
    SetState(false);
    StopTimer();
    // Null means the choose button was used; a double-click passes its own row.
    if (row == nullptr && m_list != nullptr) row = m_list->GetCurrentItem();
    std::uint64_t id = kInvalidEntityInstanceID;
    if (row != nullptr && row->GetInstanceIDProperty(kRowId, id) && id != kInvalidEntityInstanceID)
        ObjectDialogScripts::Get().Choose(id);
}

void gmCharacterChoiceHandler::Decline()
{
    SetState(false);
    StopTimer();
    ObjectDialogScripts::Get().DeclineChoice();
}

void gmCharacterChoiceHandler::TimeOut()
{
    Decline();
}

void gmCharacterChoiceHandler::StartTimer()
{
    StopTimer();
    TriggerScheduler* scheduler = TriggerScheduler::Get();
    // Without a scheduler the list stays open with no time limit.
    if (scheduler == nullptr) return;
    auto* trigger = new (std::nothrow) CallbackTrigger(&m_timer, &ChoiceTimerFired, this);
    if (trigger == nullptr) return;
    scheduler->Schedule(trigger, kAnswerSeconds);
    // Gives up the reference held since new. No pointer to the trigger is kept; StopTimer finds it
    // through its owner, m_timer.
    trigger->Release();
}

void gmCharacterChoiceHandler::StopTimer()
{
    CancelTriggersFor(&m_timer);
}

void gmCharacterChoiceHandler::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    if (m_panel == nullptr || !IsShown()) return;
    // A value of 0 or this panel's own element id closes the choice as a decline; other ids are
    // ignored, as is the notice while the panel is hidden.
    if (value == 0 || static_cast<UIElementID>(value) == m_panel->GetElementID()) Decline();
}

// A double-click counts only when the message's target is a row made from the kRow template, so
// message.target can be passed on as the row.
int gmCharacterChoiceHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kChoiceHeaderClick &&
        std::find(choicesort::kHeaders.begin(), choicesort::kHeaders.end(), message.targetId) != choicesort::kHeaders.end())
        Sort(message.targetId);
    else if (message.type == kChoiceRowKey && message.targetId == kRow &&
             (message.param1 == kDoubleClickA || message.param1 == kDoubleClickB))
        Choose(message.target);
    else if (message.type == kChoiceActivate && message.targetId == kChooseButton)
        Choose(nullptr);
    else if (message.type == kChoiceActivate && message.targetId == kDeclineButton)
        Decline();
    // Messages acted on above still go to the base class, whose result is returned.
    return UIMessageHandler::HandleMessage(message);
}
