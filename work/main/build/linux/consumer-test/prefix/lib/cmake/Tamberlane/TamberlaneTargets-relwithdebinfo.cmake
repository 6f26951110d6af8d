#----------------------------------------------------------------
# Generated CMake target import file for configuration "RelWithDebInfo".
#----------------------------------------------------------------

# Commands may need to know the format version.
set(CMAKE_IMPORT_FILE_VERSION 1)

# Import target "Tamberlane::tamberlane" for configuration "RelWithDebInfo"
set_property(TARGET Tamberlane::tamberlane APPEND PROPERTY IMPORTED_CONFIGURATIONS RELWITHDEBINFO)
set_target_properties(Tamberlane::tamberlane PROPERTIES
  IMPORTED_LOCATION_RELWITHDEBINFO "${_IMPORT_PREFIX}/lib/libtamberlane.so"
  IMPORTED_SONAME_RELWITHDEBINFO "libtamberlane.so"
  )

list(APPEND _cmake_import_check_targets Tamberlane::tamberlane )
list(APPEND _cmake_import_check_files_for_Tamberlane::tamberlane "${_IMPORT_PREFIX}/lib/libtamberlane.so" )

# Commands beyond this point should not need to know the version.
set(CMAKE_IMPORT_FILE_VERSION)
