/*
 * Runs the quest dialog from offer to answer: a notice on the player entity or a shared offer
 * names an object and a record, the page data's kind selects one of seven pages, and the clicked
 * button is turned into a response for the scripts. One offer is open at a time, and a valid
 * m_object is what marks it as open. Opening sets the object, record and range watch before any
 * page is built, so that Close can undo them after a failure at any later step. SelectPage leaves
 * the data and record on the page, and Answer finds them again by walking up from the clicked
 * button. Range, notices and watched player properties can also end the offer, all through Close.
 */
#include "game/client/ui/dialogs/quest/gmQuestDialogHandler.h"

#include <algorithm>
#include <iterator>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/records/rewards/RewardList.h"
#include "game/client/ui/records/rewards/TextList.h"
#include "game/client/ui/dialogs/quest/QuestDialogScripts.h"
#include "game/client/ui/requests/store/StoreLinkElement.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"

namespace quest_dialog {

constexpr std::uint32_t kClick = 53;
constexpr std::uint32_t kReminderKind = 3;
constexpr float kReminderRange = 10.0f;
constexpr std::int32_t kShareNotice = 20;
// The login handler adds listeners from this table and the destructor removes them from it, so an
// id added here is covered on both sides.
constexpr PropertyID kWatched[3] = {470, 0x10004A69, 0x100009E8};
constexpr UIElementID kCloseButtons[4] = {0x10000558, 0x10000560, 0x10000563, 0x10000567};
// A click on one of these accepts a shared offer or goes on to build a response; ids outside this
// table, the close table, kAbandon and kShare never reach Answer.
constexpr UIElementID kAnswerButtons[6] = {0x1000055C, 0x1000055F, 0x10000562, 0x10000565, 0x10002262, 0x10002FEA};
constexpr UIElementID kAbandon = 0x1000055D;

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text(token);
    text.SetTable(table);
    return text;
}

// Null when the value holds no collection; callers treat that as an offer without page data.
const PropertyCollection* DataOf(const PropertyValue& data)
{
    return data.GetSubCollection();
}

// The array size is deduced from the argument, so a table can grow without a count being passed
// along.
template <std::size_t N> bool Contains(const UIElementID (&ids)[N], UIElementID id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

void Show(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

} // namespace quest_dialog

using namespace quest_dialog;

// Looks up the window and its fixed controls, then subscribes to the global notices. Without a
// window the handler still subscribes, but Find returns null and SetState does nothing, so nothing
// is ever shown.
gmQuestDialogHandler::gmQuestDialogHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_panel = QueryHost(kLayoutKey, kPanel);
    if (m_panel != nullptr) {
        if (UIElement* title = Find(kTitle)) m_title = dynamic_cast<UIElement_Text*>(title->IsA(16));
        if (UIElement* accept = Find(kAccept)) m_accept = accept->IsA(9);
        if (UIElement* link = Find(kRequirements)) m_requirements = link->IsA(StoreLinkElement::kClassId);
        if (UIElement* share = Find(kShare)) m_share = share->IsA(9);
        if (UIElement* list = Find(kRewardList))
            m_rewardList = dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
        Show(m_requirements, false);
        Show(m_share, false);
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_10000453, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_100002E8, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001A0, this);
    // The handler may be built after the player has entered the world, when no further login
    // notice is due; the player's sources are then attached at once.
    if (GetLocalPlayerEntity() != nullptr) RecvNotice_LoginFinished();
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quest dialog: built, %s\n",
                     m_panel != nullptr ? "window found" : "no window");
}

gmQuestDialogHandler::~gmQuestDialogHandler()
{
    // Closing comes first because it may still have to decline a shared offer and drop the range
    // watch, which needs the object and record.
    Close();
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity())
        for (PropertyID id : kWatched) EntityProperties::RemoveListener(player, id, this);
    if (m_panel != nullptr) NotifyHost(m_panel);
}

UIElement* gmQuestDialogHandler::Find(UIElementID id) const
{
    return m_panel != nullptr ? m_panel->FindDescendant(id) : nullptr;
}

// The panel follows IsShown after the base class has handled the change, not the requested value
// directly, so the two cannot disagree.
void gmQuestDialogHandler::SetState(bool shown)
{
    if (m_panel == nullptr) return;
    UIMessageHandler::SetState(shown);
    m_panel->SetVisible(IsShown());
}

