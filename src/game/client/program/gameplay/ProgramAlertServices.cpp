/*
 * Alert buttons and their bindings reach the running client through this object: it runs game
 * scripts, sends notices, reads the player's properties and builds and changes the button
 * elements. Scripts and notices are chosen by number, with arguments as 64-bit words that are
 * narrowed to what each call takes; a number without a case does nothing or answers false. A
 * button's element is made by CreateButtonElement, placed by InsertButton, changed by the label,
 * icon and state methods, and finally taken out by RemoveButton and dropped by
 * DestroyButtonElement. In between, a missing element, player or manager is an ordinary case that
 * each method answers quietly.
 */
#include "game/client/program/gameplay/ProgramAlertServices.h"
#include "game/client/ui/social/listing/SocialWindowController.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/cinputmap/InputCommandTable.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uitext/element/UITextHost.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/program/gameplay/ProgramAlertEvents.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/element/ElementEffectManager.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/alerts/AlertButton.h"
#include "game/client/ui/alerts/AlertTray.h"

namespace {

// The enum mapper AlertIdText looks alert ids up in. FireNotice has a notice with the same number,
// but the two are separate id spaces.
constexpr std::uint32_t kAlertIdNames = 0x10000077;
constexpr UIElementID kLabel = 0x10003605, kAlertIcon = 0x10003604;
constexpr std::uint32_t kAlertIconDrawMode = 4;
// The button element's own values the button and its bindings read.
constexpr PropertyID kButtonProperties[] = {0x10005B00, 0x100055B6, 0x10005AFC, 0x10005AFE};
// The first is an array property on the button's element; the other two are the members StateTexts
// reads from each entry, the state and its text.
constexpr PropertyID kStateTexts = 0x100042E5, kStateTextState = 0x1000423C, kStateTextText = 0x100042EA;
// The class id given to IsA before a found element is cast to UIElement_Text; the static_cast in
// SetDescendantText relies on that check.
constexpr std::uint32_t kTextClass = 16;

UIElement* ButtonDescendant(const AlertButton& button, std::uint32_t element)
{
    UIElement* root = button.Element();
    return root != nullptr ? root->FindDescendant(element) : nullptr;
}

// The invalid id gives null without a lookup, so a script asked about no player is called with a
// null entity.
WorldEntity* Live(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// The call's word arguments in order; a missing one is 0.
struct AlertScriptWords {
    explicit AlertScriptWords(std::initializer_list<std::uint64_t> words)
    {
        // Words past the third are dropped, which keeps the write inside the array; a case that
        // needs a fourth argument needs a larger one.
        std::size_t n = 0;
        for (std::uint64_t word : words)
            if (n < 3) w[n++] = word;
    }
    // Keeps the low 32 bits, so a negative survives either way of widening: 0xFFFFFFFF and
    // 0xFFFFFFFFFFFFFFFF both come back as -1.
    std::int32_t Int(std::size_t i) const { return static_cast<std::int32_t>(w[i]); }
    WorldEntity* Entity(std::size_t i) const { return Live(w[i]); }
    std::uint64_t w[3] = {0, 0, 0};
};

// A text a script gave; an empty one counts as none.
bool GaveText(const StringInfo& text, StringInfo& out)
{
    // On an empty text the caller's `out` is left as it was, not cleared.
    if (text.IsEmpty()) return false;
    out = text;
    return true;
}

} // namespace

ProgramAlertServices::ProgramAlertServices()
{
    // From here on GetAlertServices answers with this object, so it must outlive every use made
    // through that call.
    SetAlertServices(this);
}

ProgramAlertServices::~ProgramAlertServices()
{
    // Another object may have been registered since; only this object's own registration is
    // cleared.
    if (&GetAlertServices() == this) SetAlertServices(nullptr);
}

InstanceID ProgramAlertServices::LocalPlayer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // Having no player is answered with the invalid id, which Live turns back into a null entity
    // when the id is handed to a script method.
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

void ProgramAlertServices::ScriptDismiss(InstanceID player, std::int32_t alertId)
{
    InvokeEntityScript_01D6_0035(Live(player), alertId);
}

bool ProgramAlertServices::ScriptCounted(std::int32_t alertId)
{
    return InvokeScript_0EC5_0005(static_cast<std::uint32_t>(alertId));
}

bool ProgramAlertServices::ScriptMayShow(std::int32_t alertId, InstanceID player)
{
    return InvokeScript_0BEA_0001(alertId, Live(player));
}

bool ProgramAlertServices::Script(std::uint32_t function, std::initializer_list<std::uint64_t> words)
{
    const AlertScriptWords a(words);
    // The id's two halves match the script's name: 0x09E80054 runs InvokeScript_09E8_0054. Scripts
    // that answer with a RunStatus count as true only when they finished, so one that stopped for
    // another reason reads the same as a plain false, and so does an id without a case. Keep the
    // word order of each case in step with the bindings that pass the words.
    switch (function) {
    case 0x09E80054: return InvokeScript_09E8_0054(a.Int(0));
    case 0x09E7002E: return InvokeScript_09E7_002E(a.Int(0));
    // (product, player): the player's script of the product.
    case 0x09E70011: return InvokeScript_09E7_0011(a.Entity(1), a.Int(0));
    case 0x01260001: return InvokeScript_0126_0001(a.Int(0));
    case 0x01CC001F: return InvokeScript_01CC_001F();
    case 0x01CC001E: return InvokeScript_01CC_001E() == RunStatus::Finished;
    case 0x019D000E: return InvokeScript_019D_000E(a.Entity(0));
    case 0x019D000D: return InvokeScript_019D_000D(a.Entity(0), a.w[1]);
    case 0x01270006: return InvokeEntityScript_0127_0006(a.Entity(0), a.w[1], a.Int(2)) == RunStatus::Finished;
    case 0x0BD60006: return InvokeScript_0BD6_0006(a.Int(0));
    case 0x01760009: return InvokeEntityScript_0176_0009(a.Entity(0));
    case 0x07B90011: return InvokeScript_07B9_0011(a.Entity(0));
    case 0x09E7000C: return InvokeScript_09E7_000C();
    case 0x09E80001: return InvokeScript_09E8_0001() == RunStatus::Finished;
    case 0x0A2B0008: return InvokeScript_0A2B_0008();
    case 0x0A2B0012: return InvokeScript_0A2B_0012();
    case 0x0A2B001E: return InvokeScript_0A2B_001E() == RunStatus::Finished;
    default: return false;
    }
}

bool ProgramAlertServices::ScriptText(std::uint32_t function, std::initializer_list<std::uint64_t> words,
                                      StringInfo& out)
{
    const AlertScriptWords a(words);
    // The GaveText cases write `out` only when there is a text. The last case hands `out` to the
    // script itself, so it may have been changed even when the answer is false.
    switch (function) {
    case 0x01940005: return GaveText(InvokeScript_0194_0005(a.Int(0)), out);
    case 0x010F0005: return GaveText(InvokeScript_010F_0005(a.Int(0), a.Int(1)), out);
    case 0x07690003: return GaveText(InvokeScript_0769_0003(a.Int(0)), out);
    // (player, record).
    case 0x017E0001: return InvokeEntityScript_017E_0001(a.Entity(0), a.Int(1), out) && !out.IsEmpty();
    default: return false;
    }
}

bool ProgramAlertServices::ScriptAmountText(std::uint32_t value, StringInfo& out, bool& keep)
{
    // `keep` is written only on failure, so the caller must set it before the call; after a
    // success it still holds the caller's value.
    if (InvokeScript_017A_0006(static_cast<std::int32_t>(value), out) == RunStatus::Finished) return true;
    keep = false;
    return false;
}

bool ProgramAlertServices::ScriptInt(std::uint32_t function, std::initializer_list<std::uint64_t> words,
                                     std::int32_t& out)
{
    // Unlike the other script methods, the answer here says whether the function is known, not
    // what it returned: a count of 0 is still true with `out` set to 0.
    switch (function) {
    case 0x01120017: out = static_cast<std::int32_t>(InvokeScript_0112_0017()); return true;
    // The count kept for a name and a player: the empty name and the word's player.
    case 0x0C2D0023: {
        const std::uint64_t player = words.size() > 0 ? *words.begin() : 0;
        out = static_cast<std::int32_t>(InvokeScript_0C2D_0023(RefWString(), player));
        return true;
    }
    default: return false;
    }
}

bool ProgramAlertServices::ScriptFloat(std::uint32_t function, std::initializer_list<std::uint64_t>, double& out)
{
    // The words are not used, as the one function known here takes no arguments.
    if (function != 0x01940011) return false;
    out = InvokeScript_0194_0011();
    return true;
}

bool ProgramAlertServices::ScriptPropertyID(std::uint32_t function, std::initializer_list<std::uint64_t> words,
                                            PropertyID& out)
{
    if (function != 0x0BD60011) return false;
    out = InvokeScript_0BD6_0011(AlertScriptWords(words).Int(0));
    // The world property the alert watches: its changes reach the alert through the relay.
    if (out != 0 && m_events != nullptr) m_events->WatchWorldProperty(out);
    return true;
}

void ProgramAlertServices::FireNotice(std::uint32_t notice, std::initializer_list<std::uint64_t> words)
{
    // Two words are enough for the notices below. Each case takes the width its notice declares:
    // entity-sized values use the full w[0], the others the 32-bit forms. Missing words are sent
    // as 0.
    std::uint64_t w[2] = {0, 0};
    std::size_t n = 0;
    for (std::uint64_t word : words)
        if (n < 2) w[n++] = word;
    const auto i0 = static_cast<std::int32_t>(w[0]);
    const auto i1 = static_cast<std::int32_t>(w[1]);
    const auto u0 = static_cast<std::uint32_t>(w[0]);
    switch (notice) {
    case 0x10000019: ECM_Game16::SendNotice_10000019(i0); break;
    case 0x10000058: ECM_Game11::SendNotice_10000058(i0); break;
    case 0x10000065: ECM_Game06::SendNotice_10000065(i0, i1); break;
    case 0x10000077: ECM_Game20::SendNotice_10000077(i0); break;
    case 0x100000BA: ECM_Game59::SendNotice_100000BA(w[0]); break;
    case 0x10000283: ECM_Game95::SendNotice_10000283(u0); break;
    case 0x100002DE: ECM_Game52::SendNotice_100002DE(w[0], i1); break;
    case 0x100003B4: ECM_Game22::SendNotice_100003B4(); break;
    case 0x100003CC: {
        // The notice carries a wide name: the alert names none.
        RefWString empty;
        ECM_Game15::SendNotice_100003CC(&empty);
        break;
    }
    case 0x10000411: ECM_Game08::SendNotice_10000411(u0); break;
    // ProgramAlertEvents subscribes to this notice and the next, so a count sent from here also
    // comes back to the bindings as an event. A binding that fires one in answer to hearing it
    // would go round in a loop.
    case 0x1000049A: ECM_Game20::SendNotice_1000049A(i0); break;
    case 0x1000049C: ECM_Game20::SendNotice_1000049C(i0); break;
    case 0x100004A7: ECM_Game84::SendNotice_100004A7(); break;
    case 0x100004D2: ECM_Game62::SendNotice_100004D2(i0); break;
    default:
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "AlertTray: notice 0x%08X is not fired here\n", notice);
        break;
    }
}

