// A bounded, allocation-free record of the operations the runtime was asked
// for, so that a host under test can be checked call by call.
#ifndef TAMBERLANE_RUNTIME_CALL_LOG_H
#define TAMBERLANE_RUNTIME_CALL_LOG_H

namespace runtime {

// printf-style; one call is one line of the log.
void logCall(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void resetCallLog();

}  // namespace runtime

#endif
