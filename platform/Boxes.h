#pragma once
// Modal message boxes and the open-file dialog; each runs a nested message
// loop, so timers and notifications go on while it is open. Texts shown to
// the user are UTF-8; file names are ANSI.

#include <optional>
#include <string>

namespace kv528 {

enum class BoxOwner { MainWindow, ActiveWindow };
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { Error, Information };
enum class BoxResult { Ok, Yes, No, Cancel, Failed };

class Boxes {
public:
    virtual ~Boxes() = default;
    virtual BoxResult messageBox(BoxOwner owner, const std::string& textUtf8, const std::string& captionUtf8,
                                 BoxButtons buttons, BoxIcon icon) = 0;
    // The full name the user confirmed, or nothing on cancel. Throws Failure
    // (pathOutsideCodePage) for a name the ANSI code page cannot hold.
    virtual std::optional<std::string> openFileDialog(const std::string& initialFileName) = 0;
};

}  // namespace kv528
