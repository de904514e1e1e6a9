/*
 * Shows the stat tree with a check box that switches its row filter, and keeps the choice in a
 * console preference bound to m_showAllStats. InitializePanel carries the stored choice to the
 * box, and ApplyShowAllStats carries the box's state to the filter, the byte and the console.
 * Because the console holds the byte's address, the binding must end before the panel does, either
 * on notice 0x1F or in the destructor.
 */
#include "game/client/ui/blocks/stats/StatTreePanel.h"

#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyPayload.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"

StatTreePanel::~StatTreePanel()
{
    // Notice 0x1F never came (the panel went while the player exists): the console must not keep
    // this panel's byte.
    if (HoldsVariable()) Console::UnregisterVariable(RefString(kVariableName));
}

bool StatTreePanel::HoldsVariable() const
{
    if (!Console::Exists()) return false;
    ConsoleEntry* entry = nullptr;
    if (!Console::FindVariable(RefString(kVariableName), entry) || entry == nullptr) return false;
    const ConsoleBoundVariable* bound = entry->AsBoundVariable();
    // The name alone is not enough: another panel may have bound the same variable to its own
    // byte, and that binding must not be taken for this one.
    return bound != nullptr && bound->GetAddress() == &m_showAllStats;
}

UIElement_StatTree* StatTreePanel::FindTree()
{
    UIElement* tree = FindDescendant(kTree);
    return tree != nullptr && tree->IsA(UIElement_StatTree::kClassId) != nullptr ? dynamic_cast<UIElement_StatTree*>(tree)
                                                                                 : nullptr;
}

UIElement* StatTreePanel::FindCheckBox()
{
    UIElement* box = FindDescendant(kShowAllBox);
    return box != nullptr ? box->IsA(kCheckBoxClass) : nullptr;
}

void StatTreePanel::InitializePanel()
{
    // A second call finds the variable bound here already; registering again would only read the
    // byte back over itself.
    if (!HoldsVariable()) Console::RegisterPreference(&m_showAllStats, RefString(kVariableName), RefString());
    // The box has to be ticked from the byte before ApplyShowAllStats runs. That method reads the
    // box and writes its state back, so in the other order a stale tick would overwrite the stored
    // choice.
    if (UIElement* box = FindCheckBox()) box->SetBoolProperty(kTicked, m_showAllStats);
    if (UIElement_StatTree* tree = FindTree()) {
        tree->Populate();
        ApplyShowAllStats();
    }
    // The notice is tied to the player entity; with no player there is no subscription and the
    // destructor ends the binding.
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void StatTreePanel::ApplyShowAllStats()
{
    UIElement_StatTree* tree = FindTree();
    if (tree == nullptr) return;
    UIElement* box = FindCheckBox();
    // Without a box there is no choice to read, so the filter is cleared and both the byte and the
    // console keep their values.
    if (box == nullptr) {
        tree->SetFilter(nullptr);
        return;
    }
    bool ticked = false;
    // A tick that cannot be read counts as not ticked.
    if (box->GetBoolProperty(kTicked, ticked) && ticked) {
        tree->SetFilter(nullptr);
        m_showAllStats = true;
    } else {
        tree->SetFilter([](const UIElement* item) { return !IsRowExcluded(item); });
        m_showAllStats = false;
    }
    Console::SetVariable(RefString(kVariableName), m_showAllStats);
}

// Answers true when one of the row's relevance entries equals the player's kind: entries 2 and 5
// with a player of kind 5 match at index 1. A missing player, row or property gives false, as does
// an empty array.
bool StatTreePanel::IsRowExcluded(const UIElement* item)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || item == nullptr) return false;
    PropertyValue kind, relevance;
    std::uint32_t playerKind = 0;
    if (!EntityProperties::Inq(player, kPlayerKind, kind) || !kind.GetEnum(playerKind)) return false;
    if (!item->GetProperty(UIElement_StatTree::kRelevance, relevance)) return false;
    std::uint32_t count = 0;
    relevance.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t value = 0;
        // Entries with another property id are passed over, even when their value would match.
        if (relevance.GetArrayElement(i, entry) && entry.GetPropertyID() == UIElement_StatTree::kRelevanceEntry &&
            entry.GetEnum(value) && value == playerKind)
            return true;
    }
    return false;
}

int StatTreePanel::HandleMessage(UIMessage& message)
{
    // The base class handles the message first, so the tick is read after its handling, and its
    // result is returned unchanged.
    const int result = UIElement_Type14::HandleMessage(message);
    if (message.type == kMsgActivated && message.targetId == kShowAllBox) ApplyShowAllStats();
    return result;
}

void StatTreePanel::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    // Once the variable is gone, HoldsVariable finds nothing bound to this panel, so the
    // destructor does not unregister it again.
    Console::UnregisterVariable(RefString(kVariableName));
}
