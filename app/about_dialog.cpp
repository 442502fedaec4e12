// The About dialog: the driver's caption with the host version once one was read, the maker's
// logo, and the button that re-pairs the pendant with its receiver.
#include "app/app.h"
#include "app/dialog.h"
#include "app/main_dialog.h"
#include "app/resource_ids.h"
#include "hostlink/discovery.h"
#include "os/dialog.h"
#include "os/messages.h"
#include "os/resources.h"
#include "pendant/display.h"

#include <string>
#include <vector>

namespace app {

namespace {

constexpr int controlCaption = 1005;
constexpr int controlContact = 1006;
constexpr int controlLogo = 1007;
constexpr int buttonRepair = 1000;

// Template 100, controls in tab order (only the two buttons are tab stops).
constexpr ControlSpec aboutControls[] = {
    {controlCaption, "Static", "Jogbridge", os::ssLeft, 63, 7, 116, 17},
    {-1, "Static", "Quellan 版权所有", os::ssLeft, 43, 137, 128, 8},
    {os::idOk, "Button", "确定", os::bsDefPushButton | os::wsTabStop | os::wsGroup, 72, 150, 50,
     14},
    {controlContact, "Static", "Quellan 无线手轮 技术支持: service@quellan.example", os::ssLeft, 62,
     35, 109, 20},
    {controlLogo, "Static", "", os::ssLeft, 59, 61, 91, 34},
    {buttonRepair, "Button", "重新配对", os::bsPushButton | os::wsTabStop, 75, 114, 51, 17},
};

const DialogSpec aboutSpec{"QuellanQLN-JW40 驱动:V2.33",
                           203,
                           171,
                           os::wsPopup | os::wsCaption | os::wsSysMenu | os::dsModalFrame,
                           0,
                           aboutControls};

class AboutDialog : public Dialog {
public:
    AboutDialog() : Dialog(aboutSpec) {}

protected:
    bool OnMessage(unsigned message, os::WParam wParam, os::LParam, os::LResult& result) override {
        if (message == os::wmInitDialog) {
            result = OnInitDialog();
            return true;
        }
        if (message == os::wmCommand) {
            if (os::loWord(wParam) == buttonRepair && os::hiWord(wParam) == os::bnClicked) {
                pendant::SendDownloadCommand(Window());
                return true;
            }
            if (os::loWord(wParam) == static_cast<unsigned>(os::idOk)) {
                ReadCaptionBack();
                EndDialog(os::idOk);
                return true;
            }
        }
        return false;
    }

private:
    int OnInitDialog() {
        // The data exchange: control 1005 shows hostCaption.
        os::setWindowTextA(os::getDlgItem(Window(), controlCaption), hostlink::hostCaption.c_str());
        os::Hwnd logo = os::getDlgItem(Window(), controlLogo);
        os::Bitmap bitmap = os::loadBitmapA(os::getModuleHandleA(nullptr), bitmapLogo);
        long style = os::getWindowLongA(logo, os::gwlStyle);
        os::setWindowLongA(logo, os::gwlStyle,
                           static_cast<long>((static_cast<unsigned long>(style) & ~os::ssTypeMask) |
                                             os::ssBitmap | os::ssCenterImage));
        // Without the bitmap the logo area stays empty.
        os::sendMessageA(logo, os::stmSetImage, os::imageBitmap,
                         reinterpret_cast<os::LParam>(bitmap));
        return 1;
    }

    // The exchange back on OK: the control's whole text, however long, into hostCaption.
    void ReadCaptionBack() {
        os::Hwnd control = os::getDlgItem(Window(), controlCaption);
        auto length = static_cast<int>(os::sendMessageA(control, os::wmGetTextLength, 0, 0));
        std::vector<char> text(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
        os::getWindowTextA(control, text.data(), static_cast<int>(text.size()));
        hostlink::hostCaption = text.data();
    }
};

} // namespace

void OpenAboutDialog() {
    AboutDialog about;
    about.DoModal(MainWindow());
}

} // namespace app
