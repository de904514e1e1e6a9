/*
 * Holds the installed name source in one atomic pointer, where the release store pairs with the
 * acquire load so a thread that sees the pointer also sees the object behind it.
 */
#include "core/reflect/EnumNameSource.h"

#include <atomic>

namespace enum_name_source_detail {
std::atomic<const EnumNameSource*> g_source{nullptr};
} // namespace enum_name_source_detail

void SetEnumNameSource(const EnumNameSource* source)
{
    enum_name_source_detail::g_source.store(source, std::memory_order_release);
}

const EnumNameSource* GetEnumNameSource()
{
    return enum_name_source_detail::g_source.load(std::memory_order_acquire);
}
