# What this build goes without, and how to tell that it has been installed
# since: the configure writes build/appeared.sh, which `make` runs before
# each build (while there is one) and which says what has appeared, so
# that the build is configured again and takes it. Without anything
# missing there is no such script.
set_property(GLOBAL PROPERTY quorvel_missing_checks "")
set_property(GLOBAL PROPERTY quorvel_missing_names "")

# WHAT: the missing thing in words; CHECK: a shell condition that holds
# once it is there (no semicolons: it is kept in a list).
function(quorvel_went_without what check)
  set_property(GLOBAL APPEND PROPERTY quorvel_missing_names "${what}")
  set_property(GLOBAL APPEND PROPERTY quorvel_missing_checks "${check}")
endfunction()

function(quorvel_write_appeared)
  set(script ${CMAKE_BINARY_DIR}/appeared.sh)
  get_property(names GLOBAL PROPERTY quorvel_missing_names)
  get_property(checks GLOBAL PROPERTY quorvel_missing_checks)
  if(NOT names)
    file(REMOVE ${script})
    return()
  endif()
  set(body "# Written by the configure: exits 0, saying what, when something this\n# build went without has been installed since.\n")
  foreach(what check IN ZIP_LISTS names checks)
    string(APPEND body "if ${check}\nthen\n    echo '${what}: installed since the last configure, which is run again'\n"
                       "    exit 0\nfi\n")
  endforeach()
  string(APPEND body "exit 1\n")
  file(WRITE ${script} "${body}")
endfunction()

# A shell condition that holds when HEADER is in one of the system's
# include folders.
function(quorvel_header_check variable header)
  set(${variable} "[ -e /usr/include/${header} ] || [ -e /usr/local/include/${header} ]" PARENT_SCOPE)
endfunction()
