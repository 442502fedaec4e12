// Contract of executable paths and version resources: the program's own path and a loaded
// module's, the same path read from outside through an opened process, a path cut to a short
// buffer, and a file without a version resource.
#include "os/kernel.h"
#include "os/module.h"
#include "os/process.h"
#include "os/version.h"
#include "tests/port/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(ExecutableContract, OwnPathReadsTheSameFromInsideAndOutside) {
    char own[260] = {};
    const os::Dword length = os::getModuleFileNameA(nullptr, own, sizeof own);
    ASSERT_GT(length, 4u);
    EXPECT_EQ(length, std::strlen(own));
    EXPECT_TRUE(endsWith(lowered(own), ".exe")) << own;

    os::Handle self = os::openProcess(os::processQueryInformation | os::processVmRead, 0,
                                      os::getCurrentProcessId());
    ASSERT_NE(self, nullptr);
    char outside[260] = {};
    EXPECT_EQ(os::getModuleFileNameExA(self, nullptr, outside, sizeof outside), length);
    EXPECT_STREQ(outside, own);
    os::closeHandle(self);

    // Too short a buffer: the size comes back. Windows cuts the path to size - 1 bytes and
    // terminates it; Wine fills the buffer and leaves it unterminated, as Windows XP did.
    char cut[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_EQ(os::getModuleFileNameA(nullptr, cut, sizeof cut), 5u);
    if (contract::onWine()) {
        EXPECT_EQ(std::string(cut, 5), std::string(own, 5));
    } else {
        EXPECT_EQ(std::string(cut), std::string(own, 4));
    }
}

TEST(ExecutableContract, LoadedModulePathNamesItsFile) {
    os::Module module = os::loadLibraryA("contract_module.dll");
    ASSERT_NE(module, nullptr);
    char path[260] = {};
    ASSERT_NE(os::getModuleFileNameA(module, path, sizeof path), 0u);
    EXPECT_TRUE(endsWith(lowered(path), "contract_module.dll")) << path;
    os::freeLibrary(module);
}

TEST(ExecutableContract, FileWithoutVersionResourceHasNoVersionSize) {
    os::Dword handle = 0;
    EXPECT_EQ(os::getFileVersionInfoSizeA("C:\\no\\such\\file.exe", &handle), 0u);
}

} // namespace
