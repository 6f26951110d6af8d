# Tamberlane::openvr: the OpenVR header and the openvr_api library to link.
# By default the project's own declarations (openvr/) and its stand-in
# openvr_api (runtime/openvr_api); with TAMBERLANE_OPENVR_SDK_DIR, the
# official SDK's header and prebuilt library, copied next to the binaries.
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
        set(import ${sdk}/lib/win64/openvr_api.lib)
        set(runtime_library ${sdk}/bin/win64/openvr_api.dll)
    else()
        set(import ${sdk}/bin/linux64/libopenvr_api.so)
        set(runtime_library ${import})
    endif()
    foreach(file ${import} ${runtime_library})
        if(NOT EXISTS ${file})
            message(FATAL_ERROR "The OpenVR SDK at ${sdk} has no ${file}")
        endif()
    endforeach()
    add_library(openvr_api SHARED IMPORTED GLOBAL)
    set_target_properties(openvr_api PROPERTIES IMPORTED_LOCATION ${runtime_library})
    if(WIN32)
        set_target_properties(openvr_api PROPERTIES IMPORTED_IMPLIB ${import})
    else()
        set_target_properties(openvr_api PROPERTIES IMPORTED_NO_SONAME ON)
    endif()
    target_include_directories(tamberlane_openvr_headers SYSTEM INTERFACE ${sdk}/headers)
    # Hosts of the build find it beside the library, as they find the stand-in.
    file(COPY ${runtime_library} DESTINATION ${TAMBERLANE_OUTPUT_DIR})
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
else()
    target_include_directories(tamberlane_openvr_headers INTERFACE
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/openvr>)
    set(TAMBERLANE_USES_OFFICIAL_SDK OFF)
endif()
target_link_libraries(tamberlane_openvr INTERFACE tamberlane_openvr_headers openvr_api)

# The one interface the library speaks that no OpenVR header declares: the
# raw IMU interface, in a folder of its own, so that putting it on an
# include path never shadows the SDK's openvr.h.
add_library(tamberlane_openvr_extension INTERFACE)
target_include_directories(tamberlane_openvr_extension INTERFACE
    ${CMAKE_CURRENT_SOURCE_DIR}/openvr_extension)
