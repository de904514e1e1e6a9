/*
 * Answers the target action menu's questions about entities, settings, texts and scripts, sends
 * its notices, and builds its on-screen rows. The object registers itself as the menu's services
 * while it lives. Entities are passed by id and looked up again at the call that needs them, so no
 * entity pointer is stored between calls. HasMenu creates the root element and finds the
 * container, list and title that the row and show methods share; until it has succeeded those
 * methods have nothing to fill. Numeric function ids from the menu are switched to the matching
 * script calls, with a plain failure answer for unknown ids.
 */
#include "game/client/program/gameplay/ProgramTargetMenuServices.h"

#include "engine/shared/notice/NoticeFamily.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/notice/NoticeFamily.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/plain/EntityTarget.h"
#include "game/client/records/plain/ScriptDataRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/targeting/menu/TargetActionMenu.h"
#include "game/client/ui/blocks/services/TimedUICallbacks.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

// The id is tested first, so the invalid id never reaches the lookup. Callers must expect null,
// since an entity can leave the world while the menu still holds its id.
WorldEntity* LiveTargetEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// The game setting record the single-row thresholds read, and the data selector it is under.
constexpr std::uint32_t kMenuGameSettings = 0x100000CD, kMenuSettingsSelector = 10;
// The argument the timed interaction's cool-down script is asked with.
constexpr std::int32_t kMenuCoolDownKey = 216;
// The enumeration whose display texts name the list rows' values.
constexpr std::uint32_t kMenuEnumNames = 0x1000006C;

// Replaces the old content, so an empty source leaves an empty vector.
template <class T> void CopyMenuIds(const Buffer<T>& from, std::vector<T>& to)
{
    to.clear();
    for (std::uint32_t i = 0; i < from.Count(); ++i) to.push_back(from[i]);
}

// Shared body for the record scripts, which differ only in their record type; the script itself
// comes in as a function pointer. The list id and rows are written whatever the script returns, so
// after a false result they hold what the script left behind, or 0 and no rows if it wrote
// nothing.
template <class Record>
bool MenuRecordsOf(bool (*invoke)(std::uint64_t, std::int32_t&, Buffer<Record>&), InstanceID target,
               std::uint32_t& listId, std::vector<TargetListRecord>& out)
{
    std::int32_t id = 0;
    Buffer<Record> records;
    const bool ran = invoke(target, id, records);
    listId = static_cast<std::uint32_t>(id);
    out.clear();
    for (std::uint32_t i = 0; i < records.Count(); ++i) out.push_back({records[i].GetID(), records[i].text});
    return ran;
}

// Wraps text that is already final, such as a row's caption, so that it can go where a StringInfo
// is expected.
StringInfo LiteralOf(const std::u16string& text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text.c_str()), false);
    return info;
}

} // namespace

// Registration stores the address of this object, so it must stay at one place in memory for as
// long as it is installed.
ProgramTargetMenuServices::ProgramTargetMenuServices()
{
    SetTargetMenuServices(this);
}

ProgramTargetMenuServices::~ProgramTargetMenuServices()
{
    // Unregisters only if this object is still the installed one; otherwise destroying an older
    // instance would remove the services that replaced it.
    if (&GetTargetMenuServices() == this) SetTargetMenuServices(nullptr);
}

InstanceID ProgramTargetMenuServices::LocalPlayer()
{
    const WorldEntity* player = GetLocalPlayerEntity();
    // A missing local player turns into the invalid id, which the other methods here treat as no
    // entity.
    return player != nullptr ? player->instanceID : kInvalidEntityInstanceID;
}

bool ProgramTargetMenuServices::IsLive(InstanceID id)
{
    return LiveTargetEntity(id) != nullptr;
}

bool ProgramTargetMenuServices::Has(InstanceID id, PropertyID property)
{
    WorldEntity* entity = LiveTargetEntity(id);
    return entity != nullptr && EntityProperties::Has(entity, property);
}

// False covers both a dead entity and a property lookup that failed; for a dead entity the output
// value is untouched.
bool ProgramTargetMenuServices::Inq(InstanceID id, PropertyID property, PropertyValue& out)
{
    WorldEntity* entity = LiveTargetEntity(id);
    return entity != nullptr && EntityProperties::Inq(entity, property, out);
}

