/*
 * Holds just the destructor; the label's behaviour comes from UIElement_Button.
 */
#include "game/client/ui/blocks/text/PlainTextLabel.h"

PlainTextLabel::~PlainTextLabel() = default;
