/*
 * Defines the destructor here; the two words need no cleanup.
 */
#include "game/client/ui/elements/text/PlainTextHolder.h"

PlainTextHolder::~PlainTextHolder() = default;