// Common last step for the text methods here. The output changes only on success, so a caller may
// keep a fallback in it. The explicit length copies the whole text rather than stopping at a null
// character.
bool ProgramTargetMenuServices::Resolve(const StringInfo& text, std::u16string& out)
{
    if (!text.Resolve(false, false)) return false;
    const RefWString shown = text.GetText(false);
    out.assign(shown.CStr(), shown.Length());
    return true;
}

void ProgramTargetMenuServices::ScriptNoActions(InstanceID player, InstanceID target)
{
    // Either entity may be null here if its id is no longer live; the script is called all the
    // same.
    InvokeEntityScript_0117_0001(LiveTargetEntity(player), LiveTargetEntity(target));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "TargetActionMenu: no rows for 0x%016llX; script 0x01170001 called\n",
                     static_cast<unsigned long long>(target));
}

double ProgramTargetMenuServices::GameTime()
{
    const ClientPhysicsClock* clock = GetClientPhysicsClock();
    // Without a physics clock the time reads 0.0, which a caller cannot tell apart from a clock
    // standing at zero.
    return clock != nullptr ? clock->GetGameTime() : 0.0;
}

// Reads one member of the settings record. The tests run in order: the record must be a property
// object, the member must be present, and its type must be Int before the integer is read. The
// reference is held in a local so that the record stays in use until the value has been taken.
bool ProgramTargetMenuServices::GameSettingInt(PropertyID member, std::int32_t& out)
{
    DBObjectRef object(kMenuGameSettings, kMenuSettingsSelector);
    auto* properties = dynamic_cast<DBProperties*>(object.Get());
    PropertyValue value;
    return properties != nullptr && properties->Get(member, value) && value.GetType() == PropertyType::Int &&
           value.GetInt(out);
}

InteractionTarget ProgramTargetMenuServices::ScriptInteractionTarget(std::int32_t slot)
{
    const EntityTarget given = InvokeScript_0A02_0023(slot);
    return {given.GetKind(), given.GetId()};
}

bool ProgramTargetMenuServices::ScriptAcceptsInteraction(const InteractionTarget& interaction, InstanceID target)
{
    return InvokeScript_0A02_000B(EntityTarget(interaction.kind, interaction.id), target);
}

bool ProgramTargetMenuServices::ScriptFlaggedActionAvailable()
{
    return InvokeScript_0A43_0017();
}

bool ProgramTargetMenuServices::ScriptHoldsInteraction()
{
    return InvokeScript_07A6_00A2();
}

double ProgramTargetMenuServices::ScriptCoolDown()
{
    return static_cast<double>(InvokeScript_0BD6_0008(kMenuCoolDownKey));
}

bool ProgramTargetMenuServices::ScriptDescription(const StringInfo& text, std::u16string& out)
{
    // The script receives its own copy because it may rewrite the text, while the caller's is
    // const. The copy is resolved only if the script ran to its end, so a run that stopped in any
    // other state gives no description.
    StringInfo passed = text;
    return InvokeScript_011F_001C(passed) == RunStatus::Finished && Resolve(passed, out);
}

// The upper and lower halves of the function id name the script: 0x011C0001 calls
// InvokeEntityScript_011C_0001. An id outside the switch runs nothing, empties the output and
// returns false. A known script's ids are copied even when it reports false, so the caller has to
// look at the result, not at the list's size.
bool ProgramTargetMenuServices::ScriptIdList(std::uint32_t function, InstanceID target, std::vector<std::uint32_t>& out)
{
    const WorldEntity* entity = LiveTargetEntity(target);
    Buffer<std::uint32_t> ids;
    bool ran = false;
    switch (function) {
    case 0x011C0001: ran = InvokeEntityScript_011C_0001(entity, ids); break;
    case 0x084E000A: ran = InvokeEntityScript_084E_000A(entity, ids); break;
    case 0x08CC0002: ran = InvokeEntityScript_08CC_0002(entity, ids); break;
    case 0x011F0064: ran = InvokeEntityScript_011F_0064(entity, ids); break;
    case 0x011F0048: ran = InvokeEntityScript_011F_0048(entity, ids); break;
    default: break;
    }
    CopyMenuIds(ids, out);
    return ran;
}

