// Texts a game panel takes from the game scripts about the object it shows: three texts and a
// kind's name, a count shown only when the scripts say so, the owner's name (or a fallback when
// there is no owner or no name), and the state texts with the panel's visibility. A missing
// child skips its step and the others still run. Main thread only.
#pragma once

#include <cstdint>

class UIElement;

struct PanelScriptTexts {
    static constexpr std::uint32_t kFirstText = 0x10004035, kSecondText = 0x10004036, kThirdText = 0x10004037;
    static constexpr std::uint32_t kKindText = 0x10004044, kKindEnumeration = 0x10000094;
    static constexpr std::uint32_t kCountHolder = 0x10004045, kCountText = 0x10004013;
    static constexpr std::uint32_t kCountTable = 0x10000065, kCountToken = 0xB481439, kCountVariable = 0x9638BF9;
    static constexpr std::uint32_t kOwnerText = 0x1000146F, kOwnerTable = 0x10000071;
    static constexpr std::uint32_t kOwnerToken = 0x4427B32, kNoOwnerToken = 0xF80B7A7, kOwnerVariable = 0x54C2A2;
    static constexpr std::uint32_t kStateChild = 0x10003174, kStateText = 0x10003176;
    static constexpr std::uint64_t kNoOwner = 0;
};

void FillScriptTexts(UIElement& panel, std::int32_t scriptObjectId, std::int32_t scriptSecondaryId);
// What the count step did: the panel has no holder, or the holder was hidden or shown.
enum class ScriptCountShown { kNoHolder, kHidden, kShown };
ScriptCountShown FillScriptCount(UIElement& panel, std::int32_t scriptObjectId);
void FillOwnerText(UIElement& panel, std::uint64_t ownerId);
// Nothing when the scripts give no state (false); otherwise the panel follows their visibility
// flag (true).
bool FillStateTexts(UIElement& panel);
