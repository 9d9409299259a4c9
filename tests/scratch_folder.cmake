# Empties the tests' scratch folder FOLDER (cmake -DFOLDER=... -P) before the tests run.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
