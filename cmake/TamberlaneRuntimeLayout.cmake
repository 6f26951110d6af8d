# tamberlane_runtime_module_location(ROOT DIR_VARIABLE NAME_VARIABLE): the
# folder below a runtime's folder ROOT where openvr_api looks for its
# module, and the module's file name without suffix. The C++ side is
# runtime/vrclient/include/tamberlane_runtime_layout.h.
function(tamberlane_runtime_module_location root dir_variable name_variable)
    if(WIN32)
        set(${dir_variable} ${root}/bin PARENT_SCOPE)
        set(${name_variable} vrclient_x64 PARENT_SCOPE)
    else()
        set(${dir_variable} ${root}/bin/linux64 PARENT_SCOPE)
        set(${name_variable} vrclient PARENT_SCOPE)
    endif()
endfunction()
