/*
 * Holds only the defaulted destructor; no teardown step of its own.
 */
#include "game/client/ui/blocks/panels/PlainPanel.h"

PlainPanel::~PlainPanel() = default;
