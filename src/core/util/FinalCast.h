// FinalCast: dynamic_cast to a final class, by one comparison of the object's dynamic type.
//
// A final class has no subclasses, so an object is one exactly when its dynamic type is that
// class. dynamic_cast searched the object's whole hierarchy for it, comparing type names on
// the way; on a hot path (a draw's buffers, a material pass's shaders) that search was a
// sizeable share of the frame. The answer is the same: the object, or null for null and for
// an object of another class.
#pragma once

#include <type_traits>
#include <typeinfo>

template <typename Final, typename Base> Final* FinalCast(Base* object) noexcept
{
    static_assert(std::is_final_v<std::remove_const_t<Final>>, "FinalCast is for final classes");
    static_assert(std::is_polymorphic_v<std::remove_const_t<Base>>, "FinalCast needs a dynamic type");
    return object != nullptr && typeid(*object) == typeid(Final) ? static_cast<Final*>(object) : nullptr;
}
