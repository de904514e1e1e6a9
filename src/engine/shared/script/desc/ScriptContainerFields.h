// Container fields of described script classes: lists whose elements have their own archive
// form (keyframes, appearances, emitters), maps of property ids (driven properties) and
// property collections kept relative to the program's property defaults. Each
// comes with an installer that gives the field being built its whole accessor set; the field
// is bound to its member address.
//
// Archive forms:
//   element list   the count as a variable-length unsigned number, then each element by its
//                  own routine. Reading refuses (E_FAIL, nothing allocated) a count whose
//                  smallest elements cannot fit in the bytes left, resizes the list to the
//                  count, and empties it when an element leaves the archive in error.
//   property map   the prime-indexed map form with 4-byte keys and values.
//   collection     the property collection form of only the entries whose value differs
//                  from the default of their property (or that have no default); reading
//                  completes the collection with the defaults it lacks.
// Text forms: element lists have none (each keyword child is reported, writing a non-empty
// list fails). A property map entry is a child labelled with the key's property name whose
// leaf is the value's property name. A defaults-relative collection has no text form: its
// writer fails (its reader is the owning class's own).
#pragma once

#include <cstdint>
#include <new>

#include "core/container/HashMap.h"
#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"
#include "core/serialize/Archive.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/desc/ScriptFieldText.h"

// ---- Element lists -------------------------------------------------------------------------

// List is a Buffer-like list (Count, Resize(n, exact), Compact, Clear, operator[]);
// serializeElement(Archive&, element) moves one element.
template <class List, class ElementSerializer>
void SerializeVarCountedList(Archive& archive, List& list, std::uint32_t minElementBytes,
                             ElementSerializer&& serializeElement)
{
    std::uint32_t count = list.Count();
    WriteVarUInt(count, archive);
    if (archive.IsInError()) {
        if (archive.IsReading()) list.Clear();
        return;
    }
    if (archive.IsReading()) {
        const std::uint32_t least = minElementBytes == 0 ? 1 : minElementBytes;
        if (count > archive.GetBytesLeft() / least) {
            archive.SetError(E_FAIL);
            list.Clear();
            return;
        }
        const std::uint32_t old = list.Count();
        if (!list.Resize(count, true)) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
        if (count < old) list.Compact();
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i)
        serializeElement(archive, list[i]);
    if (archive.IsReading() && archive.IsInError()) list.Clear();
}

// Lists of owned nodes (a Buffer of pointers the list owns, such as the child tree nodes of a
// script tree): the same count form; reading makes a new node for every slot (E_FAIL when none
// can be made) and deletes the nodes it drops. A null slot cannot be written (E_FAIL). On a
// read error the list is emptied and its nodes deleted.
template <class Node> void ClearOwnedList(Buffer<Node*>& list)
{
    for (Node*& node : list) {
        delete node;
        node = nullptr;
    }
    list.Clear();
}

template <class Node, class NodeSerializer>
void SerializeOwnedList(Archive& archive, Buffer<Node*>& list, std::uint32_t minNodeBytes,
                        NodeSerializer&& serializeNode)
{
    std::uint32_t count = list.Count();
    WriteVarUInt(count, archive);
    const bool reading = archive.IsReading();
    if (reading && !archive.IsInError()) {
        const std::uint32_t least = minNodeBytes == 0 ? 1 : minNodeBytes;
        if (count > archive.GetBytesLeft() / least) archive.SetError(E_FAIL);
    }
    if (archive.IsInError()) {
        if (reading) ClearOwnedList(list);
        return;
    }
    if (reading) {
        ClearOwnedList(list);
        if (!list.Resize(count, true)) {
            archive.SetError(E_OUTOFMEMORY);
            return;
        }
        for (std::uint32_t i = 0; i < count; ++i)
            list[i] = nullptr;
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        if (reading) list[i] = new (std::nothrow) Node();
        if (list[i] == nullptr) {
            archive.SetError(E_FAIL);
            break;
        }
        serializeNode(archive, *list[i]);
    }
    if (reading && archive.IsInError()) ClearOwnedList(list);
}

// The text reader of such lists: every child is accepted and nothing is stored (the nodes come
// from the script readers); true.
bool ReadIgnoredElements(void*, void* value, PFileNode* node, void*, const std::uint8_t*);

// The value routine of a list of elements with a Serialize(Archive&) member.
template <class List, std::uint32_t MinElementBytes>
void SerializeElementDescribedList(void*, void* value, Archive& archive, void*, const std::uint8_t*)
{
    SerializeVarCountedList(archive, *static_cast<List*>(value), MinElementBytes,
                            [](Archive& a, auto& element) { element.Serialize(a); });
}

