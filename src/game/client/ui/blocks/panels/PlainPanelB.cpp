/*
 * Holds only the defaulted destructor, defined out of line for the class.
 */
#include "game/client/ui/blocks/panels/PlainPanelB.h"

PlainPanelB::~PlainPanelB() = default;
