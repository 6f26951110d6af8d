# The project's runtime stands in for someone else's: it builds from its
# own folder alone, or it could not tell the library's faults from its own.
# Fails the configure when a runtime target links a target from elsewhere
# in the project or takes headers from another of the project's folders.
function(tamberlane_check_runtime_stands_alone)
    set(runtime_dir ${PROJECT_SOURCE_DIR}/runtime)
    get_directory_property(own_targets DIRECTORY ${runtime_dir} BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS own_targets)
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(links ${target} ${property})
            foreach(link IN LISTS links)
                if(TARGET ${link} AND NOT link IN_LIST own_targets)
                    message(FATAL_ERROR "The runtime target ${target} links ${link}, which is not "
                                        "the runtime's: the runtime uses nothing of the project")
                endif()
            endforeach()
        endforeach()
        foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
            get_target_property(folders ${target} ${property})
            foreach(folder IN LISTS folders)
                string(FIND "${folder}" "${PROJECT_SOURCE_DIR}/" in_project)
                string(FIND "${folder}" "${runtime_dir}/" in_runtime)
                if(in_project EQUAL 0 AND NOT in_runtime EQUAL 0)
                    message(FATAL_ERROR "The runtime target ${target} includes ${folder}: the "
                                        "runtime uses nothing of the project")
                endif()
            endforeach()
        endforeach()
    endforeach()
endfunction()
