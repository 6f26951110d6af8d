# Fails the build when the exports the linker wrote differ from the
# checked-in list, so that any change to the library's exports shows in a
# diff of src/tamberlane.def.
#   -DGENERATED=file -DCHECKED_IN=file
file(READ "${GENERATED}" generated)
file(READ "${CHECKED_IN}" checked_in)
string(REPLACE "\r\n" "\n" generated "${generated}")
string(REPLACE "\r\n" "\n" checked_in "${checked_in}")
if(NOT generated STREQUAL checked_in)
    message(FATAL_ERROR "The library's exports changed: the linker wrote\n${generated}\n"
                        "but ${CHECKED_IN} says\n${checked_in}\n"
                        "Update ${CHECKED_IN} if the change is meant.")
endif()
