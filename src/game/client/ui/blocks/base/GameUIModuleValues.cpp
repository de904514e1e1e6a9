/*
 * Each accessor returns a reference to a function-local static, so the address stays the same for
 * the whole run. The reset empties the maps and assigns default strings in place, so references
 * taken earlier stay usable; the hashes are constant and left alone.
 */
#include "game/client/ui/blocks/base/GameUIModuleValues.h"

#include "core/string/NameHash.h"

const GameUIIdHashes& GetGameUIIdHashes()
{
    static const GameUIIdHashes hashes{NameHash("SURVEYID"), NameHash("COMBATREGEN"), NameHash("NONCOMBATREGEN"),
                                       NameHash("ID_IMTab_RenameTab_InvalidName")};
    return hashes;
}

GameUIModuleMaps& GetGameUIModuleMaps()
{
    static GameUIModuleMaps maps;
    return maps;
}

RefWString& GetWorldPropertyFilterText()
{
    static RefWString text;
    return text;
}

RefWString& GetDeveloperPanelText()
{
    static RefWString text;
    return text;
}

void ResetGameUIModuleValues()
{
    GameUIModuleMaps& maps = GetGameUIModuleMaps();
    maps.sharedElements.Clear();
    maps.portraitsByKind.Clear();
    maps.slotStatesByIndex.Clear();
    GetWorldPropertyFilterText() = RefWString();
    GetDeveloperPanelText() = RefWString();
}
