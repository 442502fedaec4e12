// Jogbridge.exe end to end under Wine, with the real ncbridge1.dll beside it: a stand-in
// receiver whose interfaces are pipes of this test, and NcStudio as a real program that reports
// what its windows receive. One session runs through the tests in order, from the start of the
// program to its exit command.
#include "tests/wine/e2e/child_process.h"
#include "tests/wine/standin/receiver.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
// After windows.h: the process status calls.
#include <psapi.h>

namespace {

constexpr const char* mainCaption = "MXRP-1.4";
constexpr UINT wmPendantKey = 1201;
constexpr WPARAM exitCommand = 32773;
constexpr const char* runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// A pendant report with `key` held (0: all keys up).
std::vector<std::uint8_t> report(std::uint8_t key) {
    return {4, 0, key, 0, 0, 0};
}

// "main 0100 78 ..." is WM_KEYDOWN of VK_F9 at NcStudio's main window.
std::function<bool(const std::string&)> mainGets(UINT message, WPARAM wParam) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "main %04x %lx ", message,
                  static_cast<unsigned long>(wParam));
    std::string want = prefix;
    return [want](const std::string& line) { return line.rfind(want, 0) == 0; };
}

std::string runValue() {
    char data[MAX_PATH + 1] = {};
    DWORD size = sizeof data - 1;
    DWORD type = 0;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, runKey, "Jogbridge", RRF_RT_ANY, &type, data, &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return "";
    }
    return data;
}

struct CaptionCount {
    const char* caption;
    int n;
};

BOOL CALLBACK countCaptioned(HWND w, LPARAM p) {
    auto* count = reinterpret_cast<CaptionCount*>(p);
    char text[64] = {};
    GetWindowTextA(w, text, sizeof text);
    count->n += std::string(text) == count->caption;
    return TRUE;
}

void deleteRunValue() {
    HKEY run = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, runKey, 0, KEY_SET_VALUE, &run) == ERROR_SUCCESS) {
        RegDeleteValueA(run, "Jogbridge");
        RegCloseKey(run);
    }
}

int windowsCaptioned(const char* caption) {
    CaptionCount count = {caption, 0};
    EnumWindows(&countCaptioned, reinterpret_cast<LPARAM>(&count));
    return count.n;
}

// What NcStudio's windows received, for failure messages.
std::string received(e2e::ChildProcess& ncstudio) {
    std::string out = "NcStudio received:";
    for (const std::string& line : ncstudio.lines()) {
        out += "\n  " + line;
    }
    return out;
}

// NcStudio on its own, as the program and the library meet it: found in front by its caption,
// its version read from its executable, and driven by the library from another process.
class NcStudioProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ncstudio.start(e2e::programFolder() + "NcStudio.exe", true));
        int ready = ncstudio.waitForLine(
            0, [](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 20000);
        ASSERT_GE(ready, 0) << "NcStudio did not come up";
        main = reinterpret_cast<HWND>(std::stoul(ncstudio.lines()[ready].substr(8), nullptr, 16));
    }
    void TearDown() override {
        ncstudio.closeInput();
        EXPECT_TRUE(ncstudio.waitForExit(10000)) << "NcStudio does not end with its input";
    }

    e2e::ChildProcess ncstudio;
    HWND main = nullptr;
};

TEST_F(NcStudioProgram, IsFoundInFrontWithItsVersion) {
    EXPECT_TRUE(e2e::eventually([this] { return GetForegroundWindow() == main; }, 5000));
    char caption[101] = {};
    GetWindowTextA(main, caption, 100);
    EXPECT_NE(std::string(CharLowerA(caption)).find("ncstudio"), std::string::npos);
    char className[56] = {};
    GetClassNameA(main, className, 55);
    EXPECT_EQ(std::string(className).find("#32770"), std::string::npos);

    DWORD processId = 0;
    GetWindowThreadProcessId(main, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    ASSERT_NE(process, nullptr);
    char path[260] = {};
    EXPECT_GT(GetModuleFileNameExA(process, nullptr, path, sizeof path), 0u);
    CloseHandle(process);
    DWORD size = GetFileVersionInfoSizeA(path, nullptr);
    ASSERT_GT(size, 0u) << path;
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), 8);
}

