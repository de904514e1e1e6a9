// The options profile as an XML file the player can carry to another character: the aliases,
// the window layouts, the option values (by their display names from the options definition
// object) and the chat fonts, under a "UI" root.
//
// The option values come from, and go to, a property collection that stands for the player:
// export writes the options it holds and its chat colour list (0x1000276B); import inserts the
// options it reads (the first value of an id stays) and merges the file's chat fonts into the
// list the collection already holds, so a file can change the fonts of text types the player
// has but add none. Without such a list the chat fonts of a file are ignored.
//
// Paths are UTF-8 file names; the caller decides where they may point. The XML parser loads no
// external DTD or entity; every Xerces exception is caught and answers false. Main thread only.
#pragma once

#include <string>

#include "core/serialize/SharedBuffer.h"
#include "engine/shared/position/UISaveLocations.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/GameplayOptionsProfile.h"

namespace gameplay_options_xml {

inline constexpr std::uint32_t kDefinitionKey = 0x10000008;
inline constexpr std::uint32_t kDefinitionSelector = 15;
inline constexpr PropertyID kOptionList = 0x461;
inline constexpr PropertyID kOptionProperty = 0x3A8;
inline constexpr PropertyID kOptionName = 0x923;
inline constexpr PropertyID kChatFontList = 0x1000276B;
inline constexpr PropertyID kChatFontEntry = 0x10002769;
inline constexpr PropertyID kChatTextType = 0x10002766;
inline constexpr PropertyID kChatColor = 0x10002767;
inline constexpr PropertyID kChatSize = 0x10002764;

// Writes the file (creating its missing folders); false when the options definition object
// cannot be loaded, a section cannot be built or the file cannot be written.
bool ExportOptionsToXML(const PropertyCollection& options, const GameplayOptionsProfile& profile,
                        const std::string& path);
// Reads the file into the targets (what was read before a failure stays in them). False for a
// file that cannot be read or parsed, a section without children, a layout the layout reader
// refuses, or options when the options definition object cannot be loaded.
bool ImportOptionsFromXML(const std::string& path, PropertyCollection& options, UISaveLocations& layouts,
                          GameplayOptionsProfile::AliasTable& aliases);
// The same for a document in memory.
bool ImportOptionsFromXMLBytes(const BufferSlice& bytes, PropertyCollection& options, UISaveLocations& layouts,
                               GameplayOptionsProfile::AliasTable& aliases);

} // namespace gameplay_options_xml
