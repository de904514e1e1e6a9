/*
 * Builds a shuffled strip of item rows around a roll's result, spins it by giving the rows random
 * visual states, and then settles it. Show prepares source, rows and buttons before StartSpin
 * requests updates; OnUpdateRequest turns clock readings into time steps for Advance, which ends
 * the spin through Stop, and Finish follows at once or when the first row's closing animation
 * ends. m_spinning blocks the choice buttons meanwhile, and m_acknowledged lets Finish run
 * repeatedly for one roll. SetSource wipes the previous roll, so it has to run before new roll
 * values are stored.
 */
#include "game/client/ui/overlays/roll/gmItemRollWindow.h"

#include <cmath>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
// A roll window answers to the manager that makes one window for each source.
#include "game/client/ui/overlays/roll/ItemRollManager.h"
#include "game/client/ui/overlays/roll/ItemRollScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

bool PositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

// A missing element or property gives 0, which Advance treats as a reason to end the spin at once.
double FloatOf(const UIElement* element, PropertyID id)
{
    float value = 0.0f;
    return element != nullptr && element->GetFloatProperty(id, value) ? value : 0.0;
}

StringInfo TableText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, gmItemRollWindow::kTextTable);
    return text;
}

// 0 stands for a missing button or one without the data property; UpdateGroup then skips the
// script and takes the count as 0.
DID ButtonData(const UIElement* button)
{
    DataID data;
    return button != nullptr && button->GetDataIDProperty(gmItemRollWindow::kButtonData, data) ? data.did : 0;
}

} // namespace

// Either pointer stays null when the layout lacks the element or the list has another class, so
// the methods test them before use.
gmItemRollWindow::gmItemRollWindow(UIMessageHandlerBase* host, ItemRollManager& manager)
    : GameUIPanel(host, kLayoutKey, kWindow, 0), m_manager(manager)
{
    if (UIElement* root = GetElement()) {
        m_rowList = dynamic_cast<UIElement_ListBox*>(root->FindDescendant(kRowList));
        m_chooseFrame = root->FindDescendant(kChooseFrame);
    }
}

gmItemRollWindow::~gmItemRollWindow()
{
    // The update request names this object, so it has to be withdrawn before the window is gone.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kSpinUpdate);
    ClearRows();
    Unwatch(m_source);
    Unwatch(m_resultItem);
}

// Subscribes to the notice that RecvNotice_0000001F handles. It needs the entity to exist now; an
// id that finds none is passed over, and nothing retries it later.
void gmItemRollWindow::Watch(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    if (Entity* entity = AsNoticeEntity(GetEntityByInstanceID(id)))
        ECM_Physics::SubscribeToSource(entity, ECM_Physics::kId_0000001F, this);
}

void gmItemRollWindow::Unwatch(InstanceID id)
{
    if (id == kInvalidEntityInstanceID) return;
    if (Entity* entity = AsNoticeEntity(GetEntityByInstanceID(id)))
        ECM_Physics::UnsubscribeFromSource(entity, ECM_Physics::kId_0000001F, this);
}

