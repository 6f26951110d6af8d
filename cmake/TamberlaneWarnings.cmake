# Warnings as errors for the project's own targets; third-party code built
# alongside (GoogleTest) keeps its own flags.
function(tamberlane_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Werror)
    if(TAMBERLANE_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
                                                 -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# Windows binaries carry their C++ runtime inside, so that each one needs
# only system DLLs (and openvr_api.dll) beside it.
function(tamberlane_self_contained target)
    if(WIN32)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
endfunction()
