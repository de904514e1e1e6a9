// A native call as the execution loop makes it, for fuzz targets of native functions: the
// slots pushed on a fresh stack above two caller locals, a native frame of `passed` slots
// entered. After the call, Refused() tells a clean status 3 (frame and arguments as they were)
// and Returned() a clean return (the caller's frame back, results where the arguments were).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/interp/NativeHandler.h"

namespace fuzzsupport {

class NativeCallFrame {
public:
    // Pushes `passed` slots, each made by next(i).
    template <class Next> NativeCallFrame(std::uint32_t passed, Next next) : m_block(std::make_unique<InterpStackBlock>())
    {
        context.base = m_block.get();
        context.rec = m_block->records;
        m_block->records[0] = {nullptr, m_block->values, 0};
        context.sp = m_block->values + 2; // two caller locals, which reference arguments may name
        for (std::uint32_t i = 0; i < passed; ++i) *context.sp++ = next(i);
        argumentStart = context.sp - passed;
        context.rec->savedIp = kCode + 1;
        ++context.rec;
        *context.rec = {nullptr, context.sp, passed * 8};
        context.fp = context.sp;
        context.ip = nullptr;
        m_before = context;
        m_arguments.assign(argumentStart, context.sp);
    }

    NativeStatus Run(NativeHandler handler) { return handler(&context); }

    bool Refused() const
    {
        if (context.sp != m_before.sp || context.fp != m_before.fp || context.ip != m_before.ip ||
            context.rec != m_before.rec) {
            return false;
        }
        for (std::size_t i = 0; i < m_arguments.size(); ++i) {
            if (argumentStart[i].value != m_arguments[i].value || argumentStart[i].tag != m_arguments[i].tag) return false;
        }
        return true;
    }
    // Returned with between minResults and maxResults result slots.
    bool Returned(std::uint32_t minResults, std::uint32_t maxResults) const
    {
        return context.rec == m_block->records && context.fp == m_block->values && context.ip == kCode + 1 &&
               context.sp >= argumentStart + minResults && context.sp <= argumentStart + maxResults;
    }

    InterpCallContext context;
    InterpValue* argumentStart = nullptr;

private:
    static inline const std::uint32_t kCode[2] = {0, 0};
    std::unique_ptr<InterpStackBlock> m_block;
    InterpCallContext m_before;
    std::vector<InterpValue> m_arguments;
};

} // namespace fuzzsupport
