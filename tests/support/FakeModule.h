// Registers a module in the platform module registry for the lifetime of a test, so code
// that loads a library by name finds the fake; destruction unregisters it again.
//
//   FakeModule d3d("d3d9.dll", {{"Direct3DCreate9", &FakeCreate}});
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/ModuleRegistry.h"

namespace testsupport {

class FakeModule {
public:
    FakeModule(std::string name, std::vector<platform::ModuleExport> exports, const void* data = nullptr);
    ~FakeModule();
    FakeModule(const FakeModule&) = delete;
    FakeModule& operator=(const FakeModule&) = delete;

    // False when a module of that name was already registered (the fake is then not in use).
    bool Registered() const { return m_registered; }

private:
    std::string m_name;
    bool m_registered;
};

} // namespace testsupport
