#pragma once

namespace quorvex::app {

class TAboutBox;
class TAllPrintForm;
class TFirstTimeForm;
class TGetDataForm;
class TJikeForm;

// The windows created at start besides the main window, in their fixed order.
// The main window opens them; it does not own them.
struct SecondaryWindows {
    TFirstTimeForm *firstTime = nullptr;
    TJikeForm *jike = nullptr;
    TAllPrintForm *allPrint = nullptr;
    TGetDataForm *getData = nullptr;
    TAboutBox *about = nullptr;
};

} // namespace quorvex::app
