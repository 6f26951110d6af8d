# The live view in a real terminal: tmux runs the probe, its screen is read
# back, a key is typed, and the exit code and the restored screen checked.
# Two views run at once, each on a tmux server of its own, as two trees'
# suites on one machine would. Its socket is in a short folder of /tmp the
# script makes and removes: a Unix socket's path holds 107 bytes, which a
# tree in a deep checkout exceeds.
#   -DPROBE=path -DRUNTIME=folder -DTMUX=path -DWORK=folder [-DTWIN=1]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(status ${WORK}/exit-code)
execute_process(COMMAND mktemp -d /tmp/tamberlane-live.XXXXXX OUTPUT_VARIABLE sockets
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "no folder for tmux's socket in /tmp")
endif()
set(tmux ${TMUX} -S ${sockets}/tmux)

function(screen result)
    execute_process(COMMAND ${tmux} capture-pane -t live -p OUTPUT_VARIABLE text)
    set(${result} "${text}" PARENT_SCOPE)
endfunction()

function(fail why)
    screen(text)
    execute_process(COMMAND ${tmux} kill-server)
    file(REMOVE_RECURSE ${sockets})
    message(FATAL_ERROR "${why}; the screen:\n${text}")
endfunction()

execute_process(COMMAND ${tmux} new-session -d -s live -x 100 -y 24
    "VR_OVERRIDE=${RUNTIME} VR_CONFIG_PATH=${WORK} VR_LOG_PATH=${WORK} TAMBERLANE_RUNTIME_CHATTER=1 TMPDIR=${WORK} ${PROBE} --live --rate 200; echo $? > ${status}; sleep 60"
    RESULT_VARIABLE code)
if(NOT code EQUAL 0)
    file(REMOVE_RECURSE ${sockets})
    message(FATAL_ERROR "tmux could not start the probe")
endif()
# The twin: this very script for a second tree, started now and checked
# when this view is done.
if(NOT TWIN)
    execute_process(COMMAND ${CMAKE_COMMAND} -DPROBE=${PROBE} -DRUNTIME=${RUNTIME} -DTMUX=${TMUX}
                            -DWORK=${WORK}-twin -DTWIN=1 -P ${CMAKE_CURRENT_LIST_FILE}
                    RESULT_VARIABLE twin_code OUTPUT_VARIABLE twin_out ERROR_VARIABLE twin_out
                    TIMEOUT 30)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.5)
screen(first)
foreach(expected "q or Ctrl-C quits" "Driver: tamberlane_simulator  Tracking: 3" "gyro x "
                 "accel z " "m/s\\^2" "Samples [0-9]+   distinct")
    if(NOT first MATCHES "${expected}")
        fail("the live view lacks '${expected}'")
    endif()
endforeach()
if(first MATCHES "\\[runtime\\]")
    fail("the runtime's own lines reached the screen while the view was up")
endif()
string(REGEX MATCH "Samples [0-9]+" counted_first "${first}")
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 0.6)
screen(second)
string(REGEX MATCH "Samples [0-9]+" counted_second "${second}")
if(counted_first STREQUAL counted_second)
    fail("the view did not redraw in place (${counted_first} both times)")
endif()

execute_process(COMMAND ${tmux} send-keys -t live q)
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1)
if(NOT EXISTS ${status})
    fail("q did not end the live view")
endif()
file(READ ${status} code)
string(STRIP "${code}" code)
screen(after)
execute_process(COMMAND ${tmux} kill-server)
file(REMOVE_RECURSE ${sockets})
if(NOT code STREQUAL "0")
    message(FATAL_ERROR "the live view ended with exit code ${code}:\n${after}")
endif()
if(after MATCHES "q or Ctrl-C quits" OR NOT after MATCHES "samples in [0-9.]+ s"
   OR NOT after MATCHES "printed during the live view[^:]*:")
    message(FATAL_ERROR "the screen was not given back with the summary:\n${after}")
endif()
file(GLOB left ${WORK}/*.log)
if(left)
    message(FATAL_ERROR "the live view left its log behind: ${left}")
endif()
if(NOT TWIN AND NOT twin_code EQUAL 0)
    message(FATAL_ERROR "the second live view, run beside the first, failed:\n${twin_out}")
endif()
