# python_wheel: the Python binding with this tree's library (and, in a build
# against the SDK, the official openvr_api with its licence) as a wheel in
# wheel/, for Linux x86-64 or Windows x64. A sanitizer build makes none: no
# Python loads an instrumented library.
find_package(Python3 COMPONENTS Interpreter)
if(NOT Python3_FOUND OR TAMBERLANE_SANITIZE)
    return()
endif()
if(WIN32)
    set(wheel_platform win_amd64)
else()
    set(wheel_platform linux_x86_64)
endif()
set(TAMBERLANE_WHEEL
    ${CMAKE_BINARY_DIR}/wheel/tamberlane-${PROJECT_VERSION}-py3-none-${wheel_platform}.whl)
set(wheel_inputs ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/make_wheel.py)
set(openvr_api_arguments)
if(TAMBERLANE_USES_OFFICIAL_SDK)
    set(openvr_api_arguments --openvr-api ${TAMBERLANE_OPENVR_API_FILE}
        --openvr-api-license ${TAMBERLANE_OPENVR_SDK_DIR}/LICENSE)
endif()
add_custom_command(OUTPUT ${TAMBERLANE_WHEEL}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/packaging/make_wheel.py
            --version ${PROJECT_VERSION} --platform ${wheel_platform}
            --binding ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py
            --library $<TARGET_FILE:tamberlane> ${openvr_api_arguments}
            --readme ${PROJECT_SOURCE_DIR}/README.md --license ${PROJECT_SOURCE_DIR}/LICENSE
            --out ${CMAKE_BINARY_DIR}/wheel
    DEPENDS tamberlane ${wheel_inputs} VERBATIM)
add_custom_target(python_wheel ALL DEPENDS ${TAMBERLANE_WHEEL})
