#include "imaging/JpegError.h"

#include <cstdlib>
#include <string>

#include <jerror.h>

#include "base/Failure.h"

namespace kv528 {
namespace {

JpegErrorManager& managerOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrorManager*>(cinfo->err); }

[[noreturn]] void jumpOut(j_common_ptr cinfo) {
    JpegErrorManager& errors = managerOf(cinfo);
    (*errors.pub.format_message)(cinfo, errors.message);
    std::longjmp(errors.jump, 1);
}

void ignoreMessage(j_common_ptr) {}

void emitFatalWarnings(j_common_ptr cinfo, int level) {
    if (level < 0) {
        jumpOut(cinfo);
    }
}

void emitNothing(j_common_ptr, int) {}

}  // namespace

void installJpegErrors(jpeg_common_struct& cinfo, JpegErrorManager& errors, bool warningsAreErrors) {
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jumpOut;
    errors.pub.output_message = ignoreMessage;  // never print to stderr
    errors.pub.emit_message = warningsAreErrors ? emitFatalWarnings : emitNothing;
    errors.message[0] = '\0';
}

bool runGuarded(JpegErrorManager& errors, void (*step)(void* context), void* context) {
    if (setjmp(errors.jump) != 0) {
        return false;
    }
    step(context);
    return true;
}

void throwJpegFailure(const JpegErrorManager& errors) {
    throw Failure(errors.message[0] != '\0' ? std::string(errors.message)
                                            : std::string("JPEG library error"));
}

void failOutOfMemory(jpeg_common_struct& cinfo) {
    cinfo.err->msg_code = JERR_OUT_OF_MEMORY;
    cinfo.err->msg_parm.i[0] = 0;
    (*cinfo.err->error_exit)(&cinfo);
    std::abort();  // error_exit never returns
}

}  // namespace kv528