// Offers and the closing notices arrive from the player entity as a source, so they can be
// subscribed only once that entity exists. With no player it returns and waits for the next login
// notice.
void gmQuestDialogHandler::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Game81::SubscribeToSource(source, ECM_Game81::kId_10000179, this);
    ECM_Game81::SubscribeToSource(source, ECM_Game81::kId_1000001D, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000213, this);
    for (PropertyID id : kWatched)
        if (!EntityProperties::IsListening(player, this, id)) EntityProperties::AddListener(player, id, this, false);
}

// Sets up two ways of noticing that the object is gone: its own physics notice, if the entity is
// present, and a use-range check that is scheduled either way. Close takes both down.
void gmQuestDialogHandler::Watch(InstanceID object)
{
    if (WorldEntity* entity = GetEntityByInstanceID(object))
        ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    ScheduleUseRangeCheck(&m_distanceWatch, this, object);
}

void gmQuestDialogHandler::RecvNotice_10000179(Entity*, std::uint64_t object, std::int32_t record)
{
    Open(object, static_cast<DID>(record));
}

// Opens an offer for which the page data must still be fetched. Shared offers go straight to the
// record page, while offers from objects go through OpenPage and its page kinds.
void gmQuestDialogHandler::Open(InstanceID object, DID record)
{
    if (object == kInvalidEntityInstanceID) return;
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // An id of kind 2 that is not the local player counts as another player sharing a record. The
    // player's own id takes the object path.
    const bool shared = IsKind2InstanceID(object) && object != player;
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    if (m_object != kInvalidEntityInstanceID) {
        // One dialog at a time: another player's offer is declined at once.
        if (shared) scripts.AnswerShared(object, record, false);
        return;
    }
    m_response.Clear();
    // Set before the watch and the script calls, since each failure below goes through Close,
    // which needs the object to unsubscribe and to answer.
    m_object = object;
    Watch(object);
    m_record = record;
    m_fromPlayer = false;
    PropertyValue data;
    if (shared) {
        // Set before the page data is requested: if the request or the page fails, Close sees the
        // flag and declines the offer, so the sharing side still gets an answer.
        m_fromPlayer = true;
        if (scripts.SharedOffer(record, data) && DataOf(data) != nullptr) {
            ShowRecord(record);
            if (RecordPage(data)) {
                SetState(true);
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quest dialog: a shared offer of 0x%08X\n",
                                 static_cast<unsigned>(record));
                return;
            }
        }
        Close();
        return;
    }
    WorldEntity* entity = GetLiveEntityByInstanceID(object);
    if (entity == nullptr || !scripts.ObjectOffer(entity, record, data) || !OpenPage(record, data)) Close();
}

// The notice already carries the page data, so no script is asked for it; a notice without data is
// ignored.
void gmQuestDialogHandler::RecvNotice_1000001D(Entity*, std::uint64_t object, std::int32_t record, NoticeObject* data)
{
    if (const auto* value = static_cast<const PropertyValue*>(data))
        OpenWithData(object, static_cast<DID>(record), *value);
}

void gmQuestDialogHandler::OpenWithData(InstanceID object, DID record, const PropertyValue& data)
{
    // Unlike Open, a busy dialog drops the new offer without any answer, as this path never marks
    // an offer as shared.
    if (m_object != kInvalidEntityInstanceID) return;
    m_response.Clear();
    m_fromPlayer = false;
    m_object = object;
    m_record = record;
    Watch(object);
    if (!OpenPage(record, data)) Close();
}

// Fills what is common to all pages: the title with its level state and the accept, share and
// requirements controls. It hides the record part, so it has to run before RecordPage, which shows
// that part again.
void gmQuestDialogHandler::ShowRecord(DID record)
{
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    PropertyCollection quest;
    StringInfo name;
    if (scripts.LoadQuest(record, quest) && quest.GetStringInfo(kQuestName, name) && name.Resolve(true, false) &&
        m_title != nullptr) {
        StringInfo title = TableText(kTitleToken, kTable);
        title.SetVariableStringInfo(kTitleVariable, name);
        m_title->SetTextContent(title);
        m_title->SetState(scripts.LevelState(RecordLevel(quest, GetLocalPlayerEntity())));
    }
    RefreshAcceptControls(record);
    Show(Find(kRecordPart), false);
}