// One script call fills both lists, and both outputs are replaced whether or not it succeeded.
bool ProgramTargetMenuServices::ScriptIdLists(InstanceID target, std::vector<std::uint32_t>& first,
                                              std::vector<std::uint32_t>& second)
{
    Buffer<std::uint32_t> a, b;
    const bool ran = InvokeEntityScript_011F_0019(LiveTargetEntity(target), a, b);
    CopyMenuIds(a, first);
    CopyMenuIds(b, second);
    return ran;
}

bool ProgramTargetMenuServices::ScriptIntList(InstanceID target, std::vector<std::int32_t>& out)
{
    List<std::uint32_t> values;
    const bool ran = InvokeScript_0185_00D9(LiveTargetEntity(target), values);
    out.clear();
    // The script delivers unsigned values that the menu reads as signed, so 0xFFFFFFFF arrives as
    // -1.
    for (std::uint32_t value : values) out.push_back(static_cast<std::int32_t>(value));
    return ran;
}

// The two ids differ in the record type they return, which the template takes from the function
// pointer. For another id the rows are emptied but the list id is left as the caller had it.
bool ProgramTargetMenuServices::ScriptRecords(std::uint32_t function, InstanceID target, std::uint32_t& listId,
                                              std::vector<TargetListRecord>& out)
{
    if (function == 0x01070005) return MenuRecordsOf(&InvokeScript_0107_0005, target, listId, out);
    if (function == 0x0107001D) return MenuRecordsOf(&InvokeScript_0107_001D, target, listId, out);
    out.clear();
    return false;
}

// What the argument means depends on the function: 0x084E000B takes it as a full 64-bit entity id,
// while the other two take its low 32 bits as an item number. Passing an entity id to those would
// cut it short.
bool ProgramTargetMenuServices::ScriptTest(std::uint32_t function, std::uint64_t argument)
{
    const auto item = static_cast<std::int32_t>(argument);
    switch (function) {
    case 0x084E000B: return InvokeEntityScript_084E_000B(LiveTargetEntity(argument));
    case 0x011F00DA: return InvokeScript_011F_00DA(item);
    case 0x09E80012: {
        // This script also hands back a number; the test needs only its yes or no.
        std::int32_t unused = 0;
        return InvokeScript_09E8_0012(item, unused);
    }
    default: return false;
    }
}

// An unknown function id gives 0, the same as a script that answers 0.
std::int32_t ProgramTargetMenuServices::ScriptItemInt(std::uint32_t function, std::uint32_t item)
{
    const auto id = static_cast<std::int32_t>(item);
    switch (function) {
    case 0x011F0012: return static_cast<std::int32_t>(InvokeScript_011F_0012(id));
    case 0x011F0049: return static_cast<std::int32_t>(InvokeScript_011F_0049(id));
    case 0x011F00C0: return static_cast<std::int32_t>(InvokeScript_011F_00C0(id));
    default: return 0;
    }
}

// An unknown function id leaves the output alone. For a known one the output is assigned before it
// is resolved, so on false it may already hold the script's text.
bool ProgramTargetMenuServices::ScriptItemText(std::uint32_t function, std::uint32_t item, StringInfo& out)
{
    const auto id = static_cast<std::int32_t>(item);
    if (function == 0x084E000C)
        out = InvokeScript_084E_000C(id);
    else if (function == 0x08CC0003)
        out = InvokeScript_08CC_0003(id);
    else
        return false;
    return out.Resolve(false, false);
}

std::uint32_t ProgramTargetMenuServices::ScriptItemScript(std::uint32_t item)
{
    return InvokeScript_08CC_0006(static_cast<std::int32_t>(item));
}

// The script answers with a message number, where 0 means that nothing blocks the item. The number
// is stored in both cases, so a false result also sets the message to 0.
bool ProgramTargetMenuServices::ScriptBlockingMessage(InstanceID player, std::uint32_t item, std::int32_t& message)
{
    message = static_cast<std::int32_t>(InvokeEntityScript_011F_00DC(LiveTargetEntity(player), static_cast<std::int32_t>(item)));
    return message != 0;
}

bool ProgramTargetMenuServices::DatabaseText(std::uint32_t object, PropertyID property, StringInfo& out)
{
    DBObjectRef ref;
    ref.Attach(GetDBObject(object, DBProperties::kDataType));
    // The cast gives null both for a missing object and for one of another class, so a single test
    // covers the two. The local reference keeps the object until the text has been read.
    const auto* properties = dynamic_cast<const DBProperties*>(ref.Get());
    return properties != nullptr && properties->GetStringInfo(property, out);
}