namespace script_container_detail {

template <class List, const char* Keyword>
bool ReadNoTextList(void*, void* value, PFileNode* node, void*, const std::uint8_t*)
{
    return ReadNoTextElementList(*static_cast<List*>(value), node, Keyword);
}

template <class List, const char* Keyword> bool WriteNoTextList(void*, const void* value, PFileNode* node)
{
    return WriteNoTextElementList(static_cast<const List*>(value)->Count(), node, Keyword);
}

} // namespace script_container_detail

inline constexpr char kKeyframeListKeyword[] = "Keyframe";
inline constexpr char kAppearanceListKeyword[] = "MeshFXAppearance";
inline constexpr char kEmitterListKeyword[] = "Emitter";

// A list of elements carried by the archive form only, its text form keyed by Keyword.
template <class List, const char* Keyword, std::uint32_t MinElementBytes = 1>
void SetElementListFieldAccessors(ReflectedField& field, const char* name)
{
    field.SetAccessors(&ReflectTransferField<List>, &SerializeElementDescribedList<List, MinElementBytes>);
    field.SetNamedAccessors(RefString(name), &ReflectSetField<List>, &ReflectGetField<List>,
                            &script_container_detail::ReadNoTextList<List, Keyword>,
                            &script_container_detail::WriteNoTextList<List, Keyword>);
}

template <class List, std::uint32_t MinElementBytes = 1>
void SetKeyframeListFieldAccessors(ReflectedField& field, const char* name)
{
    SetElementListFieldAccessors<List, kKeyframeListKeyword, MinElementBytes>(field, name);
}

// ---- Maps of property ids ------------------------------------------------------------------

using PropertyIdMap = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

void SerializeElementPropertyIdMap(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
// Per child: the value from its leaf ("Unable to parse data."), the key from its own text
// ("Unable to parse key."), then the entry ("Unable to add key to map." when the key is
// there already); each report on the child, and the first ends the read false. The map is
// not emptied first: entries read before a failure stay.
bool ReadPropertyIdMap(void*, void* value, PFileNode* node, void*, const std::uint8_t*);
// Per entry a child labelled with the key's name holding the value's name; false at the
// first entry either of whose ids has no name (the children added stay).
bool WritePropertyIdMap(void*, const void* value, PFileNode* node);
void SetPropertyIdMapFieldAccessors(ReflectedField& field, const char* name);

// ---- Property values ------------------------------------------------------------------------

// A PropertyValue member: its own archive form (a value read with a failure, an error or a
// value the archive skipped, is not kept) and its payload's text form (values without one,
// the inline words, have none).
void SetPropertyValueFieldAccessors(ReflectedField& field, const char* name);
// That archive form alone, for fields with text routines of their own.
void SerializeElementPropertyValue(void*, void* value, Archive& archive, void*, const std::uint8_t*);
// A StringInfo member: its own archive form and its own text conversions.
void SetStringInfoFieldAccessors(ReflectedField& field, const char* name);
// A PropertyValue member of a StringInfo property: the value's archive form; as text, the
// StringInfo it holds (a value of another type has no text form).
void SetStringInfoValueFieldAccessors(ReflectedField& field, const char* name);

// ---- Property collections relative to the defaults -------------------------------------------

// The program's property defaults: a property object of the database (data type 50), kept
// loaded by its holder for as long as a read or write needs it. Without one every entry is
// written and nothing is completed. The program installs the mapped object at start-up.
using ScriptPropertyDefaultsSource = DBObjectRef (*)();
void SetScriptPropertyDefaultsSource(ScriptPropertyDefaultsSource source);
ScriptPropertyDefaultsSource GetScriptPropertyDefaultsSource();
DBObjectRef GetScriptPropertyDefaults();
// The property object that key 5 of map 11 names, or nothing.
DBObjectRef LoadMappedScriptPropertyDefaults();
// The collection of the property object held, or null.
const PropertyCollection* ScriptPropertyDefaultsOf(const DBObjectRef& held);

// The entries of collection whose value the defaults do not hold.
PropertyCollection ReduceToNonDefaults(const PropertyCollection& collection, const PropertyCollection* defaults);
void SerializeElementDefaultRelativeCollection(void* object, void* value, Archive& archive, void*, const std::uint8_t*);
void SetDefaultRelativeCollectionFieldAccessors(ReflectedField& field, const char* name);
