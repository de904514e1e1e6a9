// The game's common dialog requests and the registration of its dialog classes with the UI
// framework's dialog queue. Main thread only.
#pragma once

#include <cstdint>

class PropertyCollection;
class StringInfo;
class UIMessageHandlerBase;

// The framework's question dialog (kind 2, modal) with the text; the request number.
std::uint32_t ShowMessageDialog(const StringInfo& text);
// Fills the caller's request for the tip dialog (kind 0x10000007, modal, layout 0x10003B3A,
// the tip index) and shows it; the request number.
std::uint32_t ShowTipDialog(const StringInfo& text, std::uint32_t tipIndex, PropertyCollection& request);
// The gameplay root registers the choice, data-link and tip dialogs (and installs the tip
// opener); the alternate play-mode root the choice dialog only. The number of kinds offered.
std::uint32_t RegisterGameDialogClasses(bool allKinds);

