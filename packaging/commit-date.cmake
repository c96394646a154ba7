# Read by cpack as it starts. Unless SOURCE_DATE_EPOCH is set already, every time stamp in the
# package is the date of the commit the source is at, so the same commit gives the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(
    COMMAND git -C ${CPACK_QUIMBELO_SOURCE_DIR} log -1 --format=%ct
    OUTPUT_VARIABLE commit_date
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_failed
    ERROR_QUIET)
  if(git_failed OR commit_date STREQUAL "")
    message(WARNING "not a git checkout and no SOURCE_DATE_EPOCH: the package takes today's date")
  else()
    set(ENV{SOURCE_DATE_EPOCH} ${commit_date})
  endif()
endif()
