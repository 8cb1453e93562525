// Progress lines for the debugger output channel (printf conventions).
#ifndef DBGINFO_UTIL_TRACE_H
#define DBGINFO_UTIL_TRACE_H

void TraceLine(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#endif
