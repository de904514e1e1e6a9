/*
 * Hands construction on to the shortcut list and adds no steps.
 */
#include "game/client/ui/blocks/panels/GamePanel_1A2.h"

GamePanel_1A2::GamePanel_1A2(LayoutDesc* layout, const ElementDesc& desc) : ShortcutListElement(layout, desc) {}
