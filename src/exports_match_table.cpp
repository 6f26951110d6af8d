// The declarations hosts compile against and the export table the linker
// lists are one set: a function declared with another result or other
// parameters than its row says fails the build here.
#include <tamberlane.h>

#include <type_traits>

#define TAMBERLANE_MATCHES_TABLE(ordinal, result, name, parameters)                            \
    static_assert(std::is_same<decltype(&::name), result(TAMBERLANE_CALL*) parameters>::value, \
                  #name " is declared otherwise than its row of TAMBERLANE_EXPORTS");
TAMBERLANE_EXPORTS(TAMBERLANE_MATCHES_TABLE)
#undef TAMBERLANE_MATCHES_TABLE