TEST_F(NcStudioProgram, TheLibraryDrivesItFromAnotherProcess) {
    HMODULE library = LoadLibraryA("ncbridge1.dll");
    ASSERT_NE(library, nullptr);
    // Through void*, as the program binds exports by name.
    auto bind = [library](const char* name) {
        return reinterpret_cast<void*>(GetProcAddress(library, name));
    };
    auto setVer = reinterpret_cast<int(WINAPI*)(int)>(bind("SetVer"));
    auto unHook = reinterpret_cast<int(WINAPI*)()>(bind("UnHook"));
    auto installhook = reinterpret_cast<int(WINAPI*)(HWND)>(bind("installhook"));
    auto enableMap = reinterpret_cast<void(WINAPI*)(int)>(bind("EnableMap"));
    auto keyBoardProc = reinterpret_cast<int(WINAPI*)(unsigned, unsigned)>(bind("KeyBoardProc"));
    auto getMaStep = reinterpret_cast<int(WINAPI*)()>(bind("GetMaStep"));
    auto getMaState = reinterpret_cast<int(WINAPI*)()>(bind("GetMaState"));
    auto setPcState = reinterpret_cast<int(WINAPI*)(HWND, int)>(bind("SetPcState"));
    ASSERT_TRUE(setVer && unHook && installhook && enableMap && keyBoardProc && getMaStep &&
                getMaState && setPcState);

    // The program's order on finding version 8 in front, its input attached to NcStudio's.
    DWORD hostThread = GetWindowThreadProcessId(main, nullptr);
    ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), hostThread, TRUE));
    setVer(1);
    EXPECT_EQ(unHook(), 1);
    EXPECT_EQ(installhook(main), 1);
    setPcState(main, 0);
    enableMap(1);
    // NcStudio's run state, read as the program's poll thread reads it: idle.
    EXPECT_EQ(getMaState() & 3, 0);
    std::size_t from = ncstudio.lines().size();
    keyBoardProc(WM_KEYDOWN, 2);
    keyBoardProc(WM_KEYUP, 0);
    int down = ncstudio.waitForLine(from, mainGets(WM_KEYDOWN, VK_F9), 10000);
    EXPECT_GE(down, 0) << received(ncstudio);
    EXPECT_GT(ncstudio.waitForLine(down, mainGets(WM_KEYUP, VK_F9), 5000), down);
    // The 1 mm step NcStudio starts on, read from its jog panel.
    EXPECT_EQ(getMaStep(), 4);
    AttachThreadInput(GetCurrentThreadId(), hostThread, FALSE);
    FreeLibrary(library);
}

class JogbridgeUnderWine : public testing::Test {
protected:
    static void SetUpTestSuite() { startSession(true); }

    // The program started beside the receiver (plugged in or not) and any `otherDevices`
    // listed before it, then NcStudio.
    static void startSession(bool plugged,
                             std::vector<std::unique_ptr<standin::Receiver>> otherDevices = {}) {
        // Beside the stand-in receiver, where the prefix lets it load the stand-ins.
        char full[MAX_PATH];
        GetFullPathNameA((e2e::programFolder() + "..\\standin\\Jogbridge.exe").c_str(), MAX_PATH,
                         full, nullptr);
        jogbridgeExe = full;
        if (GetFileAttributesA(jogbridgeExe.c_str()) == INVALID_FILE_ATTRIBUTES) {
            return;
        }
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        featureLog = std::string(temp) + "jogbridge-e2e-features.txt";
        DeleteFileA(featureLog.c_str());
        deleteRunValue();
        // A program left running by an earlier session would make ours the second instance.
        HWND stray = FindWindowA(nullptr, mainCaption);
        if (stray != nullptr) {
            PostMessageA(stray, WM_COMMAND, exitCommand, 0);
            e2e::eventually([] { return FindWindowA(nullptr, mainCaption) == nullptr; }, 10000);
        }

        others = std::move(otherDevices);
        std::string devices;
        for (auto& other : others) {
            other->plug();
            devices += other->devicePaths() + ";";
        }
        receiver = std::make_unique<standin::Receiver>("pendant");
        if (plugged) {
            receiver->plug();
        }
        devices += receiver->devicePaths();
        // The program under test inherits where its receiver is and where feature reports go.
        SetEnvironmentVariableA(standin::devicesVariable, devices.c_str());
        SetEnvironmentVariableA(standin::featureLogVariable, featureLog.c_str());
        jogbridge = std::make_unique<e2e::ChildProcess>();
        jogbridge->start(jogbridgeExe, false);

        // NcStudio comes up after the program's window has shown once and hidden itself, so
        // that NcStudio is in front when the program looks.
        e2e::eventually(
            [] {
                HWND w = FindWindowA(nullptr, mainCaption);
                return w != nullptr && !IsWindowVisible(w);
            },
            20000);
        ncstudio = std::make_unique<e2e::ChildProcess>();
        ncstudio->start(e2e::programFolder() + "NcStudio.exe", true);
        int ready = ncstudio->waitForLine(
            0, [](const std::string& l) { return l.rfind("ready ", 0) == 0; }, 20000);
        ncstudioMain = nullptr;
        if (ready >= 0) {
            ncstudioMain =
                reinterpret_cast<HWND>(std::stoul(ncstudio->lines()[ready].substr(8), nullptr, 16));
        }
    }

