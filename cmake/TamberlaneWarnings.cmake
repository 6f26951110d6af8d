# Warnings as errors for the project's own targets; third-party code built
# alongside (GoogleTest) keeps its own flags.
function(tamberlane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Werror)
    if(TAMBERLANE_SANITIZE)
        # vptr is off: runtime interfaces are tables built by another module
        # (any compiler's), never objects with this compiler's type info.
        # GCC 12 warns falsely about <regex> and <functional> once ASan
        # instruments them. -O1 is what AddressSanitizer recommends, and
        # -g1 gives its reports their files and lines: together they halve
        # the build of -O2 -g.
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-sanitize=vptr -fno-sanitize-recover=all
                                                 -fno-omit-frame-pointer -Wno-maybe-uninitialized
                                                 -O1 -g1)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Windows binaries carry their C++ runtime inside, so that each one needs
# only system DLLs (and openvr_api.dll) beside it.
function(tamberlane_self_contained target)
    if(WIN32)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
        # The static C++ runtime brings its own debug sections; a release
        # build ships without any.
        target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
    endif()
endfunction()

# The library on Linux carries libstdc++ and libgcc too, so that it needs
# only glibc (and libopenvr_api.so) and loads on any distribution with that
# glibc, as a manylinux wheel must; a sanitizer build keeps the shared
# runtime its instrumentation expects.
function(tamberlane_portable_library target)
    tamberlane_self_contained(${target})
    if(NOT WIN32 AND NOT TAMBERLANE_SANITIZE)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()
