# Runs tamberlane-probe as its own process, as a user would, and checks its
# exit code and what it printed.
#   -DPROBE=path [-DEMULATOR=wine] -DRUNTIME=folder for VR_OVERRIDE
#   -DARGUMENTS=a|b|c  -DVARIANT=name  -DEXPECT_CODE=n
#   -DEXPECT_OUT=regex  -DEXPECT_ERR=regex  [-DREJECT_ERR=regex]
#   [-DWORKDIR=folder]  where the probe starts (default: here)
#   [-DCHATTER=1]  the runtime writes its own lines to standard output
#   [-DSTREAM_EVENTS=list]  what happens to the steamvr stream
#   [-DABORT_AT_OPEN=1]  the runtime says why and aborts the host when a
#     session opens; -DEXPECT_CODE=failure then takes any failing exit
#   [-DNO_RUNTIME=1]  none of the three variables set: openvr_api looks for
#     the per-user path registry
#   [-DPIPE_TO=head|-n|2]  standard output goes through that command
#   [-DOUTPUT_FILE=/dev/full]  standard output goes to that file
#   [-DLONELY_LIBRARY=file -DWORK=folder]  copies the library alone into a
#     fresh folder WORK and loads it from there, with a copy of the probe
#     started there too, so that no openvr_api is beside either
#   [-DOPENVR_API_BESIDE=file -DOFFICIAL_OPENVR_API=file]  the case only
#     holds for the official openvr_api: skipped unless the first is the
#     second, byte for byte; with -DSTAND_IN_ONLY=1, only for the stand-in:
#     skipped when it is
if(OPENVR_API_BESIDE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OPENVR_API_BESIDE}"
                            "${OFFICIAL_OPENVR_API}" RESULT_VARIABLE different)
    if(different AND NOT STAND_IN_ONLY)
        message("skipped: ${OPENVR_API_BESIDE} is not the official openvr_api")
        return()
    elseif(NOT different AND STAND_IN_ONLY)
        message("skipped: ${OPENVR_API_BESIDE} is the official openvr_api")
        return()
    endif()
endif()
string(REPLACE "|" ";" arguments "${ARGUMENTS}")
if(LONELY_LIBRARY)
    file(REMOVE_RECURSE "${WORK}")
    file(COPY "${LONELY_LIBRARY}" "${PROBE}" DESTINATION "${WORK}")
    get_filename_component(name "${LONELY_LIBRARY}" NAME)
    get_filename_component(probe_name "${PROBE}" NAME)
    set(PROBE "${WORK}/${probe_name}")
    set(WORKDIR "${WORK}")
    set(lonely "${WORK}/${name}")
    if(EMULATOR)
        string(REPLACE "/" "\\" lonely "Z:${lonely}")
    endif()
    list(APPEND arguments --library "${lonely}")
endif()
if(NOT WORKDIR)
    set(WORKDIR .)
endif()

set(runtime "${RUNTIME}")
if(EMULATOR)
    # Wine sees the Linux file system as drive Z:.
    string(REPLACE "/" "\\" runtime "Z:${RUNTIME}")
endif()
if(NO_RUNTIME)
    unset(ENV{VR_OVERRIDE})
    unset(ENV{VR_CONFIG_PATH})
    unset(ENV{VR_LOG_PATH})
else()
    set(ENV{VR_OVERRIDE} "${runtime}")
    set(ENV{VR_CONFIG_PATH} "${runtime}")
    set(ENV{VR_LOG_PATH} "${runtime}")
endif()
set(variant "${VARIANT}")
if(EMULATOR AND variant MATCHES "^(replay[^:]*):(/.*)$")
    string(REPLACE "/" "\\" recording "Z:${CMAKE_MATCH_2}")
    set(variant "${CMAKE_MATCH_1}:${recording}")
endif()
set(ENV{TAMBERLANE_SIMULATED_HEADSET} "${variant}")
set(ENV{TAMBERLANE_RUNTIME_CHATTER} "${CHATTER}")
set(ENV{TAMBERLANE_RUNTIME_ABORT_AT_OPEN} "${ABORT_AT_OPEN}")
set(ENV{TAMBERLANE_SIMULATED_STREAM_EVENTS} "${STREAM_EVENTS}")

set(output OUTPUT_VARIABLE out)
if(OUTPUT_FILE)
    set(output OUTPUT_FILE "${OUTPUT_FILE}")
endif()
set(pipe)
if(PIPE_TO)
    string(REPLACE "|" ";" pipe "${PIPE_TO}")
    set(pipe COMMAND ${pipe})
endif()
execute_process(COMMAND ${EMULATOR} ${PROBE} ${arguments} ${pipe} WORKING_DIRECTORY "${WORKDIR}"
                RESULTS_VARIABLE codes ${output} ERROR_VARIABLE err)
list(GET codes 0 code)
set(report "exit code ${code}\n--- standard output\n${out}\n--- standard error\n${err}")
if(EXPECT_CODE STREQUAL "failure")
    if(code STREQUAL "0")
        message(FATAL_ERROR "expected a failure; ${report}")
    endif()
elseif(NOT code EQUAL EXPECT_CODE)
    message(FATAL_ERROR "expected exit code ${EXPECT_CODE}; ${report}")
endif()
if(DEFINED EXPECT_OUT AND NOT out MATCHES "${EXPECT_OUT}")
    message(FATAL_ERROR "standard output does not match '${EXPECT_OUT}'; ${report}")
endif()
if(DEFINED EXPECT_ERR AND NOT err MATCHES "${EXPECT_ERR}")
    message(FATAL_ERROR "standard error does not match '${EXPECT_ERR}'; ${report}")
endif()
if(DEFINED REJECT_ERR AND err MATCHES "${REJECT_ERR}")
    message(FATAL_ERROR "standard error matches '${REJECT_ERR}'; ${report}")
endif()
