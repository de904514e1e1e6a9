#include "game/client/ui/elements/text/PlainTextLabel.h"

PlainTextLabel::~PlainTextLabel() = default;