void gmItemRollWindow::Show(std::uint32_t, InstanceID source, DID rollId, const ItemRollEntry& result,
                            InstanceID resultItem, const std::vector<ItemRollEntry>& entries)
{
    if (m_chooseFrame != nullptr) m_chooseFrame->SetVisible(false);
    // Must come before the assignments below: it zeroes the roll id, the result and the result
    // item, and it still needs the old ids to unsubscribe from them.
    SetSource(source);
    Watch(source);
    m_rollId = rollId;
    m_resultDID = result.item;
    m_resultQuantity = result.quantity;
    m_resultItem = resultItem;
    // The candidates in a uniformly random order (a draw without replacement), with the real
    // result placed where the middle of the candidates begins.
    m_rows.clear();
    // Holds the indices not drawn yet. Each draw removes its index, so a candidate lands in the
    // strip exactly once, and equal candidates keep their separate rows.
    std::vector<std::size_t> left(entries.size());
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = i;
    const std::size_t middle = entries.size() / 2;
    for (std::size_t k = 0; k < entries.size(); ++k) {
        // With 5 candidates middle is 2, so two candidates, the result and three more make 6 rows,
        // and the result is row 2. FillRows finds the same row as (6 - 1) / 2 = 2. The two
        // formulas must stay in step. Without candidates the loop never runs and the strip stays
        // empty.
        if (k == middle) m_rows.push_back(result);
        const std::size_t pick = m_manager.RandomIndex(static_cast<std::uint32_t>(left.size()));
        m_rows.push_back(entries[left[pick]]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    Watch(resultItem);
    FillRows(resultItem);
    UpdateButtons();
    // The rows must be in place before the spin starts. StartSpin also sets m_spinning and
    // refreshes the buttons again, which puts the spinning reason on them.
    StartSpin(ItemRollScripts::Get().Now());
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item roll: %zu candidates, the strip spins with %d of %zu rows\n",
                     entries.size(), m_rowList != nullptr ? m_rowList->GetItemCount() : 0, m_rows.size());
}

// The animations go first, so the roll is finished and acknowledged before hiding; the hiding in
// SetState then finds m_acknowledged set and does not repeat the script call.
void gmItemRollWindow::Close()
{
    StopAnimations();
    SetState(false);
}

// Pulls the window back inside the right and bottom screen edges. On a screen 800 wide, a window
// 300 wide asked to go to x = 600 lands at 500. Without a screen element the position is used as
// given.
void gmItemRollWindow::MoveTo(std::int32_t x, std::int32_t y)
{
    UIElement* root = GetElement();
    UIElementManager* manager = GetUIElementManager();
    const UIElement* screen = manager != nullptr ? manager->GetRootElement() : nullptr;
    if (root == nullptr) return;
    if (screen != nullptr) {
        const std::int32_t width = root->GetWidth(), height = root->GetHeight();
        if (x + width > screen->GetWidth()) x = screen->GetWidth() - width;
        if (y + height > screen->GetHeight()) y = screen->GetHeight() - height;
    }
    root->SetPosition(x, y);
}

void gmItemRollWindow::Reset()
{
    SetSource(kInvalidEntityInstanceID);
    StopAnimations();
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kSpinUpdate);
    ClearRows();
    m_rows.clear();
    if (m_chooseFrame != nullptr) m_chooseFrame->SetVisible(true);
    SetState(true);
}

// The flag starts out true and StartSpin clears it, so a window that has not started a roll
// acknowledges nothing, and later calls for the same roll do nothing.
void gmItemRollWindow::Acknowledge()
{
    if (m_acknowledged) return;
    ItemRollScripts::Get().Acknowledge(m_resultDID, m_resultQuantity);
    m_acknowledged = true;
}

// May be reached several times for one roll, from the animation listener, Stop, Advance or
// StopAnimations. The log line appears while m_spinning is still set, and the acknowledgement goes
// out once.
void gmItemRollWindow::Finish()
{
    if (m_spinning)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item roll: the strip stopped on 0x%08X x%u in row %zu\n",
                         m_resultDID, m_resultQuantity, m_rows.empty() ? std::size_t{0} : (m_rows.size() - 1) / 2);
    // Cleared before UpdateButtons, which would otherwise put the spinning reason back on the
    // buttons.
    m_spinning = false;
    UpdateButtons();
    Acknowledge();
}

void gmItemRollWindow::ClearRows()
{
    // The slot lies inside one of the rows about to go, so the pointer is dropped first.
    m_resultSlot = nullptr;
    if (m_rowList == nullptr) return;
    // The animator keeps a set (and its listeners) per row until it is told the row goes.
    if (UIElementAnimator* animator = UIElementAnimator::Get())
        for (std::int32_t i = 0; i < m_rowList->GetItemCount(); ++i) animator->RemoveElement(m_rowList->GetItem(i));
    // Comes after the animator loop, which needs the items still in the list to name them.
    m_rowList->ClearItems();
}

std::uint32_t gmItemRollWindow::RarityState(std::uint32_t rarity) const
{
    const auto& map = m_manager.RarityMap();
    const auto it = map.find(rarity);
    return it != map.end() ? it->second : kMissingRarityState;
}

// Builds one row and fills its slot; null means the layout has no such row or the row has no item
// slot. A live item entity is shown by its id, otherwise the slot shows the entry's data id and
// quantity.
UIElement* gmItemRollWindow::CreateRow(UIElementID rowLayoutId, const ItemRollEntry& item, InstanceID itemId)
{
    UIElement* row = ItemRollScripts::Get().CreateRowElement(kLayoutKey, rowLayoutId);
    if (row == nullptr) return nullptr;
    auto* slot = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kRowSlot));
    if (slot == nullptr) {
        // The row was created without a parent and no list has taken it, so it is disposed of
        // here.
        row->DestroyLater();
        return nullptr;
    }
    slot->ClearSlot();
    if (itemId != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(itemId) != nullptr) {
        slot->SetItemId(itemId);
    } else {
        slot->SetDataId(item.item);
        slot->SetQuantity(static_cast<std::int32_t>(item.quantity));
    }
    row->SetState(RarityState(item.rarity));
    return row;
}

