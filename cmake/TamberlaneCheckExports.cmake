# Fails the build when the exports the linker wrote differ from the
# checked-in list, so that any change to the library's exports shows in a
# diff of src/tamberlane.def. Only the EXPORTS lines are compared: the
# checked-in file also names the DLL, which import library tools need.
#   -DGENERATED=file -DCHECKED_IN=file
file(READ "${GENERATED}" generated)
file(READ "${CHECKED_IN}" checked_in)
string(REPLACE "\r\n" "\n" generated "${generated}")
string(REPLACE "\r\n" "\n" checked_in "${checked_in}")
foreach(text generated checked_in)
    string(FIND "${${text}}" "EXPORTS" at)
    string(SUBSTRING "${${text}}" ${at} -1 ${text})
endforeach()
if(NOT generated STREQUAL checked_in)
    message(FATAL_ERROR "The library's exports changed: the linker wrote\n${generated}\n"
                        "but ${CHECKED_IN} says\n${checked_in}\n"
                        "Update ${CHECKED_IN} if the change is meant.")
endif()
