/*
 * Checks that reading a control's text, both through its caption and through the get-text message,
 * keeps at most 63 bytes plus a terminator. It also checks that an unterminated, over-claimed
 * answer from another window procedure is cut at 63 bytes, and that a null window reads as an
 * empty string with count 0.
 */
#include "os/messages.h"
#include "os/window.h"
#include "text/window_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

os::Hwnd makeControl(const char* className, const std::string& caption) {
    return os::createWindowExA(0, className, caption.c_str(), 0x90000000UL /* popup, visible */, 0,
                               0, 10, 10, nullptr, 0, nullptr, nullptr);
}

TEST(WindowText, KeepsSixtyThreeBytes) {
    // Seventy bytes is more than the 63 kept, so any cut shows in both the count and the text.
    const std::string longText(70, '7');
    for (const char* className : {"Static", "Edit"}) {
        os::Hwnd control = makeControl(className, longText);
        ASSERT_NE(control, nullptr) << className;
        text::WindowText byCaption;
        text::WindowText byMessage;
        EXPECT_EQ(text::readWindowText(control, byCaption), 63) << className;
        EXPECT_EQ(text::readWindowTextByMessage(control, byMessage), 63) << className;
        EXPECT_EQ(std::string(byCaption), longText.substr(0, 63));
        EXPECT_EQ(std::string(byMessage), longText.substr(0, 63));
    }
}

// Another program's window procedure that fills the whole buffer without a terminating zero and
// claims more than it was given.
os::LResult OS_WINAPI unterminatedText(os::Hwnd window, unsigned message, os::WParam wParam,
                                       os::LParam lParam) {
    if (message == os::wmGetText) {
        // Exactly wParam bytes are written and no zero follows, so the reader has to terminate the
        // text itself.
        std::memset(reinterpret_cast<char*>(lParam), '8', wParam);
        // Returns wParam plus 10, more than the buffer holds, so a result of 63 shows the count is
        // capped rather than taken as given.
        return static_cast<os::LResult>(wParam) + 10;
    }
    return os::defWindowProcA(window, message, wParam, lParam);
}

TEST(WindowText, UnterminatedAnswerIsCutAtSixtyThreeBytes) {
    os::registerClassA(os::WindowClass{0, unterminatedText, "Unterminated"});
    os::Hwnd control = makeControl("Unterminated", "");
    ASSERT_NE(control, nullptr);
    text::WindowText buffer;
    EXPECT_EQ(text::readWindowTextByMessage(control, buffer), 63);
    EXPECT_EQ(std::string(buffer), std::string(63, '8'));
}

TEST(WindowText, MissingWindowReadsEmpty) {
    text::WindowText buffer;
    // Prefilling with 'x' means an empty result proves a terminator was written, instead of the
    // test passing on zeroed memory.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(text::readWindowText(nullptr, buffer), 0);
    EXPECT_STREQ(buffer, "");
    // Refilled so the message path is judged on its own, not on what the caption path left behind.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(text::readWindowTextByMessage(nullptr, buffer), 0);
    EXPECT_STREQ(buffer, "");
}

} // namespace