bool ProgramTargetMenuServices::PlayerFlagged(InstanceID player)
{
    // The flag is a bit of the id itself, so no live entity is needed, but the invalid id has to
    // be ruled out first.
    return player != kInvalidEntityInstanceID && InstanceIDHasFlag0(player);
}

bool ProgramTargetMenuServices::EnumText(std::uint32_t value, std::u16string& out)
{
    StringInfo text;
    return EnumMapper::LookupStringInfo(kMenuEnumNames, value, text) && Resolve(text, out);
}

// Builds a text from a table and token, puts the given text in for one variable, and resolves the
// result. A variable of 0 means that the token has no place to fill, and the text argument is then
// ignored.
bool ProgramTargetMenuServices::Format(std::uint32_t table, std::uint32_t token, std::uint32_t variable,
                                       const std::u16string& text, std::u16string& out)
{
    StringInfo formatted;
    formatted.SetTokenAndTable(token, table);
    if (variable != 0) formatted.SetVariableStringInfo(variable, LiteralOf(text));
    return Resolve(formatted, out);
}

void ProgramTargetMenuServices::SendInteraction(InstanceID target, const InteractionTarget& interaction)
{
    // The notice gets the address of a local, which is gone after this method returns, so
    // receivers must copy what they want to keep.
    EntityTarget named(interaction.kind, interaction.id);
    ECM_Game25::SendNotice_100003C5(target, &named);
}

void ProgramTargetMenuServices::SendUseItem(const PropertyCollection& arguments)
{
    // Sending a copy keeps receivers from changing the caller's collection. The copy lives only
    // until the send returns.
    PropertyCollection sent = arguments;
    ECM_Game62::SendNotice_100004D4(1, &sent);
}

void ProgramTargetMenuServices::ScriptRunAction(InstanceID player, const PropertyCollection& arguments)
{
    InvokeEntityScript_0127_0002(LiveTargetEntity(player), arguments);
}

void ProgramTargetMenuServices::ScriptMenuClosed(InstanceID player)
{
    InvokeEntityScript_0127_0003(LiveTargetEntity(player));
}

void ProgramTargetMenuServices::ScriptInteractionStarted(InstanceID player)
{
    InvokeEntityScript_0127_003F(LiveTargetEntity(player));
}

void ProgramTargetMenuServices::ScriptMessage(std::int32_t message)
{
    InvokeScript_010C_0001(message);
}

void ProgramTargetMenuServices::RunEntityScript(InstanceID id, std::uint32_t key)
{
    // The leading :: picks the free function; without it the name would find this method. An
    // entity that is gone is skipped silently.
    if (WorldEntity* entity = LiveTargetEntity(id)) ::RunEntityScript(entity, key, ScriptRunParams{});
}

// The two notices are tied to the player entity as their source, so there must be a local player
// by now; without one the menu is not subscribed. An id added here needs its counterpart in
// UnsubscribePlayerNotices.
void ProgramTargetMenuServices::SubscribePlayerNotices(TargetActionMenu& menu)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game70::SubscribeToSource(AsNoticeEntity(player), ECM_Game70::kId_1000009B, &menu);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000213, &menu);
}

void ProgramTargetMenuServices::UnsubscribePlayerNotices(TargetActionMenu& menu)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The family has no generated wrapper for leaving a source; the table's own call is the same.
    NoticeUnsubscribeFromSource(ECM_Game70::kTable, AsNoticeEntity(player), ECM_Game70::kId_1000009B,
                                static_cast<ECM_Game70*>(&menu));
    // Must name the same family and id as the second subscription above, or the menu would stay on
    // the player's list.
    ECM_Game02::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game02::kId_10000213, &menu);
}

// The watch stands between the scheduler and the menu: it receives the notice and passes the
// entity on, and does nothing until WatchRange has given it a menu.
void ProgramTargetMenuServices::RangeWatch::RecvNotice_100001A0(std::uint64_t entity)
{
    if (menu != nullptr) menu->OnOutOfRange(entity);
}

void ProgramTargetMenuServices::WatchRange(TargetActionMenu& menu, InstanceID target)
{
    // Set before the check is scheduled, so a notice that came at once would already find its
    // menu. There is a single watch, so a later call redirects it to the newer menu.
    m_rangeWatch.menu = &menu;
    ScheduleUseRangeCheck(&m_rangeWatch, &m_rangeWatch, target);
}

