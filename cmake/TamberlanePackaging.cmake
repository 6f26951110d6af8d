# `cmake --install` lays out the header, the library (with its import
# libraries and .def on Windows), the probe, a CMake package, the bindings,
# on Linux a pkg-config file, and, in a build against the OpenVR SDK, the
# official openvr_api beside the library with its licence. `cpack` turns
# the same layout, the documents and a simulator folder into the release
# archive: a ZIP on Windows, a .tar.gz on Linux.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# What only the release archive holds; `cmake --install` leaves it out.
set(archive_only COMPONENT ArchiveOnly EXCLUDE_FROM_ALL)

if(WIN32)
    set(library_dir ${CMAKE_INSTALL_BINDIR})
    set(documents_dir .)
    set(OPENVR_API_FILE openvr_api.dll)
    set(OPENVR_API_SDK_FOLDER bin/win64)
    set(TAMBERLANE_FILE tamberlane.dll)
    set(OPENVR_API_LOOKUP "tamberlane.dll looks for it when a session opens: the openvr_api.dll
the process has already loaded (a host or another plug-in that ships one),
else the one beside tamberlane.dll, else one on the system's search path.
Without one, InitializePlugin fails with \"Failed to initialize OpenVR: 103\".")
    set(RELEASE_PLATFORM "Windows x64")
    set(RELEASE_PROBE bin/tamberlane-probe.exe)
    set(RELEASE_PROBE_COMMAND "bin\\tamberlane-probe.exe")
    set(RELEASE_SIMULATOR_COMMAND "simulator\\run-simulated-probe.cmd")
    set(RELEASE_LINK_ROWS "\
| `lib/tamberlane.lib` | the import library for Microsoft's link.exe, lld-link and clang-cl |
| `lib/libtamberlane.dll.a` | the import library for mingw-w64 (GCC or clang) |
| `lib/tamberlane.def` | the export list |")
else()
    set(library_dir ${CMAKE_INSTALL_LIBDIR})
    set(documents_dir ${CMAKE_INSTALL_DOCDIR})
    set(OPENVR_API_FILE libopenvr_api.so)
    set(OPENVR_API_SDK_FOLDER bin/linux64)
    set(TAMBERLANE_FILE libtamberlane.so)
    set(OPENVR_API_LOOKUP "libtamberlane.so is linked against it and finds it beside itself (its
run path is $ORIGIN), whichever way the host loads it.")
    set(RELEASE_PLATFORM "Linux x86-64")
    set(RELEASE_PROBE bin/tamberlane-probe)
    set(RELEASE_PROBE_COMMAND bin/tamberlane-probe)
    set(RELEASE_SIMULATOR_COMMAND simulator/run-simulated-probe.sh)
    set(RELEASE_LINK_ROWS "| `lib/pkgconfig/tamberlane.pc` | the pkg-config file |")
endif()
set(RELEASE_LIBRARY ${library_dir}/${TAMBERLANE_FILE})
if(documents_dir STREQUAL ".")
    set(RELEASE_DOCS "")
    set(RELEASE_GUIDE docs/README.md)
    set(RELEASE_GUIDE_PAGES docs/)
else()
    set(RELEASE_DOCS ${documents_dir}/)
    set(RELEASE_GUIDE ${documents_dir}/README.md)
    set(RELEASE_GUIDE_PAGES ${documents_dir}/docs/)
endif()

install(TARGETS tamberlane EXPORT TamberlaneTargets
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS tamberlane-probe RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/tamberlane.h ${PROJECT_SOURCE_DIR}/include/tamberlane_exports.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tamberlane)
install(EXPORT TamberlaneTargets NAMESPACE Tamberlane:: DESTINATION ${package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/TamberlaneConfig.cmake.in
    ${CMAKE_BINARY_DIR}/TamberlaneConfig.cmake INSTALL_DESTINATION ${package_dir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TamberlaneConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TamberlaneConfig.cmake
              ${CMAKE_BINARY_DIR}/TamberlaneConfigVersion.cmake
        DESTINATION ${package_dir})

# A user of a package built against the SDK unpacks it, starts SteamVR and
# runs the probe: the official openvr_api lies beside the library.
if(TAMBERLANE_USES_OFFICIAL_SDK)
    install(FILES ${TAMBERLANE_OPENVR_API_FILE} DESTINATION ${library_dir})
    install(FILES ${TAMBERLANE_OPENVR_SDK_DIR}/LICENSE DESTINATION ${documents_dir}
            RENAME OPENVR_API-LICENSE.txt)
    configure_file(${PROJECT_SOURCE_DIR}/docs/release/OPENVR_API-included.txt.in
                   ${CMAKE_BINARY_DIR}/OPENVR_API.txt @ONLY)
    set(RELEASE_OPENVR_API "The `${OPENVR_API_FILE}` beside `${TAMBERLANE_FILE}` is the official one, from \
OpenVR SDK ${TAMBERLANE_OPENVR_SDK_VERSION}: ship it with your host, beside the library. \
`${RELEASE_DOCS}OPENVR_API.txt` says more.")
    set(RELEASE_CHECK_STEPS "1. Start SteamVR with the headset connected.
2. In a terminal, run `${RELEASE_PROBE_COMMAND}`.")
else()
    configure_file(${PROJECT_SOURCE_DIR}/docs/release/OPENVR_API-missing.txt.in
                   ${CMAKE_BINARY_DIR}/OPENVR_API.txt @ONLY)
    set(RELEASE_OPENVR_API "There is no `${OPENVR_API_FILE}` beside `${TAMBERLANE_FILE}`: take the official \
one from the OpenVR SDK (`${OPENVR_API_SDK_FOLDER}/${OPENVR_API_FILE}`) and put it beside \
`${TAMBERLANE_FILE}`. `${RELEASE_DOCS}OPENVR_API.txt` says more.")
    set(RELEASE_CHECK_STEPS "1. Copy `${OPENVR_API_FILE}` from the OpenVR SDK's `${OPENVR_API_SDK_FOLDER}` into `${library_dir}/`.
2. Start SteamVR with the headset connected.
3. In a terminal, run `${RELEASE_PROBE_COMMAND}`.")
endif()
# The archive's texts come from the sources they describe, so they can't
# drift: its opening from the README's, the simulator's variants from the
# runtime's own table of them.
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REGEX MATCH "# Tamberlane\n\n([^\n]+\n)+" RELEASE_INTRO "${readme}")
string(REGEX REPLACE "^# Tamberlane\n\n" "" RELEASE_INTRO "${RELEASE_INTRO}")
string(STRIP "${RELEASE_INTRO}" RELEASE_INTRO)
file(READ ${PROJECT_SOURCE_DIR}/runtime/vrclient/headsets/sources.cpp variant_table)
string(REGEX MATCHALL "\n    {\"[a-z-]+\", (true|false)" variant_rows "${variant_table}")
set(variants)
foreach(row ${variant_rows})
    string(REGEX REPLACE "^\n    {\"([a-z-]+)\".*" "\\1" variant "${row}")
    list(APPEND variants ${variant})
endforeach()
list(JOIN variants ", " RELEASE_VARIANTS)
if(NOT RELEASE_INTRO OR NOT variants)
    message(FATAL_ERROR "the README's opening or the runtime's variant table was not found")
endif()
configure_file(${PROJECT_SOURCE_DIR}/docs/release/README.md.in ${CMAKE_BINARY_DIR}/README-release.md
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/release/simulator/README.txt.in
               ${CMAKE_BINARY_DIR}/simulator-README-windows.txt @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/docs/release/simulator/README-linux.txt.in
               ${CMAKE_BINARY_DIR}/simulator-README-linux.txt @ONLY)

if(WIN32)
    install(FILES ${TAMBERLANE_EXPORT_DEF} ${TAMBERLANE_MSVC_IMPORT_LIBRARY}
            DESTINATION ${CMAKE_INSTALL_LIBDIR})
    install(FILES ${CMAKE_BINARY_DIR}/README-release.md DESTINATION . RENAME README.md)
else()
    configure_file(${CMAKE_CURRENT_LIST_DIR}/tamberlane.pc.in ${CMAKE_BINARY_DIR}/tamberlane.pc
                   @ONLY)
    install(FILES ${CMAKE_BINARY_DIR}/tamberlane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
    # A prefix such as /usr/local has no place for a front page; the
    # archive's top folder has.
    install(FILES ${CMAKE_BINARY_DIR}/README-release.md DESTINATION . RENAME README.md
            ${archive_only})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/OPENVR_API.txt
        DESTINATION ${documents_dir})
# The guide: its front page and its pages, with links that hold where
# they are installed. The bindings and the header are the files they link
# to; the rest of the repository is not installed, so links to it become
# text.
file(GLOB guide_pages RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/*.md
     ${PROJECT_SOURCE_DIR}/docs/*.svg)
set(guide_map README.md=${RELEASE_GUIDE})
foreach(page ${guide_pages})
    get_filename_component(name ${page} NAME)
    list(APPEND guide_map ${page}=${RELEASE_GUIDE_PAGES}${name})
endforeach()
set(guide_links LICENSE=${RELEASE_DOCS}LICENSE include=include)
foreach(file bindings bindings/csharp bindings/csharp/Tamberlane.cs bindings/csharp/Example.cs
             bindings/python bindings/python/tamberlane.py bindings/python/example.py)
    list(APPEND guide_links ${file}=${RELEASE_DOCS}${file})
endforeach()
foreach(file include/tamberlane.h include/tamberlane_exports.h)
    list(APPEND guide_links ${file}=${file})
endforeach()
install(CODE "set(SOURCE \"${PROJECT_SOURCE_DIR}\")
set(PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
set(PAGES \"${guide_map}\")
set(SHIPPED \"${guide_links}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/TamberlaneShipGuide.cmake\")")
install(FILES ${PROJECT_SOURCE_DIR}/bindings/csharp/Tamberlane.cs
              ${PROJECT_SOURCE_DIR}/bindings/csharp/Example.cs
        DESTINATION ${documents_dir}/bindings/csharp)
install(FILES ${PROJECT_SOURCE_DIR}/bindings/python/tamberlane.py
              ${PROJECT_SOURCE_DIR}/bindings/python/example.py
        DESTINATION ${documents_dir}/bindings/python)
# The ROS tool, beside the bindings folder it imports from; ROS 1 is Linux's.
if(NOT WIN32)
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/tools/ros/tamberlane_ros.py
            DESTINATION ${documents_dir}/tools/ros)
    install(FILES ${PROJECT_SOURCE_DIR}/tools/ros/imu_messages.py
                  ${PROJECT_SOURCE_DIR}/tools/ros/ros_bag.py
                  ${PROJECT_SOURCE_DIR}/tools/ros/ros_node.py
                  ${PROJECT_SOURCE_DIR}/tools/ros/ros_setup.py
            DESTINATION ${documents_dir}/tools/ros)
endif()
# simulator/: a self-contained test set-up to try it all without a
# headset, never to be shipped: the stand-in openvr_api (or the one the
# build used) and the simulated runtime live only here. Only the archive
# holds it.
set(simulator simulator)
install(TARGETS tamberlane tamberlane-probe RUNTIME DESTINATION ${simulator} ${archive_only}
        LIBRARY DESTINATION ${simulator} ${archive_only})
tamberlane_runtime_module_location(${simulator}/runtime runtime_dir runtime_module_name)
install(TARGETS tamberlane_runtime LIBRARY DESTINATION ${runtime_dir} ${archive_only}
        RUNTIME DESTINATION ${runtime_dir} ${archive_only})
if(TAMBERLANE_USES_OFFICIAL_SDK)
    install(FILES ${TAMBERLANE_OPENVR_API_FILE} DESTINATION ${simulator} ${archive_only})
else()
    install(TARGETS openvr_api RUNTIME DESTINATION ${simulator} ${archive_only}
            LIBRARY DESTINATION ${simulator} ${archive_only})
endif()
if(WIN32)
    install(FILES ${PROJECT_SOURCE_DIR}/docs/release/simulator/run-simulated-probe.cmd
            DESTINATION ${simulator} ${archive_only})
    install(FILES ${CMAKE_BINARY_DIR}/simulator-README-windows.txt
            DESTINATION ${simulator} RENAME README.txt ${archive_only})
else()
    install(PROGRAMS ${PROJECT_SOURCE_DIR}/docs/release/simulator/run-simulated-probe.sh
            DESTINATION ${simulator} ${archive_only})
    install(FILES ${CMAKE_BINARY_DIR}/simulator-README-linux.txt
            DESTINATION ${simulator} RENAME README.txt ${archive_only})
endif()

set(CPACK_PACKAGE_NAME Tamberlane)
set(CPACK_PACKAGE_VENDOR "The Tamberlane developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# One archive of both components, under one top folder.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified ArchiveOnly)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME tamberlane-${PROJECT_VERSION}-win64)
else()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME tamberlane-${PROJECT_VERSION}-linux64)
endif()
include(CPack)
