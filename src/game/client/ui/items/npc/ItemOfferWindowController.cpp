/*
 * Shows one item offer with its texts, buttons, countdown and progress, and passes the player's
 * answer to the scripts. ShowOffer copies the offer into m_offer, and the update methods then each
 * fill one part of the window from that copy. Every question about game rules goes through
 * ItemOfferScripts, whose instance can be replaced with Set. SetState places or removes the level
 * row along with showing or hiding the window. Layout elements may be missing, so the methods test
 * their pointers and go on without the part.
 */
#include "game/client/ui/items/npc/ItemOfferWindowController.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/text/DisplayTexts.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

// Serves whenever no replacement is set, so Get can return a reference without a failure case.
ItemOfferScripts g_defaultOfferScripts;
ItemOfferScripts* g_offerScripts = nullptr;

constexpr std::uint32_t kOfferClick = 53, kOfferListDone = 0x10000011;
constexpr std::uint32_t kOfferNormal = 11, kOfferDisabled = 18, kOfferPressed = 7;
constexpr PropertyID kItemNameProperty = 0x10000895;
constexpr std::uint32_t kTakingState = 2;

// Keeps the 32 bits and changes only the sign: 0x80000001 becomes -2147483647. The script calls
// take signed words.
std::int32_t OfferWord(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

bool ItemOfferScripts::LinksInsteadOfTaking()
{
    return InvokeScript_09E7_000C();
}

// The link is written whatever the answer: it is 0 when the script leaves it alone.
// UpdateTakeOrLink uses it only when the item can't be taken.
bool ItemOfferScripts::CanTakeItem(DID item, std::uint32_t& link)
{
    std::int32_t found = 0;
    const bool can = InvokeScript_09E8_0012(OfferWord(item), found);
    link = static_cast<std::uint32_t>(found);
    return can;
}

bool ItemOfferScripts::NotTakenText(DID item, StringInfo& out)
{
    return InvokeScript_09E8_0021(OfferWord(item), out);
}

// UpdateTakeButton reads 0 as no objection; any other value is the code that ObjectionText turns
// into words.
std::uint32_t ItemOfferScripts::TakeObjection(const ItemOfferRecord& offer)
{
    return InvokeScript_0A2B_000D(offer.encounter);
}

// On false the caller must supply its own text, as UpdateTakeButton does.
bool ItemOfferScripts::ObjectionText(DID item, std::uint32_t objection, StringInfo& out)
{
    return InvokeScript_0A2B_0029(static_cast<std::int32_t>(item), static_cast<std::int32_t>(objection), out);
}

// Follows the same convention as TakeObjection, 0 for no objection, but its codes are put into
// words by ReasonText.
std::uint32_t ItemOfferScripts::SecondaryObjection(const ItemOfferRecord& offer)
{
    return InvokeScript_0A2B_0014(offer.encounter);
}

bool ItemOfferScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(OfferWord(reason), out);
}

// The result is in seconds; UpdateCountdown starts nothing for 0 or less.
float ItemOfferScripts::Countdown(const ItemOfferRecord& offer)
{
    return InvokeScript_0A2B_0015(offer.encounter);
}

// The script identifies the offer by its encounter alone, as it does for Secondary.
void ItemOfferScripts::Take(const ItemOfferRecord& offer)
{
    InvokeScript_0A2B_000A(offer.encounter);
}

void ItemOfferScripts::Secondary(const ItemOfferRecord& offer)
{
    InvokeScript_0A2B_0013(offer.encounter);
}

bool ItemOfferScripts::ItemName(DID item, StringInfo& out)
{
    // The holder keeps the record referenced while values points to it, so it must stay in scope
    // until the name is read.
    DBObjectRef holder;
    if (!GetLinkedDBObject(item, holder)) return false;
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue name;
    // A record that holds no properties, or has no name among them, fails just like a missing
    // record, and UpdateName then leaves the text alone.
    return values != nullptr && values->Get(kItemNameProperty, name) && name.GetStringInfo(out);
}

// Only a script that ran to its end counts. A missing player or any other run status gives false,
// and the description row is not rebuilt.
bool ItemOfferScripts::Description(WorldEntity* player, DID item, StringInfo& out)
{
    return player != nullptr && InvokeEntityScript_011C_0003(player, OfferWord(item), out) == RunStatus::Finished;
}

