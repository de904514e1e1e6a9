/*
 * Shows offers to the local player and sends back the answer. Notices from the player entity lead
 * to ShowListOffer or ShowSingleOffer, which store the offer's id, build one row per entry and
 * show the window. The two ids are the shared state: at most one is valid at a time, and it
 * decides which reply script Answer calls. An answer and a withdrawal notice with the matching id
 * both end in Reset, which clears the ids, the rows and the window together.
 */
#include "game/client/ui/dialogs/objects/gmOfferListDialogHandler.h"

#include <vector>

#include "core/container/List.h"
#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/records/social/SocialListRecords.h"
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/MarkupTabooFilter.h"

namespace {

constexpr std::uint32_t kOfferListActivate = 53;
constexpr std::uint32_t kTabooMode = 16;

// True only when the text exists, resolves and is not empty. Callers use it to choose between
// setting an element's text and leaving or clearing it.
bool RendersToText(const StringInfo* text)
{
    if (text == nullptr) return false;
    RefWString rendered;
    return text->GetText(rendered, false) && rendered.Length() > 0;
}

// Gives null for a null parent, a missing child or an element that is not of class 16. Callers
// cast a non-null result to UIElement_Text, so the class check must stay.
UIElement* OfferTextChild(UIElement* parent, UIElementID id)
{
    UIElement* element = parent != nullptr ? parent->FindDescendant(id) : nullptr;
    return element != nullptr ? element->IsA(16) : nullptr;
}

} // namespace

gmOfferListDialogHandler::gmOfferListDialogHandler(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        UIElement* list = m_window->FindDescendant(kList);
        m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    }
    SetState(false);
    // The offer notices are tied to the player entity as their source, so without a player yet the
    // subscription waits for the login notice.
    if (GetLocalPlayerEntity() != nullptr)
        SubscribeToPlayer();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmOfferListDialogHandler: %s\n",
                     m_window != nullptr ? "window made" : "no window");
}

gmOfferListDialogHandler::~gmOfferListDialogHandler()
{
    // Has to run before m_list is cleared, since EmptyList does nothing without it.
    EmptyList();
    m_list = nullptr;
    if (m_window != nullptr) NotifyHost(m_window);
    DetachAll();
}

void gmOfferListDialogHandler::SubscribeToPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    for (std::uint32_t id : {ECM_Game03::kId_10000289, ECM_Game03::kId_1000028A, ECM_Game03::kId_1000029F,
                             ECM_Game03::kId_100002A0})
        ECM_Game03::SubscribeToSource(AsNoticeEntity(player), id, this);
}

void gmOfferListDialogHandler::RecvNotice_LoginFinished()
{
    // The login notice is needed once; staying subscribed would add the player subscriptions again
    // at the next login.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SubscribeToPlayer();
}

void gmOfferListDialogHandler::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    if (IsShown()) m_window->ResortInParent();
    m_window->SetVisible(IsShown());
}

// The notice carries the entries as an opaque list, so the cast holds only while the sender passes
// a List of PlayerListEntry. They are copied into a vector because ShowListOffer takes a pointer
// and a count. A null list becomes a count of 0, which is dropped there.
void gmOfferListDialogHandler::RecvNotice_10000289(Entity*, NoticeObject* title, NoticeObject* text,
                                                   NoticeObject* extraText, NoticeObjectList* entries)
{
    std::vector<PlayerListEntry> copied;
    if (const auto* list = reinterpret_cast<const List<PlayerListEntry>*>(entries))
        for (auto it = list->Begin(); it != list->End(); ++it) copied.push_back(*it);
    ShowListOffer(static_cast<const StringInfo*>(title), static_cast<const StringInfo*>(text),
                  static_cast<const StringInfo*>(extraText), copied.data(), copied.size());
}

void gmOfferListDialogHandler::RecvNotice_1000029F(Entity*, NoticeObject* title, NoticeObject* text,
                                                   NoticeObject* entry)
{
    // The entry is passed on by reference, so null has to stop here. Title and text may be null,
    // because SetTexts checks them.
    if (entry == nullptr) return;
    ShowSingleOffer(static_cast<const StringInfo*>(title), static_cast<const StringInfo*>(text),
                    *static_cast<const PlayerListEntry*>(entry));
}

void gmOfferListDialogHandler::RecvNotice_1000028A(Entity*, std::uint64_t id)
{
    // Withdraws an offer only if it is the one held. A late notice for an offer that was dropped
    // or replaced has another id and changes nothing.
    if (id == m_listOfferId) Reset();
}

void gmOfferListDialogHandler::RecvNotice_100002A0(Entity*, std::uint64_t id)
{
    if (id == m_singleOfferId) Reset();
}

// A null or empty text leaves its element as it is.
void gmOfferListDialogHandler::SetTexts(const StringInfo* title, const StringInfo* text)
{
    if (RendersToText(title)) SetElementText(OfferTextChild(m_window, kTitle), *title);
    if (RendersToText(text)) SetElementText(OfferTextChild(m_window, kText), *text);
}

