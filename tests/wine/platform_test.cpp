// The real platform as the system assumes it: every text in code page 936 (GBK), kept byte for
// byte through windows.
#include "os/messages.h"
#include "os/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <windows.h>

namespace {

TEST(WindowsPlatform, AnsiCodePageIsGbk) {
    // Every text of the system is GBK: the suite means nothing under another code page.
    EXPECT_EQ(GetACP(), 936u);
}

TEST(WindowsPlatform, GbkCaptionReadsBackByteForByte) {
    const char* caption = "对刀：自动校对刀杆长度";
    os::Hwnd w =
        os::createWindowExA(0, "Static", caption, 0, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    char buffer[64] = {};
    EXPECT_EQ(os::getWindowTextA(w, buffer, sizeof buffer), static_cast<int>(strlen(caption)));
    EXPECT_EQ(std::string(buffer), caption);
    EXPECT_EQ(os::findWindowA(nullptr, caption), w);
    os::destroyWindow(w);
}

} // namespace