void gmItemRollWindow::FillRows(InstanceID resultItem)
{
    ClearRows();
    if (m_rowList == nullptr || m_rows.empty()) return;
    // Rounds down to the row where Show placed the result: 5 rows give 2, and so do 6.
    const std::size_t main = (m_rows.size() - 1) / 2;
    UIElementAnimator* animator = UIElementAnimator::Get();
    for (std::size_t j = 0; j < m_rows.size(); ++j) {
        // Only the result row gets an entity id; the candidates are drawn from their data ids.
        UIElement* row = j == main ? CreateRow(kMainRow, m_rows[j], resultItem)
                                   : CreateRow(kRow, m_rows[j], kInvalidEntityInstanceID);
        if (row == nullptr) continue;
        if (j == main) m_resultSlot = dynamic_cast<ItemSlotElement*>(row->FindDescendant(kRowSlot));
        if (animator != nullptr) animator->GetOrCreateSet(row);
        m_rowList->AppendItem(row);
    }
}

// Drops everything known about the old roll and takes the new source, without subscribing to it:
// Show calls Watch afterwards. The ids are unsubscribed before they are overwritten, since Unwatch
// looks the entity up by id.
void gmItemRollWindow::SetSource(InstanceID id)
{
    Unwatch(m_resultItem);
    Unwatch(m_source);
    m_rollId = m_resultDID = 0;
    m_resultItem = kInvalidEntityInstanceID;
    m_resultQuantity = 0;
    m_resultSlot = nullptr;
    // Released only when the source really changes, so a second roll from the same source leaves
    // its pending roll alone.
    if (m_source != kInvalidEntityInstanceID && m_source != id) ItemRollScripts::Get().ReleasePending(m_source);
    m_source = id;
}

// Picks which element of a group is shown by comparing k, the count for the first button's data,
// with the limit, the count for the result. With a limit of 3, k = 0 shows the first, k = 5 the
// second and k = 2 the third.
void gmItemRollWindow::UpdateGroup(const UIElementID (&group)[3], std::uint32_t token, std::int32_t limit)
{
    UIElement* root = GetElement();
    if (root == nullptr) return;
    UIElement* a = root->FindDescendant(group[0]);
    UIElement* b = root->FindDescendant(group[1]);
    UIElement* c = root->FindDescendant(group[2]);
    ItemRollScripts& scripts = ItemRollScripts::Get();
    const DID aData = ButtonData(a);
    const std::int32_t k = aData != 0 ? scripts.Count(aData) : 0;
    if (b != nullptr) b->SetVisible(limit < k);
    if (a != nullptr) a->SetVisible(k == 0);
    if (c != nullptr) c->SetVisible(k != 0 && limit >= k);
    StringInfo reason;
    if (k != 0 && c != nullptr) {
        if (auto* text = dynamic_cast<UIElement_Text*>(c->IsA(UIElement_Text::kClassNumber))) {
            StringInfo shown = TableText(token);
            const DID cData = ButtonData(c);
            // The number in the text is the count for the third button's own data, not k.
            shown.SetIntVariable(kCountVariable, cData != 0 ? scripts.Count(cData) : 0);
            text->SetTextContent(shown);
        }
        // A roll with a source depends on that source's stock; one without a source depends on the
        // count for its roll id, and a roll id of 0 gives no reason.
        if (m_source != kInvalidEntityInstanceID) {
            if (!scripts.SourceHasStock(m_source)) reason = TableText(kNoStockReason);
        } else if (m_rollId != 0 && scripts.Count(m_rollId) == 0) {
            reason = TableText(kNoStockReason);
        }
    }
    // While the strip spins neither choice may be taken; after it, C keeps its own reason.
    const StringInfo spinning = m_spinning ? TableText(kSpinningReason) : StringInfo();
    // An empty StringInfo is passed when there is no reason, so the spinning text from an earlier
    // call is replaced.
    if (a != nullptr) SetElementDisabledReason(a, spinning);
    if (c != nullptr) SetElementDisabledReason(c, m_spinning ? spinning : reason);
}

