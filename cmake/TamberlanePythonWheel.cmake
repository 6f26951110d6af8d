# python_wheel: the Python binding with this tree's library (and, in a build
# against the SDK, the official openvr_api with its licence) as a wheel in
# wheel/, for Linux x86-64 (tagged manylinux by what the libraries need) or
# Windows x64. A sanitizer build makes none: no Python loads an
# instrumented library. Nor does a Linux build without the SDK: its
# library cannot load without libopenvr_api.so beside it.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_FOUND OR TAMBERLANE_SANITIZE)
    return()
endif()
if(WIN32)
    set(wheel_platform win_amd64)
elseif(TAMBERLANE_USES_OFFICIAL_SDK)
    set(wheel_platform linux)
else()
    message(STATUS "No Linux wheel: built without the OpenVR SDK, the library cannot load "
                   "without libopenvr_api.so (set TAMBERLANE_OPENVR_SDK_DIR)")
    return()
endif()
set(TAMBERLANE_WHEEL_DIR ${CMAKE_BINARY_DIR}/wheel)
set(wheel_stamp ${TAMBERLANE_WHEEL_DIR}/wheel.stamp)
set(wheel_inputs ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py
    ${PROJECT_SOURCE_DIR}/docs/python.md ${PROJECT_SOURCE_DIR}/LICENSE
    ${PROJECT_SOURCE_DIR}/packaging/make_wheel.py)
set(openvr_api_arguments)
if(TAMBERLANE_USES_OFFICIAL_SDK)
    set(openvr_api_arguments --openvr-api ${TAMBERLANE_OPENVR_API_FILE}
        --openvr-api-license ${TAMBERLANE_OPENVR_SDK_DIR}/LICENSE)
endif()
# scripts/package builds the Linux wheel's library for an older glibc than
# this machine's and names it here; otherwise the wheel takes the tree's.
set(TAMBERLANE_WHEEL_LIBRARY "" CACHE FILEPATH
    "the library the Linux wheel carries, built elsewhere (empty: this tree's)")
set(wheel_library $<TARGET_FILE:tamberlane>)
if(TAMBERLANE_WHEEL_LIBRARY AND NOT WIN32)
    set(wheel_library ${TAMBERLANE_WHEEL_LIBRARY})
    list(APPEND wheel_inputs ${TAMBERLANE_WHEEL_LIBRARY})
endif()
# The Linux wheel's name holds the glibc it needs, known once the library
# is linked: the folder holds that one wheel alone.
add_custom_command(OUTPUT ${wheel_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TAMBERLANE_WHEEL_DIR}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/make_wheel.py
            --version ${PROJECT_VERSION} --platform ${wheel_platform}
            --binding ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py
            --library ${wheel_library} ${openvr_api_arguments}
            --readme ${PROJECT_SOURCE_DIR}/docs/python.md --license ${PROJECT_SOURCE_DIR}/LICENSE
            --out ${TAMBERLANE_WHEEL_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${wheel_stamp}
    DEPENDS tamberlane ${wheel_inputs} VERBATIM)
add_custom_target(python_wheel ALL DEPENDS ${wheel_stamp})