void ProgramAlertServices::FireNoticeWithCollection(std::uint32_t notice, std::uint64_t word,
                                                    const PropertyCollection& collection)
{
    // The notices take a pointer they may write through while the caller's collection is const, so
    // a local copy is sent. It lives only until the send returns. Any other notice number sends
    // nothing.
    PropertyCollection sent = collection;
    const auto value = static_cast<std::int32_t>(word);
    if (notice == 0x10000214)
        ECM_Game20::SendNotice_10000214(value, &sent);
    else if (notice == 0x100004D4)
        ECM_Game62::SendNotice_100004D4(value, &sent);
}

double ProgramAlertServices::GameTime()
{
    const ClientPhysicsClock* clock = GetClientPhysicsClock();
    // Without a clock the time is 0.0, so a caller working out a remaining time gets the whole end
    // time and not an error.
    return clock != nullptr ? clock->GetGameTime() : 0.0;
}

void ProgramAlertServices::FormatDuration(double seconds, StringInfo& out)
{
    // The formatter takes a float, which holds whole seconds exactly only up to 16777216, about
    // 194 days; longer durations may be rounded.
    FormatDurationTextA(static_cast<float>(seconds), false, true, true, out);
}

bool ProgramAlertServices::StoreAvailable()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::StoreAvailable();
}

