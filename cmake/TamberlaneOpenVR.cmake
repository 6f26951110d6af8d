# Tamberlane::openvr: the OpenVR header and the openvr_api library to link.
# The header is the project's own declarations (openvr/), or with
# TAMBERLANE_OPENVR_SDK_DIR the official SDK's. The library linked is always
# the stand-in openvr_api (runtime/openvr_api), which exports the five entry
# points and nothing else: the SDK's Linux library also exports the C++
# runtime it carries, and a library linked against it would take its C++
# runtime from there instead of carrying its own, and load beside no other
# openvr_api. At run time either binary serves, under the same file name.
# With the SDK, the official library is what lies beside the binaries and
# is shipped; the stand-in stays in TAMBERLANE_STAND_IN_OPENVR_API_DIR, so
# that the suites run against both from one build (scripts/test puts the
# other one beside the tested programs).
# Tamberlane::openvr_headers: the header alone, for a module that finds
# openvr_api itself when it runs.
add_library(tamberlane_openvr INTERFACE)
add_library(Tamberlane::openvr ALIAS tamberlane_openvr)
add_library(tamberlane_openvr_headers INTERFACE)
add_library(Tamberlane::openvr_headers ALIAS tamberlane_openvr_headers)

if(TAMBERLANE_OPENVR_SDK_DIR)
    set(sdk ${TAMBERLANE_OPENVR_SDK_DIR})
    if(NOT EXISTS ${sdk}/headers/openvr.h)
        message(FATAL_ERROR "TAMBERLANE_OPENVR_SDK_DIR=${sdk} has no headers/openvr.h")
    endif()
    if(WIN32)
        set(runtime_library ${sdk}/bin/win64/openvr_api.dll)
    else()
        set(runtime_library ${sdk}/bin/linux64/libopenvr_api.so)
    endif()
    if(NOT EXISTS ${runtime_library})
        message(FATAL_ERROR "The OpenVR SDK at ${sdk} has no ${runtime_library}")
    endif()
    target_include_directories(tamberlane_openvr_headers SYSTEM INTERFACE ${sdk}/headers)
    # Hosts of the build find it beside the library, as they find the stand-in;
    # a copy stays in a folder of its own to be put back after the suites'
    # run against the stand-in.
    set(TAMBERLANE_OFFICIAL_OPENVR_API_DIR ${CMAKE_BINARY_DIR}/official-openvr-api)
    file(COPY ${runtime_library} DESTINATION ${TAMBERLANE_OUTPUT_DIR})
    file(COPY ${runtime_library} DESTINATION ${TAMBERLANE_OFFICIAL_OPENVR_API_DIR})
    set(TAMBERLANE_OPENVR_API_FILE ${runtime_library})
    # The SDK's version, as its header states it, for the packages' notes.
    file(STRINGS ${sdk}/headers/openvr.h version_lines
         REGEX "k_nSteamVRVersion(Major|Minor|Build) = [0-9]+")
    set(TAMBERLANE_OPENVR_SDK_VERSION "")
    foreach(line IN LISTS version_lines)
        string(REGEX REPLACE ".*= ([0-9]+).*" "\\1" number "${line}")
        list(APPEND TAMBERLANE_OPENVR_SDK_VERSION ${number})
    endforeach()
    list(JOIN TAMBERLANE_OPENVR_SDK_VERSION "." TAMBERLANE_OPENVR_SDK_VERSION)
    set(TAMBERLANE_USES_OFFICIAL_SDK ON)
    set(TAMBERLANE_STAND_IN_OPENVR_API_DIR ${CMAKE_BINARY_DIR}/stand-in-openvr-api)
else()
    target_include_directories(tamberlane_openvr_headers INTERFACE
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/openvr>)
    set(TAMBERLANE_USES_OFFICIAL_SDK OFF)
    set(TAMBERLANE_STAND_IN_OPENVR_API_DIR ${TAMBERLANE_OUTPUT_DIR})
endif()
target_link_libraries(tamberlane_openvr INTERFACE tamberlane_openvr_headers openvr_api)

# The one interface the library speaks that no OpenVR header declares: the
# raw IMU interface, in a folder of its own, so that putting it on an
# include path never shadows the SDK's openvr.h.
add_library(tamberlane_openvr_extension INTERFACE)
target_include_directories(tamberlane_openvr_extension INTERFACE
    ${CMAKE_CURRENT_SOURCE_DIR}/openvr_extension)

# tamberlane_compile_with_own_declarations(TARGET [SOURCES...]): in a build
# against the SDK, compiles TARGET's C++ sources once more, as TARGET does
# but against the project's own declarations (openvr/, put before the SDK's
# system folder), so that those declarations keep up with what the code
# uses without a whole second tree. SOURCES narrows it to those files. A
# sanitizer tree leaves it to the plain tree of its platform.
function(tamberlane_compile_with_own_declarations target)
    if(NOT TAMBERLANE_USES_OFFICIAL_SDK OR TAMBERLANE_SANITIZE)
        return()
    endif()
    set(sources ${ARGN})
    if(NOT sources)
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
    endif()
    set(check ${target}_own_openvr_declarations)
    add_library(${check} OBJECT ${sources})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS LINK_LIBRARIES
                     POSITION_INDEPENDENT_CODE)
        get_target_property(value ${target} ${property})
        if(value)
            set_property(TARGET ${check} PROPERTY ${property} "${value}")
        endif()
    endforeach()
    target_include_directories(${check} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/openvr)
    tamberlane_warnings(${check})
endfunction()

# tamberlane_own_declarations_header_check(): the project's openvr.h compiles
# on its own, included first, in a build that otherwise uses the SDK's.
function(tamberlane_own_declarations_header_check)
    if(NOT TAMBERLANE_USES_OFFICIAL_SDK OR TAMBERLANE_SANITIZE)
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/own-openvr-declarations/openvr_header_check.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include <openvr.h>\n")
    add_library(openvr_own_header_check OBJECT ${source})
    target_include_directories(openvr_own_header_check PRIVATE ${PROJECT_SOURCE_DIR}/openvr)
    tamberlane_warnings(openvr_own_header_check)
endfunction()
