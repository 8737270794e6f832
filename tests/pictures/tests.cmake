# The README's pictures of the editor: the editor window in the hardware-free world of the
# tests (a simulated Q7-Mira), set up as a user would have it and photographed. Not a test;
# `make screenshot` runs it under Xvfb.
if(TARGET ordel_gui_test_support)
    add_executable(ordel-editor-pictures "${CMAKE_CURRENT_LIST_DIR}/EditorPictures.cpp")
    target_link_libraries(ordel-editor-pictures PRIVATE ordel_gui_test_support)
    target_include_directories(ordel-editor-pictures PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    ordel_strict_warnings(ordel-editor-pictures)
    add_dependencies(ordel-editor-pictures ordel_resources)
    # The editor's images, found beside the program as the editor finds them.
    add_custom_command(TARGET ordel-editor-pictures POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink "$<TARGET_FILE_DIR:Q7MiraOrdel>/resources"
                "$<TARGET_FILE_DIR:ordel-editor-pictures>/resources"
        VERBATIM)
endif()
