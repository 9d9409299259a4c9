# Empties (-DACTION=empty) or removes (-DACTION=remove) the tests' scratch folder -DFOLDER=...,
# first undoing any mount that a test killed part way left below it.
file(STRINGS /proc/self/mountinfo mounts)
foreach(mount IN LISTS mounts)
  # The fifth field is the mount point.
  string(REPLACE " " ";" fields "${mount}")
  list(GET fields 4 point)
  string(FIND "${point}" "${FOLDER}/" at)
  if(at EQUAL 0)
    execute_process(COMMAND umount --lazy "${point}")
  endif()
endforeach()
file(REMOVE_RECURSE "${FOLDER}")
if(ACTION STREQUAL "empty")
  file(MAKE_DIRECTORY "${FOLDER}")
endif()
