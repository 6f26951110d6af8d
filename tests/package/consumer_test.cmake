# Installs the build tree into a fresh prefix, puts openvr_api beside the
# library as the guide tells a user to, and builds and runs the example
# consumer against the simulated headset. On Linux it runs the snippets of
# the guide's page on hosts (CMake and pkg-config) as they stand, with only
# the prefix and build tree substituted, and checks that the page shows the
# example's files as they are; for Windows it cross-builds the consumer and
# runs it under Wine.
#   -DBUILD=dir -DSOURCE=dir -DWORK=dir -DBIN=dir [-DTOOLCHAIN=file]
#   [-DEMULATOR=wine] [-DGENERATOR=Ninja] [-DSDK_DIR=folder]
#   [-DCLANG=clang -DLLD_LINK=lld-link -DDLLTOOL=llvm-dlltool]  for Windows
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${code}):\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

function(expect_consumer_output what text)
    if(NOT text MATCHES "Driver: tamberlane_simulator\nTracking state: 3\n.*Complete: yes")
        message(FATAL_ERROR "unexpected output of ${what}:\n${text}")
    endif()
endfunction()

# The fenced block after "<!-- snippet:NAME ..." in the guide's page on
# hosts.
function(readme_snippet name result)
    file(READ ${SOURCE}/docs/hosts.md readme)
    string(FIND "${readme}" "<!-- snippet:${name} " at)
    if(at EQUAL -1)
        message(FATAL_ERROR "docs/hosts.md has no snippet ${name}")
    endif()
    string(SUBSTRING "${readme}" ${at} -1 rest)
    string(FIND "${rest}" "```" open)
    string(SUBSTRING "${rest}" ${open} -1 rest)
    string(FIND "${rest}" "\n" line_end)
    math(EXPR body_start "${line_end} + 1")
    string(SUBSTRING "${rest}" ${body_start} -1 rest)
    string(FIND "${rest}" "```" close)
    string(SUBSTRING "${rest}" 0 ${close} body)
    set(${result} "${body}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
get_filename_component(build_tree ${BIN} DIRECTORY)
if(TOOLCHAIN)
    set(openvr_api bin/openvr_api.dll)
else()
    set(openvr_api lib/libopenvr_api.so)
endif()
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
# A build against the SDK installs its openvr_api; otherwise the user puts
# one there. The test set-up of the archive's simulator/ never installs.
if(SDK_DIR AND NOT EXISTS ${prefix}/${openvr_api})
    message(FATAL_ERROR "the install of a build against the SDK lacks ${openvr_api}")
endif()
if(TOOLCHAIN)
    file(COPY ${BIN}/openvr_api.dll DESTINATION ${prefix}/bin)
else()
    # The guide's own lines, with this tree already built.
    readme_snippet(install install)
    # Its first line builds the tree, which is built already.
    string(FIND "${install}" "\n" first_line_end)
    math(EXPR first_line_end "${first_line_end} + 1")
    string(SUBSTRING "${install}" ${first_line_end} -1 install)
    string(REPLACE "build/linux" "${build_tree}" install "${install}")
    string(REPLACE "/opt/tamberlane" "${prefix}" install "${install}")
    execute_process(COMMAND sh -e -c "${install}" RESULT_VARIABLE code OUTPUT_QUIET
                    ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the guide's install lines failed (${code}):\n${install}\n${err}")
    endif()
endif()
file(GLOB_RECURSE test_set_up ${prefix}/simulator/* ${prefix}/*vrclient*)
if(test_set_up)
    message(FATAL_ERROR "cmake --install installed the archive's test set-up: ${test_set_up}")
endif()

set(ENV{TAMBERLANE_SIMULATED_HEADSET} full)
# The official openvr_api skips its per-user path registry only when all
# three are set, and wants both folders to exist.
file(MAKE_DIRECTORY ${WORK}/vr-config ${WORK}/vr-log)

if(TOOLCHAIN)
    run(${CMAKE_COMMAND} -S ${SOURCE}/examples/consumer -B ${WORK}/build -G ${GENERATOR}
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
    run(${CMAKE_COMMAND} --build ${WORK}/build)
    foreach(variable VR_OVERRIDE VR_CONFIG_PATH VR_LOG_PATH WINEPATH)
        set(folder_VR_OVERRIDE ${BIN}/runtime)
        set(folder_VR_CONFIG_PATH ${WORK}/vr-config)
        set(folder_VR_LOG_PATH ${WORK}/vr-log)
        set(folder_WINEPATH ${prefix}/bin)
        string(REPLACE "/" "\\" windows_path "Z:${folder_${variable}}")
        set(ENV{${variable}} "${windows_path}")
    endforeach()
    run(${EMULATOR} ${WORK}/build/consumer.exe)
    expect_consumer_output("the consumer under Wine" "${output}")

    # Each toolchain's import library. No MSVC runs here, so which one the
    # package hands which consumer is checked by reading its files: the
    # exported target names mingw's, and MSVC-style consumers are given
    # tamberlane.lib.
    file(GLOB targets ${prefix}/lib/cmake/Tamberlane/TamberlaneTargets-*.cmake)
    file(READ "${targets}" exported)
    file(READ ${prefix}/lib/cmake/Tamberlane/TamberlaneConfig.cmake config)
    if(NOT exported MATCHES "/lib/libtamberlane.dll.a\""
       OR NOT config MATCHES "FRONTEND_VARIANT STREQUAL \"MSVC\".*/tamberlane.lib\"")
        message(FATAL_ERROR "the package does not give each toolchain its import library:\n"
                            "${exported}\n${config}")
    endif()
    # An MSVC-target consumer linked by lld-link against tamberlane.lib.
    file(WRITE ${WORK}/kernel32.def "LIBRARY kernel32.dll\nEXPORTS\nGetStdHandle\nWriteFile\nExitProcess\n")
    run(${DLLTOOL} -m i386:x86-64 -d ${WORK}/kernel32.def -l ${WORK}/kernel32.lib)
    run(${CLANG} --target=x86_64-pc-windows-msvc -O1 -Wall -Werror -I${prefix}/include
        -c ${SOURCE}/tests/package/msvc_consumer.c -o ${WORK}/msvc_consumer.obj)
    run(${LLD_LINK} /nologo /nodefaultlib /entry:consumerEntry /subsystem:console
        /out:${WORK}/msvc-consumer.exe ${WORK}/msvc_consumer.obj ${prefix}/lib/tamberlane.lib
        ${WORK}/kernel32.lib)
    run(${EMULATOR} ${WORK}/msvc-consumer.exe)
    if(NOT output STREQUAL "Opened: yes\nDriver: tamberlane_simulator\nGyroscope: yes\n")
        message(FATAL_ERROR "unexpected output of the MSVC-target consumer:\n${output}")
    endif()
    return()
endif()

# The guide's own lines name the simulated headset, for this build tree.
unset(ENV{VR_OVERRIDE})
unset(ENV{VR_CONFIG_PATH})
unset(ENV{VR_LOG_PATH})
readme_snippet(simulated-headset simulated_headset)
string(REPLACE "$PWD/build/linux" "${build_tree}" simulated_headset "${simulated_headset}")

foreach(pair "consumer-cmake:CMakeLists.txt" "consumer-c:main.c")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 file)
    readme_snippet(${name} shown)
    file(READ ${SOURCE}/examples/consumer/${file} actual)
    if(NOT shown STREQUAL actual)
        message(FATAL_ERROR "the guide's ${name} snippet is not examples/consumer/${file}")
    endif()
endforeach()

file(COPY ${SOURCE}/examples DESTINATION ${WORK}/tree)
foreach(name consumer-cmake-build consumer-pkg-config)
    readme_snippet(${name} commands)
    string(REPLACE "/opt/tamberlane" "${prefix}" commands "${commands}")
    execute_process(COMMAND sh -e -c "${simulated_headset}${commands}" WORKING_DIRECTORY ${WORK}/tree
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the guide's ${name} lines failed (${code}):\n${commands}\n${out}\n${err}")
    endif()
    expect_consumer_output("the guide's ${name} lines" "${out}")
endforeach()