bool ItemOfferScripts::Progress(const ItemOfferRecord& offer, std::uint32_t& total, std::uint32_t& done)
{
    // The script writes into locals, so the caller's total and done stay untouched when the run
    // does not finish.
    std::int32_t all = 0, finished = 0;
    if (InvokeScript_0A52_000A(OfferWord(offer.first[0]), OfferWord(offer.first[1]), OfferWord(offer.first[2]), all,
                               finished) != RunStatus::Finished)
        return false;
    total = static_cast<std::uint32_t>(all);
    done = static_cast<std::uint32_t>(finished);
    return true;
}

// False covers a missing record, a record without properties and a property that is not set;
// callers treat the three alike.
bool ItemOfferScripts::ItemValue(DID item, PropertyID id, PropertyValue& out)
{
    DBObjectRef holder;
    if (!GetLinkedDBObject(item, holder)) return false;
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    return values != nullptr && values->Get(id, out);
}

bool ItemOfferScripts::EnumText(std::uint32_t enumeration, std::uint32_t value, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(enumeration, value, out);
}

bool ItemOfferScripts::ShowsExtra(DID item)
{
    return InvokeScript_011C_000F(OfferWord(item), WordMap());
}

bool ItemOfferScripts::LevelBlocked(DID item)
{
    return InvokeScript_011F_00DA(OfferWord(item));
}

std::uint32_t ItemOfferScripts::PlayerLevel(WorldEntity* player)
{
    // Without a player the level is 0, so any required level above 0 counts as not reached.
    return player != nullptr ? InvokeScript_0185_00E4(player) : 0;
}

// The caller has to place the new row in a list or destroy it, as UpdateDescriptionRow does.
UIElement* ItemOfferScripts::MakeRow(std::uint32_t layoutKey, std::uint32_t elementId)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, elementId);
}

ItemOfferScripts& ItemOfferScripts::Get()
{
    return g_offerScripts != nullptr ? *g_offerScripts : g_defaultOfferScripts;
}

// Null brings the default instance back. The pointer is only stored, not owned, so a replacement
// must live for as long as it is set.
void ItemOfferScripts::Set(ItemOfferScripts* scripts)
{
    g_offerScripts = scripts;
}

ItemOfferWindowController::ItemOfferWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_list = m_window->FindDescendant(kList);
        m_levelRow = m_window->FindDescendant(kLevelRow);
        // The row list, description, detail lines and note are looked up inside the template;
        // without it they stay null and their updates have nothing to write to.
        UIElement* rows = m_list != nullptr ? m_list->FindDescendant(kTemplate) : nullptr;
        if (rows != nullptr) {
            // The list is kept as a plain element, and the methods that use it cast it to a list
            // box and test the result.
            if (UIElement* list = rows->FindDescendant(kRowList)) m_rowList = list->IsA(UIElement_ListBox::kClassNumber);
            m_description = rows->FindDescendant(kDescription);
            m_detailFirst = rows->FindDescendant(kDetailFirst);
            m_detailSecond = rows->FindDescendant(kDetailSecond);
            m_note = rows->FindDescendant(kNote);
        }
        if (m_list != nullptr) {
            m_link = m_list->FindDescendant(kLink);
            m_secondary = m_list->FindDescendant(kSecondary);
            if (UIElement* countdown = m_list->FindDescendant(kCountdown))
                m_countdown = dynamic_cast<CountdownTextElement*>(countdown->IsA(CountdownTextElement::kClassId));
            m_countdownGroup = m_list->FindDescendant(kCountdownGroup);
        }
        m_name = m_window->FindDescendant(kName);
        m_take = m_window->FindDescendant(kTake);
        m_extra = m_window->FindDescendant(kExtra);
        // The link and the take button exclude each other; the link stays hidden until
        // UpdateTakeOrLink decides between them.
        if (m_link != nullptr) m_link->SetVisible(false);
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_10000148, this);
        ECM_Game11::Subscribe(ECM_Game11::kId_100004F7, this);
        AttachPlayer();
    }
    // Runs without a window as well, since SetState and the row placement both test for one.
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item offer window: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

ItemOfferWindowController::~ItemOfferWindowController()
{
    DetachAll();
    // The player may be gone already; otherwise its listener on the member m_playerWatch must not
    // outlive this object.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, &m_playerWatch);
    // Out of the list the level row belongs to nobody else.
    if (m_levelRow != nullptr && !IsLevelRowPlaced()) m_levelRow->DestroyLater();
    // Comes last because the test for the level row above still reads the window's list.
    if (m_window != nullptr) NotifyHost(m_window);
}

