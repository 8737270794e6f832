# The commands that need no window are tested on the real program, run as a child process:
# the integration tests need its path, and the helper that starts it with a lock folder of
# its own (shared with the GUI tests).
if(TARGET ordel_integration_tests)
    target_sources(ordel_integration_tests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../gui/app/RunningProgram.cpp")
    target_compile_definitions(ordel_integration_tests PRIVATE ORDEL_APP_PATH="$<TARGET_FILE:Q7MiraOrdel>")
    add_dependencies(ordel_integration_tests Q7MiraOrdel)
endif()
