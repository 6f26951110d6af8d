# Builds the Windows release ZIP with CPack and checks what it holds.
#   -DBUILD=dir -DCPACK=path -DWORK=dir -DVERSION=x.y.z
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
foreach(entry bin/tamberlane.dll lib/tamberlane.lib lib/tamberlane.def include/tamberlane.h
              bindings/csharp/Tamberlane.cs README.md LICENSE OPENVR_API.txt
              lib/cmake/Tamberlane/TamberlaneConfig.cmake)
    string(FIND "${listing}" "${top}/${entry}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "${archive} lacks ${entry}; it holds:\n${listing}")
    endif()
endforeach()
foreach(unwanted openvr_api.dll vrclient_x64.dll .exe)
    string(FIND "${listing}" "${unwanted}" found)
    if(NOT found EQUAL -1)
        message(FATAL_ERROR "${archive} must not ship ${unwanted}:\n${listing}")
    endif()
endforeach()
