// Executables and module files as the simulation keeps them: a process's path read from outside,
// version resources given by a test, the program's own path, and module files or single exports
// a test takes away and puts back.
#include "os/kernel.h"
#include "os/module.h"
#include "os/process.h"
#include "os/sim/sim.h"
#include "os/version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(Executables, PathOfAnotherProcessNeedsQueryAndReadAccess) {
    const std::string exe = "C:\\Program Files\\Weihong\\NcStudio\\NcStudio.exe";
    os::ProcessId host = ossim::createProcess(exe);
    struct Case {
        os::Dword access;
        os::Dword size;
        os::Dword result;
        std::string path;
    };
    const os::Dword both = os::processQueryInformation | os::processVmRead;
    const Case cases[] = {
        {both, 260, static_cast<os::Dword>(exe.size()), exe},
        {both, 11, 10, exe.substr(0, 10)}, // cut to fit, terminated
        {os::processQueryInformation, 260, 0, ""},
        {os::processVmRead, 260, 0, ""},
    };
    for (const Case& c : cases) {
        os::Handle process = os::openProcess(c.access, 0, host);
        ASSERT_NE(process, nullptr);
        char path[260] = {};
        EXPECT_EQ(os::getModuleFileNameExA(process, nullptr, path, c.size), c.result);
        EXPECT_EQ(std::string(path), c.path);
        os::closeHandle(process);
    }
    char path[260] = {};
    EXPECT_EQ(os::getModuleFileNameExA(nullptr, nullptr, path, sizeof path), 0u);
}

TEST(Executables, VersionResourceGivesTheFixedFileInfoAtTheRoot) {
    const char* exe = "C:\\NcStudio\\NcStudio.exe";
    os::Dword handle = 7;
    EXPECT_EQ(os::getFileVersionInfoSizeA(exe, &handle), 0u);

    ossim::setFileProductVersion(exe, 0x00080005, 0x00020001);
    // Paths compare without case, as on Windows.
    const char* asked = "c:\\ncstudio\\NCSTUDIO.EXE";
    os::Dword size = os::getFileVersionInfoSizeA(asked, &handle);
    ASSERT_NE(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<unsigned char> block(size);
    EXPECT_EQ(os::getFileVersionInfoA(asked, 0, size - 1, block.data()), 0);
    ASSERT_EQ(os::getFileVersionInfoA(asked, 0, size, block.data()), 1);

    void* value = nullptr;
    unsigned length = 0;
    EXPECT_EQ(os::verQueryValueA(block.data(), "\\StringFileInfo", &value, &length), 0);
    ASSERT_EQ(os::verQueryValueA(block.data(), "\\", &value, &length), 1);
    ASSERT_EQ(length, sizeof(os::FixedFileInfo));
    os::FixedFileInfo info{};
    std::memcpy(&info, value, sizeof info);
    EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(info.dwProductVersionMS >> 16, 8u);
    EXPECT_EQ(info.dwProductVersionLS, 0x00020001u);

    // A block that did not come from getFileVersionInfoA answers nothing.
    std::vector<unsigned char> other(size, 0);
    EXPECT_EQ(os::verQueryValueA(other.data(), "\\", &value, &length), 0);

    ossim::removeFileVersion(exe);
    EXPECT_EQ(os::getFileVersionInfoSizeA(exe, nullptr), 0u);
}

TEST(Executables, ProgramPathAndLoadedModulesPath) {
    char path[64] = {};
    EXPECT_EQ(os::getModuleFileNameA(nullptr, path, sizeof path), 13u);
    EXPECT_STREQ(path, "Jogbridge.exe");
    // Cut to size - 1 bytes; Windows reports the size and insufficient buffer.
    EXPECT_EQ(os::getModuleFileNameA(nullptr, path, 5), 5u);
    EXPECT_STREQ(path, "Jogb");

    os::Module module = os::loadLibraryA("contract_module.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(os::getModuleFileNameA(module, path, sizeof path), 19u);
    EXPECT_STREQ(path, "contract_module.dll");
    os::freeLibrary(module);
    EXPECT_EQ(os::getModuleFileNameA(module, path, sizeof path), 0u);
}

TEST(Executables, ModuleFileAndExportsComeAndGo) {
    ossim::hideModuleFile("Contract_Module.dll", true);
    EXPECT_EQ(os::loadLibraryA("contract_module.dll"), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorModNotFound);
    ossim::hideModuleFile("contract_module.dll", false);
    os::Module module = os::loadLibraryA("contract_module.dll");
    ASSERT_NE(module, nullptr);

    ossim::hideExport("contract_module.dll", "contractAnswer", true);
    EXPECT_EQ(os::getProcAddress(module, "contractAnswer"), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorProcNotFound);
    EXPECT_NE(os::getProcAddress(module, "contractCount"), nullptr);
    ossim::hideExport("contract_module.dll", "contractAnswer", false);
    EXPECT_NE(os::getProcAddress(module, "contractAnswer"), nullptr);

    // Hiding the file later leaves a loaded module loaded; a reset brings every file back.
    ossim::hideModuleFile("contract_module.dll", true);
    EXPECT_NE(os::getProcAddress(module, "contractCount"), nullptr);
    ossim::resetWorld();
    module = os::loadLibraryA("contract_module.dll");
    EXPECT_NE(module, nullptr);
    os::freeLibrary(module);
}

} // namespace
