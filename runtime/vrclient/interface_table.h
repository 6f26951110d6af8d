// Interfaces handed to a client are built here by slot number, as plain
// tables of function pointers, rather than from any C++ class declaration:
// a slot or layout mistake in the client's own declarations then shows up as
// a wrong call instead of agreeing with itself. On x86-64 a member call
// passes the object as the first integer argument, so each slot is a free
// function whose first parameter is the object.
#ifndef TAMBERLANE_RUNTIME_INTERFACE_TABLE_H
#define TAMBERLANE_RUNTIME_INTERFACE_TABLE_H

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace runtime {

using Slot = void (*)();

// What the client sees: an object whose first word points at its table.
struct InterfaceObject {
    const Slot* table;
};

template <typename Function>
Slot slot(Function* function) {
    return reinterpret_cast<Slot>(function);
}

// A slot this runtime does not serve stops the process loudly: a client
// calling it has its table layout wrong.
template <const char* Interface, std::size_t Index>
void unexpectedSlot() {
    std::fprintf(stderr, "runtime: unexpected call to %s slot %zu\n", Interface, Index);
    std::fflush(stderr);
    std::abort();
}

template <const char* Interface, std::size_t... Index>
void fillUnexpected(Slot* table, std::index_sequence<Index...>) {
    ((table[Index] = &unexpectedSlot<Interface, Index>), ...);
}

}  // namespace runtime

#endif
