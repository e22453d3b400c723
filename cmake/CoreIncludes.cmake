# Fails when a file of core/ includes anything but the C++ standard library
# (and the compiler's vector intrinsics) or another header of core/: the
# pure library knows no operating system, and does no I/O and starts no
# thread, so that it runs and is tested the same everywhere.
#
#   cmake -DSTAMP=file -DFILES="a|b|..." -P CoreIncludes.cmake
#
# STAMP is written when every file passes, so that the build runs the
# check again only after a change.
cmake_minimum_required(VERSION 3.20)
set(allowed
    algorithm any array bit bitset charconv compare concepts cstddef cstdint
    cstring climits cmath cassert exception functional initializer_list
    iterator limits memory new numbers numeric optional ranges ratio span
    stdexcept string string_view tuple type_traits utility variant vector
    deque list map set unordered_map unordered_set queue stack
    # The compiler's own SSE headers: no operating system behind them.
    emmintrin.h immintrin.h nmmintrin.h pmmintrin.h smmintrin.h tmmintrin.h xmmintrin.h)
string(REPLACE "|" ";" files "${FILES}")
set(failures "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      if(NOT CMAKE_MATCH_1 IN_LIST allowed)
        string(APPEND failures "${file}: <${CMAKE_MATCH_1}> is no header the pure library may use\n")
      endif()
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(header ${CMAKE_MATCH_1})
      if(NOT header MATCHES "^core/[^/.][^/]*\\.h$")
        string(APPEND failures "${file}: \"${header}\" is outside core/\n")
      endif()
    else()
      string(APPEND failures "${file}: an include the check cannot read: ${line}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "core/ must include only the C++ standard library and core/:\n${failures}")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
