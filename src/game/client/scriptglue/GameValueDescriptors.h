// The descriptors of the game's script value types: thin wrappers over each record class's
// constructors, destructor and saved form, in the callback variants the game types use, and
// their contribution to the game value-type table.
//
// Variants:
//   - inline record (MakeGameRecordDescriptor): payload in the value cell; New/NewCopy,
//     Construct/CopyConstruct and Delete/Destruct run the class's own constructors and
//     destructor (a polymorphic record's virtual one); a null storage, source or payload is
//     ignored (Destruct is never given one).
//     Serialize is the record's own routine, or, for records with nothing to save, only the
//     presence check (GameSerializeForm::PresenceOnly);
//   - interface handle (MakeGameInterfaceDescriptor): starts empty; New builds the concrete
//     object, Delete releases it, Serialize goes through the interpreter's interface
//     serialiser, whose class-id allow-list decides what a saved value may create;
//   - heap record (MakeGameHeapRecordDescriptor): a reference-counted object made by New and
//     released by Delete, saved by its own virtual routine.
// Every Serialize records E_FAIL and answers false for a value without object, and answers
// false whenever the archive ends up in error.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/values/PersistentObjectValue.h"

enum class GameSerializeForm { Record, PresenceOnly };

// The interpreter's own adapters serve the game types; only in-place construction differs:
// the game's Construct ignores a null storage.
namespace game_value_detail {

template <class T> void* Construct(void* storage) { return storage != nullptr ? new (storage) T() : nullptr; }

bool SerializePresence(void** payload, Archive& archive);

// An interface-handle payload is the object's IUnknown pointer, and a saved value may have
// created any class the allow-list names: it is made and released through IUnknown, never
// through the type's own class.
template <class T> void* CreateHeld() { return static_cast<IUnknown*>(new (std::nothrow) T()); }
inline void ReleaseHeld(void* payload)
{
    if (payload != nullptr) static_cast<IUnknown*>(payload)->Release();
}
template <class T> constexpr bool kHeldByUnknown = std::is_base_of_v<IUnknown, T>;

} // namespace game_value_detail

template <class T>
ValueTypeDescriptor MakeGameRecordDescriptor(std::uint32_t typeId, GameSerializeForm form = GameSerializeForm::Record)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.Create = &interp_detail::CreateValue<T>;
    d.Clone = &interp_detail::CloneValue<T>;
    d.Destroy = &interp_detail::DestroyValue<T>;
    d.ConstructAt = &game_value_detail::Construct<T>;
    d.CopyConstructAt = &interp_detail::CopyConstructValueAt<T>;
    d.DestructAt = &interp_detail::DestructValueAt<T>;
    if (form == GameSerializeForm::PresenceOnly) {
        d.Serialize = &game_value_detail::SerializePresence;
    } else {
        if constexpr (interp_detail::HasOwnSerialize<T>) d.Serialize = &interp_detail::SerializeValue<T>;
    }
    return d;
}

// T is the concrete COM-like class, created with one reference.
template <class T> ValueTypeDescriptor MakeGameInterfaceDescriptor(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.boxed = 1;
    d.createOnLoad = 1;
    if constexpr (game_value_detail::kHeldByUnknown<T>) {
        d.Create = &game_value_detail::CreateHeld<T>;
        d.Destroy = &game_value_detail::ReleaseHeld;
    } else {
        d.Create = &interp_detail::CreateValue<T>;
        d.Destroy = &interp_detail::ReleaseObject<T>;
    }
    d.Serialize = &SerializePersistentValue;
    return d;
}

// T is created with one reference and gives Release() and Serialize(Archive&).
template <class T> ValueTypeDescriptor MakeGameHeapRecordDescriptor(std::uint32_t typeId)
{
    ValueTypeDescriptor d;
    d.typeId = typeId;
    d.size = static_cast<std::int32_t>(sizeof(T));
    d.boxed = 1;
    d.Create = &interp_detail::CreateValue<T>;
    d.Destroy = &interp_detail::ReleaseObject<T>;
    d.Serialize = &interp_detail::SerializeValue<T>;
    return d;
}

// Contributes the descriptor of every game record class that exists to the game table (start-up
// list, before the interpreter starts); the other rows stay pending until their classes land.
// A second call contributes nothing new.
void RegisterGameValueDescriptors();

// The descriptor a game type contributes; null for a row still pending (tests, tools).
const ValueTypeDescriptor* FindGameValueDescriptor(std::uint32_t typeId);
