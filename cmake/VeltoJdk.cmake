# Finds a JDK for the JNI tests, the JNI benchmark row and the JNI example;
# the library itself never needs one. Sets
#   VELTO_JDK_FOUND        ON when a JDK is usable for this build
#   VELTO_JDK_MISSING      why not, as a sentence, when it is OFF
#   VELTO_JAVA, VELTO_JAVAC  the java and javac programs
#   VELTO_JVM_LIBRARY      libjvm, for programs that start a JVM themselves
# and the INTERFACE target velto_jni_headers, which brings <jni.h>.
# JAVA_HOME chooses the JDK; otherwise the javac on PATH does.

include_guard(GLOBAL)

set(VELTO_JDK_FOUND OFF)
set(VELTO_JDK_MISSING "")

if(CMAKE_CROSSCOMPILING)
  # The host's JVM cannot load a library built for another machine.
  set(VELTO_JDK_MISSING "this is a cross build")
elseif(CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # A sanitizer's runtime must come first in the process, which java is not
  # built for.
  set(VELTO_JDK_MISSING "a sanitizer build cannot be loaded into a JVM")
else()
  set(velto_jdk_hints "")
  if(DEFINED ENV{JAVA_HOME})
    list(APPEND velto_jdk_hints "$ENV{JAVA_HOME}/bin")
  endif()
  find_program(VELTO_JAVAC javac HINTS ${velto_jdk_hints})
  if(VELTO_JAVAC)
    # javac lives in <jdk>/bin, usually behind a chain of links.
    get_filename_component(velto_javac_real "${VELTO_JAVAC}" REALPATH)
    get_filename_component(velto_jdk_home "${velto_javac_real}" DIRECTORY)
    get_filename_component(velto_jdk_home "${velto_jdk_home}" DIRECTORY)
    find_program(VELTO_JAVA java HINTS "${velto_jdk_home}/bin" NO_DEFAULT_PATH)
    find_path(VELTO_JNI_INCLUDE_DIR jni.h HINTS "${velto_jdk_home}/include" NO_DEFAULT_PATH)
    find_path(VELTO_JNI_MD_INCLUDE_DIR jni_md.h
      HINTS "${velto_jdk_home}/include/linux" "${velto_jdk_home}/include/darwin"
      NO_DEFAULT_PATH)
    find_library(VELTO_JVM_LIBRARY jvm HINTS "${velto_jdk_home}/lib/server" NO_DEFAULT_PATH)
  endif()
  if(NOT VELTO_JAVAC)
    set(VELTO_JDK_MISSING "no JDK was found (javac is not on PATH or in JAVA_HOME; \
Debian: apt-get install openjdk-17-jdk-headless)")
  elseif(NOT VELTO_JAVA OR NOT VELTO_JNI_INCLUDE_DIR OR NOT VELTO_JNI_MD_INCLUDE_DIR
         OR NOT VELTO_JVM_LIBRARY)
    set(VELTO_JDK_MISSING "the JDK in ${velto_jdk_home} lacks java, jni.h or libjvm")
  else()
    set(VELTO_JDK_FOUND ON)
    add_library(velto_jni_headers INTERFACE)
    # SYSTEM: our warning flags are for our code, not the JDK's headers.
    target_include_directories(velto_jni_headers SYSTEM INTERFACE
      "${VELTO_JNI_INCLUDE_DIR}" "${VELTO_JNI_MD_INCLUDE_DIR}")
  endif()
endif()

if(NOT VELTO_JDK_FOUND)
  message(STATUS "JNI tests, benchmark and example skipped: ${VELTO_JDK_MISSING}")
endif()
