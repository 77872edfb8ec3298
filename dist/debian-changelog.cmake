# SPDX-License-Identifier: MIT
# The package's changelog.Debian.gz: one entry for this version, signed by
# the maintainer on the release's date, compressed as Debian wants it (gzip
# -9, no name or time stamp, so the package is repeatable).
execute_process(COMMAND date -u -R -d "${PLENKWISE_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE PLENKWISE_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read the release date ${PLENKWISE_RELEASE_DATE}")
endif()
configure_file(changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.Debian.gz
                   COMMAND sh -c "gzip -9nc changelog >changelog.Debian.gz"
                   DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
                   WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
add_custom_target(debian-changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
