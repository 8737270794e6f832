# The fingerprints the tests pin, worked out again by a script of their own from the rule and
# the recorded slot: each must stand, as written, in the test that pins it.
find_program(ORDEL_PYTHON3 NAMES python3 HINTS /usr/bin)
if(ORDEL_PYTHON3)
    add_test(NAME fingerprints.worked_out_apart
        COMMAND "${ORDEL_PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/fingerprints.py" --check "${PROJECT_SOURCE_DIR}")
    set_tests_properties(fingerprints.worked_out_apart PROPERTIES LABELS unit)
endif()
