# SPDX-License-Identifier: MIT
# Run by cpack before it packs the staged files: Debian keeps man pages
# gzipped (-9, without a name or time stamp, so the package is repeatable).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()
