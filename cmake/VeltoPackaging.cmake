# Public headers, the generated version header, the shared library's
# exported symbols, install rules, the CMake package and the pkg-config file
# of libvelto_common.
#
# Users include the headers with a velto/ prefix (<velto/common/String.h>),
# both from an install and from a parent project that adds this one with
# add_subdirectory(). The public headers include each other relatively, so the
# same layout works in the source tree, the build tree and the install.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(VELTO_INSTALL "Generate the install rules" ON)

# Relative to the source root.
set(VELTO_COMMON_PUBLIC_HEADERS
  common/Export.h
  common/Jni.h
  common/RegularExpression.h
  common/SharedRegex.h
  common/String.h
  common/String16.h
  common/StringIterator.h
  common/UTFConversionUtil.h)

set(VELTO_INCLUDE_ROOT "${PROJECT_BINARY_DIR}/include")

# The build tree mirrors the installed layout: include/velto/... links to the
# public headers (copies where links cannot be made), beside the generated
# version header.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/licenses/velto_common")
# A static ICU is inside the library, so its licence goes with it; the one
# scripts/build-icu-static.sh installs is found in its prefix.
if(VELTO_ICU_STATIC)
  get_filename_component(velto_icu_prefix "${ICU_INCLUDE_DIR}" DIRECTORY)
  set(velto_icu_licence "${velto_icu_prefix}/share/licenses/icu/LICENSE")
  if(EXISTS "${velto_icu_licence}")
    install(FILES "${velto_icu_licence}" RENAME ICU-LICENSE
      DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/licenses/velto_common")
  else()
    message(WARNING "No ICU licence text in ${velto_icu_prefix}/share/licenses/icu: "
      "the library holds a static ICU, whose licence text must ship with it.")
  endif()
endif()

foreach(header IN LISTS VELTO_COMMON_PUBLIC_HEADERS)
  get_filename_component(header_dir "${header}" DIRECTORY)
  file(MAKE_DIRECTORY "${VELTO_INCLUDE_ROOT}/velto/${header_dir}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${header}" "${VELTO_INCLUDE_ROOT}/velto/${header}"
    SYMBOLIC COPY_ON_ERROR)
endforeach()
# Users see the declarations that the library was built with.
if(VELTO_WITH_ICU)
  set(VELTO_COMMON_HAS_REGEX 1)
else()
  set(VELTO_COMMON_HAS_REGEX 0)
endif()
configure_file("${PROJECT_SOURCE_DIR}/common/Version.h.in"
  "${VELTO_INCLUDE_ROOT}/velto/common/Version.h" @ONLY)

target_include_directories(velto_common PUBLIC
  $<BUILD_INTERFACE:${VELTO_INCLUDE_ROOT}>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The library's own sources and the tests may include the prefixed headers
# too (String.h takes VELTO_COMMON_HAS_REGEX from the generated Version.h).
target_include_directories(velto_common_objects PUBLIC $<BUILD_INTERFACE:${VELTO_INCLUDE_ROOT}>)
if(TARGET velto_common_testing)
  target_include_directories(velto_common_testing PUBLIC $<BUILD_INTERFACE:${VELTO_INCLUDE_ROOT}>)
endif()
set_target_properties(velto_common PROPERTIES EXPORT_NAME common)

# Only the velto symbols leave the shared library (see the script for why
# hidden visibility alone does not do it). ELF linkers only.
if(UNIX AND NOT APPLE)
  set(VELTO_VERSION_SCRIPT "${PROJECT_SOURCE_DIR}/cmake/velto_common.map")
  target_link_options(velto_common PRIVATE "LINKER:--version-script=${VELTO_VERSION_SCRIPT}")
  set_property(TARGET velto_common APPEND PROPERTY LINK_DEPENDS "${VELTO_VERSION_SCRIPT}")
endif()

if(NOT VELTO_INSTALL)
  return()
endif()

set(VELTO_CMAKE_PACKAGE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/velto_common")

# Users find ICU as the library did when the library links a shared ICU that
# find_package found: the pkg-config file then requires it privately, which
# pkg-config resolves even for a shared link, and the package finds it so that
# a missing ICU fails at configure time. A static ICU is inside the library,
# a host project's ICU targets are the host's, and an ICU-free build has
# none. The package file gets the one line that applies, not a condition.
if(VELTO_ICU_FOR_USERS)
  set(VELTO_CONFIG_FIND_ICU "find_dependency(ICU COMPONENTS uc i18n)")
  set(VELTO_PC_REQUIRES_PRIVATE "Requires.private: icu-uc icu-i18n")
elseif(NOT VELTO_WITH_ICU)
  set(VELTO_CONFIG_FIND_ICU "# Built without ICU (VELTO_WITH_ICU=OFF): no ICU to find.")
  set(VELTO_PC_REQUIRES_PRIVATE "")
elseif(VELTO_ICU_TARGETS)
  set(VELTO_CONFIG_FIND_ICU
    "# Built against ICU targets of the host project: no system ICU to find.")
  set(VELTO_PC_REQUIRES_PRIVATE "")
else()
  set(VELTO_CONFIG_FIND_ICU "# Built with a static ICU inside the library: no ICU to find.")
  set(VELTO_PC_REQUIRES_PRIVATE "")
endif()

# Only the shared library is installed; the static archive is for the
# project's own tests and fuzzers.
install(TARGETS velto_common EXPORT velto_commonTargets
  LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
  RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

foreach(header IN LISTS VELTO_COMMON_PUBLIC_HEADERS)
  get_filename_component(header_dir "${header}" DIRECTORY)
  install(FILES "${PROJECT_SOURCE_DIR}/${header}"
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/velto/${header_dir}")
endforeach()
install(FILES "${VELTO_INCLUDE_ROOT}/velto/common/Version.h"
  DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/velto/common")

install(EXPORT velto_commonTargets
  NAMESPACE velto::
  FILE velto_commonTargets.cmake
  DESTINATION "${VELTO_CMAKE_PACKAGE_DIR}")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/velto_commonConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/velto_commonConfig.cmake"
  INSTALL_DESTINATION "${VELTO_CMAKE_PACKAGE_DIR}")
# The SONAME changes with the major version, so the package promises the same.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/velto_commonConfigVersion.cmake"
  COMPATIBILITY SameMajorVersion)
install(FILES
  "${PROJECT_BINARY_DIR}/velto_commonConfig.cmake"
  "${PROJECT_BINARY_DIR}/velto_commonConfigVersion.cmake"
  DESTINATION "${VELTO_CMAKE_PACKAGE_DIR}")

# The .pc file locates the prefix from its own place, so that an install with
# `cmake --install --prefix` elsewhere, or a moved install, still works.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(VELTO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
  set(VELTO_PC_LIBDIR "${CMAKE_INSTALL_FULL_LIBDIR}")
  set(VELTO_PC_INCLUDEDIR "${CMAKE_INSTALL_FULL_INCLUDEDIR}")
else()
  file(RELATIVE_PATH pc_to_prefix "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
  string(REGEX REPLACE "/$" "" pc_to_prefix "${pc_to_prefix}")
  set(VELTO_PC_PREFIX "\${pcfiledir}/${pc_to_prefix}")
  set(VELTO_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(VELTO_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file("${PROJECT_SOURCE_DIR}/cmake/velto_common.pc.in"
  "${PROJECT_BINARY_DIR}/velto_common.pc" @ONLY)
install(FILES "${PROJECT_BINARY_DIR}/velto_common.pc"
  DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
