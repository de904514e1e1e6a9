// The described classes of a channel set: the set ("DBScriptChannels": its channels, then the
// unnamed list of included sets), one channel ("DBScriptChannels::ChannelInfo": Scripts,
// Transitions, Exclusive) and one transition ("DBScriptChannels::TransitionInfo": From, To,
// Run, script ids). A set's archive form is the walk over these descriptions, so every set
// the database loads is read through them.
//
// Text forms: transitions read their script ids by name; the channels and the scripts of a
// channel have no value text form, so a map node with any entry fails ("Unable to parse key."
// when its key is no name of the map's enumeration, "Unable to parse data." otherwise) and
// only an empty one reads. Channel data always come from the archive form.
#pragma once

#include <cstdint>

class PFileNode;
class ReflectedClass;

const ReflectedClass* GetScriptChannelsDescription();
const ReflectedClass* GetScriptChannelInfoDescription();
const ReflectedClass* GetScriptTransitionInfoDescription();

// The reader of a map whose values have no text form, keyed by names of the enumeration.
bool ReadValuelessEnumMapText(PFileNode* node, std::uint32_t enumKey);