// Besides answering the question, this clears an offer left over from a closed window. It
// therefore has to run before a new id is stored or a row is added, or it would wipe those as
// well.
bool gmOfferListDialogHandler::HoldsShownOffer()
{
    if (m_listOfferId == kInvalidEntityInstanceID && m_singleOfferId == kInvalidEntityInstanceID) return false;
    if (IsShown()) return true;
    // Escape closes the open panels, this one too, without an answer: the offer it held can no
    // longer be answered, and a new one would else be dropped for good.
    m_listOfferId = kInvalidEntityInstanceID;
    m_singleOfferId = kInvalidEntityInstanceID;
    EmptyList();
    return false;
}

void gmOfferListDialogHandler::ShowListOffer(const StringInfo* title, const StringInfo* text,
                                             const StringInfo* extraText, const PlayerListEntry* entries,
                                             std::size_t count)
{
    if (HoldsShownOffer()) return;
    if (entries == nullptr || count == 0) return;
    // The first entry's id stands for the whole offer. With three entries, three rows are built
    // but one answer is sent, under entries[0].player.
    m_listOfferId = entries[0].player;
    for (std::size_t i = 0; i < count; ++i) AddEntryRow(entries[i]);
    SetTexts(title, text);
    if (RendersToText(extraText))
        SetElementText(OfferTextChild(m_window, kExtraText), *extraText);
    else if (UIElement* extra = OfferTextChild(m_window, kExtraText))
        static_cast<UIElement_Text*>(extra)->ResetContent();
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmOfferListDialogHandler: a list offer of %u entries\n",
                     static_cast<unsigned>(count));
}

void gmOfferListDialogHandler::ShowSingleOffer(const StringInfo* title, const StringInfo* text,
                                               const PlayerListEntry& entry)
{
    if (HoldsShownOffer()) return;
    m_singleOfferId = entry.player;
    AddEntryRow(entry);
    SetTexts(title, text);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmOfferListDialogHandler: a single offer\n");
}

// Builds one row and adds it to the list. Without a list, a manager or the row layout the entry is
// skipped and the offer is still shown.
void gmOfferListDialogHandler::AddEntryRow(const PlayerListEntry& entry)
{
    if (m_list == nullptr) return;
    UIElementManager* manager = GetUIElementManager();
    UIElement* row = manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, kLayoutKey, kRow) : nullptr;
    if (row == nullptr) return;
    BindElementToDataId(row->FindDescendant(kRowPicture), DataID(entry.pairFirst));
    StringInfo quantity;
    quantity.SetTokenAndTable(kQuantityToken, kQuantityTable);
    // The number is filled into the quantity string as a variable, so its wording stays in the
    // string table.
    quantity.SetIntVariable(kQuantityVariable, entry.word1);
    SetElementText(OfferTextChild(row, kRowQuantity), quantity);
    SetElementText(OfferTextChild(row, kRowName), entry.name);
    const StringInfo described = ObjectDialogScripts::Get().EntryText(entry.word2);
    if (RendersToText(&described))
        SetElementText(OfferTextChild(row, kRowText), described);
    else if (UIElement* text = OfferTextChild(row, kRowText))
        static_cast<UIElement_Text*>(text)->ResetContent();
    // The entry's data goes onto the row (for its tooltip); its free text passes the taboo filter.
    PlayerPropertyRecord properties = entry.ToPlayerProperties();
    if (StringInfo filtered; properties.GetStringInfo(kFilteredText, filtered)) {
        ApplyTabooFilter(kTabooMode, &filtered);
        // The filter works on a copy of the text, so the result must be written back, and before
        // GetValues reads the properties below. Otherwise the row would receive the unfiltered
        // text.
        properties.SetStringInfo(kFilteredText, filtered);
    }
    Buffer<PropertyValue> values;
    if (properties.GetValues(values))
        for (std::uint32_t i = 0; i < values.Count(); ++i) row->SetProperty(values[i]);
    row->SetVisible(true);
    m_list->AppendItem(row);
}

void gmOfferListDialogHandler::EmptyList()
{
    if (m_list != nullptr) m_list->ClearItems();
}

// There is no check for a shown window, because Answer sends nothing when neither id is valid.
// Messages go on to the base handler in every case.
int gmOfferListDialogHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kOfferListActivate) {
        if (message.targetId == kAccept)
            Answer(true);
        else if (message.targetId == kDeclineA || message.targetId == kDeclineB)
            Answer(false);
    }
    return UIMessageHandler::HandleMessage(message);
}

// The reply is sent before Reset, which clears the id it needs. Since at most one id is valid, the
// order of the two tests does not matter.
void gmOfferListDialogHandler::Answer(bool accepted)
{
    if (m_listOfferId != kInvalidEntityInstanceID)
        ObjectDialogScripts::Get().AnswerListOffer(m_listOfferId, accepted);
    else if (m_singleOfferId != kInvalidEntityInstanceID)
        ObjectDialogScripts::Get().AnswerSingleOffer(m_singleOfferId, accepted);
    Reset();
}

// Brings the handler back to holding no offer, and can be called repeatedly. Clearing the ids is
// what lets HoldsShownOffer accept the next one.
void gmOfferListDialogHandler::Reset()
{
    m_listOfferId = kInvalidEntityInstanceID;
    m_singleOfferId = kInvalidEntityInstanceID;
    EmptyList();
    SetState(false);
}
