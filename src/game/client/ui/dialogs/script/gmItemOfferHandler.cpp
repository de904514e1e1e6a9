/*
 * Drives an offer window from one stored record, asking a replaceable Scripts object for every buy
 * rule, price and count. A target notice stores the record, then ShowOwner sets m_owner and
 * Refresh reads it, so that order matters. Refresh also keeps the price text in m_money, which
 * AskBuy puts in its question. The answer comes back as a separate client notice, matched by
 * request number, and leads to Buy for the record still stored. OnClose drops the pending question
 * and clears the record.
 */
#include "game/client/ui/dialogs/script/gmItemOfferHandler.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kBuyTable = 0x1000006E, kBuyToken = 0x7DE79D7;
constexpr std::uint32_t kInspectKind = 17, kInspectTable = 0x100000A9, kInspectToken = 0xF7EAEF7;
constexpr PropertyID kInspectRecord = 0x10005E36, kInspectRecordKind = 0x10005E50, kInspectText = 0x10005E4C;
// The count the buy question and the inspection text name.
constexpr std::uint32_t kBuyCountVariable = 0x581493, kInspectCountVariable = 0x6457AE9;

gmItemOfferHandler::Scripts g_defaultItemOfferScripts;
// One pointer serves all handlers. It does not own what it points to, so an object given to
// SetScripts must outlive its use here; passing null goes back to the default.
gmItemOfferHandler::Scripts* g_itemOfferScripts = &g_defaultItemOfferScripts;

// Returns kInvalidEntityInstanceID when there is no local player or the property is not found, so
// callers must rule out that id before they compare two results.
InstanceID PlayerObject(PropertyID id)
{
    PropertyValue value;
    std::uint64_t out = kInvalidEntityInstanceID;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && EntityProperties::Inq(player, id, value)) value.GetInstanceID(out);
    return out;
}

bool ConfirmedAnswer(std::uint32_t request, std::uint32_t)
{
    PropertyCollection closed;
    bool confirmed = false;
    // All three must hold: the closed dialog's answer is found, it carries the answer property,
    // and that property is true. A dialog closed without an answer thus counts as a no.
    return GetClosedUIDialogAnswer(request, closed) && closed.GetBool(dialogprop::kQuestionAnswer, confirmed) &&
           confirmed;
}

} // namespace

bool gmItemOfferHandler::Scripts::OwnOfferKept()
{
    return InvokeScript_07A6_00A2();
}

bool gmItemOfferHandler::Scripts::CanBuy(const EntityTarget& record)
{
    return InvokeScript_0A02_0013(record);
}

bool gmItemOfferHandler::Scripts::Price(const EntityTarget& record, std::int32_t& price)
{
    return InvokeScript_0A02_0014(record, price);
}

void gmItemOfferHandler::Scripts::Buy(const EntityTarget& record)
{
    InvokeScript_0A02_0015(record);
}

void gmItemOfferHandler::Scripts::Closed()
{
    InvokeScript_0A02_0025();
}

std::uint32_t gmItemOfferHandler::Scripts::Count(const EntityTarget& record)
{
    return InvokeScript_0A02_0028(record);
}

bool gmItemOfferHandler::Scripts::RecordCount(const PropertyCollection& record, std::int32_t& count)
{
    return InvokeScript_0C0C_000A(static_cast<std::int32_t>(kRecordCountKind), record, count);
}

StringInfo gmItemOfferHandler::Scripts::MoneyText(std::int32_t amount)
{
    return InvokeScript_0194_0005(amount);
}

bool gmItemOfferHandler::HasBuiltInScripts() { return g_itemOfferScripts == &g_defaultItemOfferScripts; }

void gmItemOfferHandler::SetScripts(Scripts* scripts)
{
    g_itemOfferScripts = scripts != nullptr ? scripts : &g_defaultItemOfferScripts;
}

