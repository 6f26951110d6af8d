# Tamberlane's CMake package: find_package(Tamberlane CONFIG REQUIRED) and
# link Tamberlane::tamberlane. At run time the library needs the OpenVR SDK's
# openvr_api: beside it on Linux; on Windows the one the process has loaded,
# else the one beside tamberlane.dll, else one on the search path.

####### Expanded from @PACKAGE_INIT@ by configure_package_config_file() #######
####### Any changes to this file will be overwritten by the next CMake run ####
####### The input file was TamberlaneConfig.cmake.in                            ########

get_filename_component(PACKAGE_PREFIX_DIR "${CMAKE_CURRENT_LIST_DIR}/../../../" ABSOLUTE)

macro(set_and_check _var _file)
  set(${_var} "${_file}")
  if(NOT EXISTS "${_file}")
    message(FATAL_ERROR "File or directory ${_file} referenced by variable ${_var} does not exist !")
  endif()
endmacro()

macro(check_required_components _NAME)
  foreach(comp ${${_NAME}_FIND_COMPONENTS})
    if(NOT ${_NAME}_${comp}_FOUND)
      if(${_NAME}_FIND_REQUIRED_${comp})
        set(${_NAME}_FOUND FALSE)
      endif()
    endif()
  endforeach()
endmacro()

####################################################################################

include("${CMAKE_CURRENT_LIST_DIR}/TamberlaneTargets.cmake")

# The exported target names mingw's libtamberlane.dll.a; a consumer whose
# linker is MSVC's (link.exe, or clang-cl with lld-link) gets the MSVC-style
# tamberlane.lib instead.
if(WIN32 AND (MSVC OR CMAKE_C_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC"
              OR CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC"))
    get_target_property(tamberlane_configurations Tamberlane::tamberlane IMPORTED_CONFIGURATIONS)
    foreach(configuration IN LISTS tamberlane_configurations)
        set_target_properties(Tamberlane::tamberlane PROPERTIES IMPORTED_IMPLIB_${configuration}
            "${PACKAGE_PREFIX_DIR}/lib/tamberlane.lib")
    endforeach()
endif()
check_required_components(Tamberlane)