void ProgramTargetMenuServices::CancelRangeWatch(TargetActionMenu&)
{
    // Triggers are found by the watch's address, the one WatchRange gave the scheduler, which is
    // why the menu argument is not needed.
    CancelTriggersFor(&m_rangeWatch);
}

void ProgramTargetMenuServices::RequestUpdate(TargetActionMenu& menu)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(&menu, TargetActionMenu::kOpenUpdate);
}

void ProgramTargetMenuServices::CancelUpdate(TargetActionMenu& menu)
{
    // Uses the same menu and update id as RequestUpdate, since that pair is what identifies the
    // request.
    if (UIElementManager* manager = GetUIElementManager())
        manager->RemoveUpdateRequest(&menu, TargetActionMenu::kOpenUpdate);
}

// Creates the root on first need and keeps it; if creation fails, the next call tries again. The
// container, list and title are looked up afresh on each call. Only the list decides the result,
// so a layout without a title still counts as a menu, and ShowMenu copes with the null title.
bool ProgramTargetMenuServices::HasMenu()
{
    if (m_root == nullptr)
        m_root = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, TargetActionMenu::kRoot);
    if (m_root == nullptr) return false;
    m_container = m_root->FindDescendant(TargetActionMenu::kContainer);
    m_list = m_container != nullptr ? dynamic_cast<UIElement_ListBox*>(m_container->FindDescendant(TargetActionMenu::kMainList))
                                    : nullptr;
    m_title = dynamic_cast<UIElement_Text*>(m_root->FindDescendant(TargetActionMenu::kTitle));
    return m_list != nullptr;
}

bool ProgramTargetMenuServices::Definitions(PropertyValue& out)
{
    return m_root != nullptr && m_root->GetProperty(TargetActionMenu::kDefinitions, out);
}

// Finds out an element's classes by making one, asking it, and throwing it away. Answers are kept
// per element id, so a layout element is built for this purpose only once. If it cannot be made,
// the default classes are returned.
ProgramTargetMenuServices::ElementClasses ProgramTargetMenuServices::ClassesOf(std::uint32_t element)
{
    if (const auto known = m_classes.find(element); known != m_classes.end()) return known->second;
    ElementClasses classes;
    UIElement* made = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, element);
    if (made == nullptr) return classes; // not kept: the layout may not be loaded yet
    constexpr std::uint32_t kListBoxClass = 7, kTextDerivedClass = 9, kTextClass = 16;
    classes.list = made->IsA(kListBoxClass) != nullptr;
    classes.textDerived = made->IsA(kTextDerivedClass) != nullptr;
    classes.text = made->IsA(kTextClass) != nullptr;
    // The element was never put in a list or shown, so it has to be destroyed here once the class
    // tests are done.
    made->DestroyLater();
    m_classes.emplace(element, classes);
    return classes;
}

bool ProgramTargetMenuServices::IsListElement(std::uint32_t element)
{
    // The menu is ensured first; without one the answer is false and no trial element is made.
    return HasMenu() && ClassesOf(element).list;
}

TargetRowSortClass ProgramTargetMenuServices::SortClassOf(std::uint32_t element)
{
    // The broader class is tested first: an element that is not text-derived is Plain, and only
    // then does the exact text class separate Text from OtherTextDerived.
    const ElementClasses classes = ClassesOf(element);
    if (!classes.textDerived) return TargetRowSortClass::Plain;
    return classes.text ? TargetRowSortClass::Text : TargetRowSortClass::OtherTextDerived;
}

void ProgramTargetMenuServices::ClearRows()
{
    if (m_list != nullptr) m_list->ClearItems();
}

