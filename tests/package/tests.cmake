# The Debian package (label "package"): `make package` builds it and it is unpacked into
# <build>/package-root; lintian, desktop-file-validate, appstreamcli, xmllint and
# shared-mime-info check it; the program is then started from that root under Xvfb.
# Every test of the label needs the unpacked package, which the first one makes.
set(ORDEL_CHECK_PACKAGE "${CMAKE_CURRENT_LIST_DIR}/check-package.sh")

add_test(NAME package.build COMMAND "${ORDEL_CHECK_PACKAGE}" build "${PROJECT_BINARY_DIR}")
set_tests_properties(package.build PROPERTIES LABELS package TIMEOUT 900 FIXTURES_SETUP ordel_package)

foreach(check lintian desktop appstream mime-xml mime-type contents)
    add_test(NAME package.${check} COMMAND "${ORDEL_CHECK_PACKAGE}" ${check} "${PROJECT_BINARY_DIR}")
    set_tests_properties(package.${check} PROPERTIES LABELS package TIMEOUT 600 FIXTURES_REQUIRED ordel_package)
endforeach()

find_package(X11 REQUIRED)
add_executable(ordel_package_tests
    "${CMAKE_CURRENT_LIST_DIR}/InstalledProgramTest.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../gui/app/RunningProgram.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../gui/app/XSession.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../gui/support/BareXServer.cpp"
    "${CMAKE_CURRENT_LIST_DIR}/../support/TestMain.cpp")
target_link_libraries(ordel_package_tests PRIVATE ordel_test_support X11::X11 X11::Xtst)
ordel_strict_warnings(ordel_package_tests)
gtest_discover_tests(ordel_package_tests
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "package."
    PROPERTIES LABELS package TIMEOUT 300 FIXTURES_REQUIRED ordel_package
    ENVIRONMENT "ORDEL_PACKAGE_ROOT=${PROJECT_BINARY_DIR}/package-root;ORDEL_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}")