bool ProgramAlertServices::PlayerInt(PropertyID property, std::int32_t& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    // The tests run in order, so the property is read only with a player present. False covers no
    // player, no such property and a value that is not an integer; a caller can't tell these
    // apart.
    return player != nullptr && EntityProperties::Inq(player, property, value) && value.GetInt(out);
}

bool ProgramAlertServices::PlayerEnum(PropertyID property, std::uint32_t& out)
{
    WorldEntity* player = GetLocalPlayerEntity();
    PropertyValue value;
    return player != nullptr && EntityProperties::Inq(player, property, value) && value.GetEnum(out);
}

bool ProgramAlertServices::CreateButtonElement(std::uint32_t layout, std::uint32_t element,
                                               PropertyCollection& properties, UIElement*& made)
{
    // The element is made without a parent, so it belongs to no list until InsertButton adds it.
    made = CreateUIElementFromMappedLayout(nullptr, layout, element);
    if (made == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "AlertTray: no button element 0x%08X in layout 0x%08X\n", element, layout);
        return false;
    }
    // A layout can name an element of any class, but the rest of the code treats this one as an
    // alert button. A wrong one is destroyed and `made` set back to null, so the caller never
    // holds an element that is about to go.
    if (made->IsA(kAlertButtonClass) == nullptr) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "AlertTray: element 0x%08X of layout 0x%08X is no alert button\n", element, layout);
        made->DestroyLater();
        made = nullptr;
        return false;
    }
    // Only values the element has are copied; for the others, whatever the caller's collection
    // already held stays in place.
    for (PropertyID id : kButtonProperties)
        if (const PropertyValue* value = made->FindPropertyValue(id)) properties.Set(id, *value);
    return true;
}

