# Builds the release archive with CPack (a ZIP on Windows, a .tar.gz on
# Linux) and checks what it holds: what a host ships in the top folder, the
# official openvr_api beside the library when the build used the SDK and no
# openvr_api otherwise, nothing a test needs outside simulator/, and a
# package that knows its build type. Unpacked, the simulator folder runs as
# it stands, and the top folder's probe, with no runtime anywhere, says so.
#   -DBUILD=dir -DCPACK=path -DWORK=dir -DVERSION=x.y.z [-DEMULATOR=wine]
#   -DSDK_DIR=folder (empty: built without the SDK)
#   [-DPYTHON=python3 -DLINKS_TEST=links_test.py]  checks the shipped pages' links
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -B ${WORK} WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
if(EMULATOR)
    set(top tamberlane-${VERSION}-win64)
    set(archive ${WORK}/${top}.zip)
    set(openvr_api openvr_api.dll)
    set(sdk_openvr_api ${SDK_DIR}/bin/win64/openvr_api.dll)
    set(probe bin/tamberlane-probe.exe)
    set(documents "")
    set(guide docs/)
    set(entries bin/tamberlane.dll bin/tamberlane-probe.exe lib/tamberlane.lib
        lib/libtamberlane.dll.a lib/tamberlane.def README.md docs/README.md
        simulator/run-simulated-probe.cmd simulator/tamberlane-probe.exe simulator/tamberlane.dll
        simulator/openvr_api.dll simulator/runtime/bin/vrclient_x64.dll)
    set(shipped_openvr_api bin/openvr_api.dll)
    set(runtime_module vrclient_x64.dll)
else()
    set(top tamberlane-${VERSION}-linux64)
    set(archive ${WORK}/${top}.tar.gz)
    set(openvr_api libopenvr_api.so)
    set(sdk_openvr_api ${SDK_DIR}/bin/linux64/libopenvr_api.so)
    set(probe bin/tamberlane-probe)
    set(documents share/doc/Tamberlane/)
    set(guide ${documents}docs/)
    set(entries bin/tamberlane-probe lib/libtamberlane.so lib/pkgconfig/tamberlane.pc
        ${documents}README.md simulator/run-simulated-probe.sh simulator/tamberlane-probe
        simulator/libtamberlane.so simulator/libopenvr_api.so
        simulator/runtime/bin/linux64/vrclient.so ${documents}tools/ros/tamberlane_ros.py
        ${documents}tools/ros/ros_setup.py)
    set(shipped_openvr_api lib/libopenvr_api.so)
    set(runtime_module vrclient.so)
endif()
list(APPEND entries include/tamberlane.h include/tamberlane_exports.h lib/cmake/Tamberlane/TamberlaneConfig.cmake
     README.md ${guide}probe.md ${guide}hosts.md ${documents}LICENSE ${documents}OPENVR_API.txt ${documents}bindings/csharp/Tamberlane.cs
     ${documents}bindings/csharp/Example.cs ${documents}bindings/python/tamberlane.py
     ${documents}bindings/python/example.py simulator/README.txt)
if(SDK_DIR)
    list(APPEND entries ${shipped_openvr_api} ${documents}OPENVR_API-LICENSE.txt)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive}
                RESULT_VARIABLE code OUTPUT_VARIABLE listing)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cannot list ${archive}")
endif()
foreach(entry ${entries})
    string(FIND "${listing}" "${top}/${entry}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${archive} lacks ${entry}; it holds:\n${listing}")
    endif()
endforeach()
# Only the simulator folder may hold a runtime, and an openvr_api only when
# it is the official one.
string(REGEX REPLACE "${top}/simulator/[^\n]*\n" "" outside_simulator "${listing}")
string(FIND "${outside_simulator}" "${runtime_module}" found)
if(NOT found EQUAL -1)
    message(FATAL_ERROR "${archive} must not ship ${runtime_module} outside simulator/:\n${listing}")
endif()
string(REGEX MATCHALL "[^\n]*${openvr_api}\n" shipped "${outside_simulator}")
if((SDK_DIR AND NOT shipped STREQUAL "${top}/${shipped_openvr_api}\n")
   OR (NOT SDK_DIR AND shipped))
    message(FATAL_ERROR "${archive} ships ${openvr_api} as '${shipped}' outside simulator/:\n${listing}")
endif()
if(listing MATCHES "TamberlaneTargets-noconfig.cmake")
    message(FATAL_ERROR "${archive} was built without a build type:\n${listing}")
endif()