    static void TearDownTestSuite() {
        if (jogbridge) {
            jogbridge->kill();
        }
        if (ncstudio) {
            ncstudio->closeInput();
            ncstudio->waitForExit(5000);
        }
        jogbridge.reset();
        ncstudio.reset();
        receiver.reset();
        others.clear();
        // Wine starts what the Run key names whenever its server comes up: the value written
        // here must not start the program in later sessions of the prefix.
        deleteRunValue();
        if (!featureLog.empty()) {
            DeleteFileA(featureLog.c_str());
        }
    }

    void SetUp() override {
        if (!jogbridge) {
            GTEST_SKIP() << "Jogbridge.exe is not built";
        }
        ASSERT_TRUE(jogbridge->running());
        ASSERT_NE(ncstudioMain, nullptr) << "NcStudio did not come up";
    }

    // NcStudio in front, as an operator would have it while using the pendant.
    static void bringNcStudioForward() {
        e2e::eventually(
            [] {
                if (GetForegroundWindow() != ncstudioMain) {
                    SetForegroundWindow(ncstudioMain);
                }
                return GetForegroundWindow() == ncstudioMain;
            },
            5000);
    }

    // The program sends a display frame once it has bound NcStudio and maps the pendant.
    static std::vector<standin::FeatureReport> waitForFeatureReports(std::size_t count) {
        std::vector<standin::FeatureReport> reports;
        e2e::eventually(
            [&] {
                reports = standin::readFeatureLog(featureLog);
                return reports.size() >= count;
            },
            20000);
        return reports;
    }

    static bool readFeatureLogEmpty() { return standin::readFeatureLog(featureLog).empty(); }

    // Presses and lets go of `key` on the pendant; true when NcStudio's main window received
    // `message` with `wParam` after that.
    bool pendantKeyReaches(std::uint8_t key, UINT message, WPARAM wParam) {
        std::size_t from = ncstudio->lines().size();
        if (receiver->input.write(report(key)) < 1 || receiver->input.write(report(0)) < 1) {
            return false;
        }
        return ncstudio->waitForLine(from, mainGets(message, wParam), 10000) >= 0;
    }

    static inline std::string jogbridgeExe;
    static inline std::string featureLog;
    static inline std::unique_ptr<standin::Receiver> receiver;
    static inline std::vector<std::unique_ptr<standin::Receiver>> others;
    static inline std::unique_ptr<e2e::ChildProcess> jogbridge;
    static inline std::unique_ptr<e2e::ChildProcess> ncstudio;
    static inline HWND ncstudioMain = nullptr;
};

TEST_F(JogbridgeUnderWine, StartsHiddenWithItsReceiverOpenAndTheRunValueWritten) {
    HWND main = FindWindowA(nullptr, mainCaption);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));
    EXPECT_TRUE(e2e::eventually(
        [] { return receiver->input.clients() == 1 && receiver->feature.clients() == 1; }, 10000));
    EXPECT_EQ(lstrcmpiA(runValue().c_str(), jogbridgeExe.c_str()), 0) << runValue();
}

