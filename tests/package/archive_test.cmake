# Builds the Windows release ZIP with CPack and checks what it holds: what
# a host ships in the top folder and nothing a test needs there; the
# simulator folder self-contained; a package that knows its build type.
#   -DBUILD=dir -DCPACK=path -DWORK=dir -DVERSION=x.y.z -DEMULATOR=wine
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} -G ZIP -B ${WORK} WORKING_DIRECTORY ${BUILD}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}\n${err}")
endif()
set(archive ${WORK}/tamberlane-${VERSION}-win64.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive}
                RESULT_VARIABLE code OUTPUT_VARIABLE listing)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "cannot list ${archive}")
endif()
set(top tamberlane-${VERSION}-win64)
foreach(entry bin/tamberlane.dll bin/tamberlane-probe.exe lib/tamberlane.lib lib/tamberlane.def
              include/tamberlane.h lib/cmake/Tamberlane/TamberlaneConfig.cmake
              bindings/csharp/Tamberlane.cs bindings/csharp/Example.cs
              bindings/python/tamberlane.py bindings/python/example.py
              README.md docs/README.md LICENSE OPENVR_API.txt
              simulator/README.txt simulator/run-simulated-probe.cmd simulator/tamberlane-probe.exe
              simulator/tamberlane.dll simulator/openvr_api.dll
              simulator/runtime/bin/vrclient_x64.dll)
    string(FIND "${listing}" "${top}/${entry}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${archive} lacks ${entry}; it holds:\n${listing}")
    endif()
endforeach()
# Only the simulator folder may hold an openvr_api or a runtime.
string(REGEX REPLACE "${top}/simulator/[^\n]*\n" "" outside_simulator "${listing}")
foreach(unwanted openvr_api.dll vrclient_x64.dll)
    string(FIND "${outside_simulator}" "${unwanted}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${archive} must not ship ${unwanted} outside simulator/:\n${listing}")
    endif()
endforeach()
if(listing MATCHES "TamberlaneTargets-noconfig.cmake")
    message(FATAL_ERROR "${archive} was built without a build type:\n${listing}")
endif()

# Unpacked, the simulator folder runs as it stands, and the top folder's
# probe says what it lacks until the user adds the official openvr_api.dll.
set(unpacked ${WORK}/unpacked)
file(MAKE_DIRECTORY ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${unpacked})
execute_process(COMMAND ${EMULATOR} cmd /c simulator\\run-simulated-probe.cmd --count 2 --format json
                WORKING_DIRECTORY ${unpacked}/${top}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT out MATCHES "\"driver\":\"tamberlane_simulator\",\"tracking_state\":3")
    message(FATAL_ERROR "simulator\\run-simulated-probe.cmd failed (${code}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${EMULATOR} bin/tamberlane-probe.exe --count 1
                WORKING_DIRECTORY ${unpacked}/${top}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 3 OR NOT err MATCHES "\\(126\\) .*needs openvr_api.dll")
    message(FATAL_ERROR "bin/tamberlane-probe.exe without openvr_api.dll (${code}):\n${out}\n${err}")
endif()
