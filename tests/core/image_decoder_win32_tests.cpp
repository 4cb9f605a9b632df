// SPDX-License-Identifier: MIT
// The image decoder where Windows has its own ways: the image library is a DLL loaded with the first
// image, and a file another program holds without sharing cannot be read.
#include "image_decoder.h"
#include "quelm_project.h"

#include "payload_writer.h"
#include "probe_image_fixture.h"
#include "run_error.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>
#include <string>

namespace {

bool IsImageLibraryLoaded() {
    const std::string strName = UNQUELM_IMAGING_MODULE_NAME;
    return ::GetModuleHandleW(std::wstring(strName.begin(), strName.end()).c_str()) != nullptr;
}

// taken before main, so before any test could have read an image
const bool g_bImageLibraryLoadedAtStart = IsImageLibraryLoaded();

TEST(ImageCodecLoaderTest, TheImageLibraryIsLoadedWithTheFirstImageAndNotAtStart) {
    EXPECT_FALSE(g_bImageLibraryLoadedAtStart) << "the program links the image library";
    CImageDecoder decoder;
    ASSERT_TRUE(decoder.Ping(TestDataPath("image.png")));
    EXPECT_TRUE(IsImageLibraryLoaded());
}

TEST_F(ProbeImageTest, AnImageAnotherProgramHoldsWithoutSharingFailsWithTheReason) {
    const std::string strPath = m_dir.File("held.png");
    WriteFileBytes(strPath, ReadFileBytes(TestDataPath("image.png")));
    HANDLE hHeld = ::CreateFileW(PathOf(strPath).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hHeld, INVALID_HANDLE_VALUE);
    CRunError error;
    const int nResult = m_project.ProbeImage(strPath, &error);
    ::CloseHandle(hHeld);
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(error.eKind, ERunError::NotAnImage);
    EXPECT_EQ(error.strPath, strPath);
    EXPECT_EQ(error.nSystemError, EBUSY);
    EXPECT_TRUE(m_messages.Messages().empty());

    // once it is let go, it is an image again
    EXPECT_EQ(m_project.ProbeImage(strPath), 1);
}

} // namespace
