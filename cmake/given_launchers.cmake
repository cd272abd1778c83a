# zorvu_given_launchers(<out>): the Windows launchers a Linux build is given
# to carry: ZORVU_LAUNCHER_EXE (x64) and ZORVU_LAUNCHER_ARM64_EXE (arm64),
# each with the launcherw.exe of the same build where one lies beside it.
# Each entry is "<kind>|<suffix>|<file>|<folder>": launcher or launcherw,
# "" or "_arm64" (together the package's target name), the file, and its
# folder below the install's bin.
function(zorvu_given_launchers out)
  set(entries "")
  foreach(given IN ITEMS "ZORVU_LAUNCHER_EXE||" "ZORVU_LAUNCHER_ARM64_EXE|_arm64|/arm64")
    string(REPLACE "|" ";" given "${given}")
    list(GET given 0 variable)
    list(GET given 1 suffix)
    list(GET given 2 folder)
    if(${variable})
      list(APPEND entries "launcher|${suffix}|${${variable}}|${folder}")
      get_filename_component(exe_dir "${${variable}}" DIRECTORY)
      if(EXISTS "${exe_dir}/launcherw.exe")
        list(APPEND entries "launcherw|${suffix}|${exe_dir}/launcherw.exe|${folder}")
      endif()
    endif()
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()