void ProgramAlertServices::Flash(AlertButton& button)
{
    // Without the game UI's effects there is no cue at all, not even its sound.
    ElementEffectManager* effects = ElementEffectManager::Get();
    UIElement* element = button.Element();
    if (effects == nullptr || element == nullptr) return;
    // An element already known to the effect manager keeps its entry, so a second flash restarts
    // the effect on it and does not add another.
    ElementEffectEntry* entry = effects->FindEntry(element);
    if (entry == nullptr) entry = effects->AddElement(element);
    entry->StartEffect(ElementEffectManager::kAlertFlash);
    PlayKeyedUISound(kNewAlertSoundKey);
}

void ProgramAlertServices::DestroyButtonElement(AlertButton& button)
{
    if (UIElement* element = button.Element()) {
        // The element is destroyed later, not at once, so the button's pointer is cleared now.
        // After that the label, icon and list methods find no element and do nothing, and a second
        // call here is harmless.
        element->DestroyLater();
        button.SetElement(nullptr);
    }
}

StringInfo ProgramAlertServices::AlertIdText(std::int32_t alertId)
{
    StringInfo text;
    // The lookup's result is not passed on, so a caller that needs to know whether the id has a
    // name must check the returned text.
    EnumMapper::LookupStringInfo(kAlertIdNames, static_cast<std::uint32_t>(alertId), text);
    return text;
}

bool ProgramAlertServices::SetLabel(AlertButton& button, const StringInfo& text)
{
    UIElement* element = button.Element();
    auto* label = element != nullptr ? dynamic_cast<UIElement_Text*>(element->FindDescendant(kLabel)) : nullptr;
    // The text is resolved before it is set: one that can't be resolved leaves the label as it was
    // and returns false, so the caller can try something else. SetDescendantText makes no such
    // check.
    if (label == nullptr || !text.Resolve(false, false)) return false;
    label->SetTextContent(text);
    return true;
}

void ProgramAlertServices::AddIcon(AlertButton& button, std::uint32_t image)
{
    UIElement* element = button.Element();
    if (UIElement* icon = element != nullptr ? element->FindDescendant(kAlertIcon) : nullptr) icon->SetImageSource(image, kAlertIconDrawMode);
}

void ProgramAlertServices::InsertButton(AlertTray& tray, AlertButton& button, bool first)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(tray.ListElement());
    if (list == nullptr || button.Element() == nullptr) return;
    // `first` matters only when the list has items. With two buttons present the new one goes in
    // at index 0 and they become 1 and 2; an empty list takes it by appending.
    if (first && list->GetItemCount() > 0)
        list->InsertItemAt(button.Element(), 0);
    else
        list->AppendItem(button.Element());
}

void ProgramAlertServices::RemoveButton(AlertTray& tray, AlertButton& button)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(tray.ListElement());
    // Call this before DestroyButtonElement, which clears the button's element and would leave
    // nothing here to find in the list.
    if (list != nullptr && button.Element() != nullptr) list->RemoveItem(button.Element());
}

bool ProgramAlertServices::RecordText(std::uint32_t record, PropertyID property, StringInfo& out)
{
    // The properties read below belong to the object this reference holds, so it must stay in
    // scope until the text has been copied out.
    DBObjectRef holder;
    if (!GetLinkedDBObject(record, holder)) return false;
    const auto* properties = dynamic_cast<const DBProperties*>(holder.Get());
    return properties != nullptr && properties->GetStringInfo(property, out);
}

