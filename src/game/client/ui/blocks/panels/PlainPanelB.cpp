#include "game/client/ui/elements/panels/PlainPanelB.h"

PlainPanelB::~PlainPanelB() = default;
