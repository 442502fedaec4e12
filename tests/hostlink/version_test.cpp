// The host's executable and product version: version 8 selects the second command table, and
// the caption names the major version.
#include "tests/hostlink/binding_fixture.h"

namespace hostlink_test {
namespace {

using HostVersion = BindingTest;

const std::string captionFor5 = std::string(hostlink::defaultHostCaption) + "->Ncstudio V5";
const std::string captionFor8 = std::string(hostlink::defaultHostCaption) + "->Ncstudio V8";

TEST_F(HostVersion, ProductMajorVersionSetsTheFlagAndCaption) {
    struct Case {
        const char* path;
        os::Dword productMS; // 0: no version resource
        int result;
        int flag;
        std::string caption;
    };
    // Each case starts from the one before: a failed read leaves flag and caption.
    const Case cases[] = {
        {"C:\\NcStudio8\\NcStudio.exe", 0x00080005, 1, 1, captionFor8},
        {"C:\\NcStudio5\\NcStudio.exe", 0x00050004, 1, 0, captionFor5},
        {"C:\\Other\\NcStudio.exe", 0x000A0000, 1, 0,
         std::string(hostlink::defaultHostCaption) + "->Ncstudio V10"},
        {"C:\\Bare\\NcStudio.exe", 0, 0, 0,
         std::string(hostlink::defaultHostCaption) + "->Ncstudio V10"},
    };
    for (const Case& c : cases) {
        os::ProcessId process = ossim::createProcess(c.path);
        if (c.productMS != 0) {
            ossim::setFileProductVersion(c.path, c.productMS);
        }
        hostlink::ReadHostModulePath(process);
        EXPECT_EQ(hostlink::hostModulePath, c.path);
        EXPECT_EQ(hostlink::ReadHostVersion(), c.result) << c.path;
        EXPECT_EQ(hostlink::hostVersionFlag, c.flag) << c.path;
        EXPECT_EQ(hostlink::hostCaption, c.caption) << c.path;
    }
}

// A process that cannot be opened has no readable path: the last candidate's executable must
// not answer for it.
TEST_F(HostVersion, UnreadableProcessLeavesNoPathBehind) {
    os::ProcessId v8 = ossim::createProcess("C:\\NcStudio\\NcStudio.exe");
    ossim::setFileProductVersion("C:\\NcStudio\\NcStudio.exe", 0x00080005);
    os::ProcessId other = ossim::createProcess("C:\\Locked\\NcStudio.exe");
    hostlink::ReadHostModulePath(v8);
    ASSERT_EQ(hostlink::ReadHostVersion(), 1);

    ossim::failCalls("openProcess", 1);
    hostlink::ReadHostModulePath(other);
    EXPECT_EQ(hostlink::hostModulePath, "");
    EXPECT_EQ(hostlink::ReadHostVersion(), 0);
    EXPECT_EQ(hostlink::hostCaption, captionFor8);
}

} // namespace
} // namespace hostlink_test
