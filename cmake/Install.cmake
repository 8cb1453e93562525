# What cmake --install puts under the prefix: the library (the DLL in bin/, its import
# library in lib/), its headers in include/dbginfo/, ocdinfo in bin/, a CMake package
# (find_package(dbginfo) gives dbginfo::dbginfo), a pkg-config file, and the licence,
# the changelog and the README in share/doc/dbginfo/.
include(CMakePackageConfigHelpers)

set(DBGINFO_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/dbginfo)

install(TARGETS dbginfo EXPORT dbginfoTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES include/dbginfo/dbginfo.h ${DBGINFO_GENERATED_INCLUDE}/dbginfo/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/dbginfo)
if(DBGINFO_BUILD_TOOLS)
  install(TARGETS ocdinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(EXPORT dbginfoTargets NAMESPACE dbginfo:: DESTINATION ${DBGINFO_PACKAGE_DIR})
configure_package_config_file(cmake/dbginfoConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/dbginfoConfig.cmake
                              INSTALL_DESTINATION ${DBGINFO_PACKAGE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/dbginfoConfigVersion.cmake
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/dbginfoConfig.cmake
              ${PROJECT_BINARY_DIR}/dbginfoConfigVersion.cmake
        DESTINATION ${DBGINFO_PACKAGE_DIR})

# The prefix as seen from the pkg-config file, so that an installation may be moved (and
# cmake --install --prefix may choose it after the build).
set(DBGINFO_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${DBGINFO_PC_DIR}")
  set(DBGINFO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  string(REGEX REPLACE "[^/]+" ".." DBGINFO_PC_UP "${DBGINFO_PC_DIR}")
  set(DBGINFO_PC_PREFIX "\${pcfiledir}/${DBGINFO_PC_UP}")
endif()
configure_file(cmake/dbginfo.pc.in ${PROJECT_BINARY_DIR}/dbginfo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/dbginfo.pc DESTINATION ${DBGINFO_PC_DIR})

install(FILES LICENSE CHANGELOG.md README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
