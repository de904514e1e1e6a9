#include "game/client/ui/elements/panels/PlainPanel.h"

PlainPanel::~PlainPanel() = default;
