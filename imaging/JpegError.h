#pragma once
// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back to the one setjmp in runGuarded; the caller then turns the
// library's message into a Failure, far from any longjmp.

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jpeglib.h>

namespace kv528 {

struct JpegErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg sees only this part
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Points `cinfo.err` at `errors`. With warningsAreErrors, a warning (such as
// corrupt or truncated data) ends the work like an error instead of being
// patched over with grey blocks.
void installJpegErrors(jpeg_common_struct& cinfo, JpegErrorManager& errors, bool warningsAreErrors);

// Runs step(context) and returns true, or returns false as soon as libjpeg
// reports an error, whose text is then in errors.message. The step and
// anything it calls must hold no object with a destructor while libjpeg runs,
// since the jump skips them.
bool runGuarded(JpegErrorManager& errors, void (*step)(void* context), void* context);

// Throws a Failure carrying the message of the last error.
[[noreturn]] void throwJpegFailure(const JpegErrorManager& errors);

// Makes libjpeg end the work with its "out of memory" error; for callbacks
// whose C++ work failed (they must not let an exception into C code).
[[noreturn]] void failOutOfMemory(jpeg_common_struct& cinfo);

}  // namespace kv528
