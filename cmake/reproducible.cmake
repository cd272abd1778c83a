# The same bytes from every build of one commit, wherever and whenever it
# is built: a build tool caches each stamped target by its bytes.
#
# Linkers write the time into a PE header; the released programs take it
# from SOURCE_DATE_EPOCH, by default the last commit's date (read when the
# build is configured). Without git and without the variable, the link time
# stays.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ZORVU_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
else()
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                  OUTPUT_VARIABLE ZORVU_SOURCE_DATE_EPOCH
                  OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE git_status ERROR_QUIET)
  if(NOT git_status EQUAL 0)
    set(ZORVU_SOURCE_DATE_EPOCH "")
  endif()
endif()

# zorvu_dated_link(target): a released program, linked with that time. Only
# these relink when the commit changes.
function(zorvu_dated_link target)
  if(ZORVU_SOURCE_DATE_EPOCH STREQUAL "" OR MSVC)
    return()
  endif()
  # GNU ld reads the variable itself, so it is set for the link.
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
               ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ZORVU_SOURCE_DATE_EPOCH})
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # lld 14 ignores the variable; its COFF linker takes the time as an option.
    target_link_options(${target} PRIVATE -Wl,--Xlink=-timestamp:${ZORVU_SOURCE_DATE_EPOCH})
  endif()
endfunction()

if(NOT MSVC)
  # No path of the checkout or of a build tree outside it in what the
  # compiler writes (file names in assertions, debug information).
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()