void ProgramAlertServices::EntityText(InstanceID entity, std::int32_t kind, std::uint32_t table, std::uint32_t token)
{
    WorldEntity* shown = Live(entity);
    if (shown == nullptr) return;
    StringInfo text;
    // The token comes first here, although this method takes the table first; swapping the two
    // would still compile, as both are 32-bit numbers.
    text.SetTokenAndTable(token, table);
    // Widening keeps the sign, so a kind of -1 reaches the callback as 0xFFFFFFFFFFFFFFFF.
    InvokeEntityTextCallback(shown, text, static_cast<std::uint64_t>(kind));
}

bool ProgramAlertServices::WindowHidden(std::uint32_t window)
{
    UIElementManager* manager = GetUIElementManager();
    const UIElement* element = manager != nullptr ? manager->FindElementById(window) : nullptr;
    // Only a window that exists and is not on screen counts as hidden; one that was never created,
    // or a missing manager, answers false.
    return element != nullptr && !element->IsVisibleOnScreen();
}

void ProgramAlertServices::RequestAll(std::uint32_t request)
{
    ServiceToggleRequests(request);
}

bool ProgramAlertServices::SetDescendantText(AlertButton& button, std::uint32_t element, const StringInfo& text)
{
    UIElement* found = ButtonDescendant(button, element);
    auto* shown = found != nullptr ? static_cast<UIElement_Text*>(found->IsA(kTextClass)) : nullptr;
    if (shown == nullptr) return false;
    shown->SetTextContent(text);
    return true;
}

bool ProgramAlertServices::DescendantEnum(AlertButton& button, std::uint32_t element, PropertyID property,
                                          std::uint32_t& out)
{
    const UIElement* found = ButtonDescendant(button, element);
    return found != nullptr && found->GetEnumProperty(property, out);
}

void ProgramAlertServices::SetPointerTracking(AlertButton& button, std::uint32_t element, bool on)
{
    if (UIElement* found = ButtonDescendant(button, element)) found->SetPointerInside(on);
}

bool ProgramAlertServices::ActionBoundToKind4(std::uint32_t action)
{
    const InputCommandTable* table = CInputManager::Get().GetActionTable();
    std::uint32_t category = 0, group = 0;
    float weight = 0.0f;
    // All three must hold: the action is a toggle, the table has an entry for it, and that entry
    // is in the UI's category. The group and weight are filled in only because the lookup returns
    // them together.
    return table != nullptr && table->GetToggleType(action) == UIInputRouter::kTriggerToggle &&
           table->GetCommandTriple(action, category, group, weight) && category == UIInputRouter::kUiGroupCategory;
}

// The UI hears the action as it hears a key press: at full value, whatever value is asked.
void ProgramAlertServices::PostInputEvent(std::uint32_t action, float)
{
    if (!GetUITextHost().FireUIAction(action))
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Alerts: the UI did not take action 0x%08X\n",
                         static_cast<unsigned>(action));
}

bool ProgramAlertServices::StateTexts(AlertButton& button, std::vector<std::pair<std::uint32_t, StringInfo>>& out)
{
    const UIElement* element = button.Element();
    PropertyValue list;
    std::uint32_t count = 0;
    // False means there is no usable list and leaves `out` untouched; true with an empty `out`
    // means the list is there but gave no entries.
    if (element == nullptr || !element->GetProperty(kStateTexts, list) || !list.GetArraySize(count)) return false;
    out.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry)) continue;
        const PropertyCollection* members = entry.GetSubCollection();
        const PropertyValue* state = members != nullptr ? members->Find(kStateTextState) : nullptr;
        std::uint32_t key = 0;
        // An entry without a state has no key to be found by and is skipped, while one without a
        // text is kept with an empty one. Of three entries where the second lacks its state, two
        // pairs come out, in list order; repeated states are not merged.
        if (state == nullptr || !state->GetEnum(key)) continue;
        StringInfo shown;
        if (const PropertyValue* text = members->Find(kStateTextText)) text->GetStringInfo(shown);
        out.emplace_back(key, shown);
    }
    return true;
}

void ProgramAlertServices::SetVisualState(AlertButton& button, std::uint32_t state)
{
    if (UIElement* element = button.Element()) element->SetState(state);
}

std::uint32_t ProgramAlertServices::ShowDialog(DialogHost, const PropertyCollection& dialog)
{
    // The host argument is not used. The player's answer does not come from this call but as
    // notice 0x15, which ProgramAlertEvents relays to the bindings.
    return ShowUIDialog(nullptr, dialog);
}

bool ProgramAlertServices::SocialWindowActive()
{
    const SocialWindowController* window = SocialWindowController::GetInstance();
    // The controller may not exist yet, which counts as the window not being active.
    return window != nullptr && window->IsShown();
}
