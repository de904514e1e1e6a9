#include "game/client/ui/items/npc/ItemOfferWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/elements/text/CountdownTextElement.h"
#include "game/client/ui/shared/dialog/gmDataLinkDialog.h"
#include "game/client/ui/shared/element/ElementHelpers.h"
#include "game/client/ui/shared/entity/PlayerDataLists.h"

namespace {

ItemOfferScripts g_defaultOfferScripts;
ItemOfferScripts* g_offerScripts = nullptr;

constexpr std::uint32_t kOfferClick = 53, kOfferListDone = 0x10000011;
constexpr std::uint32_t kOfferNormal = 11, kOfferDisabled = 18, kOfferPressed = 7;
constexpr PropertyID kItemNameProperty = 0x10000895;
constexpr std::uint32_t kTakingState = 2;

std::int32_t OfferWord(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

bool ItemOfferScripts::LinksInsteadOfTaking()
{
    return InvokeScript_09E7_000C();
}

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

// The offer record's own script calls take the record in the form its owner defines; until it
// does they answer as a missing script does.
std::uint32_t ItemOfferScripts::TakeObjection(const ItemOfferRecord&)
{
    return 0;
}

bool ItemOfferScripts::ObjectionText(DID, std::uint32_t, StringInfo&)
{
    return false;
}

std::uint32_t ItemOfferScripts::SecondaryObjection(const ItemOfferRecord&)
{
    return 0;
}

bool ItemOfferScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(OfferWord(reason), out);
}

float ItemOfferScripts::Countdown(const ItemOfferRecord&)
{
    return 0.0f;
}

void ItemOfferScripts::Take(const ItemOfferRecord&) {}

void ItemOfferScripts::Secondary(const ItemOfferRecord&) {}

bool ItemOfferScripts::ItemName(DID item, StringInfo& out)
{
    DBObjectRef holder;
    if (!GetLinkedDBObject(item, holder)) return false;
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue name;
    return values != nullptr && values->Get(kItemNameProperty, name) && name.GetStringInfo(out);
}

bool ItemOfferScripts::Description(WorldEntity* player, DID item, StringInfo& out)
{
    return player != nullptr && InvokeEntityScript_011C_0003(player, OfferWord(item), out) == RunStatus::Finished;
}

bool ItemOfferScripts::Progress(const ItemOfferRecord& offer, std::uint32_t& total, std::uint32_t& done)
{
    std::int32_t all = 0, finished = 0;
    if (InvokeScript_0A52_000A(OfferWord(offer.first[0]), OfferWord(offer.first[1]), OfferWord(offer.first[2]), all,
                               finished) != RunStatus::Finished)
        return false;
    total = static_cast<std::uint32_t>(all);
    done = static_cast<std::uint32_t>(finished);
    return true;
}

ItemOfferScripts& ItemOfferScripts::Get()
{
    return g_offerScripts != nullptr ? *g_offerScripts : g_defaultOfferScripts;
}

void ItemOfferScripts::Set(ItemOfferScripts* scripts)
{
    g_offerScripts = scripts;
}

ItemOfferWindowController::ItemOfferWindowController(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    m_window = QueryHost(kLayoutKey, kWindow);
    if (m_window != nullptr) {
        m_list = m_window->FindDescendant(kList);
        UIElement* rows = m_list != nullptr ? m_list->FindDescendant(kTemplate) : nullptr;
        if (rows != nullptr) {
            m_description = rows->FindDescendant(kDescription);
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
        if (m_link != nullptr) m_link->SetVisible(false);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_10000148, this);
    }
    SetState(false);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item offer window: built, %s\n",
                     m_window != nullptr ? "window found" : "no window");
}

ItemOfferWindowController::~ItemOfferWindowController()
{
    DetachAll();
    if (m_window != nullptr) NotifyHost(m_window);
}

void ItemOfferWindowController::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window != nullptr) m_window->SetVisible(IsShown());
}

