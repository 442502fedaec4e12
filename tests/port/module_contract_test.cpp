// Contract of module loading: a module found by its file name, exports found by name, and null
// with the reason for what is missing.
#include "os/kernel.h"
#include "os/module.h"

#include <gtest/gtest.h>

namespace {

using AnswerFn = int (*)(int);

TEST(ModuleContract, LoadsModuleByFileNameAndFindsExportByName) {
    os::Module module = os::loadLibraryA("contract_module.DLL");
    ASSERT_NE(module, nullptr);
    auto answer = reinterpret_cast<AnswerFn>(os::getProcAddress(module, "contractAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(20), 41);

    os::setLastError(0);
    EXPECT_EQ(os::getProcAddress(module, "noSuchExport"), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorProcNotFound);
    EXPECT_EQ(os::freeLibrary(module), 1);
}

TEST(ModuleContract, MissingModuleGivesNull) {
    os::setLastError(0);
    EXPECT_EQ(os::loadLibraryA("no_such_module.dll"), nullptr);
    EXPECT_EQ(os::getLastError(), os::errorModNotFound);
}

} // namespace