void gmItemRollWindow::UpdateButtons()
{
    // Without a result there is no limit to compare with, so the buttons keep their present look.
    if (m_resultDID == 0) return;
    const std::int32_t limit = ItemRollScripts::Get().Count(m_resultDID);
    UpdateGroup(kGroupA, kCountTokenA, limit);
    UpdateGroup(kGroupB, kCountTokenB, limit);
}

// Halts the sets the rows already have, using FindSet so that none is created just to be stopped.
// Finish runs even without rows or an animator, so the roll still ends and is acknowledged.
void gmItemRollWindow::StopAnimations()
{
    if (m_rowList != nullptr)
        if (UIElementAnimator* animator = UIElementAnimator::Get())
            for (std::int32_t i = 0; i < m_rowList->GetItemCount(); ++i)
                if (ElementAnimationSet* set = animator->FindSet(m_rowList->GetItem(i))) set->Stop();
    Finish();
}

void gmItemRollWindow::StartSpin(double now)
{
    if (UIElementManager* manager = GetUIElementManager()) manager->AddUpdateRequest(this, kSpinUpdate);
    m_spinStart = m_lastUpdate = now;
    m_elapsed = m_accumulated = 0;
    const UIElement* root = GetElement();
    // Read afresh for each spin, because Advance multiplies m_period as the strip slows.
    m_period = FloatOf(root, kPeriod);
    m_periodFactor = FloatOf(root, kPeriodFactor);
    m_duration = FloatOf(root, kDuration);
    m_spinning = true;
    m_acknowledged = false;
    UpdateButtons();
}

void gmItemRollWindow::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    if (kind != kSpinUpdate) return GameUIPanel::OnUpdateRequest(kind, argument);
    const double now = ItemRollScripts::Get().Now();
    const double dt = now - m_lastUpdate;
    // Stored before Advance, so the next update measures from this reading and no time is counted
    // twice.
    m_lastUpdate = now;
    Advance(dt);
}

// Collects time until at least one period has passed, then shuffles once, however many periods
// fitted. With a period of 0.25, a factor of 2 and 0.6 collected, n is 2: 0.5 is added to the
// elapsed time, 0.1 carries over and the period becomes 1.0.
void gmItemRollWindow::Advance(double dt)
{
    if (!m_spinning) return;
    // A period, factor or duration of 0 (a missing property) or worse would never end the spin.
    if (!PositiveFinite(m_period) || !PositiveFinite(m_periodFactor) || !PositiveFinite(m_duration)) {
        Stop();
        // Needed as well as Stop, which may leave finishing to the closing animation. A further
        // Finish from that animation does no harm, as the acknowledgement is already spent.
        Finish();
        return;
    }
    // A clock that stands still or jumps back adds nothing, and a NaN never reaches the sum.
    if (std::isfinite(dt) && dt > 0.0) m_accumulated += dt;
    if (m_accumulated < m_period) return;
    const double n = std::floor(m_accumulated / m_period);
    m_elapsed += m_period * n;
    if (m_elapsed >= m_duration) {
        Stop();
        return;
    }
    const std::vector<std::uint32_t>& states = m_manager.AllStates();
    if (m_rowList != nullptr && !states.empty())
        for (std::int32_t i = 0; i < m_rowList->GetItemCount(); ++i)
            if (UIElement* row = m_rowList->GetItem(i))
                row->SetState(states[m_manager.RandomIndex(static_cast<std::uint32_t>(states.size()))]);
    // Uses the period that n was computed with, so it must precede the line that changes it.
    m_accumulated -= n * m_period;
    m_period *= std::pow(m_periodFactor, n);
}

void gmItemRollWindow::Stop()
{
    if (m_rowList == nullptr || static_cast<std::size_t>(m_rowList->GetItemCount()) != m_rows.size()) return;
    auto& rarities = m_manager.RarityMap();
    UIElementAnimator* animator = UIElementAnimator::Get();
    bool observed = false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        UIElement* row = m_rowList->GetItem(static_cast<std::int32_t>(i));
        if (row == nullptr) break;
        const auto [it, added] = rarities.try_emplace(m_rows[i].rarity, 0u);
        row->SetState(it->second);
        ElementAnimationSet* set = animator != nullptr ? &animator->GetOrCreateSet(row) : nullptr;
        if (set == nullptr || !set->Play(kFinishAnimation)) break;
        if (i == 0) {
            // One listener on the first row is enough: the rows play the same animation, and
            // Finish should follow the spin once, not once per row.
            set->AddCompletionListener(this);
            observed = true;
        }
    }
    // No more shuffling while the closing animation plays, or the rows would lose their rarity
    // states. m_spinning stays set until Finish, so the buttons remain blocked.
    if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kSpinUpdate);
    // Without a closing animation to wait for, the result is final now.
    if (!observed) Finish();
}

