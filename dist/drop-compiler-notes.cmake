# SPDX-License-Identifier: MIT
# Run by cpack before it packs the staged files: strip keeps the compilers'
# version strings (.comment), which Debian's packages leave out.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_OBJCOPY_EXECUTABLE} --remove-section=.comment ${program} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot drop the .comment section of ${program}")
  endif()
endforeach()
