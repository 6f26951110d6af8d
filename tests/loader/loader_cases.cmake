# Hosts that load tamberlane.dll from a folder of its own, under Wine:
#   -DLOADER=plugin_loader.exe -DLIBRARY=tamberlane.dll -DOPENVR_API=openvr_api.dll
#   -DRUNTIME=folder -DEMULATOR=wine -DWORK=folder
# The loader runs from a folder without openvr_api.dll, so that the
# system's search order finds none either.
file(REMOVE_RECURSE "${WORK}")
foreach(folder host plugin third alone)
    file(MAKE_DIRECTORY "${WORK}/${folder}")
endforeach()
file(COPY "${LOADER}" DESTINATION "${WORK}/host")
file(COPY "${LIBRARY}" "${OPENVR_API}" DESTINATION "${WORK}/plugin")
file(COPY "${OPENVR_API}" DESTINATION "${WORK}/third")
file(COPY "${LIBRARY}" DESTINATION "${WORK}/alone")

function(windows_path variable path)
    string(REPLACE "/" "\\" converted "Z:${path}")
    set(${variable} "${converted}" PARENT_SCOPE)
endfunction()
windows_path(runtime "${RUNTIME}")
set(ENV{VR_OVERRIDE} "${runtime}")
set(ENV{VR_CONFIG_PATH} "${runtime}")
set(ENV{VR_LOG_PATH} "${runtime}")
unset(ENV{TAMBERLANE_SIMULATED_HEADSET})
windows_path(plugin "${WORK}/plugin/tamberlane.dll")
windows_path(beside "${WORK}/plugin/openvr_api.dll")
windows_path(third "${WORK}/third/openvr_api.dll")
windows_path(alone "${WORK}/alone/tamberlane.dll")
windows_path(loader "${WORK}/host/plugin_loader.exe")

# loader_case(NAME CODE OUT_REGEX ERR_REGEX ARGUMENTS...)
function(loader_case name code out_regex err_regex)
    execute_process(COMMAND ${EMULATOR} ${loader} ${ARGN} WORKING_DIRECTORY "${WORK}/host"
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(report "${name}: exit code ${result}\n--- standard output\n${out}\n--- standard error\n${err}")
    if(NOT result EQUAL code OR NOT out MATCHES "${out_regex}" OR NOT err MATCHES "${err_regex}")
        message(FATAL_ERROR "expected exit code ${code}, output matching '${out_regex}' and "
                            "errors matching '${err_regex}'; ${report}")
    endif()
    message(STATUS "${name}: passed")
endfunction()

string(REPLACE "\\" "\\\\" beside_regex "${beside}")
string(REPLACE "\\" "\\\\" third_regex "${third}")
loader_case("plain LoadLibraryW, openvr_api.dll beside the plug-in" 0
            "session: open\ndriver: tamberlane_simulator\nopenvr_api: ${beside_regex}\n" ""
            plain "${plugin}")
loader_case("LoadLibraryExW with the altered search path" 0
            "session: open\nopenvr_api: |openvr_api: ${beside_regex}\n" "" altered "${plugin}")
loader_case("the host's own openvr_api.dll, loaded first from a third folder" 0
            "session: open\ndriver: tamberlane_simulator\nopenvr_api: ${third_regex}\ncopy beside the plug-in loaded: no\n"
            ""
            plain "${plugin}" "${third}")
loader_case("no openvr_api.dll anywhere" 1 "session: none\ndriver: Unknown\nopenvr_api: none\n"
            "^Failed to initialize OpenVR: 103\n$" plain "${alone}")
