/*
 * Registers a named module on construction and removes it on destruction.
 */
#include "support/FakeModule.h"

#include <gtest/gtest.h>

namespace testsupport {

FakeModule::FakeModule(std::string name, std::vector<platform::ModuleExport> exports, const void* data) : m_name(name)
{
    m_registered = platform::RegisterModule({std::move(name), std::move(exports), data});
    EXPECT_TRUE(m_registered) << "module " << m_name << " is already registered";
}

FakeModule::~FakeModule()
{
    // After a failed registration the name belongs to another module, which must stay.
    if (m_registered) platform::UnregisterModule(m_name);
}

} // namespace testsupport
