// The game UI elements' process-wide values: four id hashes of fixed texts, the shared maps some
// element classes keep across instances, and two filter texts. Built on first use (not by static
// initialisers), released at exit; ResetGameUIModuleValues empties the maps and texts for tests.
// The option value-name lists are core/console/ValueNameLists.h. Main thread only.
#pragma once

#include <cstdint>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

struct GameUIIdHashes {
    std::uint32_t surveyId;               // "SURVEYID"
    std::uint32_t combatRegenId;          // "COMBATREGEN"
    std::uint32_t nonCombatRegenId;       // "NONCOMBATREGEN"
    std::uint32_t invalidTabNameMessageId; // "ID_IMTab_RenameTab_InvalidName"
};
const GameUIIdHashes& GetGameUIIdHashes();

using GameUISharedElementMap = HashMap<HashMapNode<std::uint32_t, std::uint32_t>>;
using GameUIPortraitMap = HashMap<HashMapNode<std::uint32_t, DID>>;
using GameUISlotStateMap = HashMap<HashMapNode<std::uint32_t, std::uint32_t>>;

struct GameUIModuleMaps {
    GameUISharedElementMap sharedElements{23};
    GameUIPortraitMap portraitsByKind{23};
    GameUISlotStateMap slotStatesByIndex{23};
};
GameUIModuleMaps& GetGameUIModuleMaps();

// The world-property editor's filter text and the developer panels' second text.
RefWString& GetWorldPropertyFilterText();
RefWString& GetDeveloperPanelText();

void ResetGameUIModuleValues();
