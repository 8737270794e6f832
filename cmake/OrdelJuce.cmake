# JUCE modules, each compiled exactly once into one of two static libraries:
#   ordel_juce_core  - the modules that need no window (core, events, data structures,
#                      MIDI devices, cryptography); linked by everything
#   ordel_juce_gui   - graphics and components; linked only by the GUI and the app
#
# JUCE's own module targets are INTERFACE libraries that compile the module sources into
# every target linking them; linking two of them into separate libraries would compile
# juce_core twice and clash at link time, so the module sources are added here directly,
# with one shared set of configuration flags.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ORDEL_ALSA REQUIRED IMPORTED_TARGET alsa)
pkg_check_modules(ORDEL_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ORDEL_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ORDEL_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Debian's JUCE uses the system zlib, libpng and libjpeg instead of its bundled copies.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

set(ORDEL_JUCE_MODULES_DIR "${JUCE_MODULES_DIR}")

set(ORDEL_JUCE_CORE_MODULES juce_core juce_events juce_data_structures juce_audio_basics
                            juce_audio_devices juce_cryptography)
set(ORDEL_JUCE_GUI_MODULES juce_graphics juce_gui_basics juce_gui_extra)

set(ORDEL_JUCE_CONFIG
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_STANDALONE_APPLICATION=1
    JUCE_USE_CURL=1
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_ALSA=1
    JUCE_JACK=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1
    JUCE_USE_XSHM=1
    JUCE_USE_XRENDER=1
    JUCE_USE_XCURSOR=1
    # A debug build would write JUCE's version on stderr at every start, in front of what the
    # command line says.
    JUCE_DISABLE_JUCE_VERSION_PRINTING=1
    $<$<CONFIG:Debug>:DEBUG=1>
    $<$<CONFIG:Debug>:_DEBUG=1>
    $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)

function(ordel_add_juce_library target)
    set(modules ${ARGN})
    set(sources)
    set(available)
    foreach(module IN LISTS modules)
        list(APPEND sources "${ORDEL_JUCE_MODULES_DIR}/${module}/${module}.cpp")
        list(APPEND available JUCE_MODULE_AVAILABLE_${module}=1)
    endforeach()
    add_library(${target} STATIC ${sources})
    # Library code that is not ours: silence its warnings, keep ours strict.
    target_compile_options(${target} PRIVATE -w)
    target_include_directories(${target} SYSTEM PUBLIC "${ORDEL_JUCE_MODULES_DIR}")
    target_compile_definitions(${target} PUBLIC ${ORDEL_JUCE_CONFIG} ${available})
    target_compile_features(${target} PUBLIC cxx_std_17)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

ordel_add_juce_library(ordel_juce_core ${ORDEL_JUCE_CORE_MODULES})
target_link_libraries(ordel_juce_core PUBLIC PkgConfig::ORDEL_ALSA PkgConfig::ORDEL_CURL ZLIB::ZLIB
                                             Threads::Threads ${CMAKE_DL_LIBS} rt)

ordel_add_juce_library(ordel_juce_gui ${ORDEL_JUCE_GUI_MODULES})
target_link_libraries(ordel_juce_gui PUBLIC ordel_juce_core PkgConfig::ORDEL_FREETYPE
                                            PkgConfig::ORDEL_FONTCONFIG PNG::PNG JPEG::JPEG)