void gmItemRollWindow::SetState(bool shown)
{
    // Read before the base call changes it; the closing work below belongs to the step from shown
    // to hidden, not to a repeated hide.
    const bool wasShown = IsShown();
    GameUIPanel::SetState(shown);
    if (wasShown && !shown) {
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kSpinUpdate);
        if (WorldEntity* player = GetLocalPlayerEntity()) {
            // Closing in the middle of a spin settles the roll: the flag falls first, so the
            // buttons lose the spinning reason, and then the result is acknowledged.
            m_spinning = false;
            UpdateButtons();
            Acknowledge();
            Entity* raiser = AsNoticeEntity(player);
            // A roll without a source reports its roll id, one with a source reports the source.
            if (m_source == kInvalidEntityInstanceID) {
                ECM_Game84::SendNoticeToSource_100004A1(raiser, m_rollId);
            } else {
                const InstanceID source = m_source;
                ECM_Game84::SendNoticeToSource_1000049F(raiser, source);
                Unwatch(source);
                ItemRollScripts::Get().ReleasePending(source);
                // Cleared after the release, so a later SetSource does not release the same source
                // again.
                m_source = kInvalidEntityInstanceID;
            }
        }
    }
    // Told on every call, including those that change nothing.
    m_manager.OnWindowStateChanged();
}

int gmItemRollWindow::HandleMessage(UIMessage& message)
{
    UIElement* root = GetElement();
    // Clicks count only when they come from this window's root or something below it.
    if (message.type == kClickMessage && root != nullptr && message.target != nullptr &&
        (message.target == root || message.target->IsDescendantOf(root))) {
        const UIElementID id = message.targetId;
        // Goes through this class's SetState, so the button also acknowledges the roll and sends
        // the closing notice.
        if (id == kCloseButton) SetState(false);
        else if (id == kGroupA[0] || id == kGroupB[0] || id == kGroupA[2] || id == kGroupB[2])
            ItemRollScripts::Get().Choose(ButtonData(message.target));
    }
    return GameUIPanel::HandleMessage(message);
}

// Handles the loss of a watched entity, the source or the result item; a nonzero flag is ignored.
// The ids are looked up again and compared with the notice's entity.
void gmItemRollWindow::RecvNotice_0000001F(Entity* entity, std::uint32_t flag)
{
    if (flag != 0 || entity == nullptr) return;
    if (m_source != kInvalidEntityInstanceID && entity == AsNoticeEntity(GetEntityByInstanceID(m_source))) {
        // Copied because m_source is cleared before the notice that still has to name it.
        const InstanceID source = m_source;
        Unwatch(source);
        m_source = kInvalidEntityInstanceID;
        // Hidden without the hiding's own report: the source's notice below says it.
        GameUIPanel::SetState(false);
        if (UIElementManager* manager = GetUIElementManager()) manager->RemoveUpdateRequest(this, kSpinUpdate);
        m_manager.OnWindowStateChanged();
        if (WorldEntity* player = GetLocalPlayerEntity())
            ECM_Game84::SendNoticeToSource_1000049F(AsNoticeEntity(player), source);
        // A window whose source went is not reused: it goes at the manager's next update.
        m_manager.OnWindowClosed(*this);
        return;
    }
    if (m_resultItem != kInvalidEntityInstanceID && entity == AsNoticeEntity(GetEntityByInstanceID(m_resultItem))) {
        // The slot can no longer show the entity, so it falls back to the data id and quantity
        // kept from Show, and the strip still displays the result.
        Unwatch(m_resultItem);
        if (m_resultSlot != nullptr) {
            m_resultSlot->ClearSlot();
            m_resultSlot->SetDataId(m_resultDID);
            m_resultSlot->SetQuantity(static_cast<std::int32_t>(m_resultQuantity));
        }
        m_resultItem = kInvalidEntityInstanceID;
    }
}