TEST_F(JogbridgeUnderWine, DisplayFrameComesBackAsAFeatureReport) {
    bringNcStudioForward();
    auto reports = waitForFeatureReports(1);
    ASSERT_FALSE(reports.empty()) << "no display frame: NcStudio was not bound and mapped";
    // The frame as it stands once the first sends have settled.
    Sleep(500);
    reports = standin::readFeatureLog(featureLog);
    const standin::FeatureReport& frame = reports.back();
    EXPECT_EQ(frame.tag, "pendant-feature");
    ASSERT_EQ(frame.bytes.size(), 8u);
    std::time_t now = std::time(nullptr);
    std::tm utc = *std::gmtime(&now);
    EXPECT_EQ(frame.bytes[0], 6);
    EXPECT_EQ(frame.bytes[1], 0xFE);
    EXPECT_EQ(frame.bytes[2], 0xFD);
    EXPECT_EQ(frame.bytes[3], utc.tm_mday);
    // NcStudio starts on the 1 mm step, and no dialog is open.
    EXPECT_EQ(frame.bytes[4], 4);
    EXPECT_EQ(frame.bytes[5] | frame.bytes[6] | frame.bytes[7], 0);
}

TEST_F(JogbridgeUnderWine, PendantReportBecomesNcStudiosKeys) {
    bringNcStudioForward();
    ASSERT_FALSE(waitForFeatureReports(1).empty());
    // Key 2 with NcStudio idle starts the program with F9, a press and a release.
    std::size_t from = ncstudio->lines().size();
    ASSERT_EQ(receiver->input.write(report(2)), 1);
    ASSERT_EQ(receiver->input.write(report(0)), 1);
    int down = ncstudio->waitForLine(from, mainGets(WM_KEYDOWN, VK_F9), 10000);
    ASSERT_GE(down, 0) << received(*ncstudio);
    EXPECT_GT(ncstudio->waitForLine(down, mainGets(WM_KEYUP, VK_F9), 5000), down);
    // Each key event is followed by a display frame.
    std::size_t frames = standin::readFeatureLog(featureLog).size();
    EXPECT_TRUE(pendantKeyReaches(25, WM_KEYDOWN, VK_F2)) << received(*ncstudio);
    EXPECT_GT(waitForFeatureReports(frames + 1).size(), frames);
}

TEST_F(JogbridgeUnderWine, PendantKeyMessageActsLikeThePendant) {
    bringNcStudioForward();
    HWND main = FindWindowA(nullptr, mainCaption);
    std::size_t from = ncstudio->lines().size();
    ASSERT_TRUE(PostMessageA(main, wmPendantKey, WM_KEYDOWN, 25));
    ASSERT_TRUE(PostMessageA(main, wmPendantKey, WM_KEYUP, 0));
    int down = ncstudio->waitForLine(from, mainGets(WM_KEYDOWN, VK_F2), 10000);
    ASSERT_GE(down, 0) << received(*ncstudio);
    EXPECT_GT(ncstudio->waitForLine(down, mainGets(WM_KEYUP, VK_F2), 5000), down);
}

TEST_F(JogbridgeUnderWine, UnplugAndReplugRecovers) {
    bringNcStudioForward();
    receiver->unplug();
    // While the receiver is away nothing reaches NcStudio, and the program keeps looking.
    Sleep(1000);
    ASSERT_TRUE(jogbridge->running());
    ASSERT_TRUE(receiver->plug());
    ASSERT_TRUE(e2e::eventually(
        [] { return receiver->input.clients() == 1 && receiver->feature.clients() == 1; }, 10000))
        << "the program did not open the receiver again";
    EXPECT_TRUE(pendantKeyReaches(25, WM_KEYDOWN, VK_F2)) << received(*ncstudio);
}

