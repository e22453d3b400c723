// The console on the host's display and keyboard, driven the way the
// converters drive it, for the end-to-end tests.
//
//   console_host              colours, glyphs, two answers read back
//   console_host scroll N     N numbered rows, so that the screen scrolls
//   console_host badcolor     a refused colour and the fatal error report
#include <cstdlib>
#include <string>
#include <string_view>

#include "ansi/console.h"
#include "ansi/run_error.h"

namespace {

void ShowSampleAndAsk() {
    Console::SetColor(14, 1);
    Console::PutText("Screen " + std::to_string(Console::ScreenColumns()) + "x" +
                     std::to_string(Console::ScreenRows()));
    Console::SetColor(7, 0);
    Console::NewLine();
    Console::SetColor(10, 0);
    Console::PutText("\xB0\xB1\xB2\xDB");
    Console::SetColor(7, 0);
    Console::PutText(" blocks ");
    Console::SetColor(20, 0);
    Console::PutText("\x03");
    Console::SetColor(7, 0);
    Console::NewLine();
    const std::string first = Console::InputField("First : ");
    const std::string second = Console::InputField("Second: ");
    Console::PutText("Got [" + first + "]");
    Console::NewLine();
    Console::PutText("Got [" + second + "]");
    Console::NewLine();
    Console::PutText("Bye.");
}

// Each row ends in blanks and in the codes 0 and 255, which all look blank.
void ShowNumberedRows(int count) {
    using namespace std::string_literals;
    for (int row = 1; row <= count; ++row) {
        if (row > 1) Console::NewLine();
        Console::PutText("Row " + std::to_string(row) + " \xFF\0 "s);
    }
}

void ShowBadColour() {
    Console::PutText("Bad colour next");
    Console::SetColor(32, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    Console::Start();
    try {
        Console::ClearWindow();
        if (mode == "scroll" && argc > 2) {
            ShowNumberedRows(std::atoi(argv[2]));
        } else if (mode == "badcolor") {
            ShowBadColour();
        } else {
            ShowSampleAndAsk();
        }
    } catch (const RunError& error) {
        ShowFatalErrorReport(error);
        Console::Finish();
        return error.Number;
    }
    Console::Finish();
    return 0;
}