void ItemOfferWindowController::AttachPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Attaches once, so no notice is subscribed twice. Without a player m_attached stays false and
    // a later call can still do the work.
    if (player == nullptr || m_attached) return;
    m_attached = true;
    auto* source = AsNoticeEntity(player);
    ECM_Game106::SubscribeToSource(source, ECM_Game106::kId_10000392, this);
    ECM_Game106::SubscribeToSource(source, ECM_Game106::kId_100003B0, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000213, this);
    for (std::uint32_t id : {ECM_Game03::kId_10000072, ECM_Game03::kId_100000E0, ECM_Game03::kId_100001F9,
                             ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A, ECM_Game03::kId_100003A7})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000210, this);
    for (PropertyID id : kWatchedPlayerProperties) EntityProperties::AddListener(player, id, &m_playerWatch, false);
}

void ItemOfferWindowController::ReEvaluate()
{
    // A hidden window needs no refresh, because ShowOffer evaluates everything again before
    // showing it.
    if (IsShown()) UpdateTakeOrLink();
}

void ItemOfferWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    // Comes before the visibility change, so the body already has its final height when the window
    // appears.
    UpdateLevelRowPlacement(IsShown());
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

bool ItemOfferWindowController::IsLevelRowPlaced() const
{
    const auto* list = dynamic_cast<const UIElement_ListBox*>(m_rowList);
    // The list itself is the record of the placement: the row counts as placed only as the first
    // item. No separate flag can fall out of step with it.
    return list != nullptr && m_levelRow != nullptr && list->GetItemCount() > 0 && list->GetItem(0) == m_levelRow;
}

void ItemOfferWindowController::UpdateLevelRowPlacement(bool shown)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(m_rowList);
    if (m_window == nullptr || m_levelRow == nullptr) return;
    UIElement* body = m_window->FindDescendant(kBody);
    const std::int32_t height = m_levelRow->GetHeight();
    WorldEntity* player = GetLocalPlayerEntity();
    // The row appears only while the window is shown, the offer's count has reached its limit and
    // the player's rank is above kLevelRowRank. A rank equal to it is not enough.
    const bool wanted = shown && m_offer.count == m_offer.countLimit && player != nullptr &&
                        ReadEntityInt(player, kPlayerRank, 0) > static_cast<std::int32_t>(kLevelRowRank);
    if (wanted) {
        // The body grows only when the row really went in. With a body of 300 and a row of 40 it
        // becomes 340, and a repeated call leaves it there because the row is already placed.
        if (list != nullptr && !IsLevelRowPlaced() && list->InsertItemAt(m_levelRow, 0) && body != nullptr)
            body->SetSize(body->GetWidth(), body->GetHeight() + height);
        // Runs for a row already in place too, since the offer behind it may have changed.
        UpdateLevelRow();
    } else if (IsLevelRowPlaced()) {
        // The list can't be null here: IsLevelRowPlaced is true only with a list.
        list->RemoveItem(m_levelRow);
        // Takes back the height added on insertion, and stops at 0 so that the body never gets a
        // negative height.
        if (body != nullptr) body->SetSize(body->GetWidth(), std::max(0, body->GetHeight() - height));
    }
}

void ItemOfferWindowController::UpdateLevelRow()
{
    if (m_levelRow == nullptr) return;
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    UIElement* state = m_levelRow->FindDescendant(kLevelState);
    const DID item = m_offer.item;
    bool blocked = false;
    // An offer without an item counts as below the level, so the row shows as disabled.
    bool below = item == InvalidDID;
    if (item != InvalidDID) {
        PropertyValue requirements;
        std::int32_t required = 0;
        const PropertyCollection* fields = nullptr;
        // The collection belongs to the requirements value, which therefore has to stay in scope
        // while the fields are read.
        if (scripts.ItemValue(item, kRequirements, requirements) && (fields = requirements.GetSubCollection()) != nullptr) {
            PropertyValue value;
            // A required level of 50 blocks level 49 but not level 50. The test for more than 0
            // comes first, so the cast to unsigned can't turn a negative number into a huge
            // requirement.
            if (fields->Get(kRequiredValue, value) && value.GetInt(required) && required > 0 &&
                scripts.PlayerLevel(GetLocalPlayerEntity()) < static_cast<std::uint32_t>(required))
                below = true;
        }
        blocked = scripts.LevelBlocked(item);
    }
    if (state != nullptr) state->SetState(below || blocked ? kOfferDisabled : kOfferNormal);
    // Trying on is offered for the scripts' block only; a level that is merely too low disables
    // the row without showing the button.
    SetChildElementVisible(m_levelRow, kTryOn, blocked);
    if (state == nullptr) return;
    if (UIElement* text = state->FindDescendant(kLevelText)) {
        text->SetState(state->GetState());
        if (auto* name = dynamic_cast<UIElement_Text*>(m_name)) {
            StringInfo shown;
            // Copies the text the name element shows at this moment, so UpdateName must run before
            // the row is placed.
            shown.SetLiteral(name->GetText(), false);
            SetElementText(text, shown);
        }
    }
}

