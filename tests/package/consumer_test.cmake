# Installs the build tree into a fresh prefix, builds the example consumer
# against it through find_package (and, on Linux, through pkg-config) and
# runs it against the simulated headset.
#   -DBUILD=dir -DSOURCE=dir -DWORK=dir -DBIN=dir [-DTOOLCHAIN=file]
#   [-DEMULATOR=wine] [-DGENERATOR=Ninja]
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT code EQUAL 0)
        string(REPLACE ";" " " command "${ARGN}")
        message(FATAL_ERROR "${command} failed (${code}):\n${out}\n${err}")
    endif()
    set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

set(configure ${CMAKE_COMMAND} -S ${SOURCE}/examples/consumer -B ${WORK}/build -G ${GENERATOR}
              -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release)
if(TOOLCHAIN)
    list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
else()
    # The official openvr_api is a run-time dependency only; the linker just
    # wants to see it once, here the build's own.
    list(APPEND configure "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-rpath-link,${BIN}")
endif()
run(${configure})
run(${CMAKE_COMMAND} --build ${WORK}/build)

set(ENV{TAMBERLANE_SIMULATED_HEADSET} full)
# The official openvr_api skips its per-user path registry only when all
# three are set, and wants both folders to exist.
file(MAKE_DIRECTORY ${WORK}/vr-config ${WORK}/vr-log)
if(EMULATOR)
    string(REPLACE "/" "\\" runtime "Z:${BIN}/runtime")
    string(REPLACE "/" "\\" search "Z:${prefix}/bin;Z:${BIN}")
    set(ENV{WINEPATH} "${search}")
    set(ENV{VR_OVERRIDE} "${runtime}")
    string(REPLACE "/" "\\" config "Z:${WORK}/vr-config")
    string(REPLACE "/" "\\" log "Z:${WORK}/vr-log")
    set(ENV{VR_CONFIG_PATH} "${config}")
    set(ENV{VR_LOG_PATH} "${log}")
    run(${EMULATOR} ${WORK}/build/consumer.exe)
else()
    set(ENV{VR_OVERRIDE} ${BIN}/runtime)
    set(ENV{VR_CONFIG_PATH} ${WORK}/vr-config)
    set(ENV{VR_LOG_PATH} ${WORK}/vr-log)
    set(ENV{LD_LIBRARY_PATH} ${BIN})
    run(${WORK}/build/consumer)
endif()
if(NOT output MATCHES "Driver: tamberlane_simulator\nTracking state: 3\n.*Complete: yes")
    message(FATAL_ERROR "unexpected consumer output:\n${output}")
endif()

if(NOT TOOLCHAIN)
    set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
    run(pkg-config --cflags --libs tamberlane)
    string(STRIP "${output}" flags)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    run(cc ${SOURCE}/examples/consumer/main.c ${flags} -Wl,-rpath-link,${BIN}
        -o ${WORK}/consumer-pkg-config)
endif()
