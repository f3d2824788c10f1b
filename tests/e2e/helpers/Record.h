// Standing in for a program that the system starts on the tested program's
// behalf (such as the handler of web addresses), to record what it was given.
#pragma once

namespace wintool {

// `record LOG ARG...`: appends one line to LOG with the arguments exactly as
// received, and the main window of every kv528.exe process as it is at that moment.
int recordCall(const wchar_t* logPath, int argc, wchar_t** argv);

}  // namespace wintool
