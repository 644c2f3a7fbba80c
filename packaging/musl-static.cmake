# The static build: the POSIX program alone, linked statically against musl
# (Debian's musl-tools), so that it runs on any Linux of its processor.
#   cmake -S . -B build-static -DCMAKE_TOOLCHAIN_FILE=packaging/musl-static.cmake
#   cmake --build build-static -j
# makes build-static/leaf-VERSION-PROCESSOR-linux-static.tar.gz; its tests are
# the end-to-end tests and the install and archive checks.
#
# The program is C++ over the C library alone (no exceptions, no RTTI, no
# standard C++ library), so g++ compiles it against musl's headers in place
# of glibc's (-nostdinc; GCC's own headers still give stddef.h and the like),
# and it is linked as musl-gcc links a static position-independent program:
# musl's start files and libc.a, and GCC's support library.
set(LEAF_STATIC ON)
set(CMAKE_CXX_COMPILER g++)

set(musl_triplet ${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-musl)
set(musl_include /usr/include/${musl_triplet})
set(musl_lib /usr/lib/${musl_triplet})
if(NOT EXISTS ${musl_lib}/libc.a OR NOT EXISTS ${musl_lib}/rcrt1.o)
  message(FATAL_ERROR "The static build needs musl in ${musl_lib}: apt-get install musl-tools")
endif()

foreach(file include crtbeginS.o crtendS.o)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${file}
    OUTPUT_VARIABLE gcc_${file} OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(CMAKE_CXX_FLAGS_INIT "-nostdinc -isystem ${musl_include} -isystem ${gcc_include}")
set(CMAKE_CXX_LINK_EXECUTABLE
  "<CMAKE_CXX_COMPILER> <FLAGS> <CMAKE_CXX_LINK_FLAGS> <LINK_FLAGS> -static-pie -nostdlib \
${musl_lib}/rcrt1.o ${musl_lib}/crti.o ${gcc_crtbeginS.o} <OBJECTS> -o <TARGET> <LINK_LIBRARIES> \
-L${musl_lib} -Wl,--start-group -lc -lgcc -lgcc_eh -Wl,--end-group ${gcc_crtendS.o} ${musl_lib}/crtn.o")