// Appends the description as a row as wide as the list and as high as its wrapped text. It works
// only after HasMenu has found the list.
void ProgramTargetMenuServices::AddDescription(const std::u16string& text)
{
    if (m_list == nullptr) return;
    UIElement* made = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, TargetActionMenu::kDescriptionRow);
    auto* row = dynamic_cast<UIElement_Text*>(made);
    if (row == nullptr) {
        // An element was made but is not a text element, so it cannot be used as the row and is
        // destroyed instead of being left without an owner.
        if (made != nullptr) made->DestroyLater();
        return;
    }
    row->SetTextContent(LiteralOf(text));
    // The width must be set before the lines are laid out, because wrapping depends on it, and
    // only then is the content height known. In a 300-wide list, a 20-high row whose text wraps to
    // 48 is sized 300x20 first and 300x48 after.
    row->SetSize(m_list->GetWidth(), row->GetHeight());
    row->LayoutLines();
    row->SetSize(row->GetWidth(), row->GetContentHeight());
    m_list->AppendItem(row);
    const RefWString shown(text.c_str());
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TargetActionMenu: description row \"%ls\" (%dx%d)\n",
                     shown.CStr(), row->GetWidth(), row->GetHeight());
}

// Appends the rows in the given order without clearing the list, so ClearRows has to come first
// when the menu is refilled.
void ProgramTargetMenuServices::AddRows(const std::vector<TargetActionRow>& rows)
{
    if (m_list == nullptr) return;
    const auto setType = [](UIElement* element, std::int32_t rowType) {
        PropertyValue type(TargetActionEntry::kRowType);
        type.SetEnum(static_cast<std::uint32_t>(rowType));
        element->SetProperty(type);
    };
    // Rows of one sub-list come in one run; the sub-list and its header are made at its first row.
    UIElement_ListBox* into = m_list;
    // 0 stands for no sub-list, so leading rows without one go straight into the main list.
    std::uint32_t subList = 0, header = 0;
    for (const TargetActionRow& row : rows) {
        // A change in either the sub-list or its header starts a new group. Rows with sub-lists 0,
        // 5, 5, 0 put the first in the main list, make one sub-list for the next two, and return
        // to the main list for the last. Rows of one sub-list that are not adjacent would produce
        // it twice.
        if (row.subList != subList || row.subListHeader != header) {
            subList = row.subList;
            header = row.subListHeader;
            // Back to the main list before trying the new sub-list, so rows whose sub-list cannot
            // be made land there and not in the previous group.
            into = m_list;
            if (subList != 0) {
                UIElement* made = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, subList);
                if (auto* list = dynamic_cast<UIElement_ListBox*>(made); list != nullptr) {
                    if (UIElement* top = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, header)) {
                        // The header takes the type of the first row in its group. A header that
                        // cannot be made is left out, and the sub-list is still used.
                        setType(top, row.type);
                        list->AppendItem(top);
                    }
                    m_list->AppendItem(list);
                    into = list;
                }
            }
        }
        UIElement* element = CreateUIElementFromMappedLayout(nullptr, TargetActionMenu::kLayout, row.element);
        // Only this row is dropped; a sub-list opened for it stays and takes the rows that follow.
        if (element == nullptr) continue;
        setType(element, row.type);
        if (row.value.IsBound()) element->SetProperty(row.value);
        // A textElement of 0 means that the row element shows the text itself. If the named child
        // is missing, the cast below yields null and the row is added without its text being set.
        UIElement* shown = row.textElement != 0 ? element->FindDescendant(row.textElement) : element;
        if (auto* text = dynamic_cast<UIElement_Text*>(shown); text != nullptr && row.hasText)
            text->SetTextContent(LiteralOf(row.text));
        if (row.countdown != 0 && row.countdownHidden) {
            // The countdown is part of the row's layout, so a row that should not show it has to
            // hide it explicitly.
            if (UIElement* countdown = element->FindDescendant(row.countdown)) countdown->SetVisible(false);
        }
        if (row.disabled) SetElementDisabled(element, true);
        into->AppendItem(element);
    }
}

// An empty title leaves the earlier title text standing. The root is made visible last, after the
// title and container are ready.
void ProgramTargetMenuServices::ShowMenu(const std::u16string& title)
{
    if (m_title != nullptr && !title.empty()) m_title->SetTextContent(LiteralOf(title));
    if (m_container != nullptr) m_container->SetVisible(true);
    if (m_root != nullptr) m_root->SetVisible(true);
}

void ProgramTargetMenuServices::HideMenu()
{
    // The root is hidden, not destroyed, so the next HasMenu call finds it again with its rows
    // still in the list until ClearRows is called.
    if (m_root != nullptr) m_root->SetVisible(false);
}

bool ProgramTargetMenuServices::TitleFor(const StringInfo& name, std::u16string& out)
{
    return Resolve(name, out);
}
