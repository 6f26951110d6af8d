# Fails the build when the exports the linker wrote differ from the ones
# the export table asks for, names and ordinals alike. Only the EXPORTS
# lines are compared, in any order: the expected file also names the DLL,
# which import library tools need.
#   -DGENERATED=file -DEXPECTED=file
foreach(file GENERATED EXPECTED)
    file(STRINGS "${${file}}" lines REGEX "^[ \t]+[A-Za-z]+ @[0-9]+")
    list(TRANSFORM lines STRIP)
    list(SORT lines)
    set(${file}_lines "${lines}")
endforeach()
if(NOT GENERATED_lines STREQUAL EXPECTED_lines)
    string(REPLACE ";" "\n" written "${GENERATED_lines}")
    string(REPLACE ";" "\n" wanted "${EXPECTED_lines}")
    message(FATAL_ERROR "The library's exports differ from include/tamberlane_exports.h: "
                        "the linker wrote\n${written}\nbut the table asks for\n${wanted}")
endif()
