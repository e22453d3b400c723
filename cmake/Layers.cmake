# The layers, enforced by the build: each library sees the headers of its own
# folder and of the libraries it links, and no others. A folder's headers are
# included by their path from the top ("platform/files.h"), so each layer
# gets an include root of its own in the build tree that holds only that
# folder (a symbolic link to it).
#
#   core  <-  platform  <-  ansi  <-  converter  <-  quorvel, quorvel2, quorview
#     ^________________________/
#
# core is the pure library: the C++ standard library alone, no system
# header (checked by cmake/CoreIncludes.cmake as part of the build), no I/O.
# platform holds the system calls alone (POSIX or Windows) and links core
# for what it needs to turn the console's cells and the host's names into
# bytes and back (text rows, CP437, UTF-8, DOS wildcards); ansi and what is
# above it see core directly too, through platform. Nothing in core sees
# platform or anything above it.
function(quorvel_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${QUORVEL_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
