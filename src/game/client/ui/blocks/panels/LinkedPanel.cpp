#include "game/client/ui/elements/panels/LinkedPanel.h"

LinkedPanel::~LinkedPanel() = default;