TEST_F(JogbridgeUnderWine, DisplayFollowsNcStudiosStepAndDialogs) {
    bringNcStudioForward();
    ASSERT_FALSE(waitForFeatureReports(1).empty());
    auto frameShows = [](std::uint8_t byte) {
        return e2e::eventually(
            [byte] {
                auto reports = standin::readFeatureLog(featureLog);
                return !reports.empty() && reports.back().bytes.size() == 8 &&
                       reports.back().bytes[4] == byte;
            },
            10000);
    };
    // The operator picks 0.1 mm in NcStudio: the pendant shows step code 2.
    ASSERT_TRUE(ncstudio->send("step 2"));
    EXPECT_TRUE(frameShows(2));
    // An OK/Cancel question of NcStudio's in front sets the display's dialog bit.
    std::size_t from = ncstudio->lines().size();
    ASSERT_TRUE(ncstudio->send("messagebox"));
    ASSERT_GE(ncstudio->waitForLine(
                  from, [](const std::string& l) { return l.rfind("messagebox ", 0) == 0; }, 10000),
              0);
    EXPECT_TRUE(frameShows(0x82));
}

TEST_F(JogbridgeUnderWine, SecondInstanceEndsAtOnce) {
    e2e::ChildProcess second;
    ASSERT_TRUE(second.start(jogbridgeExe, false));
    ASSERT_TRUE(second.waitForExit(15000));
    EXPECT_EQ(second.exitCode(), 0u);
    EXPECT_TRUE(jogbridge->running());
    EXPECT_EQ(windowsCaptioned(mainCaption), 1);
}

TEST_F(JogbridgeUnderWine, ExitCommandEndsTheProgramAndFreesCtrlF11) {
    // While the program runs, Ctrl+F11 is its own.
    EXPECT_FALSE(RegisterHotKey(nullptr, 7, MOD_CONTROL, VK_F11));
    ASSERT_TRUE(PostMessageA(FindWindowA(nullptr, mainCaption), WM_COMMAND, exitCommand, 0));
    ASSERT_TRUE(jogbridge->waitForExit(20000));
    EXPECT_EQ(FindWindowA(nullptr, mainCaption), nullptr);
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL, VK_F11));
    UnregisterHotKey(nullptr, 7);
    // The receiver's interfaces are closed.
    EXPECT_EQ(receiver->input.write(report(0)), 0);
}

// The program started while its receiver is away, with another device of the same maker listed
// first: it starts locked, keeps looking, and takes the receiver once it is plugged in.
class JogbridgeStartedWithoutReceiver : public JogbridgeUnderWine {
protected:
    static void SetUpTestSuite() {
        std::vector<std::unique_ptr<standin::Receiver>> foreign;
        foreign.push_back(std::make_unique<standin::Receiver>("foreign", 0x1234));
        startSession(false, std::move(foreign));
    }
};

TEST_F(JogbridgeStartedWithoutReceiver, FindsTheReceiverOncePluggedInAndPassesKeys) {
    bringNcStudioForward();
    Sleep(1500);
    EXPECT_TRUE(readFeatureLogEmpty());
    // The other device is opened, found wrong by its product id, and closed again.
    standin::Receiver& foreign = *others.front();
    EXPECT_GT(foreign.input.clients(), 0);
    EXPECT_EQ(foreign.input.write(report(0)), 0);
    EXPECT_EQ(foreign.feature.write(report(0)), 0);

    ASSERT_TRUE(receiver->plug());
    ASSERT_TRUE(e2e::eventually(
        [] { return receiver->input.clients() == 1 && receiver->feature.clients() == 1; }, 10000))
        << "the program did not find the receiver";
    // With the receiver there, NcStudio in front is bound and the display frame goes out;
    // keys pass from then on, as a receiver found again unlocks the pendant.
    ASSERT_FALSE(waitForFeatureReports(1).empty());
    EXPECT_TRUE(pendantKeyReaches(25, WM_KEYDOWN, VK_F2)) << received(*ncstudio);
}

TEST_F(JogbridgeStartedWithoutReceiver, ExitCommandEndsTheProgramWithTheReceiverAway) {
    receiver->unplug();
    Sleep(500);
    ASSERT_TRUE(PostMessageA(FindWindowA(nullptr, mainCaption), WM_COMMAND, exitCommand, 0));
    ASSERT_TRUE(jogbridge->waitForExit(20000));
    EXPECT_TRUE(RegisterHotKey(nullptr, 7, MOD_CONTROL, VK_F11));
    UnregisterHotKey(nullptr, 7);
}

} // namespace