// Builds the page for the kind in the data. False means that nothing was shown and the caller must
// close; the kind defaults to 0, which no case handles, so data without a kind is refused.
bool gmQuestDialogHandler::OpenPage(DID record, const PropertyValue& data)
{
    const PropertyCollection* values = DataOf(data);
    if (values == nullptr) return false;
    ShowRecord(record);
    std::uint32_t kind = 0;
    if (!values->GetEnum(kKind, kind)) kind = 0;
    bool built = false;
    switch (kind) {
    case 1:
    case 3:
    case 5:
    case 10:
        built = TextPage(data, kTextKind);
        // Kinds 3 and 5 use page 4, kinds 1 and 10 page 3. The text is built first, so a record
        // without text never selects a page.
        if (built) SelectPage(kind == 3 || kind == 5 ? 4 : 3, data);
        break;
    case 2: built = OfferPage(data, true); break;
    case 4: built = OfferPage(data, false); break;
    case 6: built = RecordPage(data); break;
    case 12: {
        built = TextPage(data, kTextKind);
        if (!built) break;
        // This page has a second caption on one of its buttons. It is optional: if the script
        // gives no text, the button keeps its caption and the page still opens.
        StringInfo second;
        if (UIElement* page = Find(kPages[5]))
            if (UIElement* button = page->FindDescendant(kSecondText))
                if (QuestDialogScripts::Get().PageText(record, data, kSecondTextKind, second))
                    if (auto* caption = dynamic_cast<UIElement_Text*>(button->IsA(16))) caption->SetTextContent(second);
        SelectPage(5, data);
        break;
    }
    case 13:
        built = TextPage(data, kTextKind);
        if (built) {
            SelectPage(6, data);
            // SelectPage makes the page visible before it stores the data on it; this second hide
            // and show happens with the data and record already in place.
            Show(Find(kPages[6]), false);
            Show(Find(kPages[6]), true);
        }
        break;
    default:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quest dialog: page kind %u is not known; closed\n",
                         static_cast<unsigned>(kind));
        return false;
    }
    if (!built) return false;
    // The scripts hear of the page only after it has been built, and before the window becomes
    // visible.
    QuestDialogScripts::Get().PageShown(m_object, record, data);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Quest dialog: offer 0x%08X of 0x%016llX, page %d shown\n",
                     static_cast<unsigned>(record), static_cast<unsigned long long>(m_object), GetShownPage());
    return true;
}

// The result tells whether the scripts had a text, not whether it was displayed: a layout without
// the text element still counts as success.
bool gmQuestDialogHandler::TextPage(const PropertyValue& data, std::uint32_t kindToken)
{
    StringInfo text;
    if (!QuestDialogScripts::Get().PageText(m_record, data, kindToken, text)) return false;
    if (UIElement* element = Find(kPageText))
        if (auto* pageText = dynamic_cast<UIElement_Text*>(element->IsA(16))) pageText->SetTextContent(text);
    return true;
}

// Makes one reward element, fills it according to its type and appends it to the list. The flag
// matters only to a TextList and `quest` only to a RewardList, which is why callers adding plain
// lines pass null.
UIElement* gmQuestDialogHandler::AddReward(UIElementID id, bool flag, const PropertyCollection* quest)
{
    if (m_rewardList == nullptr) return nullptr;
    UIElement* reward = QuestDialogScripts::Get().MakeReward(id);
    if (reward == nullptr) return nullptr;
    const std::int32_t width = m_rewardList->GetWidth();
    if (auto* lines = dynamic_cast<TextList*>(reward)) lines->Fill(m_record, m_object, width, flag);
    if (auto* rewards = dynamic_cast<RewardList*>(reward)) rewards->Fill(m_record, quest, width);
    m_rewardList->AppendItem(reward);
    return reward;
}

// Chooses between page 1 and page 2. A refused offer shows the refusal text on page 1 without
// rewards; an accepted one without a choice shows page 1 with reward lines; one with a choice
// needs the quest object and shows page 2 with the chooser. With `check` false the offer counts as
// accepted without asking.
bool gmQuestDialogHandler::OfferPage(const PropertyValue& data, bool check)
{
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    const bool accepted = check ? scripts.OfferAccepted(m_record, data) : true;
    if (!TextPage(data, accepted ? kTextKind : kRefusedKind)) return false;
    if (!accepted) {
        SelectPage(1, data);
        return true;
    }
    if (!scripts.OfferChosen(m_record, data)) {
        AddReward(kReward, true, nullptr);
        SelectPage(1, data);
        return true;
    }
    PropertyCollection quest;
    if (!scripts.LoadQuest(m_record, quest)) return false;
    m_rewardChooser = AddReward(kChooser, true, &quest);
    SelectPage(2, data);
    if (UIElement* page = Find(kPages[2]))
        if (UIElement* accept = page->FindDescendant(kChooseAccept)) {
            const bool held = scripts.RecordTest(m_record);
            accept->SetState(held ? kDisabled : kNormal);
            // The tooltip is written in both cases because the button is reused by later offers;
            // an empty text clears the one left by a held record.
            accept->SetStringInfoProperty(1537, held ? TableText(kRecordTestToken, kTable) : StringInfo());
        }
    return true;
}