void ItemOfferWindowController::ShowOffer(const ItemOfferRecord& offer)
{
    m_offer = offer;
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    if (offer.item != InvalidDID) {
        StringInfo name;
        if (scripts.ItemName(offer.item, name)) SetElementText(m_name, name);
        StringInfo description;
        if (scripts.Description(GetLocalPlayerEntity(), offer.item, description)) SetElementText(m_description, description);
    }
    UpdateTakeOrLink();
    UpdateSecondaryButton();
    UpdateCountdown();
    UpdateProgressLine();
    ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kReplacedWindow), 0);
    SetState(true);
}

void ItemOfferWindowController::UpdateTakeOrLink()
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    m_takeShown = true;
    if (scripts.LinksInsteadOfTaking() && m_offer.item != InvalidDID) {
        std::uint32_t link = 0;
        if (!scripts.CanTakeItem(m_offer.item, link)) {
            m_takeShown = false;
            if (auto* target = dynamic_cast<DataLinkTarget*>(m_link)) target->ApplyStatTreeLink(link);
        }
    }
    if (m_take != nullptr) m_take->SetVisible(m_takeShown);
    if (m_link != nullptr) m_link->SetVisible(!m_takeShown);
    UpdateTakeButton();
}

void ItemOfferWindowController::UpdateTakeButton()
{
    if (!m_takeShown || m_offer.item == InvalidDID) return;
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    std::uint32_t link = 0;
    StringInfo text;
    if (scripts.CanTakeItem(m_offer.item, link) || scripts.LinksInsteadOfTaking()) {
        const std::uint32_t objection = scripts.TakeObjection(m_offer);
        m_takeEnabled = objection == 0;
        if (objection != 0 && !scripts.ObjectionText(m_offer.item, objection, text))
            text.SetTokenAndTable(kTakenToken, kTextTable);
        if (objection == 0) text.SetTokenAndTable(kTakeToken, kTextTable);
    } else {
        m_takeEnabled = false;
        scripts.NotTakenText(m_offer.item, text);
    }
    if (m_take == nullptr) return;
    m_take->SetState(m_takeEnabled ? kOfferNormal : kOfferDisabled);
    if (!text.IsEmpty()) SetElementText(m_take, text);
}

void ItemOfferWindowController::UpdateSecondaryButton()
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    const std::uint32_t objection = scripts.SecondaryObjection(m_offer);
    m_secondaryEnabled = objection == 0;
    StringInfo text;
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
    m_countdownStarted = false;
    if (m_countdown != nullptr) m_countdown->SetVisible(m_countdownShown);
    if (m_countdownGroup != nullptr) m_countdownGroup->SetVisible(m_countdownShown);
    if (!m_countdownShown) return;
    const float seconds = ItemOfferScripts::Get().Countdown(m_offer);
    if (seconds <= 0.0f) return;
    m_countdownStarted = true;
    if (m_countdown != nullptr) m_countdown->StartWithDuration(seconds);
}

void ItemOfferWindowController::UpdateProgressLine()
{
    if (m_note == nullptr) return;
    SetElementText(m_note, StringInfo());
    std::uint32_t total = 0, done = 0;
    if (!ItemOfferScripts::Get().Progress(m_offer, total, done) || total == 0) return;
    StringInfo line;
    line.SetTokenAndTable(kProgressToken, kProgressTable);
    line.SetFloatVariable(kProgressVariable, static_cast<double>(done) / total * 100.0, 0);
    SetElementText(m_note, line);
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
    ECM_Game62::SendNotice_100004D4(1, &tryOn);
}

void ItemOfferWindowController::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    if (static_cast<UIElementID>(elementId) == kWindow && IsShown()) SetState(false);
}

int ItemOfferWindowController::HandleMessage(UIMessage& message)
{
    ItemOfferScripts& scripts = ItemOfferScripts::Get();
    if (message.type == kOfferClick) {
        if (message.targetId == kTake) {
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
