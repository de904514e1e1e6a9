/*
 * Defines the defaulted destructor out of line; the linked element isn't deleted.
 */
#include "game/client/ui/blocks/panels/LinkedPanel.h"

LinkedPanel::~LinkedPanel() = default;
