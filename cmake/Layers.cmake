# The layers, enforced by the build: each library sees the headers of its own
# folder and of the libraries it links, and no others. A folder's headers are
# included by their path from the top ("platform/files.h"), so each layer
# gets an include root of its own in the build tree that holds only that
# folder (a symbolic link to it).
#
#   platform  <-  ansi  <-  converter  <-  quorvel, quorvel2, quorview
function(quorvel_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${QUORVEL_SOURCE_ROOT}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
