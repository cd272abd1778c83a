# zorvu_add_launcher(<name> BINARY_TYPE <Bash|Python|Java> [GUI] [ARCH <x64|arm64>]
#                    [RECORDS key=value ...] [RECORDS_FILE <file>] [OUTPUT <path>])
#
# Adds the target <name>, whose build stamps a copy of a launcher with
# zorvu_launcher::stamp: the console one, or with GUI the windowed one
# (launcherw.exe), for ARCH (x64 when absent): zorvu_launcher::launcher,
# ::launcherw, ::launcher_arm64 or ::launcherw_arm64. The copy is <name>.exe
# in the current binary directory, or OUTPUT (relative to the current binary
# directory). The records are
# binary_type, then RECORDS in their order, then the lines of RECORDS_FILE
# (relative to the current source directory). RECORDS may hold generator
# expressions that do not depend on the configuration (the output is one
# file for all of them); a value with a line break belongs in no records
# file and is refused.
#
# Inline records are written to a file at generate time, rewritten only when
# they change, and the stamp step depends on it: every generator then sees a
# changed record, as it sees a changed launcher, stamping tool or RECORDS_FILE.
# Build hosts keep older CMake than this project needs (Debian 11 has 3.18):
# nothing in the package is newer than 3.7 (PARSE_ARGV).

function(zorvu_add_launcher name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "GUI" "BINARY_TYPE;ARCH;RECORDS_FILE;OUTPUT" "RECORDS")
  set(where "zorvu_add_launcher(${name})")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${where}: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_BINARY_TYPE MATCHES "^(Bash|Python|Java)$")
    message(FATAL_ERROR "${where}: BINARY_TYPE must be Bash, Python or Java, not \"${arg_BINARY_TYPE}\"")
  endif()
  set(kind launcher)
  if(arg_GUI)
    set(kind launcherw)
  endif()
  if(NOT DEFINED arg_ARCH OR arg_ARCH STREQUAL "x64")
    set(launcher zorvu_launcher::${kind})
    set(needs ZORVU_LAUNCHER_EXE)
  elseif(arg_ARCH STREQUAL "arm64")
    set(launcher zorvu_launcher::${kind}_arm64)
    set(needs ZORVU_LAUNCHER_ARM64_EXE)
  else()
    message(FATAL_ERROR "${where}: ARCH must be x64 or arm64, not \"${arg_ARCH}\"")
  endif()
  foreach(required IN ITEMS zorvu_launcher::stamp ${launcher})
    if(NOT TARGET ${required})
      message(FATAL_ERROR "${where}: no target ${required}: find_package(zorvu_launcher) first "
                          "(a Linux build of its source tree needs ${needs})")
    endif()
  endforeach()

  set(output "${name}.exe")
  if(DEFINED arg_OUTPUT)
    set(output "${arg_OUTPUT}")
  endif()
  get_filename_component(output "${output}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_dir "${output}" DIRECTORY)

  set(content "binary_type=${arg_BINARY_TYPE}\n")
  foreach(record IN LISTS arg_RECORDS)
    if(record MATCHES "[\r\n]")
      string(REPLACE "\r" "\\r" record "${record}")
      string(REPLACE "\n" "\\n" record "${record}")
      message(FATAL_ERROR "${where}: the record \"${record}\" holds a line break")
    endif()
    string(APPEND content "${record}\n")
  endforeach()
  set(records "${CMAKE_CURRENT_BINARY_DIR}/zorvu_records/${name}.records")
  file(GENERATE OUTPUT "${records}" CONTENT "${content}")
  set(records_args --records-file "${records}")
  set(records_file "")
  if(DEFINED arg_RECORDS_FILE)
    get_filename_component(records_file "${arg_RECORDS_FILE}" ABSOLUTE
                           BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND records_args --records-file "${records_file}")
  endif()

  get_filename_component(output_name "${output}" NAME)
  add_custom_command(OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND zorvu_launcher::stamp --launcher "$<TARGET_FILE:${launcher}>" --output "${output}"
            ${records_args}
    DEPENDS zorvu_launcher::stamp ${launcher} "${records}" ${records_file}
    COMMENT "Stamping ${output_name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS "${output}")
endfunction()