void ItemOfferWindowController::ShowOffer(const ItemOfferRecord& offer)
{
    // Must come first: the updates below take no argument and read m_offer.
    m_offer = offer;
    if (offer.item != InvalidDID) {
        UpdateName();
        UpdateDescriptionRow();
        UpdateDetailLines();
    }
    UpdateTakeOrLink();
    UpdateSecondaryButton();
    UpdateCountdown();
    UpdateExtraElement();
    UpdateProgressLine();
    // Needs the m_progressShown that UpdateProgressLine has just set, so the two can't change
    // places.
    UpdateKindRows();
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kReplacedWindow), 0);
    // Comes last, because it places the level row, which copies the name written above, and so
    // that the window appears with its texts already filled.
    SetState(true);
}

void ItemOfferWindowController::UpdateName()
{
    StringInfo name;
    if (!ItemOfferScripts::Get().ItemName(m_offer.item, name)) return;
    SetElementText(m_name, name);
    UIElement* fit = m_window != nullptr ? m_window->FindDescendant(kNameFit) : nullptr;
    auto* nameText = dynamic_cast<UIElement_Text*>(m_name);
    if (fit == nullptr || nameText == nullptr) return;
    // The lines must be laid out for the new name first, or the truncation index would not
    // describe it.
    nameText->LayoutLines();
    // An index of -1 means nothing was cut off, and the name needs no second place.
    if (nameText->GetTruncationIndex() == -1) return;
    // A name cut off in its own line is spelled out in full here, before this element's own text.
    StringInfo full;
    full.SetTokenAndTable(kNameFitToken, kTextTable);
    full.SetVariableStringInfo(kNameFitName, name);
    RefWString own;
    auto* fitText = dynamic_cast<UIElement_Text*>(fit);
    if (fitText != nullptr) own = fitText->GetText();
    if (!own.IsEmpty()) {
        StringInfo ownText;
        ownText.SetLiteral(own, false);
        full.SetVariableStringInfo(kNameFitOwn, ownText);
        SetElementText(fit, full);
    } else {
        SetElementText(fit, name);
    }
}

void ItemOfferWindowController::UpdateDescriptionRow()
{
    auto* list = dynamic_cast<UIElement_ListBox*>(m_rowList);
    StringInfo description;
    if (!ItemOfferScripts::Get().Description(GetLocalPlayerEntity(), m_offer.item, description)) return;
    // The new row is made before the list is touched, so a failure leaves the old contents
    // standing.
    UIElement* row = ItemOfferScripts::Get().MakeRow(kLayoutKey, kDescriptionRow);
    if (row == nullptr) return;
    SetElementText(row, description);
    if (auto* text = dynamic_cast<UIElement_Text*>(row->IsA(UIElement_Text::kClassNumber))) FitTextElementToContent(text);
    // The level row is the window's own and stays out of the clearing.
    const bool levelPlaced = IsLevelRowPlaced();
    // A placed level row implies a list, so this needs no null test of its own.
    if (levelPlaced) list->RemoveItem(m_levelRow);
    if (list != nullptr) {
        list->ClearItems();
        // Goes back to index 0 before the description is appended, because IsLevelRowPlaced looks
        // for it only there. The body keeps its height, as the row is out for a moment only.
        if (levelPlaced) list->InsertItemAt(m_levelRow, 0);
        list->AppendItem(row);
        m_descriptionRow = row;
    } else {
        // With no list to take the row, it has to be destroyed here.
        row->DestroyLater();
    }
}

