# `cmake --install` lays out the header, the library (with its import
# library and .def on Windows), a CMake package, the bindings and, on Linux,
# a pkg-config file. On Windows, `cpack` turns the same layout, the probe,
# the documents and a simulator folder into the release ZIP.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS tamberlane EXPORT TamberlaneTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tamberlane.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tamberlane)
install(EXPORT TamberlaneTargets NAMESPACE Tamberlane:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TamberlaneConfig.cmake.in
    ${CMAKE_BINARY_DIR}/TamberlaneConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TamberlaneConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TamberlaneConfig.cmake
              ${CMAKE_BINARY_DIR}/TamberlaneConfigVersion.cmake
        DESTINATION ${package_dir})

if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/src/tamberlane.def ${TAMBERLANE_MSVC_IMPORT_LIBRARY}
            DESTINATION ${CMAKE_INSTALL_LIBDIR})
    # The archive's top folder holds what a host ships; its own README says
    # how to check a headset with the probe.
    install(TARGETS tamberlane-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/docs/release/README.md DESTINATION .)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION docs)
    set(documents_dir .)
    # simulator/: a self-contained test set-up to try it all without a
    # headset, never to be shipped: the stand-in openvr_api (or the one the
    # build used) and the simulated runtime live only here.
    set(simulator simulator)
    install(TARGETS tamberlane RUNTIME DESTINATION ${simulator}
            ARCHIVE DESTINATION ${simulator}/lib EXCLUDE_FROM_ALL)
    install(TARGETS tamberlane-probe RUNTIME DESTINATION ${simulator})
    install(TARGETS tamberlane_runtime LIBRARY DESTINATION ${simulator}/runtime/bin
            RUNTIME DESTINATION ${simulator}/runtime/bin)
    if(TAMBERLANE_USES_OFFICIAL_SDK)
        install(FILES ${TAMBERLANE_OUTPUT_DIR}/openvr_api.dll DESTINATION ${simulator})
    else()
        install(TARGETS openvr_api RUNTIME DESTINATION ${simulator}
                ARCHIVE DESTINATION ${simulator}/lib EXCLUDE_FROM_ALL)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/docs/release/simulator/run-simulated-probe.cmd
                  ${PROJECT_SOURCE_DIR}/docs/release/simulator/README.txt
            DESTINATION ${simulator})
else()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tamberlane.pc.in ${CMAKE_BINARY_DIR}/tamberlane.pc
                   @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/tamberlane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    set(documents_dir ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${documents_dir})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/docs/OPENVR_API.txt
        DESTINATION ${documents_dir})
install(FILES ${PROJECT_SOURCE_DIR}/bindings/csharp/Tamberlane.cs
              ${PROJECT_SOURCE_DIR}/bindings/csharp/Example.cs
        DESTINATION ${documents_dir}/bindings/csharp)
install(FILES ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py
              ${PROJECT_SOURCE_DIR}/bindings/python/example.py
        DESTINATION ${documents_dir}/bindings/python)

set(CPACK_PACKAGE_NAME Tamberlane)
set(CPACK_PACKAGE_VENDOR "The Tamberlane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR ZIP)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
if(WIN32)
    set(CPACK_PACKAGE_FILE_NAME tamberlane-${PROJECT_VERSION}-win64)
else()
    set(CPACK_PACKAGE_FILE_NAME tamberlane-${PROJECT_VERSION}-linux64)
endif()
include(CPack)
