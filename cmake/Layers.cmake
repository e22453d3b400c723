# The layers, enforced by the build: each library sees the headers of its own
# folder and of the libraries it links, and no others. A folder's headers are
# included by their path from the top ("platform/files.h"), so each layer
# gets an include root of its own in the build tree that holds only that
# folder (a symbolic link to it).
#
# An arrow points from a layer to one it links and sees:
#
#   core  <-  platform
#     ^          ^
#     +-------- ansi  <-  converter  <-  quorvel, quorvel2, quorview
#
# core, the pure library: the C++ standard library alone, no system header
# (checked by cmake/CoreIncludes.cmake as part of the build), no I/O, no
# thread; code pages, UTF-8, key decoding, text rows, DOS wildcards, the
# console's cell and the error numbers. platform, the system calls alone
# (POSIX or Windows): it links core for what turns the console's cells and
# the host's names and keys into bytes and back, and maps the host's
# refusals onto core's error numbers. ansi sees core directly and through
# platform; nothing in core sees anything else.
function(quorvel_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${QUORVEL_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
