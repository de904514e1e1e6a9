/*
 * Guards the start and stop of Xerces with one flag under one mutex.
 */
#include "platform/xml/XmlPlatform.h"

#include <mutex>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

namespace {

std::mutex& XmlPlatformLock()
{
    // Made on first use, so it is ready even for a caller running during static initialization.
    static std::mutex lock;
    return lock;
}

bool g_xmlPlatformUp = false;

} // namespace

bool InitializeXmlPlatform()
{
    std::lock_guard<std::mutex> guard(XmlPlatformLock());
    if (g_xmlPlatformUp) return true;
    try {
        xercesc::XMLPlatformUtils::Initialize();
        g_xmlPlatformUp = true;
    } catch (...) {
        // The flag stays false after a failure, so the next call tries again.
        g_xmlPlatformUp = false;
    }
    return g_xmlPlatformUp;
}

void TerminateXmlPlatform()
{
    std::lock_guard<std::mutex> guard(XmlPlatformLock());
    if (!g_xmlPlatformUp) return;
    try {
        xercesc::XMLPlatformUtils::Terminate();
    } catch (...) {
    }
    g_xmlPlatformUp = false;
}

bool IsXmlPlatformInitialized()
{
    std::lock_guard<std::mutex> guard(XmlPlatformLock());
    return g_xmlPlatformUp;
}
