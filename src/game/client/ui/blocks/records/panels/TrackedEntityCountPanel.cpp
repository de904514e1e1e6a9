/*
 * Refills a script-driven count when a notice names the client's current target, and writes a
 * number into a text child when a notice names one mapped DataID. The constructor subscribes to
 * the notices. The three target handlers pass only the entity id to OnTargetNotice, and the value
 * handler passes its first two numbers to OnValueNotice. Both rules drop a notice heard while the
 * panel is off screen; it is not queued. The mapped DataID is cached at file scope, so all panels
 * share one lookup.
 */
#include "game/client/ui/blocks/records/panels/TrackedEntityCountPanel.h"

#include <string>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/panels/PanelScriptTexts.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"

namespace {

// Kept apart from the id so that a lookup that yielded InvalidDID still counts as done and is not
// repeated for every notice.
bool g_valueLooked = false;
DID g_valueDataId = InvalidDID;

} // namespace

TrackedEntityCountPanel::TrackedEntityCountPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // When no player is returned here, RecvNotice_LoginFinished makes the same subscription later.
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribeToPlayerPresence(*this, player);
    for (const std::uint32_t id : {ECM_Game04::kId_100001B9, ECM_Game04::kId_10000184, ECM_Game04::kId_100000AF})
        ECM_Game04::Subscribe(id, this);
    ECM_Game08::Subscribe(ECM_Game08::kId_100003C2, this);
}

TrackedEntityCountPanel::~TrackedEntityCountPanel()
{
    DetachAll();
}

void TrackedEntityCountPanel::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) SubscribeToPlayerPresence(*this, player);
}

void TrackedEntityCountPanel::RecvNotice_100001B9(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t,
                                                  std::uint32_t)
{
    OnTargetNotice(id);
}

void TrackedEntityCountPanel::RecvNotice_10000184(std::uint64_t id, NoticeObject*, std::int32_t, NoticeObject*)
{
    OnTargetNotice(id);
}

void TrackedEntityCountPanel::RecvNotice_100000AF(std::uint64_t id, NoticeObject*, std::int32_t, std::int32_t,
                                                  NoticeObject*)
{
    OnTargetNotice(id);
}

void TrackedEntityCountPanel::RecvNotice_100003C2(std::int32_t value, std::int32_t number, std::int32_t)
{
    LogNoticeHeard("TrackedEntityCountPanel", *this, "a balance of the player's");
    OnValueNotice(static_cast<DID>(value), number);
}

void TrackedEntityCountPanel::SetIds(std::uint32_t first, std::uint32_t second, std::uint32_t third)
{
    m_ids[0] = first;
    m_ids[1] = second;
    m_ids[2] = third;
}

DID TrackedEntityCountPanel::ValueDataId()
{
    if (!g_valueLooked) {
        // Set before the lookup and whatever its result: if the map gives InvalidDID, that answer
        // stays until ResetValueDataIdForTests.
        g_valueLooked = true;
        DID out = InvalidDID;
        // Read as the record views read their mapped DataIDs: the map's id as the key, the index
        // as the selector.
        g_valueDataId = LookupMappedDID(out, kValueMap, kValueIndex);
    }
    return g_valueDataId;
}

void TrackedEntityCountPanel::ResetValueDataIdForTests()
{
    g_valueLooked = false;
    g_valueDataId = InvalidDID;
}

void TrackedEntityCountPanel::OnTargetNotice(std::uint64_t id)
{
    // The invalid entity id is refused explicitly, since it would otherwise match whenever the
    // current target is that same id. An unset first id leaves no count to fill.
    if (!IsVisibleOnScreen() || m_ids[0] == InvalidDID || id == kInvalidEntityInstanceID ||
        id != GetRecordPanelServices().CurrentTargetId())
        return;
    const ScriptCountShown shown = FillScriptCount(*this, static_cast<std::int32_t>(m_ids[0]));
    // Which item's notice refilled the count, and whether the scripts kept it on show: a stale
    // count traces back to the notice that never came or the holder the layout lacks.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "TrackedEntityCountPanel 0x%08X: the target 0x%016llX changed, the count of 0x%08X is %s\n",
                     GetElementID(), static_cast<unsigned long long>(id), m_ids[0],
                     shown == ScriptCountShown::kShown    ? "shown"
                     : shown == ScriptCountShown::kHidden ? "hidden"
                                                          : "without its holder");
}

void TrackedEntityCountPanel::OnValueNotice(DID value, std::int32_t number)
{
    // InvalidDID is refused before the comparison because a failed lookup caches that very value,
    // and the two would match. The order also puts off the lookup until a valid value arrives
    // while the panel is on screen.
    if (!IsVisibleOnScreen() || value == InvalidDID || value != ValueDataId()) return;
    UIElement* child = FindDescendant(kValueChild);
    if (child == nullptr || !child->IsVisibleOnScreen()) return;
    UIElement_Text* text = AsTextElement(child->FindDescendant(kValueText));
    if (text == nullptr) return;
    const std::string digits = std::to_string(number);
    // The digits and a minus sign are ASCII, so widening char by char is exact: -12 becomes three
    // UTF-16 units. No digit grouping is added.
    text->SetLiteralText(RefWString(std::u16string(digits.begin(), digits.end()).c_str()));
}
