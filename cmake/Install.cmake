# What `cmake --install` gives: the versioned shared library, the public headers, a CMake package for
# find_package(Brixelon) with the target Brixelon::BrixelonAPI, and a pkg-config file named brixelon.
include(CMakePackageConfigHelpers)

set(BRIXELON_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Brixelon)

install(TARGETS BrixelonAPI EXPORT BrixelonTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/brixelon DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT BrixelonTargets NAMESPACE Brixelon:: DESTINATION ${BRIXELON_PACKAGE_DIR})

configure_package_config_file(cmake/BrixelonConfig.cmake.in BrixelonConfig.cmake
                              INSTALL_DESTINATION ${BRIXELON_PACKAGE_DIR})
write_basic_package_version_file(BrixelonConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/BrixelonConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/BrixelonConfigVersion.cmake
        DESTINATION ${BRIXELON_PACKAGE_DIR})

# The pkg-config file finds the prefix from its own place, so that the installed copy can be moved.
file(RELATIVE_PATH BRIXELON_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" BRIXELON_PC_TO_PREFIX "${BRIXELON_PC_TO_PREFIX}")
configure_file(cmake/brixelon.pc.in brixelon.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/brixelon.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
