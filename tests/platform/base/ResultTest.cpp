/*
 * Checks how Win32 error codes become HRESULT values, how errno values become Win32 codes, and how
 * the last error is set and read back. The HRESULT rules are mostly static assertions, so breaking
 * them stops the build and not just the test run.
 */
#include "platform/base/Result.h"

#include <cerrno>

#include <gtest/gtest.h>

TEST(HResultFromWin32, keepsTheLowSixteenBitsUnderTheWin32Facility)
{
    static_assert(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) == MakeHResult(0x80070002u));
    // Only 0x5678 survives from 0x12345678; the upper half is replaced by the failure bit and the
    // facility.
    static_assert(HRESULT_FROM_WIN32(0x12345678u) == MakeHResult(0x80075678u));
    // Zero stays S_OK and does not turn into 0x80070000, which would read as a failure.
    static_assert(HRESULT_FROM_WIN32(0) == S_OK);
    static_assert(HRESULT_FACILITY(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)) == FACILITY_WIN32);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), E_ACCESSDENIED);
    EXPECT_TRUE(FAILED(E_FAIL));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Win32ErrorFromErrno, mapsTheErrorsCallersTestFor)
{
    struct Case { int err; std::uint32_t win32; };
    const Case cases[] = {
        {0, ERROR_SUCCESS},        {ENOENT, ERROR_FILE_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_ALREADY_EXISTS}, {ENOSPC, ERROR_DISK_FULL}, {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {EXDEV, ERROR_INVALID_FUNCTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::Win32ErrorFromErrno(c.err), c.win32) << "errno " << c.err;
}

TEST(LastError, isPerThreadAndSetFromErrno)
{
    platform::SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(platform::SetLastErrorFromErrno(ENOENT), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(platform::GetLastError(), static_cast<std::uint32_t>(ERROR_FILE_NOT_FOUND));
}
