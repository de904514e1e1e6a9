// The member forms of a script table's keyed maps, shared by the stored table's own archive
// form and by the reflected descriptions of the tables: the stored form of each map and the
// text form of the maps keyed by script name.
//
// Text form of a map: the field's node holds one child per entry; the child's own text is
// the script's name and its children are the value. A script named twice keeps its first
// entry and fails the read at the second ("Unable to add key to map." on the field's node);
// a child whose text names no script fails with "Unable to parse key.", a value that cannot
// be read with "Unable to parse data." (both on the child). Entries read before a failure stay.
#pragma once

#include "core/reflect/ReflectedField.h"
#include "engine/shared/script/table/ScriptTableBase.h"

class Archive;
class PFileNode;

// ---- Stored forms --------------------------------------------------------------------------

// The keyed root lists (bucket index, count, then per list its key, its root count and the
// roots); reading clears the map first, and a failure is recorded in the archive.
void SerializeScriptRootLists(Archive& archive, ScriptTableBase::ScriptMap& lists);
// The keyed property collections, each only with what differs from the program's property
// defaults (a read gets the defaults back).
void SerializeScriptPropertyMap(Archive& archive, ScriptTableBase::PropertyMap& properties);
// The keyed word lists: per list a 4-byte count (refused when the bytes left cannot hold it),
// then the words.
void SerializeScriptWordLists(Archive& archive, ScriptTableBase::WordListMap& lists);

// ---- Text forms ----------------------------------------------------------------------------

// Root lists: the tree entries below a script's child are accepted and none is kept (trees
// are built by the script readers), so each script read gets an empty list.
bool ReadScriptRootListsText(ScriptTableBase::ScriptMap& lists, PFileNode* node);
// Trees have no text form here: an empty map writes nothing, any entry fails the write.
bool WriteScriptRootListsText(const ScriptTableBase::ScriptMap& lists, PFileNode* node);
// Property collections: a script's child with no children of its own is an empty collection;
// property values have no text form here, so a child holding any fails.
bool ReadScriptPropertyMapText(ScriptTableBase::PropertyMap& properties, PFileNode* node);
// Per entry a child named by the script (a script without a name removes the child and fails
// the write) holding the collection; the children are sorted by name at the end.
bool WriteScriptPropertyMapText(const ScriptTableBase::PropertyMap& properties, PFileNode* node);

// A property collection in the text form: nothing below the node. A collection holding any
// value has no text form (false).
bool ReadPropertyCollectionText(PropertyCollection& collection, PFileNode* node);
bool WritePropertyCollectionText(const PropertyCollection& collection, PFileNode* node);

// ---- Field installers (the field bound to its member address) ------------------------------

void SetScriptRootListsFieldAccessors(ReflectedField& field, const char* name);
void SetScriptPropertyMapFieldAccessors(ReflectedField& field, const char* name);
// Archive only: the field keeps no name and has no text form.
void SetScriptWordListsFieldAccessors(ReflectedField& field);
// The collection's own stored form; both text routines refuse, so it is never taken from or
// written to a description's text.
void SetAvailablePropertiesFieldAccessors(ReflectedField& field, const char* name);
