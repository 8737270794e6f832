# The GUI tests also drive the real program under Xvfb: they need its path, and Xlib with the
# XTest extension to watch its windows and to click in them.
if(TARGET ordel_gui_tests)
    find_package(X11 REQUIRED)
    if(NOT TARGET X11::Xtst)
        message(FATAL_ERROR "The GUI tests need the XTest library (libxtst-dev)")
    endif()
    target_link_libraries(ordel_gui_tests PRIVATE X11::X11 X11::Xtst)
    target_compile_definitions(ordel_gui_tests PRIVATE ORDEL_APP_PATH="$<TARGET_FILE:Q7MiraOrdel>")
    add_dependencies(ordel_gui_tests Q7MiraOrdel)
endif()

# The GUI tests find the program's images as the program does, in a "resources" folder
# beside the test program: the one the build lays out beside the program.
if(TARGET ordel_gui_tests)
    add_custom_command(TARGET ordel_gui_tests POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E create_symlink "$<TARGET_FILE_DIR:Q7MiraOrdel>/resources"
                "$<TARGET_FILE_DIR:ordel_gui_tests>/resources"
        VERBATIM)
endif()