void ItemOfferWindowController::UpdateDetailLines()
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    // True only when the item has the property, it is an enum value and the enumeration has a text
    // for it. The output is used only after true.
    const auto valueText = [&scripts, this](PropertyID id, std::uint32_t enumeration, StringInfo& out) {
        PropertyValue value;
        std::uint32_t word = 0;
        return scripts.ItemValue(m_offer.item, id, value) && value.GetEnum(word) && scripts.EnumText(enumeration, word, out);
    };
    // Joins one text at a time: A, B and C become A, then A with B, then that result with C. The
    // first text is taken as it is, so a line never starts with a join to nothing.
    const auto join = [](StringInfo& into, const StringInfo& next) {
        if (into.IsEmpty()) {
            into = next;
            return;
        }
        // A separate result is needed because the text being extended is also an input of the
        // join.
        StringInfo joined;
        display_texts::JoinTwoTexts(into, next, joined);
        into = joined;
    };
    // First line: the item's two kinds.
    StringInfo first, part;
    if (valueText(kDetailA, kDetailEnumA, part)) join(first, part);
    if (valueText(kDetailB, kDetailEnumB, part)) join(first, part);
    // Second line: its class, then every value of its list, or the single value without one.
    StringInfo second;
    if (valueText(kDetailC, kDetailEnumA, part)) join(second, part);
    PropertyValue list;
    std::uint32_t count = 0;
    // An array without elements still takes this branch: the line then shows the class alone and
    // does not fall back to the single value.
    if (scripts.ItemValue(m_offer.item, kDetailList, list) && list.GetType() == PropertyType::Array &&
        list.GetArraySize(count)) {
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            std::uint32_t word = 0;
            // An element that can't be read or has no text is skipped, and the rest still follow.
            if (list.GetArrayElement(i, element) && element.GetEnum(word) && scripts.EnumText(kDetailEnumB, word, part))
                join(second, part);
        }
    } else if (valueText(kDetailSingle, kDetailEnumB, part)) {
        join(second, part);
    }
    // Written even when empty, so no detail of the previous offer stays on screen.
    SetElementText(m_detailFirst, first);
    SetElementText(m_detailSecond, second);
}

void ItemOfferWindowController::UpdateExtraElement()
{
    if (m_extra != nullptr) m_extra->SetVisible(m_offer.item != InvalidDID && ItemOfferScripts::Get().ShowsExtra(m_offer.item));
}

void ItemOfferWindowController::UpdateKindRows()
{
    if (m_window == nullptr) return;
    PropertyValue kind;
    std::uint32_t word = 0;
    // Exactly one of kind rows A and B is shown. Without an item, or with a kind that can't be
    // read, it is row A.
    const bool withRow = m_offer.item != InvalidDID && ItemOfferScripts::Get().ItemValue(m_offer.item, kKindProperty, kind) &&
                         kind.GetEnum(word) && word == kKindWithRow;
    SetElementVisible(m_window->FindDescendant(kProgressRow), m_progressShown);
    SetElementVisible(m_window->FindDescendant(kKindRowA), !withRow);
    SetElementVisible(m_window->FindDescendant(kKindRowB), withRow);
}

void ItemOfferWindowController::UpdateTakeOrLink()
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    m_takeShown = true;
    // The link replaces the button only when the scripts prefer links, there is an item and it
    // can't be taken. In every other case the take button stays and shows its reason itself.
    if (scripts.LinksInsteadOfTaking() && m_offer.item != InvalidDID) {
        std::uint32_t link = 0;
        if (!scripts.CanTakeItem(m_offer.item, link)) {
            m_takeShown = false;
            if (auto* target = dynamic_cast<DataLinkTarget*>(m_link)) target->ApplyStatTreeLink(link);
        }
    }
    if (m_take != nullptr) m_take->SetVisible(m_takeShown);
    if (m_link != nullptr) m_link->SetVisible(!m_takeShown);
    // Runs last because it reads m_takeShown and has nothing to do while the link is up.
    UpdateTakeButton();
}

void ItemOfferWindowController::UpdateTakeButton()
{
    if (!m_takeShown || m_offer.item == InvalidDID) return;
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    std::uint32_t link = 0;
    StringInfo text;
    // When the item can be taken, an objection may still disable the button. The other branch
    // handles items that can't be taken at all and shows the scripts' text for that.
    if (scripts.CanTakeItem(m_offer.item, link) || scripts.LinksInsteadOfTaking()) {
        const std::uint32_t objection = scripts.TakeObjection(m_offer);
        m_takeEnabled = objection == 0;
        // An objection without a text of its own falls back to a fixed one, so a disabled button
        // still says something.
        if (objection != 0 && !scripts.ObjectionText(m_offer.item, objection, text))
            text.SetTokenAndTable(kTakenToken, kTextTable);
        if (objection == 0) text.SetTokenAndTable(kTakeToken, kTextTable);
    } else {
        m_takeEnabled = false;
        scripts.NotTakenText(m_offer.item, text);
    }
    // m_takeEnabled is settled before this test, so it holds even in a layout without the button.
    if (m_take == nullptr) return;
    m_take->SetState(m_takeEnabled ? kOfferNormal : kOfferDisabled);
    // An empty text means the scripts gave no wording, and the button keeps the one it has.
    if (!text.IsEmpty()) SetElementText(m_take, text);
}

