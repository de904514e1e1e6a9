// Binding ordinary C++ members to a ReflectedField: each helper stores the member pointer
// in the field and an invoker made for exactly that pointer type, so the type-erased
// accessors are always called back with the types they were made for.
//
// Local is the value type of the transfer functions the field will use: std::int32_t,
// std::int64_t, float, std::uint8_t (bools), ReflectValue16 or RefString.
//   BindGetter<Local>(field, &C::GetX)          member accessor: R (C::*)() const
//   BindValue16Getter(field, &C::GetPos)        member accessor returning const T& (16-byte values)
//   BindOutGetter<Local>(field, &C::ReadX)      direct reader: void (C::*)(A&) const
//   BindSetter<Local>(field, &C::SetX, option)  method accessor: R (C::*)(A); with a non-zero
//                                               option a bool R is the answer of a store
//   BindMemberAddress(field, &C::m_x)           value-type handler: the member's address
// Member pointers are to non-virtual members of C (or of a base of C); the object passed to
// the accessors is the address of the C part.
#pragma once

#include <cstring>
#include <type_traits>

#include "core/reflect/ReflectedField.h"
#include "core/reflect/ReflectedFieldTransfer.h"

namespace reflect_binding_detail {

template <class Pm> Pm LoadPointer(const std::uint8_t* bytes)
{
    static_assert(sizeof(Pm) <= ReflectedField::kPointerBytes);
    Pm pointer;
    std::memcpy(&pointer, bytes, sizeof(Pm));
    return pointer;
}

template <class Local, class C, class R>
reflect_detail::MemberResult<Local> InvokeGetter(void* object, const ReflectedField& field)
{
    const auto getter = LoadPointer<R (C::*)() const>(field.GetMemberPointer());
    return static_cast<Local>((static_cast<const C*>(object)->*getter)());
}

template <class C, class T> const void* InvokeValue16Getter(void* object, const ReflectedField& field)
{
    const auto getter = LoadPointer<const T& (C::*)() const>(field.GetMemberPointer());
    return &(static_cast<const C*>(object)->*getter)();
}

template <class Local, class C, class A> void InvokeOutGetter(void* object, const std::uint8_t* readerData, void* out)
{
    using Arg = std::remove_cvref_t<A>;
    const auto getter = LoadPointer<void (C::*)(A&) const>(readerData);
    if constexpr (std::is_same_v<Arg, Local>) {
        (static_cast<const C*>(object)->*getter)(*static_cast<Local*>(out));
    } else if constexpr (std::is_same_v<Local, ReflectValue16>) {
        static_assert(sizeof(Arg) <= sizeof(ReflectValue16) && std::is_trivially_copyable_v<Arg>);
        Arg value{};
        (static_cast<const C*>(object)->*getter)(value);
        std::memcpy(out, &value, sizeof(Arg));
    } else {
        Arg value{};
        (static_cast<const C*>(object)->*getter)(value);
        *static_cast<Local*>(out) = static_cast<Local>(value);
    }
}

template <class Local, class C, class R, class A>
bool InvokeSetter(void* object, const std::uint8_t* methodPointer, reflect_detail::MethodArgument<Local> value)
{
    using Arg = std::remove_cvref_t<A>;
    const auto setter = LoadPointer<R (C::*)(A)>(methodPointer);
    C* target = static_cast<C*>(object);
    auto call = [&]() -> decltype(auto) {
        if constexpr (std::is_same_v<Local, ReflectValue16>) {
            static_assert(sizeof(Arg) <= sizeof(ReflectValue16) && std::is_trivially_copyable_v<Arg>);
            Arg copy;
            std::memcpy(&copy, value, sizeof(Arg));
            return (target->*setter)(copy);
        } else {
            return (target->*setter)(static_cast<Arg>(value));
        }
    };
    if constexpr (std::is_void_v<R>) {
        call();
        return true;
    } else {
        return static_cast<bool>(call());
    }
}

template <class C, class M> void* MemberAddress(void* object, const std::uint8_t* handlerData)
{
    if (object == nullptr) return nullptr;
    M C::*member;
    std::memcpy(&member, handlerData, sizeof(member));
    return &(static_cast<C*>(object)->*member);
}

} // namespace reflect_binding_detail

template <class Local, class C, class R> void BindGetter(ReflectedField& field, R (C::*getter)() const)
{
    field.SetMemberPointer(
        &getter, sizeof(getter),
        reinterpret_cast<ReflectGenericFunction>(&reflect_binding_detail::InvokeGetter<Local, C, R>));
}

template <class C, class T> void BindValue16Getter(ReflectedField& field, const T& (C::*getter)() const)
{
    static_assert(sizeof(T) <= sizeof(ReflectValue16));
    field.SetMemberPointer(
        &getter, sizeof(getter),
        reinterpret_cast<ReflectGenericFunction>(&reflect_binding_detail::InvokeValue16Getter<C, T>));
}

template <class Local, class C, class A> void BindOutGetter(ReflectedField& field, void (C::*getter)(A&) const)
{
    // The direct reader reads the pointer from the member accessor's bytes; no member
    // invoker is set, so the read kind is the direct reader's.
    field.SetMemberPointer(&getter, sizeof(getter), nullptr);
    field.SetDirectReader(&reflect_binding_detail::InvokeOutGetter<Local, C, A>);
}

template <class Local, class C, class R, class A>
void BindSetter(ReflectedField& field, R (C::*setter)(A), std::uint32_t option = 0)
{
    field.SetMethodPointers(
        &setter, sizeof(setter),
        reinterpret_cast<ReflectGenericFunction>(&reflect_binding_detail::InvokeSetter<Local, C, R, A>), option);
}

template <class C, class M> void BindMemberAddress(ReflectedField& field, M C::*member)
{
    static_assert(sizeof(member) <= ReflectedField::kValueDataBytes);
    field.SetDefault(&member, sizeof(member), &reflect_binding_detail::MemberAddress<C, M>);
}