set(unpacked ${WORK}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${unpacked})
set(root ${unpacked}/${top})
if(PYTHON)
    execute_process(COMMAND ${PYTHON} ${LINKS_TEST} --shipped ${root} RESULT_VARIABLE code
                    OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        message(FATAL_ERROR "the pages as ${archive} ships them have broken links:\n${out}${err}")
    endif()
endif()
file(READ ${root}/${documents}OPENVR_API.txt note)
if(SDK_DIR)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${root}/${shipped_openvr_api}
                            ${sdk_openvr_api} RESULT_VARIABLE different)
    if(different OR NOT note MATCHES "official one, unchanged, from OpenVR SDK [0-9]+\\.[0-9]+\\.[0-9]+")
        message(FATAL_ERROR "${shipped_openvr_api} is not the SDK's, or OPENVR_API.txt does not "
                            "name its version:\n${note}")
    endif()
elseif(NOT note MATCHES "built without the SDK and does not contain it")
    message(FATAL_ERROR "OPENVR_API.txt does not say where to get ${openvr_api}:\n${note}")
endif()

if(EMULATOR)
    set(simulator_script cmd /c simulator\\run-simulated-probe.cmd)
else()
    set(simulator_script sh simulator/run-simulated-probe.sh)
endif()
execute_process(COMMAND ${EMULATOR} ${simulator_script} --count 2 --format json
                WORKING_DIRECTORY ${root} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "\"driver\":\"tamberlane_simulator\",\"tracking_state\":3")
    message(FATAL_ERROR "the simulator script failed (${code}):\n${out}\n${err}")
endif()

# The ROS tool as the archive ships it finds its probe and its binding by
# itself (where ROS 1 is installed).
if(NOT EMULATOR AND EXISTS /usr/bin/python3)
    execute_process(COMMAND /usr/bin/python3 -c "import rosbag" RESULT_VARIABLE no_ros
                    OUTPUT_QUIET ERROR_QUIET)
    if(no_ros EQUAL 0)
        execute_process(COMMAND /usr/bin/python3 ${root}/${documents}tools/ros/tamberlane_ros.py bag
                                ${SOURCE_DIR}/tests/data/imu-recording-20s.csv ${WORK}/archive.bag
                                --time-offset 1
                        RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
        if(NOT code EQUAL 0 OR NOT out MATCHES "Wrote .*: 2001 sensor_msgs/Imu messages")
            message(FATAL_ERROR "the archive's ROS tool failed (${code}):\n${out}\n${err}")
        endif()
    endif()
endif()

# The texts say what the archive holds: the simulator's variants are the
# runtime's (as its refusal of an unknown one lists them), and the opening
# is the project README's, not a copy that drifts.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TAMBERLANE_SIMULATED_HEADSET=no-such
                        ${EMULATOR} ${simulator_script} --count 1
                WORKING_DIRECTORY ${root} OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "known: ([a-z, -]+), replay:PATH" known "${err}")
string(REGEX REPLACE ", replay:PATH$" "" known "${known}")
string(REGEX REPLACE "^known: " "" known "${known}")
file(READ ${root}/simulator/README.txt simulator_readme)
string(REPLACE "\r\n" "\n" simulator_readme "${simulator_readme}")
file(READ ${root}/README.md shipped_readme)
file(READ ${SOURCE_DIR}/README.md source_readme)
string(REGEX MATCH "\n\n([^\n]+\n)+" intro "${source_readme}")
string(STRIP "${intro}" intro)
string(FIND "${shipped_readme}" "${intro}" intro_at)
string(FIND "${simulator_readme}" "\n    ${known}\n" variants_at)
if(NOT known OR variants_at EQUAL -1 OR intro_at EQUAL -1)
    message(FATAL_ERROR "the archive's texts drifted: the runtime's variants are '${known}'; "
                        "simulator/README.txt:\n${simulator_readme}\nREADME.md:\n${shipped_readme}")
endif()

# The top folder's probe, as a user starts it before any runtime is there:
# never a load failure where the archive carries openvr_api.
unset(ENV{VR_OVERRIDE})
unset(ENV{VR_CONFIG_PATH})
unset(ENV{VR_LOG_PATH})
execute_process(COMMAND ${EMULATOR} ${probe} --count 1 WORKING_DIRECTORY ${root}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(SDK_DIR)
    set(expected_code 5)
    set(expected "Failed to initialize OpenVR: 110\n.*runtime error 110 \\(VRInitError_Init_PathRegistryNotFound\\): no OpenVR runtime is installed.*\ntamberlane-probe: to try it without a headset, run [^\n]*simulator.run-simulated-probe[.a-z]*, which starts")
elseif(EMULATOR)
    set(expected_code 5)
    set(expected "Failed to initialize OpenVR: 103\n.*no openvr_api.dll was found")
else()
    # Linked against libopenvr_api.so, the Linux library cannot load
    # without it; the probe says where it goes.
    set(expected_code 3)
    set(expected "the library needs libopenvr_api.so; put libopenvr_api.so from the OpenVR SDK's bin/linux64 in ")
endif()
if(NOT code EQUAL expected_code OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${probe} with no runtime: expected exit code ${expected_code} and "
                        "'${expected}' (${code}):\n${out}\n${err}")
endif()