// Three sources in order: the no-level flag gives 0, a named property gives the player's own value
// of it, and otherwise the record's fixed level applies. A record naming a property that the
// player has at 42 therefore shows 42, whatever its fixed level is.
std::int32_t gmQuestDialogHandler::RecordLevel(const PropertyCollection& quest, WorldEntity* player)
{
    bool noLevel = false;
    if (quest.GetBool(kNoLevel, noLevel) && noLevel) return 0;
    std::uint32_t named = 0;
    if (quest.GetEnum(kLevelProperty, named) && named != 0)
        return QuestDialogScripts::Get().PlayerInt(player, named);
    std::int32_t level = 0;
    return quest.GetInt(kLevel, level) ? level : 0;
}

// Page 0, the full record view with level, flag marks, repeat mark, text, reward lines and
// chooser. Shared offers call it directly; offers from objects reach it through kind 6.
bool gmQuestDialogHandler::RecordPage(const PropertyValue& data)
{
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    PropertyCollection quest;
    if (!scripts.LoadQuest(m_record, quest)) return false;
    UIElement* part = Find(kRecordPart);
    Show(part, true);
    if (part != nullptr) {
        const std::int32_t level = RecordLevel(quest, GetLocalPlayerEntity());
        UIElement* levelText = part->FindDescendant(kLevelText);
        // Level 0 stands for "no level" from RecordLevel, so both the number and its mark are
        // hidden then.
        Show(levelText, level > 0);
        Show(part->FindDescendant(kLevelMark), level > 0);
        if (level > 0 && levelText != nullptr)
            if (auto* text = dynamic_cast<UIElement_Text*>(levelText->IsA(16))) {
                StringInfo shown = TableText(kLevelToken, kTable);
                shown.SetIntVariable(kLevelVariable, level);
                text->SetTextContent(shown);
            }
        bool any = false;
        for (std::size_t i = 0; i < std::size(kFlagMarks); ++i) {
            bool set = false;
            // `set` starts false for each flag, so a property missing from the quest object counts
            // as not set.
            quest.GetBool(kFlagProperties[i], set);
            any = any || set;
            Show(part->FindDescendant(kFlagMarks[i]), set);
        }
        Show(part->FindDescendant(kNoFlags), !any);
        std::uint32_t repeatKind = 0;
        std::int32_t repeats = 0;
        // The mark needs a stored count other than 1 and a repeat kind other than 4. A count of 5
        // with no kind stored shows it; a count of 1, no count, or kind 4 with a count of 5 does
        // not.
        const bool repeatable = !(quest.GetEnum(kRepeatKind, repeatKind) && repeatKind == 4) &&
                                quest.GetInt(kRepeatCount, repeats) && repeats != 1;
        Show(part->FindDescendant(kRepeatMark), repeatable);
    }
    if (!TextPage(data, kTextKind)) return false;
    AddReward(kReward, true, nullptr);
    m_rewardChooser = AddReward(kChooser, false, &quest);
    SelectPage(0, data);
    return true;
}

// Shows exactly one page and hands it what Answer needs later. The data is kept in m_pageData
// under the page's index and the record on the element itself, so a click is answered with the
// values the page was shown with.
void gmQuestDialogHandler::SelectPage(int page, const PropertyValue& data)
{
    for (int i = 0; i < 7; ++i) Show(Find(kPages[i]), false);
    if (page < 0 || page >= 7) return;
    UIElement* shown = Find(kPages[page]);
    if (shown == nullptr) return;
    shown->SetVisible(true);
    m_pageData[page] = data;
    shown->SetProperty(data);
    shown->SetDataIDProperty(kPageRecord, DataID(m_record));
}

// The index of the first visible page, or -1 while the window is hidden or no page is visible.
int gmQuestDialogHandler::GetShownPage() const
{
    if (!IsShown()) return -1;
    for (int i = 0; i < 7; ++i)
        if (UIElement* page = Find(kPages[i]); page != nullptr && page->IsVisible()) return i;
    return -1;
}

