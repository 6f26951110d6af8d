/*
 * A consumer built the MSVC way (clang --target=x86_64-pc-windows-msvc,
 * linked by lld-link against the package's tamberlane.lib). These machines
 * have no MSVC C runtime, so it links none: its own entry point, and
 * kernel32 for its output and exit code.
 */
#include <tamberlane.h>

__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, unsigned long count,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

/* The compiler marks a program that uses floats with this C runtime symbol. */
int _fltused = 0;

static void say(const char* text) {
    unsigned long length = 0;
    unsigned long written = 0;
    while (text[length] != '\0') {
        ++length;
    }
    WriteFile(GetStdHandle((unsigned long)-11), text, length, &written, 0);
}

void consumerEntry(void) {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    const bool opened = InitializePlugin();
    say(opened ? "Opened: yes\nDriver: " : "Opened: no\nDriver: ");
    say(GetDriverName());
    say(GetRawGyroscopeData(&x, &y, &z) ? "\nGyroscope: yes\n" : "\nGyroscope: no\n");
    ShutdownPlugin();
    ExitProcess(opened ? 0 : 1);
}