void ItemOfferWindowController::UpdateSecondaryButton()
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    const std::uint32_t objection = scripts.SecondaryObjection(m_offer);
    m_secondaryEnabled = objection == 0;
    StringInfo text;
    // An objection of 0 gives the normal state and the normal label. Any other code disables the
    // button and shows its reason, or the fixed blocked text when the scripts have none.
    if (objection != 0 && !scripts.ReasonText(objection, text))
        text.SetTokenAndTable(kSecondaryBlockedToken, kTextTable);
    if (objection == 0) text.SetTokenAndTable(kSecondaryToken, kTextTable);
    if (m_secondary == nullptr) return;
    m_secondary->SetState(m_secondaryEnabled ? kOfferNormal : kOfferDisabled);
    SetElementText(m_secondary, text);
}

void ItemOfferWindowController::UpdateCountdown()
{
    m_countdownShown = m_offer.state == kTakingState;
    // Cleared on each call, so a countdown started for an earlier offer does not count for this
    // one.
    m_countdownStarted = false;
    if (m_countdown != nullptr) m_countdown->SetVisible(m_countdownShown);
    if (m_countdownGroup != nullptr) m_countdownGroup->SetVisible(m_countdownShown);
    if (!m_countdownShown) return;
    const float seconds = ItemOfferScripts::Get().Countdown(m_offer);
    // With no time left the elements stay visible, but no countdown is started and
    // m_countdownStarted stays false.
    if (seconds <= 0.0f) return;
    m_countdownStarted = true;
    if (m_countdown != nullptr) m_countdown->StartWithDuration(seconds);
}

void ItemOfferWindowController::UpdateProgressLine()
{
    m_progressShown = false;
    if (m_note == nullptr) return;
    // Emptied first, because the returns below would otherwise leave the previous offer's progress
    // standing.
    SetElementText(m_note, StringInfo());
    std::uint32_t total = 0, done = 0;
    // A total of 0 means there is no progress to show, and it would also be the divisor below.
    if (!ItemOfferScripts::Get().Progress(m_offer, total, done) || total == 0) return;
    m_progressShown = true;
    StringInfo line;
    line.SetTokenAndTable(kProgressToken, kProgressTable);
    // The conversion to double comes before the division: 3 of 4 gives 75, where whole numbers
    // would give 0.
    line.SetFloatVariable(kProgressVariable, static_cast<double>(done) / total * 100.0, 0);
    SetElementText(m_note, line);
    // Only more than the total changes the state: 4 of 4 stays normal, while 5 of 4 shows 125 in
    // the pressed state.
    m_note->SetState(total < done ? kOfferPressed : kOfferNormal);
}

void ItemOfferWindowController::TryOn()
{
    if (m_offer.item == InvalidDID) return;
    PropertyCollection tryOn;
    tryOn.SetUInt(kTryOnItem, m_offer.item);
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    tryOn.SetInstanceID(kTryOnPlayer, player);
    // The notice gets a pointer to a local collection, which ends with this function.
    ECM_Game62::SendNotice_100004D4(1, &tryOn);
}

void ItemOfferWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Hides the window without telling the scripts: closing by notice is neither a take nor the
    // secondary answer.
    if (static_cast<UIElementID>(elementId) == kWindow && IsShown()) SetState(false);
}

int ItemOfferWindowController::HandleMessage(UIMessage& message)
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    if (message.type == kOfferClick) {
        if (message.targetId == kTake) {
            // The scripts get the offer before the window hides, and kOtherWindow is asked to
            // close only after a take.
            scripts.Take(m_offer);
            SetState(false);
            ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kOtherWindow), 0);
        } else if (message.targetId == kSecondary) {
            scripts.Secondary(m_offer);
            SetState(false);
        } else if (message.targetId == kCloseA || message.targetId == kCloseB) {
            SetState(false);
        } else if (message.targetId == kTryOn) {
            TryOn();
        }
    } else if (message.type == kOfferListDone && m_list != nullptr && message.target == m_list) {
        SetState(false);
    }
    return UIMessageHandler::HandleMessage(message);
}