// Leaves exactly one of accept, share and requirements visible. A shareable record shows share if
// sharing is allowed and an enabled accept otherwise; any other record shows the requirements link
// when the scripts ask for it, and else a disabled accept with a tooltip.
void gmQuestDialogHandler::RefreshAcceptControls(DID record)
{
    if (m_accept == nullptr || m_requirements == nullptr || m_share == nullptr) return;
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    if (scripts.Shareable(record)) {
        if (GetLocalPlayerEntity() != nullptr && scripts.ShareAllowed()) {
            Show(m_share, true);
            Show(m_accept, false);
            Show(m_requirements, false);
        } else {
            m_accept->SetState(kNormal);
            m_accept->SetStringInfoProperty(1537, StringInfo());
            Show(m_accept, true);
            Show(m_share, false);
            Show(m_requirements, false);
        }
        return;
    }
    if (scripts.NeedsRequirements()) {
        Show(m_accept, false);
        Show(m_share, false);
        Show(m_requirements, true);
        ApplyStoreLinkOffer(m_requirements, DataID(record));
        return;
    }
    Show(m_accept, true);
    m_accept->SetState(kDisabled);
    StringInfo tooltip;
    if (scripts.AcceptTooltip(record, tooltip)) m_accept->SetStringInfoProperty(1537, tooltip);
    Show(m_share, false);
    Show(m_requirements, false);
}

// The single way out of an offer, used by buttons, range, notices, failed opens and the
// destructor. It leaves m_record alone, but resets m_object, which lets the next offer in.
void gmQuestDialogHandler::Close()
{
    SetState(false);
    CancelTriggersFor(&m_distanceWatch);
    if (m_fromPlayer) {
        // Cleared before the call, so that a Close reached again from within the answer does not
        // decline a second time.
        m_fromPlayer = false;
        QuestDialogScripts::Get().AnswerShared(m_object, m_record, false);
    }
    // Must precede the reset of m_object, which is the only link to the entity subscribed to in
    // Watch.
    if (WorldEntity* entity = GetLiveEntityByInstanceID(m_object))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    m_object = kInvalidEntityInstanceID;
    if (m_rewardList != nullptr) m_rewardList->ClearItems();
    // The chooser was an item of the list just cleared, so the pointer must not be used again.
    m_rewardChooser = nullptr;
}

