// The library as the program uses it: loaded by file name, every export found by name.
#include "library_fixture.h"

#include "hostlink/exports.h"
#include "ncbridge/frame/library_state.h"
#include "os/kernel.h"
#include "os/messages.h"
#include "os/module.h"
#include "os/sim/modules.h"
#include "os/window.h"

#include <gtest/gtest.h>

namespace ncbridge_test {
namespace {

// Through the program's binding, which holds the caller's side of every signature.
template <typename Fn> Fn exportOf(os::Module module, hostlink::Export<Fn> e) {
    Fn address = hostlink::resolveExport(module, e);
    EXPECT_NE(address, nullptr) << e.name;
    return address;
}

TEST(LoadedLibrary, EveryExportAnswersByName) {
    ncbridge::state.hostMainWindow = nullptr; // this executable's own record, left by others
    os::Module module = os::loadLibraryA("ncbridge1.dll");
    ASSERT_NE(module, nullptr);

    // The load created the guard's named mutex.
    os::Handle probe = os::createMutexA(nullptr, 0, "kqxoehbm");
    EXPECT_EQ(os::getLastError(), os::errorAlreadyExists);

    auto installhook = exportOf(module, hostlink::installhookExport);
    auto enableMap = exportOf(module, hostlink::enableMapExport);
    auto enableEdit = exportOf(module, hostlink::enableEditExport);
    auto keyBoardProc = exportOf(module, hostlink::keyBoardProcExport);
    auto mouseProc = exportOf(module, hostlink::mouseProcExport);
    auto unHook = exportOf(module, hostlink::unHookExport);
    auto setVer = exportOf(module, hostlink::setVerExport);
    auto getMaState = exportOf(module, hostlink::getMaStateExport);
    auto getMaStep = exportOf(module, hostlink::getMaStepExport);
    auto setPcState = exportOf(module, hostlink::setPcStateExport);
    ASSERT_FALSE(HasFailure());

    // Unbound: stored values, no window touched.
    EXPECT_EQ(getMaState(), 1);
    EXPECT_EQ(getMaStep(), 15);
    EXPECT_EQ(setVer(1), 1);
    EXPECT_EQ(enableEdit(5), 5);
    EXPECT_EQ(unHook(), 1);
    enableMap(1);
    // EnableMap forgot the last key (0): a release event carries key 0 and is dropped.
    EXPECT_EQ(keyBoardProc(257, 0), 1);
    EXPECT_EQ(mouseProc(0, os::wmLButtonDown, 0), 0);

    const HostTree tree = buildHostTree();
    const std::size_t before = ossim::eventCount();
    EXPECT_EQ(installhook(tree.main), 1);
    const auto posted = postedSince(before);
    ASSERT_EQ(posted.size(), 2u) << logSince(before);
    EXPECT_EQ(posted[0].window, tree.main);
    EXPECT_EQ(posted[0].wParam, os::WParam{'2'});
    EXPECT_EQ(setPcState(tree.main, 0), 0);
    // Bound, mapping on, a status dialog without texts: only the mapping bit joins the run state.
    EXPECT_EQ(getMaState(), 0x11);
    // The loaded library keeps its own record.
    EXPECT_EQ(ncbridge::state.hostMainWindow, nullptr);

    EXPECT_EQ(os::freeLibrary(module), 1);
    os::closeHandle(probe);
    // The unload closed the library's handle: the name is free again.
    os::Handle again = os::createMutexA(nullptr, 0, "kqxoehbm");
    EXPECT_NE(os::getLastError(), os::errorAlreadyExists);
    os::closeHandle(again);
}

// A continuous jog held through the loaded library when it goes: freed by the program, the library
// lets the button up; at the end of the process (a reset unloads every module) it posts nothing.
TEST(LoadedLibrary, HeldJogIsLetGoOnFreeButNotAtProcessEnd) {
    for (bool processEnd : {false, true}) {
        SCOPED_TRACE(processEnd ? "process end" : "freeLibrary");
        os::Module module = os::loadLibraryA("ncbridge1.dll");
        ASSERT_NE(module, nullptr);
        const HostTree tree = buildHostTree();
        os::Hwnd jog[6] = {};
        addJogButtons(tree.jogPanel, jog);
        addRadio(tree.jogPanel, "连续(&J)", true);
        exportOf(module, hostlink::installhookExport)(tree.main);
        exportOf(module, hostlink::enableMapExport)(1);
        EXPECT_EQ(exportOf(module, hostlink::getMaStepExport)(), 7);
        const std::size_t pressed = ossim::eventCount();
        EXPECT_EQ(exportOf(module, hostlink::keyBoardProcExport)(256, 37), 0);
        ASSERT_EQ(postedSince(pressed).back().message, os::wmLButtonDown) << logSince(pressed);

        const std::size_t before = ossim::eventCount();
        if (processEnd) {
            ossim::unloadAllModules();
        } else {
            EXPECT_EQ(os::freeLibrary(module), 1);
        }
        const std::vector<Posted> released = {{jog[1], os::wmLButtonUp, os::mkLButton, 0},
                                              {jog[0], os::wmLButtonUp, os::mkLButton, 0}};
        EXPECT_EQ(postedSince(before), processEnd ? std::vector<Posted>{} : released)
            << logSince(before);
        os::destroyWindow(tree.main);
    }
}

} // namespace
} // namespace ncbridge_test
