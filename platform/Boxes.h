#pragma once
// Modal message boxes and the open-file dialog; each runs a nested message
// loop, so timers and notifications go on while it is open. Texts shown to
// the user are UTF-8; file names are ANSI.

#include <optional>
#include <string>

#include "base/ProgramTexts.h"

namespace kv528 {

// The caption of the program's notices and questions, the same on every one
// (a failure box takes the application's title instead).
inline constexpr char kNoticeCaption[] = "提示";

enum class BoxOwner { MainWindow, ActiveWindow };
enum class BoxButtons { Ok, YesNo };
enum class BoxIcon { Error, Information };
enum class BoxResult { Ok, Yes, No, Cancel, Failed };

class Boxes {
public:
    virtual ~Boxes() = default;

    // Shows the box and returns the answer. A box that waits while another
    // program is in front (a game, say) would wait unseen: the program's
    // taskbar button flashes until the program comes to the front, and
    // stops when the last open box is answered.
    BoxResult messageBox(BoxOwner owner, const std::string& textUtf8, const std::string& captionUtf8,
                         BoxButtons buttons, BoxIcon icon) {
        const Waiting waiting(*this);
        return showMessageBox(owner, textUtf8, captionUtf8, buttons, icon);
    }

    // Another program came to the front: a box that waits from now on
    // flashes the taskbar button as if it had opened behind it.
    void programLeftForeground() {
        if (waiting_ > 0 && !flashing_) {
            flashing_ = true;
            flashTaskbarButton(true);
        }
    }

    // The language the program's own texts are shown in: Chinese for any
    // Chinese display language of the user's, English otherwise
    // (textLanguageFor, DisplayLanguage.h).
    virtual Language userInterfaceLanguage() = 0;

    // The full name the user confirmed, or nothing on cancel. Throws Failure
    // (pathOutsideCodePage) for a name the ANSI code page cannot hold.
    virtual std::optional<std::string> openFileDialog(const std::string& initialFileName) = 0;

protected:
    virtual BoxResult showMessageBox(BoxOwner owner, const std::string& textUtf8,
                                     const std::string& captionUtf8, BoxButtons buttons, BoxIcon icon) = 0;
    // Whether the foreground window is one of this program's.
    virtual bool programInForeground() = 0;
    // On: the taskbar button flashes until the program comes to the front.
    // Off: it stops.
    virtual void flashTaskbarButton(bool on) = 0;

private:
    // One box waiting for its answer; boxes nest inside each other's
    // message loops.
    class Waiting {
    public:
        explicit Waiting(Boxes& boxes) : boxes_(boxes) {
            ++boxes_.waiting_;
            if (!boxes_.flashing_ && !boxes_.programInForeground()) {
                boxes_.flashing_ = true;
                boxes_.flashTaskbarButton(true);
            }
        }
        ~Waiting() {
            if (--boxes_.waiting_ == 0 && boxes_.flashing_) {
                boxes_.flashing_ = false;
                boxes_.flashTaskbarButton(false);
            }
        }
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        Boxes& boxes_;
    };

    int waiting_ = 0;
    bool flashing_ = false;
};

}  // namespace kv528