gmItemOfferHandler::gmItemOfferHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmItemOfferHandler", kLayoutKey, kRoot, 0)
{
    // Held as a function pointer so that the way answers are read can be replaced; a null pointer
    // counts as not confirmed.
    readConfirmed = &ConfirmedAnswer;
    ECM_Game25::Subscribe(ECM_Game25::kId_100003C5, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

gmItemOfferHandler::~gmItemOfferHandler()
{
    ECM_Game25::Unsubscribe(ECM_Game25::kId_100003C5, this);
    ECM_Client::Unsubscribe(ECM_Client::kId_00000015, this);
}

void gmItemOfferHandler::RecvNotice_100003C5(std::uint64_t object, NoticeObject* record)
{
    const auto* target = static_cast<const EntityTarget*>(record);
    if (GetRoot() == nullptr || target == nullptr) return;
    // The same record in a shown window only needs its buy and price parts updated. Owner text,
    // range watch and m_object stay as they are.
    if (GetShownByte() && *target == m_record) {
        Refresh();
        return;
    }
    // Checked after the refresh case and before anything is stored, so a record of another kind
    // leaves the current window untouched.
    if (target->GetKind() != kOpenKind) return;
    m_record = *target;
    m_object = object;
    WatchRange(object);
    ShowOwner();
    // The kind sits in the top byte of the 64-bit id: 0x0800000000000001 >> 56 gives 8, which
    // equals kOwnerMarkerKind and shows the marker.
    SetChildElementVisible(GetRoot(), kOwnerMarker, (m_record.GetId() >> 56) == kOwnerMarkerKind);
    ShowFor(object);
    Refresh();
}

void gmItemOfferHandler::ShowOwner()
{
    const InstanceID owner = m_record.GetId();
    const InstanceID own = PlayerObject(kPlayerOwnObject), group = PlayerObject(kPlayerGroupObject);
    const InstanceID held = PlayerObject(kPlayerHeldObject);
    // An unset player property and an unset owner are both the invalid id, so without the first
    // test they would match. When the scripts say the own offer is kept, this branch is passed
    // over and the later ones decide.
    if (owner != kInvalidEntityInstanceID && owner == own && !g_itemOfferScripts->OwnOfferKept()) {
        m_ownerToken = kOwnToken;
        m_owner = true;
    } else if (owner != kInvalidEntityInstanceID && owner == group && held == kInvalidEntityInstanceID) {
        m_ownerToken = kGroupToken;
        m_owner = true;
    } else {
        m_ownerToken = kOtherToken;
        m_owner = false;
    }
    StringInfo text;
    text.SetTokenAndTable(m_ownerToken, kOwnerTable);
    SetElementText(Child(kOwnerText), text);
}

void gmItemOfferHandler::Refresh()
{
    UIElement* buy = Child(kBuyView);
    UIElement* price = Child(kPriceView);
    // An owner gets neither the buy view nor the price, and the scripts are not asked about them.
    if (m_owner) {
        if (buy != nullptr) buy->SetVisible(false);
        if (price != nullptr) price->SetVisible(false);
        return;
    }
    const bool buyable = g_itemOfferScripts->CanBuy(m_record);
    if (buy != nullptr) buy->SetVisible(buyable);
    if (buyable) {
        PropertyCollection properties;
        // If the entity is not found, the collection stays empty and the script is still asked; a
        // failed answer makes the line name 0.
        if (WorldEntity* entity = GetEntityByInstanceID(m_record.GetId())) EntityProperties::CollectFirstSource(entity, properties);
        std::int32_t count = 0;
        if (!g_itemOfferScripts->RecordCount(properties, count)) count = 0;
        StringInfo line;
        line.SetTokenAndTable(kRecordToken, kOfferTable);
        line.SetIntVariable(kRecordCountVariable, count);
        SetElementText(Child(kRecordText), line);
    }
    std::int32_t amount = 0;
    // The price is asked for even when the item can't be bought, so the price view can show while
    // the buy view is hidden.
    const bool priced = g_itemOfferScripts->Price(m_record, amount);
    if (price != nullptr) price->SetVisible(priced);
    // Without a price the stored text is emptied, so that an earlier amount is not left for the
    // buy question.
    m_money = priced ? g_itemOfferScripts->MoneyText(amount) : StringInfo();
    if (!priced) return;
    // State and text both follow this one answer, so they can't disagree: met gives state 11 with
    // kPriceMetToken, not met gives 18 with kPriceShortToken.
    const bool met = g_itemOfferScripts->PriceMet(m_record);
    if (price != nullptr) price->SetState(met ? kPriceMetState : kPriceShortState);
    StringInfo text;
    text.SetTokenAndTable(met ? kPriceMetToken : kPriceShortToken, kOfferTable);
    text.SetVariableStringInfo(kMoneyVariable, m_money);
    SetElementText(Child(kPriceText), text);
}

// Only opens the question. Nothing is bought until RecvNotice_00000015 sees this slot's request
// confirmed.
void gmItemOfferHandler::AskBuy()
{
    StringInfo question;
    question.SetTokenAndTable(kBuyToken, kBuyTable);
    question.SetIntVariable(kBuyCountVariable, g_itemOfferScripts->Count(m_record));
    question.SetVariableStringInfo(kMoneyVariable, m_money);
    PropertyCollection request;
    request.SetEnum(dialogprop::kKind, 2);
    request.SetStringInfo(dialogprop::kQuestionText, question);
    request.SetBool(dialogprop::kModal, true);
    m_buy.Show(this, request);
}

void gmItemOfferHandler::Inspect()
{
    PropertyCollection shown;
    shown.SetInstanceID(kInspectRecord, m_record.GetId());
    shown.SetEnum(kInspectRecordKind, m_record.GetKind());
    StringInfo text;
    text.SetTokenAndTable(kInspectToken, kInspectTable);
    text.SetIntVariable(kInspectCountVariable, g_itemOfferScripts->Count(m_record));
    shown.SetStringInfo(kInspectText, text);
    ECM_Game62::SendNotice_100004D4(static_cast<std::int32_t>(kInspectKind), &shown);
}

void gmItemOfferHandler::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // The notice also arrives for other dialogs. Request 0 is refused on its own, so it can't
    // match a slot whose request number is 0.
    if (request == 0 || request != m_buy.GetRequest()) return;
    // The answer is read before the slot takes the request, and the purchase follows last, using
    // m_record as it stands then.
    const bool confirmed = readConfirmed != nullptr && readConfirmed(request, answer);
    m_buy.TakeAnswer(request);
    if (confirmed) g_itemOfferScripts->Buy(m_record);
}

int gmItemOfferHandler::HandleMessage(UIMessage& message)
{
    // The close button is handled here because the base was given 0 for it. The three buttons
    // return 2 and stop there; other messages go on to the base.
    if (message.type == kClick) {
        if (message.targetId == kCloseButton) {
            Close("close button");
            return 2;
        }
        if (message.targetId == kBuyButton) {
            AskBuy();
            return 2;
        }
        if (message.targetId == kInspectButton) {
            Inspect();
            return 2;
        }
    }
    return ScriptPanelHandler::HandleMessage(message);
}

void gmItemOfferHandler::OnClose()
{
    m_buy.Close();
    // Noted before m_object is reset. The scripts therefore hear of a close only if an object was
    // set, and a second close in a row does not tell them again.
    const bool open = m_object != kInvalidEntityInstanceID;
    m_record = EntityTarget();
    m_object = kInvalidEntityInstanceID;
    m_owner = false;
    m_money = StringInfo();
    if (open) g_itemOfferScripts->Closed();
}