// Handles a click in a fixed order: close, share, abandon, then the answer buttons. Sharing leaves
// the dialog open, and so do a missing reward choice and a response the scripts turn down; the
// other paths end in Close.
void gmQuestDialogHandler::Answer(UIElementID button, UIElement* element)
{
    QuestDialogScripts& scripts = QuestDialogScripts::Get();
    if (Contains(kCloseButtons, button)) {
        Close();
        return;
    }
    if (button == kShare) {
        StringInfo text;
        if (scripts.ShareText(text) && text.Resolve(true, false)) {
            PropertyCollection values;
            values.SetStringInfo(kShareTextProperty, text);
            ECM_Game62::SendNotice_100004D4(kShareNotice, &values);
        }
        return;
    }
    UIElement* page = element != nullptr ? element->GetParent() : nullptr;
    // Climbs from the clicked element until an ancestor has a page id. If none has, `page` ends
    // null and so does `data`, and an answer to an object's offer only closes the dialog.
    while (page != nullptr && std::find(std::begin(kPages), std::end(kPages), page->GetElementID()) == std::end(kPages))
        page = page->GetParent();
    const PropertyCollection* data = nullptr;
    if (page != nullptr)
        for (int i = 0; i < 7; ++i)
            if (page->GetElementID() == kPages[i]) data = m_pageData[i].GetSubCollection();
    DataID pageRecord(InvalidDID);
    if (page != nullptr) page->GetDataIDProperty(kPageRecord, pageRecord);
    if (button == kAbandon) {
        bool abandonable = false;
        // The record is dropped only if the page data marks it as abandonable and the scripts do
        // not insist on keeping it. The dialog closes in either case.
        if (data != nullptr && data->GetBool(kAbandonable, abandonable) && abandonable &&
            !scripts.KeepsRecord(pageRecord.did))
            scripts.DropRecord(pageRecord.did);
        Close();
        return;
    }
    if (!Contains(kAnswerButtons, button)) return;
    if (m_fromPlayer) {
        // Cleared before Close, which would otherwise follow this acceptance with a refusal.
        m_fromPlayer = false;
        scripts.AnswerShared(m_object, m_record, true);
        Close();
        return;
    }
    if (GetLocalPlayerEntity() == nullptr || element == nullptr || data == nullptr) {
        Close();
        return;
    }
    // Values the scripts expect back are copied from the page data; ids the data lacks are
    // skipped. The response is cleared only when an offer opens, so a repeated click builds on the
    // same collection.
    for (PropertyID id : kCopied) {
        PropertyValue value;
        if (data->Get(id, value)) m_response.Set(value);
    }
    m_response.SetUInt(kResponseRecord, pageRecord.did);
    // This button opens a panel named by the page data instead of answering: panel 0 or none sends
    // no notice, and the scripts get no response before the dialog closes.
    if (button == kSecondText) {
        std::uint32_t panel = 0, child = 0;
        data->GetEnum(kPanelKind, panel);
        data->GetEnum(kPanelChild, child);
        if (panel != 0) ECM_Game06::SendNotice_10000065(static_cast<std::int32_t>(panel), static_cast<std::int32_t>(child));
        Close();
        return;
    }
    if (button == 0x10002FEA) {
        std::uint32_t linked = InvalidDID;
        // A linked record is passed on by notice, again without a response to the scripts;
        // InvalidDID means there is none.
        if (data->GetUInt(kLinkedRecord, linked) && linked != InvalidDID)
            ECM_Game106::SendNotice_100003B7(static_cast<std::int32_t>(linked));
        Close();
        return;
    }
    if (button == kChooseAccept && m_rewardChooser != nullptr) {
        PropertyCollection choice;
        if (scripts.ChoiceMissing(m_rewardChooser, choice)) {
            // A reward must be chosen first: the reminder replaces any reminder already queued.
            const StringInfo reminder = TableText(kReminderToken, kReminderTable);
            // Open dialogs are matched by their text, so the same reminder text serves as the key
            // for removing the earlier one.
            PropertyValue same(dialogprop::kNoticeText);
            same.SetStringInfo(reminder);
            scripts.CloseDialogsWith(same);
            PropertyCollection description;
            description.SetEnum(dialogprop::kKind, kReminderKind);
            description.SetStringInfo(dialogprop::kNoticeText, reminder);
            description.SetInstanceID(dialogprop::kObject, m_object);
            description.SetFloat(dialogprop::kRange, kReminderRange);
            description.SetBool(dialogprop::kModal, true);
            scripts.ShowDialog(description);
            // Returns without closing, so the player can pick a reward and press the button again.
            return;
        }
        for (const auto& node : choice.GetMap()) m_response.Set(node.key, node.value);
    }
    // The dialog stays open when the scripts return false, which lets the player try again.
    if (scripts.Answer(m_object, pageRecord.did, m_response)) Close();
}

// Clicks count only while an offer is open. The message goes on to the base class in every case,
// even after Answer has closed the dialog.
int gmQuestDialogHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kClick && m_object != kInvalidEntityInstanceID &&
        (Contains(kCloseButtons, message.targetId) || Contains(kAnswerButtons, message.targetId) ||
         message.targetId == kAbandon || message.targetId == kShare))
        Answer(message.targetId, message.target);
    return UIMessageHandler::HandleMessage(message);
}

void gmQuestDialogHandler::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Element 0 addresses no particular window and is taken as a request to close this one as
    // well.
    if ((elementId == 0 || static_cast<UIElementID>(elementId) == kPanel) && IsShown()) Close();
}

void gmQuestDialogHandler::RecvNotice_10000453()
{
    if (IsShown() && m_record != InvalidDID && QuestDialogScripts::Get().ClosesOnChange(m_record)) Close();
}

void gmQuestDialogHandler::RecvNotice_10000213(Entity*, std::int32_t kind)
{
    if (kind == 3 || kind == 5) Close();
}

void gmQuestDialogHandler::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    const auto* entity = reinterpret_cast<WorldEntity*>(source);
    // The source is compared with the current object, so a notice from any other entity leaves the
    // offer open.
    if (entity != nullptr && m_object != kInvalidEntityInstanceID && entity->instanceID == m_object) Close();
}

void gmQuestDialogHandler::RecvNotice_100001A0(std::uint64_t object)
{
    if (m_object != kInvalidEntityInstanceID && object == m_object) Close();
}

// The closing flag ends the offer only when it turns true. A change of any other watched property
// may alter what the player qualifies for, so the accept controls are worked out again.
void gmQuestDialogHandler::OnWatched(const PropertyValue& value)
{
    if (!IsShown()) return;
    if (value.GetPropertyID() == kClosingFlag) {
        bool closing = false;
        if (value.GetBool(closing) && closing) Close();
        return;
    }
    RefreshAcceptControls(m_record);
}
