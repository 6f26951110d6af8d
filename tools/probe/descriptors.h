// The POSIX descriptor calls the probe uses to rearrange its standard
// streams, under their POSIX names on Windows too, where the C runtime
// spells them with a leading underscore.
#ifndef TAMBERLANE_PROBE_DESCRIPTORS_H
#define TAMBERLANE_PROBE_DESCRIPTORS_H

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#define dup _dup
#define dup2 _dup2
#define close _close
#define fileno _fileno
#define write _write
#define getpid _getpid
#else
#include <unistd.h>
#endif

#endif
